// The picture window (frmSeekImg) on both backends: from the article band's "Immagine" the
// article's picture is chosen, stored under the code in the picture folder, shown again,
// offered before closing and removed; read-only its tools and keys do nothing; a code that
// would leave the folder writes nothing. A toolbar tool's picture closes by itself.
#include "core/windows/picture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

#include "articles/frmSeekImg.h"
#include "articles/picturefiles.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/forms.h"
#include "office/docoffice.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/articles/article_window_fixture.h"
#include "tests/support/waits.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
namespace fs = platform::fs;
using articles::frmSeekImg;
using testsupport::boxTexts;
using testsupport::settle;

// Each test gets a real JPEG to choose, an existing picture folder and a file chooser that answers
// by itself. The tests share source (the file the chooser hands out), folder (where saved pictures
// land) and chosen (how often the chooser was asked).
class PictureWindowTest : public articlestest::ArticleWindowTest {
 protected:
  void SetUp() override {
    ArticleWindowTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // tested here before files are written and the chooser is replaced.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fs::makePath(QStringLiteral("C:\\DOCUMENTI\\")));
    source = fs::nativePath(QStringLiteral("C:\\DOCUMENTI\\foto.jpg"));
    // The file has to hold a decodable image, because the tests judge success by Picture1 having a
    // pixmap.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(source, "JPG"));
    folder = fs::nativePath(articles::pictureFolder());
    QDir().mkpath(folder);
    // The chooser captures this fixture and stays installed after SetUp returns, so TearDown has
    // to put an empty one back before the fixture is destroyed.
    office::setFileDialogChooser([this](const QString&, const QString&, const QString&,
                                        const QString&) -> std::optional<QString> {
      ++chosen;
      return source;
    });
  }
  void TearDown() override {
    office::setFileDialogChooser({});
    ArticleWindowTest::TearDown();
  }
  // Uses the tool of the article window, so a test has to call open() first; act receives the
  // picture window while it is up.
  bool play(const std::function<void(frmSeekImg&)>& act) {
    return playModal<frmSeekImg>(
        [&] { w->ActiveBar24->tool(core::kBand, QStringLiteral("Immagine"))->click(); }, act);
  }
  QString stored(qlonglong n) {
    QSqlQuery q =
        articoli->exec(QStringLiteral("SELECT IMMAGINE FROM tbArticoli WHERE NUMERO = ?"), {n});
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
  }
  QStringList files() const { return QDir(folder).entryList(QDir::Files); }

  QString source;
  QString folder;
  int chosen = 0;
};

TEST_P(PictureWindowTest, AStoredPictureIsCopiedUnderTheCodeAndShownAgain) {
  const qlonglong n = addArticle(QStringLiteral("AB12"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  moveTo(QStringLiteral("AB12"));
  EXPECT_TRUE(play([&](frmSeekImg& f) {
    EXPECT_EQ(f.windowTitle(), core::DizionMsg(1428));
    EXPECT_TRUE(f.ActiveBar21->band(core::kBand)->toolAt(0)->enabled());
    // ApreFile takes foto.jpg from the chooser and ticks Check1, which marks a choice not yet
    // saved; saving clears the tick again.
    f.ApreFile();
    EXPECT_TRUE(f.Check1->isChecked());
    EXPECT_FALSE(f.Picture1->pixmap().isNull());
    ui::Dialogs::clearShown();
    // The answer has to be queued before the click, because the question is asked while Salva
    // runs.
    ui::Dialogs::queueAnswer(ui::vbYes);
    f.ActiveBar21->tool(core::kBand, QStringLiteral("Salva"))->click();
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
    EXPECT_FALSE(f.Check1->isChecked());
  }));
  // The file is named from the article code and the upper-case extension, while the row keeps just
  // the extension: AB12 with ".jpg" gives AB12.JPG on disk and ".jpg" in IMMAGINE.
  EXPECT_EQ(files(), QStringList{"AB12.JPG"});
  EXPECT_EQ(stored(n), QStringLiteral(".jpg"));
  EXPECT_EQ(w->Bloccato, 0);
  // Opened again, the stored picture is shown whatever the case of its name.
  EXPECT_TRUE(play([&](frmSeekImg& f) {
    EXPECT_FALSE(f.Picture1->pixmap().isNull());
    // Loading a stored picture must not count as a new choice, or closing would ask to save it
    // again.
    EXPECT_FALSE(f.Check1->isChecked());
  }));
  // The list was last cleared before the save, so the one box allowed is that question; reopening
  // must add none.
  EXPECT_TRUE(boxTexts().size() <= 1) << boxTexts().join(" | ").toStdString();
}

TEST_P(PictureWindowTest, AChosenPictureIsOfferedBeforeClosingAndRemovingDeletesTheFile) {
  const qlonglong n = addArticle(QStringLiteral("AB12"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  moveTo(QStringLiteral("AB12"));
  EXPECT_TRUE(play([&](frmSeekImg& f) {
    f.ApreFile();
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbNo);
    // Leaving with an unsaved choice asks message 3. The queued No discards the choice, so neither
    // the file nor the column is written.
    f.leave();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  }));
  EXPECT_TRUE(files().isEmpty());
  EXPECT_EQ(stored(n), QString());
  // Stored, then removed.
  EXPECT_TRUE(play([&](frmSeekImg& f) {
    f.ApreFile();
    ui::Dialogs::queueAnswer(ui::vbYes);
    f.Salva();
  }));
  // An assertion, since the removal below proves nothing unless a file is there first.
  ASSERT_EQ(files(), QStringList{"AB12.JPG"});
  EXPECT_TRUE(play([&](frmSeekImg& f) {
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    // Removal asks the same message 3 as saving, and after Yes it clears the picture, the file and
    // the column.
    f.ActiveBar21->tool(core::kBand, QStringLiteral("Cancella"))->click();
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
    EXPECT_TRUE(f.Picture1->pixmap().isNull());
    // Nothing left to remove: message 329.
    ui::Dialogs::clearShown();
    // No answer is queued this time: with no picture left, the confirmation must not be asked at
    // all.
    f.Cancella();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(329)});
  }));
  EXPECT_TRUE(files().isEmpty());
  EXPECT_EQ(stored(n), QString());
}

TEST_P(PictureWindowTest, ReadOnlyTheFirstFourToolsAndTheirKeysDoNothing) {
  const qlonglong n = addArticle(QStringLiteral("AB12"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  moveTo(QStringLiteral("AB12"));
  // The card is entered in view mode, which is what makes the picture window read-only.
  enterCard(false);
  EXPECT_TRUE(play([&](frmSeekImg& f) {
    for (int i = 0; i < 4; ++i)
      EXPECT_FALSE(f.ActiveBar21->band(core::kBand)->toolAt(i)->enabled());
    EXPECT_TRUE(f.ActiveBar21->tool(core::kBand, QStringLiteral("Uscita"))->enabled());
    // The keys go straight to the window, because disabled tools alone do not show that the
    // keyboard path is blocked as well.
    for (const Qt::Key key : {Qt::Key_F4, Qt::Key_F3, Qt::Key_F5}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(&f, &press);
    }
    settle();
    // A key that still reached the file dialog would have raised this counter, even if nothing was
    // saved afterwards.
    EXPECT_EQ(chosen, 0);
    // Escape has to keep working in read-only mode, like the Uscita tool, so that the window can
    // be left.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&f, &escape);
    EXPECT_FALSE(f.isVisible());
  }));
  EXPECT_TRUE(files().isEmpty());
  EXPECT_EQ(stored(n), QString());
}

TEST_P(PictureWindowTest, ACodeWithAPathSeparatorNeverWritesOutsideTheFolder) {
  // Joined to the folder, this code would give folder/../AB.JPG, a file beside the picture folder
  // instead of inside it.
  const qlonglong n = addArticle(QStringLiteral("../AB"), QStringLiteral("FUORI"));
  ASSERT_NE(open(), nullptr);
  moveTo(QStringLiteral("../AB"));
  EXPECT_TRUE(play([&](frmSeekImg& f) {
    f.ApreFile();
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    f.ActiveBar21->tool(core::kBand, QStringLiteral("Salva"))->click();
    settle();
    // The error box after the question; the window stays open with its choice.
    EXPECT_EQ(boxTexts().size(), 2u);
    // The refused save leaves the choice pending. Clearing the mark lets the window close without
    // another question, for which no answer is queued.
    f.Check1->setChecked(false);
  }));
  EXPECT_TRUE(files().isEmpty());
  // files() lists the picture folder alone, so the place the code points to has to be checked
  // separately.
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/../AB.JPG")));
  EXPECT_EQ(stored(n), QString());
}

// The log-in window's showcase tools show their picture through the same call: the window
// closes by itself at the third tick of its timer.
TEST_P(PictureWindowTest, AToolsPictureIsShownAndClosesByItself) {
  core::Session& s = core::session();
  s.PathImmagini = QStringLiteral("C:\\DOCUMENTI\\");
  // The copy carries the tool's caption as its name, while the tag set below names foto.jpg; both
  // hold the same image.
  ASSERT_TRUE(QFile::copy(source, fs::nativePath(QStringLiteral("C:\\DOCUMENTI\\Vetrina.Jpg"))));
  ui::ToolBands bar(main, nullptr, QStringLiteral("ActiveBar32"));
  ui::Tool* tool = bar.addBand(core::kBand, ui::BandKind::ToolBar)
                       ->addTool(QStringLiteral("Tool0"), {.caption = QStringLiteral("Vetrina")});
  tool->setTag(QStringLiteral("C:\\DOCUMENTI\\foto.jpg"));
  // These starting values fail the checks at the end if the callback never finds the window.
  bool shown = false;
  int ticks = -1;
  // Queued before VisImmagine, because that call returns after the window has closed; the callback
  // runs from the event loop in between.
  QTimer::singleShot(0, [&] {
    auto* f = qobject_cast<frmSeekImg*>(QApplication::activeModalWidget());
    if (!f) return;
    shown = !f->Picture1->pixmap().isNull() && f->Text2->text() == QLatin1String("3");
    // Nobody closes the window here: events are run until its own timer hides it.
    EXPECT_TRUE(testsupport::runEventsUntil([&] { return !f->isVisible(); }));
    // Read inside the callback, while VisImmagine has not yet returned and the window can still be
    // asked.
    ticks = f->ticks();
  });
  core::VisImmagine(core::createForm(QStringLiteral("frmSeekImg")), tool, 2, false);
  EXPECT_TRUE(shown);
  EXPECT_EQ(ticks, 3);
}

ZUMEL_BOTH_BACKENDS(PictureWindowTest);

}  // namespace
