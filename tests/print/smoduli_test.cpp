// The module layout designer opened by its opener on a new installation of either backend:
// adding and deleting modules, the printer and ordering of a module, the envelope's settings,
// the picture editor and the layout listing, played through the window's controls.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <optional>

#include "core/text/dizion.h"
#include "office/docoffice.h"
#include "platform/fs/fs.h"
#include "platform/report/viewer.h"
#include "platform/ui/maskedbox.h"
#include "print/frmSttpV.h"
#include "print/layout.h"
#include "tests/print/smoduli_fixture.h"
#include "tests/support/stand_in.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using smodulitest::DesignerTest;
using smodulitest::FieldRow;
using testsupport::boxTexts;

// Plays the designer's toolbar and settings through the real window and compares messages, widgets
// and stored rows. Most of the work starts from rows written for a kind, its modules and its
// fields, which open() and choose() then load; later steps change the shown module through Combo3
// or press a tool. Answers to questions must be queued before the click that asks them, and the
// list of shown texts is cleared where earlier messages would spoil a comparison. The file dialog
// and the external picture opener are replaced where a test reaches them.
const QList<FieldRow> kInvoiceFields = {{1, "T", "Titolo", "Fattura"},
                                        {2, "E", "Numero", "NUMERO", 3, 9},
                                        {3, "E", "Data", "DATA", 4, 9}};

// ---- Adding and deleting modules -------------------------------------------------------------

struct NewModuleCase {
  const char* name;
  const char* country;
  // Expected POLLICI of the new module; the rows from makeKind() hold 12 throughout, so the US
  // result of 11 cannot be a copy.
  int inches;
};
const NewModuleCase kNewModuleCases[] = {{"ItalianInstallation", "IT", 12},
                                         {"UsInstallation", "US", 11}};

// Module 1 is shown while module 9 is the last, each with its own fields. The new module 10 must
// hold Fattura, NUMERO and DATA, so the shown module is the source; a copy of the last would give
// Nono alone.
TEST_P(DesignerTest, NewModuleCopiesTheShownFieldsAndTheDesignedSettings) {
  for (const NewModuleCase& c : kNewModuleCases) {
    SCOPED_TRACE(c.name);
    // The country is set before open(), and the fixture's TearDown() sets it back to IT.
    core::session().IsoPaese = QString::fromLatin1(c.country);
    // makeKind() first deletes the kind's rows, so the second pass starts again from nine modules
    // although the first left ten.
    makeKind("F", "Fattura", 9);
    makeFields("F", 1, kInvoiceFields);
    makeFields("F", 9, {{1, "T", "Titolo", "Nono"}});
    open();
    ASSERT_NE(w, nullptr);
    choose("Fattura");
    EXPECT_EQ(w->Combo3->currentText(), "1");
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    clickTool("Nuovo");
    EXPECT_EQ(stored("SELECT TOTMOD FROM tbMConf1 WHERE CNT1 = 'F'").toInt(), 10);
    EXPECT_EQ(stored("SELECT POLLICI FROM tbMConf WHERE CNT1 = 'F' AND MODD = 10").toInt(),
              c.inches);
    for (const char* flag : {"PIVA", "PRVW"})
      EXPECT_NE(stored(QString("SELECT %1 FROM tbMConf WHERE CNT1 = 'F' AND MODD = 10").arg(flag))
                    .toInt(),
                0)
          << flag;
    for (const char* offset : {"XBUSTA", "YBUSTA"})
      EXPECT_EQ(stored(QString("SELECT %1 FROM tbMConf WHERE CNT1 = 'F' AND MODD = 10").arg(offset))
                    .toInt(),
                0)
          << offset;
    QStringList copied;
    QSqlQuery q =
        ximpostaz->exec("SELECT CAMPO FROM tbModuli WHERE CNT1 = 'F' AND MODD = 10 ORDER BY CNT0");
    while (q.next()) copied << q.value(0).toString();
    EXPECT_EQ(copied, QStringList({"Fattura", "NUMERO", "DATA"}));
    // The source keeps its three rows: they are copied, not moved.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM tbModuli WHERE CNT1 = 'F' AND MODD = 1").toInt(), 3);
    // The new module is shown.
    EXPECT_EQ(w->Combo3->currentText(), "10");
    EXPECT_EQ(w->Combo3->count(), 10);
    close();
  }
}

// Each refusal shows one message and asks nothing, so no answer is queued. The limit on new
// modules follows the module shown, not the count: with nine modules the test above adds a tenth
// while module 1 is shown, but with module 9 shown it is refused.
TEST_P(DesignerTest, NewAndDeleteAreRefusedWhereTheDesignSays) {
  makeKind("F", "Fattura", 9);
  makeFields("F", 1, kInvoiceFields);
  makeFields("F", 9, {{1, "T", "Titolo", "Nono"}});
  open();
  ASSERT_NE(w, nullptr);
  choose("Fattura");
  // Module 1 is never deleted.
  clickTool("Cancella");
  EXPECT_EQ(shownTexts(), QStringList{core::DizionMsg(283)});
  // A module that is not the last.
  ui::Dialogs::clearShown();
  w->Combo3->setCurrentIndex(1);
  testsupport::settle();
  EXPECT_EQ(w->Combo3->currentText(), "2");
  clickTool("Cancella");
  EXPECT_EQ(shownTexts(), QStringList{core::DizionMsg(284)});
  // No module after module 9.
  ui::Dialogs::clearShown();
  w->Combo3->setCurrentIndex(0);
  testsupport::settle();
  w->Combo3->setCurrentIndex(8);
  testsupport::settle();
  EXPECT_EQ(w->Combo3->currentText(), "9");
  clickTool("Nuovo");
  EXPECT_EQ(shownTexts(), QStringList{core::DizionMsg(282)});
  EXPECT_EQ(stored("SELECT TOTMOD FROM tbMConf1 WHERE CNT1 = 'F'").toInt(), 9);
  // The tools work again afterwards.
  EXPECT_TRUE(w->tool("Nuovo")->enabled());
}

// Three places must agree after a deletion: TOTMOD falls from 3 to 2, and the module's rows leave
// both tbModuli and tbMConf. Field rows left behind would come back under the next new module 3,
// which would count 5 of them (3 copied and 2 old) instead of 3.
TEST_P(DesignerTest, DeletingTheLastModuleRemovesAllItsRowsAndShowsModuleOne) {
  makeKind("F", "Fattura", 3);
  makeFields("F", 1, kInvoiceFields);
  makeFields("F", 3, {{1, "T", "Titolo", "Terzo"}, {2, "E", "Numero", "NUMERO"}});
  open();
  ASSERT_NE(w, nullptr);
  choose("Fattura");
  w->Combo3->setCurrentIndex(2);
  testsupport::settle();
  ASSERT_EQ(w->Combo3->currentText(), "3");
  ui::Dialogs::queueAnswer(ui::vbYes);
  clickTool("Cancella");
  EXPECT_EQ(stored("SELECT TOTMOD FROM tbMConf1 WHERE CNT1 = 'F'").toInt(), 2);
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbModuli WHERE CNT1 = 'F' AND MODD = 3").toInt(), 0);
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbMConf WHERE CNT1 = 'F' AND MODD = 3").toInt(), 0);
  EXPECT_EQ(w->Combo3->currentText(), "1");
  EXPECT_EQ(w->Combo3->count(), 2);
  EXPECT_EQ(w->DatModuli->recordset()->RecordCount(), 3);
  // A new module 3 starts from the shown module's rows only.
  ui::Dialogs::queueAnswer(ui::vbYes);
  clickTool("Nuovo");
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbModuli WHERE CNT1 = 'F' AND MODD = 3").toInt(), 3);
  // A "No" to the question changes nothing.
  w->Combo3->setCurrentIndex(2);
  testsupport::settle();
  ui::Dialogs::queueAnswer(ui::vbNo);
  clickTool("Cancella");
  EXPECT_EQ(stored("SELECT TOTMOD FROM tbMConf1 WHERE CNT1 = 'F'").toInt(), 3);
}

// ---- Printer, ordering, envelope settings ----------------------------------------------------

TEST_P(DesignerTest, PrinterChoiceStoresIndexAndName) {
  makeKind("F", "Fattura", 2);
  makeFields("F", 1, kInvoiceFields);
  ximpostaz->Execute(
      "UPDATE tbMConf SET TIPOSTAMP = 1, TIPOSTAMP1 = 'Ufficio' WHERE CNT1 = 'F' AND MODD = 1");
  // Vecchia is not in the fixture's fixed printer list, which holds Ufficio alone, so module 2
  // names a printer that cannot be found.
  ximpostaz->Execute(
      "UPDATE tbMConf SET TIPOSTAMP = 1, TIPOSTAMP1 = 'Vecchia' WHERE CNT1 = 'F' AND MODD = 2");
  makeFields("F", 2, kInvoiceFields);
  open();
  ASSERT_NE(w, nullptr);
  choose("Fattura");
  // Entry 0 stands for no printer of the module's own, so the installed printers start at 1 and
  // TIPOSTAMP 1 is Ufficio.
  EXPECT_EQ(w->Combo2->itemText(0), core::DizionMsg(1075));
  EXPECT_EQ(w->Combo2->currentText(), "Ufficio");
  EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
  // The first entry: no printer of its own.
  w->Combo2->setCurrentIndex(0);
  testsupport::settle();
  // Index and name are cleared together; a name left beside index 0 would contradict it.
  EXPECT_EQ(stored("SELECT TIPOSTAMP FROM tbMConf WHERE CNT1 = 'F' AND MODD = 1").toInt(), 0);
  EXPECT_EQ(stored("SELECT TIPOSTAMP1 FROM tbMConf WHERE CNT1 = 'F' AND MODD = 1").toString(), "");
  w->Combo2->setCurrentIndex(1);
  testsupport::settle();
  EXPECT_EQ(stored("SELECT TIPOSTAMP FROM tbMConf WHERE CNT1 = 'F' AND MODD = 1").toInt(), 1);
  EXPECT_EQ(stored("SELECT TIPOSTAMP1 FROM tbMConf WHERE CNT1 = 'F' AND MODD = 1").toString(),
            "Ufficio");
  // A printer no longer installed.
  w->Combo3->setCurrentIndex(1);
  testsupport::settle();
  EXPECT_EQ(shownTexts(), QStringList{core::DizionMsg(217)});
  // Showing the missing printer must not count as a choice: the combo is left without a selection
  // and the stored name Vecchia stays.
  EXPECT_EQ(w->Combo2->currentIndex(), -1);
  EXPECT_EQ(stored("SELECT TIPOSTAMP1 FROM tbMConf WHERE CNT1 = 'F' AND MODD = 2").toString(),
            "Vecchia");
}

TEST_P(DesignerTest, OrderingStoresNothingForTheFirstEntryAndCutsLongOnes) {
  // Coded list 87 as a company may hold it, in place of the installation's.
  auto dict = core::session().CnDizion;
  ASSERT_TRUE(dict);
  dict->Execute("DELETE FROM tbControlli WHERE CATEGORIA = 87");
  int n = 0;
  // In the braced list ++n is evaluated before the later n, because braces fix the order from left
  // to right. NUMERO and RIF1 both get 1, 2, 3.
  for (const char* text : {"Nessun ordinamento", "Codice articolo crescente", "Descrizione"})
    dict->Execute(
        "INSERT INTO tbControlli (CATEGORIA, NUMERO, STRINGA1, STRINGA2, RIF1) VALUES (87, ?, ?, "
        "?, ?)",
        {++n, QString::fromLatin1(text), QString::fromLatin1(text), n});
  makeKind("F", "Fattura", 1);
  makeFields("F", 1, kInvoiceFields);
  ximpostaz->Execute("UPDATE tbMConf SET ORDD = 'Descrizione' WHERE CNT1 = 'F'");
  open();
  ASSERT_NE(w, nullptr);
  choose("Fattura");
  ASSERT_EQ(w->Combo1->count(), 3);
  EXPECT_EQ(w->Combo1->currentText(), "Descrizione");
  EXPECT_TRUE(w->Combo1->isEnabled());
  w->Combo1->setCurrentIndex(1);
  testsupport::settle();
  // Of the entry's 25 characters the first 15 are stored, and the rest is cut off.
  EXPECT_EQ(stored("SELECT ORDD FROM tbMConf WHERE CNT1 = 'F'").toString(), "Codice articolo");
  w->Combo1->setCurrentIndex(0);
  testsupport::settle();
  EXPECT_EQ(stored("SELECT ORDD FROM tbMConf WHERE CNT1 = 'F'").toString(), "");
}

// The kind's letter decides the panel: B shows the envelope's boxes, hides the inches and disables
// the ordering, and F must bring the inches back. Going from B to F in one window checks that the
// panel is set both ways.
TEST_P(DesignerTest, EnvelopeShowsOffsetsAndRotationInPlaceOfInches) {
  makeKind("B", "Busta", 1);
  makeFields("B", 1, {{1, "E", "Nominativo", "NOMINATIVO", 12, 55, 1, 40}});
  makeKind("F", "Fattura", 1);
  makeFields("F", 1, kInvoiceFields);
  open();
  ASSERT_NE(w, nullptr);
  choose("Busta");
  EXPECT_EQ(w->Frame1->title(), " " + core::DizionMsg(1549) + " ");
  // The element type is written out because the pointers are of different classes, from which a
  // list type cannot be deduced.
  for (QWidget* shown : std::initializer_list<QWidget*>{w->MaskEdBox2, w->MaskEdBox4, w->Check8,
                                                        w->Label3, w->Label5})
    EXPECT_FALSE(shown->isHidden()) << shown->objectName().toStdString();
  EXPECT_TRUE(w->Option1->isHidden());
  EXPECT_TRUE(w->Option2->isHidden());
  EXPECT_FALSE(w->Combo1->isEnabled());
  EXPECT_EQ(w->Check8->text(), QString::fromUtf8("90°"));
  choose("Fattura");
  EXPECT_EQ(w->Frame1->title(), " " + core::DizionMsg(1548) + " ");
  EXPECT_TRUE(w->MaskEdBox2->isHidden());
  EXPECT_FALSE(w->Option2->isHidden());
  EXPECT_TRUE(w->Option2->isChecked());
}

// ---- Range checks of the settings ------------------------------------------------------------

struct SettingCase {
  const char* name;
  const char* box;
  const char* column;
  const char* typed;
  int expected;
  const char* range;  // the message's range, empty: no message
};
// A value out of range is replaced, not clipped: an offset of 51 becomes 0, not 50. Zero copies
// become 1 without a message.
const SettingCase kSettingCases[] = {
    {"OffsetAboveFifty", "MaskEdBox2", "XBUSTA", "51", 0, " (0-50)!"},
    {"OffsetInRange", "MaskEdBox4", "YBUSTA", "7", 7, ""},
    {"NoCopiesBecomeOne", "MaskEdBox3", "NUMCOPIE", "0", 1, ""},
};

TEST_P(DesignerTest, SettingBoxesMendValuesOutOfRange) {
  makeKind("B", "Busta", 1);
  makeFields("B", 1, {{1, "E", "Nominativo", "NOMINATIVO", 12, 55, 1, 40}});
  open();
  ASSERT_NE(w, nullptr);
  choose("Busta");
  for (const SettingCase& c : kSettingCases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    auto* box = testsupport::child<ui::MaskEdBox>(w, c.box);
    box->setFocus();
    testsupport::type(box, c.typed);
    testsupport::leave(box);
    testsupport::settle();
    const QString range = QString::fromLatin1(c.range);
    EXPECT_EQ(shownTexts(),
              range.isEmpty() ? QStringList() : QStringList{core::DizionMsg(276) + range});
    // The value is checked in the data control's record here, and in the table only after close()
    // has saved it.
    EXPECT_EQ(w->DatConf->recordset()->field(c.column).Value().toInt(), c.expected);
  }
  // Closing saves what the boxes hold.
  close();
  EXPECT_EQ(stored("SELECT YBUSTA FROM tbMConf WHERE CNT1 = 'B'").toInt(), 7);
  EXPECT_EQ(stored("SELECT NUMCOPIE FROM tbMConf WHERE CNT1 = 'B'").toInt(), 1);
}

// ---- Picture editor, layout listing ------------------------------------------------------------

class DesignerPictureTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    // A failed ASSERT in the base SetUp() returns from that function alone, so the state must be
    // tested before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(standIns.isValid());
    ASSERT_FALSE(standIns.add(QStringLiteral("xdg-open")).isEmpty());
  }
  testsupport::StandIns standIns;
};

struct PictureCase {
  const char* name;
  const char* letter;
  const char* picture;
  int message;  // 0: the picture is opened
};
// Two separate checks: a picture name that is empty or leaves the folder gives message 130, and
// the letters T, S and R give 274 even with the name that works for F.
const PictureCase kPictureCases[] = {
    {"PlainNameOfTheModuleFolder", "F", "MODFATT.bmp", 0},
    {"PathOutsideTheFolderIsRefused", "G", "..\\x.bmp", 130},
    {"NoPictureName", "A", "", 130},
    {"LetterT", "T", "MODFATT.bmp", 274},
    {"LetterS", "S", "MODFATT.bmp", 274},
    {"LetterR", "R", "MODFATT.bmp", 274},
};

TEST_P(DesignerPictureTest, ModuleToolOpensOnlyPicturesOfTheModuleFolder) {
  const QString folder = print::moduleFolder();
  ASSERT_TRUE(platform::fs::makePath(folder));
  const QString picture = platform::fs::nativePath(folder + "MODFATT.bmp");
  {
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two bytes are enough here, as the test follows the file's path and not its image.
    f.write("BM");
  }
  for (const PictureCase& c : kPictureCases) {
    SCOPED_TRACE(c.name);
    const QString letter = QString::fromLatin1(c.letter);
    makeKind(letter, QString("Tipo ") + c.name, 1);
    makeFields(letter, 1, kInvoiceFields);
    ximpostaz->Execute("UPDATE tbMConf SET LOGOAZIEND0 = ? WHERE CNT1 = ?",
                       {QString::fromLatin1(c.picture), letter});
  }
  open();
  ASSERT_NE(w, nullptr);
  for (const PictureCase& c : kPictureCases) {
    SCOPED_TRACE(c.name);
    choose(QString("Tipo ") + c.name);
    ui::Dialogs::clearShown();
    clickTool("Modulo");
    if (c.message == 0) {
      EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
      const QStringList got = standIns.nextCall("xdg-open").value_or(QStringList());
      ASSERT_EQ(got.size(), 1) << got.join('|').toStdString();
      // Canonical paths are compared so that different spellings of one path, through links or
      // dots, count as equal.
      EXPECT_EQ(QFileInfo(got[0]).canonicalFilePath(), QFileInfo(picture).canonicalFilePath());
      // The caption shows the module folder in lower case and the picture's name.
      EXPECT_TRUE(w->windowTitle().endsWith(folder.toLower() + "MODFATT.bmp"))
          << w->windowTitle().toStdString();
    } else {
      EXPECT_EQ(shownTexts(), QStringList{core::DizionMsg(c.message)});
      // A refused picture must not reach the opener at all.
      EXPECT_EQ(standIns.untaken("xdg-open"), 0);
    }
  }
}

// Renumbering closes the gaps and keeps the order: CNT0 4, 9 and 20 become 1, 2 and 3, each with
// its own CAMPO.
TEST_P(DesignerTest, RenumberingAndThePreviewSettingWriteTheirRows) {
  makeKind("F", "Fattura", 1);
  makeFields(
      "F", 1,
      {{4, "T", "Titolo", "Fattura"}, {9, "E", "Numero", "NUMERO"}, {20, "E", "Data", "DATA"}});
  open();
  ASSERT_NE(w, nullptr);
  choose("Fattura");
  // makeKind() writes PRVW as -1, so the tool starts checked; one click stores 0.
  EXPECT_TRUE(w->tool("Settaggi")->checked());
  clickTool("Sistema");
  EXPECT_EQ(shownTexts(), QStringList{core::DizionMsg(43)});
  QStringList order;
  QSqlQuery q = ximpostaz->exec("SELECT CNT0, CAMPO FROM tbModuli WHERE CNT1 = 'F' ORDER BY CNT0");
  while (q.next()) order << q.value(0).toString() + " " + q.value(1).toString();
  EXPECT_EQ(order, QStringList({"1 Fattura", "2 NUMERO", "3 DATA"}));
  clickTool("Settaggi");
  EXPECT_FALSE(w->tool("Settaggi")->checked());
  EXPECT_EQ(stored("SELECT PRVW FROM tbMConf WHERE CNT1 = 'F'").toInt(), 0);
}

TEST_P(DesignerTest, PictureFieldTakesItsPathFromTheFileDialog) {
  makeKind("F", "Fattura", 1);
  makeFields("F", 1, {{1, "L", "Logo"}, {2, "L", "Modulo Grafico"}});
  // No value stands for a cancelled dialog. The chooser reads the variable by reference, so each
  // later assignment sets what the next click returns.
  std::optional<QString> answer;
  office::setFileDialogChooser(
      [&](const QString&, const QString&, const QString&, const QString&) { return answer; });
  // The dialog answers with a path in the platform's form, while the table and Text5 must show the
  // Windows form.
  const QString logo = platform::fs::nativePath("C:\\LOGHI\\Logo.bmp");
  open();
  ASSERT_NE(w, nullptr);
  choose("Fattura");
  EXPECT_FALSE(w->Text5->isHidden());
  EXPECT_TRUE(w->tool("Selezione File")->enabled());
  answer = logo;
  clickTool("Selezione File");
  EXPECT_EQ(stored("SELECT LOGOAZIEND FROM tbMConf WHERE CNT1 = 'F'").toString(),
            "C:\\LOGHI\\Logo.bmp");
  EXPECT_EQ(w->Text5->text(), "C:\\LOGHI\\Logo.bmp");
  // The picture of the module itself goes into the second column.
  selectField(2);
  // The selected field decides the column: Logo writes LOGOAZIEND and Modulo Grafico writes
  // LOGOAZIEND1.
  answer = platform::fs::nativePath("C:\\LOGHI\\Modulo.bmp");
  clickTool("Selezione File");
  EXPECT_EQ(stored("SELECT LOGOAZIEND1 FROM tbMConf WHERE CNT1 = 'F'").toString(),
            "C:\\LOGHI\\Modulo.bmp");
  // A cancel asks before the path is cleared.
  answer.reset();
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  clickTool("Selezione File");
  EXPECT_EQ(shownTexts(), QStringList{core::DizionMsg(281)});
  EXPECT_EQ(stored("SELECT LOGOAZIEND1 FROM tbMConf WHERE CNT1 = 'F'").toString(),
            "C:\\LOGHI\\Modulo.bmp");
  ui::Dialogs::queueAnswer(ui::vbYes);
  clickTool("Selezione File");
  EXPECT_EQ(stored("SELECT LOGOAZIEND1 FROM tbMConf WHERE CNT1 = 'F'").toString(), "");
  // The chooser refers to the local answer, so it is removed before the function ends.
  office::setFileDialogChooser(nullptr);
}

TEST_P(DesignerTest, PreviewToolShowsTheLayoutListingOfTheShownModule) {
  makeKind("F", "Fattura", 2);
  makeFields("F", 1, kInvoiceFields);
  makeFields("F", 2, {{1, "T", "Titolo", "Secondo"}});
  open();
  ASSERT_NE(w, nullptr);
  choose("Fattura");
  clickTool("Stampa");
  EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
  QList<print::frmSttpV*> viewers;
  // The test holds no pointer to the viewer, so it is sought among all widgets. Exactly one must
  // exist, so a viewer left over from another test would fail here too.
  for (QWidget* each : QApplication::allWidgets())
    if (auto* v = qobject_cast<print::frmSttpV*>(each)) viewers << v;
  ASSERT_EQ(viewers.size(), 1);
  EXPECT_EQ(viewers[0]->Text1->text(), (core::session().PathStampe + "Moduli.rpt").toLower());
  EXPECT_EQ(viewers[0]->CARViewer1->pageCount(), 1);
  viewers[0]->close();
  testsupport::settle();
}

// What a new installation gives the envelope: its background picture in the module folder and
// a module at offset 0 with the address fields.
TEST_P(DesignerTest, NewInstallationHasTheEnvelopeModuleAndPicture) {
  EXPECT_TRUE(platform::fs::fileExists(print::moduleFolder() + "MODBUST.bmp"));
  for (const char* offset : {"XBUSTA", "YBUSTA"}) {
    const QVariant v =
        stored(QString("SELECT %1 FROM tbMConf WHERE CNT1 = 'B' AND MODD = 1").arg(offset));
    // A null would also convert to 0, so it is ruled out before the number is compared.
    EXPECT_FALSE(v.isNull()) << offset;
    EXPECT_EQ(v.toInt(), 0) << offset;
  }
  QStringList fields;
  QSqlQuery q = ximpostaz->exec("SELECT STRINGA1 FROM tbModuli WHERE CNT1 = 'B' ORDER BY CNT0");
  while (q.next()) fields << q.value(0).toString();
  EXPECT_EQ(fields, QStringList({"Riferimento", "Nominativo", "Indirizzo", "Cap",
                                 QString::fromUtf8("Località"), "Provincia", "Nazione"}));
}

ZUMEL_BOTH_BACKENDS(DesignerTest);
// A derived fixture is a suite of its own in GoogleTest, so it needs its own instantiation beside
// that of its base.
ZUMEL_BOTH_BACKENDS(DesignerPictureTest);

}  // namespace
