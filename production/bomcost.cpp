/*
 * Rolls up the cost of an assembled article from its bill: material from the component rows,
 * labour from the work card or the production launch, and weights from the components. The results
 * go to the article first, then to the head of the bill, then into the dates of the roll-up. The
 * recordsets belong to the caller and are opened again as the steps need them; `article` holds the
 * assembled article, then each component in turn, then the assembled article again. An orderly
 * stop travels as Stopped, while other errors are shown with the step they happened in.
 */
#include "production/bomcost.h"

#include <QDate>
#include <QSqlQuery>
#include <vector>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "docengine/weights.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "production/billdates.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// An orderly end of the roll-up with false (its reason shown already, or none to show).
struct Stopped {};

// Unit prices, material and labour all pass through here, so they share the number of decimals set
// in the session.
double rounded(double v) { return core::Arrotonda(v, core::session().NumDecD); }

// A number the roll-up needs: a null ends it as an error.
double needed(db::Recordset& rs, const char* field) {
  const QVariant v = rs.field(QLatin1String(field)).Value();
  if (v.isNull())
    throw core::RuntimeError(94, QStringLiteral("Invalid use of Null: ") + QLatin1String(field));
  return v.toDouble();
}
// A number where a null counts as 0.
double orZero(db::Recordset& rs, const char* field) {
  const QVariant v = rs.field(QLatin1String(field)).Value();
  return v.isNull() ? 0 : v.toDouble();
}
QString trimmed(db::Recordset& rs, const char* field) {
  const QVariant v = rs.field(QLatin1String(field)).Value();
  return v.isNull() ? QString() : v.toString().trimmed();
}

QDate sixDate(const QString& text) { return billDate(text); }

// The connection a recordset is bound to, else one to the company's database `file`.
db::ConnectionPtr connectionOf(const db::RecordsetPtr& rs, const QString& file) {
  // `file` counts only when the recordset has no open connection. One that the caller passes
  // already bound stays on its own database, whatever file is named.
  if (rs) {
    if (db::ConnectionPtr cn = rs->ActiveConnection(); cn && cn->isOpen()) return cn;
  }
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + file, QString(), cn, none) != 0)
    throw Stopped{};
  return cn;
}

// Re-opens `rs` on its own connection (QueryDB3's rule: the recordset is made when there is
// none).
void reopen(db::RecordsetPtr& rs, const QString& file, const QString& sql,
            const QVariantList& params = {}) {
  // The connection is fetched before the recordset is closed, and the same one then serves to open
  // it again.
  const db::ConnectionPtr cn = connectionOf(rs, file);
  if (rs && rs->isOpen()) rs->Close();
  if (!rs) rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic, params);
}

const QString kArticoli = QStringLiteral("ARTICOLI.mdf");
const QString kProduz = QStringLiteral("PRODUZ.mdf");

void notFound(int message, const QString& code) {
  ui::Dialogs::msgBox(core::DizionMsg(message) + QStringLiteral(" [") + code + QLatin1Char(']'),
                      ui::vbInformation, ui::Dialogs::programTitle());
}

// Mode 2: the work card's tasks made again from the launch's phases, in one transaction. Every
// task of the card is locked for it first: one that another workstation holds stops the
// roll-up there, its holder named, with the card as it was.
void rewriteTasks(const db::ConnectionPtr& articoli, qlonglong card, db::Recordset& phases,
                  double launchQuantity) {
  db::TransactionScope tx(articoli);
  QList<QVariant> keys;
  {
    // The keys are collected before anything is deleted, because the locks are asked for by key. A
    // card without tasks needs no lock and goes straight to the inserts.
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT SQZ FROM tbFass WHERE CODICE = ?"), {card});
    while (q.next()) keys << q.value(0);
  }
  if (!keys.isEmpty() &&
      core::lockKeysForTransaction(articoli, QStringLiteral("tbFass"), keys) != 0)
    throw Stopped{};
  articoli->Execute(QStringLiteral("DELETE FROM tbFass WHERE CODICE = ?"), {card});
  // The caller's own phase recordset is walked here and left at its end, so the caller must move
  // it back to the first phase before reading it.
  for (phases.MoveFirst(); !phases.eof(); phases.MoveNext()) {
    double cost = orZero(phases, "COSTUNIT_CC");
    double quantity = orZero(phases, "TEMPUNIT_CC");
    // With a launch quantity, the totals of the launch replace the phase's unit values: COSTOCNS
    // 50 and TEMPOCNS 10 over 20 pieces give 2.5 and 0.5 each. A quantity of 0 or less keeps the
    // unit values, which also avoids a division by zero.
    if (launchQuantity > 0) {
      cost = orZero(phases, "COSTOCNS") / launchQuantity;
      quantity = orZero(phases, "TEMPOCNS") / launchQuantity;
    }
    articoli->Execute(
        QStringLiteral("INSERT INTO tbFass (CODICE, CODICE_CC, DESCRIZ_CC, NUMLAV_CC, UNITA_MIS1, "
                       "COSTUNIT_CC, QUANT_SETUP, QUANT_CC) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {card, phases.field("CODICE_CC").Value(), phases.field("DESCRIZ_CC").Value(),
         phases.field("NUMLAV_CC").Value(), phases.field("UNITA_MIS1").Value(), cost,
         phases.field("QUANT_SETUP").Value(), quantity});
  }
  // Until this point an exception leaves the scope uncommitted, so the old tasks are not lost
  // without the new ones in place.
  tx.commit();
  ui::DoEvents();
}

}  // namespace

// `mode` steers the sources. Mode 0 works on the caller's head record, any other reads the head by
// `code` and stamps the dates at the end. Modes 0 and 5 take the labour from the work card, the
// others from the launch. Modes 1 and 2 turn on the date test and the tolerance, and 2 also
// rewrites the card's tasks. `total` is set only once the material and labour are known, so after
// an early false it still holds the caller's value.
bool DistBaseCalc(int& rowsOption, const QString& code, const qlonglong& launch, int& keptRecord,
                  const int& priceOption, const QString& dateUntil, const QString& dateFrom,
                  const QString& depositSuffix, const int& mode, QString& fieldList,
                  const double& launchQuantity, const long& tolerance, const int& scrapOption,
                  const int& dimensionOption, double& total, db::RecordsetPtr& article,
                  db::RecordsetPtr& batches, db::RecordsetPtr& header, db::RecordsetPtr& rows,
                  db::RecordsetPtr& tasks, db::RecordsetPtr& work) {
  const core::Session& s = core::session();
  QString step = QStringLiteral("Starting process ...");
  try {
    // 1. The assembled article and the unit of its weight.
    reopen(
        article, kArticoli,
        QStringLiteral("SELECT NUMERO, VARVAR, DIST, UNITA_MISP FROM tbArticoli WHERE CODICE = ?"),
        {code});
    if (article->eof()) {
      notFound(463, code);
      return false;
    }
    // The unit is kept now because the loop over the components opens `article` again on other
    // records.
    const QString weightUnit = trimmed(*article, "UNITA_MISP");

    // 2. The bill's head: read by code, or the caller's record in mode 0.
    if (mode != 0) {
      fieldList = QStringLiteral(
          "NUMERO, DATAU, CODSCH, COSTFISS, AGGPRZMAG, PREZZ_VEN1, COST_MAT, COST_LAV, TOTORE");
      // The head's key comes along so that the head can be written back.
      reopen(header, kArticoli,
             QStringLiteral("SELECT ") + fieldList +
                 QStringLiteral(", SQZ FROM tbDist WHERE CODICE = ?"),
             {code});
      if (header->eof()) {
        notFound(253, code);
        return false;
      }
      keptRecord = 0;
    }
    // Mode 0 relies on the caller having left `header` on a record. This test turns a missing one
    // into a clear error before its NUMERO is used.
    if (!header || !header->isOpen() || header->eof() || header->bof())
      throw core::RuntimeError(3021, QStringLiteral("No current record: tbDist"));

    // 3. The rows of the bill.
    step = QStringLiteral("Items BOM ...");
    // Any option but 0 opens the rows of this head, while 0 expects `rows` open from the caller.
    // Any option but -1 then reads them again, so 0 refreshes the caller's rows and -1 uses those
    // just opened.
    if (rowsOption != 0)
      reopen(rows, kArticoli, QStringLiteral("SELECT * FROM tbDistt WHERE NUMERO = ?"),
             {header->field("NUMERO").Value()});
    if (rowsOption != -1) rows->Requery();

    // 4. The date test and its references.
    const bool dated =
        mode == 1 || mode == 2 || !dateUntil.trimmed().isEmpty() || !dateFrom.trimmed().isEmpty();
    // Without a start date the working date of the session is used. The end date has no such
    // default and is tested only when the caller gave one.
    const QDate from = sixDate(dateFrom.trimmed().isEmpty() ? s.DataLogin : dateFrom);
    const QDate until = sixDate(dateUntil);

    // 5. The components.
    double material = 0, net = 0, tare = 0;
    for (rows->MoveFirst(); !rows->eof(); rows->MoveNext()) {
      db::Recordset& r = *rows;
      const QString componentCode = trimmed(r, "CODICE");
      step = QStringLiteral("Items BOM ... (") + componentCode + QLatin1Char(')');
      if (dated) {
        const QString d1 = trimmed(r, "DATA1");
        // A row not yet valid is skipped: DATA1 "010624" against a start of "150524" is later, so
        // it does not count. An empty DATA1 sets no limit, and equal dates keep the row.
        if (!d1.isEmpty() && sixDate(d1) > from) continue;
        const QString d2 = trimmed(r, "DATA2");
        // A row that ended too early is skipped: DATA2 "300424" lies before an end date of
        // "310524". An empty DATA2 means the row has no end.
        if (!dateUntil.trimmed().isEmpty() && !d2.isEmpty() && sixDate(d2) < until) continue;
      }
      reopen(article, kArticoli,
             QStringLiteral("SELECT NUMERO, VARVAR, DIST, PREZZ_VEN1, UNITA_MISP, PESONETTO, TARA "
                            "FROM tbArticoli WHERE CODICE = ?"),
             {r.field("CODICE").Value()});
      // A component code with no article adds neither cost nor weight, and the roll-up goes on
      // with the next row.
      if (article->eof()) continue;
      bool available = false;
      // Batch prices are looked up only with price option 1, in the table whose name ends in the
      // deposit's suffix. A batch with QUANTITA 10 and IMPEGNATO 10 has nothing free and is left
      // out. With no batch left, the article's PREZZ_VEN1 is used as with the other options.
      if (priceOption == 1) {
        reopen(
            batches, kArticoli,
            QStringLiteral("SELECT NUMERO, PREZZ_ACQU, VALUTA FROM ") +
                db::sql::tableName(QStringLiteral("tbSituaz"), depositSuffix.trimmed()) +
                QStringLiteral(" WHERE NUMERO = ? AND (QUANTITA - IMPEGNATO) > 0 ORDER BY NUMERO"),
            {article->field("NUMERO").Value()});
        available = !batches->eof();
      }
      double q = needed(r, "QUANTITA");
      // The scrap comes off before the dimensions are applied: 12 less a scrap of 2 gives 10.
      if (scrapOption == 1) q = needed(r, "QUANTITA") - orZero(r, "QUANTITA_SCARTO");
      // Only factors other than 0 multiply, so an empty dimension does not wipe out the quantity:
      // 10 with AA 2.5 and the others at 0 gives 25.
      if (dimensionOption == 1)
        for (const char* factor : {"AA", "BB", "CC", "PESOLORDO"})
          if (const double f = orZero(r, factor); f != 0) q *= f;
      double u = 0;
      if (!available) {
        u = rounded(needed(*article, "PREZZ_VEN1"));
      } else {
        double sum = 0;
        int count = 0;
        // The query selects batches by the article's NUMERO, and the loop counts them only while
        // they equal the row's NUMERO1.
        const qlonglong wanted = r.field("NUMERO1").Value().toLongLong();
        for (; !batches->eof() && batches->field("NUMERO").Value().toLongLong() == wanted;
             batches->MoveNext()) {
          sum += orZero(*batches, "VALUTA") * orZero(*batches, "PREZZ_ACQU");
          ++count;
        }
        // A plain average over the batches, not weighted by their quantities: prices 4 and 6, both
        // with VALUTA 1, give 5. A count of 0 gives a price of 0 instead of a division by zero.
        u = rounded(count > 0 ? sum / count : 0);
      }
      // The unit price is rounded already, but the products are summed as they are; the material
      // is rounded once, together with the fixed cost.
      material += u * q;
      // A component weighs once per row, whatever its quantity.
      docengine::CalcolaPesoTara(weightUnit, net, tare, *article);
    }

    // 6. The material cost.
    material = rounded(material + needed(*header, "COSTFISS"));

    // 7. The labour of the work card or of the launch.
    double labour = 0, hours = 0;
    // A head without a work card gives 0 here, which leaves labour and hours at 0.
    const qlonglong card = header->field("CODSCH").Value().toLongLong();
    if (card != 0) {
      step = QStringLiteral("Tasks BOM ...");
      if (mode == 0 || mode == 5) {
        step = QStringLiteral("Tasks BOM ... (BOM)");
        reopen(tasks, kArticoli,
               QStringLiteral("SELECT QUANT_SETUP, COSTUNIT_CC, QUANT_CC, SQZ FROM tbFass WHERE "
                              "CODICE = ?"),
               {card});
        for (; !tasks->eof(); tasks->MoveNext()) {
          const double setup = orZero(*tasks, "QUANT_SETUP");
          const double run = needed(*tasks, "QUANT_CC");
          // Setup and run time count alike: a setup of 0.5 and a run of 2 at a unit cost of 30
          // give 2.5 hours and a labour of 75. An empty setup counts as 0, while an empty run time
          // or cost ends the roll-up as an error.
          hours += setup + run;
          labour += (run + setup) * needed(*tasks, "COSTUNIT_CC");
        }
      } else {
        step = QStringLiteral("Tasks BOM ... (Production Launch)");
        reopen(tasks, kProduz,
               QStringLiteral("SELECT * FROM tbLancf WHERE CODLANC = ? AND CODICE = ?"),
               {launch, code});
        // The tasks are rewritten before the prices, costs and dates are stored, so a task locked
        // elsewhere stops the roll-up with none of those changed.
        if (mode == 2) rewriteTasks(connectionOf(work, kArticoli), card, *tasks, launchQuantity);
        // The move to the first phase is needed after mode 2, where rewriteTasks has left this
        // recordset at its end.
        for (tasks->MoveFirst(); !tasks->eof(); tasks->MoveNext()) {
          hours += orZero(*tasks, "QUANT_SETUP") + orZero(*tasks, "TEMPUNIT_CC");
          // The launch's cost is brought to one piece, 50 over 20 pieces adding 2.5. Without a
          // launch quantity the whole COSTOCNS is added.
          labour += launchQuantity > 0 ? needed(*tasks, "COSTOCNS") / launchQuantity
                                       : needed(*tasks, "COSTOCNS");
          ui::DoEvents();
        }
      }
      labour = rounded(labour);
    }

    // 8. The article's prices and weights.
    step = QStringLiteral("Data record ... (1)");
    // `article` still stands on the last component, or on none, so the assembled article is opened
    // again, now with the price and weight fields to be written.
    reopen(article, kArticoli,
           QStringLiteral("SELECT NUMERO, VARVAR, DIST, PREZZ_LIST, SCONTO, SCONTO200, SCONTO204, "
                          "PREZZ_ACQU, PREZZ_LIS2, SCONTO2, SCONTO201, SCONTO205, PREZZ_ACQ2, "
                          "PREZZ_VEN1, PESONETTO, TARA, PESOLORDO, ESCLCALCPES FROM tbArticoli "
                          "WHERE CODICE = ?"),
           {code});
    if (article->eof()) return false;
    total = material + labour;
    db::Recordset& a = *article;
    // All five prices take the same total, and the six discounts are cleared so that no old
    // discount is left beside the new prices.
    for (const char* price : {"PREZZ_LIST", "PREZZ_ACQU", "PREZZ_LIS2", "PREZZ_ACQ2", "PREZZ_VEN1"})
      a.field(QLatin1String(price)) = total;
    for (const char* discount :
         {"SCONTO", "SCONTO200", "SCONTO204", "SCONTO2", "SCONTO201", "SCONTO205"})
      a.field(QLatin1String(discount)) = 0;
    a.field("PESONETTO") = net;
    a.field("TARA") = tare;
    // An article with ESCLCALCPES set keeps its own PESOLORDO; PESONETTO and TARA are replaced
    // either way.
    if (orZero(a, "ESCLCALCPES") == 0) a.field("PESOLORDO") = net + tare;
    a.Update();
    ui::DoEvents();

    // 9. The tolerance: a new total too far from the bill's previous one keeps its costs.
    bool keep = false;
    // The previous total is read before step 10 overwrites it.
    const QVariant previous = header->field("PREZZ_VEN1").Value();
    if ((mode == 1 || mode == 2) && tolerance > 0 && !previous.isNull()) {
      const double p = previous.toDouble();
      const double margin = double(tolerance) * p / 100;
      // With a previous total of 200 and a tolerance of 10 the margin is 20: totals from 180 to
      // 220 are written, while 225 or 175 keep the old costs. Only the head is held back, as the
      // article has its new prices by now. A tolerance of 0 or an empty previous total always
      // writes.
      keep = total > p ? p + margin < total : p - margin > total;
    }

    // 10. The bill's costs.
    if (!keep) {
      step = QStringLiteral("Data record ... (2)");
      db::Recordset& h = *header;
      h.field("PREZZ_VEN1") = total;
      h.field("COST_MAT") = material;
      h.field("COST_LAV") = labour;
      h.field("TOTORE") = hours;
      h.Update();
      ui::DoEvents();
    }

    // 11. The dates of the last roll-up.
    if (mode != 0) {
      // The date is stored even when the tolerance kept the old costs, so it tells when the
      // roll-up last ran, not when the costs last changed.
      header->field("DATAU") = s.DataLogin;
      header->Update();
      if (card > 0) {
        reopen(work, kArticoli, QStringLiteral("SELECT CODICE, DATAU FROM tbFas WHERE CODICE = ?"),
               {card});
        // A work card number without a record in tbFas is passed over, and the roll-up still
        // succeeds.
        if (!work->eof()) {
          work->field("DATAU") = s.DataLogin;
          work->Update();
        }
      }
      ui::DoEvents();
    }
    return true;
  } catch (const Stopped&) {
    // Stopped is not a std::exception, so it needs this handler of its own, which ends the roll-up
    // without a second message.
    return false;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. DistBaseCalc() - ") + step);
    return false;
  }
}

}  // namespace production
