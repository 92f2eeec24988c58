// Printing files: PDFs rendered page by page on the current printer (a missing file stops
// the list), and the ".DOC" attachments converted by a stand-in LibreOffice on PATH, each
// file passed as one argument, then printed; the attachments window's "Stampa" reaches it.

#include "print/printpdfs.h"

#include <gtest/gtest.h>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "platform/db/recordset.h"
#include "print/module.h"
#include "print/pdfdriver.h"
#include "tests/print/pdfprint_fixture.h"

namespace {

namespace pp = platform::print;
namespace db = platform::db;
using pdfprinttest::PdfPrintTest;

class PrintFilesTest : public PdfPrintTest {
 protected:
  void SetUp() override {
    PdfPrintTest::SetUp();
    print::registerModule();
    selectPaper();
  }
  // The paper printer current. It prints to the edges of its sheet, so that a page printed on
  // it is the page as it was.
  static void selectPaper() {
    pp::Printer& printer = pp::currentPrinter();
    printer.select(pdfprinttest::printerEntry("Ufficio"));
    printer.qprinter().setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  }

  // A PDF under a designed (or native) path, written by the PDF writer: a page for each mark,
  // with a black square of an inch whose place tells the mark.
  static void makePdf(const QString& designed, const QList<int>& marks) {
    pp::Printer& printer = pp::currentPrinter();
    const QString before = printer.DeviceName();
    printer.select(pdfprinttest::printerEntry("PDFCreator"));
    const QString output = printer.pdfOutput();
    const QString target = native(designed);
    QDir().mkpath(QFileInfo(target).absolutePath());
    printer.setPdfOutput(target);
    QImage square(96, 96, QImage::Format_RGB32);
    square.fill(Qt::black);
    for (int i = 0; i < marks.size(); ++i) {
      if (i > 0) printer.NewPage();
      printer.PaintPicture(square, 1440.0 * marks[i], 720.0 * marks[i]);
    }
    printer.EndDoc();
    printer.setPdfOutput(output);
    if (before == QLatin1String("Ufficio"))
      selectPaper();
    else
      printer.select(pdfprinttest::printerEntry(before));
  }

  // A stand-in soffice: records its arguments and "converts" FILE.DOC by copying the PDF
  // FILE.pdf of the templates folder into --outdir.
  void officeStandIn() {
    ASSERT_FALSE(standIns
                     .add("soffice",
                          "out=''; prev=''; last=''\n"
                          "for a in \"$@\"; do\n"
                          "  [ \"$prev\" = --outdir ] && out=\"$a\"; prev=\"$a\"; last=\"$a\"\n"
                          "done\n"
                          "b=$(basename \"$last\"); b=\"${b%.*}\"\n"
                          "cp '" +
                              templates.path().toUtf8() + "'/\"$b\".pdf \"$out/$b.pdf\"")
                     .isEmpty());
  }
  // The conversions asked for: the program waits for each one to end, so they are all
  // recorded when it returns.
  QList<QStringList> officeCalls() const {
    QList<QStringList> out;
    for (int n = 1; n <= standIns.callCount("soffice"); ++n)
      out << standIns.waitForCall("soffice", n, 0).value_or(QStringList());
    return out;
  }
  // A Word attachment whose conversion gives one page with `mark`.
  void wordFile(const QString& name, int mark) {
    makeFile("C:\\DOCUMENTI\\" + name);
    const QString base = QFileInfo(name).completeBaseName();
    const QString pdf = templates.filePath(base + ".pdf");
    makePdf(pdf, {mark});
  }
  // The attachment rows (RETE, PATHH), on the first row.
  static db::RecordsetPtr attachments(const QList<std::pair<QString, QString>>& rows) {
    auto rs = db::Recordset::create();
    rs->appendField("RETE", db::FieldType::Text, 2);
    rs->appendField("PATHH", db::FieldType::Text, 255);
    rs->Open();
    for (const auto& [rete, pathh] : rows) {
      rs->AddNew();
      if (!rete.isEmpty()) rs->fields()["RETE"].setValue(rete);
      rs->fields()["PATHH"].setValue(pathh);
      rs->Update();
    }
    if (!rows.isEmpty()) rs->MoveFirst();
    return rs;
  }

  QTemporaryDir templates;
};

TEST_P(PrintFilesTest, PrintsEachFilesPagesAndStopsAtAMissingOne) {
  const QString first = core::session().PathCondivisa + "TEMP\\Uno.pdf";
  const QString third = core::session().PathCondivisa + "TEMP\\Tre.pdf";
  makePdf(first, {1, 2});
  makePdf(third, {3});
  const QString missing = core::session().PathCondivisa + "TEMP\\Manca.pdf";
  EXPECT_EQ(print::PrintPDFs({first, missing, third}), 0);
  EXPECT_TRUE(printedAs(paper, {native(first)}));
  EXPECT_EQ(boxTexts(),
            QStringList({core::DizionMsg(560) + "! (PrintPDFs)\r\n\r\n[" + missing + "]"}));
  EXPECT_FALSE(pp::currentPrinter().jobOpen());
}

TEST_P(PrintFilesTest, AllFilesPrintedGiveMinusOne) {
  const QString first = core::session().PathCondivisa + "TEMP\\Uno.pdf";
  const QString second = core::session().PathCondivisa + "TEMP\\Due.pdf";
  makePdf(first, {1});
  makePdf(second, {2});
  EXPECT_EQ(print::PrintPDFs({first, second}), -1);
  EXPECT_TRUE(printedAs(paper, {native(first), native(second)}));
  EXPECT_FALSE(printedAs(paper, {native(second), native(first)}));
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_P(PrintFilesTest, WordAttachmentsAreConvertedOneArgumentEachAndPrinted) {
  officeStandIn();
  wordFile("Offerta Rossi.DOC", 1);
  wordFile("Contratto.doc", 2);
  makeFile("C:\\DOCUMENTI\\Listino.PDF");
  auto rs = attachments({{"", "\\DOCUMENTI\\Offerta Rossi.DOC"},
                         {"", "\\DOCUMENTI\\Listino.PDF"},
                         {"C:", " \\DOCUMENTI\\Contratto.doc "}});
  rs->MoveLast();
  print::DocStmpFile(rs, -1);
  const QList<QStringList> runs = officeCalls();
  ASSERT_EQ(runs.size(), 2);
  for (const QStringList& args : runs) {
    EXPECT_TRUE(args.contains("--headless"));
    EXPECT_TRUE(args.contains("--convert-to"));
    ASSERT_FALSE(args.isEmpty());
    EXPECT_TRUE(args[0].startsWith("-env:UserInstallation=file://")) << args[0].toStdString();
  }
  EXPECT_EQ(QFileInfo(runs[0].last()).fileName(), "Offerta Rossi.DOC");
  EXPECT_EQ(QFileInfo(runs[1].last()).fileName(), "Contratto.doc");
  EXPECT_TRUE(printedAs(
      paper, {templates.filePath("Offerta Rossi.pdf"), templates.filePath("Contratto.pdf")}));
  EXPECT_TRUE(rs->AbsolutePosition() == 1);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
}

TEST_P(PrintFilesTest, CurrentRowOnlyAndOtherModes) {
  officeStandIn();
  wordFile("Lettera.DOC", 3);
  // Mode 0 on a ".PDF" row prints nothing.
  auto rs = attachments({{"", "\\DOCUMENTI\\Lettera.DOC"}, {"", "\\DOCUMENTI\\Listino.PDF"}});
  rs->MoveLast();
  print::DocStmpFile(rs, 0);
  EXPECT_TRUE(officeCalls().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(paper));
  EXPECT_EQ(rs->AbsolutePosition(), 2);
  // Any other mode prints the first row only.
  print::DocStmpFile(rs, 1);
  EXPECT_EQ(officeCalls().size(), 1);
  EXPECT_TRUE(printedAs(paper, {templates.filePath("Lettera.pdf")}));
}

TEST_P(PrintFilesTest, MissingFileAndEmptyListAreReported) {
  officeStandIn();
  print::DocStmpFile(attachments({}), -1);
  print::DocStmpFile(attachments({{"", "\\DOCUMENTI\\Manca.DOC"}}), -1);
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(5), core::DizionMsg(581)}));
  EXPECT_TRUE(officeCalls().isEmpty());
}

TEST_P(PrintFilesTest, WithoutLibreOfficeNothingIsPrintedOrSaid) {
  // PATH holds only the stand-ins' folder, which has no soffice.
  standIns.setOnPath(testsupport::StandIns::OnPath::Only);
  const bool found = !print::officeProgram().isEmpty();
  makeFile("C:\\DOCUMENTI\\Lettera.DOC");
  print::DocStmpFile(attachments({{"", "\\DOCUMENTI\\Lettera.DOC"}}), -1);
  standIns.setOnPath(testsupport::StandIns::OnPath::First);
  EXPECT_FALSE(found);
  EXPECT_TRUE(boxTexts().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(paper));
}

TEST_P(PrintFilesTest, AttachmentsWindowReachesItThroughItsOpener) {
  officeStandIn();
  wordFile("Lettera.DOC", 3);
  ASSERT_TRUE(core::hasOpener("DocStmpFile"));
  QVariantList args{QVariant::fromValue(attachments({{"", "\\DOCUMENTI\\Lettera.DOC"}})), -1};
  core::openWindow("DocStmpFile", args);
  EXPECT_TRUE(printedAs(paper, {templates.filePath("Lettera.pdf")}));
}

// Files touch no database: one backend is enough.
INSTANTIATE_TEST_SUITE_P(Sqlite, PrintFilesTest, ::testing::Values(platform::db::Backend::SQLite),
                         ::testsupport::backendName);

}  // namespace
