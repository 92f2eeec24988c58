/*
 * Lets the user edit one row of a pick list in a window whose boxes are bound to the current
 * record of DatMovv. Leaving a dimension, weight, quantity or price box recalculates the quantity
 * or the total in that same record. The buttons fill or clear whole groups of its fields, from a
 * drawing file, a warehouse article, a type or a supplier, and those that could overwrite work in
 * progress ask first. The caller must have put DatMovv on a row. Choosing an article, and
 * calculating with a weight, also need the pick-list window open under "Tremiladue".
 */
#include "production/frmDetRigLP.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/windows.h"
#include "docengine/conversion.h"
#include "office/docoffice.h"
#include "pickers/seeka.h"
#include "pickers/seekrecord.h"
#include "pickers/seekxxxrs.h"
#include "pickers/selectionwindow.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "production/picklist.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The bound boxes: caption, column, maximum length (0: none), number box, upper case.
struct RowBox {
  const char* caption;
  // Also the ending of the object names, as in "MaskEdPEZZI" and "LabelPEZZI", so changing it
  // changes what box() finds.
  const char* column;
  int length;
  bool number;
  bool upper;
};
// The order is the layout: the first entry goes to grid row 1 and each next one a row lower. The
// buttons beside the boxes sit on fixed rows, so an entry added or moved here means changing those
// numbers too.
constexpr RowBox kRowBoxes[] = {
    {"Posizione", "POSIZIONE", 3, false, true},
    {"N° Pezzi", "PEZZI", 6, true, false},
    {"Codice", "CODICE", 0, false, false},
    {"Descrizione Articolo", "NOTE", 50, false, true},
    {"Denominazione", "DESCRIZION", 50, false, false},
    {"Materiale-Note", "NOTE1", 0, false, false},
    {"Disegnatore", "DISEGNATORE", 0, false, false},
    {"A x", "AX", 0, true, false},
    {"B x", "BX", 0, true, false},
    {"C x", "CX", 0, true, false},
    {"Peso Specifico", "PESOSP", 0, true, false},
    {"Q.tà Scaricata", "QUANTITA", 0, true, false},
    {"Posizione (Item)", "POSIZIONE1", 3, false, true},
    {"Q.tà Evasione", "QUANTITA1", 0, true, false},
    {"Tipologia Lista Prelievo", "CODICE_TLP", 0, false, false},
    {"Fornitore", "CODICE_CF", 0, false, false},
    {"Totale Unitario", "PREZZ_ACQU", 0, true, false},
    {"Totale", "PREZZ_VEND", 0, true, false},
};

double fieldNumber(db::Recordset& rs, const char* column) {
  return rs.field(QLatin1String(column)).toDouble();
}

// The divisor of the dimensions' unit: the weight is per cubic decimetre.
double unitDivisor(const QString& unit) {
  if (unit.trimmed() == QLatin1String("dm")) return 10000;
  if (unit.trimmed() == QLatin1String("cm")) return 100000;
  // Any other unit, an empty one included, counts as millimetres: 1000000 cubic millimetres make
  // one cubic decimetre.
  return 1000000;
}

// The text of the "UM" tool of the pick-list window open as "Tremiladue".
QString pickListUnit() {
  // Each step is tested before the next one uses it, so a closed window, a missing bar and a
  // missing tool all end in the same error 438.
  QWidget* list = core::formAperti().find(QStringLiteral("Tremiladue"));
  auto* bar = list ? list->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPP")) : nullptr;
  ui::Tool* um = bar ? bar->tool(core::kBand, QStringLiteral("UM")) : nullptr;
  if (!um) throw core::RuntimeError(438, QStringLiteral("UM"));
  return um->text();
}

}  // namespace

// The order of construction matters: the data controls come before the boxes, whose bindings take
// DatMovv, and the texts and icons come last, when the widgets they go to exist.
frmDetRigLP::frmDetRigLP(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmDetRigLP"),
                           QStringLiteral("Dettaglio riga (Lista Prelievo)")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa (F8)")});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita (Esc)")});
  connect(ActiveBar21, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    core::runProcedure(QString(), [&] {
      // The tools are told apart by name and not by caption, so a changed caption doesn't affect
      // them.
      if (t == QLatin1String("Stampa")) printImage();
      if (t == QLatin1String("Uscita")) leaveDialog();
    });
  });
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  for (db::DataControl* control : {DatMovv, DatMov})
    connect(control, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
  connect(DatMovv, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatMovv, reason); });

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  auto* drawing = new QLabel(QStringLiteral("Tavola-Disegno"), this);
  drawing->setObjectName(QStringLiteral("LabelCODICE1"));
  grid->addWidget(drawing, 0, 0);
  TextDisegno = new QLineEdit(this);
  TextDisegno->setObjectName(QStringLiteral("TextCODICE1"));
  ui::FieldBinding::bind(TextDisegno, DatMovv, QStringLiteral("CODICE1"));
  grid->addWidget(TextDisegno, 0, 1);
  auto button = [this](const char* name, const char* tip) {
    auto* b = new QPushButton(this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QString::fromUtf8(tip));
    return b;
  };
  Command7 = button("Command7", "Selezione Tavola-Disegno ...");
  grid->addWidget(Command7, 0, 2);
  int row = 1;
  for (const RowBox& r : kRowBoxes) {
    auto* label = new QLabel(QString::fromUtf8(r.caption), this);
    label->setObjectName(QStringLiteral("Label") + QLatin1String(r.column));
    grid->addWidget(label, row, 0);
    auto* b = new ui::MaskEdBox(this, QStringLiteral("MaskEd") + QLatin1String(r.column));
    if (r.length > 0) b->setMaxLength(r.length);
    ui::FieldBinding::bind(b, DatMovv, QLatin1String(r.column));
    grid->addWidget(b, row, 1);
    if (r.number) {
      QString format = QStringLiteral("#,###.#0");
      b->setFormat(format);
      QString configured;
      core::GestNumDecD(b, configured);
      // The text at entry is kept in the box's own property "old", where the lost-focus handler
      // below finds it to check the new text against it.
      core::onGotFocus(
          b, [b] { b->setProperty("old", b->text()); }, core::FocusRun::Now);
      // The handler runs long after this loop has ended, so it holds its own copy of the column
      // name.
      const QString column = QLatin1String(r.column);
      core::onLostFocus(b, [this, b, column] {
        core::runProcedure(QString(), [&] {
          // A result other than 0 ends the handler here, before any total is recalculated from the
          // box.
          if (core::VerifCampoNum(b, b->property("old").toString()) != 0) return;
          // A dimension or the weight changes the quantity, so everything is recalculated. After a
          // typed quantity or price only the total is, because a full calculation would overwrite
          // the quantity just typed.
          if (column == QLatin1String("AX") || column == QLatin1String("BX") ||
              column == QLatin1String("CX") || column == QLatin1String("PESOSP"))
            CalcTotQta();
          else if (column == QLatin1String("QUANTITA") || column == QLatin1String("PREZZ_ACQU"))
            CalcTotQta(true);
        });
      });
    }
    if (r.upper)
      connect(b, &QLineEdit::textEdited, b, [b](const QString& t) {
        // setText() doesn't emit textEdited, so the correction doesn't call this handler again.
        if (t != t.toUpper()) b->setText(t.toUpper());
      });
    ++row;
  }
  // The article's unit, shown and not typed.
  auto* unit = new QLineEdit(this);
  unit->setObjectName(QStringLiteral("TextUNITA_MIS1"));
  unit->setReadOnly(true);
  unit->setFrame(false);
  ui::FieldBinding::bind(unit, DatMovv, QStringLiteral("UNITA_MIS1"));
  grid->addWidget(unit, row++, 1);
  CommandArticolo = button("CommandArticolo", "Selezione Codice Articolo di Magazzino ...");
  CommandElimina = button("CommandElimina", "Elimina riferimento dell'Articolo, Lavorazioni, ...");
  CommandTipo = button("CommandTipo", "Tipologia Lista Prelievo");
  CommandFornitore = button("CommandFornitore", "Elenco Fornitori dell'Articolo ...");
  // Rows 3, 4, 15 and 16 are those of CODICE, NOTE, CODICE_TLP and CODICE_CF, counted from 1 in
  // kRowBoxes.
  grid->addWidget(CommandArticolo, 3, 2);
  grid->addWidget(CommandElimina, 4, 2);
  grid->addWidget(CommandTipo, 15, 2);
  grid->addWidget(CommandFornitore, 16, 2);
  // Command7_Click() and ElabCodd() run inside runProcedure on their own, with their section
  // names; the other three are wrapped here.
  connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
  connect(CommandArticolo, &QPushButton::clicked, this, [this] { ElabCodd(); });
  connect(CommandTipo, &QPushButton::clicked, this,
          [this] { core::runProcedure(QString(), [this] { chooseType(); }); });
  connect(CommandFornitore, &QPushButton::clicked, this,
          [this] { core::runProcedure(QString(), [this] { chooseSupplier(); }); });
  connect(CommandElimina, &QPushButton::clicked, this,
          [this] { core::runProcedure(QString(), [this] { removeArticle(); }); });

  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [this] {
    core::DizionForm(2, objectName(), this);
    core::DizionForm(0, objectName(), this);
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
    core::ActBarIco(CommandArticolo, QString(), {QStringLiteral("Articles")}, 10);
    core::ActBarIco(CommandTipo, QString(), {QStringLiteral("Legend")}, 10);
    core::ActBarIco(Command7, QString(), {QStringLiteral("Item1")}, 12);
    core::ActBarIco(CommandFornitore, QString(), {QStringLiteral("Supplier")}, 12);
  });
}

// The widgets were made with this window as their parent, so Qt deletes them with it.
frmDetRigLP::~frmDetRigLP() = default;

// Null for a column that has no entry in kRowBoxes. CODICE1 is one: its box is a plain line edit
// named "TextCODICE1".
ui::MaskEdBox* frmDetRigLP::box(const QString& column) const {
  return findChild<ui::MaskEdBox*>(QStringLiteral("MaskEd") + column);
}

// True means the caller may go on. The question comes only when ELAB or LAVORATO is not 0 or
// TEMPOCNS1 is above 0, and any answer but Yes gives false. A row with all three at 0 passes
// without a question.
bool frmDetRigLP::askInProgress() {
  db::Recordset& rs = *DatMovv->recordset();
  const bool inProgress = rs.field(QStringLiteral("ELAB")).toLongLong() != 0 ||
                          fieldNumber(rs, "TEMPOCNS1") > 0 ||
                          rs.field(QStringLiteral("LAVORATO")).toLongLong() != 0;
  return !inProgress ||
         ui::Dialogs::msgBox(core::DizionMsg(688), ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
}

// Puts a drawing chosen from disk on the row: its name, its drive and its path without the drive.
// The question about work in progress comes before the file dialog, so nobody chooses a file in
// vain.
void frmDetRigLP::Command7_Click() {
  const core::Session& s = core::session();
  core::runProcedure(
      QStringLiteral("Sect. Command7_Click() [") + s.PathDoc3 + QLatin1Char(']'), [&] {
        const db::RecordsetPtr rs = DatMovv->recordset();
        if (!askInProgress()) return;
        QString path = office::DocApriFile(QStringLiteral("O"), QStringLiteral("... (*.*)|*.*"),
                                           QStringLiteral("Zumel"), s.PathDoc3, this);
        // A cancelled dialog leaves the row's drawing as it is.
        if (path.isEmpty()) return;
        // The name runs from the last backslash to the first dot after it: "Z:\dis\ab12.rev.dwg"
        // gives "ab12", stored as "AB12". Without a backslash lastIndexOf() gives -1 and the whole
        // text is used; without a dot nothing is cut.
        QString name = path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
        name = name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size()
                                                            : name.indexOf(QLatin1Char('.')));
        QString drive;
        // "Z:\dis\ab12.dwg" is split into "Z:" and "\dis\ab12.dwg". When Z is the session's
        // network drive the drive is stored empty, so only the path is kept. A path without a
        // drive letter, such as a network share, stays whole with an empty drive.
        if (path.size() > 1 && path.at(1) == QLatin1Char(':')) {
          drive = path.left(2);
          path = path.mid(2);
          if (drive.left(1).toUpper() == s.UnitaRete.trimmed().toUpper()) drive.clear();
        }
        int lock = 0;
        // The row is locked before the first field is written; if that fails, nothing of it has
        // changed.
        if (core::BlockDBAdo(1, rs, QString(), lock) != 0) return;
        rs->field(QStringLiteral("CODICE1")) = name.toUpper();
        rs->field(QStringLiteral("RETE")) = drive;
        rs->field(QStringLiteral("PATHH")) = path;
        // A new drawing sets the quantity to 1, whatever it was before.
        rs->field(QStringLiteral("QUANTITA")) = 1;
        rs->Update();
      });
}

// Lets the user choose a warehouse article and copies it to the row: codes, weights, supplier,
// prices and, if it has a bill, up to four work centres. The row is then saved and the pick list
// told about the change. Every early return, before or after the choice, goes on to the clean-up
// at the end.
void frmDetRigLP::ElabCodd() {
  // The picker and the supplier connection are declared outside the procedure, so that they can
  // still be closed after it returns early or fails.
  std::unique_ptr<pickers::SelectionWindow> picker;
  db::ConnectionPtr supplierCn;
  core::runProcedure(QStringLiteral("Sect. ElabCodd()"), [&] {
    const db::RecordsetPtr rs = DatMovv->recordset();
    if (!askInProgress()) return;
    ui::setHourglass();
    picker = pickers::newSelectionWindow();
    if (!picker) throw core::RuntimeError(91, QStringLiteral("Object variable not set"));
    // The articles that are no assemblies, with what the row takes of them (the stock
    // table has a PREZZ_VEN1 of its own).
    if (pickers::ApriSeekA(*picker, QString(),
                           QStringLiteral(", PESONETTO, TARA, tbArticoli.UNITA_MIS1, "
                                          "tbArticoli.CODICE_CF, tbArticoli.PREZZ_VEN1, DIST"),
                           -3) != 0)
      return;
    const QString articles = core::session().PathDitta + QStringLiteral("ARTICOLI.mdf");
    docengine::ConversionEngine& engine = picker->engine();
    db::ConnectionPtr cn;
    db::RecordsetPtr empty;
    // This query and the next return no rows. They only attach the picker's two data controls to
    // ARTICOLI, so that the bill and its tasks can be read through them once an article is known.
    if (core::ApriDBAdo(picker.get(), engine.DatSeekD, articles,
                        QStringLiteral("SELECT NUMERO FROM tbDist LIMIT 0"), cn, empty) != 0)
      return;
    if (core::ApriDBAdo(picker.get(), engine.DatSeekDD, articles,
                        QStringLiteral("SELECT SQZ FROM tbFass LIMIT 0"), cn, empty) != 0)
      return;
    // The mark is compared again after the choice: a picker that no longer carries "2010" counts
    // as not confirmed.
    picker->vrf->setText(QStringLiteral("2010"));
    picker->vrf4->setText(QStringLiteral("D"));
    core::formAperti().Add(picker.get(), QStringLiteral("Cento"));
    picker->MaskEdBox1->setEnabled(false);
    picker->Cmd1->setEnabled(true);
    // The normal pointer comes back before the picker starts waiting for the user.
    ui::restorePointer();
    if (picker->pick() != pickers::PickOutcome::Confirmed ||
        picker->vrf->text() != QLatin1String("2010"))
      return;
    // A reference into the picker's recordset, used down to the last field copied, so the picker
    // must not be closed before then.
    db::Recordset& article = *picker->DatSeekA->recordset();
    const QString number = QString::number(article.field(QStringLiteral("NUMERO")).toLongLong());
    db::RecordsetPtr preferred;
    if (core::ApriDBAdo(nullptr, nullptr, articles,
                        QStringLiteral("SELECT CODICE_CF, CODICE1 FROM tbArtForn WHERE NUMERO = ") +
                            number + QStringLiteral(" AND CNT = 'x'"),
                        supplierCn, preferred) != 0)
      return;
    int lock = 0;
    // Locked only now, with the choice made and the supplier read, so the row isn't held while the
    // user is still searching.
    if (core::BlockDBAdo(1, rs, QString(), lock) != 0) return;
    db::Recordset& row = *rs;
    auto a = [&article](const char* f) { return article.field(QLatin1String(f)).Value(); };
    auto put = [&row](const char* f, const QVariant& v) { row.field(QLatin1String(f)) = v; };
    put("NUMERO", a("NUMERO"));
    put("CODICE", a("CODICE"));
    // A description already on the row is kept, and only a blank one is replaced. NOTE takes the
    // article's description in every case.
    const QVariant own = row.field(QStringLiteral("DESCRIZION")).Value();
    if (own.isNull() || own.toString().trimmed().isEmpty()) put("DESCRIZION", a("DESCRIZION"));
    // A quantity of 0 becomes 1 first, because the weights and the total below are multiplied by
    // it. With quantity 3, a net weight of 2.5 gives PESOSP 7.5.
    if (fieldNumber(row, "QUANTITA") == 0) put("QUANTITA", 1);
    const double quantity = fieldNumber(row, "QUANTITA");
    if (!a("PESONETTO").isNull()) put("PESOSP", quantity * a("PESONETTO").toDouble());
    if (!a("TARA").isNull()) put("TARA", quantity * a("TARA").toDouble());
    put("UNITA_MIS1", a("UNITA_MIS1"));
    put("NOTE", a("DESCRIZION"));
    put("CODICE_CF", a("CODICE_CF"));
    // Emptied first, so that the code of an earlier article's supplier can't stay when the new one
    // has none.
    put("CODICE11", QString());
    if (!preferred->bof() && !preferred->eof()) {
      // The supplier marked 'x' for the article replaces the one of the article record written
      // just above.
      put("CODICE_CF", preferred->field(QStringLiteral("CODICE_CF")).Value());
      const QVariant code = preferred->field(QStringLiteral("CODICE1")).Value();
      if (!code.isNull()) put("CODICE11", code);
    }
    // The article's PREZZ_VEN1 becomes the row's unit cost: 4 with quantity 3 gives a PREZZ_VEND
    // of 12, while PREZZ_ORIG keeps the 4.
    const double cost = a("PREZZ_VEN1").toDouble();
    put("PREZZ_ACQU", cost);
    put("PREZZ_VEND", quantity * cost);
    put("PREZZ_ORIG", cost);
    // The article's bill flag is a text ("1"), the row's a flag.
    const QString bill = a("DIST").toString().trimmed();
    const bool hasBill = !bill.isEmpty() && bill != QLatin1String("0");
    put("DIST", hasBill ? 1 : 0);
    // All four are cleared before the tasks are read, so a bill with two tasks leaves the third
    // and fourth at 0 and not at an earlier article's values.
    for (int n = 1; n <= 4; ++n) row.field(QStringLiteral("CODCENTROC") + QString::number(n)) = 0;
    if (hasBill) {
      QString sql = QStringLiteral("SELECT ORD, CODSCH FROM tbDist WHERE NUMERO = ") + number;
      QString order;
      core::QueryDB2(engine.DatSeekD, QString(), sql, order);
      const db::RecordsetPtr head = engine.DatSeekD->recordset();
      if (head && !head->bof() && !head->eof()) {
        // The bill's own ORD flag decides the order of its tasks, and so which four are taken when
        // it has more. The limit matches the four CODCENTROC columns of the row.
        const bool byOrd = head->field(QStringLiteral("ORD")).toLongLong() != 0;
        sql = QStringLiteral("SELECT CODICE_CC FROM tbFass WHERE CODICE = ") +
              QString::number(head->field(QStringLiteral("CODSCH")).toLongLong()) +
              (byOrd ? QStringLiteral(" ORDER BY ORD") : QStringLiteral(" ORDER BY SQZ")) +
              QStringLiteral(" LIMIT 4");
        core::QueryDB2(engine.DatSeekDD, QString(), sql, order);
        const db::RecordsetPtr tasks = engine.DatSeekDD->recordset();
        int n = 1;
        for (tasks->MoveFirst(); !tasks->eof() && n <= 4; tasks->MoveNext(), ++n)
          row.field(QStringLiteral("CODCENTROC") + QString::number(n)) =
              tasks->field(QStringLiteral("CODICE_CC")).Value();
      }
    }
    rs->Update();
    // Pending events are handled after the row is saved and before the pick list is called, so
    // that it works on the finished row.
    ui::DoEvents();
    auto* list =
        qobject_cast<PickListWindow*>(core::formAperti().Item(QStringLiteral("Tremiladue")));
    if (!list) throw core::RuntimeError(438, QStringLiteral("GridMovv_BeforeColUpdate"));
    int cancel = 0;
    list->GridMovv_BeforeColUpdate(8, 0, cancel);
  });
  // Either may still be null, when the procedure ended before making it. The pointer is restored
  // last, for the returns taken while the hourglass was showing.
  if (supplierCn) supplierCn->Close();
  if (picker) picker->close();
  ui::restorePointer();
}

void frmDetRigLP::chooseType() {
  pickers::SeekXXXRs(QStringLiteral("Tipologie Liste Prelievo"), this, DatMovv->recordset());
}

void frmDetRigLP::chooseSupplier() {
  const db::RecordsetPtr rs = DatMovv->recordset();
  // Kept because the choice is recognised only by comparing the field before and after: 12 before
  // and 12 after counts as nothing new, and the row gets 0.
  const qlonglong before = rs->field(QStringLiteral("CODICE_CF")).toLongLong();
  const db::RecordsetPtr head = DatMov->recordset();
  // The document's type and customer or supplier kind are passed only when DatMov stands on a
  // record; otherwise both go as empty texts.
  const bool onHead = head && head->isOpen() && !head->bof() && !head->eof();
  pickers::SeekAF(QStringLiteral("3002"),
                  onHead ? head->field(QStringLiteral("TIPO_CAUS")).toString() : QString(),
                  onHead ? head->field(QStringLiteral("CLFR_CAUS")).toString() : QString(),
                  rs->field(QStringLiteral("NUMERO")).toLongLong(), 0, true);
  // Nothing new chosen takes the supplier off the row, as the list's own choice would.
  if (rs->field(QStringLiteral("CODICE_CF")).toLongLong() == before)
    rs->field(QStringLiteral("CODICE_CF")) = 0;
}

// Takes the article off the row, with its prices, weights and work centres, but leaves the
// quantity and the dimensions. A row with a first work centre asks a second time, with No as the
// default button, so that pressing Enter doesn't remove the tasks.
void frmDetRigLP::removeArticle() {
  const db::RecordsetPtr rs = DatMovv->recordset();
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
  if (rs->field(QStringLiteral("CODCENTROC1")).toLongLong() > 0 &&
      ui::Dialogs::msgBox(core::DizionMsg(694),
                          ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) != ui::vbYes)
    return;
  int lock = 0;
  if (core::BlockDBAdo(1, rs, QString(), lock) != 0) return;
  for (const char* f : {"CODICE", "UNITA_MIS1", "DESCRIZION", "NOTE"})
    rs->field(QLatin1String(f)) = QString();
  for (const char* f :
       {"NUMERO", "PESOSP", "CODICE_CF", "PREZZ_ACQU", "SCON_RICAR", "SCONTO1", "SCONTO2",
        "PREZZ_VEND", "DIST", "TARA", "CODCENTROC1", "CODCENTROC2", "CODCENTROC3", "CODCENTROC4"})
    rs->field(QLatin1String(f)) = 0;
  rs->field(QStringLiteral("UNITA_MIS2")) = 1;
}

// Calculates the quantity from dimensions, weight and pieces, then the total. With millimetres, AX
// 200, BX 100, CX 10 and a weight of 7.85 give 200000 / 1000000 * 7.85 = 1.57, and 4 pieces make
// 6.28. With `totalOnly` the quantity stays as it is.
void frmDetRigLP::CalcTotQta(bool totalOnly) {
  core::runProcedure(QStringLiteral("Sect. CalcTotQta()"), [&] {
    db::Recordset& rs = *DatMovv->recordset();
    if (!totalOnly) {
      double q = 0;
      if (fieldNumber(rs, "AX") > 0) q = fieldNumber(rs, "AX");
      // A BX or CX of 0 is passed over and doesn't make the product 0, so AX 2 and BX 3 alone give
      // 6.
      if (fieldNumber(rs, "BX") > 0) q = fieldNumber(rs, "BX") * q;
      if (fieldNumber(rs, "CX") > 0) q = fieldNumber(rs, "CX") * q;
      const double weight = fieldNumber(rs, "PESOSP");
      // Only here is the unit needed. Without a weight the plain product of the dimensions stands,
      // and the pick-list window isn't looked for.
      if (weight > 0)
        q = core::Arrotonda(weight * (q / unitDivisor(pickListUnit())), core::session().NumDec);
      // The pieces multiply the weight after rounding, so the quantity is an exact multiple of the
      // rounded weight of one piece.
      if (fieldNumber(rs, "PEZZI") > 1) q = fieldNumber(rs, "PEZZI") * q;
      rs.field(QStringLiteral("QUANTITA")) = q;
    }
    // Reads the quantity back from the record, so it must come after the block above has written
    // it.
    rs.field(QStringLiteral("PREZZ_VEND")) =
        fieldNumber(rs, "PREZZ_ACQU") * fieldNumber(rs, "QUANTITA");
  });
}

// Moving the focus away makes the box being edited run its lost-focus check, and the events are
// handled before the window goes. It is hidden and not destroyed, so its controls and their record
// can still be read afterwards.
void frmDetRigLP::leaveDialog() {
  // The box being edited is checked and written before the dialog goes.
  if (focusWidget()) focusNextChild();
  ui::DoEvents();
  hide();
}

// F2 leaves like Esc, and F8 prints like the tool. These keys stop here, and every other key goes
// on to the base window.
void frmDetRigLP::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2 || event->key() == Qt::Key_Escape) {
    leaveDialog();
    return;
  }
  if (event->key() == Qt::Key_F8) {
    printImage();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

}  // namespace production
