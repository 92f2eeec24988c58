#include "activities/module.h"

#include "activities/frmCCAtt.h"
#include "activities/frmCCCh.h"
#include "core/data/yeartables.h"

namespace activities {

void registerModule() {
  // The activity reports (head and rows) and the service calls of the working year.
  core::registerYearFamilies({{QStringLiteral("CONTRATTI"), QStringLiteral("tbMov{suffix}")},
                              {QStringLiteral("CONTRATTI"), QStringLiteral("tbMovv{suffix}")},
                              {QStringLiteral("CONTRATTI"), QStringLiteral("tbChiam{suffix}")}});
  registerActivityWindow();
  registerCallWindow();
}

}  // namespace activities
