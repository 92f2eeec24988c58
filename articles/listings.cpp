// The article window's "Stampa" tool: the window's image from the card; from the list, the
// article listings of the print dialog ("Stampe Articoli"), among them the inventory at a date
// computed from the deposit's stock lots and laid out line by line through the text print
// facility, on the printer or into the text print table for the preview.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <cmath>
#include <optional>
#include <vector>

#include "articles/frmPrdArt.h"
#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "core/windows/printimage.h"
#include "docengine/documents.h"
#include "pickers/frmSqlA.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/stampcalc.h"
#include "print/stamprpt.h"
#include "print/stampvid.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The dialog's Tag doubles as its answer: StampaArticoli sets this text before showing the dialog
// and goes on only if the Tag still holds it afterwards.
const QString kStampe = QStringLiteral("Stampe Articoli");
const QString kInventario = QStringLiteral("Stampa Inventario");
// The sales and movements per article: an operation of the main window, when one registers it.
const QString kSalesOperation = QStringLiteral("VendSingArt");

// The inventory page: heading on rows 0 to 8, body from row 9 to row 57, 132 columns.
constexpr int kFirstBodyRow = 9;
// This row can still be printed on: a line on row 57 fits, and the next one opens a new page.
constexpr int kLastBodyRow = 57;
// The page range handed to StampCalc with each cell.
constexpr int kFirstPage = 0;
constexpr int kLastPage = 999;
constexpr int kRuleWidth = 132;
constexpr int kClosingRuleWidth = 36;

QString trimmed(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// One stock lot of the inventory query.
struct Lot {
  // The members are filled by position from the query result, so their order must match the braces
  // where StampaInventario collects the lots.
  QString unit, code, description, var, var1;
  // The lot's cost per unit is price times factor (PREZZ_ACQU times VALUTA).
  double quantity = 0, price = 0, factor = 0;
  qlonglong group = 0;
};

// The cells of the inventory, through the text print facility.
class InventoryWriter {
 public:
  // The writer keeps the current page and row between calls. A null table goes with output on the
  // printer, where no print table is opened.
  InventoryWriter(db::RecordsetPtr table, int output, QString quantityFormat)
      : table_(std::move(table)), output_(output), quantityFormat_(std::move(quantityFormat)) {}

  int page = 1;
  int row = kFirstBodyRow;

  // Writes one cell at the current page and row, without moving either. When no decimals are
  // given, the session's NumDec applies.
  void put(const QVariant& value, int column, const QString& format = QString(),
           const QVariant& decimals = QVariant()) {
    QString f = format;
    int zeroFlag = 0;
    print::StampCalc(value, f, column, row, 0, true, zeroFlag, output_, table_, page,
                     decimals.isValid() ? decimals : QVariant(core::session().NumDec), kFirstPage,
                     kLastPage, std::nullopt);
  }
  // Moves the current row and leaves it there, so a following amount() or quantity() lands on the
  // same line. Whoever writes a heading this way must set `row` again before going on with the
  // body.
  void putAt(int atRow, const QVariant& value, int column) {
    row = atRow;
    put(value, column, QStringLiteral("T"));
  }
  void amount(double value, int column, int decimals) {
    put(value, column, QStringLiteral("Max"), decimals);
  }
  void quantity(double value, int column) { put(value, column, quantityFormat_); }
  // The next page: in the table the next page number, on the printer also a page break.
  void newPage() {
    // The row is left as it was. Callers run startPage straight after, which prints the heading
    // and puts the row back at the top of the body.
    ++page;
    if (output_ != print::kStoreOnly) platform::print::currentPrinter().NewPage();
  }

 private:
  db::RecordsetPtr table_;
  int output_;
  QString quantityFormat_;
};

// Column where a text is centred around column 65 (halves to even).
int centred(const QString& text) {
  // A text of 21 characters gives 65 - 10.5 = 54.5 and starts at column 54; one of 23 gives 53.5
  // and starts at 54 too.
  return static_cast<int>(std::nearbyint(65.0 - text.trimmed().length() / 2.0));
}

// The goods group's description, empty when tbGrpMrc has no such group.
std::optional<QString> groupName(const db::ConnectionPtr& varie, qlonglong group) {
  // The VARIE connection is opened only when group names are needed, so it can be null here.
  if (!varie) return std::nullopt;
  QSqlQuery q =
      varie->exec(QStringLiteral("SELECT TIPO FROM tbGrpMrc WHERE CODICE_MRC = ?"), {group});
  if (!q.next()) return std::nullopt;
  // A group whose TIPO is null yields an empty text, which differs from the missing group reported
  // above: the heading then still shows its number.
  return trimmed(q.value(0));
}

// Reads by position from the tbConf query of StampaInventario: 1 address, 2 postal code, 3 town, 4
// province, 5 VAT number. Column 0, the name, is printed on its own line.
QString companyAddress(const QSqlQuery& c) {
  return trimmed(c.value(1)) + QStringLiteral("  ") + trimmed(c.value(2)) + QLatin1Char(' ') +
         trimmed(c.value(3)) + QLatin1Char(' ') + trimmed(c.value(4)) + QStringLiteral("  ") +
         core::DizionMsg(1121) + QLatin1Char(' ') + trimmed(c.value(5));
}

// The inventory date of the dialog's "al" box as "0#-##-##".
QString shownDate(const QString& date) {
  QString digits;
  for (QChar ch : date)
    if (ch.isDigit()) digits += ch;
  // Padding restores a leading zero that was not typed: "50324" becomes "050324" and then
  // "05-03-24". Longer texts are not cut, so "05032024" gives "05-03-2024".
  digits = digits.rightJustified(6, QLatin1Char('0'));
  return digits.left(2) + QLatin1Char('-') + digits.mid(2, 2) + QLatin1Char('-') + digits.mid(4);
}

// The dialog's code box as a report selection on `field`, empty when blank.
QString codeSelection(const pickers::frmSqlXX& d, const QString& field) {
  const QString code = d.MaskEdBox5->text().trimmed();
  if (code.isEmpty()) return QString();
  // The text passes through a number, so nothing but digits and a sign can reach the selection
  // formula: "12" gives "{tbUltVend.CODICE_CF} = 12", and a text that is no number gives 0.
  return QStringLiteral("{") + field + QStringLiteral("} = ") + QString::number(code.toLongLong());
}

// The dialog's preview flag: -1 while its "Stampa" tool is enabled, else 0 (print).
int previewFlag(const pickers::frmSqlXX& d) {
  return d.tool(QStringLiteral("Anteprima"))->enabled() ? -1 : 0;
}

}  // namespace

// The inventory at a date: the deposit's lots of the articles marked for the inventory, dated
// on or before `date`, one printed line per lot or per article.
void StampaInventario(frmPrdArt& w, pickers::frmSqlXX& d, int preview, const QString& date,
                      qlonglong group, QString& order) {
  const core::Session& s = core::session();
  // Without the fiscal warehouse an inventory away from the year's end is only a warning: the
  // lots are listed whatever the answer.
  const QString yearEnd =
      s.IsoPaese == QLatin1String("US") ? QStringLiteral("1231") : QStringLiteral("3112");
  // Both prefixes mean 31 December, month first for the US and day first elsewhere, so the start
  // of the login date is enough for the test.
  if (!s.FiscMg && !s.DataLogin.startsWith(yearEnd))
    ui::Dialogs::msgBox(core::DizionMsg(194), ui::vbExclamation | ui::vbYesNo);
  const bool subtotals = d.Check1->isChecked();
  // The page layout detects a new group by comparing neighbouring lots, so the group must be the
  // first sort key. `order` is a reference, so the caller's text changes as well.
  if (subtotals) order = QStringLiteral("Codice_Mrc, ") + order;
  ui::Hourglass wait;
  db::ConnectionPtr anni, articoli, varie, listing;
  db::RecordsetPtr none, table;
  int counter = 0;
  core::ErrObject err;
  try {
    QString name, address;
    // This connection serves the heading only. If it cannot be opened, the listing goes on with a
    // blank company name and address.
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("ANNI.mdf"), QString(), anni,
                        none) == 0) {
      QSqlQuery c = anni->exec(QStringLiteral(
          "SELECT NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PART_IVA FROM tbConf"));
      if (c.next()) {
        name = trimmed(c.value(0));
        address = companyAddress(c);
      }
    }
    // Every entered text is a bound value; the lot date is compared as a date.
    QString sql = QStringLiteral(
                      "SELECT A.UNITA_MIS1, L.QUANTITA, L.PREZZ_ACQU, L.VALUTA, A.CODICE, "
                      "A.DESCRIZION, A.CODICE_MRC, L.VAR, L.VAR1 FROM tbArticoli A INNER JOIN ") +
                  docengine::parcelTable(w.suffix()) +
                  QStringLiteral(
                      " L ON A.NUMERO = L.NUMERO WHERE A.INVENTARIO = 1 AND L.QUANTITA <> 0 AND "
                      "ZDATE(L.DATA, 'dmy') <= ?");
    // The bound date is ISO text. The values in this list must follow the question marks in the
    // SQL, so each condition added below appends its own values at the same time.
    QVariantList values{db::sql::zdate(date).toString(QStringLiteral("yyyy-MM-dd"))};
    // A blank or non-numeric text converts to 0, which means no filter on the party.
    const qlonglong party = d.Text3->text().trimmed().toLongLong();
    if (party > 0) {
      sql += QStringLiteral(" AND L.CODICE_CF = ?");
      values << party;
    }
    if (group > 0) {
      sql += QStringLiteral(" AND A.CODICE_MRC = ?");
      values << group;
    }
    const QString from = d.MaskEdBox1->text().trimmed().toUpper();
    const QString to = d.MaskEdBox2->text().trimmed().toUpper();
    // The range applies only when both ends are filled. Each end is compared over its own length,
    // so "A1" to "B" takes in "A10" and also "B99", whose first character equals the upper end.
    if (!from.isEmpty() && !to.isEmpty()) {
      sql += QStringLiteral(" AND SUBSTR(A.CODICE, 1, ?) >= ? AND SUBSTR(A.CODICE, 1, ?) <= ?");
      values << from.length() << from << to.length() << to;
    }
    const QString var = d.MaskEdBox3->text().trimmed(), var1 = d.MaskEdBox5->text().trimmed();
    if (!var.isEmpty()) {
      sql += QStringLiteral(" AND SUBSTR(L.VAR, 1, ?) = ?");
      values << var.length() << var;
    }
    if (!var1.isEmpty()) {
      sql += QStringLiteral(" AND SUBSTR(L.VAR1, 1, ?) = ?");
      values << var1.length() << var1;
    }
    // The sort order cannot be a bound value. It is put together from the fixed column lists in
    // StampaArticoli, not from entered text.
    sql += QStringLiteral(" ORDER BY ") + order;
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("ARTICOLI.mdf"), QString(),
                        articoli, none) != 0)
      return;
    // The lots are all read into memory first, because the layout below looks ahead to the next
    // lot to decide on merging, group changes and the end of the list. The inner block ends the
    // query before printing starts.
    std::vector<Lot> lots;
    {
      QSqlQuery q = articoli->exec(sql, values);
      while (q.next())
        lots.push_back({trimmed(q.value(0)), trimmed(q.value(4)), trimmed(q.value(5)),
                        trimmed(q.value(7)), trimmed(q.value(8)), q.value(1).toDouble(),
                        q.value(2).toDouble(), q.value(3).toDouble(), q.value(6).toLongLong()});
    }
    // Only a preview opens the print table. For the printer, `table` and `listing` stay null, and
    // the closing steps at the end test for that.
    if (preview && print::StampVid0(0, listing, table, QStringLiteral("tbStamp"), counter) != -1)
      return;
    // VARIE supplies the group descriptions, needed for the subtotal headings and for naming the
    // filtered group.
    if (subtotals || group > 0)
      if (core::ApriDBAdo(nullptr, nullptr, s.PathAltro + QStringLiteral("VARIE.mdf"), QString(),
                          varie, none) != 0)
        return;
    // The first code box is borrowed to obtain the display format for quantities: it is tagged as
    // a quantity field, set up by GestNumDecD, and its Format property is read back. Its text has
    // already been taken into `from` above.
    ui::SetTag(d.MaskEdBox1, QStringLiteral("QUANTITA"));
    QString quantityFormat;
    core::GestNumDecD(d.MaskEdBox1, quantityFormat);
    quantityFormat = d.MaskEdBox1->property("Format").toString();
    // The first entry, or no selection at all (index -1), prints one line per lot. Other entries
    // merge the lots of an article.
    const bool byLot = d.Combo1->currentIndex() <= 0;
    const QString deposit = w.tool(QStringLiteral("Deposito"))->text().trimmed();
    std::optional<QString> filterGroup;
    // Looked up once, since the filter is the same on every page. An unknown group leaves this
    // part of the heading out.
    if (group > 0) filterGroup = groupName(varie, group);

    // The printer's font is put back and its document ended, however the listing ends.
    platform::print::Printer& printer = platform::print::currentPrinter();
    const QString fontName = printer.FontName();
    const double fontSize = printer.FontSize();
    // The guard belongs to the try block, so it runs before the catch handler and before any error
    // message or preview window appears. EndDoc is called only when the output went to the
    // printer.
    const auto endPrinting = qScopeGuard([&] {
      printer.setFontName(fontName);
      printer.setFontSize(fontSize);
      if (!preview) printer.EndDoc();
    });
    InventoryWriter out(table, preview, quantityFormat);
    const QString rule(kRuleWidth, QChar(0x2014));
    // Prints the heading for the page number the writer holds and leaves the row on the first free
    // body line: row 9, or row 10 when subtotals put a group title on row 9.
    auto startPage = [&](qlonglong current) {
      const QString title = core::DizionMsg(10199);
      out.putAt(0, QString(), 0);
      out.putAt(1, name, centred(name));
      out.putAt(2, address, centred(address));
      out.putAt(3, title, centred(title));
      out.putAt(3, QString(core::DizionMsg(1043) + QLatin1Char(' ') + QString::number(out.page)),
                111);
      out.putAt(5, QString(core::DizionMsg(10200) + QStringLiteral(": ") + deposit), 5);
      if (filterGroup)
        out.putAt(5,
                  QString(core::DizionMsg(10201) + QLatin1Char(' ') + QString::number(group) +
                          QStringLiteral(" - ") + *filterGroup),
                  42);
      out.putAt(5, QString(core::DizionMsg(1101) + QStringLiteral("  ") + shownDate(date)), 111);
      out.putAt(6, rule, 0);
      out.putAt(7, core::DizionMsg(10202), 1);
      out.putAt(8, rule, 0);
      // The heading left the writer on row 8, so the body position has to be set explicitly.
      out.row = kFirstBodyRow;
      if (subtotals) {
        // The title is written on each page, so a group that runs over several pages is named
        // again. A group missing from tbGrpMrc gets a standard text instead.
        const std::optional<QString> g = groupName(varie, current);
        out.putAt(kFirstBodyRow,
                  g ? QString(QStringLiteral("* ") + QString::number(current) +
                              QStringLiteral(" - ") + *g + QStringLiteral(" *"))
                    : core::DizionMsg(193),
                  18);
        out.row = kFirstBodyRow + 1;
      }
    };
    double subtotal = 0, total = 0;
    std::size_t i = 0;
    // An empty list has no first lot to take the group from, so 0 stands in for it.
    qlonglong current = lots.empty() ? 0 : lots.front().group;
    startPage(current);
    // The closing rule, the group's subtotal and, at the end, the grand total; lines that no
    // longer fit on the page go to the top of the next one, under its heading.
    auto closing = [&](bool exhausted) {
      // The block is kept together: the rule, plus one line for a subtotal, plus one for the grand
      // total. With all three, row 55 still fits (55 + 3 - 1 = 57), while row 56 would reach 58
      // and moves to a new page.
      const int needed = 1 + (subtotals ? 1 : 0) + (exhausted ? 1 : 0);
      if (out.row + needed - 1 > kLastBodyRow) {
        out.newPage();
        startPage(current);
      }
      out.putAt(out.row, QString(kClosingRuleWidth, QChar(0x2014)), 96);
      if (subtotals) {
        // putAt has moved the row to the line just written, so "+ 1" means one line below the
        // previous one, whichever lines are printed. The amount goes on the same line as its
        // label.
        out.putAt(out.row + 1, core::DizionMsg(10203), 97);
        out.amount(subtotal, 116, s.NumDec);
      }
      if (exhausted) {
        out.putAt(out.row + 1, core::DizionMsg(10204), 99);
        out.amount(total, 116, s.NumDec);
      }
      // Only the group's sum starts again; `total` runs on through the whole listing.
      subtotal = 0;
    };
    // With no lots, the page still gets its heading and a grand total of zero.
    if (lots.empty()) closing(true);
    while (i < lots.size()) {
      const Lot& first = lots[i];
      // The line's row is kept apart from the writer's, which startPage and closing change.
      const int row = out.row;
      out.putAt(row, first.code, 1);
      // From column 17, 30 characters end at column 46, clear of the unit at column 48.
      out.putAt(row, first.description.left(30), 17);
      out.putAt(row, first.unit, 48);
      QString variants = first.var;
      if (!first.var.isEmpty() && !first.var1.isEmpty()) variants += QLatin1Char('/') + first.var1;
      out.putAt(row, variants, 53);
      double quantity = 0, value = 0, lastCost = 0;
      std::size_t taken = 0;
      // Takes at least one lot, then goes on while neighbours carry the same code. Lots that the
      // sort order keeps apart are not merged, so in the variant order an article can fill more
      // than one line.
      do {
        const Lot& l = lots[i];
        quantity += l.quantity;
        lastCost = l.factor * l.price;
        // Lots of 10 at 2.00 and 30 at 4.00, both with factor 1, give a value of 140 over a
        // quantity of 40, hence a weighted cost of 3.50. Quantities of 5 and -5 cancel out, and
        // the division by zero is avoided below.
        value += lastCost * l.quantity;
        ++i;
        ++taken;
      } while (!byLot && i < lots.size() && lots[i].code == first.code);
      // Several lots: the weighted cost; with no quantity left, the last lot's cost.
      const double cost = taken == 1 || quantity == 0 ? lastCost : value / quantity;
      out.quantity(quantity, 85);
      out.amount(cost, 99, s.NumDecD);
      // The cost is rounded before multiplying, so the value agrees with the printed cost: with
      // two decimals, 1.234 times 100 gives 123.00, not 123.40.
      const double lineValue = core::Arrotonda(cost, s.NumDecD) * quantity;
      out.amount(lineValue, 116, s.NumDec);
      subtotal += lineValue;
      total += lineValue;
      const bool exhausted = i >= lots.size();
      // `exhausted` is tested first, since lots[i] does not exist past the last lot.
      if (exhausted || (subtotals && lots[i].group != current)) {
        out.row = row + 1;
        closing(exhausted);
        if (!exhausted) {
          out.newPage();
          // The group changes only after closing() has run: if the subtotal spills onto a new
          // page, that page must still carry the old group's title. The next group then starts on
          // its own page.
          current = lots[i].group;
          startPage(current);
        }
      } else if (row > kLastBodyRow - 1) {
        // Reached only when row 57 has been used and more lots follow, so no page with a bare
        // heading is left at the end.
        out.newPage();
        startPage(current);
      } else {
        out.row = row + 1;
      }
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  if (err.Number != 0) core::MsgErrore(err);
  // This also runs after an error, so the lines stored up to that point can still be seen.
  if (preview && listing) {
    // The print table is filtered by user number and host name, so the preview shows the rows of
    // this session's user at this workstation.
    auto own = db::Recordset::create();
    own->Open(QStringLiteral("SELECT * FROM tbStamp WHERE NUMEROUT = ? AND POSTAZIONE = ?"),
              listing, db::adOpenKeyset, db::adLockReadOnly, {s.NumUtente, s.NomeHost});
    print::StampVid(listing, own, 1, 9999, 0, false);
    own->Close();
  }
  if (table && table->isOpen()) table->Close();
  if (listing && counter == 1) listing->Close();
  for (const db::ConnectionPtr& c : {anni, articoli, varie})
    if (c) c->Close();
}

// The card tab prints its window image. On the list tab the dialog chooses a listing, and for the
// inventory the same dialog is rearranged and shown a second time to ask for the ranges.
void frmPrdArt::StampaArticoli() {
  if (SSTab1->Tab() != 0) {
    core::PrintWindowImage(this);
    return;
  }
  core::Session& s = core::session();
  GridArt->setFocus();
  pickers::frmSqlXX d(this);
  core::ErrObject err;
  // Declared outside the try block so that it stays open while the report runs and is closed at
  // the end even after an error.
  db::RecordsetPtr printed;
  try {
    d.setProperty("Tag", kStampe);
    d.Label3->setText(QStringLiteral("............."));
    d.vrf->setText(QStringLiteral("100"));
    d.Opt1->setText(QStringLiteral("Stampa Videata"));
    d.Opt1_Click();
    d.exec();
    if (d.property("Tag").toString() != kStampe) return;
    const int option = d.chosenOption();
    std::optional<ui::Hourglass> wait;
    // The inventory is left out because its dialog must still take input; StampaInventario sets an
    // hourglass of its own.
    if (option != 2) wait.emplace();
    switch (option) {
      case 1: {
        const db::RecordsetPtr list = DatArticol->recordset();
        if (!list || !list->isOpen()) break;
        printed = db::Recordset::create();
        // The stock rows have a PREZZ_VEN1 of their own: the article's is named with its table.
        printed->Open(core::QueryAttiva(list, QStringLiteral(", tbArticoli.PREZZ_VEN1"), 0),
                      list->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic);
        print::RptData report;
        report.recordset = printed;
        print::runSessionReport(QStringLiteral("Articoli.rpt"), 99, report, QString());
        break;
      }
      case 3: {
        const QDate from = db::sql::zdate(d.MaskEdBox1->text());
        // For 5 March 2024 the text becomes "Form1+Date(2024,3,5)".
        s.StmpFormule[0] = QStringLiteral("Form1+Date(%1,%2,%3)")
                               .arg(from.year())
                               .arg(from.month())
                               .arg(from.day());
        print::runSessionReport(QStringLiteral("ArtNoMov.rpt"), 0, {}, QString());
        break;
      }
      case 4:
        print::runSessionReport(QStringLiteral("UltPVend.rpt"), 0, {},
                                codeSelection(d, QStringLiteral("tbUltVend.CODICE_CF")));
        break;
      case 5:
        print::runSessionReport(QStringLiteral("FornArt.rpt"), 0, {},
                                codeSelection(d, QStringLiteral("tbArtForn.CODICE_CF")));
        break;
      case 6:
      case 7:
      case 8: {
        const int mode = option == 6 ? 1 : option == 7 ? 2 : 22;
        // The dialog is passed as a pointer to a local object, valid only until this method
        // returns, so the operation must not keep it.
        QVariantList args{previewFlag(d), QVariant::fromValue<QObject*>(&d), mode};
        core::openWindow(kSalesOperation, args);
        break;
      }
      case 9: {
        // The lots carry variants of their own: their columns are named with the lot table, or
        // the query would be ambiguous beside the article's VAR and VAR1.
        const QString lots = docengine::parcelTable(suffix());
        const QString sql = QStringLiteral(
                                "SELECT tbArticoli.CODICE, tbArticoli.DESCRIZION, %1.VAR, %1.VAR1, "
                                "%1.QUANTITA, %1.ORDINATO, %1.IMPEGNATO, %1.DATA FROM tbArticoli "
                                "INNER JOIN %1 ON tbArticoli.NUMERO = %1.NUMERO ORDER BY ")
                                .arg(lots) +
                            (s.OrdCd == 1 ? QStringLiteral("tbArticoli.CODICE")
                                          : QStringLiteral("tbArticoli.DESCRIZION"));
        const db::RecordsetPtr list = DatArticol->recordset();
        // The window's list only lends its connection here. The query has no filter, so the report
        // is not limited to the articles on display.
        if (!list || !list->isOpen()) break;
        printed = db::Recordset::create();
        printed->Open(sql, list->ActiveConnection(), db::adOpenKeyset, db::adLockReadOnly);
        s.StmpFormule[0] = QStringLiteral("SEZIONEMAG+'") +
                           tool(QStringLiteral("Deposito"))->text() + QLatin1Char('\'');
        print::RptData report;
        report.recordset = printed;
        print::runSessionReport(QStringLiteral("ArticoliCarichi.rpt"), 99, report, QString());
        break;
      }
      case 10:
        print::runSessionReport(QStringLiteral("ArticoliConai.rpt"), 0, {}, QString());
        break;
      case 2: {
        // Date and group must be read before the second showing, which reuses both boxes:
        // MaskEdBox2 becomes the upper end of the code range and MaskEdBox5 the second variant.
        const QString date = d.MaskEdBox2->text();
        const qlonglong group = d.MaskEdBox5->text().trimmed().toLongLong();
        d.setProperty("Tag", kInventario);
        d.vrf->setText(QStringLiteral("101"));
        ui::SetTag(d.Opt1, QString());
        // The subtotal choice was made in the first showing. It is locked now, but
        // StampaInventario still reads it.
        d.Check1->setEnabled(false);
        d.MaskEdBox3->setText(QString());
        pickers::upperMask(d.MaskEdBox3, 15);
        ui::SetWidth(d.MaskEdBox3, 2160);
        d.MaskEdBox3->setToolTip(core::DizionMsg(981));
        d.MaskEdBox3->setEnabled(true);
        d.MaskEdBox5->setText(QString());
        d.MaskEdBox5->setToolTip(core::DizionMsg(825));
        d.MaskEdBox5->setEnabled(true);
        d.Command3->setEnabled(false);
        d.Combo1->setEnabled(true);
        core::DizionCmbBx(347, 1, d.Combo1, true);
        d.Combo1->setCurrentIndex(0);
        d.Label3->hide();
        d.exec();
        if (d.property("Tag").toString() != kInventario) return;
        // With no code range and LimitMg set, the user is asked before the listing runs; answering
        // no abandons it.
        if (d.MaskEdBox1->text().trimmed().isEmpty() && d.MaskEdBox2->text().trimmed().isEmpty() &&
            s.LimitMg &&
            ui::Dialogs::msgBox(
                core::DizionMsg(1510) + QStringLiteral("\n\n") + core::DizionMsg(641),
                ui::vbQuestion | ui::vbYesNo) == ui::vbNo)
          return;
        QString order = d.Opt2->isChecked()   ? QStringLiteral("Descrizion")
                        : d.Opt3->isChecked() ? QStringLiteral("Var, Var1, Codice")
                                              : QStringLiteral("Codice");
        StampaInventario(*this, d, previewFlag(d), date, group, order);
        // StampaInventario reports the errors it catches itself, so this window opens even after a
        // listing that failed.
        QVariantList advice{5};
        core::openWindow(QStringLiteral("Tasks_Manager_Adv"), advice);
        break;
      }
      default:
        break;
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  if (err.Number != 0) core::MsgErrore(err);
  if (printed && printed->isOpen()) printed->Close();
}

void registerArticleListings() {
  core::registerOpener(QStringLiteral("StampaArticoli"), [](QVariantList& args) {
    // The window may come as the first argument. With none, or an object of another class, the
    // open form "Uno" is used, and if that is missing too nothing happens.
    auto* w = qobject_cast<frmPrdArt*>(args.value(0).value<QObject*>());
    if (!w) w = qobject_cast<frmPrdArt*>(core::formAperti().find(QStringLiteral("Uno")));
    if (w) w->StampaArticoli();
  });
}

}  // namespace articles
