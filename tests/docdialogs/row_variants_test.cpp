// The row variants dialog opened by its driver on the current row of a document window (an
// order, a job order, an activity report): the headings from the general and the article's
// own variant lists in their order, a text row and a missing article, a fulfilled document,
// and the values typed into the grid landing in the caller's row.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "core/data/query.h"
#include "core/session/session.h"
#include "docdialogs/frmDetRigVxx.h"
#include "docengine/neighbours.h"
#include "pickers/neighbours.h"
#include "platform/db/schema.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "tests/docdialogs/dialog_fixture.h"
#include "tests/support/widgets.h"

namespace {

using docdialogs::frmDetRigVxx;
using platform::db::Backend;

// Heading of a grid column that has no variant name to show, whether the list is shorter than nine
// or the name is missing.
const QString kDots = QStringLiteral("...");

// The headings expected when no variant list applies: one entry for each of the nine variant
// columns, the article code's column not counted.
QStringList nineDots() { return QStringList(9, kDots); }

// The article numbers of the fixture.
enum Article : int {
  kGeneral = 10,    // no list of its own: the general list
  kOwnFour = 11,    // its own list of four
  kOwnEleven = 12,  // its own list of eleven, one without a name
  kMissing = 99,    // no such article
};

// Each test builds a document with documentWith, opens the dialog on its current row through open,
// and checks the grid inside the callback, while the dialog is still up. What the dialog left
// behind in the caller's recordset, the table and the message boxes is checked after open returns.
class RowVariantsTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so without this check the lines
    // below would go on to use a database that was not prepared.
    if (IsSkipped()) return;
    docengine::registerNeighbourTables();
    pickers::registerNeighbourTables();
    core::Session& s = core::session();
    s.IsoPaese = QStringLiteral("IT");
    s.Dizionario = QString();
    // The dialog takes its texts from this table: 193 is the message for a missing article and
    // 1438 the window title, and the tests compare both literally.
    auto dizion = inst->open(s.PathAltro + "DIZIONARI.mdf");
    for (const auto& [number, text] :
         {std::pair{193, "Dato inesistente!"}, std::pair{1438, "Dettaglio riga ... (Varianti)"}})
      dizion->Execute("INSERT INTO tbMessage (NUMERO, STRINGA1) VALUES (?, ?)",
                      {number, QString::fromUtf8(text)});
    articoli = inst->open(s.PathDitta + "ARTICOLI.mdf");
    varie = inst->open(s.PathAltro + "VARIE.mdf");
    // Two tables share the name tbVarianti: the one in ARTICOLI holds the lists of single
    // articles, keyed by NUMERO, and the one in VARIE holds the general list.
    platform::db::schema::ensureTable(*articoli, "tbArticoli");
    platform::db::schema::ensureTable(*articoli, "tbVarianti");
    platform::db::schema::ensureTable(*varie, "tbVarianti");
    // VARVAR decides which list heads the columns: "0" takes the general one, "1" the article's
    // own. kMissing gets no record here, which is what makes its lookup fail.
    for (const auto& [n, own] :
         {std::pair{kGeneral, "0"}, std::pair{kOwnFour, "1"}, std::pair{kOwnEleven, "1"}})
      testsupport::insertRow(*articoli, "tbArticoli",
                             {{"NUMERO", int(n)},
                              {"CODICE", QStringLiteral("ART%1").arg(int(n))},
                              {"VARVAR", QString::fromLatin1(own)}});
    // Written out of their order, so that only ORD can put them right.
    int code = 0;
    // VERDE and AZZURRO share ORD 2, so the name has to break the tie. VERDE gets code 3 and
    // AZZURRO code 4, so an order by ORD and code would put VERDE first and fail the heading test.
    for (const auto& [name, ord] : {std::pair{"ROSSO", 3}, std::pair{"BLU", 1},
                                    std::pair{"VERDE", 2}, std::pair{"AZZURRO", 2}})
      testsupport::insertRow(
          *varie, "tbVarianti",
          {{"CODICE", ++code}, {"XXX", QString::fromLatin1(name)}, {"ORD", ord}});
    for (const auto& [name, ord] :
         {std::pair{"XL", 4}, std::pair{"S", 1}, std::pair{"L", 3}, std::pair{"M", 2}})
      addVariant(kOwnFour, QString::fromLatin1(name), ord);
    // Eleven: "V1" ... "V11" by ORD, V2 without a name, V5 with blanks around it.
    for (int ord = 11; ord >= 1; --ord) {
      // The null name must still take up column 2 as dots, and the padded name must come out
      // trimmed as "V5". V10 and V11 have no column left among the nine.
      QVariant name = QStringLiteral("V%1").arg(ord);
      if (ord == 2) name = QVariant();
      if (ord == 5) name = QStringLiteral("  V5  ");
      addVariant(kOwnEleven, name, ord);
    }
  }
  // The hosts were built over the document fixtures, so they go first, and both go before the base
  // class takes down what it set up.
  void TearDown() override {
    hosts.clear();
    docs.clear();
    DialogTest::TearDown();
  }

  // ORD doubles as CODICE, so a caller must not repeat an ord within one article if the codes are
  // to stay distinct.
  void addVariant(int article, const QVariant& name, int ord) {
    testsupport::insertRow(*articoli, "tbVarianti",
                           {{"NUMERO", article}, {"CODICE", ord}, {"VAR", name}, {"ORD", ord}});
  }

  // A document of kind `code` with one row of `article` (0: a text row), shown by a new host on
  // that row as a document window shows it (its record counter in the rows control's Tag).
  testsupport::DialogHost& documentWith(int code, int article, const QVariantMap& header = {},
                                        int nextArticle = -1) {
    // Kind 6 uses the document fixture the base class already has; another kind gets a fixture of
    // its own, kept in docs until TearDown because the host refers to it.
    testsupport::DocumentFixture* d = doc.get();
    if (code != 6) {
      docs.push_back(std::make_unique<testsupport::DocumentFixture>(*inst, code));
      d = docs.back().get();
    }
    const qlonglong n = d->addHeader(header);
    // VAR and VAR1 are the row's own variant texts, which the dialog shows in read-only boxes;
    // they play no part in the column headings.
    d->addRow(n, {{"CODICE", QStringLiteral("ART%1").arg(article)},
                  {"NUMERO", article},
                  {"VAR", "ROSSO"},
                  {"VAR1", "XL"}});
    // The default of -1 adds no second row. Zero is a valid value here and would add a text row,
    // hence the test for >= 0.
    if (nextArticle >= 0)
      d->addRow(n, {{"CODICE", QStringLiteral("ART%1").arg(nextArticle)}, {"NUMERO", nextArticle}});
    hosts.push_back(std::make_unique<testsupport::DialogHost>(*d, n, QString()));
    testsupport::DialogHost& h = *hosts.back();
    // Connected before MoveFirst, so that this first move already writes the position into the
    // Tag. The dialog does not open on position 0.
    QObject::connect(h.DatMovv, &platform::db::DataControl::moveComplete, h.DatMovv,
                     [dat = h.DatMovv](int reason) { core::AdoNumRec(dat, reason); });
    h.DatMovv->recordset()->MoveFirst();
    return h;
  }

  // Returns false when the driver came back without showing a dialog, in which case act never ran.
  // The driver receives allow by reference and may clear it, as it does for a fulfilled document.
  bool open(testsupport::DialogHost& h, const QString& type, bool& allow,
            const std::function<void(frmDetRigVxx&)>& act) {
    return whenShown<frmDetRigVxx>([&] { docdialogs::VisVariantiRiga(h, type, h.DatMovv, allow); },
                                   act);
  }

  // Starts at column 1 because column 0 holds the article code; with nine variant columns the
  // result has nine entries.
  static QStringList headings(frmDetRigVxx& d) {
    QStringList h;
    for (int i = 1; i < d.GridMovv->Columns().Count(); ++i) h << d.GridMovv->Columns()[i].Caption();
    return h;
  }

  // Texts of the message boxes recorded since the last clearShown, oldest first.
  QStringList boxTexts() const {
    QStringList t;
    for (const auto& b : boxes()) t << b.text;
    return t;
  }

  platform::db::Connection::Ptr articoli;
  platform::db::Connection::Ptr varie;
  // Held by pointer so that the references documentWith returns stay valid when a later call makes
  // the vector grow.
  std::vector<std::unique_ptr<testsupport::DocumentFixture>> docs;
  std::vector<std::unique_ptr<testsupport::DialogHost>> hosts;
};

// One article and what the dialog must show for it: the nine headings and the texts of the message
// boxes, empty when it has to stay silent.
struct HeadingCase {
  const char* name;
  int article;
  QStringList headings;
  QStringList boxes;
};

TEST_P(RowVariantsTest, HeadingsComeFromTheArticlesListInItsOrder) {
  const HeadingCase cases[] = {
      {"a text row keeps nine dots", 0, nineDots(), {}},
      {"the general list follows ORD, then the name",
       kGeneral,
       QStringList{"BLU", "AZZURRO", "VERDE", "ROSSO"} + QStringList(5, kDots),
       {}},
      {"four variants of the article's own list leave five dots",
       kOwnFour,
       QStringList{"S", "M", "L", "XL"} + QStringList(5, kDots),
       {}},
      {"a nameless variant keeps its column, names past the ninth are left out",
       kOwnEleven,
       {"V1", kDots, "V3", "V4", "V5", "V6", "V7", "V8", "V9"},
       {}},
      {"a missing article shows message 193 under nine dots",
       kMissing,
       nineDots(),
       {"Dato inesistente!"}},
  };
  for (const HeadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes add up over the whole test, so they are cleared for each case; otherwise the message
    // of one case would count against the next.
    platform::ui::Dialogs::clearShown();
    testsupport::DialogHost& h = documentWith(6, c.article);
    bool allow = true;
    QStringList seen;
    QString caption;
    // The callback copies headings and title out, since the dialog may be gone by the time they
    // are compared.
    ASSERT_TRUE(open(h, "6", allow, [&](frmDetRigVxx& d) {
      seen = headings(d);
      caption = d.windowTitle();
    }));
    EXPECT_EQ(seen, c.headings);
    EXPECT_EQ(boxTexts(), c.boxes);
    EXPECT_EQ(caption, "Dettaglio riga ... (Varianti)");
  }
}

// Runs the same edits for an order, a job order and an activity report, whose rows live in
// different tables, and follows the values from the grid to the caller's recordset and on to the
// saved row.
TEST_P(RowVariantsTest, EachCallerGetsItsRowAndTypedValuesLandInIt) {
  const std::pair<int, const char*> callers[] = {{6, "6"}, {3000, "3000"}, {602, "602"}};
  for (const auto& [code, type] : callers) {
    SCOPED_TRACE(type);
    testsupport::DialogHost& h = documentWith(code, kOwnFour);
    bool allow = true;
    ASSERT_TRUE(open(h, type, allow, [](frmDetRigVxx& d) {
      EXPECT_EQ(d.GridMovv->Columns()[0].Caption().isEmpty(), false);
      EXPECT_EQ(d.GridMovv->CellText(d.GridMovv->Row(), 0), "ART11");
      EXPECT_EQ(d.MaskEdBox1->Text(), "ROSSO");
      EXPECT_EQ(d.MaskEdBox7->Text(), "XL");
      EXPECT_TRUE(d.MaskEdBox1->isReadOnly());
      EXPECT_EQ(headings(d).mid(0, 4), (QStringList{"S", "M", "L", "XL"}));
      EXPECT_TRUE(d.GridMovv->AllowUpdate());
      // A period becomes the comma of Italian numbers; the value is kept in its plain form.
      testsupport::typeIntoCell(d.GridMovv, d.GridMovv->Row(), 1, "1.5");
      // Also shows that a trailing zero is dropped: "1000.50" is kept as "1000,5", with no
      // thousands separator.
      testsupport::typeIntoCell(d.GridMovv, d.GridMovv->Row(), 4, "1000.50");
      // The first edit marks the title with " +++". The second edit below must not add the mark
      // again.
      EXPECT_TRUE(d.windowTitle().endsWith(" +++"));
      testsupport::typeIntoCell(d.GridMovv, d.GridMovv->Row(), 2, "7");
      EXPECT_FALSE(d.windowTitle().endsWith("+++ +++"));
    }));
    EXPECT_TRUE(allow);
    EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
    // In the caller's recordset and saved in its table.
    platform::db::Recordset& rows = *h.DatMovv->recordset();
    EXPECT_EQ(rows.field("VX1").Value().toString(), "1,5");
    EXPECT_EQ(rows.field("VX4").Value().toString(), "1000,5");
    // Kind 6 wrote to the base fixture's rows table; the other kinds wrote to that of the fixture
    // documentWith added last.
    const testsupport::DocumentFixture& d = code == 6 ? *doc : *docs.back();
    // A recordset of its own reads the table afresh, so values held only in the caller's recordset
    // would not pass.
    auto saved = platform::db::Recordset::create();
    saved->Open("SELECT VX1, VX2, VX4 FROM " + d.rowsTable, d.cn);
    ASSERT_FALSE(saved->eof());
    EXPECT_EQ(saved->field("VX1").Value().toString(), "1,5");
    EXPECT_EQ(saved->field("VX2").Value().toString(), "7");
    EXPECT_EQ(saved->field("VX4").Value().toString(), "1000,5");
  }
}

TEST_P(RowVariantsTest, ATextThatIsNoNumberIsUndoneSilently) {
  testsupport::DialogHost& h = documentWith(3000, kGeneral);
  // The stored 4 is what the cell must fall back to after each rejected text.
  h.DatMovv->recordset()->field("VX3") = QStringLiteral("4");
  h.DatMovv->recordset()->Update();
  bool allow = true;
  ASSERT_TRUE(open(h, "3000", allow, [](frmDetRigVxx& d) {
    const int row = d.GridMovv->Row();
    // Three ways of not being a number: letters, a blank, and a second decimal comma.
    for (const char* typed : {"abc", " ", "1,2,3"}) {
      SCOPED_TRACE(typed);
      testsupport::typeIntoCell(d.GridMovv, row, 3, QString::fromLatin1(typed));
      // Compares just the start of the cell text, so that decimals shown after the 4 do not
      // matter.
      EXPECT_EQ(d.GridMovv->CellText(row, 3).startsWith('4'), true);
    }
    EXPECT_FALSE(d.windowTitle().endsWith("+++"));
  }));
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(h.DatMovv->recordset()->field("VX3").Value().toString(), "4");
}

// RUNDOC 1 marks the document as fulfilled. The headings are still filled, but the grid takes no
// edits and the caller's allow flag comes back false.
TEST_P(RowVariantsTest, AFulfilledDocumentOpensTheGridReadOnly) {
  testsupport::DialogHost& h = documentWith(602, kOwnFour, {{"RUNDOC", 1}});
  bool allow = true;
  ASSERT_TRUE(open(h, "602", allow, [](frmDetRigVxx& d) {
    EXPECT_FALSE(d.GridMovv->AllowUpdate());
    EXPECT_EQ(headings(d).first(), "S");
  }));
  EXPECT_FALSE(allow);
}

TEST_P(RowVariantsTest, NoCurrentRowOrAFailedLookupShowsNoDialog) {
  // The rows at their end.
  testsupport::DialogHost& atEnd = documentWith(6, kGeneral);
  // The document has a single row, so one step forward puts the recordset at its end.
  atEnd.DatMovv->recordset()->MoveNext();
  bool allow = true;
  EXPECT_FALSE(open(atEnd, "6", allow, [](frmDetRigVxx&) {}));
  // Position 0 in the rows control's Tag.
  testsupport::DialogHost& noPosition = documentWith(6, kGeneral);
  // Overwrites the counter while the recordset still stands on a valid row, so the Tag alone must
  // stop the dialog.
  noPosition.DatMovv->setTag("0");
  EXPECT_FALSE(open(noPosition, "6", allow, [](frmDetRigVxx&) {}));
  EXPECT_TRUE(boxes().empty());
  // The general list cannot be read: the open reports it, no dialog.
  testsupport::DialogHost& h = documentWith(6, kGeneral);
  // Comes last because the general list stays unreadable for the rest of the test. The article
  // must be one that uses that list, or the failure would not be reached.
  varie->Execute("ALTER TABLE tbVarianti RENAME TO tbVariantiX");
  EXPECT_FALSE(open(h, "6", allow, [](frmDetRigVxx&) {}));
  EXPECT_EQ(boxes().size(), 1u) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(allow);
}

TEST_P(RowVariantsTest, EscUnloadsTheDialog) {
  testsupport::DialogHost& h = documentWith(6, kOwnFour);
  bool allow = true;
  bool closed = false;
  ASSERT_TRUE(open(h, "6", allow, [&](frmDetRigVxx& d) {
    QTest::keyClick(&d, Qt::Key_Escape);
    // Taken inside the callback, right after the key, while the dialog object can still be asked.
    closed = !d.isVisible() && d.unloaded();
  }));
  EXPECT_TRUE(closed);
  // The caller's rows stay open on their row.
  EXPECT_TRUE(h.DatMovv->recordset()->isOpen());
  EXPECT_EQ(h.DatMovv->recordset()->field("NUMERO").Value().toInt(), kOwnFour);
}

// A missing article on the current row brings up message 193; on a row the dialog merely passes
// over it must not, and the headings must remain those of the current row.
TEST_P(RowVariantsTest, TheCallersRowStaysCurrentWhenRowsFollowIt) {
  // The next row's article does not exist: the dialog passes over it without a word.
  testsupport::DialogHost& h = documentWith(6, kOwnFour, {}, kMissing);
  bool allow = true;
  ASSERT_TRUE(open(h, "6", allow, [](frmDetRigVxx& d) {
    EXPECT_EQ(d.GridMovv->CellText(d.GridMovv->Row(), 0), "ART11");
    EXPECT_EQ(headings(d).mid(0, 5), (QStringList{"S", "M", "L", "XL", kDots}));
  }));
  EXPECT_EQ(h.DatMovv->recordset()->field("NUMERO").Value().toInt(), kOwnFour);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
}

// The grid moves the caller's own row: after the dialog closes, the caller stands on the second
// row, and the value typed there is in that row's VX2.
TEST_P(RowVariantsTest, MovingToTheNextRowInTheGridHeadsItsVariants) {
  testsupport::DialogHost& h = documentWith(6, kOwnFour, {}, kGeneral);
  bool allow = true;
  ASSERT_TRUE(open(h, "6", allow, [](frmDetRigVxx& d) {
    d.GridMovv->setFocus();
    // The key goes to the grid itself, so the row change runs through the grid as it would for a
    // user.
    QTest::keyClick(d.GridMovv, Qt::Key_Down);
    EXPECT_EQ(d.GridMovv->CellText(d.GridMovv->Row(), 0), "ART10");
    EXPECT_EQ(headings(d).mid(0, 5), (QStringList{"BLU", "AZZURRO", "VERDE", "ROSSO", kDots}));
    testsupport::typeIntoCell(d.GridMovv, d.GridMovv->Row(), 2, "3");
  }));
  EXPECT_EQ(h.DatMovv->recordset()->field("NUMERO").Value().toInt(), kGeneral);
  EXPECT_EQ(h.DatMovv->recordset()->field("VX2").Value().toString(), "3");
}

TEST_P(RowVariantsTest, DataErrorsShowTheirNumberAndGridWriteErrorsNone) {
  testsupport::DialogHost& h = documentWith(6, kGeneral);
  bool allow = true;
  ASSERT_TRUE(open(h, "6", allow, [](frmDetRigVxx& d) {
    // Clears inside the callback, so that only boxes caused by the errors raised below are
    // counted.
    platform::ui::Dialogs::clearShown();
    // Each of the four data controls stays silent on 383 and reports 3021, which gives the four
    // identical boxes expected at the end.
    for (platform::db::DataControl* data : {d.DatMovv(), d.DatArt, d.DatVarAna, d.DatVarArt}) {
      SCOPED_TRACE(data->objectName().toStdString());
      data->reportError(383, QStringLiteral("Property is read-only"));
      data->reportError(3021, QStringLiteral("No current record."));
    }
    // The grid swallows 7007 but shows 13, and as the bare text, without the "[Error]" prefix and
    // number the data controls add.
    Q_EMIT d.GridMovv->error(7007, QStringLiteral("Row cannot be written"));
    Q_EMIT d.GridMovv->error(13, QStringLiteral("Type mismatch"));
  }));
  EXPECT_EQ(boxTexts(), (QStringList(4, QStringLiteral("[Error] 3021 - No current record.")) +
                         QStringList{QStringLiteral("Type mismatch")}));
}

ZUMEL_BOTH_BACKENDS(RowVariantsTest);

}  // namespace
