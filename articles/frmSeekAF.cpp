/*
 * Lists the suppliers of an article with their prices, edits one of them on a card, and confirms a
 * supplier either into the article window or, in line mode, through ApplicaListino. The card's
 * boxes are bound to the current row of DatSeekAF_; leaving a box checks it, recomputes the net
 * price of its level and shows the row again. The hidden label vrf1_ carries the article number
 * that the queries use, so it must be filled before the window works. The caption of the confirm
 * tool holds the mode, and readOnly_, set by SiNoMod, blocks changes to the supplier rows.
 */
#include "articles/frmSeekAF.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/lookups.h"
#include "core/windows/windows.h"
#include "docengine/prices.h"
#include "office/docfiles.h"
#include "office/frmGestDocc.h"
#include "pickers/docnote.h"
#include "pickers/seekcf.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const QString kBand = QStringLiteral("Principale");
// These four values are passed to both DocAllegati and DocCmdCancC. They must stay equal in the
// two calls, or deleting a supplier would look for documents in another place than the one where
// they were attached.
const QString kArea = QStringLiteral("204");
const QString kDatabase = QStringLiteral("ARTICOLI");
const QString kTable = QStringLiteral("tbDocc");
const QString kKind = QStringLiteral("F");
// Zero-based position of the combo entry that follows the four price levels.
constexpr int kLastPriceItem = 4;
// The one error number that passing3426 swallows.
constexpr int kPassedOver = 3426;

struct AfTool {
  const char* name;
  const char* caption;
  const char* toolTip;
};
// Code reaches these tools by position as well as by name: 0 and 1 are closed while the card is
// open, 2 is the price list combo and 5 the confirm tool, whose caption lineMode reads. New tools
// belong at the end unless those numbers change too.
const AfTool kTools[] = {{"Fornitori", "Fornitore", "Fornitori"},
                         {"Cancella", "Cancella", "Cancella"},
                         {"Listino Acquisto", "Listino Acquisto", "Listino di acquisto"},
                         {"Allegati", "Add-On", "&Documenti Allegati"},
                         {"Note", "Note", "Note"},
                         {"Conferma Listino", "Ok", "Conferma"},
                         {"Uscita", "Uscita", "Uscita (Esc)"}};

struct AfColumn {
  const char* caption;
  const char* field;
  const char* format;
};
// The positions matter: 2 and 12 carry the picker buttons, as kSupplierColumn and kCustomerColumn
// say, and pickCounterparty returns to 3. CODICE1 feeds two columns, the first and the one
// captioned "Codice For.".
const AfColumn kColumns[] = {{"CODICE1", "CODICE1", ""},
                             {"*", "CNT", ""},
                             {"Cod.", "CODICE_CF", ""},
                             {"Fornitore", "NOMINATIVO", ""},
                             {"1° Listino", "PREZZ_LIST", "#,###.#0"},
                             {"Sc.%", "SCONTO", "##.#0"},
                             {"2°Sc.%", "SCONTO200", "##.#0"},
                             {"3°Sc.%", "SCONTO204", "##.#0"},
                             {"Acquisto", "PREZZ_ACQU", "#,###.#0"},
                             {"Inizio Val.", "DATA", "0#-##-##"},
                             {"Fine Val.", "DATAF", "0#-##-##"},
                             {"Codice For.", "CODICE1", ""},
                             {"Rif. Cl.", "CODICE_CFC", ""}};
constexpr int kSupplierColumn = 2;
constexpr int kCustomerColumn = 12;

// The working date as the level-2-to-4 and availability dates keep it.
QString maskedWorkingDate() {
  return core::Format(QVariant(core::session().DataLogin), QStringLiteral("0#-##-##"));
}

// A step of the confirmation: error 3426 lets the next step run.
template <class Step>
void passing3426(Step step) {
  // An exception leaves the step where it was raised, so the rest of that step is lost and just
  // the following steps still run. Any other error number is thrown on and ends the confirmation.
  try {
    step();
  } catch (const core::RuntimeError& e) {
    if (e.number() != kPassedOver) throw;
  }
}

ui::MaskEdBox* newBox(QWidget* parent, const QString& name, const QString& mask = QString()) {
  auto* b = new ui::MaskEdBox(parent, name);
  if (!mask.isEmpty()) b->setMask(mask);
  return b;
}

}  // namespace

// Level 1 has no minimum quantity, hence the empty name; the callers here start at level 2, which
// gives ACQ2B.
QString frmSeekAF::quantityColumn(int level) {
  return level == 1 ? QString() : QStringLiteral("ACQ%1B").arg(level);
}
// The first level has an irregular name and the others a number: level 1 is PREZZ_LIST, level 3 is
// PREZZ_LIS3. netColumn follows the same pattern.
QString frmSeekAF::listColumn(int level) {
  return level == 1 ? QStringLiteral("PREZZ_LIST") : QStringLiteral("PREZZ_LIS%1").arg(level);
}
// The first discount is SCONTO, then SCONTO2 to SCONTO4. The second takes 200 to 203 and the third
// 204 to 207, so level 3 uses SCONTO3, SCONTO202 and SCONTO206.
QString frmSeekAF::discountColumn(int level, int which) {
  if (which == 0)
    return level == 1 ? QStringLiteral("SCONTO") : QStringLiteral("SCONTO%1").arg(level);
  return QStringLiteral("SCONTO%1").arg(level + (which == 1 ? 199 : 203));
}
QString frmSeekAF::netColumn(int level) {
  return level == 1 ? QStringLiteral("PREZZ_ACQU") : QStringLiteral("PREZZ_ACQ%1").arg(level);
}

frmSeekAF::frmSeekAF(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmSeekAF"),
                           QStringLiteral("Elenco Fornitori")) {
  resize(900, 560);
  auto* layout = new QVBoxLayout(this);
  ActiveBar21_ = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21_->addBand(kBand, ui::BandKind::ToolBar);
  for (const AfTool& t : kTools) {
    ui::ToolSpec spec;
    spec.caption = QString::fromUtf8(t.caption);
    spec.toolTip = QString::fromUtf8(t.toolTip);
    // The price list tool is a combo: entries 1 to 4 are the price levels, and the fifth, with its
    // text from ElabLingArt, is the last price that comboChanged looks up.
    if (QLatin1String(t.name) == QLatin1String("Listino Acquisto")) {
      spec.type = ui::ToolType::Combo;
      QString text, codeText;
      int code = 0;
      spec.items = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                    QStringLiteral("4"), core::ElabLingArt(176, text, codeText, code)};
    }
    band->addTool(QString::fromUtf8(t.name), spec);
  }
  core::ActBarIco(ActiveBar21_, kBand,
                  {QStringLiteral("Fornitori,Supplier"), QStringLiteral("Allegati,AddOn")}, 2);
  core::ActBarIco(ActiveBar21_, kBand,
                  {QStringLiteral("Cancella,Delete"), QStringLiteral("Note,Default"),
                   QStringLiteral("Conferma Listino,Select"), QStringLiteral("Uscita,Exit")},
                  0);
  connect(ActiveBar21_, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });
  connect(ActiveBar21_, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString&) { comboChanged(); });

  // Never shown: these labels store values as text. vrf1_ holds the article number, and vrf_ equal
  // to "0" makes unload leave the register of open forms alone.
  vrf_ = new QLabel(this);
  vrf1_ = new QLabel(this);
  vrf8 = new QLabel(this);
  for (QLabel* l : {vrf_, vrf1_, vrf8}) l->hide();
  vrf_->setObjectName(QStringLiteral("vrf"));
  vrf1_->setObjectName(QStringLiteral("vrf1"));
  vrf8->setObjectName(QStringLiteral("vrf8"));
  DatSeekAF_ = new db::DataControl(this, QStringLiteral("DatSeekAF"));
  DatCF_ = new db::DataControl(this, QStringLiteral("DatCF"));

  auto* top = new QHBoxLayout;
  MaskEdBox7_ = newBox(this, QStringLiteral("MaskEdBox7"), QStringLiteral("#########"));
  MaskEdBox7_->setToolTip(QStringLiteral("Ricerca per ..."));
  // The customer filter starts switched off. listMoved takes the enabled state of this box as the
  // sign that the customer's name is to be shown beside it.
  MaskEdBox7_->setEnabled(false);
  LabelList = ui::newLabel(this, QStringLiteral("LabelList"), QStringLiteral(" "));
  top->addWidget(MaskEdBox7_);
  top->addWidget(LabelList, 1);
  layout->addLayout(top);

  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;
  auto* listLayout = new QVBoxLayout(tabs.list);
  GridSeekAF_ = new ui::DataGrid(tabs.list, QStringLiteral("GridSeekAF"));
  for (int i = 0; i < int(std::size(kColumns)); ++i) {
    GridSeekAF_->Columns().Add(i).setDataField(QString::fromLatin1(kColumns[i].field));
    GridSeekAF_->Columns()[i].setCaption(QString::fromUtf8(kColumns[i].caption));
    if (*kColumns[i].format)
      GridSeekAF_->Columns()[i].setNumberFormat(QString::fromLatin1(kColumns[i].format));
  }
  GridSeekAF_->Columns()[kSupplierColumn].setButton(true);
  GridSeekAF_->Columns()[kCustomerColumn].setButton(true);
  GridSeekAF_->setDataSource(DatSeekAF_);
  listLayout->addWidget(GridSeekAF_, 1);
  buildDetail(tabs.card);

  core::ListCard::Hooks hooks;
  // Built at the moment of the call, so it names the row that is current then. A current row is
  // required, since the recordset is used without a test.
  hooks.lockSql = [this]() -> QString {
    return QStringLiteral("SELECT * FROM tbArtForn WHERE SQZ = ") +
           db::sql::number(list()->field(QStringLiteral("SQZ")).toLongLong());
  };
  hooks.keyField = []() -> QString { return QStringLiteral("SQZ"); };
  // Adding and deleting suppliers, tools 0 and 1, are closed while the card is open, because both
  // would move the list away from the row on the card. showValues is needed for the end date,
  // which no binding fills.
  hooks.cardTools = [this](bool card) {
    for (int i : {0, 1}) ActiveBar21_->band(kBand)->toolAt(i)->setEnabled(!card);
    showValues();
  };
  hooks.enterUnlocked = [this] { return readOnly_; };
  hooks.doubleClick = [this] {
    core::runProcedure(QStringLiteral("Sect. GridSeekAF_DblClick()"), [&] { Conferma(true); });
  };
  card_ = new core::ListCard(this, SSTab1, DatSeekAF_, GridSeekAF_, hooks);
  // Must follow buildDetail: it looks up the boxes in fields_, which is filled there.
  connectFields();
  LabelLast->hide();
}

frmSeekAF::~frmSeekAF() = default;

// Lays out the card row by row and fills fields_, the map from column name to bound box on which
// field, showValues and connectFields depend. It needs DatSeekAF_ to exist already.
void frmSeekAF::buildDetail(QWidget* page) {
  auto* grid = new QGridLayout(page);
  auto bound = [&](const QString& name, const QString& column, const QString& mask = QString()) {
    ui::MaskEdBox* b = newBox(page, name, mask);
    ui::FieldBinding::bind(b, DatSeekAF_, column);
    fields_.insert(column, b);
    return b;
  };
  int row = 0;
  // The label number comes from the grid position, row times 4 plus column, which keeps the names
  // distinct: row 1, column 2 gives Label6.
  auto labelled = [&](const char* caption, QWidget* w, int column = 0) {
    grid->addWidget(ui::newLabel(page, QStringLiteral("Label%1").arg(row * 4 + column),
                                 QString::fromUtf8(caption)),
                    row, column);
    grid->addWidget(w, row, column + 1);
  };
  labelled("Codice Fornitore", bound(QStringLiteral("MaskEdBox1"), QStringLiteral("CODICE1")));
  labelled("Quantità di riordino",
           bound(QStringLiteral("MaskEdBox2"), QStringLiteral("QUANT_RIOR")), 2);
  ++row;
  Check1 = new QCheckBox(QStringLiteral("Disponibile dal ..."), page);
  Check1->setObjectName(QStringLiteral("Check1"));
  ui::FieldBinding::bind(Check1, DatSeekAF_, QStringLiteral("DISP"));
  grid->addWidget(Check1, row, 0);
  grid->addWidget(
      bound(QStringLiteral("MaskEdBox5"), QStringLiteral("DATA2"), QStringLiteral("##-##-##")), row,
      1);
  Text1 = new QLineEdit(page);
  Text1->setObjectName(QStringLiteral("Text1"));
  ui::FieldBinding::bind(Text1, DatSeekAF_, QStringLiteral("NOTE"));
  labelled("Note", Text1, 2);
  ++row;
  auto* dates = new QHBoxLayout;
  ui::MaskEdBox* start = bound(QStringLiteral("MaskEdBox6"), QStringLiteral("DATA"));
  // This box has no binding and is not in fields_: showValues fills it from DATAF, and dataFLeft
  // writes it back.
  MaskEdBoxDataF = newBox(page, QStringLiteral("MaskEdBox8"), QStringLiteral("##-##-##"));
  dates->addWidget(start);
  dates->addWidget(MaskEdBoxDataF);
  grid->addWidget(
      ui::newLabel(page, QStringLiteral("LabelVal"), QStringLiteral("Inizio/Fine Validità")), row,
      0);
  grid->addLayout(dates, row, 1);
  grid->addWidget(
      bound(QStringLiteral("MaskEdBox9"), QStringLiteral("DATA1"), QStringLiteral("##-##-##")), row,
      3);
  ++row;
  const char* headings[] = {"Q.tà >=", "Listino", "Sc.%", "2°Sc.%", "3°Sc.%", "Totale"};
  for (int c = 0; c < 6; ++c)
    grid->addWidget(
        ui::newLabel(page, QStringLiteral("LabelH%1").arg(c), QString::fromUtf8(headings[c])), row,
        c);
  // The designed names of the list and net price boxes, which the opener formats.
  const char* listNames[] = {"MaskEdBox3", "MaskEdBox85", "MaskEdBox86", "MaskEdBox87"};
  const char* netNames[] = {"MaskEdBox4", "MaskEdBox91", "MaskEdBox92", "MaskEdBox93"};
  // Runs on through quantities and discounts together: level 1 takes 20 to 22, level 2 takes 23
  // for its quantity and 24 to 26 for its discounts, and level 4 ends at 34. The boxes from 40 on
  // are therefore free for the rows below.
  int n = 20;
  for (int level = 1; level <= 4; ++level) {
    ++row;
    if (level > 1)
      grid->addWidget(bound(QStringLiteral("MaskEdBox%1").arg(n++), quantityColumn(level)), row, 0);
    grid->addWidget(bound(QString::fromLatin1(listNames[level - 1]), listColumn(level)), row, 1);
    for (int d = 0; d < 3; ++d)
      grid->addWidget(bound(QStringLiteral("MaskEdBox%1").arg(n++), discountColumn(level, d)), row,
                      2 + d);
    grid->addWidget(bound(QString::fromLatin1(netNames[level - 1]), netColumn(level)), row, 5);
  }
  ++row;
  auto* offer = new QHBoxLayout;
  ui::MaskEdBox* note1 = bound(QStringLiteral("MaskEdBox40"), QStringLiteral("NOTE1"));
  ui::MaskEdBox* note2 = bound(QStringLiteral("MaskEdBox41"), QStringLiteral("NOTE2"));
  offer->addWidget(note1);
  offer->addWidget(note2);
  grid->addWidget(
      ui::newLabel(page, QStringLiteral("LabelOff"), QStringLiteral("Rif. Offerta fornitore")), row,
      0);
  grid->addLayout(offer, row, 1, 1, 3);
  ++row;
  ui::MaskEdBox* delivery = bound(QStringLiteral("MaskEdBox42"), QStringLiteral("DLVCND"));
  grid->addWidget(ui::newLabel(page, QStringLiteral("LabelDlv"),
                               QStringLiteral("Condizioni Consegna (Delivery Condition)")),
                  row, 0);
  grid->addWidget(delivery, row, 1, 1, 5);
  ++row;
  LabelLast = ui::newLabel(page, QStringLiteral("LabelLast"), QString());
  LabelLast->setToolTip(QStringLiteral("Ultimo prezzo di carico ..."));
  grid->addWidget(LabelLast, row, 0, 1, 3);
  grid->setRowStretch(row + 1, 1);
  // What SiNoMod leaves alone: the computed and fixed fields, the offer reference and the
  // delivery condition.
  fixedText_ = {start, note1, note2, delivery};
  // The net prices join the list because Ricalcola computes them; typed values would be
  // overwritten.
  for (int level = 1; level <= 4; ++level) fixedText_ << fields_.value(netColumn(level));
  // The start date and the four net prices are disabled here, and SiNoMod does not open them
  // again. The offer reference and the delivery condition stay enabled, even in a read-only
  // window.
  for (ui::MaskEdBox* b : fixedText_)
    if (b != note1 && b != note2 && b != delivery) b->setEnabled(false);
}

// Gives null for a column without a bound box. The callers here use the result at once, so they
// must name a column that buildDetail has bound.
ui::MaskEdBox* frmSeekAF::field(const QString& column) const { return fields_.value(column); }

// List prices of levels 1 to 4 come first, then the net prices, so the net price of level n stands
// at index n + 3.
QList<ui::MaskEdBox*> frmSeekAF::priceFields() {
  QList<ui::MaskEdBox*> boxes;
  for (int level = 1; level <= 4; ++level) boxes << field(listColumn(level));
  for (int level = 1; level <= 4; ++level) boxes << field(netColumn(level));
  return boxes;
}

db::RecordsetPtr frmSeekAF::list() const { return DatSeekAF_->recordset(); }

// Guards the direct uses of list(): a recordset that is missing, closed, empty or moved past its
// ends has no fields to read.
bool frmSeekAF::onRow() const {
  const db::RecordsetPtr rs = list();
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

// The mode is stored nowhere else: "Ok" on the confirm tool means line mode, which is also how the
// constructor leaves it. Changing or translating that caption changes what Conferma, filterLeft
// and listMoved do.
bool frmSeekAF::lineMode() const {
  return ActiveBar21_->band(kBand)->toolAt(5)->caption() == QLatin1String("Ok");
}

// The flag is set before the controls and outside runProcedure, so Conferma, newSupplier and
// deleteRow follow the new state even if a control step fails.
void frmSeekAF::SiNoMod(bool editable) {
  readOnly_ = !editable;
  core::runProcedure(QStringLiteral("Sect. SiNoMod()"), [&] {
    Check1->setEnabled(editable);
    Text1->setEnabled(editable);
    // The search covers the whole window, so it also switches the filter box MaskEdBox7_ and the
    // unbound end date. A caller that wants the filter in another state has to set it after this
    // call.
    for (ui::MaskEdBox* b : findChildren<ui::MaskEdBox*>())
      if (!fixedText_.contains(b)) b->setEnabled(editable);
    GridSeekAF_->Columns()[kSupplierColumn].setButton(editable);
    GridSeekAF_->Columns()[kCustomerColumn].setButton(editable);
    // Read-only rows of the article window confirm nothing; line mode confirms a price.
    if (!editable && !lineMode()) ActiveBar21_->band(kBand)->toolAt(5)->setEnabled(false);
  });
}

// Brings the boxes back in line with the row after code has written to its fields. The end date is
// filled separately, and only on the card with a current row; otherwise it stays empty.
void frmSeekAF::showValues() {
  for (ui::MaskEdBox* b : fields_)
    if (ui::FieldBinding* binding = ui::FieldBinding::of(b)) binding->showValue();
  MaskEdBoxDataF->clear();
  if (SSTab1->Tab() == 1 && onRow()) {
    const QVariant end = list()->field(QStringLiteral("DATAF")).Value();
    if (!end.isNull() && !end.toString().trimmed().isEmpty())
      MaskEdBoxDataF->setText(end.toString());
  }
  // Text placed by code must not pass for something typed.
  MaskEdBoxDataF->setModified(false);
}

void frmSeekAF::connectFields() {
  // Prices and discounts recompute their level; the minimum quantities are checked first.
  for (int level = 1; level <= 4; ++level) {
    // The net price is left out, as it is the result. The list price and the three discounts of a
    // level share one handler, since a change to one of them alters that level's net price.
    QList<ui::MaskEdBox*> boxes{field(listColumn(level))};
    for (int d = 0; d < 3; ++d) boxes << field(discountColumn(level, d));
    for (ui::MaskEdBox* b : boxes)
      core::onLostFocus(
          b, [this, b, level] { priceEdited(b, level); }, core::FocusRun::AfterMove);
    if (level > 1) {
      ui::MaskEdBox* q = field(quantityColumn(level));
      core::onLostFocus(
          q,
          [this, q, level] {
            // Nothing happens unless the card is open and something was typed, so tabbing through
            // the boxes leaves the row unchanged.
            if (SSTab1->Tab() != 1 || !q->isModified()) return;
            core::runProcedure(QStringLiteral("Sect. MaskEdBox_LostFocus()"), [&] {
              // A result other than 0 means that the number was refused. The modified mark is then
              // still set, so the box is checked again the next time it is left.
              if (core::VerifCampoNum(q, QStringLiteral("0")) != 0) return;
              q->setModified(false);
              if (quantityInOrder(level)) Ricalcola(level);
              core::VrfSSTab0(2, SSTab1, q);
            });
          },
          core::FocusRun::AfterMove);
    }
  }
  ui::MaskEdBox* reorder = field(QStringLiteral("QUANT_RIOR"));
  core::onLostFocus(
      reorder,
      [this, reorder] {
        if (reorder->isModified()) core::VerifCampoNum(reorder, QStringLiteral("1"));
        core::VrfSSTab0(2, SSTab1, reorder);
      },
      core::FocusRun::AfterMove);
  for (const QString& c : {QStringLiteral("DATA1"), QStringLiteral("DATA2")}) {
    ui::MaskEdBox* b = field(c);
    core::onLostFocus(b, [this, b] {
      // An empty date is accepted without a check. Otherwise a result of 0 means that the date was
      // refused, and the focus goes back to the box.
      if (SSTab1->Tab() != 1 || !b->isModified() || b->ClipText().trimmed().isEmpty()) return;
      if (core::VerifMaskData(b, false, 1, false) == 0) b->setFocus();
    });
  }
  core::onLostFocus(
      MaskEdBoxDataF, [this] { dataFLeft(); }, core::FocusRun::AfterMove);
  core::onLostFocus(
      Text1, [this] { core::VrfSSTab0(2, SSTab1, Text1); }, core::FocusRun::AfterMove);
  // QCheckBox::clicked comes from the user and not from setChecked, so moving to another row does
  // not stamp a date. Ticking and unticking both set DATA2 to the working date.
  connect(Check1, &QCheckBox::clicked, this, [this] {
    if (SSTab1->Tab() != 1 || !onRow()) return;
    list()->field(QStringLiteral("DATA2")) = maskedWorkingDate();
    showValues();
    core::VrfSSTab0(2, SSTab1, Check1);
  });
  core::onLostFocus(
      MaskEdBox7_, [this] { filterLeft(); }, core::FocusRun::AfterMove);
  connect(DatSeekAF_, &db::DataControl::moveComplete, this, [this](int) { listMoved(); });
  connect(GridSeekAF_, &ui::DataGrid::buttonClick, this, [this](int column) {
    core::runProcedure(QStringLiteral("Sect. GridSeekAF_ButtonClick()"),
                       [&] { pickCounterparty(column); });
  });
}

// Returns true only when the number was accepted and the level recomputed. The modified mark is
// cleared before Ricalcola, which rewrites the boxes, so leaving the box again without typing does
// not compute twice.
bool frmSeekAF::priceEdited(ui::MaskEdBox* box, int level) {
  if (SSTab1->Tab() != 1 || !box->isModified()) return false;
  bool done = false;
  core::runProcedure(QStringLiteral("Sect. MaskEdBox_LostFocus()"), [&] {
    if (core::VerifCampoNum(box, QStringLiteral("0")) != 0) return;
    box->setModified(false);
    Ricalcola(level);
    core::VrfSSTab0(2, SSTab1, box);
    done = true;
  });
  return done;
}

// Checks the quantity of one level against its neighbours, where 0 stands for a level not in use.
// With 10 at level 2 and 5 at level 3, leaving level 2 gives message 263, sets ACQ2B to 0 and
// returns false. The numbers are read from the row, so the binding must have written the typed
// value by then.
bool frmSeekAF::quantityInOrder(int level) {
  db::Recordset& r = *list();
  const double q2 = r(QStringLiteral("ACQ2B")).toDouble();
  const double q3 = r(QStringLiteral("ACQ3B")).toDouble();
  const double q4 = r(QStringLiteral("ACQ4B")).toDouble();
  int message = 0;
  if (level == 2 && q3 != 0 && q2 > q3) message = 263;
  if (level == 3 && q3 != 0 && ((q4 != 0 && q3 > q4) || q3 <= q2)) message = 264;
  if (level == 4 && q4 != 0 && q4 < q3) message = 265;
  if (message == 0) return true;
  core::ListCard::showMessage(message);
  r(quantityColumn(level)) = 0;
  ui::MaskEdBox* b = field(quantityColumn(level));
  // The box is refreshed from the zeroed field before its text is selected; the other way round
  // the selection would cover the refused number.
  showValues();
  b->selectAll();
  b->setFocus();
  return false;
}

// Computes the net price of a level from its list price and three discounts. The discounts are
// chained: each call starts from the result the previous one left in the net column, so they
// compound and are not added up. The order of the calls therefore matters, and just the last one
// passes the session's number of decimals.
void frmSeekAF::Ricalcola(int level) {
  db::Recordset& r = *list();
  const core::Session& s = core::session();
  // A price without a minimum quantity has no meaning above level 1. If 12 is typed as the list
  // price of level 3 while ACQ3B is 0, the list price goes back to 0 here, and the net price below
  // starts from 0.
  if (level > 1) {
    for (int l = 2; l <= 4; ++l)
      if (r(quantityColumn(l)).toDouble() == 0) r(listColumn(l)) = 0;
    r(QStringLiteral("DATA1")) = maskedWorkingDate();
  }
  const QString net = netColumn(level);
  r(net) = docengine::CalcTotIvato(1, r(listColumn(level)).toDouble(),
                                   r(discountColumn(level, 0)).toDouble(), 0);
  r(net) = docengine::CalcTotIvato(1, r(net).toDouble(), r(discountColumn(level, 1)).toDouble(), 0);
  r(net) = docengine::CalcTotIvato(1, r(net).toDouble(), r(discountColumn(level, 2)).toDouble(),
                                   s.NumDecD);
  // Level 1 has its own date, DATA; the levels above it share DATA1.
  if (level == 1) r(QStringLiteral("DATA")) = s.DataLogin;
  showValues();
}

void frmSeekAF::dataFLeft() {
  if (SSTab1->Tab() != 1 || !onRow()) return;
  core::runProcedure(QStringLiteral("Sect. MaskEdBox8_LostFocus()"), [&] {
    const QString typed = MaskEdBoxDataF->ClipText().trimmed();
    const QVariant stored = list()->field(QStringLiteral("DATAF")).Value();
    const QString current = stored.isNull() ? QString() : stored.toString().trimmed();
    // Leaving the box without a change must not touch the row, so typed and stored text are
    // compared first.
    if (typed == current) return;
    // Stays null when the box was emptied, which removes the end of validity from the row.
    QVariant value;
    if (!typed.isEmpty()) {
      if (core::VerifMaskData(MaskEdBoxDataF, false, 1, false) == 0) {
        MaskEdBoxDataF->setFocus();
        return;
      }
      value = typed;
    }
    core::VrfSSTab0(2, SSTab1, MaskEdBoxDataF);
    list()->field(QStringLiteral("DATAF")) = value;
  });
}

// Reloads the article's suppliers, limited to one customer's reference when a number is typed. It
// works on the list tab and outside line mode.
void frmSeekAF::filterLeft() {
  if (SSTab1->Tab() != 0 || lineMode()) return;
  // Empty text converts to 0, which means no filter.
  const qlonglong customer = MaskEdBox7_->ClipText().trimmed().toLongLong();
  const QString shown = QString::number(customer);
  // Saves a query when no filter is typed and none is in force. If customer 45 was filtered and
  // the box is then emptied, the query does run, without the customer condition, and brings back
  // the full list.
  if (customer <= 0 && (filterShown_.isEmpty() || filterShown_ == QLatin1String("0"))) return;
  core::runProcedure(QStringLiteral("Sect. MaskEdBox7_LostFocus()"), [&] {
    QString sql = QStringLiteral("SELECT * FROM tbArtForn WHERE NUMERO = ") +
                  db::sql::number(vrf1_->text().toLongLong());
    if (customer > 0) sql += QStringLiteral(" AND CODICE_CFC = ") + db::sql::number(customer);
    sql += QStringLiteral(" ORDER BY NOMINATIVO");
    QString order;
    core::QueryDB2(DatSeekAF_, QString(), sql, order);
    // Recorded after the query, so if that fails the filter last loaded stays on record.
    filterShown_ = shown;
  });
}

void frmSeekAF::listMoved() {
  if (lineMode() || !MaskEdBox7_->isEnabled()) return;
  // Blanked before the lookup, so the name of the previous row's customer cannot remain beside a
  // row that has none.
  LabelList->setText(QStringLiteral(" "));
  if (!onRow()) return;
  const qlonglong customer = list()->field(QStringLiteral("CODICE_CFC")).toLongLong();
  // DatCF_ must already have been given a recordset; until then the name is not looked up.
  if (customer == 0 || !DatCF_->recordset()) return;
  core::runProcedure(QStringLiteral("Sect. DatSeekAF_MoveComplete()"), [&] {
    QString sql = QStringLiteral("SELECT NOMINATIVO FROM tbClienti WHERE CODICE = ") +
                  db::sql::number(customer);
    QString order;
    core::QueryDB2(DatCF_, QString(), sql, order);
    const db::RecordsetPtr rs = DatCF_->recordset();
    if (rs && !rs->eof())
      LabelList->setText(rs->field(QStringLiteral("NOMINATIVO")).toString().trimmed());
  });
}

// Handles the buttons of the supplier and customer columns. SeekCF is given no row and returns
// nothing here, so the choice is read back from the current row of the list.
void frmSeekAF::pickCounterparty(int column) {
  if (!onRow() || (column != kSupplierColumn && column != kCustomerColumn)) return;
  if (column == kSupplierColumn) {
    pickers::SeekCF(QStringLiteral("F"), QStringLiteral("1"));
  } else {
    // Kept for comparison after the picker: with 45 stored, choosing 46 leaves 46, while closing
    // the picker or choosing 45 again sets the reference to 0. The current row is tested again,
    // because the picker may have moved the list.
    const qlonglong before = list()->field(QStringLiteral("CODICE_CFC")).toLongLong();
    pickers::SeekCF(QStringLiteral("C"), QStringLiteral("1"));
    // Picking nothing new on a set reference removes it.
    if (before > 0 && onRow() && list()->field(QStringLiteral("CODICE_CFC")).toLongLong() == before)
      core::AggRecAdo(1, list(), QStringLiteral("CODICE_CFC"), 0);
  }
  GridSeekAF_->setCol(3);
  GridSeekAF_->setFocus();
}

// Makes the current supplier the article's chosen one in three steps: clear the marks, copy the
// prices, mark the row. Each step is wrapped separately so that error 3426 in one does not stop
// the next. In line mode the work goes to ApplicaListino instead, and a double click makes no
// difference in either mode.
void frmSeekAF::Conferma(bool doubleClick) {
  if (lineMode()) {
    (void)doubleClick;
    ApplicaListino();
    return;
  }
  if (readOnly_) return;
  if (!onRow()) {
    core::ListCard::showMessage(260);
    return;
  }
  const db::RecordsetPtr rs = list();
  const qlonglong article = vrf1_->text().toLongLong();
  // Read before the update, because Requery loses the position and Find needs the key to return to
  // this row. If the row is not found, the recordset stands at its end and the two steps below do
  // nothing.
  const qlonglong key = rs->field(QStringLiteral("SQZ")).toLongLong();
  passing3426([&] {
    // The marks of all the article's suppliers are blanked first, so that at most one "x" remains
    // after the last step.
    core::EsegueExcRst(DatSeekAF_->ConnectionString(),
                       QStringLiteral("UPDATE tbArtForn SET CNT = ' ' WHERE NUMERO = ") +
                           db::sql::number(article));
    rs->Requery();
    rs->Find(QStringLiteral("SQZ = ") + db::sql::number(key));
  });
  passing3426([&] {
    // The article window is looked up among the open forms. When it is not open the copy is
    // skipped, but the supplier is still marked.
    db::DataControl* articles = core::dataControl(core::formAperti().find(QStringLiteral("Uno")),
                                                  QStringLiteral("DatArticol"));
    if (!articles || !articles->recordset() || rs->eof()) return;
    db::Recordset& a = *articles->recordset();
    db::Recordset& r = *rs;
    QStringList copied{QStringLiteral("CODICE_CF"), QStringLiteral("PREZZ_LIST"),
                       QStringLiteral("SCONTO"), QStringLiteral("SCONTO200"),
                       QStringLiteral("SCONTO204")};
    // Adds five columns for each level from 2 to 4 to the five above, 20 in all. The names are
    // used on both recordsets, so a column added here must exist in both tables.
    for (int level = 2; level <= 4; ++level) {
      copied << quantityColumn(level) << listColumn(level);
      for (int d = 0; d < 3; ++d) copied << discountColumn(level, d);
    }
    for (const QString& c : copied) a(c) = r(c).Value();
    // The level 1 net price goes into PREZZ_VEN1, the column that comboChanged reads as the last
    // price, and into PREZZ_ACQU below.
    a(QStringLiteral("PREZZ_VEN1")) = r(QStringLiteral("PREZZ_ACQU")).Value();
    // The date passes through text: it is formatted, parsed and then written in the session's
    // format. A date that cannot be read becomes an empty text.
    const QDate date = core::ReadDateText(
        core::Format(r(QStringLiteral("DATA")).Value(), QStringLiteral("0#-##-##")));
    a(QStringLiteral("DATA_ACQUI")) =
        date.isValid() ? core::Format(date, core::session().FmtData6) : QString();
    a(QStringLiteral("PREZZ_ACQU")) = r(QStringLiteral("PREZZ_ACQU")).Value();
  });
  passing3426([&] {
    if (!rs->eof()) core::AggRecAdo(1, rs, QStringLiteral("CNT"), QStringLiteral("x"));
  });
}

// Adds a row for the article and lets the picker fill in the supplier. The first supplier of an
// article starts with the "x" mark and is confirmed at once; later ones start unmarked and wait
// for Conferma.
void frmSeekAF::newSupplier() {
  const db::RecordsetPtr rs = list();
  if (!rs || !rs->isOpen()) return;
  if (readOnly_) return;
  // Counted before AddNew, which would add the new row to the number.
  const bool first = rs->RecordCount() == 0;
  const core::Session& s = core::session();
  // Keeps activate from running AdoFormAct when the picker closes and this window becomes active
  // again, so the list stays on the new row. toolClick clears it afterwards.
  marked_ = true;
  const qlonglong article = vrf1_->text().toLongLong();
  rs->AddNew();
  db::Recordset& r = *rs;
  r(QStringLiteral("NUMERO")) = article;
  r(QStringLiteral("NOMINATIVO")) = s.AutoCda;
  r(QStringLiteral("DATA")) = s.DataLogin;
  r(QStringLiteral("QUANT_RIOR")) = 1;
  r(QStringLiteral("CNT")) = first ? QStringLiteral("x") : QStringLiteral(" ");
  rs->Update();
  // SeekCF is meant to work on the new row, so that row has to be current first.
  rs->MoveLast();
  pickers::SeekCF(QStringLiteral("F"), QStringLiteral("1"));
  // Without a supplier code the picker was left empty-handed, and there are no prices worth
  // copying into the article.
  if (onRow() && rs->field(QStringLiteral("CNT")).toString() == QLatin1String("x") &&
      rs->field(QStringLiteral("CODICE_CF")).toLongLong() > 0)
    Conferma(false);
}

void frmSeekAF::deleteRow() {
  if (readOnly_ || !onRow() || !core::ListCard::askMessage(3)) return;
  const db::RecordsetPtr rs = list();
  // The documents attached to this article and supplier are dealt with first. A result other than
  // 0 stops here, so the row stays as long as its documents do.
  if (office::DocCmdCancC(kArea, kDatabase, kTable, kKind, vrf1_->text().toLongLong(),
                          rs->field(QStringLiteral("CODICE_CF")).toString()) != 0)
    return;
  rs->Delete();
  rs->Requery();
  // The bookmark may point to the row just deleted.
  card_->clearBookmark();
}

void frmSeekAF::toolClick(const QString& tool) {
  // Attachments and notes may be changed only from an open card whose fields are enabled. The
  // first list price box stands for the whole card, since SiNoMod switches it with the others.
  const bool editable = SSTab1->Tab() == 1 && field(listColumn(1))->isEnabled();
  core::runTool(
      tool,
      {{"Fornitori", [this] { newSupplier(); }},
       {"Cancella", [this] { deleteRow(); }},
       {"Allegati",
        [&] {
          if (!onRow()) return;
          marked_ = true;
          bool canEdit = editable;
          // On the card the documents are those of its supplier; from the list the supplier is
          // passed as 0.
          const QVariant supplier =
              SSTab1->Tab() == 1 ? list()->field(QStringLiteral("CODICE_CF")).Value() : QVariant(0);
          office::DocAllegati(kArea, kDatabase, kTable, kKind,
                              list()->field(QStringLiteral("NUMERO")).Value(), supplier, canEdit);
        }},
       {"Note",
        [&] {
          marked_ = true;
          bool canEdit = editable;
          pickers::DocNote(1, list(), QString(), nullptr, canEdit);
        }},
       {"Conferma Listino", [this] { Conferma(false); }},
       {"Uscita", [this] { hide(); }}},
      QStringLiteral("Sect. ActiveBar21_ToolClick()"));
  // Cleared after whichever tool has run, so the mark covers just the time in which a tool's own
  // window may be open.
  marked_ = false;
}

void frmSeekAF::comboChanged() {
  core::runProcedure(QStringLiteral("Sect. ActiveBar21_ComboSelChange()"), [&] {
    ui::Tool* combo = ActiveBar21_->band(kBand)->toolAt(2);
    const int index = combo->listIndex();
    // The same entry reported twice would otherwise repeat the query.
    if (index == comboIndex_) return;
    comboIndex_ = index;
    LabelLast->hide();
    // Choosing one of the four levels just hides the last price; the fifth entry looks it up.
    if (index != kLastPriceItem) return;
    db::RecordsetPtr rs;
    core::EsegueExcRst(DatSeekAF_->ConnectionString(),
                       QStringLiteral("SELECT PREZZ_VEN1 FROM tbArticoli WHERE NUMERO = ") +
                           db::sql::number(vrf1_->text().toLongLong()),
                       &rs);
    // An article that is not found shows 0.
    const double last = rs && !rs->eof() ? rs->field(QStringLiteral("PREZZ_VEN1")).toDouble() : 0;
    LabelLast->setText(core::Format(last, QStringLiteral("#,###.###0")));
    // The value shown, unrounded, for the line-mode confirmation.
    LabelLast->setProperty("lastPrice", last);
    LabelLast->show();
  });
}

void frmSeekAF::activate() {
  // Skipped while a tool has its own window open and while the card is in use, so that an
  // activation does not disturb the row being worked on.
  if (!marked_ && !card_->onCard()) core::AdoFormAct(0, DatSeekAF_);
  if (GridSeekAF_->isEnabled() && SSTab1->Tab() == 0) GridSeekAF_->setFocus();
}

void frmSeekAF::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  // Accepted in both cases, so that QDialog does not reject the window by itself. On the card Esc
  // goes back to the list through leaveCard; on the list it hides the window.
  event->accept();
  if (SSTab1->Tab() == 1)
    card_->leaveCard();
  else
    hide();
}

void frmSeekAF::closeEvent(QCloseEvent* event) {
  // The card has to be left through leaveCard first, otherwise the window would go with a row
  // still being edited.
  if (SSTab1->Tab() == 1) {
    event->ignore();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

void frmSeekAF::unload() {
  if (vrf_->text() != QLatin1String("0")) {
    // The key is looked up because nothing here fixes the one under which the window was
    // registered. An empty key means that it is not in the register. The card is released in
    // either case.
    const QString key = core::formAperti().keyOf(this);
    if (!key.isEmpty()) core::formAperti().discard(key, this);
  }
  card_->release();
}

// Makes the window available by name; unlike the other two windows it registers no opener here.
void registerSupplierPricesWindow() {
  core::registerWindow<frmSeekAF>(QStringLiteral("frmSeekAF"));
}

}  // namespace articles
