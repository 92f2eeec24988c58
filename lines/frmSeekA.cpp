/*
 * Builds and runs the article selection dialog: a list over DatSeekA with search boxes above it
 * and the fields of one line below it. The caller's code, held as text in vrf, decides what the
 * list holds, which tools are enabled and where the chosen article goes. Each move in the list
 * runs DatSeekA_MoveComplete, which resets the line and copies the toolbar choices into the
 * conversion engine through syncEngine(). Once a quantity is accepted, the unit, price-list and
 * quantity-bar handlers change price and discounts and have CalcTot() work out the totals again.
 * On confirmation, deliver() picks the route by the caller's role: a host method, or writing
 * straight into the caller's fields.
 */
#include "lines/frmSeekA.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <initializer_list>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/designedwindow.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/openers.h"
#include "core/windows/picture.h"
#include "core/windows/windows.h"
#include "docdialogs/qtaformula.h"
#include "docengine/conversion.h"
#include "docengine/documents.h"
#include "lines/frmIArt.h"
#include "lines/linefields.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/captions.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/twips.h"

namespace lines {

namespace db = platform::db;
namespace ui = platform::ui;
using pickers::SelectionRole;

namespace {

// The grid's errors the list never shows: a value it could not show or take, and the two
// errors of a row that moved away while it was being drawn.
bool seekAQuietGridError(int number) { return number == 7007 || number == 6152 || number == 6153; }

// The blinking intervals: the quantity caption, the price-list caption, the discounts'.
constexpr int kBlinkQuantity = 500;
constexpr int kBlinkList = 600;
// Timer1_Timer tells from the interval alone which captions to blink, so the three values must
// stay different from each other: 600 and 610 look the same on screen but select different labels.
constexpr int kBlinkDiscounts = 610;

// The codes for which a move in the list leaves "OK" enabled while the quantity is disabled.
bool seekAKeepsOk(const QString& code) {
  return callerCodeIn(code, {"55",   "56",   "57",   "58",   "66",   "67",   "68",   "155",
                             "156",  "157",  "601",  "606",  "2000", "2001", "2002", "2005",
                             "2006", "2010", "2100", "3000", "3100", "3500", "8000"});
}

// A null recordset counts as not having the column, so optional columns can be tested without a
// check beforehand. The value itself may still be NULL.
bool seekAHas(const db::RecordsetPtr& rs, const QString& column) {
  return rs && rs->fields().contains(column);
}

ui::MaskEdBox* seekABox(QWidget* parent, QGridLayout* grid, int row, int col, const char* name) {
  auto* box = new ui::MaskEdBox(parent, QString::fromLatin1(name));
  grid->addWidget(box, row, col);
  return box;
}

}  // namespace

// The order matters: the controls come first, then the connections, and Form_Initialize() and
// Form_Load() last, because those two hide, caption and disable widgets that must already exist.
frmSeekA::frmSeekA(QWidget* parent) : pickers::SelectionWindow(parent) {
  auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
  // The search fields above the list.
  auto* searches = new QGridLayout;
  MaskEdBox6 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox6"));
  MaskEdBox6->setToolTip(QStringLiteral("Ricerca per Codice"));
  MaskEdBox7 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox7"));
  MaskEdBox7->setToolTip(QStringLiteral("Ricerca per Descrizione"));
  MaskEdBox10 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox10"));
  MaskEdBox10->setToolTip(QStringLiteral("Ricerca per 2°Codice"));
  MaskEdBox16 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox16"));
  MaskEdBox16->setToolTip(QStringLiteral("Ricerca per Codice Fornitore"));
  MaskEdBox19 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox19"));
  MaskEdBox19->setToolTip(QStringLiteral("Ricerca per Codice Disegno"));
  // Each search field under the caption saying what it searches.
  const std::pair<ui::MaskEdBox*, const char*> searchCaptions[] = {{MaskEdBox6, "Codice"},
                                                                   {MaskEdBox10, "2°Codice"},
                                                                   {MaskEdBox7, "Descrizione"},
                                                                   {MaskEdBox16, "Cod. Fornitore"},
                                                                   {MaskEdBox19, "Cod. Disegno"}};
  int searchColumn = 0;
  for (const auto& [box, caption] : searchCaptions) {
    // mid(9) drops the nine letters of "MaskEdBox" and keeps the number, so MaskEdBox10 gets the
    // caption LabelRic10. A box named in another way would break this.
    searches->addWidget(ui::newCaption(this, "LabelRic" + box->objectName().mid(9),
                                       QString::fromUtf8(caption), {box}),
                        0, searchColumn);
    searches->addWidget(box, 1, searchColumn++);
  }
  // The search row goes in at index 1 and Label10 at index 2, so the row must be inserted first;
  // Label11 is simply appended at the end.
  layout->insertLayout(1, searches);
  Label10 = ui::newLabel(this, QStringLiteral("Label10"), QString());
  Label11 = ui::newLabel(this, QStringLiteral("Label11"), QString());
  layout->insertWidget(2, Label10);
  layout->addWidget(Label11);

  // The list's columns.
  struct ListColumn {
    const char* caption;
    const char* field;
  };
  const ListColumn columns[] = {{"Codice", "CODICE"},       {"Descrizione", "DESCRIZION"},
                                {"Quantità", "QUANTITA"},   {"Ordinato", "ORDINATO"},
                                {"Impegnato", "IMPEGNATO"}, {"Acquisto", "PREZZ_VEN1"}};
  // The bound must match the entries of columns[]. The order also counts: other methods address
  // column 0 as the code, column 1 as the description, and treat those from 2 onwards as numbers.
  // The number format set here lasts until activate() puts in the one for the session's decimals.
  for (int i = 0; i < 6; ++i) {
    ui::DataGridColumn& c = GridSeekA->Columns().Add(i);
    c.setCaption(QString::fromUtf8(columns[i].caption));
    c.setDataField(QString::fromLatin1(columns[i].field));
    if (i >= 2) c.setNumberFormat(QStringLiteral("#,###.#0"));
  }
  GridSeekA->setAllowUpdate(false);

  // This call also appends GridVar to the window's layout, so Frame1, added after it, ends up
  // below the variants grid.
  buildLineFields();
  layout->addWidget(Frame1);

  vrf2 = ui::newLabel(this, QStringLiteral("vrf2"), QString());
  vrf5 = ui::newLabel(this, QStringLiteral("vrf5"), QString());
  // vrf6 holds the unit in force as the index of Combo1 plus one, so "1" matches the first entry,
  // ACQ.
  vrf6 = ui::newLabel(this, QStringLiteral("vrf6"), QStringLiteral("1"));
  for (QLabel* hidden : {vrf2, vrf5, vrf6}) hidden->hide();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

  // The bar is used as a pair of buttons: -1 and 1 are the two presses and 0 is the rest position.
  // HScroll1_Change brings it back to 0, since setting -1 over -1 would send no valueChanged and a
  // second press would be lost.
  HScroll1->setRange(-1, 1);
  HScroll1->setValue(0);
  connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
  // The toolbar reports band and name while toolClick() works with ids, so the tool is looked up
  // first; a name not found in the band is ignored.
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString& band, const QString& name) {
            if (ui::Tool* t = ActiveBar21->tool(band, name)) toolClick(t->id());
          });
  connect(Cmd1, &QPushButton::clicked, this, [this] { confirm(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
  // activated is sent only when the user picks an entry, so code that sets the index of these
  // boxes does not run the handlers.
  connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
  connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });

  // The data controls report their own errors, 383 excepted.
  connectVariants();
  for (db::DataControl* d : {DatSeekA, DatSeekA1, DatSeekA0, DatSeekAL, DatSeekVV, DatSeekVV1,
                             DatSeekCodA, DatListP, DatCodQta})
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
  connect(DatSeekA, &db::DataControl::moveComplete, this, [this](int reason) {
    if (core::AdoNumRec(DatSeekA, reason) != 0) return;
    DatSeekA_MoveComplete();
  });
  // A new recordset is handled like a move to its first row, so that the description, the notes
  // and the tools follow the new list too. As with a plain move, a result other than 0 from
  // AdoNumRec ends the handling.
  connect(DatSeekA, &db::DataControl::recordsetChanged, this, [this] {
    if (core::AdoNumRec(DatSeekA, db::adRsnMoveFirst) != 0) return;
    DatSeekA_MoveComplete();
  });
  connect(GridSeekA, &ui::DataGrid::error, this, [](int number, const QString& description) {
    if (seekAQuietGridError(number)) return;
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });
  core::onRowDoubleClick(GridSeekA, [this] {
    if (MaskEdBox1->isEnabled()) MaskEdBox1->setFocus();
  });
  core::onGotFocus(
      GridSeekA, [this] { Timer1->stop(); }, core::FocusRun::Now);
  // The handler sits on the viewport because a Qt item view receives its mouse events there and
  // not on the view itself.
  core::onMouseUp(GridSeekA->viewport(), [this](int button, int shift) {
    core::AdoGCMouse(DatSeekA, button, shift);
    if (button == Qt::RightButton) GridSeekA_MouseUp();
  });
  connectLineFields();
  connectSearches();

  Form_Initialize();
  Form_Load();
}

frmSeekA::~frmSeekA() = default;

// Creates the line's remaining fields and captions. Those in Frame1 have a grid of their own, with
// captions in rows 0 and 2 and fields in rows 1 and 3; the others join lineFields, the grid of the
// selection window. The constructor needs this done before connectLineFields() and
// Form_Initialize().
void frmSeekA::buildLineFields() {
  Frame1 = new QWidget(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(Frame1);
  grid->setContentsMargins(0, 0, 0, 0);
  MaskEdBox5 = seekABox(Frame1, grid, 1, 0, "MaskEdBox5");
  MaskEdBox14 = seekABox(Frame1, grid, 1, 1, "MaskEdBox14");
  MaskEdBox8 = seekABox(Frame1, grid, 1, 2, "MaskEdBox8");
  MaskEdBox13 = seekABox(Frame1, grid, 1, 3, "MaskEdBox13");
  // Unlike its neighbours this box belongs to the window and not to Frame1: it is placed further
  // down in lineFields, beside the cost.
  MaskEdBox18 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox18"));
  Text2 = ui::newControl<QLineEdit>(Frame1, QStringLiteral("Text2"));
  Text3 = ui::newControl<QLineEdit>(Frame1, QStringLiteral("Text3"));
  for (QLineEdit* t : {Text2, Text3}) t->setReadOnly(true);
  grid->addWidget(Text2, 1, 4);
  grid->addWidget(Text3, 1, 5);
  Combo1 = ui::newControl<QComboBox>(Frame1, QStringLiteral("Combo1"));
  // The order of the entries is relied on: Combo1_Click stores index plus one in vrf6, so ACQ. is
  // "1" and VEND. is "2", and Combo2_Click tests for that "2".
  Combo1->addItems({QStringLiteral("ACQ."), QStringLiteral("VEND.")});
  Combo2 = ui::newControl<QComboBox>(Frame1, QStringLiteral("Combo2"));
  grid->addWidget(Combo1, 3, 0);
  grid->addWidget(Combo2, 3, 1);
  Check4 = new QCheckBox(Frame1);
  Check4->setObjectName(QStringLiteral("Check4"));
  grid->addWidget(Check4, 3, 2);
  // The captions of the frame's fields, each over its field.
  struct FrameCaption {
    const char* name;
    const char* caption;
    QWidget* field;
    int row, column;
  };
  const FrameCaption captions[] = {
      {"Label4", "Netto", MaskEdBox5, 0, 0},  {"Label5", "Netto Ivato", MaskEdBox14, 0, 1},
      {"Label13", "% Iva", MaskEdBox8, 0, 2}, {"Label17", "Cat.", MaskEdBox13, 0, 3},
      {"Label6", "Totale", Text2, 0, 4},      {"Label7", "Totale Ivato", Text3, 0, 5},
      {"Label18", "U.M.", Combo1, 2, 0},      {"Label19", "N° Listino", Combo2, 2, 1}};
  for (const FrameCaption& c : captions)
    grid->addWidget(ui::newCaption(Frame1, QString::fromLatin1(c.name),
                                   QString::fromUtf8(c.caption), {c.field}),
                    c.row, c.column);
  // The captions of the line fields the selection window lays out, over their fields; the
  // cost and the mark-up over it stand together under one caption.
  Label1 = ui::newCaption(this, QStringLiteral("Label1"), QStringLiteral("Q.tà"), {MaskEdBox1});
  Label15 = ui::newCaption(this, QStringLiteral("Label15"), QStringLiteral("Fattore Mlt."),
                           {MaskEdBox15});
  Label14 = ui::newCaption(this, QStringLiteral("Label14"), QStringLiteral("Tara"), {MaskEdBox17});
  Label9 = ui::newCaption(this, QStringLiteral("Label9"), QStringLiteral("Doc.to Carico"),
                          {Text1, Text4});
  Label16 = ui::newCaption(this, QStringLiteral("Label16"),
                           QStringLiteral("Prezzo Acquisto  +  Ric. %"), {Text5, MaskEdBox18});
  lineFields->addWidget(Label1, 2, 0);
  lineFields->addWidget(Label15, 2, 1);
  lineFields->addWidget(Label14, 2, 2);
  lineFields->addWidget(Label9, 2, 3, 1, 2);
  lineFields->addWidget(
      ui::newCaption(this, QStringLiteral("Label20"), QStringLiteral("Cambio"), {MaskEdBox4}), 4,
      0);
  // The caption spans columns 1 and 2, and MaskEdBox18 goes in the row below it at column 2, so
  // the mark-up stands under the right half of the shared caption.
  lineFields->addWidget(Label16, 4, 1, 1, 2);
  lineFields->addWidget(MaskEdBox18, 5, 2);
  GridVar = new QTableView(this);
  GridVar->setObjectName(QStringLiteral("GridVar"));
  GridVar->setToolTip(QStringLiteral("Inserire per ogni Variante la quantità corrispondente"));
  GridVar->hide();
  qobject_cast<QVBoxLayout*>(layout())->addWidget(GridVar, 1);
  Cmd1->setText(QStringLiteral("OK"));
  Cmd1->setToolTip(QStringLiteral("Conferma l'Articolo selezionato (F2)"));
  Command1->setToolTip(QStringLiteral("Database esterno ..."));
  Command13->setToolTip(QStringLiteral("Aiuto"));
}

// ---- start-up -------------------------------------------------------------------------------

void frmSeekA::Form_Initialize() {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    const core::Session& s = core::session();
    core::DizionForm(0, QStringLiteral("frmSeekA"), this);
    setWindowTitle(core::DizionMsg(636));
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Ordina Codice,Articles"), QStringLiteral("Giù,Download"),
                     QStringLiteral("Su,Load"), QStringLiteral("Ultimi P. Vend.,File"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(
        ActiveBar21, core::kBand,
        {QStringLiteral("Ordina Descrizione,Articles"),
         QStringLiteral("Ordinato Fornitori,Supplier"), QStringLiteral("Allegati,AddOn")},
        2);
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Immagine,Image"), QStringLiteral("Import,Download"),
                     QStringLiteral("Conto Lav.,Work")},
                    1);
    // The factor field shows only for the modes 1, 4 and 6. Modes 3 and 5 keep it hidden and
    // instead check the article's minimum quantity in HScroll1_Change. Mode 4 shows the factor but
    // takes away the quantity bar.
    const bool factor = s.NoFatMlt == 1 || s.NoFatMlt == 4 || s.NoFatMlt == 6;
    Label15->setVisible(factor);
    MaskEdBox15->setVisible(factor);
    if (s.NoFatMlt == 4) {
      HScroll1->hide();
      for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox15, Text2, Text3})
        w->setToolTip(QString());
    }
    // The second language is preselected for the US, but only if the list has at least two
    // entries; otherwise the first is taken. An empty list keeps its index, which syncEngine()
    // turns into 0 if it is negative.
    if (ui::Tool* lingua = tool(pickers::kToolLingua).first()) {
      core::DizionCmbBx(91, 2, lingua);
      if (lingua->listCount() > 0)
        lingua->setListIndex(s.IsoPaese == QLatin1String("US") && lingua->listCount() > 1 ? 1 : 0);
    }
    // Modes 3 to 6 change the caption and tooltip of the load document, but its second field,
    // Text4, is shown only for 3 and 4. With VarSet 5, for example, Label9 gets message 980 and
    // Text4 is hidden.
    const bool lots = s.VarSet >= 3 && s.VarSet <= 6;
    Text4->setVisible(s.VarSet == 3 || s.VarSet == 4);
    if (lots) {
      Label9->setText(core::DizionMsg(s.VarSet == 6 ? 1406 : 980));
      Text1->setToolTip(core::DizionMsg(981));
    }
    // With weights on, the tare field appears and the caption of the quantity changes too, because
    // message 1119 replaces "Q.tà".
    Label14->setVisible(s.PesiArt);
    MaskEdBox17->setVisible(s.PesiArt);
    if (s.PesiArt) Label1->setText(core::DizionMsg(1119));
  });
  // The line fields stay disabled until a quantity is accepted.
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox2, MaskEdBox3, MaskEdBox9, MaskEdBox12,
                                                    MaskEdBox4, MaskEdBox15, Combo1})
    w->setEnabled(false);
  // OK starts disabled and is enabled by the quantity handling. Other methods read its state:
  // activate() leaves the focus alone while it is enabled, and F2 confirms only then.
  Cmd1->setEnabled(false);
  // The "Variants" button is shown by the variant preparation (and by the bill's picker).
  Command2->hide();
  Text1->setReadOnly(true);
  Text4->setReadOnly(true);
}

void frmSeekA::Form_Load() {
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    // The matrix has 6 rows of 11 zeros. varSeconds, with 6 entries, runs along its rows and
    // varFirsts, with 11, along its columns, so the three sizes have to change together.
    varMatrix = QVector<QVector<double>>(6, QVector<double>(11, 0.0));
    varRows = 1;
    varFirsts = QStringList(11, QString());
    varSeconds = QStringList(6, QString());
    const core::Session& s = core::session();
    if (!s.GridHFontName.isEmpty()) {
      QFont f(s.GridHFontName);
      // A size of 0 or less is not passed on, because Qt takes only positive point sizes; the font
      // then keeps its default size.
      if (s.GridHFontSize > 0) f.setPointSize(s.GridHFontSize);
      GridSeekA->horizontalHeader()->setFont(f);
    }
    if (!s.GridFontName.isEmpty()) {
      QFont f(s.GridFontName);
      if (s.GridFontSize > 0) f.setPointSize(s.GridFontSize);
      GridSeekA->setFont(f);
    }
  });
}

void frmSeekA::cashReceiptLayout() {
  // Cash receipts search by code and description only, in a larger list.
  for (QWidget* w :
       std::initializer_list<QWidget*>{MaskEdBox10, MaskEdBox11, MaskEdBox16, Command1})
    w->hide();
  for (int t : {pickers::kToolContoLav, pickers::kToolLingua}) tool(t).setVisible(false);
  ActiveBar21->RecalcLayout();
  QFont cells = GridSeekA->font();
  cells.setPointSize(12);
  GridSeekA->setFont(cells);
  QFont heads = GridSeekA->horizontalHeader()->font();
  heads.setPointSize(10);
  GridSeekA->horizontalHeader()->setFont(heads);
  // Column widths are in twips, not pixels: activate() passes the same DimCod to a column as it is
  // and to a box through TwipsToPixelsX. If DimCod or DimDes is set, activate() replaces the width
  // given here.
  GridSeekA->Columns()[0].setWidth(2300);
  GridSeekA->Columns()[1].setWidth(5860);
}

void frmSeekA::showEvent(QShowEvent* event) {
  // The caller's code is tested when the window is shown, not in the constructor, which runs
  // before an opener can write vrf. The flag is set before the work, so showing the window again
  // does not repeat it.
  if (vrf->text() == QLatin1String("60") && !cashLayout_) {
    cashLayout_ = true;
    core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] { cashReceiptLayout(); });
  }
  pickers::SelectionWindow::showEvent(event);
}

void frmSeekA::activate() {
  // A Tag of "0" on the window suspends both this method and DatSeekA_MoveComplete().
  if (ui::Tag(this) == QLatin1String("0")) return;
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    const core::Session& s = core::session();
    const QString code = vrf->text();
    if (code == QLatin1String("601") || code == QLatin1String("606") ||
        code == QLatin1String("2000"))
      PosizRicerca();
    // An enabled OK means a line is being filled in. Coming back to the window, for example after
    // a message, must not then pull the focus to the search field or set the formats again. The
    // three codes above go to the search field even so.
    if (Cmd1->isEnabled()) return;
    if ((s.NoFatMlt == 3 || s.NoFatMlt == 5) && !HScroll1->isEnabled()) return;
    PosizRicerca();
    QString format;
    // The format applied is read back from each box's "Format" property after GestNumDecD, not
    // taken from the local variable, which is emptied before each call.
    for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox2, MaskEdBox5, MaskEdBox4, MaskEdBox14}) {
      format.clear();
      core::GestNumDecD(b, format);
      b->setFormat(b->property("Format").toString());
    }
    // This must follow the loop above, whose format it overrides for the two net prices. With
    // NumDec 2 and NumDecD 4, for example, MaskEdBox5 and MaskEdBox14 get the fixed format while
    // the other three boxes keep theirs.
    if (code == QLatin1String("60") && s.NumDec < s.NumDecD)
      for (ui::MaskEdBox* b : {MaskEdBox5, MaskEdBox14}) b->setFormat(QStringLiteral("#,###.#0"));
    const QString priceFormat = core::FormatoPrezzi(s.NumDecD);
    for (int i = 2; i < GridSeekA->Columns().Count(); ++i)
      GridSeekA->Columns()[i].setNumberFormat(priceFormat);
    if (s.DimCod > 0) {
      GridSeekA->Columns()[0].setWidth(s.DimCod);
      for (ui::MaskEdBox* b : {MaskEdBox10, MaskEdBox6})
        b->setFixedWidth(ui::TwipsToPixelsX(s.DimCod, this));
    }
    if (s.DimDes > 0) GridSeekA->Columns()[1].setWidth(s.DimDes);
  });
}

// Puts the focus in the search field chosen by the setting FindA. Values outside the tested ones
// choose no field and leave the focus where it is, and so does a field that is hidden or disabled.
// The last test stands apart from the choice: 61 selects the code field and still changes the
// tooltip of MaskEdBox11.
void frmSeekA::PosizRicerca() {
  const int findA = core::session().FindA;
  ui::MaskEdBox* field = nullptr;
  if (findA == 1 || findA == 61)
    field = MaskEdBox6;
  else if (findA == 2 || findA == 62)
    field = MaskEdBox7;
  else if (findA == 3)
    field = MaskEdBox10;
  else if (findA >= 4 && findA <= 6)
    field = MaskEdBox11;
  if (field && field->isVisible() && field->isEnabled()) {
    field->selectAll();
    field->setFocus();
  }
  if (findA >= 5) MaskEdBox11->setToolTip(core::DizionMsg(832));
}

// True when the list stands on a real row. The control's Tag can veto that: a Tag reading as the
// number 0 means no article, while an empty or non-numeric Tag does not count. Code that reads the
// current row should ask this first, since an empty list has no row to read.
bool frmSeekA::articleValid() const {
  const db::RecordsetPtr rs = DatSeekA->recordset();
  if (!rs || !rs->isOpen() || rs->eof() || rs->bof()) return false;
  bool ok = false;
  const double tag = DatSeekA->Tag().toDouble(&ok);
  return !ok || tag != 0;
}

QString frmSeekA::callerKeyOfCode() const {
  return pickers::callerKey(pickers::selectionCallerCodes(), vrf->text());
}

// While the variants are being entered, toolClick() accepts only the exit tool. isVisible() is
// also false for children of a hidden window, so the answer holds only while the dialog is on
// screen.
bool frmSeekA::variantPhase() const { return GridVar->isVisible() || Command2->isVisible(); }

// ---- moving in the list ---------------------------------------------------------------------

void frmSeekA::DatSeekA_MoveComplete() {
  // Resets the line for the article just reached. The tools are set first, then syncEngine()
  // copies them, and the grid's own row handling comes last, so each step sees the result of the
  // one before.
  if (ui::Tag(this) == QLatin1String("0")) return;
  core::runProcedure(QStringLiteral("Sect. DatSeekA_MoveComplete()"), [&] {
    ui::Hourglass hourglass;
    const core::Session& s = core::session();
    const QString code = vrf->text();
    Combo1->setEnabled(false);
    // OK goes off on each move, so that a new article needs its quantity accepted again. Codes 000
    // and 400 are exempt, and so are those of seekAKeepsOk() while the quantity is disabled, as
    // there is then no quantity to accept.
    const bool keep = code == QLatin1String("000") || code == QLatin1String("400") ||
                      (!MaskEdBox1->isEnabled() && seekAKeepsOk(code));
    if (!keep) Cmd1->setEnabled(false);
    const bool valid = articleValid();
    const db::RecordsetPtr rs = DatSeekA->recordset();
    const bool dist =
        valid && seekAHas(rs, QStringLiteral("DIST")) &&
        rs->field(QStringLiteral("DIST")).Value().toString().trimmed() == QLatin1String("1");
    if (valid) {
      // A quantity above 1 belongs to the article just left and goes back to 1: 5 becomes 1, while
      // 0.5 or 1 stays. It is left alone if the box or the bar is disabled.
      if (core::CDblNum(MaskEdBox1->Text(), nullptr) > 1 && MaskEdBox1->isEnabled() &&
          HScroll1->isEnabled())
        MaskEdBox1->setText(QStringLiteral("1"));
      Timer1->stop();
      if (code == QLatin1String("8") || code == QLatin1String("12"))
        tool(pickers::kToolContoLav).setEnabled(dist);
      if (!dist) tool(pickers::kToolContoLav).setChecked(false);
      Text1->clear();
      Text4->clear();
      Label10->setText(rs->field(QStringLiteral("DESCRIZION")).toString().trimmed());
      if (seekAHas(rs, QStringLiteral("NOTE")))
        Label11->setText(rs->field(QStringLiteral("NOTE")).toString());
    }
    // The tools are reset only while both price and first discount are disabled, that is, before a
    // quantity is accepted. Afterwards the user's choice of tools for this line is kept.
    if (!MaskEdBox2->isEnabled() && !MaskEdBox3->isEnabled()) {
      if (s.VisNoteArt) tool(pickers::kToolNote).setChecked(true);
      for (int t : {pickers::kToolMateriali, pickers::kToolDistintaBase}) {
        tool(t).setEnabled(false);
        tool(t).setChecked(false);
      }
      tool(pickers::kToolLingua).setEnabled(false);
      bool number = false;
      const int c = code.toInt(&number);
      // Codes below 2000 count, without 0, 9, 15 and 400 to 403, and so do 3000 and 3001. So "8"
      // and "601" pass, "000" fails because it reads as 0, and "2000" fails on the upper limit.
      const bool documentLike = !code.isEmpty() && number && c != 0 && !(c >= 400 && c <= 403) &&
                                c != 9 && c != 15 && (c < 2000 || c == 3000 || c == 3001);
      if (dist && documentLike) {
        for (int t : {pickers::kToolMateriali, pickers::kToolDistintaBase, pickers::kToolLingua})
          tool(t).setEnabled(true);
        // This comes after the default Note setting above and reverses it for an article with DIST
        // "1", since Note and DistintaBase exclude each other.
        if (s.VisNoteDist) {
          tool(pickers::kToolNote).setChecked(false);
          tool(pickers::kToolDistintaBase).setChecked(true);
        }
      }
    }
    syncEngine();
  });
  GridSeekA_RowColChange();
}

// Copies the toolbar choices and three of the hidden labels into the conversion engine, which does
// not follow them by itself. Code that changes a tool or one of these labels must call this
// afterwards; deliver() also calls it once more before handing over. A tool that is not found
// counts as unchecked.
void frmSeekA::syncEngine() {
  docengine::ConversionEngine& e = engine();
  auto checked = [this](int t) {
    ui::Tool* x = tool(t).first();
    return x && x->checked();
  };
  e.Note = checked(pickers::kToolNote);
  e.Materiali = checked(pickers::kToolMateriali);
  e.DistintaBase = checked(pickers::kToolDistintaBase);
  e.ContoLav = checked(pickers::kToolContoLav);
  if (ui::Tool* lingua = tool(pickers::kToolLingua).first())
    e.Lingua = std::max(0, lingua->listIndex());
  e.vrf7 = vrf7->text();
  e.vrf8 = vrf8->text();
  e.vrf3 = vrf3->text();
}

// ---- toolbar --------------------------------------------------------------------------------

void frmSeekA::resortList(const QString& order) {
  // Runs the list's query again in the given order, with the same restriction on DIST that the
  // caller's code asks for. The order goes into the statement as it is, so it has to be a column
  // name fixed in the code, as both calls in toolClick() pass.
  const core::Session& s = core::session();
  const QString code = vrf->text();
  QString condition;
  if (code == QLatin1String("400") || code == QLatin1String("402") || code == QLatin1String("403"))
    condition = QStringLiteral(" WHERE DIST = '1'");
  else if (code == QLatin1String("401"))
    condition = QStringLiteral(" WHERE DIST = '0'");
  const QString d = docengine::stockTable(vrf8->text());
  QString statement = QStringLiteral("SELECT * FROM tbArticoli INNER JOIN ") + d +
                      QStringLiteral(" ON tbArticoli.NUMERO = ") + d + QStringLiteral(".NUMERO") +
                      condition + QStringLiteral(" ORDER BY ") + order;
  // LIMIT has to come last in the statement. It cuts after sorting, so ordering by description can
  // show other articles than ordering by code, not just the same ones rearranged.
  if (s.FastExe && s.QrySel) statement += QStringLiteral(" LIMIT ") + QString::number(s.LimitMgTop);
  QString none;
  core::QueryDB2(DatSeekA, QString(), statement, none);
}

// Runs the tool with the given id. Errors from any branch are caught once at the end and reported
// after the try block. After each tool except the exit, syncEngine() passes the new state to the
// engine.
void frmSeekA::toolClick(int id) {
  if (variantPhase() && id != pickers::kToolUscita) return;
  core::ErrObject err;
  try {
    const db::RecordsetPtr rs = DatSeekA->recordset();
    auto needArticle = [&] {
      if (articleValid()) return true;
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, ui::Dialogs::programTitle());
      return false;
    };
    // Keeps the tool disabled while its work runs, so it cannot be started twice. It is enabled
    // again on failure too, and the exception is thrown on for the report at the end of the
    // method.
    auto busy = [&](int t, const std::function<void()>& body) {
      tool(t).setEnabled(false);
      try {
        body();
      } catch (...) {
        tool(t).setEnabled(true);
        throw;
      }
      tool(t).setEnabled(true);
    };
    auto checked = [this](int t) {
      ui::Tool* x = tool(t).first();
      return x && x->checked();
    };
    switch (id) {
      case pickers::kToolOrdinaCodice:
        busy(id, [&] {
          vrf4->setText(QStringLiteral("C"));
          resortList(QStringLiteral("Codice"));
        });
        break;
      case pickers::kToolOrdinaDescrizione:
        busy(id, [&] {
          vrf4->setText(QStringLiteral("D"));
          resortList(QStringLiteral("Descrizion"));
        });
        break;
      case pickers::kToolGiu:
        // Positions count from 1, so the last row equals RecordCount. With 3 rows a press moves
        // from 2 to 3 and does nothing at 3, which keeps the cursor from running past the end and
        // leaving no current article.
        if (rs && rs->isOpen() && rs->AbsolutePosition() > 0 &&
            rs->AbsolutePosition() < rs->RecordCount())
          rs->MoveNext();
        break;
      case pickers::kToolSu:
        if (rs && rs->isOpen() && rs->AbsolutePosition() > 1) rs->MovePrevious();
        break;
      case pickers::kToolOrdinatoFornitori:
        if (!needArticle()) break;
        core::openWindow(QStringLiteral("SeekSt"),
                         QVariantList{QStringLiteral("100"), vrf8->text(),
                                      rs->field(QStringLiteral("NUMERO")).Value().toLongLong(),
                                      QVariant::fromValue(rs)});
        activateWindow();
        break;
      case pickers::kToolImmagine:
        // Without an article this tool does nothing and gives no message, unlike those that use
        // needArticle().
        if (!articleValid()) break;
        if (QDialog* image = core::createForm(QStringLiteral("frmSeekImg"), this))
          core::VisImmagine(image, rs, 1, false);
        break;
      case pickers::kToolImport:
        ImportArt(*this);
        break;
      case pickers::kToolUscita:
        cancel();
        // Returns instead of breaking, so that nothing more is done with the window's state after
        // cancel().
        return;
      case pickers::kToolUltimiPVend:
        if (!needArticle()) break;
        busy(id, [&] {
          QVariantList args{99, QVariant::fromValue<QObject*>(this), RicarScon,
                            articleLocked ? 1 : 0};
          core::openWindow(QStringLiteral("ElabArtMgUPV"), args);
        });
        break;
      case pickers::kToolNote:
        // The click has already toggled the tool. Checking one of the pair unchecks the other, but
        // unchecking one does not check the other, so both can be off.
        if (checked(pickers::kToolNote)) tool(pickers::kToolDistintaBase).setChecked(false);
        break;
      case pickers::kToolDistintaBase:
        if (checked(pickers::kToolDistintaBase)) tool(pickers::kToolNote).setChecked(false);
        break;
      case pickers::kToolContoLav: {
        // The tool's own click already toggled it: No puts it back.
        const bool now = checked(pickers::kToolContoLav);
        if (ui::Dialogs::msgBox(core::DizionMsg(977), ui::vbYesNo + ui::vbQuestion,
                                ui::Dialogs::programTitle()) != ui::vbYes)
          tool(pickers::kToolContoLav).setChecked(!now);
        break;
      }
      case pickers::kToolAllegati:
        if (!needArticle()) break;
        {
          QVariantList args{QStringLiteral("1"),
                            QStringLiteral("ARTICOLI"),
                            QStringLiteral("tbDocc"),
                            QStringLiteral("A"),
                            rs->field(QStringLiteral("NUMERO")).Value(),
                            0,
                            false};
          core::openWindow(QStringLiteral("DocAllegati"), args);
        }
        break;
      default:
        break;
    }
    syncEngine();
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
}

// ---- keys -----------------------------------------------------------------------------------

bool frmSeekA::eventFilter(QObject* watched, QEvent* event) {
  // Takes the dialog's keys before the focused field sees them. It acts only for widgets of this
  // window and only while this is the active modal window, so Escape in a message box on top does
  // not close the selection. Returning false lets the key go on as usual.
  if (event->type() != QEvent::KeyPress || !isVisible()) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != this || QApplication::activeModalWidget() != this) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  switch (key) {
    case Qt::Key_Escape:
      cancel();
      return true;
    case Qt::Key_F5:
    case Qt::Key_F6:
      HScroll1->setValue(key == Qt::Key_F5 ? -1 : 1);
      return true;
    case Qt::Key_F2:
      core::runProcedure(QStringLiteral("Sect. Form_KeyDown()"), [&] {
        // Where the quantity is disabled, F2 works only for code 601. This return leaves just the
        // inner procedure: the key still counts as handled.
        if (!MaskEdBox1->isEnabled() && vrf->text() != QLatin1String("601")) return;
        if (Cmd1->isEnabled()) {
          // F2 does not move the focus, so the price field would not get its leave handling; it is
          // run by hand here, before confirming.
          MaskEdBox2_LostFocus();
          confirm();
          return;
        }
        // With OK still disabled, F2 starts the entry instead of confirming: the quantity's focus
        // handling runs and the focus goes on to the next field if there is an article.
        MaskEdBox1_GotFocus();
        if (articleValid()) focusNextChild();
      });
      return true;
    default:
      return false;
  }
}

// ---- timer, units, price lists, measures ----------------------------------------------------

void frmSeekA::blink(int interval) {
  if (interval == 0) {
    Timer1->stop();
    for (QLabel* l : {Label1, Label2, Label3, Label8, Label12})
      l->setProperty("blinkHidden", false);
    return;
  }
  // The interval is both the rhythm and the choice of captions, so only the three kBlink values
  // make anything blink.
  Timer1->start(interval);
}

void frmSeekA::Timer1_Timer() {
  core::runProcedure(QStringLiteral("Sect. Timer1_Timer()"), [&] {
    QList<QLabel*> chosen;
    if (Timer1->interval() == kBlinkQuantity)
      chosen = {Label1};
    else if (Timer1->interval() == kBlinkList)
      chosen = {Label2};
    else if (Timer1->interval() == kBlinkDiscounts)
      chosen = {Label3, Label8, Label12};
    for (QLabel* l : {Label1, Label2, Label3, Label8, Label12}) {
      // A caption the opener hid stays hidden; the blinking shows and hides it by its text.
      if (chosen.contains(l)) {
        // Each tick flips the state, so at 500 ms a caption is off for half a second and on for
        // the next. Only the colour changes: the label keeps its place and the layout does not
        // jump.
        const bool off = !l->property("blinkHidden").toBool();
        l->setProperty("blinkHidden", off);
        l->setStyleSheet(off ? QStringLiteral("color: transparent") : QString());
      } else {
        // Captions not chosen are restored on each tick, so when the blinking passes from one
        // caption to another, the first does not stay transparent.
        l->setProperty("blinkHidden", false);
        l->setStyleSheet(QString());
      }
    }
  });
}

void frmSeekA::Combo1_Click() {
  core::runProcedure(QStringLiteral("Sect. Combo1_Click()"), [&] {
    // Choosing the unit already in force does nothing; otherwise CalcUM() would convert the same
    // line a second time.
    if (QString::number(Combo1->currentIndex() + 1) == vrf6->text()) return;
    if (core::CDblNum(MaskEdBox1->Text(), nullptr) == 0) return;
    // CalcUM() runs while vrf6 still holds the previous unit, and only then is the new one stored.
    // The quantity restarts from 1 and the totals follow, so CalcTot() has to come after both.
    CalcUM();
    vrf6->setText(QString::number(Combo1->currentIndex() + 1));
    MaskEdBox1->setText(QStringLiteral("1"));
    CalcTot();
    Combo2->setEnabled(!(Combo1->currentIndex() == 0 && Combo1->count() > 0));
  });
}

void frmSeekA::Combo2_Click() {
  core::runProcedure(QStringLiteral("Sect. Combo2_Click()"), [&] {
    const QString code = vrf->text();
    const QString n = Combo2->currentText().trimmed();
    if (code == QLatin1String("9") || n.isEmpty()) return;
    // Reads the list number back from the caption: "(3°) ..." gives "3°" and then "3", while
    // "(10°) ..." gives "10". Choosing the list already shown changes nothing. The next test
    // treats list 0 as the one shown as 10.
    const QString shown = Label2->text().mid(1, 2).remove(QChar(0x00B0)).trimmed();
    if (n == shown) return;
    if (Label2->text().startsWith(QLatin1String("(10")) && n == QLatin1String("0")) return;
    if (!articleValid()) return;
    const db::RecordsetPtr rs = DatSeekA->recordset();
    PriceListChoice choice = priceListColumns(n, vrf5->text() == QLatin1String("C"), RicarScon);
    Label2->setText(QStringLiteral("(") + choice.number + QStringLiteral("°) ") +
                    core::DizionMsg(RicarScon ? 1114 : 1116));
    // An empty column name, a missing column and a NULL value all come back as null, and put()
    // then leaves the box untouched. That is why some boxes are set to "0" first: otherwise the
    // amount of the previous list would remain.
    auto value = [&](const QString& column) -> QVariant {
      if (column.isEmpty() || !seekAHas(rs, column)) return QVariant();
      return rs->field(column).Value();
    };
    auto put = [&](ui::MaskEdBox* box, const QString& column) {
      const QVariant v = value(column);
      if (!v.isNull()) box->setText(core::CStrNum(v.toDouble()));
    };
    if (RicarScon) {
      put(MaskEdBox9, choice.second);
      put(MaskEdBox12, choice.third);
    } else {
      MaskEdBox3->setText(QStringLiteral("0"));
      put(MaskEdBox3, choice.markup);
    }
    // When vrf5 is not "C" and RicarScon is off, only the mark-up changes and the price stays.
    // With "C" the price and first discount are written without being zeroed first, so a NULL
    // column keeps the present value.
    if (vrf5->text() != QLatin1String("C")) {
      if (RicarScon) {
        MaskEdBox2->setText(QStringLiteral("0"));
        put(MaskEdBox2, choice.price);
        // With VEND. in force the price just read goes through CalcUM(), so this must come after
        // the price is written and before CalcTot().
        if (Combo1->isEnabled() && vrf6->text() == QLatin1String("2")) CalcUM();
        MaskEdBox3->setText(QStringLiteral("0"));
        put(MaskEdBox3, choice.first);
        put(MaskEdBox4, QStringLiteral("VALUTA"));
      }
    } else {
      put(MaskEdBox2, choice.price);
      put(MaskEdBox3, choice.first);
    }
    put(MaskEdBox13, QStringLiteral("CODICE_CAT"));
    // The article's general category is written first and the list's own replaces it only if
    // greater than 0. A missing or NULL list category reads as 0 and so keeps the general one.
    if (!choice.category.isEmpty() && value(choice.category).toDouble() > 0)
      put(MaskEdBox13, choice.category);
    CalcTot();
    if (MaskEdBox2->isEnabled() && MaskEdBox2->isVisible()) MaskEdBox2->setFocus();
  });
}

void frmSeekA::HScroll1_Change() {
  // Zero is the rest position and not a press.
  if (HScroll1->value() == 0) return;
  core::runProcedure(QStringLiteral("Sect. HScroll1_Change()"), [&] {
    const core::Session& s = core::session();
    docdialogs::CalcQtaLst(HScroll1, MaskEdBox1, MaskEdBox2, nullptr, DatSeekA->recordset());
    core::VerifGridEdt(DatSeekA, GridSeekA);
    CalcTot();
    const bool measured = s.NoFatMlt == 3 || s.NoFatMlt == 5;
    // In modes 3 and 5 a quantity below the article's minimum is raised and OK is not enabled by
    // this press, so the user sees the corrected quantity first. In the other modes the check is
    // not run at all, because the test stops at !measured.
    if (!measured || !VerifMinFattQta()) {
      if (s.NoFatMlt == 5) Command1->setToolTip(HScroll1->property("Tag").toString());
      Cmd1->setEnabled(true);
    }
  });
  // The bar acts on each press of F5 or F6: it goes back to its rest without a change.
  const QSignalBlocker quiet(HScroll1);
  HScroll1->setValue(0);
}

// Returns true only if the quantity was below the minimum and has been raised. With a minimum of
// 5, a quantity of 3 brings the message, starts the blinking, becomes 5 and gets the focus; 5
// itself passes. A missing, NULL or zero minimum means no limit.
bool frmSeekA::VerifMinFattQta() {
  bool raised = false;
  core::ErrObject err;
  try {
    if (!articleValid()) return false;
    const db::RecordsetPtr rs = DatSeekA->recordset();
    if (!seekAHas(rs, QStringLiteral("MINFATTQTA"))) return false;
    const QVariant min = rs->field(QStringLiteral("MINFATTQTA")).Value();
    if (min.isNull() || min.toDouble() == 0) return false;
    if (core::CDblNum(MaskEdBox1->Text(), nullptr) < min.toDouble()) {
      ui::Dialogs::msgBox(core::DizionMsg(988), ui::vbInformation, ui::Dialogs::programTitle());
      blink(kBlinkQuantity);
      if (MaskEdBox2->Text().trimmed().isEmpty()) MaskEdBox2->setText(QStringLiteral("0"));
      MaskEdBox1->setText(core::CStrNum(min.toDouble()));
      MaskEdBox1->setFocus();
      raised = true;
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
  return raised;
}

void frmSeekA::Command1_Click() {
  if (!articleValid()) return;
  // The extra data of the article in the choice mode: a chosen cell becomes the line's price.
  QVariantList args{QVariant::fromValue<QObject*>(this), QVariant::fromValue(DatSeekA->recordset()),
                    false, true};
  core::openWindow(QStringLiteral("ApriPrdDB"), args);
}

void frmSeekA::Command13_Click() {
  const int varSet = core::session().VarSet;
  // Modes 0 to 3 give the help texts 13 to 16. Mode 4 has its own, 27, and modes 5 and 6 share 16
  // with mode 3.
  int number = varSet + 13;
  if (varSet == 4)
    number = 27;
  else if (varSet == 5 || varSet == 6)
    number = 16;
  QString text;
  core::DizionMemo(number, text);
}

// ---- closing and confirming -----------------------------------------------------------------

void frmSeekA::unload() {
  try {
    core::ScaricaForm(QStringLiteral("frmSeekA"));
  } catch (...) {
    // The unload goes on: the registry entry goes with the window in any case.
  }
}

// Hands the chosen article to the caller by its role. The engine is brought up to date first, so
// the host methods find the current tool choices. Those roles need a host whose method succeeds,
// otherwise error 438 is thrown to whoever called. A code without a role counts as Opener, for
// which nothing is written here.
void frmSeekA::deliver(const pickers::PickTarget& target) {
  const std::optional<SelectionRole> role = pickers::selectionRole(target.code());
  QWidget* caller = target.window();
  pickers::SelectionCaller* host = pickers::selectionCallerOf(caller);
  auto noHost = [] {
    return core::RuntimeError(438,
                              QStringLiteral("Object doesn't support this property or method"));
  };
  Timer1->stop();
  syncEngine();
  switch (role.value_or(SelectionRole::Opener)) {
    case SelectionRole::Document:
      if (!host || !host->selectionDocument()) throw noHost();
      break;
    case SelectionRole::Bill:
      if (!host || !host->selectionBill()) throw noHost();
      break;
    case SelectionRole::ProductionLoad:
      if (!host || !host->selectionProductionLoad()) throw noHost();
      break;
    case SelectionRole::BillDocument:
      if (!host || !host->selectionDocument()) throw noHost();
      break;
    case SelectionRole::PickOnly:
    case SelectionRole::Fields:
      // A host may name another widget as the holder of its fields; without one, the fields are
      // looked up in the caller's window itself.
      writePickFields(host && host->selectionFields() ? host->selectionFields() : caller,
                      target.code());
      break;
    case SelectionRole::Opener:
      break;
  }
}

void frmSeekA::writePickFields(QWidget* fields, const QString& code) {
  // Needs the list to stand on an article and a widget to write to, as both are used without a
  // test. The general route by code comes first, then the codes with rules of their own.
  const db::RecordsetPtr rs = DatSeekA->recordset();
  const QString article = rs->field(QStringLiteral("CODICE")).toString().trimmed();
  const QString description = rs->field(QStringLiteral("DESCRIZION")).toString().trimmed();
  auto set = [fields](const char* name, const QString& text) {
    core::setCallerText(fields, QString::fromLatin1(name), text);
  };
  auto option = [fields](const char* name) {
    auto* b = fields->findChild<QAbstractButton*>(QString::fromLatin1(name));
    return b && b->isChecked();
  };
  auto text = [fields](const char* name) {
    if (auto* e = fields->findChild<QLineEdit*>(QString::fromLatin1(name))) return e->text();
    return QString();
  };
  const PickFields route = pickFieldsOf(code);
  if (route.code) set(route.code, article);
  if (route.description) set(route.description, description);
  if (code == QLatin1String("56")) {
    // With Option3 the two boxes work as a pair: if the first is empty, one pick fills both, and a
    // later pick changes only the second. Option1 and Option2 write only the first box, Option4
    // only the second.
    if (option("Option1") || option("Option2") ||
        (option("Option3") && text("MaskEdBox1").trimmed().isEmpty()))
      set("MaskEdBox1", article);
    if (option("Option3") || option("Option4")) set("MaskEdBox2", article);
  } else if (code == QLatin1String("155") || code == QLatin1String("156") ||
             code == QLatin1String("157")) {
    set("MaskEdBox11", article);
    // The comparison is by length and not by order: "AB1" is replaced by "AB12", while "ZZ99"
    // stays because it is just as long.
    const QString first = text("MaskEdBox8").trimmed();
    if (first.isEmpty() || first.size() < article.size()) set("MaskEdBox8", article);
  } else if (code == QLatin1String("3004")) {
    set("Text11", rs->field(QStringLiteral("NUMERO")).toString());
    set("MaskEdBox6", MaskEdBox1->Text());
    const char* const drawing[][2] = {
        {"MaskEdBox36", "CODDS"}, {"MaskEdBox20", "CODDSSP"}, {"MaskEdBox21", "CODDSVR"}};
    for (const auto& d : drawing) {
      // The drawing columns are optional: a box keeps its content if its column is missing or
      // NULL.
      const QString column = QString::fromLatin1(d[1]);
      if (seekAHas(rs, column) && !rs->field(column).Value().isNull())
        set(d[0], rs->field(column).toString());
    }
  }
}

// Openers find the window by this name, and unload() gives the same one to ScaricaForm, so the two
// must stay equal.
void registerSelectionWindow() { core::registerWindow<frmSeekA>(QStringLiteral("frmSeekA")); }

}  // namespace lines
