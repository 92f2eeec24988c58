/*
 * Builds the transport data dialog and the driver that opens it on a caller's record. The
 * constructor lays out the boxes, binds the fixed ones to DatMov and connects the handlers.
 * VisDatiTrasp then passes transportShape to runDriver, with bindTransport to bind the remaining
 * boxes by type code and Ddtt to set the carrier lines by transport mode. Handlers read the type
 * back through typeCode(), so it must be stored in the hidden vrf box before Ddtt or
 * Command9_Click run. Edits go straight into the DatMov recordset, which all the handlers share.
 */
#include "docdialogs/frmPrdPODT.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/data/query.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/designedwindow.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "docdialogs/dialogdriver.h"
#include "pickers/seekcf.h"
#include "pickers/seekxxx.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace docdialogs {

namespace db = platform::db;
namespace ui = platform::ui;
using core::connectProcedure;

namespace {

// Shared by the two cost boxes and the free numeric box; the minimum hours box is left without a
// format.
const QString kTransportNumberFormat = QStringLiteral("#,###.#0");

// The types whose carrier lines follow the transport mode.
bool carrierLinesType(int type) {
  // Both Ddtt and bindTransport ask this, so the types whose lines are bound are also the ones
  // whose lines can be opened. Type 4001 is included here although it gets no cost boxes in
  // bindTransport.
  return isCounterparty(type) || type == 5 || type == 6 || type == 7 || type == 602 ||
         type == 4000 || type == 4001;
}

// The carrier picker's caller code of each type: the picker finds the window to write into by it.
QString carrierCallerCode(int type) {
  // Keep these cases in step with carrierLinesType: a type added only there would have Command9
  // enabled but would pass an empty caller code. The codes follow no single pattern, since 5 gives
  // 5555 and 4000 gives 40000, while 4001 stays 4001.
  switch (type) {
    case 50:
      return QStringLiteral("5000");
    case 51:
      return QStringLiteral("5111");
    case 5:
      return QStringLiteral("5555");
    case 6:
      return QStringLiteral("6666");
    case 7:
      return QStringLiteral("7777");
    case 4000:
      return QStringLiteral("40000");
    case 4001:
      return QStringLiteral("4001");
    case 602:
      return QStringLiteral("6022");
    default:
      return QString();
  }
}

// Null and the empty string both count as blank; a value made of spaces does not, because nothing
// is trimmed here.
bool isBlankColumn(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

}  // namespace

// Escape only hides the window, while the Uscita tool unloads it, which also takes it out of the
// register of open forms.
frmPrdPODT::frmPrdPODT(QWidget* parent)
    : HeaderDialog(parent, QStringLiteral("frmPrdPODT"), QStringLiteral("Dati Trasporto"),
                   {.esc = Leave::Hide,
                    .uscita = Leave::Unload,
                    .closeRefused = false,
                    .printQuestion = 3}) {
  auto* grid = new QGridLayout;
  body()->addLayout(grid);
  // The helpers below capture this by reference and place their widget on the current row, so each
  // ++row starts a new line for all of them.
  int row = 0;
  // Numbers the captions in order of creation, so a label inserted in the middle renames those
  // after it. The "Label" prefix matters too: the initial-state loop below uses it to leave
  // captions enabled.
  int labels = 0;
  auto label = [&](const QString& caption, int column = 0) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(QStringLiteral("Label%1").arg(++labels));
    grid->addWidget(l, row, column);
  };
  auto line = [&](const char* name, int length, int column) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(length);
    grid->addWidget(e, row, column);
    return e;
  };
  auto masked = [&](const char* name, int column, const QString& format = QString()) {
    auto* m = new ui::MaskEdBox(this, QLatin1String(name));
    if (!format.isEmpty()) m->setFormat(format);
    grid->addWidget(m, row, column);
    return m;
  };
  auto button = [&](const char* name, int column, const QString& tip = QString()) {
    auto* b = new QPushButton(QStringLiteral("..."), this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    grid->addWidget(b, row, column);
    return b;
  };
  auto combo = [&](const char* name, const QStringList& items) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    // Editable, so the text may be something other than a listed entry. Filling an empty combo box
    // selects its first entry, hence the index is set back to -1; otherwise an unset mode would
    // show "Mittente" instead of blank, and isCarrierMode reads blank as carrier.
    c->setEditable(true);
    c->addItems(items);
    c->setCurrentIndex(-1);
    grid->addWidget(c, row, 1);
    return c;
  };

  label(QStringLiteral("Porto"));
  Combo3 = combo("Combo3", {QStringLiteral("Franco"), QStringLiteral("Assegnato"),
                            QStringLiteral("Franco Addeb.")});
  ++row;
  label(QStringLiteral("Trasporto a mezzo"));
  Combo4 = combo("Combo4", {QStringLiteral("Mittente"), QStringLiteral("Destinatario"),
                            QStringLiteral("Vettore")});
  ++row;
  label(QStringLiteral("Spedizione o dati compilatore"));
  Text9 = line("Text9", 70, 1);
  ++row;
  label(QStringLiteral("Resa merce o tipologia"));
  Text14 = line("Text14", 27, 1);
  ++row;
  label(QStringLiteral("Garanzia merce"));
  Text10 = line("Text10", 25, 1);
  ++row;
  label(QStringLiteral("Tempi consegna"));
  Text7 = line("Text7", 30, 1);
  ++row;
  label(QStringLiteral("Validità"));
  Text4 = line("Text4", 20, 1);
  ++row;
  label(QStringLiteral("Mezzo, Targa, Autista"));
  Text1 = line("Text1", 25, 1);
  Text5 = line("Text5", 25, 2);
  Command14 = button("Command14", 3, QStringLiteral("Seleziona Automezzo, Autista"));
  ++row;
  label(QStringLiteral("Vettore"));
  Text17 = line("Text17", 80, 1);
  Command9 = button("Command9", 3);
  ++row;
  Text18 = line("Text18", 80, 1);
  ++row;
  Text2 = line("Text2", 80, 1);
  ++row;
  label(QStringLiteral("Costo/Ora ... Trasferta ... Ore Min.Fat."));
  MaskEdBox47 = masked("MaskEdBox47", 1, kTransportNumberFormat);
  MaskEdBox48 = masked("MaskEdBox48", 2, kTransportNumberFormat);
  MaskEdBox65 = masked("MaskEdBox65", 3);
  ++row;
  label(QStringLiteral("N° Colli"));
  MaskEdBox16 = masked("MaskEdBox16", 1);
  MaskEdBox16->setToolTip(QStringLiteral("(Totale Colonna Q.tà)"));
  label(QStringLiteral("Peso"), 2);
  MaskEdBox20 = masked("MaskEdBox20", 3);
  MaskEdBox20->setToolTip(QStringLiteral("(Peso Netto + Tara)"));
  MaskEdBox27 = masked("MaskEdBox27", 4);
  ++row;
  label(QStringLiteral("N° Colli o Q.tà"));
  MaskEdBox1 = masked("MaskEdBox1", 1, kTransportNumberFormat);
  MaskEdBox1->setToolTip(QStringLiteral("(Campo numerico libero ...)"));
  Check8 = new QCheckBox(QStringLiteral("Auto Colli/Peso"), this);
  Check8->setObjectName(QStringLiteral("Check8"));
  Check8->setToolTip(QStringLiteral("Calcola automaticamente N° Colli, Peso, ..."));
  grid->addWidget(Check8, row, 2);
  ++row;
  // Must be created before DBCombo5, which takes it as its source of rows. The driver's lookup
  // finds it by this name.
  DatCaus = addDataControl(QStringLiteral("DatCaus"));
  label(QStringLiteral("Causale di Magazzino"));
  DBCombo5 = new DBList(this, QStringLiteral("DBCombo5"), DatCaus, QStringLiteral("DESC_CAUS"),
                        QStringLiteral("CODICE_CAUS"));
  DBCombo5->setToolTip(QStringLiteral("Doppio-Click elimina la Causale ..."));
  grid->addWidget(DBCombo5, row, 1);
  ++row;
  label(QStringLiteral("Vettore"));
  Text29 = line("Text29", 10, 1);
  Command20 = button("Command20", 3, QStringLiteral("Seleziona Vettore"));
  ++row;
  label(QStringLiteral("Automezzo"));
  MaskEdBox62 = masked("MaskEdBox62", 1);
  Command21 = button("Command21", 3);
  ++row;
  Command12 = button("Command12", 1);
  Command13 = button("Command13", 2);
  MaskEdBox18 = masked("MaskEdBox18", 3);
  MaskEdBox21 = masked("MaskEdBox21", 4);
  ++row;
  MaskEdBox2 = masked("MaskEdBox2", 1);
  MaskEdBox19 = masked("MaskEdBox19", 2);
  MaskEdBox17 = masked("MaskEdBox17", 3);
  MaskEdBox3 = masked("MaskEdBox3", 4);

  // The fields bound at design; the driver binds the others by type.
  const std::pair<QWidget*, const char*> designed[] = {
      {Combo3, "PORTO"},     {Combo4, "TRASPMEZZ"}, {Text9, "SPEDIZIONE"},
      {Text14, "RESA"},      {Text10, "GARANZIA"},  {MaskEdBox16, "NUMCOLLI"},
      {MaskEdBox20, "PESO"}, {MaskEdBox27, "TARA"}, {MaskEdBox1, "COLLPES"},
      {Check8, "COLLPES1"}};
  for (const auto& [w, field] : designed) ui::FieldBinding::bind(w, DatMov(), QLatin1String(field));
  // These start on DatMov with an empty column name because their column depends on the type;
  // bindTransport supplies it. MEZZOTRASP, for example, goes to Text1 on documents and to
  // MaskEdBox62 on counterparties.
  for (QWidget* w : std::initializer_list<QWidget*>{Text7, Text4, Text1, Text5, Text17, Text18,
                                                    Text2, MaskEdBox47, MaskEdBox48, MaskEdBox65,
                                                    DBCombo5, Text29, MaskEdBox62})
    ui::FieldBinding::bind(w, DatMov(), QString());

  // Initial state: everything inert but the transport mode, the delivery terms, the default
  // carrier and "Auto Colli/Peso".
  for (QWidget* w : findChildren<QWidget*>()) {
    // The search reaches every level of children, so the parent test leaves out the inner parts of
    // composite widgets, such as the line edit inside an editable combo box.
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("Label")) || w->parentWidget() != this)
      continue;
    w->setEnabled(w == Combo4 || w == Text14 || w == Text29 || w == Check8);
  }

  // The activated signal comes from the user's choice and not from a value set by code, so showing
  // a record does not run Ddtt by this route; the driver's prepare step covers the opening.
  connectProcedure(Combo4, &QComboBox::activated, this, QStringLiteral("Sect. Ddtt()"),
                   [this] { Ddtt(); });
  // Unlike activated, toggled also fires when code changes the check, which switchOffAuto relies
  // on to get the package boxes unlocked.
  connectProcedure(Check8, &QCheckBox::toggled, this, QStringLiteral("Sect. Check8_Click()"),
                   [this](bool on) { Check8_Click(on); });
  connectProcedure(DBCombo5, &DBList::entryClicked, this, QStringLiteral("Sect. DBCombo5_Click()"),
                   [this] { DBCombo5_Click(); });
  connectProcedure(DBCombo5, &DBList::doubleClicked, this,
                   QStringLiteral("Sect. DBCombo5_DblClick()"), [this] { DBCombo5_DblClick(); });
  connectProcedure(Command9, &QPushButton::clicked, this, QStringLiteral("Sect. Command9_Click()"),
                   [this] { Command9_Click(); });
  connectProcedure(Command14, &QPushButton::clicked, this,
                   QStringLiteral("Sect. Command14_Click()"), [this] { Command14_Click(); });
  connectProcedure(Command20, &QPushButton::clicked, this,
                   QStringLiteral("Sect. Command20_Click()"), [this] { Command20_Click(); });
  connectProcedure(Command21, &QPushButton::clicked, this,
                   QStringLiteral("Sect. Command21_Click()"), [this] { Command21_Click(); });
  core::onLostFocus(MaskEdBox16, [this] { packagesLeft(); });
  core::onLostFocus(MaskEdBox1, [this] { packageFieldLeft(); });
  for (ui::MaskEdBox* box : {MaskEdBox20, MaskEdBox27})
    core::onLostFocus(box, [this, box] { weightLeft(box); });
  for (ui::MaskEdBox* box : {MaskEdBox47, MaskEdBox48, MaskEdBox65})
    core::onLostFocus(box, [this, box] { costLeft(box); });

  core::runProcedure(QStringLiteral("Sect. Form_Initialize"), [this] {
    core::DizionForm(0, objectName(), this);
    core::ActBarIco(ActiveBar31(), core::kBand,
                    QStringList{QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
    for (QPushButton* b : {Command9, Command20})
      core::ActBarIco(b, QString(), QStringList{QStringLiteral("Supplier")}, 12);
    for (QPushButton* b : {Command21, Command14})
      core::ActBarIco(b, QString(), QStringList{QStringLiteral("Transport")}, 12);
    core::DizionCmbBx(46, 1, Combo3);
    // List 47 is also the one isCarrierMode looks up, so the entry shown and the entry compared
    // come from the same dictionary list. Changing the number in one place only would break the
    // carrier test.
    core::DizionCmbBx(47, 1, Combo4);
  });
}

frmPrdPODT::~frmPrdPODT() = default;

// Uses the same key as transportShape; the two must stay equal for the entry to be found again.
void frmPrdPODT::unload() { core::formAperti().discard(kDialogKey, this); }

// Blank text counts as carrier before the dictionary is consulted. Otherwise the trimmed text must
// equal the carrier entry exactly, case included: with no dictionary list, "Vettore" gives true,
// "vettore" and "Mittente" give false.
bool frmPrdPODT::isCarrierMode(const QString& text) {
  const QString mode = text.trimmed();
  if (mode.isEmpty()) return true;
  QString entry;
  QString codeText;
  int code = 2;
  QString carrier = core::ElabLingArt(47, entry, codeText, code).trimmed();
  // Without the list in the dictionary the list keeps its design entries, whose carrier entry
  // is "Vettore".
  if (carrier.isEmpty()) carrier = QStringLiteral("Vettore");
  return mode == carrier;
}

// For a type without carrier lines the mode is not read and the record is not touched; carrier
// stays false and the lines are simply disabled.
void frmPrdPODT::Ddtt() {
  core::runProcedure(QStringLiteral("Sect. Ddtt()"), [this] {
    const int type = typeCode();
    bool carrier = false;
    if (carrierLinesType(type)) {
      carrier = isCarrierMode(Combo4->currentText());
      db::RecordsetPtr rs = DatMov()->recordset();
      // Needs an open recordset with a current row, since writing a field requires one. VETTORE1
      // stands for all three lines in the test, so a record whose first line is already blank is
      // not written to and does not become changed merely by opening the dialog.
      if (!carrier && rs && rs->isOpen() && rs->currentVisibleRow() >= 0 &&
          !isBlankColumn(rs->field("VETTORE1").Value())) {
        for (const char* column : {"VETTORE1", "VETTORE2", "VETTORE3"})
          rs->field(column).setValue(QString());
      }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Text17, Text18, Text2, Command9})
      w->setEnabled(carrier);
    // These four are disabled whatever the mode; bindTransport does the same for the other stamp
    // controls, Command12, Command13, MaskEdBox18 and MaskEdBox21.
    for (QWidget* w :
         std::initializer_list<QWidget*>{MaskEdBox2, MaskEdBox19, MaskEdBox17, MaskEdBox3})
      w->setEnabled(false);
  });
}

// Locks the package count and the free numeric box while the automatic calculation is on; the two
// weight boxes are left alone. bindTransport sets the same boxes without looking at Check8, so
// whichever runs last decides their state.
void frmPrdPODT::Check8_Click(bool on) {
  MaskEdBox16->setEnabled(!on);
  MaskEdBox1->setEnabled(!on);
}

// Takes the code from the current row of DatCaus, so the list must already have moved to the
// clicked entry. At eof or bof there is no current row to read, and the header keeps its causal.
void frmPrdPODT::DBCombo5_Click() {
  db::RecordsetPtr rs = DatMov()->recordset();
  db::RecordsetPtr causals = DatCaus->recordset();
  if (!rs || !causals || causals->eof() || causals->bof()) return;
  rs->field("CODICE_CAUS").setValue(causals->field("CODICE_CAUS").Value());
}

// An empty list has no causal to remove, so the record is left unwritten.
void frmPrdPODT::DBCombo5_DblClick() {
  if (DBCombo5->Text().isEmpty()) return;
  if (db::RecordsetPtr rs = DatMov()->recordset())
    core::AzzeraCampo(QStringLiteral("CODICE_CAUS"), *rs);
}

void frmPrdPODT::Command9_Click() {
  pickers::SeekCF(QStringLiteral("V"), carrierCallerCode(typeCode()));
}

// Hands the picker the header recordset as well as the window, whereas Command21_Click passes the
// window alone.
void frmPrdPODT::Command14_Click() {
  pickers::SeekXXXRs(QStringLiteral("Automezzi"), this, DatMov()->recordset());
}

// Sends "50" whatever the type, where Command9 sends "5000" or "5111" for counterparties. The code
// tells the picker where its choice goes, so the two must stay distinct.
void frmPrdPODT::Command20_Click() { pickers::SeekCF(QStringLiteral("V"), QStringLiteral("50")); }

void frmPrdPODT::Command21_Click() { pickers::SeekXXX(QStringLiteral("Automezzi"), this); }

bool frmPrdPODT::switchOffAuto(ui::MaskEdBox* box) {
  // The modified flag separates the user's typing from values put in by code; leaving an untouched
  // box keeps the automatic calculation on.
  if (!Check8->isChecked() || !box->isModified()) return false;
  // Fires toggled, so Check8_Click runs at once and enables both package boxes.
  Check8->setChecked(false);
  return true;
}

void frmPrdPODT::packagesLeft() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox16_LostFocus()"), [this] {
    switchOffAuto(MaskEdBox16);
    if (Check8->isChecked() && core::VerifCampoNum(MaskEdBox16, QString()) != 0)
      MaskEdBox16->setFocus();
  });
}

void frmPrdPODT::packageFieldLeft() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox1_LostFocus()"),
                     [this] { switchOffAuto(MaskEdBox1); });
}

// One handler serves both weight boxes, and the procedure name is built from the box so that each
// reports under its own. The number is tested only while Check8 is on, and typing a weight does
// not switch the calculation off.
void frmPrdPODT::weightLeft(ui::MaskEdBox* box) {
  core::runProcedure(QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_LostFocus()"),
                     [&] {
                       if (Check8->isChecked() && core::VerifCampoNum(box, QString()) != 0)
                         box->setFocus();
                     });
}

// The cost boxes have no link with the automatic calculation, so their number is tested on every
// exit; a nonzero result returns the focus to the box.
void frmPrdPODT::costLeft(ui::MaskEdBox* box) {
  core::runProcedure(QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_LostFocus()"),
                     [&] {
                       if (core::VerifCampoNum(box, QString()) != 0) box->setFocus();
                     });
}

// ---- The driver -------------------------------------------------------------------------------

namespace {

// The cast holds because transportShape creates nothing but frmPrdPODT. Step 7 must stay last, as
// it lowers flag to false for counterparties and the earlier steps need the caller's value.
void bindTransport(HeaderDialog& dialog, const DriverCall& call) {
  auto& d = static_cast<frmPrdPODT&>(dialog);
  const int type = call.type;
  bool flag = call.enabled;
  // Captures flag by reference, so a bind call placed after step 7 would use the lowered value.
  auto bind = [&](QWidget* w, const char* column) {
    core::SettaDataField(w, QLatin1String(column), flag, d.DatMov());
  };
  // 1. Port terms and transport mode.
  d.Combo3->setEnabled(flag);
  d.Combo4->setEnabled(flag);
  // 2. Delivery times; vehicle and driver except on job orders.
  if (!isCounterparty(type)) {
    bind(d.Text7, "TEMPICONS");
    if (type != 3000 && type != 3001) {
      bind(d.Text1, "MEZZOTRASP");
      bind(d.Text5, "AUTISTA");
      d.Command14->setEnabled(flag);
    }
  }
  // 3. Carrier lines.
  if (carrierLinesType(type)) {
    // Provisional for these four controls: Ddtt, the prepare step, sets their enabled state again
    // from the transport mode.
    d.Command9->setEnabled(flag);
    bind(d.Text17, "VETTORE1");
    bind(d.Text18, "VETTORE2");
    bind(d.Text2, "VETTORE3");
  }
  // 4. The time and date stamps.
  for (QWidget* w :
       std::initializer_list<QWidget*>{d.Command12, d.Command13, d.MaskEdBox18, d.MaskEdBox21})
    w->setEnabled(false);
  // 5. Costs; the counterparties' defaults, or the documents' validity.
  if (type == 5 || type == 6 || type == 7 || type == 602 || type == 4000 || isCounterparty(type)) {
    bind(d.MaskEdBox47, "COSTOORA");
    bind(d.MaskEdBox48, "COSTOTRASF");
    bind(d.MaskEdBox65, "OREMINFATT");
    if (isCounterparty(type)) {
      core::SettaDataField(d.DBCombo5, QStringLiteral("CODICE_CAUS"), flag, d.DatMov());
      bind(d.Text29, "CODVETT");
      d.Command20->setEnabled(flag);
      // Step 2 skipped Text1 for counterparties, so only one box at a time is bound to MEZZOTRASP.
      bind(d.MaskEdBox62, "MEZZOTRASP");
      d.Command21->setEnabled(flag);
    } else {
      bind(d.Text4, "VALIDITA");
    }
  }
  // 6. Shipping, delivery terms and warranty.
  for (QWidget* w : std::initializer_list<QWidget*>{d.Text9, d.Text14, d.Text10})
    w->setEnabled(flag);
  // 7. Packages and weights are the documents' own.
  const std::initializer_list<QWidget*> packages{d.MaskEdBox16, d.MaskEdBox1, d.MaskEdBox20,
                                                 d.MaskEdBox27, d.Check8};
  if (isCounterparty(type)) {
    // Replaces the columns bound in the constructor, such as NUMCOLLI and PESO, with an empty
    // name, so the package boxes are not tied to a customer's or supplier's record.
    for (QWidget* w : packages) core::SettaDataField(w, QString(), false, d.DatMov());
    flag = false;
  }
  // With enabled true, type 5 opens all five controls, while type 50 arrives here with flag false
  // and closes them.
  for (QWidget* w : packages) w->setEnabled(flag);
}

// Built once on first use and then shared, so it must hold nothing specific to one opening; that
// comes in through DriverCall. The lookup name has to match the DatCaus control of the
// constructor. Its query gives type 50 the causals with TIPOLOGIA 'S', and types 51 or 5 those
// with 'C'.
const DriverShape& transportShape() {
  static const DriverShape shape{
      .name = QStringLiteral("VisDatiTrasp"),
      .create = [](QWidget* owner) -> HeaderDialog* { return new frmPrdPODT(owner); },
      .key = kDialogKey,
      .tag = QStringLiteral("Dati Trasporto"),
      .caption = 1431,
      .bind = bindTransport,
      .vrf = VrfStep::AfterCaption,
      .lookups = {{.control = QStringLiteral("DatCaus"),
                   .database = QStringLiteral("VARIE.mdf"),
                   .installation = true,
                   .sql = [](const DriverCall& call) -> QString {
                     // Customers pick among the sale causals, every other caller among the
                     // purchase causals.
                     return QStringLiteral(
                                "SELECT CODICE_CAUS, DESC_CAUS FROM tbCausaliMg WHERE "
                                "TIPOLOGIA = '") +
                            (call.type == 50 ? QStringLiteral("S") : QStringLiteral("C")) +
                            QStringLiteral("'");
                   }}},
      .prepare = [](HeaderDialog& d, const DriverCall&) { static_cast<frmPrdPODT&>(d).Ddtt(); },
  };
  return shape;
}

}  // namespace

// Returns nothing, so a caller cannot tell from the call whether the dialog was shown.
void VisDatiTrasp(int type, db::DataControl* header, bool enabled) {
  runDriver(transportShape(), callOn(header, type, enabled));
}

}  // namespace docdialogs
