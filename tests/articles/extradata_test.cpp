// The extra-data window (frmPrdDB) opened from the article band's "DB" on both backends: the
// layout created after the question, the value columns it lays out, the cell checks of both
// grids, the deletion a row at a time, the picture with its drive, the shared table and the
// read-only window of a card in view mode.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "articles/frmPrdDB.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "office/docoffice.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/articles/article_window_fixture.h"

namespace {

namespace ui = platform::ui;
namespace fs = platform::fs;
using articles::frmPrdDB;
using testsupport::boxTexts;
using testsupport::settle;

// Drives the window through its toolbar and grids and then reads tbXConf and tbXDati to see what
// was really stored. tbXConf holds an article's layout, with its title, measures and value
// headings; tbXDati holds the value rows, whose CAMPO1, CAMPO2 and so on stand under the headings
// of the same number. Tests seed both with addLayout and addRow, or let "Crea" make them, and run
// their checks through play once the article window is open. Answers to questions are queued
// before the click that asks, and the shown boxes are cleared before a step whose messages are
// compared.
class ExtraDataTest : public articlestest::ArticleWindowTest {
 protected:
  // The file chooser, the drive map and NoFatMlt outlive a test. The chooser also refers to a
  // local variable of the picture test, so it must not remain set for a later one.
  void TearDown() override {
    office::setFileDialogChooser({});
    fs::resetDrive(QLatin1Char('D'));
    core::session().NoFatMlt = 0;
    ArticleWindowTest::TearDown();
  }
  // Returns whether the window was shown. Callers wrap it in EXPECT_TRUE, since otherwise a window
  // that never opened would pass with none of the checks in act having run.
  bool play(const std::function<void(frmPrdDB&)>& act) {
    return playModal<frmPrdDB>(
        [&] { w->ActiveBar23->tool(core::kBand, QStringLiteral("DB"))->click(); }, act);
  }
  static ui::Tool* tool(frmPrdDB& f, const char* name) {
    return f.ActiveBarPrc->tool(core::kBand, QString::fromLatin1(name));
  }
  // Settling lets pending events run, so that the caller can read tables and boxes straight after
  // the click.
  static void click(frmPrdDB& f, const char* name) {
    tool(f, name)->click();
    settle();
  }
  // A layout of article `n` with the headings given (an empty one ends the list).
  void addLayout(qlonglong n, const QStringList& headings, const QVariantMap& more = {}) {
    QStringList columns{QStringLiteral("NUMERO")};
    QVariantList values{n};
    // Headings start at CAMPO1: {"100", "200"} fills CAMPO1 and CAMPO2.
    for (int i = 0; i < headings.size(); ++i) {
      columns << QStringLiteral("CAMPO%1").arg(i + 1);
      values << headings[i];
    }
    // Names and values are appended in step, so that each placeholder meets its own value. A key
    // in more must not repeat NUMERO or a CAMPO already filled, or the INSERT would name a column
    // twice.
    for (auto it = more.begin(); it != more.end(); ++it) {
      columns << it.key();
      values << it.value();
    }
    articoli->Execute(QStringLiteral("INSERT INTO tbXConf (") + columns.join(QStringLiteral(", ")) +
                          QStringLiteral(") VALUES (") +
                          QStringList(columns.size(), QStringLiteral("?")).join(", ") +
                          QStringLiteral(")"),
                      values);
  }
  // The key goes to CAMPO0 and the cells follow from CAMPO1, so addRow(n, 10, {"1", "2"}) stores
  // 10, 1 and 2 in CAMPO0, CAMPO1 and CAMPO2.
  void addRow(qlonglong n, double key, const QStringList& cells) {
    QStringList columns{QStringLiteral("NUMERO"), QStringLiteral("CAMPO0")};
    QVariantList values{n, key};
    for (int i = 0; i < cells.size(); ++i) {
      columns << QStringLiteral("CAMPO%1").arg(i + 1);
      values << cells[i];
    }
    articoli->Execute(QStringLiteral("INSERT INTO tbXDati (") + columns.join(QStringLiteral(", ")) +
                          QStringLiteral(") VALUES (") +
                          QStringList(columns.size(), QStringLiteral("?")).join(", ") +
                          QStringLiteral(")"),
                      values);
  }
  // Gives the first column of every row as trimmed text, so padding does not upset a comparison. A
  // NULL becomes an empty string and a query without rows an empty list.
  QStringList column(const QString& sql) {
    QSqlQuery q = articoli->exec(sql);
    QStringList out;
    while (q.next()) out << q.value(0).toString().trimmed();
    return out;
  }
  // Includes the key column at index 0, which callers drop with mid(1) when they compare the value
  // headings.
  static QStringList captions(const ui::DataGrid* grid) {
    QStringList out;
    for (int c = 0; c < grid->Columns().Count(); ++c) out << grid->Columns()[c].Caption();
    return out;
  }
};

TEST_P(ExtraDataTest, WithoutLayoutCreaAsksFirstCancellaGives5AndALookup145) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  EXPECT_TRUE(play([&](frmPrdDB& f) {
    EXPECT_TRUE(f.maintenance());
    EXPECT_TRUE(f.GridMov->isVisibleTo(&f));
    EXPECT_FALSE(f.MaskEdBox1->isVisibleTo(&f));
    EXPECT_FALSE(tool(f, "Run")->enabled());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("D.B."));
    ui::Dialogs::clearShown();
    click(f, "Cancella");
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
    ui::Dialogs::clearShown();
    // The lookup boxes are hidden in this mode, so they are filled from code and ElabRicerca is
    // called directly.
    f.MaskEdBox1->setText(QStringLiteral("100"));
    f.MaskEdBox2->setText(QStringLiteral("200"));
    f.ElabRicerca();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(145)});
    // Refused, nothing is created; accepted, the layout row of the article.
    ui::Dialogs::clearShown();
    // The refusal comes first, while there is still no layout, so the same click can then be
    // repeated with a yes and only the answer differs.
    ui::Dialogs::queueAnswer(ui::vbNo);
    click(f, "Crea");
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
    EXPECT_EQ(count(QStringLiteral("tbXConf")), 0);
    ui::Dialogs::queueAnswer(ui::vbYes);
    click(f, "Crea");
    EXPECT_EQ(column(QStringLiteral("SELECT NUMERO FROM tbXConf")),
              QStringList{QString::number(n)});
    // With a layout "Crea" adds a row of the article.
    ui::Dialogs::clearShown();
    // No answer is queued here: with the layout in place the click must show no box at all, and
    // the new row goes to tbXDati instead of tbXConf.
    click(f, "Crea");
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT NUMERO FROM tbXDati")),
              QStringList{QString::number(n)});
  }));
}

TEST_P(ExtraDataTest, TheLayoutGivesCaptionsAndValueColumnsUpToTheFirstEmptyHeading) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  const qlonglong second = addArticle(QStringLiteral("B1"), QStringLiteral("ALTRO"));
  // The fourth heading is empty, so the columns stop at "300" and "500" is never shown, although
  // the row below has five cells.
  addLayout(
      n, {"100", "200", "300", "", "500"},
      {{"TITOLO", "PREZZI"}, {"RIGA", "LARGHEZZA"}, {"COLONNA", "ALTEZZA"}, {"COLONNADIM", 1500}});
  // A second article with its own layout and row shows that neither leaks into the window of A1.
  addLayout(second, {"X"});
  addRow(n, 10, {"1", "2", "3", "4", "5"});
  addRow(second, 10, {"9"});
  ASSERT_NE(open(), nullptr);
  moveTo(QStringLiteral("A1"));
  EXPECT_TRUE(play([&](frmPrdDB& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("PREZZI"));
    EXPECT_EQ(f.Command1->text(), QStringLiteral("LARGHEZZA"));
    EXPECT_EQ(f.LabelMovv->text(), QStringLiteral("ALTEZZA"));
    EXPECT_EQ(f.MaskEdBox1->toolTip(), QStringLiteral("LARGHEZZA"));
    EXPECT_EQ(f.MaskEdBox2->toolTip(), QStringLiteral("ALTEZZA"));
    EXPECT_EQ(captions(f.GridMovv).mid(1), QStringList({"100", "200", "300"}));
    // The width is the layout's COLONNADIM, 1500 here.
    EXPECT_DOUBLE_EQ(f.GridMovv->Columns()[2].Width(), 1500);
    EXPECT_EQ(f.GridMovv->Columns()[2].Alignment(), ui::dbgRight);
    // Only the article's own rows.
    EXPECT_EQ(f.DatMovv->recordset()->RecordCount(), 1);
    // Four columns come before the headings, which leaves room for ten of them: 4 + 10 = 14.
    EXPECT_EQ(f.GridMov->Columns().Count(), 14);
  }));
}

TEST_P(ExtraDataTest, TheGridsCheckWhatIsTyped) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  addLayout(n, {"100", "200"}, {{"COLONNADIM", 1200}});
  addRow(n, 10, {"1", "2"});
  ASSERT_NE(open(), nullptr);
  EXPECT_TRUE(play([&](frmPrdDB& f) {
    // The title is stored in capitals, so "prezzi" becomes "PREZZI".
    testsupport::typeIntoCell(f.GridMov, 0, 0, QStringLiteral("prezzi"));
    // Column 4 is CAMPO1. Thirteen letters are typed and the first ten are kept, and the value
    // cell below is cut in the same way.
    testsupport::typeIntoCell(f.GridMov, 0, 4, QStringLiteral("ABCDEFGHIJKLM"));
    // Column 3 is COLONNADIM. Emptying it does not keep the old 1200 or store nothing: the width
    // becomes 1000.
    testsupport::clearCell(f.GridMov, 0, 3);
    testsupport::typeIntoCell(f.GridMovv, 0, 1, QStringLiteral("12345678901234"));
    // The key column holds the first measure: a text is refused.
    testsupport::typeIntoCell(f.GridMovv, 0, 0, QStringLiteral("abc"));
    // Both recordsets are updated explicitly, so that edits still pending in a current row are
    // written before the tables are read.
    f.DatMov->recordset()->Update();
    f.DatMovv->recordset()->Update();
  }));
  EXPECT_EQ(column(QStringLiteral("SELECT TITOLO FROM tbXConf")), QStringList{"PREZZI"});
  EXPECT_EQ(column(QStringLiteral("SELECT CAMPO1 FROM tbXConf")), QStringList{"ABCDEFGHIJ"});
  EXPECT_EQ(column(QStringLiteral("SELECT COLONNADIM FROM tbXConf")), QStringList{"1000"});
  EXPECT_EQ(column(QStringLiteral("SELECT CAMPO1 FROM tbXDati")), QStringList{"1234567890"});
  EXPECT_EQ(column(QStringLiteral("SELECT CAMPO0 FROM tbXDati")).value(0).toDouble(), 10);
}

TEST_P(ExtraDataTest, CancellaDeletesOneRowAtATimeAndTheLayoutLast) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  addLayout(n, {"100"});
  addRow(n, 10, {"1"});
  addRow(n, 20, {"2"});
  ASSERT_NE(open(), nullptr);
  EXPECT_TRUE(play([&](frmPrdDB& f) {
    // Each click removes one value row, leaving 1 and then 0, and the layout must survive both.
    // One yes is queued per click because each deletion asks.
    for (int left : {1, 0}) {
      ui::Dialogs::queueAnswer(ui::vbYes);
      click(f, "Cancella");
      EXPECT_EQ(count(QStringLiteral("tbXDati")), left);
      EXPECT_EQ(count(QStringLiteral("tbXConf")), 1);
    }
    ui::Dialogs::clearShown();
    // With no value rows left the next deletion is the layout's own, and a no must keep it.
    ui::Dialogs::queueAnswer(ui::vbNo);
    click(f, "Cancella");
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
    EXPECT_EQ(count(QStringLiteral("tbXConf")), 1);
    ui::Dialogs::queueAnswer(ui::vbYes);
    click(f, "Cancella");
    EXPECT_EQ(count(QStringLiteral("tbXConf")), 0);
    ui::Dialogs::clearShown();
    click(f, "Cancella");
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
  }));
}

// One file choice and what it must leave in the layout row: rete takes the drive, or nothing when
// it is the data drive, and pathh the path without its drive.
struct PictureCase {
  const char* name;
  const char* chosen;  // the designed path DocApriFile gives back
  const char* rete;
  const char* pathh;
};

TEST_P(ExtraDataTest, ThePictureKeepsItsDriveOnlyWhenItIsNotTheDataDrive) {
  const QTemporaryDir driveDir;
  ASSERT_TRUE(driveDir.isValid());
  const QString driveD = driveDir.path();
  ASSERT_TRUE(QDir().mkpath(driveD + QStringLiteral("/FOTO")));
  // Drive D becomes a temporary folder, so a path such as D:\FOTO\griglia.png leads to a real file
  // on any platform.
  fs::mapDrive(QLatin1Char('D'), driveD);
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(driveD + QStringLiteral("/FOTO/griglia.png"), "PNG"));
  const QString drive = core::session().UnitaRete;
  const PictureCase cases[] = {
      {"OtherDrive", "D:\\FOTO\\griglia.png", "D:", "\\FOTO\\griglia.png"},
      {"DataDrive", "C:\\FOTO\\griglia.png", "", "\\FOTO\\griglia.png"},
      {"NothingChosen", "", "", ""},
  };
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  // Without a layout there is no row to hold a picture, so the click ends in message 28. The
  // layout is added only afterwards.
  EXPECT_TRUE(play([&](frmPrdDB& f) {
    ui::Dialogs::clearShown();
    click(f, "Apre File");
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(28)});
  }));
  addLayout(n, {"100"});
  // The cases share one layout row and their order matters: NothingChosen starts with the path
  // stored by DataDrive, so its empty result shows that a cancelled choice clears the picture.
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    // The cases are written for a data drive C; with another letter the DataDrive case would no
    // longer test what its name says.
    ASSERT_EQ(drive, QStringLiteral("C"));
    QString chosen = QString::fromLatin1(c.chosen);
    office::setFileDialogChooser([&](const QString&, const QString&, const QString&,
                                     const QString&) -> std::optional<QString> {
      // An empty optional stands for a dialog that was cancelled.
      if (chosen.isEmpty()) return std::nullopt;
      return fs::nativePath(chosen);
    });
    EXPECT_TRUE(play([&](frmPrdDB& f) { click(f, "Apre File"); }));
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT RETE, PATHH FROM tbXConf"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QString::fromLatin1(c.rete));
    EXPECT_EQ(q.value(1).toString().trimmed(), QString::fromLatin1(c.pathh));
    if (QByteArray(c.name) == "OtherDrive") {
      // A picture on another drive is found there through the drive map.
      QVariantList args{QVariant::fromValue(static_cast<QObject*>(w.data())),
                        QVariant::fromValue(w->DatArticol->recordset()), false, true};
      // The window is opened by name here, not from the band. A pixmap that is not null proves
      // that the file was found and loaded from the mapped folder, not just that its path was
      // stored.
      bool shown = playModal<frmPrdDB>([&] { core::openWindow(QStringLiteral("ApriPrdDB"), args); },
                                       [](frmPrdDB& f) {
                                         EXPECT_TRUE(f.Image1->isVisibleTo(&f));
                                         EXPECT_FALSE(f.Image1->pixmap().isNull());
                                       });
      EXPECT_TRUE(shown);
      EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    }
  }
}

TEST_P(ExtraDataTest, AboveFourOneTableServesEveryArticleAndOffersNoChoice) {
  // Set before the article window opens, and put back to 0 by TearDown.
  core::session().NoFatMlt = 5;
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  addArticle(QStringLiteral("B1"), QStringLiteral("ALTRO"));
  ASSERT_NE(open(), nullptr);
  moveTo(QStringLiteral("A1"));
  EXPECT_TRUE(play([&](frmPrdDB& f) {
    // Above four the layout offers a hundred headings after the same four leading columns: 4 + 100
    // = 104, so index 103 is heading 100.
    EXPECT_EQ(f.GridMov->Columns().Count(), 104);
    EXPECT_EQ(f.GridMov->Columns()[103].Caption(), core::DizionMsg(1189) + QStringLiteral(" 100"));
    // One yes covers both clicks: only the first, which creates the layout, asks, and the second
    // adds a value row.
    ui::Dialogs::queueAnswer(ui::vbYes);
    click(f, "Crea");
    click(f, "Crea");
    testsupport::typeIntoCell(f.GridMov, 0, 4, QStringLiteral("100"));
  }));
  // Created under 0, the layout and its row are every article's.
  EXPECT_EQ(column(QStringLiteral("SELECT NUMERO FROM tbXConf")), QStringList{"0"});
  EXPECT_EQ(column(QStringLiteral("SELECT NUMERO FROM tbXDati")), QStringList{"0"});
  moveTo(QStringLiteral("B1"));
  EXPECT_TRUE(play([&](frmPrdDB& f) {
    // B1 has nothing of its own, so the heading typed from A1 and the single row can only be the
    // shared ones stored under 0.
    EXPECT_EQ(captions(f.GridMovv).mid(1), QStringList{"100"});
    EXPECT_EQ(f.DatMovv->recordset()->RecordCount(), 1);
  }));
  QVariantList args{QVariant::fromValue(static_cast<QObject*>(w.data())),
                    QVariant::fromValue(w->DatArticol->recordset()), false, true};
  EXPECT_TRUE(playModal<frmPrdDB>([&] { core::openWindow(QStringLiteral("ApriPrdDB"), args); },
                                  [](frmPrdDB& f) { EXPECT_FALSE(tool(f, "Run")->enabled()); }));
}

TEST_P(ExtraDataTest, FromACardInViewModeNothingCanBeChanged) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  addLayout(n, {"100"}, {{"TITOLO", "PREZZI"}});
  addRow(n, 10, {"1"});
  ASSERT_NE(open(), nullptr);
  enterCard(false);
  EXPECT_TRUE(play([&](frmPrdDB& f) {
    EXPECT_FALSE(f.editable());
    for (const char* t : {"Crea", "Cancella", "Apre File", "Run"})
      EXPECT_FALSE(tool(f, t)->enabled()) << t;
    EXPECT_TRUE(tool(f, "Uscita")->enabled());
    EXPECT_FALSE(f.GridMov->isEnabled());
    EXPECT_FALSE(f.GridMovv->isEnabled());
    ui::Dialogs::clearShown();
    // The methods are called directly because the disabled tools would hide a missing check inside
    // them. Not even a question may appear, and the tables are compared once the window has
    // closed.
    f.Crea();
    f.Cancella();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  }));
  EXPECT_EQ(count(QStringLiteral("tbXDati")), 1);
  EXPECT_EQ(column(QStringLiteral("SELECT TITOLO FROM tbXConf")), QStringList{"PREZZI"});
}

// Parameterized tests run only when they are instantiated, so without this line none of the cases
// above would be executed.
ZUMEL_BOTH_BACKENDS(ExtraDataTest);

}  // namespace
