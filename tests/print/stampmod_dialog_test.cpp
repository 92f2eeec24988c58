// The module print run through the print dialog, as a real window: a preview writes the
// workstation's PDF of the printed module, opens it and puts the user's printer back; a direct
// print from the dialog prints the module number chosen there on the chosen printer.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTimer>

#include "core/session/session.h"
#include "pickers/module.h"
#include "platform/db/recordset.h"
#include "print/elabprvw.h"
#include "print/frmSModST.h"
#include "print/module.h"
#include "print/stampmod.h"
#include "tests/print/pdf_lines.h"
#include "tests/print/pdfprint_fixture.h"

namespace {

namespace db = platform::db;
using pdfprinttest::PdfPrintTest;

// Fixture with two modules for letter "T" that differ in their first line of text, so a PDF shows
// by itself which module was printed. The document and its rows are made in memory; the module
// layouts come from the database.
class StampModDialogTest : public PdfPrintTest {
 protected:
  void SetUp() override {
    PdfPrintTest::SetUp();
    print::registerModule();
    pickers::registerModule();
    // The user number becomes part of the preview's file name: user 7 writes APPOGGIO7.PDF.
    core::session().NumUtente = 7;
    ximpostaz = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
    ximpostaz->Execute("INSERT INTO tbMConf1 (CNT1, TOTMOD, STRINGA1) VALUES ('T', 2, 'Bolle')");
    for (int module : {1, 2}) {
      // PRVW is -1 for both modules, which makes StampMod show its dialog. "Ufficio" is the
      // printer that must be current again after each run.
      ximpostaz->Execute(
          "INSERT INTO tbMConf (MODD, CNT1, PRVW, TIPOSTAMP1, NUMCOPIE, CNT2, POLLICI) VALUES "
          "(?, 'T', -1, 'Ufficio', 1, -1, 12)",
          {module});
      int n = 0;
      for (const auto& [kind, campo, row, righe] :
           {std::tuple{"T", module == 1 ? "Primo modulo" : "Secondo modulo", 1, 0},
            std::tuple{"E", "NUMERO", 2, 0}, std::tuple{"I", "DESCRIZION", 5, 10}})
        ximpostaz->Execute(
            "INSERT INTO tbModuli (MODD, CNT1, CNT0, CNT2, CNT3, STRINGA1, CAMPO, INIZIO_RIG, "
            "INIZIO_COL, RIGHE, COLONNE, COMPRESSO) VALUES (?, 'T', ?, -1, ?, '', ?, ?, 1, ?, 30, "
            "0)",
            {module, ++n, QString::fromLatin1(kind), QString::fromLatin1(campo), row, righe});
    }
  }
  void TearDown() override {
    // The connection is released before the base fixture takes down the databases.
    ximpostaz.reset();
    PdfPrintTest::TearDown();
  }

  // A document of letter "T" (its header and its rows, made in memory).
  static db::RecordsetPtr document() {
    auto rs = db::Recordset::create();
    for (const char* text : {"NUMERO", "DATA", "NOMIN_CF"})
      rs->appendField(QString::fromLatin1(text), db::FieldType::Text, 60);
    for (const char* number : {"CODICE_CF", "NUMDEC"})
      rs->appendField(QString::fromLatin1(number), db::FieldType::Integer);
    rs->Open();
    rs->AddNew();
    rs->fields()["NUMERO"].setValue(QStringLiteral("77"));
    rs->fields()["DATA"].setValue(QStringLiteral("15032026"));
    rs->fields()["NOMIN_CF"].setValue(QStringLiteral("Rossi Impianti"));
    rs->fields()["CODICE_CF"].setValue(12);
    rs->fields()["NUMDEC"].setValue(2);
    rs->Update();
    return rs;
  }
  static db::RecordsetPtr rows() {
    auto rs = db::Recordset::create();
    rs->appendField(QStringLiteral("DESCRIZION"), db::FieldType::Text, 60);
    for (const char* number : {"NUMERO", "QUANTITA", "PREZZ_VEND"})
      rs->appendField(QString::fromLatin1(number), db::FieldType::Double);
    rs->Open();
    rs->AddNew();
    rs->fields()["DESCRIZION"].setValue(QStringLiteral("Consegna"));
    rs->fields()["NUMERO"].setValue(0);
    rs->fields()["QUANTITA"].setValue(1);
    rs->fields()["PREZZ_VEND"].setValue(0);
    rs->Update();
    return rs;
  }

  // Prints the document with letter "T" while `act` plays the print dialog once shown.
  void stamp(const std::function<void(print::frmSModST&)>& act) {
    bool shown = false;
    QTimer player;
    player.setSingleShot(true);
    QObject::connect(&player, &QTimer::timeout, [&] {
      // Acts on the print dialog and nothing else: another modal window would leave `shown` false
      // and fail the check at the end.
      if (auto* w = qobject_cast<print::frmSModST*>(QApplication::activeModalWidget())) {
        shown = true;
        act(*w);
      }
    });
    // Started before StampMod, which blocks in the dialog's event loop; that loop delivers the
    // timeout.
    player.start(0);
    QString letter = QStringLiteral("T");
    print::StampMod(letter, QString(), nullptr, document(), rows());
    // This matters most for the cancelled run, whose checks all look for absent output and would
    // also pass if the dialog had never opened.
    EXPECT_TRUE(shown);
  }

  db::ConnectionPtr ximpostaz;
};

TEST_P(StampModDialogTest, PreviewWritesOpensAndPutsThePrinterBack) {
  // F7 in the dialog asks for a preview, F8 for a direct print, and Escape closes it without
  // either.
  stamp([](print::frmSModST& w) { QTest::keyClick(&w, Qt::Key_F7); });
  const QString preview = native(print::previewFolder() + "\\APPOGGIO7.PDF");
  const QList<printtest::PageLines> pages = printtest::pdfPageLines(preview);
  // An ASSERT, since the page is indexed next. It also proves that the preview exists, without
  // which canonicalFilePath would return an empty string on both sides of the later comparison.
  ASSERT_EQ(pages.size(), 1) << preview.toStdString();
  EXPECT_EQ(pages[0].value(1), QStringLiteral("Primo modulo"));
  EXPECT_EQ(pages[0].value(2), QStringLiteral("77"));
  EXPECT_EQ(pages[0].value(5), QStringLiteral("Consegna"));
  const QStringList args = argumentsOf("xdg-open");
  ASSERT_EQ(args.size(), 1);
  // Canonical paths are compared because the same file may be written in different ways, for
  // example through a link.
  EXPECT_EQ(QFileInfo(args[0]).canonicalFilePath(), QFileInfo(preview).canonicalFilePath());
  EXPECT_EQ(current(), "Ufficio");
  // A preview goes to its own PDF; nothing may reach the printer's output as well.
  EXPECT_FALSE(QFile::exists(paper));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
}

TEST_P(StampModDialogTest, DirectPrintTakesTheModuleChosenInTheDialog) {
  stamp([](print::frmSModST& w) {
    // The combo counts from 0, so index 1 is module 2, and the print must begin with "Secondo
    // modulo" although the dialog was opened for the default choice.
    w.Combo3->setCurrentIndex(1);
    QTest::keyClick(&w, Qt::Key_F8);
  });
  const QList<printtest::PageLines> pages = printtest::pdfPageLines(paper);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].value(1), QStringLiteral("Secondo modulo"));
  EXPECT_EQ(current(), "Ufficio");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
}

TEST_P(StampModDialogTest, ClosedDialogPrintsNothing) {
  stamp([](print::frmSModST& w) { QTest::keyClick(&w, Qt::Key_Escape); });
  EXPECT_FALSE(QFile::exists(paper));
  // Both possible outputs are checked, the preview file as well as the printed page, since either
  // could be left behind by a run that stops too late.
  EXPECT_FALSE(QFile::exists(native(print::previewFolder() + "\\APPOGGIO7.PDF")));
  EXPECT_EQ(current(), "Ufficio");
}

ZUMEL_BOTH_BACKENDS(StampModDialogTest);

}  // namespace
