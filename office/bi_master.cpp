// The analyses of master data: 5 (ElabOpt5, the active customers with their general notes as
// plain text), 6 (ElabOpt6, the suppliers of each article), 7 and 8 (ElabOpt7_8, the
// customers' open price lists and their whole history, 8 with the two price-change formulas),
// 9 (ElabOpt9, production sheets with their customer price rows), 10 (ElabOpt10, customer
// alternative codes with the variant prices of one price list) and 11 (ElabOpt11, the current
// customer prices with up to six quantity breaks per article).
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextDocument>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "office/bi_common.h"
#include "office/frmStatBI.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/office/xlsx.h"
#include "platform/ui/rtf.h"

namespace office::bi {

namespace {

namespace db = platform::db;
using platform::office::XlsxRange;
using platform::office::XlsxSheet;
using platform::office::XlsxWorkbook;

// The customers' columns that analysis 5 copies before the note.
constexpr int kCustomerColumns = 16;

// A note's text without its formatting: the notes editor's reader over the whole note.
QString plainNote(const QVariant& value) {
  // A NULL note gives an empty text. Any other is loaded into a document and read back, which
  // drops the formatting and leaves line breaks between the paragraphs.
  if (value.isNull()) return {};
  QTextDocument document;
  platform::ui::setDocumentValue(&document, value.toString());
  return document.toPlainText();
}

// Analysis 5: the customers are read with their notes as stored, and each note is turned into
// plain text here; nothing is created in the customers' database.
bool ElabOpt5(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
              double& rows) {
  // Declared outside the try so that the handler can close it.
  db::ConnectionPtr cn;
  try {
    w.logLine(QStringLiteral("Starting process ElabOpt5()"));
    w.logLine(QStringLiteral("Deleting Excel® data ..."));
    if (!simulation && !AzzeraDati(w, workbook, sheet)) return false;
    w.logLine(QStringLiteral("Opening database(s) ..."));
    w.logLine(QStringLiteral("Query processing ..."));
    // NOTE_VARIE has to stay last: the 16 columns before it are copied as they are, and the note
    // is read by its index, 16. A new column needs kCustomerColumns raised with it.
    const QString sql = QStringLiteral(
        "SELECT CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PERS_RIF, PART_IVA, "
        "TELEFONO, FAX, CODICEPLUS, TIPANA, ZONA, SETTORE, NAZIONE, PREZZ_LIST, NOTE_VARIE FROM "
        "tbClienti WHERE SOSP_CF = 0");
    logQuery(w, sql);
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + QStringLiteral("CLIENTI.mdf"),
                        sql, cn, rs) != 0)
      return false;
    const int count = rs->visibleRowCount();
    // Set in a simulation too, where nothing is copied.
    rows = count;
    w.logLine(QStringLiteral("Copying data ..."));
    if (!simulation && sheet) {
      const XlsxRange at = XlsxRange::parse(w.rowValue(QStringLiteral("XX1")).toString());
      // Thrown so that a bad XX1 takes the same way out as a database error: the message, the
      // closed connection and false.
      if (!at.isValid()) throw core::RuntimeError(1004, QStringLiteral("Invalid range"));
      // The limit on the columns keeps the stored form of the note out of the sheet. With XX1 at
      // "A2" the customers fill A to P, and the loop below puts the plain notes in Q from row 2
      // down.
      copyFromRecordset(*sheet, *rs, at.firstRow, at.firstColumn, kCustomerColumns);
      // The notes are still read from the recordset here, so the connection is closed only after
      // this loop.
      for (int r = 0; r < count; ++r)
        sheet->setValue(at.firstRow + r, at.firstColumn + kCustomerColumns,
                        plainNote(rs->valueAt(r, kCustomerColumns)));
    }
    cn->Close();
    return true;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabOpt5()"));
    if (cn) cn->Close();
    return false;
  }
}

bool ElabOpt6(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
              double& rows) {
  // Gives one row for each pair of supplier and article. The inner tbArtForn hides the outer one,
  // so FLAG1 counts all the suppliers of the article: with three of them, the article has three
  // rows, each showing 3.
  BiQuery q = biQuery(QStringLiteral("ElabOpt6"), QStringLiteral("ARTICOLI.mdf"));
  q.sql = QStringLiteral(
      "SELECT tbArtForn.CODICE_CF, NOMINATIVO, CODICE, DESCRIZION, UNITA_MIS1, (SELECT "
      "COUNT(CODICE_CF) FROM tbArtForn WHERE tbArtForn.NUMERO = tbArticoli.NUMERO) AS FLAG1 FROM "
      "tbArtForn INNER JOIN tbArticoli ON tbArtForn.NUMERO = tbArticoli.NUMERO ORDER BY "
      "NOMINATIVO");
  return runAnalysisSteps(w, q, workbook, sheet, simulation, rows);
}

// The common start of both price list queries, twelve columns that fill A to L when copied from
// column A. LISTINO is the eighth, H, which the formulas of analysis 8 name, and M and N stay free
// for them. The text ends without a comma, so a caller can go on with another column or with FROM.
QString priceListColumns() {
  return QStringLiteral(
             "SELECT tbListP.CODICE_CF, NOMINATIVO, tbArticoli.CODICE, tbArticoli.DESCRIZION, "
             "UNITA_MIS1, ") +
         dateShown(QStringLiteral("tbListP.DATA1")) + QStringLiteral(" AS DATA1, ") +
         dateShown(QStringLiteral("tbListP.DATA2")) +
         QStringLiteral(
             " AS DATA2, LISTINO, tbListP.SCONTO, tbListP.SCONTO1, tbListP.SCONTO2, "
             "tbListP.QUANTITA");
}

bool ElabOpt7_8(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
                double& rows) {
  const bool history = w.analysisNumber() == 8;
  BiQuery q = biQuery(QStringLiteral("ElabOpt7_8"), QStringLiteral("ARTICOLI.mdf"),
                      {QStringLiteral("Opening database(s) and creating query ...")});
  // The order matters to the formulas below, which compare each row with the next: prices of one
  // customer, article and quantity stand together, the latest DATA2 first and those without a date
  // last.
  if (history) {
    // Kept as designed: the history reads the real rows only; the open lists do not filter.
    q.sql = priceListColumns() + QStringLiteral(
                                     " FROM tbListP INNER JOIN tbArticoli ON tbListP.NUMERO = "
                                     "tbArticoli.NUMERO WHERE SIMUL = 0 ORDER BY NOMINATIVO, "
                                     "tbArticoli.CODICE, QUANTITA, DATA2 DESC NULLS LAST");
  } else {
    const QString production = catalog(QStringLiteral("PRODUZ"));
    // CCHECK repeats the article's NUMERO when a production sheet has it and is empty otherwise.
    // MAX makes the subquery give a single value, however many sheets there are.
    q.sql = priceListColumns() + QStringLiteral(", (SELECT MAX(NUMERO) FROM ") + production +
            QStringLiteral(
                ".tbSdPrd WHERE tbListP.NUMERO = tbSdPrd.NUMERO) AS CCHECK FROM "
                "tbListP INNER JOIN tbArticoli ON tbListP.NUMERO = tbArticoli.NUMERO "
                "WHERE tbListP.DATA2 IS NULL OR rtrim(tbListP.DATA2) = '' ORDER BY "
                "NOMINATIVO, tbArticoli.CODICE");
  }
  if (!runAnalysisSteps(w, q, workbook, sheet, simulation, rows)) return false;
  // Only the history gets formulas, and only once its rows have been written to a real sheet.
  if (!history || simulation || !sheet) return true;
  try {
    // The change of each price against the next row's, down to MAXREC.
    w.logLine(QStringLiteral("Inserting Formulas ..."));
    // Columns 13 and 14 are M and N. With 110 in H2 and 100 in H3, M2 gives 0.1 and N2 about
    // -0.09.
    sheet->setFormula(2, 13, QStringLiteral("=(H2/H3) -1"));
    sheet->setFormula(2, 14, QStringLiteral("=(H3/H2) -1"));
    sheet->setNumberFormat(XlsxRange::parse(QStringLiteral("M:N")), QStringLiteral("General"));
    const QString last = QString::number(w.rowValue(QStringLiteral("MAXREC")).toLongLong());
    w.logLine(QStringLiteral("Filling-down Columns ...(") + last + u')');
    // Filling down moves the references along, so row 3 compares H3 with H4. The last row comes
    // from the catalogue's MAXREC, not from the number of rows copied.
    sheet->fillDown(XlsxRange::parse(QStringLiteral("M2:M") + last));
    sheet->fillDown(XlsxRange::parse(QStringLiteral("N2:N") + last));
    return true;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabOpt7_8()"));
    return false;
  }
}

bool ElabOpt9(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
              double& rows) {
  BiQuery q = biQuery(QStringLiteral("ElabOpt9"), QStringLiteral("PRODUZ.mdf"));
  q.probe = QStringLiteral("SELECT NUMERO_DOC FROM tbSdPrd LIMIT 0");
  q.logFirst << QStringLiteral("Query processing ...");
  QString extra;
  const qlonglong customer = typedNumber(w.Text29->text());
  // Zero or less means all customers. The number is bound, and its condition is added in the same
  // step so that the two stay paired.
  if (customer > 0) {
    extra += QStringLiteral(" AND tbListP.CODICE_CF = ?");
    q.params << customer;
  }
  // A NULL and a blank DATA2 both mean a price that is still open. Opt1 keeps the open prices and
  // Opt2 the ended ones; with neither chosen, both kinds are listed.
  if (w.Opt1->isChecked())
    extra += QStringLiteral(" AND (tbListP.DATA2 IS NULL OR rtrim(tbListP.DATA2) = '')");
  if (w.Opt2->isChecked())
    extra += QStringLiteral(" AND (tbListP.DATA2 IS NOT NULL AND rtrim(tbListP.DATA2) <> '')");
  // A price row belongs to a sheet only when article number, customer and quantity all agree: a
  // sheet with a LOTTO of 500 does not take the price for 100. The extra conditions follow an
  // existing WHERE, which is why each begins with AND.
  q.sql = QStringLiteral(
              "SELECT NUMERO_DOC, tbListP.CODICE_CF, tbListP.NOMINATIVO, "
              "tbSdPrd.CODICE, DESCRIZION, ") +
          dateShown(QStringLiteral("tbListP.DATA1")) + QStringLiteral(" AS DATA1, ") +
          dateShown(QStringLiteral("tbListP.DATA2")) +
          QStringLiteral(
              " AS DATA2, LISTINO AS SPECIAL_PRICES, tbSdPrd.TOTCONC AS AGREED_TOTAL, "
              "LOTTO FROM tbSdPrd INNER JOIN ") +
          catalog(QStringLiteral("ARTICOLI")) +
          QStringLiteral(
              ".tbListP ON tbSdPrd.NUMERO = tbListP.NUMERO AND tbSdPrd.LOTTO = "
              "tbListP.QUANTITA AND tbSdPrd.CODICE_CF = tbListP.CODICE_CF WHERE "
              "tbListP.SIMUL = 0 AND tbSdPrd.TOTCONC1 = 0") +
          extra + QStringLiteral(" ORDER BY tbListP.NOMINATIVO, tbSdPrd.CODICE, LOTTO");
  return runAnalysisSteps(w, q, workbook, sheet, simulation, rows);
}

bool ElabOpt10(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
               double& rows) {
  BiQuery q = biQuery(QStringLiteral("ElabOpt10"), QStringLiteral("ARTICOLI.mdf"),
                      {QStringLiteral("Query processing ...")});
  // The price list's entry ("1" to "9", "0"): its price and discount columns.
  const int list = w.Combo6->currentText().trimmed().toInt();
  // The prices and discounts are the variant's own: the article carries columns of the same
  // names, so each is named with its table (the workbook's headings stay the bare names).
  const auto numbered = [list](const char* name, int offset) -> QString {
    return QStringLiteral("tbVarianti.") + QLatin1String(name) + QString::number(list + offset);
  };
  // Gives one row for each variant of an article with an alternative code. No column comes from
  // tbArticoli; its join leaves out the codes whose article does not exist.
  q.sql = QStringLiteral(
              "SELECT tbCodAlt.CODICE_CF, tbCodAlt.NOMINATIVO, tbCodAlt.CODALT, tbVarianti.VAR, "
              "tbVarianti.DESCRIZION, ") +
          numbered("PREZZ_VEN", 9) + QStringLiteral(", ") + numbered("SCONTO", 9) +
          QStringLiteral(", ") + numbered("SCONTO", 99) + QStringLiteral(", ") +
          numbered("SCONTO", 109) +
          QStringLiteral(
              " FROM tbCodAlt INNER JOIN tbVarianti ON tbCodAlt.NUMERO = "
              "tbVarianti.NUMERO INNER JOIN tbArticoli ON tbArticoli.NUMERO = "
              "tbCodAlt.NUMERO");
  const qlonglong customer = typedNumber(w.Text29->text());
  // The query above has no WHERE of its own, so the condition opens one here, unlike in analyses 9
  // and 11.
  if (customer > 0) {
    q.sql += QStringLiteral(" WHERE tbCodAlt.CODICE_CF = ?");
    q.params << customer;
  }
  return runAnalysisSteps(w, q, workbook, sheet, simulation, rows);
}

bool ElabOpt11(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
               double& rows) {
  BiQuery q = biQuery(QStringLiteral("ElabOpt11"), QStringLiteral("ARTICOLI.mdf"),
                      {QStringLiteral("Query processing ...")});
  QString sql = QStringLiteral("SELECT CODICE, NOMINATIVO,");
  // Turns rows into columns: each group of three picks the price, quantity and start date of the
  // row numbered k, and MAX passes over the NULLs that CASE gives for the others. An article with
  // two rows fills the first two groups and leaves four empty; a seventh row would not be shown.
  // The comma is left off after the last group because FROM follows.
  for (int k = 1; k <= 6; ++k) {
    const QString n = QString::number(k);
    sql += QStringLiteral(" MAX(CASE WHEN SEQ = ") + n +
           QStringLiteral(" THEN LISTINO END) Prezzo_") + n +
           QStringLiteral(", MAX(CASE WHEN SEQ = ") + n +
           QStringLiteral(" THEN QUANTITA END) Lotto_") + n +
           QStringLiteral(", MAX(CASE WHEN SEQ = ") + n + QStringLiteral(" THEN DATA1 END) Data_") +
           n + (k < 6 ? QStringLiteral(",") : QString());
  }
  QString extra;
  const qlonglong customer = typedNumber(w.Text29->text());
  // The condition goes into the inner query, so the rows are numbered after the narrowing. Outside
  // it, other customers' rows would use up some of the six places.
  if (customer > 0) {
    extra = QStringLiteral(" AND CODICE_CF = ?");
    q.params << customer;
  }
  // SEQ starts again at 1 for each article code. Among rows with the same DATA2 the smaller
  // quantity gets the lower number, so quantities of 100 and 500 go to Lotto_1 and Lotto_2.
  sql += QStringLiteral(
             " FROM (SELECT CODICE, NOMINATIVO, LISTINO, QUANTITA, DATA1, ROW_NUMBER() "
             "OVER(PARTITION BY CODICE ORDER BY DATA2, QUANTITA) SEQ FROM tbListP "
             "WHERE SIMUL = 0") +
         extra +
         QStringLiteral(
             " AND (DATA2 IS NULL OR rtrim(DATA2) = '')) XX GROUP BY CODICE, "
             "NOMINATIVO ORDER BY CODICE");
  q.sql = sql;
  return runAnalysisSteps(w, q, workbook, sheet, simulation, rows);
}

}  // namespace

// Ties the analysis numbers to the functions above, which have internal linkage and are reached
// from outside through this registration. 7 and 8 share one function, which asks the form which of
// the two is wanted.
void registerMasterAnalyses() {
  registerBiAnalysis({5}, ElabOpt5);
  registerBiAnalysis({6}, ElabOpt6);
  registerBiAnalysis({7, 8}, ElabOpt7_8);
  registerBiAnalysis({9}, ElabOpt9);
  registerBiAnalysis({10}, ElabOpt10);
  registerBiAnalysis({11}, ElabOpt11);
}

}  // namespace office::bi
