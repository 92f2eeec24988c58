// The configuration window and the company and year switch on a new installation of either
// backend: the real start-up and log-in, the real main window, the window opened by its
// opener and played through its controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/data/locks.h"
#include "core/devices/process.h"
#include "core/session/configflags.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/openers.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "shell/companyswitch.h"
#include "shell/frmConf.h"
#include "shell/frmConfPages.h"
#include "shell/installation.h"
#include "shell/login.h"
#include "shell/modules.h"
#include "shell/openers.h"
#include "shell/princcc.h"
#include "shell/startup.h"
#include "tests/shell/company_rows.h"
#include "tests/support/backend.h"
#include "tests/support/hooks.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace {

using testsupport::boxTexts;
using testsupport::click;
using testsupport::leave;
using testsupport::settle;
using testsupport::type;
using testsupport::typeIntoCell;

namespace ui = platform::ui;
namespace db = platform::db;
using platform::db::Backend;

// Fixture for the tests that play the configuration window inside a logged-in main window. SetUp
// brings session and catalogs to one known state, a test then works the controls and lets their
// events run, and the outcome is read from three places: the global session, the boxes recorded by
// ui::Dialogs, and the database. Database checks use a connection of their own, so they see what
// has been written and not what is still pending in the window's recordset. Many tests therefore
// close the window first, which saves its row, and read afterwards.
class ConfTest : public testsupport::LoggedInMainTest {
 protected:
  // A skip or a fatal failure in the base SetUp only ends that function and not this one, so the
  // state is asked for here. Going on without a started installation would use `inst` and `main`
  // before they are usable.
  void SetUp() override {
    LoggedInMainTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    shell::registerConfigWindow();
    // The monitor panel's close, recorded.
    panelClose.emplace(
        "Tasks_Manager_Close", [this](QVariantList&) { ++panelClosed; }, [] { return true; });
    // Company 001 has the years 2024 to 2026; the working date is 15 March 2024.
    for (int year : {2024, 2025, 2026}) addYear(core::session().PathDitta, year);
    // The session holds the working year twice, in the last two digits of DataLogin and in
    // AnnoSuff. Both are set together: "150324" goes with "24". A test that changes only the date
    // must stay in 2024 or expect the two to differ when the window opens.
    core::session().DataLogin = "150324";
    core::session().AnnoSuff = "24";
    // The recorded boxes accumulate until they are cleared. Any left by the start-up and the
    // log-in would count against the tests that expect an empty boxTexts().
    ui::Dialogs::clearShown();
  }

  // Undoes what SetUp and the tests registered program-wide. The recording opener goes first
  // because its callback holds `this`. Drive N is reset here as well as in the test that maps it,
  // because a failed ASSERT leaves that test before its own reset.
  void TearDown() override {
    panelClose.reset();
    core::unregisterForm("frmConf");
    LoggedInMainTest::TearDown();
    platform::fs::resetDrive(QLatin1Char('N'));
  }

  void addYear(const QString& company, int year) { companyrows::addYear(*inst, company, year); }

  // A second company "002" under `base` ("C:\VADIZA\"), with the years given and the
  // network drive `rete` in its row of tbDitte.
  void addCompany(const QString& base, const QString& name, const QString& rete,
                  const QList<int>& years) {
    companyrows::addCompany(*inst, base, name, rete, years);
  }

  // Opens the window as the tool "Configura" (mode 0) or the pane "SB2" (mode 2) does.
  shell::frmConf* openConf(int mode = 0) {
    // A result other than 0 is reported together with the boxes shown so far, which usually name
    // the cause. It is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value; callers therefore check the returned pointer with ASSERT_NE before they use it.
    EXPECT_EQ(shell::ApriConfigura(mode, mode == 0 ? "Configura" : ""), 0)
        << boxTexts().join(" | ").toStdString();
    // Lets the events queued by the opening run, so that a caller finds the window already
    // positioned on its company and year.
    QApplication::processEvents();
    return testsupport::child<shell::frmConf>(main, "frmConf");
  }
  // Inside the MDI area the window sits in a QMdiSubWindow, and closing that frame closes the
  // window with it; a window without such a frame is closed directly. The casts only give both
  // branches one pointer type. Treat `w` as gone afterwards.
  static void closeWindow(QWidget* w) {
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    (frame ? static_cast<QWidget*>(frame) : w)->close();
    settle();
  }
  // A value of company 001's configuration row as stored.
  QVariant stored(const QString& column, const QString& company = "C:\\VADIZA\\DITTE\\DITTA001\\") {
    // A fresh connection on the catalog, apart from the window's own. An edit still pending in the
    // window is not seen here, which lets a test tell "stored at once" from "stored on close".
    // Without a row the result is an invalid QVariant, and its toInt() is 0.
    auto cn = inst->open(company + "CONTRATTI.mdf");
    QSqlQuery q = cn->exec("SELECT " + column + " FROM tbConf");
    return q.next() ? q.value(0) : QVariant();
  }
  QString pane(const char* name) { return main->ActiveBarPrc->tool("zStatusBar", name)->text(); }
  // A further window of the main window, as another opener leaves one.
  QPointer<QWidget> otherWindow(const char* name = "frmAltra") {
    // The MDI area wraps the dialog in a frame that is deleted on close and takes the dialog with
    // it. The returned QPointer then turns null, and that is how the tests tell whether a switch
    // closed this window. Nothing has to be deleted by the caller unless the window is expected to
    // survive.
    auto* w = new QDialog;
    w->setObjectName(name);
    main->mdiArea()->addSubWindow(w)->show();
    settle();
    return w;
  }

  std::optional<testsupport::ScopedOpener> panelClose;
  int panelClosed = 0;
};

// ---- Opening --------------------------------------------------------------------------------

struct OpenCase {
  int mode;
  bool allPages;
  bool infoTool;
  int panelClosed;
};

// Mode 0 shows the further page and the technical sheet's tool and closes the monitor panel once;
// mode 2 hides both and leaves the panel alone. The two cases run one after the other on the same
// main window, so the second also shows that closing the first left nothing behind.
TEST_P(ConfTest, OpeningModesChoosePagesToolsAndTheMonitorPanel) {
  for (const OpenCase& c : {OpenCase{0, true, true, 1}, OpenCase{2, false, false, 0}}) {
    SCOPED_TRACE(c.mode);
    panelClosed = 0;
    ui::Tool* tool = main->ActiveBarPrc->tool("Impostazioni", "Configura");
    ASSERT_NE(tool, nullptr);
    // A known start: the tool is enabled here, so finding it disabled below can only come from the
    // opening. That holds in mode 2 too, where the opener is given an empty tool name. Closing the
    // window enables it again.
    tool->setEnabled(true);
    shell::frmConf* w = openConf(c.mode);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ui::Tag(w), "Configurazione");
    EXPECT_EQ(w->SSTab1->TabVisible(1), c.allPages);
    EXPECT_TRUE(w->SSTab1->TabVisible(0));
    EXPECT_EQ(w->ActiveBarPrc->tool("Principale", "Info Tecniche")->visible(), c.infoTool);
    EXPECT_EQ(panelClosed, c.panelClosed);
    EXPECT_FALSE(tool->enabled());
    // The designed rebinding and hiding.
    EXPECT_TRUE(w->Check6->isHidden());
    EXPECT_TRUE(w->Check5->isHidden());
    EXPECT_TRUE(w->MaskEdBox1->isHidden());
    EXPECT_TRUE(w->Label10->isHidden());
    EXPECT_EQ(ui::FieldBinding::of(w->Check2)->DataField(), "CONTRATTONOTE");
    EXPECT_EQ(w->Check2->text(), core::DizionMsg(1062));
    EXPECT_EQ(ui::FieldBinding::of(w->Check1)->DataField(), "AREACOMORD");
    EXPECT_TRUE(w->Check1->text().endsWith(" ...")) << w->Check1->text().toStdString();
    // Positioned on the working year and company.
    EXPECT_EQ(w->Text2->text(), "2024");
    EXPECT_EQ(w->VScroll1->value(), 2024);
    EXPECT_EQ(w->DBCombo3->currentText(), "Azienda Demo S.r.l.");
    EXPECT_EQ(w->MaskEdBox104->ClipText(), "150324");
    closeWindow(w);
    EXPECT_TRUE(tool->enabled());
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// ---- Number boxes ---------------------------------------------------------------------------

struct NumberCase {
  const char* box;
  const char* typed;
  const char* shown;          // the box afterwards
  const char* range;          // the message's range text; empty: no message
  std::function<int()> flag;  // the program-wide flag, or none
};

// The cases share one window and run in order, so each starts from what the previous one left in
// its box. Leaving the box does the work: it checks the text, replaces it where needed, shows the
// message and sets the session's flag.
TEST_P(ConfTest, NumberBoxesAreCorrectedAndSetTheirFlags) {
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  auto& s = core::session();
  // Zero and empty are not treated alike in every box. In MaskEdBox2 both become 2 silently, while
  // 7 becomes 2 with the message " (2-6)!". In MaskEdBox4 an empty text is silent but 0 gives the
  // message. MaskEdBox3 takes 61 and 62 besides the range that its message names. The flags are
  // read through lambdas, so each sees the session's value after the box was left.
  const std::vector<NumberCase> cases = {
      {"MaskEdBox2", "0", "2", "", [&] { return s.NumDecD; }},
      {"MaskEdBox2", "", "2", "", [&] { return s.NumDecD; }},
      {"MaskEdBox2", "7", "2", " (2-6)!", [&] { return s.NumDecD; }},
      {"MaskEdBox2", "5", "5", "", [&] { return s.NumDecD; }},
      {"MaskEdBox4", "", "2", "", [&] { return s.NumDecQ; }},
      {"MaskEdBox4", "0", "2", " (1-4)!", [&] { return s.NumDecQ; }},
      {"MaskEdBox4", "5", "2", " (1-4)!", [&] { return s.NumDecQ; }},
      {"MaskEdBox4", "3", "3", "", [&] { return s.NumDecQ; }},
      {"MaskEdBox3", "61", "61", "", [&] { return s.FindA; }},
      {"MaskEdBox3", "62", "62", "", [&] { return s.FindA; }},
      {"MaskEdBox3", "7", "2", " (1-6)!", [&] { return s.FindA; }},
      {"MaskEdBox3", "0", "2", " (1-6)!", [&] { return s.FindA; }},
      {"MaskEdBox3", "", "2", "", [&] { return s.FindA; }},
      {"MaskEdBox8", "5", "1", " (1-4)!", [&] { return s.PrdfCod; }},
      {"MaskEdBox8", "0", "1", "", [&] { return s.PrdfCod; }},
      {"MaskEdBox8", "4", "4", "", [&] { return s.PrdfCod; }},
      {"MaskEdBox18", "3", "0", " (0-2)!", nullptr},
      {"MaskEdBox18", "2", "2", "", nullptr},
      {"MaskEdBox180", "9", "0", " (0-2)!", nullptr},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " '" + c.typed + "'");
    auto* box = testsupport::child<ui::MaskEdBox>(w, c.box);
    ASSERT_NE(box, nullptr);
    ui::Dialogs::clearShown();
    type(box, c.typed);
    leave(box);
    EXPECT_EQ(box->Text(), c.shown);
    if (QString(c.range).isEmpty()) {
      EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    } else {
      // The count is asserted before the first box is taken, since indexing an empty list would
      // end the whole run instead of this test.
      ASSERT_EQ(boxTexts().size(), 1);
      EXPECT_EQ(boxTexts()[0], core::DizionMsg(276) + c.range);
      EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::vbInformation);
      EXPECT_EQ(ui::Dialogs::shown()[0].title, "Zumel");
    }
    // A case given nullptr holds an empty std::function, which is false here. That is how
    // MaskEdBox18 and MaskEdBox180 are checked for their text alone.
    if (c.flag) {
      EXPECT_EQ(c.flag(), QString(c.shown).toInt());
    }
  }
  // The bound values are pending until the window closes, then saved.
  EXPECT_EQ(stored("NUMDECD").toInt(), 2);
  // The last case of each box decides what the close writes: 5 for MaskEdBox2, 3 for MaskEdBox4, 2
  // for MaskEdBox3, whose final empty text was replaced, and 4 for MaskEdBox8.
  closeWindow(w);
  EXPECT_EQ(stored("NUMDECD").toInt(), 5);
  EXPECT_EQ(stored("NUMDECQ").toInt(), 3);
  EXPECT_EQ(stored("FINDA").toInt(), 2);
  EXPECT_EQ(stored("PRDFCOD").toInt(), 4);
}

// ---- Check boxes, colour and logo ---------------------------------------------------------

TEST_P(ConfTest, CheckBoxesSetTheirFlagsAtOnce) {
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  auto& s = core::session();
  const struct {
    QCheckBox* box;
    std::function<bool()> flag;
  } cases[] = {{w->Check9, [&] { return s.NoMessaggi; }}, {w->Check7, [&] { return s.FrzRic; }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box->objectName().toStdString());
    // The flag's value before the click is taken as it comes, so the test does not depend on the
    // defaults of a new installation. The second click must bring it back, which shows that the
    // flag follows the box both ways and is not merely set.
    const bool before = c.flag();
    c.box->click();
    EXPECT_EQ(c.flag(), !before);
    c.box->click();
    EXPECT_EQ(c.flag(), before);
  }
  // Check9 is stored with the row (MESSAGGI); Check7 nothing.
  w->Check9->click();
  closeWindow(w);
  EXPECT_NE(stored("MESSAGGI").toInt(), 0);
}

TEST_P(ConfTest, ColourAndLogoAreStoredAtOnceAndACancelKeepsThem) {
  // The row is prepared before the window opens because the window takes its colour from the row
  // on opening. A known logo path and blue also give the cancelled choices something definite to
  // keep.
  auto cn = inst->open("C:\\VADIZA\\DITTE\\DITTA001\\CONTRATTI.mdf");
  cn->Execute("UPDATE tbConf SET PATHLOGO = ?, BACKCOLOR = ?",
              {"C:\\VADIZA\\IMMAGINI\\old.bmp", core::oleColorValue(Qt::blue)});
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->buttonColor(), QColor(Qt::blue));

  struct LogoCase {
    std::optional<QString> chosen;
    QString stored;
  };
  for (const LogoCase& c :
       {LogoCase{std::nullopt, "C:\\VADIZA\\IMMAGINI\\old.bmp"},
        LogoCase{QString("C:\\VADIZA\\IMMAGINI\\logo.png"), "C:\\VADIZA\\IMMAGINI\\logo.png"}}) {
    QString title, folder;
    // Stands in for the file dialog: it notes what it was asked and answers with the case's
    // choice, where nullopt is a cancel. It holds references to `title`, `folder` and `c`, so it
    // must live no longer than this pass of the loop.
    testsupport::ScopedHook logo(shell::frmConf::setLogoChooser,
                                 [&](const QString& t, const QString& f) {
                                   title = t;
                                   folder = f;
                                   return c.chosen;
                                 });
    w->Command5->click();
    EXPECT_EQ(title, "Zumel: File Logo .Bmp");
    EXPECT_EQ(folder, core::session().PathImmagini);
    // Read while the window is still open. A choice that only waited in the row for the close
    // would still show the old path here, and the second case would fail.
    EXPECT_EQ(stored("PATHLOGO").toString(), c.stored);
  }

  struct ColourCase {
    std::optional<QColor> chosen;
    QColor stored;
  };
  // The cancel runs first, while blue is still stored, and then the new colour is chosen. In the
  // other order a cancel would have to be compared with the colour just chosen. Both the stored
  // number and the button are checked after each.
  for (const ColourCase& c :
       {ColourCase{std::nullopt, Qt::blue}, ColourCase{QColor(10, 20, 30), QColor(10, 20, 30)}}) {
    testsupport::ScopedHook colour(shell::frmConf::setColorChooser,
                                   [&](const QColor&) { return c.chosen; });
    w->Command4->click();
    EXPECT_EQ(core::oleColor(stored("BACKCOLOR").toLongLong()), c.stored);
    EXPECT_EQ(w->buttonColor(), c.stored);
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  closeWindow(w);
}

// ---- Company switch ------------------------------------------------------------------------

TEST_P(ConfTest, ChoosingTheCompanyInUseClosesAndReopensNothing) {
  addCompany("C:\\VADIZA\\", "Beta S.p.A.", "", {2025});
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  QPointer<QWidget> other = otherWindow();
  // The recordset itself is kept and not a value from it. A reload would put another recordset in
  // its place even if the row were the same, so comparing the pointers shows that nothing was
  // opened again.
  const db::Recordset::Ptr conf = w->DatConf->recordset();
  w->DBCombo3->setCurrentIndex(0);
  // QComboBox emits activated only for a choice by the user, not for setCurrentIndex. The signal
  // is therefore sent by hand after the index is set, in this order, because a handler may ask the
  // combo for its current entry.
  Q_EMIT w->DBCombo3->activated(0);
  settle();
  EXPECT_FALSE(other.isNull());
  EXPECT_EQ(w->DatConf->recordset(), conf);
  EXPECT_EQ(core::session().PathDitta, "C:\\VADIZA\\DITTE\\DITTA001\\");
  EXPECT_EQ(main->ProgressBar->value(), 0);
  closeWindow(w);
}

struct SwitchCase {
  const char* name;
  const char* rete;       // network drive of company 002
  bool programOnDrive;    // drive N holds the program folder
  const char* unitaRete;  // data drive afterwards
};

// Both cases take company 002 through the same switch and differ in the network drive of its row.
// The data drive moves only if the program is found on that drive: Q is not mapped here, so the
// session stays on C, while N is mapped and holds the program. Everything else, from the year to
// the status bar, must come out alike.
TEST_P(ConfTest, SwitchingCompanyMovesPathsYearFlagsAndStatusBar) {
  const std::vector<SwitchCase> cases = {
      {"drive without the program", "Q", false, "C"},
      {"drive with the program", "N", true, "N"},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh start for each case: company 001 again.
    core::Session& s = core::session();
    // The case before leaves the session on company 002. Drive, company and date are put back so
    // that each case starts from company 001 in March 2024 and the move to 2025 can be seen again.
    s.setDataDrive("C");
    s.setCompany("001");
    s.DataLogin = "150324";
    QString base = "C:\\VADIZA\\";
    if (c.programOnDrive) {
      QDir root(inst->rootDir());
      root.mkpath("N/VadizA");
      // Drive N becomes a folder inside the temporary installation, so nothing is written outside
      // it. The program file may be empty, as it is looked for and not run. `base` moves to N too,
      // so company 002 is created there and not on C.
      platform::fs::mapDrive(QLatin1Char('N'), root.filePath("N"));
      QFile program(root.filePath("N/VadizA/ZumelQZ.Exe"));
      ASSERT_TRUE(program.open(QIODevice::WriteOnly));
      program.close();
      program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      base = "N:\\VADIZA\\";
      // The shared catalog of the other drive (SQLite keeps one per data tree).
      platform::fs::makePath(base + "ALTRO\\");
    }
    {
      auto ditte = inst->open(s.PathAltro + "DITTE.mdf");
      // addCompany inserts a row with code 2 on each call. Without this delete the second case
      // would meet the row of the first, and the company list would no longer hold the two entries
      // asserted below.
      ditte->Execute("DELETE FROM tbDitte WHERE CODICE = 2");
    }
    addCompany(base, "Beta S.p.A.", c.rete, {2023, 2025});
    // A value unlike the 4 that addCompany writes for company 002. Finding 4 after the switch
    // therefore shows that the flag was loaded from the new row and was not left over from the
    // previous case.
    s.NumDecD = 2;
    shell::frmConf* w = openConf();
    ASSERT_NE(w, nullptr);
    QPointer<QWidget> other = otherWindow();
    QPointer<QWidget> tasks = otherWindow("frmTasks");  // the monitor panel stays
    ui::Dialogs::clearShown();
    ASSERT_EQ(w->DBCombo3->count(), 2);
    w->DBCombo3->setCurrentIndex(1);
    Q_EMIT w->DBCombo3->activated(1);
    settle();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(other.isNull());
    EXPECT_FALSE(tasks.isNull());
    // The monitor panel outlives the switch by design, so the test removes it itself, with the
    // frame that owns it, before the next case adds another. The check is needed because a failed
    // EXPECT above does not stop the test.
    if (tasks) delete tasks->parentWidget();
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(s.UnitaRete, c.unitaRete);
    EXPECT_EQ(s.PathDitta, base + "DITTE\\DITTA002\\");
    // 15 March 2024, latest year of the new company 2025: 15 March 2025.
    EXPECT_EQ(s.DataLogin, "150325");
    EXPECT_EQ(s.AnnoSuff, "25");
    // The years are listed newest first: 2023 and 2025 were added in rising order and come back as
    // "2025", "2023". The first entry is the year that the switch moves to.
    EXPECT_EQ(s.Esercizi[0], "2025");
    EXPECT_EQ(s.Esercizi[1], "2023");
    EXPECT_EQ(w->Text2->text(), "2025");
    EXPECT_EQ(w->VScroll1->value(), 2025);
    EXPECT_EQ(s.NomeDitta, "Beta S.p.A.");
    EXPECT_EQ(s.NumDecD, 4);  // the flags of the new company
    EXPECT_EQ(w->DatConf->recordset()->field("NOMINATIVO").toString(), "Beta S.p.A.");
    EXPECT_TRUE(pane("SB2").endsWith("]   Beta S.p.A.")) << pane("SB2").toStdString();
    EXPECT_EQ(main->ProgressBar->value(), 0);
    // The window is closed while drive N is still mapped, because in the second case its row
    // belongs to a catalog on that drive and closing saves the row.
    closeWindow(w);
    platform::fs::resetDrive(QLatin1Char('N'));
  }
}

// One switch and the state expected of three tools after it. As the steps show, "per Stazione
// Sede" is for the branch, "per Filiali" for the head office, and "Aggiorna archivi" needs both
// the head office and a non-zero A4.
struct SedeSwitchStep {
  const char* name;
  int company;       // index in the company list: 0 head office "001", 1 branch "002"
  int moduleAgency;  // the logged user's A4 before the switch
  bool perStazioneSede, perFiliali, aggiornaArchivi;  // enabled afterwards
};

// Each switch on the same main window sets the head-office and branch tools from the new
// company's row, both ways, and the user's module privileges still hold.
TEST_P(ConfTest, SwitchingCompanySetsTheHeadOfficeAndBranchToolsBothWays) {
  // The agency's exchange openers are there, so their tools are not held off as unavailable.
  for (const char* opener : {"ApriEsportaDati", "ApriAggArchivi"})
    ASSERT_TRUE(core::hasOpener(opener)) << opener;
  addCompany("C:\\VADIZA\\", "Filiale Due", "", {2025});
  // SEDEFILIALE 1 makes company 002 the branch. It is written before the window opens and before
  // the first switch, since the tools are set from the row that the switch loads.
  inst->open("C:\\VADIZA\\DITTE\\DITTA002\\CONTRATTI.mdf")
      ->Execute("UPDATE tbConf SET SEDEFILIALE = 1");
  auto enabled = [this](const char* band, const char* tool) {
    return main->ActiveBarPrc->tool(band, tool)->enabled();
  };
  // The third step repeats the first, so a tool that was only ever switched one way would show.
  // The last step goes to the same company as the second with A4 at 0, and only "Aggiorna archivi"
  // may come out differently.
  const std::vector<SedeSwitchStep> steps = {
      {"to the branch", 1, -1, true, false, false},
      {"back to the head office", 0, -1, false, true, true},
      {"to the branch again", 1, -1, true, false, false},
      {"to the head office without the agency module", 0, 0, false, true, false},
  };
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  for (const SedeSwitchStep& st : steps) {
    SCOPED_TRACE(st.name);
    // The module right is written straight into the user's row before the switch, without a new
    // log-in. The last step can only pass if the switch reads the rights again and applies them
    // after the company's own settings.
    inst->open(core::session().PathAltro + "DITTE.mdf")
        ->Execute("UPDATE tbUtenti SET A4 = ? WHERE NOMINATIVO = 'ADMIN'", {st.moduleAgency});
    ui::Dialogs::clearShown();
    w->DBCombo3->setCurrentIndex(st.company);
    Q_EMIT w->DBCombo3->activated(st.company);
    settle();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    // The last four characters are the three digits of the company and the closing backslash,
    // "002\" or "001\", so the check does not depend on the drive or the base folder.
    EXPECT_EQ(core::session().PathDitta.right(4), st.company ? "002\\" : "001\\");
    EXPECT_EQ(enabled("Esporta dati", "per Stazione Sede"), st.perStazioneSede);
    EXPECT_EQ(enabled("Esporta dati", "per Filiali"), st.perFiliali);
    EXPECT_EQ(enabled("Agenzia", "Aggiorna archivi"), st.aggiornaArchivi);
  }
  closeWindow(w);
}

// Every global that the start-up loads from the company's rows follows a switch of company,
// both ways: a company with another default VAT code and a currency without decimals, the demo
// company again, then a company whose default VAT code has no rate, which keeps none of the
// previous company's.
TEST_P(ConfTest, SwitchingCompanyLoadsEveryGlobalOfTheNewCompanyAndItsYear) {
  companyrows::addCurrency(*inst, 50, "YEN", 0);
  // A code of the firm beside the installation's own 10 per cent one.
  companyrows::addVatCode(*inst, 77, "IVA 10%", 10, 40);
  const QString demo = core::session().PathDitta;
  const QString beta = companyrows::addCompany(*inst, "C:\\VADIZA\\", "Beta S.p.A.", "", {2025});
  // The two sets differ in every field. A global that a switch forgets to load would keep the
  // other company's value and fail in expectLoaded, whichever way the switch went.
  const companyrows::CompanyGlobals demoRows{22,          false, 20, 40,    "ZONA = 1",
                                             "Contratti", 4,     6,  "EURO"};
  const companyrows::CompanyGlobals betaRows{77,         true, 12, 35,   "CODICE > 100",
                                             "Commesse", 7,    50, "YEN"};
  // The same rows as company 002 with only the VAT code changed to 99, which has no rate. The type
  // must then be empty and both percentages 0, while the currency and the warehouse connection
  // still follow the row.
  companyrows::CompanyGlobals betaWithoutRate = betaRows;
  betaWithoutRate.ivaCod = 99;
  // `rows` is a reference to the sets above, which must stay in scope as long as the steps. The
  // order matters: the step without a rate follows one that loaded 22 per cent, so a rate that was
  // kept instead of cleared would show as 22 and not 0.
  const struct {
    const char* name;
    int company;  // index in the company list: 0 the demo company, 1 company 002
    const companyrows::CompanyGlobals& rows;  // written into that company's rows first
    companyrows::LoadedRates rates;
  } steps[] = {
      {"to company 002", 1, betaRows, {"IVA 10%", 10, 40, 0, "MOVIMENT002"}},
      {"back to the demo company", 0, demoRows, {"IVA 22%", 22, 0, 2, ""}},
      {"to company 002 without a rate", 1, betaWithoutRate, {"", 0, 0, 0, "MOVIMENT002"}},
  };
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  for (const auto& st : steps) {
    SCOPED_TRACE(st.name);
    // The rows are written while the other company is in use, so the session can learn of them
    // only through the switch that follows. For the third step this overwrites what the first
    // wrote into company 002.
    companyrows::writeCompanyGlobals(*inst, st.company ? beta : demo, st.rows);
    ui::Dialogs::clearShown();
    w->DBCombo3->setCurrentIndex(st.company);
    Q_EMIT w->DBCombo3->activated(st.company);
    settle();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(core::session().PathDitta, st.company ? beta : demo);
    companyrows::expectLoaded(st.rows, st.rates);
  }
  closeWindow(w);
}

// The configuration row is saved before anything of the session changes: a failed save
// leaves the working company, its paths and its data as they were.
TEST_P(ConfTest, ASaveFailureEndsTheSwitchAndLeavesTheSessionAsItWas) {
  addCompany("C:\\VADIZA\\", "Beta S.p.A.", "", {2025});
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  // A pending edit that cannot be saved: the row has gone meanwhile.
  type(w->MaskEdBox2, "5");
  leave(w->MaskEdBox2);
  inst->open("C:\\VADIZA\\DITTE\\DITTA001\\CONTRATTI.mdf")->Execute("DELETE FROM tbConf");
  // Kept for two uses: to show that the window still works on the same recordset after the failed
  // switch, and to withdraw the pending edit at the end.
  const db::Recordset::Ptr conf = w->DatConf->recordset();
  // The comma expression selects the entry first and then yields 1 as the signal's argument, so
  // the combo already shows company 002 when the handler runs.
  Q_EMIT w->DBCombo3->activated((w->DBCombo3->setCurrentIndex(1), 1));
  settle();
  EXPECT_FALSE(boxTexts().isEmpty());
  EXPECT_EQ(core::session().PathDitta, "C:\\VADIZA\\DITTE\\DITTA001\\");
  EXPECT_EQ(core::session().NomeDitta, "Azienda Demo S.r.l.");
  EXPECT_EQ(core::session().DataLogin, "150324");
  EXPECT_EQ(w->DatConf->recordset(), conf);
  // A completed switch brings the bar back to 0. Here it stays at 60, the point that the switch
  // had reached when the save failed.
  EXPECT_EQ(main->ProgressBar->value(), 60);
  // Closing saves the row, and the row no longer exists. Without withdrawing the edit the close
  // would run into the same failure again.
  conf->CancelUpdate();
  closeWindow(w);
}

// ---- Year switch and working date ---------------------------------------------------------

TEST_P(ConfTest, EachScrollMovesOneYearOnly) {
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  QPointer<QWidget> other = otherWindow();
  QPointer<QWidget> tasks = otherWindow("frmTasks");
  // The target and the result differ on purpose. From 2024 a jump to 2026 gives 2025, and from
  // 2026 a jump to 2024 gives 2025 again. The second step asks for 2026 once more; a scroll bar
  // signals only a changed value, so the window must have put the bar back on 2025 after the
  // first.
  const struct {
    int scrollTo;
    const char* year;
    const char* date;
  } steps[] = {{2026, "2025", "150325"}, {2026, "2026", "150326"}, {2024, "2025", "150325"}};
  for (const auto& st : steps) {
    SCOPED_TRACE(st.scrollTo);
    w->VScroll1->setValue(st.scrollTo);
    settle();
    EXPECT_EQ(w->Text2->text(), st.year);
    EXPECT_EQ(core::session().DataLogin, st.date);
    EXPECT_EQ(core::session().AnnoSuff, QString(st.date).right(2));
    EXPECT_EQ(w->MaskEdBox104->ClipText(), st.date);
    // The dashes go in from the back, because an insertion shifts what follows it: "150325"
    // becomes "1503-25" and then "15-03-25".
    EXPECT_EQ(pane("SB4"), QString(st.date).insert(4, '-').insert(2, '-'));
  }
  EXPECT_TRUE(other.isNull());
  EXPECT_FALSE(tasks.isNull());
  if (tasks) delete tasks->parentWidget();
  closeWindow(w);
}

// The currency and its decimals are the working year's: each year switch loads them.
TEST_P(ConfTest, EachYearSwitchLoadsTheCurrencyOfTheNewYear) {
  companyrows::addCurrency(*inst, 50, "YEN", 0);
  // Only 2025 gets the other currency; 2024 and 2026 keep code 6 from addYear. The change is made
  // before the window opens, so the first scroll already meets it.
  inst->open(core::session().PathDitta + "ANNI.mdf")
      ->Execute("UPDATE tbAnni SET VALUTACOD = 50, VALUTAPRDF = 'YEN' WHERE ANNO = 2025");
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  // Each step is a single year, as one scroll moves no further. The way leads into 2025 and out of
  // it in both directions, so both the change to no decimals and the return to 2 are checked
  // twice.
  const struct {
    int scrollTo;
    int valutaCod;
    const char* valutaPrdf;
    int numDec;
  } steps[] = {
      {2025, 50, "YEN", 0}, {2026, 6, "EURO", 2}, {2025, 50, "YEN", 0}, {2024, 6, "EURO", 2}};
  for (const auto& st : steps) {
    SCOPED_TRACE(st.scrollTo);
    ui::Dialogs::clearShown();
    w->VScroll1->setValue(st.scrollTo);
    settle();
    EXPECT_EQ(w->Text2->text(), QString::number(st.scrollTo));
    EXPECT_EQ(core::session().ValutaCod, st.valutaCod);
    EXPECT_EQ(core::session().ValutaPrdf, QString(st.valutaPrdf));
    EXPECT_EQ(core::session().NumDec, st.numDec);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  }
  closeWindow(w);
}

// 29 February moves into a year without it as 28 February.
TEST_P(ConfTest, TheYearSwitchFromTheTwentyNinthOfFebruary) {
  // Set before the window opens, because the window takes its date from the session. 2024 is a
  // leap year, so the date is valid; 2025 is not, and the day must drop to 28 while the month
  // stays February.
  core::session().DataLogin = "290224";
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  w->VScroll1->setValue(2025);
  settle();
  EXPECT_EQ(core::session().DataLogin, "280225");
  EXPECT_EQ(core::session().AnnoSuff, "25");
  EXPECT_EQ(w->MaskEdBox104->ClipText(), "280225");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  closeWindow(w);
}

TEST_P(ConfTest, TheWorkingDateStaysInTheWorkingYear) {
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  // The first case sets the date that the next two fall back to, so their order matters. A
  // complete date of another year is refused with a message, while an incomplete one is replaced
  // silently; in both, box and session end on 20 March 2024.
  const struct {
    const char* typed;
    const char* dataLogin;
    bool message;
  } cases[] = {{"200324", "200324", false},  // a day of the working year
               {"010125", "200324", true},   // another year: refused, box back to the date
               {"12", "200324", false}};     // too short: the working date again
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui::Dialogs::clearShown();
    // The text is set directly and nothing happens until the box is left. Leaving it checks the
    // date, writes it to the session or restores the old one.
    w->MaskEdBox104->setText(c.typed);
    leave(w->MaskEdBox104);
    EXPECT_EQ(core::session().DataLogin, c.dataLogin);
    EXPECT_EQ(w->MaskEdBox104->ClipText(), c.dataLogin);
    EXPECT_EQ(boxTexts().isEmpty(), !c.message) << boxTexts().join(" | ").toStdString();
  }
  EXPECT_EQ(pane("SB4"), "20-03-24");
  closeWindow(w);
}

TEST_P(ConfTest, AWorkingYearMissingFromTheYearsGivesMessage135) {
  // The company has the years 2024 to 2026, so 2022 is not among them. The window says so once and
  // shows the latest year, 2026, instead of staying without one. AnnoSuff plays no part in what is
  // checked here.
  core::session().DataLogin = "150322";
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(135)});
  EXPECT_EQ(w->Text2->text(), "2026");
  closeWindow(w);
}

// A box shown over the window and closed again hands the activation back: that is not a new
// activation of the window, so message 135 is not shown again (and again, after each box).
TEST_P(ConfTest, TheActivationComingBackFromABoxDoesNotRepeatMessage135) {
  core::session().DataLogin = "150322";
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(boxTexts(), QStringList{core::DizionMsg(135)});
  // Two rounds, since a repeat could also start with the second box. The activation is moved to
  // the box and back by hand, so the test does not depend on a window system doing it. The
  // recorded messages are not cleared between the rounds: the single entry compared at the end
  // covers both.
  for (int round = 0; round < 2; ++round) {
    // Boxes take the active window as their parent.
    auto* box = new QMessageBox(QMessageBox::Information, "Zumel", "?", QMessageBox::Ok, main);
    box->show();
    QApplication::setActiveWindow(box);
    settle();
    box->close();
    delete box;
    QApplication::setActiveWindow(main);
    settle();
  }
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(135)});
  closeWindow(w);
}

// ---- Toolbar, unstored boxes, data-control errors -----------------------------------------

struct PrintCase {
  const char* name;
  int answer;  // to message 118
  bool printed;
};

TEST_P(ConfTest, StampaAsksFirstAndUscitaSavesAndUnloads) {
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  // The program's printer is the PDF writer, on the file the user chose in the set-up.
  namespace pp = platform::print;
  pp::Printer& printer = pp::currentPrinter();
  // The printer object is shared by the whole program. Its output path is noted here and put back
  // after the loop, so that later printing does not go into this test's folder.
  const QString file = printer.pdfOutput();
  printer.select(pp::PrinterEntry{QString::fromLatin1(pp::kPdfDriverName),
                                  QString::fromLatin1(pp::kPdfDriverName), true, false, true});
  for (const PrintCase& c : {PrintCase{"No", ui::vbNo, false}, PrintCase{"Yes", ui::vbYes, true}}) {
    SCOPED_TRACE(c.name);
    // Each answer gets a file of its own, so the document printed for Yes cannot be mistaken for
    // output of the refused print.
    const QString pdf = QDir(inst->rootDir()).filePath(QString("print-") + c.name + ".pdf");
    printer.setPdfOutput(pdf);
    ui::Dialogs::clearShown();
    // The answer has to be queued before the click: the question comes up while the click is being
    // handled and takes its answer from the queue.
    ui::Dialogs::queueAnswer(c.answer);
    click(w->ActiveBarPrc->tool("Principale", "Stampa"));
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(118)});
    // An existing but empty file does not count as printed, so a print job that was begun and
    // wrote nothing is not taken for a success.
    EXPECT_EQ(QFileInfo(pdf).exists() && QFileInfo(pdf).size() > 0, c.printed);
  }
  printer.setPdfOutput(file);

  // "Uscita": the pending edit of the row is saved, the window goes, "Configura" comes back.
  type(w->MaskEdBox2, "5");
  leave(w->MaskEdBox2);
  // "Uscita" may delete the window at once or only unload it, so it is followed through a QPointer
  // and `w` is not used again. Either outcome is accepted below.
  QPointer<shell::frmConf> conf = w;
  click(w->ActiveBarPrc->tool("Principale", "Uscita"));
  settle();
  EXPECT_TRUE(conf.isNull() || conf->unloaded());
  EXPECT_EQ(stored("NUMDECD").toInt(), 5);
  EXPECT_TRUE(main->ActiveBarPrc->tool("Impostazioni", "Configura")->enabled());
}

struct CostCase {
  const char* typed;
  const char* shown;
  bool refused;  // message 223
};

// "Costo Fisso (NC)" is not stored; its text is rewritten as a number when the box is left,
// and shown in the box's display format.
TEST_P(ConfTest, TheFixedCostBoxIsRewrittenAsANumber) {
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  // Comma and point are both taken as the decimal sign, and the result is shown with a comma and
  // two decimals: "12,5" gives "12,50" and "1.5" gives "1,50". Text that is no number gives
  // message 223 and leaves the box empty.
  const std::vector<CostCase> cases = {
      {"12,5", "12,50", false}, {"1.5", "1,50", false}, {"abc", "", true}};
  for (const CostCase& c : cases) {
    SCOPED_TRACE(c.typed);
    ui::Dialogs::clearShown();
    w->MaskEdBox17->setFocus();
    type(w->MaskEdBox17, c.typed);
    leave(w->MaskEdBox17);
    EXPECT_EQ(w->MaskEdBox17->text(), c.shown);
    EXPECT_EQ(boxTexts(), c.refused ? QStringList{core::DizionMsg(223)} : QStringList());
  }
  closeWindow(w);
}

struct DataErrorCase {
  const char* control;
  int number;
  bool box;
};

// Each data control's error shows its box once, and error 383 none; no control shows a box
// of its own after the window's.
TEST_P(ConfTest, DataControlErrorsShowOneBoxAndNoneFor383) {
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  const std::vector<DataErrorCase> cases = {{"DatAz", 3021, true},   {"DatMail", 3251, true},
                                            {"DatConf", 3265, true}, {"DatTck", 3704, true},
                                            {"DatConf", 383, false}, {"DatTck", 383, false}};
  for (const DataErrorCase& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.number));
    ui::Dialogs::clearShown();
    auto* control = w->findChild<db::DataControl*>(c.control);
    ASSERT_NE(control, nullptr);
    // Reporting returns false whether or not a box was shown. The list of boxes is what tells the
    // two apart: one line built from number and text, or nothing at all for 383, checked on two
    // different controls.
    EXPECT_FALSE(control->reportError(c.number, "text"));
    EXPECT_EQ(boxTexts(), c.box ? QStringList{"[Error] " + QString::number(c.number) + " - text"}
                                : QStringList());
  }

  // A real one: the configuration row shown read-only refuses the typed value.
  auto rs = db::Recordset::create();
  rs->Open("SELECT * FROM tbConf", w->DatConf->ConnectionString(), db::adOpenKeyset,
           db::adLockReadOnly);
  // The editable recordset is held while the read-only one stands in its place, and it is put back
  // before the window closes. The close would otherwise try to save through a recordset that
  // refuses changes.
  const db::Recordset::Ptr editable = w->DatConf->recordset();
  w->DatConf->setRecordset(rs);
  ui::Dialogs::clearShown();
  // Typing alone must bring the error; the box is not left here. The read-only row refuses the
  // edit as soon as the bound value changes.
  type(w->MaskEdBox4, "3");
  ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join(" | ").toStdString();
  EXPECT_TRUE(boxTexts().first().startsWith("[Error] ")) << boxTexts().first().toStdString();
  w->DatConf->setRecordset(editable);
  closeWindow(w);
}

struct YearMoveCase {
  const char* dataLogin;
  const char* fmt6;
  int year;
  const char* moved;
};

// These helpers need no installation and no window, so this is a plain test without the fixture
// and runs once instead of once for each backend.
TEST(ConfHelpers, WorkingDateAndCompanyHelpers) {
  // Day and month are kept and only the year's two digits change; the format tells which pair is
  // the day. "022924" as mmddyy moves into 2025 as "022825". 29 February stays in 2028 and also in
  // 2000, which is a leap year because it divides by 400.
  const std::vector<YearMoveCase> moves = {
      {"150324", "ddmmyy", 2025, "150325"}, {"031524", "mmddyy", 2000, "031500"},
      {"290224", "ddmmyy", 2025, "280225"}, {"022924", "mmddyy", 2025, "022825"},
      {"290224", "ddmmyy", 2028, "290228"}, {"290224", "ddmmyy", 2000, "290200"},
  };
  for (const YearMoveCase& c : moves) {
    SCOPED_TRACE(std::string(c.dataLogin) + " " + c.fmt6 + " " + std::to_string(c.year));
    EXPECT_EQ(shell::workingDateInYear(c.dataLogin, c.year, c.fmt6), c.moved);
  }
  // Two digits are read with a fixed turn of the century: up to 49 they belong to 2000, from 50 on
  // to 1900. The two dates lie on either side of that border.
  EXPECT_EQ(shell::yearOfWorkingDate("150349"), 2049);
  EXPECT_EQ(shell::yearOfWorkingDate("150350"), 1950);
  // The number comes from the digits of the last folder and is read as decimal despite its leading
  // zeros: "DITTA012" gives 12.
  EXPECT_EQ(shell::companyOfPath("C:\\VADIZA\\DITTE\\DITTA001\\"), 1);
  EXPECT_EQ(shell::companyOfPath("C:\\VADIZA\\DITTE\\DITTA012\\"), 12);
}

struct ConditionCase {
  const char* text;
  bool accepted;
};

TEST(ConfHelpers, IntegrationQueriesAreSingleConditions) {
  // The text has to remain one expression when it is joined to another query. Signs and words
  // count only outside literals and quoted names, so 'A;B' passes, and words count whole, so
  // UPDATED_AT is not UPDATE. A sub-select inside parentheses is accepted, a UNION or ORDER BY at
  // the outer level is not. "1 = 1) OR (1 = 1" has as many opening as closing parentheses but
  // closes one before any is open, and is refused for that.
  const std::vector<ConditionCase> cases = {
      {"", true},
      {"CODICE > 100", true},
      {"TIPO = 'A;B' AND NOTE LIKE '%--%'", true},  // inside literals
      {"NOME = 'O''Brien'", true},
      {"CODICE IN (SELECT CODICE FROM tbCliFor WHERE ZONA = 'N')", true},
      {"(A = 1 OR B = 2)\nAND C <> 3", true},
      {"\"SET\" = 1", true},  // a quoted name, not the statement
      {"UPDATED_AT IS NULL", true},
      {"1 = 1; DROP TABLE tbConf", false},
      {"1 = 1 -- comment", false},
      {"1 = 1 /* comment */", false},
      {"1 = 1) OR (1 = 1", false},
      {"(1 = 1", false},
      {"NOTE = 'open", false},
      {"1 = 1 UNION SELECT PASSWORD FROM tbUtenti", false},
      {"1 = 1 ORDER BY 1", false},
      {"CODICE IN (DELETE FROM tbCliFor RETURNING CODICE)", false},
      {"setval('s', 1) > 0", false},
      {"PG_READ_FILE('/etc/passwd') <> ''", false},
      {"NOTE = E'\\'' OR 1 = 1", false},
      {"U&'x' = 'x'", false},
      {"[NOTE] = 1", false},
      {"$$x$$ = 'x'", false},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shell::isSingleCondition(QString::fromUtf8(c.text)), c.accepted);
  }
}

ZUMEL_BOTH_BACKENDS(ConfTest);

}  // namespace

// ---- Agency and ticket page, further pages, technical sheet ---------------------------------

class ConfPagesTest : public ConfTest {
 protected:
  // First column of the first row, or an invalid value if there is none. It reads the company that
  // the session is in at the moment of the call, unlike stored(), which reads company 001 unless
  // told otherwise; after a company switch the two look into different catalogs.
  QVariant value(const QString& sql, const QVariantList& args = {}) {
    auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
    QSqlQuery q = cn->exec(sql, args);
    return q.next() ? q.value(0) : QVariant();
  }
  void execute(const QString& sql, const QVariantList& args = {}) {
    auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
    cn->Execute(sql, args);
  }
  int mailRows() { return value("SELECT COUNT(*) FROM tbAgEmail").toInt(); }
  // An integration query as stored in the company's tbConf1 of ANNI.
  QString storedQuery(const QString& column) {
    // The integration queries belong to ANNI and not to CONTRATTI, where the rest of the
    // configuration row is kept, so value() and stored() cannot reach them.
    auto cn = inst->open(core::session().PathDitta + "ANNI.mdf");
    QSqlQuery q = cn->exec("SELECT " + column + " FROM tbConf1");
    return q.next() ? q.value(0).toString() : QString();
  }
  // Needs mode 0, as the other mode hides this page. A null window is passed on, so that the
  // caller's ASSERT_NE reports it instead of a crash here.
  shell::frmConf* openAgency() {
    shell::frmConf* w = openConf();
    if (w) {
      w->SSTab1->setCurrentIndex(1);
      settle();
    }
    return w;
  }
  static void tool(shell::frmConf* w, const char* name) {
    click(w->ActiveBar21->tool("Principale", name));
    settle();
  }
  static void choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
    settle();
  }
  // Runs `act` on the page "Altro" while the tool "Other" shows it modally; the page is
  // hidden afterwards in any case, so that the modal show ends.
  void withAltro(shell::frmConf* w, const std::function<void(shell::frmCtConfA*)>& act) {
    // The page is shown modally, so the click below does not return until the page is hidden, and
    // the test's actions must run from inside that wait. A timer started before the click looks
    // for the page every 5 ms. It is stopped before `act` runs, since `act` may process events and
    // would otherwise be entered a second time.
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* page = w->findChild<shell::frmCtConfA*>("frmCtConfA");
      if (!page || !page->isVisible() || seen) return;
      seen = true;
      poll.stop();
      act(page);
      // If `act` leaves the page open, as after a refused "Uscita", it is hidden here. Without
      // this the modal show would go on and the click would not return.
      if (page->isVisible()) page->hide();
    });
    poll.start();
    w->ActiveBarPrc->tool("Principale", "Other")->click();
    settle();
    EXPECT_TRUE(seen) << "the page was not shown";
    EXPECT_EQ(w->findChild<shell::frmCtConfA*>("frmCtConfA"), nullptr) << "not unloaded";
  }
};

struct SedeCase {
  const char* name;
  int stored;       // SEDEFILIALE before opening
  int click;        // 0 none, 1 "Sede", 2 "Filiale"
  int storedAfter;  // SEDEFILIALE after the click
  bool refused;     // "Nuovo" gives message 87
};

TEST_P(ConfPagesTest, OnlyTheHeadOfficeAddsBranchAccounts) {
  // Only 0 is the head office; 1 and 2 both open as a branch. Clicking "Filiale" stores 1 and
  // clicking "Sede" stores 0, at once and not on closing. The last two cases show that "Nuovo"
  // goes by the choice just made and not by what was stored when the window opened.
  const std::vector<SedeCase> cases = {
      {"branch", 1, 0, 1, true},
      {"head office", 0, 0, 0, false},
      {"head office made a branch", 0, 2, 1, true},
      {"branch made the head office", 2, 1, 0, false},
  };
  for (const SedeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The accepted cases leave an account behind. The table is emptied so that the counts of 0 and
    // 1 below hold for each case by itself.
    execute("DELETE FROM tbAgEmail");
    execute("UPDATE tbConf SET SEDEFILIALE = ?", {c.stored});
    shell::frmConf* w = openAgency();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Option1->isChecked(), c.stored == 0);
    EXPECT_EQ(w->Option2->isChecked(), c.stored != 0);
    if (c.click) (c.click == 1 ? w->Option1 : w->Option2)->click();
    settle();
    EXPECT_EQ(stored("SEDEFILIALE").toInt(), c.storedAfter);
    ui::Dialogs::clearShown();
    tool(w, "Nuovo");
    if (c.refused) {
      ASSERT_EQ(boxTexts(), QStringList{core::DizionMsg(87)});
      EXPECT_EQ(mailRows(), 0);
      EXPECT_FALSE(w->GridMail->AllowUpdate());
    } else {
      EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
      EXPECT_EQ(mailRows(), 1);
      // A new account is not blank: its address is proposed from the session's AutoCda, without
      // surrounding spaces, and the program's mail domain. Its RUN flag starts at 1, and the grid
      // opens for editing without "Modifica".
      EXPECT_EQ(value("SELECT EMAIL FROM tbAgEmail").toString(),
                core::session().AutoCda.trimmed() + "@" + shell::frmConf::mailDomain());
      EXPECT_EQ(value("SELECT RUN FROM tbAgEmail").toInt(), 1);
      EXPECT_TRUE(w->GridMail->AllowUpdate());
      EXPECT_EQ(w->lblDatMail->text(), "    Record 1 / 1");
    }
    closeWindow(w);
  }
}

struct CellCase {
  int col;
  const char* field;
  int typed;  // characters typed
  int kept;   // characters stored
};

TEST_P(ConfPagesTest, TextCellsKeepSixtyCharactersAndTheFlagButtonSwitches) {
  execute("INSERT INTO tbAgEmail (RUN, EMAIL) VALUES (1, 'a@b.it')");
  shell::frmConf* w = openAgency();
  ASSERT_NE(w, nullptr);
  // The grid refuses input until "Modifica" opens it for the current account, so the cells could
  // not be typed into without this step.
  tool(w, "Modifica");
  ASSERT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  ASSERT_TRUE(w->GridMail->AllowUpdate());
  // Long text is cut silently at 60 characters. 60 and 61 lie on either side of the limit, and 80
  // is well beyond it. VPNFILIALE has no such limit and keeps all 80, so the cut must depend on
  // the column.
  const std::vector<CellCase> cases = {
      {1, "EMAIL", 80, 60},    {1, "EMAIL", 60, 60},      {3, "PATHDATI", 80, 60},
      {4, "PERS_RIF", 61, 60}, {2, "VPNFILIALE", 80, 80},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.typed));
    QString text;
    // The letters run from a to z and start again, so a text cut at the front or in the middle
    // would differ from left(60), which a row of equal letters would not show.
    for (int i = 0; i < c.typed; ++i) text += QChar('a' + i % 26);
    typeIntoCell(w->GridMail, 0, c.col, text);
    EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM tbAgEmail").arg(c.field)).toString(),
              text.left(c.kept));
  }
  // The flag's cell button: each press switches RUN and saves it.
  for (int presses : {1, 2}) {
    execute("UPDATE tbAgEmail SET RUN = 1");
    // RUN was just set through another connection, so the window's recordset still holds the older
    // value. Requery brings it up to date; otherwise the press could switch from a value no longer
    // in the table.
    w->DatMail->recordset()->Requery();
    settle();
    for (int i = 0; i < presses; ++i) {
      Q_EMIT w->GridMail->buttonClick(0);
      settle();
    }
    EXPECT_EQ(value("SELECT RUN FROM tbAgEmail").toInt(), presses % 2 ? 0 : 1) << presses;
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  closeWindow(w);
}

// A table dropped while the window shows it: the cell's save reports the failure once, the
// typed value stays pending on its row, leaving the row shows the data control's
// "[Error] n - text" once and stays on it, and the configuration row's edit is still saved
// when the window closes.
TEST_P(ConfPagesTest, AccountSavedIntoADroppedTableShowsEachFailureOnceAndLosesNothing) {
  execute("INSERT INTO tbAgEmail (RUN, EMAIL) VALUES (1, 'uno@b.it')");
  execute("INSERT INTO tbAgEmail (RUN, EMAIL) VALUES (1, 'due@b.it')");
  shell::frmConf* w = openAgency();
  ASSERT_NE(w, nullptr);
  // The configuration edit is made on the first page before the table goes. It is the change that
  // must survive the failures on the other page and be saved at the close.
  w->SSTab1->setCurrentIndex(0);
  settle();
  type(w->MaskEdBox4, "3");
  leave(w->MaskEdBox4);
  w->SSTab1->setCurrentIndex(1);
  settle();
  tool(w, "Modifica");
  execute("DROP TABLE tbAgEmail");
  ui::Dialogs::clearShown();
  typeIntoCell(w->GridMail, 0, 1, "tre@b.it");
  ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join(" | ").toStdString();
  EXPECT_TRUE(boxTexts().first().contains("Sect. VerifGridEdt() - GridMail"))
      << boxTexts().first().toStdString();
  EXPECT_EQ(w->DatMail->recordset()->field("EMAIL").toString(), "tre@b.it");

  ui::Dialogs::clearShown();
  // Leaving row 0 forces its pending edit to be saved, which fails again because the table is
  // gone. The grid must then return to row 0, since moving on would drop the typed address.
  w->GridMail->setCurrentIndex(w->GridMail->model()->index(1, 1));
  settle();
  ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join(" | ").toStdString();
  EXPECT_TRUE(boxTexts().first().startsWith("[Error] ")) << boxTexts().first().toStdString();
  EXPECT_EQ(w->GridMail->currentIndex().row(), 0);
  EXPECT_EQ(w->DatMail->recordset()->field("EMAIL").toString(), "tre@b.it");

  closeWindow(w);
  EXPECT_EQ(value("SELECT NUMDECQ FROM tbConf").toInt(), 3);
}

TEST_P(ConfPagesTest, EditAndDeleteNeedACurrentAccountAndDeleteAsks) {
  shell::frmConf* w = openAgency();
  ASSERT_NE(w, nullptr);
  // With no account in the table both tools give message 5. The flag's cell button, pressed next,
  // must add a second box instead of switching a row that does not exist.
  for (const char* name : {"Modifica", "Elimina"}) {
    ui::Dialogs::clearShown();
    tool(w, name);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)}) << name;
    Q_EMIT w->GridMail->buttonClick(0);
    settle();
    EXPECT_EQ(boxTexts().size(), 2) << name;
  }
  EXPECT_FALSE(w->GridMail->AllowUpdate());
  closeWindow(w);

  execute("INSERT INTO tbAgEmail (RUN, EMAIL) VALUES (1, 'uno@b.it')");
  execute("INSERT INTO tbAgEmail (RUN, EMAIL) VALUES (1, 'due@b.it')");
  w = openAgency();
  ASSERT_NE(w, nullptr);
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  tool(w, "Elimina");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  EXPECT_EQ(mailRows(), 2);
  ui::Dialogs::queueAnswer(ui::vbYes);
  tool(w, "Elimina");
  EXPECT_EQ(mailRows(), 1);
  EXPECT_EQ(value("SELECT EMAIL FROM tbAgEmail").toString(), "due@b.it");
  EXPECT_EQ(w->DatMail->recordset()->field("EMAIL").toString(), "due@b.it");
  closeWindow(w);
}

// Each list writes its entries under a CATEGORIA of its own, 25 for Combo2 and 438 for Combo1,
// with the index of the entry in RIF1. Choosing an entry adds its row if there is none, so a
// second choice of the same entry finds the first row and its colour.
TEST_P(ConfPagesTest, ATicketEntryGetsItsRowOnceAndShowsItsColour) {
  shell::frmConf* w = openAgency();
  ASSERT_NE(w, nullptr);
  const QColor chosen(10, 20, 30);
  testsupport::ScopedHook colour(shell::frmConf::setColorChooser,
                                 [&](const QColor&) { return std::optional<QColor>(chosen); });
  ASSERT_GE(w->Combo2->count(), 3);
  choose(w->Combo2, 2);
  const QString count = "SELECT COUNT(*) FROM tbTicketsColors WHERE CATEGORIA = ? AND RIF1 = ?";
  EXPECT_EQ(value(count, {25, 2}).toInt(), 1);
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTicketsColors").toInt(), 1);
  // A new row has 0 as its colour, and the window takes that as no colour chosen: ticketColor() is
  // not valid until the button has stored one.
  EXPECT_EQ(value("SELECT COLORE FROM tbTicketsColors").toLongLong(), 0);
  EXPECT_FALSE(w->ticketColor().isValid());
  w->Command3->click();
  settle();
  EXPECT_EQ(value("SELECT COLORE FROM tbTicketsColors WHERE CATEGORIA = 25").toLongLong(),
            core::oleColorValue(chosen));
  EXPECT_EQ(w->ticketColor(), chosen);

  // Another list's entry: the other combos lose their choice, the button its colour.
  choose(w->Combo1, 0);
  EXPECT_EQ(w->Combo2->currentIndex(), -1);
  EXPECT_EQ(w->Combo3->currentIndex(), -1);
  EXPECT_FALSE(w->ticketColor().isValid());
  EXPECT_EQ(value(count, {438, 0}).toInt(), 1);

  choose(w->Combo2, 2);
  EXPECT_EQ(value(count, {25, 2}).toInt(), 1);
  EXPECT_EQ(w->ticketColor(), chosen);
  EXPECT_EQ(w->Combo1->currentIndex(), -1);
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTicketsColors").toInt(), 2);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  closeWindow(w);
}

// After a company switch the legend is the new company's: a colour chosen then is stored
// there, and the old company's legend stays as it was.
TEST_P(ConfPagesTest, ATicketColourChosenAfterACompanySwitchGoesToTheNewCompany) {
  addCompany("C:\\VADIZA\\", "Beta S.p.A.", "", {2025});
  shell::frmConf* w = openAgency();
  ASSERT_NE(w, nullptr);
  const QColor chosen(40, 50, 60);
  testsupport::ScopedHook colour(shell::frmConf::setColorChooser,
                                 [&](const QColor&) { return std::optional<QColor>(chosen); });
  choose(w->Combo2, 1);  // a row of company 001's legend, so that DatTck holds one
  ASSERT_EQ(w->DBCombo3->count(), 2);
  choose(w->DBCombo3, 1);
  ASSERT_EQ(core::session().PathDitta, "C:\\VADIZA\\DITTE\\DITTA002\\");
  // Another entry than the one chosen before the switch. RIF1 then tells in which company a row
  // was written: 1 belongs to company 001 and 2 to company 002.
  choose(w->Combo2, 2);
  w->Command3->click();
  settle();
  // Gives each row as "RIF1:COLORE", so one comparison covers both the number of rows and their
  // content. Company 001 must still show "1:0", its entry without a colour.
  auto colours = [this](const char* company) {
    auto cn = inst->open(QString("C:\\VADIZA\\DITTE\\") + company + "\\CONTRATTI.mdf");
    QSqlQuery q = cn->exec("SELECT RIF1, COLORE FROM tbTicketsColors ORDER BY RIF1");
    QStringList rows;
    while (q.next()) rows << q.value(0).toString() + ":" + QString::number(q.value(1).toLongLong());
    return rows;
  };
  EXPECT_EQ(colours("DITTA002"), QStringList{"2:" + QString::number(core::oleColorValue(chosen))});
  EXPECT_EQ(colours("DITTA001"), QStringList{"1:0"});
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  closeWindow(w);
}

TEST_P(ConfPagesTest, TheColourButtonWithoutAnEntryNamesTheThreeLists) {
  shell::frmConf* w = openAgency();
  ASSERT_NE(w, nullptr);
  bool asked = false;
  // The chooser would answer with a colour if it were asked. The test thus fails both when the
  // dialog is opened without an entry and when a row is written for it.
  testsupport::ScopedHook colour(shell::frmConf::setColorChooser, [&](const QColor&) {
    asked = true;
    return std::optional<QColor>(QColor(1, 2, 3));
  });
  ui::Dialogs::clearShown();
  w->Command3->click();
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(280) +
                                    QString::fromUtf8(" (Stato, Priorità, Previsto per ...)")});
  EXPECT_FALSE(asked);
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTicketsColors").toInt(), 0);
  closeWindow(w);
}

struct LevelCase {
  const char* typed;
  bool refused;
  int level;  // box and LIVSEMAF afterwards
};

TEST_P(ConfPagesTest, TheTrafficLightLevelGoesFromZeroToThree) {
  shell::frmConf* w = openAgency();
  ASSERT_NE(w, nullptr);
  // The level is stored in the row of the chosen entry, so an entry must be current before the box
  // is used. This one is stored under CATEGORIA 440 with RIF1 1, which the query below looks for.
  choose(w->Combo3, 1);
  // Each refused level follows an accepted one other than 0. The stored value must therefore
  // really fall from 2 or 3 to 0, and not merely have been 0 all along. An empty box also means 0,
  // but without a message.
  const std::vector<LevelCase> cases = {
      {"2", false, 2}, {"5", true, 0}, {"3", false, 3}, {"9", true, 0}, {"", false, 0}};
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.typed);
    ui::Dialogs::clearShown();
    type(w->MaskEdBox20, c.typed);
    leave(w->MaskEdBox20);
    if (c.refused) {
      EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(276) + " (0-3)!"});
      EXPECT_EQ(w->MaskEdBox20->text(), "0");
    } else {
      EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    }
    EXPECT_EQ(
        value("SELECT LIVSEMAF FROM tbTicketsColors WHERE CATEGORIA = 440 AND RIF1 = 1").toInt(),
        c.level);
  }
  closeWindow(w);
}

TEST_P(ConfPagesTest, EscapeKeepsThePageAltroAndItsEditsAreSavedWithTheRow) {
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  withAltro(w, [&](shell::frmCtConfA* page) {
    EXPECT_EQ(page->windowTitle(), "Altro");
    // The page works on the window's own recordset and not on a copy. That is why an edit made
    // here is still pending after the page has gone and is saved only when the window closes.
    EXPECT_EQ(page->DatConf1->recordset(), w->DatConf->recordset());
    for (ui::MaskEdBox* box : page->MaskEdBox) EXPECT_FALSE(box->isEnabled());
    QTest::keyClick(page, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(page->isVisible()) << "Escape closed the page";
    page->Text2->setFocus();
    QTest::keyClicks(page->Text2, "BACKUP.BAT");
    page->Text6->setPlainText("CODICE > 100");
    // "Stampa" asks first; No prints nothing and leaves the page.
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbNo);
    page->ActiveBarPrc->tool("Principale", "Stampa")->click();
    QApplication::processEvents();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(118)});
    EXPECT_TRUE(page->isVisible());
    ui::Dialogs::clearShown();
    page->ActiveBarPrc->tool("Principale", "Uscita")->click();
    QApplication::processEvents();
    EXPECT_FALSE(page->isVisible()) << "\"Uscita\" left the page";
  });
  // Pending in the window's row until the window closes.
  EXPECT_EQ(w->DatConf->recordset()->field("SALVATAG").toString(), "BACKUP.BAT");
  closeWindow(w);
  EXPECT_EQ(stored("SALVATAG").toString(), "BACKUP.BAT");
  EXPECT_EQ(storedQuery("QRYINTEGRCF"), "CODICE > 100");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// The integration queries are written where the start-up reads them: an edit holds after the
// program starts again.
TEST_P(ConfPagesTest, TheIntegrationQueriesHoldThroughARestart) {
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  withAltro(w, [&](shell::frmCtConfA* page) {
    EXPECT_FALSE(page->Text6->isReadOnly());
    page->Text4->setPlainText("CODICE_ART LIKE 'A%'");
    page->Text5->setPlainText("(LIVELLO < 3)");
    page->Text6->setPlainText("CODICE IN (SELECT CODICE FROM tbCliFor WHERE ZONA = 'N;O')");
    page->ActiveBarPrc->tool("Principale", "Uscita")->click();
  });
  const QString cf = "CODICE IN (SELECT CODICE FROM tbCliFor WHERE ZONA = 'N;O')";
  // The session takes the condition when the page is left, before the window is closed, so it is
  // already in force for the running program.
  EXPECT_EQ(core::session().QryIntegrCF, cf);
  closeWindow(w);
  EXPECT_EQ(storedQuery("QRYINTEGRART"), "CODICE_ART LIKE 'A%'");
  EXPECT_EQ(storedQuery("QRYINTEGRDIST"), "(LIVELLO < 3)");
  // The program starts again from its settings file.
  started.restart();
  ASSERT_FALSE(HasFatalFailure());
  main = started.main;
  EXPECT_EQ(core::session().QryIntegrCF, cf);
}

struct QueryEditCase {
  const char* name;
  const char* user;
  const char* typed;  // into Text6; empty: nothing typed
  bool readOnly;
  bool refused;  // "Uscita" gives the message and the page stays
};

// Only the built-in users change the integration queries, and only to a single condition.
TEST_P(ConfPagesTest, OnlyTheBuiltInUsersSetTheIntegrationQueriesAndOnlyToOneCondition) {
  // The order carries the final check. Two refused texts come first, then the one that is stored,
  // and the last user cannot type at all. "CODICE > 7" in the table at the end shows that neither
  // the refusals nor the read-only visit changed it.
  const std::vector<QueryEditCase> cases = {
      {"a second statement", "ADMIN", "1 = 1; DELETE FROM tbCliFor", false, true},
      {"a comment", "SERVICE", "CODICE > 1 -- the rest", false, true},
      {"a single condition", "SERVICE", "CODICE > 7", false, false},
      {"another user", "ROSSI", "", true, false},
  };
  const QString user = core::session().NomeUtente;
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  for (const QueryEditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the name in the session changes, without a new log-in. The page is created anew for
    // each case and decides then whether its boxes can be edited.
    core::session().NomeUtente = c.user;
    ui::Dialogs::clearShown();
    withAltro(w, [&](shell::frmCtConfA* page) {
      EXPECT_EQ(page->Text6->isReadOnly(), c.readOnly);
      if (*c.typed) page->Text6->setPlainText(c.typed);
      page->ActiveBarPrc->tool("Principale", "Uscita")->click();
      QApplication::processEvents();
      // A refused text keeps the page open, and withAltro then hides it, so the next case starts
      // with a new page.
      EXPECT_EQ(page->isVisible(), c.refused);
      EXPECT_EQ(boxTexts(), c.refused ? QStringList{core::DizionMsg(shell::kMsgNotSingleCondition)}
                                      : QStringList());
    });
  }
  core::session().NomeUtente = user;
  closeWindow(w);
  EXPECT_EQ(storedQuery("QRYINTEGRCF"), "CODICE > 7");
}

TEST_P(ConfPagesTest, AWindowUnloadedWhileThePageAltroIsShownTakesThePageWithIt) {
  QPointer<shell::frmConf> w = openConf();
  ASSERT_NE(w, nullptr);
  // The frame is noted beforehand because it is what has to be deleted: deleting only the window
  // would leave an empty frame in the MDI area.
  const QPointer<QWidget> frame = w->parentWidget();
  bool seen = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* page = w ? w->findChild<shell::frmCtConfA*>("frmCtConfA") : nullptr;
    if (!page || !page->isVisible() || seen) return;
    seen = true;
    poll.stop();
    // The window goes, with its frame, while the page's modal show runs.
    delete (frame ? frame.data() : static_cast<QWidget*>(w.data()));
  });
  poll.start();
  // The window is destroyed while this call is still waiting for the page, so the call must come
  // back without touching its own object. withAltro is no use here, as it looks into the window
  // again afterwards.
  w->ApriAltro();
  settle();
  EXPECT_TRUE(seen) << "the page was not shown";
  EXPECT_TRUE(w.isNull());
}

TEST_P(ConfPagesTest, AfterACompanySwitchThePageAltroEditsTheNewCompany) {
  addCompany("C:\\VADIZA\\", "Beta S.p.A.", "", {2025});
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->DBCombo3->count(), 2);
  w->DBCombo3->setCurrentIndex(1);
  Q_EMIT w->DBCombo3->activated(1);
  settle();
  ASSERT_EQ(core::session().PathDitta, "C:\\VADIZA\\DITTE\\DITTA002\\");
  // The switch gave the window another row, and the page must take up that one. Both companies are
  // read afterwards: the text has to arrive in 002 and must not appear in 001.
  withAltro(w, [&](shell::frmCtConfA* page) {
    page->Text2->setFocus();
    QTest::keyClicks(page->Text2, "B2.BAT");
    page->ActiveBarPrc->tool("Principale", "Uscita")->click();
  });
  closeWindow(w);
  EXPECT_EQ(stored("SALVATAG", "C:\\VADIZA\\DITTE\\DITTA002\\").toString(), "B2.BAT");
  EXPECT_NE(stored("SALVATAG").toString(), "B2.BAT");
}

struct SheetCase {
  const char* iso;
  const char* fmt6;
  const char* datePattern;  // QDateTime pattern of the expected date line
};

TEST_P(ConfPagesTest, TheTechnicalSheetShowsPathsAndTheProgramFileDate) {
  core::Session& s = core::session();
  // The sheet's date is compared with that of the real program file, so the file must exist.
  // Although the line is labelled as the creation date, the value expected is the time of the last
  // modification.
  const QFileInfo program(core::resolveProgram(s.PathBase + "ZumelQZ.EXE"));
  ASSERT_TRUE(program.isFile());
  const std::vector<SheetCase> cases = {{"IT", "ddmmyy", "dd-MM-yy"}, {"US", "mmddyy", "MM-dd-yy"}};
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  QString shownText;
  testsupport::ScopedHook viewer(shell::frmConf::setSheetViewer,
                                 [&](const QString& text) { shownText = text; });
  const QString iso = s.IsoPaese, fmt6 = s.FmtData6;
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.iso);
    s.IsoPaese = c.iso;
    s.FmtData6 = c.fmt6;
    shownText.clear();
    w->ActiveBarPrc->tool("Principale", "Info Tecniche")->click();
    settle();
    ASSERT_TRUE(shownText.endsWith("\r\n"));
    // The text ends with a line break. Without cutting those two characters the split would give
    // an empty 25th line. The count is asserted before the lines are taken by number, as the last
    // one used is 23.
    const QStringList lines = shownText.chopped(2).split("\r\n");
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[6], "  main -> " + s.PathBase);
    EXPECT_EQ(lines[8], "  companies -> " + s.PathDitta);
    EXPECT_EQ(lines[11], QString("  language definition -> ") + c.iso);
    EXPECT_EQ(lines[13], "- ZUMEL QZ:");  // the product's name, shown without its marker
    EXPECT_EQ(lines[17], "  creation date -> " + program.lastModified().toString(c.datePattern));
    EXPECT_EQ(lines[23], "  Microsoft Sql Server 2008 r2");
  }
  s.IsoPaese = iso;
  s.FmtData6 = fmt6;

  // Without the program file the error box comes instead of the sheet.
  const QString base = s.PathBase;
  // A folder without the program, to bring out the error. The path is put back right after the
  // click and before any check, because the rest of the program builds its paths on it.
  s.PathBase = "C:\\ALTROVE\\";
  shownText.clear();
  ui::Dialogs::clearShown();
  w->ActiveBarPrc->tool("Principale", "Info Tecniche")->click();
  settle();
  s.PathBase = base;
  EXPECT_TRUE(shownText.isEmpty());
  EXPECT_EQ(boxTexts().size(), 1);
  closeWindow(w);
}

// Without a viewer of its own the sheet opens in the notes editor, mode 8: the given text in
// a fixed-pitch font, editable, without the formatting tools.
TEST_P(ConfPagesTest, TheTechnicalSheetOpensInTheNotesEditor) {
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  QString shown, font;
  // Both start with the opposite of what is expected, so the test also fails if the editor was not
  // found and nothing was read.
  bool locked = true, boldTool = true;
  QTimer poll;
  poll.setInterval(0);
  // The editor is modal, so its contents can only be read from inside its own event loop.
  // Everything needed is copied into locals before reject() ends that loop, since the dialog may
  // not exist once the click returns.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* notes = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!notes || notes->objectName() != "frmVAgend") return;
    poll.stop();
    auto* box = notes->findChild<QTextEdit*>("RichTextBox1");
    shown = box->toPlainText();
    font = box->document()->defaultFont().family();
    locked = box->isReadOnly();
    boldTool =
        notes->findChild<ui::ToolBands*>("ActiveBar31")->tool("Principale", "Grassetto")->visible();
    notes->reject();
  });
  poll.start();
  w->ActiveBarPrc->tool("Principale", "Info Tecniche")->click();
  settle();
  EXPECT_TRUE(shown.contains("  main -> " + core::session().PathBase)) << shown.toStdString();
  EXPECT_EQ(font, "Courier New");
  EXPECT_FALSE(locked);
  EXPECT_FALSE(boldTool);
  closeWindow(w);
}

struct ToDoSetUpCase {
  const char* name;
  QVariant periodo;  // stored before the set-up opens
  int shownIndex;    // Combo1's item shown (-1: none)
  int chosenIndex;   // the item chosen then
  QVariant periodoAfter;
};

TEST_P(ConfPagesTest, TheToDoListToolOpensTheSetUpOnTheConfigurationRow) {
  // PERIODO counts from 1 and the combo from 0: a stored 4 shows item 3, and choosing item 5
  // stores 6. Zero and NULL both show no item. In the last case item 2 is chosen while 3 is
  // stored, which is the same period.
  const ToDoSetUpCase cases[] = {
      {"NoPeriodShowsNoItem", 0, -1, 0, 1},
      {"NullPeriodShowsNoItem", QVariant(), -1, 0, 1},
      {"StoredPeriod", 4, 3, 5, 6},
      {"SameItemWritesNothing", 3, 2, 2, 3},
  };
  for (const ToDoSetUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    // PERIODO1 is 2 in each case, which is item 1 of the second combo. CAMPGRIG and the session's
    // copy are both set to 0, so the set-up opens with the first option chosen.
    execute("UPDATE tbConf SET PERIODO = ?, PERIODO1 = 2, CAMPGRIG = 0", {c.periodo});
    core::session().CampGrig = 0;
    shell::frmConf* w = openConf();
    ASSERT_NE(w, nullptr);
    ui::Tool* tool = w->ActiveBarPrc->tool("Principale", "ToDoList");
    ASSERT_TRUE(tool->enabled());
    bool shown = false;
    int editsBefore = -1;
    int editsAfter = -1;
    // The configuration window lets events through before it shows the set-up: wait for it.
    std::function<void(int)> act = [&](int passes) {
      auto* page = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!page || page->objectName() != "frmConfTDL") {
        if (passes > 0)
          QTimer::singleShot(0, [&act, passes] { act(passes - 1); });
        else
          ADD_FAILURE() << "no set-up window shown";
        return;
      }
      shown = true;
      settle();
      EXPECT_EQ(page->findChild<db::DataControl*>("DatConf")->recordset(), w->DatConf->recordset());
      auto* combo1 = page->findChild<QComboBox*>("Combo1");
      auto* combo2 = page->findChild<QComboBox*>("Combo2");
      EXPECT_EQ(combo1->count(), 6);
      EXPECT_EQ(combo2->count(), 5);
      EXPECT_EQ(combo1->currentIndex(), c.shownIndex);
      EXPECT_EQ(combo2->currentIndex(), 1);
      EXPECT_TRUE(page->findChild<QRadioButton*>("OptMem1")->isChecked());
      // The edit mode is taken just before and just after the choice. Choosing the item already
      // stored must not open an edit, as it would make the close save a row that nobody changed.
      editsBefore = w->DatConf->recordset()->EditMode();
      combo1->setCurrentIndex(c.chosenIndex);
      Q_EMIT combo1->activated(c.chosenIndex);
      editsAfter = w->DatConf->recordset()->EditMode();
      // "Campo" and back to "Griglia": the row and the global follow at once.
      page->findChild<QRadioButton*>("OptMem2")->click();
      EXPECT_EQ(w->DatConf->recordset()->field("CAMPGRIG").Value().toInt(), 1);
      EXPECT_EQ(core::session().CampGrig, 1);
      page->findChild<QRadioButton*>("OptMem1")->click();
      EXPECT_EQ(w->DatConf->recordset()->field("CAMPGRIG").Value().toInt(), 0);
      EXPECT_EQ(core::session().CampGrig, 0);
      // The close box only hides it.
      page->close();
      EXPECT_TRUE(page->isHidden());
      page->hide();
    };
    // Queued before the click, because the click blocks until the set-up is hidden. Afterwards
    // there would be nothing left to find.
    QTimer::singleShot(0, [&act] { act(50); });
    click(tool);
    settle();
    EXPECT_TRUE(shown);
    EXPECT_EQ(w->DatConf->recordset()->field("PERIODO").Value(), c.periodoAfter);
    if (c.periodo == c.periodoAfter) {
      EXPECT_EQ(editsAfter, editsBefore);
    }
    EXPECT_EQ(w->findChild<QDialog*>("frmConfTDL"), nullptr) << "not unloaded";
    closeWindow(w);
  }
}

// Tests belong to the fixture that they name, so this runs only those of ConfPagesTest on both
// backends. The tests of ConfTest are not repeated, although this fixture derives from it.
ZUMEL_BOTH_BACKENDS(ConfPagesTest);
