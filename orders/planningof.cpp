/*
 * Turns the supplier proposals of one planning into supplier orders in two runs that a window
 * starts one after the other. PianiffOF1 prices the proposals, splits them into numbered sections,
 * stores the number in SEZ and lists the sections in the grid FGrid1. PianiffOF2 reads those grid
 * lines back and selects the proposals of a line by supplier, parent code and SEZ, so the grid and
 * the stored numbers must come from the same PianiffOF1 run. It saves a header, has the conversion
 * engine turn the proposals into order rows and commits order by order. ElabFrmNm shapes the
 * visible order number while the header is still being filled.
 */
#include "orders/planningof.h"

#include <QCheckBox>
#include <QDate>
#include <QProgressBar>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/caller.h"
#include "core/windows/lookups.h"
#include "docengine/conversion.h"
#include "docengine/documents.h"
#include "docengine/numbering.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace orders {

namespace {

namespace db = platform::db;
using platform::ui::Dialogs;

// A column that the recordset does not have reads as a null value, so callers treat a missing
// column and a null one alike.
QVariant fieldValue(db::Recordset& rs, const QString& f) {
  if (rs.fields().indexOf(f) < 0) return QVariant();
  return rs.field(f).Value();
}
// Null, a missing column and text that is not a number all give 0, so a result of 0 does not prove
// that a 0 is stored.
double fieldNumber(db::Recordset& rs, const QString& f) {
  const QVariant v = fieldValue(rs, f);
  return v.isNull() ? 0.0 : v.toDouble();
}
// The text comes back untrimmed; callers that compare it or test it for blanks trim it themselves.
QString fieldText(db::Recordset& rs, const QString& f) {
  const QVariant v = fieldValue(rs, f);
  return v.isNull() ? QString() : v.toString();
}
// A column written only where the table has it.
void putField(db::Recordset& rs, const QString& f, const QVariant& v) {
  if (rs.fields().indexOf(f) >= 0) rs.field(f) = v;
}

// Gives a null pointer when the catalog does not open. No SQL is passed, so the recordset argument
// is there just to complete the call.
db::ConnectionPtr openCatalog(const QString& path) {
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, none) != 0) return nullptr;
  return cn;
}

// The file name is appended directly, so PathDitta has to end with its separator.
QString moviment() { return core::session().PathDitta + QStringLiteral("MOVIMENT.mdf"); }

// The main window lends its progress bar; none in a run without it.
QProgressBar* progressBar() {
  QWidget* main = core::mainWindow();
  return main ? main->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")) : nullptr;
}

// The lines of the section grid: the data lines (after the fixed ones) with a supplier code.
QList<int> gridLines(platform::ui::FlexGrid* grid) {
  // Holds grid row numbers, not positions in the list. The blank line that PianiffOF1 leaves when
  // there are no proposals is skipped, which makes the list empty.
  QList<int> out;
  for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
    if (!grid->TextMatrix(r, 0).trimmed().isEmpty()) out << r;
  return out;
}

// ---- Pricing ------------------------------------------------------------------------------

struct Prices {
  // `discount`, `s1` and `s2` are percentages taken off one after the other; `total` is the amount
  // for the whole quantity, which listPrices leaves at 0 for its caller to work out.
  double list = 0, discount = 0, s1 = 0, s2 = 0, total = 0;
};

// The article's list n: list 1 from tbArticoli, lists 2 to 4 from the article's supplier row of
// tbArtForn (the proposal's supplier first) when there is one.
Prices listPrices(int n, db::Recordset& article, const db::ConnectionPtr& articoli,
                  const QVariant& supplier) {
  // These values are the result for list 1 and also the fallback for a higher list when the
  // article has no row in tbArtForn.
  Prices p{fieldNumber(article, "PREZZ_LIST"), fieldNumber(article, "SCONTO"),
           fieldNumber(article, "SCONTO200"), fieldNumber(article, "SCONTO204"), 0};
  if (n <= 1) return p;
  const QString k = QString::number(n);
  // The list number selects the columns: list 2 reads PREZZ_LIS2, SCONTO2, SCONTO201 and
  // SCONTO205, list 4 reads PREZZ_LIS4, SCONTO4, SCONTO203 and SCONTO207. The CASE puts the row of
  // the proposal's supplier ahead of the others, which follow by SQZ, and just the first row is
  // read.
  QSqlQuery q = articoli->exec(
      QStringLiteral("SELECT PREZZ_LIS%1, SCONTO%1, SCONTO%2, SCONTO%3 FROM tbArtForn "
                     "WHERE NUMERO = ? ORDER BY CASE WHEN CODICE_CF = ? THEN 0 ELSE 1 END, SQZ")
          .arg(k, QString::number(199 + n), QString::number(203 + n)),
      {fieldValue(article, "NUMERO"), supplier.isNull() ? QVariant(0) : supplier});
  if (q.next())
    p = Prices{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
               q.value(3).toDouble(), 0};
  return p;
}

// The supplier's notes of a proposal when its planning names exactly one customer order: the
// notes kept for that customer win over the general ones (CODICE_CFC 0).
void supplierNotes(db::Recordset& row, const db::ConnectionPtr& mov, const db::ConnectionPtr& art,
                   db::RecordsetPtr& tracc, QString& note1, QString& note2) {
  // The window count runs after GROUP BY, so TOTREC is the number of different customer orders,
  // not of trace rows: three rows for order 10 give 1, rows for orders 10 and 11 give 2.
  tracc->Open(QStringLiteral("SELECT RIFORD, COUNT(*) OVER() AS TOTREC FROM tbTracc1 "
                             "WHERE SQZ = ? GROUP BY RIFORD"),
              mov, db::adOpenKeyset, db::adLockReadOnly, {fieldValue(row, "SQZ")});
  const bool one = !tracc->eof() && fieldNumber(*tracc, "TOTREC") == 1;
  const QVariant order = one ? fieldValue(*tracc, "RIFORD") : QVariant();
  // Closed before the early return, because the same recordset is opened again for the next
  // proposal.
  tracc->Close();
  if (!one) return;
  QSqlQuery c =
      mov->exec(QStringLiteral("SELECT CODICE_CF FROM tbMovOC WHERE NUMERO_DOC = ?"), {order});
  // On this and the other early returns the two notes keep what the caller put in them.
  if (!c.next()) return;
  // Sorting CODICE_CFC downwards puts a row kept for customer 57 before the general row with 0,
  // and the first row is the one used.
  QSqlQuery n = art->exec(QStringLiteral("SELECT NOTE1, NOTE2 FROM tbArtForn WHERE NUMERO = ? "
                                         "AND CODICE_CF = ? AND (CODICE_CFC = 0 OR CODICE_CFC = "
                                         "?) ORDER BY CODICE_CFC DESC"),
                          {fieldValue(row, "NUMERO"), fieldValue(row, "CODICE_CF"), c.value(0)});
  if (!n.next()) return;
  note1 = n.value(0).isNull() ? QString() : n.value(0).toString();
  note2 = n.value(1).isNull() ? QString() : n.value(1).toString();
}

// The initial values apply when there is no settings row to read.
struct Grouping {
  bool oneOrderPerSupplier = false;  // UNICOLANC
  int days = 3;                      // RAGGRUP
  bool byParentCode = false;         // RAGGCODP
};

// Once a settings row exists its values replace the defaults, so a null or missing RAGGRUP gives 0
// days there, not 3.
Grouping groupingOf(const db::RecordsetPtr& settings) {
  Grouping g;
  if (!settings || !settings->isOpen() || settings->eof() || settings->bof()) return g;
  g.oneOrderPerSupplier = fieldNumber(*settings, "UNICOLANC") != 0;
  g.days = int(fieldNumber(*settings, "RAGGRUP"));
  g.byParentCode = fieldNumber(*settings, "RAGGCODP") != 0;
  return g;
}

// A proposal without a delivery date counts as due on the login date. The result can still be an
// invalid date, which the section test in PianiffOF1 allows for.
QDate deliveryDate(db::Recordset& row) {
  const QString d = fieldText(row, "DATACONS").trimmed();
  return docengine::documentDate(d.isEmpty() ? core::session().DataLogin : d);
}

}  // namespace

// Works in two passes over the same recordset: the first saves prices, notes and suppliers, the
// second numbers the sections from the values saved. It opens no transaction and undoes nothing,
// so rows updated before a false return are left as written.
bool PianiffOF1(int priceList, int supplierMode, bool option, QWidget* caller,
                const db::RecordsetPtr& settings, const db::RecordsetPtr& proposals,
                db::RecordsetPtr tracc, db::RecordsetPtr suppliers) {
  QProgressBar* bar = progressBar();
  // The progress bar returns to 0 however the routine ends.
  struct BarReset {
    QProgressBar* bar;
    ~BarReset() {
      if (bar) bar->setValue(0);
    }
  } reset{bar};
  bool done = false;
  try {
    const core::Session& s = core::session();
    const db::ConnectionPtr art = openCatalog(s.PathDitta + QStringLiteral("ARTICOLI.mdf"));
    if (!art) return false;
    const db::ConnectionPtr mov = openCatalog(moviment());
    if (!mov) return false;
    const db::ConnectionPtr cli = openCatalog(s.PathDitta + QStringLiteral("CLIENTI.mdf"));
    if (!cli) return false;
    // Both pointers are parameters by value: a recordset created here does not reach the caller,
    // whose own pointer stays null.
    if (!tracc) tracc = db::Recordset::create();
    if (!suppliers) suppliers = db::Recordset::create();
    db::Recordset& rows = *proposals;
    if (bar) {
      bar->setMinimum(0);
      // The extra 1 keeps the maximum above the minimum when there are no proposals; a Qt progress
      // bar with both at 0 shows a busy animation instead.
      bar->setMaximum(int(rows.RecordCount()) + 1);
      bar->setValue(0);
    }
    // Pricing, row by row in the caller's order.
    auto article = db::Recordset::create();
    QString lastCode;
    // Forces the article read for the first row, whose code may be empty and would then equal the
    // initial `lastCode`.
    bool first = true;
    bool articleRead = false;
    int counter = 0;
    if (rows.RecordCount() > 0) rows.MoveFirst();
    for (; !rows.eof(); rows.MoveNext()) {
      if (bar) bar->setValue(++counter);
      // Starts from the row's own values, so a row that gets no list price is saved with the
      // figures it had.
      Prices p{fieldNumber(rows, "PREZZ_ACQU"), fieldNumber(rows, "SCON_RICAR"),
               fieldNumber(rows, "SCONTO1"), fieldNumber(rows, "SCONTO2"),
               fieldNumber(rows, "PREZZ_VEND")};
      QString note1, note2;
      const QString code = fieldText(rows, "CODICE");
      const bool unchanged = option && code.trimmed().isEmpty();
      if (!unchanged) {
        bool priced = false;
        // The article is read when the code differs from that of the last row looked up, so a run
        // of equal codes shares one read and one `articleRead` answer.
        const bool newArticle = first || code != lastCode;
        if (newArticle) {
          first = false;
          lastCode = code;
          if (article->isOpen()) article->Close();
          article->Open(QStringLiteral("SELECT * FROM tbArticoli WHERE CODICE = ?"), art,
                        db::adOpenKeyset, db::adLockReadOnly, {code});
          articleRead = !article->eof();
        }
        // An article that is not there: the row (and the rows of its code after it) stays.
        if (!articleRead) continue;
        if (newArticle) {
          if (priceList >= 1) {
            p = listPrices(priceList, *article, art, fieldValue(rows, "CODICE_CF"));
            const double x = fieldNumber(rows, "VALUTA");
            // Example with VALUTA 1, list price 10, discount 10 and quantity 5: (10 - 1) * 5 = 45.
            // With `s1` and `s2` both 10 this becomes 40.5 and then 36.45, because the second
            // percentage is taken from what the first one left. A null VALUTA or QUANTITA makes
            // the total 0.
            double t = (x * p.list - p.discount * x * p.list / 100) * fieldNumber(rows, "QUANTITA");
            t -= t * p.s1 / 100;
            t -= t * p.s2 / 100;
            p.total = t;
            priced = true;
          }
        }
        if (!priced) supplierNotes(rows, mov, art, tracc, note1, note2);
      }
      // Writing: the row is saved with its prices and notes (a row held elsewhere refuses).
      int flag = 0;
      // The row must be obtained before its fields are set; a refusal ends the whole run, not just
      // this row.
      if (core::BlockDBAdo(1, proposals, QString(), flag) != 0) return false;
      rows.field("PREZZ_ACQU") = p.list;
      rows.field("SCON_RICAR") = p.discount;
      rows.field("SCONTO1") = p.s1;
      rows.field("SCONTO2") = p.s2;
      rows.field("PREZZ_VEND") = p.total;
      rows.field("NOTE1") = note1;
      rows.field("NOTE2") = note2;
      // The article is known to be read here: with `option` off no row counts as unchanged, and a
      // row whose article is missing was skipped above.
      if (supplierMode == 1 && !option) {
        rows.field("CODICE_CF") = 0;
        if (articleRead) rows.field("CODICE_CF") = fieldValue(*article, "CODICE_CF");
      }
      rows.Update();
    }
    if (article->isOpen()) article->Close();

    // Sections: consecutive proposals of one supplier (and parent code) whose delivery dates
    // lie within the grouping days of the section's first one.
    const Grouping g = groupingOf(settings);
    auto* grid = core::child<platform::ui::FlexGrid>(caller, QStringLiteral("FGrid1"));
    if (grid->Cols() < 4) grid->setCols(4);
    // Leaves exactly one blank data line. The first section fills it and later sections add lines
    // below it.
    grid->setRows(grid->FixedRows() + 1);
    for (int c = 0; c < grid->Cols(); ++c) grid->setTextMatrix(grid->FixedRows(), c, QString());
    // The first pass may have changed suppliers, and sections are built from neighbouring rows, so
    // the rows are read again before they are grouped.
    rows.Requery();
    int section = 0;
    // These three hold the values of the section's first row and do not move on as further rows
    // join.
    QVariant secSupplier;
    QString secParent;
    QDate secDate;
    QVariant current;  // the supplier read last
    QString currentName;
    bool currentFound = false;
    if (rows.RecordCount() > 0) rows.MoveFirst();
    for (; !rows.eof(); rows.MoveNext()) {
      const QVariant supplier = fieldValue(rows, "CODICE_CF");
      const QString parent = fieldText(rows, "CODICE1");
      const QDate date = deliveryDate(rows);
      // The first row has no section to join, so it opens section 1.
      bool joins = section > 0;
      // With `option` on, a proposal without a code skips the three tests and joins the current
      // section whatever its supplier, parent code or date.
      if (joins && !(option && fieldText(rows, "CODICE").trimmed().isEmpty())) {
        // Compared as numbers, so a null supplier and supplier 0 belong together.
        if (supplier.toLongLong() != secSupplier.toLongLong()) joins = false;
        if (g.byParentCode && parent.trimmed() != secParent.trimmed()) joins = false;
        // The distance is counted from the section's first row. With 3 days and a first delivery
        // on the 1st, the 4th still joins and the 5th opens a new section, even if the row before
        // it was due on the 4th. An earlier date gives a negative distance and joins; an invalid
        // date on either side skips the test.
        if (!g.oneOrderPerSupplier && secDate.isValid() && date.isValid() &&
            secDate.daysTo(date) > g.days)
          joins = false;
      }
      if (!joins) {
        ++section;
        secSupplier = supplier;
        secParent = parent;
        secDate = date;
        // A new section caused by the date or the parent code alone keeps the same supplier, whose
        // name is then reused without another query.
        if (!currentFound || current.toLongLong() != supplier.toLongLong()) {
          if (suppliers->isOpen()) suppliers->Close();
          suppliers->Open(
              QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbFornitori WHERE CODICE = ?"), cli,
              db::adOpenKeyset, db::adLockReadOnly, {supplier.isNull() ? QVariant(0) : supplier});
          current = supplier;
          currentFound = !suppliers->eof();
          currentName = currentFound ? fieldText(*suppliers, "NOMINATIVO") : QString();
        }
        // A section needs a supplier that exists in tbFornitori. The run stops at the first one
        // missing; sections numbered before it keep their SEZ and their grid lines.
        if (!currentFound) {
          Dialogs::msgBox(core::DizionMsg(193) + " [" + core::DizionMsg(1099) + ": " +
                              fieldText(rows, "CODICE") + "/" +
                              QString::number(supplier.toLongLong()) + "]",
                          platform::ui::vbInformation, QStringLiteral("Zumel"));
          return false;
        }
        // The column order is a contract with PianiffOF2, which reads the supplier from column 0,
        // the parent code from 2 and the section from 3. The parent code is left blank unless
        // grouping by it is on, and PianiffOF2 then selects without it.
        const QString line = QString::number(supplier.toLongLong()) + '\t' + currentName + '\t' +
                             (g.byParentCode ? parent : QString()) + '\t' +
                             QString::number(section);
        if (section == 1) {
          const QStringList cells = line.split('\t');
          for (int c = 0; c < cells.size(); ++c)
            grid->setTextMatrix(grid->FixedRows(), c, cells[c]);
        } else {
          core::addCallerGridLine(caller, QStringLiteral("FGrid1"), line);
        }
      }
      // Written on each row, whether it opened the section or joined it, because PianiffOF2 finds
      // the proposals of a grid line through SEZ.
      if (core::AggRecAdo(1, proposals, QStringLiteral("SEZ"), section) != 0) return false;
    }
    // Also reached with no proposals at all: the result is then true and the grid holds its blank
    // line.
    done = true;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. PianiffOF1()"));
    done = false;
  }
  return done;
}

namespace {

// The supplier's values of a new order's header.
void supplierValues(db::Recordset& h, db::Recordset& f, const db::ConnectionPtr& varie) {
  // Copies one column under its header name. A column the header table lacks is skipped; a value
  // the supplier row lacks is written as null.
  const auto from = [&](const char* to, const char* col) { putField(h, to, fieldValue(f, col)); };
  from("NOMIN_CF", "NOMINATIVO");
  for (const char* c :
       {"PREZZ_LIST", "ALIQCOD",    "ALIQIVA",  "PERC_IVA", "PERC_IND", "VALUTA",   "FAX",
        "PERS_RIF",   "SPEDIZIONE", "PORTO",    "RESA",     "GARANZIA", "BANCAINC", "CODICE_PAG",
        "BOLLI",      "INCASSO",    "VARIE",    "FORZALIQ", "SCONTO",   "SCONTO1",  "FATTMAGG",
        "FATMLT",     "PCPART",     "RITENUTA", "ESTERO",   "GESTPART"})
    from(c, c);
  from("INDIRIZ_CF", "INDIRIZZO");
  from("LOCALIT_CF", "LOCALITA");
  from("PROVINC_CF", "PROVINCIA");
  from("CAP_CF", "CAP");
  from("PARTIVA_CF", "PART_IVA");
  // The payment type is not kept with the supplier: it is looked up through the supplier's payment
  // code, and is null when that code is not in tbPagam.
  QSqlQuery t = varie->exec(QStringLiteral("SELECT TIPO FROM tbPagam WHERE CODICE_PAG = ?"),
                            {fieldValue(f, "CODICE_PAG")});
  putField(h, "TIPO", t.next() ? t.value(0) : QVariant());
  // Keeps the first five characters; with a null source the header column is not touched.
  if (!fieldValue(f, "VAR2").isNull()) putField(h, "ABI", fieldText(f, "VAR2").left(5));
  if (!fieldValue(f, "VAR22").isNull()) putField(h, "CAB", fieldText(f, "VAR22").left(5));
  // Both start at 0 and change just for a supplier whose ISO is filled and is not "IT". ISO "DE"
  // with CEE 1 gives CEE 1 and CODCAUSINT 1; with CEE 0 both stay 0.
  putField(h, "CEE", 0);
  putField(h, "CODCAUSINT", 0);
  const QVariant iso = fieldValue(f, "ISO");
  if (!iso.isNull() && iso.toString().trimmed() != QLatin1String("IT")) {
    putField(h, "CEE", fieldValue(f, "CEE"));
    if (fieldNumber(f, "CEE") != 0) putField(h, "CODCAUSINT", 1);
  }
}

// The customer of a planning (that of its first customer order), its e-mail address marked for
// supplier orders and the number prefix of its zone.
// A step that failed after its own report: the run stops there.
struct Stopped {};

// An empty field means that nothing was found: PianiffOF2 then writes an empty NOTE1 or puts no
// prefix before the number.
struct PlanningCustomer {
  QString email;
  QString prefix;
};

// Follows the planning to its lowest customer order number, that order to its customer, and the
// customer to address and zone. A missing link on the way to the customer returns both fields
// empty.
PlanningCustomer planningCustomer(const QVariant& planning, const db::ConnectionPtr& mov,
                                  const db::ConnectionPtr& cli, const db::ConnectionPtr& varie) {
  PlanningCustomer out;
  QSqlQuery o = mov->exec(QStringLiteral("SELECT RIFORD, COUNT(*) OVER() AS TOTREC FROM tbTracc1 "
                                         "WHERE CODPIAN = ? GROUP BY RIFORD ORDER BY RIFORD"),
                          {planning});
  if (!o.next()) return out;
  QSqlQuery c =
      mov->exec(QStringLiteral("SELECT CODICE_CF FROM tbMovOC WHERE NUMERO_DOC = ?"), {o.value(0)});
  if (!c.next()) return out;
  // The left join keeps the customer's row even without any e-mail row, so the zone can still be
  // read.
  QSqlQuery m = cli->exec(QStringLiteral("SELECT ZONA, RIFORDF, EMAIL FROM tbClienti LEFT JOIN "
                                         "tbEmailC ON tbClienti.CODICE = tbEmailC.CODICE WHERE "
                                         "tbClienti.CODICE = ? ORDER BY RIFORDF DESC"),
                          {c.value(0)});
  QString zone;
  bool first = true;
  while (m.next()) {
    // The rows differ in their e-mail part but repeat the same customer, so the zone is taken from
    // the first one.
    if (first) zone = m.value(0).toString();
    first = false;
    // A marked row with a blank address is passed over and the search goes on to the next.
    if (m.value(1).toInt() != 0 && !m.value(2).toString().trimmed().isEmpty()) {
      out.email = m.value(2).toString().trimmed();
      break;
    }
  }
  QSqlQuery z = varie->exec(QStringLiteral("SELECT PREFIX FROM tbZone WHERE XXX = ? AND PREFIX IS "
                                           "NOT NULL AND RTrim(PREFIX) <> ''"),
                            {zone});
  if (z.next()) out.prefix = z.value(0).toString().trimmed();
  return out;
}

// Deletes the current order of `head` when it has no rows; a failure here leaves it.
}  // namespace

// The checks and openings before the loop return false with no order written. In the loop a grid
// line goes through number, header, conversion and commit in that order; the first failure ends
// the run with false, while orders committed for earlier lines remain.
bool PianiffOF2(QWidget* caller, const QString& suffix, int numbering, const QString& format,
                int numberStart, int notes, db::DataControl* header, db::DataControl* proposals,
                db::RecordsetPtr tracc) {
  // Goes into the error message, so it has to be changed before the work it names begins.
  QString step = QStringLiteral("Open db(s) ...");
  bool looped = false;
  bool done = false;
  // Declared outside the try, so the engine still exists while the header recordset is closed at
  // the end.
  std::unique_ptr<docengine::ConversionEngine> engine;
  try {
    const core::Session& s = core::session();
    auto* grid = core::child<platform::ui::FlexGrid>(caller, QStringLiteral("FGrid1"));
    const QList<int> lines = gridLines(grid);
    if (lines.isEmpty()) {
      Dialogs::msgBox(core::DizionMsg(145), platform::ui::vbInformation, QStringLiteral("Zumel"));
      return false;
    }
    const QString sfx = suffix.trimmed();
    // The suffix becomes part of table names, which cannot be bound as parameters, so it must pass
    // this test before any SQL is built. "OF" gives tbMovOF, tbMovvOF and tbTraccOrdOF.
    if (!db::sql::isIdentifier(sfx)) throw std::invalid_argument("invalid order kind");
    const QString headTable = QStringLiteral("tbMov") + sfx;
    const QString rowTable = QStringLiteral("tbMovv") + sfx;
    const db::ConnectionPtr mov = openCatalog(moviment());
    if (!mov) return false;
    const db::ConnectionPtr varie = openCatalog(s.PathAltro + QStringLiteral("VARIE.mdf"));
    if (!varie) return false;
    const db::ConnectionPtr cli = openCatalog(s.PathDitta + QStringLiteral("CLIENTI.mdf"));
    if (!cli) return false;
    auto targetRows = db::Recordset::create();
    // LIMIT 0 reads no rows: the recordset brings just the columns of the row table to the
    // conversion.
    targetRows->Open(QStringLiteral("SELECT * FROM ") + rowTable + " LIMIT 0", mov);
    if (!tracc) {
      tracc = db::Recordset::create();
      tracc->Open(QStringLiteral("SELECT * FROM tbTraccOrd") + sfx + " LIMIT 0", mov);
    }
    // Required for either kind of order, though its text is written in "OF" headers alone.
    QSqlQuery causal =
        varie->exec(QStringLiteral("SELECT DESC_CAUS FROM tbCausaliMg WHERE CODICE_CAUS = 9"));
    if (!causal.next()) {
      Dialogs::msgBox(core::DizionMsg(254), platform::ui::vbInformation, QStringLiteral("Zumel"));
      return false;
    }
    const QString causalText = causal.value(0).toString().trimmed();

    // The hidden article window, and the caller's header list on the kind's newest order.
    engine = std::make_unique<docengine::ConversionEngine>();
    if (engine->ApriSeekA(QString(), QString(), 0, nullptr) != 0) return false;
    {
      db::ConnectionPtr cn = mov;
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(
              caller, header, moviment(),
              QStringLiteral("SELECT * FROM ") + headTable + " ORDER BY NUMERO_DOC DESC LIMIT 1",
              cn, rs) != 0)
        return false;
      header->setRecordset(rs);
    }
    db::DataControl* datForn = core::dataControl(caller, QStringLiteral("DatForn"));
    db::DataControl* datPiano = core::dataControl(caller, QStringLiteral("DatPiano"));
    const QVariant planning = datPiano->recordset()->field("CODICE").Value();
    const QString orderDate =
        core::child<platform::ui::MaskEdBox>(caller, QStringLiteral("MaskEdBox1"))->Text();
    platform::ui::Tool& depositTool =
        core::callerTool(caller, QStringLiteral("ActiveBar22"), QStringLiteral("Principale"),
                         QStringLiteral("Deposito"));
    const int deposit = depositTool.listIndex();
    const bool bySequence = core::child<QCheckBox>(caller, QStringLiteral("Check14"))->isChecked();

    // Each supplier's order, header and rows, is written in one transaction on the article
    // catalog with the orders' catalog attached, which the conversion joins: a run that stops
    // there (a refusal, a failure, the program ended) leaves no order without its rows.
    const QString movCatalog = mov->DefaultDatabase();
    const db::ConnectionPtr run = db::Connection::create();
    run->Open(engine->DatSeekA->ConnectionString());
    run->ensureAttached(movCatalog);
    if (s.FiscMg && s.CnFiscMg) run->ensureAttached(s.CnFiscMg->DefaultDatabase());
    // The name of the header table as seen from `run`. Headers must be written under this name on
    // `run`; a write through `mov` would be outside the transaction.
    const QString headOnRun = db::TransactionScope::tableOn(*run, movCatalog, headTable);
    // Opened before any transaction: opening it writes this workstation's presence.
    core::lockRegistryFor(run);

    step = QStringLiteral("Starting loop ...");
    looped = true;
    bool customerRead = false;
    PlanningCustomer customer;
    for (const int line : lines) {
      // Reads back what PianiffOF1 listed; the name in column 1 is for display.
      const qlonglong supplier = grid->TextMatrix(line, 0).trimmed().toLongLong();
      const QString parent = grid->TextMatrix(line, 2).trimmed();
      const int section = grid->TextMatrix(line, 3).trimmed().toInt();
      const QString code = QString::number(supplier);
      step = QStringLiteral("Create Order (") + code + ") ...";
      auto forn = db::Recordset::create();
      forn->Open(QStringLiteral("SELECT * FROM tbFornitori WHERE CODICE = ?"), cli,
                 db::adOpenKeyset, db::adLockReadOnly, {supplier});
      datForn->setRecordset(forn);

      // The number of the series.
      QString key = numberStart > 0 ? QStringLiteral("NUMERO_DOC*") + QString::number(numberStart)
                                    : QStringLiteral("NUMERO_DOC");
      QString series = QStringLiteral("NUMEROBIS");
      int packages = 0;
      QString date;
      const qlonglong next = docengine::RifRec00(mov->ConnectionString(), headTable, key, series,
                                                 packages, date, 0, -1);
      if (next == 0) throw Stopped{};

      // The header.
      db::TransactionScope tx(run);
      const db::RecordsetPtr h = db::Recordset::create();
      // The condition matches nothing, so the recordset opens empty and what is saved through it
      // is a new order.
      h->Open(QStringLiteral("SELECT * FROM ") + headOnRun + QStringLiteral(" WHERE 1 = 0"), run,
              db::adOpenKeyset, db::adLockOptimistic);
      int flag = 0;
      if (core::BlockDBAdo(2, h, QString(), flag) != 0) throw Stopped{};
      // This numbering has its number already and fills NUMERO before the first save. With `key`
      // "A" and `next` 15 the number is "A15"; without a start position it is "15", which
      // ElabFrmNm may pad. The other numbering has to wait for the order's key.
      if (numbering == 1) {
        h->field("NUMERO") = (numberStart > 0 ? QString(key + QString::number(next)).left(15)
                                              : QString::number(next));
        ElabFrmNm(format, h);
      }
      h->field("NUMEROBIS") = series;
      h->field("DATA") = orderDate;
      h->field("DATACONS") = orderDate;
      h->field("CODICE_CF") = supplier;
      if (sfx == QLatin1String("OF")) {
        h->field("CODICE_CAUS") = -1;
        h->field("DESC_CAUS") = causalText;
        h->field("TIPO_CAUS") = QStringLiteral("X");
        h->field("CLFR_CAUS") = QStringLiteral("F");
      } else {
        h->field("CODICE_CAUS") = -11;
        h->field("TIPO_CAUS") = QStringLiteral("P");
        h->field("CLFR_CAUS") = QString();
      }
      h->field("NOTE") = core::DizionMsg(1081);
      h->field("RICARSCON") = 1;
      h->field("VALUTA") = s.ValutaPrdf;
      h->field("CAMBIO") = 1;
      h->field("NUMDEC") = s.NumDec;
      h->field("COLLPES1") = s.AutoColPes ? -1 : 0;
      // A negative index, meaning no choice in the combo, is stored as 0.
      h->field("DEPOSITO") = deposit < 0 ? 0 : deposit;
      // Comes after the general values on purpose of order: the supplier's VALUTA replaces the
      // session's, which remains just when the supplier row is not found.
      if (!forn->eof()) supplierValues(*h, *forn, varie);
      h->Update();
      // The key is read after the save; it serves as the number when `numbering` is 0 and reopens
      // the header for the conversion.
      const QVariant doc = h->field("NUMERO_DOC").Value();

      // The section's proposals, by delivery date and code or by proposal.
      QString sql = QStringLiteral(
          "SELECT * FROM tbOrdForn WHERE CODPIAN = ? AND ELAB = 0 AND CODICE_CF = ?");
      QVariantList params{planning, supplier};
      if (!parent.isEmpty()) {
        sql += QStringLiteral(" AND CODICE1 = ?");
        params << parent;
      }
      sql += QStringLiteral(" AND SEZ = ?");
      params << section;
      sql += bySequence ? QStringLiteral(" ORDER BY SQZ")
                        : QStringLiteral(" ORDER BY ") + docengine::dateSql("DATACONS") +
                              QStringLiteral(", CODICE");
      auto rows = db::Recordset::create();
      rows->Open(sql, mov, db::adOpenKeyset, db::adLockOptimistic, params);
      proposals->setRecordset(rows);
      const bool hasRows = !rows->eof();
      int perfcorr = 0;
      if (hasRows) {
        perfcorr = int(fieldNumber(*rows, "PERFCORR"));
        // The order takes the delivery date of its first proposal: the earliest one when sorted by
        // date, or that of the lowest SQZ when sorted by proposal.
        h->field("DATACONS") = rows->field("DATACONS").Value();
        // The planning is the same for the whole run, so its customer is read once, at the first
        // line that has proposals.
        if (!customerRead) {
          customerRead = true;
          customer = planningCustomer(planning, mov, cli, varie);
        }
      }
      if (numbering == 0) {
        h->field("NUMERO") = QString::number(doc.toLongLong());
        ElabFrmNm(format, h);
      }
      if (customerRead) {
        putField(*h, "NOTE1", customer.email);
        // The zone prefix takes the place of the leading `key` characters: "A15" with `key` "A"
        // and prefix "N" becomes "N15". Without a start position it goes in front, so "000015"
        // becomes "N000015", cut at 15 characters.
        if (numbering == 1 && !customer.prefix.isEmpty()) {
          const QString n = fieldText(*h, "NUMERO").trimmed();
          h->field("NUMERO") =
              QString(customer.prefix + (numberStart > 0 ? n.mid(key.size()) : n)).left(15);
        }
      }
      // The fields set since the first save may have opened a new edit; with none pending there is
      // nothing to save.
      if (h->EditMode() != db::adEditNone) h->Update();

      // The proposals become the order's rows through the conversion engine.
      step = QStringLiteral("Create list (") + code + ") ...";
      auto head = db::Recordset::create();
      // Read again by key, so that the conversion gets a recordset standing on this order, and
      // through `run`, whose transaction holds the header not yet committed.
      head->Open(QStringLiteral("SELECT * FROM ") + headOnRun + " WHERE NUMERO_DOC = ?", run,
                 db::adOpenKeyset, db::adLockOptimistic, {doc});
      header->setRecordset(head);
      // An empty trace list given to the conversion under the name DatTracc. `source` keeps a
      // plain pointer to it, so it must live until MovInvv returns.
      db::DataControl traced(nullptr, QStringLiteral("DatTracc"));
      auto planned = db::Recordset::create();
      planned->Open(QStringLiteral("SELECT * FROM tbTracc1 LIMIT 0"), mov);
      traced.setRecordset(planned);
      docengine::ConversionSource source;
      source.DatMov = header;
      source.DatMovv = proposals;
      source.DatTracc = &traced;
      source.Caption = caller->windowTitle();
      source.Tag = QStringLiteral("Pianificazione");
      source.vrf = QStringLiteral("7");
      source.DepositoTool = true;
      source.Deposito = depositTool.items();
      docengine::ConversionSource* frmX = &source;
      // MovInvv gets these separate variables, so `mov` and `head` still point to the same objects
      // in the lines that follow.
      db::ConnectionPtr target = mov;
      db::RecordsetPtr targetHead = head;
      int mode = 2;
      // A conversion that stops rolls the order's header back with it (the orders made before
      // it stay).
      if (engine->MovInvv(mode, frmX, target, targetHead, targetRows, rowTable, tracc, 1, perfcorr,
                          QStringLiteral("7"), notes, 0, 0) != 0)
        throw Stopped{};
      if (head->EditMode() != db::adEditNone) head->Update();
      // The order starts open.
      if (core::AggRecAdo(1, head, QStringLiteral("RUNDOC"), 0) != 0) throw Stopped{};
      tx.commit();
    }
    step = QStringLiteral("End operations ...");
    grid->setRow(grid->FixedRows());
    done = true;
  } catch (const Stopped&) {
    done = false;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. PianiffOF2() - Sect. ") + step);
    done = false;
  }
  // Once the loop was entered, the caller's header control ends with a closed recordset, after
  // success as after failure. A pending edit is cancelled first, and an exception while closing is
  // dropped so that it does not change the result.
  if (looped && header && header->recordset() && header->recordset()->isOpen()) {
    try {
      if (header->recordset()->EditMode() != db::adEditNone) header->recordset()->CancelUpdate();
      header->recordset()->Close();
    } catch (const std::exception&) {
    }
  }
  return done;
}

// Sets the field without saving it: the caller must call Update. An exception is reported and goes
// no further, so the order continues with the number it had.
void ElabFrmNm(const QString& format, const db::RecordsetPtr& header) {
  try {
    if (format.trimmed().isEmpty()) return;
    const QString current = fieldText(*header, "NUMERO").trimmed();
    // The length is compared with the whole format, separators included.
    if (current.size() > format.size()) return;
    if (!format.startsWith(QLatin1Char('0'))) return;
    // The digit places of the format are filled from the right; a text that is not a number
    // keeps its characters.
    bool isNumber = false;
    const qlonglong n = current.toLongLong(&isNumber);
    QString out = current;
    if (isNumber) {
      // Going through the number drops leading zeros, so "0012" is formatted as 12.
      QString digits = QString::number(n);
      out.clear();
      // Example: 1234 with "000/00" places 4 and 3, copies the slash, places 2 and 1 and fills the
      // last place with 0, giving "012/34". A "#" with no digit left adds nothing, so 5 with "0##"
      // gives "05".
      for (qsizetype i = format.size() - 1; i >= 0; --i) {
        const QChar f = format.at(i);
        if (f == u'0' || f == u'#') {
          if (!digits.isEmpty()) {
            out.prepend(digits.back());
            digits.chop(1);
          } else if (f == u'0') {
            out.prepend(u'0');
          }
        } else {
          out.prepend(f);
        }
      }
      // Digits that found no place go in front instead of being lost: 123456 with "000/00" gives
      // "1234/56".
      out.prepend(digits);
    }
    header->field("NUMERO") = out.left(15).trimmed();
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabFrmNm"));
  }
}

}  // namespace orders
