#pragma once
// Documents for the document-rule tests: a header and its rows written into a kind's tables
// of a temporary installation, opened again as the header and rows recordsets a document
// window holds, and the accounting parameters of the totals.

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <map>
#include <memory>
#include <vector>

#include "core/data/schema.h"
#include "core/session/session.h"
#include "docengine/documents.h"
#include "docengine/schema.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"

namespace testsupport {

// A row of a table with these values (column names as keys), bound as parameters.
inline void insertRow(platform::db::Connection& cn, const QString& table,
                      const QVariantMap& values) {
  QStringList cols, marks;
  QVariantList params;
  for (auto it = values.begin(); it != values.end(); ++it) {
    cols << it.key();
    marks << "?";
    params << it.value();
  }
  cn.Execute(
      "INSERT INTO " + table + " (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")",
      params);
}

// The terms "30/60 FM" (code 1, two instalments at the end of the month) in VARIE, for the
// postings that write a payment schedule; the catalog's connection.
inline platform::db::Connection::Ptr addTwoInstalmentTerms(TempInstallation& inst) {
  auto varie = inst.open(core::session().PathAltro + "VARIE.mdf");
  platform::db::schema::ensureTable(*varie, "tbPagam");
  insertRow(*varie, "tbPagam",
            {{"CODICE_PAG", 1},
             {"TIPO", "30/60 FM"},
             {"NUMERO_RATE", 2},
             {"INIZIO_SCAD", 3},
             {"INTERVALLO", 2},
             {"TP", 3}});
  return varie;
}

// A document-rule test on both backends: a fresh installation with the document tables
// declared (and the core tables they read), message boxes scripted. A fixture that adds its own
// set-up calls this SetUp first and returns when the case was skipped.
class DocumentTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    inst = std::make_unique<TempInstallation>(GetParam());
    core::registerSchema();
    docengine::registerSchema();
    platform::ui::Dialogs::startScript();
    platform::ui::Dialogs::clearShown();
  }
  void TearDown() override {
    platform::ui::Dialogs::stopScript();
    core::session().CnDizion.reset();
    core::session().DizionAperto = false;
    inst.reset();
  }

  // The installation's dictionary open in Italian with these texts: messages by number and
  // entries of coded lists ({list, code RIF1, text}), so that a rule's boxes and lines read
  // them as a user would.
  struct ListEntry {
    int list;
    int code;
    QString text;
  };
  void openDictionary(const std::map<int, QString>& messages,
                      const std::vector<ListEntry>& entries = {}) {
    core::Session& s = core::session();
    auto cn = inst->open(s.PathAltro + "DIZIONARI.mdf");
    for (const auto& [number, text] : messages)
      cn->Execute("INSERT INTO tbMessage (NUMERO, STRINGA1) VALUES (?, ?)", {number, text});
    int order = 0;
    for (const ListEntry& e : entries)
      cn->Execute("INSERT INTO tbControlli (CATEGORIA, NUMERO, STRINGA1, RIF1) VALUES (?, ?, ?, ?)",
                  {e.list, ++order, e.text, e.code});
    s.CnDizion = cn;
    s.DizionAperto = true;
    s.ColLingua = QStringLiteral("1");
  }

  std::unique_ptr<TempInstallation> inst;
};

class DocumentFixture {
 public:
  // The tables of document kind `code` of year `yy`; 3000 and 3001 give the job orders and the
  // job-order quotes.
  DocumentFixture(TempInstallation& inst, int code, const QString& yy = QStringLiteral("25"))
      : inst_(inst) {
    docengine::registerSchema();
    if (code == 3000 || code == 3001) {
      cn = inst.open(core::session().PathDitta + "COMMESSE.mdf");
      head = (code == 3000 ? QStringLiteral("tbCom") : QStringLiteral("tbPrv")) + yy;
      rowsTable = (code == 3000 ? QStringLiteral("tbComm") : QStringLiteral("tbPrvv")) + yy;
    } else {
      cn = inst.open(core::session().PathDitta + docengine::docDatabase(code) + ".mdf");
      head = docengine::docTable(code, yy);
      rowsTable = docengine::docRowTable(code, yy);
    }
    platform::db::schema::ensureTable(*cn, head);
    platform::db::schema::ensureTable(*cn, rowsTable);
  }

  // A new header with these values; its NUMERO_DOC.
  qlonglong addHeader(const QVariantMap& values) {
    auto rs = platform::db::Recordset::create();
    rs->Open("SELECT * FROM " + head + " WHERE 1 = 0", cn);
    rs->AddNew();
    for (auto it = values.begin(); it != values.end(); ++it) rs->field(it.key()) = it.value();
    rs->Update();
    return rs->field("NUMERO_DOC").Value().toLongLong();
  }
  // A row of the document (its NUMERO_DOC set here).
  void addRow(qlonglong doc, const QVariantMap& values) {
    QStringList cols{"NUMERO_DOC"};
    QStringList marks{"?"};
    QVariantList params{doc};
    for (auto it = values.begin(); it != values.end(); ++it) {
      cols << it.key();
      marks << "?";
      params << it.value();
    }
    cn->Execute(
        "INSERT INTO " + rowsTable + " (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")",
        params);
  }
  // Many rows in one transaction.
  void addRows(qlonglong doc, const std::vector<QVariantMap>& rows) {
    cn->BeginTrans();
    for (const QVariantMap& r : rows) addRow(doc, r);
    cn->CommitTrans();
  }
  platform::db::Recordset::Ptr header(qlonglong doc) {
    auto rs = platform::db::Recordset::create();
    rs->Open("SELECT * FROM " + head + " WHERE NUMERO_DOC = ?", cn, platform::db::adOpenKeyset,
             platform::db::adLockOptimistic, {doc});
    return rs;
  }
  platform::db::Recordset::Ptr rows(qlonglong doc) {
    auto rs = platform::db::Recordset::create();
    rs->Open("SELECT * FROM " + rowsTable + " WHERE NUMERO_DOC = ? ORDER BY SQZ", cn,
             platform::db::adOpenKeyset, platform::db::adLockOptimistic, {doc});
    return rs;
  }
  // The one row of tbVincoli (CONTAB) with these values.
  void setAccountParams(const QVariantMap& values) {
    auto contab = inst_.open(core::session().PathDitta + "CONTAB.mdf");
    platform::db::schema::ensureTable(*contab, "tbVincoli");
    contab->Execute("DELETE FROM tbVincoli");
    insertRow(*contab, "tbVincoli", values);
  }

  platform::db::Connection::Ptr cn;
  QString head;
  QString rowsTable;

 private:
  TempInstallation& inst_;
};

}  // namespace testsupport
