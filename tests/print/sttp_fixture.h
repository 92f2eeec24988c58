#pragma once
// What the tests of the reports catalogue share: a temporary installation with the print
// engine's tables, the catalogue's reports and parameter rows written into XIMPOSTAZ of the
// company, and scripted dialogs.

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>
#include <memory>

#include "core/data/schema.h"
#include "core/session/session.h"
#include "docengine/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "print/module.h"
#include "tests/support/backend.h"
#include "tests/support/printers.h"
#include "tests/support/widgets.h"

namespace sttptest {

// One parameter row of a catalogue report.
struct ParamRow {
  const char* tipo;
  const char* valore;
  const char* tbfile = "";
  const char* tbfile1 = "";
  int anno = 0;
  const char* valore1 = "";
  const char* tipo1 = "";
};

// A report: two tables of the job orders' database with their year, a title
// formula, the open job orders and the year parameter.
inline const QList<ParamRow> kExampleRows{
    {"D", "COMMESSE", "tbCom", "tbCom", 1},
    {"D", "COMMESSE", "tbComm", "tbComm", 1},
    {"F", "Titolo+'Lavori'"},
    {"S", "{tbCom.EVASO}", "", "", 0, "N", "C"},
    {"P", "Anno+20", "", "", 1},
};

// A report of the catalogue in the company's XIMPOSTAZ; its number.
inline qlonglong addReport(const platform::db::ConnectionPtr& imp, const QString& name,
                           const QString& file, int datestamp = 0, int nostmpprs = 0) {
  auto rs = platform::db::Recordset::create();
  rs->Open(QStringLiteral("SELECT * FROM tbStamp WHERE 1 = 0"), imp);
  rs->AddNew();
  rs->field("NOME") = name;
  rs->field("FILERPT") = file;
  rs->field("TIPOSW") = 5;
  rs->field("TIPOMOD") = 0;
  rs->field("DATESTAMP") = datestamp;
  rs->field("NOSTMPPRS") = nostmpprs;
  rs->field("DATA1") = QString();
  rs->field("DATA2") = QString();
  rs->Update();
  return rs->field("NUMERO").Value().toLongLong();
}

// Parameter rows of a report, in this order.
inline void addRows(const platform::db::ConnectionPtr& imp, qlonglong report,
                    const QList<ParamRow>& rows) {
  for (const ParamRow& r : rows)
    imp->Execute(QStringLiteral("INSERT INTO tbStampp (NUMERO, TIPO, VALORE, TBFILE, TBFILE1, "
                                "ANNO, VALORE1, TIPO1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {report, QString::fromUtf8(r.tipo), QString::fromUtf8(r.valore),
                  QString::fromUtf8(r.tbfile), QString::fromUtf8(r.tbfile1), r.anno,
                  QString::fromUtf8(r.valore1), QString::fromUtf8(r.tipo1)});
}

class CatalogueBase {
 protected:
  void setUpCatalogue(platform::db::Backend backend) {
    inst = std::make_unique<testsupport::TempInstallation>(backend);
    core::registerSchema();
    docengine::registerSchema();
    pickers::registerNeighbourTables();  // the layouts catalogue
    print::registerModule();
    core::Session& s = core::session();
    s.NomeUtente = QStringLiteral("ADMIN");
    s.NomeHost = QStringLiteral("WS01");
    s.AnnoSuff = QStringLiteral("24");
    platform::ui::Dialogs::startScript();
    platform::ui::Dialogs::clearShown();
    imp = inst->open(s.PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
  }
  void tearDownCatalogue() {
    platform::ui::Dialogs::stopScript();
    imp.reset();
    core::session().CnDizion.reset();
    inst.reset();
  }

  qlonglong addReport(const QString& name, const QString& file, int datestamp = 0) {
    return sttptest::addReport(imp, name, file, datestamp);
  }
  void addRows(qlonglong report, const QList<ParamRow>& rows) {
    sttptest::addRows(imp, report, rows);
  }
  // The reports' list positioned on one of them.
  platform::db::RecordsetPtr reportRow(qlonglong report) {
    auto rs = platform::db::Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM tbStamp WHERE NUMERO = ") + QString::number(report),
             imp);
    return rs;
  }
  QString ximpostazConnection() const {
    return inst->connectionString(core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
  }

  std::unique_ptr<testsupport::TempInstallation> inst;
  platform::db::ConnectionPtr imp;
};

}  // namespace sttptest
