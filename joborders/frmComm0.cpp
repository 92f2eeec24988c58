/*
 * Shows, in a modal window, the totals of the job order or quote on the card, and lets the user
 * change the values they depend on. VisTotali builds the window, hands it the card's own header
 * and rows recordsets and, for job orders, opens the note row with the estimate. CalcTotDoc fills
 * the document's totals and ends with CalcTotDoc1 for the estimate, while CalcTotDoc2 works out
 * one day on request. The steps pass amounts on through the labels, so CalcTotDoc has to run
 * first. A change that affects the totals is remembered as "+++" in the window title, which
 * VisTotali reads after the window is hidden.
 */
#include "joborders/frmComm0.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/printimage.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "docengine/totals.h"
#include "joborders/frmComm.h"
#include "joborders/schema.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Two decimals. showAmount formats with this and reads the text back, so the pattern sets the
// precision the label totals are calculated with, not only their look.
const QString kAmount = QStringLiteral("#,###.#0");

// A null column counts as 0, so a record with unfilled amounts still gives totals.
double amountOf(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
double amountOf(db::Recordset& rs, const char* column) {
  return amountOf(rs.field(column).Value());
}
bool isTrue(db::Recordset& rs, const char* column) {
  return docengine::flagValue(rs.field(column).Value());
}

// An amount shown in a label; the later steps read the shown, rounded value back.
double showAmount(QLabel* label, double value) {
  // Rounding before adding keeps the printed column consistent: 10.004 and 10.004 show as 10.00
  // each and their total as 20.00, where adding the raw values would show 20.01.
  label->setText(core::Format(value, kAmount));
  return core::CDblNum(label->text(), nullptr);
}
double shownAmount(const QLabel* label) { return core::CDblNum(label->text(), nullptr); }
double boxNumber(const ui::MaskEdBox* box) { return core::CDblNum(box->boundText(), nullptr); }
// Tells an empty box from one holding 0, which boxNumber can't be relied on to do. CalcTotDoc2
// needs the difference: without a unit price the pieces themselves are the turnover, with a price
// of 0 the turnover is 0.
bool boxEmpty(const ui::MaskEdBox* box) { return box->boundText().trimmed().isEmpty(); }

QLabel* amountLabel(QWidget* parent, const char* name, const char* toolTip = nullptr) {
  QLabel* l = ui::newLabel(parent, QLatin1String(name), QString());
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setMinimumWidth(ui::TwipsToPixelsX(1400, parent));
  if (toolTip) l->setToolTip(QString::fromUtf8(toolTip));
  return l;
}

// One line of a frame: the caption's label and the control of its value.
struct FrameLine {
  // The label's object name and its caption. The value control is created by the caller, already
  // as a child of the same frame, and is only placed in the grid by addLines.
  const char* name;
  const char* caption;
  QWidget* value;
  const char* toolTip = nullptr;
};

// The lines of a frame in rows of its grid, from the first; the row after the last.
int addLines(QGroupBox* frame, QGridLayout* grid, std::initializer_list<FrameLine> lines) {
  int r = 0;
  for (const FrameLine& t : lines) {
    QLabel* l = ui::newLabel(frame, QLatin1String(t.name), QString::fromUtf8(t.caption));
    if (t.toolTip) l->setToolTip(QString::fromUtf8(t.toolTip));
    grid->addWidget(l, r, 0);
    grid->addWidget(t.value, r, 1);
    ++r;
  }
  // Equals the number of lines placed. The constructor uses it to put further controls beside the
  // last line: Frame1 has 15 lines, so r - 1 is grid row 14, the progress line.
  return r;
}

}  // namespace

frmComm0::frmComm0(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmComm0"));
  setWindowTitle(QStringLiteral("Totali Documento"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(QStringLiteral("Dettagli"),
                {.caption = QStringLiteral("Dettagli"), .id = 2, .type = ui::ToolType::Check});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  core::ActBarIco(ActiveBar31, QStringLiteral("Principale"),
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Dettagli,Details"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBar31_ToolClick(name); });

  // Holds the kind as text, and jobOrders() reads it. "3000" is only the starting value: VisTotali
  // overwrites it with the card's kind before anything asks, because a quote left at "3000" would
  // be treated as a job order.
  vrf = ui::newControl<QLineEdit>(this, QStringLiteral("vrf"));
  vrf->setText(QStringLiteral("3000"));
  vrf->hide();
  // DatMov takes the card's header and DatMovv its rows, both shared with the card. DatLista is
  // opened by this window for the note row with the estimate and stays without a recordset for
  // quotes.
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  DatLista = new db::DataControl(this, QStringLiteral("DatLista"));
  for (db::DataControl* d : {DatMov, DatMovv, DatLista})
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });

  // The window's normal width shows the document's totals; "Dettagli" widens it over the
  // estimate and the working day, which lie beyond.
  auto* body = new QWidget(this);
  body->setObjectName(QStringLiteral("Shape1"));
  layout->addWidget(body, 1);
  auto* left = new QWidget(body);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  // This panel and the left one are in no layout of the body; they are sized and positioned by
  // hand at the end of the constructor. That is what lets the right panel lie outside the normal
  // width without stretching the window.
  details_ = new QWidget(body);
  auto* rightLayout = new QVBoxLayout(details_);
  rightLayout->setContentsMargins(0, 0, 0, 0);

  // Ties a control to a column of a data control. The binding can be made before the data control
  // has a recordset, since VisTotali sets the recordsets only after the constructor has finished.
  auto bindTo = [](QWidget* w, db::DataControl* source, const char* field) {
    ui::SetDataField(w, QLatin1String(field));
    ui::FieldBinding::bind(w, source, QLatin1String(field));
  };
  auto label = [](QWidget* owner, const char* name, const char* caption,
                  const char* toolTip = nullptr) {
    QLabel* l = ui::newLabel(owner, QLatin1String(name), QString::fromUtf8(caption));
    if (toolTip) l->setToolTip(QString::fromUtf8(toolTip));
    return l;
  };
  auto box = [](QWidget* owner, const char* name, const QString& format,
                const char* toolTip = nullptr) {
    auto* b = new ui::MaskEdBox(owner, QLatin1String(name));
    if (!format.isEmpty()) b->setFormat(format);
    b->setAlignment(Qt::AlignRight);
    if (toolTip) b->setToolTip(QString::fromUtf8(toolTip));
    return b;
  };
  auto check = [](QWidget* owner, const char* name, const char* caption,
                  const char* toolTip = nullptr) {
    QCheckBox* c = ui::newCheckBox(owner, QLatin1String(name), QString::fromUtf8(caption));
    if (toolTip) c->setToolTip(QString::fromUtf8(toolTip));
    return c;
  };

  // The top: the calculation switches and the kind of values the rows count with.
  auto* top = new QGridLayout;
  Check4 = check(left, "Check4", "Calcolo per unità (Q.tà Rich.=1)");
  Check3 = check(left, "Check3", "Calcolo Offerta Finale");
  Check1 = check(left, "Check1", "Materiali, Lavorazioni calcolati per costo",
                 "(anche per vendita a listino, sconto, ...)");
  Check9 = check(left, "Check9", "Escludi Movimento dalle ricerche e dai calcoli ...",
                 "(Documento interno o ...)");
  bindTo(Check4, DatMov, "CALCQTA1");
  bindTo(Check3, DatMov, "CALCOF");
  bindTo(Check1, DatMov, "MATLAVCOST");
  bindTo(Check9, DatMov, "ESCL");
  Opt1 = ui::newControl<QRadioButton>(left, QStringLiteral("Opt1"));
  Opt1->setText(QStringLiteral("Preventivo"));
  Opt2 = ui::newControl<QRadioButton>(left, QStringLiteral("Opt2"));
  Opt2->setText(QStringLiteral("Consuntivo"));
  top->addWidget(Check4, 0, 0, 1, 2);
  top->addWidget(Check3, 0, 2, 1, 2);
  top->addWidget(Check1, 1, 0, 1, 2);
  top->addWidget(Check9, 1, 2, 1, 2);
  top->addWidget(label(left, "Label100", "(*) Calcola righe corpo con valori:"), 2, 0, 1, 2);
  top->addWidget(Opt1, 2, 2);
  top->addWidget(Opt2, 2, 3);
  leftLayout->addLayout(top);

  Frame1 = new QGroupBox(QStringLiteral(" Totali documento "), left);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* f1 = new QGridLayout(Frame1);
  Label29 = amountLabel(Frame1, "Label29");
  Label30 = amountLabel(Frame1, "Label30");
  Label31 = amountLabel(Frame1, "Label31", "(Bolli + Incasso + ...)");
  Label32 = amountLabel(Frame1, "Label32");
  MaskEdBox39 = box(Frame1, "MaskEdBox39", QStringLiteral("#,###.###0"));
  bindTo(MaskEdBox39, DatMov, "RICARICO");
  Label44 = amountLabel(Frame1, "Label44");
  Label46 = amountLabel(Frame1, "Label46", "(Preventivo calcolato/Cambio)");
  MaskEdBox1 = box(Frame1, "MaskEdBox1", QStringLiteral("#,###.###0"));
  bindTo(MaskEdBox1, DatMov, "SCONTO1");
  MaskEdBox3 = box(Frame1, "MaskEdBox3", kAmount);
  bindTo(MaskEdBox3, DatMov, "PREVENTIVO");
  Label3 = amountLabel(Frame1, "Label3");
  // Not bound to a column: CalcTotDoc writes the total with VAT here as text, so typing in it
  // changes no record.
  MaskEdBox2 = box(Frame1, "MaskEdBox2", kAmount);
  Label37 = amountLabel(Frame1, "Label37", "(Offerta Finale ... - Totale Costi ...)");
  Label49 = amountLabel(Frame1, "Label49");
  MaskEdBox7 = box(Frame1, "MaskEdBox7", kAmount);
  bindTo(MaskEdBox7, DatMov, "GIAFATT");
  MaskEdBox9 = box(Frame1, "MaskEdBox9", kAmount);
  bindTo(MaskEdBox9, DatMov, "AVANZ");
  // No format is given here because the mask and the date format follow on the next lines. The
  // date belongs to the progress percentage and is placed on the same grid row, after "Al".
  MaskEdBox8 = box(Frame1, "MaskEdBox8", QString());
  MaskEdBox8->setMask(QStringLiteral("##-##-##"));
  MaskEdBox8->setFormat(QStringLiteral("0#-##-##"));
  bindTo(MaskEdBox8, DatMov, "AVANZAL");
  int r = addLines(
      Frame1, f1,
      {
          {"Label129", "Materiali + Note (righe corpo)", Label29, nullptr},
          {"Label130", "Lavorazioni (righe ...)  (*)", Label30, nullptr},
          {"Label131", "Spese Aggiuntive .......", Label31, "(Bolli + Incasso + ...)"},
          {"Label132", "Totale Costi e Spese", Label32, nullptr},
          {"Label239", "Ricarico %", MaskEdBox39, nullptr},
          {"Label144", "Preventivo calcolato ...", Label44, nullptr},
          {"Label146", "Preventivo in valuta ....", Label46, "(Preventivo calcolato/Cambio)"},
          {"Label201", "Sconto %", MaskEdBox1, nullptr},
          {"Label203", "Offerta finale .............", MaskEdBox3, nullptr},
          {"Label103", "Aliquota IVA ..............", Label3, nullptr},
          {"Label202", "Totale ivato ...............", MaskEdBox2, nullptr},
          {"Label137", "Utile documento .........", Label37,
           "(Offerta Finale ... - Totale Costi ...)"},
          {"Label149", "Percentuale Utile ........", Label49, nullptr},
          {"Label207", "Già Fatturato .............", MaskEdBox7, nullptr},
          {"Label209", "Avanzamento %", MaskEdBox9, nullptr},
      });
  f1->addWidget(label(Frame1, "Label208", "Al"), r - 1, 2);
  f1->addWidget(MaskEdBox8, r - 1, 3);
  leftLayout->addWidget(Frame1, 1);

  Frame2 = new QGroupBox(QStringLiteral(" Totali Preventivo "), details_);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* f2 = new QGridLayout(Frame2);
  MaskEdBox4 = box(Frame2, "MaskEdBox4", kAmount);
  MaskEdBox5 = box(Frame2, "MaskEdBox5", kAmount);
  MaskEdBox6 = box(Frame2, "MaskEdBox6", kAmount);
  bindTo(MaskEdBox4, DatLista, "TOTXXX");
  bindTo(MaskEdBox5, DatLista, "TOTLXXX");
  bindTo(MaskEdBox6, DatLista, "TOTSXXX");
  // Created without a format: VisTotali sets the formats of this box, the unit price, the markup
  // and the discount before the window is shown, so a format given here for one of them is
  // replaced.
  MaskEdBox14 = box(Frame2, "MaskEdBox14", QString(), "(ricavati dal prodotto/distinta base)");
  bindTo(MaskEdBox14, DatLista, "PEZZI");
  MaskEdBox66 =
      box(Frame2, "MaskEdBox66", QStringLiteral("#,##0.00"), "(ricavato dal magazzino articoli)");
  bindTo(MaskEdBox66, DatLista, "PREZZ_PROD");
  Label5 = amountLabel(Frame2, "Label5",
                       "(Costo M.Prime + Costi Vari + Mat. e Lav. + Spese Aggiuntive)");
  Label9 = amountLabel(Frame2, "Label9", "(Fatturato per Pezzi)");
  Label21 = amountLabel(Frame2, "Label21", "Utile (Fatturato per Pezzi - Totale Costi e Spese)");
  Label20 = amountLabel(Frame2, "Label20", "Utile % ((Utile * 100)/Fatturato per Pezzi)");
  Label10 = amountLabel(Frame2, "Label10");
  addLines(Frame2, f2,
           {
               {"Label204", "Materiali", MaskEdBox4},
               {"Label205", "Lavorazioni", MaskEdBox5},
               {"Label206", "Spese Aggiuntive", MaskEdBox6},
               {"Label214", "Pezzi/Ora-Min. ...", MaskEdBox14},
               {"Label266", "Prezzo unitario", MaskEdBox66},
               {"Label105", "Totale Costi e Spese", Label5},
               {"Label109", "Fatturato", Label9},
               {"Label121", "Utile", Label21},
               {"Label120", "Utile %", Label20},
               {"Label110", "Differenza Costi Preventivo/Consuntivo", Label10},
           });
  rightLayout->addWidget(Frame2);

  Frame4 = new QGroupBox(QStringLiteral(" Consuntivo/Giorno "), details_);
  Frame4->setObjectName(QStringLiteral("Frame4"));
  auto* f4 = new QGridLayout(Frame4);
  MaskEdBox10 = box(Frame4, "MaskEdBox10", QString());
  MaskEdBox10->setMask(QStringLiteral("##-##-##"));
  MaskEdBox11 = box(Frame4, "MaskEdBox11", QString(), "(ricavati dalla commessa)");
  Check2 = check(Frame4, "Check2", "anche Spese Aggiuntive");
  const char* dayRows = "... corpo del documento ... (x Q.tà rich.)";
  Label13 = amountLabel(Frame4, "Label13", dayRows);
  Label15 = amountLabel(Frame4, "Label15", dayRows);
  Label14 = amountLabel(Frame4, "Label14",
                        "(Costo M.Prime + Costi Vari + Mat. e Lav. + Spese Aggiuntive)");
  Label17 = amountLabel(Frame4, "Label17", "(Fatturato per Pezzi)");
  Label18 = amountLabel(Frame4, "Label18", "Utile (Fatturato per Pezzi - Totali Costi e Spese)");
  Label19 = amountLabel(Frame4, "Label19", "Utile % ((Utile * 100)/Fatturato per Pezzi)");
  addLines(Frame4, f4,
           {
               {"Label210", "Data Riferim.", MaskEdBox10},
               {"Label211", "Pezzi/Ora-Min. ...", MaskEdBox11},
               {"Label113", "Materiali", Label13},
               {"Label115", "Lavorazioni", Label15},
               {"Label114", "Totale Costi e Spese", Label14},
               {"Label117", "Fatturato", Label17},
               {"Label118", "Utile", Label18},
               {"Label119", "Utile %", Label19},
           });
  f4->addWidget(Check2, 1, 2);
  rightLayout->addWidget(Frame4);
  rightLayout->addStretch(1);

  auto* pictures = new QHBoxLayout;
  Image1 = ui::newLabel(left, QStringLiteral("Image1"), QString());
  Image2 = ui::newLabel(left, QStringLiteral("Image2"), QString());
  pictures->addWidget(Image1);
  pictures->addStretch(1);
  pictures->addWidget(Image2);
  leftLayout->addLayout(pictures);

  // The normal width is the window's 8060 twips less its margins.
  const QMargins margins = layout->contentsMargins();
  // The body has to be as wide as the left panel exactly, so the margins of the window's layout
  // come off the 8060 twips. Otherwise a strip of the right panel would show or the left one would
  // be cut.
  const int leftWidth = ui::TwipsToPixelsX(8060, this) - margins.left() - margins.right();
  left->setFixedWidth(leftWidth);
  left->adjustSize();
  details_->setFixedWidth(ui::TwipsToPixelsX(5400, this));
  details_->adjustSize();
  // In twips the right panel ends at 8060 + 120 + 5400 = 13580 less the right margin, which fits
  // the 13600 that "Dettagli" resizes the window to. Changing one of these widths means checking
  // the others.
  details_->move(leftWidth + ui::TwipsToPixelsX(120, this), 0);
  // Only the left panel's width is demanded, so the window can shrink back to normal, but the
  // height covers the taller of the two, since "Dettagli" changes the width alone.
  body->setMinimumSize(leftWidth, std::max(left->height(), details_->height()));
  resize(ui::TwipsToPixelsX(8060, this), sizeHint().height());

  connect(Opt1, &QRadioButton::clicked, this, [this] { ElabOpt12(false); });
  connect(Opt2, &QRadioButton::clicked, this, [this] { ElabOpt12(true); });
  connect(Check1, &QCheckBox::clicked, this, [this] { markChanged(); });
  // The names c and column are structured bindings, which C++17 lambdas can't capture directly,
  // hence the copies in the capture list. The column pointer stays valid because it points to a
  // string literal.
  for (auto [c, column] : {std::pair{Check3, "CALCOF"}, std::pair{Check4, "CALCQTA1"}})
    connect(c, &QCheckBox::clicked, this, [this, c = c, column = column] {
      const db::RecordsetPtr rs = header();
      // Compared with the value the record was read with, so a tick that only restores it does not
      // mark the window. A mark already set is not taken back, though.
      if (rs && c->isChecked() != docengine::flagValue(rs->field(column).OriginalValue()))
        markChanged();
    });
  connect(Check2, &QCheckBox::clicked, this, [this] {
    // Six digits mean a complete date. With a partial one the day's totals wait until the date box
    // is filled and left.
    if (MaskEdBox10->ClipText().trimmed().size() == 6) CalcTotDoc2();
  });
  numberBoxEvents();
}

frmComm0::~frmComm0() {
  // The focus leaves the boxes while the window is whole: their handlers run no more.
  dying_ = true;
  core::endFocusHandlers(this);
}

// Null unless the recordset is open and stands on a record. The calculations take null as nothing
// to do and leave the labels as they are, so each caller has to test the result before reading a
// field.
db::RecordsetPtr frmComm0::header() const {
  const db::RecordsetPtr rs = DatMov->recordset();
  return rs && rs->isOpen() && !rs->eof() && !rs->bof() ? rs : nullptr;
}

// The same test for the note row. It is null for quotes, and also for a job order whose missing
// note could not be added; CalcTotDoc1 and Form_QueryUnload then do nothing.
db::RecordsetPtr frmComm0::note() const {
  const db::RecordsetPtr rs = DatLista->recordset();
  return rs && rs->isOpen() && !rs->eof() && !rs->bof() ? rs : nullptr;
}

bool frmComm0::jobOrders() const { return vrf->text().trimmed() == QLatin1String("3000"); }

void frmComm0::numberBoxEvents() {
  // Holds the text each box had when it got the focus. It is shared because the handlers copy the
  // pointer and go on using the map long after this method has returned.
  auto before = std::make_shared<QHash<QWidget*, QString>>();
  auto remember = [this, before](ui::MaskEdBox* b) {
    core::onGotFocus(
        b, [b, before] { (*before)[b] = b->boundText(); }, core::FocusRun::Now);
  };
  auto normalise = [before](ui::MaskEdBox* b) { core::VerifCampoNum(b, before->value(b)); };
  // The document's markup, discount and progress: a change is normalised and marks the window.
  for (ui::MaskEdBox* b : {MaskEdBox39, MaskEdBox1, MaskEdBox9, MaskEdBox3}) {
    remember(b);
    core::onLostFocus(b, [this, b, normalise] {
      if (dying_) return;
      if (b->isModified()) {
        // The discount has to follow a typed final offer before CalcTotDoc runs below. With CALCOF
        // set, that method calculates the offer again from the discount and would otherwise
        // replace the typed amount.
        if (b == MaskEdBox3) MaskEdBox3_Validate();
        normalise(b);
        b->setModified(false);
        markChanged();
      }
      // Once the window is marked, leaving the markup, discount or offer box recalculates even if
      // that box was not touched, which also picks up a switch clicked in the meantime. The
      // progress percentage takes no part in the totals, so it is left out.
      if (b != MaskEdBox9 && changed()) CalcTotDoc();
    });
  }
  // The amount already invoiced enters none of the calculations here, so a change is normalised
  // but neither marks the window nor recalculates.
  remember(MaskEdBox7);
  core::onLostFocus(MaskEdBox7, [this, normalise] {
    if (dying_ || !MaskEdBox7->isModified()) return;
    normalise(MaskEdBox7);
    MaskEdBox7->setModified(false);
  });
  core::onLostFocus(MaskEdBox8, [this] {
    if (dying_ || !MaskEdBox8->isModified()) return;
    // A refused date gets the focus back and keeps its modified state, so it is checked again the
    // next time the box is left.
    if (core::VerifMaskData(MaskEdBox8, false, 1, false) == 0) {
      MaskEdBox8->setFocus();
      return;
    }
    MaskEdBox8->setModified(false);
  });
  // The estimate of the product sheet.
  for (ui::MaskEdBox* b : {MaskEdBox4, MaskEdBox5, MaskEdBox6, MaskEdBox14, MaskEdBox66}) {
    remember(b);
    core::onLostFocus(b, [this, b, normalise] {
      if (dying_) return;
      // An emptied box is not normalised and so stays empty. That matters for the unit price,
      // where a missing value and 0 give different turnovers in CalcTotDoc1.
      if (b->isModified() && !boxEmpty(b)) normalise(b);
      b->setModified(false);
      CalcTotDoc1();
    });
  }
  core::onLostFocus(MaskEdBox10, [this] {
    if (dying_ || MaskEdBox10->ClipText().trimmed().isEmpty()) return;
    if (core::VerifMaskData(MaskEdBox10, false, 1, true) != 0) CalcTotDoc2();
  });
  remember(MaskEdBox11);
  core::onLostFocus(MaskEdBox11, [this, normalise] {
    if (!dying_ && !boxEmpty(MaskEdBox11)) normalise(MaskEdBox11);
  });
}

// Enables or disables the input controls in one sweep, so it must run before the special cases in
// VisTotali: called later, it would enable again the controls that were switched off there one by
// one.
void frmComm0::setEditable(bool editable) {
  editable_ = editable;
  QList<QWidget*> bands;
  for (ui::Band* band : ActiveBar31->bands()) bands << band->widget();
  for (QWidget* w : findChildren<QWidget*>()) {
    // Both boxes show results, the total with VAT and the day's pieces, and keep their own state
    // whatever the card allows.
    if (w == MaskEdBox2 || w == MaskEdBox11) continue;
    // The toolbar's controls are passed over so that leaving, printing and "Dettagli" still work
    // when the job order can't be changed.
    if (std::any_of(bands.begin(), bands.end(), [w](QWidget* b) { return b->isAncestorOf(w); }))
      continue;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)) w->setEnabled(editable);
  }
}

void frmComm0::markChanged() {
  // The title is the only store of the changed state, and the test keeps the suffix from being
  // added twice. Code that sets the title after this point loses the mark.
  if (!changed()) setWindowTitle(windowTitle() + QStringLiteral(" +++"));
}

bool frmComm0::changed() const { return windowTitle().endsWith(QLatin1String("+++")); }

// Only the header's bindings are refreshed, because CalcTotDoc writes no field of the note row
// shown by the DatLista boxes.
void frmComm0::showFields() {
  for (auto* b : findChildren<ui::FieldBinding*>())
    if (b->control() == DatMov) b->showValue();
}

void frmComm0::CalcTotDoc() {
  core::runProcedure(QStringLiteral("Sect. CalcTotDoc()"), [&] {
    const db::RecordsetPtr rs = header();
    if (!rs) return;
    const core::Session& s = core::session();
    // The expenses shown as "Spese Aggiuntive". They are fixed amounts for the document and are
    // not multiplied by the quantity further down.
    double c = 0;
    for (const char* column :
         {"BOLLI", "INCASSO", "VARIE", "SPEDIZ", "IMBALLO", "COSTOMEDIO", "COSTIVARI"})
      c += amountOf(*rs, column);
    const double totXxx = amountOf(*rs, "TOTXXX");
    // TOTXXX already contains the expenses, so they come off here to avoid being counted again
    // through Label31: with TOTXXX 1100 and expenses of 100, materials are 1000. A total of zero
    // or less is taken as it is.
    double m = totXxx > 0 ? totXxx - c : totXxx;
    double l = amountOf(*rs, "TOTLXXX");
    const double qtaProd = amountOf(*rs, "QTAPROD");
    // Estimates, and quotes in any case, are held per unit and scaled to the quantity: materials
    // 100 and labour 50 with QTAPROD 4 give 400 and 200. CALCQTA1 set, or a quantity of zero or
    // null, leaves the unit values.
    if ((Opt1->isChecked() || !jobOrders()) && qtaProd > 0 && amountOf(*rs, "CALCQTA1") == 0) {
      m *= qtaProd;
      l *= qtaProd;
    }
    const double k = showAmount(
        Label32, showAmount(Label29, m) + showAmount(Label30, l) + showAmount(Label31, c));
    // The markup is a percentage on the costs: costs of 1600 with RICARICO 25 give 2000. A CAMBIO
    // of 2 turns that into 1000 in the document's currency; a rate of zero or null means no
    // conversion.
    const double computed = showAmount(Label44, k + amountOf(*rs, "RICARICO") * k / 100);
    const double cambio = amountOf(*rs, "CAMBIO");
    const double inCurrency = showAmount(Label46, cambio > 0 ? computed / cambio : computed);
    // Without the editable flag the offer and the markup are shown as they would follow,
    // and the job order keeps its own.
    double offer = amountOf(*rs, "PREVENTIVO");
    double markup = amountOf(*rs, "RICARICO");
    bool offerChanged = false, markupChanged = false;
    // Either the offer follows the costs or the markup follows the offer, never both in one pass.
    // With actual values neither moves, so the agreed offer stays beside the real costs.
    if (!Opt2->isChecked()) {
      // With CALCOF set the offer is the calculated quote less the discount: 1000 with SCONTO1 10
      // gives 900. A null discount takes the quote as it is, without the rounding to NumDec.
      if (isTrue(*rs, "CALCOF")) {
        offer = inCurrency;
        const QVariant discount = rs->field("SCONTO1").Value();
        if (inCurrency > 0 && !discount.isNull())
          offer = core::Arrotonda(inCurrency - discount.toDouble() * inCurrency / 100, s.NumDec);
        offerChanged = true;
      } else if (markup > 0 && offer > inCurrency && !isTrue(*rs, "RICARSCON")) {
        const double rate = cambio > 0 ? cambio : 1.0;
        // Works the markup back from an offer above the calculated quote: costs of 1600 at rate 1
        // and an offer of 2400 give 100 * 2400 / 1600 - 100 = 50. The costs are converted first so
        // that both sides are in the document's currency.
        const double r = 100 * offer / (k / rate) - 100;
        if (r > 0) {
          markup = core::Arrotonda(r, s.NumDec);
          markupChanged = true;
        }
      }
    }
    if (editable_) {
      if (offerChanged) rs->field("PREVENTIVO") = offer;
      if (markupChanged) rs->field("RICARICO") = markup;
      showFields();
    } else {
      if (offerChanged) MaskEdBox3->setText(core::CStrNum(offer));
      if (markupChanged) MaskEdBox39->setText(core::CStrNum(markup));
    }
    const double vat = showAmount(Label3, amountOf(*rs, "TOTIVA"));
    // Without a final offer the calculated quote in currency stands in for it, so the total with
    // VAT is filled before an offer has been made.
    MaskEdBox2->setText(core::CStrNum((offer > 0 ? offer : inCurrency) + vat));
    showAmount(Label49, offer > 0 && k > 0 ? 100 * (offer - k) / k : 0.0);
    // The offer is in the document's currency and the costs are not, so it is converted back
    // before the subtraction: an offer of 900 at rate 2 against costs of 1600 leaves 200.
    showAmount(Label37, offer * (cambio > 0 ? cambio : 1.0) - k);
    // Has to come last, because the difference between estimated and actual costs is read from
    // Label32, filled above.
    CalcTotDoc1();
  });
}

// Calculates from the note's fields, not from the boxes. With costs of 800, 100 pieces and a unit
// price of 10, turnover is 1000, profit 200 and the profit percentage 20, measured on the
// turnover, unlike Label49, which is measured on the costs.
void frmComm0::CalcTotDoc1() {
  if (!jobOrders()) return;
  core::runProcedure(QStringLiteral("Sect. CalcTotDoc1()"), [&] {
    const db::RecordsetPtr rs = note();
    if (!rs) return;
    double e = 0;
    for (const char* column : {"TOTXXX", "TOTLXXX", "TOTSXXX"}) e += amountOf(*rs, column);
    e = showAmount(Label5, e);
    showAmount(Label10, e - shownAmount(Label32));
    const QVariant pieces = rs->field("PEZZI").Value();
    const QVariant price = rs->field("PREZZ_PROD").Value();
    // With no unit price the pieces count as the turnover itself, as if the price were 1.
    const double turnover = showAmount(
        Label9, !price.isNull() ? amountOf(pieces) * price.toDouble() : amountOf(pieces));
    const double profit = showAmount(Label21, turnover - e);
    showAmount(Label20, turnover > 0 ? profit * 100 / turnover : 0.0);
  });
}

void frmComm0::CalcTotDoc2() {
  if (!jobOrders()) return;
  core::runProcedure(QStringLiteral("Sect. CalcTotDoc2()"), [&] {
    const QString date = MaskEdBox10->ClipText().trimmed();
    const db::RecordsetPtr rs = header();
    const db::RecordsetPtr rows = DatMovv->recordset();
    if (date.size() < 6 || !rs || !rows || !rows->isOpen() || rows->RecordCount() == 0) return;
    ui::Hourglass busy;
    // This variable goes in with -3 or -2, chosen by PREVCONS, and is read after the call as the
    // day's materials. Don't start it at 0 like the other two.
    double materials = isTrue(*rs, "PREVCONS") ? -3 : -2;
    double labour = 0, pieces = 0;
    // A result other than 0 leaves the day's labels with their previous contents, since nothing
    // has been written to them yet.
    if (docengine::CalcTotMov1(*rs, *rows, materials, labour, pieces, rs->field("BOLLI").Value(),
                               rs->field("INCASSO").Value(), rs->field("VARIE").Value(),
                               rs->field("SPEDIZ").Value(), rs->field("IMBALLO").Value(),
                               vrf->text(), date) != 0)
      return;
    MaskEdBox11->setText(core::CStrNum(pieces));
    double c = 0;
    for (const char* column : {"BOLLI", "INCASSO", "VARIE", "SPEDIZ", "IMBALLO"})
      c += amountOf(*rs, column);
    // Takes the expenses off the materials, as CalcTotDoc does, so that they count only when
    // "anche Spese Aggiuntive" is ticked. Materials of 330 with expenses of 30 show as 300.
    if (materials > 0) materials -= c;
    const double qtaProd = amountOf(*rs, "QTAPROD");
    if (Opt1->isChecked() && qtaProd > 0 && amountOf(*rs, "CALCQTA1") == 0) {
      materials *= qtaProd;
      labour *= qtaProd;
    }
    double costs = showAmount(Label13, materials) + showAmount(Label15, labour);
    // Takes the rounded amount CalcTotDoc left in Label31, so the window's first calculation must
    // have run; VisTotali makes sure of it before showing the window.
    if (Check2->isChecked()) costs += shownAmount(Label31);
    costs = showAmount(Label14, costs);
    double turnover = 0;
    if (!boxEmpty(MaskEdBox11))
      turnover = boxEmpty(MaskEdBox66) ? boxNumber(MaskEdBox11)
                                       : boxNumber(MaskEdBox11) * boxNumber(MaskEdBox66);
    turnover = showAmount(Label17, turnover);
    const double profit = showAmount(Label18, turnover - costs);
    showAmount(Label19, turnover > 0 ? profit * 100 / turnover : 0.0);
  });
}

void frmComm0::MaskEdBox3_Validate() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox3_Validate()"), [&] {
    const db::RecordsetPtr rs = header();
    if (!rs || !editable_) return;
    // The discount starts again from 0, so an offer that meets none of the conditions below ends
    // up without one.
    rs->field("SCONTO1") = 0.0;
    const double inCurrency = shownAmount(Label46);
    const double offer = amountOf(*rs, "PREVENTIVO");
    // With a calculated quote of 1000 a typed 900 gives a discount of 10. When CALCOF is set, an
    // offer above the quote is stored as a negative discount, 1100 giving -10, and CalcTotDoc then
    // arrives at the typed 1100 again. A disabled discount box blocks this.
    if (inCurrency != 0 && MaskEdBox1->isEnabled() && Opt1->isChecked() &&
        (isTrue(*rs, "CALCOF") || offer < inCurrency))
      rs->field("SCONTO1") = 100 - core::Arrotonda(100 * offer / inCurrency, 4);
    if (auto* b = ui::FieldBinding::of(MaskEdBox1)) b->showValue();
  });
}

// Switches the record between estimated and actual values. The totals labels are not recalculated
// here; the mark makes the card recalculate later, since the header's stored totals have to be
// built from the rows again.
void frmComm0::ElabOpt12(bool actual) {
  core::runProcedure(QStringLiteral("Sect. ElabOpt12()"), [&] {
    const db::RecordsetPtr rs = header();
    if (!rs || !editable_) return;
    if (isTrue(*rs, "PREVCONS") == actual) return;
    rs->field("PREVCONS") = actual ? 1 : 0;
    // Actual values don't use the cost-based switch, so it is cleared and its box disabled. Going
    // back to the estimate enables the box but does not restore the earlier tick.
    if (actual) rs->field("MATLAVCOST") = 0;
    if (auto* b = ui::FieldBinding::of(Check1)) b->showValue();
    Check1->setEnabled(!actual);
    markChanged();
  });
}

void frmComm0::ActiveBar31_ToolClick(const QString& tool) {
  core::runProcedure(QStringLiteral("Sect. ActiveBar31_ToolClick()"), [&] {
    if (tool == QLatin1String("Uscita")) {
      // Hiding a QDialog ends its exec(), so control returns to VisTotali, which still has to read
      // the title and write the note.
      hide();
    } else if (tool == QLatin1String("Stampa")) {
      core::PrintWindowImage(this, 118);
    } else if (tool == QLatin1String("Dettagli")) {
      // The click flipped the check: checked shows the estimate and the working day.
      if (ActiveBar31->tool(QStringLiteral("Principale"), tool)->checked()) {
        move(ui::TwipsToPixelsX(2000, this), y());
        resize(ui::TwipsToPixelsX(13600, this), height());
      } else {
        resize(ui::TwipsToPixelsX(8060, this), height());
      }
    }
  });
}

// Called by VisTotali after exec(), not by Qt. It stores pending edits of the note row only;
// header edits stay in the recordset shared with the card.
void frmComm0::Form_QueryUnload() {
  if (!jobOrders()) return;
  core::runProcedure(QStringLiteral("Sect. Form_QueryUnload()"), [&] {
    const db::RecordsetPtr rs = note();
    if (!rs || rs->EditMode() == db::adEditNone) return;
    int lockFlag = 0;
    // A refused lock was reported; the window closes all the same.
    core::BlockDBAdo(1, rs, QString(), lockFlag);
  });
}

void frmComm0::keyPressEvent(QKeyEvent* event) {
  // Handled here so that Esc leaves by the same plain hide as the toolbar and the close box.
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmComm0::closeEvent(QCloseEvent* event) {
  // The close box hides: the opener reads the caption before the window goes.
  event->ignore();
  hide();
}

// ---- The job-order window's side ------------------------------------------------------------

void frmComm::VisTotali(bool edit) {
  core::runProcedure(QStringLiteral("Sect. VisTotali()"), [&] {
    const db::RecordsetPtr head = DatMov->recordset();
    if (!head || !head->isOpen() || head->eof() || head->bof()) return;
    ui::setHourglass();
    // Lives on the stack, so the window and its data controls go when this method ends. Everything
    // the card needs from it must be read before then.
    frmComm0 w(this);
    // The window's texts first: its caption and frame caption then name the job order.
    core::DizionForm(4, QStringLiteral("frmComm0"), &w, QString());
    w.setWindowTitle(windowTitle());
    // Must come before the calculations and Form_QueryUnload, which ask the window's own
    // jobOrders().
    w.vrf->setText(vrf->text());
    w.Frame1->setTitle(w.Frame1->title() + QStringLiteral(" ") + core::DizionMsg(970) +
                       head->field("NUMERO_DOC").Value().toString() + QStringLiteral(" - ") +
                       core::Format(head->field("DATA").Value(), QStringLiteral("0#-##-##")) +
                       QStringLiteral("] "));
    for (ui::MaskEdBox* b : {w.MaskEdBox39, w.MaskEdBox1, w.MaskEdBox14, w.MaskEdBox66}) {
      QString format = QStringLiteral("*");
      core::GestNumDecD(b, format);
      b->setFormat(format);
    }
    w.MaskEdBox11->setFormat(w.MaskEdBox14->Format());
    // Shared, not copied: fields written in the totals window change the record the card is
    // showing.
    w.DatMov->setRecordset(head);
    w.DatMovv->setRecordset(DatMovv->recordset());
    ui::Tool* details =
        w.ActiveBar31->tool(QStringLiteral("Principale"), QStringLiteral("Dettagli"));
    // Quotes have no note row, so the wider view has nothing to show and its tool is hidden.
    if (!jobOrders()) {
      details->setVisible(false);
    } else {
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(&w, w.DatLista,
                          core::session().PathDitta + QStringLiteral("COMMESSE.mdf"),
                          QStringLiteral("SELECT * FROM ") +
                              yearTable(QStringLiteral("tbListaNote"), yearSuffix()) +
                              QStringLiteral(" WHERE NUMERO_DOC = ") +
                              head->field("NUMERO_DOC").Value().toString() +
                              QStringLiteral(" AND (TIPO IS NULL OR RTrim(TIPO) = '')"),
                          cn, rs) != 0) {
        ui::restorePointer();
        return;
      }
      const db::RecordsetPtr noteRs = w.DatLista->recordset();
      // A job order without a note gets one now, carrying only its number, so that the estimate
      // boxes have a row to write to. If BlockDBAdo refuses, the window still opens, with the
      // estimate left blank.
      if (noteRs->RecordCount() == 0) {
        int lockFlag = 0;
        if (core::BlockDBAdo(2, noteRs, QString(), lockFlag) == 0) {
          noteRs->field("NUMERO_DOC") = head->field("NUMERO_DOC").Value();
          core::BlockDBAdo(1, noteRs, QString(), lockFlag);
          if (noteRs->RecordCount() > 0) noteRs->MoveFirst();
        }
      }
    }
    // Comes before the three restrictions below, which would be undone by it.
    w.setEditable(edit);
    const bool actual = docengine::flagValue(head->field("PREVCONS").Value());
    (actual ? w.Opt2 : w.Opt1)->setChecked(true);
    if (actual) w.Check1->setEnabled(false);
    if (!jobOrders()) w.Opt2->setEnabled(false);
    // Without RICARSCON the discount can't be typed, and MaskEdBox3_Validate won't derive one from
    // the offer either. In that case CalcTotDoc may adjust the markup instead.
    if (!docengine::flagValue(head->field("RICARSCON").Value())) w.MaskEdBox1->setEnabled(false);
    {
      const QString folder = QStringLiteral("#") + core::session().PathImmagini;
      QString f1 = folder, f2 = folder;
      QString icon52 = QStringLiteral("Icon52.gif"), icon5 = QStringLiteral("Icon5.jpg");
      core::VerifUDF(w.Image1, f1, icon52);
      core::VerifUDF(w.Image2, f2, icon5);
    }
    // A pending recalculation runs first, because CalcTotDoc starts from the totals stored in the
    // header and would show outdated ones.
    if (mainTool(9)->checked()) {
      CalcTot();
      // The totals read the rows again.
      w.DatMovv->setRecordset(DatMovv->recordset());
    }
    w.CalcTotDoc();
    ui::restorePointer();
    w.exec();
    // A marked title sets the card's recalculation request, so the header's totals are rebuilt
    // with the changed switches and values.
    if (w.windowTitle().endsWith(QLatin1Char('+'))) checkRecalcTool();
    w.Form_QueryUnload();
  });
}

}  // namespace joborders
