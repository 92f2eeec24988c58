// The dictionary lookups on a dictionary filled by the installation loader from data files
// of the test's own: opening and closing, messages by number range and language column,
// named tables, coded lists into list controls, coded-list entries, module field texts, long
// texts, weekday and month names, and the failure rules.

#include "core/text/dizion.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/text/dictionary_data.h"
#include "core/windows/forms.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/toolbands.h"
#include "tests/support/core_fixture.h"

namespace {

using coretest::CoreDbTest;
using platform::db::Backend;
using platform::db::Connection;
namespace ui = platform::ui;

// Rows of the test dictionary, one text per table file.
const char* const kMessage =
    "# test messages\n"
    "9999\tRiga uno&riga due&\tLine one&line two&\tLínea uno&línea dos&\tسطر&سطر&\n"
    "42\tSolo italiano\t   \n"
    "7\tMessaggio sette\tMessage seven\tMensaje siete\tرسالة سبعة\n"
    "10\tDati non trovati!\tData not found!\n"
    "631\tNome non trovato!\tName not found!\n"
    "995\tNote\tNotes\n";
// The message lookup reaches row 5 as number 10005. Row 6 holds blanks in both languages, so 10006
// finds a row and still has to give the fallback text.
const char* const kMessageStmp =
    "5\tStampa cinque\tPrint five\n"
    "6\t  \t  \n";
// The number 7 is also a row of tbMessage. Message 7 and message 20007 therefore show whether the
// number range picks the right table.
const char* const kMenu = "7\tFile\t1\t4\tMenu sette\tMenu seven\n";
// The "&" shows that a named-table text keeps it, while a message turns it into a line break. One
// field is empty and the row stops after the English text, which the loader test uses to check
// defaults and NULL.
const char* const kForm = "12\t4\tfrmProva\t\tLabel1\tEtichetta & co\tLabel & co\n";
// CATEGORIA, NUMERO, STRINGA1..4, RIF1, RIF2.
const char* const kControlli =
    "50\t1\tAperto\tOpen\t\t\t1\tA\n"
    "50\t2\t  Chiuso  \t  Closed  \t\t\t2\tC\n"
    "50\t3\t \t \t\t\t0\t\n"
    "50\t4\tSospeso\tSuspended\t\t\t3\tS\n"
    "50\t5\tL'altro\tThe other\t\t\t4\t\n"
    "60\t12\tSessanta\tSixty\t\t\t1\t\n"
    "40\t12\tQuaranta\tForty\t\t\t1\t\n"
    "94\t1\tDomenica\tSunday\tDomingo\tالأحد\t1\t\n"
    "95\t12\tDicembre\tDecember\tDiciembre\tديسمبر\t12\t\n";
// The C++ escapes put a backslash and an "n" into the file, and a doubled backslash before "end".
// Reading the file back gives a real line break and a single backslash. The row has no third text,
// so its Spanish text is NULL.
const char* const kMemo = "7\tTesto lungo\\nriga due\tLong text\\nline two\\\\end\n";

// Loads the six small files above into the installation's dictionary before each test, through the
// same loader the program uses. A test may then write other files and load again, or change the
// tables directly.
class DizionTest : public CoreDbTest {
 protected:
  // The base set-up has to run first, because load() opens the dictionary through the installation
  // it provides. An empty string from load() means success; otherwise it is the description of the
  // problem, which the failed check prints.
  void SetUp() override {
    CoreDbTest::SetUp();
    ASSERT_TRUE(data.isValid());
    write("tbMessage", kMessage);
    write("tbMessageStmp", kMessageStmp);
    write("tbMenu", kMenu);
    write("tbForm", kForm);
    write("tbControlli", kControlli);
    write("tbMemo", kMemo);
    ASSERT_EQ(load(), QString());
  }
  // Runs after a failed ASSERT too, so an open dictionary, the registered notes window or a
  // leftover hourglass does not reach the next test. This is done before the base class takes down
  // the installation. DizionAC(0) does nothing when the dictionary is already closed.
  void TearDown() override {
    core::DizionAC(0);
    core::unregisterForm(QStringLiteral("frmVAgend"));
    QGuiApplication::restoreOverrideCursor();
    CoreDbTest::TearDown();
  }

  // The name may carry a suffix: "tbForm.uno" becomes tbForm.uno.tsv, a second file for tbForm.
  // Writing the same name again replaces the whole file. The file is closed when f goes out of
  // scope, so the rows are on disk before load() reads them.
  void write(const QString& table, const char* rows) {
    QFile f(data.path() + "/" + table + ".tsv");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(rows);
  }
  // Loads the whole folder and not just the file written last, so one bad file makes the result
  // non-empty. When rows is given, it receives the number of rows loaded.
  QString load(int* rows = nullptr) {
    auto cn = dictionary();
    return core::loadDictionary(*cn, data.path(), rows);
  }
  // Goes to the database by its path and not through the session's CnDizion, so a test can read or
  // change the tables whether or not the lookups have the dictionary open.
  Connection::Ptr dictionary() const {
    return inst->open(core::session().PathAltro + "DIZIONARI.mdf");
  }
  // Sets the column and the language before opening, because DizionAC(1) fills an empty ColLingua
  // from the country. When the dictionary is already open only the session values change, which is
  // enough since the lookups read them at every call.
  void openAs(const char* column, const char* language = "English") {
    core::Session& s = core::session();
    s.ColLingua = QString::fromLatin1(column);
    s.Dizionario = QString::fromLatin1(language);
    if (!s.DizionAperto) {
      ASSERT_EQ(core::DizionAC(1), 0);
    }
  }

  // GoogleTest makes a new fixture object for every test, so the folder starts out empty and is
  // deleted with its files at the end.
  QTemporaryDir data;
};

// ---- Opening and closing ---------------------------------------------------------------

TEST_P(DizionTest, OpenAndClose) {
  core::Session& s = core::session();
  struct Case {
    const char* iso;
    const char* before;
    const char* after;
  };
  // Opening fills an empty ColLingua from the country: IT gives column 1, US gives column 2, and
  // ES leaves it empty. The last case starts with "3" and keeps it although the country is US, so
  // a column already chosen wins.
  for (const Case& c :
       {Case{"IT", "", "1"}, Case{"US", "", "2"}, Case{"ES", "", ""}, Case{"US", "3", "3"}}) {
    s.IsoPaese = QString::fromLatin1(c.iso);
    s.ColLingua = QString::fromLatin1(c.before);
    ASSERT_EQ(core::DizionAC(1), 0) << c.iso;
    EXPECT_TRUE(s.DizionAperto);
    ASSERT_TRUE(s.CnDizion);
    EXPECT_TRUE(s.CnDizion->isOpen());
    EXPECT_TRUE(s.RsDizForm && s.RsDizMsg && s.RsDizMemo);
    EXPECT_EQ(s.ColLingua, QString::fromLatin1(c.after)) << c.iso << " " << c.before;
    // Opening again reuses the open connection.
    const Connection::Ptr cn = s.CnDizion;
    EXPECT_EQ(core::DizionAC(1), 0);
    EXPECT_EQ(s.CnDizion, cn);

    EXPECT_EQ(core::DizionAC(0), 0);
    EXPECT_FALSE(s.DizionAperto);
    EXPECT_FALSE(s.CnDizion);
    EXPECT_FALSE(s.RsDizForm || s.RsDizMsg || s.RsDizMemo);
    // The local cn still refers to the connection after the session has let go of it. This shows
    // that DizionAC(0) closes the connection itself and does not just clear the session's pointer.
    EXPECT_FALSE(cn->isOpen());
  }
  EXPECT_EQ(core::DizionAC(0), 0) << "closing a closed dictionary does nothing";
  // Only 1 and 0 are used as open and close; 2 is refused with -1, and no box appears.
  EXPECT_EQ(core::DizionAC(2), -1);
  EXPECT_TRUE(boxes().empty());

  // Before the dictionary is open only the fixed texts are there.
  s.ColLingua = QStringLiteral("2");
  EXPECT_EQ(core::DizionMsg(7), ">Messagge not found - Ref.7<");
  EXPECT_EQ(core::DizionMsgFrm(12, "tbForm"), ">Messagge not found - Ref.12<");
  QComboBox combo;
  combo.addItem(QStringLiteral("Design"));
  // The last argument forces a refill even in the default language. The single item that remains
  // is therefore due to the closed dictionary and not to the language.
  core::DizionCmbBx(50, 1, &combo, true);
  EXPECT_EQ(combo.count(), 1);
  int number = 7;
  QString text = QStringLiteral("x");
  // With an open dictionary the call would also change the number, for example from 7 to 22 in
  // English. Finding 7 here shows that it returns before that step.
  core::DizionMemo(number, text);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(text, "x");
}

TEST_P(DizionTest, OpenFailsWhenTheDictionaryCannotBeReached) {
  core::Session& s = core::session();
  s.ReteTemp = 0;  // report the first network failure at once
  // SQLite reaches the dictionary through PathAltro and the other backend through SqlServer, so
  // each is cut off at the setting it depends on.
  if (GetParam() == Backend::SQLite)
    s.PathAltro = QStringLiteral("Q:\\VADIZA\\ALTRO\\");  // a drive that is not mapped
  else
    s.SqlServer = testsupport::TempInstallation::unreachablePgDataSource();
  EXPECT_EQ(core::DizionAC(1), -1);
  EXPECT_FALSE(s.DizionAperto);
  EXPECT_FALSE(boxes().empty()) << "the opener reports the failure";
}

// ---- Messages -------------------------------------------------------------------------------

TEST_P(DizionTest, MessagesByNumberRangeAndLanguage) {
  core::Session& s = core::session();
  // While the dictionary is closed, message 154 has a fixed text chosen by country: English for
  // US, Italian for IT and also for an empty country. Once it is open, 154 is a row like the
  // others, and the table below expects the fallback because the test data has no such row.
  s.IsoPaese = QStringLiteral("US");
  EXPECT_EQ(core::DizionMsg(154), "Startup Error (Microsoft Windows) No.");
  s.IsoPaese.clear();
  EXPECT_EQ(core::DizionMsg(154), "Errore di avvio (Microsoft Windows) N°");
  s.IsoPaese = QStringLiteral("IT");
  EXPECT_EQ(core::DizionMsg(154), "Errore di avvio (Microsoft Windows) N°");

  openAs("1");
  struct Case {
    int number;
    const char* column;
    const char* expected;
  };
  // Numbers below 10000 are rows of tbMessage. From 10000 the row is the number less 10000 in
  // tbMessageStmp, and from 20000 the number less 20000 in tbMenu. So 10005 reads row 5 and 20007
  // reads row 7, while 9999 is the last number of the first range. Zero and negative numbers get
  // the fallback without an error box.
  const std::vector<Case> cases = {
      // Every "&" is a line break, the last one too.
      {9999, "1", "Riga uno\r\nriga due\r\n"},
      {9999, "2", "Line one\r\nline two\r\n"},
      {9999, "3", "Línea uno\r\nlínea dos\r\n"},
      {9999, "4", "سطر\r\nسطر\r\n"},
      {7, "3", "Mensaje siete"},
      {10005, "2", "Print five"},  // tbMessageStmp row 5
      {20007, "1", "Menu sette"},  // tbMenu row 7
      {20007, "2", "Menu seven"},
      {5, "2", ">Messagge not found - Ref.5<"},  // tbMessage row 5: none
      {7, "2", "Message seven"},                 // tbMessage row 7, not tbMenu's
      // Blanks only in the user's column: the fallback names the number as passed.
      {42, "2", ">Messagge not found - Ref.42<"},
      {42, "1", "Solo italiano"},
      {10006, "1", ">Messagge not found - Ref.10006<"},
      {20008, "1", ">Messagge not found - Ref.20008<"},
      {0, "1", ">Messagge not found - Ref.0<"},
      {-3, "1", ">Messagge not found - Ref.-3<"},
      {154, "2", ">Messagge not found - Ref.154<"},  // open: no startup text any more
  };
  for (const auto& c : cases) {
    s.ColLingua = QString::fromLatin1(c.column);
    EXPECT_EQ(core::DizionMsg(c.number), QString::fromUtf8(c.expected))
        << c.number << " column " << c.column;
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_P(DizionTest, MessagesAreReadAtEveryUse) {
  openAs("2");
  EXPECT_EQ(core::DizionMsg(7), "Message seven");
  auto cn = dictionary();
  // The change goes in beside the open dictionary. A text remembered from opening or from the
  // first lookup would still read "Message seven", and the deleted row would still answer.
  cn->Execute("UPDATE tbMessage SET STRINGA2 = ? WHERE NUMERO = ?",
              {QStringLiteral("Seventh message"), 7});
  EXPECT_EQ(core::DizionMsg(7), "Seventh message");
  cn->Execute("DELETE FROM tbMessage WHERE NUMERO = ?", {7});
  EXPECT_EQ(core::DizionMsg(7), ">Messagge not found - Ref.7<");
}

TEST_P(DizionTest, ShowsTheArrowAgain) {
  openAs("2");
  ui::setHourglass();
  // Without a cursor to take away, the last check would pass whatever the lookup did.
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  core::DizionMsg(7);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---- Named tables ----------------------------------------------------------------------------

TEST_P(DizionTest, NamedTableRows) {
  openAs("2");
  struct Case {
    int number;
    const char* table;
    const char* expected;
  };
  // Number 12 stands in lists 60, 40 and 95 of the test data, written in that order. "Forty" shows
  // that the lowest CATEGORIA wins and not the first row of the file.
  const std::vector<Case> cases = {
      {12, "tbForm", "Label & co"},  // no "&" conversion
      {7, "tbMenu", "Menu seven"},
      {12, "tbControlli", "Forty"},                        // any list; the first list wins
      {3, "tbControlli", ">Messagge not found - Ref.3<"},  // blank entry
      {13, "tbForm", ">Messagge not found - Ref.13<"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(core::DizionMsgFrm(c.number, QString::fromLatin1(c.table)),
              QString::fromUtf8(c.expected))
        << c.table << " " << c.number;
  EXPECT_TRUE(boxes().empty());

  // A name that is not one of the dictionary's tables never reaches a statement.
  EXPECT_EQ(core::DizionMsgFrm(12, "tbForm; DROP TABLE tbForm"), ">Messagge not found - Ref.12<");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.endsWith("Sect. DizionMsgFrm()")) << boxes()[0].text.toStdString();
  // The row still answers, so the text after the semicolon was not run as a statement.
  EXPECT_EQ(core::DizionMsgFrm(12, "tbForm"), "Label & co");
}

// ---- Coded lists into controls -----------------------------------------------------------

TEST_P(DizionTest, CodedListIntoControls) {
  // The "(design)" mark makes these items differ from the dictionary's Italian texts, so a list
  // that was left alone can be told from one refilled in Italian.
  const QStringList design = {"Aperto (design)", "Chiuso (design)"};
  // Five rows give four items: entry 3 has only blanks and is left out, and "  Closed  " loses its
  // surrounding blanks.
  const QStringList english = {"Open", "Closed", "Suspended", "The other"};
  struct Case {
    const char* language;
    const char* column;
    int mode;
    bool force;
    QStringList expected;
  };
  // In "Default" a call without force leaves the list as designed, and with force it puts in the
  // Italian texts. In English the list is refilled without force. Mode 10 adds one empty item at
  // the end. Mode 3 does not clear the list either, so the design items survive.
  const std::vector<Case> cases = {
      {"Default", "1", 1, false, design},  // the Italian design-time items stay
      {"Default", "1", 1, true, {"Aperto", "Chiuso", "Sospeso", "L'altro"}},
      {"English", "2", 1, false, english},
      {"English", "2", 10, false, english + QStringList{""}},
      {"English", "2", 3, false, design},  // other modes add nothing
  };
  for (const auto& c : cases) {
    // openAs() calls DizionAC(1) only while this flag is false, so every case opens the dictionary
    // with its own column and language.
    core::session().DizionAperto = false;
    openAs(c.column, c.language);
    for (int kind = 0; kind < 2; ++kind) {
      QComboBox combo;
      QListWidget list;
      // DizionCmbBx() gets a plain QWidget and has to find out for itself which list control it
      // was given. The cast gives both branches of the conditional a common type.
      QWidget* control = kind == 0 ? static_cast<QWidget*>(&combo) : &list;
      combo.addItems(design);
      list.addItems(design);
      core::DizionCmbBx(50, c.mode, control, c.force);
      QStringList items;
      for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
      if (kind == 1) {
        items.clear();
        for (int i = 0; i < list.count(); ++i) items << list.item(i)->text();
      }
      EXPECT_EQ(items, c.expected) << c.language << " mode " << c.mode << " kind " << kind;
    }
    core::DizionAC(0);
  }
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the hourglass is put back";
}

TEST_P(DizionTest, CodedListIntoToolbarCombo) {
  openAs("2");
  QToolBar bar;
  auto* combo = new QComboBox;
  combo->addItem(QStringLiteral("Aperto"));
  // The toolbar takes ownership of the combo, so it is created with new and not deleted here.
  bar.addWidget(combo);
  core::DizionCmbBx(50, 20, combo);
  // Four entries with a text plus the empty item of mode 20 make five. The item "Aperto" added
  // above must have been cleared, or there would be six.
  ASSERT_EQ(combo->count(), 5);
  EXPECT_EQ(combo->itemText(3), "The other");
  EXPECT_EQ(combo->itemText(4), QString()) << "mode 20 ends with one empty item";

  // A combo tool of a toolbar band.
  QWidget window;
  auto* bands =
      new ui::ToolBands(&window, new QVBoxLayout(&window), QStringLiteral("ActiveBarPrc"));
  ui::Tool* tool1 = bands->addBand(QStringLiteral("Strumenti"), ui::BandKind::ToolBar)
                        ->addTool(QStringLiteral("Stato"),
                                  {.type = ui::ToolType::Combo, .items = {"Aperto", "Chiuso"}});
  core::DizionCmbBx(50, 20, tool1);
  EXPECT_EQ(tool1->items(), (QStringList{"Open", "Closed", "Suspended", "The other", ""}));

  // Any other list, through its own list operations.
  QStringList tool = {"old"};
  // A ListFill is a clear operation and an append operation, which lets a coded list go into
  // something that is not a widget. Both lambdas refer to the local list, so that list has to
  // outlive the fill.
  core::ListFill fill{[&] { tool.clear(); }, [&](const QString& t) { tool << t; }};
  core::DizionCmbBx(50, 2, fill);
  EXPECT_EQ(tool, (QStringList{"Open", "Closed", "Suspended", "The other"}));

  // A widget without a list is reported, not filled.
  QWidget plain;
  core::DizionCmbBx(50, 1, &plain);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.endsWith("Sect. DizionCmbBx()")) << boxes()[0].text.toStdString();
}

// ---- Coded-list entries ------------------------------------------------------------------------

TEST_P(DizionTest, CodedListEntry) {
  openAs("1", "Default");
  struct Case {
    const char* text;
    const char* codeText;
    int codeNumber;
    const char* result;
    const char* textAfter;
    const char* codeTextAfter;
    int codeNumberAfter;
  };
  // A code number other than 0 is looked up in RIF1, then a code text in RIF2, then the text
  // itself; with all three empty, RIF1 = 0 is the entry sought. For "Aperto" with code "C" and
  // number 0, RIF2 finds entry 2: the result is "  Chiuso  " with its blanks kept, the text
  // becomes "*", and the number becomes 2.
  const std::vector<Case> cases = {
      {"Aperto", "", 3, "Sospeso", "*", "S", 3},      // RIF1 wins over the text
      {"Aperto", "C", 0, "  Chiuso  ", "*", "C", 2},  // RIF2 wins over the text
      {"Aperto", "", 0, "Aperto", "*", "A", 1},
      {"aperto", "", 0, "Aperto", "*", "A", 1},  // texts compare without regard to case
      {"", "", 4, "L'altro", "*", "", 4},        // null RIF2 leaves the code text
      {"L'altro", "", 0, "L'altro", "*", "", 4},
      {"", "", 0, " ", "*", "", 0},              // RIF1 = 0: the blank entry
      {"Nessuno", "", 0, "", "Nessuno", "", 0},  // nothing found: arguments unchanged
      {"", "Z", 0, "", "", "Z", 0},
      {"", "", 9, "", "", "", 9},
  };
  for (const auto& c : cases) {
    // The call writes back into all three arguments, so it works on copies and the table keeps the
    // values to compare with.
    QString text = QString::fromUtf8(c.text);
    QString codeText = QString::fromUtf8(c.codeText);
    int codeNumber = c.codeNumber;
    EXPECT_EQ(core::ElabLingArt(50, text, codeText, codeNumber), QString::fromUtf8(c.result))
        << c.text << "/" << c.codeText << "/" << c.codeNumber;
    EXPECT_EQ(text, QString::fromUtf8(c.textAfter)) << c.text;
    EXPECT_EQ(codeText, QString::fromUtf8(c.codeTextAfter)) << c.text;
    EXPECT_EQ(codeNumber, c.codeNumberAfter) << c.text;
  }
  // The column changes while the dictionary stays open. In column 2 the English text names the
  // entry whose RIF1 is 3, and the result is that same text in the user's language.
  core::session().ColLingua = QStringLiteral("2");
  QString text = QStringLiteral("Suspended");
  QString codeText;
  int codeNumber = 0;
  EXPECT_EQ(core::ElabLingArt(50, text, codeText, codeNumber), "Suspended");
  EXPECT_EQ(codeNumber, 3);
  EXPECT_TRUE(boxes().empty());
}

// ---- Coded values ----------------------------------------------------------------------------

// A coded value is stored as the entry's Italian text whatever the writer's language, shown in
// the reader's, and a text an earlier version stored in another language still names its entry.
TEST_P(DizionTest, CodedValuesHaveOneStoredFormInEveryLanguage) {
  struct Case {
    const char* column;  // the user's language column
    const char* text;    // a stored or shown text
    const char* stored;  // CodedStoredOf
    const char* shown;   // CodedShown
    int code;            // CodedCode
    const char* condition;
  };
  // The condition lists the entry's Italian and English texts, so it matches a row whichever of
  // the two was stored. "  closed " shows that blanks and case do not count when an entry is
  // sought: it gives the stored "Chiuso" and code 2. The quote in "L'altro" is doubled because the
  // text stands inside an SQL string. A text of no entry gives code -1 and a plain comparison.
  const std::vector<Case> cases = {
      {"1", "Sospeso", "Sospeso", "Sospeso", 3, "STATO IN ('Sospeso', 'Suspended')"},
      {"2", "Sospeso", "Sospeso", "Suspended", 3, "STATO IN ('Sospeso', 'Suspended')"},
      {"1", "Suspended", "Sospeso", "Sospeso", 3, "STATO IN ('Sospeso', 'Suspended')"},
      {"2", "  closed ", "Chiuso", "Closed", 2, "STATO IN ('Chiuso', 'Closed')"},
      // An entry without a text in the user's language shows the Italian one.
      {"3", "Open", "Aperto", "Aperto", 1, "STATO IN ('Aperto', 'Open')"},
      // A text that is no entry stays as it is and compares as it is.
      {"2", "Nessuno", "Nessuno", "Nessuno", -1, "STATO = 'Nessuno'"},
      {"2", "L'altro", "L'altro", "The other", 4, "STATO IN ('L''altro', 'The other')"},
  };
  for (const auto& c : cases) {
    openAs(c.column);
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(core::CodedStoredOf(50, text), QString::fromUtf8(c.stored)) << c.column << c.text;
    // The texts of entry 2 have blanks around them in the data. Trimming the result leaves this
    // check to the choice of language alone.
    EXPECT_EQ(core::CodedShown(50, text).trimmed(), QString::fromUtf8(c.shown))
        << c.column << c.text;
    EXPECT_EQ(core::CodedCode(50, text), c.code) << c.column << c.text;
    EXPECT_EQ(core::CodedCondition("STATO", 50, text), QString::fromUtf8(c.condition))
        << c.column << c.text;
  }
  // The stored text by code is the same for every writer.
  for (const char* column : {"1", "2", "3"}) {
    openAs(column);
    EXPECT_EQ(core::CodedStored(50, 2), "Chiuso") << column;
    // List 50 has no entry with code 9. The result is an empty string, and the check after the
    // loop expects no box for it.
    EXPECT_EQ(core::CodedStored(50, 9), QString()) << column;
  }
  EXPECT_TRUE(boxes().empty());
}

// A list filled with a coded list shows the user's texts and stands for the stored ones: a
// bound list writes and shows the stored form, and finds a row written in another language.
TEST_P(DizionTest, CodedListItemsStandForTheStoredText) {
  for (const char* language : {"English", "Default"}) {
    core::session().DizionAperto = false;
    openAs(language == QLatin1String("English") ? "2" : "1", language);
    QWidget window;
    auto* combo = new QComboBox(&window);
    combo->addItems({"Aperto", "Chiuso", "Sospeso", "L'altro"});  // the design-time items
    // No force is given, so the "Default" run keeps the items above and the "English" run gets the
    // English texts. Both have the entries in the same order, so index 1 means "Chiuso" in either
    // run and the checks below serve for both.
    core::DizionCmbBx(50, 1, combo);
    auto rs = platform::db::Recordset::create();
    // Message 7 serves here just as a row that can be written: its STRINGA1 plays the part of a
    // column that stores a coded value. Optimistic locking makes the recordset updatable, which
    // the bound list needs.
    rs->Open("SELECT NUMERO, STRINGA1 FROM tbMessage WHERE NUMERO = 7", dictionary(),
             platform::db::adOpenKeyset, platform::db::adLockOptimistic);
    platform::db::DataControl bound;
    bound.setRecordset(rs);
    platform::ui::FieldBinding::bind(combo, &bound, QStringLiteral("STRINGA1"));
    // Choosing an item makes the binding write the field at once. In English the list shows
    // "Closed", yet the field must receive "Chiuso".
    combo->setCurrentIndex(1);
    EXPECT_EQ(rs->field("STRINGA1").Value().toString(), "Chiuso") << language;
    rs->field("STRINGA1") = QStringLiteral("Sospeso");
    // The field was set without going through the list, so showValue() brings the list up to date.
    // It has to turn the stored "Sospeso" into the item "Suspended" in the English run.
    platform::ui::FieldBinding::of(combo)->showValue();
    EXPECT_EQ(combo->currentText(), language == QLatin1String("English") ? "Suspended" : "Sospeso");
    // Written in another language by an earlier version: the entry is still found.
    EXPECT_TRUE(
        core::SelectCoded(combo, 50, language == QLatin1String("English") ? "Aperto" : "Open"));
    EXPECT_EQ(combo->currentIndex(), 0) << language;
    EXPECT_FALSE(core::SelectCoded(combo, 50, "Nessuno"));
    EXPECT_EQ(combo->currentIndex(), 0) << "a text of no entry leaves the list as it is";
    // Drops the pending edit, so the row in the table keeps its own text.
    rs->CancelUpdate();
  }

  // A combo tool of a toolbar band gives the stored text of its choice.
  QWidget window;
  auto* bands =
      new ui::ToolBands(&window, new QVBoxLayout(&window), QStringLiteral("ActiveBarPrc"));
  ui::Tool* state = bands->addBand(QStringLiteral("Strumenti"), ui::BandKind::ToolBar)
                        ->addTool(QStringLiteral("Stato"), {.type = ui::ToolType::Combo});
  openAs("2");
  core::DizionCmbBx(50, 20, state, true);
  // The index counts from 0, so 2 is the third entry after Open and Closed.
  state->setListIndex(2);
  EXPECT_EQ(state->text(), "Suspended");
  EXPECT_EQ(state->storedText(), "Sospeso");
  // The way back: the tool is given the stored text and has to select the item that shows it in
  // the user's language.
  state->setStoredText(QStringLiteral("Chiuso"));
  EXPECT_EQ(state->text(), "Closed");
  EXPECT_EQ(state->storedText(), "Chiuso");
  EXPECT_TRUE(boxes().empty());
}

// ---- Module field texts ----------------------------------------------------------------------

TEST_P(DizionTest, ModuleFieldTexts) {
  core::Session& s = core::session();
  // The module texts are in a database of the company folder and not in the dictionary, so the
  // lookup is handed a connection of its own.
  auto cn = inst->open(s.PathDitta + "XIMPOSTAZ.mdf");
  cn->Execute("INSERT INTO tbModuli (MODD, CNT1, STRINGA1, STRINGA2) VALUES (?, ?, ?, ?)",
              {3, QStringLiteral("A"), QStringLiteral("Totale"), QStringLiteral("Total")});
  s.Dizionario = QStringLiteral("Default");
  // The null connection is the proof: a query would need one. In "Default" the text passed in is
  // returned as it is.
  EXPECT_EQ(core::ElabLingMod(nullptr, 3, "A", "Totale"), "Totale") << "no query for Default";

  openAs("2");
  EXPECT_EQ(core::ElabLingMod(cn, 3, "A", "Totale"), "Total");
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(core::ElabLingMod(cn, 3, "B", "Totale"), QString());
  ASSERT_EQ(boxes().size(), 1u);
  // The box begins with the English text that row 10 of tbMessage holds in the test data. After it
  // come the function and the three values searched for, so the missing row can be identified.
  EXPECT_EQ(boxes()[0].text,
            "Data not found!\r\n\r\n[ ElabLingMod() -> Mod.3 Cnt1 = 'B' Ref. "
            "'Totale']");
  EXPECT_EQ(boxes()[0].icon, ui::vbInformation);
  EXPECT_EQ(boxes()[0].title, "Zumel");
}

// ---- Long texts ------------------------------------------------------------------------------

// A stand-in for the notes window of its own subsystem with the members the lookup sets:
// it closes itself once shown and keeps what it showed.
struct NotesSeen {
  QString caption;
  QString text;
  bool readOnly = false;
  int shown = 0;
};
// Kept outside the window because the test looks at it after DizionMemo() has returned. It also
// outlasts a single test run, so the test resets it before the call.
NotesSeen notesSeen;

class NotesWindow : public QDialog {
 public:
  explicit NotesWindow(QWidget* parent) : QDialog(parent) {
    auto* control = new platform::db::DataControl(this, QStringLiteral("DatNote"));
    // The lookup knows the window only as the QDialog that the registered function returns, so the
    // object names are what identify its children.
    control->setObjectName(QStringLiteral("DatNote"));
    box = new QTextEdit(this);
    box->setObjectName(QStringLiteral("RichTextBox1"));
    (new QVBoxLayout(this))->addWidget(box);
    // The timer fires once the dialog's event loop runs, which is after the lookup has set the
    // caption and the text. The values are taken first, and accept() then ends the dialog;
    // otherwise the call would wait for a user and the test would hang.
    QTimer::singleShot(0, this, [this] {
      notesSeen.caption = windowTitle();
      notesSeen.text = box->toPlainText();
      notesSeen.readOnly = box->isReadOnly();
      ++notesSeen.shown;
      accept();
    });
  }
  QTextEdit* box = nullptr;
};

TEST_P(DizionTest, LongTexts) {
  core::Session& s = core::session();
  struct Case {
    const char* language;
    int number;
    const char* text;
    int numberAfter;
    const char* textAfter;
  };
  // The number comes back as 21, 22 or 23 according to the language name, whichever row was asked
  // for and even when there is none: 8 in English also gives 22. An empty text on entry asks for
  // the notes window; none is registered yet, so the last case leaves the text empty and shows no
  // box.
  const std::vector<Case> cases = {
      {"English", 7, "x", 22, "Long text\nline two\\end"},
      {"Default", 7, "x", 21, "Testo lungo\nriga due"},
      {"Spanish", 7, "x", 23, ""},   // a null column gives an empty text
      {"English", 8, "x", 22, "x"},  // no row: the text stays
      {"English", 7, "", 22, ""},    // empty: shown, when a notes window exists
  };
  for (const auto& c : cases) {
    s.Dizionario = QString::fromLatin1(c.language);
    s.ColLingua = QStringLiteral("1");  // the language name decides, not the column
    if (!s.DizionAperto) {
      ASSERT_EQ(core::DizionAC(1), 0);
    }
    int number = c.number;
    QString text = QString::fromUtf8(c.text);
    core::DizionMemo(number, text);
    EXPECT_EQ(number, c.numberAfter) << c.language << " " << c.number;
    EXPECT_EQ(text, QString::fromUtf8(c.textAfter)) << c.language << " " << c.number;
  }
  EXPECT_TRUE(boxes().empty());

  // Registered only now, so the cases above ran without a notes window. TearDown() removes it
  // again.
  core::registerForm(QStringLiteral("frmVAgend"),
                     [](QWidget* parent) -> QDialog* { return new NotesWindow(parent); });
  notesSeen = NotesSeen{};
  s.Dizionario = QStringLiteral("English");
  // The caption is a message and follows the column, while the long text follows the language
  // name, so both are set to English here.
  s.ColLingua = QStringLiteral("2");
  int number = 7;
  // Left empty on purpose: the lookup then shows the long text in the window and does not hand it
  // back, so the variable is still empty afterwards.
  QString text;
  core::DizionMemo(number, text);
  EXPECT_EQ(number, 22);
  EXPECT_EQ(text, QString());
  EXPECT_EQ(notesSeen.shown, 1);
  EXPECT_EQ(notesSeen.caption, "Notes");
  EXPECT_EQ(notesSeen.text, "Long text\nline two\\end");
  EXPECT_TRUE(notesSeen.readOnly);

  number = 8;  // no row: nothing shown
  core::DizionMemo(number, text);
  EXPECT_EQ(notesSeen.shown, 1);
  EXPECT_EQ(number, 22);
}

// ---- Weekday and month names ----------------------------------------------------------------

TEST_P(DizionTest, WeekdayAndMonthNames) {
  core::Session& s = core::session();
  s.IsoPaese = QStringLiteral("IT");
  const QLocale system = QLocale::system();
  // MonthDayName() counts the week from Sunday as 1, while QLocale counts from Monday as 1. Day 1
  // is therefore QLocale's 7, and day 2 is its 1.
  EXPECT_EQ(core::MonthDayName(94, 1), system.dayName(7, QLocale::LongFormat)) << "Sunday";
  EXPECT_EQ(core::MonthDayName(94, 2), system.dayName(1, QLocale::LongFormat)) << "Monday";
  QString march = system.monthName(3, QLocale::LongFormat);
  // For Italy the names come from the system, and months are expected with a capital first letter.
  // An Italian system gives "marzo", which becomes "Marzo" here.
  march[0] = march[0].toUpper();
  EXPECT_EQ(core::MonthDayName(95, 3), march);
  EXPECT_TRUE(boxes().empty());
  // There is no thirteenth month: the result is empty and the error is reported in a box.
  EXPECT_EQ(core::MonthDayName(95, 13), QString());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.endsWith("Sect. MonthDayName()")) << boxes()[0].text.toStdString();
  // Forgets the box just checked, so the counts below start from zero.
  ui::Dialogs::clearShown();

  // Other countries read the lists on a connection of their own: the dictionary itself may
  // be closed.
  s.IsoPaese = QStringLiteral("US");
  s.ColLingua = QStringLiteral("2");
  EXPECT_EQ(core::MonthDayName(94, 1), "Sunday");
  s.ColLingua = QStringLiteral("3");
  EXPECT_EQ(core::MonthDayName(95, 12), "Diciembre");
  EXPECT_TRUE(boxes().empty());

  // The test data has no month 11. The box that reports this takes its text from tbMessage, where
  // row 631 holds it, so the dictionary has to be open from here on.
  openAs("2");
  EXPECT_EQ(core::MonthDayName(95, 11), QString());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Name not found!");
  EXPECT_EQ(boxes()[0].icon, ui::vbInformation);
  EXPECT_EQ(boxes()[0].title, "Zumel");
}

// ---- Failures --------------------------------------------------------------------------------

TEST_P(DizionTest, BrokenTablesReportOnceAndGiveWhatTheyHad) {
  openAs("2");
  auto cn = dictionary();
  cn->Execute("DROP TABLE tbMessage");
  cn->Execute("DROP TABLE tbControlli");

  // The message lookup's own box cannot read message 154: it takes the fixed text.
  EXPECT_EQ(core::DizionMsg(7), ">Messagge not found - Ref.7<");
  // Building the error box needs a message from the very table that is missing. That second
  // failure must not report itself in turn, or the boxes would multiply.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.startsWith("Errore di avvio (Microsoft Windows) N° "))
      << boxes()[0].text.toStdString();

  struct Case {
    const char* section;
    std::function<void()> call;
  };
  QComboBox combo;
  combo.addItem(QStringLiteral("Aperto"));
  // Each call reads the dropped tbControlli and names itself at the end of its box. What it gives
  // back is what it would give for nothing found: the combo keeps its item, ElabLingArt() returns
  // an empty string and leaves the text alone, and DizionMsgFrm() gives the fallback with the
  // number.
  const std::vector<Case> cases = {
      {"Sect. DizionCmbBx()", [&] { core::DizionCmbBx(50, 1, &combo); }},
      {"Sect. ElabLingArt()",
       [&] {
         QString t = QStringLiteral("Aperto"), c;
         int n = 0;
         EXPECT_EQ(core::ElabLingArt(50, t, c, n), QString());
         EXPECT_EQ(t, "Aperto");
       }},
      {"Sect. DizionMsgFrm()",
       [&] { EXPECT_EQ(core::DizionMsgFrm(12, "tbControlli"), ">Messagge not found - Ref.12<"); }},
  };
  for (const auto& c : cases) {
    // Boxes add up over the test, so they are cleared before each call to count that call's box
    // alone.
    ui::Dialogs::clearShown();
    c.call();
    // One box, with the fixed text of message 154.
    ASSERT_EQ(boxes().size(), 1u) << c.section;
    EXPECT_TRUE(boxes()[0].text.endsWith(QString::fromLatin1(c.section)))
        << boxes()[0].text.toStdString();
  }
  EXPECT_EQ(combo.count(), 1) << "a failed query leaves the list as it was";
  EXPECT_EQ(core::DizionMsgFrm(12, "tbForm"), "Label & co") << "the other tables still answer";
}

// ---- Loading the data files --------------------------------------------------------------------

TEST_P(DizionTest, LoaderReplacesRowsByKeyAndIsIdempotent) {
  auto cn = dictionary();
  // Gives -1 when the query returns no row, so a failed count is not taken for an empty table.
  auto count = [&](const char* table) {
    auto q = cn->exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
    return q.next() ? q.value(0).toInt() : -1;
  };
  const int messages = count("tbMessage");
  const int lists = count("tbControlli");
  EXPECT_EQ(messages, 6);
  EXPECT_EQ(lists, 9);

  // One row of the files is altered and one that the files do not have is added. The next load has
  // to restore the first and leave the second alone.
  cn->Execute("UPDATE tbMessage SET STRINGA2 = ? WHERE NUMERO = ?", {QStringLiteral("changed"), 7});
  cn->Execute("INSERT INTO tbMessage (NUMERO, STRINGA1, STRINGA2) VALUES (?, ?, ?)",
              {8000, QStringLiteral("Locale"), QStringLiteral("Local")});
  int rows = 0;
  ASSERT_EQ(load(&rows), QString());
  // The rows of the six files: messages, print messages, menu, form, lists and long texts, 20
  // together. Rows that replace an existing one count as well, since here they all do.
  EXPECT_EQ(rows, 6 + 2 + 1 + 1 + 9 + 1);
  EXPECT_EQ(count("tbMessage"), messages + 1) << "rows not in the files are kept";
  // Number 12 occurs in three lists, so the number alone cannot be the key of this table. The
  // unchanged count shows that each row replaced its own counterpart and none was doubled.
  EXPECT_EQ(count("tbControlli"), lists);
  auto q = cn->exec("SELECT STRINGA2, STRINGA3 FROM tbMessage WHERE NUMERO = ?", {7});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "Message seven");
  q = cn->exec("SELECT STRINGA3, STRINGA4 FROM tbMessage WHERE NUMERO = ?", {10});
  ASSERT_TRUE(q.next());
  EXPECT_TRUE(q.value(0).isNull()) << "an empty field is NULL";
  // A column without a value in the file takes its default if it has one, as TOOLTIPTEXT does with
  // 0, and is NULL otherwise, as RIF1 is.
  q = cn->exec("SELECT TOOLTIPTEXT, CATEGORIA, RIF1 FROM tbForm WHERE NUMERO = ?", {12});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 0) << "an empty field takes the column's default";
  EXPECT_EQ(q.value(1).toString(), "frmProva");
  EXPECT_TRUE(q.value(2).isNull());
}

TEST_P(DizionTest, LoaderRefusesMalformedFiles) {
  struct Case {
    const char* rows;
    const char* problem;
  };
  // A row may have fewer fields than the table has columns, as the good files show, but not more.
  // The key must be present, be a whole number and occur once in the table's files.
  const std::vector<Case> cases = {
      {"7\tuno\tone\tuno\twahid\textra\n", "6 fields, the table has 5 columns"},
      {"x7\tuno\tone\n", "NUMERO is not a whole number"},
      {"\tuno\tone\n", "the key column NUMERO is empty"},
      {"7\tuno\tone\n7\tdue\ttwo\n", "the key 7 is there twice"},
  };
  for (const auto& c : cases) {
    // Replaces the good file of the same name. The other five files stay valid, so the failure can
    // come from this one only.
    write("tbMessage", c.rows);
    const QString failed = load();
    EXPECT_TRUE(failed.contains(QString::fromLatin1(c.problem))) << failed.toStdString();
    EXPECT_TRUE(failed.contains("tbMessage.tsv line ")) << failed.toStdString();
  }
  // Nothing of a refused file is written.
  auto cn = dictionary();
  // Row 7 is still the one SetUp() loaded. The first case alone would have turned it into "uno" if
  // any of it had been written.
  auto q = cn->exec("SELECT STRINGA1 FROM tbMessage WHERE NUMERO = ?", {7});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "Messaggio sette");
  // A folder that does not exist is reported as a problem and not taken for a load of zero rows.
  EXPECT_FALSE(core::loadDictionary(*cn, data.path() + "/none").isEmpty());
}

TEST_P(DizionTest, ATablesRowsMayStandInSeveralFiles) {
  // The window texts of one area stand in a file of their own beside the table's file.
  write("tbForm.uno", "30\t4\tfrmUno\t\tLabel1\tEtichetta\tLabel\n");
  write("tbForm.due", "31\t4\tfrmDue\t\tLabel1\tAltra\tOther\n");
  int rows = 0;
  ASSERT_EQ(load(&rows), QString());
  auto cn = dictionary();
  // Starting at 12 takes in the row of the plain tbForm.tsv as well, so the three rows come from
  // three files of one table.
  auto q = cn->exec("SELECT NUMERO, STRINGA2 FROM tbForm WHERE NUMERO >= ? ORDER BY NUMERO", {12});
  QStringList got;
  while (q.next()) got << q.value(0).toString() + u' ' + q.value(1).toString();
  EXPECT_EQ(got, QStringList({"12 Label & co", "30 Label", "31 Other"}));

  // A key two files give is refused, naming both files, and nothing of the table is written.
  write("tbForm.due", "30\t4\tfrmDue\t\tLabel1\tAltra\tOther\n");
  const QString failed = load();
  // Either file may be read first, and the one read second is the one reported, so both wordings
  // are accepted.
  EXPECT_TRUE(failed.contains("tbForm.uno.tsv line 1: the key 30 is given in tbForm.due.tsv") ||
              failed.contains("tbForm.due.tsv line 1: the key 30 is given in tbForm.uno.tsv"))
      << failed.toStdString();
  q = cn->exec("SELECT STRINGA1 FROM tbForm WHERE NUMERO = ?", {30});
  ASSERT_TRUE(q.next());
  // The text from the load before the clash. If the new tbForm.due.tsv had been written, it would
  // be "Altra".
  EXPECT_EQ(q.value(0).toString(), "Etichetta");
}

TEST_P(DizionTest, InstallationDataLoads) {
  const QString dir = core::dictionaryDataDir();
  ASSERT_FALSE(dir.isEmpty());
  int rows = 0;
  // Unlike the other tests, this one loads the program's own data, on top of the test rows that
  // SetUp() has already put in.
  ASSERT_EQ(core::loadDictionary(*dictionary(), dir, &rows), QString());
  EXPECT_GT(rows, 19);
  ASSERT_EQ(core::loadDictionary(*dictionary(), dir), QString()) << "a second load is fine";
  openAs("2");
  EXPECT_EQ(core::DizionMsg(995), "Notes");
  // With IT the names would come from the system's locale. US makes MonthDayName() read the lists,
  // and the test data has neither month 1 nor day 7, so both answers must come from the
  // installation's files.
  core::session().IsoPaese = QStringLiteral("US");
  EXPECT_EQ(core::MonthDayName(95, 1), "January");
  core::session().ColLingua = QStringLiteral("4");
  EXPECT_EQ(core::MonthDayName(94, 7), QString::fromUtf8("السبت"));
  EXPECT_TRUE(boxes().empty());
}

// Runs every test of the fixture once per database backend; the tests read the current one with
// GetParam(). Without an instantiation the TEST_P bodies would not run at all.
ZUMEL_BOTH_BACKENDS(DizionTest);

}  // namespace
