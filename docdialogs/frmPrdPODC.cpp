/*
 * Builds the accounting data form over the caller's current header record and lets the user edit
 * that record through bound controls. VisDatiCont hands a static description of the dialog to the
 * shared driver, which calls back into the form: applyRules chooses columns and locks by document
 * type, then showRecord fills in what depends on the displayed values. Click handlers copy chosen
 * lookup rows into the header, and a VAT choice may also go to the caller's rows. The caption mark
 * set by addChangeMark is the shared signal: the react step reads it to decide whether the caller
 * must recalculate. Handlers that compare a box with the record rely on being connected before the
 * bindings.
 */
#include "docdialogs/frmPrdPODC.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/designedwindow.h"
#include "core/windows/focus.h"
#include "core/windows/windows.h"
#include "docdialogs/caller.h"
#include "docdialogs/dblist.h"
#include "docdialogs/dialogdriver.h"
#include "docdialogs/frmPrdPOBK.h"
#include "docdialogs/podialogs.h"
#include "pickers/seeklookups.h"
#include "platform/db/connection.h"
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

// The controls that keep their initial state in the enable sweep; only the driver's rules
// change them.
const QStringList kAccountingExceptions{
    "Command2", "Command3", "MaskEdBox25", "MaskEdBox38", "Text24", "MaskEdBox1", "Check2",
    "Check5",   "Check1",   "Check4",      "Check7",      "Check3", "Check6",     "Check9"};

// The charge boxes of documents, bound by the driver outside customers and suppliers.
struct ChargeBinding {
  // A pointer to a member instead of a box, so that the table can be constant and shared while
  // applyRules resolves it on its own form.
  ui::MaskEdBox* frmPrdPODC::*box;
  const char* column;
};
// Each box here is locked and then rebound in the last step of applyRules. A charge added to the
// form needs its entry here, or it stays without a column on documents.
const ChargeBinding kDocumentCharges[] = {
    {&frmPrdPODC::MaskEdBox3, "SPEDIZ"},   {&frmPrdPODC::MaskEdBox34, "IMBALLO"},
    {&frmPrdPODC::MaskEdBox35, "ACCONTO"}, {&frmPrdPODC::MaskEdBox36, "ABBUONO"},
    {&frmPrdPODC::MaskEdBox4, "CAPARRA"},  {&frmPrdPODC::MaskEdBox5, "DATACAP"}};

ui::MaskEdBox* amountBox(QWidget* parent, const QString& name) {
  auto* box = new ui::MaskEdBox(parent, name);
  box->setFormat(QStringLiteral("#,###.#0"));
  return box;
}

ui::MaskEdBox* dateBox(QWidget* parent, const QString& name) {
  auto* box = new ui::MaskEdBox(parent, name);
  box->setMask(QStringLiteral("##-##-##"));
  return box;
}

// Reads a flag without ever failing on the record's state: a closed recordset, no current record,
// a column the record does not have and a null all count as not set. Any number but zero is set,
// so 1 and -1 give the same answer.
bool flagSet(db::Recordset& rs, const QString& column) {
  if (!rs.isOpen() || rs.eof() || rs.bof() || !rs.fields().contains(column)) return false;
  const QVariant v = rs.field(column).Value();
  return !v.isNull() && v.toDouble() != 0;
}

}  // namespace

// Builds the form in a fixed order: lookup controls, widgets, comparing handlers, bindings, the
// other handlers, initial locks, and last the texts and pictures, which need the widgets to exist.
frmPrdPODC::frmPrdPODC(QWidget* parent)
    : HeaderDialog(parent, QStringLiteral("frmPrdPODC"), QStringLiteral("Dati Contabili"),
                   WaysOut{},
                   {QStringLiteral("Banca"), QStringLiteral("Stampa"), QStringLiteral("Uscita")}) {
  addRowsControl();
  // The lookup controls come first because DBCombo4 and DBCombo6 are constructed on DatAlq and
  // DatIntra.
  DatAlq = addDataControl(QStringLiteral("DatAlq"));
  DatIntra = addDataControl(QStringLiteral("DatIntra"));
  DatCaus = addDataControl(QStringLiteral("DatCaus"));
  QVBoxLayout* layout = body();
  Picture1 = ui::newLabel(this, QStringLiteral("Picture1"), QString());

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  layout->addWidget(Picture1);
  // The grid row is advanced by hand, by the row++ in the last widget of each line. A widget added
  // after that one lands on the next line.
  int row = 0;
  DBCombo4 = new DBList(this, QStringLiteral("DBCombo4"), DatAlq, QStringLiteral("TIPO"),
                        QStringLiteral("CODICE_IVA"));
  addField(grid, row, 0, QStringLiteral("Label1"), QStringLiteral("Aliquota IVA"), DBCombo4);
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Text2 = ui::newControl<QLineEdit>(this, QStringLiteral("Text2"));
  Text3 = ui::newControl<QLineEdit>(this, QStringLiteral("Text3"));
  addField(grid, row, 1, QStringLiteral("Label2"), QStringLiteral("% I.V.A."), Text2);
  addField(grid, row++, 2, QStringLiteral("Label3"), QStringLiteral("% Indetr."), Text3);
  // Has no caption of its own: it shows ALIQCOD, the same column DBCombo4 is bound to.
  grid->addWidget(Text1, row, 1);
  Check13 =
      ui::newCheckBox(this, QStringLiteral("Check13"), QStringLiteral("Forza Aliquota Doc.ti"));
  Check13->setToolTip(
      QStringLiteral("Se Attivo, utilizza sempre aliquota dell'anagrafica (e non dell'articolo)"));
  grid->addWidget(Check13, row++, 3);

  Text5 = ui::newControl<QLineEdit>(this, QStringLiteral("Text5"));
  Text6 = ui::newControl<QLineEdit>(this, QStringLiteral("Text6"));
  // Only ElabCausCont fills this box; it is bound to no column, so text typed here would go
  // nowhere.
  Text6->setReadOnly(true);
  addField(grid, row, 0, QStringLiteral("Label5"), QStringLiteral("Causale Contabile"), Text5);
  grid->addWidget(Text6, row++, 2, 1, 3);

  MaskEdBox25 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox25"));
  MaskEdBox25->setMask(QStringLiteral("######"));
  Command2 = ui::newControl<QPushButton>(this, QStringLiteral("Command2"));
  Command3 = ui::newControl<QPushButton>(this, QStringLiteral("Command3"));
  addField(grid, row, 0, QStringLiteral("Label25"), QStringLiteral("Contropartita"), MaskEdBox25);
  grid->addWidget(Command2, row, 2);
  grid->addWidget(Command3, row++, 3);

  MaskEdBox350 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox350"));
  Command1 = ui::newControl<QPushButton>(this, QStringLiteral("Command1"));
  Command1->setToolTip(
      QStringLiteral("Seleziona la valuta utilizzata (se diversa da quella corrente)"));
  MaskEdBox351 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox351"));
  MaskEdBox351->setFormat(QStringLiteral("#,###.######0"));
  MaskEdBox351->setToolTip(QStringLiteral("Valore di cambio corrente"));
  addField(grid, row, 0, QStringLiteral("Label350"), QStringLiteral("Valuta"), MaskEdBox350);
  grid->addWidget(Command1, row, 2);
  addField(grid, row++, 2, QStringLiteral("Label351"), QStringLiteral("Cambio"), MaskEdBox351);

  DBCombo6 = new DBList(this, QStringLiteral("DBCombo6"), DatIntra, QStringLiteral("XXX"),
                        QStringLiteral("CODICE"));
  Label6 =
      addField(grid, row++, 0, QStringLiteral("Label6"), QStringLiteral("Causale Intra"), DBCombo6);

  Text24 = ui::newControl<QLineEdit>(this, QStringLiteral("Text24"));
  MaskEdBox1 = dateBox(this, QStringLiteral("MaskEdBox1"));
  addField(grid, row, 0, QStringLiteral("Label24"),
           QStringLiteral("Dichiarazione di Esenzione e data"), Text24);
  grid->addWidget(MaskEdBox1, row++, 2);

  MaskEdBox38 = amountBox(this, QStringLiteral("MaskEdBox38"));
  Label38 = addField(grid, row++, 0, QStringLiteral("Label38"), QStringLiteral("% Esen. Co.Na.I."),
                     MaskEdBox38);

  Check69 =
      ui::newCheckBox(this, QStringLiteral("Check69"), QStringLiteral("Non Movimenta Magazzino"));
  Check7 = ui::newCheckBox(this, QStringLiteral("Check7"), QStringLiteral("CEE"));
  Check1 = ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Estero"));
  Check5 = ui::newCheckBox(this, QStringLiteral("Check5"), QStringLiteral("Soggetto Ritenuta"));
  Check4 = ui::newCheckBox(this, QStringLiteral("Check4"), QStringLiteral("Gestione Partite"));
  Check6 = ui::newCheckBox(this, QStringLiteral("Check6"), QString());
  Check8 =
      ui::newCheckBox(this, QStringLiteral("Check8"), QStringLiteral("Escludi Bollo Virtuale"));
  Check15 = ui::newCheckBox(this, QStringLiteral("Check15"), QStringLiteral("Solo 1^ Fatt. mese"));
  Check15->setToolTip(QStringLiteral("Inserisce Spese Incasso solo nella 1° Fattura del mese"));
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("creato da DDT"));
  Check3 = ui::newCheckBox(this, QStringLiteral("Check3"), QStringLiteral("Ratei/Risconti"));
  Check9 = ui::newCheckBox(this, QStringLiteral("Check9"), QString());
  // Lays the boxes four to a line, each two columns wide. Check6 has c = 5, so it goes to line row
  // + 1, column 2; Check9 has c = 10 and goes to line row + 2, column 4.
  int c = 0;
  for (QCheckBox* b :
       {Check69, Check7, Check1, Check5, Check4, Check6, Check8, Check15, Check2, Check3, Check9}) {
    grid->addWidget(b, row + c / 4, c % 4 * 2, 1, 2);
    ++c;
  }
  // Eleven boxes at four a line take three lines. There is room for a twelfth; a thirteenth would
  // fall on the charges below unless this step grows too.
  row += 3;

  MaskEdBox26 = amountBox(this, QStringLiteral("MaskEdBox26"));
  MaskEdBox31 = amountBox(this, QStringLiteral("MaskEdBox31"));
  MaskEdBox32 = amountBox(this, QStringLiteral("MaskEdBox32"));
  MaskEdBox3 = amountBox(this, QStringLiteral("MaskEdBox3"));
  MaskEdBox34 = amountBox(this, QStringLiteral("MaskEdBox34"));
  MaskEdBox35 = amountBox(this, QStringLiteral("MaskEdBox35"));
  MaskEdBox36 = amountBox(this, QStringLiteral("MaskEdBox36"));
  MaskEdBox4 = amountBox(this, QStringLiteral("MaskEdBox4"));
  MaskEdBox5 = dateBox(this, QStringLiteral("MaskEdBox5"));
  addField(grid, row, 0, QStringLiteral("Label26"), QStringLiteral("Bolli"), MaskEdBox26);
  addField(grid, row, 1, QStringLiteral("Label31"), QStringLiteral("Incasso"), MaskEdBox31);
  addField(grid, row++, 2, QStringLiteral("Label32"), QStringLiteral("Varie"), MaskEdBox32);
  addField(grid, row, 0, QStringLiteral("Label33"), QStringLiteral("Spedizione"), MaskEdBox3);
  addField(grid, row, 1, QStringLiteral("Label34"), QStringLiteral("Imballo"), MaskEdBox34);
  addField(grid, row++, 2, QStringLiteral("Label35"), QStringLiteral("Acconto"), MaskEdBox35);
  addField(grid, row, 0, QStringLiteral("Label36"), QStringLiteral("Abbuono"), MaskEdBox36);
  addField(grid, row, 1, QStringLiteral("Label37"), QStringLiteral("Caparra"), MaskEdBox4);
  addField(grid, row++, 2, QStringLiteral("Label39"), QStringLiteral("Data Caparra"), MaskEdBox5);

  // The handlers that compare the box with the record come before the bindings, so that
  // they see the record as it was before the box changed it.
  connect(Check13, &QCheckBox::toggled, this, [this](bool) { Check13_Click(); });
  connect(Check4, &QCheckBox::toggled, this, [this](bool) { Check4_Click(); });
  // These two use clicked, which Qt emits for the user's action and not when code sets the state,
  // so showing a record with the flag on leaves no change mark.
  for (QCheckBox* b : {Check8, Check15})
    core::connectProcedure(b, &QCheckBox::clicked, this,
                           QStringLiteral("Sect. ") + b->objectName() + QStringLiteral("_Click()"),
                           [this] { addChangeMark(this); });

  // Bound at design time; the driver binds the others by type.
  const std::pair<QWidget*, const char*> designBound[] = {{DBCombo4, "ALIQCOD"},
                                                          {Text1, "ALIQCOD"},
                                                          {Text2, "PERC_IVA"},
                                                          {Text3, "PERC_IND"},
                                                          {Text5, ""},
                                                          {Check13, "FORZALIQ"},
                                                          {MaskEdBox25, "PCPART"},
                                                          {MaskEdBox350, "VALUTA"},
                                                          {MaskEdBox351, "CAMBIO"},
                                                          {MaskEdBox38, "ESENCONAI"},
                                                          {Check69, "NOMOVMAG"},
                                                          {Check7, "CEE"},
                                                          {Check1, "ESTERO"},
                                                          {Check5, "RITENUTA"},
                                                          {Check4, "GESTPART"},
                                                          {MaskEdBox26, "BOLLI"},
                                                          {MaskEdBox31, "INCASSO"},
                                                          {MaskEdBox32, "VARIE"}};
  // Text5 is in the list with an empty column: it gets its binding to DatMov here, and applyRules
  // later gives it NUMCAUS or leaves it without a column.
  for (const auto& [w, column] : designBound) {
    ui::FieldBinding::bind(w, DatMov(), QLatin1String(column));
    ui::SetDataField(w, QLatin1String(column));
  }

  connect(DBCombo4, &DBList::entryClicked, this, [this](int) { DBCombo4_Click(); });
  connect(DBCombo6, &DBList::entryClicked, this, [this](int) { DBCombo6_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  // The amounts that enter the caller's totals: leaving one after a change adds the change mark
  // through chargeLeft.
  for (ui::MaskEdBox* b : {MaskEdBox26, MaskEdBox31, MaskEdBox32, MaskEdBox3, MaskEdBox34,
                           MaskEdBox35, MaskEdBox36, MaskEdBox4})
    core::onLostFocus(b, [this, b] { chargeLeft(b); });
  // The exemption percentage and the exchange rate are checked as numbers too, but numberLeft adds
  // no change mark for them.
  for (ui::MaskEdBox* b : {MaskEdBox38, MaskEdBox351})
    core::onLostFocus(b, [this, b] { numberLeft(b); });
  for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox5})
    core::onLostFocus(b, [b] {
      core::runProcedure(
          QStringLiteral("Sect. ") + b->objectName() + QStringLiteral("_LostFocus()"), [b] {
            // ClipText is the entry without the separators of the mask, so a box left blank passes
            // without a date check.
            if (!b->ClipText().trimmed().isEmpty()) core::VerifMaskData(b, false, 1, true);
          });
    });
  core::onLostFocus(MaskEdBox25, [this] {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox25_LostFocus()"), [this] {
      // An emptied box starts no lookup and is not written by this handler.
      if (MaskEdBox25->Text().trimmed().isEmpty()) return;
      QString mode;
      pickers::SeekPConti(MaskEdBox25, mode);
      // The lookup may put another account in the box from code, so the box is written to the
      // record explicitly afterwards. Command2_Click does the same.
      core::writeBoxToRecord(MaskEdBox25, DatMov());
    });
  });

  // The exceptions start disabled; the accruals box and the text button stay unused.
  for (const QString& name : kAccountingExceptions)
    if (QWidget* w = findChild<QWidget*>(name)) w->setEnabled(false);
  // Hidden but still created and placed, so it keeps its cell in the grid of check boxes and its
  // picture in Form_Initialize.
  Check9->hide();
  Form_Initialize();
}

frmPrdPODC::~frmPrdPODC() = default;

// Runs at the end of the constructor, because it finds and dresses widgets that must already
// exist.
void frmPrdPODC::Form_Initialize() {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize"), [&] {
    core::DizionForm(0, QStringLiteral("frmPrdPODC"), this);
    core::ActBarIco(ActiveBar31(), core::kBand,
                    {QStringLiteral("Banca,Bank"), QStringLiteral("Stampa,Print"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon4.jpg");
    core::VerifUDF(Picture1, folder, file);
    const std::pair<QWidget*, const char*> pictures[] = {{Command2, "Articles,Articles"},
                                                         {Command1, "Bank,Bank"},
                                                         {Command3, "Causals,Causals"},
                                                         {Check9, "Testo,Testo"}};
    for (const auto& [w, picture] : pictures)
      core::ActBarIco(w, QString(), {QString::fromLatin1(picture)}, 12);
    // For a company in the United States the CONAI, Intra and accruals controls are only hidden.
    // Their bindings stay, and applyRules and showRecord still work on them.
    if (core::session().IsoPaese == QLatin1String("US")) {
      for (QWidget* w :
           std::initializer_list<QWidget*>{Label38, MaskEdBox38, Label6, DBCombo6, Check3})
        w->hide();
    }
  });
}

// Applies the numbered rules in order, a later one overriding an earlier one on the same control.
// `record` must not be null, though it may stand on no row: flagSet then reads its flags as off.
// The rules that open a control from the exceptions list are the only ones to do so, since the
// sweep skips them and the constructor locked them.
void frmPrdPODC::applyRules(int type, bool enabled, long rowCount, bool newRecord,
                            const db::RecordsetPtr& record) {
  const bool counterparty = isCounterparty(type);
  db::Recordset& header = *record;
  const core::Session& s = core::session();
  // Every rebinding goes to the caller's header through DatMov. An empty column with false is used
  // below for a box that has nothing to show for the type.
  auto bind = [this](QWidget* w, const QString& column, bool on) {
    core::SettaDataField(w, column, on, DatMov());
  };
  // 1. The enable sweep is the driver's.
  // 2.
  if (type == 3000) Check3->setEnabled(false);
  // 3.
  if (isOneOf(type, {5, 50, 51, 3000, 4000})) {
    // Takes away the NOMOVMAG binding the constructor gave this box; for the other types it stays.
    bind(Check69, QString(), false);
    if (type == 4000) {
      Check6->setText(core::DizionMsg(972));
      bind(Check6, QStringLiteral("INSVALART"), enabled);
    }
    if (counterparty) {
      bind(Text24, QStringLiteral("DICHESEN"), enabled);
      bind(MaskEdBox1, QStringLiteral("DATADICHESEN"), enabled);
      // A customer's or supplier's record shows no exchange rate, so the CAMBIO binding from the
      // constructor is removed.
      bind(MaskEdBox351, QString(), false);
      // For type 50 the exemption opens only when the record has SOGGCONAI set, and for type 51
      // the box loses its column. As in rule 5, `enabled` is not consulted.
      if (type == 50 && flagSet(header, QStringLiteral("SOGGCONAI"))) MaskEdBox38->setEnabled(true);
      if (type == 51) bind(MaskEdBox38, QString(), false);
      // Both boxes are in kAccountingExceptions and so were left locked by the sweep; for these
      // records they follow `enabled` like the rest.
      Check1->setEnabled(enabled);
      Check4->setEnabled(enabled);
    }
  }
  // 4. Self-invoicing, where the company uses it.
  if (counterparty) {
    Check6->setText(core::DizionMsg(1598));
    // The box shows AUTOFATT in any case; it can be changed only when the dialog is editable and
    // the company's AutoFatt setting is on.
    bind(Check6, QStringLiteral("AUTOFATT"), enabled && s.AutoFatt);
  }
  // 5. The CONAI exemption of a document without rows (any document for the service user),
  // whatever the flag.
  if (isOneOf(type, {5, 6}) && flagSet(header, QStringLiteral("SOGGCONAI")) &&
      (rowCount == 0 || s.UtService))
    MaskEdBox38->setEnabled(true);
  // 6. The counter-account.
  if (isOneOf(type, {5, 6, 7, 50, 51, 3000, 4000}) || (rowCount == 0 && newRecord)) {
    // A type outside the list can change the counter-account only on a new record that has no rows
    // yet. With type 8, rowCount 0 and newRecord true it opens if `enabled` is true; with rowCount
    // 1 it keeps the lock from the constructor.
    MaskEdBox25->setEnabled(enabled);
    Command2->setEnabled(enabled);
  }
  // 7.
  vrf()->setText(QString::number(type));
  // 8.
  // A causal box that shows no column of the record is not left editable.
  if (isOneOf(type, {5, 6, 7, 4000, 4001}))
    ui::FieldBinding::of(Text5)->setDataField(QStringLiteral("NUMCAUS"));
  else
    bind(Text5, QString(), false);
  // 9.
  Check8->setEnabled(false);
  Check15->setEnabled(false);
  // Both boxes were locked just above, so on documents they stay locked; only a counterparty's
  // record gives them a column and opens them.
  if (counterparty) {
    bind(Check8, QStringLiteral("VIRT_CHECK"), enabled);
    bind(Check15, QStringLiteral("RBCUMUL"), enabled);
  }
  // 10.
  for (const ChargeBinding& b : kDocumentCharges) {
    ui::MaskEdBox* box = this->*(b.box);
    // Locked first for every type. On a counterparty's record nothing follows, so the box stays
    // locked and without a column; on a document the rebinding decides by `enabled`.
    box->setEnabled(false);
    if (!counterparty) bind(box, QLatin1String(b.column), enabled);
  }
}

// Does the work that needs the record's values in the controls, which is why the driver calls it
// through `shown` and not together with applyRules.
void frmPrdPODC::showRecord(bool enabled) {
  const int t = typeCode();
  const db::RecordsetPtr header = DatMov()->recordset();
  // Reads the number from Text5, so it gives the right text only once the binding has filled that
  // box.
  ElabCausCont();
  // 12. The Intra causal of documents, editable only for intra-EU ones.
  DBCombo6->setEnabled(false);
  if (!isCounterparty(t)) {
    // Bound as locked, and opened on the next line only if the header has CEE set. A document with
    // CEE 0 therefore shows its causal but cannot change it, even when `enabled` is true. The
    // binding has to come before the unlocking.
    core::SettaDataField(DBCombo6, QStringLiteral("CODCAUSINT"), false, DatMov());
    if (flagSet(*header, QStringLiteral("CEE"))) DBCombo6->setEnabled(enabled);
  }
}

// Looks the causal up by its number, reusing the recordset of DatCaus for each search.
void frmPrdPODC::ElabCausCont() {
  core::runProcedure(QStringLiteral("Sect. ElabCausCont()"), [&] {
    // Cleared before any early return, so a blank, unknown or failed search never leaves the text
    // of the previous causal.
    Text6->clear();
    // Blank or non-numeric text converts to 0 and ends the search here.
    const qlonglong number = Text5->text().trimmed().toLongLong();
    if (number == 0) return;
    const db::RecordsetPtr rs = DatCaus->recordset();
    if (!rs) return;
    // The connection is taken from the recordset before it is closed, because the new query is
    // opened on it. This is the reason DatCaus is opened at all, with a query that returns no
    // rows.
    const db::ConnectionPtr cn = rs->ActiveConnection();
    rs->Close();
    rs->Open(QStringLiteral("SELECT CAUSALE FROM tbCaus WHERE NUMERO = ?"), cn, db::adOpenKeyset,
             db::adLockReadOnly, {number});
    if (!rs->eof()) Text6->setText(rs->field("CAUSALE").Value().toString().trimmed());
  });
}

// Copies the chosen rate into the header, then offers to carry it to the document's rows. The four
// fields are set together so that code, description and the two percentages always belong to the
// same lookup row.
void frmPrdPODC::DBCombo4_Click() {
  core::runProcedure(QStringLiteral("Sect. DBCombo4_Click()"), [&] {
    db::Recordset& alq = *DatAlq->recordset();
    // Without a current lookup row there is nothing to copy, and the header keeps its rate.
    if (alq.eof() || alq.bof()) return;
    db::Recordset& rec = *DatMov()->recordset();
    rec.field("ALIQCOD").setValue(alq.field("CODICE_IVA").Value());
    rec.field("ALIQIVA").setValue(alq.field("TIPO").Value());
    rec.field("PERC_IVA").setValue(alq.field("PERC_IVA").Value());
    rec.field("PERC_IND").setValue(alq.field("PERC_IND").Value());
    // A customer's or supplier's record ends here: its rate concerns the header only.
    if (isCounterparty(typeCode())) return;
    // Any answer but yes keeps the new rate on the header and leaves the rows, and the change
    // mark, as they were.
    if (ui::Dialogs::msgBox(core::DizionMsg(1007) + QLatin1Char('?'),
                            ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    rewriteRowRates();
  });
}

// Saves the rows one by one inside a transaction and rethrows a failure, so that DBCombo4_Click's
// procedure wrapper handles it and the change mark is not reached.
void frmPrdPODC::rewriteRowRates() {
  const db::RecordsetPtr rows = DatMovv()->recordset();
  // With no rows there is nothing to save, and no change mark is added.
  if (!rows || !rows->isOpen() || rows->RecordCount() == 0) return;
  const ui::Hourglass hourglass;
  db::Recordset& alq = *DatAlq->recordset();
  // The three values are read once, before the loop, so every row gets the same set.
  const QVariant rate = alq.field("PERC_IVA").Value();
  const QVariant code = alq.field("CODICE_IVA").Value();
  const QVariant undeductible = alq.field("PERC_IND").Value();
  // An edit the caller left pending on its row is its own save, before the rewrite.
  if (rows->EditMode() != db::adEditNone) rows->Update();
  // Every row takes the new rate, or none does: the caller's totals follow its rows.
  const db::ConnectionPtr cn = rows->ActiveConnection();
  // Opened after the pending edit was saved, so a rollback undoes only the rewrite and not what
  // the caller had typed.
  cn->BeginTrans();
  try {
    for (rows->MoveFirst(); !rows->eof(); rows->MoveNext()) {
      // Column names differ between the two tables: in a row CODICE_IVA takes the percentage and
      // ALIQCOD the code, while in the lookup CODICE_IVA is the code. A lookup row with code A1
      // and PERC_IVA 22 gives CODICE_IVA 22 and ALIQCOD A1.
      rows->field("CODICE_IVA").setValue(rate);
      rows->field("ALIQCOD").setValue(code);
      rows->field("PERC_IND").setValue(undeductible);
      // Each row is saved before moving on, so a row that cannot be saved stops the loop at once.
      rows->Update();
    }
    cn->CommitTrans();
  } catch (...) {
    // The failed row still holds its edit; it is dropped before the rollback.
    if (rows->EditMode() != db::adEditNone) rows->CancelUpdate();
    // Rolls back only if a transaction is still open, since the failure may have come when it had
    // already ended.
    if (cn->transactionLevel() > 0) cn->RollbackTrans();
    // The rollback hands the undone saves back as pending edits: they are dropped too.
    if (rows->EditMode() != db::adEditNone) rows->CancelUpdate();
    // The loop stopped somewhere in the middle, so the caller's rows are put back on the first
    // one, as after a success.
    if (rows->RecordCount() > 0) rows->MoveFirst();
    throw;
  }
  rows->MoveFirst();
  // Reached only after the commit: the mark tells the driver's react step that the caller's totals
  // no longer match its rows.
  addChangeMark(this);
}

// Writes the chosen causal's code to the header; with no current lookup row the header is left as
// it is.
void frmPrdPODC::DBCombo6_Click() {
  core::runProcedure(QStringLiteral("Sect. DBCombo6_Click()"), [&] {
    db::Recordset& intra = *DatIntra->recordset();
    if (intra.eof() || intra.bof()) return;
    DatMov()->recordset()->field("CODCAUSINT").setValue(intra.field("CODICE").Value());
  });
}

// Warns when the forced rate is being switched on, by comparing the box with the record.
void frmPrdPODC::Check13_Click() {
  core::runProcedure(QStringLiteral("Sect. Check13_Click()"), [&] {
    const db::RecordsetPtr rs = DatMov()->recordset();
    if (!rs || !rs->isOpen() || rs->eof() || rs->bof()) return;
    // The record still holds the old value here. A user's tick finds FORZALIQ 0 and shows the
    // message; a record that already has 1 ticks the box while being shown and stays silent.
    if (Check13->isChecked() && rs->field("FORZALIQ").Value().toInt() == 0)
      ui::Dialogs::msgBox(core::DizionMsg(1007) + QLatin1Char('!'), ui::vbInformation);
  });
}

// Acts only when the box becomes checked on a customer's or supplier's record that has PREFATTURA
// set; unchecking it changes nothing else.
void frmPrdPODC::Check4_Click() {
  core::runProcedure(QStringLiteral("Sect. Check4_Click()"), [&] {
    if (!isCounterparty(typeCode()) || !Check4->isChecked()) return;
    const db::RecordsetPtr rs = DatMov()->recordset();
    if (!rs || !flagSet(*rs, QStringLiteral("PREFATTURA"))) return;
    // Open items and pro-forma invoicing exclude each other. The box's own field is written
    // first: clearing the other flag shows the record again.
    ui::Dialogs::msgBox(core::DizionMsg(157), ui::vbInformation);
    rs->field("GESTPART").setValue(1);
    rs->field("PREFATTURA").setValue(0);
  });
}

void frmPrdPODC::Command1_Click() {
  // The lookup receives the document type as text, which applyRules wrote into vrf.
  core::runProcedure(QStringLiteral("Sect. Command1_Click()"),
                     [&] { pickers::SeekValuta(this, vrf()->text().trimmed()); });
}

void frmPrdPODC::Command2_Click() {
  core::runProcedure(QStringLiteral("Sect. Command2_Click()"), [&] {
    // The button passes "*" where leaving the box passes an empty mode, and unlike that handler it
    // starts the lookup even when the box is empty.
    QString mode = QStringLiteral("*");
    pickers::SeekPConti(MaskEdBox25, mode);
    core::writeBoxToRecord(MaskEdBox25, DatMov());
  });
}

// Checks a charge when it loses the focus. An untouched box is skipped, so merely tabbing through
// the charges never asks for a recalculation.
void frmPrdPODC::chargeLeft(ui::MaskEdBox* box) {
  core::runProcedure(QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_LostFocus()"),
                     [&] {
                       if (!box->isModified()) return;
                       // A nonzero result means the entry was refused: the focus goes back to the
                       // box and no mark is added.
                       if (core::VerifCampoNum(box, QString()) != 0) {
                         box->setFocus();
                         return;
                       }
                       addChangeMark(this);
                     });
}

// Checks the box on every exit, changed or not, and holds the focus there while the entry is not
// accepted.
void frmPrdPODC::numberLeft(ui::MaskEdBox* box) {
  core::runProcedure(QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_LostFocus()"),
                     [&] {
                       if (core::VerifCampoNum(box, QString()) != 0) box->setFocus();
                     });
}

// Handles only the bank tool; any other tool name is ignored here.
void frmPrdPODC::toolClicked(const QString& tool) {
  if (tool != QLatin1String("Banca")) return;
  // The bank dialog on the same record, editable while the VAT rate is.
  VisDatiBanca(this, nullptr, typeCode(), DatMov()->recordset(), DBCombo4->isEnabled());
}

namespace {

// Describes the dialog to the shared driver. It is built once, on the first call, and reused by
// all later ones, so its functions must capture nothing from a call: what changes from call to
// call reaches them through DriverCall.
const DriverShape& accountingShape() {
  static const DriverShape shape = [] {
    DriverShape s;
    s.name = QStringLiteral("VisDatiCont");
    s.create = [](QWidget* owner) -> HeaderDialog* { return new frmPrdPODC(owner); };
    s.caption = 1432;
    // The sweep leaves out the same names the constructor locks, so those controls stay locked
    // until applyRules opens them.
    s.sweepSkips = sweepExcept(kAccountingExceptions);
    // The casts here and in `shown` hold because `create` makes nothing but a frmPrdPODC. Without
    // a caller the record counts as not new.
    s.bind = [](HeaderDialog& d, const DriverCall& c) {
      static_cast<frmPrdPODC&>(d).applyRules(c.type, c.enabled, c.rowCount,
                                             c.caller && isNewRecordMode(*c.caller), c.header);
    };
    s.vrf = VrfStep::AfterBindings;
    s.lookups = {
        {QStringLiteral("DatAlq"),
         QStringLiteral("VARIE.mdf"),
         true,
         [](const DriverCall&) {
           // DBCombo4_Click and rewriteRowRates read all four columns by name, so none can be left
           // out.
           return QStringLiteral("SELECT CODICE_IVA, TIPO, PERC_IVA, PERC_IND FROM tbAlqIva");
         },
         {}},
        {QStringLiteral("DatIntra"),
         QStringLiteral("ANNI.mdf"),
         false,
         [](const DriverCall&) { return QStringLiteral("SELECT CODICE, XXX FROM tbItCausali"); },
         {}},
        {QStringLiteral("DatCaus"),
         QStringLiteral("CONTAB.mdf"),
         false,
         [](const DriverCall&) { return QStringLiteral("SELECT NUMERO FROM tbCaus LIMIT 0"); },
         {}}};
    // rewriteRowRates works on the rows recordset of DatMovv, so this dialog asks for the rows
    // besides the header.
    s.rows = true;
    s.shown = [](HeaderDialog& d, const DriverCall& c) {
      static_cast<frmPrdPODC&>(d).showRecord(c.enabled);
    };
    // A change the caller must follow: the job-order windows' tool, the others' box.
    s.react = [](const QString& caption, const DriverCall& c) {
      // Without the mark, or without a caller to tell, the dialog closes with no further effect.
      if (!hasChangeMark(caption) || !c.caller) return;
      // The job-order test comes first, so such a caller is told through its tool whatever the
      // type; for the others a counterparty's record asks for no recalculation.
      if (isJobOrderCaller(*c.caller))
        c.caller->checkRecalcTool();
      else if (!isCounterparty(c.type))
        c.caller->setRecalculate();
    };
    s.focusBack = true;
    return s;
  }();
  return shape;
}

}  // namespace

// The caller is a reference, so the driver call made here always has one, and both its row count
// and its new-record mode reach applyRules.
int VisDatiCont(DialogCaller& caller, int type, const db::RecordsetPtr& header, int rowCount,
                bool enabled) {
  return runDriver(accountingShape(), driverCall(&caller, type, header, rowCount, enabled));
}

}  // namespace docdialogs
