// The code-table picker launchers, played through the real picker on real calling windows:
// the chart-of-accounts modes and their messages, the currencies by document code, the
// analytic accounts, cost centres and causals, the category and VAT code of a document row,
// and the account description.

#include "pickers/seeklookups.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/text/dizion.h"
#include "docengine/neighbours.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/neighbours.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/caller_windows.h"
#include "tests/support/core_fixture.h"
#include "tests/support/modal_show.h"

namespace {

using pickers::frmSeekXXX;
using testsupport::CallerWindow;
namespace db = platform::db;
namespace ui = platform::ui;
namespace schema = platform::db::schema;
using schema::ColType;

// The rows of the calling windows: a document head, a row and an accounting entry alike.
void declareLauncherTables() {
  // One table stands in for each kind of calling row, so it carries the columns of all the
  // launchers under test together. Belonging to the CLIENTI family, it is reached through the
  // customers' database.
  docengine::registerNeighbourTables();
  pickers::registerNeighbourTables();
  schema::TableDef rows;
  rows.family = "CLIENTI";
  rows.name = "tbLkRows";
  rows.columns = {{"ID", ColType::Identity}};
  for (const char* c :
       {"VALUTA", "ANALIT", "CODCONTO", "TIPOCONTO", "TIPOCOSTO", "SPECIFCOSTO", "DATACONS"})
    rows.columns.push_back({c, ColType::Text, 60});
  for (const char* c : {"NUMDEC", "CODCENTROC", "CODICE_CAT", "ALIQCOD", "FLAG", "BANCAINC"})
    rows.columns.push_back({c, ColType::Integer});
  for (const char* c : {"CAMBIO", "IMPORTO", "CODICE_IVA", "PERC_IND", "PREZZO"})
    rows.columns.push_back({c, ColType::Double});
  rows.key = {"ID"};
  schema::declare(rows);
}

// Confirms the list's row (1-based) by F2, or cancels by Esc.
std::function<void(frmSeekXXX&)> pickRowOf(int row) {
  // The row number is captured by value because the returned function runs later, inside the
  // picker's event loop.
  return [row](frmSeekXXX& p) {
    p.DatXXX->recordset()->setAbsolutePosition(row);
    QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
  };
}
// Has the signature whenModalShown expects, so tests can pass it directly as the action.
void cancelLauncherPick(frmSeekXXX& p) { QTest::keyClick(p.MaskEdBox1, Qt::Key_Escape); }

// A launcher that must open no picker: one shown is a failure and is cancelled. The check
// runs on the next pass of the event loop: a launcher that returned without a picker is
// followed by noPickerShown().
void expectNoPicker() {
  QTimer::singleShot(0, [] {
    if (auto* p = qobject_cast<frmSeekXXX*>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << "a picker was shown";
      p->cancel();
    }
  });
}

// Runs the check that expectNoPicker queued. Left out, that check would stay pending and could
// cancel the picker that the next case opens on purpose.
void noPickerShown() { QCoreApplication::processEvents(); }

// Fixture with the three databases the launchers read and the calling windows they write to. A
// test opens a caller, queues what to do in the picker, calls the launcher, then looks at the
// caller's fields and the stored rows.
class SeekLookupsTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    // The callers' tables are declared before the base SetUp, and the launcher tables before the
    // databases below are opened.
    testsupport::declareCallerTables();
    CoreDbTest::SetUp();
    declareLauncherTables();
    // The launcher that fills an analytic row is expected to write this value into DATACONS.
    core::session().DataLogin = "161226";
    core::session().NumDecD = 2;
    varie = inst->open(core::session().PathAltro + "VARIE.mdf");
    contab = inst->open(core::session().PathDitta + "CONTAB.mdf");
    clienti = inst->open(clientiPath());
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    // The windows and their data controls go first, before the connections and the base
    // environment.
    callers.clear();
    varie.reset();
    contab.reset();
    clienti.reset();
    CoreDbTest::TearDown();
  }
  // A calling window whose data controls all show tbLkRows.
  CallerWindow& openCaller(const QStringList& controls, const QStringList& data,
                           const QString& tag = QString()) {
    // Each data control gets its own recordset over the same rows, so one of them may hold a value
    // that the table and the other controls do not have yet.
    const QString cs = inst->connectionString(clientiPath());
    std::vector<testsupport::CallerData> dats;
    for (const QString& d : data) dats.push_back({d, cs, "SELECT * FROM tbLkRows ORDER BY ID"});
    // Holding the windows by pointer keeps the returned references valid when the vector grows.
    // callers.clear() ends them, so each loop pass opens its own window.
    callers.push_back(std::make_unique<CallerWindow>(
        "Cinquanta", controls, dats, std::vector<testsupport::CallerToolbar>{}, tag));
    return *callers.back();
  }
  // Reads from the database and therefore does not see a value that was assigned to a caller's row
  // but not saved.
  QVariant stored(const QString& sql) const { return testsupport::scalar(*clienti, sql); }
  void addAccounts() {
    // 999999 and the two-digit 41 are there to be left out: none of the lists expected from
    // SeekPConti contains them.
    contab->Execute(
        "INSERT INTO tbPConti (CODCONTO, DESCR1, DESCR2) VALUES ('412001', 'Banca', ''), "
        "('412002', 'Cassa', ''), ('610001', 'Merci', ''), ('910001', 'Costi', ''), "
        "('910002', 'Ricavi', ''), ('999999', 'Chiusura', ''), ('41', 'Mastro', '')");
  }

  db::Connection::Ptr varie;
  db::Connection::Ptr contab;
  db::Connection::Ptr clienti;
  std::vector<std::unique_ptr<CallerWindow>> callers;
};

// The selection text is both input and output. It chooses which accounts are offered and, for "*",
// comes back holding the description of the account picked.
TEST_P(SeekLookupsTest, AccountsByTheSelectionText) {
  addAccounts();
  const QString wrong = core::DizionMsg(225) + " '6'!";
  const QString asked = core::DizionMsg(230);
  struct AccountCase {
    const char* name;
    const char* typed;      // the target's text before
    const char* selection;  // in
    bool picker;            // a picker is shown (and its first row confirmed)
    QStringList listed;     // the codes the list holds
    bool orderOptions;
    const char* after;           // the target's text after
    const char* selectionAfter;  // out
    QStringList box;
  };
  // A complete code and a wrong first digit return without a picker. With "6" the typed 412 does
  // not match, so the field is emptied and the message names the digit. The prefix 41 narrows the
  // list to 412001 and 412002.
  const AccountCase cases[] = {
      {"CompleteCode", "412002", "", false, {}, false, "412002", "", {}},
      {"WholeChartGivesTheDescription",
       "",
       "*",
       true,
       {"412001", "412002", "610001", "910001", "910002"},
       true,
       "412001",
       "Banca",
       {}},
      {"NinesOnly", "", "**", true, {"910001", "910002"}, false, "910001", "**", {}},
      {"TypedPrefix", "41", "", true, {"412001", "412002"}, true, "412001", "", {}},
      {"WrongFirstDigit", "412", "6", false, {}, false, "", "6", {wrong}},
      // The empty list is cancelled, and the filled field emptied by the first answer.
      {"ApostropheStaysOneLiteral", "4'", "", true, {}, true, "", "", {asked}},
  };
  for (const AccountCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous caller is destroyed before the new one is created, so two windows with the same
    // key never exist together.
    callers.clear();
    ui::Dialogs::clearShown();
    CallerWindow& w = openCaller({"MaskEdBox25"}, {});
    auto* target = w.member<ui::MaskEdBox>("MaskEdBox25");
    target->setText(c.typed);
    QStringList listed;
    bool options = false;
    if (c.picker) {
      testsupport::whenModalShown<frmSeekXXX>([&](frmSeekXXX& p) {
        db::Recordset& r = *p.DatXXX->recordset();
        // Reading the codes leaves the recordset past its end. pickRowOf sets the position again
        // before confirming.
        for (r.MoveFirst(); !r.eof(); r.MoveNext()) listed << r.field("CODCONTO").toString();
        options = p.Frame1->isVisibleTo(&p);
        // With no rows there is nothing to confirm, so the picker is cancelled to let the launcher
        // return.
        if (listed.isEmpty()) return cancelLauncherPick(p);
        pickRowOf(1)(p);
      });
    } else {
      expectNoPicker();
    }
    // The launcher writes its answer back through this variable, so each case needs a fresh copy
    // of its input.
    QString selection = c.selection;
    pickers::SeekPConti(target, selection);
    if (!c.picker) noPickerShown();
    EXPECT_EQ(listed, c.listed);
    // Without a picker `options` was never read from a window, so comparing it would mean nothing.
    if (c.picker) {
      EXPECT_EQ(options, c.orderOptions);
    }
    EXPECT_EQ(target->Text().trimmed(), c.after);
    EXPECT_EQ(selection, c.selectionAfter);
    EXPECT_EQ(boxTexts(), c.box);
  }
}

// With QrySel1 on, the typed text moves into one of the picker's search boxes: the code box by
// default, the description box when the column is DESCR1.
TEST_P(SeekLookupsTest, QueryBySelectionHandsTheTypedTextToTheSearchField) {
  addAccounts();
  core::session().QrySel1 = true;
  core::session().RicTab = false;
  struct SelectionCase {
    const char* name;
    const char* column;
    const char* codeField;         // MaskEdBox2 in the picker
    const char* descriptionField;  // MaskEdBox1
  };
  const SelectionCase cases[] = {
      {"ByCode", "", "41", ""},
      {"ByDescription", "DESCR1", "", "41"},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    callers.clear();
    CallerWindow& w = openCaller({"MaskEdBox25"}, {});
    auto* target = w.member<ui::MaskEdBox>("MaskEdBox25");
    target->setText("41");
    QString code;
    QString description;
    testsupport::whenModalShown<frmSeekXXX>([&](frmSeekXXX& p) {
      code = p.MaskEdBox2->Text().trimmed();
      description = p.MaskEdBox1->Text().trimmed();
      cancelLauncherPick(p);
    });
    // The field holds "41", so the cancel asks before emptying it. The No keeps the text, which
    // the last check of the loop relies on.
    ui::Dialogs::queueAnswer(ui::vbNo);
    QString selection;
    pickers::SeekPConti(target, selection, c.column);
    EXPECT_EQ(code, c.codeField);
    EXPECT_EQ(description, c.descriptionField);
    EXPECT_EQ(target->Text().trimmed(), "41");
  }
  // TearDown does not restore this flag, so the test switches it off itself.
  core::session().QrySel1 = false;
}

// Both answers run through the same cancel: No must leave "41" in place, and Yes must empty the
// field.
TEST_P(SeekLookupsTest, ACancelOnAFilledFieldAsksBeforeEmptyingIt) {
  addAccounts();
  for (const int answer : {ui::vbNo, ui::vbYes}) {
    SCOPED_TRACE(answer == ui::vbNo ? "No" : "Yes");
    callers.clear();
    ui::Dialogs::clearShown();
    CallerWindow& w = openCaller({"Text3"}, {});
    auto* target = w.member<QLineEdit>("Text3");
    target->setText("41");
    ui::Dialogs::queueAnswer(answer);
    testsupport::whenModalShown<frmSeekXXX>(cancelLauncherPick);
    QString selection;
    pickers::SeekPConti(target, selection);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(230)});
    EXPECT_EQ(target->text(), answer == ui::vbNo ? "41" : "");
  }
}

TEST_P(SeekLookupsTest, CurrenciesByTheCallersDocumentCode) {
  // 28 letters, two spaces and three more letters make 33. For codes 5, 50 and 51 just the 28
  // letters are expected in the row; for code 1 the whole name is.
  const QString longName = QString(28, 'D') + "  XYZ";  // 33 characters
  varie->Execute(
      "INSERT INTO tbValute (CODICE, XXX, SIGLA, DECIMALI, EURO, EXTRAEURO) VALUES "
      "(1, '" +
      longName + "', 'DD', 3, 1, 1.5)");
  struct CurrencyCase {
    const char* code;
    const char* data;  // the data control written
    QString name;
    QVariant factor;
    QVariant decimals;
  };
  // The row starts with rate 7 and 9 decimals. Codes 5 and 1 take 1.5 and 3 from the currency; 50
  // and 51 change the name alone. Code 1 writes through DatPN, the others through DatMov.
  const CurrencyCase cases[] = {
      {"5", "DatMov", QString(28, 'D'), 1.5, 3},
      {"50", "DatMov", QString(28, 'D'), 7.0, 9},
      {"51", "DatMov", QString(28, 'D'), 7.0, 9},
      {"1", "DatPN", longName, 1.5, 3},
  };
  for (const CurrencyCase& c : cases) {
    SCOPED_TRACE(c.code);
    callers.clear();
    // The row is made anew for each code, so a rate of 7 afterwards means that it was left alone
    // and not that an earlier case wrote it.
    clienti->Execute("DELETE FROM tbLkRows");
    clienti->Execute("INSERT INTO tbLkRows (VALUTA, CAMBIO, NUMDEC) VALUES ('EUR', 7, 9)");
    CallerWindow& w = openCaller({}, {"DatMov", "DatPN"});
    std::vector<int> alignments;  // of the code, symbol and name columns
    testsupport::whenModalShown<frmSeekXXX>([&alignments](frmSeekXXX& p) {
      // The columns have to be read while the picker is open, before the row is confirmed.
      for (int i = 0; i < 3; ++i) alignments.push_back(p.GridXXX->Columns()[i].Alignment());
      pickRowOf(1)(p);
    });
    pickers::SeekValuta(&w, c.code);
    EXPECT_EQ(alignments, (std::vector<int>{platform::ui::dbgCenter, platform::ui::dbgCenter,
                                            platform::ui::dbgGeneral}));
    // This reads the data control's pending row, where the pick is visible although the table
    // still says EUR.
    db::Recordset& r = w.row(c.data);
    EXPECT_EQ(r.field("VALUTA").toString(), c.name);
    EXPECT_DOUBLE_EQ(r.field("CAMBIO").toDouble(), c.factor.toDouble());
    EXPECT_EQ(r.field("NUMDEC").toLongLong(), c.decimals.toLongLong());
    // The caller saves the row itself.
    EXPECT_EQ(stored("SELECT VALUTA FROM tbLkRows").toString(), "EUR");
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
}

// Runs the launchers one after another on a single caller, so the expected values build on each
// other: the cost centre is 4 after the account pick and 7 after the cost centre pick.
TEST_P(SeekLookupsTest, AnalyticAccountsCentresAndCausals) {
  // Account 12 comes first by code but has type M. Confirming row 1 gives 12001, so the picker
  // must have left 12 out.
  contab->Execute(
      "INSERT INTO tbXPConti (CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, CODCENTROC) "
      "VALUES ('12', 'Mastro', 'M', '', '', 0), ('12001', 'Energia', 'C', 'V', 'E', 4)");
  contab->Execute("INSERT INTO tbXCdC (NUMERO, CENTRO) VALUES (7, 'Officina')");
  contab->Execute("INSERT INTO tbXCaus (NUMERO, CAUSALE, TIPOCAUS) VALUES (3, 'Consumi', 'C')");
  clienti->Execute("INSERT INTO tbLkRows (ANALIT, CODCONTO) VALUES ('', '')");
  CallerWindow& w = openCaller({"Text1", "Text2", "MaskEdBox1"}, {"DatMov", "DatMovv"});

  // The header's account is assigned for the caller's save; the row's is saved at once.
  testsupport::whenModalShown<frmSeekXXX>(pickRowOf(1));
  pickers::SeekXPConti(3, {}, w.dat("DatMov"), w.dat("DatMovv"), &w);
  EXPECT_EQ(w.row("DatMov").field("ANALIT").toString(), "12001");
  // Mode 3 has changed the header's row in memory only; the table still holds the empty text.
  EXPECT_EQ(stored("SELECT ANALIT FROM tbLkRows").toString(), "");
  testsupport::whenModalShown<frmSeekXXX>(pickRowOf(1));
  pickers::SeekXPConti(4, {}, w.dat("DatMov"), w.dat("DatMovv"), &w);
  // The joined text checks five columns at once: 12001, C, V, E and the login value. In standard
  // SQL one NULL makes the whole result NULL, so a column left unset would fail the check.
  EXPECT_EQ(stored("SELECT CODCONTO || TIPOCONTO || TIPOCOSTO || SPECIFCOSTO || DATACONS "
                   "FROM tbLkRows")
                .toString(),
            "12001CVE161226");
  EXPECT_EQ(stored("SELECT CODCENTROC FROM tbLkRows").toInt(), 4);

  testsupport::whenModalShown<frmSeekXXX>(pickRowOf(1));
  pickers::SeekCdC(3, w.dat("DatMovv"), &w);
  EXPECT_EQ(stored("SELECT CODCENTROC FROM tbLkRows").toInt(), 7);

  testsupport::whenModalShown<frmSeekXXX>(pickRowOf(1));
  // Mode 2 fills Text1 with the number and MaskEdBox1 with the description, while mode 1 fills
  // Text2. The cancels below show that each mode empties its own fields alone.
  pickers::SeekXCaus(2, &w);
  EXPECT_EQ(w.text("Text1"), "3");
  EXPECT_EQ(w.text("MaskEdBox1").trimmed(), "Consumi");
  testsupport::whenModalShown<frmSeekXXX>(pickRowOf(1));
  pickers::SeekXCaus(1, &w);
  EXPECT_EQ(w.text("Text2"), "3");
  // A cancel empties the fields of its mode.
  testsupport::whenModalShown<frmSeekXXX>(cancelLauncherPick);
  pickers::SeekXCaus(2, &w);
  EXPECT_EQ(w.text("Text1"), "");
  EXPECT_EQ(w.text("MaskEdBox1").trimmed(), "");
  EXPECT_EQ(w.text("Text2"), "3");
  testsupport::whenModalShown<frmSeekXXX>(cancelLauncherPick);
  pickers::SeekXCaus(1, &w);
  EXPECT_EQ(w.text("Text2"), "");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();

  // No rows: message 229 and no picker.
  clienti->Execute("DELETE FROM tbLkRows");
  // The data control loaded its row earlier, so it has to be reloaded to notice that the table is
  // now empty.
  w.dat("DatMovv")->Refresh();
  expectNoPicker();
  pickers::SeekCdC(3, w.dat("DatMovv"), &w);
  noPickerShown();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(229)});
}

TEST_P(SeekLookupsTest, DocumentRowCategoryAndFlags) {
  varie->Execute("INSERT INTO tbSettori (CODICE, XXX) VALUES (5, 'Hardware')");
  clienti->Execute("INSERT INTO tbLkRows (CODICE_CAT, FLAG) VALUES (2, 0)");
  struct CategoryCase {
    const char* name;
    int mode;
    const char* data;  // the data control whose row is saved
    bool confirm;
    int stored;
    bool checked;  // the caller's Check1 after the pick
  };
  // The stored category is 2 before each case. A confirm saves the picked 5, and a cancel saves 0
  // instead of keeping the 2. The mode decides which data control is written, and mode 5 also
  // ticks Check1.
  const CategoryCase cases[] = {
      {"RowConfirmed", 3, "DatMovv", true, 5, false},
      {"RowCancelledSavesNone", 3, "DatMovv", false, 0, false},
      {"PriceListRow", 4, "DatListP", true, 5, false},
      {"ArticleMarksItsChange", 5, "DatArticol", false, 0, true},
      {"DocumentHead", 6, "DatMov", true, 5, false},
  };
  for (const CategoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    callers.clear();
    // Without this reset a 5 or 0 left by the previous case could pass for the result of the
    // current one.
    clienti->Execute("UPDATE tbLkRows SET CODICE_CAT = 2");
    CallerWindow& w = openCaller({"Check1"}, {c.data});
    if (c.confirm)
      testsupport::whenModalShown<frmSeekXXX>(pickRowOf(1));
    else
      testsupport::whenModalShown<frmSeekXXX>(cancelLauncherPick);
    pickers::ElabCampoDoc(c.mode, &w, "CODICE_CAT");
    EXPECT_EQ(stored("SELECT CODICE_CAT FROM tbLkRows").toInt(), c.stored);
    EXPECT_EQ(w.member<QCheckBox>("Check1")->isChecked(), c.checked);
  }
  callers.clear();
  CallerWindow& w = openCaller({}, {"DatMovv", "DatMov"});
  // Modes 1 and 11 toggle the column and save it.
  pickers::ElabCampoDoc(1, &w, "FLAG");
  // Compared with zero and not with a fixed number, since any non-zero value counts as a set flag.
  EXPECT_NE(stored("SELECT FLAG FROM tbLkRows").toInt(), 0);
  // DatMov read its row before the first toggle was saved. Without the reload it would still hold
  // 0, and toggling that would set the flag again.
  w.dat("DatMov")->Refresh();
  pickers::ElabCampoDoc(11, &w, "FLAG");
  EXPECT_EQ(stored("SELECT FLAG FROM tbLkRows").toInt(), 0);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
}

TEST_P(SeekLookupsTest, RowVatCodePricesTheRowWhenItChanged) {
  varie->Execute(
      "INSERT INTO tbAlqIva (CODICE_IVA, TIPO, PERC_IVA, PERC_IND) VALUES "
      "(10, 'Dieci', 10, 0), (22, 'Ordinaria', 22, 0)");
  struct RateCase {
    const char* name;
    const char* option;
    int rowOf;  // the list row confirmed (by CODICE_IVA)
    double price;
    bool recalculated;
  };
  // The same code 22 is picked each time. If the row already had it, the price stays 50. With "*"
  // a change from 10 gives 100 plus 22 percent, so 122, and ticks Check2. With "**" the code
  // changes but neither price nor tick does.
  const RateCase cases[] = {
      {"Unchanged", "*", 2, 50, false},
      {"ChangedInclusivePrice", "*", 2, 122, true},
      {"ChangedNoPrice", "**", 2, 50, false},
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.name);
    callers.clear();
    clienti->Execute("DELETE FROM tbLkRows");
    const bool unchanged = QLatin1String(c.name) == QLatin1String("Unchanged");
    clienti->Execute(QString("INSERT INTO tbLkRows (ALIQCOD, IMPORTO, CODICE_IVA, PREZZO) "
                             "VALUES (%1, 100, 0, 50)")
                         .arg(unchanged ? 22 : 10));
    CallerWindow& w = openCaller({"Check2"}, {"DatMovv"});
    // The row grid: column 14 the amount, 15 the rate, 16 the VAT-inclusive price.
    auto* grid = new ui::DataGrid(&w, "GridMovv");
    // Columns are added until index 16 exists, because the pricing is tested on columns 14 to 16.
    // Their fields must be bound before the launcher is called.
    for (int i = grid->Columns().Count(); i < 17; ++i) grid->Columns().Add(i);
    grid->Columns()[14].setDataField("IMPORTO");
    grid->Columns()[15].setDataField("CODICE_IVA");
    grid->Columns()[16].setDataField("PREZZO");
    grid->setDataSource(w.dat("DatMovv"));
    testsupport::whenModalShown<frmSeekXXX>(pickRowOf(c.rowOf));
    pickers::ElabCampoDoc(2, &w, c.option);
    db::Recordset& r = w.row("DatMovv");
    // Goes back to the single row before reading it, whatever position the launcher left the
    // recordset in.
    r.MoveFirst();
    EXPECT_EQ(r.field("ALIQCOD").toLongLong(), 22);
    EXPECT_DOUBLE_EQ(r.field("PREZZO").toDouble(), c.price);
    EXPECT_EQ(w.member<QCheckBox>("Check2")->isChecked(), c.recalculated);
  }
}

TEST_P(SeekLookupsTest, ArticlesIntoTheTargetsGiven) {
  auto articles = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  articles->Execute(
      "INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION) VALUES (8, 'VITE', 'Vite M6')");
  CallerWindow& w = openCaller({"Text1", "Text2", "MaskEdBox3", "Text4"}, {});
  // No target: the pick writes nothing.
  testsupport::whenModalShown<frmSeekXXX>(pickRowOf(1));
  // All targets are optional. Called without them, the picker must still open and accept a confirm
  // without touching the caller.
  pickers::SeekArtCod();
  testsupport::whenModalShown<frmSeekXXX>([](frmSeekXXX& p) {
    EXPECT_TRUE(p.MaskEdBox2->isVisibleTo(&p));
    pickRowOf(1)(p);
  });
  // The four targets are filled differently: number, code and description go into the text of the
  // first three, while the fourth gets the code in its tag and keeps its text empty.
  pickers::SeekArtCod(w.member<QLineEdit>("Text1"), w.member<QLineEdit>("Text2"),
                      w.member<ui::MaskEdBox>("MaskEdBox3"), w.member<QLineEdit>("Text4"));
  EXPECT_EQ(w.text("Text1"), "8");
  EXPECT_EQ(w.text("Text2"), "VITE");
  EXPECT_EQ(w.text("MaskEdBox3").trimmed(), "Vite M6");
  EXPECT_EQ(w.text("Text4"), "");
  EXPECT_EQ(ui::Tag(w.member<QLineEdit>("Text4")), "VITE");
  // A cancel writes nothing.
  w.member<QLineEdit>("Text1")->clear();
  // Text1 still held 8 from the earlier pick and was cleared above, so an empty field now shows
  // that the cancel wrote nothing.
  testsupport::whenModalShown<frmSeekXXX>(cancelLauncherPick);
  pickers::SeekArtCod(w.member<QLineEdit>("Text1"));
  EXPECT_EQ(w.text("Text1"), "");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
}

TEST_P(SeekLookupsTest, CompanyBankOfTheHeader) {
  // This connection is needed just for the insert, so it is not kept in a variable.
  inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf")
      ->Execute("INSERT INTO tbBanche (RIFBANCA, NOMINATIVO) VALUES ('03 BPM', 'Banca Pop')");
  clienti->Execute("INSERT INTO tbLkRows (BANCAINC) VALUES (0)");
  CallerWindow& w = openCaller({}, {"DatMov"});
  testsupport::whenModalShown<frmSeekXXX>(pickRowOf(1));
  pickers::SeekBancaInc(&w, w.dat("DatMov"));
  // The bank's reference "03 BPM" is text, but the header's column is a number. The leading digits
  // are what gets assigned, giving 3.
  EXPECT_EQ(w.row("DatMov").field("BANCAINC").toLongLong(), 3);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
}

TEST_P(SeekLookupsTest, AccountDescription) {
  addAccounts();
  // The stored code contains a typographic apostrophe. The lookup with a plain one has to be
  // converted first, or it would not find this account.
  contab->Execute("INSERT INTO tbPConti (CODCONTO, DESCR1) VALUES ('7\u2019', 'Apice')");
  db::Recordset::Ptr rs = db::Recordset::create();
  // The recordset holds descriptions without their codes, so an account cannot be found by code
  // among the columns loaded here.
  rs->Open("SELECT DESCR1 FROM tbPConti", contab);
  struct DescrCase {
    const char* name;
    QVariant code;
    const char* description;
  };
  const DescrCase cases[] = {
      {"Existing", "412002", "Cassa"},
      {"Missing", "123456", ""},
      {"Blank", "  ", ""},
      {"Null", QVariant(), ""},
      {"ApostropheBecomesTypographic", "7'", "Apice"},
  };
  // The same recordset serves all the cases, so a lookup that finds nothing must not spoil the
  // ones after it. Unknown, blank and null codes all give an empty text.
  for (const DescrCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pickers::DescrPConti(c.code, rs), c.description);
  }
}

ZUMEL_BOTH_BACKENDS(SeekLookupsTest);

}  // namespace
