// The configuration window and the company and year switch on a new installation of either
// backend: the real start-up and log-in, the real main window, the window opened by its
// opener and played through its controls.
#include "shell/frmConf.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/configflags.h"
#include "core/dizion.h"
#include "core/forms.h"
#include "core/formaperti.h"
#include "core/locks.h"
#include "core/openers.h"
#include "core/session.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "shell/companyswitch.h"
#include "shell/installation.h"
#include "shell/login.h"
#include "shell/openers.h"
#include "shell/princcc.h"
#include "shell/startup.h"
#include "tests/support/backend.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using platform::db::Backend;

class ConfTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    const core::Session& s = core::session();
    shell::InstallationOptions options;
    options.provider = s.SqlProvider;
    options.dataSource = s.SqlServer;
    options.auth = s.SqlAuth;
    options.user = s.SqlUser;
    options.password = s.SqlPwd;
    options.host = GetParam() == Backend::PostgreSQL ? QStringLiteral("127.0.0.1")
                                                     : QStringLiteral("localhost");
    options.programFile = QCoreApplication::applicationFilePath();
    ui::Dialogs::startScript();
    ASSERT_EQ(shell::createInstallation(options), QString());
    core::resetSession();
    db::Connection::clearPool();
    shell::setLoginShowHook([](shell::Login& w) {
      QTimer::singleShot(0, &w, [&w] {
        w.ActiveBar31->tool("Principale", "OK")->click();
        if (w.isVisible()) w.hide();
      });
    });
    ASSERT_TRUE(shell::Main()) << boxTexts().join(" | ").toStdString();
    main = shell::mainWindow();
    ASSERT_NE(main, nullptr);
    shell::registerConfigWindow();
    // The monitor panel's close, recorded.
    core::registerOpener("Tasks_Manager_Close", [this](QVariantList&) { ++panelClosed; },
                         [] { return true; });
    // Company 001 has the years 2024 to 2026; the working date is 15 March 2024.
    for (int year : {2024, 2025, 2026}) addYear(core::session().PathDitta, year);
    core::session().DataLogin = "150324";
    core::session().AnnoSuff = "24";
    ui::Dialogs::clearShown();
  }

  void TearDown() override {
    shell::setLoginShowHook(nullptr);
    shell::frmConf::setColorChooser(nullptr);
    shell::frmConf::setLogoChooser(nullptr);
    core::unregisterOpener("Tasks_Manager_Close");
    core::unregisterForm("frmConf");
    delete shell::mainWindow();
    core::formAperti().clear();
    ui::Dialogs::stopScript();
    core::DizionAC(0);
    core::closeLockRegistries();
    core::session().CnDitte.reset();
    core::session().CnFiscMg.reset();
    core::session().CnDizion.reset();
    platform::fs::resetDrive(QLatin1Char('N'));
    inst.reset();
  }

  static QStringList boxTexts() {
    QStringList out;
    for (const auto& b : ui::Dialogs::shown()) out << b.text;
    return out;
  }

  void addYear(const QString& company, int year) {
    auto cn = inst->open(company + "ANNI.mdf");
    QSqlQuery q = cn->exec("SELECT ANNO FROM tbAnni WHERE ANNO = ?", {year});
    if (!q.next())
      cn->Execute("INSERT INTO tbAnni (ANNO, VALUTACOD, VALUTAPRDF) VALUES (?, 6, 'EURO')", {year});
  }

  // A second company "002" under `base` ("C:\VADIZA\"), with the years given and the
  // network drive `rete` in its row of tbDitte.
  void addCompany(const QString& base, const QString& name, const QString& rete,
                  const QList<int>& years) {
    const QString path = base + "DITTE\\DITTA002\\";
    platform::fs::makePath(path);
    for (const QString& catalog : shell::companyCatalogs()) inst->open(path + catalog + ".mdf");
    {
      auto cn = inst->open(path + "ANNI.mdf");
      core::insertDefaultConfigRows(*cn);
    }
    for (int y : years) addYear(path, y);
    {
      auto cn = inst->open(path + "CONTRATTI.mdf");
      core::insertDefaultConfigRows(*cn);
      cn->Execute("UPDATE tbConf SET NOMINATIVO = ?, NUMDECD = 4", {name});
    }
    auto ditte = inst->open(core::session().PathAltro + "DITTE.mdf");
    ditte->Execute("INSERT INTO tbDitte (CODICE, TIPO, RETE) VALUES (2, ?, ?)", {name, rete});
  }

  // Opens the window as the tool "Configura" (mode 0) or the pane "SB2" (mode 2) does.
  shell::frmConf* openConf(int mode = 0) {
    EXPECT_EQ(shell::ApriConfigura(mode, mode == 0 ? "Configura" : ""), 0)
        << boxTexts().join(" | ").toStdString();
    QApplication::processEvents();
    auto* w = main->findChild<shell::frmConf*>("frmConf");
    return w;
  }
  static void closeWindow(QWidget* w) {
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    (frame ? static_cast<QWidget*>(frame) : w)->close();
    settle();
  }
  static void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Types into a box as the user does, then moves the focus away.
  static void type(QLineEdit* box, const QString& text) {
    box->setText(QString());
    QTest::keyClicks(box, text);
    leave(box);
  }
  static void leave(QWidget* box) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
  }
  // A value of company 001's configuration row as stored.
  QVariant stored(const QString& column, const QString& company = "C:\\VADIZA\\DITTE\\DITTA001\\") {
    auto cn = inst->open(company + "CONTRATTI.mdf");
    QSqlQuery q = cn->exec("SELECT " + column + " FROM tbConf");
    return q.next() ? q.value(0) : QVariant();
  }
  QString pane(const char* name) { return main->ActiveBarPrc->tool("zStatusBar", name)->text(); }
  // A further window of the main window, as another opener leaves one.
  QPointer<QWidget> otherWindow() {
    auto* w = new QDialog;
    w->setObjectName("frmAltra");
    main->mdiArea()->addSubWindow(w)->show();
    settle();
    return w;
  }

  std::unique_ptr<testsupport::TempInstallation> inst;
  shell::PrincCC* main = nullptr;
  int panelClosed = 0;
};

// ---- Opening --------------------------------------------------------------------------------

struct OpenCase {
  int mode;
  bool allPages;
  bool infoTool;
  int panelClosed;
};

TEST_P(ConfTest, OpeningModesChoosePagesToolsAndTheMonitorPanel) {
  for (const OpenCase& c : {OpenCase{0, true, true, 1}, OpenCase{2, false, false, 0}}) {
    SCOPED_TRACE(c.mode);
    panelClosed = 0;
    ui::Tool* tool = main->ActiveBarPrc->tool("Impostazioni", "Configura");
    ASSERT_NE(tool, nullptr);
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
    EXPECT_EQ(db::FieldBinding::of(w->Check2)->DataField(), "CONTRATTONOTE");
    EXPECT_EQ(w->Check2->text(), core::DizionMsg(1062));
    EXPECT_EQ(db::FieldBinding::of(w->Check1)->DataField(), "AREACOMORD");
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
  const char* shown;   // the box afterwards
  const char* range;   // the message's range text; empty: no message
  std::function<int()> flag;  // the program-wide flag, or none
};

TEST_P(ConfTest, NumberBoxesAreCorrectedAndSetTheirFlags) {
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  auto& s = core::session();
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
    auto* box = w->findChild<ui::MaskEdBox*>(c.box);
    ASSERT_NE(box, nullptr);
    ui::Dialogs::clearShown();
    type(box, c.typed);
    EXPECT_EQ(box->Text(), c.shown);
    if (QString(c.range).isEmpty()) {
      EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    } else {
      ASSERT_EQ(boxTexts().size(), 1);
      EXPECT_EQ(boxTexts()[0], core::DizionMsg(276) + c.range);
      EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::vbInformation);
      EXPECT_EQ(ui::Dialogs::shown()[0].title, "Zumel");
    }
    if (c.flag) {
      EXPECT_EQ(c.flag(), QString(c.shown).toInt());
    }
  }
  // The bound values are pending until the window closes, then saved.
  EXPECT_EQ(stored("NUMDECD").toInt(), 2);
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
  } cases[] = {{w->Check9, [&] { return s.NoMessaggi; }},
               {w->Check7, [&] { return s.FrzRic; }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box->objectName().toStdString());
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
  auto cn = inst->open("C:\\VADIZA\\DITTE\\DITTA001\\CONTRATTI.mdf");
  cn->Execute("UPDATE tbConf SET PATHLOGO = ?, BACKCOLOR = ?", {"C:\\VADIZA\\IMMAGINI\\old.bmp",
                                                                 core::oleColorValue(Qt::blue)});
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->buttonColor(), QColor(Qt::blue));

  struct LogoCase {
    std::optional<QString> chosen;
    QString stored;
  };
  for (const LogoCase& c : {LogoCase{std::nullopt, "C:\\VADIZA\\IMMAGINI\\old.bmp"},
                            LogoCase{QString("C:\\VADIZA\\IMMAGINI\\logo.png"),
                                     "C:\\VADIZA\\IMMAGINI\\logo.png"}}) {
    QString title, folder;
    shell::frmConf::setLogoChooser([&](const QString& t, const QString& f) {
      title = t;
      folder = f;
      return c.chosen;
    });
    w->Command5->click();
    EXPECT_EQ(title, "Zumel: File Logo .Bmp");
    EXPECT_EQ(folder, core::session().PathImmagini);
    EXPECT_EQ(stored("PATHLOGO").toString(), c.stored);
  }

  struct ColourCase {
    std::optional<QColor> chosen;
    QColor stored;
  };
  for (const ColourCase& c :
       {ColourCase{std::nullopt, Qt::blue}, ColourCase{QColor(10, 20, 30), QColor(10, 20, 30)}}) {
    shell::frmConf::setColorChooser([&](const QColor&) { return c.chosen; });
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
  const db::Recordset::Ptr conf = w->DatConf->recordset();
  w->DBCombo3->setCurrentIndex(0);
  emit w->DBCombo3->activated(0);
  settle();
  EXPECT_FALSE(other.isNull());
  EXPECT_EQ(w->DatConf->recordset(), conf);
  EXPECT_EQ(core::session().PathDitta, "C:\\VADIZA\\DITTE\\DITTA001\\");
  EXPECT_EQ(main->ProgressBar->value(), 0);
  closeWindow(w);
}

struct SwitchCase {
  const char* name;
  const char* rete;        // network drive of company 002
  bool programOnDrive;     // drive N holds the program folder
  const char* unitaRete;   // data drive afterwards
};

TEST_P(ConfTest, SwitchingCompanyMovesPathsYearFlagsAndStatusBar) {
  const std::vector<SwitchCase> cases = {
      {"drive without the program", "Q", false, "C"},
      {"drive with the program", "N", true, "N"},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh start for each case: company 001 again.
    core::Session& s = core::session();
    s.setDataDrive("C");
    s.setCompany("001");
    s.DataLogin = "150324";
    QString base = "C:\\VADIZA\\";
    if (c.programOnDrive) {
      QDir root(inst->rootDir());
      root.mkpath("N/VadizA");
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
      ditte->Execute("DELETE FROM tbDitte WHERE CODICE = 2");
    }
    addCompany(base, "Beta S.p.A.", c.rete, {2023, 2025});
    s.NumDecD = 2;
    shell::frmConf* w = openConf();
    ASSERT_NE(w, nullptr);
    QPointer<QWidget> other = otherWindow();
    ui::Dialogs::clearShown();
    ASSERT_EQ(w->DBCombo3->count(), 2);
    w->DBCombo3->setCurrentIndex(1);
    emit w->DBCombo3->activated(1);
    settle();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(other.isNull());
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(s.UnitaRete, c.unitaRete);
    EXPECT_EQ(s.PathDitta, base + "DITTE\\DITTA002\\");
    // 15 March 2024, latest year of the new company 2025: 15 March 2025.
    EXPECT_EQ(s.DataLogin, "150325");
    EXPECT_EQ(s.AnnoSuff, "25");
    EXPECT_EQ(s.Esercizi[0], "2025");
    EXPECT_EQ(s.Esercizi[1], "2023");
    EXPECT_EQ(w->Text2->text(), "2025");
    EXPECT_EQ(w->VScroll1->value(), 2025);
    EXPECT_EQ(s.NomeDitta, "Beta S.p.A.");
    EXPECT_EQ(s.NumDecD, 4);  // the flags of the new company
    EXPECT_EQ(w->DatConf->recordset()->field("NOMINATIVO").toString(), "Beta S.p.A.");
    EXPECT_TRUE(pane("SB2").endsWith("]   Beta S.p.A.")) << pane("SB2").toStdString();
    EXPECT_EQ(main->ProgressBar->value(), 0);
    closeWindow(w);
    platform::fs::resetDrive(QLatin1Char('N'));
  }
}

TEST_P(ConfTest, ASaveFailureEndsTheSwitchWithTheNewPathsAndTheOldData) {
  addCompany("C:\\VADIZA\\", "Beta S.p.A.", "", {2025});
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  // A pending edit that cannot be saved: the row has gone meanwhile.
  type(w->MaskEdBox2, "5");
  inst->open("C:\\VADIZA\\DITTE\\DITTA001\\CONTRATTI.mdf")->Execute("DELETE FROM tbConf");
  const db::Recordset::Ptr conf = w->DatConf->recordset();
  emit w->DBCombo3->activated((w->DBCombo3->setCurrentIndex(1), 1));
  settle();
  EXPECT_FALSE(boxTexts().isEmpty());
  EXPECT_EQ(core::session().PathDitta, "C:\\VADIZA\\DITTE\\DITTA002\\");
  EXPECT_EQ(core::session().DataLogin, "150324");
  EXPECT_EQ(w->DatConf->recordset(), conf);
  EXPECT_EQ(main->ProgressBar->value(), 60);
  conf->CancelUpdate();
  closeWindow(w);
}

// ---- Year switch and working date ---------------------------------------------------------

TEST_P(ConfTest, EachScrollMovesOneYearOnly) {
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  QPointer<QWidget> other = otherWindow();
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
    EXPECT_EQ(pane("SB4"), QString(st.date).insert(4, '-').insert(2, '-'));
  }
  EXPECT_TRUE(other.isNull());
  closeWindow(w);
}

TEST_P(ConfTest, TheWorkingDateStaysInTheWorkingYear) {
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  const struct {
    const char* typed;
    const char* dataLogin;
    bool message;
  } cases[] = {{"200324", "200324", false},   // a day of the working year
               {"010125", "200324", true},    // another year: refused, box back to the date
               {"12", "200324", false}};      // too short: the working date again
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui::Dialogs::clearShown();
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
  core::session().DataLogin = "150322";
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(135)});
  EXPECT_EQ(w->Text2->text(), "2026");
  closeWindow(w);
}

TEST(ConfHelpers, WorkingDateAndCompanyHelpers) {
  EXPECT_EQ(shell::workingDateInYear("150324", 2025), "150325");
  EXPECT_EQ(shell::workingDateInYear("031524", 2000), "031500");
  EXPECT_EQ(shell::yearOfWorkingDate("150349"), 2049);
  EXPECT_EQ(shell::yearOfWorkingDate("150350"), 1950);
  EXPECT_EQ(shell::companyOfPath("C:\\VADIZA\\DITTE\\DITTA001\\"), 1);
  EXPECT_EQ(shell::companyOfPath("C:\\VADIZA\\DITTE\\DITTA012\\"), 12);
}

ZUMEL_BOTH_BACKENDS(ConfTest);

}  // namespace
