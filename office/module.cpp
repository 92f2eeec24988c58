#include "office/module.h"

#include <QVariant>
#include <QWidget>

#include "core/windows/openers.h"
#include "office/bi_common.h"
#include "office/docoffice.h"
#include "office/frmGestDocc.h"
#include "office/frmGestDoccM.h"
#include "office/frmStatBI.h"
#include "office/manuals.h"
#include "office/schema.h"
#include "platform/db/recordset.h"

namespace office {

namespace {

// "DocOffice" for the areas built before this one: owner (a QWidget* or nothing) and the
// attachment recordset or the file's path.
void registerOfficeOpeners() {
  core::registerOpener(QStringLiteral("DocOffice"), [](QVariantList& args) {
    QWidget* owner = args.value(0).value<QWidget*>();
    const QVariant target = args.value(1);
    if (target.canConvert<platform::db::RecordsetPtr>() &&
        target.value<platform::db::RecordsetPtr>())
      DocOffice(owner, target.value<platform::db::RecordsetPtr>());
    else
      DocOffice(owner, target.toString());
  });
}

}  // namespace

void registerModule() {
  registerSchema();
  registerOfficeOpeners();
  registerAttachmentsWindow();
  registerModelCommands();
  registerManuals();
  registerBiWindow();
  bi::registerBiAnalyses();
}

}  // namespace office
