/*
 * Lists and edits the customer price rows of tbListP, either for one article or for all of them.
 * VisListiniCli runs the whole life of the window: it builds the query, calls prepare before the
 * rows are loaded and opened after, shows the window modally and unloads it. The visible state of
 * the article code column is the flag that tells the two uses apart, and the searches, tools and
 * texts depend on it. Typing in the search boxes replaces the recordset behind the grid, while
 * grid edits pass through a check before the update and a clean-up after it.
 */
#include "articles/frmSeekLC.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "pickers/seekcf.h"
#include "pickers/seeklookups.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/stamprpt.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Key of this window in the register of open forms: VisListiniCli adds the window under it and
// unload discards it, so both must use the same text.
const QString kKey = QStringLiteral("Duecento");
const QString kImport = QStringLiteral(" Importa ... ");
// Tail of the sort order, shared by the first query and by the searches so that a search does not
// reshuffle the rows of one customer and article. SIMUL DESC puts rows with the simulation on (1)
// before those with it off (0).
const QString kListOrder = QStringLiteral("SIMUL DESC, QUANTITA, VAR, VAR1");

// One toolbar entry. Clicks are dispatched by name, the caption may be replaced later, and the id
// serves toolById.
struct LcTool {
  const char* name;
  const char* caption;
  const char* toolTip;
  int id;
  ui::ToolType type;
};
// The order here is the order on the toolbar; the ids do not follow it. The opened method switches
// tools by id, so an id changed here must be changed there as well.
const LcTool kLcTools[] = {
    {"Clienti", "Clienti", "Clienti", 0, ui::ToolType::Button},
    {"Gruppi", "Gruppi", "Gruppi Merc. (associati a Clienti per ..., promozioni)", 3,
     ui::ToolType::Button},
    {"Separatore", "", "", 5, ui::ToolType::Separator},
    {"Elimina Listino", "Cancella", "Cancella listino", 1, ui::ToolType::Button},
    {"All", "A l l", "(Elimina tutti i listini con fine validità)", 6, ui::ToolType::Check},
    {"Stampa", "Stampa", "Stampa", 4, ui::ToolType::Button},
    {"Uscita", "Uscita", "Uscita (Esc)", 2, ui::ToolType::Button}};

// One grid column: its heading, the field of tbListP it shows and an optional number format, where
// empty text leaves the grid's default.
struct LcColumn {
  const char* caption;
  const char* field;
  const char* format;
};
// The position in this table is the column's index in the grid. The code reaches columns through
// index constants and also through ranges, such as kPrice to kDiscount3 and kFactor1 to kFactor3,
// so a column inserted or moved here needs the constants to follow.
const LcColumn kLcColumns[] = {{"Codice Articolo", "CODICE", ""},
                               {"Cod.", "CODICE_CF", ""},
                               {"Nominativo Cliente", "NOMINATIVO", ""},
                               {"Inizio Val.", "DATA1", "0#-##-##"},
                               {"Fine Val.", "DATA2", "0#-##-##"},
                               {"Listino", "LISTINO", "#,###.#0"},
                               {"Sc.%", "SCONTO", "##.#0"},
                               {"2°Sc.%", "SCONTO1", "##.#0"},
                               {"3°Sc.%", "SCONTO2", "##.#0"},
                               {"F.M.", "FATMLT1", "##.#0"},
                               {"2° F.M.", "FATMLT2", "##.#0"},
                               {"3° F.M.", "FATMLT3", "##.#0"},
                               {"Q.tà", "QUANTITA", "#,###.#0"},
                               {"Categ.", "CODICE_CAT", ""},
                               {"Variante 1", "VAR", ""},
                               {"Variante 2", "VAR1", ""},
                               {"Gruppo Mrc.", "GRUPPO_MRC", ""},
                               {"Simul.", "SIMUL", ""}};

// A date typed into a cell: six digits, or day, month and year split by "-" or "/". The
// digits alone when it is a date of the installation's order, else empty.
bool isEmptyValue(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

frmSeekLC::frmSeekLC(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmSeekLC"),
                           QStringLiteral("Listini Personalizzati Cliente")) {
  resize(ui::TwipsToPixelsX(13100, this), ui::TwipsToPixelsY(6825, this));
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const LcTool& t : kLcTools)
    band->addTool(QString::fromUtf8(t.name), {.caption = QString::fromUtf8(t.caption),
                                              .id = t.id,
                                              .type = t.type,
                                              .toolTip = QString::fromUtf8(t.toolTip)});
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Clienti,Customer"), QStringLiteral("Gruppi,Item1")}, 2);
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Elimina Listino,Delete"), QStringLiteral("All,Legend"),
                   QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")},
                  0);
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { toolClick(name); });

  DatListP = new db::DataControl(this, QStringLiteral("DatListP"));
  DatArt = new db::DataControl(this, QStringLiteral("DatArt"));
  connect(DatListP, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  // Runs on each move to another row, because the columns shown depend on the current row.
  connect(DatListP, &db::DataControl::moveComplete, this, [this](int reason) {
    core::AdoNumRec(DatListP, reason);
    VisDati();
  });

  auto* searches = new QHBoxLayout;
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setToolTip(QStringLiteral("Ricerca per ..."));
  MaskEdBox2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  MaskEdBox2->setToolTip(QStringLiteral("Ricerca per Codice Articolo"));
  // The article code search makes sense only with all articles listed; prepare shows the box in
  // that mode.
  MaskEdBox2->hide();
  searches->addWidget(MaskEdBox2);
  searches->addWidget(MaskEdBox1);
  searches->addStretch(1);
  layout->addLayout(searches);
  // Has to follow the creation of DatListP, which the grid takes as its data source.
  buildGrid();
  layout->addWidget(GridListP, 1);
  connectSearches();
}

frmSeekLC::~frmSeekLC() = default;

// Adds the columns in table order and connects the grid's events. The article code and the three
// factors start hidden: prepare shows the first, firstActivation the others according to the
// session settings.
void frmSeekLC::buildGrid() {
  GridListP = new ui::DataGrid(this, QStringLiteral("GridListP"));
  for (int i = 0; i < int(std::size(kLcColumns)); ++i) {
    const LcColumn& c = kLcColumns[i];
    GridListP->Columns().Add(i).setDataField(QString::fromLatin1(c.field));
    GridListP->Columns()[i].setCaption(QString::fromUtf8(c.caption));
    if (*c.format) GridListP->Columns()[i].setNumberFormat(QString::fromLatin1(c.format));
  }
  for (int i : {int(kCategory), int(kVariant1), int(kVariant2), int(kSimulation)})
    GridListP->Columns()[i].setButton(true);
  ui::DataGridColumn& simulation = GridListP->Columns()[kSimulation];
  simulation.setFalseText(QStringLiteral("Off"));
  simulation.setTrueText(QStringLiteral("On"));
  // Nothing can be typed into the simulation cell; its button is the way to change it, and
  // buttonClick switches the value.
  simulation.setLocked(true);
  GridListP->Columns()[kCode].setVisible(false);
  for (int i = kFactor1; i <= kFactor3; ++i) GridListP->Columns()[i].setVisible(false);
  GridListP->setDataSource(DatListP);
  // Two stages for an edited cell: this hook can refuse the value before it reaches the record,
  // and the handler below tidies a value that was accepted.
  GridListP->setBeforeColUpdate([this](int column, const QVariant&, const QVariant& value,
                                       bool& cancel) { beforeColUpdate(column, value, cancel); });
  connect(GridListP, &ui::DataGrid::afterColUpdate, this, [this](int column) {
    core::runProcedure(QStringLiteral("Sect. GridListP_AfterColUpdate()"),
                       [&] { afterColUpdate(column); });
  });
  connect(GridListP, &ui::DataGrid::buttonClick, this, [this](int column) {
    core::runProcedure(QStringLiteral("Sect. GridListP_ButtonClick()"),
                       [&] { buttonClick(column); });
  });
  GridListP->setKeyPressHook([this](int& keyAscii) {
    if (keyAscii == 27) {
      // The key is swallowed and the focus goes to the toolbar. Other keys go on to VerifGrid,
      // which may change the character through the reference.
      keyAscii = 0;
      ActiveBar21->band(core::kBand)->widget()->setFocus();
      return;
    }
    core::runProcedure(QStringLiteral("Sect. GridListP_KeyPress()"),
                       [&] { core::VerifGrid(GridListP, keyAscii); });
  });
  core::onLostFocus(GridListP, [this] {
    // The grid's own cell editor is no leaving.
    if (GridListP->isAncestorOf(QApplication::focusWidget())) return;
    core::runProcedure(QStringLiteral("Sect. GridListP_LostFocus()"),
                       [&] { core::VerifGridEdt(DatListP, GridListP); });
  });
  core::onMouseUp(GridListP->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatListP, button, shift); });
  connect(GridListP, &ui::DataGrid::error, this, [](int number, const QString& description) {
    // This error number is dropped without a message; the others get the usual box.
    if (number == 7007) return;
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });
}

// The session's RicTab setting decides when a search runs. Without it the list follows each typed
// character; with it the search waits until the box loses the focus, and then an emptied box
// searches too, which lifts its condition from the list.
void frmSeekLC::connectSearches() {
  for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox2}) {
    connect(box, &QLineEdit::textEdited, this, [this] {
      if (!core::session().RicTab) ElabMask12();
    });
    core::onGotFocus(
        box,
        [box] {
          // When neither setting is on, entering a box empties it, so a new search does not start
          // from the old text.
          const core::Session& s = core::session();
          if (!s.QrySel && !s.RicTab) box->clear();
        },
        core::FocusRun::Now);
    core::onLostFocus(box, [this, box] {
      if (core::session().RicTab || !box->text().trimmed().isEmpty()) ElabMask12();
    });
  }
}

ui::Tool* frmSeekLC::tool(const QString& name) const {
  return ActiveBar21->tool(core::kBand, name);
}

ui::Tool* frmSeekLC::toolById(int id) const { return ActiveBar21->toolById(core::kBand, id); }

// The column's visibility is the only record of the mode. Hiding or showing the code column for
// any other reason would also change the queries and what the tools do.
bool frmSeekLC::allArticles() const { return GridListP->Columns()[kCode].Visible(); }

db::RecordsetPtr frmSeekLC::list() const { return DatListP->recordset(); }

// Guards the field accesses: false with no recordset, a closed one, an empty one or a position
// before the first or after the last row.
bool frmSeekLC::onRow() const {
  const db::RecordsetPtr rs = list();
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

// True while the record is being edited or the grid holds a change not yet passed to it. Escape
// and the close box are ignored meanwhile.
bool frmSeekLC::editPending() const {
  const db::RecordsetPtr rs = list();
  return onRow() && (rs->EditMode() != db::adEditNone || GridListP->DataChanged());
}

// Must run before the rows are loaded, so that whatever the load triggers already sees the right
// mode. For a single article its recordset is kept in DatArt, where ElabMask12 reads NUMERO for
// later searches.
void frmSeekLC::prepare(int mode, const db::RecordsetPtr& article) {
  if (mode == 1) {
    GridListP->Columns()[kCode].setVisible(true);
    GridListP->setLeftCol(0);
    ui::SetLeft(MaskEdBox1, 2950);
    MaskEdBox2->show();
  } else {
    DatArt->setRecordset(article);
  }
}

void frmSeekLC::opened(int mode, bool editable) {
  // The window's texts before the all-articles captions, which the texts of variant 1 give.
  core::DizionForm(core::kWindowTextsEdition, QStringLiteral("frmSeekLC"), this);
  if (mode == 1) {
    resize(width(), ui::TwipsToPixelsY(9000, this));
    ui::Tool* clienti = tool(QStringLiteral("Clienti"));
    clienti->setCaption(kImport);
    QString tip = core::DizionMsg(434);
    const qsizetype bang = tip.indexOf(QLatin1Char('!'));
    // Keeps the text up to the first exclamation mark, puts in a space and leaves out the four
    // characters after the mark: "Abc!1234xyz" becomes "Abc! xyz". A text without the mark is used
    // whole.
    if (bang >= 0) tip = tip.left(bang + 1) + QLatin1Char(' ') + tip.mid(bang + 5);
    clienti->setToolTip(tip);
    core::ActBarIco(ActiveBar21, core::kBand, {QStringLiteral("Clienti,Download")}, 1);
    ui::Tool* gruppi = tool(QStringLiteral("Gruppi"));
    gruppi->setCaption(QStringLiteral("Articoli"));
    // Starts ticked. In this mode the tool opens nothing and merely holds a choice.
    gruppi->setChecked(true);
    gruppi->setToolTip(core::DizionMsg(1089));
    core::ActBarIco(ActiveBar21, core::kBand, {QStringLiteral("Gruppi,Articles")}, 0);
    core::DizionForm(core::kWindowTextsEdition, QStringLiteral("frmSeekLC"), this,
                     QStringLiteral("1"));
    // With all articles listed the grid can be edited whatever the editable argument says; that
    // argument counts for a single article only.
    GridListP->setAllowUpdate(true);
  } else {
    GridListP->setAllowUpdate(editable);
    // These ids are Clienti, Elimina Listino, Gruppi and All. Printing and leaving stay available
    // on a read-only article.
    for (int id : {0, 1, 3, 6}) toolById(id)->setEnabled(editable);
  }
  ActiveBar21->RecalcLayout();
}

void frmSeekLC::activate() {
  if (!activated_) {
    // Set before the call, so an activation arriving during the first one does not repeat the
    // set-up.
    activated_ = true;
    firstActivation();
  }
  core::AdoFormAct(0, DatListP);
}

void frmSeekLC::firstActivation() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    ui::SetTag(this, windowTitle());
    core::DizionForm(0, QStringLiteral("frmSeekLC"), this);
    core::InsTextTTT(MaskEdBox2->toolTip(), MaskEdBox1);
    QString format;
    core::GestNumDecD(GridListP, format);
    const core::Session& s = core::session();
    if (s.NoSconti) {
      GridListP->Columns()[kDiscount2].setVisible(false);
      GridListP->Columns()[kDiscount3].setVisible(false);
    }
    // Zero shows no factor, 1 and 6 show the first one, and other positive values show all three.
    // With 2, for instance, the columns "F.M.", "2° F.M." and "3° F.M." all appear.
    if (s.NoFatMlt > 0) {
      GridListP->Columns()[kFactor1].setVisible(true);
      if (s.NoFatMlt != 1 && s.NoFatMlt != 6)
        for (int i = kFactor1 + 1; i <= kFactor3; ++i) GridListP->Columns()[i].setVisible(true);
    }
    // Called directly because the rows were loaded before the window was shown, and no further
    // move may come to set the columns.
    VisDati();
  });
}

void frmSeekLC::VisDati() {
  if (!onRow()) return;
  core::runProcedure(QStringLiteral("Sect. VisDati()"), [&] {
    ui::DataGridColumns& c = GridListP->Columns();
    if (!core::session().NoSconti) {
      c[kDiscount2].setVisible(true);
      c[kDiscount3].setVisible(true);
    }
    // RICARSCON of the current row chooses the layout: not zero means a list price with discounts,
    // zero means a row without a list price, where the discount column takes another heading.
    const bool discounts = list()->field(QStringLiteral("RICARSCON")).Value().toInt() != 0;
    // The price column's visibility tells which layout is in force, so nothing is redone while
    // moving between rows of the same kind.
    if (c[kPrice].Visible() == discounts) return;
    if (discounts) {
      c[kDiscount].setCaption(core::DizionMsg(1115));
      c[kPrice].setVisible(true);
    } else {
      c[kDiscount].setCaption(core::DizionMsg(1117));
      for (int i : {int(kPrice), int(kDiscount2), int(kDiscount3)}) c[i].setVisible(false);
    }
  });
}

// Rebuilds the list from the search boxes. Conditions and values must be added in the same order,
// since each question mark takes the next value. Typed text is passed as a parameter and matches
// from the start of the field: "ROS" becomes "ROS%".
void frmSeekLC::ElabMask12() {
  core::runProcedure(QStringLiteral("Sect. ElabMask12()"), [&] {
    ui::Hourglass wait;
    QString order = QStringLiteral("NOMINATIVO, CODICE, ");
    QStringList conditions;
    QVariantList values;
    if (!allArticles()) {
      const db::RecordsetPtr article = DatArt->recordset();
      const bool current = article && article->isOpen() && !article->bof() && !article->eof();
      conditions << QStringLiteral("NUMERO = ?");
      // Without a current article the number 0 stands in, so the restriction to one article is
      // never dropped from the query.
      values << (current ? article->field(QStringLiteral("NUMERO")).Value() : QVariant(0));
    }
    const QString name = MaskEdBox1->text().trimmed();
    if (!name.isEmpty()) {
      conditions << QStringLiteral("NOMINATIVO LIKE ?");
      values << QVariant(name + QLatin1Char('%'));
    }
    const QString code = MaskEdBox2->text().trimmed();
    if (allArticles() && !code.isEmpty()) {
      conditions << QStringLiteral("CODICE LIKE ?");
      values << QVariant(code + QLatin1Char('%'));
      // A search by article code sorts by code first and customer second; otherwise the customer's
      // name leads.
      order = QStringLiteral("CODICE, NOMINATIVO, ");
    }
    const core::Session& s = core::session();
    const bool none = conditions.isEmpty();
    // With FastExe and QrySel both on, a list without conditions is kept empty instead of reading
    // the whole table. A single article always has its NUMERO condition, so this concerns the list
    // of all articles only. If the list is already empty, no query is run.
    const bool empty = s.FastExe && s.QrySel && none;
    if (empty && (!list() || !list()->isOpen() || list()->RecordCount() == 0)) return;
    QString sql = QStringLiteral("SELECT * FROM tbListP");
    if (!none) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + order + kListOrder;
    if (empty) sql += QStringLiteral(" LIMIT 0");
    auto rs = db::Recordset::create();
    // Reuses the connection of the list on show. The new recordset is handed to DatListP only
    // after it has opened, so a failing query leaves the old rows in place.
    rs->Open(sql, list()->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic, values);
    DatListP->setRecordset(rs);
  });
}

void frmSeekLC::beforeColUpdate(int column, const QVariant& value, bool& cancel) {
  if (!onRow()) return;
  // Only the two validity dates are checked; a value that VerifGridDate rejects is not taken over.
  if ((column == kDate1 || column == kDate2) && !core::VerifGridDate(value)) cancel = true;
}

// Works on the record's field, not on the cell, and so sees the value as it was accepted. The
// field is written only when it has to change.
void frmSeekLC::afterColUpdate(int column) {
  if (!onRow()) return;
  db::Field f = list()->field(GridListP->Columns()[column].DataField());
  const QVariant v = f.Value();
  if (column == kDate1 || column == kDate2) {
    // Kept as the six digits of the date.
    if (!isEmptyValue(v) && core::DateCellDigits(v.toString()) != v.toString())
      f = core::DateCellDigits(v.toString());
  } else if ((column >= kPrice && column <= kDiscount3) || column == kQuantity) {
    // An emptied price, discount or quantity is stored as 0 and not as null.
    if (v.isNull()) f = 0;
  } else if (column >= kFactor1 && column <= kFactor3) {
    // A factor of 0 would cancel the price: it counts as 1. An empty factor stays empty.
    if (!v.isNull() && v.toDouble() == 0) f = 1;
  }
}

void frmSeekLC::buttonClick(int column) {
  if (!onRow()) return;
  if (column == kCategory) {
    pickers::ElabCampoDoc(4, this, QStringLiteral("CODICE_CAT"));
  } else if (column == kVariant1 || column == kVariant2) {
    pickers::SeekXXXRs(column == kVariant1 ? QStringLiteral("Varianti dei Listini")
                                           : QStringLiteral("Varianti dei Listini 2"),
                       this, list());
  } else if (column == kSimulation) {
    // A null counts as off, so the first click on such a row turns the simulation on and stores 1.
    const bool on = list()->field(QStringLiteral("SIMUL")).Value().toInt() != 0;
    core::AggRecAdo(1, list(), QStringLiteral("SIMUL"), on ? 0 : 1);
  }
  // The button or a picker window has taken the focus; giving it back lets the user go on from the
  // same cell.
  GridListP->setFocus();
}

void frmSeekLC::toolClick(const QString& name) {
  // Deleting needs a current row, and so does picking groups for a single article. In the list of
  // all articles Gruppi is just a check tool and works on an empty list as well.
  const bool needsRow = name == QLatin1String("Elimina Listino") ||
                        (name == QLatin1String("Gruppi") && !allArticles());
  if (needsRow && !onRow()) {
    core::ListCard::showMessage(5);
    return;
  }
  // These tools open other windows or change rows. The tool and the grid are disabled until the
  // action returns, so it cannot be started twice or have the row changed beneath it by the user.
  const bool guarded = name == QLatin1String("Clienti") || name == QLatin1String("Gruppi") ||
                       name == QLatin1String("Elimina Listino") || name == QLatin1String("Stampa");
  ui::Tool* t = tool(name);
  if (guarded) {
    t->setEnabled(false);
    GridListP->setEnabled(false);
  }
  core::runTool(name,
                {{"Clienti",
                  [this] {
                    // With all articles listed, opened has turned this button into the import; for
                    // a single article it opens the customer search.
                    if (allArticles())
                      Esegg();
                    else
                      pickers::SeekCF(QStringLiteral("C"), QStringLiteral("211"));
                  }},
                 {"Gruppi",
                  [this] {
                    // With every article listed it is a check tool that the import reads.
                    if (!allArticles())
                      pickers::SeekXXXRs(QStringLiteral("Gruppi (Articoli)"), this, list());
                  }},
                 {"Elimina Listino", [this] { CancListini(); }},
                 {"Stampa", [this] { printList(); }},
                 {"Uscita", [this] { hide(); }}},
                QStringLiteral("Sect. ActiveBar21_ToolClick()"));
  if (guarded) {
    t->setEnabled(true);
    GridListP->setEnabled(true);
  }
}

void frmSeekLC::printList() {
  core::Session& s = core::session();
  int modal = -1, mode = 0, printIt = 0;
  QString path = s.PathStampe + QStringLiteral("ListiniSpec.rpt");
  QString selection;
  print::RptData rows;
  // The report gets the window's own data control as its source of rows, not a query of its own.
  rows.control = DatListP;
  print::StampRpt(modal, mode, printIt, path, rows, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

// Deletes the current row, or with All ticked the listed rows that have an end of validity. The
// second case asks a further question first.
void frmSeekLC::CancListini() {
  if (!core::ListCard::askMessage(3)) return;
  const bool all = tool(QStringLiteral("All"))->checked();
  if (all && !core::ListCard::askMessage(531)) return;
  const db::RecordsetPtr rs = list();
  int locked = 0;
  try {
    if (!all) {
      if (core::BlockDBAdo(3, rs, QString(), locked) != 0) return;
    } else {
      // Goes through the rows now in the list, so an active search limits what is deleted. Any
      // date in DATA2 counts, even one still to come; a row without one is kept. The first row
      // that BlockDBAdo does not complete ends the run, and the rows done before it are not
      // restored.
      for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
        if (!isEmptyValue(rs->field(QStringLiteral("DATA2")).Value()) &&
            core::BlockDBAdo(3, rs, QString(), locked) != 0)
          return;
    }
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
    return;
  }
  // Reads the list again so that the deleted rows leave the grid.
  rs->Requery();
  if (all) core::ListCard::showMessage(43);
}

void frmSeekLC::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  event->accept();
  // The key is already accepted at this point, so during an edit it does nothing here and the
  // unsaved change stays on screen.
  if (editPending()) return;
  hide();
}

void frmSeekLC::closeEvent(QCloseEvent* event) {
  // The same rule as for Escape: a change in progress keeps the window open.
  if (editPending()) {
    event->ignore();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

void frmSeekLC::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  // 13100 and 6825 are the design size in twips that the constructor also uses; the two places
  // must agree.
  core::RidimFinest(this, 13100, 6825, false, GridListP, DatListP, 320, 2100, nullptr, nullptr, 980,
                    0);
}

// Counterpart of the Add in VisListiniCli: without it the register would keep an entry for a
// window that is done.
void frmSeekLC::unload() { core::formAperti().discard(kKey, this); }

// Opens the window on one article (mode 0) or on all (mode 1) and returns when the user leaves it:
// 0 after a normal run, -1 when loading fails or something throws. Mode 0 reads NUMERO from the
// article recordset, which must stand on a row.
int VisListiniCli(int mode, frmSeekLC* w, const db::RecordsetPtr& article, bool editable) {
  int result = 0;
  core::ErrObject err;
  try {
    core::formAperti().Add(w, kKey);
    w->setWindowTitle(core::DizionMsg(1298));
    QString sql = QStringLiteral("SELECT * FROM tbListP");
    const core::Session& s = core::session();
    if (mode == 0)
      sql += QStringLiteral(" WHERE NUMERO = ") +
             db::sql::number(article->field(QStringLiteral("NUMERO")).Value().toLongLong());
    sql += QStringLiteral(" ORDER BY NOMINATIVO, CODICE, ") + kListOrder;
    // The list of all articles then starts empty, and rows appear once a search is made.
    // ElabMask12 applies the same rule when the boxes are emptied.
    if (mode == 1 && s.FastExe && s.QrySel) sql += QStringLiteral(" LIMIT 0");
    w->prepare(mode, article);
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(w, w->DatListP, s.PathDitta + QStringLiteral("ARTICOLI.mdf"), sql, cn,
                        rs) == 0) {
      w->opened(mode, editable);
      // Blocks until the window is hidden, so the unloading below comes after the user has
      // finished.
      w->exec();
    } else {
      result = -1;
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
    result = -1;
  }
  if (err.Number != 0) core::MsgErrore(err);
  // Reached on success and on failure alike, since errors are caught above; an early return before
  // this line would skip the unloading.
  w->Form_Unload();
  return result;
}

void registerCustomerPricesWindow() {
  core::registerWindow<frmSeekLC>(QStringLiteral("frmSeekLC"));
}

}  // namespace articles
