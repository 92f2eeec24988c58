#include "accounting/batchopeners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "accounting/frmCtFVA.h"
#include "core/session/session.h"
#include "core/values/format.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace accounting {

namespace ui = platform::ui;

int ApriAutoFattureDiff() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriAutoFattureDiff");
  s.window = QStringLiteral("frmCtFVA");
  s.key = QStringLiteral("Diciasette");
  s.tag = QStringLiteral("Auto-Fatture Diff.");
  s.caption.kind = core::CaptionSource::Text;
  s.caption.text = QStringLiteral("Auto-Fatture Diff.");
  s.prepare = [](QWidget* window) {
    auto* w = qobject_cast<frmCtFVA*>(window);
    if (!w) return;
    const core::Session& session = core::session();
    const QString country = session.IsoPaese.trimmed().toUpper();
    if (country == QLatin1String("US"))
      w->MaskEdBox1->setText(session.DataLogin.left(2) + "-01-" + session.AnnoSuff);
    else
      w->MaskEdBox1->setText("01-" + session.DataLogin.mid(2, 2) + "-" + session.AnnoSuff);
    const QString working = core::Format(QVariant(session.DataLogin), QStringLiteral("0#-##-##"));
    w->MaskEdBox2->setText(working);
    w->MaskEdBox5->setText(working);
    // Delivery notes only: no document kind, no bank, no envelope options.
    w->Label7->hide();
    w->Combo1->hide();
    w->Combo5->hide();
    w->DBCombo1->hide();
    w->Frame3->hide();
    w->Check11->setChecked(session.ValutaCorr);
    // The invoices' data controls as the run expects them: the newest invoice of the year.
    w->Combo1->setCurrentIndex(-1);
    w->Combo1_Click();
  };
  return core::runOpener(s);
}

void registerBatchOpeners() {
  core::registerOpener(QStringLiteral("ApriAutoFattureDiff"),
                       [](QVariantList& args) { args.append(ApriAutoFattureDiff()); });
}

}  // namespace accounting
