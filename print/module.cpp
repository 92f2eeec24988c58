#include "print/module.h"

#include "core/windows/openers.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "print/EtichSTMP.h"
#include "print/doccontent.h"
#include "print/elabprvw.h"
#include "print/frmSModuli.h"
#include "print/frmSttp.h"
#include "print/labeltables.h"
#include "print/layout.h"
#include "print/neighbours.h"
#include "print/openers.h"
#include "print/printpdfs.h"
#include "print/stampbusta.h"
#include "print/stampvid.h"

namespace print {

void registerModule() {
  platform::db::schema::declare(layoutTables());
  platform::db::schema::declare(stampTables());
  platform::db::schema::declare(neighbourTables());
  installContentHandlers();
  platform::db::schema::declare(mailTables());
  // The attachments window's "Stampa": the attachments recordset and the mode.
  core::registerOpener(QStringLiteral("DocStmpFile"), [](QVariantList& args) {
    DocStmpFile(args.value(0).value<platform::db::RecordsetPtr>(), args.value(1).toInt());
  });
  registerModuleDesigner();
  registerEnvelopePrint();
  // The label layouts, papers, barcode settings and work lists.
  platform::db::schema::declare(labelTables());
  // The label window, its work list window and the opener ElabEtcStmp.
  registerLabelWindows();
  // The reports catalogue.
  registerReportsCatalogue();
  // The openers of the catalogue and of the module designer.
  registerOpeners();
}

}  // namespace print
