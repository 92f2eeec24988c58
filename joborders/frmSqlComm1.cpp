/*
 * Runs the calculation of average labour quantities and costs for one job-order quote.
 * CalcolaMedie creates the dialog, hands it the quote through setQuote and shows it; EstraeComm
 * then fills the grid from the yearly tables, and ConfermaMedie averages what is left in the grid
 * and writes it to the quote's recordsets. The grid is the working store between these steps:
 * extracted figures live there as text, and dropping a row changes the averages. The order of
 * `centres` fixes the order of the value columns, so heading, extraction and averaging must keep
 * to the same layout.
 */
#include "joborders/frmSqlComm1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/designedwindow.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/listcard.h"
#include "core/windows/printimage.h"
#include "core/windows/windows.h"
#include "docengine/prices.h"
#include "joborders/frmComm.h"
#include "joborders/headfields.h"
#include "joborders/schema.h"
#include "office/frmGestDocc.h"
#include "pickers/seekcf.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/toolbands.h"

namespace joborders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// CalcolaMedie registers the dialog under this key and drops it at the end; Allegati gives it up
// for a while. The three places must use the same text.
const QString kAveragesKey = QStringLiteral("Duecento");
// Columns 0 to 7 hold year, number, customer code, name, start, end, product and quantity, so the
// first work centre stands in column 8. The captions in setQuote and the cells built in EstraeComm
// must keep these eight columns.
constexpr int kFirstValueCol = 8;

// A null field counts as 0, so sums and prices can be worked out without a test at each read.
double averagesNumber(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Zero and negative values are both written as "0". ConfermaMedie reads the cells back, so this
// text is also what enters the averages.
QString averagesCell(double v) { return v > 0 ? core::CStrNum(v) : QStringLiteral("0"); }

// Puts dashes into a six-character date without changing the order of its parts: "240315" becomes
// "24-03-15". Text of another length is shown as it is, and a null gives an empty cell.
QString dateCell(const QVariant& v) {
  const QString t = v.toString().trimmed();
  return t.size() == 6 ? t.left(2) + QLatin1Char('-') + t.mid(2, 2) + QLatin1Char('-') + t.right(2)
                       : t;
}

}  // namespace

// Builds the controls first and calls Form_Initialize at the end, because that puts texts, icons
// and years on them. The quote is not known yet: setQuote must follow before the tools are used.
frmSqlComm1::frmSqlComm1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSqlComm1"));
  setWindowTitle(QStringLiteral("Calcolo valori medi lavorazioni"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  // The tool names work as keys: the click handler, the icon list in Form_Initialize and the
  // hiding in CalcolaMedie look the tools up by the same text.
  band->addTool(QStringLiteral("Estrae Comm."),
                {.caption = QStringLiteral("Estrae Comm."), .id = 0});
  band->addTool(QStringLiteral("Cancella"), {.caption = QStringLiteral("Cancella"), .id = 1});
  band->addTool(QStringLiteral("Doc. Alleg."), {.caption = QStringLiteral("Doc. Alleg."), .id = 2});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 3});
  band->addTool(
      QStringLiteral("Conferma"),
      {.caption = QStringLiteral("Conferma"), .id = 4, .toolTip = QStringLiteral("Conferma (F2)")});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 5, .toolTip = QStringLiteral("Uscita (Esc)")});
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) {
            core::runTool(tool, {{"Estrae Comm.", [this] { EstraeComm(); }},
                                 {"Cancella", [this] { CancRigaMedie(); }},
                                 {"Doc. Alleg.", [this] { Allegati(); }},
                                 {"Stampa", [this] { core::PrintWindowImage(this, 118); }},
                                 {"Conferma", [this] { ConfermaMedie(); }},
                                 {"Uscita", [this] { cancel(); }}});
          });
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  auto label = [&](const char* name, const char* caption) {
    return ui::newLabel(this, QString::fromLatin1(name), QString::fromUtf8(caption));
  };
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  Combo2 = ui::newControl<QComboBox>(this, QStringLiteral("Combo2"));
  Combo3 = ui::newControl<QComboBox>(this, QStringLiteral("Combo3"));
  Combo4 = ui::newControl<QComboBox>(this, QStringLiteral("Combo4"));
  // The built-in entries of the job-order states and the conformity, which the dictionary
  // replaces in another language.
  Combo3->addItems({QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("AN"),
                    QStringLiteral("SP"), QStringLiteral("TE")});
  Combo4->addItems({QStringLiteral("C"), QStringLiteral("NC")});
  Text2 = ui::newControl<QLineEdit>(this, QStringLiteral("Text2"));
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Command1 = ui::newControl<QPushButton>(this, QStringLiteral("Command1"));
  Command1->setText(QStringLiteral("..."));
  grid->addWidget(label("Label1", "da Anno"), 0, 0);
  grid->addWidget(Combo1, 0, 1);
  grid->addWidget(label("Label2", "a Anno"), 0, 2);
  grid->addWidget(Combo2, 0, 3);
  grid->addWidget(label("Label3", "Stato"), 0, 4);
  grid->addWidget(Combo3, 0, 5);
  grid->addWidget(label("Label4", "C/NC"), 0, 6);
  grid->addWidget(Combo4, 0, 7);
  grid->addWidget(label("Label5", "Cliente"), 1, 0);
  grid->addWidget(Text2, 1, 1);
  grid->addWidget(Command1, 1, 2);
  grid->addWidget(label("Label6", "Prodotto"), 1, 3);
  grid->addWidget(Text1, 1, 4, 1, 4);
  MSFlexGrid1 = new ui::FlexGrid(this, QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1->setFont(QFont(QStringLiteral("Courier New"), 8));
  layout->addWidget(MSFlexGrid1, 1);
  // Nothing passed here names the dialog, so the picker's choice reaches Text2 through the
  // registration made by CalcolaMedie.
  connect(Command1, &QPushButton::clicked, this,
          [] { pickers::SeekCF(QStringLiteral("C"), QStringLiteral("2101")); });
  // A double click drops the row just as "Cancella" does, with the same question first.
  connect(MSFlexGrid1, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex&) { CancRigaMedie(); });
  Form_Initialize();
  resize(900, 420);
}

frmSqlComm1::~frmSqlComm1() = default;

void frmSqlComm1::Form_Initialize() {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    const core::Session& s = core::session();
    core::DizionForm(2, objectName(), this);
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Estrae Comm.,Run"), QStringLiteral("Cancella,Delete"),
                     QStringLiteral("Doc. Alleg.,AddOn"), QStringLiteral("Stampa,Print"),
                     QStringLiteral("Conferma,Save"), QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(Command1, QString(), {QStringLiteral("Customer,Customer")}, 12);
    core::DizionCmbBx(10, 1, Combo3);
    core::DizionCmbBx(15, 1, Combo4);
    // Must stay ahead of the loop below, which takes the years from the session's AnniTab.
    core::ELabAnnTbs(QStringLiteral("COMMESSE"),
                     QStringLiteral("SubString(Name, 1, 6) = 'tbComm'"));
    for (const QString& y : s.AnniTab) {
      // The first blank entry ends the list of years; what stands after it is not offered.
      if (y.trimmed().isEmpty()) break;
      Combo1->addItem(y.trimmed());
      Combo2->addItem(y.trimmed());
    }
    // Both boxes start on the same year, so an extraction with nothing changed covers that single
    // year.
    Combo1->setCurrentIndex(Combo1->count() > 0 ? 0 : -1);
    Combo2->setCurrentIndex(Combo2->count() > 0 ? 0 : -1);
    // Entry 1 of the states is preset, "SI" in the built-in list.
    if (Combo3->count() > 1) Combo3->setCurrentIndex(1);
    // No conformity chosen at first: every job order of the product, whatever its conformity.
    Combo4->setCurrentIndex(-1);
  });
}

// Needed before EstraeComm and ConfermaMedie, which use quote_ without testing it. `centres` and
// `descriptions` grow together and share their indexes.
void frmSqlComm1::setQuote(frmComm& quote) {
  quote_ = &quote;
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    const core::Session& s = core::session();
    // The work centres of the quote's labour rows, each once, with the last description met.
    const db::RecordsetPtr rows = quote.DatMovv->recordset();
    if (rows && rows->isOpen() && rows->RecordCount() > 0) {
      // This walk moves the quote window's own recordset, so the cursor is put back on the first
      // row afterwards.
      for (rows->MoveFirst(); !rows->eof(); rows->MoveNext()) {
        const qlonglong code = rows->field("CODCENTRO").Value().toLongLong();
        const QString text = rows->field("DESCRIZION").Value().toString().trimmed();
        // Rows with centres 10, 20, 10 give centres {10, 20}; the third row adds no column but
        // replaces the description of the first.
        auto at = std::find(centres.begin(), centres.end(), code);
        if (at == centres.end()) {
          centres.push_back(code);
          descriptions << text;
        } else {
          descriptions[int(at - centres.begin())] = text;
        }
      }
      rows->MoveFirst();
    }
    QString header =
        s.IsoPaese == QLatin1String("IT")
            ? QStringLiteral(
                  "^Anno |^Num.     |^Cod.Cli. |Nominativo          |^Inizio   |^Fine     "
                  "|<Descrizione Prodotto       |^Q.tà Rich. ")
            : QStringLiteral(
                  "^Year |^Number   |^Cod.Cus. |Nominative          |^Start    |^End      "
                  "|<Product Description        |^Q.ty Req.  ");
    // The centres follow the eight fixed captions and the two costs close the line: three centres
    // make 8 + 3 + 2 = 13 columns.
    for (const QString& d : descriptions) header += QStringLiteral("|^") + d;
    // The company's own caption for a cost wins when it is filled; otherwise the dictionary's text
    // is taken.
    const QString cost1 =
        s.CampiComm[18].trimmed().isEmpty() ? core::DizionMsg(1385) : s.CampiComm[18].trimmed();
    const QString cost2 =
        s.CampiComm[19].trimmed().isEmpty() ? core::DizionMsg(1386) : s.CampiComm[19].trimmed();
    header += QStringLiteral("|^") + cost1 + QStringLiteral(" |^") + cost2 + QStringLiteral(" ");
    MSFlexGrid1->setFormatString(header);
    // One row means the heading alone, so data rows are numbered from 1.
    MSFlexGrid1->setRows(1);
  });
}

// Row 0 is the heading and does not count.
int frmSqlComm1::dataRows() const { return MSFlexGrid1->Rows() - 1; }

// Reads one year at a time, joining the header table with its labour rows, and folds the sorted
// result into one grid row per job order. A year that cannot be read ends the extraction, while
// the rows of the years before it stay in the grid.
void frmSqlComm1::EstraeComm() {
  const int n = int(centres.size());
  const int from = Combo1->currentText().toInt();
  const int to = Combo2->currentText().toInt();
  // Tested before the grid is emptied, so a reversed range leaves the previous extraction in
  // place.
  if (from > to) {
    ui::Dialogs::msgBox(core::DizionMsg(269), ui::vbInformation);
    return;
  }
  MSFlexGrid1->setRows(1);
  ui::Hourglass busy;
  for (int year = from; year <= to; ++year) {
    // The tables carry the year in two digits with a leading zero: 2005 gives "05", hence tbCom05
    // and tbComm05.
    const QString yy = QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
    const QString head = QStringLiteral("tbCom") + yy;
    const QString rowsTable = QStringLiteral("tbComm") + yy;
    // The state condition ends with AND, the product condition stands bare, and the later ones
    // begin with AND. The product condition is added in every case, so the text is never empty and
    // the WHERE stays well formed. An empty product box gives LIKE '%'.
    QString where;
    if (Combo3->currentIndex() >= 0 && !Combo3->currentText().trimmed().isEmpty()) {
      // A job order keeps its state in the language of whoever set it: every language's text
      // of the chosen state is that state.
      QStringList texts = core::CodedTexts(10, core::CodedCode(10, Combo3->currentText()));
      // Falls back on the text shown in the box, so that the IN list has at least one entry; an
      // empty list would not be valid SQL.
      if (texts.isEmpty()) texts << Combo3->currentText().trimmed();
      QStringList quoted;
      for (const QString& t : texts) quoted << db::sql::quoteText(t);
      where += QStringLiteral("RTrim(EVASO) IN (") + quoted.join(QStringLiteral(", ")) +
               QStringLiteral(") AND ");
    }
    where += QStringLiteral("CODPROD LIKE ") +
             db::sql::quoteText(Text1->text().trimmed() + QLatin1Char('%'));
    // The first entry also takes job orders with no conformity stored, the second wants it stored
    // and equal. With nothing chosen the index is -1 and no condition is added.
    if (Combo4->currentIndex() == 0)
      where += QStringLiteral(" AND (CNC IS NULL OR RTrim(CNC) = '' OR CNC = ") +
               db::sql::quoteText(Combo4->itemText(0)) + QStringLiteral(")");
    else if (Combo4->currentIndex() == 1)
      where += QStringLiteral(" AND CNC IS NOT NULL AND CNC = ") +
               db::sql::quoteText(Combo4->itemText(1));
    // Blank or non-numeric text converts to 0, which means no filter on the customer.
    if (Text2->text().toLongLong() > 0)
      where += QStringLiteral(" AND ") + head + QStringLiteral(".CODICE_CF = ") +
               QString::number(Text2->text().toLongLong());
    // The ORDER BY is essential: the loop below opens a new grid row whenever the number changes,
    // so unsorted rows would split a job order. Because of the inner join, job orders without rows
    // of type 'L' do not appear.
    const QString sql = QStringLiteral("SELECT ") + head + QStringLiteral(".NUMERO_DOC, ") + head +
                        QStringLiteral(
                            ".CODICE_CF, NOMIN_CF, DATAINIZLAV, DATAFINLAV, DESPROD, "
                            "QTAPROD, COSTOMEDIO, COSTIVARI, CODCENTRO, QUANTITA FROM ") +
                        head + QStringLiteral(" INNER JOIN ") + rowsTable + QStringLiteral(" ON ") +
                        head + QStringLiteral(".NUMERO_DOC = ") + rowsTable +
                        QStringLiteral(".NUMERO_DOC WHERE ") + where + QStringLiteral(" AND ") +
                        rowsTable + QStringLiteral(".Tipo = 'L' ORDER BY ") + head +
                        QStringLiteral(".NUMERO_DOC, CODCENTRO");
    auto cn = db::Connection::create();
    db::RecordsetPtr rs;
    try {
      cn->Open(quote_->DatMov->ConnectionString());
      rs = db::Recordset::create();
      rs->Open(sql, cn, db::adOpenForwardOnly, db::adLockReadOnly);
    } catch (const std::exception& e) {
      core::MsgErrore(core::ErrObject::from(e));
      if (cn->isOpen()) cn->Close();
      break;
    }
    // One slot for each centre, then the two costs: with three centres, slots 0 to 2 hold
    // quantities, slot 3 COSTOMEDIO and slot 4 COSTIVARI.
    std::vector<double> slots(size_t(n + 2), 0.0);
    QStringList fixed;
    QVariant current;
    // Writes the job order collected so far and clears the slots for the next. An empty `fixed`
    // means that none is pending, as before the first row or with an empty result.
    auto flush = [&] {
      if (fixed.isEmpty()) return;
      QStringList cells = fixed;
      for (double v : slots) cells << averagesCell(v);
      MSFlexGrid1->AddItem(cells.join(QLatin1Char('\t')));
      std::fill(slots.begin(), slots.end(), 0.0);
      fixed.clear();
    };
    for (; !rs->eof(); rs->MoveNext()) {
      const QVariant key = rs->field(0).Value();
      // `current` starts empty, so the first row read already opens a job order.
      if (key != current) {
        flush();
        current = key;
        fixed << yy << key.toString() << rs->field(1).Value().toString()
              << rs->field("NOMIN_CF").Value().toString().trimmed()
              << dateCell(rs->field("DATAINIZLAV").Value())
              << dateCell(rs->field("DATAFINLAV").Value())
              << rs->field("DESPROD").Value().toString().trimmed()
              << core::CStrNum(averagesNumber(rs->field("QTAPROD").Value()));
        // The join repeats the header's costs on each labour row, so they are set once when the
        // job order opens; adding them up would multiply them.
        slots[size_t(n)] = averagesNumber(rs->field("COSTOMEDIO").Value());
        slots[size_t(n + 1)] = averagesNumber(rs->field("COSTIVARI").Value());
      }
      const qlonglong centre = rs->field("CODCENTRO").Value().toLongLong();
      // Several rows on one centre add up, so quantities 2 and 3.5 show as 5.5. A centre the quote
      // does not use has no column and is passed over.
      auto at = std::find(centres.begin(), centres.end(), centre);
      if (at != centres.end())
        slots[size_t(at - centres.begin())] += averagesNumber(rs->field("QUANTITA").Value());
    }
    // The last job order has no following row to push it out, so it is written here.
    flush();
    rs->Close();
    cn->Close();
  }
  MSFlexGrid1->setFocus();
}

// Takes the row out of the grid and leaves the stored job order alone. The effect is on
// ConfermaMedie, which averages the rows still shown.
void frmSqlComm1::CancRigaMedie() {
  if (dataRows() <= 0) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  // The single remaining row goes by cutting the grid back to its heading. Otherwise the current
  // row is removed, with a lower bound of 1 that protects the heading.
  if (dataRows() == 1)
    MSFlexGrid1->setRows(1);
  else
    MSFlexGrid1->RemoveItem(std::max(1, MSFlexGrid1->Row()));
  if (dataRows() > 0) MSFlexGrid1->setRow(1);
}

void frmSqlComm1::Allegati() {
  if (dataRows() <= 0) {
    core::ListCard::showMessage(4);
    return;
  }
  // The job order is identified by the grid's own cells: its number in column 1 and the two-digit
  // year in column 0. The bound of 1 keeps the heading from being read.
  const int row = std::max(1, MSFlexGrid1->Row());
  const QVariant key = MSFlexGrid1->TextMatrix(row, 1).toLongLong();
  const QString yy = MSFlexGrid1->TextMatrix(row, 0).right(2);
  bool editable = true;
  // The attachments window takes the key this dialog holds while it is open over it.
  core::formAperti().discard(kAveragesKey, this);
  office::DocAllegati(QStringLiteral("3000"),
                      core::session().PathDitta + QStringLiteral("COMMESSE.mdf"),
                      QStringLiteral("tbDocc"), TBDocc(3000, yy), key, 0, editable);
  // Registered again once the attachments are done, since the customer picker looks for the dialog
  // under this key.
  core::formAperti().Add(this, kAveragesKey);
}

// Averages the value columns over the rows in the grid, then writes quantities and prices into the
// quote's labour rows and the costs into its header. The rows are saved one by one, so a stop
// halfway leaves the earlier ones changed.
void frmSqlComm1::ConfermaMedie() {
  const int r = dataRows();
  if (r <= 0) {
    ui::Dialogs::msgBox(core::DizionMsg(145), ui::vbInformation);
    return;
  }
  if (ui::Dialogs::msgBox(core::DizionMsg(683), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
  ui::Hourglass busy;
  const int columns = std::max(0, MSFlexGrid1->Cols() - kFirstValueCol);
  std::vector<double> totals(size_t(columns), 0.0);
  for (int row = 1; row <= r; ++row)
    for (int c = 0; c < columns; ++c) {
      bool ok = false;
      // A cell that is not a number adds nothing, yet its row still counts in the divisor. Zeros
      // count too: 4, 0 and 8 over three rows average 12 / 3 = 4.
      const double v = core::CDblNum(MSFlexGrid1->TextMatrix(row, kFirstValueCol + c), &ok);
      if (ok) totals[size_t(c)] += v;
    }
  // The test at the top rules out a division by zero. An index past the last column answers 0.
  auto average = [&](int i) { return i < columns ? totals[size_t(i)] / r : 0.0; };
  const db::RecordsetPtr rows = quote_->DatMovv->recordset();
  const core::Session& s = core::session();
  int written = 0;
  bool stopped = false;
  if (rows && rows->isOpen() && rows->RecordCount() > 0) {
    for (rows->MoveFirst(); !rows->eof(); rows->MoveNext()) {
      int lock = 0;
      // An outcome other than 0 ends the loop before this row is touched, and the header's costs
      // are then left as they were.
      if (core::BlockDBAdo(1, rows, QString(), lock) != 0) {
        stopped = true;
        break;
      }
      const double avg = average(written);
      rows->field("QUANTITA2") = avg;
      rows->field("QUANTITA") = avg;
      rows->field("QUANTITA1") = avg;
      const double purchase = averagesNumber(rows->field("PREZZ_ACQU").Value());
      // The quantities above are written in any case; the prices keep their old values when the
      // average is 0 or there is no purchase price.
      if (avg > 0 && purchase != 0) {
        const double base = averagesNumber(rows->field("VALUTA").Value()) * purchase;
        const double markup = averagesNumber(rows->field("SCON_RICAR").Value());
        double price = 0;
        // With VALUTA 1, purchase price 50 and SCON_RICAR 20, the discount mode gives 50 - 10 = 40
        // and the markup mode 50 + 10 = 60.
        if (RicarScon) {
          price = base - markup * base / 100;
          // The further discounts work on the price already reduced, not on the base: 40 less 10%
          // is 36, and 36 less 5% is 34.2.
          const QVariant second = rows->field("SCONTO1").Value();
          if (!second.isNull()) price -= second.toDouble() * price / 100;
          const QVariant third = rows->field("SCONTO2").Value();
          if (!third.isNull()) price -= third.toDouble() * price / 100;
        } else {
          price = base + markup * base / 100;
        }
        // A null or blank factor leaves the price alone; without this test it would convert to 0
        // and wipe the price out.
        const QVariant factor = rows->field("FATMLT1").Value();
        if (!factor.isNull() && !factor.toString().trimmed().isEmpty())
          price = factor.toDouble() * price;
        // The unit price is rounded before it is multiplied, so the row's total agrees with the
        // unit price stored beside it.
        price = core::Arrotonda(price, s.NumDecD);
        rows->field("PREZZ_SCONT") = price;
        rows->field("PREZZ_VEND") = price * avg;
        rows->field("PREZZ_IVATO") = docengine::CalcTotIvato(
            0, price * avg, averagesNumber(rows->field("CODICE_IVA").Value()), s.NumDecD);
      }
      if (!quote_->DatMovv->attempt([&] { rows->Update(); })) {
        stopped = true;
        break;
      }
      ++written;
    }
    if (!rows->eof() || rows->RecordCount() > 0) rows->MoveFirst();
  }
  if (!stopped) {
    const db::RecordsetPtr head = quote_->DatMov->recordset();
    // Both columns must be in the open recordset to be set there; if one is lacking, the pair goes
    // through the UPDATE.
    if (head->fields().contains(QStringLiteral("COSTOMEDIO")) &&
        head->fields().contains(QStringLiteral("COSTIVARI"))) {
      head->field("COSTOMEDIO") = average(written);
      head->field("COSTIVARI") = average(written + 1);
    } else {
      // The list does not read the costs: they go into the stored record.
      head->ActiveConnection()->Execute(
          QStringLiteral("UPDATE ") + quote_->TBCom +
              QStringLiteral(" SET COSTOMEDIO = ?, COSTIVARI = ? WHERE NUMERO_DOC = ?"),
          {average(written), average(written + 1), head->field("NUMERO_DOC").Value()});
    }
    quote_->checkRecalcTool();
  }
  hide();
  accept();
}

// Leaves the quote as it is. CalcolaMedie does not look at the dialog's result, so accept and
// reject lead to the same closing steps.
void frmSqlComm1::cancel() {
  hide();
  reject();
}

// Esc is caught here so that it takes the same way out as "Uscita", and F2 runs the same method as
// "Conferma". Other keys go to QDialog.
void frmSqlComm1::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2) {
    event->accept();
    core::runProcedure(QStringLiteral("Sect. ConfermaMedie()"), [this] { ConfermaMedie(); });
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    cancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

// CalcolaMedie asks for the dialog by this name, so the registration has to come first.
void registerAveragesWindow() { core::registerWindow<frmSqlComm1>(QStringLiteral("frmSqlComm1")); }

// Puts the quote window on its labour rows, runs the dialog over them and then switches the window
// to Option3. Without a product, or without labour rows, there is nothing to average and a message
// says so.
void CalcolaMedie(frmComm& quote, bool editable) {
  const db::RecordsetPtr head = quote.DatMov->recordset();
  auto value = [&](const char* column) {
    return jobHeaderValue(head, quote.TBCom, QLatin1String(column));
  };
  if (value("NUMPROD").toLongLong() == 0) {
    ui::Dialogs::msgBox(core::DizionMsg(672), ui::vbInformation);
    return;
  }
  quote.Option2->setChecked(true);
  quote.ElabVis(QString());
  const db::RecordsetPtr rows = quote.DatMovv->recordset();
  if (!rows || !rows->isOpen() || rows->RecordCount() == 0) {
    ui::Dialogs::msgBox(core::DizionMsg(673), ui::vbInformation);
    return;
  }
  std::unique_ptr<frmSqlComm1> dialog;
  core::runProcedure(QStringLiteral("Sect. CalcolaMedie()"), [&] {
    dialog.reset(
        qobject_cast<frmSqlComm1*>(core::createForm(QStringLiteral("frmSqlComm1"), &quote)));
    if (!dialog) return;
    dialog->setQuote(quote);
    // Done before exec, because the customer picker can be opened as soon as the dialog is up.
    core::formAperti().Add(dialog.get(), kAveragesKey);
    dialog->setWindowTitle(core::DizionMsg(1379));
    dialog->RicarScon = value("RICARSCON").toBool();
    // Without "Estrae Comm." the grid keeps its heading alone, so on a quote that may not be
    // edited ConfermaMedie finds no rows and writes nothing.
    for (const char* t : {"Estrae Comm.", "Cancella", "Doc. Alleg."})
      dialog->ActiveBar21->tool(core::kBand, QLatin1String(t))->setVisible(editable);
    dialog->ActiveBar21->RecalcLayout();
    // The quote's product is a starting value. EstraeComm searches by prefix, so "AB12" also finds
    // "AB12-3", and the user may shorten it to widen the search.
    dialog->Text1->setText(value("CODPROD").toString().trimmed());
    dialog->exec();
  });
  // Kept outside the block above, so that the key is released also when the block returned early.
  if (dialog) core::formAperti().discard(kAveragesKey, dialog.get());
  dialog.reset();
  // The rows are read again after the view changes, which also brings in the quantities just
  // written.
  quote.Option3->setChecked(true);
  quote.ElabVis(QString());
}

}  // namespace joborders
