// Envelope printing on the envelope module "B", read back from the PDF: the offsets of the
// module, the attention line from the contact combo, the alternative address, the envelope
// window's boxes, the print dialog of batch runs and the missing background picture.

#include "print/stampbusta.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTimer>
#include <cmath>
#include <functional>

#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "parties/frmBusta.h"
#include "pickers/module.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/maskedbox.h"
#include "print/frmSModST.h"
#include "print/layout.h"
#include "print/module.h"
#include "tests/print/pdf_lines.h"
#include "tests/print/pdfprint_fixture.h"
#include "tests/support/record_pickers.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using pdfprinttest::PdfPrintTest;

// A printed word and where its box begins, in points.
struct PrintedWord {
  QString text;
  double left = 0;
  double top = 0;
};

// Fixture with one envelope module "B", a counterparty record held in memory and a contact combo.
// A test changes one of these, calls stamp(), and reads the result from the PDF at `paper`.
class StampBustaTest : public PdfPrintTest {
 protected:
  void SetUp() override {
    PdfPrintTest::SetUp();
    print::registerModule();
    pickers::registerModule();
    core::Session& s = core::session();
    s.NumUtente = 7;
    auto dict = inst->open(s.PathAltro + "DIZIONARI.mdf");
    // The dictionary must be filled before DizionAC reads it. The tests compare boxes with
    // DizionMsg texts by number, so an unloaded dictionary would make those comparisons worthless.
    ASSERT_TRUE(core::loadDictionary(*dict, core::dictionaryDataDir(), nullptr).isEmpty());
    ASSERT_EQ(core::DizionAC(1), 0);
    ximpostaz = inst->open(s.PathDitta + "XIMPOSTAZ.mdf");
    ximpostaz->Execute("INSERT INTO tbMConf1 (CNT1, TOTMOD, STRINGA1) VALUES ('B', 1, 'Busta')");
    // PRVW is 0 here, so a run goes straight to the printer; the batch test sets it to -1 to get
    // the dialog. Both offsets start at 0, which gives the offset test its reference print.
    ximpostaz->Execute(
        "INSERT INTO tbMConf (MODD, CNT1, PRVW, TIPOSTAMP, TIPOSTAMP1, NUMCOPIE, CNT2, CNT22, "
        "POLLICI, XBUSTA, YBUSTA, ORIENT90) VALUES (1, 'B', 0, 1, 'Ufficio', 1, -1, 0, 12, 0, 0, "
        "0)");
    int n = 0;
    for (const auto& [caption, campo, line, column] :
         {std::tuple{"Riferimento", "PERS_RIF", 11, 55},
          std::tuple{"Nominativo", "NOMINATIVO", 12, 55},
          std::tuple{"Indirizzo", "INDIRIZZO", 13, 55}, std::tuple{"Nazione", "NAZIONE1", 15, 55}})
      ximpostaz->Execute(
          "INSERT INTO tbModuli (MODD, CNT1, CNT0, CNT2, CNT3, STRINGA1, CAMPO, INIZIO_RIG, "
          "INIZIO_COL, RIGHE, COLONNE, COMPRESSO, FORMATO) VALUES (1, 'B', ?, -1, 'E', ?, ?, ?, "
          "?, 0, 40, 0, '')",
          {++n, QString::fromLatin1(caption), QString::fromLatin1(campo), line, column});
    background = native(print::moduleFolder() + "MODBUST.bmp");
    ASSERT_TRUE(platform::fs::makePath(print::moduleFolder()));
    // The module needs its background picture in place: without this copy a run stops with message
    // 216, as the table of nothing-printed cases checks.
    ASSERT_TRUE(QFile::copy(core::installationDataFile("modules/MODBUST.bmp"), background));
    counterparty = std::make_unique<db::DataControl>(nullptr, "DatCF");
    counterparty->setRecordset(record());
    contacts.addItems({"Alla c.a. del sig. Bianchi", "Ufficio acquisti"});
    // The combo must be visible. With a hidden one, StampBusta in mode 1 merely prepares the
    // attention line and returns without printing.
    contacts.show();
  }
  void TearDown() override {
    // The data control and the connection are let go before the base fixture takes down what they
    // were built on.
    counterparty.reset();
    ximpostaz.reset();
    PdfPrintTest::TearDown();
  }

  // The counterparty: its address and, with `alternative`, the head office's as the
  // alternative address.
  static db::RecordsetPtr record(bool alternative = false) {
    // Built from appended fields and never tied to a connection, so the tests can alter or delete
    // the record without touching a database.
    auto rs = db::Recordset::create();
    for (const char* text : {"NOMINATIVO", "INDIRIZZO", "NAZIONE", "NAZIONE1", "PERS_RIF",
                             "NOMINATIVO1", "INDIRIZZO1", "TIPOSEDE"})
      rs->appendField(QString::fromLatin1(text), db::FieldType::Text, 60);
    rs->appendField(QStringLiteral("CODICE"), db::FieldType::Integer);
    rs->Open();
    rs->AddNew();
    rs->fields()["CODICE"].setValue(12);
    rs->fields()["NOMINATIVO"].setValue(QStringLiteral("ROSSI"));
    rs->fields()["INDIRIZZO"].setValue(QStringLiteral("Via Roma"));
    rs->fields()["NAZIONE"].setValue(QStringLiteral("Italia"));
    rs->fields()["NAZIONE1"].setValue(QStringLiteral("Svizzera"));
    rs->fields()["PERS_RIF"].setValue(QStringLiteral("Ufficio acquisti"));
    // This field alone separates the two kinds of record. INDIRIZZO1 is filled in both, yet with
    // an empty NOMINATIVO1 the print keeps Via Roma; with ROSSI SEDE it takes Corso Milano.
    rs->fields()["NOMINATIVO1"].setValue(alternative ? QStringLiteral("ROSSI SEDE") : QString());
    rs->fields()["INDIRIZZO1"].setValue(QStringLiteral("Corso Milano"));
    // Entry 1 of the site types: the seat whose address is the alternative one.
    rs->fields()["TIPOSEDE"].setValue(QStringLiteral("Sede Amministrativa"));
    rs->Update();
    return rs;
  }

  // The words of the first page of a PDF with their places.
  static QList<PrintedWord> words(const QString& pdf) {
    QList<PrintedWord> out;
    std::unique_ptr<Poppler::Document> d = Poppler::Document::load(pdf);
    // A missing, unreadable or empty PDF gives an empty list, so callers check for that before
    // they trust a word that was not found.
    if (!d || d->numPages() == 0) return out;
    // Poppler splits the text at blanks, so "Via Roma" arrives as two entries. Searches therefore
    // use single words such as Roma or acquisti.
    for (const std::unique_ptr<Poppler::TextBox>& box : d->page(0)->textList())
      out << PrintedWord{box->text(), box->boundingBox().left(), box->boundingBox().top()};
    return out;
  }
  static const PrintedWord* find(const QList<PrintedWord>& list, const QString& text) {
    // Returns the first match as a pointer into the caller's list, valid as long as that list
    // lives and is not changed; null when the word is absent.
    for (const PrintedWord& w : list)
      if (w.text == text) return &w;
    return nullptr;
  }

  // Calls StampBusta while `act` plays the print dialog when it shows.
  int stamp(int mode, const std::function<void(print::frmSModST&)>& act = {}) {
    // Cleared on every call, so the flag tells about this run and not an earlier one in the same
    // test.
    dialogShown = false;
    QTimer player;
    player.setSingleShot(true);
    QObject::connect(&player, &QTimer::timeout, [&] {
      // The timer fires once. If another window, or none, is modal at that moment, `act` is not
      // run and dialogShown stays false.
      if (auto* w = qobject_cast<print::frmSModST*>(QApplication::activeModalWidget())) {
        dialogShown = true;
        if (act) act(*w);
      }
    });
    // The timer has to be started before the call, because the modal dialog holds StampBusta until
    // it is closed. Its event loop is what lets the timer fire.
    if (act) player.start(0);
    print::StampBusta(mode, 1, counterparty.get(), QStringLiteral("tbClienti"), &contacts);
    // StampBusta takes the mode by reference and may change it: a cancelled dialog turns 3 into 0,
    // and a completed run leaves it alone. Returning it lets a test check this.
    return mode;
  }
  // Queues the reply to a yes/no box. It must be called before stamp(), since the box would be
  // waiting for an answer inside that call.
  void printed(bool yes = true) { ui::Dialogs::queueAnswer(yes ? ui::vbYes : ui::vbNo); }

  db::ConnectionPtr ximpostaz;
  std::unique_ptr<db::DataControl> counterparty;
  QComboBox contacts;
  QString background;
  bool dialogShown = false;
};

TEST_P(StampBustaTest, OffsetsMoveEveryField) {
  // Entry 1 is "Ufficio acquisti", so acquisti must be printed and Bianchi, from entry 0, must
  // not.
  contacts.setCurrentIndex(1);
  printed();
  stamp(1);
  const QList<PrintedWord> plain = words(paper);
  ASSERT_FALSE(plain.isEmpty()) << boxTexts().join('\n').toStdString();
  // Without this, a second run that printed nothing would leave the first PDF to be read again as
  // the moved one.
  QFile::remove(paper);
  ximpostaz->Execute("UPDATE tbMConf SET XBUSTA = 2, YBUSTA = 3 WHERE CNT1 = 'B'");
  printed();
  stamp(1);
  const QList<PrintedWord> moved = words(paper);
  for (const char* text : {"ROSSI", "Roma", "Svizzera", "acquisti"}) {
    SCOPED_TRACE(text);
    const PrintedWord* a = find(plain, text);
    const PrintedWord* b = find(moved, text);
    // Guards the pointers used next; a word missing from either print ends the test here.
    ASSERT_TRUE(a && b);
    // 240 twips (12 points) right, 720 twips (36 points) down.
    EXPECT_NEAR(b->left - a->left, 12, 0.5);
    EXPECT_NEAR(b->top - a->top, 36, 0.5);
  }
  // The attention line is the combo's text.
  EXPECT_TRUE(find(plain, "Bianchi") == nullptr);
}

TEST_P(StampBustaTest, FirstCallWithTheComboHiddenOnlyPreparesTheAttentionLine) {
  contacts.hide();
  // As the counterparty window calls it, through the opener of the registry.
  QVariantList args{1, 1, QVariant::fromValue(counterparty.get()), QString(),
                    QVariant::fromValue(&contacts)};
  // The arguments travel as a list of variants, and the mode can be read back from its first place
  // afterwards.
  ASSERT_TRUE(core::openWindow("StampBusta", args));
  EXPECT_EQ(args.value(0).toInt(), 1);
  // The call itself makes the combo visible, so the user can check the attention line and a second
  // call can print.
  EXPECT_FALSE(contacts.isHidden());
  // The combo began on its first entry; it now shows the text in the record's PERS_RIF.
  EXPECT_EQ(contacts.currentText(), "Ufficio acquisti");
  EXPECT_FALSE(QFile::exists(paper));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
}

TEST_P(StampBustaTest, AlternativeAddressPrintsTheSuffixedFields) {
  // Replaces the recordset of the set-up with one whose NOMINATIVO1 is filled, which switches name
  // and street to the fields ending in 1.
  counterparty->setRecordset(record(true));
  contacts.setCurrentIndex(0);
  printed();
  stamp(1);
  QStringList lines;
  // value(0) yields an empty page when the PDF is missing, so a failed print shows up as failed
  // checks and not as an index out of range.
  for (const QString& l : printtest::pdfPageLines(paper).value(0)) lines << l;
  EXPECT_TRUE(lines.contains("ROSSI SEDE")) << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains("Corso Milano")) << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains("Svizzera")) << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains("Alla c.a. del sig. Bianchi")) << lines.join('|').toStdString();
}

TEST_P(StampBustaTest, EnvelopeWindowGivesTheAddress) {
  parties::frmBusta window;
  // Mode 2 reads the address from the window registered under this key, so it must be added before
  // stamp(2).
  core::formAperti().Add(&window, "Duecento");
  window.MaskEdBox[0]->setText("Att. Verdi");
  window.MaskEdBox[1]->setText("BIANCHI SPA");
  window.MaskEdBox[2]->setText("Piazza Duomo");
  window.MaskEdBox[6]->setText("Francia");
  printed();
  stamp(2);
  QStringList lines;
  for (const QString& l : printtest::pdfPageLines(paper).value(0)) lines << l;
  // The whole page is compared, in order. The record in the data control names ROSSI, so any line
  // taken from there and not from the boxes would break the equality.
  EXPECT_EQ(lines, QStringList({"Att. Verdi", "BIANCHI SPA", "Piazza Duomo", "Francia"}));
}

// The envelope window opened from the suppliers window: a blank name gives message 193 and no
// print; a print goes through that window's data control and salutation list, empties every
// box and keeps the salutation until the next activation sets message 1507 again.
TEST_P(StampBustaTest, TheEnvelopeWindowPrintsForItsCallerAndEmptiesItsBoxes) {
  QDialog suppliers;
  // ApriBusta receives just the key of the calling window. The data control and the combo are
  // therefore children of that dialog and carry the names DatCF and Combo5, by which they can be
  // found.
  auto* dat = new db::DataControl(&suppliers, "DatCF");
  dat->setRecordset(record());
  auto* salutations = new QComboBox(&suppliers);
  salutations->setObjectName("Combo5");
  salutations->addItems({"Spett.le", "Gentile"});
  salutations->show();
  core::formAperti().Add(&suppliers, "Cinquantuno");
  parties::frmBusta window;
  // Set up before ApriBusta because that call does not return until the window is closed; these
  // steps run while it is open, and the cancel at their end lets the test go on.
  testsupport::whenPickerShown<parties::frmBusta>([&](parties::frmBusta& p) {
    QApplication::setActiveWindow(&p);
    EXPECT_EQ(core::formAperti().find("Duecento"), &p);
    EXPECT_EQ(p.Text2->text(), core::DizionMsg(1507));
    // Blanks count as no name. The refusal must leave the other boxes filled, so the user does not
    // have to type the street again.
    p.MaskEdBox[1]->setText("   ");
    p.MaskEdBox[2]->setText("Piazza Duomo");
    p.Stampa();
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(193)}));
    EXPECT_FALSE(QFile::exists(paper));
    EXPECT_EQ(p.MaskEdBox[2]->text(), "Piazza Duomo");
    ui::Dialogs::clearShown();
    p.MaskEdBox[1]->setText("BIANCHI SPA");
    p.Text2->setText("Gentili Signori");
    printed();
    p.Stampa();
    QStringList lines;
    for (const QString& l : printtest::pdfPageLines(paper).value(0)) lines << l;
    EXPECT_TRUE(lines.contains("BIANCHI SPA")) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains("Piazza Duomo")) << lines.join('|').toStdString();
    for (platform::ui::MaskEdBox* b : p.MaskEdBox) EXPECT_TRUE(b->text().isEmpty());
    EXPECT_EQ(p.Text2->text(), "Gentili Signori");
    // The activation event is sent directly, so the check does not depend on a window system
    // giving the focus back.
    QEvent activated(QEvent::WindowActivate);
    QApplication::sendEvent(&p, &activated);
    EXPECT_EQ(p.Text2->text(), core::DizionMsg(1507));
    p.cancel();
  });
  parties::ApriBusta(window, "Stampa Busta (Sede Legale)", "Cinquantuno");
  EXPECT_EQ(window.windowTitle(), "Stampa Busta (Sede Legale)");
  EXPECT_FALSE(core::formAperti().contains("Duecento"));
  // The dialog is a local object; its entry is taken out of the registry before it is destroyed.
  core::formAperti().discard("Cinquantuno", &suppliers);
}

TEST_P(StampBustaTest, BatchRunShowsTheDialogOnceAndACancelStopsIt) {
  ximpostaz->Execute("UPDATE tbMConf SET PRVW = -1 WHERE CNT1 = 'B'");
  // The first envelope: the dialog, then a direct print.
  EXPECT_EQ(stamp(3, [](print::frmSModST& w) { QTest::keyClick(&w, Qt::Key_F8); }), 3);
  EXPECT_TRUE(dialogShown);
  ASSERT_TRUE(QFile::exists(paper));
  // Removed after each print so that the next check for the file speaks of the next run alone.
  QFile::remove(paper);
  // The following ones print without it.
  EXPECT_EQ(stamp(4, [](print::frmSModST& w) { QTest::keyClick(&w, Qt::Key_Escape); }), 4);
  // The script for mode 4 would press Escape and cancel if a dialog came up. A printed file and a
  // false flag together show that none did.
  EXPECT_FALSE(dialogShown);
  EXPECT_TRUE(QFile::exists(paper));
  QFile::remove(paper);
  // A cancel returns mode 0 and prints nothing.
  EXPECT_EQ(stamp(3, [](print::frmSModST& w) { QTest::keyClick(&w, Qt::Key_Escape); }), 0);
  EXPECT_TRUE(dialogShown);
  EXPECT_FALSE(QFile::exists(paper));
}

struct NothingCase {
  const char* name;
  const char* setup;  // a statement on XIMPOSTAZ, or empty
  bool removePicture;
  bool emptyRecord;
  int message;  // 0: none
};
// The cases run in this order on one fixture, and what a case changes stays changed for those
// after it. The DELETE thus has to follow the UPDATE, which needs the row of module "B".
const NothingCase kNothingCases[] = {
    {"NoBackgroundPicture", "", true, false, 216},
    {"NullOffset", "UPDATE tbMConf SET XBUSTA = NULL WHERE CNT1 = 'B'", false, false, 0},
    {"NoEnvelopeModule", "DELETE FROM tbMConf WHERE CNT1 = 'B'", false, false, 161},
    {"NoRecord", "", false, true, 4},
};

TEST_P(StampBustaTest, NothingIsPrintedWhereTheDesignSays) {
  for (const NothingCase& c : kNothingCases) {
    SCOPED_TRACE(c.name);
    if (*c.setup) ximpostaz->Execute(QString::fromLatin1(c.setup));
    if (c.removePicture) QFile::remove(background);
    if (c.emptyRecord) {
      auto rs = record();
      // Deleting the single row leaves a recordset that is open but has no current record.
      rs->Delete();
      rs->MoveFirst();
      counterparty->setRecordset(rs);
    }
    ui::Dialogs::clearShown();
    // Messages 161 and 4 end the run before any question is put, so no answer is queued for them.
    if (c.message != 161 && c.message != 4) printed();
    stamp(1);
    EXPECT_FALSE(QFile::exists(paper));
    // With message 0 the absence of the PDF is the whole check; no box is asked for or ruled out.
    if (c.message) {
      EXPECT_TRUE(boxTexts().join('\n').contains(core::DizionMsg(c.message)))
          << boxTexts().join('\n').toStdString();
    }
    // The script is restarted so that an answer left over from one case does not reach the next.
    ui::Dialogs::stopScript();
    ui::Dialogs::startScript();
  }
}

ZUMEL_BOTH_BACKENDS(StampBustaTest);

}  // namespace
