// The header of the order window's card on both backends: the header toolbar's dialogs run from
// the list under a lock of the listed document; unticking "Evaso" gives every row back its
// ordered quantity in one write, or none when a question is refused or a row is held by a second
// workstation; a new delivery date goes to the open rows and to the document's dated
// commitments. "Duplica" makes the copy of a document in one write.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "docdialogs/dblist.h"
#include "docdialogs/frmPrdPODC.h"
#include "orders/frmPrdPO.h"
#include "orders/module.h"
#include "parties/frmClientiSA.h"
#include "parties/module.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/docdialogs/po_fixture.h"
#include "tests/orders/order_window.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using orders::frmPrdPO;

// Each test drives a real order window and checks its effect in the database. list() stores one
// document and finds it in the window, card() goes on to a locked card, and header() and rowsAs()
// read back what was stored under docNumber. The tests that loop over cases share the fixture, so
// each round closes the window and empties both tables before the next list().
class OrderHeaderTest : public podialogs::PoDialogTest {
 protected:
  void SetUp() override {
    PoDialogTest::SetUp();
    // A skip in the base SetUp leaves only that function, so it has to be asked for here before
    // anything relies on what the base prepares.
    if (IsSkipped()) return;
    orders::registerModule();
    core::Session& s = core::session();
    s.NomeUtente = QStringLiteral("ADMIN");
    s.NomeHost = QStringLiteral("WS01");
    // The working date, day first: 15 March 2025. The duplication test expects this same text as
    // the date of a copy.
    s.DataLogin = QStringLiteral("150325");
    s.AnnoSuff = QStringLiteral("25");
    // The reopening test changes this setting case by case, so every test starts from false.
    s.FrzMovOrd = false;
    // Message texts by number, the same numbers the tests' comments cite when they say which
    // question is asked.
    openDictionary({{3, "Confermi?"},
                    {71, "Copio la data di consegna nelle righe?"},
                    {72, "Le righe hanno date diverse: continuo?"},
                    {86, "Riapro l'ordine?"},
                    {971, "Le righe copiate non saranno collegate agli articoli."},
                    {989, "Confermi la duplicazione?"},
                    {625, "Le quantità tornano quelle ordinate: continuo?"},
                    {1537, "I lotti assegnati alle righe saranno liberati: continuo?"}});
  }
  void TearDown() override {
    // Comes before the base teardown, so the window goes while its document still stands. It also
    // runs after a test that closed the window itself or opened none, and closeOrderWindow has to
    // accept that.
    testsupport::closeOrderWindow(window);
    PoDialogTest::TearDown();
  }
  // A document of `type` with these rows, the window open on its list.
  frmPrdPO* list(int type, const QVariantMap& header, const std::vector<QVariantMap>& rows) {
    // Each call builds a new document fixture and drops the one before it, so a window on the
    // earlier document must already be closed.
    doc = std::make_unique<testsupport::DocumentFixture>(*inst, type);
    for (const char* t : {"tbTraccOrdOF", "tbTraccOrdRC"})
      db::schema::ensureTable(*doc->cn, QLatin1String(t));
    QVariantMap values{{"NUMERO", 1}, {"NOMIN_CF", "ROSSI"}, {"CODICE_CF", 4}, {"NUMDEC", 2}};
    // insert() replaces an existing key, so a test's value wins over the default; what it doesn't
    // name stays, such as the "ROSSI" that the address test looks for.
    for (auto it = header.begin(); it != header.end(); ++it) values.insert(it.key(), it.value());
    docNumber = doc->addHeader(values);
    doc->addRows(docNumber, rows);
    // The typed searches list fulfilled documents too.
    window = testsupport::openOrderWindow(type);
    if (window) {
      // Searches by the number just stored, so that the list stands on this document whatever its
      // state.
      window->MaskEdBox21->setText(QStringLiteral("%1").arg(docNumber));
      window->ElabMask2187(window->MaskEdBox21, QStringLiteral("NUMERO_DOC"));
    }
    return window;
  }
  // Goes through list(), turns to the card and starts editing. The result is null when the window
  // didn't open, the tab change was refused or the record isn't locked, so one ASSERT_NE covers
  // all three; `window` stays set for TearDown to close.
  frmPrdPO* card(int type, const QVariantMap& header, const std::vector<QVariantMap>& rows) {
    if (!list(type, header, rows)) return nullptr;
    window->SSTab1->setTab(1);
    if (window->SSTab1->Tab() == 1) window->OnOff(true);
    // -1 means that the window holds its record locked; the tests expect 0 once it is back on the
    // list.
    return window->RecBloccato() == -1 ? window : nullptr;
  }
  // Reads the stored value, not what the window shows. It follows docNumber, so a test can point
  // it at another document, as the duplication test does with the copy.
  QVariant header(const char* column) {
    return stored(
        "SELECT " + QLatin1String(column) + " FROM " + doc->head + " WHERE NUMERO_DOC = ?",
        {docNumber});
  }
  // The stored rows in order, each as the texts of `columns`.
  QStringList rowsAs(const QStringList& columns) {
    QStringList out;
    auto rs = doc->rows(docNumber);
    for (; !rs->eof(); rs->MoveNext()) {
      QStringList cells;
      for (const QString& c : columns)
        cells << (rs->field(c).isNull() ? QStringLiteral("-")
                                        : QString::number(rs->field(c).Value().toDouble()));
      out << cells.join(QLatin1Char('/'));
    }
    return out;
  }
  // A second workstation's lock on one record.
  db::RecordsetPtr holdElsewhere(const QString& sql) {
    // Same database, but a connection of its own under another application name. That name carries
    // the user, "ANNA", which the message about a held row is expected to show.
    db::ConnectionInfo info = db::ConnectionInfo::parse(doc->cn->ConnectionString());
    info.applicationName = "Zumel/ANNA@WS-B";
    other = db::Connection::create();
    other->Open(info.toString());
    db::RecordsetPtr held;
    int flag = 0;
    // Zero means the lock was taken. A null return therefore means refused, which the header tool
    // test uses as its proof that the document is locked.
    if (core::BlockRdAdoXX(other, held, sql, flag) != 0) return nullptr;
    return held;
  }
  void release(db::RecordsetPtr& held) {
    int flag = -1;
    db::RecordsetPtr none;
    core::SBlockRdAdoXX(0, none, held, QString(), flag);
  }

  frmPrdPO* window = nullptr;
  // A member, so that the second connection outlives holdElsewhere() and the lock lasts until
  // release(). The next holdElsewhere() replaces it.
  db::ConnectionPtr other;
};

// Reopening a fulfilled supplier order: every row back to its ordered quantity, open and not
// excluded (its lot freed where lots are frozen), or, refused at a question or stopped by a row
// held elsewhere, every row as it was and the order still fulfilled.
TEST_P(OrderHeaderTest, ReopeningResetsEveryRowOrNone) {
  // Three starting states: A is fulfilled, B is open but excluded, C is both. QUANTITA2 is the
  // ordered quantity to go back to, and the sale amount is worked out again from it: 10 x 5 = 50,
  // 3 x 2 = 6 and 1 x 4 = 4.
  const std::vector<QVariantMap> rows = {
      {{"CODICE", "A"},
       {"QUANTITA2", 5},
       {"QUANTITA", 0},
       {"QUANTITA1", 0},
       {"RUN", 1},
       {"ESCL", 0},
       {"SQZART", 9},
       {"PREZZ_ACQU", 10},
       {"VALUTA", 1},
       {"PREZZ_VEND", 0}},
      {{"CODICE", "B"},
       {"QUANTITA2", 2},
       {"QUANTITA", 1},
       {"QUANTITA1", 0},
       {"RUN", 0},
       {"ESCL", 1},
       {"SQZART", 9},
       {"PREZZ_ACQU", 3},
       {"VALUTA", 1},
       {"PREZZ_VEND", 3}},
      {{"CODICE", "C"},
       {"QUANTITA2", 4},
       {"QUANTITA", 0},
       {"QUANTITA1", 0},
       {"RUN", 1},
       {"ESCL", 1},
       {"SQZART", 9},
       {"PREZZ_ACQU", 1},
       {"VALUTA", 1},
       {"PREZZ_VEND", 0}},
  };
  // The order of these names fixes the order of the figures in every expected string:
  // "5/5/0/0/9/50" is row A with both quantities at 5, open, not excluded, SQZART still 9 and
  // amount 50.
  const QStringList columns{"QUANTITA", "QUANTITA1", "RUN", "ESCL", "SQZART", "PREZZ_VEND"};
  const QStringList before{"0/0/1/0/9/0", "1/0/0/1/9/3", "0/0/1/1/9/0"};
  struct Case {
    const char* name;
    bool frozen;
    std::vector<int> answers;  // 86, then 1537 and 625 when lots are frozen
    bool held;                 // the second row held by another workstation
    QStringList after;
    int fulfilled;
  };
  // The number of answers is also the number of boxes expected: a no at 1537 must end the matter
  // before 625 is asked. Only with frozen lots does SQZART go from 9 to 0.
  const Case cases[] = {
      {"reopened", false, {ui::vbYes}, false, {"5/5/0/0/9/50", "2/2/0/0/9/6", "4/4/0/0/9/4"}, 0},
      {"reopened, lots freed",
       true,
       {ui::vbYes, ui::vbYes, ui::vbYes},
       false,
       {"5/5/0/0/0/50", "2/2/0/0/0/6", "4/4/0/0/0/4"},
       0},
      {"refused at 1537", true, {ui::vbYes, ui::vbNo}, false, before, 1},
      {"refused at 625", true, {ui::vbYes, ui::vbYes, ui::vbNo}, false, before, 1},
      {"a row held elsewhere", false, {ui::vbYes}, true, before, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::session().FrzMovOrd = c.frozen;
    ASSERT_NE(card(7, {{"RUNDOC", 1}}, rows), nullptr)
        << testsupport::boxTexts().join(" | ").toStdString();
    ASSERT_TRUE(window->CheckEvs->isChecked());
    ASSERT_TRUE(window->CheckEvs->isEnabled());
    EXPECT_FALSE(window->headTool(QStringLiteral("Altro"))->enabled());
    db::RecordsetPtr held;
    if (c.held) {
      // The held row is the second of three, so a row-by-row write would already have changed the
      // first when it is stopped; comparing all the rows with `before` shows that nothing of it
      // stays.
      const QVariant second =
          stored("SELECT SQZ FROM " + doc->rowsTable + " WHERE NUMERO_DOC = ? AND CODICE = 'B'",
                 {docNumber});
      held = holdElsewhere("SELECT * FROM " + doc->rowsTable +
                           " WHERE SQZ = " + QString::number(second.toLongLong()));
      ASSERT_NE(held, nullptr);
    }
    // Forgets the boxes shown while the card was opening, so that the count below covers the click
    // alone.
    ui::Dialogs::clearShown();
    // Queued before the click, because the questions are asked and answered while click() is still
    // running.
    for (int a : c.answers) ui::Dialogs::queueAnswer(a);
    window->CheckEvs->click();
    // Read while the card is still open: the rows must be stored by the click itself and not by
    // the later return to the list.
    EXPECT_EQ(rowsAs(columns), c.after);
    // With a row held elsewhere a notice follows the question, so the count of answers no longer
    // gives the count of boxes; the text is checked instead.
    if (!c.held) {
      EXPECT_EQ(testsupport::boxTexts().size(), qsizetype(c.answers.size()));
    }
    if (c.held) {
      EXPECT_TRUE(testsupport::boxTexts().join("|").contains("ANNA"))
          << testsupport::boxTexts().join("|").toStdString();
      // Given back before the rows are deleted at the end of the round, which the second
      // workstation's lock could otherwise hold up.
      release(held);
    }
    // After a refusal the box must be ticked again, although the click had unticked it, and
    // "Altro" must stay disabled as for any fulfilled order.
    EXPECT_EQ(window->CheckEvs->isChecked(), c.fulfilled == 1);
    EXPECT_EQ(window->headTool(QStringLiteral("Altro"))->enabled(), c.fulfilled == 0);
    // Returning to the list ends the editing and frees the document; the stored RUNDOC is read
    // only after that.
    window->SSTab1->setTab(0);
    EXPECT_EQ(window->RecBloccato(), 0);
    EXPECT_EQ(header("RUNDOC").toInt(), c.fulfilled);
    testsupport::closeOrderWindow(window);
    testsupport::settle();
    doc->cn->Execute("DELETE FROM " + doc->rowsTable);
    doc->cn->Execute("DELETE FROM " + doc->head);
  }
}

// A new delivery date: the document's dated commitments carry it; rows that share one date ask
// 71 only, mixed dates 72 after it; only the open rows take the date.
TEST_P(OrderHeaderTest, TheDeliveryDateGoesToTheOpenRows) {
  db::schema::ensureTable(*articoli, "tbSituaz0");
  struct Case {
    const char* name;
    // The date of row A. B and C have 010425 in every case, so this value alone decides between
    // shared and mixed dates.
    const char* firstDate;
    std::vector<int> answers;
    int boxes;       // the questions asked
    bool rowsDated;  // the open rows take the new date
  };
  // With 010425 all the dates agree and 71 is the only question. With 020425 they differ, so a yes
  // to 71 leads to 72, and a no there leaves the rows alone just as a no to 71 does.
  const Case cases[] = {
      {"one date", "010425", {ui::vbYes}, 1, true},
      {"mixed dates, both accepted", "020425", {ui::vbYes, ui::vbYes}, 2, true},
      {"mixed dates, refused at 72", "020425", {ui::vbYes, ui::vbNo}, 2, false},
      {"one date, refused at 71", "010425", {ui::vbNo}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(card(7, {{"RUNDOC", 0}, {"DATACONS", "010425"}},
                   {{{"CODICE", "A"}, {"DATACONS", c.firstDate}, {"RUN", 0}},
                    {{"CODICE", "B"}, {"DATACONS", "010425"}, {"RUN", 1}},
                    {{"CODICE", "C"}, {"DATACONS", "010425"}, {"RUN", 0}}}),
              nullptr)
        << testsupport::boxTexts().join(" | ").toStdString();
    articoli->Execute("DELETE FROM tbSituaz0");
    // A second commitment, under a document number 100 higher, is there to show that the update is
    // limited to this document.
    for (qlonglong document : {docNumber, docNumber + 100})
      articoli->Execute(
          "INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, RIFORD, DATA, QUANTITA) "
          "VALUES ('', 1, 1, 'F', ?, '2025-04-01T00:00:00', 3)",
          {document});
    ui::Dialogs::clearShown();
    for (int a : c.answers) ui::Dialogs::queueAnswer(a);
    // Emptied first so that the typed digits don't mix with the date already there. The new date
    // takes effect when the focus leaves the box, not while typing.
    window->MaskEdBox18->clear();
    testsupport::focusAndType(window->MaskEdBox18, QStringLiteral("200127"));
    testsupport::leave(window->MaskEdBox18);
    EXPECT_EQ(int(testsupport::boxTexts().size()), c.boxes)
        << testsupport::boxTexts().join(" | ").toStdString();
    // Expected in every case, the refused ones included: the questions decide about the rows,
    // while the commitments follow the document's own date. The typed 200127 becomes 20 January
    // 2027.
    EXPECT_EQ(
        testsupport::scalar(*articoli, "SELECT DATA FROM tbSituaz0 WHERE RIFORD = ?", {docNumber})
            .toString(),
        "2027-01-20T00:00:00");
    EXPECT_EQ(testsupport::scalar(*articoli, "SELECT DATA FROM tbSituaz0 WHERE RIFORD = ?",
                                  {docNumber + 100})
                  .toString(),
              "2025-04-01T00:00:00");
    window->SSTab1->setTab(0);
    // Read after the return to the list. The rows are then compared with this stored text, which
    // ties them to the header rather than to the digits typed.
    const QString date = header("DATACONS").toString();
    EXPECT_NE(date, "010425");
    auto rs = doc->rows(docNumber);
    const QString firstBefore = QLatin1String(c.firstDate);
    // The middle row is fulfilled (RUN 1) and keeps 010425 even when both questions are accepted.
    const QStringList expected = c.rowsDated ? QStringList{date, "010425", date}
                                             : QStringList{firstBefore, "010425", "010425"};
    QStringList dates;
    for (; !rs->eof(); rs->MoveNext()) dates << rs->field("DATACONS").Value().toString();
    EXPECT_EQ(dates, expected);
    testsupport::closeOrderWindow(window);
    testsupport::settle();
    doc->cn->Execute("DELETE FROM " + doc->rowsTable);
    doc->cn->Execute("DELETE FROM " + doc->head);
  }
}

// "Dati Cont." from the list holds the listed document for the dialog's time (a second
// workstation is refused meanwhile) and saves what the dialog changed with the release.
TEST_P(OrderHeaderTest, AHeaderToolFromTheListLocksTheDocument) {
  ASSERT_NE(list(6, {{"RUNDOC", 0}, {"ALIQCOD", 22}, {"PERC_IVA", 22}},
                 {{{"CODICE", "A"},
                   {"CODICE_IVA", 22},
                   {"ALIQCOD", 22},
                   {"QUANTITA", 1},
                   {"VALUTA", 1},
                   {"PREZZ_VEND", 100},
                   {"RUN", 0}}}),
            nullptr);
  ASSERT_EQ(window->SSTab1->Tab(), 0);
  bool refused = false;
  ui::Dialogs::queueAnswer(ui::vbYes);
  // The first function opens the dialog with a click, the second works on it while it is open; the
  // assertion fails if the dialog never appears.
  ASSERT_TRUE(podialogs::whenShown<docdialogs::frmPrdPODC>(
      [&] { testsupport::click(window->headTool(QStringLiteral("Dati Cont."))); },
      [&](docdialogs::frmPrdPODC& d) {
        // Tried while the dialog is open, the only time at which a refusal proves the lock. If the
        // lock is granted after all, it is given back at once so that it doesn't disturb the
        // saving.
        db::RecordsetPtr held = holdElsewhere("SELECT * FROM " + doc->head +
                                              " WHERE NUMERO_DOC = " + QString::number(docNumber));
        refused = held == nullptr;
        if (held) release(held);
        const int i = d.DBCombo4->findText(QStringLiteral("Iva 10%"));
        // A failed ASSERT leaves only this lambda; the checks after whenShown still run.
        ASSERT_GE(i, 0);
        d.DBCombo4->setCurrentIndex(i);
        // setCurrentIndex() doesn't emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand to set off the dialog's reaction.
        Q_EMIT d.DBCombo4->activated(i);
      }));
  EXPECT_TRUE(refused);
  EXPECT_EQ(window->RecBloccato(), 0);
  EXPECT_EQ(header("ALIQCOD").toInt(), 10);
  // Released: the second workstation takes it now.
  db::RecordsetPtr held = holdElsewhere("SELECT * FROM " + doc->head +
                                        " WHERE NUMERO_DOC = " + QString::number(docNumber));
  // RecBloccato() above gives only the window's own view; taking the lock from a second connection
  // shows that the database has let go too.
  EXPECT_NE(held, nullptr);
  if (held) release(held);
}

// "Cli." on a card in view opens no picker.
TEST_P(OrderHeaderTest, TheDestinationToolsDoNothingInView) {
  ASSERT_NE(list(6, {{"RUNDOC", 0}}, {}), nullptr);
  // Turns to the card without OnOff(true), unlike card(), so it is shown but not in editing. The
  // caption checked next confirms that state.
  window->SSTab1->setTab(1);
  ASSERT_EQ(window->SSTab1->TabCaption(1), core::session().CapSchedaDc);
  bool opened = false;
  QTimer guard;
  // A zero interval fires whenever the event loop is idle, also inside the loop of a modal dialog.
  // A picker opened by mistake is thus recorded and closed instead of leaving the test waiting for
  // good.
  guard.setInterval(0);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      opened = true;
      w->close();
    }
  });
  guard.start();
  for (const char* tool : {"Cli.", "For.", "Altre Sedi"})
    testsupport::click(window->headTool(QLatin1String(tool)));
  guard.stop();
  EXPECT_FALSE(opened);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty())
      << testsupport::boxTexts().join(" | ").toStdString();
}

// "Duplica": a fulfilled document gives an open copy dated the working date, without notes,
// its rows back to their ordered quantity; copies of orders carry no article numbers, copies of
// quotations keep them; a row the database refuses leaves no copy and the source as it was.
TEST_P(OrderHeaderTest, DuplicaCopiesTheDocumentInOneWrite) {
  struct Case {
    const char* name;
    int type;
    bool refused;     // the database refuses the copy of the third row
    int articleKept;  // NUMERO of the copied first row
  };
  const Case cases[] = {
      {"customer order", 6, false, 0},
      {"quotation", 5, false, 12},
      {"customer order, third row refused", 6, true, 0},
  };
  // A shows the plain reset, QUANTITA and QUANTITA1 both going from 0 to 5. B has no ordered
  // quantity (QUANTITA2 0), so its 2 and 1 must be copied as they are and not become zero. C is
  // partly delivered and goes back to 4 and 4. QUANTITA3 and RUN end at 0 in every copied row.
  const std::vector<QVariantMap> rows = {
      {{"CODICE", "A"},
       {"NUMERO", 12},
       {"QUANTITA2", 5},
       {"QUANTITA", 0},
       {"QUANTITA1", 0},
       {"QUANTITA3", 5},
       {"RUN", 1}},
      {{"CODICE", "B"},
       {"NUMERO", 0},
       {"QUANTITA2", 0},
       {"QUANTITA", 2},
       {"QUANTITA1", 1},
       {"QUANTITA3", 0},
       {"RUN", 0}},
      {{"CODICE", "C"},
       {"NUMERO", 13},
       {"QUANTITA2", 4},
       {"QUANTITA", 1},
       {"QUANTITA1", 1},
       {"QUANTITA3", 3},
       {"RUN", 1}},
  };
  const QStringList columns{"NUMERO", "QUANTITA2", "QUANTITA", "QUANTITA1", "QUANTITA3", "RUN"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(list(c.type,
                   {{"RUNDOC", 1},
                    {"DATA", "010225"},
                    {"DATACONS", "010325"},
                    {"NOTE", "urgente"},
                    {"CODICE_CF", 4}},
                   rows),
              nullptr);
    const qlonglong source = docNumber;
    const QStringList sourceRows = rowsAs(columns);
    const bool sqlite = GetParam() == db::Backend::SQLite;
    const QString table = doc->rowsTable;
    // The trigger is created after list() has stored the source, whose own row C it would refuse.
    // It stops the copy at the last row, when the header and the first two rows could already have
    // been written.
    if (c.refused) {
      if (sqlite) {
        doc->cn->Execute("CREATE TRIGGER ztRefuseRow BEFORE INSERT ON " + table +
                         " WHEN NEW.CODICE = 'C' BEGIN SELECT RAISE(ABORT, 'refused'); END");
      } else {
        doc->cn->Execute(
            "CREATE FUNCTION ztrefuserow() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.codice = 'C' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$");
        doc->cn->Execute("CREATE TRIGGER ztrefuserow BEFORE INSERT ON " + table.toLower() +
                         " FOR EACH ROW EXECUTE FUNCTION ztrefuserow()");
      }
    }
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(window->ActiveBarPrc->tool(core::kBand, QStringLiteral("Duplica")));
    // Counts the whole table, which held only the source before the click: 2 means that a copy was
    // made, 1 that none was left behind.
    const qlonglong headers = stored("SELECT COUNT(*) FROM " + doc->head, {}).toLongLong();
    if (c.refused) {
      EXPECT_EQ(headers, 1);
      EXPECT_EQ(stored("SELECT COUNT(*) FROM " + table, {}).toInt(), 3);
      EXPECT_EQ(rowsAs(columns), sourceRows);
      EXPECT_EQ(testsupport::boxTexts().size(), 2)
          << testsupport::boxTexts().join(" | ").toStdString();
      // Removed before the next round, or its row C would be refused. On PostgreSQL the trigger
      // goes first, because its function can't be dropped while the trigger depends on it.
      doc->cn->Execute(sqlite ? QStringLiteral("DROP TRIGGER ztRefuseRow")
                              : "DROP TRIGGER ztrefuserow ON " + table.toLower());
      if (!sqlite) doc->cn->Execute("DROP FUNCTION ztrefuserow()");
    } else {
      ASSERT_EQ(headers, 2) << testsupport::boxTexts().join(" | ").toStdString();
      // After a copy the window moves by itself to the card and holds the new document locked,
      // ready for editing.
      EXPECT_EQ(window->SSTab1->Tab(), 1);
      EXPECT_EQ(window->RecBloccato(), -1);
      EXPECT_TRUE(window->Check2->isChecked());
      // From here header() and rowsAs() read the copy; docNumber goes back to the source further
      // down.
      docNumber = window->DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong();
      EXPECT_NE(docNumber, source);
      EXPECT_EQ(header("RUNDOC").toInt(), 0);
      // Both dates come from the session's working date, not from the source's 010225 and 010325.
      EXPECT_EQ(header("DATA").toString(), "150325");
      EXPECT_EQ(header("DATACONS").toString(), "150325");
      EXPECT_EQ(header("NOTE").toString(), "");
      EXPECT_EQ(header("CODICE_CF").toInt(), 4);
      const QString kept = QString::number(c.articleKept);
      // Row C follows the same rule as row A: type 5, the quotation, keeps article number 13 and
      // the order gets 0.
      const QString third = c.type == 5 ? QStringLiteral("13") : QStringLiteral("0");
      EXPECT_EQ(rowsAs(columns),
                (QStringList{kept + "/5/5/5/0/0", "0/0/2/1/0/0", third + "/4/4/4/0/0"}));
      // Leaves the card, and so frees the copy, before the source is checked for being unchanged.
      window->SSTab1->setTab(0);
      EXPECT_EQ(window->RecBloccato(), 0);
      docNumber = source;
      EXPECT_EQ(rowsAs(columns), sourceRows);
      EXPECT_EQ(header("RUNDOC").toInt(), 1);
    }
    testsupport::closeOrderWindow(window);
    testsupport::settle();
    doc->cn->Execute("DELETE FROM " + doc->rowsTable);
    doc->cn->Execute("DELETE FROM " + doc->head);
  }
}

// A double-click on the counterparty's or the destination's block opens the name-and-address
// dialog on that block, which is written again afterwards.
TEST_P(OrderHeaderTest, TheAddressBlocksOpenTheirDialog) {
  // The name-and-address dialog belongs to the parties module, which SetUp doesn't register.
  parties::registerModule();
  ASSERT_NE(card(6, {{"RUNDOC", 0}, {"NOMIN_CF1", "DEPOSITO NORD"}}, {}), nullptr)
      << testsupport::boxTexts().join(" | ").toStdString();
  for (QPlainTextEdit* block : {window->TextNom, window->TextNom1}) {
    SCOPED_TRACE(block->objectName().toStdString());
    // Emptied beforehand, so the name found afterwards can only have been written again once the
    // dialog was over.
    block->clear();
    // The double-click goes to the viewport, since that is the widget through which a
    // QPlainTextEdit receives the mouse. The dialog itself is left untouched.
    EXPECT_TRUE(podialogs::whenShown<parties::frmClientiSA>(
        [&] { QTest::mouseDClick(block->viewport(), Qt::LeftButton); },
        [](parties::frmClientiSA&) {}));
    EXPECT_TRUE(
        block->toPlainText().startsWith(block == window->TextNom ? "ROSSI" : "DEPOSITO NORD"))
        << block->toPlainText().toStdString();
  }
}

// Supplies the backends that GetParam() returns; without it these parameterised tests would have
// nothing to run on.
ZUMEL_BOTH_BACKENDS(OrderHeaderTest);

}  // namespace
