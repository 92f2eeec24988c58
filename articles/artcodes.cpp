// Creation, duplication and deletion of articles from the article window's toolbar.

#include "articles/frmPrdArt.h"
#include "core/text/procedure.h"
#include "core/windows/listcard.h"
#include "platform/ui/toolbands.h"

namespace articles {

namespace {

// Creation and deletion work on the main deposit only.
bool onMainDeposit(const frmPrdArt& w) {
  if (w.tool(QStringLiteral("Deposito"))->listIndex() <= 0) return true;
  core::ListCard::showMessage(186);
  return false;
}

}  // namespace

void frmPrdArt::NewArt() {
  core::runProcedure(QStringLiteral("Sect. NewArt()"), [&] {
    if (!onMainDeposit(*this)) return;
  });
}

void frmPrdArt::DuplicaArt() {}

void frmPrdArt::CancellaArt() {
  if (!onMainDeposit(*this)) return;
}

}  // namespace articles
