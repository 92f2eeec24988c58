// The driver of the row detail dialog: the dialog adapted to the caller's kind of document,
// bound to the caller's current row and shown modally.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/windows.h"
#include "docdialogs/caller.h"
#include "docdialogs/dialogdriver.h"
#include "docdialogs/frmDetRig.h"
#include "docdialogs/podialogs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace docdialogs {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The controls the enabling pass leaves as they are (labels and shapes besides).
const QStringList kRowSweepExceptions{"ActiveBarPrc", "DatMovv",     "MaskEdBox8",  "MaskEdBox9",
                                      "MaskEdBox10",  "MaskEdBox13", "MaskEdBox14", "MaskEdBox15"};

bool rowSweepSkips(const QString& name) {
  return name.startsWith(QLatin1String("Label")) || name.startsWith(QLatin1String("Shape")) ||
         kRowSweepExceptions.contains(name, Qt::CaseInsensitive);
}

// The driver's SettaDataField on a control of the row dialog (the binding's column and the
// designed DataField together).
void bindField(frmDetRig& d, QWidget* w, const QString& column, bool enabled) {
  core::SettaDataField(w, column, enabled, d.DatMovv);
  ui::SetDataField(w, column);
}

bool boundToNothing(QWidget* w) {
  const ui::FieldBinding* b = ui::FieldBinding::of(w);
  return b && b->DataField().isEmpty();
}

// Steps 3 to 14: the dialog adapted to the type, before it shows the row.
void adaptRowDialog(frmDetRig& d, int& type, bool& editable, const db::RecordsetPtr& rows) {
  const core::Session& s = core::session();
  // 3.
  if (isOneOf(type, {3000, 3001})) {
    d.ActiveBarPrc->tool(core::kBand, QStringLiteral("Accounting"))->setChecked(false);
    d.SettaDim(false);
  }
  // 4. A fulfilled order row is read-only.
  if (isOneOf(type, {5, 6, 7, 4000})) {
    const QVariant run = rows->field("RUN").Value();
    if (!run.isNull() && run.toInt() != 0) editable = false;
    bindField(d, d.Combo3, QStringLiteral("ACTN"), editable);
    bindField(d, d.MaskEdBox18, QStringLiteral("NOTE1"), editable);
    bindField(d, d.MaskEdBox19, QStringLiteral("NOTE2"), editable);
  }
  // 5.
  if (s.UtService) d.Text6->setReadOnly(false);
  // 6. The enabling pass; a box or list bound to no column stays off.
  sweep(&d, editable, rowSweepSkips);
  for (QWidget* w : d.findChildren<QWidget*>()) {
    if (rowSweepSkips(w->objectName())) continue;
    if ((qobject_cast<ui::MaskEdBox*>(w) || qobject_cast<QComboBox*>(w)) && boundToNothing(w))
      w->setEnabled(false);
  }
  // 7.
  if (isOneOf(type, {7, 4000, 602})) d.Command1->setEnabled(false);
  // 8. An activity report's row is a quote's row with its return authorisation.
  if (type == 602) {
    d.HScroll1->setEnabled(false);
    bindField(d, d.MaskEdBox22, QStringLiteral("RMA"), editable);
    type = 5;
  }
  // 9. The multiplying-factor mode: weights in mode 0, the factors shown in mode 1 and
  // editable above it.
  if (s.NoFatMlt == 5) d.HScroll1->hide();
  if (s.NoFatMlt == 0) {
    d.Label18->setText(core::DizionMsg(984));
    bindField(d, d.MaskEdBox8, QStringLiteral("PESONETTO"), false);
    bindField(d, d.MaskEdBox9, QStringLiteral("TARA"), false);
    bindField(d, d.MaskEdBox10, QString(), false);
  } else if (s.NoFatMlt > 1) {
    for (ui::MaskEdBox* b : {d.MaskEdBox8, d.MaskEdBox9, d.MaskEdBox10}) b->setEnabled(editable);
  }
  // 10.
  if (isOneOf(type, {5, 6, 7, 4000, 3000, 3001}))
    bindField(d, d.MaskEdBox6, QStringLiteral("DATACONS"), editable);
  // 11.
  if (isOneOf(type, {5, 6, 7})) {
    d.Check1->setText(core::DizionMsg(1185));
    bindField(d, d.Check1, QStringLiteral("DIST"), d.Check1->isEnabled());
    if (type != 5) bindField(d, d.MaskEdBox17, QStringLiteral("SQZART"), editable);
  }
  // 12.
  if (isOneOf(type, {7, 4000, 3000, 3001})) {
    QString column = QStringLiteral("CARPROD");
    if (isOneOf(type, {3000, 3001})) {
      column = QStringLiteral("FI");
      d.Check4->setText(core::DizionMsg(1514));
      d.Check6->setText(core::DizionMsg(634));
      bindField(d, d.Check6, QStringLiteral("SENDD"), d.Check6->isEnabled());
      d.Check6->show();
    }
    bindField(d, d.Check4, column, d.Check4->isEnabled());
    d.Check4->setToolTip(QStringLiteral("(") + core::DizionMsg(1214) + QStringLiteral(" '") +
                         column + QStringLiteral("')"));
    d.Check4->show();
  }
  // 13.
  bindField(d, d.MaskEdBox114, QStringLiteral("NOMENCL"), editable);
  // 14. The CONAI boxes stay editable on a read-only row.
  if (s.IsoPaese == QLatin1String("IT")) {
    if (isOneOf(type, {5, 6, 3000, 3001})) {
      bindField(d, d.MaskEdBox13, QStringLiteral("QUANTITACONAI"), true);
      bindField(d, d.MaskEdBox14, QStringLiteral("CONTRIBCONAI"), true);
      bindField(d, d.MaskEdBox15, QStringLiteral("PREZZ_CONAI"), true);
    }
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{d.Label21, d.Label30, d.MaskEdBox13,
                                                      d.MaskEdBox14, d.MaskEdBox15})
      w->hide();
  }
}

}  // namespace

void VisDettRiga(DialogCaller& caller, QString& code, db::DataControl* rows, bool& editable) {
  QPointer<frmDetRig> dialog;
  try {
    // 1. Without a current row there is nothing to show.
    const db::RecordsetPtr rs = rows ? rows->recordset() : db::RecordsetPtr();
    bool ok = false;
    const int count = rows ? rows->Tag().trimmed().toInt(&ok) : 0;
    if (!rs || !rs->isOpen() || rs->eof() || rs->bof() || !ok || count == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    // 2.
    ui::setHourglass();
    dialog = new frmDetRig(caller.callerForm());
    dialog->setCaller(&caller);
    dialog->setWindowTitle(core::DizionMsg(1382));
    dialog->vrf->setText(code);
    // The caller's text stays as given; the steps after 8 read an activity report as a quote.
    int type = code.trimmed().toInt();
    adaptRowDialog(*dialog, type, editable, rs);
    // 15. The caller's rows themselves.
    dialog->DatMovv->setRecordset(rs);
    dialog->DatMovv->setCaption(rows->Caption());
    ui::DoEvents();
    if (dialog) dialog->CalcTot1();
    if (dialog) {
      // 16.
      if (isOneOf(type, {7, 3000, 3001})) dialog->Check2->setEnabled(false);
      if (isOneOf(type, {5, 6, 7, 4000})) dialog->Check1->setEnabled(false);
      // 17. The price mode of the header: mark-up.
      const db::RecordsetPtr header = caller.headerRecordset();
      if (header && header->isOpen() && !header->eof() && !header->bof()) {
        const QVariant mode = header->field("RICARSCON").Value();
        if (!mode.isNull() && mode.toInt() == 0) {
          dialog->Label1->setText(core::DizionMsg(1186));
          dialog->Label9->setText(core::DizionMsg(632));
        }
      }
      // 18.
      ui::restorePointer();
      core::VisFinest(nullptr, dialog, 99);
    }
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
  ui::restorePointer();
  if (dialog) {
    dialog->unloadDialog();
    delete dialog;
  }
  caller.returnFocus();
}

}  // namespace docdialogs
