/*
 * Serves many small code tables with one window: the Tag says which table is shown, and most
 * choices here are made by comparing it. deriveTable turns the Tag into table_, key_ and order_
 * and has to run before they are read, so Nuovo, Cancella and Ordina call it first. The
 * core::ListCard in card_ handles locks, creation, removal and filters, and calls back through the
 * constructor's hooks for the lock statement, the key, the tools' state and the report. The card
 * starts with most controls hidden and unbound, so an opener has to show and bind what its table
 * uses.
 */
#include "parties/frmAXXX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "office/docoffice.h"
#include "parties/codetables.h"
#include "pickers/seekcf.h"
#include "pickers/seeklookups.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/stamprpt.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

using ui::newLabel;

namespace {

// The coded list of the VAT register kinds, in the order of their letters "V", "A", "C", "S".
constexpr int kRegisterKinds = 341;

// The tools of ActiveBarPrc by number (their position on the bar).
struct CodeTableTool {
  // The name is also what a click delivers, so it has to match the names in ActiveBarPrc_ToolClick
  // exactly.
  const char* name;
  const char* caption;
  // An empty string means no picture: the constructor then leaves the tool out of the picture
  // lists.
  const char* picture;
  int list;  // 0 status, 1 documents, 2 body
};
// The order is binding: setTool and cardShown address the tools by their index here, from 0
// "Nuovo" to 6 "Selezione File".
const CodeTableTool kTools[] = {
    {"Nuovo", "Nuovo", "New", 1},
    {"Cancella", "Cancella", "Delete", 1},
    // The body list has no sort pictures: the two tools show their captions.
    {"Ordine Crescente", "Ordine Crescente", "", 2},
    {"Ordine Decrescente", "Ordine Decrescente", "", 2},
    {"Stampa", "Stampa", "Print", 0},
    {"Uscita", "Uscita", "Exit", 0},
    {"Selezione File", "Selezione del file", "File", 0},
};
// Index of "Selezione File" in kTools; it has to follow if a tool is inserted before it.
constexpr int kSelectFile = 6;

void place(QWidget* w, double left, double top, double width, double height) {
  ui::Move(w, left, top, width, height);
}

// A control where the design puts it (twips).
struct Placement {
  QWidget* control;
  double left, top, width, height;
};
void place(const Placement& p) { place(p.control, p.left, p.top, p.width, p.height); }

}  // namespace

frmAXXX::frmAXXX(QWidget* parent) : core::DesignedWindow(parent) {
  setObjectName(QStringLiteral("frmAXXX"));
  setWindowTitle(QStringLiteral("Zone"));
  resize(640, 520);
  auto* layout = new QVBoxLayout(this);

  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  QStringList pictures[3];
  for (int i = 0; i < int(std::size(kTools)); ++i) {
    const CodeTableTool& t = kTools[i];
    band->addTool(QString::fromUtf8(t.name), {.caption = QString::fromUtf8(t.caption), .id = i});
    if (*t.picture)
      pictures[t.list] << QString::fromUtf8(t.name) + QLatin1Char(',') + QLatin1String(t.picture);
  }
  // One call for each picture list. As the table stands, list 0 gets three tools and list 1 gets
  // two; list 2 stays empty and is skipped.
  for (int list = 0; list < 3; ++list)
    if (!pictures[list].isEmpty()) core::ActBarIco(ActiveBarPrc, core::kBand, pictures[list], list);
  // Choosing a file needs an open card, so the tool stays off until cardShown turns it on for a
  // "Gruppi" table.
  setTool(kSelectFile, false);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { ActiveBarPrc_ToolClick(tool); });

  DatXXX = new db::DataControl(this, QStringLiteral("DatXXX"));
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;
  // The grid is given DatXXX as its source in here, so the data control has to exist already.
  buildList(tabs.list);
  buildCard(tabs.card);

  core::ListCard::Hooks hooks;
  // The Tag chooses the table whenever a lock is taken: the activation may not have run yet.
  hooks.lockSql = [this] {
    deriveTable();
    return lockStatement();
  };
  hooks.keyField = [this] { return key_; };
  hooks.cardTools = [this](bool on) { cardShown(on); };
  hooks.listReport = [this] { Stampa(); };
  // connectFields comes after this because it registers the searches on card_ and uses the boxes
  // of both tabs.
  card_ = new core::ListCard(this, SSTab1, DatXXX, GridXXX, hooks);
  connectFields();
}

frmAXXX::~frmAXXX() = default;

void frmAXXX::buildList(QWidget* tab) {
  // Search boxes above the grid.
  MaskEdBox8 = new ui::MaskEdBox(tab, QStringLiteral("MaskEdBox8"));
  MaskEdBox9 = new ui::MaskEdBox(tab, QStringLiteral("MaskEdBox9"));
  for (ui::MaskEdBox* b : {MaskEdBox8, MaskEdBox9})
    b->setToolTip(QStringLiteral("Ricerca per ..."));
  place(MaskEdBox8, 1180, 60, 600, 315);
  place(MaskEdBox9, 1850, 60, 2400, 315);
  GridXXX = new ui::DataGrid(tab, QStringLiteral("GridXXX"));
  GridXXX->Columns().Add(0).setDataField(QStringLiteral("CODICE"));
  GridXXX->Columns()[0].setCaption(QStringLiteral("Codice"));
  GridXXX->Columns().Add(1).setDataField(QStringLiteral("XXX"));
  GridXXX->Columns()[1].setCaption(QStringLiteral("Descrizione"));
  GridXXX->Columns().Add(2);
  GridXXX->setDataSource(DatXXX);
  place(GridXXX, 120, 420, 8600, 4400);
  // Leaves room for the grid and its margins: 120 + 8600 + 120 makes 8840 twips across, and 420 +
  // 4400 + 80 makes 4900 down.
  tab->setMinimumSize(ui::TwipsToPixelsX(8840, tab), ui::TwipsToPixelsY(4900, tab));
}

void frmAXXX::buildCard(QWidget* body) {
  // The controls stand where the design puts them (twips), so that the openers' Left and
  // Width settings move and size them.
  Label1 = newLabel(body, QStringLiteral("Label1"), QStringLiteral("Codice"));
  Label2 = newLabel(body, QStringLiteral("Label2"), QStringLiteral("Descrizione"));
  Label3 = newLabel(body, QStringLiteral("Label3"), QStringLiteral("Sigla"));
  Label4 = newLabel(body, QStringLiteral("Label4"), QStringLiteral("Euro"));
  Label5 = newLabel(body, QStringLiteral("Label5"), QStringLiteral("Fornitore"));
  Label6 = newLabel(body, QStringLiteral("Label6"), QStringLiteral("Decimali"));
  Label8 = newLabel(body, QStringLiteral("Label8"), QStringLiteral("Cambio"));
  MaskEdBox1 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox1"));
  MaskEdBox2 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox2"));
  MaskEdBox3 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox3"));
  MaskEdBox4 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox4"));
  MaskEdBox5 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox5"));
  MaskEdBox6 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox6"));
  MaskEdBox7 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox7"));
  Command1 = new QPushButton(QStringLiteral("..."), body);
  Command1->setObjectName(QStringLiteral("Command1"));
  Combo1 = new QComboBox(body);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  // Only tables with a choice to offer enable it later, in cardShown or Nuovo.
  Combo1->setEnabled(false);
  Text1 = new QLineEdit(body);
  Text1->setObjectName(QStringLiteral("Text1"));
  const Placement card[] = {
      {Label1, 120, 240, 1100, 255},       {MaskEdBox1, 1300, 210, 900, 315},
      {Label3, 2400, 240, 800, 255},       {MaskEdBox3, 3300, 210, 900, 315},
      {Combo1, 4400, 210, 2000, 315},      {Label2, 120, 630, 1100, 255},
      {MaskEdBox2, 1300, 600, 4500, 315},  {Label4, 120, 1020, 1100, 255},
      {MaskEdBox4, 1300, 990, 1400, 315},  {Label8, 2900, 1020, 1000, 255},
      {MaskEdBox5, 4000, 990, 1400, 315},  {Label6, 120, 1410, 1100, 255},
      {MaskEdBox6, 1300, 1380, 600, 315},  {Label5, 2900, 1410, 1000, 255},
      {MaskEdBox7, 4000, 1380, 1400, 315}, {Command1, 5500, 1380, 400, 315},
      {Text1, 6000, 1380, 2000, 315},
  };
  for (const Placement& p : card) place(p);

  for (int i = 0; i < int(Check.size()); ++i) {
    const QString name = QStringLiteral("Check%1").arg(i + 1);
    QCheckBox* c = ui::newCheckBox(body, name, name);
    // Three boxes to a row, by remainder and quotient of the index: i = 4 gives column 1 of row 1,
    // so left is 120 + 1450 = 1570 and top is 1800 + 330 = 2130.
    place(c, 120 + 1450.0 * (i % 3), 1800 + 330.0 * (i / 3), 1400, 285);
    Check[size_t(i)] = c;
  }

  Frame1 = new QGroupBox(body);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  place(Frame1, 120, 2500, 6000, 1100);
  Label7 = newLabel(Frame1, QStringLiteral("Label7"), QStringLiteral("Contropartite Anagr."));
  Label9 =
      newLabel(Frame1, QStringLiteral("Label9"), QStringLiteral("Acquisto e Vendita di Articoli"));
  MaskEdBox46 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox46"));
  MaskEdBox10 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox10"));
  MaskEdBox11 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox11"));
  MaskEdBox46->setToolTip(QStringLiteral("Contropartita Anagrafiche (Clienti, Fornitori)"));
  MaskEdBox10->setToolTip(QStringLiteral("Contropartita di Acquisto (Articoli di Magazzino)"));
  MaskEdBox11->setToolTip(QStringLiteral("Contropartita di Vendita (Articoli di Magazzino)"));
  const Placement frame[] = {
      {Label7, 120, 300, 2600, 255},       {MaskEdBox46, 2800, 270, 1000, 315},
      {Label9, 120, 690, 2600, 255},       {MaskEdBox10, 2800, 660, 1000, 315},
      {MaskEdBox11, 3900, 660, 1000, 315},
  };
  for (const Placement& p : frame) place(p);

  // Every box and check box shows a field of the current row once the opener names it; the
  // code and the description are bound as built.
  const QList<QWidget*> bound{MaskEdBox1, MaskEdBox2, MaskEdBox3,  MaskEdBox4,  MaskEdBox5,
                              MaskEdBox6, MaskEdBox7, MaskEdBox46, MaskEdBox10, MaskEdBox11};
  // Binding with an empty field name creates the FieldBinding now, so that bindField later has
  // only to change the name. Code and description get their names just below.
  for (QWidget* w : bound) ui::FieldBinding::bind(w, DatXXX, QString());
  for (QCheckBox* c : Check) {
    ui::FieldBinding::bind(c, DatXXX, QString());
    ui::TrackChanges(c);
  }
  bindField(MaskEdBox1, QStringLiteral("CODICE"));
  bindField(MaskEdBox2, QStringLiteral("XXX"));

  // What stays visible on the card is the code and the description with their labels. The three
  // account boxes are not listed because they are children of Frame1 and disappear with it.
  for (QWidget* w : std::initializer_list<QWidget*>{
           MaskEdBox3, MaskEdBox4, MaskEdBox5, MaskEdBox6, MaskEdBox7, MaskEdBox8, MaskEdBox9,
           Label3, Label4, Label5, Label6, Label8, Frame1, Command1, Combo1, Text1})
    w->hide();
  for (QCheckBox* c : Check) c->hide();
}

void frmAXXX::connectFields() {
  // Leaving any field of the card ends its edit: the list tab opens again unless the field
  // has a change pending.
  const QList<QWidget*> cardFields{MaskEdBox1,  MaskEdBox2,  MaskEdBox3, MaskEdBox4,
                                   MaskEdBox5,  MaskEdBox6,  MaskEdBox7, MaskEdBox46,
                                   MaskEdBox10, MaskEdBox11, Check[0],   Check[1],
                                   Check[2],    Check[3],    Check[4],   Check[5]};
  for (QWidget* w : cardFields)
    core::onLostFocus(
        w, [this, w] { core::VrfSSTab0(2, SSTab1, w); }, core::FocusRun::AfterMove);
  // While the code has the focus the list cannot be chosen.
  core::onGotFocus(MaskEdBox1, [this] { SSTab1->setTabEnabled(0, false); });
  core::onLostFocus(MaskEdBox1, [this] { SSTab1->setTabEnabled(0, true); });

  // Tab 1 is the card and tab 0 the list. The check keeps a focus change made while the list is in
  // front from altering the description.
  core::onLostFocus(MaskEdBox2, [this] {
    if (SSTab1->Tab() == 1) core::SostApici(MaskEdBox2);
  });
  core::onLostFocus(
      MaskEdBox3,
      [this] {
        // A brand needs a text in MaskEdBox3; spaces alone count as empty. The handler runs after
        // the focus has moved, because a setFocus made during the move would be undone by the move
        // itself.
        if (SSTab1->Tab() != 1 || !tagStarts("Marche")) return;
        if (!MaskEdBox3->text().trimmed().isEmpty()) return;
        core::ListCard::showMessage(353);
        MaskEdBox3->setFocus();
      },
      core::FocusRun::AfterMove);
  // Keeps the text as it was on entry, so that VerifCampoNum has a value to fall back on when the
  // new one is refused.
  core::onGotFocus(MaskEdBox6, [this] { previousDecimals_ = MaskEdBox6->text(); });
  core::onLostFocus(
      MaskEdBox6,
      [this] {
        if (SSTab1->Tab() != 1 || MaskEdBox6->isHidden()) return;
        const bool refused = core::VerifCampoNum(MaskEdBox6, previousDecimals_) != 0;
        // The normalised or restored text is the program's: the row takes it here.
        core::writeBoxToRecord(MaskEdBox6, DatXXX);
        // The focus returns only after the row has taken the restored text, so box and row agree
        // even if the user then leaves without typing.
        if (refused) MaskEdBox6->setFocus();
      },
      core::FocusRun::AfterMove);
  for (ui::MaskEdBox* account : {MaskEdBox46, MaskEdBox10, MaskEdBox11})
    core::onLostFocus(
        account,
        [this, account] {
          // A blank account is allowed and starts no lookup.
          if (SSTab1->Tab() != 1 || account->text().trimmed().isEmpty()) return;
          core::runProcedure(QStringLiteral("Sect. SeekPConti()"), [&] {
            QString selection;
            pickers::SeekPConti(account, selection);
            // The lookup may have replaced the text from the program, not by typing, so the row is
            // told explicitly here too.
            core::writeBoxToRecord(account, DatXXX);
          });
        },
        core::FocusRun::AfterMove);
  // clicked is raised by the user and not by setChecked, so filling the box from a record does not
  // write NOFATMLT back.
  connect(Check[0], &QCheckBox::clicked, this, [this](bool on) {
    if (!card_->onCard() || !tagStarts("Gruppi")) return;
    core::runProcedure(QStringLiteral("Sect. Check1_Click()"),
                       [&] { card_->list()->field("NOFATMLT") = on ? 1 : 0; });
  });
  // activated, unlike currentIndexChanged, comes only from a user's choice; the selections made in
  // cardShown therefore do not write to the row.
  connect(Combo1, &QComboBox::activated, this, [this](int index) { Combo1_Click(index); });
  connect(Command1, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command1_Click()"),
                       [&] { pickers::SeekCF(QStringLiteral("F"), QStringLiteral("54")); });
  });

  // The first argument tells ElabRic which box is searching: 1 for the narrow one above the code,
  // 2 for the wide one above the description.
  card_->searchOn(MaskEdBox8, [this] { ElabRic(1, MaskEdBox8); });
  card_->searchOn(MaskEdBox9, [this] { ElabRic(2, MaskEdBox9); });
  // Leaving a search box empties it.
  for (ui::MaskEdBox* b : {MaskEdBox8, MaskEdBox9})
    core::onLostFocus(
        b,
        [b] {
          if (!b->text().isEmpty()) b->setText(QString());
        },
        core::FocusRun::AfterMove);
}

// Keeps the field name stored on the control and the one in its binding equal. A control that was
// never bound gets only the stored name.
void frmAXXX::bindField(QWidget* control, const QString& field) {
  ui::SetDataField(control, field);
  if (ui::FieldBinding* b = ui::FieldBinding::of(control)) b->setDataField(field);
}

int frmAXXX::lockFlag() const { return card_->lockFlag(); }

bool frmAXXX::tagIs(const char* tag) const { return ui::Tag(this) == QLatin1String(tag); }

// For tables whose Tag carries more text after a common beginning. The comparison respects case,
// as tagIs does for the whole Tag.
bool frmAXXX::tagStarts(const char* prefix) const {
  return ui::Tag(this).startsWith(QLatin1String(prefix));
}

void frmAXXX::setTool(int number, bool enabled) {
  ActiveBarPrc->band(core::kBand)->toolAt(number)->setEnabled(enabled);
}

// Sets all three members from one lookup, so they cannot describe different tables. Call it again
// after the Tag changes, before table_, key_ or order_ is used.
void frmAXXX::deriveTable() {
  const CodeTableKind kind = codeTableKind(ui::Tag(this));
  table_ = kind.table;
  key_ = kind.key;
  order_ = kind.order;
}

// Runs at activation because the opener has set the Tag by then; in the constructor it would not
// be known. The picture on Command1 depends on it as well.
void frmAXXX::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    core::InsTextTTT(MaskEdBox8->toolTip(), MaskEdBox9);
    deriveTable();
    core::AdoFormAct(0, DatXXX, card_->onCard());
    core::ActBarIco(Command1, QString(),
                    {tagIs("Reparti Cassa") ? QStringLiteral("Item1") : QStringLiteral("Supplier")},
                    12);
  });
}

// Selects the current row by its key. The key column differs from table to table and may hold text
// or a number, so the value goes through quote rather than being appended as it is. The list must
// stand on a row, and deriveTable must have run.
QString frmAXXX::lockStatement() const {
  const QVariant key = card_->list()->field(key_).Value();
  return QStringLiteral("SELECT * FROM ") + table_ + QStringLiteral(" WHERE ") + key_ +
         QStringLiteral(" = ") + db::sql::quote(key);
}

// Called by card_ when the card opens or closes. With the card open, tools 0 to 4 are off and only
// "Uscita" is left untouched; the rest of the branch sets up what the table at hand needs.
void frmAXXX::cardShown(bool card) {
  if (card) {
    for (int t = 0; t <= 4; ++t) setTool(t, false);
    if (tagStarts("Gruppi")) setTool(kSelectFile, true);
    const db::RecordsetPtr rs = card_->list();
    // Has to precede the selections below, because filling ends with no item chosen.
    fillCombo1();
    if (tagIs("Registri IVA")) {
      // Registers with SQZ up to 11 keep their kind: at 11 the box is disabled, at 12 it can be
      // changed.
      Combo1->setEnabled(rs->field("SQZ").Value().toInt() > 11);
      // The letter's position is the item's index, since the list is filled in the same order: "C"
      // gives 2. A letter outside the four gives -1 and selects nothing.
      const int kind =
          QStringLiteral("VACS").indexOf(rs->field("TIPO").Value().toString().trimmed());
      if (kind >= 0 && kind < Combo1->count()) Combo1->setCurrentIndex(kind);
    } else if (tagIs("Categorie")) {
      const QString sub = rs->field("SOTTOCATEGORIA").Value().toString();
      if (!sub.trimmed().isEmpty()) Combo1->setCurrentText(sub);
      Combo1->setEnabled(true);
    } else if (tagStarts("Bollettari")) {
      // The description of book "1" can be edited only in a UtService session.
      if (!core::session().UtService)
        MaskEdBox2->setEnabled(rs->field("CODICE").Value().toString().trimmed() !=
                               QLatin1String("1"));
    } else if (tagIs("Valute")) {
      // The exchange rate of the session's own currency is locked; the other currencies are quoted
      // against it.
      MaskEdBox5->setEnabled(rs->field("CODICE").Value().toInt() != core::session().ValutaCod);
    }
  } else {
    setTool(0, true);
    setTool(1, true);
    setTool(kSelectFile, false);
    setTool(4, true);
    // The two sorting tools were switched off with the card and are not switched on again for a
    // "Marche" table.
    if (!tagStarts("Marche")) {
      setTool(2, true);
      setTool(3, true);
    }
  }
}

// The register kinds (coded list kRegisterKinds, by their letters) or, for a category, the
// main categories it may belong to, with an empty item for none; filled without a click.
void frmAXXX::fillCombo1() {
  const QSignalBlocker quiet(Combo1);
  Combo1->clear();
  if (tagIs("Registri IVA")) {
    core::DizionCmbBx(kRegisterKinds, 1, Combo1, true);
  } else if (tagIs("Categorie")) {
    const db::RecordsetPtr rs = card_->list();
    const db::Connection::Ptr cn = rs ? rs->ActiveConnection() : nullptr;
    if (!cn) return;
    // A main category is one without a SOTTOCATEGORIA of its own. The current row is left out, so
    // a category cannot be put under itself.
    QSqlQuery q =
        cn->exec(QStringLiteral("SELECT XXX FROM tbSettori WHERE (SOTTOCATEGORIA IS NULL OR "
                                "RTrim(SOTTOCATEGORIA) = '') AND CODICE <> ? ORDER BY XXX"),
                 {rs->field(QStringLiteral("CODICE")).Value()});
    // Item 0 is the way to say "none": Combo1_Click turns it into a null.
    Combo1->addItem(QString());
    while (q.next()) {
      const QString name = q.value(0).toString().trimmed();
      if (!name.isEmpty()) Combo1->addItem(name);
    }
  }
  // A combo box selects its first item by itself when it is filled; without this reset a row with
  // no value would appear to have one.
  Combo1->setCurrentIndex(-1);
}

// Choosing an item writes the register's kind letter or the category's main category into the
// card's row.
void frmAXXX::Combo1_Click(int index) {
  core::runProcedure(QStringLiteral("Sect. Combo1_Click()"), [&] {
    if (!card_->onCard() || index < 0) return;
    const db::RecordsetPtr rs = card_->list();
    if (!rs || rs->bof() || rs->eof()) return;
    if (tagIs("Registri IVA")) {
      // Reverse of the lookup in cardShown: index 0 gives "V", 3 gives "S". An index past the end
      // gives an empty text, and nothing is written.
      const QString letter = QStringLiteral("VACS").mid(index, 1);
      if (letter.isEmpty() || rs->field("TIPO").Value().toString().trimmed() == letter) return;
      core::AggRecAdo(1, rs, QStringLiteral("TIPO"), letter);
    } else if (tagIs("Categorie")) {
      const QString name = Combo1->itemText(index);
      // Choosing the value the row already has ends here, so no needless update is made.
      if (rs->field("SOTTOCATEGORIA").Value().toString().trimmed() == name) return;
      // The empty item is stored as null, which the query in fillCombo1 accepts as the mark of a
      // main category.
      core::AggRecAdo(1, rs, QStringLiteral("SOTTOCATEGORIA"),
                      name.isEmpty() ? QVariant() : QVariant(name));
    }
  });
}

// "Stampa" goes to card_ first, and Stampa() is reached from there through the listReport hook;
// the other tools call this window's methods directly.
void frmAXXX::ActiveBarPrc_ToolClick(const QString& tool) {
  core::runTool(tool, {{"Nuovo", [this] { Nuovo(); }},
                       {"Cancella", [this] { Cancella(); }},
                       {"Ordine Crescente", [this] { Ordina(true); }},
                       {"Ordine Decrescente", [this] { Ordina(false); }},
                       {"Stampa", [this] { card_->print(false); }},
                       {"Uscita", [this] { Uscita(); }},
                       {"Selezione File", [this] { SelezioneFile(); }}});
}

// Creates a row and opens its card. VAT registers and books ask for confirmation first; a book
// also needs its code before the row exists, because the row and ElabBollet must receive the same
// one. Other tables get one starting value, in the field their kind names.
void frmAXXX::Nuovo() {
  deriveTable();
  const CodeTableKind kind = codeTableKind(ui::Tag(this));
  const bool register_ = tagIs("Registri IVA");
  const bool book = tagStarts("Bollettari");
  if ((register_ || book) && !core::ListCard::askMessage(3)) return;
  ui::Hourglass busy;
  const db::RecordsetPtr rs = card_->list();
  if (!rs || !rs->isOpen()) return;
  // The new register is numbered from the record count, so rows added or removed elsewhere have to
  // be seen first.
  if (register_) rs->Requery();
  QString bookCode;
  if (book) bookCode = nextBookCode(rs);
  if (!card_->createFilled([&](const db::RecordsetPtr& row) {
        if (register_) {
          row->field("REGIVA") = int(row->RecordCount()) + 1;
          // "V" is the first of the four kind letters; the user can change it in Combo1, which is
          // enabled below.
          row->field("TIPO") = QStringLiteral("V");
          row->field("REGIVA1") = core::DizionMsg(776);
          row->field("REGIVA2") = core::DizionMsg(776);
          return;
        }
        if (book) row->field("CODICE") = bookCode;
        row->field(kind.newField) = newRowValue(kind);
      })) {
    // The row is there even when its card could not be shown; a book still gets its tables.
    if (!book || bookCode.isEmpty()) return;
  }
  // Mode 1 goes with creating a book, mode 0 with deleting one in deleteConfirmed.
  if (book) ElabBollet(1, bookCode);
  // cardShown may have disabled the box by its SQZ rule; a row just created must still be able to
  // get its kind.
  if (register_ || tagIs("Categorie")) Combo1->setEnabled(true);
  card_->clearBookmark();
  focusNewRow();
}

// Puts the cursor where the user has to type first, with the whole text selected so that typing
// replaces it. The box depends on the table.
void frmAXXX::focusNewRow() {
  auto select = [](QLineEdit* box, int length) {
    // isHidden looks at the box's own flag, so a box on a tab not yet painted still qualifies,
    // while one the table does not use is passed over.
    if (!box->isEnabled() || box->isHidden()) return;
    box->setFocus();
    box->setSelection(0, length);
  };
  if (tagIs("Nazioni") || tagStarts("Varianti") || tagIs("Automezzi") || tagIs("Tipologie") ||
      tagStarts("Gruppi") || tagStarts("Stati") ||
      ui::Tag(this).endsWith(QLatin1String("Contratti"))) {
    select(MaskEdBox3, MaskEdBox3->text().size());
  } else if (tagStarts("Nomenclature")) {
    // The code itself is what a new nomenclature needs. The box is enabled first because select
    // refuses a disabled one.
    MaskEdBox1->setEnabled(true);
    select(MaskEdBox1, 8);
  } else {
    // A new brand's CODICE_MARC starts as the first six characters of its code: "12345678" would
    // give "123456".
    if (tagStarts("Marche") && card_->onCard())
      card_->list()->field("CODICE_MARC") = MaskEdBox1->text().trimmed().left(6);
    select(MaskEdBox2, MaskEdBox2->text().size());
  }
}

// Decides whether the current row may go, by rules that depend on the table. A refusal returns
// false, and card_ receives this as the first of its two callbacks. Nothing is changed here, and
// the list must be on the same row at the end as at the start.
bool frmAXXX::deleteChecks() {
  const db::RecordsetPtr rs = card_->list();
  const QVariant code = rs->field(key_).Value();
  core::Session& s = core::session();
  if (tagIs("Valute") && !s.UtService) {
    // Code 5 is refused and 6 is allowed, unless its name is EURO. A code that is not a number
    // converts to 0 and is refused too.
    if (code.toInt() <= 5 ||
        rs->field("XXX").Value().toString().trimmed() == QLatin1String("EURO")) {
      core::ListCard::showMessage(119);
      return false;
    }
  }
  // Book "1" stays even in a UtService session, unlike the currencies above.
  if (tagStarts("Bollettari") && code.toString().trimmed() == QLatin1String("1")) {
    core::ListCard::showMessage(119);
    return false;
  }
  // An empty column name means the table is not one that the causals refer to, and the check is
  // skipped.
  if (const QString column = intrastatCausalColumn(ui::Tag(this)); !column.isEmpty()) {
    if (usedByIntrastatCausal(column, code)) {
      core::ListCard::showMessage(354);
      return false;
    }
  }
  if (tagStarts("Nomenclature")) {
    bool used = false;
    // Two results: a false return stops the deletion whatever used says, and used is looked at
    // only after a true one.
    if (!usedByIntrastatRecord(code.toString().trimmed(), used)) return false;
    if (used) {
      core::ListCard::showMessage(354);
      return false;
    }
  }
  if (tagIs("Reparti Cassa")) {
    // Only the last department may be deleted. The row is found out by going to the end and
    // comparing bookmarks, where 0 means the same row. The first position is restored before the
    // answer is used, because card_ goes on to delete the current row.
    const QVariant here = rs->Bookmark();
    rs->MoveLast();
    const bool last = rs->CompareBookmarks(here, rs->Bookmark()) == 0;
    rs->setBookmark(here);
    if (!last) {
      core::ListCard::showMessage(355);
      return false;
    }
  }
  // The first registers are fixed: SQZ 15 is refused, 16 can be deleted.
  if (tagIs("Registri IVA") && rs->field("SQZ").Value().toInt() <= 15) {
    core::ListCard::showMessage(119);
    return false;
  }
  return true;
}

// Second callback of the removal. Tables other than books pass at once; a book asks once more and
// then runs ElabBollet, whose non-zero result keeps the row.
bool frmAXXX::deleteConfirmed() {
  if (!tagStarts("Bollettari")) return true;
  if (!core::ListCard::askMessage(504)) return false;
  return ElabBollet(0, card_->list()->field("CODICE").Value().toString().trimmed()) == 0;
}

void frmAXXX::Cancella() {
  deriveTable();
  ui::Hourglass busy;
  card_->remove([this] { return deleteChecks(); }, [this] { return deleteConfirmed(); });
}

// Reads the list again from the whole table, in the order of its kind. With order_ holding CODICE,
// the descending tool gives "CODICE DESC".
void frmAXXX::Ordina(bool ascending) {
  deriveTable();
  card_->requery(table_, QString(),
                 order_ + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
}

void frmAXXX::Stampa() {
  ui::Hourglass busy;
  const CodeTableKind kind = codeTableKind(ui::Tag(this));
  core::Session& s = core::session();
  int modal = 0, mode = 0, printIt = 0;
  // The report's name comes from the table's kind. PathStampe is joined directly to it and has to
  // end with a separator.
  QString path = s.PathStampe + kind.report + QStringLiteral(".rpt");
  QString selection;
  print::RptData none;
  print::StampRpt(modal, mode, printIt, path, none, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

void frmAXXX::SelezioneFile() {
  if (!card_->onCard()) return;
  const QString path = office::DocApriFile(QStringLiteral("O"), QString(), QStringLiteral("Zumel"),
                                           core::session().PathBase, this);
  // Cuts the path to 255 characters before it goes into PATHH.
  card_->list()->field("PATHH") = path.left(255);
}

// Filters the list by what was typed, on a column that depends on the box and the table. For
// "Marche" mode 1 searches CODICE_MARC and mode 2 MARCA; "Tipologie" has a column for mode 2 only.
// It does nothing while the card is open or the list is empty.
void frmAXXX::ElabRic(int mode, QLineEdit* box) {
  core::runProcedure(QStringLiteral("Sect. ElabRic()"), [&] {
    const db::RecordsetPtr rs = card_->list();
    if (card_->onCard() || SSTab1->Tab() != 0 || !rs || !rs->isOpen() || rs->RecordCount() == 0)
      return;
    const QString text = box->text();
    // Four leading underscores are an input mask with nothing typed, so they count as an empty
    // box.
    if (text.trimmed().isEmpty() || text.startsWith(QLatin1String("____"))) return;
    QString column;
    const bool groups = tagStarts("Gruppi") || tagIs("Categorie Contratti");
    if (mode == 1) {
      if (groups) column = QStringLiteral("TIPO");
      if (tagStarts("Marche")) column = QStringLiteral("CODICE_MARC");
    } else {
      if (groups) column = QStringLiteral("NOTE");
      if (tagStarts("Marche")) column = QStringLiteral("MARCA");
      if (tagIs("Tipologie")) column = QStringLiteral("XXX");
    }
    // A table without a column for this box ignores the search and keeps the list as it was.
    if (column.isEmpty()) return;
    ui::Hourglass busy;
    card_->listFilter(box, column);
  });
}

void frmAXXX::unload() { card_->release(); }

void registerCodeTableWindow() { core::registerWindow<frmAXXX>(QStringLiteral("frmAXXX")); }

}  // namespace parties
