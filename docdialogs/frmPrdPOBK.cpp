/*
 * Edits the bank details of a record: the bank, its codes, the account and the collection bank.
 * VisDatiBanca gives a shared DriverShape to runDriver; its bind step calls applyRules to choose
 * columns by record type, and its shown step calls ElabBancInc to display the collection bank's
 * name. After that the two buttons lead: Command16_Click opens the bank directory on the record's
 * columns, and Command7_Click picks the collection bank and calls ElabBancInc again. The record is
 * reached through DatMov, while DatBanc serves the name lookup.
 */
#include "docdialogs/frmPrdPOBK.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/windows/forms.h"
#include "core/windows/windows.h"
#include "docdialogs/dialogdriver.h"
#include "docdialogs/podialogs.h"
#include "pickers/seeklookups.h"
#include "pickers/seekrecord.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace docdialogs {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The bank directory's window, registered by its own area.
const QString kBankDirectory = QStringLiteral("frmBanche");

// The code boxes of a customer or supplier record and their columns.
struct BankCode {
  // A pointer to member, since the table is shared while the boxes belong to each dialog;
  // this->*(c.box) reaches the box.
  ui::MaskEdBox* frmPrdPOBK::*box;
  const char* column;
};
const BankCode kCounterpartyCodes[] = {
    {&frmPrdPOBK::MaskEdBox9, "VAR2"},  {&frmPrdPOBK::MaskEdBox21, "VAR22"},
    {&frmPrdPOBK::MaskEdBox10, "VAR3"}, {&frmPrdPOBK::MaskEdBox54, "CIN"},
    {&frmPrdPOBK::MaskEdBox15, "VAR4"}, {&frmPrdPOBK::MaskEdBox18, "BIC"}};

ui::MaskEdBox* upperBox(QWidget* parent, const QString& name, int length) {
  auto* box = new ui::MaskEdBox(parent, name);
  box->setPromptChar(QLatin1Char(' '));
  // In the mask, > turns letters to upper case and each & takes one character, so a length of 11
  // gives 11 places. With a blank as prompt, unfilled places show nothing.
  box->setMask(QStringLiteral(">") + QString(length, QLatin1Char('&')));
  return box;
}

ui::MaskEdBox* digitsBox(QWidget* parent, const QString& name) {
  auto* box = new ui::MaskEdBox(parent, name);
  box->setPromptChar(QLatin1Char(' '));
  box->setMask(QStringLiteral("#####"));
  return box;
}

}  // namespace

frmPrdPOBK::frmPrdPOBK(QWidget* parent)
    : HeaderDialog(parent, QStringLiteral("frmPrdPOBK"), QStringLiteral("Dati Bancari"),
                   WaysOut{}) {
  DatBanc = addDataControl(QStringLiteral("DatBanc"));
  QVBoxLayout* layout = body();
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  layout->addWidget(Image1);
  MaskEdBox16 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox16"));
  Command16 = ui::newControl<QPushButton>(this, QStringLiteral("Command16"));
  Command16->setToolTip(QStringLiteral("Seleziona Banca"));
  addField(grid, 0, 0, QStringLiteral("Label16"), QStringLiteral("Banca appoggio"), MaskEdBox16);
  grid->addWidget(Command16, 0, 2);
  MaskEdBox9 = digitsBox(this, QStringLiteral("MaskEdBox9"));
  MaskEdBox21 = digitsBox(this, QStringLiteral("MaskEdBox21"));
  MaskEdBox54 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox54"));
  // One caption stands for three boxes; it is kept as a member because applyRules hides it
  // together with them.
  Label9 = addField(grid, 1, 0, QStringLiteral("Label9"),
                    QStringLiteral("ABI           CAB           CIN"), MaskEdBox9);
  grid->addWidget(MaskEdBox21, 1, 2);
  grid->addWidget(MaskEdBox54, 1, 3);
  MaskEdBox10 = upperBox(this, QStringLiteral("MaskEdBox10"), 20);
  MaskEdBox15 = upperBox(this, QStringLiteral("MaskEdBox15"), 27);
  MaskEdBox18 = upperBox(this, QStringLiteral("MaskEdBox18"), 11);
  addField(grid, 2, 0, QStringLiteral("Label10"), QStringLiteral("C/C"), MaskEdBox10);
  addField(grid, 3, 0, QStringLiteral("Label15"), QStringLiteral("IBAN"), MaskEdBox15);
  addField(grid, 4, 0, QStringLiteral("Label18"), QStringLiteral("BIC (SWIFT)"), MaskEdBox18);
  Text4 = ui::newControl<QLineEdit>(this, QStringLiteral("Text4"));
  Text22 = ui::newControl<QLineEdit>(this, QStringLiteral("Text22"));
  Command7 = ui::newControl<QPushButton>(this, QStringLiteral("Command7"));
  addField(grid, 5, 0, QStringLiteral("Label4"), QStringLiteral("Banca d'incasso"), Text4);
  grid->addWidget(Text22, 5, 2);
  grid->addWidget(Command7, 5, 3);

  // The bank name and the collection bank are bound whatever the record.
  ui::FieldBinding::bind(MaskEdBox16, DatMov(), QStringLiteral("VAR1"));
  ui::SetDataField(MaskEdBox16, QStringLiteral("VAR1"));
  ui::FieldBinding::bind(Text4, DatMov(), QStringLiteral("BANCAINC"));
  ui::SetDataField(Text4, QStringLiteral("BANCAINC"));
  // The code boxes start disabled and without a column, as their columns depend on the record
  // type, which is first known in applyRules.
  for (const BankCode& c : kCounterpartyCodes) (this->*(c.box))->setEnabled(false);
  connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
  connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
  Form_Initialize();
}

frmPrdPOBK::~frmPrdPOBK() = default;

void frmPrdPOBK::Form_Initialize() {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize"), [&] {
    core::DizionForm(0, QStringLiteral("frmPrdPOBK"), this);
    core::ActBarIco(ActiveBar31(), core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
    for (QPushButton* b : {Command16, Command7})
      core::ActBarIco(b, QString(), {QStringLiteral("Bank,Bank")}, 12);
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon22.jpg");
    core::VerifUDF(Image1, folder, file);
  });
}

// A counterparty gets all six columns of kCounterpartyCodes, any other record just ABI and CAB in
// MaskEdBox9 and MaskEdBox21. The two buttons are switched off here but not on, so the test for
// the directory window cannot undo the one for enabled.
void frmPrdPOBK::applyRules(int type, bool enabled) {
  const core::Session& s = core::session();
  if (!enabled) {
    Command16->setEnabled(false);
    Command7->setEnabled(false);
  }
  // The bank directory's window comes with its own area; until it is there the button
  // cannot pick anything.
  if (!core::isFormRegistered(kBankDirectory)) Command16->setEnabled(false);
  if (isCounterparty(type)) {
    for (const BankCode& c : kCounterpartyCodes)
      core::SettaDataField(this->*(c.box), QLatin1String(c.column), enabled, DatMov());
  } else {
    core::SettaDataField(MaskEdBox9, QStringLiteral("ABI"), enabled, DatMov());
    core::SettaDataField(MaskEdBox21, QStringLiteral("CAB"), enabled, DatMov());
  }
  // For US the value of AreaSepa works in steps: at 2 nothing changes, at 1 the three code boxes
  // and their label are hidden, and at 0 MaskEdBox15 is also cut to nine places and narrowed.
  if (s.IsoPaese == QLatin1String("US")) {
    if (s.AreaSepa < 2)
      for (QWidget* w :
           std::initializer_list<QWidget*>{Label9, MaskEdBox9, MaskEdBox21, MaskEdBox54})
        w->hide();
    if (s.AreaSepa == 0) {
      MaskEdBox15->setMask(QStringLiteral(">&&&&&&&&&"));
      MaskEdBox15->setFixedWidth(ui::TwipsToPixelsX(1635, MaskEdBox15));
    }
  }
  vrf()->setText(QString::number(type));
}

// Finds the name for the number that Text4 starts with. Text22 is cleared first, so a missing
// number, recordset or match leaves it empty instead of showing the previous bank.
void frmPrdPOBK::ElabBancInc() {
  core::runProcedure(QStringLiteral("Sect. ElabBancInc()"), [&] {
    Text22->clear();
    const int number = core::leadingNumber(Text4->text().trimmed());
    if (number == 0) return;
    const db::RecordsetPtr rs = DatBanc->recordset();
    if (!rs) return;
    // The connection must be taken before the Close, because the same recordset is then opened
    // again on it with the full list.
    const db::ConnectionPtr cn = rs->ActiveConnection();
    rs->Close();
    // The account's number is its reference read as a number ("01" is account 1).
    rs->Open(QStringLiteral("SELECT RIFBANCA, NOMINATIVO FROM tbBanche"), cn, db::adOpenKeyset,
             db::adLockReadOnly);
    for (; !rs->eof(); rs->MoveNext()) {
      bool ok = false;
      // With 1 in Text4, a RIFBANCA of "01" or "1" matches, while "A1" fails to convert and is
      // passed over. The first match ends the search, even when its name is null.
      if (rs->field("RIFBANCA").Value().toString().trimmed().toInt(&ok) != number || !ok) continue;
      const QVariant name = rs->field("NOMINATIVO").Value();
      if (!name.isNull()) Text22->setText(name.toString().trimmed());
      return;
    }
  });
}

// A number that is the same after the picker leads to a question: with 3 before and after, message
// 230 is shown and Yes stores 0 in the record. From 3 to 5, or with the box still empty, nothing
// is asked. ElabBancInc runs last in each case, to bring the name into line.
void frmPrdPOBK::Command7_Click() {
  core::runProcedure(QStringLiteral("Sect. Command7_Click()"), [&] {
    const QString before = Text4->text().trimmed();
    pickers::SeekBancaInc(this, DatMov());
    const QString after = Text4->text().trimmed();
    if (after == before && core::leadingNumber(after) > 0 &&
        ui::Dialogs::msgBox(core::DizionMsg(230), ui::vbYesNo + ui::vbQuestion) == ui::vbYes)
      DatMov()->recordset()->field("BANCAINC").setValue(0);
    ElabBancInc();
  });
}

void frmPrdPOBK::Command16_Click() {
  core::runProcedure(QStringLiteral("Sect. Command16_Click()"), [&] {
    // The window has this dialog as its parent, yet unique_ptr deletes it on return; otherwise
    // each click would leave one more until the dialog is destroyed. If it is not a BanksPicker,
    // the click does nothing.
    std::unique_ptr<QDialog> window(core::createForm(kBankDirectory, this));
    auto* picker = dynamic_cast<pickers::BanksPicker*>(window.get());
    if (!picker) return;
    const bool counterparty = isCounterparty(typeCode());
    // The columns the boxes show: a counterparty's code boxes are bound without a DataField.
    auto column = [](QWidget* box) {
      const ui::FieldBinding* b = ui::FieldBinding::of(box);
      return b && !b->DataField().isEmpty() ? b->DataField() : ui::DataField(box);
    };
    pickers::SeekBanche(*picker, counterparty ? QStringLiteral("3") : QStringLiteral("1"),
                        MaskEdBox16->Text().trimmed(), DatMov()->recordset(), column(MaskEdBox16),
                        column(MaskEdBox9), column(MaskEdBox21));
  });
}

namespace {

// Built by the lambda on the first call and shared afterwards. The type and enabled come with each
// DriverCall, so nothing from one call stays in it.
const DriverShape& bankShape() {
  static const DriverShape shape = [] {
    DriverShape s;
    s.name = QStringLiteral("VisDatiBanca");
    s.create = [](QWidget* owner) -> HeaderDialog* { return new frmPrdPOBK(owner); };
    s.caption = 1125;
    s.bind = [](HeaderDialog& d, const DriverCall& c) {
      static_cast<frmPrdPOBK&>(d).applyRules(c.type, c.enabled);
    };
    s.vrf = VrfStep::AfterBindings;
    s.lookups = {
        {QStringLiteral("DatBanc"),
         QStringLiteral("XIMPOSTAZ.mdf"),
         false,
         [](const DriverCall&) { return QStringLiteral("SELECT RIFBANCA FROM tbBanche LIMIT 0"); },
         {}}};
    // Text22 is not bound to a column, so its text must be worked out when the dialog is shown.
    s.shown = [](HeaderDialog& d, const DriverCall&) { static_cast<frmPrdPOBK&>(d).ElabBancInc(); };
    s.focusBack = true;
    return s;
  }();
  return shape;
}

}  // namespace

// Returns the driver's result unchanged. The owner window is activated again only when there is no
// caller.
int VisDatiBanca(QWidget* owner, DialogCaller* caller, int type, const db::RecordsetPtr& header,
                 bool enabled) {
  const DriverCall call = driverCall(caller, type, header, 0, enabled, owner);
  const int result = runDriver(bankShape(), call);
  if (!caller && owner) owner->activateWindow();
  return result;
}

}  // namespace docdialogs
