// The analyses of customer orders and job orders: 3 (ElabOpt3, the open order rows), 14
// (ElabOpt14, the open rows whose article has a production sheet of lot 11 for the same
// customer, within a delivery-date range), 15 (ElabOpt15, the job-order rows of one year with
// their header and the customer order that the row's join text brings) and 100 (ElabOpt100,
// the article rows of one job order with the articles' technical and custom columns).
#include <QComboBox>
#include <QLineEdit>

#include "core/data/records.h"
#include "core/text/dizion.h"
#include "core/text/texthelpers.h"
#include "office/bi_common.h"
#include "office/frmStatBI.h"
#include "platform/db/sql.h"
#include "platform/ui/maskedbox.h"

namespace office::bi {

namespace {

using platform::office::XlsxSheet;
using platform::office::XlsxWorkbook;

// The last two characters of a date text: the year of "311224" and of "31122024" alike.
QString shortYearOf(const QString& column) {
  // The start counts back from the trimmed length, so padding blanks do not shift it: "311224" has
  // length 6 and is read from position 5, "31122024" has length 8 and is read from position 7, and
  // both give "24".
  return QStringLiteral("substr(") + column + QStringLiteral(", length(rtrim(") + column +
         QStringLiteral(")) - 1, 2)");
}

// A date text shown as "dd/mm/yy", whatever the digits of its year.
QString shortDateShown(const QString& column) {
  // Day and month are read at fixed positions 1 and 3, so the text must begin with two digits for
  // each; the year alone is found from the end. "05032024" comes out as "05/03/24". The argument
  // is pasted into the SQL as it stands, so it has to be a column expression, not typed text.
  return QStringLiteral("substr(") + column + QStringLiteral(", 1, 2) || '/' || substr(") + column +
         QStringLiteral(", 3, 2) || '/' || ") + shortYearOf(column);
}

// The "Evaso" combo as a condition on RUNDOC: none without an entry, one value for "NO" and
// "SI", both for the blank entry.
QString evasoCondition(const QComboBox* combo, const QString& column) {
  // The list index is itself the compared value: index 0 gives "RUNDOC = 0" and index 1 "RUNDOC =
  // 1". An empty result means no condition, which the callers test before they add an AND.
  const int entry = combo->currentIndex();
  if (entry < 0) return {};
  // The parentheses keep the OR together when the callers append this to other conditions with
  // AND; without them the second half would let rows past the other conditions.
  if (entry >= 2)
    return u'(' + column + QStringLiteral(" = 0 OR ") + column + QStringLiteral(" = 1)");
  return column + QStringLiteral(" = ") + QString::number(entry);
}

// Builds one statement without bound values: the column names are fixed here and the window
// contributes only the index of Combo5. Rows qualify while RUN is 0 and both TOTXXX and NUMERO are
// above zero.
bool ElabOpt3(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
              double& rows) {
  BiQuery q = biQuery(QStringLiteral("ElabOpt3"), QStringLiteral("MOVIMENT.mdf"));
  const QString evaso = evasoCondition(w.Combo5, QStringLiteral("RUNDOC"));
  const QString delivery = shortDateShown(QStringLiteral("tbMovOC.DATACONS"));
  // The fourth column joins the year of the ISO form with the month digits of the raw text, so an
  // order of 31 December 2024 gives "2024 12", a text that sorts by month across years.
  q.sql = QStringLiteral("SELECT tbMovOC.NUMERO_DOC, tbMovOC.NUMERO_DOC, ") +
          shortDateShown(QStringLiteral("tbMovOC.DATA")) + QStringLiteral(", substr(") +
          dateIso(QStringLiteral("tbMovOC"), QStringLiteral("DATA")) +
          QStringLiteral(
              ", 1, 4) || ' ' || substr(tbMovOC.DATA, 3, 2), tbMovOC.CODICE_CF, "
              "NOMIN_CF, '1', tbMovvOC.CODICE, DESCRIZION, QUANTITA2, QUANTITA1, "
              "PREZZ_SCONT, ") +
          delivery + QStringLiteral(", ") + delivery +
          QStringLiteral(", '', '', tbMovvOC.PREZZ_VEND FROM tbMovOC INNER JOIN ") +
          catalog(QStringLiteral("CLIENTI")) +
          QStringLiteral(
              ".tbClienti ON tbMovOC.CODICE_CF = tbClienti.CODICE INNER JOIN tbMovvOC "
              "ON tbMovOC.NUMERO_DOC = tbMovvOC.NUMERO_DOC WHERE tbMovvOC.RUN = 0 AND "
              "TOTXXX > 0 AND tbMovvOC.NUMERO > 0") +
          (evaso.isEmpty() ? QString() : QStringLiteral(" AND ") + evaso) +
          QStringLiteral(" ORDER BY tbMovvOC.SQZ");
  return runAnalysisSteps(w, q, workbook, sheet, simulation, rows);
}

// The sheet table is attached with a LEFT JOIN, but the WHERE clause compares its LOTTO and
// CODICE_CF, and a Null fails both tests. Order rows without a matching sheet therefore drop out,
// and a row whose article has two matching sheets is listed twice.
bool ElabOpt14(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
               double& rows) {
  BiQuery q = biQuery(QStringLiteral("ElabOpt14"), QStringLiteral("MOVIMENT.mdf"));
  q.sql = QStringLiteral(
              "SELECT tbMovvOC.CODICE, tbMovvOC.DESCRIZION, QUANTITA2 AS QTA_ORD, "
              "QUANTITA AS RESIDUO, tbMovOC.CODICE_CF, tbMovOC.NOMIN_CF, ") +
          dateShown(QStringLiteral("tbMovOC.DATA")) + QStringLiteral(" AS DATA, ") +
          dateShown(QStringLiteral("tbMovvOC.DATACONS")) +
          QStringLiteral(
              " AS DATACONS, tbSdPrd.NUMERO_DOC AS REF_SP, tbSdPrd.LOTTO, tbSdPrd.AX AS "
              "DIM_X, tbSdPrd.BX AS DIM_Y, tbSdPrd.CX AS DIM_Z, tbSdPrd.CODICE_MAT, "
              "tbSdPrd.PESO FROM tbMovOC INNER JOIN tbMovvOC ON tbMovOC.NUMERO_DOC = "
              "tbMovvOC.NUMERO_DOC LEFT JOIN ") +
          catalog(QStringLiteral("PRODUZ")) +
          QStringLiteral(
              ".tbSdPrd ON tbMovvOC.CODICE = tbSdPrd.CODICE WHERE (tbMovvOC.RUN = 0 "
              "AND tbMovvOC.ESCL = 0) AND tbSdPrd.LOTTO = 11 AND tbMovOC.CODICE_CF = "
              "tbSdPrd.CODICE_CF AND ") +
          dateIso(QStringLiteral("tbMovvOC"), QStringLiteral("DATACONS")) +
          QStringLiteral(" BETWEEN ? AND ?");
  // The values fill the two question marks in the order they stand, lower bound first. They are in
  // ISO form like the column expression, so the comparison follows the calendar, and BETWEEN
  // includes both end dates.
  q.params << isoValue(maskDate(w.MaskEdBox2)) << isoValue(maskDate(w.MaskEdBox4));
  return runAnalysisSteps(w, q, workbook, sheet, simulation, rows);
}

// The text of a code of coded list 250 (the job-order row states) in the user's language.
QString stateText(int code) {
  // Only the returned text is used; the locals exist to serve the call. ElabOpt15 asks for codes 0
  // to 2 while it writes its CASE expression.
  QString text;
  QString codeText;
  int number = code;
  return core::ElabLingArt(250, text, codeText, number);
}

// Assembles the statement piece by piece: first the year that names the tables, then the
// conditions with their values, then the column list, the joins and the order. Filters left empty
// add no condition.
bool ElabOpt15(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
               double& rows) {
  BiQuery q = biQuery(QStringLiteral("ElabOpt15"), QStringLiteral("COMMESSE.mdf"),
                      {QStringLiteral("Query processing ...")});
  // The combo's year holds until a valid from-date replaces it: with 2024 chosen and a from-date
  // ending in 25, the tables read are tbCom25 and tbComm25. The to-date does not bring in the
  // tables of a further year.
  QString yy = yearSuffix(w.Combo4->currentText());
  const QDate from = maskDate(w.MaskEdBox2);
  // A from-date reads the tables of its own year; every condition names those tables.
  if (from.isValid()) yy = w.MaskEdBox2->Text().trimmed().right(2);
  // A table name cannot be a bound value, so the suffix goes into the SQL text itself. It is
  // checked as part of an identifier before the first use, and a bad one stops the analysis with
  // an exception.
  if (!platform::db::sql::isIdentifier(QStringLiteral("tbCom") + yy))
    throw std::invalid_argument("invalid year");
  const QString h = QStringLiteral("tbCom") + yy;
  const QString r = QStringLiteral("tbComm") + yy;
  // Conditions and q.params must grow in step, because the question marks are matched to values by
  // position. A new condition with a question mark needs its value appended at the same point.
  QStringList conditions;
  const qlonglong number = typedNumber(w.Text3->text());
  if (number > 0) {
    conditions << h + QStringLiteral(".NUMERO_DOC = ?");
    q.params << number;
  }
  if (from.isValid()) {
    conditions << dateIso(r, QStringLiteral("DATACONS")) + QStringLiteral(" BETWEEN ? AND ?");
    q.params << isoValue(from) << isoValue(maskDate(w.MaskEdBox4));
  }
  // The column is qualified because the statement also reads RUNDOC from tbMovOC; the bare name
  // would be ambiguous.
  const QString evaso = evasoCondition(w.Combo5, h + QStringLiteral(".RUNDOC"));
  if (!evaso.isEmpty()) conditions << evaso;
  const qlonglong customer = typedNumber(w.Text29->text());
  if (customer > 0) {
    conditions << h + QStringLiteral(".CODICE_CF = ?");
    q.params << customer;
  }
  // The row's join text (checked as one join clause by the window) brings the customer-order
  // header; "XX" stands for the year.
  const QString join = w.rowValue(QStringLiteral("PAR_SQL1")).toString().trimmed();
  QString sql = QStringLiteral("SELECT ") + h + QStringLiteral(".NUMERO_DOC, ") + h +
                QStringLiteral(".NUMEROBIS, ") + dateShown(h + QStringLiteral(".DATA")) +
                QStringLiteral(" AS DATA");
  for (const char* c :
       {"EVASO", "RUNDOC", "CODDES", "DESCRIZIONE", "CODICE_CF", "NOMIN_CF", "RIFNSORD", "RIFORD"})
    sql += QStringLiteral(", ") + h + u'.' + QLatin1String(c);
  for (const char* c : {"TIPO", "CODICE", "DESCRIZION", "UNITA_MIS1", "QUANTITA2", "QUANTITA",
                        "QUANTITA1", "PREZZ_ACQU", "PREZZ_VEND", "CODICE_IVA"})
    sql += QStringLiteral(", ") + r + u'.' + QLatin1String(c);
  sql +=
      QStringLiteral(", ") + dateShown(r + QStringLiteral(".DATACONS")) + QStringLiteral(", CASE");
  // The state texts are turned into quoted literals, so an apostrophe in a translation does not
  // end the string. The CASE has no ELSE: a state outside 0 to 2 shows as Null.
  for (int code = 0; code <= 2; ++code)
    sql += QStringLiteral(" WHEN ") + r + QStringLiteral(".STATO = ") + QString::number(code) +
           QStringLiteral(" THEN ") + platform::db::sql::quoteText(stateText(code));
  sql += QStringLiteral(" END");
  for (const char* c :
       {"NOTE",     "RUN",       "CODICE_OPER", "CODCENTRO", "NUMLAV", "TEMPOCNS", "COSTOCNS",
        "FI",       "QTAARTLAV", "RIFOF",       "POSIZIONE", "RIFSP",  "RIFOCF",   "RIFSQZ",
        "DATAINIZ", "ORAINIZ",   "DATAFIN",     "ORAFIN",    "CODDS",  "CODDSSP",  "CODDSVR"})
    sql += QStringLiteral(", ") + r + u'.' + QLatin1String(c);
  sql += QStringLiteral(", tbMovOC.NUMERO_DOC, tbMovOC.NUMEROBIS, tbMovOC.RUNDOC, ") +
         dateShown(QStringLiteral("tbMovOC.DATACONS")) + QStringLiteral(" AS DATACONS FROM ") + h +
         QStringLiteral(" INNER JOIN ") + r + QStringLiteral(" ON ") + h +
         QStringLiteral(".NUMERO_DOC = ") + r + QStringLiteral(".NUMERO_DOC");
  // The join text has to follow the FROM clause and precede WHERE. For the year 24, a table
  // written there as "tbCommXX" becomes "tbComm24".
  if (!join.isEmpty()) sql += u' ' + core::SSTStrng(join, QStringLiteral("XX"), yy);
  // With no filter set the WHERE is left out altogether, and the statement covers the whole year.
  if (!conditions.isEmpty())
    sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  sql += QStringLiteral(" ORDER BY ") + h + QStringLiteral(".NUMERO_DOC, ") + r +
         QStringLiteral(".SQZ");
  q.sql = sql;
  // Marks a statement that contains text read from the analysis row, as opposed to one built
  // wholly here.
  q.userText = !join.isEmpty();
  return runAnalysisSteps(w, q, workbook, sheet, simulation, rows);
}

// Unlike ElabOpt15, the year comes from the combo alone and the job-order number is a fixed
// condition, so the result is limited to one number.
bool ElabOpt100(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
                double& rows) {
  BiQuery q = biQuery(QStringLiteral("ElabOpt100"), QStringLiteral("COMMESSE.mdf"),
                      {QStringLiteral("Query processing ...")});
  const QString yy = yearSuffix(w.Combo4->currentText());
  if (!platform::db::sql::isIdentifier(QStringLiteral("tbCom") + yy))
    throw std::invalid_argument("invalid year");
  QString custom;
  // A result of 0 ends the analysis before a statement is run. On success the text in `custom` is
  // placed straight after the last column below, so when it is not empty it must begin with its
  // own comma.
  if (core::CP_SQL(QStringLiteral("ARTICOLI"), QStringLiteral("tbArticoli"), custom) == 0)
    return false;
  const QString h = QStringLiteral("tbCom") + yy;
  const QString r = QStringLiteral("tbComm") + yy;
  // The kinds of join decide which rows survive: a row whose article or customer is not found
  // disappears through the INNER JOINs, while an unknown material keeps its row with a Null from
  // tbMateriali. Only rows of TIPO 'A' are read.
  q.sql = QStringLiteral("SELECT ") + h + QStringLiteral(".NUMERO_DOC, ") +
          shortDateShown(h + QStringLiteral(".DATAINIZLAV")) + QStringLiteral(", ") + h +
          QStringLiteral(".CODICE_CF, ") + h +
          QStringLiteral(
              ".NOMIN_CF, tbClienti.CODICEPLUS, tbArticoli.CODICE1, tbArticoli.LARGHEZZA, "
              "tbArticoli.ALTEZZA, tbArticoli.PESONETTO, tbArticoli.CODICE_MAT, "
              "tbMateriali.XXX, tbArticoli.TRATT_SUP, ") +
          r +
          QStringLiteral(
              ".QUANTITA2, tbArticoli.CODDS, tbArticoli.CODDSSP, tbArticoli.CODDSVR, "
              "tbArticoli.TRATT_TER, ") +
          r + QStringLiteral(".DESCRIZION, tbArticoli.NOTE, ") + h +
          QStringLiteral(".DESCRIZIONE, tbArticoli.GARANZIA, tbArticoli.QTAPL, ") +
          shortDateShown(r + QStringLiteral(".DATACONS")) + custom + QStringLiteral(" FROM ") + h +
          QStringLiteral(" INNER JOIN ") + r + QStringLiteral(" ON ") + h +
          QStringLiteral(".NUMERO_DOC = ") + r + QStringLiteral(".NUMERO_DOC INNER JOIN ") +
          catalog(QStringLiteral("ARTICOLI")) + QStringLiteral(".tbArticoli ON ") + r +
          QStringLiteral(".CODICE = tbArticoli.CODICE INNER JOIN ") +
          catalog(QStringLiteral("CLIENTI")) + QStringLiteral(".tbClienti ON ") + h +
          QStringLiteral(".CODICE_CF = tbClienti.CODICE LEFT JOIN ") +
          catalog(QStringLiteral("VARIE")) +
          QStringLiteral(".tbMateriali ON tbArticoli.CODICE_MAT = tbMateriali.CODICE WHERE ") + r +
          QStringLiteral(".TIPO = 'A' AND ") + h + QStringLiteral(".NUMERO_DOC = ? ORDER BY ") + h +
          QStringLiteral(".NUMERO_DOC, ") + r + QStringLiteral(".SQZ");
  q.params << typedNumber(w.Text3->text());
  return runAnalysisSteps(w, q, workbook, sheet, simulation, rows);
}

}  // namespace

// The analyses above have internal linkage, so this registration is what makes them reachable from
// outside. The number in braces is the code under which each one is found, and a new analysis
// needs its own line here.
void registerOrderAnalyses() {
  registerBiAnalysis({3}, ElabOpt3);
  registerBiAnalysis({14}, ElabOpt14);
  registerBiAnalysis({15}, ElabOpt15);
  registerBiAnalysis({100}, ElabOpt100);
}

}  // namespace office::bi
