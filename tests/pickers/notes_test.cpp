// The notes editor: DocNote in its modes on real recordsets, the window played through its
// toolbar, keys and close box under the offscreen platform with scripted answers, the text
// file of the CRM settings, the dictionary's help texts and the document notes that become
// rows of a document.

#include <sys/resource.h>

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFontDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <csignal>
#include <functional>

#include "core/data/dbopen.h"
#include "core/session/settingsfile.h"
#include "core/text/dizion.h"
#include "core/windows/forms.h"
#include "core/windows/openers.h"
#include "pickers/docnote.h"
#include "pickers/forms.h"
#include "pickers/frmSQL.h"
#include "pickers/frmVAgend.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/richtextbox.h"
#include "platform/ui/rtf.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tests/support/core_fixture.h"
#include "tests/support/widgets.h"

namespace {

using coretest::CoreDbTest;
using pickers::frmVAgend;
using platform::db::Connection;
using platform::db::Recordset;
using platform::ui::RichTextBox;
namespace schema = platform::db::schema;
namespace ui = platform::ui;

// A record with every notes column of the modes, the header and rows of a document.
void declareNotesTables() {
  // The declarations run before SetUp opens the catalog, because its statements use these tables
  // and nothing here creates them with SQL.
  schema::TableDef t;
  t.family = QStringLiteral("CLIENTI");
  t.name = QStringLiteral("tbNoteCampi");
  t.columns = {{QStringLiteral("CODICE"), schema::ColType::Integer},
               {QStringLiteral("ANNOTAZ"), schema::ColType::Text, 60}};
  // The note columns are Memo because an edited note can come back as RTF, whose markup makes it
  // longer than the visible text. ANNOTAZ is plain text limited to 60 characters.
  for (const char* c : {"NOTE_VARIE", "NOTE1", "NOTE", "ANNOTAZ2", "ANNOTAZ1", "INFO", "TESTO1",
                        "TESTO2", "TESTO3", "STRINGA1"})
    t.columns.append({QString::fromLatin1(c), schema::ColType::Memo});
  t.key = {QStringLiteral("CODICE")};
  schema::declare(t);
  schema::TableDef h;
  h.family = QStringLiteral("CLIENTI");
  h.name = QStringLiteral("tbNoteTesta");
  h.columns = {{QStringLiteral("NUMERO_DOC"), schema::ColType::Integer},
               {QStringLiteral("PERC_IVA"), schema::ColType::Double},
               {QStringLiteral("ALIQCOD"), schema::ColType::Text, 10},
               {QStringLiteral("PERC_IND"), schema::ColType::Double}};
  h.key = {QStringLiteral("NUMERO_DOC")};
  schema::declare(h);
  schema::TableDef r;
  r.family = QStringLiteral("CLIENTI");
  r.name = QStringLiteral("tbNoteRighe");
  // SQZ is an identity column and the key, so ORDER BY SQZ returns the rows in the order in which
  // they were added. TIPO has room for a single letter, such as the V of the job-order notes.
  r.columns = {{QStringLiteral("SQZ"), schema::ColType::Identity},
               {QStringLiteral("NUMERO_DOC"), schema::ColType::Integer},
               {QStringLiteral("TIPO"), schema::ColType::Text, 1},
               {QStringLiteral("DESCRIZION"), schema::ColType::Text, 60},
               {QStringLiteral("UNITA_MIS1"), schema::ColType::Text, 10},
               {QStringLiteral("CODICE_IVA"), schema::ColType::Double},
               {QStringLiteral("ALIQCOD"), schema::ColType::Text, 10},
               {QStringLiteral("PERC_IND"), schema::ColType::Double}};
  r.key = {QStringLiteral("SQZ")};
  schema::declare(r);
}

// Fixture shared by the suites here. It holds one filled record, opens it as a calling window
// would, and drives the modal window from a timer while the call under test is blocked.
class NotesEditorTest : public CoreDbTest {
 protected:
  // The base set-up comes first since it provides the database instance. The tables are declared
  // before the catalog is opened, and the forms are registered before a test opens a window by
  // name.
  void SetUp() override {
    CoreDbTest::SetUp();
    declareNotesTables();
    pickers::registerForms();
    clienti = inst->open(clientiPath());
    clienti->Execute(QStringLiteral("DELETE FROM tbNoteCampi"));
    // Each text column holds a value made from its own name, so the text seen in the window tells
    // which column a mode is bound to. Two columns with the same value would hide a wrong binding.
    clienti->Execute(QStringLiteral(
        "INSERT INTO tbNoteCampi (CODICE, ANNOTAZ, NOTE_VARIE, NOTE1, NOTE, ANNOTAZ2, ANNOTAZ1, "
        "INFO, TESTO1, TESTO2, TESTO3, STRINGA1) VALUES (1, 'annotaz', 'note varie', 'note1', "
        "'note', 'annotaz2', 'annotaz1', 'info', 'testo1', 'testo2', 'testo3', 'stringa1')"));
  }
  // The caller's recordset is released before the base class takes the database down. The printer
  // source is cleared because a test may have set one that refers to a local QPrinter, which is
  // gone by now. The registrations are global and would otherwise reach the next test.
  void TearDown() override {
    caller.reset();
    frmVAgend::setPrinterSource({});
    core::unregisterOpener(QStringLiteral("DocNote"));
    core::unregisterForm(QStringLiteral("frmVAgend"));
    core::unregisterForm(QStringLiteral("frmSQL"));
    CoreDbTest::TearDown();
  }

  // The caller's recordset on the record, as a window holds it.
  Recordset::Ptr openRecord(const QString& sql = "SELECT * FROM tbNoteCampi WHERE CODICE = 1") {
    Connection::Ptr cn;
    Recordset::Ptr rs;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. The member keeps a second reference to the recordset until TearDown, so it outlives
    // the test's own pointer.
    EXPECT_EQ(core::ApriDBAdo(nullptr, nullptr, clientiPath(), sql, cn, rs), 0);
    caller = rs;
    return rs;
  }

  // Runs `call`; `fn` plays the notes window once it is shown modally, and must leave it.
  // False when no window was shown.
  static bool withNotes(const std::function<void()>& call,
                        const std::function<void(frmVAgend*)>& fn) {
    bool seen = false;
    // Stopped when the call returns, also when no window came.
    QTimer poll;
    // The call under test blocks in the window's own event loop, so the script can only run from
    // an event handled there. A zero interval fires whenever that loop has nothing else to do.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // Another modal widget, such as a message box, gives null here and the polling goes on.
      auto* frm = qobject_cast<frmVAgend*>(QApplication::activeModalWidget());
      if (!frm) return;
      // Stopped before the script runs, because the script may open dialogs with their own event
      // loops and must not be started a second time from one of them.
      poll.stop();
      seen = true;
      fn(frm);
      // A script that ends early, for instance on a failed ASSERT, which only returns from its
      // lambda, would leave the call blocked for good. Rejecting the window lets the call return
      // and the test go on to report.
      if (frm->isVisible()) {
        ADD_FAILURE() << "the notes window was left open";
        frm->reject();
      }
    });
    poll.start();
    call();
    return seen;
  }
  // The editable flag goes by reference: DocNote reads it on entry and may change it, so callers
  // can check it after the window has closed.
  static bool docNote(int mode, const Recordset::Ptr& source, const QString& text,
                      const Recordset::Ptr& header, bool& editable,
                      const std::function<void(frmVAgend*)>& fn) {
    return withNotes([&] { pickers::DocNote(mode, source, text, header, editable); }, fn);
  }

  static ui::Tool* tool(frmVAgend* frm, const char* name) {
    return frm->ActiveBar31->tool(QStringLiteral("Principale"), QString::fromUtf8(name));
  }
  // The first position sets the anchor and the second moves only the caret. With from equal to to
  // there is no selection, just a caret.
  static void select(RichTextBox* box, int from, int to) {
    QTextCursor c = box->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
  }
  // Sends key events to the end of the text, so the edit takes the same path as a user's typing,
  // and a locked box can refuse it. A \r in the text acts as the Return key and starts a new
  // paragraph.
  static void typeInto(RichTextBox* box, const QString& text) {
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, text);
  }

  // Gives an invalid QVariant when no row matches, which reads as an empty string. The arguments
  // are joined into the SQL as they are, so they must be valid SQL fragments.
  QVariant stored(const QString& column, const QString& table = "tbNoteCampi",
                  const QString& where = "CODICE = 1") {
    // Another connection of the same catalog, as another window would read it.
    auto other = inst->open(clientiPath());
    auto rs = Recordset::create();
    rs->Open("SELECT " + column + " FROM " + table + " WHERE " + where, other,
             platform::db::adOpenKeyset, platform::db::adLockReadOnly);
    return rs->eof() ? QVariant() : rs->field(0).Value();
  }

  // The connection of the set-up statements. The tests check results through a different one, see
  // stored().
  Connection::Ptr clienti;
  Recordset::Ptr caller;
};

// ---- Modes --------------------------------------------------------------------------------

struct NotesModeCase {
  const char* name;
  int mode;
  const char* shown;  // the text the box shows
  // The window's Tag once it is open.
  const char* tag;
  bool fixedPitch;
  bool formattingTools;  // tools 1 to 10 visible (editable flag given true)
  // The caller's editable flag after the call, having been passed in as true.
  bool flagAfter;
  bool text7, text77;
};

// The last three traits move together in these rows: a fixed-pitch mode has no formatting tools
// and hands the flag back as false. Mode 6, for example, shows ANNOTAZ1 in Courier New, hides
// tools 1 to 10 and turns the flag from true to false.
const NotesModeCase kNotesModes[] = {
    {"Notes", 1, "note varie", "", false, true, true, false, false},
    {"WorkCentre", 2, "note1", "", false, true, true, false, false},
    {"Contract", 3, "note", "", false, true, true, false, false},
    {"JobOrder", 5, "annotaz2", "", false, true, true, false, false},
    {"InvoiceNotes", 6, "annotaz1", "Note Distinta", true, false, false, false, false},
    {"LabelInfo", 7, "info", "", false, true, true, false, false},
    {"CounterpartyAgenda", 10, "note varie", "Agenda + Note Doc.ti", false, true, true, true, true},
    {"ModuleText1", 15, "testo1", "", true, false, false, false, false},
    {"ModuleText3", 17, "testo3", "", true, false, false, false, false},
    {"DictionaryText", 21, "stringa1", "", false, true, true, false, false},
};

TEST_P(NotesEditorTest, EveryBoundModeShowsItsColumnWithItsSettings) {
  // The cases are a loop inside one test because the parameter of TEST_P is already taken by the
  // database backend. SCOPED_TRACE puts the name of the mode into a failure message.
  for (const NotesModeCase& c : kNotesModes) {
    SCOPED_TRACE(c.name);
    // Opened anew for each mode, so that nothing a former window did to its recordset carries
    // over.
    const Recordset::Ptr rs = openRecord();
    bool editable = true;
    const bool shown = docNote(c.mode, rs, QString(), nullptr, editable, [&](frmVAgend* frm) {
      EXPECT_EQ(frm->RichTextBox1->Text(), QString::fromUtf8(c.shown));
      EXPECT_EQ(frm->Tag(), QString::fromUtf8(c.tag));
      EXPECT_EQ(
          frm->RichTextBox1->document()->defaultFont().family() == QLatin1String("Courier New"),
          c.fixedPitch);
      // The box can be edited in all these modes, also in 6, 15 and 17 where the flag comes back
      // false. There the false flag goes with the missing formatting tools, not with a locked
      // text.
      EXPECT_FALSE(frm->RichTextBox1->Locked());
      for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(frm->ActiveBar31->band("Principale")->toolAt(i)->visible(), c.formattingTools)
            << i;
      EXPECT_TRUE(tool(frm, "Stampa")->visible());
      EXPECT_FALSE(tool(frm, "Salva Conf.")->visible());
      EXPECT_EQ(frm->Text7->isVisible(), c.text7);
      EXPECT_EQ(frm->Text77->isVisible(), c.text77);
      // Only mode 10 shows this field, filled from ANNOTAZ of the same record.
      if (c.text7) {
        EXPECT_EQ(frm->Text7->text(), "annotaz");
      }
      if (c.mode == 6) {
        // Sizes are in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, so 5860 is about
        // 390.7 pixels and cannot be met exactly; the tolerance of 30 allows two pixels.
        EXPECT_NEAR(ui::Width(frm), 5860, 30);
      }
      if (c.mode == 21) {
        EXPECT_NEAR(ui::Width(frm), 11700, 30);
        EXPECT_NEAR(ui::Height(frm), 10000, 30);
      }
      EXPECT_EQ(frm->windowTitle(), core::DizionMsg(995));
      // Each script has to leave the window itself. Esc does so without writing, so the record
      // stays the same for the next mode.
      QTest::keyClick(frm->RichTextBox1, Qt::Key_Escape);
    });
    EXPECT_TRUE(shown);
    // Checked only after the call, when the flag has its final value.
    EXPECT_EQ(editable, c.flagAfter);
  }
}

TEST_P(NotesEditorTest, CounterpartyNotesOpenedReadOnlyShowNoFormattingTools) {
  const Recordset::Ptr rs = openRecord();
  bool editable = false;
  EXPECT_TRUE(docNote(1, rs, QString(), nullptr, editable, [&](frmVAgend* frm) {
    EXPECT_TRUE(frm->RichTextBox1->Locked());
    EXPECT_EQ(frm->RichTextBox1->Text(), "note varie");
    const ui::Band* band = frm->ActiveBar31->band("Principale");
    // Read-only hides tools 1 to 12, two more than the modes without formatting, and leaves the
    // tool at position 0.
    for (int i = 1; i <= 12; ++i) EXPECT_FALSE(band->toolAt(i)->visible()) << i;
    EXPECT_TRUE(band->toolAt(0)->visible());
    // The typed text must be refused by the lock. If it got through, closing the window could save
    // it, and the stored value below would differ.
    QTest::keyClicks(frm->RichTextBox1, "altro");
    frm->close();  // the close box writes nothing back into a locked text
  }));
  EXPECT_EQ(stored("NOTE_VARIE").toString(), "note varie");
  // The caller's recordset must not be left in the middle of an edit, or its next move or update
  // could write something the user never confirmed.
  EXPECT_EQ(rs->EditMode(), platform::db::adEditNone);
}

// ---- Contract notes: the close box saves, Esc does not -----------------------------------

TEST_P(NotesEditorTest, ContractNotesEditedAndClosedAreSavedAtOnceWithTheirFormat) {
  const Recordset::Ptr rs = openRecord();
  bool editable = true;
  EXPECT_TRUE(docNote(3, rs, QString(), nullptr, editable, [&](frmVAgend* frm) {
    RichTextBox* box = frm->RichTextBox1;
    box->selectAll();
    // Typing over the full selection replaces the old text, so positions count from 0. "Rinnovo
    // urgente" fills 0 to 14, the paragraph break is at 15 and the second paragraph starts at 16.
    QTest::keyClicks(box, "Rinnovo urgente");
    typeInto(box, "\rsecondo paragrafo   ");
    select(box, 8, 15);  // "urgente"
    // The toolbar follows the caret: the check marks show the format at the selection, and cut and
    // copy are enabled only while something is selected.
    EXPECT_FALSE(tool(frm, "Grassetto")->checked());
    EXPECT_TRUE(tool(frm, "Taglia")->enabled());
    testsupport::click(tool(frm, "Grassetto"));
    testsupport::click(tool(frm, "Sottolineato"));
    EXPECT_TRUE(tool(frm, "Grassetto")->checked());
    select(box, 0, 0);
    EXPECT_FALSE(tool(frm, "Grassetto")->checked());
    EXPECT_FALSE(tool(frm, "Copia")->enabled());
    select(box, 20, 20);  // in the second paragraph
    // Alignment belongs to the whole paragraph, so a caret inside it is enough and no selection is
    // needed.
    testsupport::click(tool(frm, "Allin. Centro"));
    EXPECT_TRUE(tool(frm, "Allin. Centro")->checked());
    EXPECT_FALSE(tool(frm, "Allin. Sx")->checked());
    // Selects the "r" of "urgente", to see that the marks come back on return to formatted text
    // and that centring the second paragraph left the first one on the left.
    select(box, 9, 10);
    EXPECT_TRUE(tool(frm, "Grassetto")->checked());
    EXPECT_TRUE(tool(frm, "Sottolineato")->checked());
    EXPECT_TRUE(tool(frm, "Allin. Sx")->checked());
    frm->close();
  }));
  // Read through a second connection, so the value must have reached the database and not only the
  // caller's recordset.
  const QString value = stored("NOTE").toString();
  ASSERT_TRUE(ui::isRtf(value)) << value.toStdString();
  RichTextBox back;
  back.setTextRTF(value);
  // The three blanks typed at the end are gone, while the paragraph break inside the text is kept.
  EXPECT_EQ(back.toPlainText(), "Rinnovo urgente\nsecondo paragrafo");  // trimmed
  QTextCursor c(back.document());
  // charFormat() describes the character before the cursor. Position 10 therefore tests the "r" of
  // "urgente", and position 3 tests a letter of "Rinnovo".
  c.setPosition(10);
  EXPECT_GE(c.charFormat().fontWeight(), QFont::Bold);
  EXPECT_TRUE(c.charFormat().fontUnderline());
  c.setPosition(3);
  EXPECT_LT(c.charFormat().fontWeight(), QFont::Bold);
  // The mask leaves out the vertical alignment flags, so only the horizontal part is compared.
  EXPECT_EQ(
      back.document()->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
      Qt::AlignHCenter);
  EXPECT_EQ(
      back.document()->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
      Qt::AlignLeft);
  EXPECT_EQ(rs->EditMode(), platform::db::adEditNone);
}

TEST_P(NotesEditorTest, EscLeavesTheNotesAsTheyWere) {
  const Recordset::Ptr rs = openRecord();
  bool editable = true;
  EXPECT_TRUE(docNote(3, rs, QString(), nullptr, editable, [&](frmVAgend* frm) {
    typeInto(frm->RichTextBox1, " cambiata");
    QTest::keyClick(frm->RichTextBox1, Qt::Key_Escape);
  }));
  EXPECT_EQ(stored("NOTE").toString(), "note");
  // Esc must also leave the caller's recordset as it was, since a changed field there would be
  // saved by the caller's next update.
  EXPECT_EQ(rs->field("NOTE").Value().toString(), "note");
}

TEST_P(NotesEditorTest, PrintSavesTheEditedRowThenPrintsOnTheProgramsPrinter) {
  QTemporaryDir dir;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("note.pdf"));
  // The source returns a reference to the local printer, which therefore has to live until the
  // window is closed. TearDown clears the source afterwards.
  frmVAgend::setPrinterSource([&]() -> QPrinter& { return printer; });
  const Recordset::Ptr rs = openRecord();
  bool editable = true;
  EXPECT_TRUE(docNote(1, rs, QString(), nullptr, editable, [&](frmVAgend* frm) {
    typeInto(frm->RichTextBox1, " stampate");
    testsupport::click(tool(frm, "Stampa"));
    // Leaving with Esc proves that the print tool did the saving, as Esc on its own writes
    // nothing.
    QTest::keyClick(frm->RichTextBox1, Qt::Key_Escape);
  }));
  EXPECT_GT(QFileInfo(dir.filePath("note.pdf")).size(), 0);
  // The stored value may be RTF, so it is read back through a box and compared as plain text.
  RichTextBox saved;
  saved.setTextRTF(stored("NOTE_VARIE").toString());
  EXPECT_EQ(saved.Text(), "note varie stampate");
}

// ---- Search and font --------------------------------------------------------------------

TEST_P(NotesEditorTest, SearchSelectsTheWordOrShows287AndKeepsTheFieldOpen) {
  const Recordset::Ptr rs = openRecord();
  bool editable = true;
  EXPECT_TRUE(docNote(1, rs, QString(), nullptr, editable, [&](frmVAgend* frm) {
    ui::MaskEdBox* field = frm->MaskEdBox200;
    EXPECT_FALSE(field->isVisible());
    // The same tool has two uses: the first click shows the search field and gives it the focus,
    // the second searches for what was typed there.
    testsupport::click(tool(frm, "Ricerca"));
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(frm->focusWidget(), field);
    field->setText("assente");
    testsupport::click(tool(frm, "Ricerca"));
    // After a miss the field stays open, emptied and with the focus, so that another word can be
    // typed at once.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].text.contains("287"));
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(frm->focusWidget(), field);
    // The text holds "varie" in lower case, so this also shows that the search ignores case.
    field->setText("VARIE");
    testsupport::click(tool(frm, "Ricerca"));
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(frm->RichTextBox1->textCursor().selectedText(), "varie");
    EXPECT_EQ(frm->focusWidget(), frm->RichTextBox1);
    // With an empty search text the second use only hides the field.
    testsupport::click(tool(frm, "Ricerca"));
    testsupport::click(tool(frm, "Ricerca"));
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(boxes().size(), 1u);
    QTest::keyClick(frm->RichTextBox1, Qt::Key_Escape);
  }));
}

TEST_P(NotesEditorTest, TheFontToolSetsTheSelectionsFontAndColourAndACancelChangesNothing) {
  const Recordset::Ptr rs = openRecord();
  bool editable = true;
  // Clicks the tool and answers the font dialog, then (when given) the colour dialog that
  // follows an accepted font.
  auto chooseFont = [](frmVAgend* frm, const std::function<void(QFontDialog*)>& font,
                       const std::function<void(QColorDialog*)>& colour) {
    bool fontSeen = false, colourSeen = false;
    // The dialogs run their own event loops inside the click below, so they are answered from
    // timer events. The function is held in a std::function because it has to schedule itself
    // again until both dialogs have been dealt with.
    std::function<void()> poll = [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* dlg = qobject_cast<QFontDialog*>(modal); dlg && !fontSeen) {
        fontSeen = true;
        // After an accepted font the code goes on to the rescheduling below, since the colour
        // dialog appears only once this event has returned.
        font(dlg);
      } else if (auto* c = qobject_cast<QColorDialog*>(modal); c && colour && !colourSeen) {
        colourSeen = true;
        colour(c);
        return;
      }
      // A rejected font, or a call without a colour answer, looks no further.
      if (fontSeen && !colour) return;
      if (!colourSeen) QTimer::singleShot(0, poll);
    };
    QTimer::singleShot(0, poll);
    testsupport::click(tool(frm, "Tipo Carattere"));
    EXPECT_TRUE(fontSeen);
    EXPECT_EQ(colourSeen, bool(colour));
  };
  EXPECT_TRUE(docNote(1, rs, QString(), nullptr, editable, [&](frmVAgend* frm) {
    RichTextBox* box = frm->RichTextBox1;
    // In "note varie" positions 0 to 4 cover "note". The checks further down look at the "o" at 1,
    // inside the range, and at the "a" at 6, outside it.
    select(box, 0, 4);
    const QFont before = box->SelFont();
    const QColor colourBefore = box->SelColor();
    // A cancelled font asks no colour and changes nothing.
    chooseFont(
        frm, [](QFontDialog* dlg) { dlg->reject(); }, nullptr);
    EXPECT_EQ(box->SelFont(), before);
    chooseFont(
        frm,
        [](QFontDialog* dlg) {
          QFont f(QStringLiteral("Courier New"), 20);
          f.setItalic(true);
          f.setStrikeOut(true);
          dlg->setCurrentFont(f);
          dlg->accept();
        },
        [](QColorDialog* dlg) {
          dlg->setCurrentColor(QColor(200, 0, 0));
          dlg->accept();
        });
    select(box, 1, 2);
    EXPECT_EQ(box->SelFont().pointSize(), 20);
    EXPECT_TRUE(box->SelFont().italic());
    EXPECT_TRUE(box->SelFont().strikeOut());
    EXPECT_EQ(box->SelColor(), QColor(200, 0, 0));
    // A character outside the selection keeps its old size and colour, so the change did not
    // spread to the whole text.
    select(box, 6, 7);
    EXPECT_NE(box->SelFont().pointSize(), 20);
    EXPECT_EQ(box->SelColor(), colourBefore);
    // A cancelled colour keeps the colour and takes the font.
    select(box, 6, 8);
    chooseFont(
        frm,
        [](QFontDialog* dlg) {
          dlg->setCurrentFont(QFont(QStringLiteral("Courier New"), 16));
          dlg->accept();
        },
        [](QColorDialog* dlg) { dlg->reject(); });
    select(box, 6, 7);
    EXPECT_EQ(box->SelFont().pointSize(), 16);
    // The font was applied although the colour was rejected, so the two choices take effect
    // independently.
    EXPECT_EQ(box->SelColor(), colourBefore);
    QTest::keyClick(box, Qt::Key_Escape);
  }));
  EXPECT_TRUE(boxes().empty());
}

// ---- Text files ---------------------------------------------------------------------------

class NotesFileTest : public NotesEditorTest {
 protected:
  void SetUp() override {
    NotesEditorTest::SetUp();
    // Set before the path is built and before the test reads the settings back through the
    // session.
    core::session().UnitaProg = QStringLiteral("C");
    path = core::crmIniFilePath(QStringLiteral("C"));
    // The tests need both forms: DocNote gets the program's path, while the checks on disk use the
    // native one.
    native = platform::fs::nativePath(path);
    QDir().mkpath(QFileInfo(native).path());
    QFile f(native);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The lines end in CR LF. The window shows them with plain line feeds, and saving has to put
    // the CR LF back.
    f.write("PDF=C:\\Programmi\\lettore.exe\r\nDWG=C:\\Cad\\cad.exe\r\n");
  }
  void TearDown() override {
    // The write test takes the write permission from this folder. It is given back here, not in
    // the test, so that it also happens when an assertion ends the test early.
    QFile::setPermissions(QFileInfo(native).path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    NotesEditorTest::TearDown();
  }
  QByteArray fileText() const {
    QFile f(native);
    // The marker keeps a missing file apart from an empty one, which would otherwise both read as
    // an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }
  QString path, native;
};

TEST_P(NotesFileTest, TheCrmSettingsFileIsEditedAndRewrittenAfterQuestion288) {
  bool editable = true;
  EXPECT_TRUE(docNote(12, nullptr, path, nullptr, editable, [&](frmVAgend* frm) {
    // The final line break of the file is not shown as an extra empty line. Saving adds one after
    // the last line again, as the expected bytes below show.
    EXPECT_EQ(frm->RichTextBox1->Text(), "PDF=C:\\Programmi\\lettore.exe\nDWG=C:\\Cad\\cad.exe");
    EXPECT_EQ(frm->Text7->text(), path);
    EXPECT_FALSE(frm->Text7->isEnabled());
    EXPECT_TRUE(frm->Text7->isVisible());
    EXPECT_EQ(frm->Tag(), "Agenda + Note Doc.ti");
    for (int i = 1; i <= 10; ++i)
      EXPECT_FALSE(frm->ActiveBar31->band("Principale")->toolAt(i)->visible()) << i;
    ASSERT_TRUE(tool(frm, "Salva Conf.")->visible());
    typeInto(frm->RichTextBox1, "\rXLS=C:\\Office\\fogli.exe");
    // The answer is queued before the click, because the question appears and is answered while
    // the click is still running.
    ui::Dialogs::queueAnswer(ui::vbNo);
    testsupport::click(tool(frm, "Salva Conf."));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].text.contains("288"));
    EXPECT_EQ(boxes()[0].buttons, ui::vbYesNo);
    // Answering No leaves the file byte for byte as it was.
    EXPECT_EQ(fileText(), "PDF=C:\\Programmi\\lettore.exe\r\nDWG=C:\\Cad\\cad.exe\r\n");
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(tool(frm, "Salva Conf."));
    EXPECT_TRUE(frm->isVisible());  // the window stays open
    EXPECT_EQ(
        fileText(),
        "PDF=C:\\Programmi\\lettore.exe\r\nDWG=C:\\Cad\\cad.exe\r\nXLS=C:\\Office\\fogli.exe\r\n");
    // With an empty text the tool shows a third box and does not touch the file: the keys read
    // after the window closes still include the one added above.
    frm->RichTextBox1->clear();
    testsupport::click(tool(frm, "Salva Conf."));
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_TRUE(boxes()[2].text.contains("28"));
    QTest::keyClick(frm->RichTextBox1, Qt::Key_Escape);
  }));
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  EXPECT_TRUE(core::readCrmIni());
  // XLS is on the third line of the file, so its key has index 2.
  EXPECT_EQ(core::session().CrmIniKey[2], "XLS");
}

TEST_P(NotesFileTest, AFailedWriteLeavesTheOldFileAndShowsTheErrorBox) {
  const QByteArray before = fileText();
  bool editable = true;
  EXPECT_TRUE(docNote(12, nullptr, path, nullptr, editable, [&](frmVAgend* frm) {
    frm->RichTextBox1->moveCursor(QTextCursor::End);
    // 65536 characters are far above the 4096 bytes allowed below, so the write cannot be
    // completed.
    frm->RichTextBox1->insertPlainText("\n" + QString(64 * 1024, u'x'));
    // A folder the program may not write into; the file-size limit makes the write fail for
    // an administrator too.
    QFile::setPermissions(QFileInfo(native).path(), QFile::ReadOwner | QFile::ExeOwner);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, which lets the process raise
    // the soft one again without special rights.
    small.rlim_cur = 4096;
    // Going over the file-size limit raises SIGXFSZ, which ends the process by default. While it
    // is ignored, the write returns an error that the program can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(tool(frm, "Salva Conf."));
    // The limit holds for the whole process, so it is lifted right after the click and before the
    // ASSERT, which could leave the lambda early.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(boxes()[1].text.contains("75")) << boxes()[1].text.toStdString();
    QTest::keyClick(frm->RichTextBox1, Qt::Key_Escape);
  }));
  EXPECT_EQ(fileText(), before);
  // The folder must hold the settings file and nothing else, so a failed save may not leave a
  // partial or temporary file behind.
  const QStringList left = QDir(QFileInfo(native).path()).entryList(QDir::Files);
  EXPECT_EQ(left, QStringList{QFileInfo(native).fileName()});
}

TEST_P(NotesFileTest, AMissingFileShows32WithThePathAndNoWindow) {
  QFile::remove(native);
  bool editable = true;
  // No window is expected. The script only closes one that comes anyway, so that the test fails
  // instead of hanging.
  EXPECT_FALSE(
      docNote(12, nullptr, path, nullptr, editable, [](frmVAgend* frm) { frm->reject(); }));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains("32"));
  EXPECT_TRUE(boxes()[0].text.endsWith("[ " + path + " ]")) << boxes()[0].text.toStdString();
  // Trying to open the missing file must not create it.
  EXPECT_FALSE(QFile::exists(native));
}

// ---- Given texts and the dictionary's help texts -----------------------------------------

TEST_P(NotesEditorTest, AGivenTextOpensInModeEightThroughTheOpener) {
  const QString text = QStringLiteral("- Paths:\r\n  main -> C:\\VADIZA\\\r\n");
  // The list holds mode, text, header and editable flag, in that order. It stays a named variable
  // because the opener writes the flag back into it: the true at index 3 is false after the window
  // closes.
  QVariantList args{8, text, QVariant(), true};
  EXPECT_TRUE(
      withNotes([&] { EXPECT_TRUE(core::openWindow(QStringLiteral("DocNote"), args)); },
                [&](frmVAgend* frm) {
                  EXPECT_EQ(frm->RichTextBox1->Text(), "- Paths:\n  main -> C:\\VADIZA\\\n");
                  EXPECT_FALSE(frm->RichTextBox1->Locked());
                  EXPECT_EQ(frm->RichTextBox1->document()->defaultFont().family(), "Courier New");
                  EXPECT_FALSE(tool(frm, "Grassetto")->visible());
                  EXPECT_FALSE(frm->Text7->isVisible());
                  frm->close();
                }));
  EXPECT_EQ(args.value(3).toBool(), false);
}

TEST_P(NotesEditorTest, HelpTextsOpenLockedAndAreNeverWrittenBack) {
  core::Session& s = core::session();
  auto dictionary = inst->open(s.PathAltro + "DIZIONARI.mdf");
  dictionary->Execute(QStringLiteral("DELETE FROM tbMemo"));
  // The two columns hold the same help text in two languages. With ColLingua set to 2 the window
  // must show STRINGA2, the English one.
  dictionary->Execute(
      QStringLiteral("INSERT INTO tbMemo (NUMERO, STRINGA1, STRINGA2) VALUES (7, ?, ?)"),
      {QStringLiteral("Le query salvate"), QStringLiteral("Saved queries")});
  s.Dizionario = QStringLiteral("English");
  s.ColLingua = QStringLiteral("2");
  // Called after the language fields of the session are set, and matched by DizionAC(0) at the end
  // of the test.
  ASSERT_EQ(core::DizionAC(1), 0);

  // The saved-query window's help tool.
  pickers::frmSQL query;
  // The handler is called directly, so the query window itself need not be shown.
  EXPECT_TRUE(withNotes([&] { query.ActiveBarPrc_ToolClick(QStringLiteral("Aiuto")); },
                        [&](frmVAgend* frm) {
                          EXPECT_EQ(frm->RichTextBox1->Text(), "Saved queries");
                          EXPECT_TRUE(frm->RichTextBox1->Locked());
                          EXPECT_EQ(frm->RichTextBox1->Tag(), "**");
                          EXPECT_NEAR(ui::Width(frm), 11700, 30);
                          EXPECT_NEAR(ui::Height(frm), 10000, 30);
                          frm->close();
                        }));

  // Even opened editable on a live recordset of tbMemo, the text is not written back.
  Connection::Ptr cn;
  Recordset::Ptr memo;
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, s.PathAltro + "DIZIONARI.mdf",
                            "SELECT NUMERO, STRINGA2 FROM tbMemo WHERE NUMERO = 7", cn, memo),
            0);
  bool editable = true;
  EXPECT_TRUE(docNote(22, memo, QString(), nullptr, editable, [&](frmVAgend* frm) {
    EXPECT_EQ(frm->RichTextBox1->Tag(), "**");
    frm->RichTextBox1->setText(QStringLiteral("  Saved queries  "));
    frm->close();
  }));
  // A new recordset on its own connection reads the database and not the fields that the window
  // was bound to.
  auto rs = Recordset::create();
  rs->Open("SELECT STRINGA2 FROM tbMemo WHERE NUMERO = 7",
           inst->open(s.PathAltro + "DIZIONARI.mdf"), platform::db::adOpenKeyset,
           platform::db::adLockReadOnly);
  EXPECT_EQ(rs->field(0).Value().toString(), "Saved queries");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
  core::DizionAC(0);
}

// ---- Document notes -----------------------------------------------------------------------

class DocumentNotesTest : public NotesEditorTest {
 protected:
  void SetUp() override {
    NotesEditorTest::SetUp();
    clienti->Execute(QStringLiteral("DELETE FROM tbNoteRighe"));
    clienti->Execute(QStringLiteral("DELETE FROM tbNoteTesta"));
    // These header values turn up in each expected row: 22 in CODICE_IVA, A22 in ALIQCOD and 0 in
    // PERC_IND.
    clienti->Execute(
        QStringLiteral("INSERT INTO tbNoteTesta (NUMERO_DOC, PERC_IVA, ALIQCOD, PERC_IND) VALUES "
                       "(42, 22, 'A22', 0)"));
    Connection::Ptr cn;
    ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, clientiPath(),
                              "SELECT * FROM tbNoteTesta WHERE NUMERO_DOC = 42", cn, header),
              0);
    Connection::Ptr cn2;
    ASSERT_EQ(
        core::ApriDBAdo(nullptr, nullptr, clientiPath(),
                        "SELECT * FROM tbNoteRighe WHERE NUMERO_DOC = 42 ORDER BY SQZ", cn2, rows),
        0);
  }
  void TearDown() override {
    // Both recordsets are released before the base classes take the database down.
    rows.reset();
    header.reset();
    NotesEditorTest::TearDown();
  }
  // The rows as another connection reads them: DESCRIZION, TIPO and the VAT columns.
  QStringList savedRows() {
    auto other = inst->open(clientiPath());
    auto rs = Recordset::create();
    rs->Open(
        "SELECT DESCRIZION, TIPO, CODICE_IVA, ALIQCOD, PERC_IND, UNITA_MIS1 FROM "
        "tbNoteRighe WHERE NUMERO_DOC = 42 ORDER BY SQZ",
        other, platform::db::adOpenKeyset, platform::db::adLockReadOnly);
    QStringList out;
    // One string for each row, with null and empty fields looking the same. "Ritiro
    // imballi||22|A22|0|" has no TIPO and, after the last bar, no UNITA_MIS1.
    for (; !rs->eof(); rs->MoveNext())
      out << rs->field(0).Value().toString() + "|" + rs->field(1).Value().toString() + "|" +
                 QString::number(rs->field(2).Value().toDouble()) + "|" +
                 rs->field(3).Value().toString() + "|" +
                 QString::number(rs->field(4).Value().toDouble()) + "|" +
                 rs->field(5).Value().toString();
    return out;
  }
  // Saving is expected to close the window in these modes: no Esc follows the click, and withNotes
  // reports a window that stays open. In mode 12 the same tool leaves it open.
  bool typeNotes(int mode, const QString& text, bool save) {
    bool editable = true;
    return docNote(mode, rows, QString(), header, editable, [&](frmVAgend* frm) {
      EXPECT_EQ(frm->Tag(), "Note Documento");
      EXPECT_TRUE(tool(frm, "Salva Conf.")->visible());
      EXPECT_TRUE(tool(frm, "E.I.")->visible());
      EXPECT_FALSE(tool(frm, "Grassetto")->visible());
      EXPECT_NEAR(ui::Width(frm), 5860, 30);
      frm->RichTextBox1->setText(text);
      if (save)
        testsupport::click(tool(frm, "Salva Conf."));
      else
        QTest::keyClick(frm->RichTextBox1, Qt::Key_Escape);
    });
  }

  Recordset::Ptr header, rows;
};

TEST_P(DocumentNotesTest, EveryNonBlankLineBecomesARowOnlyThroughSalvaConf) {
  const QString text = QStringLiteral(
      "Consegna al piano terra\n\nl'ordine segue il preventivo\n   \n\nRitiro imballi");
  // The same text is first left with Esc. That it adds no rows shows that the rows below come from
  // the save tool.
  EXPECT_TRUE(typeNotes(9, text, false));
  EXPECT_TRUE(savedRows().isEmpty());
  EXPECT_TRUE(typeNotes(9, text, true));
  // Of the six lines only three have text. Empty lines and the one made of blanks give no row, and
  // the order is kept.
  EXPECT_EQ(savedRows(),
            (QStringList{"Consegna al piano terra||22|A22|0|",
                         "l'ordine segue il preventivo||22|A22|0|", "Ritiro imballi||22|A22|0|"}));
  // The caller's recordset ends on the last added row, so a grid bound to it would show the new
  // notes.
  EXPECT_EQ(rows->AbsolutePosition(), rows->RecordCount());
}

TEST_P(DocumentNotesTest, ALongLineGivesOneRowPerDisplayedLineOfAtMostFiftyCharacters) {
  QStringList words;
  // "parola0" to "parola29" with single blanks between them make 259 characters, so at 50 to a row
  // at least six rows are needed. The exact breaks depend on the font, which is why the test asks
  // only for two or more.
  for (int i = 0; i < 30; ++i) words << QStringLiteral("parola%1").arg(i);
  EXPECT_TRUE(typeNotes(9, words.join(u' '), true));
  const QStringList saved = savedRows();
  ASSERT_GE(saved.size(), 2);
  QString joined;
  for (const QString& row : saved) {
    const QString description = row.section(u'|', 0, 0);
    EXPECT_LE(description.size(), 50);
    joined += description;
  }
  // The blank at a line break may be dropped, so the texts are compared without blanks. This still
  // shows that no word was lost, doubled or moved.
  EXPECT_EQ(joined.remove(u' '), words.join(QString()));
}

TEST_P(DocumentNotesTest, JobOrderNotesAreDescriptiveRowsAndEscAddsNothing) {
  EXPECT_TRUE(typeNotes(14, QStringLiteral("Prima nota\n\nSeconda nota"), false));
  EXPECT_TRUE(savedRows().isEmpty());
  // Saving a text of blanks only closes the window and adds nothing. It runs before the real save,
  // so a row made here could not be mistaken for a later one.
  EXPECT_TRUE(typeNotes(14, QStringLiteral("   \n  "), true));
  EXPECT_TRUE(savedRows().isEmpty());
  EXPECT_TRUE(typeNotes(14, QStringLiteral("Prima nota\n\nSeconda nota"), true));
  // Unlike in mode 9, TIPO is V here, while the VAT columns come from the header in the same way.
  EXPECT_EQ(savedRows(), (QStringList{"Prima nota|V|22|A22|0|", "Seconda nota|V|22|A22|0|"}));
}

// A derived fixture does not inherit the tests of its base, so each suite needs its own
// instantiation. Without one its TEST_P cases would not run.
ZUMEL_BOTH_BACKENDS(NotesEditorTest);
ZUMEL_BOTH_BACKENDS(NotesFileTest);
ZUMEL_BOTH_BACKENDS(DocumentNotesTest);

}  // namespace
