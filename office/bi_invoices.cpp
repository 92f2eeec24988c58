// The analyses of invoice rows: 1 and 13 (ElabOpt1_13) and 12 (ElabOpt12) copy the rows of
// the sales ("FV") and accompanying ("AC") invoices of a range of years, one pass per kind and
// year, each pass below the previous; 4 (ElabOpt4) copies the rows of one kind within a date
// range, narrowed by the article categories.
#include <QCheckBox>
#include <QComboBox>
#include <functional>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "office/bi_common.h"
#include "office/frmStatBI.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/office/xlsx.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"

namespace office::bi {

namespace {

namespace db = platform::db;
using platform::office::XlsxSheet;
using platform::office::XlsxWorkbook;

// The query of one pass, for the kind and year suffix T ("FV23") and the four-digit year.
using PassQuery = std::function<QString(const QString& t, int year)>;

// The category name of a code column of tbArticoli.
QString categoryName(const QString& column, const QString& as) {
  // A subquery in place of a join: a code without a tbSettori row gives an empty name and the
  // invoice row stays. It also lets one SELECT look up three names in the same table.
  return QStringLiteral("(SELECT XXX FROM ") + catalog(QStringLiteral("VARIE")) +
         QStringLiteral(".tbSettori WHERE tbArticoli.") + column +
         QStringLiteral(" = CODICE) AS ") + as;
}

// The bill-of-materials cost of an article with a bill, 0 without one.
QString billCost(const QString& column, const QString& as) {
  // There is no ELSE, so a DIST other than '0' or '1', or a missing article, gives NULL and not 0.
  return QStringLiteral(
             " CASE WHEN tbArticoli.DIST = '0' THEN 0 WHEN tbArticoli.DIST = '1' THEN "
             "tbDist.") +
         column + QStringLiteral(" END AS ") + as;
}

}  // namespace

// Builds the query of analysis 1. With t "FV23" the headers come from tbMovFV23 and the rows from
// tbMovvFV23, joined by NUMERO_DOC. The inner joins leave out rows whose customer or article is
// not found, and the WHERE those without an article code. The order of the columns is the order in
// the sheet, where the block of customer columns stands twice.
QString invoiceRowsSql(const QString& t, int year) {
  const QString h = QStringLiteral("tbMov") + t;
  const QString r = QStringLiteral("tbMovv") + t;
  const QString customer = h + QStringLiteral(
                                   ".CODICE_CF, NOMIN_CF, rtrim(tbClienti.NAZIONE), "
                                   "rtrim(tbClienti.TIPANA), rtrim(tbClienti.ZONA), ");
  // The second column is a number made of two characters of DATA, from position 1 for the US and 3
  // elsewhere: "031523" and "150323" both give 3, the month.
  return QStringLiteral("SELECT ") + QString::number(year) + QStringLiteral(", CAST(substr(") + h +
         QStringLiteral(".DATA, ") +
         (core::session().IsoPaese == QLatin1String("US") ? QStringLiteral("1")
                                                          : QStringLiteral("3")) +
         QStringLiteral(", 2) AS INTEGER), ") + customer + customer + h +
         QStringLiteral(".CODICE_AG, ") + h + QStringLiteral(".CODICE_AG1, ") + r +
         QStringLiteral(".CODICE, ") + r + QStringLiteral(".DESCRIZION, ") + r +
         QStringLiteral(".UNITA_MIS1, ") + r + QStringLiteral(".QUANTITA, ") + r +
         QStringLiteral(".PREZZ_VEND, tbArticoli.CODICE_CAT, ") +
         categoryName(QStringLiteral("CODICE_CAT"), QStringLiteral("CT1")) +
         QStringLiteral(", tbArticoli.CODICE_CATT1, ") +
         categoryName(QStringLiteral("CODICE_CATT1"), QStringLiteral("CT2")) +
         QStringLiteral(", tbArticoli.CODICE_CATT2, ") +
         categoryName(QStringLiteral("CODICE_CATT2"), QStringLiteral("CT3")) +
         QStringLiteral(" FROM ") + h + QStringLiteral(" INNER JOIN ") +
         catalog(QStringLiteral("CLIENTI")) + QStringLiteral(".tbClienti ON ") + h +
         QStringLiteral(".CODICE_CF = tbClienti.CODICE INNER JOIN ") + r + QStringLiteral(" ON ") +
         h + QStringLiteral(".NUMERO_DOC = ") + r + QStringLiteral(".NUMERO_DOC INNER JOIN ") +
         catalog(QStringLiteral("ARTICOLI")) +
         QStringLiteral(".tbArticoli ON tbArticoli.CODICE = ") + r +
         QStringLiteral(".CODICE WHERE ") + r + QStringLiteral(".CODICE IS NOT NULL AND rtrim(") +
         r + QStringLiteral(".CODICE) <> '' ORDER BY ") + h + QStringLiteral(".NUMERO, ") + r +
         QStringLiteral(".SQZ");
}

// Runs one query and writes its rows from column A of the given row down. Without a sheet nothing
// is written but the count is still returned, which is how a simulation learns its number of rows.
// The count is taken before the recordset is closed.
int copyPass(const db::ConnectionPtr& cn, const QString& sql, XlsxSheet* sheet, int row) {
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenStatic, db::adLockReadOnly);
  const int count = rs->visibleRowCount();
  if (count > 0 && sheet) copyFromRecordset(*sheet, *rs, row, 1);
  rs->Close();
  return count;
}

namespace {

// Analyses 13 and 12: the rows with their bill-of-materials costs; 12 keeps only the articles
// with a first subcategory and shows it.
QString costRowsQuery(const QString& t, int year, bool subcategory) {
  // The flag changes both the columns and the joins. Without it there are 12 columns, and rows
  // whose article is unknown stay, with empty costs. With it there are 14, and a row needs an
  // article as well as a tbSettori entry for its CODICE_CATT1.
  const QString h = QStringLiteral("tbMov") + t;
  const QString r = QStringLiteral("tbMovv") + t;
  const QString articles = catalog(QStringLiteral("ARTICOLI"));
  QString sql = QStringLiteral("SELECT ") + QString::number(year) + QStringLiteral(", ") +
                dateShown(h + QStringLiteral(".DATA")) + QStringLiteral(" AS DATA, ") + h +
                QStringLiteral(".NOMIN_CF, ") + r + QStringLiteral(".CODICE, ") + r +
                QStringLiteral(".DESCRIZION, ");
  if (subcategory)
    sql += QStringLiteral("tbArticoli.CODICE_CATT1, tbSettori.XXX, tbSettori.SOTTOCATEGORIA, ");
  sql += r + QStringLiteral(".QUANTITA, ") + r + QStringLiteral(".PREZZ_SCONT, (") + r +
         QStringLiteral(".QUANTITA * ") + r + QStringLiteral(".PREZZ_SCONT) AS TotQta,") +
         billCost(QStringLiteral("COST_MAT"), QStringLiteral("T_MTR")) + u',' +
         billCost(QStringLiteral("COST_LAV"), QStringLiteral("T_TSK")) +
         QStringLiteral(", tbDist.PREZZ_VEN1");
  // The selling price closes the row in analysis 13 only, though the WHERE below tests it for
  // both.
  if (!subcategory) sql += QStringLiteral(", ") + r + QStringLiteral(".PREZZ_VEND");
  const QString join = subcategory ? QStringLiteral(" INNER JOIN ") : QStringLiteral(" LEFT JOIN ");
  sql += QStringLiteral(" FROM ") + h + QStringLiteral(" INNER JOIN ") + r +
         QStringLiteral(" ON ") + h + QStringLiteral(".NUMERO_DOC = ") + r +
         QStringLiteral(".NUMERO_DOC") + join + articles + QStringLiteral(".tbArticoli ON ") + r +
         QStringLiteral(".CODICE = tbArticoli.CODICE");
  if (subcategory)
    sql += QStringLiteral(" INNER JOIN ") + catalog(QStringLiteral("VARIE")) +
           QStringLiteral(".tbSettori ON tbArticoli.CODICE_CATT1 = tbSettori.CODICE");
  // The bill is joined loosely in both cases, so articles without one keep their rows. The price
  // test drops rows priced 0 and also those with a NULL price, as a comparison with NULL is not
  // true.
  sql += QStringLiteral(" LEFT JOIN ") + articles + QStringLiteral(".tbDist ON ") + r +
         QStringLiteral(".CODICE = tbDist.CODICE WHERE ") + r +
         QStringLiteral(".PREZZ_VEND <> 0 ORDER BY ") + r + QStringLiteral(".NUMERO_DOC, ") + r +
         QStringLiteral(".SQZ");
  return sql;
}

// Text that is not a number gives 0.
int comboYear(const QComboBox* combo) { return combo->currentText().trimmed().toInt(); }

// The year passes: kind "FV" (when "Fatture Vendita" is ticked) and then "AC" (when
// "Fatture Accompagnatorie" is), each from the "from" year to the "to" year, every pass
// copied at column A of the next free row. The row counter ends as the number of rows written,
// wherever XX1 starts.
bool runYearPasses(frmStatBI& w, const QString& procedure, XlsxWorkbook* workbook,
                   XlsxSheet*& sheet, bool simulation, double& rows, const PassQuery& query) {
  // Declared outside the try so that the handler can close it.
  db::ConnectionPtr cn;
  try {
    w.logLine(QStringLiteral("Starting process ") + procedure + QStringLiteral("()"));
    w.logLine(QStringLiteral("Deleting Excel® data ..."));
    // The old data has to go before the first pass writes. A simulation leaves the workbook alone
    // but runs the same queries and counts their rows.
    if (!simulation && !AzzeraDati(w, workbook, sheet)) return false;
    w.logLine(QStringLiteral("Opening database(s) ..."));
    // Without "Fatture Vendita" the run starts at "AC", whatever the other box says.
    QString kind = w.Check1->isChecked() ? QStringLiteral("FV") : QStringLiteral("AC");
    const int from = comboYear(w.Combo3);
    const int to = comboYear(w.Combo4);
    int year = from;
    QString t = kind + yearSuffix(QString::number(year));
    db::RecordsetPtr probe;
    // LIMIT 0 reads no rows: the query opens the connection that the passes share and shows that
    // the table of the first pass exists. The tables of later years are first touched in the loop,
    // where a missing one ends in the handler below.
    if (core::ApriDBAdo(
            nullptr, nullptr, core::session().PathDitta + QStringLiteral("FATTURE.mdf"),
            QStringLiteral("SELECT NUMERO_DOC FROM tbMov") + t + QStringLiteral(" LIMIT 0"), cn,
            probe) != 0)
      return false;
    // Dropping the first character turns "A5" into 5, so XX1 needs a column of one letter. The
    // letter itself is not used, as the copy goes to column A.
    const int first = w.rowValue(QStringLiteral("XX1")).toString().trimmed().mid(1).toInt();
    // During the loop this is the next free row, not a count. Starting at 5, passes of 10 and 20
    // rows move it to 15 and 35, and taking off the 5 at the end leaves 30.
    rows = first;
    for (;;) {
      w.logLine(QStringLiteral("Loop data ... [") + t + u']');
      const QString sql = query(t, year);
      logQuery(w, sql);
      const int at = int(rows);
      const int count = copyPass(cn, sql, simulation ? nullptr : sheet, at);
      if (count > 0)
        w.logLine(QStringLiteral("Transfering data ... [") + t + QStringLiteral("/A") +
                  QString::number(at) + u']');
      // Only the first year of a kind has to have rows. For 2021 to 2023 an empty 2021 ends the
      // run, while an empty 2022 adds nothing and the loop goes on.
      if (year == from && count == 0) {
        // Kept as designed: rows of an earlier kind stay in the workbook, which is saved.
        information(core::DizionMsg(145));
        cn->Close();
        return false;
      }
      rows += count;
      // With both boxes ticked, 2021 to 2022 runs as FV21, FV22, AC21, AC22. The test comes after
      // the pass, so the first year is read even when the "to" year is earlier.
      if (year + 1 > to) {
        if (kind == QLatin1String("AC") || !w.Check2->isChecked()) {
          rows -= first;
          cn->Close();
          return true;
        }
        // "AC" is also what ends the loop the next time the last year is reached, so the change of
        // kind happens once at most.
        kind = QStringLiteral("AC");
        year = from;
      } else {
        ++year;
      }
      // Built again after either branch, because the kind or the year has changed.
      t = kind + yearSuffix(QString::number(year));
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. ") + procedure + QStringLiteral("()"));
    // Still null when the failure came before the database was opened.
    if (cn) cn->Close();
    return false;
  }
}

bool ElabOpt1_13(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
                 double& rows) {
  // Both analyses arrive here, and the number on the form tells them apart. The lambda keeps its
  // own copy of the answer for all the passes.
  const bool costs = w.analysisNumber() == 13;
  return runYearPasses(w, QStringLiteral("ElabOpt1_13"), workbook, sheet, simulation, rows,
                       [costs](const QString& t, int year) -> QString {
                         return costs ? costRowsQuery(t, year, false) : invoiceRowsSql(t, year);
                       });
}

bool ElabOpt12(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
               double& rows) {
  return runYearPasses(
      w, QStringLiteral("ElabOpt12"), workbook, sheet, simulation, rows,
      [](const QString& t, int year) -> QString { return costRowsQuery(t, year, true); });
}

// Analysis 4: one kind ("AC" when "Fatture Accompagnatorie" is ticked, else "FV"), the year of
// the from-date, the date range and the three category codes as bound values.
bool ElabOpt4(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
              double& rows) {
  const QString procedure = QStringLiteral("ElabOpt4");
  const QDate from = maskDate(w.MaskEdBox2);
  // An unreadable from-date is reported as run-time error 13 before the workbook is cleared or a
  // database opened. The date is needed early, as it also gives the year column.
  if (!from.isValid()) {
    w.logLine(QStringLiteral("Starting process ElabOpt4()"));
    core::MsgErroreSect(
        core::ErrObject{13, QStringLiteral("ElabOpt4"), QStringLiteral("Type mismatch")},
        QStringLiteral("Sect. ElabOpt4()"));
    return false;
  }
  const QString kind = w.Check2->isChecked() ? QStringLiteral("AC") : QStringLiteral("FV");
  // The tables are chosen by the last two characters of the typed from-date, so the text has to
  // end with the year. A range from December 2023 to January 2024 reads the tables of 23 alone.
  const QString t = kind + w.MaskEdBox2->Text().trimmed().right(2);
  const QString h = QStringLiteral("tbMov") + t;
  const QString r = QStringLiteral("tbMovv") + t;
  QStringList conditions;
  BiQuery q;
  // The values are bound by position: the two dates come first, and each category below adds its
  // condition and its value in the same turn. Adding one without the other would shift all the
  // values after it.
  conditions << dateIso(h, QStringLiteral("DATA")) + QStringLiteral(" BETWEEN ? AND ?");
  q.params << isoValue(from) << isoValue(maskDate(w.MaskEdBox4));
  const std::pair<QComboBox*, const char*> categories[] = {
      {w.DBCombo5, "CODICE_CAT"}, {w.DBCombo6, "CODICE_CATT1"}, {w.DBCombo66, "CODICE_CATT2"}};
  for (const auto& [combo, column] : categories) {
    // The code is kept in the combo's tag, not in its shown text. An empty tag means no narrowing
    // by that category.
    const QString code = platform::ui::Tag(combo).trimmed();
    if (code.isEmpty()) continue;
    conditions << QStringLiteral("tbArticoli.") + QLatin1String(column) + QStringLiteral(" = ?");
    q.params << code.toLongLong();
  }
  q.procedure = procedure;
  q.database = QStringLiteral("FATTURE.mdf");
  q.probe = QStringLiteral("SELECT NUMERO_DOC FROM ") + h + QStringLiteral(" LIMIT 0");
  // The three category names take the place of their codes, and the inner join leaves out rows
  // whose article is not found. There is no ORDER BY, so the order of the rows is up to the
  // database.
  q.sql =
      QStringLiteral("SELECT ") + QString::number(from.year()) + QStringLiteral(", ") + h +
      QStringLiteral(".CODICE_CF, NOMIN_CF, ") +
      categoryName(QStringLiteral("CODICE_CAT"), QStringLiteral("CT1")) + QStringLiteral(", ") +
      categoryName(QStringLiteral("CODICE_CATT1"), QStringLiteral("CT2")) + QStringLiteral(", ") +
      categoryName(QStringLiteral("CODICE_CATT2"), QStringLiteral("CT3")) + QStringLiteral(", ") +
      r + QStringLiteral(".CODICE, ") + r + QStringLiteral(".DESCRIZION, ") + r +
      QStringLiteral(".UNITA_MIS1, ") + r + QStringLiteral(".QUANTITA, ") + r +
      QStringLiteral(".PREZZ_VEND FROM ") + h + QStringLiteral(" INNER JOIN ") + r +
      QStringLiteral(" ON ") + h + QStringLiteral(".NUMERO_DOC = ") + r +
      QStringLiteral(".NUMERO_DOC INNER JOIN ") + catalog(QStringLiteral("ARTICOLI")) +
      QStringLiteral(".tbArticoli ON tbArticoli.CODICE = ") + r + QStringLiteral(".CODICE WHERE ") +
      conditions.join(QStringLiteral(" AND "));
  q.logFirst << QStringLiteral("Query processing ...");
  return runAnalysisSteps(w, q, workbook, sheet, simulation, rows);
}

}  // namespace

// The analysis functions have internal linkage, so this registration is how code outside gets to
// them. 1 and 13 share a function that asks the form for the number again.
void registerInvoiceAnalyses() {
  registerBiAnalysis({1, 13}, ElabOpt1_13);
  registerBiAnalysis({12}, ElabOpt12);
  registerBiAnalysis({4}, ElabOpt4);
}

}  // namespace office::bi
