/*
 * Shows one order row in a modal window with its order data, its figures and the components of its
 * article's bill. DetDistComm drives it: it opens DatDistt and DatDist empty, loads the work
 * states, binds the fields to DatSO, hands over the caller's rows and runs the window until it
 * closes. A shown row goes through DatSO_MoveComplete, which computes the figures, finds the
 * bill's head in tbDist and lets readComponents fill the grid. The mode is held in the hidden
 * state of Label14, which picks the column names read from the row, so it must be settled before
 * the rows arrive.
 */
#include "production/frmScadOrd1.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/grids.h"
#include "core/windows/openers.h"
#include "core/windows/printimage.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "docengine/documents.h"
#include "pickers/frmSqlXX.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/stamprpt.h"
#include "production/variants.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Grid indexes of VAR and VAR1, counted from 0 in kComponentColumns: NUMERO is 0, UNITA_MIS1 is 4,
// so VAR is 5 and VAR1 is 6.
constexpr int kVar = 5;
constexpr int kVar1 = 6;
// One limit for the typed fields Text9 and Text10 and for the variant cells of the grid, so both
// ways of entering a variant accept the same length.
constexpr int kVariantLength = 15;

// The tests run from left to right: a null pointer or a closed recordset ends the check before
// eof() and bof() are asked.
bool rowShown(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof() && !rs->bof(); }

// A column absent from the recordset and a NULL value both count as 0, so the figures can be
// computed from row sets that lack one of the columns.
double figure(const db::RecordsetPtr& rs, const char* field) {
  if (!rs->fields().contains(QLatin1String(field))) return 0;
  const QVariant v = rs->field(QLatin1String(field)).Value();
  return v.isNull() ? 0 : v.toDouble();
}

void reportDataError(int number, const QString& description, bool& showBox) {
  core::DataErrorBox(number, description, showBox, QStringLiteral("Zumel"));
}

// The caption is read as UTF-8 because it can hold accented letters such as "Quantità"; field and
// format are read as Latin-1 and must stay plain.
struct ComponentColumn {
  const char* field;
  const char* caption;
  const char* format;
};

// The position in this table becomes the column index in the grid. Inserting or moving an entry
// shifts kVar, kVar1 and the literal columns 9 (DIST) and 10 (ASSIEME) that DetDistComm gives
// buttons to.
const ComponentColumn kComponentColumns[] = {
    {"NUMERO", "Numero", ""},
    {"CODICE", "Codice", ""},
    {"DESCRIZION", "Descrizione", ""},
    {"QUANTITA", "Quantità", "#,###.#0"},
    {"UNITA_MIS1", "U.M.", ""},
    {"VAR", "Variante 1", ""},
    {"VAR1", "Variante 2", ""},
    {"DATA1", "Valido dal", "0#-##-##"},
    {"DATA2", "Valido al", "0#-##-##"},
    {"DIST", "Dist.", ""},
    {"ASSIEME", "Ass.", ""},
    {"ORD", "Ord.", ""},
};

}  // namespace

// Builds the controls and their handlers without any data; the window has nothing to show until
// DetDistComm opens the data controls and binds the fields.
frmScadOrd1::frmScadOrd1(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmScadOrd1"),
                           QStringLiteral("Dettaglio riga")) {
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(
      QStringLiteral("Stampa"),
      {.caption = QStringLiteral("Stampa"), .id = 0, .toolTip = QStringLiteral("Stampa videata")});
  // These three tools start hidden, and DetDistComm makes them visible in document mode. It finds
  // them by name, so the names must stay the same in both places.
  for (auto [name, id] : {std::pair{"Gestione Varianti", 4}, std::pair{"Carica Varianti", 2},
                          std::pair{"Azzera Varianti", 3}})
    band->addTool(QString::fromLatin1(name),
                  {.caption = QString::fromLatin1(name), .id = id, .visible = false});
  band->addTool(QStringLiteral("Scheda Produzione"),
                {.caption = QStringLiteral("Scheda Produzione"),
                 .id = 5,
                 .toolTip = QStringLiteral("Scheda lavorazione")});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  DatSO = new db::DataControl(this, QStringLiteral("DatSO"));
  DatSL = new db::DataControl(this, QStringLiteral("DatSL"));
  DatDist = new db::DataControl(this, QStringLiteral("DatDist"));
  DatDistt = new db::DataControl(this, QStringLiteral("DatDistt"));
  for (db::DataControl* control : {DatSO, DatSL, DatDist, DatDistt})
    connect(control, &db::DataControl::error, this, &reportDataError);
  // Runs on a completed move of DatSO: the record counter first, then the figures and components.
  // DetDistComm also calls DatSO_MoveComplete directly.
  connect(DatSO, &db::DataControl::moveComplete, this, [this](int reason) {
    core::AdoNumRec(DatSO, reason);
    core::runProcedure(QStringLiteral("Sect. DatSO_MoveComplete()"),
                       [this] { DatSO_MoveComplete(); });
  });

  auto* fields = new QGridLayout;
  int row = 0;
  // Puts the label at column col and the field at col + 1 of the current line. The line counter is
  // captured by reference, so each ++row below moves the following calls down. The returned label
  // is needed for Label14.
  const auto labelled = [&](const char* name, const char* caption, QWidget* field, int col,
                            int span = 1) {
    QLabel* label = ui::newLabel(this, QLatin1String(name), QString::fromUtf8(caption));
    fields->addWidget(label, row, col);
    fields->addWidget(field, row, col + 1, 1, span);
    return label;
  };
  const auto text = [&](const char* name, int length = 0, bool upper = false) {
    auto* t = ui::newControl<QLineEdit>(this, QLatin1String(name));
    if (length > 0) t->setMaxLength(length);
    // textEdited fires for typing but not for setText, so the correction below does not trigger
    // itself and a value loaded from the row is left as stored.
    if (upper)
      connect(t, &QLineEdit::textEdited, t, [t](const QString& s) {
        if (s != s.toUpper()) t->setText(s.toUpper());
      });
    return t;
  };
  const auto mask = [&](const char* name) {
    auto* m = new ui::MaskEdBox(this, QLatin1String(name));
    return m;
  };
  Text1 = text("Text1");
  Text2 = text("Text2");
  labelled("Label1", "Riferimento", Text1, 0);
  labelled("Label2", "Numero Ordine", Text2, 2);
  MaskEdBox2 = mask("MaskEdBox2");
  labelled("Label3", "Data", MaskEdBox2, 4);
  ++row;
  Text4 = text("Text4");
  Text5 = text("Text5");
  labelled("Label4", "Nominativo", Text4, 0, 3);
  labelled("Label5", "Codice", Text5, 4);
  ++row;
  Text6 = text("Text6");
  Text7 = text("Text7");
  labelled("Label6", "Codice Articolo", Text6, 0);
  labelled("Label7", "Descrizione", Text7, 2, 3);
  ++row;
  Text8 = text("Text8");
  MaskEdBox7 = mask("MaskEdBox7");
  MaskEdBox1 = mask("MaskEdBox1");
  MaskEdBox1->setMask(QStringLiteral("##-##-##"));
  labelled("Label8", "U.M.", Text8, 0);
  labelled("Label9", "Quantità", MaskEdBox7, 2);
  labelled("Label10", "Data Consegna", MaskEdBox1, 4);
  ++row;
  Text9 = text("Text9", kVariantLength, true);
  Text10 = text("Text10", kVariantLength, true);
  labelled("Label11", "Variante 1-2", Text9, 0);
  // Shares the label "Variante 1-2" with Text9, hence the direct placement in column 2, between
  // Text9 in column 1 and the label "Disegno" in column 3.
  fields->addWidget(Text10, row, 2);
  Text11 = text("Text11", 15, true);
  Text12 = text("Text12", 5, true);
  Text13 = text("Text13", 5, true);
  labelled("Label12", "Disegno", Text11, 3);
  fields->addWidget(Text12, row, 5);
  fields->addWidget(Text13, row, 6);
  ++row;
  MaskEdBox3 = mask("MaskEdBox3");
  MaskEdBox4 = mask("MaskEdBox4");
  MaskEdBox5 = mask("MaskEdBox5");
  // These boxes hold results that DatSO_MoveComplete computes in work-order mode, so they take no
  // input.
  for (ui::MaskEdBox* m : {MaskEdBox3, MaskEdBox4, MaskEdBox5}) m->setEnabled(false);
  labelled("Label15", "Totale Unitario", MaskEdBox3, 0);
  labelled("Label16", "Q.tà Consegn.", MaskEdBox4, 2);
  labelled("Label17", "Totale", MaskEdBox5, 4);
  ++row;
  // The entries come from DatSL, while the chosen value belongs to the STATOLAV field of DatSO,
  // which DetDistComm binds in work-order mode.
  DBCombo2 = new docdialogs::DBList(this, QStringLiteral("DBCombo2"), DatSL, QStringLiteral("TIPO"),
                                    QStringLiteral("TIPO"));
  Label14 = labelled("Label14", "Stato Lav.", DBCombo2, 0, 2);
  // Carries the deposit from DetDistComm to depositSuffixOfRow; it is kept out of the layout and
  // hidden.
  RifDep = text("RifDep");
  RifDep->hide();
  layout->addLayout(fields);

  layout->addWidget(
      ui::newLabel(this, QStringLiteral("Label20"),
                   QStringLiteral("E l e n c o   A r t i c o l i   D i s t i n t a")));
  GridDistt = new ui::DataGrid(this, QStringLiteral("GridDistt"));
  int i = 0;
  for (const ComponentColumn& c : kComponentColumns) {
    ui::DataGridColumn& col = GridDistt->Columns().Add(i++);
    col.setDataField(QLatin1String(c.field));
    col.setCaption(QString::fromUtf8(c.caption));
    col.setNumberFormat(QLatin1String(c.format));
  }
  GridDistt->setDataSource(DatDistt);
  // This hook sees the value before it is stored, so it can shorten or refuse it. Upper case is
  // applied afterwards, in the handler below.
  GridDistt->setBeforeColUpdate([this](int c, const QVariant& old, QVariant& value, bool& cancel) {
    GridDistt_BeforeColUpdate(c, old, value, cancel);
  });
  connect(GridDistt, &ui::DataGrid::afterColUpdate, this, [this](int c) {
    if (c != kVar && c != kVar1) return;
    const db::RecordsetPtr rs = DatDistt->recordset();
    if (!rowShown(rs)) return;
    const QString field = c == kVar ? QStringLiteral("VAR") : QStringLiteral("VAR1");
    const QString typed = rs->field(field).Value().toString();
    // Writes a second time only if the case changes: "ab-1" is stored again as "AB-1", while
    // "AB-1" causes no further update.
    if (typed != typed.toUpper())
      DatDistt->attempt([&] {
        rs->field(field) = typed.toUpper();
        rs->Update();
      });
  });
  connect(GridDistt, &ui::DataGrid::error, this, [](int number, const QString& description) {
    // A value of the wrong type keeps the old one; 7007 is never shown.
    if (number == 13 || number == 7007) return;
    ui::Dialogs::msgBox(description, ui::vbExclamation, QStringLiteral("Zumel"));
  });
  connect(GridDistt, &ui::DataGrid::buttonClick, this, [this](int c) {
    pickers::SeekXXXRs(
        c == kVar1 ? QStringLiteral("Varianti Distinta 2") : QStringLiteral("Varianti Distinta"),
        this, DatDistt->recordset());
  });
  // Mouse events over the cells reach the viewport of a scrolling widget, not the grid itself, so
  // the filter has to sit there.
  GridDistt->viewport()->installEventFilter(this);
  core::ApplyGridFonts(GridDistt);
  layout->addWidget(GridDistt, 1);

  // The work state: a click takes the entry, a double click clears the row's state.
  connect(DBCombo2, &docdialogs::DBList::doubleClicked, this, [this] {
    const db::RecordsetPtr rs = DatSO->recordset();
    if (!rowShown(rs) || !DBCombo2->isEnabled()) return;
    core::runProcedure(QStringLiteral("Sect. DBCombo2_DblClick()"), [&] {
      core::AzzeraCampo(QStringLiteral("STATOLAV"), *rs);
      // The field was cleared in the recordset and not through the list, so the binding is told to
      // show the field's value again.
      if (auto* b = ui::FieldBinding::of(DBCombo2)) b->showValue();
    });
  });
  // The delivery date: a valid date, whatever its year.
  connect(MaskEdBox1, &QLineEdit::editingFinished, this, [this] {
    // isModified is true after typing but not after a value set by code, so leaving an untouched
    // date starts no check.
    if (!MaskEdBox1->isModified() || !MaskEdBox1->isEnabled()) return;
    core::VerifMaskData(MaskEdBox1, false, 0, false);
  });

  // At 96 dpi a pixel is 15 twips, so this is 836 by 680 pixels. resizeEvent uses the same two
  // figures as its minimum; change them together.
  resize(ui::TwipsToPixelsX(12540, this), ui::TwipsToPixelsY(10200, this));
  core::DizionForm(4, objectName(), this);
}

frmScadOrd1::~frmScadOrd1() = default;

// isHidden tells whether the label itself was hidden. isVisible would not do: it is false until
// the window is on screen, and DetDistComm fills the row before that, so work-order mode would be
// taken for document mode.
bool frmScadOrd1::workOrderMode() const { return !Label14->isHidden(); }

// Without a current row it returns early and leaves the former display in place. Otherwise the
// mode selects the columns: DATA, QUANTITA2 and X_NUMERO in work-order mode, DATADOC, QUANTITA and
// NUMERO in document mode.
void frmScadOrd1::DatSO_MoveComplete() {
  const db::RecordsetPtr rs = DatSO->recordset();
  if (!rowShown(rs)) return;
  const bool work = workOrderMode();
  MaskEdBox2->setText(
      core::Format(rs->field(work ? "DATA" : "DATADOC").Value(), QStringLiteral("0#-##-##")));
  const double quantity = figure(rs, work ? "QUANTITA2" : "QUANTITA");
  MaskEdBox7->setText(core::Format(quantity, QStringLiteral("#,###.#0")));
  // The total is the unit price times the quantity shown above: 2.5 times 40 gives 100. In
  // document mode these three boxes are not written.
  if (work) {
    const double unit = figure(rs, "PREZZ_SCONT");
    MaskEdBox3->setText(core::Format(unit, QStringLiteral("#,###.###0")));
    MaskEdBox4->setText(core::Format(figure(rs, "QUANTITA1"), QStringLiteral("#,###.#0")));
    MaskEdBox5->setText(core::Format(unit * quantity, QStringLiteral("#,###.###0")));
  }
  // The bill of the row's article and its components.
  const QVariant article = rs->field(work ? "X_NUMERO" : "NUMERO").Value();
  // A NULL article converts to 0, so the lookup then asks for bill 0. The table argument of
  // QueryDB2 stays empty here because the whole statement is passed, unlike in readComponents.
  QString condition = QStringLiteral("SELECT NUMERO, ORD FROM tbDist WHERE NUMERO = ") +
                      QString::number(article.toLongLong());
  QString none;
  core::QueryDB2(DatDist, QString(), condition, none);
  readComponents();
}

// Reads the components of the bill on which DatDist stands, so the head must have been queried
// first. If there is no head it asks for bill 0 instead of leaving the former article's components
// in the grid.
void frmScadOrd1::readComponents() {
  const db::RecordsetPtr head = DatDist->recordset();
  const bool found = rowShown(head);
  const qlonglong bill = found ? head->field("NUMERO").Value().toLongLong() : 0;
  // Later tests override earlier ones: SQZ by default, CODICE if the session's OrdCd is 1, and ORD
  // if the head's own ORD is not 0. With OrdCd 1 and a head ORD of 1, the components are sorted by
  // ORD.
  QString order = QStringLiteral("SQZ");
  if (core::session().OrdCd == 1) order = QStringLiteral("CODICE");
  if (found && head->field("ORD").Value().toInt() != 0) order = QStringLiteral("ORD");
  QString condition = QStringLiteral("NUMERO = ") + QString::number(bill);
  core::QueryDB2(DatDistt, QStringLiteral("tbDistt"), condition, order);
}

// Applies to a change in any column. A variant is cut before the question is asked, so 18 typed
// characters become the first 15; any answer but Yes cancels the change and the cell keeps its old
// value.
void frmScadOrd1::GridDistt_BeforeColUpdate(int col, const QVariant& old, QVariant& value,
                                            bool& cancel) {
  Q_UNUSED(old);
  if (col == kVar || col == kVar1) value = value.toString().left(kVariantLength);
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo | ui::vbQuestion,
                          QStringLiteral("Zumel")) != ui::vbYes)
    cancel = true;
}

// Tests buttons(), the set of buttons held down, because a move event names no single button.
// Dragging with Shift therefore repeats the action, and the left button wins if both are held.
// Returning true keeps the event from the grid, so the click neither selects nor edits a cell.
bool frmScadOrd1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GridDistt->viewport() &&
      (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
    auto* m = static_cast<QMouseEvent*>(event);
    if (m->modifiers() & Qt::ShiftModifier) {
      if (m->buttons() & Qt::LeftButton) {
        core::AdoGCMouse(DatDistt, 1, 1);
        return true;
      }
      if (m->buttons() & Qt::RightButton) {
        core::AdoGCMouse(DatDistt, 2, 2);
        return true;
      }
    }
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

// Dispatches on the tool's name, not its caption, so each key must match the name given to addTool
// in the constructor.
void frmScadOrd1::toolClick(const QString& tool) {
  core::runTool(tool,
                {{"Stampa", [this] { StampaDistinta(); }},
                 {"Gestione Varianti", [this] { GestioneVarianti(); }},
                 {"Carica Varianti", [this] { CaricaVarianti(); }},
                 {"Azzera Varianti", [this] { AzzeraVarianti(); }},
                 {"Scheda Produzione", [] {}},
                 {"Uscita", [this] { cancel(); }}},
                QStringLiteral("Sect. ActiveBar31_ToolClick()"));
}

// Blank text counts as index 0, so a null deposit passed to DetDistComm gives the same suffix as
// the main deposit.
QString frmScadOrd1::depositSuffixOfRow() const {
  return docengine::depositSuffix(
      RifDep->text().trimmed().isEmpty() ? QVariant(0) : QVariant(RifDep->text().trimmed()));
}

void frmScadOrd1::StampaDistinta() {
  const QString kind = QStringLiteral("Stampe Distinte");
  // A QPointer turns null if the dialog is destroyed while exec() runs, which the test after it
  // relies on.
  QPointer<pickers::frmSqlXX> d = new pickers::frmSqlXX(this);
  ui::SetTag(d, kind);
  d->setWindowTitle(core::DizionMsg(1305));
  d->vrf->setText(QStringLiteral("400"));
  d->exec();
  // The Tag must still hold the value set before exec(); otherwise the choice is dropped and
  // nothing is printed. Deleting a null pointer does nothing, so one branch serves both cases.
  if (!d || ui::Tag(d) != kind) {
    delete d;
    return;
  }
  // Must be read before the dialog is deleted on the next line.
  const int option = d->chosenOption();
  delete d;
  if (option == 1) {
    core::PrintWindowImage(this, 0);
    return;
  }
  // Option 1 has already printed the window's image; of the rest, 5 and 6 select a report and any
  // other value prints nothing.
  if (option != 5 && option != 6) return;
  const db::RecordsetPtr head = DatDist->recordset();
  const qlonglong bill = rowShown(head) ? head->field("NUMERO").Value().toLongLong() : 0;
  core::Session& s = core::session();
  QString path = s.PathStampe;
  if (option == 5) {
    // The sort is written into the session's shared StmpSort, which StampRpt receives below, so it
    // has to be set before that call. The first report follows OrdCd, the second follows the
    // head's ORD.
    s.StmpSort[0] = s.OrdCd == 1 ? QStringLiteral("tbDistt+CODICE") : QStringLiteral("tbDistt+SQZ");
    path += QStringLiteral("DistBase.rpt");
  } else {
    const bool byOrd = rowShown(head) && head->field("ORD").Value().toInt() != 0;
    s.StmpSort[0] = byOrd ? QStringLiteral("tbFass+ORD") : QStringLiteral("tbFass+SQZ");
    path += QStringLiteral("DistBaseL.rpt");
  }
  // Limits the report to the bill on screen: bill 1250 gives ({tbDist.NUMERO} = 1250). Without a
  // head the number is 0.
  QString selection =
      QStringLiteral("({tbDist.NUMERO} = ") + QString::number(bill) + QLatin1Char(')');
  int modal = -1, mode = 0, printIt = 0;
  print::RptData none;
  print::StampRpt(modal, mode, printIt, path, none, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

// Opens SeekSt on the row's article, with the number taken from the mode's own column and DatSO's
// recordset passed along. The components are read again after it returns, so the grid shows
// changes made there.
void frmScadOrd1::GestioneVarianti() {
  const db::RecordsetPtr rs = DatSO->recordset();
  if (!rowShown(rs)) return;
  const QVariant article = rs->field(workOrderMode() ? "X_NUMERO" : "NUMERO").Value();
  QVariantList args{QStringLiteral("402"), depositSuffixOfRow(), article.toLongLong(),
                    QVariant::fromValue(rs)};
  core::openWindow(QStringLiteral("SeekSt"), args);
  readComponents();
}

void frmScadOrd1::CaricaVarianti() {
  db::RecordsetPtr rows = DatDistt->recordset();
  if (!rows || !rows->isOpen()) return;
  // The qualified name is required: inside this method a plain CaricaVarianti would find the
  // member itself. The empty suffix of the main deposit converts to 0.
  production::CaricaVarianti(0, depositSuffixOfRow().toInt(), rows, rows);
}

void frmScadOrd1::AzzeraVarianti() {
  db::RecordsetPtr rows = DatDistt->recordset();
  if (!rows || !rows->isOpen()) return;
  ui::Tool* tool = ActiveBar31->tool(core::kBand, QStringLiteral("Azzera Varianti"));
  // The tool's caption goes along as text, or an empty string if the toolbar has no such tool.
  production::ScaricaVarianti(0, rows, tool ? tool->caption() : QString());
}

void frmScadOrd1::cancel() {
  ui::restorePointer();
  close();
}

void frmScadOrd1::keyPressEvent(QKeyEvent* event) {
  // Handled before the base class, since a QDialog answers Esc with its own reject(); this way Esc
  // takes the same path as "Uscita", including restorePointer().
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    cancel();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmScadOrd1::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  // Never below its designed size.
  const int w = ui::TwipsToPixelsX(12540, this), h = ui::TwipsToPixelsY(10200, this);
  // Each side is raised separately: at 96 dpi, 700 by 900 becomes 836 by 900. The resize raises
  // this event again, but the size then meets the minimum and the recursion ends. Sizes set before
  // the window is visible are left alone.
  if (isVisible() && (width() < w || height() < h))
    resize(std::max(width(), w), std::max(height(), h));
}

// The order of the steps matters: data controls, states and bindings must be ready before the rows
// are set. A return inside the lambda leaves just the lambda, so Form_Unload still runs. The
// window object stays with the caller and is not deleted here.
void DetDistComm(frmScadOrd1& window, const db::RecordsetPtr& rows, db::DataControl* states,
                 const QVariant& deposit, bool editable) {
  core::runProcedure(QStringLiteral("Sect. DetDistComm()"), [&] {
    // 1. The caption and the components' formats.
    window.setWindowTitle(core::DizionMsg(1382));
    // 2. The bill's data controls, empty.
    const QString path = core::session().PathDitta + QStringLiteral("ARTICOLI.mdf");
    db::ConnectionPtr cn;
    db::RecordsetPtr distt, dist;
    // LIMIT 0 returns no rows but leaves the control with an open recordset, which QueryDB2 fills
    // once the article is known. A result other than 0 ends the procedure before the window is
    // shown.
    if (core::ApriDBAdo(&window, window.DatDistt, path,
                        QStringLiteral("SELECT NUMERO FROM tbDistt LIMIT 0"), cn, distt) != 0)
      return;
    if (core::ApriDBAdo(&window, window.DatDist, path,
                        QStringLiteral("SELECT NUMERO FROM tbDist LIMIT 0"), cn, dist) != 0)
      return;
    // 3. The work states of work-order mode.
    const bool work = states != nullptr;
    if (work) {
      // DatSL takes the caller's own recordset, not a fresh query. The list is reloaded before
      // STATOLAV is bound, so the row's state can find its entry.
      window.DatSL->setRecordset(states->recordset());
      window.DBCombo2->reload();
    }
    // 4. The deposit.
    window.RifDep->setText(deposit.isNull() ? QString() : deposit.toString());
    // 5. The mode's fields.
    const auto bind = [&](QWidget* w, const char* field) {
      ui::FieldBinding::bind(w, window.DatSO, QLatin1String(field));
    };
    bind(window.Text4, "NOMIN_CF");
    bind(window.Text5, "CODICE_CF");
    bind(window.Text6, "CODICE");
    bind(window.Text7, "DESCRIZION");
    bind(window.Text8, "UNITA_MIS1");
    bind(window.Text9, "VAR");
    bind(window.Text10, "VAR1");
    bind(window.Text11, "CODDS");
    bind(window.Text12, "CODDSSP");
    bind(window.Text13, "CODDSVR");
    if (!work) {
      for (const char* tool : {"Gestione Varianti", "Carica Varianti", "Azzera Varianti"})
        window.ActiveBar31->tool(core::kBand, QLatin1String(tool))->setVisible(true);
      bind(window.MaskEdBox1, "DATACONS");
      window.MaskEdBox1->setEnabled(false);
      window.MaskEdBox2->setEnabled(false);
      window.MaskEdBox7->setEnabled(false);
      // Switches workOrderMode to false, so it has to come before step 7, where the first row is
      // read.
      window.Label14->hide();
      window.DBCombo2->hide();
      bind(window.Text1, "RIFORDCLI");
      bind(window.Text2, "CODLANC");
      for (QLineEdit* t : {window.Text4, window.Text5}) {
        // The binding made above goes first, so that clearing the text cannot reach the row's
        // field. Customer name and code stay blank in document mode.
        delete ui::FieldBinding::of(t);
        t->clear();
      }
    } else {
      bind(window.MaskEdBox1, "DATACONS");
      bind(window.Text1, "NUMERO");
      bind(window.Text2, "NUMERO_DOC");
      bind(window.DBCombo2, "STATOLAV");
      for (QWidget* w :
           {static_cast<QWidget*>(window.MaskEdBox1), static_cast<QWidget*>(window.MaskEdBox2),
            static_cast<QWidget*>(window.MaskEdBox7), static_cast<QWidget*>(window.DBCombo2)})
        w->setEnabled(editable);
    }
    // 6. The components: changed and looked up only when the row may change.
    window.GridDistt->setAllowUpdate(editable);
    // Besides the two variants, columns 9 and 10 are DIST and ASSIEME.
    for (int c : {kVar, kVar1, 9, 10}) window.GridDistt->Columns()[c].setButton(editable);
    // 7. The row: in work-order mode a move there and back shows it.
    window.DatSO->setRecordset(rows);
    if (work && rowShown(rows)) {
      // The pair ends on the row it started from, even on the last one: the first move goes to the
      // end of the rows and the second returns. At the end, rowShown is false and
      // DatSO_MoveComplete does nothing.
      rows->MoveNext();
      rows->MovePrevious();
    }
    // Called directly so that the display does not depend on a move, which document mode does not
    // make.
    window.DatSO_MoveComplete();
    // 8. Modally.
    window.exec();
  });
  // Stands outside runProcedure so that the window is unloaded after a normal close and after an
  // early return alike.
  window.Form_Unload();
}

void registerOrderRowBill() { core::registerWindow<frmScadOrd1>(QStringLiteral("frmScadOrd1")); }

}  // namespace production
