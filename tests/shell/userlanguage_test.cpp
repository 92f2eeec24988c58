// The language of the user who logs in, on the main window's side bar and on Qt's own buttons
// and dialogs: an Italian user (the dictionary's Default) meets Italian, an English user
// English, and the language of the user before does not stay.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/connection.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtlanguage.h"
#include "platform/ui/toolbands.h"
#include "tests/support/main_window.h"

namespace {

namespace ui = platform::ui;
using platform::db::Backend;

struct LanguageCase {
  Backend backend;
  const char* dictionary;  // the user's language, as the users window stores it
  const char* before;      // Qt's language left by the user before ("": none)
  const char* qtLanguage;  // the translation the log-in must choose
  // The side bar's sections and tools, as shown: "section: tool, tool ...".
  QStringList sideBar;
  QStringList buttons;  // a Yes/No/Cancel question's buttons, without their "&"
};

std::string caseName(const ::testing::TestParamInfo<LanguageCase>& info) {
  return std::string(info.param.backend == Backend::PostgreSQL ? "Pg" : "Sqlite") + "_" +
         info.param.dictionary;
}

const QStringList kItalianSide = {"Agenzia: Risorse, E-Mail, Modelli, Work, Condizioni",
                                  "Impostazioni: Stampante, Sistemazioni"};
const QStringList kEnglishSide = {"Agency: Resources, E-Mail, Models, Work, Conditions",
                                  "Settings: Printer, Arrange"};

class UserLanguageTest : public ::testing::TestWithParam<LanguageCase> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam().backend);
    const QString file = ui::QtTranslationFile(QString::fromLatin1(GetParam().qtLanguage));
    if (QString::fromLatin1(GetParam().qtLanguage) != QLatin1String("en") &&
        !QFileInfo::exists(file))
      GTEST_SKIP() << "Qt's translation " << file.toStdString()
                   << " is missing: install the package qt6-translations-l10n";
    if (*GetParam().before) ui::UseQtLanguage(QString::fromLatin1(GetParam().before));
    program.start(GetParam().backend, [this] {
      auto ditte = program.inst->open(core::session().PathAltro + "DITTE.mdf");
      ditte->Execute("UPDATE tbUtenti SET DIZIONARIO = ?",
                     {QString::fromLatin1(GetParam().dictionary)});
    });
  }
  void TearDown() override {
    program.stop();
    ui::UseQtLanguage(QStringLiteral("en"));
  }

  // The side bar as it shows: each section's caption and the texts of its tools.
  QStringList sideBar() const {
    QStringList out;
    ui::Band* side = program.main->ActiveBarPrc->band("zVerticale");
    if (!side) return out;
    for (ui::Band* section : side->childBands()) {
      QStringList tools;
      for (ui::Tool* t : section->tools()) tools << t->action()->text();
      QString caption;
      if (auto* header = section->widget()->findChild<QAbstractButton*>()) caption = header->text();
      out << caption + ": " + tools.join(", ");
    }
    return out;
  }

  // The buttons of a Yes/No/Cancel question put to the user, as the box shows them.
  static QStringList questionButtons() {
    ui::Dialogs::stopScript();
    QStringList out;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      for (QAbstractButton* b : box->buttons()) out << b->text().remove(u'&');
      box->button(QMessageBox::No)->click();
    });
    const int answer = ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNoCancel + ui::vbQuestion);
    ui::Dialogs::startScript();
    EXPECT_EQ(answer, ui::vbNo);
    out.sort();
    return out;
  }

  testsupport::LoggedInMain program;
};

TEST_P(UserLanguageTest, SideBarAndQtButtonsSpeakTheUsersLanguage) {
  EXPECT_EQ(sideBar(), GetParam().sideBar);
  QStringList expected = GetParam().buttons;
  expected.sort();
  EXPECT_EQ(questionButtons(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Users, UserLanguageTest,
    ::testing::Values(
        LanguageCase{Backend::SQLite, "Default", "", "it", kItalianSide, {"Sì", "No", "Annulla"}},
        // An English user after an Italian one: Italian's Qt texts do not stay.
        LanguageCase{Backend::SQLite, "English", "it", "en", kEnglishSide, {"Yes", "No", "Cancel"}},
        LanguageCase{
            Backend::PostgreSQL, "Default", "en", "it", kItalianSide, {"Sì", "No", "Annulla"}}),
    caseName);

}  // namespace
