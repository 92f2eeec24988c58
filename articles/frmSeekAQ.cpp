/*
 * Builds and runs the purchase price window of one article: supplier, dates, markup and stock
 * parameters, and two price rows that page over four levels. The boxes are bound to the columns of
 * DatArticol, apart from two stock dates read from DatArt and two computed totals. Turning the
 * scroll bar points the same price boxes at other columns; after that, or after an accepted edit,
 * Ridis works from the current row, writes the net prices back unless the window is read-only,
 * then refreshes boxes and totals. The window's tag has to be set before the first activation,
 * because that is when the boxes are disabled.
 */
#include "articles/frmSeekAQ.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "articles/frmSeekAF.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Compared as a whole with the window's tag in readOnly(), so the code that opens the window has
// to set exactly this text.
const QString kReadOnly = QStringLiteral("(Sola lettura)");

// The tests run in this order so that a null or closed recordset is never asked for its position.
// An empty recordset fails on bof or eof.
bool purchaseOnRow(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

// The degree mark of the row captions ("1°"), a blank for an English installation in the US.
QString degree() {
  // Both conditions have to hold: a US installation with another dictionary, or English elsewhere,
  // keeps the degree mark.
  const core::Session& s = core::session();
  return s.IsoPaese == QLatin1String("US") && s.Dizionario == QLatin1String("English")
             ? QStringLiteral(" ")
             : QStringLiteral("°");
}

// A price less a discount in per cent.
double less(double amount, double percent) { return amount - amount * percent / 100; }

}  // namespace

// Builds the controls from top to bottom with row as the running grid line. The statements depend
// on their order: data controls before the boxes bound to them, all boxes before connectFields
// looks some up by column, and the first page bound before anything is shown. Prices are not
// computed here; that waits for activate().
frmSeekAQ::frmSeekAQ(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmSeekAQ"), QStringLiteral("Acquisto +++")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  connect(ActiveBar21, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    // Leaving hides the window instead of destroying it, so the page and started_ survive until it
    // is shown again.
    core::runTool(t, {{"Stampa", [this] { printImage(); }}, {"Uscita", [this] { hide(); }}},
                  QStringLiteral("Sect. ActiveBar21_ToolClick()"));
  });
  // Both have to exist before the first box is made, since boxNamed binds to DatArticol at once.
  // No recordset is set here, which is why Ridis checks for a row.
  DatArticol = new db::DataControl(this, QStringLiteral("DatArticol"));
  DatArt = new db::DataControl(this, QStringLiteral("DatArt"));

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  // Puts a caption and its box side by side on the current row without advancing it; the caller
  // moves row on. The label name comes from row and column, so row 2, column 0 gives LabelF20, and
  // names stay distinct while column is below 10.
  auto labelled = [&](const char* caption, QWidget* w, int column = 0, int span = 1) {
    grid->addWidget(ui::newLabel(this, QStringLiteral("LabelF%1").arg(row * 10 + column),
                                 QString::fromUtf8(caption)),
                    row, column);
    grid->addWidget(w, row, column + 1, 1, span);
  };
  ui::MaskEdBox* supplier = box("MaskEdBox2", QStringLiteral("CODICE_CF"));
  supplier->setToolTip(QStringLiteral("Ultimo fornitore di carico"));
  labelled("Codice Fornitore", supplier);
  auto* stockDates = new QHBoxLayout;
  // Made without a column, because a column would bind them to DatArticol. They are bound to
  // DatArt just below and carry no data field name, so field() does not find them.
  ui::MaskEdBox* loaded = box("MaskEdBox4");
  ui::MaskEdBox* unloaded = box("MaskEdBox7");
  for (auto [b, column] : {std::pair{loaded, "DATA_ULTCR"}, std::pair{unloaded, "DATA_ULTSC"}}) {
    b->setMask(QStringLiteral("##-##-##"));
    b->setReadOnly(true);
    ui::FieldBinding::bind(b, DatArt, QString::fromLatin1(column));
    stockDates->addWidget(b);
  }
  grid->addWidget(ui::newLabel(this, QStringLiteral("LabelDates"),
                               QStringLiteral("Data Carico ... Data Scarico")),
                  row, 2);
  grid->addLayout(stockDates, row++, 3, 1, 3);
  MaskEdBox1 = box("MaskEdBox1", QStringLiteral("PREZZ_VEN1"));
  MaskEdBox1->setToolTip(
      QStringLiteral("Ultimo Prezzo di Acquisto (viene modificato automaticamente)"));
  labelled("Ultimo Prezzo Acquisto", MaskEdBox1);
  auto* dates = new QHBoxLayout;
  ui::MaskEdBox* updated = box("MaskEdBox15", QStringLiteral("DATA_ACQUI"));
  updated->setToolTip(QStringLiteral("Ultimo aggiornamento (listini vendita o ...)"));
  ui::MaskEdBox* expiry = box("MaskEdBox16", QStringLiteral("DATA_SCAD"));
  for (ui::MaskEdBox* b : {updated, expiry}) {
    b->setMask(QStringLiteral("##-##-##"));
    dates->addWidget(b);
  }
  grid->addWidget(ui::newLabel(this, QStringLiteral("LabelUpd"),
                               QStringLiteral("Ultimo Aggiornamento - Scadenza")),
                  row, 2);
  grid->addLayout(dates, row++, 3, 1, 3);
  labelled("Valuta", box("MaskEdBox17", QStringLiteral("VALUTA")));
  ++row;

  // The empty entries keep the positions of the second and third discount, whose heading is
  // written in the first one. Entry c stands over grid column c + 1, since column 0 holds the row
  // captions.
  const char* headings[] = {"Q.tà >=",  "Listino",     "Sc.% ... 2°Sc. ... 3°Sc.", "", "",
                            "Acquisto", "Totale + Iva"};
  for (int c = 0; c < 7; ++c)
    if (*headings[c])
      grid->addWidget(
          ui::newLabel(this, QStringLiteral("LabelH%1").arg(c), QString::fromUtf8(headings[c])),
          row, c + 1);
  ++row;
  Label1 = ui::newLabel(this, QStringLiteral("Label1"), QString());
  Label2 = ui::newLabel(this, QStringLiteral("Label2"), QString());
  // The boxes of the two price rows start without a column because their columns change with the
  // page; bindRows supplies them. The discounts are MaskEdBox18 to 20 in the first row and 22 to
  // 24 in the second, and 21 is the second row's quantity.
  MaskEdBox25 = box("MaskEdBox25");
  MaskEdBox3 = box("MaskEdBox3");
  for (int d = 0; d < 3; ++d)
    discount1[size_t(d)] = boxNamed(QStringLiteral("MaskEdBox%1").arg(18 + d));
  MaskEdBox5 = box("MaskEdBox5");
  MaskEdBox6 = box("MaskEdBox6");
  MaskEdBox21 = box("MaskEdBox21");
  MaskEdBox8 = box("MaskEdBox8");
  for (int d = 0; d < 3; ++d)
    discount2[size_t(d)] = boxNamed(QStringLiteral("MaskEdBox%1").arg(22 + d));
  MaskEdBox9 = box("MaskEdBox9");
  MaskEdBox10 = box("MaskEdBox10");
  // The totals have no column behind them; Ridis writes their text. Being read-only also keeps
  // them enabled in applyReadOnly.
  for (ui::MaskEdBox* b : {MaskEdBox6, MaskEdBox10}) b->setReadOnly(true);
  for (int r = 0; r < 2; ++r) {
    const std::array<ui::MaskEdBox*, 3>& discounts = r == 0 ? discount1 : discount2;
    grid->addWidget(r == 0 ? Label1 : Label2, row, 0);
    grid->addWidget(r == 0 ? MaskEdBox25 : MaskEdBox21, row, 1);
    grid->addWidget(r == 0 ? MaskEdBox3 : MaskEdBox8, row, 2);
    for (int d = 0; d < 3; ++d) grid->addWidget(discounts[size_t(d)], row, 3 + d);
    grid->addWidget(r == 0 ? MaskEdBox5 : MaskEdBox9, row, 6);
    grid->addWidget(r == 0 ? MaskEdBox6 : MaskEdBox10, row, 7);
    ++row;
  }
  VScroll1 = ui::newControl<QScrollBar>(this, QStringLiteral("VScroll1"));
  VScroll1->setOrientation(Qt::Vertical);
  // Value 1 shows levels 1 and 2, value 2 shows levels 3 and 4. The signal is connected later, so
  // setting the value here triggers no recomputation.
  VScroll1->setRange(1, 2);
  VScroll1->setValue(1);
  // row already stands below the price rows, so row - 2 is the first of them and the bar spans
  // both.
  grid->addWidget(VScroll1, row - 2, 8, 2, 1);

  grid->addWidget(
      ui::newLabel(this, QStringLiteral("LabelPar"),
                   QStringLiteral("Parametri integrativi per calcolare listini di vendita")),
      row++, 0, 1, 4);
  auto* parameters = new QHBoxLayout;
  ui::MaskEdBox* markup1 = box("MaskEdBox26", QStringLiteral("LSTRIC1"));
  markup1->setToolTip(QStringLiteral("... 1° Ricarico % aggiunto a ''Ultimo P. Acq.'' per ..."));
  MaskEdBox11 = box("MaskEdBox11", QStringLiteral("LSTVAL"));
  MaskEdBox11->setToolTip(QStringLiteral("... valore aggiunto a ''Ultimo P. Acq.'' per ..."));
  ui::MaskEdBox* markup2 = box("MaskEdBox27", QStringLiteral("LSTRIC2"));
  markup2->setToolTip(QStringLiteral("... 2° Ricarico % aggiunto a ''Ultimo P. Acq.'' per ..."));
  for (ui::MaskEdBox* b : {markup1, MaskEdBox11, markup2}) parameters->addWidget(b);
  grid->addLayout(parameters, row++, 1, 1, 5);
  grid->addWidget(ui::newLabel(this, QStringLiteral("LabelMov"),
                               QStringLiteral("Parametri integrativi di movim. (Valore 1 e 2)")),
                  row, 0, 1, 2);
  MaskEdBox12 = box("MaskEdBox12", QStringLiteral("VALORE1"));
  MaskEdBox13 = box("MaskEdBox13", QStringLiteral("VALORE2"));
  grid->addWidget(MaskEdBox12, row, 2);
  grid->addWidget(MaskEdBox13, row++, 3);
  grid->addWidget(ui::newLabel(this, QStringLiteral("LabelStock"),
                               QStringLiteral("Scorta Minima ........ Approvv. gg.")),
                  row, 0, 1, 2);
  grid->addWidget(box("MaskEdBox28", QStringLiteral("SCORTA_MIN")), row, 2);
  grid->addWidget(box("MaskEdBox29", QStringLiteral("TEMP_APPRV")), row, 3);
  MaskEdBox14 = box("MaskEdBox14", QStringLiteral("QUANT_RIOR"));
  grid->addWidget(
      ui::newLabel(this, QStringLiteral("LabelReorder"), QStringLiteral("Q.tà Riordino")), row, 4);
  grid->addWidget(MaskEdBox14, row++, 5);
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  grid->addWidget(Image1, row, 0, 1, 2);
  grid->setRowStretch(row + 1, 1);
  // The price boxes get their columns first. connectFields then uses field() results without a
  // null check, so each column it names must already have its box.
  bindRows(1);
  connectFields();

  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::DizionForm(0, objectName(), this);
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon4.jpg");
    core::VerifUDF(Image1, folder, file);
  });
}

frmSeekAQ::~frmSeekAQ() = default;

ui::MaskEdBox* frmSeekAQ::box(const char* name, const QString& column) {
  return boxNamed(QString::fromLatin1(name), column);
}

// Each box of the window is made here and enters boxes_, the list that field(), Ridis and
// applyReadOnly walk through. A box created elsewhere would be neither refreshed nor disabled. The
// column is stored twice: in the binding, which moves the data, and as the data field name, which
// field() searches.
ui::MaskEdBox* frmSeekAQ::boxNamed(const QString& name, const QString& column) {
  auto* b = new ui::MaskEdBox(this, name);
  if (!column.isEmpty()) {
    ui::FieldBinding::bind(b, DatArticol, column);
    ui::SetDataField(b, column);
  }
  boxes_ << b;
  return b;
}

// Finds a box by the column it shows now, ignoring case. The answer for a price column depends on
// the page: the list price of level 1 gives nullptr while levels 3 and 4 are shown.
ui::MaskEdBox* frmSeekAQ::field(const QString& column) const {
  for (ui::MaskEdBox* b : boxes_)
    if (ui::DataField(b).compare(column, Qt::CaseInsensitive) == 0) return b;
  return nullptr;
}

bool frmSeekAQ::readOnly() const { return ui::Tag(this) == kReadOnly; }

// Row 1 takes level 1 (first page) or 3 (second page), row 2 the level after it.
void frmSeekAQ::bindRows(int firstLevel) {
  // The first call for a box creates its binding; later page turns only change the column of the
  // existing one, so a box never gets a second binding. The data field name is changed along with
  // it to keep field() right.
  auto bindTo = [this](ui::MaskEdBox* b, const QString& column) {
    ui::SetDataField(b, column);
    if (ui::FieldBinding* binding = ui::FieldBinding::of(b))
      binding->setDataField(column);
    else
      ui::FieldBinding::bind(b, DatArticol, column);
  };
  const int second = firstLevel + 1;
  // Level 1 has no minimum quantity, so this box is tied to level 3 on both pages and hidden on
  // the first one below.
  bindTo(MaskEdBox25, frmSeekAF::quantityColumn(3));
  bindTo(MaskEdBox3, frmSeekAF::listColumn(firstLevel));
  bindTo(MaskEdBox5, frmSeekAF::netColumn(firstLevel));
  bindTo(MaskEdBox21, frmSeekAF::quantityColumn(second));
  bindTo(MaskEdBox8, frmSeekAF::listColumn(second));
  bindTo(MaskEdBox9, frmSeekAF::netColumn(second));
  for (int d = 0; d < 3; ++d) {
    bindTo(discount1[size_t(d)], frmSeekAF::discountColumn(firstLevel, d));
    bindTo(discount2[size_t(d)], frmSeekAF::discountColumn(second, d));
  }
  MaskEdBox25->setVisible(firstLevel == 3);
}

void frmSeekAQ::connectFields() {
  connect(VScroll1, &QScrollBar::valueChanged, this, [this](int) { ElabVScroll1(); });
  // Prices, discounts, currency and parameters are numbers, and the rows follow them.
  QList<ui::MaskEdBox*> recomputing{MaskEdBox1,
                                    MaskEdBox3,
                                    MaskEdBox5,
                                    MaskEdBox8,
                                    MaskEdBox9,
                                    MaskEdBox11,
                                    MaskEdBox12,
                                    MaskEdBox13,
                                    MaskEdBox21,
                                    MaskEdBox25,
                                    field(QStringLiteral("VALUTA")),
                                    field(QStringLiteral("LSTRIC1")),
                                    field(QStringLiteral("LSTRIC2"))};
  for (int d = 0; d < 3; ++d) recomputing << discount1[size_t(d)] << discount2[size_t(d)];
  for (ui::MaskEdBox* b : recomputing) {
    // Keeps the text from before the edit, taken on entry, so that VerifCampoNum can be given it
    // when the box is left.
    core::onGotFocus(
        b, [b] { b->setProperty("zumelPrevious", b->text()); }, core::FocusRun::Now);
    // A box left without an edit costs nothing. A refused number returns before the flag is
    // cleared and before Ridis, so prices are recomputed only from accepted values. Clearing the
    // flag stops the next plain visit to the box from recomputing again.
    core::onLostFocus(
        b,
        [this, b] {
          if (readOnly() || !b->isModified()) return;
          if (core::VerifCampoNum(b, b->property("zumelPrevious").toString()) != 0) return;
          b->setModified(false);
          Ridis();
        },
        core::FocusRun::AfterMove);
  }
  // These quantities do not enter the price calculation, so Ridis is not called; a refused number
  // only brings the focus back.
  for (const char* c : {"QUANT_RIOR", "SCORTA_MIN"}) {
    ui::MaskEdBox* b = field(QString::fromLatin1(c));
    core::onGotFocus(
        b, [b] { b->setProperty("zumelPrevious", b->text()); }, core::FocusRun::Now);
    core::onLostFocus(b, [this, b] {
      if (readOnly() || !b->isModified()) return;
      if (core::VerifCampoNum(b, b->property("zumelPrevious").toString()) != 0) b->setFocus();
    });
  }
  for (const char* c : {"DATA_ACQUI", "DATA_SCAD"}) {
    ui::MaskEdBox* b = field(QString::fromLatin1(c));
    core::onLostFocus(b, [this, b] {
      // An empty date is accepted unchecked. Mind the opposite results: 0 from VerifMaskData means
      // refused, while 0 from VerifCampoNum means accepted.
      if (readOnly() || !b->isModified() || b->ClipText().trimmed().isEmpty()) return;
      if (core::VerifMaskData(b, false, 1, false) == 0) b->setFocus();
    });
  }
}

void frmSeekAQ::ElabVScroll1() {
  core::runProcedure(QStringLiteral("Sect. ElabVScroll1()"), [&] {
    // Columns are switched before Ridis runs, because Ridis reads the blank discounts from the
    // boxes and finally fills them from their new columns. The first row's caption has no "greater
    // than" sign on page one, since level 1 applies from any quantity.
    const bool first = VScroll1->value() == 1;
    Label1->setText(first ? QStringLiteral("1") + degree() + QStringLiteral("    =")
                          : QStringLiteral("3") + degree() + QStringLiteral(" > ="));
    Label2->setText((first ? QStringLiteral("2") : QStringLiteral("4")) + degree() +
                    QStringLiteral(" > ="));
    bindRows(first ? 1 : 3);
    Ridis();
  });
}

// Recomputes the two levels on the current page; the other two stay as they are in the row. For
// each level it takes the list price, applies three chained discounts and stores the net price,
// then refreshes the boxes and works out the totals.
void frmSeekAQ::Ridis() {
  core::runProcedure(QStringLiteral("Sect. Ridis()"), [&] {
    const db::RecordsetPtr rs = DatArticol->recordset();
    // Without a current row nothing is touched, so boxes and totals keep the text they had.
    if (!purchaseOnRow(rs)) return;
    db::Recordset& r = *rs;
    const core::Session& s = core::session();
    // Opened read-only nothing is written: the rows are computed for the totals alone.
    const bool write = !readOnly();
    const bool secondPage = VScroll1->value() != 1;
    const int levels[2] = {secondPage ? 3 : 1, secondPage ? 4 : 2};
    double nets[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const int level = levels[i];
      const std::array<ui::MaskEdBox*, 3>& boxes = i == 0 ? discount1 : discount2;
      // Level 1 always applies; the others need a minimum quantity of at least 2. An empty
      // quantity reads as 0 and does not apply.
      bool applies = true;
      if (i == 0 && secondPage) applies = r(frmSeekAF::quantityColumn(3)).toDouble() >= 2;
      if (i == 1) applies = r(frmSeekAF::quantityColumn(level)).toDouble() >= 2;
      if (!applies) {
        // Lowering a quantity below 2 erases that level's list price, discounts and net price from
        // the row, while the quantity itself stays. Its net remains 0 here, so the total shows
        // zero.
        if (write) {
          r(frmSeekAF::listColumn(level)) = 0;
          for (int d = 0; d < 3; ++d) r(frmSeekAF::discountColumn(level, d)) = 0;
          r(frmSeekAF::netColumn(level)) = 0;
        }
        continue;
      }
      // Discounts are chained, not added: a list price of 200 with 10, 5 and 0 per cent gives 180,
      // then 171, then 171. Adding them up would give 170.
      double net = less(r(frmSeekAF::listColumn(level)).toDouble(),
                        r(frmSeekAF::discountColumn(level, 0)).toDouble());
      for (int d = 1; d < 3; ++d) {
        const QString column = frmSeekAF::discountColumn(level, d);
        double percent = r(column).toDouble();
        // A blank second or third discount counts as 0 whatever the row holds, and when writing is
        // allowed the row is set to 0 too.
        if (boxes[size_t(d)]->text().trimmed().isEmpty()) {
          percent = 0;
          if (write) r(column) = 0;
        }
        net = less(net, percent);
      }
      if (i == 0) net = core::Arrotonda(net, s.NumDecD);
      nets[i] = net;
      if (write) r(frmSeekAF::netColumn(level)) = net;
    }
    // Shows the values just written to the row. The box with the focus is skipped so that text
    // being typed is not replaced.
    for (ui::MaskEdBox* b : boxes_)
      if (ui::FieldBinding* binding = ui::FieldBinding::of(b); binding && !b->hasFocus())
        binding->showValue();
    const double factor = r(QStringLiteral("VALUTA")).toDouble();
    const double rate = r(QStringLiteral("PERC_IVA")).toDouble();
    ui::MaskEdBox* totals[2] = {MaskEdBox6, MaskEdBox10};
    for (int i = 0; i < 2; ++i) {
      // A factor of zero, below zero or empty leaves the net price as it is. With a net of 171, a
      // factor of 2 and a rate of 22, the base is 342 and the total 342 + 75.24 = 417.24.
      const double base = factor > 0 ? nets[i] * factor : nets[i];
      QString format = totals[i]->property("Format").toString();
      if (format.isEmpty()) format = QStringLiteral("#,##0.00");
      totals[i]->setText(core::Format(base + rate * base / 100, format));
    }
  });
}

void frmSeekAQ::applyReadOnly() {
  // Boxes that are already read-only, the stock dates and totals, stay enabled; the editable ones
  // are disabled and can no longer take the focus.
  for (ui::MaskEdBox* b : boxes_) b->setEnabled(b->isReadOnly());
}

void frmSeekAQ::activate() {
  // The first activation disables the boxes if needed and sets up the captions and page;
  // ElabVScroll1 already ends in Ridis, hence the return. Later activations keep the page last
  // shown and only recompute, as the row may have changed meanwhile.
  if (!started_) {
    started_ = true;
    if (readOnly()) applyReadOnly();
    ElabVScroll1();
    return;
  }
  Ridis();
}

void frmSeekAQ::keyPressEvent(QKeyEvent* event) {
  // Escape is consumed here and hides the window just as the exit tool does; other keys go on to
  // the base class.
  if (event->key() != Qt::Key_Escape) {
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  event->accept();
  hide();
}

void registerPurchaseWindow() { core::registerWindow<frmSeekAQ>(QStringLiteral("frmSeekAQ")); }

}  // namespace articles
