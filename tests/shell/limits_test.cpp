// The list of what the program does not do (docs/limits.md) against the main window a user
// meets: every tool the main window shows disabled on the demo installation, as the program
// makes it and ADMIN logs in, is named there in double quotes, so that a user who finds a
// tool greyed out finds why.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "platform/ui/shown.h"
#include "platform/ui/toolbands.h"
#include "tests/support/main_window.h"

namespace {

namespace ui = platform::ui;

// The captions, as shown, of the visible tools of `band` and of its child bands that are
// disabled, each as "band: caption".
void collectDisabled(const ui::Band* band, QStringList& out) {
  if (!band->visible()) return;
  for (const ui::Tool* tool : band->tools()) {
    if (!tool->visible() || tool->enabled()) continue;
    QString shown = ui::ShownText(tool->caption()).remove(QLatin1Char('&')).trimmed();
    out << band->path() + QStringLiteral(": ") + shown;
  }
  for (const ui::Band* child : band->childBands()) collectDisabled(child, out);
}

QString limitsText() {
  QFile file(QStringLiteral(ZUMEL_SOURCE_DIR) + QStringLiteral("/docs/limits.md"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

class DemoMainWindowLimits : public ::testing::TestWithParam<platform::db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(GetParam(), {}, [](shell::InstallationOptions& o) { o.demo = true; });
  }
  void TearDown() override { started.stop(); }

  testsupport::LoggedInMain started;
};

TEST_P(DemoMainWindowLimits, EveryDisabledToolIsNamedInTheLimits) {
  ASSERT_NE(started.main, nullptr);
  const QString limits = limitsText();
  ASSERT_FALSE(limits.isEmpty()) << "docs/limits.md not found or empty";
  QStringList disabled;
  for (const ui::Band* band : started.main->ActiveBarPrc->bands()) collectDisabled(band, disabled);
  // The demo's main window has tools of areas not built here: a list that comes out empty
  // means the walk above found no tool at all.
  EXPECT_FALSE(disabled.isEmpty());
  QStringList missing;
  for (const QString& entry : disabled) {
    const QString caption = entry.section(QStringLiteral(": "), 1);
    if (!limits.contains(QLatin1Char('"') + caption + QLatin1Char('"'))) missing << entry;
  }
  EXPECT_TRUE(missing.isEmpty()) << "disabled tools not named in docs/limits.md:\n"
                                 << missing.join(QLatin1Char('\n')).toStdString()
                                 << "\n(all disabled: " << disabled.join(" | ").toStdString()
                                 << ")";
}

ZUMEL_BOTH_BACKENDS(DemoMainWindowLimits);

}  // namespace
