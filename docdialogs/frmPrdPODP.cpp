/*
 * Lets the user view and edit the price, discount, payment, agent and note fields of one header
 * record, which may belong to a document or to a counterparty. VisCondComm hands commercialShape
 * to runDriver; the shape supplies the functions that create the dialog, adapt it through
 * applyRules, fill the month lists and tell the caller what to refresh. Handlers write to the
 * recordset behind DatMov, and several also put a change mark on the window, which the shape's
 * react function looks for in the caption. The window tag is shared state as well: it holds kTag
 * until activate replaces it, and Check12_Click does nothing before that. applyRules must store
 * the type in vrf before DBCombo2_Click reads it.
 */
#include "docdialogs/frmPrdPODP.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/windows.h"
#include "docdialogs/caller.h"
#include "docdialogs/dblist.h"
#include "docdialogs/dialogdriver.h"
#include "docdialogs/podialogs.h"
#include "docengine/payments.h"
#include "pickers/seekxxx.h"
#include "platform/db/connection.h"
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

// Serves as the window's starting tag and as the tag in the driver shape. Check12_Click compares
// against it to recognise a dialog that has not been activated yet, so these uses must keep the
// same text.
const QString kTag = QStringLiteral("Condizioni Commerciali");
// At 96 dpi a pixel is 15 twips, so the narrow window is 684 pixels wide and the wide one 1000.
constexpr int kNarrow = 10260;  // twips
constexpr int kWide = 15000;

// Kept as they start by the enable sweep (the labels are never swept).
const QStringList kCommercialExceptions{"Text7",       "Combo8",      "Combo9",      "Combo5",
                                        "MaskEdBox3",  "MaskEdBox44", "MaskEdBox45", "MaskEdBox4",
                                        "MaskEdBox40", "MaskEdBox41", "MaskEdBox42", "MaskEdBox5",
                                        "MaskEdBox6",  "MaskEdBox7",  "Command13",   "Check2"};

// The excluded documents of a customer.
struct ExcludedDocument {
  // A pointer to member, so one static table serves every dialog instance; applyRules resolves it
  // with this->*.
  QCheckBox* frmPrdPODP::*box;
  const char* column;
};
// Read only for type 50, where each box is bound to its column. The order matches the one in which
// the constructor lays the boxes out in Frame3.
const ExcludedDocument kExcludedDocuments[] = {{&frmPrdPODP::Check7, "ESCLFV"},
                                               {&frmPrdPODP::Check10, "ESCLFA"},
                                               {&frmPrdPODP::Check8, "ESCLRF"},
                                               {&frmPrdPODP::Check11, "ESCLDT"},
                                               {&frmPrdPODP::Check9, "ESCLSF"}};

// The position is the meaning: index 0 is month 1. ElabCombo89 stores index + 1 and ElabCombo89x
// selects value - 1, so entries must not be reordered or sorted.
const char* const kMonths[] = {"Gennaio",   "Febbraio", "Marzo",    "Aprile",
                               "Maggio",    "Giugno",   "Luglio",   "Agosto",
                               "Settembre", "Ottobre",  "Novembre", "Dicembre"};

// The chooser of the term list: the row the list moved the terms to.
class ChosenTerm : public docengine::TermsSelector {
 public:
  // The bookmark is taken before the term list is moved elsewhere, so the chosen row can still be
  // found afterwards.
  explicit ChosenTerm(QVariant bookmark) : bookmark_(std::move(bookmark)) {}
  QVariant chosenBookmark() const override { return bookmark_; }

 private:
  QVariant bookmark_;
};

// True only when a row can be read or written: a null pointer, a closed recordset, an empty one,
// or a cursor before the first or past the last row all give false.
bool onRecord(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof() && !rs->bof(); }

// Gives a null QVariant when there is no current row or the column is absent, so callers handle
// both cases exactly like a database null and need no checks of their own.
QVariant recordValue(const db::RecordsetPtr& rs, const QString& column) {
  if (!onRecord(rs) || !rs->fields().contains(column)) return QVariant();
  return rs->field(column).Value();
}

// With upper set, the length goes into the mask instead of a maximum length: 25 gives ">" followed
// by 25 "&" characters, where ">" turns the input into capitals. The blank prompt keeps unfilled
// positions from showing as underscores. Without upper, a length of 0 sets no limit.
ui::MaskEdBox* textBox(QWidget* parent, const QString& name, int length = 0, bool upper = false) {
  auto* box = new ui::MaskEdBox(parent, name);
  if (upper) {
    box->setPromptChar(QLatin1Char(' '));
    box->setMask(QStringLiteral(">") + QString(length, QLatin1Char('&')));
  } else if (length > 0) {
    box->setMaxLength(length);
  }
  return box;
}

// An empty format is allowed; MaskEdBox17 starts that way and gets its format in applyRules.
ui::MaskEdBox* numberBox(QWidget* parent, const QString& name, const QString& format) {
  auto* box = new ui::MaskEdBox(parent, name);
  box->setFormat(format);
  return box;
}

}  // namespace

// The order of construction matters. The data controls come first because the DBList boxes take
// them as row sources, signals are connected once their widgets exist, and Form_Initialize comes
// last because it translates and resizes what was built here.
frmPrdPODP::frmPrdPODP(QWidget* parent)
    : HeaderDialog(
          parent, QStringLiteral("frmPrdPODP"), kTag,
          WaysOut{.esc = Leave::Hide, .uscita = Leave::Hide, .closeRefused = true, .escOnce = true},
          {}) {
  addRowsControl();
  DatPagam = addDataControl(QStringLiteral("DatPagam"));
  DatAgenti = addDataControl(QStringLiteral("DatAgenti"));
  ui::Band* band = toolBand();
  band->addTool(QStringLiteral("Annotaz"),
                {.caption = QStringLiteral("Annotaz"), .type = ui::ToolType::Check});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa")});
  band->addTool(QStringLiteral("Uscita"),
                {.caption = QStringLiteral("Uscita"), .toolTip = QStringLiteral("Uscita (Esc)")});
  QVBoxLayout* layout = body();
  // The width is the window's own (narrow or wide): the fields do not widen it.
  this->layout()->setSizeConstraint(QLayout::SetNoConstraint);
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  layout->addWidget(Image1);
  int row = 0;
  Combo2 = ui::newControl<QComboBox>(this, QStringLiteral("Combo2"));
  for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
    Combo2->addItem(QLatin1String(n));
  // No entry is selected until the binding supplies a value, so the first price list does not
  // appear as if it had been chosen.
  Combo2->setCurrentIndex(-1);
  Check12 =
      ui::newCheckBox(this, QStringLiteral("Check12"), QStringLiteral("Ultimo Prezzo Vendita"));
  addField(grid, row, 0, QStringLiteral("Label2"), QStringLiteral("Listino Prezzi"), Combo2);
  grid->addWidget(Check12, row++, 2, 1, 2);
  Option1 = ui::newControl<QRadioButton>(this, QStringLiteral("Option1"));
  Option1->setText(QStringLiteral("Ricarico"));
  Option2 = ui::newControl<QRadioButton>(this, QStringLiteral("Option2"));
  Option2->setText(QStringLiteral("Sconto"));
  MaskEdBox17 = numberBox(this, QStringLiteral("MaskEdBox17"), QString());
  MaskEdBox17->setToolTip(QStringLiteral("(Sistema di calcolo listini per ...)"));
  grid->addWidget(Option1, row, 0);
  grid->addWidget(Option2, row, 1);
  addField(grid, row++, 1, QStringLiteral("Label17"), QStringLiteral("Fattore Molt."), MaskEdBox17);
  MaskEdBox2 = numberBox(this, QStringLiteral("MaskEdBox2"), QStringLiteral("##.0"));
  MaskEdBox33 = numberBox(this, QStringLiteral("MaskEdBox33"), QStringLiteral("##.0"));
  MaskEdBox1 = numberBox(this, QStringLiteral("MaskEdBox1"), QStringLiteral("#,##0.00"));
  addField(grid, row, 0, QStringLiteral("Label1"),
           QStringLiteral("1°Sc.% ....... per Fattura Magg."), MaskEdBox2);
  grid->addWidget(MaskEdBox1, row, 2);
  addField(grid, row++, 2, QStringLiteral("Label3"), QStringLiteral("2°Sc.%"), MaskEdBox33);

  auto* payment = new QGroupBox(QStringLiteral(" Condizioni di Pagamento "), this);
  auto* pay = new QGridLayout(payment);
  // The list shows TIPO but works with CODICE_PAG. Text7 is bound to the same header column, so
  // the two show the name and the code of one term.
  DBCombo2 = new DBList(payment, QStringLiteral("DBCombo2"), DatPagam, QStringLiteral("TIPO"),
                        QStringLiteral("CODICE_PAG"));
  Text7 = ui::newControl<QLineEdit>(payment, QStringLiteral("Text7"));
  Text7->setToolTip(QStringLiteral("Doppio-Click elimina ..."));
  // The code of the term shown: a term is chosen in the list, which applies it.
  Text7->setReadOnly(true);
  addField(pay, 0, 0, QStringLiteral("Label7"), QStringLiteral("Tipo Pagamento"), DBCombo2);
  pay->addWidget(Text7, 0, 2);
  Frame2 = new QGroupBox(payment);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* instalments = new QGridLayout(Frame2);
  // Five columns of two boxes each. They have no object names or members here and are reachable
  // only as children of Frame2, which applyRules hides, titles or disables as a whole.
  for (int i = 0; i < 5; ++i) {
    instalments->addWidget(new ui::MaskEdBox(Frame2), 0, i);
    instalments->addWidget(new ui::MaskEdBox(Frame2), 1, i);
  }
  pay->addWidget(Frame2, 1, 0, 1, 3);
  Check1 = ui::newCheckBox(payment, QStringLiteral("Check1"),
                           QStringLiteral("No scadenze in stampa documento"));
  Check2 = ui::newCheckBox(payment, QStringLiteral("Check2"), QStringLiteral("BLOCCATO"));
  Check2->setToolTip(QStringLiteral("Se attivo non aggiorna (automaticamente) ..."));
  pay->addWidget(Check1, 2, 0);
  pay->addWidget(Check2, 2, 1);
  grid->addWidget(payment, row++, 0, 1, 6);

  // Both agent lists share the row source DatAgenti, so they also share its current row; each
  // writes to its own header column.
  DBComboAg1 = new DBList(this, QStringLiteral("DBComboAg1"), DatAgenti,
                          QStringLiteral("NOMINATIVO"), QStringLiteral("CODICE_AG"));
  DBComboAg2 = new DBList(this, QStringLiteral("DBComboAg2"), DatAgenti,
                          QStringLiteral("NOMINATIVO"), QStringLiteral("CODICE_AG"));
  for (DBList* c : {DBComboAg1, DBComboAg2})
    c->setToolTip(QStringLiteral("Doppio-Click elimina l'Agente dal documento"));
  Label16 = addField(grid, row, 0, QStringLiteral("Label16"), QStringLiteral("Agenti o Agenzie"),
                     DBComboAg1);
  grid->addWidget(DBComboAg2, row++, 2);
  Text3 = ui::newControl<QLineEdit>(this, QStringLiteral("Text3"));
  Text3->setToolTip(QStringLiteral("Doppio-Click per ..."));
  Command13 = ui::newControl<QPushButton>(this, QStringLiteral("Command13"));
  addField(grid, row, 0, QStringLiteral("Label13"), QStringLiteral("Gruppo Merc."), Text3);
  grid->addWidget(Command13, row++, 2);
  Combo5 = ui::newControl<QComboBox>(this, QStringLiteral("Combo5"));
  Combo5->addItems({QStringLiteral("C"), QStringLiteral("NC")});
  Combo5->setCurrentIndex(-1);
  Combo5->setToolTip(QStringLiteral(
      "Conforme, Non Conf., COnfermato, PRoduzione, PN Prod. Note, ViStato, Conf. Vistato"));
  Label15 = addField(grid, row++, 0, QStringLiteral("Label15"),
                     QStringLiteral("Conforme/Non Conf."), Combo5);
  MaskEdBox5 = textBox(this, QStringLiteral("MaskEdBox5"));
  MaskEdBox6 = textBox(this, QStringLiteral("MaskEdBox6"));
  Label5 = addField(grid, row, 0, QStringLiteral("Label5"), QStringLiteral("Rif. Vostra Offerta"),
                    MaskEdBox5);
  Label6 = addField(grid, row++, 1, QStringLiteral("Label6"), QStringLiteral("Rif. Vostro D.D.T."),
                    MaskEdBox6);
  MaskEdBox7 = textBox(this, QStringLiteral("MaskEdBox7"), 25, true);
  addField(grid, row++, 0, QStringLiteral("Label10"), QStringLiteral("M.R.N."), MaskEdBox7);
  MaskEdBox4 = textBox(this, QStringLiteral("MaskEdBox4"));
  MaskEdBox40 = textBox(this, QStringLiteral("MaskEdBox40"));
  MaskEdBox41 = textBox(this, QStringLiteral("MaskEdBox41"), 50, true);
  MaskEdBox42 = textBox(this, QStringLiteral("MaskEdBox42"));
  Label4 = ui::newLabel(this, QStringLiteral("Label4"),
                        QStringLiteral("Annotazioni, riferimenti, note (di evasione), ..."));
  grid->addWidget(Label4, row++, 6, 1, 2);
  for (ui::MaskEdBox* b : {MaskEdBox4, MaskEdBox40, MaskEdBox41, MaskEdBox42})
    grid->addWidget(b, row++, 6, 1, 2);

  Combo8 = ui::newControl<QComboBox>(this, QStringLiteral("Combo8"));
  Combo9 = ui::newControl<QComboBox>(this, QStringLiteral("Combo9"));
  for (QComboBox* c : {Combo8, Combo9}) {
    for (const char* m : kMonths) c->addItem(QString::fromUtf8(m));
    // The blank entry lands at index 12, after the twelve months, and ElabCombo89 treats it as "no
    // month".
    c->addItem(QString());
    c->setCurrentIndex(-1);
  }
  MaskEdBox3 = numberBox(this, QStringLiteral("MaskEdBox3"), QString());
  MaskEdBox44 = numberBox(this, QStringLiteral("MaskEdBox44"), QString());
  MaskEdBox45 = numberBox(this, QStringLiteral("MaskEdBox45"), QString());
  Label8 = addField(grid, row, 0, QStringLiteral("Label8"),
                    QStringLiteral("Mesi esclusi e giorni scadenza"), Combo8);
  grid->addWidget(MaskEdBox3, row, 2);
  grid->addWidget(Combo9, row, 3);
  grid->addWidget(MaskEdBox44, row, 4);
  Label9 =
      addField(grid, row++, 3, QStringLiteral("Label9"), QStringLiteral("++ giorni"), MaskEdBox45);

  Frame3 = new QGroupBox(QStringLiteral(" Documenti Esclusi (Nardel) "), this);
  Frame3->setObjectName(QStringLiteral("Frame3"));
  auto* excluded = new QGridLayout(Frame3);
  Check7 = ui::newCheckBox(Frame3, QStringLiteral("Check7"), QStringLiteral("Fatture di Vendita"));
  Check10 =
      ui::newCheckBox(Frame3, QStringLiteral("Check10"), QStringLiteral("Fatture Accompagnatorie"));
  Check8 = ui::newCheckBox(Frame3, QStringLiteral("Check8"), QStringLiteral("Ricevute Fiscali"));
  Check11 = ui::newCheckBox(Frame3, QStringLiteral("Check11"), QStringLiteral("D. D. T."));
  Check9 = ui::newCheckBox(Frame3, QStringLiteral("Check9"), QStringLiteral("Scontrini Fiscali"));
  int c = 0;
  for (QCheckBox* b : {Check7, Check10, Check8, Check11, Check9}) excluded->addWidget(b, 0, c++);
  grid->addWidget(Frame3, row++, 0, 1, 6);
  // Hidden by default; applyRules shows it for counterparties, where it takes the place of the
  // hidden instalment frame.
  Frame3->hide();

  // The last-sale-price rule compares the box with the record before the binding writes.
  connect(Check12, &QCheckBox::toggled, this, [this](bool) { Check12_Click(); });
  // These columns are the same for each document type, so they are fixed here. applyRules later
  // detaches Check12 and Combo2 for types 51, 7 and 4000.
  const std::pair<QWidget*, const char*> designBound[] = {
      {Combo2, "PREZZ_LIST"},   {Check12, "ULTVEND"},     {MaskEdBox17, "FATMLT"},
      {MaskEdBox2, "SCONTO"},   {MaskEdBox33, "SCONTO1"}, {MaskEdBox1, "FATTMAGG"},
      {DBCombo2, "CODICE_PAG"}, {Text7, "CODICE_PAG"},    {Text3, "GRUPPO_MRC"}};
  for (const auto& [w, column] : designBound) {
    // The column is given to the binding and also recorded on the widget by SetDataField, so both
    // places name the same column.
    ui::FieldBinding::bind(w, DatMov(), QLatin1String(column));
    ui::SetDataField(w, QLatin1String(column));
  }
  // Bound by the driver's rules, on the shown record.
  for (QWidget* w : std::initializer_list<QWidget*>{
           MaskEdBox5, MaskEdBox6, MaskEdBox4, MaskEdBox40, MaskEdBox41, MaskEdBox42, Combo5,
           DBComboAg1, DBComboAg2, MaskEdBox3, MaskEdBox44, MaskEdBox45, Check7, Check10, Check8,
           Check11, Check9})
    ui::FieldBinding::bind(w, DatMov(), QString());

  connect(DBCombo2, &DBList::entryClicked, this, [this](int) { DBCombo2_Click(); });
  // A radio button also emits toggled when it is switched off. Without the test on the new state,
  // choosing one mode would run the handler of the other as well and both would write RICARSCON.
  connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option1_Click();
  });
  connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option2_Click();
  });
  connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
  connect(DBComboAg1, &DBList::entryClicked, this, [this](int) {
    agentChosen(DBComboAg1, QStringLiteral("CODICE_AG"),
                QStringLiteral("Sect. DBComboAg1_Click()"));
  });
  connect(DBComboAg2, &DBList::entryClicked, this, [this](int) {
    agentChosen(DBComboAg2, QStringLiteral("CODICE_AG1"),
                QStringLiteral("Sect. DBComboAg2_Click()"));
  });
  connect(DBComboAg1, &DBList::doubleClicked, this,
          [this] { agentCleared(DBComboAg1, QStringLiteral("CODICE_AG")); });
  connect(DBComboAg2, &DBList::doubleClicked, this,
          [this] { agentCleared(DBComboAg2, QStringLiteral("CODICE_AG1")); });
  // activated is emitted only for a choice made by the user, so selecting a month from code, as
  // ElabCombo89x does, never writes back to the record.
  connect(Combo8, &QComboBox::activated, this,
          [this](int) { ElabCombo89(QStringLiteral("1"), Combo8, MaskEdBox3); });
  connect(Combo9, &QComboBox::activated, this,
          [this](int) { ElabCombo89(QStringLiteral("2"), Combo9, MaskEdBox44); });
  for (ui::MaskEdBox* b : {MaskEdBox2, MaskEdBox33, MaskEdBox1})
    core::onLostFocus(b, [this, b] { discountLeft(b); });
  core::onLostFocus(MaskEdBox17, [this] { MaskEdBox17_LostFocus(); });
  // QLineEdit has no double-click signal, so eventFilter picks the event up for these two boxes.
  Text7->installEventFilter(this);
  Text3->installEventFilter(this);

  // The exceptions start disabled, the payment code and the goods-group button enabled;
  // the labels the rules enable start disabled.
  for (const QString& name : kCommercialExceptions)
    if (QWidget* w = findChild<QWidget*>(name)) w->setEnabled(false);
  // Text7 and Command13 are in the exception list, so the loop above has just disabled them; these
  // two lines must stay after it.
  Text7->setEnabled(true);
  Command13->setEnabled(true);
  for (QLabel* l : {Label8, Label9, Label5, Label6, Label4, Label15}) l->setEnabled(false);
  Form_Initialize();
}

frmPrdPODP::~frmPrdPODP() = default;

// Runs once, at the end of the constructor, and applies what depends on the session: translated
// texts, toolbar icons and the image folder.
void frmPrdPODP::Form_Initialize() {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::DizionForm(0, QStringLiteral("frmPrdPODP"), this);
    core::ActBarIco(ActiveBar31(), core::kBand,
                    {QStringLiteral("Annotaz,Data"), QStringLiteral("Stampa,Print"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(Command13, QString(), {QStringLiteral("Legend,Legend")}, 12);
    // Other languages: the months and the conformity codes from the dictionary.
    for (QComboBox* months : {Combo8, Combo9}) {
      core::DizionCmbBx(95, 10, months);
      // Selection is cleared again after the dictionary call, so the lists stay blank until
      // ElabCombo89x reads the record.
      months->setCurrentIndex(-1);
    }
    core::DizionCmbBx(15, 1, Combo5);
    Combo5->setCurrentIndex(-1);
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon26.jpg");
    core::VerifUDF(Image1, folder, file);
    // Starts narrow with Annotaz unchecked; the notes column appears only when the user asks for
    // it.
    SettaDim(true);
  });
}

// With narrow true, the Annotaz tool is unchecked and the narrow width is forced. With false, the
// width follows the tool's checked state, so one call serves both widening and narrowing.
void frmPrdPODP::SettaDim(bool narrow) {
  core::runProcedure(QStringLiteral("Sect. SettaDim()"), [&] {
    ui::Tool* annotaz = ActiveBar31()->tool(core::kBand, QStringLiteral("Annotaz"));
    int twips = annotaz->checked() && !narrow ? kWide : kNarrow;
    if (narrow) annotaz->setChecked(false);
    const int width = ui::TwipsToPixelsX(twips, this);
    // Leaving here when the width already fits also skips the centring, so a window the user has
    // moved stays where it is.
    if (this->width() == width) return;
    resize(width, height());
    // Centres horizontally and keeps the vertical position: on a 1920 pixel screen, a width of
    // 1000 puts the left edge at 960 - 500 = 460.
    if (const QScreen* screen = this->screen())
      move(screen->geometry().width() / 2 - width / 2, y());
  });
}

// Combo8 and Combo9 have no field binding, so their months must be copied from the record by hand.
// A stored 8 selects index 7, "Agosto"; null, 0 or a number above 12 leaves the list blank.
void frmPrdPODP::ElabCombo89x() {
  core::runProcedure(QStringLiteral("Sect. ElabCombo89x()"), [&] {
    const db::RecordsetPtr rs = DatMov()->recordset();
    const std::pair<QComboBox*, const char*> lists[] = {{Combo8, "MESIESCL1"},
                                                        {Combo9, "MESIESCL2"}};
    for (const auto& [months, column] : lists) {
      // Blocks the list's signals for this pass of the loop, so showing a stored month is not
      // taken for a choice.
      const QSignalBlocker quiet(months);
      months->setCurrentIndex(-1);
      const QVariant v = recordValue(rs, QLatin1String(column));
      if (!v.isNull() && v.toInt() > 0 && v.toInt() <= 12) months->setCurrentIndex(v.toInt() - 1);
    }
  });
}

// The list argument completes the column name: "1" gives MESIESCL1 and "2" gives MESIESCL2.
// Picking "Marzo", index 2, stores 3, and the cursor then moves to the matching day box.
void frmPrdPODP::ElabCombo89(const QString& list, QComboBox* months, ui::MaskEdBox* day) {
  core::runProcedure(QStringLiteral("Sect. ElabCombo89()"), [&] {
    const int index = months->currentIndex();
    const db::RecordsetPtr rs = DatMov()->recordset();
    if (index < 0 || !onRecord(rs)) return;
    db::Field month = rs->field(QStringLiteral("MESIESCL") + list);
    // Picking the month already stored ends here: the field is not written again and the focus
    // stays put.
    if (!month.Value().isNull() && month.Value().toInt() == index + 1) return;
    // Entries 0 to 11 are the months; the blank thirteenth entry clears the month.
    if (index >= 12)
      month.setValue(QVariant());
    else
      month.setValue(index + 1);
    // Selects the first two characters so that typing replaces the old day. The enabled test
    // avoids sending the focus to a box that cannot take it.
    day->setSelection(0, 2);
    if (day->isEnabled()) day->setFocus();
  });
}

// Adapts the dialog to the document type after the enable sweep, in numbered steps that may
// override the sweep or an earlier step. The enabled argument says whether the record may be
// edited. The sweep skips the controls in kCommercialExceptions, so one of those that no step
// enables stays as the constructor left it.
void frmPrdPODP::applyRules(int type, bool enabled, long rowCount, bool newRecord,
                            const db::RecordsetPtr& header) {
  const bool counterparty = isCounterparty(type);
  const core::Session& s = core::session();
  // Passes the column and the enabled state to SettaDataField in one call, always against DatMov.
  // An empty column with false is how step 9 detaches a control.
  auto bind = [this](QWidget* w, const QString& column, bool on) {
    core::SettaDataField(w, column, on, DatMov());
  };
  // 1. The enable sweep is the driver's.
  // 2. A counterparty's excluded months and days stay editable on a read-only record.
  if (counterparty) {
    for (QWidget* w : std::initializer_list<QWidget*>{Label8, Label9, Combo8, Combo9})
      w->setEnabled(true);
    bind(MaskEdBox3, QStringLiteral("GGSCAD1"), true);
    bind(MaskEdBox44, QStringLiteral("GGSCAD2"), true);
    bind(MaskEdBox45, QStringLiteral("GGPIU"), true);
    Check1->setEnabled(false);
  }
  // 3.
  if (counterparty) {
    Frame2->hide();
    Frame3->show();
    // Type 51 shows the excluded documents greyed out. Its boxes also stay without a column,
    // because only type 50 binds them below.
    if (type == 51) Frame3->setEnabled(false);
    if (type == 50)
      for (const ExcludedDocument& d : kExcludedDocuments)
        ui::FieldBinding::of(this->*(d.box))->setDataField(QLatin1String(d.column));
  } else {
    // 4.
    Frame2->setTitle(QStringLiteral(" ") + core::DizionMsg(1235) + QStringLiteral(" (") +
                     s.ValutaPrdf.left(6).trimmed() + QStringLiteral(") "));
  }
  // 5.
  if (newRecord || isOneOf(type, {5, 6, 7, 3000, 4000, 4001})) {
    // Disabling the frame blocks all ten instalment boxes at once, since a child cannot be enabled
    // while its parent is disabled.
    Frame2->setEnabled(false);
    Check1->setEnabled(false);
  }
  // 6.
  if (isOneOf(type, {5, 6, 7, 4000, 4001})) {
    Label5->setEnabled(true);
    Label6->setEnabled(true);
    if (type == 6) Label5->setText(core::DizionMsg(987));
    bind(MaskEdBox5, QStringLiteral("RIFVSOFF"), enabled);
    bind(MaskEdBox6, QStringLiteral("RIFVSDDT"), enabled);
  }
  // 7.
  vrf()->setText(QString::number(type));
  // 8. The price mode of purchases and of documents with rows is the service user's.
  if ((isOneOf(type, {51, 7, 4000}) || rowCount > 0) && !s.UtService) {
    // A document of type 5 with three rows is locked here unless UtService is set; with no rows it
    // keeps the state the sweep gave it.
    Option1->setEnabled(false);
    Option2->setEnabled(false);
  }
  // 9.
  if (isOneOf(type, {51, 7, 4000})) {
    bind(Check12, QString(), false);
    bind(Combo2, QString(), false);
  }
  // 10.
  QString format;
  core::GestNumDecD(MaskEdBox17, format);
  // GestNumDecD's result is read back from the box's "Format" property and handed to the control's
  // own format, which numberBox had left empty.
  MaskEdBox17->setFormat(MaskEdBox17->property("Format").toString());
  // 11. Mark-up mode marks the dialog at once: the caller recalculates on return.
  const QVariant mode = recordValue(header, QStringLiteral("RICARSCON"));
  if (type != 51) {
    // Signals are left on here on purpose: the toggle runs Option1_Click, which adds the change
    // mark. Option2 below is set with signals blocked, so merely opening such a record does not
    // mark it.
    if (!mode.isNull() && mode.toInt() == 0) Option1->setChecked(true);
  }
  if (!mode.isNull() && mode.toInt() != 0 && !Option2->isChecked()) {
    const QSignalBlocker quiet(Option2);
    Option2->setChecked(true);
  }
  // 12.
  if (!counterparty) {
    Label4->setEnabled(true);
    bind(MaskEdBox4, QStringLiteral("ANNOTAZ"), enabled);
    // Type 3000 therefore gets only the ANNOTAZ box of the four, while a counterparty gets only
    // NOTE and NOTE1 from the next step.
    if (type != 3000) bind(MaskEdBox40, QStringLiteral("RIFERIM"), enabled);
  }
  // 13.
  if (type != 3000) {
    bind(MaskEdBox41, QStringLiteral("NOTE"), enabled);
    bind(MaskEdBox42, QStringLiteral("NOTE1"), enabled);
  }
  // 14.
  Command13->setEnabled(enabled);
  // 15.
  if (isOneOf(type, {5, 6, 7, 3000})) {
    Label15->setEnabled(true);
    bind(Combo5, QStringLiteral("CNC"), enabled);
  }
  // 16.
  if (isOneOf(type, {5, 6, 4001, 3000, 50})) {
    // The same five types appear in the DatAgenti lookup of commercialShape. A type added to one
    // list must be added to the other, or the boxes and their rows will not match.
    ui::FieldBinding::of(DBComboAg1)->setDataField(QStringLiteral("CODICE_AG"));
    ui::FieldBinding::of(DBComboAg2)->setDataField(QStringLiteral("CODICE_AG1"));
  } else if (isOneOf(type, {51, 7, 4000})) {
    Label16->hide();
    DBComboAg1->hide();
    DBComboAg2->hide();
  }
}

// Applies the picked payment term to the header. Suppose the record holds term 12 and the user
// picks 30: the bookmark of 30 is saved, the list is moved back to 12, and CambioPagam then
// receives the selector that leads to 30.
void frmPrdPODP::DBCombo2_Click() {
  core::runProcedure(QStringLiteral("Sect. DBCombo2_Click()"), [&] {
    db::RecordsetPtr terms = DatPagam->recordset();
    db::Recordset& rec = *DatMov()->recordset();
    const ChosenTerm chosen(terms->Bookmark());
    // The terms stand on the record's present term, whose instalments the collection charge
    // was reckoned for, until the chosen one is applied.
    const qlonglong present = rec.field("CODICE_PAG").Value().toLongLong();
    terms->MoveFirst();
    if (present > 0)
      terms->Find(QStringLiteral("CODICE_PAG = ") + QString::number(present));
    else
      while (!terms->eof()) terms->MoveNext();
    // The document type as text, put there by step 7 of applyRules.
    const QString code = vrf()->text().trimmed();
    try {
      docengine::CambioPagam(code, rec, terms, &chosen);
      // The second pass has no selector, so it works from what the first one left behind; types
      // 3000 and 3001 skip it.
      if (typeCode() != 3000 && typeCode() != 3001)
        docengine::CambioPagam(QStringLiteral("9999"), rec, terms, nullptr);
    } catch (...) {
      // CambioPagam may have altered the record before it failed, so the mark is added on this
      // path too. Rethrowing leaves the error to runProcedure.
      addChangeMark(this);
      throw;
    }
    addChangeMark(this);
  });
}

// Reached from a click and also from applyRules, which checks the button to reflect the stored
// mode. The mark is added in both cases.
void frmPrdPODP::Option1_Click() {
  core::runProcedure(QStringLiteral("Sect. Option1_Click()"), [&] {
    // The field is written only while the dialog is visible, so checking the button during
    // preparation does not touch the record.
    if (isVisible()) DatMov()->recordset()->field("RICARSCON").setValue(0);
    addChangeMark(this);
  });
}

void frmPrdPODP::Option2_Click() {
  core::runProcedure(QStringLiteral("Sect. Option2_Click()"), [&] {
    if (isVisible()) DatMov()->recordset()->field("RICARSCON").setValue(1);
    addChangeMark(this);
  });
}

// Shared by the three discount boxes; the object name gives each its own section name for
// runProcedure. An unmodified box is neither checked nor marked, so tabbing through causes no
// recalculation.
void frmPrdPODP::discountLeft(ui::MaskEdBox* box) {
  core::runProcedure(QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_LostFocus()"),
                     [&] {
                       if (!box->isModified()) return;
                       if (core::VerifCampoNum(box, QString()) != 0) {
                         // A non-zero result means the text was refused, and the focus goes back
                         // to the box before any mark is added.
                         box->setFocus();
                         return;
                       }
                       addChangeMark(this);
                     });
}

// Checks, rounds and stores the multiplier. Blank or unmodified text leaves at once, so this
// handler never writes a factor the user did not type.
void frmPrdPODP::MaskEdBox17_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox17_LostFocus()"), [&] {
    if (!MaskEdBox17->isModified() || MaskEdBox17->Text().trimmed().isEmpty()) return;
    if (core::VerifCampoNum(MaskEdBox17, QString()) != 0) {
      MaskEdBox17->setFocus();
      return;
    }
    bool ok = false;
    const double factor =
        core::Arrotonda(core::CDblNum(MaskEdBox17->Text(), &ok), core::session().NumDecD);
    if (!ok) return;
    // The rounded value goes back into the box so that the display agrees with what is stored in
    // FATMLT.
    MaskEdBox17->setText(core::CStrNum(factor));
    const db::RecordsetPtr rs = DatMov()->recordset();
    if (onRecord(rs)) DatMov()->attempt([&] { rs->field("FATMLT").setValue(factor); });
  });
}

// Acts only when a stored flag is being switched off: the record still holds a non-zero ULTVEND
// and the box is now unticked. After confirmation it deletes that party's remembered sale prices.
void frmPrdPODP::Check12_Click() {
  core::runProcedure(QStringLiteral("Sect. Check12_Click()"), [&] {
    const db::RecordsetPtr rs = DatMov()->recordset();
    // Until activate changes the tag, toggles come from the record being loaded, and these must
    // not raise the question.
    if (!onRecord(rs) || ui::Tag(this) == kTag) return;
    const bool stored = rs->field("ULTVEND").Value().toInt() != 0;
    if (Check12->isChecked() == stored || Check12->isChecked()) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(120), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) {
      // Ticking the box again re-enters this handler, which returns at the comparison above
      // because box and record agree once more.
      Check12->setChecked(true);
      return;
    }
    const QVariant party = lastSalesParty();
    // Without a party code there is nothing to match, so no database is opened.
    if (party.isNull()) return;
    db::ConnectionPtr cn;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr,
                        core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"), QString(), cn,
                        none) != 0)
      return;
    // The prices another workstation is writing now are left to it; one it holds stops the
    // deletion.
    core::writeLockedRows(
        cn, QStringLiteral("tbUltVend"), QStringLiteral("CODICE_CF = ?"), {party},
        [&] { cn->exec(QStringLiteral("DELETE FROM tbUltVend WHERE CODICE_CF = ?"), {party}); });
    cn->Close();
  });
}

// A counterparty record identifies itself by CODICE, while a document names its party in
// CODICE_CF. A missing, null or zero code comes back as null, which the caller takes as "delete
// nothing".
QVariant frmPrdPODP::lastSalesParty() {
  const db::RecordsetPtr rs = DatMov()->recordset();
  const QVariant v = recordValue(
      rs, isCounterparty(typeCode()) ? QStringLiteral("CODICE") : QStringLiteral("CODICE_CF"));
  if (v.isNull() || v.toLongLong() == 0) return QVariant();
  return v.toLongLong();
}

void frmPrdPODP::Command13_Click() {
  core::runProcedure(QStringLiteral("Sect. Command13_Click()"),
                     [&] { pickers::SeekXXX(QStringLiteral("*Duecento*Gruppo"), this); });
}

// Clears the payment term, for counterparties only. Text7 stays enabled on a read-only record, so
// the state of DBCombo2 decides whether editing is allowed.
void frmPrdPODP::Text7_DblClick() {
  core::runProcedure(QStringLiteral("Sect. Text7_DblClick()"), [&] {
    if (!isCounterparty(typeCode())) return;
    const db::RecordsetPtr rs = DatMov()->recordset();
    if (onRecord(rs) && rs->field("CODICE_PAG").Value().toLongLong() > 0 && DBCombo2->isEnabled())
      core::AzzeraCampo(QStringLiteral("CODICE_PAG"), *rs);
  });
}

void frmPrdPODP::Text3_DblClick() {
  core::runProcedure(QStringLiteral("Sect. Text3_DblClick()"), [&] {
    const db::RecordsetPtr rs = DatMov()->recordset();
    if (!Command13->isEnabled() || Text3->text().trimmed().isEmpty() || !onRecord(rs)) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(230), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    // The group's code and its text are cleared together; clearing one alone would leave the
    // record naming a group it no longer refers to.
    rs->field("CODICE_MRC").setValue(QVariant());
    rs->field("GRUPPO_MRC").setValue(QString());
  });
}

// Reads the agent from the row the shared list stands on. The source column is CODICE_AG for both
// lists; only the header column differs, CODICE_AG or CODICE_AG1.
void frmPrdPODP::agentChosen(DBList* combo, const QString& column, const QString& section) {
  core::runProcedure(section, [&] {
    db::Recordset& agents = *combo->rowSource()->recordset();
    if (agents.eof() || agents.bof()) return;
    DatMov()->recordset()->field(column).setValue(agents.field("CODICE_AG").Value());
  });
}

void frmPrdPODP::agentCleared(DBList* combo, const QString& column) {
  core::runProcedure(QStringLiteral("Sect. ") + combo->objectName() + QStringLiteral("_DblClick()"),
                     [&] {
                       const db::RecordsetPtr rs = DatMov()->recordset();
                       // An empty box has no agent to remove, so the record is left untouched.
                       if (combo->Text().isEmpty() || !onRecord(rs)) return;
                       core::AzzeraCampo(column, *rs);
                     });
}

void frmPrdPODP::toolClicked(const QString& tool) {
  if (tool == QLatin1String("Annotaz")) SettaDim(false);
}

// The tag makes the body run once, on the first activation. From then on Check12_Click answers to
// the user.
void frmPrdPODP::activate() {
  if (ui::Tag(this) == QLatin1String("*")) return;
  ui::SetTag(this, QStringLiteral("*"));
  if (isCounterparty(typeCode())) {
    ui::Tool* annotaz = ActiveBar31()->tool(core::kBand, QStringLiteral("Annotaz"));
    // A counterparty loses the tool that widens the window, so the dialog stays at its narrow
    // width.
    if (annotaz->visible()) annotaz->setVisible(false);
  }
}

// The key must be the one given in commercialShape, since the window is listed among the open
// forms under it.
void frmPrdPODP::unload() { core::formAperti().discard(QStringLiteral("Duecento"), this); }

bool frmPrdPODP::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == Text7) Text7_DblClick();
    if (watched == Text3) Text3_DblClick();
  }
  // The double-click is passed on as well, so the boxes keep their normal behaviour after the
  // handler has run.
  return core::DesignedWindow::eventFilter(watched, event);
}

namespace {

// Built on the first call and then shared by all later ones. Its functions capture nothing and
// receive the dialog and the call as arguments, so no state passes from one opening to the next.
const DriverShape& commercialShape() {
  static const DriverShape shape = [] {
    DriverShape s;
    s.name = QStringLiteral("VisCondComm");
    s.create = [](QWidget* owner) -> HeaderDialog* { return new frmPrdPODP(owner); };
    s.key = QStringLiteral("Duecento");
    s.tag = kTag;
    s.caption = 1433;
    // The constructor disables this same list, so the sweep and the starting state cannot drift
    // apart.
    s.sweepSkips = sweepExcept(kCommercialExceptions);
    s.bind = [](HeaderDialog& d, const DriverCall& c) {
      // The cast is valid because create, above, makes nothing but frmPrdPODP.
      static_cast<frmPrdPODP&>(d).applyRules(c.type, c.enabled, c.rowCount,
                                             c.caller && isNewRecordMode(*c.caller), c.header);
    };
    s.vrf = VrfStep::AfterBindings;
    s.lookups = {
        {QStringLiteral("DatPagam"),
         QStringLiteral("VARIE.mdf"),
         true,
         [](const DriverCall&) {
           return QStringLiteral(
               "SELECT CODICE_PAG, TIPO, NUMERO_RATE, SPESE, TP, "
               "PCPART FROM tbPagam ORDER BY TIPO");
         },
         {}},
        {QStringLiteral("DatAgenti"), QStringLiteral("CLIENTI.mdf"), false,
         [](const DriverCall&) {
           return QStringLiteral("SELECT CODICE_AG, NOMINATIVO FROM tbAgenti ORDER BY NOMINATIVO");
         },
         [](const DriverCall& c) {
           return isOneOf(c.type, {5, 6, 4001, 3000, 50});
         }}};
    s.rows = true;
    s.shown = [](HeaderDialog& d, const DriverCall& c) {
      // The month lists are unbound, so they have to be filled from the record once it is shown.
      if (isCounterparty(c.type)) static_cast<frmPrdPODP&>(d).ElabCombo89x();
    };
    // Decides what the caller must refresh, judging by the change mark in the caption. A marked
    // type 3000, for example, skips the recalculation but still reaches the payment terms, unless
    // a job order or activity report opened the dialog.
    s.react = [](const QString& caption, const DriverCall& c) {
      if (!hasChangeMark(caption) || !c.caller) return;
      if (isOneOf(c.type, {5, 6, 7, 4000, 4001})) c.caller->setRecalculate();
      if (isJobOrderCaller(*c.caller)) {
        c.caller->checkRecalcTool();
        return;
      }
      if (isActivityReportCaller(*c.caller) || isCounterparty(c.type)) return;
      // The caller's payment terms are brought back onto the header's term.
      db::RecordsetPtr terms = c.caller->paymentTerms();
      // The caller may have no payment terms, in which case nothing is realigned.
      if (terms) docengine::CambioPagam(QStringLiteral("9999"), *c.header, terms, nullptr);
    };
    s.focusBack = true;
    return s;
  }();
  return shape;
}

}  // namespace

// Entry point for callers. It only packs the arguments into a DriverCall; the fixed behaviour
// comes from the shape, and the returned number is runDriver's own.
int VisCondComm(DialogCaller& caller, int type, const db::RecordsetPtr& header, int rowCount,
                bool enabled) {
  return runDriver(commercialShape(), driverCall(&caller, type, header, rowCount, enabled));
}

}  // namespace docdialogs
