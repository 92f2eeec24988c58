/*
 * Sets a counterparty's credit limit against its exposure and shows the outcome as figures, two
 * bars and a stoplight. ApriScadenzario builds the window, lets setUp bind it and load the open
 * instalments, and runs it modally; the first showing starts Form_Activate, which adds the
 * instalments up. The exposure is held in four optional parts, three of them empty until
 * CalcolaTotali fetches them. ElabFido turns the parts into figures and bars, and Semaforo then
 * reads the difference that ElabFido left in Text6, so the two must run in that order.
 */
#include "parties/frmClientiSC.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSlider>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/grids.h"
#include "core/windows/openers.h"
#include "core/windows/printimage.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "docengine/openitems.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const QString kOpenItemsFigure = QStringLiteral("#,###.#0");
// Full length of a bar in twips. ElabFido gives it to the larger of limit and exposure and scales
// the other one against it.
constexpr double kOpenItemsBar = 4000;
// Milliseconds between two flips of the summary label, so it is shown for a second and a half and
// hidden for as long.
constexpr int kOpenItemsBlink = 1500;

// A due date (eight digits) or the working date (six) as a date of the installation's order.
QDate openItemsDate(const QString& text) {
  // A FmtData6 that begins with mm, in upper or lower case, puts the month first: 030425 is then 4
  // March instead of 3 April.
  const bool monthFirst =
      core::session().FmtData6.trimmed().startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
  return db::sql::zdate(text.trimmed(), monthFirst);
}

// The flag separates the calculated boxes from the three bound ones, whose editing setUp settles
// later from the edit flag.
QLineEdit* openItemsBox(QWidget* owner, const char* name, bool readOnly) {
  auto* box = ui::newControl<QLineEdit>(owner, QLatin1String(name));
  box->setReadOnly(readOnly);
  box->setAlignment(Qt::AlignRight);
  return box;
}

}  // namespace

frmClientiSC::frmClientiSC(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmClientiSC"),
                           QStringLiteral("Scadenzario Pagamenti")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(QStringLiteral("Calcola"),
                {.caption = QStringLiteral("Calcola"),
                 .id = 2,
                 .toolTip = QStringLiteral("Calcola DDT, Ordini, Mov.ti, Esposizioni ...")});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  core::ActBarIco(ActiveBar31, core::kBand,
                  QStringList{QStringLiteral("Stampa,Print"), QStringLiteral("Calcola,Run"),
                              QStringLiteral("Uscita,Exit")},
                  0);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& t) { toolClick(t); });
  DatCF = new db::DataControl(this, QStringLiteral("DatCF"));
  DatScad = new db::DataControl(this, QStringLiteral("DatScad"));
  connect(DatScad, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatScad, reason); });

  Label1 = ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("..."));
  layout->addWidget(Label1);
  GridScad = new ui::DataGrid(this, QStringLiteral("GridScad"));
  GridScad->setToolTip(QStringLiteral("Pagamenti Sospesi"));
  // Field, caption and number format in grid order. TOTXXX has no caption here because setUp
  // writes one with the currency at index 6; if the columns are reordered, that index has to
  // follow.
  const char* const columns[][3] = {{"CNT", "*", ""},
                                    {"NUMERO", "Fatt.", ""},
                                    {"DATA", "Data", "0#-##-##"},
                                    {"TIPO", "Tipo", ""},
                                    {"DATA_SCAD", "Scad.", "dd-MM-yy"},
                                    {"CONTROLLO", "*", ""},
                                    {"TOTXXX", "", "#,###.#0"},
                                    {"NUMRATA", "Rata", ""},
                                    {"VALUTA", "Valuta", ""},
                                    {"TOTVALUTA", "Totale (Valuta)", "#,###.#0"}};
  for (int i = 0; i < 10; ++i) {
    ui::DataGridColumn& c = GridScad->Columns().Add(i);
    c.setDataField(QLatin1String(columns[i][0]));
    c.setCaption(QString::fromUtf8(columns[i][1]));
    c.setNumberFormat(QLatin1String(columns[i][2]));
  }
  GridScad->setDataSource(DatScad);
  GridScad->setAllowUpdate(false);
  layout->addWidget(GridScad, 1);
  core::ApplyGridFonts(GridScad);

  auto* figures = new QGridLayout;
  // Each entry points to the member it fills, so creation, caption and position all come from this
  // one table. The three boxes that are not read-only are those bound to the caller's record.
  const struct {
    QLineEdit** box;
    const char* name;
    const char* label;
    bool readOnly;
  } boxes[] = {{&Text1, "Text1", "Totale:", true},
               {&Text2, "Text2", "DDT (non fatturati)", true},
               {&Text3, "Text3", "Ordini (non evasi)", true},
               {&Text4, "Text4", "Movimenti (sospesi)", true},
               {&Text5, "Text5", "Totale Esposizione", true},
               {&Text6, "Text6", "Fido - Esposizione", true},
               {&Text7, "Text7", "Fido", false},
               {&Text8, "Text8", "Totale Insoluti", false},
               {&Text9, "Text9", "N° Insol.", false}};
  int row = 0;
  for (const auto& b : boxes) {
    *b.box = openItemsBox(this, b.name, b.readOnly);
    // The row gives the object name, from Label2 beside Text1 to Label10 beside Text9.
    QLabel* label = ui::newLabel(this, QStringLiteral("Label") + QString::number(row + 2),
                                 QString::fromUtf8(b.label));
    // These two labels are kept because Semaforo builds the yellow light's tip from their
    // captions.
    if (b.box == &Text8) Label7 = label;
    if (b.box == &Text9) Label8 = label;
    // Five boxes to a pair of columns: Text5 lands in row 4, columns 0 and 1, and Text6 starts
    // again in row 0, columns 2 and 3.
    figures->addWidget(label, row % 5, (row / 5) * 2);
    figures->addWidget(*b.box, row % 5, (row / 5) * 2 + 1);
    ++row;
  }
  Text5->setToolTip(QStringLiteral("(Comprende anche Pag.ti Sospesi)"));
  layout->addLayout(figures);

  auto* indicators = new QGridLayout;
  indicators->addWidget(
      ui::newLabel(this, QStringLiteral("Label20"), QStringLiteral("Indicatori Fido/Esposizione")),
      0, 0, 1, 2);
  // Looping over the addresses of the members lets the body assign them and also tell which one it
  // is naming. The width of 0 holds until ElabFido sizes the bars.
  for (QFrame** bar : {&Shape1, &Shape2}) {
    *bar = ui::newControl<QFrame>(
        this, bar == &Shape1 ? QStringLiteral("Shape1") : QStringLiteral("Shape2"));
    (*bar)->setFrameShape(QFrame::Box);
    (*bar)->setAutoFillBackground(true);
    (*bar)->setFixedHeight(8);
    (*bar)->setFixedWidth(0);
  }
  Shape1->setStyleSheet(QStringLiteral("background-color: green;"));
  Shape2->setStyleSheet(QStringLiteral("background-color: red;"));
  indicators->addWidget(Shape1, 1, 0);
  indicators->addWidget(Shape2, 2, 0);
  Stoplight = ui::newControl<QLabel>(this, QStringLiteral("Stoplight"));
  indicators->addWidget(Stoplight, 1, 1, 2, 1);
  Slider1 = ui::newControl<QSlider>(this, QStringLiteral("Slider1"));
  Slider1->setOrientation(Qt::Horizontal);
  Slider1->setEnabled(false);
  indicators->addWidget(Slider1, 3, 0);
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  indicators->addWidget(Image1, 0, 2, 4, 1);
  layout->addLayout(indicators);

  blink_.setInterval(kOpenItemsBlink);
  connect(&blink_, &QTimer::timeout, this, [this] {
    if (blink_.interval() == 0) {
      Label1->setVisible(true);
      blink_.stop();
      return;
    }
    // Form_Activate starts the timer when some amount is overdue; otherwise the label simply stays
    // visible.
    Label1->setVisible(!Label1->isVisible());
  });
  connect(Text7, &QLineEdit::editingFinished, this, [this] { limitLeft(); });
  // These two are checked as numbers but are no part of the exposure, so no recalculation follows.
  for (QLineEdit* box : {Text8, Text9})
    connect(box, &QLineEdit::editingFinished, this, [box] {
      core::runProcedure(QStringLiteral("Sect. Text_LostFocus()"),
                         [&] { core::VerifCampoNum(box, QString()); });
    });

  QString folder = QStringLiteral("#") + core::session().PathImmagini;
  QString file = QStringLiteral("Icon22.jpg");
  core::VerifUDF(Image1, folder, file);
}

frmClientiSC::~frmClientiSC() = default;

ui::Tool* frmClientiSC::tool(const QString& name) const {
  return ActiveBar31->tool(core::kBand, name);
}

// Rests on the Tag, so the answer means something only after setUp has set it.
bool frmClientiSC::customers() const { return ui::Tag(this) == QLatin1String("Clienti"); }

// Guards the field reads on the caller's recordset, which may be absent, closed or without a
// current row.
bool frmClientiSC::hasRecord() const {
  const db::RecordsetPtr rs = DatCF->recordset();
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

// The order matters: the Tag is set before the table is chosen, because customers() reads it, and
// the caller's record goes into DatCF before the three boxes are bound to it.
bool frmClientiSC::setUp(const db::RecordsetPtr& record, qlonglong code, const QString& kind,
                         int editFlag) {
  core::DizionForm(0, QStringLiteral("frmClientiSC"), this);
  ui::SetTag(this, kind);
  setWindowTitle(core::DizionMsg(1436));
  DatCF->setRecordset(record);
  // Column 6 is TOTXXX. At most six characters of the currency name are used, which keeps the
  // heading narrow.
  GridScad->Columns()[6].setCaption(core::DizionMsg(1053) + QStringLiteral(" (") +
                                    core::session().ValutaPrdf.left(6).trimmed() +
                                    QStringLiteral(")"));
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  const QString table = customers() ? QStringLiteral("tbSosp") : QStringLiteral("tbSospA");
  if (core::ApriDBAdo(this, DatScad, core::session().PathDitta + QStringLiteral("ANNI.mdf"),
                      QStringLiteral("SELECT CNT, NUMERO, DATA, TIPO, DATA_SCAD, CONTROLLO, "
                                     "TOTXXX, NUMRATA, VALUTA, TOTVALUTA FROM ") +
                          table + QStringLiteral(" WHERE CODICE_CF = ") + QString::number(code) +
                          QStringLiteral(" ORDER BY CNT, DATA_SCAD, NOMIN_CF, NUMERO, NUMEROBIS"),
                      cn, rs) != 0)
    return false;
  const bool editable = editFlag != 0;
  const std::pair<QLineEdit*, const char*> bound[] = {
      {Text7, "FIDO"}, {Text8, "TOTINSOL"}, {Text9, "NUMINSOL"}};
  // With an edit flag of 0 "Calcola" is disabled as well, so the exposure then consists of the
  // open instalments alone.
  for (auto [box, field] : bound) core::SettaDataField(box, QLatin1String(field), editable, DatCF);
  tool(QStringLiteral("Calcola"))->setEnabled(editable);
  // Taken once the boxes are bound: limitLeft compares with this text, so merely passing through
  // the limit box recalculates nothing.
  limitShown_ = Text7->text();
  return true;
}

// A window can receive further show events, for instance after being minimised; the flag keeps the
// summing to the first one.
void frmClientiSC::showEvent(QShowEvent* event) {
  core::DesignedWindow::showEvent(event);
  if (activated_) return;
  activated_ = true;
  Form_Activate();
}

void frmClientiSC::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    double total = 0, overdue = 0;
    const QDate working = openItemsDate(core::session().DataLogin);
    const db::RecordsetPtr rs = DatScad->recordset();
    if (rs && rs->isOpen() && rs->RecordCount() > 0) {
      for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) {
        const double amount = rs->field("TOTXXX").Value().toDouble();
        total += amount;
        const QDate due = openItemsDate(rs->field("DATA_SCAD").Value().toString());
        // Strictly before the working date, so an instalment due on that very day is not overdue
        // yet. One whose date cannot be read still counts in the total but not here.
        if (due.isValid() && working.isValid() && due < working) overdue += amount;
      }
      // The loop has moved the recordset behind the grid to its end; this puts the list back at
      // its top.
      rs->MoveFirst();
    }
    // Must be set before ElabFido below, which reads it. Without instalments it becomes 0 rather
    // than staying empty.
    instalments_ = total;
    const QString shown = core::Format(total, kOpenItemsFigure);
    Label1->setText(shown);
    Text1->setText(shown);
    if (overdue > 0) {
      // The second figure is contained in the first: with 1500 open and 400 of it overdue the
      // label shows 1500 and 400, not 1100 and 400.
      Label1->setText(shown + QStringLiteral(" - ") + core::Format(overdue, kOpenItemsFigure));
      blink_.setInterval(kOpenItemsBlink);
      blink_.start();
    }
    ElabFido();
    Semaforo();
  });
}

// A blank box means not calculated yet, which keeps it apart from a calculated zero.
void frmClientiSC::showFigure(QLineEdit* box, const std::optional<double>& value) {
  box->setText(value ? core::Format(*value, kOpenItemsFigure) : QString());
}

void frmClientiSC::CalcolaTotali() {
  core::runProcedure(QStringLiteral("Sect. CalcolaTotali()"), [&] {
    if (!hasRecord()) return;
    // The mode tells CalcTotFido which kind of counterparty the code belongs to: -1 for customers,
    // -2 for suppliers.
    int mode = customers() ? -1 : -2;
    double notes = 0, orders = 0, movements = 0;
    docengine::CalcTotFido(mode, DatCF->recordset()->field("CODICE").Value().toLongLong(), notes,
                           orders, movements);
    // The members are assigned only after the call has returned, so an exception in it leaves the
    // earlier figures untouched.
    deliveryNotes_ = notes;
    orders_ = orders;
    movements_ = movements;
    showFigure(Text2, deliveryNotes_);
    showFigure(Text3, orders_);
    showFigure(Text4, movements_);
    ElabFido();
  });
}

// The twips are stored beside the pixel width because whole pixels lose the exact proportion;
// limitBar and exposureBar return the stored value.
void frmClientiSC::setBar(QFrame* bar, double& width, double twips) {
  width = twips;
  bar->setFixedWidth(ui::TwipsToPixelsX(twips, this));
}

void frmClientiSC::ElabFido() {
  core::runProcedure(QStringLiteral("Sect. ElabFido()"), [&] {
    double exposure = 0;
    // A part not fetched yet adds nothing, so before "Calcola" the exposure equals the total of
    // the instalments.
    for (const std::optional<double>& part : {instalments_, deliveryNotes_, orders_, movements_})
      if (part) exposure += *part;
    Text5->setText(core::Format(exposure, kOpenItemsFigure));
    // Bars and difference are cleared before the early returns, so a missing record or a null
    // limit leaves no old comparison on screen.
    setBar(Shape1, limitBar_, 0);
    setBar(Shape2, exposureBar_, 0);
    Text6->clear();
    if (!hasRecord()) return;
    const QVariant fido = DatCF->recordset()->field("FIDO").Value();
    if (fido.isNull()) return;
    const double limit = fido.toDouble();
    Text6->setText(core::Format(limit - exposure, kOpenItemsFigure));
    // A limit of 10000 and an exposure of 2500 give a limit bar of 4000 and an exposure bar of
    // 4000 * 2500 / 10000 = 1000. A limit of 0 would mean dividing by zero and a negative exposure
    // a negative width, so in both cases the exposure bar stays at 0.
    if (limit >= exposure) {
      setBar(Shape1, limitBar_, kOpenItemsBar);
      if (limit != 0 && exposure >= 0)
        setBar(Shape2, exposureBar_, kOpenItemsBar * exposure / limit);
    } else {
      // The roles are reversed here: a limit of 2000 against an exposure of 8000 gives a full
      // exposure bar and a limit bar of 4000 * 2000 / 8000 = 1000.
      setBar(Shape2, exposureBar_, kOpenItemsBar);
      if (exposure != 0) setBar(Shape1, limitBar_, kOpenItemsBar * limit / exposure);
    }
  });
}

// Starts from green and lets the later test win, so a counterparty with unpaid items and an
// exceeded limit shows red, not yellow. With LivSemaforo at 0 the light is left alone.
void frmClientiSC::Semaforo() {
  core::runProcedure(QStringLiteral("Sect. Semaforo()"), [&] {
    if (core::session().LivSemaforo == 0) return;
    QString picture = QStringLiteral("SLGreen");
    QString tip;
    if (hasRecord()) {
      const db::RecordsetPtr rs = DatCF->recordset();
      if (rs->field("TOTINSOL").Value().toDouble() > 0) {
        picture = QStringLiteral("SLYellow");
        tip = Label7->text() + QLatin1Char('/') + Label8->text();
      }
      const QVariant fido = rs->field("FIDO").Value();
      bool ok = false;
      // The difference is read back from the displayed text, which is why ElabFido has to come
      // first. A null or zero limit does not turn the light red.
      const double difference = core::CDblNum(Text6->text(), &ok);
      if (!fido.isNull() && fido.toDouble() > 0 && ok && difference < 0) {
        picture = QStringLiteral("SLRed");
        tip = core::DizionMsg(996);
      }
    }
    core::ActBarIco(Stoplight, QString(), {picture}, 5);
    ui::SetTag(Stoplight, picture);
    Stoplight->setToolTip(tip);
  });
}

// Runs whenever editing of the limit box ends, changed or not, hence the comparison first. The
// text is read again after VerifCampoNum because that check can rewrite the box.
void frmClientiSC::limitLeft() {
  core::runProcedure(QStringLiteral("Sect. Text7_LostFocus()"), [&] {
    if (Text7->text() == limitShown_) return;
    core::VerifCampoNum(Text7, limitShown_);
    limitShown_ = Text7->text();
    CalcolaTotali();
    Semaforo();
  });
}

void frmClientiSC::toolClick(const QString& name) {
  core::runTool(name, {{"Stampa",
                        [this] {
                          // The blinking is stopped and the label forced visible before printing;
                          // otherwise the image could catch it in its hidden phase.
                          blink_.setInterval(0);
                          blink_.stop();
                          Label1->setVisible(true);
                          core::PrintWindowImage(this, 3);
                        }},
                       {"Calcola",
                        [this] {
                          CalcolaTotali();
                          Semaforo();
                        }},
                       {"Uscita", [this] {
                          ui::restorePointer();
                          close();
                        }}});
}

void frmClientiSC::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    event->accept();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void ApriScadenzario(QWidget* owner, const db::RecordsetPtr& record, qlonglong code,
                     const QString& kind, int editFlag) {
  // The error is kept outside the inner block, so the window is already destroyed when the message
  // appears.
  core::ErrObject err;
  {
    frmClientiSC w(owner);
    try {
      ui::Hourglass hourglass;
      const bool opened = w.setUp(record, code, kind, editFlag);
      // Back to the normal pointer before exec, which lasts as long as the user keeps the window
      // open.
      ui::restorePointer();
      if (opened) w.exec();
    } catch (const std::exception& e) {
      err = core::ErrObject::from(e);
    }
    ui::restorePointer();
  }
  core::MsgErrore(err);
}

void registerOpenItemsWindow() {
  core::registerWindow<frmClientiSC>(QStringLiteral("frmClientiSC"));
  // Arguments left out read as null, 0 or empty text: without a kind the window treats the code as
  // a supplier's, and without an edit flag it opens for viewing only.
  core::registerOpener(QStringLiteral("ApriScadenzario"), [](QVariantList& args) {
    ApriScadenzario(nullptr, args.value(0).value<db::RecordsetPtr>(), args.value(1).toLongLong(),
                    args.value(2).toString(), args.value(3).toInt());
  });
}

}  // namespace parties
