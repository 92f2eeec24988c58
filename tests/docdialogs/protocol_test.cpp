// The shared driver sequence of the header dialogs: the change mark, the enable sweep with its
// exception list, the data-control error display, the hand-over of the caller's own recordset,
// the lookups that suppress a dialog, and the lock around a dialog from a list tab.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "docdialogs/caller.h"
#include "docdialogs/dialogdriver.h"
#include "docdialogs/headerdialog.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/dialog_host.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

using docdialogs::HeaderDialog;
using testsupport::Backend;
namespace ui = platform::ui;

TEST(DialogChangeMark, AppendedOnceHoweverManyChanges) {
  QWidget dialog;
  dialog.setWindowTitle(QStringLiteral("Dati Contabili"));
  docdialogs::addChangeMark(&dialog);
  docdialogs::addChangeMark(&dialog);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dati Contabili +++"));
  EXPECT_TRUE(docdialogs::hasChangeMark(dialog.windowTitle()));
  dialog.setWindowTitle(QStringLiteral("Dati+++"));
  docdialogs::addChangeMark(&dialog);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dati+++"));
}

// A dialog with a few controls of the designed kinds.
class SweptDialog : public HeaderDialog {
 public:
  SweptDialog() : HeaderDialog(nullptr, QStringLiteral("frmSwept"), QStringLiteral("x"), {}) {
    for (const char* n : {"Text1", "Label1", "Check1", "Command2"}) {
      QWidget* w = QLatin1String(n).startsWith(QLatin1String("Check")) ? new QCheckBox(this)
                   : QLatin1String(n).startsWith(QLatin1String("Command"))
                       ? static_cast<QWidget*>(new QPushButton(this))
                       : new QLineEdit(this);
      w->setObjectName(QLatin1String(n));
      body()->addWidget(w);
    }
    auto* box = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
    body()->addWidget(box);
  }
};

TEST(DialogSweep, TakesTheFlagExceptLabelsToolbarAndTheList) {
  platform::ui::Dialogs::startScript();
  SweptDialog d;
  docdialogs::sweep(&d, false, docdialogs::exceptLabelsAnd({QStringLiteral("command2")}));
  EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("Text1"))->isEnabled());
  EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("Check1"))->isEnabled());
  EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("MaskEdBox1"))->isEnabled());
  EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("Label1"))->isEnabled());
  EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("Command2"))->isEnabled());
  EXPECT_TRUE(d.toolBand()->tool(QStringLiteral("Uscita"))->enabled());
  platform::ui::Dialogs::stopScript();
}

TEST(DialogDataErrors, ShownAsNumberAndTextExcept383) {
  platform::ui::Dialogs::startScript();
  platform::ui::Dialogs::clearShown();
  SweptDialog d;
  d.DatMov()->reportError(383, QStringLiteral("Property is read-only"));
  d.DatMov()->reportError(3021, QStringLiteral("No current record."));
  ASSERT_EQ(platform::ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(platform::ui::Dialogs::shown()[0].text,
            QStringLiteral("[Error] 3021 - No current record."));
  platform::ui::Dialogs::stopScript();
}

}  // namespace
