// "Esegue": the unprocessed jobs of one customer in a date range become one customer order:
// a header with the customer's terms, a row for each job with its price, then a row for each
// of the job's goods lines, the jobs marked as processed and the order's totals computed.
// Each order is one transaction on the orders' catalog with the jobs' catalog beside it: a
// failure leaves neither the order nor its jobs' marks, and a job another workstation holds
// stops the run before anything of that order is written.

#include <QDate>
#include <QLabel>
#include <QSqlQuery>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "docengine/documents.h"
#include "docengine/numbering.h"
#include "docengine/ordertables.h"
#include "docengine/prices.h"
#include "docengine/totals.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "transport/frmTRTrasporti.h"
#include "transport/schema.h"

namespace transport {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The window kind of customer orders and the causal their headers carry.
constexpr int kCustomerOrder = 6;
constexpr int kOrderCausal = 25;

// A job of the run as the list gives it.
struct RunJob {
  qlonglong number = 0;
  qlonglong customer = 0;
  QString name, kind, ordered, delivered, consignee, destination, unit;
  double total = 0;
  // FLAGOK as the list showed it; the run reads the flag again under the lock before it relies on
  // it.
  bool done = false;
};

// Ends the run after the failure was shown (or with nothing to show).
struct RunStop {};

// Blank text counts as unset, but a numeric 0 counts as set, since its text is "0".
bool isSet(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }
bool isTrue(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

// Turns "240315" into "24/03/15". Text that is not six characters long after trimming comes back
// as it is, without slashes.
QString dateSlashes(const QString& sixDigits) {
  const QString d = sixDigits.trimmed();
  if (d.size() != 6) return d;
  return d.left(2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.mid(4, 2);
}

// The description of a job's order row: consignee, a comma, destination.
QString jobDescription(const RunJob& j) {
  // The cuts keep the result within 50 characters: 25 for the consignee, 1 for the comma and 24
  // for the destination. Without a consignee the comma is left out too.
  QString out = j.consignee.left(25).trimmed();
  if (!out.isEmpty()) out += QLatin1Char(',');
  if (!j.destination.isEmpty()) out += j.destination.left(24).trimmed();
  return out;
}

// The rows of `sql` in the catalog file `path` ("C:\VADIZA\ALTRO\VARIE.mdf").
db::RecordsetPtr readRows(const QString& path, const QString& sql, const QVariantList& params) {
  // Opened without a window, a data control or a query, for the connection alone; the rows are
  // then read through a recordset of our own, which lets `params` be bound. A failed opening ends
  // the whole run.
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, none) != 0) throw RunStop{};
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenStatic, db::adLockReadOnly, params);
  return rs;
}

}  // namespace

// Builds the code of a job's order row from its kind and order date: kind "N" ordered "240315"
// gives "N 24/03/15". The express kind is written as ESPRES, which with the date makes 15
// characters. The kind is trimmed before the comparison but `expressCode` is not, so it has to
// arrive without padding.
QString jobRowCode(const QString& kind, const QString& expressCode, const QString& ordered) {
  const QString k = kind.trimmed();
  return (k == expressCode ? QStringLiteral("ESPRES") : k) + QLatin1Char(' ') +
         dateSlashes(ordered);
}

// Works in three stages: the list is queried and copied into memory, the user confirms twice, and
// the jobs are written one customer at a time. `step` names the phase under way, so that the error
// box can tell where the run broke off. RunStop is the silent way out, used where the user has
// declined or a message has been shown already.
void frmTRTrasporti::Esec() {
  QString step = QStringLiteral("Starting process ...");
  const core::Session& s = core::session();
  try {
    ui::Hourglass wait;
    const QDate from = docengine::documentDate(MaskEdBox1->ClipText().trimmed());
    const QDate to = docengine::documentDate(MaskEdBox2->ClipText().trimmed());
    const qlonglong customer = Text1->text().trimmed().toLongLong();
    // An empty or non-numeric customer code converts to 0, so it is refused here together with
    // missing dates.
    if (MaskEdBox1->ClipText().trimmed().isEmpty() || MaskEdBox2->ClipText().trimmed().isEmpty() ||
        customer <= 0) {
      // Looks the labels up by name so that the message repeats the captions the window shows; a
      // label that is not found gives an empty text instead of a null pointer.
      auto caption = [this](const char* name) -> QString {
        auto* l = findChild<QLabel*>(QLatin1String(name));
        return l ? l->text() : QString();
      };
      ui::restorePointer();
      ui::Dialogs::msgBox(core::DizionMsg(610) + core::kCrLf + core::kCrLf + QLatin1Char('[') +
                              caption("Label2") + QStringLiteral(" ... ") + caption("Label3") +
                              QStringLiteral(", ") + caption("Label4") + QLatin1Char(']'),
                          ui::vbInformation);
      return;
    }
    // Has to come before the query: the jobs are read from the database, where an edit still
    // pending would not be found.
    savePending();
    const QString dateCol =
        QStringLiteral("ZDATE(DATAORD, ") + QString::number(s.StileConvert) + QLatin1Char(')');
    // The order of the rows matters later. CODICE_CF keeps the jobs of a customer adjacent, as the
    // grouping loop expects; the date puts the earliest ordered job first, and that job gives the
    // order header its name and delivery date; NUMERO settles equal dates. Both ends of the date
    // range are included, and jobs already marked are left out.
    QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + TBTrsp +
                  QStringLiteral(" WHERE ") + dateCol + QStringLiteral(" BETWEEN ") +
                  db::sql::quoteText(from.toString(QStringLiteral("yyyy-MM-dd"))) +
                  QStringLiteral(" AND ") +
                  db::sql::quoteText(to.toString(QStringLiteral("yyyy-MM-dd"))) +
                  QStringLiteral(" AND CODICE_CF = ") + QString::number(customer) +
                  QStringLiteral(" AND FLAGOK = 0 ORDER BY CODICE_CF, ") + dateCol +
                  QStringLiteral(", NUMERO");
    QString none;
    core::QueryDB2(DatTrasp, QString(), sql, none);
    const db::RecordsetPtr list = this->list();
    // The run works from this copy, so writing the orders does not depend on where the list's
    // cursor stands.
    QList<RunJob> jobs;
    if (list && list->RecordCount() > 0) {
      for (list->MoveFirst(); !list->eof(); list->MoveNext()) {
        db::Recordset& r = *list;
        RunJob j;
        j.number = r.field("NUMERO").Value().toLongLong();
        j.customer = r.field("CODICE_CF").Value().toLongLong();
        j.name = r.field("NOMINATIVO").Value().toString();
        j.kind = r.field("TIPO").Value().toString();
        j.ordered = r.field("DATAORD").Value().toString();
        j.delivered = r.field("DATACONS").Value().toString();
        j.consignee = r.field("DESTINATARIO").Value().toString();
        j.destination = r.field("DESTINAZIONE").Value().toString();
        j.unit = r.field("UNITA_MIS1").Value().toString();
        j.total = r.field("TOTALE").Value().toDouble();
        j.done = isTrue(r.field("FLAGOK").Value());
        jobs << j;
      }
      list->MoveFirst();
    }
    ui::restorePointer();
    if (jobs.isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(145), ui::vbInformation);
      throw RunStop{};
    }
    if (ui::Dialogs::msgBox(core::DizionMsg(126), ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
      throw RunStop{};
    // The second question shows how many jobs were found, so that a wrong range or customer can be
    // noticed before anything is written.
    if (ui::Dialogs::msgBox(core::DizionMsg(3) + core::kCrLf + core::kCrLf + QLatin1Char('[') +
                                core::DizionMsg(952) + QString::number(jobs.size()) +
                                QLatin1Char(' ') + core::DizionMsg(845) + QLatin1Char(']'),
                            ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
      throw RunStop{};

    step = QStringLiteral("Opening DB(s) ...");
    // The pointer was restored for the questions, so the long part of the run needs an hourglass
    // of its own.
    ui::Hourglass opening;
    db::ConnectionPtr cn;
    {
      db::RecordsetPtr unused;
      if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("MOVIMENT.mdf"), QString(),
                          cn, unused) != 0)
        throw RunStop{};
    }
    // The jobs and the orders may live in different catalogs. The jobs' catalog is attached to the
    // orders' connection before the first transaction, so that a single transaction can cover the
    // order and the marks. Names differing in case alone are taken as the same catalog.
    const QString jobsCatalog = list->ActiveConnection()->DefaultDatabase();
    if (jobsCatalog.compare(cn->DefaultDatabase(), Qt::CaseInsensitive) != 0)
      cn->ensureAttached(jobsCatalog);
    const QString yy = yearSuffix();
    const QString tJobs = db::TransactionScope::tableOn(*cn, jobsCatalog, TBTrsp);
    const QString tLines = db::TransactionScope::tableOn(*cn, jobsCatalog, linesTable(yy));
    const db::RecordsetPtr causal = readRows(
        s.PathAltro + QStringLiteral("VARIE.mdf"),
        QStringLiteral("SELECT DESC_CAUS FROM tbCausaliMg WHERE CODICE_CAUS = ?"), {kOrderCausal});
    // Without the causal's row no header could carry its description, so the run ends here, before
    // a number is taken or a row written.
    if (causal->eof()) {
      ui::restorePointer();
      ui::Dialogs::msgBox(core::DizionMsg(254), ui::vbInformation);
      throw RunStop{};
    }
    const QVariant causalText = causal->field("DESC_CAUS").Value();
    core::lockRegistryFor(cn);

    // Counts jobs, not orders. It is raised before the commit, but a failure leaves the run
    // without reaching the closing message, so a job rolled back is never reported as done.
    int processed = 0;
    // Takes one stretch of equal customer codes per pass. With codes 7, 7, 9 the first pass covers
    // positions 0 and 1 and the second position 2. The query above admits a single customer, so
    // here there is one pass.
    for (int i = 0; i < jobs.size();) {
      const qlonglong code = jobs[i].customer;
      int end = i;
      while (end < jobs.size() && jobs[end].customer == code) ++end;
      const QList<RunJob> group = jobs.mid(i, end - i);
      // Moved on before anything can skip the customer: the `continue` for an unknown one would
      // otherwise repeat the same group for ever.
      i = end;
      const QString name = group.first().name.trimmed();
      step = QStringLiteral("Processing Movement (Customer Ref. ") + name + QStringLiteral(") ...");
      const db::RecordsetPtr c =
          readRows(s.PathDitta + QStringLiteral("CLIENTI.mdf"),
                   QStringLiteral("SELECT * FROM tbClienti WHERE CODICE = ?"), {code});
      // A customer the program does not know gets no order.
      if (c->eof()) continue;
      db::Recordset& cust = *c;
      // A missing payment code becomes 0 and is not looked up. A code absent from tbPagam is still
      // written to the header as the customer has it, but the header's TIPO is then left alone.
      QVariant payment =
          isSet(cust.field("CODICE_PAG").Value()) ? cust.field("CODICE_PAG").Value() : QVariant(0);
      QVariant paymentKind;
      if (payment.toLongLong() > 0) {
        const db::RecordsetPtr p = readRows(
            s.PathAltro + QStringLiteral("VARIE.mdf"),
            QStringLiteral("SELECT CODICE_PAG, TIPO FROM tbPagam WHERE CODICE_PAG = ?"), {payment});
        if (!p->eof()) {
          payment = p->field("CODICE_PAG").Value();
          paymentKind = p->field("TIPO").Value();
        }
      }
      // The number is taken before the order's transaction, as two workstations take theirs:
      // never the same one twice; an order rolled back leaves a gap.
      const docengine::OrderNumber number =
          docengine::newOrderNumber(cn->ConnectionString(), kCustomerOrder);
      // Nothing is open yet for this order, so leaving here has nothing to undo.
      if (number.number == 0) throw RunStop{};

      step = QStringLiteral("Processing Customer Order/Head (Customer Ref. ") + name +
             QStringLiteral(") ...");
      // Lives for one pass of the loop. Leaving the pass by an exception before commit() drops the
      // header, the rows and the marks together.
      db::TransactionScope tx(cn);
      QList<QVariant> keys;
      for (const RunJob& j : group) keys << j.number;
      // The jobs of the group are locked together and before the header is added, so a job held
      // elsewhere stops the order while it is still empty.
      if (core::lockKeysForTransaction(cn, tJobs, keys) != 0) throw RunStop{};
      auto head = db::Recordset::create();
      // LIMIT 0 brings the table's columns without its rows, which is enough for AddNew.
      head->Open(QStringLiteral("SELECT * FROM tbMovOC LIMIT 0"), cn);
      head->AddNew();
      db::Recordset& h = *head;
      docengine::writeNewOrderHead(h, kCustomerOrder, number);
      h.field("DATA") = s.DataLogin;
      h.field("DATACONS") = group.first().delivered;
      h.field("CODICE_CAUS") = kOrderCausal;
      h.field("DESC_CAUS") = causalText;
      h.field("TIPO_CAUS") = QStringLiteral("X");
      h.field("CLFR_CAUS") = QStringLiteral("C");
      h.field("NOTE") = QString(core::DizionMsg(1067) + QStringLiteral(" @/Zumel QZ"));
      h.field("CODICE_CF") = code;
      h.field("NOMIN_CF") = group.first().name;
      h.field("PREZZ_LIST") = QStringLiteral("1");
      // These columns bear the same name in both tables and are copied as they are, nulls
      // included.
      for (const char* f : {"SCONTO", "SCONTO1", "FATTMAGG", "ALIQCOD", "ALIQIVA", "PERC_IVA",
                            "PERC_IND", "FORZALIQ", "BANCAINC", "RICARSCON", "CODICE_AG", "ULTVEND",
                            "PORTO", "SPEDIZIONE", "RESA", "FAX", "PERS_RIF"})
        h.field(QLatin1String(f)) = cust.field(QLatin1String(f)).Value();
      h.field("VALUTA") = s.ValutaPrdf;
      h.field("CAMBIO") = 1;
      h.field("NUMDEC") = 2;
      h.field("DEPOSITO") = 0;
      for (const char* f : {"TOTACQ", "TOTXXX", "TOTXXX1", "TOTIVA", "TOTIND"})
        h.field(QLatin1String(f)) = 0;
      // Copied for a customer with a value there and VIRT_CHECK not set; otherwise the header's
      // field is not touched.
      if (isSet(cust.field("BOLLI").Value()) && !isTrue(cust.field("VIRT_CHECK").Value()))
        h.field("BOLLI") = cust.field("BOLLI").Value();
      for (const char* f : {"VARIE", "INCASSO"})
        if (isSet(cust.field(QLatin1String(f)).Value()))
          h.field(QLatin1String(f)) = cust.field(QLatin1String(f)).Value();
      // Unlike the columns copied above, these have different names in the two tables, so each
      // header field is paired with its source.
      const std::pair<const char*, const char*> address[] = {{"INDIRIZ_CF", "INDIRIZZO"},
                                                             {"LOCALIT_CF", "LOCALITA"},
                                                             {"PROVINC_CF", "PROVINCIA"},
                                                             {"CAP_CF", "CAP"},
                                                             {"PARTIVA_CF", "PART_IVA"}};
      for (const auto& [headField, fromField] : address)
        h.field(QLatin1String(headField)) = cust.field(QLatin1String(fromField)).Value();
      h.field("CODICE_PAG") = payment;
      if (paymentKind.isValid()) h.field("TIPO") = paymentKind;
      head->Update();
      // Read back from the saved header: the key ties the rows to the order, and the rate, its
      // code and PERC_IND are repeated on them.
      const QVariant key = h.field("NUMERO_DOC").Value();
      const double rate = h.field("PERC_IVA").Value().toDouble();
      const QVariant rateCode = h.field("ALIQCOD").Value();
      const QVariant indeducible = h.field("PERC_IND").Value();

      auto rows = db::Recordset::create();
      rows->Open(QStringLiteral("SELECT * FROM tbMovvOC LIMIT 0"), cn);
      // Adds one row and fills it, but does not save it: the caller has to call Update() on the
      // recordset returned. The quantities are fixed at 1, so `price` must be the amount of the
      // whole row, not that of a unit.
      auto addRow = [&](const QString& rowCode, const QVariant& description, const QVariant& unit,
                        double price, double vatIncluded, const QString& delivered) {
        rows->AddNew();
        db::Recordset& r = *rows;
        r.field("NUMERO_DOC") = key;
        r.field("CODICE") = rowCode;
        r.field("CODICE1") = QStringLiteral("");
        r.field("DESCRIZION") = description;
        r.field("UNITA_MIS1") = unit;
        r.field("UNITA_MIS2") = 1;
        r.field("COLLPES") = 1;
        for (const char* f : {"QUANTITA", "QUANTITA1", "QUANTITA2", "VALUTA"})
          r.field(QLatin1String(f)) = 1;
        for (const char* f : {"SCON_RICAR", "SCONTO1", "SCONTO2", "PREZZ_SCRC"})
          r.field(QLatin1String(f)) = 0;
        for (const char* f : {"PREZZ_ACQU", "PREZZ_SCONT", "PREZZ_VEND"})
          r.field(QLatin1String(f)) = price;
        r.field("PREZZ_IVATO") = vatIncluded;
        r.field("CODICE_IVA") = rate;
        r.field("ALIQCOD") = rateCode;
        r.field("PERC_IND") = indeducible;
        r.field("NOTE") = unit;
        r.field("DATACONS") = delivered;
        return rows;
      };
      for (const RunJob& j : group) {
        step =
            QStringLiteral("Processing Movement (Customer Ref. ") + name + QStringLiteral(") ...");
        // Read again under its lock: a job another run has turned into an order meanwhile is
        // passed over.
        QSqlQuery again = cn->exec(
            QStringLiteral("SELECT FLAGOK FROM ") + tJobs + QStringLiteral(" WHERE NUMERO = ?"),
            {j.number});
        // The query finds no row when the job was deleted after the list was read; such a job is
        // skipped like one already marked.
        if (j.done || !again.next() || isTrue(again.value(0))) continue;
        step = QStringLiteral("Processing Customer Order/Body (Customer Ref. ") + name +
               QStringLiteral(") ... (1)");
        addRow(jobRowCode(j.kind, CodEspresso, j.ordered), jobDescription(j), j.unit, j.total,
               docengine::CalcTotIvato(0, j.total, rate, s.NumDecD), j.delivered)
            ->Update();
        step = QStringLiteral("Processing Customer Order/Body (Customer Ref. ") + name +
               QStringLiteral(") ... (2)");
        QSqlQuery goods =
            cn->exec(QStringLiteral(
                         "SELECT CODICE, DESCRIZION, QUANTITA, PREZZ_VEND, IVA, UNITA_MIS1 FROM ") +
                         tLines + QStringLiteral(" WHERE NUMERO = ? ORDER BY SQZ"),
                     {j.number});
        // The goods lines are copied and the query finished before rows are added on the same
        // connection. QUANTITA, value 2 of the query, is not copied, so the positions shift: in
        // the list 2 is the price, 3 the VAT rate and 4 the unit.
        QList<QVariantList> lines;
        while (goods.next())
          lines << QVariantList{goods.value(0), goods.value(1), goods.value(3), goods.value(4),
                                goods.value(5)};
        goods.finish();
        for (const QVariantList& l : lines) {
          const double price = l.at(2).toDouble();
          const double vat = l.at(3).toDouble();
          // A line with no VAT rate, or with 0, has its plain price as the VAT-included one.
          addRow(l.at(0).toString(), l.at(1), l.at(4), price,
                 vat > 0 ? docengine::CalcTotIvato(0, price, vat, s.NumDecD) : price, j.ordered)
              ->Update();
        }
        step = QStringLiteral("Processing Customer Order/Foot (Customer Ref. ") + name +
               QStringLiteral(") ...");
        // Belongs to the same transaction as the rows just added, so a job cannot end up marked
        // without its order.
        cn->Execute(
            QStringLiteral("UPDATE ") + tJobs + QStringLiteral(" SET FLAGOK = 1 WHERE NUMERO = ?"),
            {j.number});
        ++processed;
      }
      step = QStringLiteral("Processing Customer Order/Foot (Customer Ref. ") + name +
             QStringLiteral(") ...");
      // The first recordset was opened on no rows. The totals need the rows of this order as
      // saved, so they are read again by key, this time with a cursor that allows changes.
      rows->Close();
      rows->Open(QStringLiteral("SELECT * FROM tbMovvOC WHERE NUMERO_DOC = ?"), cn,
                 db::adOpenKeyset, db::adLockOptimistic, {key});
      double modeAcq = 0, conai = 0, vat = 0;
      // A result other than 0 leaves before the commit, which undoes the order and the marks; the
      // order number stays used. The three local amounts are required by the call and not read
      // afterwards.
      if (docengine::CalcTotMov1(h, *rows, modeAcq, conai, vat, h.field("BOLLI").Value(),
                                 h.field("INCASSO").Value(), h.field("VARIE").Value(),
                                 h.field("SPEDIZ").Value(), h.field("IMBALLO").Value(),
                                 QStringLiteral("6")) != 0)
        throw RunStop{};
      // The header is saved a second time, now with the totals, and this has to precede the commit
      // to be part of it.
      head->Update();
      tx.commit();
    }
    if (list && list->RecordCount() > 0) list->MoveFirst();
    ui::restorePointer();
    ui::Dialogs::msgBox(core::DizionMsg(43) + core::kCrLf + core::kCrLf + QLatin1Char('[') +
                            core::DizionMsg(952) + QString::number(processed) + QLatin1Char(' ') +
                            core::DizionMsg(1506) + QLatin1Char(']'),
                        ui::vbInformation);
  } catch (const RunStop&) {
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. Esec() ") + step);
  }
  // Reached after success, refusal and failure alike; the early return for missing criteria is the
  // one path that skips it.
  Command2_Click();
}

}  // namespace transport
