// Job-order labels: the phase fields repeated for each labour row of an article row, 960 twips
// lower each time; the front/back run with a PDF attachment converted to a picture in a folder
// of the run's own, on both backends.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "office/schema.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "print/elabprvw.h"
#include "print/labelrun.h"
#include "tests/print/label_fixture.h"

namespace {

using labeltest::LabelTest;
using labeltest::textsOf;
using labeltest::wordsOf;
using testsupport::insertRow;
namespace schema = platform::db::schema;

class LabelPhaseTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    if (IsSkipped()) return;
    office::registerSchema();
    commesse = inst->open(core::session().PathDitta + QStringLiteral("COMMESSE.mdf"));
    for (const char* t : {"tbCom25", "tbComm25"}) schema::ensureTable(*commesse, t);
    insertRow(*commesse, "tbCom25", {{"NUMERO", 4}, {"DATA", "010325"}, {"NOMIN_CF", "Rossi"}});
    job = count(*commesse, "SELECT MAX(NUMERO_DOC) FROM tbCom25");
    addLayout(8, 4,
              {{"CODICE", {}},
               {"DESCRIZION", {{"RIG", 0.2}}},
               {"> SP_FASE <", {{"TIPOCAMPO", "N"}, {"RIG", 0.4}}},
               {"> SP_DESCRIZION <", {{"COL", 0.5}, {"RIG", 0.4}}}},
              {{"PATHFILE", "COMMESSE.MDF"}, {"TBFILE", "tbComm25"}});
    // Labels one to a sheet row, tall enough for three phases.
    addPaper(2, 4.0, 3.0, 1, 3);
    window->MaskEdBox3->setText(QString::number(job));
    window->MaskEdBox2->setText(QStringLiteral("0"));
    window->check(2);
  }
  void TearDown() override {
    commesse.reset();
    LabelTest::TearDown();
  }
  void addRow(const QVariantMap& values) {
    QVariantMap r{{"NUMERO_DOC", job}, {"QUANTITA1", 1}};
    for (auto it = values.begin(); it != values.end(); ++it) r[it.key()] = it.value();
    insertRow(*commesse, "tbComm25", r);
  }
  // An article row P1 with three labour rows, and P2 without phase reference.
  void addRows() {
    addRow({{"SQZ", 1}, {"NUMERO", 1}, {"CODICE", "P1"}, {"DESCRIZION", "Telaio"}, {"RIFSP", 5}});
    const char* phases[] = {"Taglio", "Piega", "Saldatura"};
    for (int i = 0; i < 3; ++i)
      addRow({{"SQZ", 2 + i},
              {"NUMERO", 0},
              {"CODICE", "P1"},
              {"DESCRIZION", phases[i]},
              {"TIPO", "L"},
              {"RIFSP", 5},
              {"RIFSQZ", 1}});
    addRow({{"SQZ", 5}, {"NUMERO", 2}, {"CODICE", "P2"}, {"DESCRIZION", "Pannello"}, {"RIFSP", 0}});
  }
  // A one-page PDF of a black square, at a designed path.
  void writePdf(const QString& designed) {
    const QString native = platform::fs::nativePath(designed);
    QDir().mkpath(QFileInfo(native).absolutePath());
    QPdfWriter writer(native);
    QPainter p(&writer);
    p.fillRect(QRect(0, 0, writer.width() / 2, writer.height() / 2), Qt::black);
  }

  // Prints the labels with "Stampa Allegato", the job holding one attachment at a designed
  // path: P1 on the first page, the attachment's page, P2 on the third.
  QList<labeltest::Word> printWithAttachment(const QString& designed) {
    insertRow(*commesse, "tbDocc",
              {{"TIPOSQL", "C25"}, {"NUMERO_DOC", job}, {"RIFSP", 5}, {"PATHH", designed}});
    window->check(3);
    const QList<labeltest::Word> words = print(8, 2);
    EXPECT_EQ(labeltest::pdfPages(pdf), 3);
    const QList<labeltest::Word> p1 = wordsOf(words, "P1"), p2 = wordsOf(words, "P2");
    EXPECT_EQ(p1.size(), 1);
    EXPECT_EQ(p2.size(), 1);
    if (p1.size() == 1 && p2.size() == 1) {
      EXPECT_EQ(p1[0].page, 0);
      EXPECT_EQ(p2[0].page, 2);
    }
    return words;
  }

  // Whether a page of a PDF shows the black square of writePdf (an eighth of it inked or more).
  static bool holdsTheSquare(const QString& file, int page) {
    std::unique_ptr<Poppler::Document> d = Poppler::Document::load(file);
    if (!d || page >= d->numPages()) return false;
    const QImage image =
        d->page(page)->renderToImage(20, 20).convertToFormat(QImage::Format_Grayscale8);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ink += image.pixelColor(x, y).lightness() < 100;
    return ink > image.width() * image.height() / 8;
  }

  platform::db::Connection::Ptr commesse;
  qlonglong job = 0;
};

TEST_P(LabelPhaseTest, PhaseFieldsRepeatForEachLabourRow) {
  addRows();
  const QList<labeltest::Word> words = print(8, 2);
  // P1 with its three phases, then P2 up to its first phase field.
  EXPECT_EQ(textsOf(words), (QStringList{"P1", "Telaio", "1", "Taglio", "2", "Piega", "3",
                                         "Saldatura", "P2", "Pannello"}));
  const QList<labeltest::Word> one = wordsOf(words, "1");
  ASSERT_EQ(one.size(), 1);
  EXPECT_NEAR(wordsOf(words, "2")[0].y - one[0].y, 960, 3);
  EXPECT_NEAR(wordsOf(words, "3")[0].y - one[0].y, 1920, 3);
  EXPECT_NEAR(wordsOf(words, "Saldatura")[0].y - wordsOf(words, "Taglio")[0].y, 1920, 3);
  // The fields before the phases print once, at their own place.
  EXPECT_EQ(wordsOf(words, "Telaio").size(), 1);
}

TEST_P(LabelPhaseTest, FrontBackPrintsTheConvertedPdfOnTheBackAndKeepsOtherPictures) {
  addRows();
  commesse->Execute("DELETE FROM tbComm25 WHERE SQZ > 1");
  writePdf(QStringLiteral("C:\\DOCUMENTI\\DISEGNO1.PDF"));
  insertRow(*commesse, "tbDocc",
            {{"TIPOSQL", "C25"},
             {"NUMERO_DOC", job},
             {"RIFSP", 5},
             {"PATHH", "C:\\DOCUMENTI\\DISEGNO1.PDF"}});
  // Pictures another workstation left in the shared TEMP folder, one of the same name.
  const QString temp = platform::fs::nativePath(core::session().PathCondivisa + "TEMP");
  QDir().mkpath(temp);
  for (const char* name : {"ALTRO.JPG", "DISEGNO1.JPG"}) {
    QFile f(QDir(temp).filePath(QLatin1String(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("other workstation");
  }
  window->check(3);
  window->check(4);
  const QList<labeltest::Word> words = print(8, 2);
  ASSERT_EQ(labeltest::pdfPages(pdf), 2);
  for (const labeltest::Word& w : words) EXPECT_EQ(w.page, 0) << w.text.toStdString();
  // The back of the sheet is the picture of the attachment's first page.
  EXPECT_TRUE(holdsTheSquare(pdf, 1));
  for (const char* name : {"ALTRO.JPG", "DISEGNO1.JPG"}) {
    QFile f(QDir(temp).filePath(QLatin1String(name)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    EXPECT_EQ(f.readAll(), QByteArray("other workstation"));
  }
  // The run's own pictures are gone.
  const QString own = platform::fs::nativePath(print::previewFolder());
  EXPECT_TRUE(QDir(own).entryList({"*.JPG", "*.jpg"}, QDir::Files).isEmpty());
  EXPECT_TRUE(QDir(own).entryList({"ETIC*"}, QDir::Dirs).isEmpty());
}

TEST_P(LabelPhaseTest, PictureAttachmentFillsAPageAndTheNextLabelStartsAnother) {
  addRows();
  const QString jpg = platform::fs::nativePath(QStringLiteral("C:\\DOCUMENTI\\FOTO1.JPG"));
  QDir().mkpath(QFileInfo(jpg).absolutePath());
  QImage picture(200, 300, QImage::Format_RGB32);
  picture.fill(Qt::black);
  ASSERT_TRUE(picture.save(jpg, "JPG"));
  const QList<labeltest::Word> words = printWithAttachment("C:\\DOCUMENTI\\FOTO1.JPG");
  if (HasFailure()) return;
  // The next label is at the top of its page.
  EXPECT_NEAR(wordsOf(words, "P2")[0].y, wordsOf(words, "P1")[0].y, 3);
  EXPECT_EQ(window->Label15->text(), "3");
}

// A PDF attachment ends the label document and prints as a job of its own: the PDF file holds
// every job in order, the label, the attachment's page, the next label.
TEST_P(LabelPhaseTest, PdfAttachmentFollowsItsLabelInTheSameFile) {
  addRows();
  writePdf(QStringLiteral("C:\\DOCUMENTI\\DISEGNO1.PDF"));
  printWithAttachment("C:\\DOCUMENTI\\DISEGNO1.PDF");
  if (HasFailure()) return;
  // The attachment's black square is the page between.
  EXPECT_TRUE(holdsTheSquare(pdf, 1));
}

TEST_P(LabelPhaseTest, RowWithoutAttachmentEndsItsDocument) {
  addRows();
  window->check(3);
  window->check(4);
  print(8, 2);
  for (const auto& b : platform::ui::Dialogs::shown()) ADD_FAILURE() << b.text.toStdString();
  // Each label ends its own print document; the PDF keeps every one, in order, each on a
  // sheet of its own.
  ASSERT_EQ(labeltest::pdfPages(pdf), 2);
  const QList<labeltest::Word> words = labeltest::pdfWords(pdf);
  ASSERT_EQ(wordsOf(words, "P1").size(), 1);
  ASSERT_EQ(wordsOf(words, "P2").size(), 1);
  EXPECT_EQ(wordsOf(words, "P1")[0].page, 0);
  EXPECT_EQ(wordsOf(words, "P2")[0].page, 1);
  EXPECT_EQ(window->Label13->text(), "2");
}

ZUMEL_BOTH_BACKENDS(LabelPhaseTest);

}  // namespace
