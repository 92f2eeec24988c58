/*
 * Maps document codes to default accounting causals and checks documents and journal lines before
 * they are used. GestCausCont0 takes its number from GestCausCont and opens that row of tbCaus;
 * the three checks stand alone and work on recordsets the caller passes in. VrfCntb, and
 * VrfCampTC0 when it checks a rows column, reopen the caller's recordset on the connection it
 * already carries, so it must have one on entry and loses its former selection.
 */
#include "docengine/causals.h"

#include <QSqlRecord>
#include <initializer_list>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace db = platform::db;
using platform::ui::Dialogs;

namespace {

// The comparison is exact, so callers trim the code first.
bool causalCode(const QString& code, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (code == QLatin1String(c)) return true;
  return false;
}

bool emptyValue(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }
// Text that is not a number converts to 0 and so counts as empty too.
bool emptyAmount(const QVariant& v) { return v.isNull() || v.toDouble() == 0; }

// The columns a table really has, read from an empty selection of it.
QStringList columnsOf(const db::ConnectionPtr& cn, const QString& table) {
  // The empty result still carries the field names. The table name goes in as plain text, so the
  // caller has to check it beforehand, as VrfCampTC0 does.
  QSqlQuery q = cn->exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"));
  QStringList out;
  const QSqlRecord r = q.record();
  for (int i = 0; i < r.count(); ++i) out << r.fieldName(i);
  return out;
}

}  // namespace

// The conditions name disjoint codes, so at most one assigns and their order does not matter. Code
// "36" needs a side: " f " is trimmed and raised to "F" and gives 2, "C" gives 1, and any other
// side leaves 0.
double GestCausCont(const QString& code, const QString& side, const QString& /*marker*/,
                    db::Recordset* /*source*/) {
  double causal = 0;
  return core::runProcedure(
      QStringLiteral("Sect. GestCausCont()"),
      [&]() -> double {
        const QString c = code.trimmed();
        const QString s = side.trimmed().toUpper();
        if (causalCode(c, {"10", "12", "37"})) causal = 1;
        if (c == QLatin1String("36") && s == QLatin1String("C")) causal = 1;
        if (causalCode(c, {"11", "8"})) causal = 2;
        if (c == QLatin1String("36") && s == QLatin1String("F")) causal = 2;
        if (c == QLatin1String("14")) causal = 7;
        if (c == QLatin1String("13")) causal = 8;
        if (c == QLatin1String("33")) causal = 33;
        if (c == QLatin1String("16")) causal = 34;
        if (c == QLatin1String("60")) causal = 9;
        if (c == QLatin1String("38")) causal = core::session().AutoFattCod;
        return causal;
      },
      causal);
}

bool GestCausCont0(const QString& code, QWidget* window, db::DataControl* DatCC) {
  // Codes "8", "12" and "60" have a default in GestCausCont but are not listed here, so they
  // return false without opening anything.
  if (!causalCode(code.trimmed(), {"10", "13", "14", "16", "33", "36", "37", "38", "11"}))
    return false;
  return core::runProcedure(
      QStringLiteral("Sect. GestCausCont0()"),
      [&]() -> bool {
        // The side is fixed, so code "36" gives causal 1 here, never 2.
        const qlonglong causal = qlonglong(GestCausCont(code, QStringLiteral("C")));
        db::ConnectionPtr cn;
        db::RecordsetPtr rs;
        // The causal is a number of our own: written as an invariant number.
        if (core::ApriDBAdo(
                window, DatCC, core::session().PathDitta + QStringLiteral("CONTAB.mdf"),
                QStringLiteral("SELECT NUMERO, CAUSALE, TIPODOC FROM tbCaus WHERE NUMERO = ") +
                    db::sql::number(causal),
                cn, rs) != 0)
          return true;
        // Without an owner window the opener leaves the data control to us.
        if (DatCC && rs && DatCC->recordset() != rs) DatCC->setRecordset(rs);
        if (!rs || rs->eof()) {
          Dialogs::msgBox(core::DizionMsg(380), platform::ui::vbInformation);
          return true;
        }
        return false;
      },
      true);
}

bool VrfCntb(db::RecordsetPtr& rs, double causal, const QString& reference, const QString& series) {
  // The service user leaves before `rs` is touched, so its earlier selection stays as it was.
  if (core::session().UtService) return false;
  return core::runProcedure(
      QStringLiteral("Sect. VrfCntb() ") + core::DizionMsg(845),
      [&]() -> bool {
        // Taken before the recordset is closed, because the new selection is opened on this same
        // connection.
        const db::ConnectionPtr cn = rs ? rs->ActiveConnection() : nullptr;
        if (!cn) throw std::invalid_argument("the registration's recordset has no connection");
        // Causal 2 is looked up by FATTFORN, the others by NUMDOC. The column name is one of two
        // constants; the values are bound, in the order of the question marks.
        const QString column = causal == 2 ? QStringLiteral("FATTFORN") : QStringLiteral("NUMDOC");
        QString sql = QStringLiteral("SELECT STAMPATO, STAMPLIQ, STAMPIVA, STAMPIVACEE FROM ") +
                      db::sql::tableName(QStringLiteral("tbPNota"), core::session().AnnoSuff) +
                      QStringLiteral(" WHERE NUMCAUS = ? AND ") + column + QStringLiteral(" = ?");
        QVariantList params{causal, reference};
        if (!series.trimmed().isEmpty()) {
          sql += QStringLiteral(" AND NumeroBis = ?");
          params << series;
        }
        sql += QStringLiteral(" LIMIT 1");
        if (rs->isOpen()) rs->Close();
        rs->Open(sql, cn, db::adOpenStatic, db::adLockReadOnly, params);
        if (rs->eof()) return false;
        // One mark other than 0 is enough to block. A null mark converts to 0 and counts as not
        // printed.
        for (const char* mark : {"STAMPATO", "STAMPLIQ", "STAMPIVA", "STAMPIVACEE"})
          if (rs->field(mark).Value().toInt() != 0) {
            Dialogs::msgBox(core::DizionMsg(107), platform::ui::vbInformation);
            return true;
          }
        return false;
      },
      false);
}

// The result is 0 whether or not the field is filled: the message informs the user but does not
// tell the caller to stop.
int VrfCampTC0(db::Recordset& header, db::RecordsetPtr& rows, const QString& rowsTable,
               const QString& documentKey) {
  core::Session& s = core::session();
  if (!s.VrfCampAttivo) return 0;
  core::runProcedure(QStringLiteral("Sect. VrfCampTC0()"), [&] {
    db::ConnectionPtr cn;
    db::RecordsetPtr conf;
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("ANNI.mdf"),
                        QStringLiteral("SELECT VRFCAMPTC1 FROM tbConf1"), cn, conf) != 0)
      return;
    const QString setting =
        conf->eof() ? QString() : conf->field("VRFCAMPTC1").Value().toString().trimmed();
    conf->Close();
    cn->Close();
    // A usable setting needs the letter and at least one character of column name; anything
    // shorter, or no row in tbConf1, means no check. "TDATA" splits into letter "T" and column
    // "DATA".
    if (setting.size() < 2) return;
    const QString letter = setting.left(1).toUpper();
    const QString column = setting.mid(1).trimmed();
    QString place;
    if (letter == QLatin1String("T")) {
      // A configured name reaches SQL nowhere here; it must still be one of the header's.
      if (!header.fields().contains(column))
        throw std::invalid_argument("no header column " + column.toStdString());
      if (emptyValue(header(column).Value())) place = QStringLiteral("[Head Record]");
    } else {
      const db::ConnectionPtr rowsCn = rows ? rows->ActiveConnection() : nullptr;
      if (!rowsCn) throw std::invalid_argument("the rows recordset has no connection");
      // A table name cannot be bound as a parameter, so it has to pass as an identifier before it
      // is joined into the two statements below.
      if (!db::sql::isIdentifier(rowsTable))
        throw std::invalid_argument("invalid table name: " + rowsTable.toStdString());
      // The configured name goes into the statement only as one of the table's own columns.
      QString known;
      // Case is ignored in the match, but the spelling kept is the table's own, and that is what
      // goes into the statement.
      for (const QString& c : columnsOf(rowsCn, rowsTable))
        if (c.compare(column, Qt::CaseInsensitive) == 0) known = c;
      if (known.isEmpty())
        throw std::invalid_argument("no column " + column.toStdString() + " in " +
                                    rowsTable.toStdString());
      if (rows->isOpen()) rows->Close();
      // Selects the offending rows, not the filled ones: null and blanks-only values both match.
      // Rows whose NUMERO is null, 0 or negative are left out of the check.
      rows->Open(QStringLiteral("SELECT NUMERO_DOC, CODICE FROM ") + rowsTable +
                     QStringLiteral(" WHERE NUMERO_DOC = ? AND NUMERO > 0 AND (") + known +
                     QStringLiteral(" IS NULL OR RTrim(") + known + QStringLiteral(") = '')"),
                 rowsCn, db::adOpenStatic, db::adLockReadOnly, {documentKey.toLongLong()});
      // One offending row is enough for the message, so the others are not listed.
      if (!rows->eof())
        place = QStringLiteral("[Body Record / ") +
                rows->field("CODICE").Value().toString().trimmed() + QLatin1Char(']');
    }
    if (!place.isEmpty())
      Dialogs::msgBox(core::DizionMsg(712) + QStringLiteral(": '") + column + QStringLiteral("'!") +
                          QStringLiteral("\n\n") + place,
                      platform::ui::vbInformation);
  });
  return 0;
}

// When nothing is lacking, `message` keeps what the caller put in it, so the return value decides
// and not the text.
bool VrfImpRigaPN(db::Recordset& journal, db::Recordset& line, QString& message) {
  try {
    const QString side = line("DAREAVERE").Value().toString().trimmed().toUpper();
    // A blank side counts as lacking whatever the amounts are, while a side other than D or A
    // passes without a look at them. With side D and IMPORTO 0 the line lacks its amount even if
    // IMPORTO1 is 50.
    const bool lacks = side.isEmpty() ||
                       (side == QLatin1String("D") && emptyAmount(line("IMPORTO").Value())) ||
                       (side == QLatin1String("A") && emptyAmount(line("IMPORTO1").Value()));
    if (!lacks) return false;
    const QString text =
        core::DizionMsg(415) + journal("NUMREG").Value().toString() + QStringLiteral(")!");
    if (message == QLatin1String("*"))
      Dialogs::msgBox(text, platform::ui::vbInformation);
    else
      message = text;
    return true;
  } catch (const std::exception& e) {
    // An exception is shown here and not passed on, and `message` gets no text for it.
    core::MsgErrore(core::ErrObject::from(e));
    return false;
  }
}

}  // namespace docengine
