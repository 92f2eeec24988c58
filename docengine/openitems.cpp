/*
 * Keeps a document's instalment, its open item and the invoice header's instalment column at one
 * amount and due date, totals a counterparty's exposure and colours a stoplight by due date. The
 * company's catalogs are opened through openItemsCatalog, which gives null on failure, and each
 * caller then stops early. Table names come from the session's year suffix or the caller and are
 * joined into the SQL text, while values are bound. The public functions run inside
 * core::runProcedure, so an exception thrown in them ends there. The kind letter and the causal
 * code are two spellings of one document kind and are converted as a search crosses from
 * instalments to open items.
 */
#include "docengine/openitems.h"

#include <QApplication>
#include <QWidget>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "docengine/payments.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace db = platform::db;
using platform::ui::Dialogs;

namespace {

// A null column counts as 0, so a row without CAMBIO falls back to the rate 1 in CalcPartScad.
double amount(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The accounting causal of an instalment's kind letter, and back; 0 / empty when none.
int causalOfLetter(const QString& letter) {
  if (letter == QLatin1String("V")) return 1;
  if (letter == QLatin1String("A")) return 8;
  if (letter == QLatin1String("N")) return 7;
  if (letter == QLatin1String("R")) return 33;
  // X has no fixed causal: it comes from the session and may be 0, in which case CalcPartScad
  // searches without NUMCAUS.
  if (letter == QLatin1String("X")) return core::session().AutoFattCod;
  return 0;
}
QString letterOfCausal(int causal) {
  if (causal == 1) return QStringLiteral("V");
  if (causal == 8) return QStringLiteral("A");
  if (causal == 7) return QStringLiteral("N");
  if (causal == 33) return QStringLiteral("R");
  // The test for a positive value keeps a causal of 0 from turning into X when AutoFattCod is not
  // set. The fixed codes are compared first, so they win over an equal AutoFattCod.
  if (core::session().AutoFattCod > 0 && causal == core::session().AutoFattCod)
    return QStringLiteral("X");
  return QString();
}
// The invoice kind of a letter: its document code (V 10, A 13, N 14, R 33, X 38), 0 for none.
int invoiceCode(const QString& letter) {
  // These codes choose the header table through docTable and must not be mixed with the causals
  // above: V is causal 1 but document 10; only R has 33 in both.
  if (letter == QLatin1String("V")) return 10;
  if (letter == QLatin1String("A")) return 13;
  if (letter == QLatin1String("N")) return 14;
  if (letter == QLatin1String("R")) return 33;
  if (letter == QLatin1String("X")) return 38;
  return 0;
}

// "dd/mm/yy" (or any text of a date) as six digits in FmtData6 order.
QString asSixDigits(const QString& text) {
  // The copy is needed because remove() changes the string it is called on. "31/12/24" gives
  // "311224".
  const QString digits = QString(text).remove(QLatin1Char('/')).remove(QLatin1Char('-')).trimmed();
  return digits.left(6);
}
QString asSlashes(const QString& six) {
  const QString d = six.trimmed();
  // A text that is not exactly six characters long, an empty one included, comes back only
  // trimmed, so a date that already has its separators passes through unchanged.
  if (d.size() != 6) return d;
  return d.left(2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.mid(4, 2);
}

db::ConnectionPtr openItemsCatalog(const QString& name) {
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + name, QString(), cn, none) != 0)
    return nullptr;
  return cn;
}

double sumOf(db::Connection& cn, const QString& table, const QString& where,
             const QVariantList& params) {
  // SUM over no rows is null in SQL; COALESCE turns it into 0. The caller's `where` becomes part
  // of the statement, so its values belong in `params`, in the order of the question marks.
  QSqlQuery q = cn.exec(QStringLiteral("SELECT COALESCE(SUM(TOTXXX), 0) FROM ") + table +
                            QStringLiteral(" WHERE ") + where,
                        params);
  return q.next() ? q.value(0).toDouble() : 0.0;
}

}  // namespace

void CalcPartScad(int& mode, InstalmentDialog& dialog, const QString& table, int side,
                  db::Recordset& source) {
  db::RecordsetPtr counterpart;
  core::runProcedure(QStringLiteral("Sect. CalcPartScad()"), [&] {
    core::Session& s = core::session();
    const QString n = QString::number(source("NUMRATA").Value().toInt());
    const bool direct = mode > 2;
    // `mode` is the caller's variable, so the reduction is visible outside: 3 comes back as 1 and
    // 4 as 2. `direct` has to be worked out first, since afterwards the two forms look alike.
    if (direct) mode -= 2;
    const QString bis = source("NUMEROBIS").Value().toString().trimmed();
    // Writes go through `row`: the source itself in direct mode, otherwise the counterpart found
    // below. The amount and date are still read from `source` or the header.
    db::Recordset* row = &source;
    QString letter;
    if (!direct) {
      const bool item = table.compare(QLatin1String("tbPartite"), Qt::CaseInsensitive) == 0;
      const bool instalment = table.compare(QLatin1String("tbSosp"), Qt::CaseInsensitive) == 0 ||
                              table.compare(QLatin1String("tbSospA"), Qt::CaseInsensitive) == 0;
      if ((mode == 1 && !item) || (mode == 2 && !instalment))
        throw std::invalid_argument("no open-item or instalment table: " + table.toStdString());
      QString columns;
      QString where = QStringLiteral(" WHERE NUMRATA = ? AND CODICE_CF = ?");
      // The placeholders are positional, so each condition added to `where` must add its values to
      // `params` in the same order.
      QVariantList params{n.toInt(), source("CODICE_CF").Value()};
      if (mode == 1) {
        letter = source("CNT").Value().toString().trimmed();
        const int causal = causalOfLetter(letter);
        columns = QStringLiteral("DARE, AVERE, TOTVALUTA, TOTDOC, DATA_SCAD");
        where += QStringLiteral(" AND SOGGETTO = ? AND DATADOC = ? AND NUMDOC = ?");
        // The two tables name the link differently: the instalment's DATA and NUMERO are the open
        // item's DATADOC and NUMDOC. Mode 2 makes the same match the other way round.
        params << side << source("DATA").Value().toString().trimmed() << source("NUMERO").Value();
        if (causal > 0) {
          where += QStringLiteral(" AND NUMCAUS = ?");
          params << causal;
        }
      } else {
        letter = letterOfCausal(source("NUMCAUS").Value().toInt());
        columns = QStringLiteral("TOTXXX, TOTVALUTA, TOTSALDO, DATA_SCAD");
        where += QStringLiteral(" AND DATA = ? AND NUMERO = ?");
        params << source("DATADOC").Value().toString().trimmed() << source("NUMDOC").Value();
        // Supplier-side instalments carry no kind letter: looked up without one.
        if (!letter.isEmpty()) {
          where += QStringLiteral(" AND CNT = ?");
          params << letter;
        }
      }
      // The series narrows the search only when the source has one; without it, a counterpart of
      // any series can match.
      if (!bis.isEmpty()) {
        where += QStringLiteral(" AND NUMEROBIS = ?");
        params << bis;
      }
      const db::ConnectionPtr anni = openItemsCatalog(QStringLiteral("ANNI.mdf"));
      if (!anni) return;
      counterpart = db::Recordset::create();
      // The recordset is opened for updating because its first row is changed below. Mode 1 always
      // searches tbPartite; mode 2 searches the table passed in, already checked against the two
      // instalment tables.
      counterpart->Open(QStringLiteral("SELECT SQZ, ") + columns +
                            QStringLiteral(", ACCONTO, ABBUONO, CAMBIO FROM ") +
                            (mode == 1 ? QStringLiteral("tbPartite") : table) + where,
                        anni, db::adOpenKeyset, db::adLockOptimistic, params);
      if (counterpart->eof()) {
        Dialogs::msgBox(core::DizionMsg(1010), platform::ui::vbInformation);
        return;
      }
      row = counterpart.get();
    }
    db::Recordset& r = *row;
    db::Recordset& h = dialog.headerRecord();
    double a = 0;
    QString d;
    if (direct) {
      // The instalment number is part of the column name: NUMRATA 3 reads SCADTOT3 and SCADDAT3.
      // In modes 1 and 2 the amount stays 0 and the date empty here, and both are filled from the
      // source below.
      a = amount(h(QStringLiteral("SCADTOT") + n).Value());
      d = h(QStringLiteral("SCADDAT") + n).Value().toString().trimmed();
    }
    // The rate is that of the row being written, not of the source; a missing, zero or negative
    // CAMBIO counts as 1, which also avoids a division by zero. With 100 in company currency and a
    // rate of 1.25, TOTVALUTA becomes 80, rounded to NumDec decimals.
    const double rate = amount(r("CAMBIO").Value()) > 0 ? amount(r("CAMBIO").Value()) : 1;
    QVariant documentNumber;
    if (mode == 1) {
      // The open item: company amount in DARE/AVERE and TOTDOC, currency amount in TOTVALUTA,
      // the same assignment as its instalment's TOTXXX and TOTVALUTA.
      if (!direct && a == 0) a = amount(source("TOTXXX").Value());
      if (d.size() > 6) d = asSixDigits(d);
      if (d.isEmpty()) d = asSixDigits(source("DATA_SCAD").Value().toString());
      r(side == 0 ? "DARE" : "AVERE") = a;
      r("TOTDOC") = a;
      r("TOTVALUTA") = core::Arrotonda(a / rate, s.NumDec);
      r("DATA_SCAD") = d;
      // The open item has just stored six digits; the invoice header takes the form with slashes,
      // so "311224" becomes "31/12/24" only after the row's field is set.
      d = asSlashes(d);
      if (!direct) documentNumber = source("NUMERO").Value();
    } else {
      if (!direct && a == 0) a = amount(source("TOTDOC").Value());
      if (d.isEmpty()) d = source("DATA_SCAD").Value().toString().trimmed();
      r("TOTXXX") = a;
      r("TOTVALUTA") = core::Arrotonda(a / rate, s.NumDec);
      r("TOTSALDO") = a;
      // An instalment stores its date with slashes, unlike the open item, so a six-digit date is
      // converted before it is written.
      if (d.size() == 6) d = asSlashes(d);
      r("DATA_SCAD") = d;
      if (!direct) documentNumber = source("NUMDOC").Value();
    }
    // The down payment and the allowance on the written row are cleared in all four modes, so
    // earlier values there do not survive the change.
    r("ACCONTO") = 0.0;
    r("ABBUONO") = 0.0;
    r.Update();
    if (direct) return;

    dialog.setCheck2(0);
    const int code = invoiceCode(letter);
    // No letter means no invoice header to follow, as for an instalment without a kind letter. The
    // range check matters because the number goes into the column names of the query below.
    if (code == 0 || n.toInt() < 1 || n.toInt() > 5) return;
    const db::ConnectionPtr fatture = openItemsCatalog(QStringLiteral("FATTURE.mdf"));
    if (!fatture) return;
    const QString head = docTable(code, s.AnnoSuff);
    auto invoice = db::Recordset::create();
    invoice->Open(QStringLiteral("SELECT NUMERO_DOC, SCADTOT") + n + QStringLiteral(", SCADDAT") +
                      n + QStringLiteral(" FROM ") + head + QStringLiteral(" WHERE NUMERO = ?"),
                  fatture, db::adOpenKeyset, db::adLockOptimistic, {documentNumber});
    if (invoice->eof()) {
      Dialogs::msgBox(core::DizionMsg(8), platform::ui::vbInformation);
      return;
    }
    // The header receives the company amount, not the one divided by the rate, and the date with
    // slashes that both branches above left in `d`.
    invoice->field(QStringLiteral("SCADTOT") + n) = a;
    invoice->field(QStringLiteral("SCADDAT") + n) = d;
    invoice->Update();
  });
}

double CalcTotFido(int& mode, qlonglong code, double& deliveryNotes, double& orders,
                   double& movements) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const double result = core::runProcedure(
      QStringLiteral("Sect. CalcTotFido()"),
      [&]() -> double {
        const core::Session& s = core::session();
        double instalments = 0;
        // Decided from the absolute value before `mode` is overwritten, so -2 still selects the
        // supplier tables while its sign skips the instalments.
        const bool supplier = std::abs(mode) == 2;
        if (mode >= 0) {
          const db::ConnectionPtr anni = openItemsCatalog(QStringLiteral("ANNI.mdf"));
          if (!anni) return 0.0;
          instalments =
              sumOf(*anni, supplier ? QStringLiteral("tbSospA") : QStringLiteral("tbSosp"),
                    QStringLiteral("CODICE_CF = ?"), {code});
        }
        mode = std::abs(mode);
        const db::ConnectionPtr bolle = openItemsCatalog(QStringLiteral("BOLLE.mdf"));
        if (!bolle) return instalments;
        // The three amounts are added to, not set, and the returned total includes whatever they
        // held on entry, so a caller wanting a fresh figure passes zeros. Instalments of 500,
        // notes of 200 and orders of 300 give 1000 in mode 1 and 500 in mode -1.
        deliveryNotes += sumOf(
            *bolle,
            supplier ? receivingNoteTable(s.AnnoSuff) : deliveryNoteTable(QString(), s.AnnoSuff),
            QStringLiteral("RUNDOC = 0 AND CODICE_CF = ?"), {code});
        const db::ConnectionPtr moviment = openItemsCatalog(QStringLiteral("MOVIMENT.mdf"));
        if (!moviment) return instalments;
        orders += sumOf(*moviment, docTable(supplier ? 7 : 6, s.AnnoSuff),
                        QStringLiteral("RUNDOC = 0 AND CODICE_CF = ?"), {code});
        movements += sumOf(*moviment, movementTable(s.AnnoSuff),
                           QStringLiteral("CNT = 1 AND (TIPO_CAUS = 'X' AND CLFR_CAUS = ?) AND "
                                          "RUNDOC = 0 AND CODICE_CF = ?"),
                           {supplier ? QStringLiteral("F") : QStringLiteral("C"), code});
        return instalments + deliveryNotes + orders + movements;
      },
      0.0);
  QApplication::restoreOverrideCursor();
  return result;
}

bool Semaforo_Mngmt(const QString& code, QWidget* picture, const QString& table,
                    const QVariant& key, db::Recordset& rows) {
  const core::Session& s = core::session();
  // Leaves before the picture is touched, so its visibility, icon and tooltip stay as they were.
  if (s.LivSemaforo == 0) return false;
  return core::runProcedure(
      QStringLiteral("Sect. Semaforo_Mngmt()"),
      [&]() -> bool {
        // The name is joined into the statement and cannot be bound, so anything but a plain
        // identifier is refused before the SQL is built.
        if (!platform::db::sql::isIdentifier(table))
          throw std::invalid_argument("invalid table name: " + table.toStdString());
        QString light = QStringLiteral("SLGreen");
        if (picture) picture->setVisible(true);
        const QDate today = documentDate(s.DataLogin);
        // With a working date of 10 March and LivSemaforo 5 the limit is 15 March: an earliest row
        // due on the 16th leaves green, on the 10th or 12th gives yellow, on the 9th red.
        const QString limit = today.addDays(s.LivSemaforo).toString(Qt::ISODate);
        QString column = QStringLiteral("DATACONS");
        QString sql;
        if (code == QLatin1String("600")) {
          column = QStringLiteral("DATASCAD");
          sql = QStringLiteral("SELECT DATAAVV, DATASCAD FROM ") + table +
                QStringLiteral(" WHERE NUMERO_DOC = ? AND STATO0 = 0");
        } else if (code == QLatin1String("2003")) {
          sql = QStringLiteral("SELECT DATACONS FROM ") + table +
                QStringLiteral(" WHERE CODLANC = ? AND STATO < 2");
        } else if (code == QLatin1String("402")) {
          sql =
              QStringLiteral("SELECT DATACONS FROM ") + table + QStringLiteral(" WHERE CODICE = ?");
        } else {
          sql = QStringLiteral("SELECT DATACONS FROM ") + table +
                QStringLiteral(" WHERE NUMERO_DOC = ? AND QUANTITA > 0 AND ESCL = 0");
        }
        // On or before the limit: both sides compare as ISO dates.
        const QString date = dateSql(column);
        // Rows with a null or blank date are left out. Only the earliest remaining row is fetched,
        // which is enough: if it is not before the working date, no later one is.
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" IS NOT NULL AND RTrim(") +
               column + QStringLiteral(") <> '' AND ") + date + QStringLiteral(" <= ? ORDER BY ") +
               date + QStringLiteral(" ASC LIMIT 1");
        auto clone = db::Recordset::create();
        clone->Open(sql, rows.ActiveConnection(), db::adOpenStatic, db::adLockReadOnly,
                    {key, limit});
        QString tip;
        if (!clone->eof()) {
          light = QStringLiteral("SLYellow");
          tip = core::DizionMsg(1599);
          const bool monthFirst = s.FmtData6.trimmed().startsWith(u'm', Qt::CaseInsensitive);
          // The stored date is text, so the day and month order is taken from the FmtData6 setting
          // before the comparison.
          if (platform::db::sql::zdate(clone->field(column).Value().toString(), monthFirst) <
              today) {
            light = QStringLiteral("SLRed");
            tip = core::DizionMsg(1600);
          }
        }
        clone->Close();
        // The picture may be null: the query still runs and the result is true, but nothing is
        // shown. Green clears the tooltip because `tip` is still empty.
        if (picture) {
          core::ActBarIco(picture, QString(), QStringList{light}, 5);
          picture->setToolTip(tip);
        }
        return true;
      },
      false);
}

}  // namespace docengine
