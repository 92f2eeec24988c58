#include "accounting/batchopeners.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "accounting/frmCtFVA.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/values/format.h"
#include "core/windows/formaperti.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace accounting {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The run's period from the first day of the working month to the working date, new documents
// dated the working date; no document kind or envelope salutation to choose.
void setUpBatchOpenerWindow(frmCtFVA* w) {
  w->Label7->hide();
  w->Combo1->hide();
  w->Combo5->hide();
  const core::Session& session = core::session();
  const QString country = session.IsoPaese.trimmed().toUpper();
  if (country == QLatin1String("US"))
    w->MaskEdBox1->setText(session.DataLogin.left(2) + "-01-" + session.AnnoSuff);
  else
    w->MaskEdBox1->setText("01-" + session.DataLogin.mid(2, 2) + "-" + session.AnnoSuff);
  const QString working = core::Format(QVariant(session.DataLogin), QStringLiteral("0#-##-##"));
  w->MaskEdBox2->setText(working);
  w->MaskEdBox5->setText(working);
  w->Check11->setChecked(session.ValutaCorr);
}

// The main window's tools of the two printing modes: they share the window's key, so either
// window keeps both tools disabled while it is open.
const QList<core::ToolRef>& printingTools() {
  static const QList<core::ToolRef> tools = {
      {QStringLiteral("Contratti"), QStringLiteral("Auto-Stampe")},
      {QStringLiteral("Contratti"), QStringLiteral("Auto-Stampe Documenti")}};
  return tools;
}

// The shape of a mode's opener: the window, its key, Tag and caption (a dictionary message).
core::OpenerShape batchOpenerShape(const QString& name, const QString& key, const QString& tag,
                                   int caption) {
  core::OpenerShape s;
  s.name = name;
  s.window = QStringLiteral("frmCtFVA");
  s.key = key;
  s.tag = tag;
  s.caption = core::CaptionSource::fromMessage(caption);
  return s;
}

// The job-order area: its window's opener is there.
bool jobOrdersAvailable() { return core::hasOpener(QStringLiteral("ApriGestComm")); }

// An invoicing mode's window: its Tag, key and caption; no document kind, bank or envelope
// options; the invoices' data controls as the run expects them (the newest invoice of the
// year). `kinds` keeps the frame of the invoice kinds (job orders: sales or accompanying).
int openBatchInvoicing(const QString& name, const QString& key, const QString& tag, int caption,
                       const QString& numbersLabel, bool kinds) {
  core::OpenerShape s = batchOpenerShape(name, key, tag, caption);
  s.prepare = [numbersLabel, kinds](QWidget* window) {
    auto* w = qobject_cast<frmCtFVA*>(window);
    if (!w) return;
    setUpBatchOpenerWindow(w);
    w->DBCombo1->hide();
    w->Frame3->setVisible(kinds);
    w->Option3->hide();
    if (!numbersLabel.isEmpty()) w->Label3->setText(numbersLabel);
    w->Combo1->setCurrentIndex(-1);
    w->Combo1_Click();
  };
  return core::runOpener(s);
}

}  // namespace

int ApriAutoFattureDiff() {
  return openBatchInvoicing(QStringLiteral("ApriAutoFattureDiff"), QStringLiteral("Diciasette"),
                            QStringLiteral("Auto-Fatture Diff."), 9980, QString(), false);
}

int ApriAutoRicevFiscali() {
  return openBatchInvoicing(QStringLiteral("ApriAutoRicevFiscali"), QStringLiteral("Ventinove"),
                            QStringLiteral("Auto-Ricev. Fiscali"), 9982,
                            core::DizionMsgFrm(200042, QStringLiteral("tbForm")), false);
}

int ApriAutoCommesse() {
  return openBatchInvoicing(QStringLiteral("ApriAutoCommesse"), QStringLiteral("Tremiladieci"),
                            QStringLiteral("Auto-Commesse"), 9983,
                            core::DizionMsgFrm(200043, QStringLiteral("tbForm")), true);
}

int ApriAutoRicevuteBancarie() {
  core::OpenerShape s =
      batchOpenerShape(QStringLiteral("ApriAutoRicevuteBancarie"), QStringLiteral("Diciotto"),
                       QStringLiteral("Auto-Ricevute Bancarie"), 9981);
  s.prepare = [](QWidget* window) {
    auto* w = qobject_cast<frmCtFVA*>(window);
    if (!w) return;
    setUpBatchOpenerWindow(w);
    // Receipts are not invoices: neither reference rows nor printing.
    w->Check3->hide();
    w->Check2->hide();
    w->Label3->setText(core::DizionMsgFrm(200036, QStringLiteral("tbForm")));
    w->Label6->setText(core::DizionMsgFrm(200037, QStringLiteral("tbForm")));
    // The company's banks in the bank box, the first one chosen.
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(w, w->DatBanche,
                        core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"),
                        QStringLiteral("SELECT RIFBANCA, NOMINATIVO, VALRB, CSTRB FROM tbBanche "
                                       "ORDER BY NOMINATIVO"),
                        cn, rs) != 0 ||
        !rs)
      return;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      w->DBCombo1->addItem(rs->field(QStringLiteral("NOMINATIVO")).Value().toString().trimmed());
    if (w->DBCombo1->count() > 0) {
      w->DBCombo1->setCurrentIndex(0);
      w->DBCombo1_Click();
    }
  };
  return core::runOpener(s);
}

int ApriAutoStampeDocumenti() {
  core::OpenerShape s = batchOpenerShape(QStringLiteral("ApriAutoStampeDocumenti"),
                                         QStringLiteral("Dicianove"), QString(), 9984);
  // The window learns its printing mode once shown, as the activity reports' opener sets it.
  s.tag.reset();
  s.toolsOff = printingTools();
  s.prepare = [](QWidget* window) {
    auto* w = qobject_cast<frmCtFVA*>(window);
    if (!w) return;
    // The document kinds: the coded list, then customer orders, supplier orders, quotes and
    // activity reports.
    core::DizionCmbBx(120, 1, w->Combo1, false);
    for (int message : {1019, 1018, 860, 1407}) w->Combo1->addItem(core::DizionMsg(message));
    setUpBatchOpenerWindow(w);
  };
  s.shown = [](QWidget* window) {
    auto* w = qobject_cast<frmCtFVA*>(window);
    if (!w) return;
    ui::SetTag(w, QStringLiteral("Auto-Stampe"));
    w->Label6->setText(core::DizionMsgFrm(200038, QStringLiteral("tbForm")));
    w->Label7->show();
    w->Combo1->show();
    // The sales invoices' tables, also when the list already stood on them.
    if (w->Combo1->currentIndex() == 0)
      w->Combo1_Click();
    else
      w->Combo1->setCurrentIndex(0);
    w->Frame2->hide();
    w->MaskEdBox5->setEnabled(false);
    w->toolById(4)->setEnabled(false);
    w->Frame3->show();
    w->Frame3->setToolTip(QString());
    w->Option3->hide();
    w->Option1->setChecked(true);
    w->Option1->setText(core::DizionMsgFrm(200039, QStringLiteral("tbForm")));
    w->Option2->setText(core::DizionMsgFrm(200040, QStringLiteral("tbForm")));
    w->Option2->setToolTip(QString());
    w->Check11->hide();
    w->DBCombo1->hide();
    w->ActiveBarPrc->RecalcLayout();
    w->Label3->setText(core::DizionMsgFrm(200041, QStringLiteral("tbForm")));
    if (core::VerifUT1(w, 0, 0, nullptr) == -1) {
      const QString name = core::FormAperti::windowName(w);
      core::DizionForm(0, name, w);
      core::DizionForm(0, name, w, QStringLiteral("3"));
    }
  };
  return core::runOpener(s);
}

int ApriAutoStampe() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriAutoStampe");
  s.window = QStringLiteral("frmCtFVA");
  s.key = QStringLiteral("Dicianove");
  s.toolsOff = printingTools();
  s.prepare = [](QWidget* w) {
    // The document kinds: the coded list, then customer orders, supplier orders, quotes and
    // activity reports.
    auto* kinds = core::child<QComboBox>(w, QStringLiteral("Combo1"));
    core::DizionCmbBx(120, 1, kinds, false);
    for (int message : {1019, 1018, 860, 1407}) kinds->addItem(core::DizionMsg(message));
    // From the first day of the working month to the working date.
    const core::Session& session = core::session();
    const QString country = session.IsoPaese.trimmed().toUpper();
    auto* from = core::child<ui::MaskEdBox>(w, QStringLiteral("MaskEdBox1"));
    if (country == QLatin1String("IT"))
      from->setText("01-" + session.DataLogin.mid(2, 2) + "-" + session.AnnoSuff);
    else if (country == QLatin1String("US"))
      from->setText(session.DataLogin.left(2) + "-01-" + session.AnnoSuff);
    const QString working = core::Format(QVariant(session.DataLogin), QStringLiteral("0#-##-##"));
    core::child<ui::MaskEdBox>(w, QStringLiteral("MaskEdBox2"))->setText(working);
    core::child<ui::MaskEdBox>(w, QStringLiteral("MaskEdBox5"))->setText(working);
  };
  // The batch window learns its print mode from the Tag given once it is shown; its texts
  // come last, after the reduced-mode check.
  s.shown = [](QWidget* w) {
    ui::SetTag(w, QStringLiteral("Auto-Stampe (Attività)"));
    w->setWindowTitle(core::DizionMsg(1449));
    core::control(w, QStringLiteral("Label6"))
        ->setProperty("text", core::DizionMsgFrm(200038, QStringLiteral("tbForm")));
    core::control(w, QStringLiteral("Label7"))->show();
    auto* kinds = core::child<QComboBox>(w, QStringLiteral("Combo1"));
    kinds->show();
    kinds->setCurrentIndex(8);
    core::control(w, QStringLiteral("Frame2"))->hide();
    core::control(w, QStringLiteral("MaskEdBox5"))->setEnabled(false);
    core::toolAt(w, QStringLiteral("ActiveBarPrc"), 4)->setEnabled(false);
    QWidget* kind = core::control(w, QStringLiteral("Frame3"));
    kind->show();
    ui::SetHeight(kind, 1000);
    kind->setToolTip(QString());
    core::control(w, QStringLiteral("Option3"))->hide();
    auto* document = core::child<QAbstractButton>(w, QStringLiteral("Option1"));
    document->setChecked(true);
    document->setText(core::DizionMsgFrm(200039, QStringLiteral("tbForm")));
    auto* envelope = core::child<QAbstractButton>(w, QStringLiteral("Option2"));
    envelope->setText(core::DizionMsgFrm(200040, QStringLiteral("tbForm")));
    envelope->setToolTip(QString());
    core::control(w, QStringLiteral("Check11"))->hide();
    core::child<ui::ToolBands>(w, QStringLiteral("ActiveBarPrc"))->RecalcLayout();
    core::control(w, QStringLiteral("Label3"))
        ->setProperty("text", core::DizionMsgFrm(200041, QStringLiteral("tbForm")));
    // The command bar stays usable: the window runs its batch from it.
    if (core::VerifUT1(w, 0, 0, nullptr) == -1) {
      const QString name = core::FormAperti::windowName(w);
      core::DizionForm(0, name, w);
      core::DizionForm(0, name, w, QStringLiteral("3"));
    }
  };
  return core::runOpener(s);
}

void registerBatchOpeners() {
  core::registerOpener(QStringLiteral("ApriAutoFattureDiff"),
                       [](QVariantList& args) { args.append(ApriAutoFattureDiff()); });
  core::registerOpener(QStringLiteral("ApriAutoRicevFiscali"),
                       [](QVariantList& args) { args.append(ApriAutoRicevFiscali()); });
  // The job orders' run waits for the job-order area: until then its tool is held off with
  // message 9985 as its tooltip.
  core::registerOpener(
      QStringLiteral("ApriAutoCommesse"),
      [](QVariantList& args) { args.append(ApriAutoCommesse()); }, &jobOrdersAvailable, 9985);
  core::registerOpener(QStringLiteral("ApriAutoStampeDocumenti"),
                       [](QVariantList& args) { args.append(ApriAutoStampeDocumenti()); });
  core::registerOpener(QStringLiteral("ApriAutoRicevuteBancarie"),
                       [](QVariantList& args) { args.append(ApriAutoRicevuteBancarie()); });
  // The main window's "Auto-Stampe" (activity reports) is there while the window is.
  core::registerWindowOpener(QStringLiteral("ApriAutoStampe"), QStringLiteral("frmCtFVA"),
                             &ApriAutoStampe);
}

}  // namespace accounting
