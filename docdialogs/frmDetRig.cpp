/*
 * Edits one document row in a modal dialog bound to the recordset of DatMovv and keeps its
 * quantity, prices and totals consistent. A number box left with a changed value goes through
 * leaveNumberBox(), which checks it, writes the column, marks the caption with "+" and then runs
 * the box's recalculation. CalcTot() rewrites the computed columns, saves the row and ends in
 * CalcTot1(), which shows the margin. The "+" is shared state: CalcTot() does nothing without it.
 * Leaving the dialog commits the focused control first, then ends the focus handlers, then hides
 * or unloads the window.
 */
#include "docdialogs/frmDetRig.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/printimage.h"
#include "core/windows/windows.h"
#include "docdialogs/caller.h"
#include "docdialogs/headerdialog.h"
#include "docdialogs/podialogs.h"
#include "docdialogs/qtaformula.h"
#include "docengine/prices.h"
#include "pickers/seeklookups.h"
#include "pickers/seekrecord.h"
#include "pickers/seekxxxrs.h"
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

// SettaDim() converts these widths to pixels; at 96 dpi, 15 twips to the pixel, they are 540 and
// 1000 pixels.
constexpr int kRowNarrow = 8100;  // twips
constexpr int kRowWide = 15000;
// The dialog's change mark: one trailing "+".
const QChar kRowMark = QLatin1Char('+');

// A length of 0 sets no limit, so the box keeps its own default.
ui::MaskEdBox* rowBox(QWidget* parent, const QString& name, int length = 0) {
  auto* box = new ui::MaskEdBox(parent, name);
  if (length > 0) box->setMaxLength(length);
  return box;
}

// An upper-case box of `length` characters.
ui::MaskEdBox* rowUpperBox(QWidget* parent, const QString& name, int length) {
  // A length of 5 gives the mask ">&&&&&": the ">" turns what follows to upper case and each "&"
  // takes one character. The blank prompt keeps unfilled places from showing a placeholder.
  auto* box = new ui::MaskEdBox(parent, name);
  box->setPromptChar(QLatin1Char(' '));
  box->setMask(QStringLiteral(">") + QString(length, QLatin1Char('&')));
  return box;
}

ui::MaskEdBox* digitsBox(QWidget* parent, const QString& name, int digits) {
  auto* box = new ui::MaskEdBox(parent, name);
  box->setPromptChar(QLatin1Char(' '));
  box->setMask(QString(digits, QLatin1Char('#')));
  return box;
}

// Binds a control to a column of the rows: its binding and its designed DataField (which the
// number formats and checks read).
void bindRow(QWidget* w, db::DataControl* rows, const QString& column) {
  // Both calls are needed: leaveNumberBox() finds the column to write through ui::DataField(), and
  // a box without one is checked but writes nothing to the row.
  ui::FieldBinding::bind(w, rows, column);
  ui::SetDataField(w, column);
}

// A number box's value, shown from the row or typed, both the regional way.
double boxNumber(const ui::MaskEdBox* box) {
  // A blank box reads as 0. CalcTot() therefore asks blankBox() before it applies a factor box to
  // the quantity, or an unfilled factor would turn the quantity to 0.
  const QString t = box->boundText().trimmed();
  return t.isEmpty() ? 0 : core::CDblNum(t, nullptr, core::FormatDecimals(box->Format()));
}

bool blankBox(const ui::MaskEdBox* box) { return box->boundText().trimmed().isEmpty(); }

double valueOr0(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

// Controls are made first, then bound, then given their rules and handlers. Form_Initialize()
// comes last because it captions, formats and sizes controls that must exist by then.
frmDetRig::frmDetRig(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmDetRig"), QStringLiteral("Dettaglio riga")) {
  setModal(true);
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  showDataErrors(DatMovv);
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = addMainToolBar(layout, {{"Stampa"}, {"Accounting", "Contabilità"}, {"Uscita"}});
  ui::Tool* accounting = ActiveBarPrc->tool(core::kBand, QStringLiteral("Accounting"));
  // The dialog starts with the accounting side open; SettaDim(), called at the end of
  // Form_Initialize(), reads this state and clears it where the country calls for the narrow form.
  accounting->setChecked(true);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this, &frmDetRig::onTool);
  // The width is the window's own (narrow or wide): the fields do not widen it.
  layout->setSizeConstraint(QLayout::SetNoConstraint);

  // The hidden line holds the type code as text, read by typeCode(). Its being filled also has a
  // meaning: leaveDialog() and closeEvent() commit the focused control only when it is not empty.
  // The second line, vrf1, is compared with "C" and "RITENUTA" in Command3_Click().
  vrf = ui::newControl<QLineEdit>(this, QStringLiteral("vrf"));
  vrf->setVisible(false);
  vrf1 = ui::newControl<QLineEdit>(this, QStringLiteral("vrf1"));
  vrf1->setVisible(false);

  auto* columns = new QHBoxLayout;
  layout->addLayout(columns);
  auto* main = new QGridLayout;
  auto* side = new QGridLayout;
  columns->addLayout(main, 3);
  columns->addLayout(side, 2);
  auto label = [this](const char* name, const QString& caption) {
    return ui::newLabel(this, QLatin1String(name), caption);
  };

  // r is the current grid row; the r++ stands in the last widget of each line. A widget added at
  // the end of a line has to take over the r++, or it lands one row lower.
  int r = 0;
  Label10 = label("Label10", QString());
  Label11 = label("Label11", QString());
  main->addWidget(Label10, r, 0);
  main->addWidget(Label11, r++, 1, 1, 3);
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  MaskEdBox39 = rowBox(this, QStringLiteral("MaskEdBox39"));
  MaskEdBox3 = rowBox(this, QStringLiteral("MaskEdBox3"));
  main->addWidget(label("Label2", QStringLiteral("Aliquota ......... % ........ Indetr.%")), r++, 0,
                  1, 4);
  main->addWidget(Text1, r, 0);
  main->addWidget(MaskEdBox39, r, 1);
  main->addWidget(MaskEdBox3, r++, 2);
  MaskEdBox41 = rowBox(this, QStringLiteral("MaskEdBox41"));
  MaskEdBox5 = rowBox(this, QStringLiteral("MaskEdBox5"));
  MaskEdBox16 = rowBox(this, QStringLiteral("MaskEdBox16"));
  HScroll1 = ui::newControl<QScrollBar>(this, QStringLiteral("HScroll1"));
  HScroll1->setOrientation(Qt::Horizontal);
  // The bar serves as a pair of buttons: 0 is rest, and a move to -1 or 1 is a request that
  // HScroll1_Change() passes to the formula.
  HScroll1->setRange(-1, 1);
  HScroll1->setValue(0);
  main->addWidget(label("Label3", QStringLiteral("U.M. ....... Quantità .......... Colli/Peso")),
                  r++, 0, 1, 4);
  main->addWidget(MaskEdBox41, r, 0);
  main->addWidget(MaskEdBox5, r, 1);
  main->addWidget(MaskEdBox16, r, 2);
  main->addWidget(HScroll1, r++, 3);
  Label18 = label("Label18", QStringLiteral("Fattore moltiplicativo 1-2-3 (Quantità)"));
  MaskEdBox8 = rowBox(this, QStringLiteral("MaskEdBox8"));
  MaskEdBox9 = rowBox(this, QStringLiteral("MaskEdBox9"));
  MaskEdBox10 = rowBox(this, QStringLiteral("MaskEdBox10"));
  main->addWidget(Label18, r++, 0, 1, 4);
  main->addWidget(MaskEdBox8, r, 0);
  main->addWidget(MaskEdBox9, r, 1);
  main->addWidget(MaskEdBox10, r++, 2);
  MaskEdBox42 = rowBox(this, QStringLiteral("MaskEdBox42"));
  MaskEdBox37 = rowBox(this, QStringLiteral("MaskEdBox37"));
  MaskEdBox38 = rowBox(this, QStringLiteral("MaskEdBox38"));
  MaskEdBox40 = rowBox(this, QStringLiteral("MaskEdBox40"));
  main->addWidget(label("Label5", QStringLiteral("Valuta")), r, 0);
  main->addWidget(label("Label6", QStringLiteral("Totale Unit. Scontato")), r, 1);
  main->addWidget(label("Label7", QStringLiteral("Totale")), r, 2);
  main->addWidget(label("Label8", QStringLiteral("Totale Ivato")), r++, 3);
  main->addWidget(MaskEdBox42, r, 0);
  main->addWidget(MaskEdBox37, r, 1);
  main->addWidget(MaskEdBox38, r, 2);
  main->addWidget(MaskEdBox40, r++, 3);
  MaskEdBox4 = rowBox(this, QStringLiteral("MaskEdBox4"));
  MaskEdBox11 = rowBox(this, QStringLiteral("MaskEdBox11"));
  Text4 = ui::newControl<QLineEdit>(this, QStringLiteral("Text4"));
  Text5 = ui::newControl<QLineEdit>(this, QStringLiteral("Text5"));
  // Text4 and Text5 belong to no column; CalcTot1() works them out from the row, so typing in them
  // would have no effect on it.
  Text4->setReadOnly(true);
  Text5->setReadOnly(true);
  Label1 = label("Label1", QStringLiteral("Aggio"));
  Label9 = label("Label9", QStringLiteral("Acquisto Unit."));
  main->addWidget(Label1, r, 0);
  main->addWidget(Label9, r, 1);
  main->addWidget(label("Label12", QStringLiteral("Margine")), r, 2);
  main->addWidget(label("Label13", QStringLiteral("Margine %")), r++, 3);
  main->addWidget(MaskEdBox4, r, 0);
  main->addWidget(MaskEdBox11, r, 1);
  main->addWidget(Text4, r, 2);
  main->addWidget(Text5, r++, 3);
  MaskEdBox2 = rowBox(this, QStringLiteral("MaskEdBox2"));
  main->addWidget(label("Label14", QStringLiteral("Note")), r, 0);
  main->addWidget(MaskEdBox2, r++, 1, 1, 3);
  MaskEdBox6 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox6"));
  MaskEdBox6->setMask(QStringLiteral("##-##-##"));
  MaskEdBox17 = digitsBox(this, QStringLiteral("MaskEdBox17"), 8);
  MaskEdBox17->setToolTip(QStringLiteral("Solo per ordini cliente, ordini fornitore (SQZART)"));
  main->addWidget(label("Label15", QStringLiteral("Data Consegna")), r, 0);
  main->addWidget(MaskEdBox6, r, 1);
  main->addWidget(MaskEdBox17, r++, 2);
  MaskEdBox18 = rowBox(this, QStringLiteral("MaskEdBox18"));
  MaskEdBox19 = rowBox(this, QStringLiteral("MaskEdBox19"));
  MaskEdBox22 = rowBox(this, QStringLiteral("MaskEdBox22"));
  MaskEdBox22->setToolTip(QStringLiteral("(RMA)"));
  main->addWidget(label("Label16", QStringLiteral("Rif. Ord.            Rif. Evas.")), r, 0, 1, 2);
  main->addWidget(label("Label17", QStringLiteral("R.M.N")), r++, 2);
  main->addWidget(MaskEdBox18, r, 0);
  main->addWidget(MaskEdBox19, r, 1);
  main->addWidget(MaskEdBox22, r++, 2);
  Label21 = label("Label21", QStringLiteral("Q.tà Co.Na.I.           Contrib. Co.Na.I."));
  Label30 = label("Label30", QStringLiteral("Totale Co.Na.I."));
  MaskEdBox13 = rowBox(this, QStringLiteral("MaskEdBox13"));
  MaskEdBox14 = rowBox(this, QStringLiteral("MaskEdBox14"));
  MaskEdBox15 = rowBox(this, QStringLiteral("MaskEdBox15"));
  main->addWidget(Label21, r, 0, 1, 2);
  main->addWidget(Label30, r++, 2);
  main->addWidget(MaskEdBox13, r, 0);
  main->addWidget(MaskEdBox14, r, 1);
  main->addWidget(MaskEdBox15, r++, 2);
  Check1 = ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Escluso"));
  Check1->setToolTip(QStringLiteral("Riga esclusa dal calcolo ..."));
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("No Provvigione"));
  Check3 = ui::newCheckBox(this, QStringLiteral("Check3"), QStringLiteral("Omaggio"));
  Check4 = ui::newCheckBox(this, QStringLiteral("Check4"), QStringLiteral("Carico Produzione"));
  Check5 = ui::newCheckBox(this, QStringLiteral("Check5"), QStringLiteral("No Evasione"));
  Check6 = ui::newCheckBox(this, QStringLiteral("Check6"), QStringLiteral("Inviato sul server"));
  main->addWidget(Check1, r, 0);
  main->addWidget(Check2, r, 1);
  main->addWidget(Check3, r++, 2);
  main->addWidget(Check4, r, 0);
  main->addWidget(Check5, r, 1);
  main->addWidget(Check6, r++, 2);
  // Both flags start hidden. Check4_Click() reacts to Check4 only for type codes 7 and 4000.
  Check4->hide();
  Check6->hide();

  // The accounting and reference side, shown while "Accounting" widens the dialog.
  r = 0;
  MaskEdBox43 = digitsBox(this, QStringLiteral("MaskEdBox43"), 6);
  Command3 = ui::newControl<QPushButton>(this, QStringLiteral("Command3"));
  MaskEdBox114 = rowBox(this, QStringLiteral("MaskEdBox114"), 15);
  MaskEdBox114->setToolTip(QStringLiteral("Codice di Nomenclatura prodotto (per Intrastat)"));
  side->addWidget(label("Label19", QStringLiteral("Contropartita             Nomenclatura")), r++,
                  0, 1, 3);
  side->addWidget(MaskEdBox43, r, 0);
  side->addWidget(Command3, r, 1);
  side->addWidget(MaskEdBox114, r++, 2);
  MaskEdBox44 = rowBox(this, QStringLiteral("MaskEdBox44"));
  MaskEdBox45 = digitsBox(this, QStringLiteral("MaskEdBox45"), 1);
  side->addWidget(label("Label20", QStringLiteral("Listino        Flag Stampa")), r++, 0, 1, 3);
  side->addWidget(MaskEdBox44, r, 0);
  side->addWidget(MaskEdBox45, r++, 1);
  MaskEdBox1 = rowBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox7 = rowBox(this, QStringLiteral("MaskEdBox7"));
  Command4 = ui::newControl<QPushButton>(this, QStringLiteral("Command4"));
  Command5 = ui::newControl<QPushButton>(this, QStringLiteral("Command5"));
  side->addWidget(label("Label22", QStringLiteral("Variante 1-2, S/N, ...")), r++, 0, 1, 3);
  side->addWidget(MaskEdBox1, r, 0);
  side->addWidget(Command4, r++, 1);
  side->addWidget(MaskEdBox7, r, 0);
  side->addWidget(Command5, r++, 1);
  MaskEdBox12 = rowBox(this, QStringLiteral("MaskEdBox12"));
  side->addWidget(label("Label23", QStringLiteral("Codice Padre")), r, 0);
  side->addWidget(MaskEdBox12, r++, 1, 1, 2);
  Label4 = label("Label4", QStringLiteral("Codice Disegno, Speciale, Variante"));
  MaskEdBox36 = rowUpperBox(this, QStringLiteral("MaskEdBox36"), 15);
  MaskEdBox20 = rowUpperBox(this, QStringLiteral("MaskEdBox20"), 5);
  MaskEdBox21 = rowUpperBox(this, QStringLiteral("MaskEdBox21"), 5);
  side->addWidget(Label4, r++, 0, 1, 3);
  side->addWidget(MaskEdBox36, r, 0);
  side->addWidget(MaskEdBox20, r, 1);
  side->addWidget(MaskEdBox21, r++, 2);
  Text2 = ui::newControl<QLineEdit>(this, QStringLiteral("Text2"));
  Command1 = ui::newControl<QPushButton>(this, QStringLiteral("Command1"));
  side->addWidget(label("Label24", QStringLiteral("Fornitore")), r, 0);
  side->addWidget(Text2, r, 1);
  side->addWidget(Command1, r++, 2);
  Text3 = ui::newControl<QLineEdit>(this, QStringLiteral("Text3"));
  Command2 = ui::newControl<QPushButton>(this, QStringLiteral("Command2"));
  side->addWidget(label("Label25", QStringLiteral("Categoria")), r, 0);
  side->addWidget(Text3, r, 1);
  side->addWidget(Command2, r++, 2);
  Text6 = ui::newControl<QLineEdit>(this, QStringLiteral("Text6"));
  Text6->setToolTip(QStringLiteral("(RIFOCF)"));
  Text6->setReadOnly(true);
  side->addWidget(label("Label26", QStringLiteral("Rif. Offerta (Numero, Bis)")), r, 0);
  side->addWidget(Text6, r++, 1, 1, 2);
  Combo3 = ui::newControl<QComboBox>(this, QStringLiteral("Combo3"));
  Combo3->addItems(
      {QStringLiteral("Added"), QStringLiteral("Changed"), QStringLiteral("Cancelled!")});
  Combo3->setCurrentIndex(-1);
  side->addWidget(label("Label27", QStringLiteral("Stato")), r, 0);
  side->addWidget(Combo3, r++, 1, 1, 2);
  // The stretch goes to the empty row after the last one, which takes the spare height and keeps
  // the side's fields together at the top.
  side->setRowStretch(r, 1);

  // The design-time bindings; the driver binds the others on the shown row.
  const std::pair<QWidget*, const char*> designBound[] = {{Text1, "ALIQCOD"},
                                                          {MaskEdBox39, "CODICE_IVA"},
                                                          {MaskEdBox3, "PERC_IND"},
                                                          {MaskEdBox41, "UNITA_MIS1"},
                                                          {MaskEdBox5, "QUANTITA"},
                                                          {MaskEdBox16, "COLLPES"},
                                                          {MaskEdBox8, "FATMLT1"},
                                                          {MaskEdBox9, "FATMLT2"},
                                                          {MaskEdBox10, "FATMLT3"},
                                                          {MaskEdBox42, "VALUTA"},
                                                          {MaskEdBox37, "PREZZ_SCONT"},
                                                          {MaskEdBox38, "PREZZ_VEND"},
                                                          {MaskEdBox40, "PREZZ_IVATO"},
                                                          {MaskEdBox4, "PREZZ_SCRC"},
                                                          {MaskEdBox11, "PREZZ_ORIG"},
                                                          {MaskEdBox43, "PCPART"},
                                                          {MaskEdBox44, "LISTT"},
                                                          {MaskEdBox45, "TIPP"},
                                                          {MaskEdBox1, "VAR"},
                                                          {MaskEdBox7, "VAR1"},
                                                          {MaskEdBox12, "CODICE1"},
                                                          {MaskEdBox36, "CODDS"},
                                                          {MaskEdBox20, "CODDSSP"},
                                                          {MaskEdBox21, "CODDSVR"},
                                                          {MaskEdBox2, "NOTE"},
                                                          {Text2, "CODICE_CF"},
                                                          {Text3, "CODICE_CAT"},
                                                          {Text6, "RIFOCF"},
                                                          {Check1, "ESCL"},
                                                          {Check2, "NOPROV"},
                                                          {Check3, "OMAG"},
                                                          {Check5, "NOFATT"}};
  // The order of the table does not matter, but each column name must exist in the rows'
  // recordset, since the rules and CalcTot() work on the same names.
  for (const auto& [w, column] : designBound) bindRow(w, DatMovv, QLatin1String(column));
  // These controls are tied to DatMovv with no column yet. As long as MaskEdBox6 has no DataField,
  // MaskEdBox6_Validate() returns without checking its date.
  for (QWidget* w : std::initializer_list<QWidget*>{
           MaskEdBox114, MaskEdBox6, MaskEdBox17, MaskEdBox18, MaskEdBox19, MaskEdBox22,
           MaskEdBox13, MaskEdBox14, MaskEdBox15, Combo3, Check4, Check6})
    ui::FieldBinding::bind(w, DatMovv, QString());
  // The factor and CONAI boxes start disabled: the driver enables them by mode and country.
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox8, MaskEdBox9, MaskEdBox10,
                                                    MaskEdBox13, MaskEdBox14, MaskEdBox15})
    w->setEnabled(false);

  buildNumberRules();
  core::onLostFocus(MaskEdBox6, [this] { MaskEdBox6_Validate(); });
  // The handler takes b by value because it runs long after the loop variable is gone. Any control
  // given a focus handler here also needs its line in commitEditing(), which does the same work
  // when the dialog is left with the focus still inside.
  for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox7, MaskEdBox12})
    core::onLostFocus(b, [this, b] { upperCaseBox(b); });
  core::onLostFocus(MaskEdBox43, [this] { MaskEdBox43_Validate(); });
  core::onLostFocus(MaskEdBox114, [this] { MaskEdBox114_Validate(); });
  core::onLostFocus(Check3, [this] { Check3_LostFocus(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  // clicked: the user's clicks only, not the row's values shown.
  connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
  connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
  connect(Check4, &QCheckBox::clicked, this, [this] { Check4_Click(); });
  // valueChanged also comes from setValue() in code, and keyPressEvent() relies on that to start
  // the formula with F5 and F6.
  connect(HScroll1, &QScrollBar::valueChanged, this, [this](int) { HScroll1_Change(); });
  // Arriving on another row refreshes its code, description and margin, as these are filled by
  // CalcTot1() and not by a binding.
  connect(DatMovv, &db::DataControl::moveComplete, this, [this](int reason) {
    if (core::AdoNumRec(DatMovv, reason) == 0) CalcTot1();
  });
  Form_Initialize();
}

frmDetRig::~frmDetRig() = default;

// Each rule names a box, the value put in its place when the check refuses the text, and what runs
// after a change. The number given to calc() is the mode of CalcTot(): 1 for the VAT rate, 2 for a
// factor, 3 for MaskEdBox42, 4 for a typed net price, 5 for the quantity. An empty action stores
// the value without recalculating, and the false on MaskEdBox44 leaves the caption unmarked.
void frmDetRig::buildNumberRules() {
  // Read once when the dialog is built: a later change of the session's PercIva does not reach the
  // rule of a dialog that already exists.
  const double vat = core::session().PercIva;
  auto calc = [this](int mode) { return [this, mode] { CalcTot(mode); }; };
  numberRules_ = {{MaskEdBox39, vat, calc(1)}, {MaskEdBox5, 1, calc(5)},
                  {MaskEdBox8, 1, calc(2)},    {MaskEdBox9, 1, calc(2)},
                  {MaskEdBox10, 1, calc(2)},   {MaskEdBox37, 0, calc(4)},
                  {MaskEdBox42, 1, calc(3)},   {MaskEdBox11, 0, [this] { CalcTot1(); }},
                  {MaskEdBox38, 0, {}},        {MaskEdBox40, 0, {}},
                  {MaskEdBox4, 0, {}},         {MaskEdBox3, 0, {}},
                  {MaskEdBox16, 1, {}},        {MaskEdBox44, 0, {}, false}};
  for (const NumberRule& rule : numberRules_) {
    ui::MaskEdBox* box = rule.box;
    // The handler keeps the box and looks its rule up at each leaving, instead of keeping the rule
    // itself. showRowState() may erase the rule of MaskEdBox8 later, which moves the others in the
    // list; the lookup then finds no rule for that box and does nothing.
    core::onLostFocus(box, [this, box] {
      for (const NumberRule& r : numberRules_)
        if (r.box == box) leaveNumberBox(r);
    });
  }
}

void frmDetRig::Form_Initialize() {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    const core::Session& s = core::session();
    core::DizionForm(0, QStringLiteral("frmDetRig"), this);
    // The last two characters are a suffix and not part of the caption: "Code/Special-2" shows
    // "Code/Special", and its final 2 hides MaskEdBox21. An empty setting leaves the designed
    // caption and all three boxes.
    if (!s.DrawingCodes.isEmpty()) {
      Label4->setText(s.DrawingCodes.left(s.DrawingCodes.size() - 2));
      if (s.DrawingCodes.endsWith(QLatin1Char('2'))) MaskEdBox21->hide();
    }
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Accounting,Data"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    const std::pair<QWidget*, const char*> pictures[] = {{Command1, "Supplier,Supplier"},
                                                         {Command2, "Legend,Legend"},
                                                         {Command3, "Causals,Causals"},
                                                         {Command4, "Legend,Legend"},
                                                         {Command5, "Legend,Legend"}};
    for (const auto& [w, picture] : pictures)
      core::ActBarIco(w, QString(), {QString::fromLatin1(picture)}, 12);
    core::DizionCmbBx(7, 1, Combo3);
    // Cleared again after the dictionary call, so that the combo shows no state before a row
    // supplies one.
    Combo3->setCurrentIndex(-1);
    // The format is more than display: boxNumber() takes from it the number of decimals with which
    // the box's text is read, so it has to be in place before the first calculation.
    for (ui::MaskEdBox* b : {MaskEdBox5, MaskEdBox42, MaskEdBox8, MaskEdBox9, MaskEdBox10,
                             MaskEdBox37, MaskEdBox38, MaskEdBox40, MaskEdBox4, MaskEdBox11}) {
      QString format;
      core::GestNumDecD(b, format);
      b->setFormat(b->property("Format").toString());
    }
    // Outside Italy the dialog opens narrow and the Accounting tool is unchecked; within Italy the
    // tool's own state decides.
    SettaDim(s.IsoPaese != QLatin1String("IT"));
  });
}

// Turns MaskEdBox8 from the first factor into the row's STATOLAV. From then on stateShown_ keeps
// CalcTot() from reading the box as a number in any of its three factor branches; without the flag
// a state would be multiplied into the quantity or the price. The method has no step that turns
// the box back.
void frmDetRig::showRowState(bool editable) {
  stateShown_ = true;
  // Without its rule the box is no longer checked as a number when left, so a state is not
  // replaced by the fallback 1 and starts no recalculation.
  std::erase_if(numberRules_, [this](const NumberRule& r) { return r.box == MaskEdBox8; });
  // The number format set in Form_Initialize() has to go before the box shows a state.
  MaskEdBox8->setFormat(QString());
  bindRow(MaskEdBox8, DatMovv, QStringLiteral("STATOLAV"));
  if (auto* label8 = findChild<QLabel*>(QStringLiteral("Label8"))) label8->setEnabled(true);
  MaskEdBox8->setEnabled(editable);
}

// A blank or non-numeric text gives 0, which is none of the codes tested in this class, so the
// steps for particular types stay off until vrf is filled.
int frmDetRig::typeCode() const { return vrf->text().trimmed().toInt(); }

// Asked before columns are read or written: false for no recordset, a closed or empty one, or a
// position before the first or after the last row.
bool frmDetRig::onRow() const {
  const db::RecordsetPtr rs = DatMovv->recordset();
  return rs && rs->isOpen() && !rs->eof() && !rs->bof();
}

// The mark is added once: "Row" becomes "Row+" and stays so on later calls. CalcTot() tests for
// it, so a change that must be recalculated has to be marked first.
void frmDetRig::markChanged() {
  if (!windowTitle().endsWith(kRowMark)) setWindowTitle(windowTitle() + kRowMark);
}

// Gives false only when the check refused the text. A box that was not edited, or a dialog without
// a row, gives true and changes nothing.
bool frmDetRig::leaveNumberBox(const NumberRule& rule) {
  ui::MaskEdBox* box = rule.box;
  bool kept = true;
  bool changed = false;
  core::runProcedure(
      QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_Validate()"), [&] {
        // Only an edit counts. Without this test, tabbing through the boxes would write and mark a
        // row in which nothing was typed.
        if (!box->isModified() || !onRow()) return;
        const QString column = ui::DataField(box);
        db::Recordset& rs = *DatMovv->recordset();
        // The column's type decides how the number is stored: in a text column as the text CStrNum
        // makes of it, otherwise as a double.
        const bool text = !column.isEmpty() && rs.field(column).Type() == db::FieldType::Text;
        auto write = [&](double v) {
          if (column.isEmpty()) return;
          DatMovv->attempt(
              [&] { rs.field(column).setValue(text ? QVariant(core::CStrNum(v)) : QVariant(v)); });
        };
        const int checked = core::VerifCampoNum(box, core::CStrNum(rule.fallback));
        // Cleared for both outcomes, so that leaving the box again without typing neither checks
        // nor recalculates a second time.
        box->setModified(false);
        if (checked != 0) {
          // The fallback goes to the column as well as to the box, so the two agree: a text
          // refused in MaskEdBox5 leaves 1 in QUANTITA and 1 on screen. The focus returns to the
          // box, and the row is neither marked nor recalculated.
          write(rule.fallback);
          box->setText(core::CStrNum(rule.fallback));
          kept = false;
          box->setFocus();
          return;
        }
        bool ok = false;
        const double v = core::CDblNum(box->text(), &ok);
        if (ok) write(v);
        if (rule.mark) markChanged();
        changed = true;
      });
  if (!kept) return false;
  // Only a changed value is recalculated: the multiplier and factor 1 of mode 6 apply to the
  // net price shown, so a recalculation on every leaving would apply them again each time.
  if (changed && rule.lostFocus) rule.lostFocus();
  return true;
}

// An empty date is accepted, and so is a box that was not edited or has no column. This method
// checks the date but does not write it to the row itself.
void frmDetRig::MaskEdBox6_Validate() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox6_Validate()"), [&] {
    if (!MaskEdBox6->isModified() || ui::DataField(MaskEdBox6).isEmpty()) return;
    if (MaskEdBox6->ClipText().trimmed().isEmpty()) return;
    // Here 0 means refused, the reverse of VerifCampoNum() in leaveNumberBox(), where 0 means
    // accepted. The modified flag stays set on a refusal, so the next leaving checks the date
    // again.
    if (core::VerifMaskData(MaskEdBox6, false, 0, false) == 0) {
      MaskEdBox6->setFocus();
      return;
    }
    MaskEdBox6->setModified(false);
  });
}

// Text that is already upper case returns early and causes no write. Otherwise the changed text is
// passed to the row explicitly: "ab1" is shown and handed on as "AB1".
void frmDetRig::upperCaseBox(ui::MaskEdBox* box) {
  core::runProcedure(QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_Validate()"),
                     [&] {
                       const QString upper = box->text().toUpper();
                       if (upper == box->text()) return;
                       box->setText(upper);
                       core::writeBoxToRecord(box, DatMovv);
                     });
}

void frmDetRig::MaskEdBox43_Validate() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox43_Validate()"), [&] {
    if (!MaskEdBox43->isModified() || MaskEdBox43->ClipText().trimmed().isEmpty()) return;
    // Cleared before the lookup, so that a focus change while it is open finds nothing left to do
    // and does not start a second one.
    MaskEdBox43->setModified(false);
    QString selection;
    // The lookup works on the box, so its content must be written to the row afterwards; the
    // account has no part in the totals and no recalculation follows.
    pickers::SeekPConti(MaskEdBox43, selection);
    core::writeBoxToRecord(MaskEdBox43, DatMovv);
    markChanged();
  });
}

// An edited, non-empty text opens the lookup with the codes that begin with it: "8471" asks for
// CODICE from 8471 on down its branch, such as 84713000. The lookup is given the row's recordset,
// not the box, hence the need for a current row.
void frmDetRig::MaskEdBox114_Validate() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox114_Validate()"), [&] {
    const QString text = MaskEdBox114->text().trimmed();
    if (!MaskEdBox114->isModified() || text.isEmpty() || !onRow()) return;
    MaskEdBox114->setModified(false);
    pickers::SeekXXXRs(QStringLiteral("Nomenclature"), this, DatMovv->recordset(),
                       pickers::SeekCondition::beginsWith(QStringLiteral("CODICE"), text));
  });
}

// Mode tells what changed, as set in buildNumberRules(); 0 comes from the formula bar. Inputs are
// read from the boxes and results written to the row. With NoFatMlt 0, no factors enabled, a
// quantity of 3, a net price of 10.50 and MaskEdBox42 at 1, PREZZ_SCONT is 10.50 and PREZZ_VEND
// 31.50, from which PREZZ_IVATO follows.
void frmDetRig::CalcTot(int mode) {
  core::runProcedure(QStringLiteral("Sect. CalcTot()"), [&] {
    // Nothing is computed for a row that was only looked at, which keeps its stored totals as they
    // are. A blank net price also stops here, since it would read as 0 and wipe the totals.
    if (!windowTitle().endsWith(kRowMark) || blankBox(MaskEdBox37) || !onRow()) return;
    const core::Session& s = core::session();
    const db::RecordsetPtr rs = DatMovv->recordset();
    // The pending edit is saved first (no lock is taken).
    int saveFlag = 0;
    // Any result but 0 ends the calculation before a column has been touched.
    if (core::BlockDBAdo(1, rs, QString(), saveFlag) != 0) return;
    auto set = [&](const char* column, const QVariant& v) { rs->field(column).setValue(v); };
    auto round = [&](double v) { return core::Arrotonda(v, s.NumDecD); };
    // A changed VAT rate leaves quantity, discounts and net price alone, so mode 1 goes straight
    // on to the totals below.
    if (mode != 1) {
      // In modes 0 and 4 the net price was set directly, so the discounts and surcharge that once
      // led to it no longer explain it and go to 0. Only a typed price, mode 4, is also taken over
      // into PREZZ_ACQU. A change of factor, MaskEdBox42 or quantity keeps them all.
      if (mode != 2 && mode != 3 && mode != 5) {
        if (mode == 4) set("PREZZ_ACQU", boxNumber(MaskEdBox37));
        for (const char* column : {"SCON_RICAR", "SCONTO1", "SCONTO2", "PREZZ_SCRC"})
          set(column, 0.0);
      }
      // The factors count only while MaskEdBox8 is enabled and holds a factor. NoFatMlt 4 and 6
      // are left out because there the box works on the total or on the price, further down.
      if (mode != 3 && s.NoFatMlt != 4 && s.NoFatMlt != 6 && MaskEdBox8->isEnabled() &&
          !stateShown_) {
        double quantity = boxNumber(MaskEdBox5);
        // The first factor replaces the quantity, the others multiply it. With a quantity of 10
        // and factors 2, 3 and 4 the result is 2 * 3 * 4 = 24; with the first one blank it is 10 *
        // 3 * 4 = 120. NoFatMlt 3 leaves the third factor out: 2 * 3 = 6.
        if (!blankBox(MaskEdBox8)) quantity = boxNumber(MaskEdBox8);
        if (!blankBox(MaskEdBox9)) quantity *= boxNumber(MaskEdBox9);
        if (s.NoFatMlt != 3 && !blankBox(MaskEdBox10)) quantity *= boxNumber(MaskEdBox10);
        // A quantity keeps the quantity decimals.
        set("QUANTITA", core::Arrotonda(quantity, s.NumDecQ));
      }
      set("PREZZ_SCONT", round(boxNumber(MaskEdBox37) * boxNumber(MaskEdBox42)));
      // With NoFatMlt 6 a filled MaskEdBox8 multiplies the net price instead of the quantity, and
      // this value replaces the one just set: 1.5 on a shown price of 20 gives 30.
      if (s.NoFatMlt == 6 && !stateShown_ && !blankBox(MaskEdBox8))
        set("PREZZ_SCONT", round(boxNumber(MaskEdBox8) * boxNumber(MaskEdBox37)));
      // The quantity is taken from MaskEdBox5, so the box must already show the QUANTITA set
      // above. With NoFatMlt 4 the total is left to the next step.
      if (s.NoFatMlt != 4) set("PREZZ_VEND", round(boxNumber(MaskEdBox37) * boxNumber(MaskEdBox5)));
    }
    // With NoFatMlt 4 MaskEdBox8 takes the place of the quantity in the total: a net price of 5
    // and 12 in the box give 60. It stands outside the block above, so a changed VAT rate renews
    // this total too, and it must come before PREZZ_IVATO, which is computed from PREZZ_VEND.
    if (s.NoFatMlt == 4 && !stateShown_)
      set("PREZZ_VEND", round(boxNumber(MaskEdBox37) * boxNumber(MaskEdBox8)));
    set("PREZZ_IVATO", docengine::CalcTotIvato(0, valueOr0(rs->field("PREZZ_VEND").Value()),
                                               boxNumber(MaskEdBox39), s.NumDecD));
    // Saved before CalcTot1(), which reads the prices from the columns and not from the boxes.
    rs->Update();
    markChanged();
    CalcTot1();
  });
}

// Fills what the dialog shows about the row without a binding: code, description, NUMERO as a
// tooltip, and the margin. It runs after each calculation and whenever DatMovv arrives on a row.
void frmDetRig::CalcTot1() {
  core::runProcedure(QStringLiteral("Sect. CalcTot1()"), [&] {
    if (!onRow()) return;
    db::Recordset& rs = *DatMovv->recordset();
    Label10->setText(rs.field("CODICE").Value().toString());
    Label11->setText(rs.field("DESCRIZION").Value().toString());
    Label10->setToolTip(QStringLiteral("(") + rs.field("NUMERO").Value().toString() +
                        QStringLiteral(")"));
    // With NoFatMlt 0 the third factor's box shows PESONETTO plus TARA, a null counting as 0: 2.5
    // and 0.3 show 2.8.
    if (core::session().NoFatMlt == 0)
      MaskEdBox10->setText(core::CStrNum(valueOr0(rs.field("PESONETTO").Value()) +
                                         valueOr0(rs.field("TARA").Value())));
    // Emptied before the test below, or a row without PREZZ_ORIG would keep showing the margin of
    // the row before it.
    Text4->clear();
    Text5->clear();
    const QVariant original = rs.field("PREZZ_ORIG").Value();
    if (original.isNull()) return;
    const QVariant net = rs.field("PREZZ_SCONT").Value();
    Text4->setText(core::Format(valueOr0(net) - original.toDouble(),
                                core::FormatoPrezzi(core::session().NumDecD)));
    // The percentage is a share of the net price, not of the purchase price: bought at 60 and sold
    // at 80, the margin is 20 and the share 100 * (1 - 60 / 80) = 25. A net price of 0 cannot be
    // divided by, so the percentage then stays blank while Text4 still shows the difference.
    if (!net.isNull() && net.toDouble() != 0)
      Text5->setText(core::Format(100.0 * (1.0 - original.toDouble() / net.toDouble()),
                                  QStringLiteral("#,###.#0")));
  });
}

// narrow forces the small width whatever the tool says; otherwise the checked state of Accounting
// chooses between the two. Height and vertical position stay as they are.
void frmDetRig::SettaDim(bool narrow) {
  core::runProcedure(QStringLiteral("Sect. SettaDim()"), [&] {
    ui::Tool* accounting = ActiveBarPrc->tool(core::kBand, QStringLiteral("Accounting"));
    const int twips = accounting->checked() && !narrow ? kRowWide : kRowNarrow;
    // The tool follows the forced width, so that it does not appear pressed while the accounting
    // side is closed.
    if (narrow) accounting->setChecked(false);
    const int width = ui::TwipsToPixelsX(twips, this);
    // An unchanged width returns before the move, so a dialog the user has placed elsewhere does
    // not jump back to the middle.
    if (this->width() == width) return;
    resize(width, height());
    if (const QScreen* screen = this->screen())
      move(screen->geometry().width() / 2 - width / 2, y());
  });
}

// Opens the supplier lookup for the row's article. It needs one of four type codes, a window
// registered in formAperti() under the key of that code, and a current row; otherwise the click
// does nothing.
void frmDetRig::Command1_Click() {
  core::runProcedure(QStringLiteral("Sect. Command1_Click()"), [&] {
    const int code = typeCode();
    if (code != 5 && code != 6 && code != 3000 && code != 3001) return;
    if (!core::formAperti().find(core::codeToKey(code)) || !onRow()) return;
    db::Recordset& row = *DatMovv->recordset();
    const qlonglong article = row.field("NUMERO").Value().toLongLong();
    // A null NUMERO reads as 0 as well, so a row without an article gets the message and no
    // lookup.
    if (article == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(77), ui::vbInformation);
      return;
    }
    QString causalType;
    QString causalCF;
    // Without a caller, or with a header that stands on no row, both texts stay empty and the
    // lookup is still opened.
    if (caller_) {
      const db::RecordsetPtr header = caller_->headerRecordset();
      if (header && header->isOpen() && !header->eof() && !header->bof()) {
        causalType = header->field("TIPO_CAUS").Value().toString();
        causalCF = header->field("CLFR_CAUS").Value().toString();
      }
    }
    pickers::SeekAF(QString::number(code), causalType, causalCF, article, 0, true);
  });
}

void frmDetRig::Command2_Click() {
  core::runProcedure(QStringLiteral("Sect. Command2_Click()"),
                     [&] { pickers::ElabCampoDoc(3, this, QStringLiteral("CODICE_CAT")); });
}

void frmDetRig::Command3_Click() {
  core::runProcedure(QStringLiteral("Sect. Command3_Click()"), [&] {
    // The prefix is settled by tests whose order matters. It starts as 8 and becomes 9 for type 7
    // or a "C" in vrf1; an account already held that begins with neither digit clears it;
    // "RITENUTA" comes last and overrides the rest. For type 7 a held 410001 gives an empty
    // prefix, while a held 810001 still gives 9.
    QString prefix = QStringLiteral("8");
    if (typeCode() == 7 || vrf1->text() == QLatin1String("C")) prefix = QStringLiteral("9");
    const QString held = MaskEdBox43->ClipText().trimmed();
    if (!held.isEmpty() && !held.startsWith(QLatin1Char('8')) && !held.startsWith(QLatin1Char('9')))
      prefix.clear();
    if (vrf1->text() == QLatin1String("RITENUTA")) prefix = QStringLiteral("**");
    pickers::SeekPConti(MaskEdBox43, prefix);
    core::writeBoxToRecord(MaskEdBox43, DatMovv);
    markChanged();
  });
}

// Passes no condition, unlike MaskEdBox114_Validate(), so what stands in MaskEdBox1 does not
// narrow the lookup. Command5_Click() does the same for the second variant.
void frmDetRig::Command4_Click() {
  core::runProcedure(QStringLiteral("Sect. Command4_Click()"), [&] {
    if (onRow())
      pickers::SeekXXXRs(QStringLiteral("Varianti Distinta"), this, DatMovv->recordset());
  });
}

void frmDetRig::Command5_Click() {
  core::runProcedure(QStringLiteral("Sect. Command5_Click()"), [&] {
    if (onRow())
      pickers::SeekXXXRs(QStringLiteral("Varianti Distinta 2"), this, DatMovv->recordset());
  });
}

// Marking is enough here: CalcTot() does not read this flag, so there is nothing to recalculate.
void frmDetRig::Check1_Click() {
  core::runProcedure(QStringLiteral("Sect. Check1_Click()"), [&] { markChanged(); });
}

void frmDetRig::Check3_Click() {
  core::runProcedure(QStringLiteral("Sect. Check3_Click()"), [&] {
    // A click from unchecked to checked turns a sold row into a gift.
    if (Check3->isChecked() &&
        ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) {
      // setChecked() does not emit clicked, so taking the tick back neither asks the question
      // again nor marks the row.
      Check3->setChecked(false);
      return;
    }
    markChanged();
  });
}

// Runs when the box is left, not on the click, so a tick set and removed while the focus stays
// there is judged by its final state. While the box is ticked, each leaving puts the gift text in
// NOTE in place of what it held.
void frmDetRig::Check3_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. Check3_LostFocus()"), [&] {
    if (!onRow()) return;
    // Writing and removing use the same first 15 characters of the message; a different cut in one
    // of them would keep the comparison below from matching.
    const QString gift = core::DizionMsg(967).left(15);
    const db::RecordsetPtr rs = DatMovv->recordset();
    if (Check3->isChecked()) {
      core::AggRecAdo(1, rs, QStringLiteral("NOTE"), gift);
      return;
    }
    // Unchecked: the gift text the box wrote goes again; a note of the user's stays.
    if (rs->field("NOTE").Value().toString() == gift)
      core::AggRecAdo(1, rs, QStringLiteral("NOTE"), QString());
  });
}

// Only a tick on type 7 or 4000 can raise the question, and only with a caller whose header can be
// asked for its deposit.
void frmDetRig::Check4_Click() {
  core::runProcedure(QStringLiteral("Sect. Check4_Click()"), [&] {
    const int code = typeCode();
    if ((code != 7 && code != 4000) || !Check4->isChecked() || !caller_) return;
    const db::RecordsetPtr header = caller_->headerRecordset();
    QVariant deposit;
    if (header && header->isOpen() && !header->eof() && !header->bof())
      deposit = header->field("DEPOSITO").Value();
    // A deposit other than 0 needs no question. A null one, or a header without a row, leaves the
    // variant null and leads to the question just like a 0 does.
    if (!deposit.isNull() && deposit.toInt() != 0) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(78), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      Check4->setChecked(false);
  });
}

void frmDetRig::HScroll1_Change() {
  core::runProcedure(QStringLiteral("Sect. HScroll1_Change()"), [&] {
    // The bar going back to rest after the formula asks for nothing.
    if (HScroll1->value() == 0) return;
    // Both texts are kept for the comparison after the formula: one that writes nothing must not
    // mark the row as changed.
    const QString quantity = MaskEdBox5->boundText();
    const QString price = MaskEdBox37->boundText();
    CalcQtaLst(HScroll1, MaskEdBox5, MaskEdBox37, nullptr, db::RecordsetPtr());
    // A value the formula wrote is a change of the row, recalculated here: the boxes do not
    // take it for a change of the user's when they are left later.
    if (MaskEdBox5->boundText() != quantity || MaskEdBox37->boundText() != price) markChanged();
    MaskEdBox5->setModified(false);
    MaskEdBox37->setModified(false);
    // Mode 0 clears the discounts and the surcharge but leaves PREZZ_ACQU alone. If the formula
    // changed nothing and the caption carries no "+", CalcTot() ends at its first test.
    CalcTot(0);
  });
}

// Does for the focused control what its focus handler would do, because the dialog can be left by
// key or close box while the focus stays inside. It repeats the list of handlers made in the
// constructor and in buildNumberRules(): a control with a handler but no entry here would lose its
// last edit's processing.
void frmDetRig::commitEditing() {
  QWidget* editing = focusWidget();
  if (!editing || editing->window() != this) return;
  for (const NumberRule& rule : numberRules_)
    if (rule.box == editing) {
      // The result is not used: a refused number does not keep the dialog open, as its fallback
      // already stands in the row.
      leaveNumberBox(rule);
      return;
    }
  if (editing == MaskEdBox6) MaskEdBox6_Validate();
  if (editing == MaskEdBox1 || editing == MaskEdBox7 || editing == MaskEdBox12)
    upperCaseBox(static_cast<ui::MaskEdBox*>(editing));
  if (editing == MaskEdBox43) MaskEdBox43_Validate();
  if (editing == MaskEdBox114) MaskEdBox114_Validate();
  if (editing == Check3) Check3_LostFocus();
}

// The order matters. The focused control is committed while its handlers and row are still in
// place; then the handlers are ended, since hiding or closing moves the focus and would run them a
// second time. An empty vrf means the dialog was not given its type yet, so there is nothing to
// commit.
void frmDetRig::leaveDialog(bool unloadIt) {
  if (!vrf->text().isEmpty()) commitEditing();
  // The box's handlers ran: the focus leaving the dialog runs none again.
  core::endFocusHandlers(this);
  ui::restorePointer();
  if (unloadIt)
    unloadDialog();
  else
    hide();
}

// Hides the window without running Form_Unload(), so its controls and marked caption remain
// readable.
void frmDetRig::cancel() { leaveDialog(false); }

void frmDetRig::unloadDialog() {
  Form_Unload();
  if (isVisible()) {
    // Tells closeEvent() that this close comes from here. Without the flag it would ignore the
    // event and go through leaveDialog() again, and the window would end up hidden instead of
    // closed.
    closingFromCode_ = true;
    close();
    closingFromCode_ = false;
  }
}

// With the handlers ended, a focus change during the unloading writes nothing more to the row.
void frmDetRig::unload() { core::endFocusHandlers(this); }

void frmDetRig::onTool(const QString&, const QString& tool) {
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ToolClick()"), [&] {
    if (tool == QLatin1String("Stampa")) {
      core::PrintWindowImage(this, 118);
    } else if (tool == QLatin1String("Accounting")) {
      // SettaDim() reads the tool's checked state, so the click must have toggled it before this
      // call.
      SettaDim(false);
    } else if (tool == QLatin1String("Uscita")) {
      leaveDialog(false);
    }
  });
}

void frmDetRig::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // F2 and Escape unload the dialog, while the Uscita tool and, for most types, the close box only
  // hide it. Accepting the key keeps it from the base class, and the visibility test stops a
  // repeated key from leaving twice.
  if (key == Qt::Key_F2 || key == Qt::Key_Escape) {
    event->accept();
    if (isVisible()) leaveDialog(true);
    return;
  }
  if (key == Qt::Key_F5 || key == Qt::Key_F6) {
    event->accept();
    // The price formula of a row that may be edited: not of a read-only row, nor where the
    // dialog has no formula bar.
    if (HScroll1->isEnabled() && !HScroll1->isHidden()) HScroll1->setValue(1);
    return;
  }
  // The remaining function keys are swallowed here and do not reach the base class.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    event->accept();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmDetRig::closeEvent(QCloseEvent* event) {
  // A close asked for by unloadDialog(), or of a window already unloaded, passes straight through;
  // the commit and the end of the handlers were dealt with before or no longer apply.
  if (closingFromCode_ || unloaded()) {
    core::DesignedWindow::closeEvent(event);
    return;
  }
  // The close box: the activity reports' dialog unloads, the others hide.
  if (typeCode() == 602) {
    // The same order as in leaveDialog(), but ending in the base class's closeEvent(): the window
    // is already closing, and unloadDialog() would call close() from inside it.
    if (!vrf->text().isEmpty()) commitEditing();
    core::endFocusHandlers(this);
    Form_Unload();
    core::DesignedWindow::closeEvent(event);
    return;
  }
  // The event is refused so that the window is hidden by leaveDialog() and not closed.
  event->ignore();
  leaveDialog(false);
}

}  // namespace docdialogs
