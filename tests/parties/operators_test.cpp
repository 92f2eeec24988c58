// The operators window over real tbOperat rows of either backend: the card under its lock with
// the photo, the photo chosen, the photo file deleted with its operator only from the company's
// picture folder, the list report and the card's image.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSqlQuery>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "office/docoffice.h"
#include "parties/frmOper.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tests/parties/parties_fixture.h"
#include "tests/support/listed.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using parties::frmOper;

class OperatorsTest : public testsupport::PartiesTest {
 protected:
  void SetUp() override {
    PartiesTest::SetUp();
    if (IsSkipped()) return;
    core::Session& s = core::session();
    articoli = inst->open(s.PathDitta + "ARTICOLI.mdf");
    pictures = platform::fs::nativePath(frmOper::pictureFolder());
    ASSERT_TRUE(QDir().mkpath(pictures));
    elsewhere = platform::fs::nativePath(s.PathCondivisa + "ALTROVE");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
  }
  void TearDown() override {
    office::setFileDialogChooser({});
    window.reset();
    articoli.reset();
    PartiesTest::TearDown();
  }

  // A picture file of `w` by `h` pixels at a native path.
  static QString picture(const QString& native, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(native, "PNG")) << native.toStdString();
    return native;
  }
  qlonglong addOperator(const QString& name, const QString& pathh = QString()) {
    articoli->Execute("INSERT INTO tbOperat (NOMINATIVO, PATHH, REPARTO) VALUES (?, ?, 'OFFICINA')",
                      {name, pathh.isEmpty() ? QVariant() : QVariant(pathh)});
    QSqlQuery q = articoli->exec("SELECT CODICE FROM tbOperat WHERE NOMINATIVO = ?", {name});
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  // The window as its opener leaves it: the list of names with their photo paths.
  frmOper* open() {
    window = std::make_unique<frmOper>();
    window->StrAdo0 = "CODICE, NOMINATIVO, PATHH";
    db::Connection::Ptr cn;
    db::Recordset::Ptr rs;
    EXPECT_EQ(
        core::ApriDBAdo(window.get(), window->DatOper, core::session().PathDitta + "ARTICOLI.mdf",
                        "SELECT " + window->StrAdo0 + " FROM tbOperat ORDER BY NOMINATIVO", cn, rs),
        0);
    window->show();
    window->Form_Activate();
    return window.get();
  }
  void moveTo(const QString& name) {
    db::Recordset::Ptr rs = window->DatOper->recordset();
    rs->MoveFirst();
    rs->Find("NOMINATIVO = '" + name + "'");
    ASSERT_FALSE(rs->eof()) << name.toStdString();
  }
  ui::Tool* tool(const char* name) { return window->ActiveBarPrc->tool("Principale", name); }
  QString stored(qlonglong code, const char* column) {
    QSqlQuery q =
        articoli->exec(QString("SELECT %1 FROM tbOperat WHERE CODICE = ?").arg(column), {code});
    return q.next() ? q.value(0).toString() : QStringLiteral("<gone>");
  }

  db::Connection::Ptr articoli;
  QString pictures, elsewhere;
  std::unique_ptr<frmOper> window;
};

// "Foto" is offered on the card only, "Crea" and "Cancella" on the list only; the card shows the
// operator's photo, an empty box without one, and an empty list has no card.
TEST_P(OperatorsTest, CardShowsThePhotoAndSwitchesTheTools) {
  const QString photo = picture(pictures + "/rossi.png", 40, 50);
  addOperator("ROSSI", platform::fs::designedPath(photo));
  addOperator("BIANCHI");
  frmOper* w = open();
  EXPECT_EQ(testsupport::listed(w->DatOper, "NOMINATIVO"), (QStringList{"BIANCHI", "ROSSI"}));
  struct Case {
    const char* name;
    bool photo;
  };
  for (const Case& c : {Case{"ROSSI", true}, Case{"BIANCHI", false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(tool("Foto")->enabled());
    EXPECT_TRUE(tool("Crea")->enabled());
    moveTo(c.name);
    w->SSTab1->setTab(1);
    ASSERT_EQ(w->SSTab1->Tab(), 1);
    EXPECT_EQ(w->lockFlag(), -1);
    EXPECT_TRUE(tool("Foto")->enabled());
    EXPECT_FALSE(tool("Crea")->enabled());
    EXPECT_FALSE(tool("Cancella")->enabled());
    EXPECT_EQ(w->MaskEdBox4->text().trimmed(), "OFFICINA");  // the whole row is on the card
    EXPECT_EQ(w->Picture1->pixmap().isNull(), !c.photo);
    if (c.photo) {
      EXPECT_EQ(w->Picture1->pixmap().size(), QSize(40, 50));
    }
    w->SSTab1->setTab(0);
    EXPECT_EQ(w->lockFlag(), 0);
  }
  EXPECT_FALSE(tool("Foto")->enabled());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();

  articoli->Execute("DELETE FROM tbOperat");
  w->DatOper->recordset()->Requery();
  w->SSTab1->setTab(1);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(w->lockFlag(), 0);
}

// A second workstation holding the operator keeps this one on the list, told who holds it.
TEST_P(OperatorsTest, LockedOperatorStaysOnTheListWithTheHolderNamed) {
  addOperator("ROSSI");
  db::ConnectionInfo info =
      db::ConnectionInfo::parse(inst->connectionString(core::session().PathDitta + "ARTICOLI.mdf"));
  info.applicationName = "Zumel/MARIO@WS-A";
  auto other = db::Connection::create();
  other->Open(info.toString());
  db::Recordset::Ptr held;
  int flag = 0;
  ASSERT_EQ(core::BlockRdAdoXX(other, held, "SELECT * FROM tbOperat", flag), 0);
  frmOper* w = open();
  w->SSTab1->setTab(1);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(w->lockFlag(), 0);
  const QString shown = boxTexts().join("|");
  EXPECT_TRUE(shown.contains("MARIO") && shown.contains("WS-A")) << shown.toStdString();
  EXPECT_TRUE(tool("Crea")->enabled());
  EXPECT_FALSE(tool("Foto")->enabled());
  core::SBlockRdAdoXX(0, nullptr, held, QString(), flag);
}

// "Foto" loads the chosen picture and stores its path; a picture larger than the box is shown
// cut, with message 563; a cancelled choice empties the photo and the path; a file that is no
// picture is reported and leaves the path as it was.
TEST_P(OperatorsTest, FotoStoresTheChosenPathAndTellsOfALargePhoto) {
  const QString small = picture(pictures + "/small.png", 30, 30);
  const QString large = picture(pictures + "/large.png", 900, 900);
  QFile bad(pictures + "/bad.png");
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a picture");
  bad.close();
  const qlonglong code = addOperator("ROSSI", platform::fs::designedPath(small));
  struct Case {
    const char* name;
    std::optional<QString> chosen;  // nullopt: cancelled
    QString pathh;                  // stored afterwards
    bool shown;
    bool message563;
    bool error;
  };
  const QString smallPath = platform::fs::designedPath(small);
  const QString largePath = platform::fs::designedPath(large);
  const std::vector<Case> cases = {
      {"small", small, smallPath, true, false, false},
      {"large", large, largePath, true, true, false},
      {"not a picture", pictures + "/bad.png", largePath, true, false, true},
      {"cancelled", std::nullopt, "", false, false, false},
  };
  frmOper* w = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    QString folder;
    office::setFileDialogChooser(
        [&](const QString&, const QString&, const QString& title, const QString& initial) {
          EXPECT_EQ(title, "Open Image ...");
          folder = initial;
          return c.chosen;
        });
    w->SSTab1->setTab(1);
    ASSERT_EQ(w->SSTab1->Tab(), 1) << boxTexts().join("|").toStdString();
    tool("Foto")->click();
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir(pictures).canonicalPath());
    EXPECT_EQ(!w->Picture1->pixmap().isNull(), c.shown);
    EXPECT_EQ(w->Picture1->size(), QSize(ui::TwipsToPixelsX(1800, w), ui::TwipsToPixelsY(2220, w)));
    const QStringList texts = boxTexts();
    EXPECT_EQ(texts.contains(core::DizionMsg(563)), c.message563) << texts.join("|").toStdString();
    EXPECT_EQ(texts.size(), (c.message563 || c.error) ? 1 : 0) << texts.join("|").toStdString();
    w->SSTab1->setTab(0);
    ASSERT_EQ(w->SSTab1->Tab(), 0) << boxTexts().join("|").toStdString();
    EXPECT_EQ(stored(code, "PATHH").trimmed(), c.pathh);
  }
}

// Deleting an operator deletes its photo only when the photo lies in the company's picture
// folder: a photo elsewhere, reached by "..", or through a link that leads out stays.
TEST_P(OperatorsTest, DeleteTakesThePhotoOnlyFromThePictureFolder) {
  struct Case {
    const char* name;
    std::function<QString()> make;  // the stored path; the file that must go or stay
    bool removed;
  };
  QString file;
  const std::vector<Case> cases = {
      {"inside",
       [&]() -> QString {
         file = picture(pictures + "/inside.png", 5, 5);
         return platform::fs::designedPath(file);
       },
       true},
      {"elsewhere",
       [&]() -> QString {
         file = picture(elsewhere + "/outside.png", 5, 5);
         return platform::fs::designedPath(file);
       },
       false},
      {"dot-dot",
       [&]() -> QString {
         file = picture(elsewhere + "/climb.png", 5, 5);
         return frmOper::pictureFolder() + "\\..\\..\\ALTROVE\\climb.png";
       },
       false},
      {"link out",
       [&]() -> QString {
         file = picture(elsewhere + "/target.png", 5, 5);
         EXPECT_TRUE(QFile::link(file, pictures + "/link.png"));
         return platform::fs::designedPath(pictures + "/link.png");
       },
       false},
      {"missing file",
       [&]() -> QString {
         file = pictures + "/never.png";
         return platform::fs::designedPath(file);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pathh = c.make();
    const qlonglong code = addOperator(c.name, pathh);
    open();
    moveTo(c.name);
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    tool("Cancella")->click();
    EXPECT_EQ(stored(code, "NOMINATIVO"), "<gone>");
    EXPECT_EQ(QFile::exists(file), !c.removed && QString(c.name) != "missing file");
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  }
}

// "Stampa" shows the operators' report on the list and asks to print the window on the card;
// "Crea" adds a placeholder operator and opens its card.
TEST_P(OperatorsTest, StampaAndCrea) {
  installReports();
  addOperator("ROSSI");
  frmOper* w = open();
  tool("Stampa")->click();
  const QStringList reports = shownReports();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].endsWith("operator.rpt")) << reports[0].toStdString();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  tool("Crea")->click();
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_EQ(w->lockFlag(), -1);
  EXPECT_EQ(w->MaskEdBox3->text().trimmed(), core::session().AutoCda);
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  tool("Stampa")->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(118)});
  w->SSTab1->setTab(0);
  QSqlQuery q = articoli->exec("SELECT COUNT(*) FROM tbOperat WHERE NOMINATIVO = ?",
                               {core::session().AutoCda});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
}

ZUMEL_BOTH_BACKENDS(OperatorsTest);

}  // namespace
