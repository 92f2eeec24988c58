/*
 * Turns the choices made in a contact search dialog into SQL conditions. The constructor builds
 * and wires the controls, Form_Activate sets the starting values once at the first show, and until
 * Seleziona is clicked the choices live only in the controls. CCSqlSekk then reads them in a fixed
 * order, collects the terms in a list and leaves two strings: apsql with the whole list and CndSQL
 * without the call-back date range. Typologies, groups and categories are gathered over several
 * clicks in two grids and in Text2 before that. Uscita and Esc leave without building conditions.
 */
#include "crm/frmCCSqlArea.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "parties/boxes.h"
#include "pickers/seekxxx.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;
namespace sql = platform::db::sql;

namespace {

// The frame gets its vertical layout here because searchOption and the callers add their controls
// through frame->layout(), which would be null without it.
QGroupBox* searchFrame(QWidget* parent, const char* name, const char* caption) {
  auto* f = ui::newControl<QGroupBox>(parent, QLatin1String(name));
  f->setTitle(QString::fromUtf8(caption));
  new QVBoxLayout(f);
  return f;
}

// Adds the button to the layout that searchFrame gave the frame, so the order of the calls is the
// order on the screen.
QRadioButton* searchOption(QGroupBox* frame, const char* name, const char* caption) {
  auto* o = ui::newControl<QRadioButton>(frame, QLatin1String(name));
  o->setText(QString::fromUtf8(caption));
  frame->layout()->addWidget(o);
  return o;
}

// The check box is added at the end of the given layout. Callers with a grid layout add it a
// second time with a row and a column, which moves it to that cell.
QCheckBox* searchCheck(QWidget* parent, QLayout* layout, const char* name, const char* caption) {
  QCheckBox* c = ui::newCheckBox(parent, QLatin1String(name), QString::fromUtf8(caption));
  layout->addWidget(c);
  return c;
}

// The mask takes six digits in three pairs; dateDigits reads them back without the dashes.
ui::MaskEdBox* dateBox(QWidget* parent, const char* name) {
  auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
  b->setMask(QStringLiteral("##-##-##"));
  return b;
}

// The digits of a date box; empty when nothing was typed.
QString dateDigits(const ui::MaskEdBox* box) {
  QString digits;
  // Keeps digits only, so that dashes or blanks of the mask cannot make an empty box look filled:
  // "12-34-56" gives "123456" and an untouched box gives an empty string.
  for (const QChar c : box->ClipText())
    if (c.isDigit()) digits += c;
  return digits;
}

// The text typed in a box, trimmed.
QString typed(const ui::MaskEdBox* box) { return box->ClipText().trimmed(); }

// A date column compared with a range of two typed dates.
QString dateRange(const QString& column, const ui::MaskEdBox* from, const ui::MaskEdBox* to) {
  // The same style goes to ZDATE for the column and to zdateIso for the two typed dates; both
  // sides must be converted alike or the comparison would mix day and month orders.
  const int style = core::session().StileConvert;
  // Rows with a null or blank date are left out, and BETWEEN includes both ends, so the same date
  // in both boxes selects that one day.
  return column + QStringLiteral(" IS NOT NULL AND RTRIM(") + column +
         QStringLiteral(") <> '' AND ZDATE(") + column + QStringLiteral(", ") +
         QString::number(style) + QStringLiteral(") BETWEEN ") +
         sql::quoteText(sql::zdateIso(dateDigits(from), style)) + QStringLiteral(" AND ") +
         sql::quoteText(sql::zdateIso(dateDigits(to), style));
}

// DBCombo1_Click compares this with the length of Text2 in characters, not with a number of
// entries. With entries of five characters, three make 15 and a fourth is still added; at 20
// characters the next one is refused.
constexpr int kMaxCategories = 15;

}  // namespace

// Builds the controls from top to bottom and connects them. Nothing is read from the session's
// extra captions here; those pairs stay disabled until Form_Activate.
frmCCSqlArea::frmCCSqlArea(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCCSqlArea"),
                           QStringLiteral("Condizioni di Ricerca")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Seleziona"), {.caption = QStringLiteral("Seleziona"), .id = 0});
  band->addTool(QStringLiteral("Uscita"), {.id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Seleziona,Select"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    if (t == QLatin1String("Seleziona")) {
      // The conditions are built before the window is hidden, so apsql and CndSQL are already in
      // place when it disappears.
      CCSqlSekk();
      hide();
    } else if (t == QLatin1String("Uscita")) {
      Uscita();
    }
  });
  auto* grid = new QGridLayout;
  layout->addLayout(grid);

  QGroupBox* interest = searchFrame(this, "Frame1", " INTERESSE ");
  Option10 = searchOption(interest, "Option10", "Molto");
  Option8 = searchOption(interest, "Option8", "Poco");
  Option9 = searchOption(interest, "Option9", "Nulla");
  Option2 = searchOption(interest, "Option2", "Altro");
  Check6 = searchCheck(interest, interest->layout(), "Check6", "(NOT)");
  QGroupBox* last = searchFrame(this, "Frame2", " ULTIMO/PROS. CONTATTO ");
  Option1 = searchOption(last, "Option1", "Tutti");
  Option3 = searchOption(last, "Option3", "Nessuno");
  Option4 = searchOption(last, "Option4", "Telefono");
  Option5 = searchOption(last, "Option5", "Incontro");
  Option6 = searchOption(last, "Option6", "Fax/E-Mail");
  // This frame stays exclusive, unlike the other three: "Tutti" is the choice for no condition,
  // and CCSqlSekk adds no term for it.
  Option1->setChecked(true);
  QGroupBox* recall = searchFrame(this, "Frame3", " DA RISENTIRE ");
  Option16 = searchOption(recall, "Option16", "Si");
  Option17 = searchOption(recall, "Option17", "No");
  Option18 = searchOption(recall, "Option18", "Incontro");
  MaskEdBox100 = dateBox(recall, "MaskEdBox100");
  MaskEdBox101 = dateBox(recall, "MaskEdBox101");
  recall->layout()->addWidget(MaskEdBox100);
  recall->layout()->addWidget(MaskEdBox101);
  Check1 = searchCheck(recall, recall->layout(), "Check1", "Più tardi");
  Check4 = searchCheck(recall, recall->layout(), "Check4", "Bloccato");
  QGroupBox* sending = searchFrame(this, "Frame4", " INVIO ");
  Option13 = searchOption(sending, "Option13", "F a x");
  Option23 = searchOption(sending, "Option23", "E-Mail");
  Option14 = searchOption(sending, "Option14", "Demo");
  Option20 = searchOption(sending, "Option20", "Documenti");
  Option28 = searchOption(sending, "Option28", "No documenti");
  Option19 = searchOption(sending, "Option19", "Pross. Incontro");
  Option32 = searchOption(sending, "Option32", "No Incontro");
  Check5 = searchCheck(sending, sending->layout(), "Check5", "(NOT)");
  // The option buttons of the interest, call-back and sending frames may all stay unchosen.
  for (QGroupBox* f : {interest, recall, sending}) {
    auto* group = new QButtonGroup(f);
    // With both kinds of exclusivity off, a click on the chosen button clears it again, which a
    // normal radio group does not allow. The handler below then keeps at most one button chosen in
    // each frame.
    group->setExclusive(false);
    for (QRadioButton* o : f->findChildren<QRadioButton*>()) {
      group->addButton(o);
      o->setAutoExclusive(false);
      connect(o, &QRadioButton::toggled, this, [f, o](bool on) {
        // Clearing the other buttons fires their own toggled signal with false; returning here
        // stops that from clearing the button just chosen.
        if (!on) return;
        for (QRadioButton* other : f->findChildren<QRadioButton*>())
          if (other != o) other->setChecked(false);
      });
    }
  }
  grid->addWidget(interest, 0, 0);
  grid->addWidget(last, 0, 1);
  grid->addWidget(recall, 0, 2);
  grid->addWidget(sending, 0, 3);

  auto* fields = new QGridLayout;
  // The captured row and column place each box at once, and the box is returned so that the member
  // can keep it for CCSqlSekk.
  const auto box = [&](const char* name, int length, int row, int col) {
    ui::MaskEdBox* b = parties::upperBox(this, QLatin1String(name), length);
    fields->addWidget(b, row, col);
    return b;
  };
  fields->addWidget(
      ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Referente/Agente")), 0, 0);
  MaskEdBox3 = box("MaskEdBox3", 20, 0, 1);
  Check2 = searchCheck(this, fields, "Check2", "(NOT)");
  // The check box is already in the grid through searchCheck; this second call puts it beside its
  // field.
  fields->addWidget(Check2, 0, 2);
  fields->addWidget(ui::newLabel(this, QStringLiteral("Label2"), QStringLiteral("Località")), 1, 0);
  MaskEdBox5 = box("MaskEdBox5", 30, 1, 1);
  Check3 = searchCheck(this, fields, "Check3", "(NOT)");
  fields->addWidget(Check3, 1, 2);
  fields->addWidget(ui::newLabel(this, QStringLiteral("Label3"), QStringLiteral("Provincia")), 2,
                    0);
  MaskEdBox4 = box("MaskEdBox4", 4, 2, 1);
  fields->addWidget(
      ui::newLabel(this, QStringLiteral("Label4"), QStringLiteral("Cap (dal ... al ...)")), 3, 0);
  MaskEdBox10 = box("MaskEdBox10", 6, 3, 1);
  MaskEdBox11 = box("MaskEdBox11", 6, 3, 2);
  fields->addWidget(ui::newLabel(this, QStringLiteral("Label5"), QStringLiteral("Nazione")), 4, 0);
  MaskEdBox2 = box("MaskEdBox2", 50, 4, 1);
  auto* country = ui::newControl<QPushButton>(this, QStringLiteral("Command9"));
  fields->addWidget(country, 4, 2);
  connect(country, &QPushButton::clicked, this,
          [this] { pickers::SeekXXXRs(QStringLiteral("Nazioni - Ricerca"), this, nullptr); });
  Combo4 = ui::newControl<QComboBox>(this, QStringLiteral("Combo4"));
  Combo4->setToolTip(QStringLiteral("Priorità di ricerca ..."));
  Combo4->addItems({QStringLiteral("ALTA"), QStringLiteral("MEDIA"), QStringLiteral("BASSA")});
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  // CCSqlSekk writes the position of this combo into the condition on BLOCCATO, so the order
  // matters: "NO" is 0 and "SI" is 1.
  Combo1->addItems({QStringLiteral("NO"), QStringLiteral("SI")});
  // The lists in the user's language; no priority is chosen, the blocked choice starts on "NO".
  core::DizionCmbBx(21, 1, Combo4, false);
  core::DizionCmbBx(11, 1, Combo1, false);
  Combo4->setCurrentIndex(-1);
  Combo1->setCurrentIndex(0);
  MaskEdBox21 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox21"));
  // Two digits at most, so 99 is the highest number that can be typed and stands for any value.
  MaskEdBox21->setMask(QStringLiteral("##"));
  MaskEdBox21->setToolTip(QStringLiteral("(99 = per tutti)"));
  fields->addWidget(Combo4, 5, 0);
  fields->addWidget(Combo1, 5, 1);
  fields->addWidget(MaskEdBox21, 5, 2);
  Option7 = ui::newControl<QRadioButton>(this, QStringLiteral("Option7"));
  Option7->setText(QStringLiteral("Data iniz. (dal ... al ...)"));
  Option11 = ui::newControl<QRadioButton>(this, QStringLiteral("Option11"));
  Option11->setText(QStringLiteral("Data ultimo contatto (...)"));
  // Option7 and Option11 share the two date boxes below: they choose whether the range applies to
  // DATA or to DATACONT.
  Option7->setChecked(true);
  MaskEdBox7 = dateBox(this, "MaskEdBox7");
  MaskEdBox8 = dateBox(this, "MaskEdBox8");
  fields->addWidget(Option7, 6, 0);
  fields->addWidget(Option11, 6, 1);
  fields->addWidget(MaskEdBox7, 7, 0);
  fields->addWidget(MaskEdBox8, 7, 1);
  grid->addLayout(fields, 1, 0, 1, 2);

  auto* flags = new QGridLayout;
  // The check boxes come in as references to the member pointers, so the helper can both create
  // them and store them in the window.
  const auto pair = [&](QCheckBox*& flag, const char* name, const char* caption,
                        QCheckBox*& negation, const char* notName, int row) {
    flag = searchCheck(this, flags, name, caption);
    negation = searchCheck(this, flags, notName, "(NOT) ...");
    flags->addWidget(flag, row, 0);
    flags->addWidget(negation, row, 1);
  };
  pair(Check8, "Check8", "Chiuso", Check7, "Check7", 0);
  pair(Check9, "Check9", "Da verificare", Check10, "Check10", 1);
  pair(Check11, "Check11", "Banner ...", Check15, "Check15", 2);
  pair(Check14, "Check14", "Franchising ...", Check12, "Check12", 3);
  pair(Check13, "Check13", "1^ Visita", Check16, "Check16", 4);
  Check18 = searchCheck(this, flags, "Check18", "Acquistato");
  Check17 = searchCheck(this, flags, "Check17", "Intende acquistare ...");
  flags->addWidget(Check18, 5, 0);
  flags->addWidget(Check17, 5, 1);
  for (int i = 0; i < 4; ++i) {
    XC1[size_t(i)] = searchCheck(this, flags, "XC1", ".....");
    // The tag is the column name that CCSqlSekk puts into the term, XC1 to XC4 for the indexes 0
    // to 3. The visible caption can therefore change without touching the query.
    ui::SetTag(XC1[size_t(i)], QStringLiteral("XC") + QString::number(i + 1));
    // The four boxes are created under one name and then numbered from 0, so that each has an
    // object name of its own.
    XC1[size_t(i)]->setObjectName(QStringLiteral("XC1_") + QString::number(i));
    XCC1[size_t(i)] = searchCheck(this, flags, "XCC1", "(NOT)");
    XCC1[size_t(i)]->setObjectName(QStringLiteral("XCC1_") + QString::number(i));
    // Disabled boxes cannot be ticked by the user, so a pair without a caption in the session adds
    // no term.
    XC1[size_t(i)]->setEnabled(false);
    XCC1[size_t(i)]->setEnabled(false);
    flags->addWidget(XC1[size_t(i)], 6 + i, 0);
    flags->addWidget(XCC1[size_t(i)], 6 + i, 1);
  }
  // Ticking the negation also ticks its flag, for the user's eye: CCSqlSekk accepts the negation
  // alone. Clearing the negation leaves the flag ticked, which turns "CHIUSO <> 1" into "CHIUSO =
  // 1".
  connect(Check7, &QCheckBox::clicked, this, [this](bool on) {
    if (on) Check8->setChecked(true);
  });
  connect(Check10, &QCheckBox::clicked, this, [this](bool on) {
    if (on) Check9->setChecked(true);
  });
  grid->addLayout(flags, 1, 2);

  // The bars separate three columns and "^" centres each of them. The two translated headings are
  // padded or cut to exactly 15 and 40 characters, so the column widths do not depend on the
  // language.
  const QString format = QStringLiteral("^     ...     |^") +
                         core::DizionMsg(1143).leftJustified(15, QLatin1Char(' '), true) +
                         QStringLiteral("|^") +
                         core::DizionMsg(995).leftJustified(40, QLatin1Char(' '), true);
  // Makes one toolbar with its grid below it. The handler connected inside copies the grid, the
  // bar and the lookup name, because it runs long after the arguments of this call are gone.
  const auto conditionGrid = [&](const char* gridName, const char* barName, const char* select,
                                 const QString& lookup, int col) -> ui::FlexGrid* {
    auto* column = new QVBoxLayout;
    auto* bar = new ui::ToolBands(this, column, QLatin1String(barName));
    ui::Band* b = bar->addBand(core::kBand, ui::BandKind::ToolBar);
    b->addTool(QStringLiteral("Not"),
               {.caption = QStringLiteral("NOT"), .id = 0, .type = ui::ToolType::Check});
    b->addTool(QStringLiteral("Seleziona"), {.caption = QLatin1String(select), .id = 1});
    b->addTool(QStringLiteral("Annulla"), {.caption = QStringLiteral("Annulla"), .id = 2});
    core::ActBarIco(bar, core::kBand,
                    {QStringLiteral("Seleziona,Select"), QStringLiteral("Annulla,Delete")}, 1);
    auto* g = new ui::FlexGrid(this, QLatin1String(gridName));
    g->setFormatString(format);
    // One row is the heading alone; gridToolClick and CCSqlSekk take a grid with one row as empty.
    g->setRows(1);
    g->setFont(QFont(QStringLiteral("Calibri"), 11));
    column->addWidget(g);
    grid->addLayout(column, 2, col);
    connect(bar, &ui::ToolBands::toolClick, this,
            [this, g, bar, lookup](const QString&, const QString& t) {
              gridToolClick(g, bar, t, lookup);
            });
    // The bar is stored according to its name, and each name other than "ActiveBar22" goes to
    // ActiveBar23; a third grid would need a branch of its own.
    if (QLatin1String(barName) == QLatin1String("ActiveBar22"))
      ActiveBar22 = bar;
    else
      ActiveBar23 = bar;
    return g;
  };
  FGridFA = conditionGrid("FGridFA", "ActiveBar22", "Tipol.",
                          QStringLiteral("Tipologie (Area Commerciale)"), 0);
  FGridFB = conditionGrid("FGridFB", "ActiveBar23", "Gruppo",
                          QStringLiteral("Gruppi (Area Commerciale)"), 1);

  auto* categories = new QVBoxLayout;
  DatCat = new db::DataControl(this, QStringLiteral("DatCat"));
  DBCombo1 = new docdialogs::DBList(this, QStringLiteral("DBCombo1"), DatCat,
                                    QStringLiteral("NOTE"), QStringLiteral("TIPO"));
  Text2 = ui::newControl<QLineEdit>(this, QStringLiteral("Text2"));
  // Read-only because CCSqlSekk splits this text at the plus signs and Command2_Click cuts it by a
  // fixed length; free typing would break that form.
  Text2->setReadOnly(true);
  auto* del = ui::newControl<QPushButton>(this, QStringLiteral("Command2"));
  del->setText(QStringLiteral("DEL"));
  del->setToolTip(QStringLiteral("Cancella Categorie"));
  connect(del, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(DBCombo1, &docdialogs::DBList::entryClicked, this,
          [this](int row) { DBCombo1_Click(row); });
  categories->addWidget(DBCombo1);
  categories->addWidget(Text2);
  categories->addWidget(del);
  QGroupBox* order = searchFrame(this, "Frame7", " ORDINA PER ... ");
  Option21 = searchOption(order, "Option21", "Nominativo");
  Option22 = searchOption(order, "Option22", "Provincia");
  Option30 = searchOption(order, "Option30", "Località");
  Option12 = searchOption(order, "Option12", "CAP");
  // The order chosen here and the log box below add nothing to the conditions built by CCSqlSekk.
  Option30->setChecked(true);
  categories->addWidget(order);
  CheckLog = searchCheck(this, categories, "CheckLog", "File di log del processo");
  CheckLog->setToolTip(QStringLiteral("(...\\VadizA\\Condivisa\\Temp\\LogFile_Process.txt)"));
  grid->addLayout(categories, 2, 2);

  // The date boxes: the first date of a range is copied into the second.
  for (ui::MaskEdBox* b : {MaskEdBox100, MaskEdBox101, MaskEdBox7, MaskEdBox8})
    core::onGotFocus(b, [b] {
      // Selects all eight characters of the mask, six digits and two dashes, so that typing
      // replaces the old date.
      b->setSelStart(0);
      b->setSelLength(8);
    });
  // textEdited fires only for the user's typing. Each key pressed in the first call-back date
  // chooses "Incontro", which clears the other options of the frame, and repeats the text in the
  // second date, replacing what stood there.
  connect(MaskEdBox100, &QLineEdit::textEdited, this, [this] {
    Option18->setChecked(true);
    MaskEdBox101->setText(MaskEdBox100->Text());
  });
  const std::pair<ui::MaskEdBox*, ui::MaskEdBox*> ranges[] = {{MaskEdBox100, MaskEdBox101},
                                                              {MaskEdBox7, MaskEdBox8}};
  for (const auto& [from, to] : ranges) {
    // The copies named in the capture are needed because the handlers outlive the loop. Leaving
    // the first box fills the second only if the check returns non-zero and digits were typed, and
    // it replaces an end date entered earlier, so the end has to be typed last.
    core::onLostFocus(from, [from = from, to = to] {
      if (core::VerifMaskData(from, false, 1, true) != 0 && !dateDigits(from).isEmpty())
        to->setText(from->Text());
    });
    core::onLostFocus(to, [to = to] { core::VerifMaskData(to, false, 1, true); });
  }
  // Choosing which date to search by moves the cursor straight to the start of the range.
  for (QRadioButton* o : {Option7, Option11})
    connect(o, &QRadioButton::clicked, this, [this] { MaskEdBox7->setFocus(); });
}

frmCCSqlArea::~frmCCSqlArea() = default;

// Gives the numeric flag its starting value 99 and opens the extra flags that have a caption in
// the session. It is called from showEvent and does its work once in the window's life.
void frmCCSqlArea::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    // Seleziona only hides the window, so it can be shown again. Without this guard the second
    // show would put 99 back over the number the user had typed.
    if (activated_) return;
    activated_ = true;
    MaskEdBox21->setText(QStringLiteral("99"));
    MaskEdBox21->selectAll();
    MaskEdBox21->setFocus();
    const core::Session& s = core::session();
    for (size_t i = 0; i < 4; ++i) {
      // An empty or blank caption leaves the pair disabled with its dotted text.
      if (s.CampiXc[i].trimmed().isEmpty()) continue;
      XC1[i]->setText(s.CampiXc[i]);
      XC1[i]->setEnabled(true);
      XCC1[i]->setEnabled(true);
    }
  });
}

void frmCCSqlArea::showEvent(QShowEvent* event) {
  core::DesignedWindow::showEvent(event);
  // The first activation comes with the show, also where the platform activates no window.
  Form_Activate();
}

// Serves both condition grids: the lookup name tells which list the picker opens, and the grid is
// the one that Annulla empties.
void frmCCSqlArea::gridToolClick(ui::FlexGrid* grid, ui::ToolBands*, const QString& tool,
                                 const QString& lookup) {
  if (tool == QLatin1String("Seleziona")) {
    pickers::SeekXXX(lookup, this);
  } else if (tool == QLatin1String("Annulla")) {
    // Only the heading is left, so there is nothing to clear and the user gets message 4 instead.
    if (grid->Rows() <= 1) {
      core::ListCard::showMessage(4);
      return;
    }
    clearGrid(grid);
  }
}

// Keeps the heading row, the state in which the constructor left the grid.
void frmCCSqlArea::clearGrid(ui::FlexGrid* grid) { grid->setRows(1); }

// Appends the clicked category to Text2 as "+" and its TIPO. The same category may be added twice,
// which only repeats a pattern in the condition.
void frmCCSqlArea::DBCombo1_Click(int row) {
  core::runProcedure(QStringLiteral("Sect. DBCombo1_Click()"), [&] {
    const db::RecordsetPtr rs = DatCat->recordset();
    // The click is ignored while the list has no open recordset or when the row lies outside it.
    if (!rs || !rs->isOpen() || row < 0 || row >= rs->RecordCount()) return;
    // List rows count from 0 and recordset positions from 1, so the first entry, row 0, is
    // position 1.
    rs->setAbsolutePosition(row + 1);
    if (Text2->text().trimmed().size() > kMaxCategories) {
      core::ListCard::showMessage(9);
      return;
    }
    Text2->setText(Text2->text() + QLatin1Char('+') +
                   rs->field(QStringLiteral("TIPO")).Value().toString().trimmed());
  });
}

// Removes the last category by cutting five characters, the "+" and a type of four: "+A001+B002"
// becomes "+A001". A type of another length would need a different cut. A text shorter than five
// characters becomes empty.
void frmCCSqlArea::Command2_Click() {
  const QString text = Text2->text().trimmed();
  if (text.isEmpty()) return;
  Text2->setText(text.left(std::max<qsizetype>(0, text.size() - 5)));
}

// Collects the terms in a list and joins them with AND, so a term that contains OR must bring its
// own brackets. With the flag at 99, the blocked choice on "NO" and nothing else chosen, the
// result is "CODNUM >= 0 AND BLOCCATO = 0".
void frmCCSqlArea::CCSqlSekk() {
  core::runProcedure(QStringLiteral("Sect. CCSqlSekk()"), [&] {
    QStringList terms;
    // Position of the call-back range in the list, or -1 when there is none.
    int rangeTerm = -1;
    // 1. Interest.
    const QString op = Check6->isChecked() ? QStringLiteral("<>") : QStringLiteral("=");
    const std::pair<QRadioButton*, int> interests[] = {
        {Option10, 1}, {Option8, 2}, {Option9, 3}, {Option2, 4}};
    for (const auto& [o, v] : interests)
      if (o->isChecked())
        terms << QStringLiteral("INTDIM ") + op + QLatin1Char(' ') + QString::number(v);
    // 2. Last contact.
    const std::pair<QRadioButton*, int> kinds[] = {
        {Option3, 0}, {Option4, 1}, {Option5, 2}, {Option6, 3}};
    // "Tutti" is missing from the table on purpose of the result: with it chosen no term is added
    // and each kind of contact passes.
    for (const auto& [o, v] : kinds)
      if (o->isChecked()) terms << QStringLiteral("ULTCONTAT = ") + QString::number(v);
    // 3. Call back.
    if (Option16->isChecked()) terms << QStringLiteral("DARISENT = 1");
    if (Option17->isChecked()) terms << QStringLiteral("DARISENT = 2");
    if (Option18->isChecked()) {
      // Without a start date the option asks for the ABREVE mark; with one it asks for a DATARICH
      // inside the two dates.
      if (dateDigits(MaskEdBox100).isEmpty()) {
        terms << QStringLiteral("ABREVE = 1");
      } else {
        // The size before the append is the index of the new term. Later terms are added behind
        // it, so the index still holds when the range is taken out at the end.
        rangeTerm = int(terms.size());
        terms << dateRange(QStringLiteral("DATARICH"), MaskEdBox100, MaskEdBox101);
      }
    }
    // 4.
    if (Check1->isChecked()) terms << QStringLiteral("PIUTARDI = 1");
    if (Check4->isChecked()) terms << QStringLiteral("BLOCCATO = 1");
    // 5. Sending.
    const bool sendNot = Check5->isChecked();
    // Here (NOT) changes the compared value from 1 to 0 instead of the operator, so a row with a
    // null in the column matches neither way.
    const QString w = sendNot ? QStringLiteral("0") : QStringLiteral("1");
    if (Option13->isChecked())
      terms << QStringLiteral("(SENDFAXAUTO = ") + w + QStringLiteral(" OR RESENDFAX = ") + w +
                   QLatin1Char(')');
    if (Option23->isChecked()) terms << QStringLiteral("SENDMAIL = ") + w;
    if (Option14->isChecked()) terms << QStringLiteral("SENDPOSTA = ") + w;
    // INVDOC1 is compared the opposite way from the rest of the frame: 0 when the option is
    // chosen, 1 when (NOT) is ticked as well.
    if (Option20->isChecked())
      terms << QStringLiteral("INVDOC1 = ") + (sendNot ? QStringLiteral("1") : QStringLiteral("0"));
    if (Option28->isChecked()) terms << QStringLiteral("INVDOC = ") + w;
    if (Option19->isChecked()) terms << QStringLiteral("PROSSINC = ") + w;
    if (Option32->isChecked()) terms << QStringLiteral("RIPASS = ") + w;
    // 6. Agent; 7. town; 8. province.
    if (const QString v = typed(MaskEdBox3); !v.isEmpty())
      terms << (Check2->isChecked()
                    ? QString(QStringLiteral("(REFERENTE IS NULL OR UPPER(REFERENTE) <> ") +
                              sql::quoteText(v.toUpper()) + QLatin1Char(')'))
                    : QString(QStringLiteral("UPPER(RTRIM(REFERENTE)) LIKE ") +
                              sql::quoteText(v.toUpper() + QLatin1Char('%'))));
    // As with the agent above, the plain form matches the beginning of the text and the negated
    // form excludes only an exact match. The negated form names null explicitly, because in SQL
    // "<>" is not true for null and contacts without a town would drop out.
    if (const QString v = typed(MaskEdBox5); !v.isEmpty())
      terms << (Check3->isChecked() ? QString(QStringLiteral("(LOCALITA IS NULL OR LOCALITA <> ") +
                                              sql::quoteText(v) + QLatin1Char(')'))
                                    : QString(QStringLiteral("LOCALITA LIKE ") +
                                              sql::quoteText(v + QLatin1Char('%'))));
    if (const QString v = typed(MaskEdBox4); !v.isEmpty())
      terms << QStringLiteral("PROVINCIA = ") + sql::quoteText(v);
    // 9. Postcode: a range compares as many leading characters as each end has.
    const QString from = typed(MaskEdBox10), to = typed(MaskEdBox11);
    // Typing 20 and 201 gives SUBSTR(CAP, 1, 2) >= '20' and SUBSTR(CAP, 1, 3) <= '201'. Postcode
    // 20199 passes, since its first three characters equal the end; compared whole, as text, it
    // would come after '201' and be lost. A start alone becomes a prefix search, and an end alone
    // adds nothing.
    if (!from.isEmpty() && !to.isEmpty())
      terms << QStringLiteral("SUBSTR(CAP, 1, ") + QString::number(from.size()) +
                   QStringLiteral(") >= ") + sql::quoteText(from) +
                   QStringLiteral(" AND SUBSTR(CAP, 1, ") + QString::number(to.size()) +
                   QStringLiteral(") <= ") + sql::quoteText(to);
    else if (!from.isEmpty())
      terms << QStringLiteral("CAP LIKE ") + sql::quoteText(from + QLatin1Char('%'));
    // 10. Country; 11. priority.
    if (const QString v = typed(MaskEdBox2); !v.isEmpty())
      terms << QStringLiteral("NAZIONE LIKE ") + sql::quoteText(v + QLatin1Char('%'));
    // The priority in its stored form, and as contacts of another language hold it.
    if (const QString v = ui::currentStored(Combo4).trimmed(); !v.isEmpty())
      terms << QStringLiteral("(PRIORITA IS NOT NULL AND ") +
                   core::CodedCondition(QStringLiteral("PRIORITA"), 21, v) + QLatin1Char(')');
    // 12. The numeric flag: 99 for any.
    const int flag = typed(MaskEdBox21).isEmpty() ? 0 : typed(MaskEdBox21).toInt();
    terms << (flag == 99 ? QStringLiteral("CODNUM >= 0")
                         : QStringLiteral("CODNUM = ") + QString::number(flag));
    // 13. Blocked: "Bloccato" ticked asks for the blocked contacts, which the combo's "NO"
    // would leave out again.
    if (Combo1->currentIndex() >= 0 && !Check4->isChecked())
      terms << QStringLiteral("BLOCCATO = ") + QString::number(Combo1->currentIndex());
    // 14. Dates.
    if (!dateDigits(MaskEdBox7).isEmpty() && !dateDigits(MaskEdBox8).isEmpty())
      terms << dateRange(
          Option11->isChecked() ? QStringLiteral("DATACONT") : QStringLiteral("DATA"), MaskEdBox7,
          MaskEdBox8);
    // 15.
    if (Check18->isChecked()) terms << QStringLiteral("XACQ = 1");
    if (Check17->isChecked()) terms << QStringLiteral("XDAACQ = 1");
    // 16. Flags with their negation.
    const std::tuple<QCheckBox*, QCheckBox*, const char*> negated[] = {
        {Check11, Check15, "BANNER"},
        {Check14, Check12, "FRANC"},
        {Check8, Check7, "CHIUSO"},
        {Check9, Check10, "VERIFICA"},
        {Check13, Check16, "FSVISIT"}};
    // Either box of a pair is enough for a term, and the negation wins when both are ticked:
    // Check9 alone gives "VERIFICA = 1", with Check10 "VERIFICA <> 1".
    for (const auto& [flagBox, notBox, column] : negated)
      if (flagBox->isChecked() || notBox->isChecked())
        terms << QLatin1String(column) +
                     (notBox->isChecked() ? QStringLiteral(" <> 1") : QStringLiteral(" = 1"));
    // 17. Extra flags.
    for (size_t i = 0; i < 4; ++i)
      if (XC1[i]->isChecked())
        terms << ui::Tag(XC1[i]) +
                     (XCC1[i]->isChecked() ? QStringLiteral(" <> 1") : QStringLiteral(" = 1"));
    // 18. Typologies and groups.
    const std::pair<ui::FlexGrid*, const char*> grids[] = {{FGridFA, "TIPANA"},
                                                           {FGridFB, "GRUPPO_MRC"}};
    for (const auto& [g, column] : grids) {
      // A grid holding only its heading adds no term; an empty one in the list would leave two
      // ANDs in a row.
      if (g->Rows() <= 1) continue;
      bool exclude = false;
      QString term;
      core::QryMSFlexGrid(609, g, exclude, QLatin1String(column), QStringLiteral("'"), term);
      terms << term;
    }
    // 19. Category types, consumed as they are read.
    QString categories = Text2->text().trimmed();
    if (!categories.isEmpty()) {
      QStringList patterns;
      // "+A001+B002" becomes (TIPOCAT LIKE '%+A001%' OR TIPOCAT LIKE '%+B002%'). The "+" in the
      // pattern ties the match to the start of a stored code, and the brackets keep the OR from
      // breaking up the surrounding ANDs.
      for (const QString& code : categories.split(QLatin1Char('+'), Qt::SkipEmptyParts))
        patterns << QStringLiteral("TIPOCAT LIKE ") +
                        sql::quoteText(QStringLiteral("%+") + code + QLatin1Char('%'));
      terms << QLatin1Char('(') + patterns.join(QStringLiteral(" OR ")) + QLatin1Char(')');
      // The other controls keep their values, so a second search from the same window starts
      // without categories but with the rest as before.
      Text2->clear();
    }
    // apsql must be joined before the range is removed, since both strings come from the same
    // list.
    apsql = terms.join(QStringLiteral(" AND "));
    if (rangeTerm >= 0) terms.removeAt(rangeTerm);
    CndSQL = terms.join(QStringLiteral(" AND "));
  });
}

// Esc leaves in the same way as the Uscita tool. F2 only hides the window and does not call
// CCSqlSekk, so apsql and CndSQL keep their present values.
void frmCCSqlArea::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Uscita();
    return;
  }
  if (event->key() == Qt::Key_F2) {
    hide();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmCCSqlArea::unload() {
  // A cancelled dialog leaves no conditions and gives its caller's mark back.
  ui::SetTag(this, QString());
  core::ScaricaForm(QStringLiteral("frmCCSqlArea"));
}

// The name registered here is the same one that the constructor gives its base class and that
// unload passes to ScaricaForm; a change has to be made in all three places.
void registerSearchDialog() { core::registerWindow<frmCCSqlArea>(QStringLiteral("frmCCSqlArea")); }

}  // namespace crm
