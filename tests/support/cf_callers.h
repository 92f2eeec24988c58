#pragma once
// The counterparty picker's deliveries, played through SeekCF on calling windows registered
// under the keys of the caller codes: a temporary installation with the counterparty tables,
// the document tables of orders and activities, a record table of the windows whose header
// is no document (job orders, tickets, the contract's suppliers), and helpers that add
// counterparties, open a calling window, pick a counterparty and read back what was saved
// through a second connection.
//
//   auto& order = openDocument("Sei", 6, doc);            // DatMov, DatMovv, DatPagam
//   addCustomer(12, {{"RICARSCON", 1}});
//   const CfPlay play = pickParty("C", "6", 12);          // F2 on customer 12
//   EXPECT_EQ(play.ending, CfEnd::Closed);
//   EXPECT_EQ(order.row("DatMov").field("CODICE_CF").toLongLong(), 12);

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "docengine/documents.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "pickers/frmSeekCF.h"
#include "pickers/neighbours.h"
#include "pickers/seekcf.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/caller_windows.h"
#include "tests/support/core_fixture.h"
#include "tests/support/doc_fixture.h"

namespace testsupport {

// tbCfHead (CLIENTI): the record of the windows whose header is not a document table (job
// orders, tickets, the contract's suppliers, the activity's second supplier): ID, and every
// column a pick writes into a header.
inline void declareCfCallerTables() {
  namespace schema = platform::db::schema;
  using schema::ColType;
  schema::TableDef head;
  head.family = QStringLiteral("CLIENTI");
  head.name = QStringLiteral("tbCfHead");
  head.columns = {{"ID", ColType::Identity}};
  auto add = [&](std::initializer_list<const char*> names, ColType type, int size = 0) {
    for (const char* n : names) head.columns.push_back({QString::fromLatin1(n), type, size});
  };
  for (const char* s : {"", "1", "2"}) {
    const QString suffix = QString::fromLatin1(s);
    head.columns.push_back({"CODICE_CF" + suffix, ColType::Integer});
    for (const char* c : {"NOMIN_CF", "INDIRIZ_CF", "LOCALIT_CF", "PROVINC_CF", "CAP_CF"})
      head.columns.push_back({QString::fromLatin1(c) + suffix, ColType::Text, 60});
    head.columns.push_back({"PARTIVA_CF" + suffix, ColType::Text, 20});
  }
  add({"ULTVEND",      "CODICE_AG",   "CODICE_AG1", "FORZALIQ",   "RICARSCON",   "ALIQCOD",
       "NUMDEC",       "CODICE_PAG",  "RITENUTA",   "ESTERO",     "GESTPART",    "CEE",
       "CODCAUSINT",   "SEDEAMM",     "SOGGCONAI",  "CODICE_CFF", "IGCODICE_CF", "CODICE_CFRF1",
       "CODICE_CFRF2", "CODICE_CFF1", "CODICE_CFF2"},
      ColType::Integer);
  add({"SCONTO", "SCONTO1", "FATTMAGG", "FATMLT", "PERC_IVA", "PERC_IND", "CAMBIO", "BOLLI",
       "VARIE", "INCASSO", "PCPART", "COSTOORA", "COSTOTRASF", "OREMINFATT", "ESENCONAI", "SPEDIZ",
       "TOTXXX"},
      ColType::Double);
  add({"PREZZ_LIST", "RESA",     "GARANZIA",   "TRASPMEZZ",  "PORTO",       "VAR1",
       "PERS_RIF",   "FAX",      "TELEFONO",   "SPEDIZIONE", "ABI",         "CAB",
       "BANCAINC",   "LINGUART", "ALIQIVA",    "VALUTA",     "TIPO",        "NAZIONE",
       "ZONA",       "ANNOTAZ",  "CODCAUSRIT", "CODICE_MRC", "GRUPPO_MRC",  "VETTORE1",
       "VETTORE2",   "VETTORE3", "NOMIN_CFF",  "IGNOMIN_CF", "NOMIN_CFRF1", "NOMIN_CFRF2",
       "CELL",       "TIPOLOG",  "CATEG1",     "EMAIL",      "GRUPPO"},
      ColType::Text, 80);
  head.key = {"ID"};
  schema::declare(head);
}

// How a pick ended, as the test saw it: the picker closed, stayed open (the test then
// cancelled it) or was hidden for its opener; none was shown.
enum class CfEnd { NotShown, Closed, Open, Hidden };

struct CfPlay {
  CfEnd ending = CfEnd::NotShown;
  QStringList boxes;  // the texts of the message boxes shown during the pick
};

class CfPickTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    docengine::registerSchema();
    docengine::registerNeighbourTables();
    pickers::registerNeighbourTables();
    declareCfCallerTables();
    core::Session& s = core::session();
    s.DataLogin = QStringLiteral("161226");
    s.AnnoSuff = QStringLiteral("26");
    s.NumDec = 2;
    s.IsoPaese = QStringLiteral("IT");
    s.QryIntegrCF.clear();
    s.FastExe = false;
    s.QrySelCF = false;
    s.FrzRic = false;
    s.RicTab = false;
    clienti = inst->open(clientiPath());
    varie = inst->open(s.PathAltro + "VARIE.mdf");
    for (const char* t : {"tbClienti", "tbFornitori", "tbAgenti", "tbEmailC", "tbCfHead"})
      platform::db::schema::ensureTable(*clienti, t);
    for (const char* t : {"tbPagam", "tbValute"}) platform::db::schema::ensureTable(*varie, t);
  }
  void TearDown() override {
    callers.clear();
    documents.clear();
    clienti.reset();
    varie.reset();
    core::Session& s = core::session();
    s.NomeUtente = QStringLiteral("ADMIN");
    s.IsoPaese = QStringLiteral("IT");
    s.DizionAperto = false;
    CoreDbTest::TearDown();
  }

  // A counterparty of `table` with an Italian company's defaults and these values.
  void addParty(const QString& table, int code, const QVariantMap& values = {}) {
    QVariantMap v{{"CODICE", code},
                  {"NOMINATIVO", QString("CLIENTE " + QString::number(code))},
                  {"INDIRIZZO", QString("VIA ROMA " + QString::number(code))},
                  {"CAP", "20100"},
                  {"LOCALITA", "MILANO"},
                  {"PROVINCIA", "MI"},
                  {"PART_IVA", QString(" 0123456789" + QString::number(code % 10) + " ")},
                  {"COD_FISC", QString("0123456789" + QString::number(code % 10))},
                  {"ISO", "IT"},
                  {"PRIVATO", 0},
                  {"SOSP_CF", 0},
                  {"RICARSCON", 0},
                  {"GESTPART", 0},
                  {"RITENUTA", 0},
                  {"ALIQCOD", 22}};
    for (auto it = values.begin(); it != values.end(); ++it) v.insert(it.key(), it.value());
    insertRow(*clienti, table, v);
  }
  void addCustomer(int code, const QVariantMap& values = {}) {
    addParty(QStringLiteral("tbClienti"), code, values);
  }

  // A document of kind `kind` (5, 6, 7, 4000, 602) with this header and `rows` rows, shown by
  // a window under `key`: DatMov on its header, DatMovv on its rows, DatPagam on the terms.
  CallerWindow& openDocument(const QString& key, int kind, const QVariantMap& header = {},
                             int rows = 0) {
    documents.push_back(std::make_unique<DocumentFixture>(*inst, kind, core::session().AnnoSuff));
    DocumentFixture& d = *documents.back();
    QVariantMap values{{"CODICE_CF", 0}};
    for (auto it = header.begin(); it != header.end(); ++it) values.insert(it.key(), it.value());
    const qlonglong doc = d.addHeader(values);
    for (int i = 0; i < rows; ++i) d.addRow(doc, {{"CODICE", QString("ART" + QString::number(i))}});
    const QString cs =
        inst->connectionString(core::session().PathDitta + docengine::docDatabase(kind) + ".mdf");
    const QString n = QString::number(doc);
    return openCaller(
        key, {},
        {{"DatMov", cs, "SELECT * FROM " + d.head + " WHERE NUMERO_DOC = " + n},
         {"DatMovv", cs,
          "SELECT * FROM " + d.rowsTable + " WHERE NUMERO_DOC = " + n + " ORDER BY SQZ"},
         {"DatPagam", varieCs(), "SELECT * FROM tbPagam WHERE 1 = 0"}});
  }
  // A window under `key` whose DatMov shows a new row of tbCfHead (with these values).
  CallerWindow& openRecord(const QString& key, const QVariantMap& values = {},
                           const QStringList& controls = {}) {
    QVariantMap v{{"CODICE_CF", 0}};
    for (auto it = values.begin(); it != values.end(); ++it) v.insert(it.key(), it.value());
    insertRow(*clienti, "tbCfHead", v);
    const QString id = scalar(*clienti, "SELECT MAX(ID) FROM tbCfHead").toString();
    return openCaller(key, controls,
                      {{"DatMov", clientiCs(), "SELECT * FROM tbCfHead WHERE ID = " + id},
                       {"DatMovv", clientiCs(), "SELECT * FROM tbCfHead WHERE 1 = 0"},
                       {"DatPagam", varieCs(), "SELECT * FROM tbPagam WHERE 1 = 0"}});
  }
  CallerWindow& openCaller(const QString& key, const QStringList& controls,
                           const std::vector<CallerData>& data,
                           const std::vector<CallerToolbar>& toolbars = {}) {
    callers.push_back(std::make_unique<CallerWindow>(key, controls, data, toolbars));
    return *callers.back();
  }

  // Runs `act` on the picker once its modal show has started (the launcher lets pending
  // events run before the show, so the check comes back until the picker is there).
  static void whenShown(const std::function<void(pickers::frmSeekCF&)>& act, int passes) {
    QTimer::singleShot(0, [act, passes] {
      auto* w = qobject_cast<pickers::frmSeekCF*>(QApplication::activeModalWidget());
      if (w)
        act(*w);
      else if (passes > 0)
        whenShown(act, passes - 1);
      else
        ADD_FAILURE() << "no counterparty picker shown";
    });
  }

  // Opens the picker through SeekCF, lets `before` act on it (a tool, the list's filter ...),
  // puts the list on the counterparty `code` and confirms it by F2, answering the questions
  // of the confirm with `answers` in turn.
  CfPlay pickParty(const QString& kind, const QString& callerCode, qlonglong code,
                   const std::vector<int>& answers = {},
                   std::function<void(pickers::frmSeekCF&)> before = nullptr) {
    CfPlay play;
    platform::ui::Dialogs::clearShown();
    for (int a : answers) platform::ui::Dialogs::queueAnswer(a);
    whenShown(
        [&](pickers::frmSeekCF& w) {
          if (before) before(w);
          platform::db::Recordset::Ptr rs = w.DatSeekCF->recordset();
          const QString column = kind == QLatin1String("A") ? "CODICE_AG" : "CODICE";
          rs->Find(column + " = " + QString::number(code), 0, platform::db::adSearchForward,
                   platform::db::adBookmarkFirst);
          EXPECT_FALSE(rs->eof()) << "no counterparty " << code << " in the list";
          QTest::keyClick(w.MaskEdBox2, Qt::Key_F2);
          QPointer<pickers::frmSeekCF> still(&w);
          if (still && still->isVisible()) {
            play.ending = CfEnd::Open;
            still->cancel();
          } else {
            play.ending = still && still->outcome() == pickers::PickOutcome::Confirmed
                              ? CfEnd::Hidden
                              : CfEnd::Closed;
          }
        },
        200);
    pickers::SeekCF(kind, callerCode);
    play.boxes = boxTexts();
    EXPECT_EQ(platform::ui::Dialogs::pendingAnswers(), 0) << "questions not asked";
    return play;
  }

  // The dictionary open in Italian with entry 1 of coded list 100 (the type of site that is
  // the administrative seat).
  void openSeatList(const QString& seat) {
    core::Session& s = core::session();
    auto cn = inst->open(s.PathAltro + "DIZIONARI.mdf");
    cn->Execute("INSERT INTO tbControlli (CATEGORIA, NUMERO, STRINGA1, RIF1) VALUES (100, 1, ?, 1)",
                {seat});
    s.CnDizion = cn;
    s.DizionAperto = true;
    s.ColLingua = QStringLiteral("1");
  }

  static QString msg(int n) { return core::DizionMsg(n); }
  // The columns of the current row of a data control of a window, as texts.
  static void expectColumns(CallerWindow& w, const QString& data,
                            const QMap<QString, QString>& columns) {
    for (auto it = columns.begin(); it != columns.end(); ++it)
      EXPECT_EQ(w.row(data).field(it.key()).toString(), it.value()) << it.key().toStdString();
  }
  QString clientiCs() const { return inst->connectionString(clientiPath()); }
  QString varieCs() const {
    return inst->connectionString(core::session().PathAltro + "VARIE.mdf");
  }
  // A connection of its own to a catalog, to read back what was saved.
  platform::db::Connection::Ptr second(const QString& file) const {
    return inst->open(core::session().PathDitta + file);
  }

  platform::db::Connection::Ptr clienti, varie;
  std::vector<std::unique_ptr<DocumentFixture>> documents;
  std::vector<std::unique_ptr<CallerWindow>> callers;
};

}  // namespace testsupport
