/*
 * Shows two lists side by side, DatCodA on the left and DatVar on the right, and serves two uses
 * told apart by the window's Tag. ApriSeekCV maintains the alternative codes and variants of the
 * article on a card; SeekCV12 lets the user pick a pair of variants for a selection window. Each
 * opener registers the window, sets the Tag, lends it the caller's article recordset through
 * DatArt, fills the lists and runs it modally. The Tag has to be set before the window is shown,
 * because the searches and the tool "Tipo Variante" change their meaning with it.
 */
#include "pickers/frmSeekCV.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/lookups.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "pickers/seekcf.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// This text and kVarianti12 are the two values of the Tag; codiciVari() tests only for this one,
// so any other Tag means the pick.
const QString kCodiciVari = QStringLiteral("Codici Vari");
const QString kVarianti12 = QStringLiteral("Varianti 1-2");
// The key in the table of open windows. Adding and discarding must use the same text, or the key
// would stay taken and enter() would refuse the next window.
const QString kDuecento = QStringLiteral("Duecento");
const QString kTipoVariante = QStringLiteral("Tipo Variante");
const QString kUscita = QStringLiteral("Uscita");

// The tools of band "Principale", in band order.
struct CvTool {
  const char* name;
  const char* caption;
  const char* hint;
  bool check;
};
// The names are lookup keys, repeated in the click map, the icon lists and kVariantTools. The two
// openers walk this table to disable or hide tools, so a tool added here is covered by them as
// well.
const CvTool kCvTools[] = {
    {"Clienti", "Clienti", "Clienti", false},
    {"Elimina Codice", "Elimina Codice", "Elimina Codice", false},
    {"Tipo Variante", "Variante 1 o 2", "Variante 1 o 2", true},
    {"Varianti", "Varianti", "Varianti", false},
    {"Elimina Variante", "Elimina Variante", "Elimina Variante", false},
    {"Tutte le Varianti", "Tutte le Varianti", "Inserisce TUTTE le Varianti", false},
    {"Varianti Anagrafica", "Varianti Anagrafica",
     "Varianti dell'anagrafica base (non dell'articolo)", true},
    {"Varianti Anagr.+", "Varianti Anagr.+", "Movimenta ... 10 Varianti (max.) dei documenti ...",
     true},
    {"Uscita", "Uscita", "Uscita (Esc)", false}};

// The tools that change the article's variants (off with VarSet 4 and 5).
const char* const kVariantTools[] = {"Varianti",      "Elimina Variante",    "Tutte le Varianti",
                                     "Tipo Variante", "Varianti Anagrafica", "Varianti Anagr.+"};

// Asks for a current record, which reading a field or deleting needs. cvHasRows() asks only
// whether the list holds rows, wherever its position is.
bool cvOnRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }
bool cvHasRows(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && rs->RecordCount() > 0; }

// The paths are joined as plain text, so PathDitta and PathAltro must end with a separator. They
// are read from the session at each call.
QString articlesDb() { return core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"); }
QString registerDb() { return core::session().PathAltro + QStringLiteral("VARIE.mdf"); }

// "tbVarianti" for level 1, "tbVarianti1" for level 2.
QString variantTable(int level) {
  // Both names exist in two databases: in ARTICOLI.mdf with an article's own rows (NUMERO, VAR),
  // in VARIE.mdf with the register (XXX). The caller has to pair the name with the right file. Any
  // level other than 2 gives the first table.
  return level == 2 ? QStringLiteral("tbVarianti1") : QStringLiteral("tbVarianti");
}

// Registers the window as "Duecento" (an error box and false when the key is taken).
bool enter(frmSeekCV& w) {
  core::ErrObject err;
  try {
    // A failure to add arrives as an exception; it is kept in err so that MsgErrore can show it.
    // Without one, err stays empty and the result 0 lets the opener go on.
    core::formAperti().Add(&w, kDuecento);
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  return core::MsgErrore(err) == 0;
}

}  // namespace

// Builds the window for the card's use. SeekCV12 afterwards rebinds columns, hides tools and
// renames frames, so a change of column order here has to be followed there.
frmSeekCV::frmSeekCV(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmSeekCV"), QStringLiteral("Codici Vari")) {
  setMinimumSize(ui::TwipsToPixelsX(12200, this), ui::TwipsToPixelsY(6450, this));
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const CvTool& t : kCvTools) {
    ui::ToolSpec spec;
    spec.caption = QString::fromUtf8(t.caption);
    spec.toolTip = QString::fromUtf8(t.hint);
    spec.type = t.check ? ui::ToolType::Check : ui::ToolType::Button;
    band->addTool(QString::fromUtf8(t.name), spec);
  }
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) {
            // The two "Anagrafica" tools share one handler and differ in the flag column they
            // save; the tool name goes along so that the handler can read its checked state.
            core::runTool(name,
                          {{"Clienti", [this] { Clienti_Click(); }},
                           {"Elimina Codice", [this] { EliminaCodice_Click(); }},
                           {"Tipo Variante", [this] { TipoVariante_Click(); }},
                           {"Varianti", [this] { Varianti_Click(); }},
                           {"Elimina Variante", [this] { EliminaVariante_Click(); }},
                           {"Tutte le Varianti", [this] { TutteLeVarianti_Click(); }},
                           {"Varianti Anagrafica",
                            [this] { VariantiAnagrafica_Click("VARVAR", "Varianti Anagrafica"); }},
                           {"Varianti Anagr.+",
                            [this] { VariantiAnagrafica_Click("VARVARQTA", "Varianti Anagr.+"); }},
                           {"Uscita",
                            [this] {
                              ui::restorePointer();
                              close();
                            }}},
                          QStringLiteral("Sect. ActiveBar21_ToolClick()"));
          });

  auto* lists = new QHBoxLayout;
  FrameCodA = new QGroupBox(QStringLiteral("Codici Alternativi Cliente"), this);
  FrameCodA->setObjectName(QStringLiteral("FrameCodA"));
  FrameVar = new QGroupBox(QStringLiteral("V a r i a n t e  1"), this);
  FrameVar->setObjectName(QStringLiteral("FrameVar"));
  auto* left = new QVBoxLayout(FrameCodA);
  auto* right = new QVBoxLayout(FrameVar);
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox9 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox9"));
  for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox9}) {
    box->setPromptChar(QLatin1Char(' '));
    // ">" turns the input to upper case and each "&" takes one character, so at most 15 are
    // accepted. The prompt is a blank, which is why search() trims the text before it tests for
    // empty.
    box->setMask(QStringLiteral(">") + QString(15, QLatin1Char('&')));
    box->setToolTip(QStringLiteral("Ricerca per ..."));
  }
  DatCodA = new db::DataControl(this, QStringLiteral("DatCodA"));
  DatVar = new db::DataControl(this, QStringLiteral("DatVar"));
  // DatArt has no grid: it only gives access to the caller's article row, from which the article
  // number and the flags are read.
  DatArt = new db::DataControl(this, QStringLiteral("DatArt"));
  GridCodA = new ui::DataGrid(this, QStringLiteral("GridCodA"));
  GridVar = new ui::DataGrid(this, QStringLiteral("GridVar"));
  const std::pair<const char*, const char*> codes[] = {
      {"Cod.", "CODICE_CF"}, {"Nominativo Cliente", "NOMINATIVO"}, {"Codice", "CODALT"}};
  for (int i = 0; i < 3; ++i) {
    ui::DataGridColumn& c = GridCodA->Columns().Add(i);
    c.setCaption(QString::fromUtf8(codes[i].first));
    c.setDataField(QString::fromLatin1(codes[i].second));
  }
  // Column 1 starts on VAR, the column of the article's own table; SeekCV12 binds it to XXX when
  // the register is shown.
  for (int i = 0; i < 2; ++i) {
    ui::DataGridColumn& c = GridVar->Columns().Add(i);
    c.setCaption(i == 0 ? QStringLiteral("CODICE") : QStringLiteral("VAR"));
    c.setDataField(i == 0 ? QStringLiteral("CODICE") : QStringLiteral("VAR"));
  }
  GridCodA->setDataSource(DatCodA);
  GridVar->setDataSource(DatVar);
  left->addWidget(MaskEdBox1);
  left->addWidget(GridCodA, 1);
  right->addWidget(MaskEdBox9);
  right->addWidget(GridVar, 1);
  lists->addWidget(FrameCodA, 3);
  lists->addWidget(FrameVar, 2);
  layout->addLayout(lists, 1);

  for (db::DataControl* d : {DatCodA, DatVar, DatArt})
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
  connect(DatCodA, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatCodA, reason); });
  for (auto [grid, listData] : {std::pair{GridCodA, DatCodA}, std::pair{GridVar, DatVar}}) {
    // The grids say nothing of a value they could not show or take (7007).
    connect(grid, &ui::DataGrid::error, this, [](int number, const QString& description) {
      if (number == 7007) return;
      bool showBox = true;
      core::DataErrorBox(number, description, showBox);
    });
    db::DataControl* list = listData;
    // In a Qt scroll area the mouse events go to the viewport, not to the grid itself, so the
    // handler is attached there.
    core::onMouseUp(grid->viewport(),
                    [list](int button, int shift) { core::AdoGCMouse(list, button, shift); });
  }
  connect(MaskEdBox1, &QLineEdit::textChanged, this,
          [this](const QString&) { search(DatCodA, MaskEdBox1, true); });
  connect(MaskEdBox9, &QLineEdit::textChanged, this,
          [this](const QString&) { search(DatVar, MaskEdBox9, false); });
  // Emptying a box fires textChanged again, but search() returns on an empty text, so the list
  // stays on the row that was found.
  for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox9})
    core::onLostFocus(box, [box] { box->setText(QString()); });

  core::DizionForm(0, QStringLiteral("frmSeekCV"), this);
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Clienti,Customer"), QStringLiteral("Varianti,Item1"),
                   QStringLiteral("Tipo Variante,Uno")},
                  2);
  core::ActBarIco(
      ActiveBar21, core::kBand,
      {QStringLiteral("Elimina Codice,Delete"), QStringLiteral("Elimina Variante,Delete")}, 1);
  core::ActBarIco(
      ActiveBar21, core::kBand,
      {QStringLiteral("Tutte le Varianti,File"), QStringLiteral("Varianti Anagrafica,Legend"),
       QStringLiteral("Varianti Anagr.+,Legend"), QStringLiteral("Uscita,Exit")},
      0);
  // The tooltip is read after DizionForm has run, so MaskEdBox9 receives the text as that call
  // left it.
  core::InsTextTTT(MaskEdBox1->toolTip(), MaskEdBox9);
}

frmSeekCV::~frmSeekCV() {
  core::endFocusHandlers(this);
  // The window names itself along with the key: a second window refused by enter() is destroyed
  // too, while the key belongs to the first one.
  core::formAperti().discard(kDuecento, this);
}

// The destructor discards the key as well, so a second call for a key already given up has to be
// harmless.
void frmSeekCV::unload() { core::formAperti().discard(kDuecento, this); }

void frmSeekCV::keyPressEvent(QKeyEvent* event) {
  // Esc closes the window here and is not passed on, so the base class does not handle it a second
  // time; other keys go to the base.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

ui::Tool* frmSeekCV::tool(const QString& name) const {
  return ActiveBar21->tool(core::kBand, name);
}

bool frmSeekCV::codiciVari() const { return ui::Tag(this) == kCodiciVari; }

// The checked state of "Tipo Variante" is the only record of the level; there is no separate field
// to keep in step. Unchecked, or no tool found, means level 1.
int frmSeekCV::level() const {
  const ui::Tool* t = tool(kTipoVariante);
  return t && t->checked() ? 2 : 1;
}

QVariant frmSeekCV::articleNumber() const {
  const db::RecordsetPtr rs = DatArt->recordset();
  // Raising the error here keeps an SQL statement from being built without an article number.
  // Callers that need to stop before changing data therefore ask for the number first.
  if (!cvOnRow(rs)) throw core::RuntimeError(3021, QStringLiteral("No current record"));
  return rs->field(QStringLiteral("NUMERO")).Value();
}

bool frmSeekCV::registerVariants() const {
  const db::RecordsetPtr rs = DatArt->recordset();
  // The flag VARVAR decides whether the article uses the general register or its own variants;
  // without a current article the answer is its own variants.
  return cvOnRow(rs) && docengine::flagValue(rs->field(QStringLiteral("VARVAR")).Value());
}

QString frmSeekCV::variantField() const {
  // The register keeps the variant's text in XXX, the article's tables keep it in VAR.
  return registerVariants() ? QStringLiteral("XXX") : QStringLiteral("VAR");
}

// Turns the text of a box into a search of its list. On the card the left list is searched by
// customer name and the right one by VAR; in the pick both lists come from the same database and
// share variantField(). The prefix leaves its quote open for ElaboraRicerca, for example "VAR LIKE
// '".
void frmSeekCV::search(db::DataControl* list, ui::MaskEdBox* box, bool left) {
  if (box->Text().trimmed().isEmpty()) return;
  QString prefix;
  if (codiciVari())
    prefix = left ? QStringLiteral("NOMINATIVO LIKE '") : QStringLiteral("VAR LIKE '");
  else
    prefix = variantField() + QStringLiteral(" LIKE '");
  core::ElaboraRicerca(list->recordset(), box, prefix);
}

void frmSeekCV::openVariants() {
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  // The control is used again for the other level, so its open recordset is closed before the new
  // one is loaded into it.
  if (DatVar->recordset() && DatVar->recordset()->isOpen()) DatVar->recordset()->Close();
  core::ApriDBAdo(this, DatVar, articlesDb(),
                  QStringLiteral("SELECT * FROM ") + variantTable(level()) +
                      QStringLiteral(" WHERE NUMERO = ") + db::sql::quote(articleNumber()) +
                      QStringLiteral(" ORDER BY ORD, VAR"),
                  cn, rs);
}

// "C" asks for customers and "21" is the caller code under which the picker is opened.
void frmSeekCV::Clienti_Click() { SeekCF(QStringLiteral("C"), QStringLiteral("21")); }

void frmSeekCV::EliminaCodice_Click() {
  const db::RecordsetPtr rs = DatCodA->recordset();
  if (!cvOnRow(rs)) return;
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo | ui::vbQuestion,
                          ui::Dialogs::programTitle()) != ui::vbYes)
    return;
  int lockFlag = 0;
  // Mode 3 deletes the current record; TutteLeVarianti_Click uses mode 2 to add one. A result
  // other than 0 means it was not done, and the list is left as it is. The Requery afterwards
  // drops the deleted row from view.
  if (core::BlockDBAdo(3, rs, QString(), lockFlag) != 0) return;
  rs->Requery();
}

// The tool has two jobs. In the pick it confirms: it writes the caption and closes. On the card it
// switches the right list between the two levels.
void frmSeekCV::TipoVariante_Click() {
  if (!codiciVari()) {
    // The pick: the chosen variants into the caption of the selection window's button.
    QWidget* selection = core::callerWindow(QStringLiteral("Cento"));
    const QString field = variantField();
    const db::RecordsetPtr first = DatCodA->recordset();
    // The first variant is required, the second optional: "ROSSO" on the left and "42" on the
    // right give "ROSSO+42", an empty right list gives "ROSSO". With no row on the left the button
    // keeps its caption and the window only closes.
    if (cvOnRow(first)) {
      QString caption = first->field(field).Value().toString().trimmed();
      const db::RecordsetPtr second = DatVar->recordset();
      if (cvOnRow(second))
        caption += QLatin1Char('+') + second->field(field).Value().toString().trimmed();
      core::child<QAbstractButton>(selection, QStringLiteral("Command2"))->setText(caption);
    }
    close();
    return;
  }
  // The tool switches its own state when clicked; the list follows it.
  const int n = level();
  core::ActBarIco(ActiveBar21, core::kBand,
                  {kTipoVariante + (n == 2 ? QStringLiteral(",Due") : QStringLiteral(",Uno"))}, 2);
  FrameVar->setTitle(core::DizionMsg(834) + QStringLiteral("  ") + QString::number(n));
  // Runs after the tool has switched, because openVariants() asks level() again to choose the
  // table.
  openVariants();
}

void frmSeekCV::Varianti_Click() {
  SeekXXXRs(level() == 2 ? QStringLiteral("Varianti del Codice 2")
                         : QStringLiteral("Varianti del Codice"),
            this, DatVar->recordset());
}

// Deletes a variant only if no lot of the article in the shown deposit carries it; otherwise
// message 47 is shown and nothing changes.
void frmSeekCV::EliminaVariante_Click() {
  const db::RecordsetPtr rs = DatVar->recordset();
  if (!cvOnRow(rs)) return;
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo | ui::vbQuestion,
                          ui::Dialogs::programTitle()) != ui::vbYes)
    return;
  // The lots of the deposit the card shows: "1" is the main deposit.
  QWidget* card = core::callerWindow(QStringLiteral("Uno"));
  // The tool's text starts with the deposit's code, in at most two characters: "12 ..." gives
  // "12", and "1 ..." gives "1" after trimming. The main deposit is then passed on as an empty
  // text, which is how parcelTable is asked for it.
  QString deposit = core::callerTool(card, QStringLiteral("ActiveBarPrc"), core::kBand,
                                     QStringLiteral("Deposito"))
                        .text()
                        .left(2)
                        .trimmed();
  if (deposit == QLatin1String("1")) deposit.clear();
  // Lots hold both levels in one row, in VAR and VAR1. The variant tables each use VAR, so the
  // value compared below is read from VAR at either level.
  const QString column = level() == 2 ? QStringLiteral("VAR1") : QStringLiteral("VAR");
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  // The empty statement asks for the connection alone; the recordset for the check is opened on it
  // below.
  if (core::ApriDBAdo(nullptr, nullptr, articlesDb(), QString(), cn, none) != 0) return;
  auto lots = db::Recordset::create();
  // The table and column names are joined into the text because SQL parameters cannot stand for
  // names; the two values are bound. LIMIT 1 is enough, since only the existence of a lot matters.
  lots->Open(QStringLiteral("SELECT NUMERO FROM ") + docengine::parcelTable(deposit) +
                 QStringLiteral(" WHERE NUMERO = ? AND ") + column + QStringLiteral(" = ? LIMIT 1"),
             cn, db::adOpenForwardOnly, db::adLockReadOnly,
             {articleNumber(), rs->field(QStringLiteral("VAR")).Value().toString().trimmed()});
  // The answer is taken before Close, because the position can be asked only of an open recordset.
  const bool used = !lots->eof();
  lots->Close();
  if (used) {
    ui::Dialogs::msgBox(core::DizionMsg(47), ui::vbInformation, ui::Dialogs::programTitle());
    return;
  }
  int lockFlag = 0;
  if (core::BlockDBAdo(3, rs, QString(), lockFlag) != 0) return;
  rs->Requery();
}

// Copies the register of the current level into the article's own table. Message 48 asks in
// general, and 49 a second time if the article already has variants. Those are not removed: the
// copies are added to them.
void frmSeekCV::TutteLeVarianti_Click() {
  const auto yes = [](int message) {
    return ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbYesNo | ui::vbQuestion,
                               ui::Dialogs::programTitle()) == ui::vbYes;
  };
  if (!yes(48)) return;
  const db::RecordsetPtr target = DatVar->recordset();
  if (!target) return;
  if (cvHasRows(target) && !yes(49)) return;
  db::ConnectionPtr cn;
  db::RecordsetPtr reg;
  if (core::ApriDBAdo(nullptr, nullptr, registerDb(),
                      QStringLiteral("SELECT * FROM ") + variantTable(level()) +
                          QStringLiteral(" ORDER BY ORD, XXX"),
                      cn, reg) != 0)
    return;
  // Read before the loop, so that a missing article row raises its error before a record has been
  // added.
  const QVariant article = articleNumber();
  for (; !reg->eof(); reg->MoveNext()) {
    int lockFlag = 0;
    // A refused new record ends the loop without an exception, so the code below still closes the
    // register and shows what was copied up to then.
    if (core::BlockDBAdo(2, target, QString(), lockFlag) != 0) break;
    try {
      (*target)("NUMERO") = article;
      (*target)("CODICE") = reg->field(QStringLiteral("CODICE")).Value();
      (*target)("VAR") = reg->field(QStringLiteral("XXX")).Value();
      (*target)("ORD") = reg->field(QStringLiteral("ORD")).Value();
      // A register row with CODICE "R", XXX "ROSSO" and ORD 3 is saved as CODICE "R", VAR "ROSSO",
      // ORD 3 under the article's NUMERO: only XXX changes its column name.
      target->Update();
    } catch (...) {
      // A failed save stops the copy, with what it copied before.
      target->CancelUpdate();
      // The unfinished record is dropped before the list is read again; the error then goes on to
      // the caller.
      target->Requery();
      throw;
    }
  }
  reg->Close();
  target->Requery();
}

void frmSeekCV::VariantiAnagrafica_Click(const QString& flagColumn, const QString& toolName) {
  // The check tool has switched itself; the card saves its article row.
  const ui::Tool* t = tool(toolName);
  // True is stored as -1 and false as 0; flagValue reads the columns back when a window is opened.
  // The row belongs to the caller's own recordset, so the card sees the change too.
  core::AggRecAdo(11, DatArt->recordset(), flagColumn, t && t->checked() ? -1 : 0);
}

// Opens the window for a card. The data comes before the tools' states, and if a list cannot be
// opened the function returns without showing the window, which unique_ptr then destroys.
void ApriSeekCV(QWidget* card) {
  const ui::Hourglass hourglass;
  core::runProcedure(QStringLiteral("Sect. ApriSeekCV()"), [&] {
    auto w = std::make_unique<frmSeekCV>();
    // Registering comes before any work on the card's data, so a refused window leaves the card as
    // it was.
    if (!enter(*w)) return;
    ui::SetTag(w.get(), kCodiciVari);
    w->setWindowTitle(core::DizionMsg(1299));
    db::DataControl* articles = core::dataControl(card, QStringLiteral("DatArticol"));
    db::DataControl* codes = core::dataControl(card, QStringLiteral("DatCodA"));
    // The recordset is shared with the card: its current row is the article for everything the
    // window does, and the check tools save into that row.
    w->DatArt->setRecordset(articles->recordset());
    // The connection string is set first, so that the control has its database when QueryDB2
    // queries tbCodAlt through it.
    w->DatCodA->setConnectionString(codes->ConnectionString());
    w->DatCodA->setRecordset(codes->recordset());
    QString condition =
        QStringLiteral("NUMERO = ") +
        db::sql::quote(articles->recordset()->field(QStringLiteral("NUMERO")).Value());
    QString order = QStringLiteral("Nominativo, CodAlt");
    core::QueryDB2(w->DatCodA, QStringLiteral("tbCodAlt"), condition, order);
    // The card reads the codes through the recordset the window works on.
    codes->setRecordset(w->DatCodA->recordset());
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // The table is fixed to level 1, which agrees with "Tipo Variante" starting unchecked. The
    // first click on that tool loads tbVarianti1 through openVariants().
    if (core::ApriDBAdo(
            w.get(), w->DatVar, articlesDb(),
            QStringLiteral("SELECT * FROM tbVarianti WHERE NUMERO = ") +
                db::sql::quote(articles->recordset()->field(QStringLiteral("NUMERO")).Value()) +
                QStringLiteral(" ORDER BY ORD, VAR"),
            cn, rs) != 0)
      return;
    const db::RecordsetPtr art = articles->recordset();
    // The two check tools must show the saved flags before the first click, because a click
    // toggles the tool and saves the state it then has.
    w->tool(QStringLiteral("Varianti Anagrafica"))
        ->setChecked(docengine::flagValue(art->field(QStringLiteral("VARVAR")).Value()));
    w->tool(QStringLiteral("Varianti Anagr.+"))
        ->setChecked(docengine::flagValue(art->field(QStringLiteral("VARVARQTA")).Value()));
    // While the card is not being edited only the level switch and the exit work.
    const auto* tabs = core::child<ui::SSTab>(card, QStringLiteral("SSTab1"));
    // The card's edit state is read from the caption of its tab 1: only a caption equal to
    // CapScheda means that it is being edited.
    if (tabs->TabCaption(1) != core::session().CapScheda) {
      w->GridCodA->setAllowUpdate(false);
      for (const CvTool& t : kCvTools) {
        const QString name = QString::fromUtf8(t.name);
        if (name != kTipoVariante && name != kUscita) w->tool(name)->setEnabled(false);
      }
    }
    const int varSet = core::session().VarSet;
    // This step only disables, so it never gives back a tool switched off above. "Tipo Variante"
    // is among these tools, so the window then stays on level 1.
    if (varSet == 4 || varSet == 5)
      for (const char* name : kVariantTools) w->tool(QString::fromUtf8(name))->setEnabled(false);
    // The hourglass covers the loading; the normal pointer has to be back before exec(), which
    // blocks until the user leaves.
    ui::restorePointer();
    w->exec();
    w->close();
    // The window is destroyed, and its key given up, before the card is activated, so the card
    // never becomes active beside a registered "Duecento".
    w.reset();
    card->activateWindow();
  });
}

void SeekCV12(QWidget* selection) {
  const ui::Hourglass hourglass;
  core::runProcedure(QStringLiteral("Sect. SeekCV12()"), [&] {
    const QString code = core::callerText(selection, QStringLiteral("vrf"));
    const bool entry = core::control(selection, QStringLiteral("MaskEdBox2"))->isEnabled() ||
                       core::control(selection, QStringLiteral("MaskEdBox3"))->isEnabled();
    // The pick opens only while one of the two entry fields is enabled; callers 400 and 401 are
    // let through without that.
    if (!entry && code != QLatin1String("400") && code != QLatin1String("401")) return;
    auto w = std::make_unique<frmSeekCV>();
    if (!enter(*w)) return;
    ui::SetTag(w.get(), kVarianti12);
    w->setWindowTitle(core::DizionMsg(1100));
    for (const CvTool& t : kCvTools) {
      const QString name = QString::fromUtf8(t.name);
      // Only the confirming tool and the exit stay. The others are hidden and not just disabled,
      // since they edit an article's codes and variants and have no use in a pick.
      if (name != kTipoVariante && name != kUscita) w->tool(name)->setVisible(false);
    }
    // The level switch becomes the confirm button. Its click still runs TipoVariante_Click, which
    // sees from the Tag that this is the pick.
    ui::Tool* pick = w->tool(kTipoVariante);
    pick->setCaption(QString());
    pick->setToolTip(core::DizionMsg(953));
    core::ActBarIco(w->ActiveBar21, core::kBand, {kTipoVariante + QStringLiteral(",Select")}, 0);
    // Must come before registerVariants() below, which reads the flag from this recordset's
    // current row.
    w->DatArt->setRecordset(core::dataControl(selection, QStringLiteral("DatSeekA"))->recordset());
    // One flag decides the database, the bound column, the sort order and the note column. They
    // have to agree: XXX exists in the register, VAR in the article's tables. variantField() reads
    // the same flag again when the pick is confirmed.
    const bool reg = w->registerVariants();
    // The left list: code and variant (and the register's note), no edits, no headings.
    w->FrameCodA->setTitle(QStringLiteral("V a r i a n t  1"));
    w->GridCodA->setAllowUpdate(false);
    w->GridVar->setAllowUpdate(false);
    ui::DataGridColumns& left = w->GridCodA->Columns();
    left[0].setDataField(QStringLiteral("CODICE"));
    left[0].setWidth(600);
    left[0].setAlignment(ui::dbgCenter);
    left[1].setAlignment(ui::dbgLeft);
    for (int i = 0; i < left.Count(); ++i) left[i].setCaption(QString());
    const QString field = reg ? QStringLiteral("XXX") : QStringLiteral("VAR");
    left[1].setDataField(field);
    left[1].setWidth(reg ? 1900 : 2950);
    // Only the register has a note to show. Otherwise the third column is hidden, the second one
    // widened from 1900 to 2950 and the frame narrowed, so that no empty space is left.
    if (reg) left[2].setDataField(QStringLiteral("NOTE"));
    left[2].setWidth(3550);
    left[2].setVisible(reg);
    if (!reg) w->FrameCodA->setFixedWidth(ui::TwipsToPixelsX(4230, w.get()));
    w->GridVar->Columns()[1].setDataField(field);
    w->FrameVar->setTitle(QStringLiteral("V a r i a n t  2"));
    const QString order = reg ? QStringLiteral("ORD, XXX") : QStringLiteral("ORD, VAR");
    const QString database = reg ? registerDb() : articlesDb();
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // Variant 1 is loaded into DatCodA, which on the card holds the alternative codes;
    // TipoVariante_Click relies on this when it takes the first part of the caption from the left
    // list.
    if (core::ApriDBAdo(w.get(), w->DatCodA, database,
                        QStringLiteral("SELECT * FROM tbVarianti ORDER BY ") + order, cn, rs) != 0)
      return;
    db::RecordsetPtr rs1;
    if (core::ApriDBAdo(w.get(), w->DatVar, database,
                        QStringLiteral("SELECT * FROM tbVarianti1 ORDER BY ") + order, cn,
                        rs1) != 0)
      return;
    ui::restorePointer();
    // The pick leaves through the caption of the selection window's button and not through the
    // result of exec(): leaving with "Uscita" or Esc keeps the old caption.
    w->exec();
    w->close();
  });
}

void registerVariantPicker() { core::registerWindow<frmSeekCV>(QStringLiteral("frmSeekCV")); }

}  // namespace pickers
