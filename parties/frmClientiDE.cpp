/*
 * Builds one dialog holding the controls of several uses, then reveals and binds only those that
 * the chosen mode needs. The constructor lays everything out and hides the frames and the loose
 * fields. ApriDocEsclusi does its work inside the set-up step it passes to showPrepared, where the
 * mode decides the title, the frame and the field names. Each binding goes through DatMov, which
 * receives the caller's record only after the fields are bound. A last pass sets the bound boxes
 * to the edit flag.
 */
#include "parties/frmClientiDE.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/data/query.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "parties/showmodal.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

frmClientiDE::frmClientiDE(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmClientiDE"),
                           QStringLiteral("Documenti Esclusi (Ruvizi)")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = addMainToolBar(layout, {{"Uscita", "Exit"}});
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  Label3 = ui::newLabel(this, QStringLiteral("Label3"), QStringLiteral("Documento"));
  layout->addWidget(Label3);
  auto box = [](QWidget* owner, const char* name) {
    return new ui::MaskEdBox(owner, QString::fromLatin1(name));
  };
  Frame1 = ui::newControl<QGroupBox>(this, QStringLiteral("Frame1"));
  auto* f1 = new QGridLayout(Frame1);
  MaskEdBox19 = box(Frame1, "MaskEdBox19");
  MaskEdBox20 = box(Frame1, "MaskEdBox20");
  f1->addWidget(ui::newLabel(Frame1, QStringLiteral("Label4"), QStringLiteral("Numero/Data")), 0,
                0);
  f1->addWidget(MaskEdBox19, 0, 1);
  f1->addWidget(MaskEdBox20, 0, 2);
  layout->addWidget(Frame1);
  Frame2 = ui::newControl<QGroupBox>(this, QStringLiteral("Frame2"));
  auto* f2 = new QGridLayout(Frame2);
  // This caption and the next suit the withholding amounts; modes 10 and 11 reuse the same four
  // boxes for numbers and dates and replace both texts.
  Label5 = ui::newLabel(Frame2, QStringLiteral("Label5"), QStringLiteral("Ritenuta/Imponibile"));
  Label10 = ui::newLabel(Frame2, QStringLiteral("Label10"), QStringLiteral("Enasarco/Integrativa"));
  Label2 = ui::newLabel(Frame2, QStringLiteral("Label2"), QStringLiteral("Tipo Cassa"));
  MaskEdBox90 = box(Frame2, "MaskEdBox90");
  MaskEdBox91 = box(Frame2, "MaskEdBox91");
  MaskEdBox92 = box(Frame2, "MaskEdBox92");
  MaskEdBox93 = box(Frame2, "MaskEdBox93");
  MaskEdBox1 = box(Frame2, "MaskEdBox1");
  MaskEdBox2 = box(Frame2, "MaskEdBox2");
  f2->addWidget(Label5, 0, 0);
  f2->addWidget(MaskEdBox90, 0, 1);
  f2->addWidget(MaskEdBox91, 0, 2);
  f2->addWidget(Label10, 1, 0);
  f2->addWidget(MaskEdBox92, 1, 1);
  f2->addWidget(MaskEdBox93, 1, 2);
  f2->addWidget(ui::newLabel(Frame2, QStringLiteral("Label6"), QStringLiteral("Causale")), 2, 0);
  f2->addWidget(MaskEdBox1, 2, 1);
  f2->addWidget(Label2, 3, 0);
  f2->addWidget(MaskEdBox2, 3, 1);
  layout->addWidget(Frame2);
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  layout->addWidget(Text1);
  Check1 = ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Importo a Saldo"));
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("Eseguito"));
  Check11 = ui::newCheckBox(this, QStringLiteral("Check11"), QStringLiteral("Bloccato"));
  for (QCheckBox* c : {Check1, Check2, Check11}) {
    ui::TrackChanges(c);
    layout->addWidget(c);
  }
  // Only carries the caller's code: it has no place in the layout and stays hidden in every mode,
  // unlike the fields hidden below.
  vrf = ui::newControl<QLineEdit>(this, QStringLiteral("vrf"));
  vrf->hide();
  // Nothing shows a field until the opener binds it.
  for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame2, Label2, MaskEdBox2, Text1,
                                                    Check1, Check2, Check11})
    w->hide();
  connect(ActiveBar31, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    if (t == QLatin1String("Uscita")) Uscita();
  });
}

frmClientiDE::~frmClientiDE() = default;

void frmClientiDE::cancel() { ui::CloseWindow(this); }

// MaskEdBox1 is left out because its enabled state comes from its own bind call. The list may hold
// boxes that the current mode has not bound, so a caller has to test DataField before using one.
QList<QWidget*> frmClientiDE::fields() const {
  return {MaskEdBox2, MaskEdBox19, MaskEdBox20, MaskEdBox90, MaskEdBox91, MaskEdBox92, MaskEdBox93};
}

void ApriDocEsclusi(frmClientiDE& d, int mode, const db::RecordsetPtr& record, bool editable,
                    const QString& callerCode) {
  showPrepared(d, true, [&] {
    d.setWindowTitle(core::DizionMsg(1430));
    // Besides binding the control, this records the field name with SetDataField, which is how the
    // last loop tells bound boxes from unused ones. The show() is needed for the controls that the
    // constructor hid one by one.
    auto bind = [&](QWidget* control, const char* field, bool enabled) {
      core::SettaDataField(control, QString::fromLatin1(field), enabled, d.DatMov);
      ui::SetDataField(control, QString::fromLatin1(field));
      control->show();
    };
    // Both modes bind the same five fields. Mode 2 adds TIPOCASSA; in mode 3 Label2 and MaskEdBox2
    // stay hidden although their frame is shown.
    if (mode == 2 || mode == 3) {
      d.setWindowTitle(core::DizionMsg(1174));
      d.Frame2->show();
      bind(d.MaskEdBox90, "RITACC", editable);
      bind(d.MaskEdBox91, "RITIMP", editable);
      bind(d.MaskEdBox92, "ENASARCO", editable);
      bind(d.MaskEdBox93, "INTEGRAT", editable);
      bind(d.MaskEdBox1, "TIPOCAUSRIT", editable);
      if (mode == 2) {
        d.Label2->show();
        bind(d.MaskEdBox2, "TIPOCASSA", editable);
      }
    } else if (mode == 5 || mode == 6) {
      d.setWindowTitle(core::DizionMsg(1175));
      // The Tag is the only thing in which modes 5 and 6 differ here.
      if (mode == 5) ui::SetTag(&d, QStringLiteral("N° Registrazione Rettifica"));
      d.vrf->setText(callerCode);
      d.Frame1->show();
      d.MaskEdBox19->setMask(QStringLiteral("#####"));
      d.MaskEdBox19->setToolTip(QStringLiteral("(NUMEROFF)"));
      d.MaskEdBox20->setToolTip(QStringLiteral("(DATAFF)"));
      bind(d.MaskEdBox19, "NUMEROFF", editable);
      bind(d.MaskEdBox20, "DATAFF", editable);
    } else if (mode == 10 || mode == 11) {
      d.setWindowTitle(core::DizionMsg(1432));
      d.Frame2->show();
      d.Label5->setText(core::DizionMsg(1518) + QLatin1Char('/') + core::DizionMsg(1101));
      d.Label10->setText(core::DizionMsg(770) + QLatin1Char('/') + core::DizionMsg(1101));
      for (ui::MaskEdBox* n : {d.MaskEdBox90, d.MaskEdBox92})
        n->setProperty("Format", QStringLiteral("#####"));
      for (ui::MaskEdBox* date : {d.MaskEdBox91, d.MaskEdBox93}) {
        date->setMask(QStringLiteral("##-##-##"));
        // The width is given in twips, 1440 to the inch: on a 96 dpi screen 1150 twips come to
        // about 77 pixels.
        date->setFixedWidth(ui::TwipsToPixelsX(1150, date));
      }
      bind(d.MaskEdBox90, "NUMREG", editable);
      bind(d.MaskEdBox91, "DATAREG", editable);
      bind(d.MaskEdBox92, "NUMDOC", editable);
      bind(d.MaskEdBox93, "DATADOC", editable);
      d.Text1->setEnabled(false);
      if (mode == 11) {
        // Read straight from the caller's record, since DatMov does not have it yet. A non-zero
        // IMPFLUS locks both flags even for an editor: with editable true and IMPFLUS 1, editable
        // && !flows is false.
        const bool flows = record->field("IMPFLUS").Value().toInt() != 0;
        bind(d.Text1, "DESCRIZION", false);
        bind(d.Check1, "IMPSALD", editable && !flows);
        bind(d.Check2, "RUN", editable && !flows);
        // A disabled parent keeps its children disabled in Qt, so the numbers and dates are
        // read-only in mode 11 even though the last loop enables the boxes themselves.
        d.Frame2->setEnabled(false);
      }
      bind(d.Check11, "BLOC", editable);
      d.resize(ui::TwipsToPixelsX(8000, &d), ui::TwipsToPixelsY(6300, &d));
    }
    d.DatMov->setRecordset(record);
    if (mode == 11) {
      // A blank account leaves the caption alone; account 40 turns "Documento" into "Documento
      // (40)".
      const QString account = record->field("NUMCONTO").Value().toString().trimmed();
      if (!account.isEmpty())
        d.Label3->setText(d.Label3->text() + QStringLiteral(" (") + account + QLatin1Char(')'));
    }
    // Every other control follows the edit flag: the boxes (MaskEdBox1 has its own).
    for (QWidget* f : d.fields())
      if (!ui::DataField(f).isEmpty()) f->setEnabled(editable);
    return true;
  });
}

}  // namespace parties
