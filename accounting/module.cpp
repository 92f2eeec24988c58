#include "accounting/module.h"

#include "accounting/batchopeners.h"
#include "accounting/frmCtFVA.h"
#include "accounting/schema.h"
#include "core/data/yeartables.h"

namespace accounting {

void registerModule() {
  registerSchema();
  // The journal of the working year (registrations, their rows and advances), its VAT
  // register, withholding and Intrastat records.
  QList<core::YearFamily> journal;
  for (const char* t : {"tbPNota{suffix}", "tbPNotaa{suffix}", "tbTesorAnt{suffix}",
                        "tbRegIva{suffix}", "tbRitAcc{suffix}", "tbIntra{suffix}"})
    journal << core::YearFamily{QStringLiteral("CONTABPN"), QLatin1String(t)};
  core::registerYearFamilies(journal);
  registerBatchRunsWindow();
  registerBatchOpeners();
}

}  // namespace accounting
