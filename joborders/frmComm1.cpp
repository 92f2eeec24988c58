/*
 * Shows a modal sheet on which one work-processing entry is typed: work centre, unit cost,
 * quantity, date, times, operators, article and notes, with an optional repetition. The
 * constructor builds the controls and connects the handlers; lists and time boxes fill fields, and
 * CalcTot derives the total from unit cost and quantity. The sheet's own code reads a cost from
 * tbCC but writes no record: the outcome stays in the boxes for whoever opened it. A confirmed
 * sheet keeps its date, while the ways of leaving without confirming empty it, so the date box
 * works as the "insert or not" signal.
 */
#include "joborders/frmComm1.h"

#include <QButtonGroup>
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
#include <QTimer>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/values/worktime.h"
#include "core/windows/designedwindow.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/windows.h"
#include "pickers/seeka.h"
#include "pickers/seeklookups.h"
#include "pickers/seekxxx.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const QString kSheetCentres = QStringLiteral("Centri di Lavoro (Rilevamento)");

// Text that CDblNum cannot read counts as 0. A bad entry therefore gives a zero total in CalcTot,
// and in Conferma it is treated like a typed zero.
double sheetNumber(const QLineEdit* box) {
  bool ok = false;
  const double v = core::CDblNum(box->text(), &ok);
  return ok ? v : 0.0;
}

// A header text cut or padded with blanks to `width` characters.
QString sheetHeaderCell(int message, int width) {
  // The blanks are appended before the cut, so the text is long enough whatever the message: 3
  // characters with width 7 become 10, then exactly 7.
  const QString padded = core::DizionMsg(message) + QString(width, QLatin1Char(' '));
  return padded.left(width);
}

}  // namespace

// The order matters: controls first, then the handlers that use them, then Form_Initialize, which
// fills controls that must already exist, and last the narrow width. The lambdas below create each
// control inside body under a fixed object name.
frmComm1::frmComm1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmComm1"));
  setWindowTitle(QStringLiteral("Scheda di Lavorazione"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  // A Check tool: its checked state is the only record of whether the repetition is wanted, read
  // by Periodicita and periodicityChecked. The tool names are also the keys compared in the click
  // handler and listed for the icons, so a rename has to reach all of these places.
  band->addTool(QStringLiteral("Periodicità"),
                {.caption = QStringLiteral("Periodicità"),
                 .id = 0,
                 .type = ui::ToolType::Check,
                 .toolTip = QStringLiteral("(Periodicità di inserimento della lavorazione)")});
  band->addTool(
      QStringLiteral("Conferma"),
      {.caption = QStringLiteral("Conferma"), .id = 1, .toolTip = QStringLiteral("Conferma (F2)")});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 2, .toolTip = QStringLiteral("Uscita (Esc)")});
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) {
            core::runProcedure(QStringLiteral("Sect. ActiveBar21_ToolClick()"), [&] {
              // The accented name is compared as UTF-16. QLatin1String would read the bytes of a
              // UTF-8 "à" as two characters and never match; the two plain ASCII names below do
              // not have this problem.
              if (name == QStringLiteral("Periodicità"))
                Periodicita();
              else if (name == QLatin1String("Conferma"))
                Conferma();
              else if (name == QLatin1String("Uscita"))
                Uscita();
            });
          });

  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  auto* body = new QWidget(this);
  auto* grid = new QGridLayout(body);
  // The sheet has the designed widths (narrow, or wide with the repetition): its fields share
  // the room it has.
  body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(body, 1);
  auto label = [&](const char* name, const char* caption) {
    // Captions are decoded as UTF-8 because some hold accented letters ("Quantità"); object names
    // are plain ASCII, so Latin-1 is enough for them.
    QLabel* l = ui::newLabel(body, QString::fromLatin1(name), QString::fromUtf8(caption));
    // Long captions wrap, so that the sheet keeps its designed width.
    l->setWordWrap(true);
    return l;
  };
  auto text = [&](const char* name, bool readOnly = false) {
    // A read-only field is closed to typing only; code can still set its text, as CalcTot does
    // with Text1.
    auto* t = ui::newControl<QLineEdit>(body, QString::fromLatin1(name));
    t->setReadOnly(readOnly);
    return t;
  };
  auto box = [&](const char* name, const QString& mask = QString()) {
    auto* b = new ui::MaskEdBox(body, QString::fromLatin1(name));
    if (!mask.isEmpty()) b->setMask(mask);
    return b;
  };
  // Builds an upper-case mask of n characters: upper(3) gives ">&&&".
  auto upper = [](int n) -> QString { return QStringLiteral(">") + QString(n, QLatin1Char('&')); };
  auto button = [&](const char* name, const char* caption) {
    auto* b = ui::newControl<QPushButton>(body, QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    return b;
  };

  // The current grid row: each ++r starts the next line of the sheet, so a line inserted in
  // between moves the following ones down by itself.
  int r = 0;
  Picture1 = ui::newLabel(body, QStringLiteral("Picture1"), QString());
  grid->addWidget(Picture1, r, 6, 3, 1);
  grid->addWidget(label("Label1", "Centro di Lavoro"), r, 0);
  Text2 = text("Text2", true);
  grid->addWidget(Text2, r, 1);
  Command4 = button("Command4", "Elenco Centri (F3)");
  grid->addWidget(Command4, r, 2);
  MaskEdBox5 = box("MaskEdBox5", upper(50));
  grid->addWidget(MaskEdBox5, r, 3, 1, 3);
  ++r;
  grid->addWidget(label("Label2", "Tipo di Lavorazione del Centro selezionato"), r, 0);
  Combo1 = ui::newControl<QComboBox>(body, QStringLiteral("Combo1"));
  grid->addWidget(Combo1, r, 1, 1, 3);
  Check2 = ui::newCheckBox(body, QStringLiteral("Check2"), QStringLiteral("..."));
  Check2->setToolTip(
      QStringLiteral("(Se attivo inserisce la descrizione della Sotto-lavorazione)"));
  grid->addWidget(Check2, r, 4);
  ++r;
  grid->addWidget(label("Label3", "U.M."), r, 0);
  Text6 = text("Text6");
  grid->addWidget(Text6, r, 1);
  grid->addWidget(label("Label4", "Importo Unitario"), r, 2);
  MaskEdBox4 = box("MaskEdBox4");
  grid->addWidget(MaskEdBox4, r, 3);
  grid->addWidget(label("Label5", "Quantità"), r, 4);
  MaskEdBox2 = box("MaskEdBox2");
  MaskEdBox2->setTag(QStringLiteral("QUANTITA"));
  grid->addWidget(MaskEdBox2, r, 5);
  ++r;
  grid->addWidget(label("Label6", "Totale"), r, 2);
  Text1 = text("Text1", true);
  grid->addWidget(Text1, r, 3);
  auto* costFrame = new QGroupBox(body);
  costFrame->setObjectName(QStringLiteral("Frame2"));
  auto* costRow = new QHBoxLayout(costFrame);
  Option1 = new QRadioButton(QStringLiteral("Costo Centro Lavoro"), costFrame);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(QStringLiteral("Costo Operatore"), costFrame);
  Option2->setObjectName(QStringLiteral("Option2"));
  // The default choice, so takesUnitCost() is false until the operator's cost is picked. The two
  // buttons exclude each other because they share costFrame as parent, which also keeps them
  // independent of the repetition's buttons.
  Option1->setChecked(true);
  costRow->addWidget(Option1);
  costRow->addWidget(Option2);
  grid->addWidget(costFrame, r, 4, 1, 2);
  ++r;
  grid->addWidget(label("Label7", "Data"), r, 0);
  MaskEdBox1 = box("MaskEdBox1", QStringLiteral("##-##-##"));
  MaskEdBox1->setToolTip(QStringLiteral("Data di inserimento ..."));
  grid->addWidget(MaskEdBox1, r, 1);
  grid->addWidget(label("Label8", "Dalle"), r, 2);
  MaskDal1 = box("MaskDal1", QStringLiteral("##:##"));
  MaskDal1->setToolTip(QStringLiteral("Dalle"));
  grid->addWidget(MaskDal1, r, 3);
  grid->addWidget(label("Label9", "alle"), r, 4);
  MaskAl1 = box("MaskAl1", QStringLiteral("##:##"));
  MaskAl1->setToolTip(QStringLiteral("alle"));
  grid->addWidget(MaskAl1, r, 5);
  ++r;
  Command3 = button("Command3", "Elenco Operatori (F4)");
  grid->addWidget(Command3, r, 0);
  FGridFA = new ui::FlexGrid(body, QStringLiteral("FGridFA"));
  FGridFA->setMinimumHeight(90);
  grid->addWidget(FGridFA, r, 1, 1, 5);
  ++r;
  grid->addWidget(label("Label10", "Articolo Magazzino"), r, 0);
  Text11 = text("Text11", true);
  grid->addWidget(Text11, r, 1);
  Text9 = text("Text9", true);
  grid->addWidget(Text9, r, 2);
  Text10 = text("Text10", true);
  grid->addWidget(Text10, r, 3, 1, 2);
  Command1 = button("Command1", "Elenco Articoli (F5)");
  grid->addWidget(Command1, r, 5);
  ++r;
  grid->addWidget(label("Label11", "Quantità Articolo prodotta"), r, 0);
  MaskEdBox6 = box("MaskEdBox6");
  MaskEdBox6->setTag(QStringLiteral("QUANTITA"));
  grid->addWidget(MaskEdBox6, r, 1);
  auto* priceFrame = new QGroupBox(body);
  priceFrame->setObjectName(QStringLiteral("Frame3"));
  auto* priceRow = new QHBoxLayout(priceFrame);
  Option10 = new QRadioButton(QStringLiteral("Listino Vendita per l'Articolo"), priceFrame);
  Option10->setObjectName(QStringLiteral("Option10"));
  // Without auto-exclusion a click on the checked button can clear it again. It starts disabled,
  // and Command1_Click enables and checks it.
  Option10->setAutoExclusive(false);
  Option10->setEnabled(false);
  priceRow->addWidget(Option10);
  grid->addWidget(priceFrame, r, 2, 1, 4);
  ++r;
  grid->addWidget(label("Label12", "Contropartita Contabile"), r, 0);
  Text7 = text("Text7");
  grid->addWidget(Text7, r, 1);
  grid->addWidget(label("Label13", "Contropartita Analitica"), r, 2);
  Text8 = text("Text8");
  grid->addWidget(Text8, r, 3);
  grid->addWidget(label("Label14", "Centro di Costo/Ricavo (Analitica)"), r, 4);
  Text12 = text("Text12");
  grid->addWidget(Text12, r, 5);
  ++r;
  grid->addWidget(label("Label15", "Flag Stampa"), r, 0);
  Text5 = text("Text5");
  Text5->setMaxLength(1);
  grid->addWidget(Text5, r, 1);
  grid->addWidget(label("Label16", "Posizione (Item)"), r, 2);
  MaskEdBox8 = box("MaskEdBox8", upper(3));
  grid->addWidget(MaskEdBox8, r, 3);
  Check3 = ui::newCheckBox(body, QStringLiteral("Check3"), QStringLiteral("Escluso"));
  grid->addWidget(Check3, r, 4);
  Check5 = ui::newCheckBox(body, QStringLiteral("Check5"), QStringLiteral("No Evasione"));
  grid->addWidget(Check5, r, 5);
  ++r;
  Label36 = label("Label36", "Codice Disegno, Speciale, Variante");
  grid->addWidget(Label36, r, 0);
  MaskEdBox36 = box("MaskEdBox36", upper(15));
  grid->addWidget(MaskEdBox36, r, 1, 1, 2);
  MaskEdBox20 = box("MaskEdBox20", upper(5));
  grid->addWidget(MaskEdBox20, r, 3);
  MaskEdBox21 = box("MaskEdBox21", upper(5));
  grid->addWidget(MaskEdBox21, r, 4);
  ++r;
  grid->addWidget(label("Label17", "Note"), r, 0);
  MaskEdBox7 = box("MaskEdBox7");
  grid->addWidget(MaskEdBox7, r, 1, 1, 5);

  // The repetition, shown when the window widens.
  auto* frame = new QGroupBox(QStringLiteral(" Periodicità "), this);
  // Periodicita finds this frame by its object name, as no member holds it; with another name the
  // search there would return null.
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* periods = new QVBoxLayout(frame);
  const char* const steps[] = {"Giorno",    "Settimana",    "Mese",    "Bimestre",
                               "Trimestre", "Quadrimestre", "Semestre"};
  // The addresses of the members, so that the loop can fill them. This list and steps must keep
  // the same order and length: i = 0 makes Option3 "Giorno", i = 2 makes Option5 "Mese", i = 6
  // makes Option9 "Semestre".
  QRadioButton** options[] = {&Option3, &Option4, &Option5, &Option6, &Option7, &Option8, &Option9};
  for (int i = 0; i < 7; ++i) {
    *options[i] = new QRadioButton(QString::fromUtf8(steps[i]), frame);
    (*options[i])->setObjectName(QStringLiteral("Option") + QString::number(i + 3));
    periods->addWidget(*options[i]);
  }
  Check1 = ui::newCheckBox(frame, QStringLiteral("Check1"), QStringLiteral("Fine Mese"));
  periods->addWidget(Check1);
  periods->addWidget(ui::newLabel(frame, QStringLiteral("Label18"), QStringLiteral("N° Periodi")));
  MaskEdBox3 = new ui::MaskEdBox(frame, QStringLiteral("MaskEdBox3"));
  // At most three characters, so the number of periods cannot pass 999.
  MaskEdBox3->setMaxLength(3);
  MaskEdBox3->setText(QStringLiteral("1"));
  periods->addWidget(MaskEdBox3);
  periods->addStretch(1);
  row->addWidget(frame);
  frame->hide();

  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  // activated is emitted for a choice made by the user, not when code changes the current index,
  // so filling the combo from code does not start the cost lookup.
  connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
  core::onLostFocus(MaskEdBox4, [this] {
    // A result of 0 from VerifCampoNum is the condition for a new total; otherwise the old one
    // stays on show. MaskEdBox6 below takes no part in the total, so its result is not used.
    if (core::VerifCampoNum(MaskEdBox4, QStringLiteral("0")) == 0) CalcTot();
  });
  core::onLostFocus(MaskEdBox2, [this] {
    if (core::VerifCampoNum(MaskEdBox2, QStringLiteral("1")) == 0) CalcTot();
  });
  core::onLostFocus(MaskEdBox6, [this] { core::VerifCampoNum(MaskEdBox6, QStringLiteral("0")); });
  // Both time boxes run timeLeft, so the hours are worked out again whichever end is corrected
  // last.
  for (ui::MaskEdBox* t : {MaskDal1, MaskAl1}) {
    core::onGotFocus(t, [t] { t->selectAll(); });
    core::onLostFocus(
        t, [this] { timeLeft(); }, core::FocusRun::AfterMove);
  }
  Form_Initialize();
  // Widths are in twips, 1440 to the inch: 10500 is 700 pixels at 96 dpi.
  ui::SetWidth(this, 10500);
}

// The focus handlers capture this and its boxes. They are ended here, before the base class
// deletes the child widgets, so that no focus change during the teardown runs them on a sheet
// already going away.
frmComm1::~frmComm1() { core::endFocusHandlers(this); }

void frmComm1::Form_Initialize() {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    const core::Session& s = core::session();
    core::DizionForm(2, QStringLiteral("frmComm1"), this);
    if (!s.DrawingCodes.isEmpty()) {
      // The last two characters of DrawingCodes are not part of the caption, and the very last one
      // is a switch: a made-up "Disegno,2" shows "Disegno" and hides the third box. The text is
      // set after DizionForm, so it replaces whatever caption that call left in the label.
      Label36->setText(s.DrawingCodes.left(s.DrawingCodes.size() - 2));
      if (s.DrawingCodes.endsWith(QLatin1Char('2'))) MaskEdBox21->hide();
    }
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Periodicità,Calculate"), QStringLiteral("Conferma,Run"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(Command4, QString(), {QStringLiteral("Work,Work")}, 11);
    core::ActBarIco(Command3, QString(), {QStringLiteral("Operators,Operators")}, 11);
    core::ActBarIco(Command1, QString(), {QStringLiteral("Articles,Articles")}, 10);
    FGridFA->Clear();
    // One part per column, divided by "|", with "^" centring it; the padded texts of 7, 47 and 20
    // characters give the three columns their widths.
    FGridFA->setFormatString(QStringLiteral("^") + sheetHeaderCell(1142, 7) + QStringLiteral("|^") +
                             sheetHeaderCell(1138, 47) + QStringLiteral("|^") +
                             sheetHeaderCell(917, 20));
    QFont font(QStringLiteral("Calibri"), 11);
    FGridFA->setFont(font);
    // Leaves the header row alone, so lines added by addOperatorLine start right under it.
    FGridFA->setRows(1);
    core::MaskEdBoxField start(MaskDal1), end(MaskAl1);
    core::DataOraIniz({&start, &end}, LenMaskOra);
  });
}

bool frmComm1::periodicityChecked() const {
  const ui::Tool* t = ActiveBar21->tool(core::kBand, QStringLiteral("Periodicità"));
  // A missing tool counts as not checked.
  return t && t->checked();
}

// Multiplies the two boxes as they read now, so 12.5 by 1.5 gives 18.75. Only the displayed text
// follows the session's number of decimals; unit cost and quantity are not rounded. Callers run it
// after changing either box from code, since that fires no lost-focus handler.
void frmComm1::CalcTot() {
  core::runProcedure(QStringLiteral("Sect. CalcTot()"), [&] {
    const double total = sheetNumber(MaskEdBox4) * sheetNumber(MaskEdBox2);
    Text1->setText(core::Format(total, core::FormatoPrezzi(core::session().NumDecD)));
  });
}

void frmComm1::addOperatorLine(const QString& line) { FGridFA->AddItem(line); }
bool frmComm1::takesUnitCost() const { return Option2->isChecked(); }
// Does not touch the total, which follows at the next CalcTot, for instance when the quantity box
// loses the focus.
void frmComm1::setUnitCost(const QVariant& cost) { MaskEdBox4->setText(cost.toString()); }

void frmComm1::Command4_Click() {
  core::runProcedure(QStringLiteral("Sect. Command4_Click()"), [&] {
    pickers::SeekXXX(kSheetCentres, this);
    // The list may have changed the unit cost or the quantity, so the total is worked out again
    // once it returns.
    CalcTot();
  });
}

// Takes the unit cost of the chosen processing type from the selected centre. Without a type, or
// with an empty or "0" centre, it leaves everything as it is.
void frmComm1::Combo1_Click() {
  core::runProcedure(QStringLiteral("Sect. Combo1_Click()"), [&] {
    const int i = Combo1->currentIndex();
    if (Combo1->count() == 0 || i < 0) return;
    const QString centre = Text2->text().trimmed();
    if (centre.isEmpty() || centre == QLatin1String("0")) return;
    // The type's position in the combo selects the cost column: the first entry (i = 0) reads
    // COSTOL1, the third COSTOL3. The combo therefore has to list the types in the order of those
    // columns.
    const QString column = QStringLiteral("COSTOL") + QString::number(i + 1);
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // A result other than 0 means the database did not open: the cost and total already on the
    // sheet are kept.
    if (core::ApriDBAdo(
            nullptr, nullptr, core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"),
            QStringLiteral("SELECT ") + column + QStringLiteral(" FROM tbCC WHERE CODICE = ") +
                db::sql::quote(centre.toLongLong()),
            cn, rs) != 0)
      return;
    if (rs && !rs->eof()) {
      // A Null cost becomes "0", so the old centre's price does not linger. If no row matches the
      // centre, the cost box is left alone.
      const QVariant cost = rs->field(column).Value();
      MaskEdBox4->setText(cost.isNull() ? QStringLiteral("0") : core::CStrNum(cost.toDouble()));
    }
    if (rs) rs->Close();
    if (cn) cn->Close();
    // Any type after the first turns on the sub-processing description. Going back to the first
    // does not turn it off.
    if (i > 0) Check2->setChecked(true);
    CalcTot();
  });
}

void frmComm1::Command3_Click() {
  core::runProcedure(QStringLiteral("Sect. Command3_Click()"), [&] {
    production::OperProduz(1, this, nullptr);
    // Puts the user on the quantity after the operators are chosen; leaving that box recalculates
    // the total, including a unit cost set meanwhile through setUnitCost.
    MaskEdBox2->setFocus();
  });
}

void frmComm1::Command1_Click() {
  core::runProcedure(QStringLiteral("Sect. Command1_Click()"), [&] {
    // Set before either list opens, so the sales price option is already on while the article is
    // being chosen.
    Option10->setEnabled(true);
    Option10->setChecked(true);
    if (!core::session().LimitMg) {
      pickers::SeekA(this, QStringLiteral("3004"), QStringLiteral("3004"));
    } else {
      // This branch hands over the three article fields directly and then sets the produced
      // quantity to 1, replacing what was typed there.
      pickers::SeekArtCod(Text11, Text9, Text10);
      MaskEdBox6->setText(QStringLiteral("1"));
    }
  });
}

// Turns the two times and the date into hours and puts them into the quantity box. It serves both
// time boxes, though the section name mentions only the end one.
void frmComm1::timeLeft() {
  core::runProcedure(QStringLiteral("Sect. MaskAl1_LostFocus()"), [&] {
    core::MaskEdBoxField start(MaskDal1), end(MaskAl1);
    QString hours;
    core::CalcolaOre(start, end, MaskEdBox1->ClipText(), nullptr, nullptr, hours, nullptr, 0,
                     nullptr);
    bool ok = false;
    const double value = core::CDblNum(hours, &ok);
    // An empty or unreadable result leaves the typed quantity alone. Otherwise it is rounded to
    // four decimals: 1.33333 becomes 1.3333.
    if (!hours.isEmpty() && ok) MaskEdBox2->setText(core::CStrNum(core::Arrotonda(value, 4)));
  });
}

// Follows the check tool: shows or hides the repetition and resizes the window to match. Each
// switch puts the number of periods back to 1, and switching on selects "Mese" again, so earlier
// choices are not remembered.
void frmComm1::Periodicita() {
  ui::Tool* t = ActiveBar21->tool(core::kBand, QStringLiteral("Periodicità"));
  QWidget* frame = findChild<QWidget*>(QStringLiteral("Frame1"));
  if (t->checked()) {
    frame->show();
    layout()->activate();
    ui::SetWidth(this, 13700);
    Option5->setChecked(true);
  } else {
    frame->hide();
    // The layout is recalculated at once, because until then its minimum width still counts the
    // hidden frame and could stop the window from shrinking to 10500.
    layout()->activate();
    ui::SetWidth(this, 10500);
  }
  MaskEdBox3->setText(QStringLiteral("1"));
}

// Checks in order and stops at the first failure, leaving the sheet open. A missing centre and,
// with the repetition on, a zero number of periods are refused outright. A zero cost or quantity
// only raises a question: cost 10 with quantity 0 is accepted if the user answers yes.
void frmComm1::Conferma() {
  const QString centre = Text2->text().trimmed();
  if (centre.isEmpty() || centre == QLatin1String("0")) {
    ui::Dialogs::msgBox(core::DizionMsg(676), ui::vbInformation);
    return;
  }
  if (periodicityChecked() && sheetNumber(MaskEdBox3) == 0) {
    ui::Dialogs::msgBox(core::DizionMsg(677), ui::vbInformation);
    return;
  }
  if (sheetNumber(MaskEdBox4) == 0 || sheetNumber(MaskEdBox2) == 0)
    if (ui::Dialogs::msgBox(core::DizionMsg(248), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
  hide();
  // Records the Accepted result. The boxes are not cleared, so the values can be read after the
  // sheet has closed.
  accept();
}

void frmComm1::Uscita() {
  // Left without confirming: the empty date tells the driver that nothing is to be inserted.
  MaskEdBox1->setText(QString());
  reject();
}

// Gives the toolbar commands and lists their keys. F2 is wrapped in runProcedure here because
// Conferma has no wrapper of its own; the handlers behind F3, F4 and F5 bring theirs.
void frmComm1::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  auto run = [&](const char* section, const std::function<void()>& command) {
    event->accept();
    core::runProcedure(QString::fromLatin1(section), command);
  };
  switch (key) {
    case Qt::Key_F2:
      run("Sect. ActiveBar21_ToolClick()", [this] { Conferma(); });
      return;
    case Qt::Key_F3:
      event->accept();
      Command4_Click();
      return;
    case Qt::Key_F4:
      event->accept();
      Command3_Click();
      return;
    case Qt::Key_F5:
      event->accept();
      Command1_Click();
      return;
    // Handled here because QDialog's own Esc only rejects: the date would stay filled, and the
    // entry would look confirmed to whoever reads it.
    case Qt::Key_Escape:
      event->accept();
      Uscita();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void frmComm1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A zero timer runs once control is back in the event loop, so this focus comes after the one
  // given while the window is being shown. With this as context, the call is dropped if the sheet
  // is destroyed first.
  QTimer::singleShot(0, this, [this] {
    MaskEdBox1->setFocus();
    MaskEdBox1->selectAll();
  });
}

// Conferma ends through accept(), which does not reach this handler, so a confirmed date is not
// wiped.
void frmComm1::closeEvent(QCloseEvent* event) {
  // The close box leaves the sheet like "Uscita".
  MaskEdBox1->setText(QString());
  QDialog::closeEvent(event);
}

// Has to run before the sheet is requested by name. The factory makes a new sheet at each call,
// owned by the parent it is given.
void registerProcessingSheet() {
  core::registerForm(QStringLiteral("frmComm1"), [](QWidget* p) { return new frmComm1(p); });
}

}  // namespace joborders
