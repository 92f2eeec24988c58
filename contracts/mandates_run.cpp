// The billing run of the mandates window over contract services, service calls and activity
// reports, and the gathering of activity reports into customer job orders.
//
// The selection is walked in its order; consecutive sources of one invoice-to party make one
// invoice (or job order). Every document is one transaction on the run's connection (the
// target's catalog, with the contracts', customers' and open items' catalogs attached before it
// begins, and the journal's when the journal is in use): its number, header, rows, the sources'
// period advances and marks, the party's collection-charge month, the totals, the payment
// schedule and the posting are kept together or not at all. A source that fails rolls its
// document back entirely; the log names the step, and the next source begins a new document.
// An invoiced activity report gives its rows and, after them, its hours as a labour row.
// Activities that go into the job orders they name make one document per job order: a job
// order is closed with its totals before the next activity goes into another one.
//
// Before anything is written every source's contract is checked, so a run is refused as a
// whole, never half done.

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>
#include <optional>

#include "accounting/frmCtFV.h"
#include "accounting/invoiceclosing.h"
#include "contracts/frmCCMand.h"
#include "contracts/mandates.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/windows.h"
#include "docengine/activitylabour.h"
#include "docengine/conversion.h"
#include "docengine/documents.h"
#include "docengine/numbering.h"
#include "docengine/payments.h"
#include "docengine/prices.h"
#include "docengine/recorddata.h"
#include "docengine/totals.h"
#include "docengine/weights.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"

namespace contracts {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

QVariantMap mandRow(db::Recordset& rs) {
  QVariantMap m;
  for (const QString& n : rs.fieldNames()) m.insert(n.toUpper(), rs.field(n).Value());
  return m;
}
QString mandText(const QVariantMap& m, const char* name) {
  const QVariant v = m.value(QLatin1String(name));
  return v.isNull() ? QString() : v.toString();
}
double mandAmount(const QVariantMap& m, const char* name) {
  return m.value(QLatin1String(name)).toDouble();
}
qlonglong mandWhole(const QVariantMap& m, const char* name) {
  return m.value(QLatin1String(name)).toLongLong();
}
bool mandHas(db::Recordset& rs, const QString& name) { return rs.fields().indexOf(name) >= 0; }
void mandSet(db::Recordset& rs, const QString& name, const QVariant& v) {
  if (mandHas(rs, name)) rs.field(name) = v;
}
db::RecordsetPtr mandOpen(const db::ConnectionPtr& cn, const QString& sql,
                          const QVariantList& params = {}) {
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic, params);
  return rs;
}
// The current row of a plain read by upper-case column name.
QVariantMap mandValues(const QSqlQuery& q, const QSqlRecord& r) {
  QVariantMap m;
  for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toUpper(), q.value(i));
  return m;
}
std::optional<QVariantMap> mandReadOne(const db::ConnectionPtr& cn, const QString& sql,
                                       const QVariantList& params) {
  // A plain read: the run only looks at these rows.
  QSqlQuery q = cn->exec(sql, params);
  if (!q.next()) return std::nullopt;
  return mandValues(q, q.record());
}
// The rows of `table` whose `column` is one of `keys`, by that value as text, read a few
// hundred keys to a statement.
QHash<QString, QVariantMap> mandReadByKeys(const db::ConnectionPtr& cn, const QString& table,
                                           const QString& column, const QList<QVariant>& keys) {
  constexpr int kPerStatement = 200;
  QHash<QString, QVariantMap> out;
  for (qsizetype at = 0; at < keys.size(); at += kPerStatement) {
    const QList<QVariant> part = keys.mid(at, kPerStatement);
    QSqlQuery q =
        cn->exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + column +
                     QStringLiteral(" IN (") +
                     QStringList(part.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                     QLatin1Char(')'),
                 part);
    const QSqlRecord r = q.record();
    const int keyAt = r.indexOf(column);
    while (q.next()) out.insert(q.value(keyAt).toString(), mandValues(q, r));
  }
  return out;
}
// The stored form of a coded value, the same whoever runs the mandate.
QString mandCoded(int category, int code) { return core::CodedStored(category, code); }

// A failure of a step of a document: the step's text goes to the log.
struct MandStepFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A source of the run with what the checks before the run read of it.
struct MandSource {
  QVariantMap row;        // the selection row
  QVariantMap contract;   // its contract (an activity report's own head)
  QVariantMap agreement;  // an activity report's contract
  QVariantMap detail;     // the service row or the call
  QVariantMap party;      // the invoice-to customer
  qlonglong partyCode = 0;
  QString skipped;  // the step text of a source skipped; empty for a billed one
  // The existing job order an activity goes into (its RIFCOMM), with its header; 0 for the
  // other sources and for new job orders.
  qlonglong jobOrder = 0;
  QVariantMap jobHead;
};

}  // namespace

struct MandateRun {
  db::ConnectionPtr cn;
  db::ConnectionPtr invoices;  // the target's catalog, for the conversion engine
  QString rowsName;            // the target rows' table as the engine names it
  QString activities, activityRows;
  std::unique_ptr<docengine::ConversionEngine> engine;
  QString heads, rows, contracts, services, calls, customers;
  QString varieCs;
  std::unique_ptr<db::TransactionScope> tx;
  db::RecordsetPtr head;           // the document being built
  db::RecordsetPtr target;         // the rows the document's transaction adds, in one recordset
  qlonglong party = 0;             // its party; 0 when none is open
  qlonglong jobOrder = 0;          // the existing job order it is, when it is one
  bool existingJobOrders = false;  // activities go into the job orders they name
  QString docDate;                 // its date, for the log
  qlonglong number = 0;
  QString series;
  qlonglong simulated = 0;
  QString simSeries;
  QString lastReference;
  double taxable = 0, vat = 0;
  std::unique_ptr<accounting::frmCtFV> posting;
  QString callPcpart;  // the counterpart account of the document's last call's contract
  // The texts every service reads, once for the run.
  QHash<QString, int> periods;
  QString periodFrom, periodTo;
};

namespace {

// The header of a new document (its number taken inside the document's transaction): the
// number, date and causal, the party's names and addresses, the contract's payment, agents
// and currency, the party's commercial conditions with the collection charge.
// The source head of a source row: its contract (tbContratti), or the activity head of an
// activity report and of the job-order mode, by the row's NUMERO_DOC; none when it is gone.
std::optional<QVariantMap> ElabRicc(MandateRun& run, bool activity, const QVariant& numeroDoc) {
  return mandReadOne(run.cn,
                     QStringLiteral("SELECT * FROM ") +
                         (activity ? run.activities : run.contracts) +
                         QStringLiteral(" WHERE NUMERO_DOC = ?"),
                     {numeroDoc});
}

// The commercial conditions of the party (`p`), or of the activity report (`c`), written into
// the new document's header `h`, with the collection charge of `instalments` instalments.
void Esegui11(MandateRun& run, db::Recordset& h, const QVariantMap& c, const QVariantMap& p,
              bool activity, int instalments, const QString& date);

void mandNewDocument(frmCCMand& w, MandateRun& run, const MandSource& item, const QString& date,
                     int src, bool simulation) {
  const core::Session& s = core::session();
  const bool jobOrder = src == 8;
  const bool activity = src == 2 || jobOrder;
  run.docDate = date;
  if (run.existingJobOrders) {
    // The activity's own job order receives its rows: nothing of its header is written here.
    run.number = item.jobOrder;
    run.series = mandText(item.jobHead, "NUMEROBIS").trimmed();
    run.docDate = mandText(item.jobHead, "DATA").trimmed();
    run.jobOrder = item.jobOrder;
    if (!simulation) {
      run.head = mandOpen(
          run.cn,
          QStringLiteral("SELECT * FROM ") + run.heads + QStringLiteral(" WHERE NUMERO_DOC = ?"),
          {item.jobOrder});
      if (run.head->eof()) throw MandStepFailed("job order gone");
    }
    return;
  }
  qlonglong n = 0;
  QString series;
  if (simulation && jobOrder) {
    if (run.simulated == 0) {
      QSqlQuery q = run.cn->exec(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + run.heads);
      run.simulated = (q.next() ? q.value(0).toLongLong() : 0) + 1;
      QSqlQuery b = run.cn->exec(QStringLiteral("SELECT NUMEROBIS FROM ") + run.heads +
                                 QStringLiteral(" ORDER BY NUMERO DESC, NUMEROBIS DESC LIMIT 1"));
      run.simSeries = b.next() ? b.value(0).toString().trimmed() : QString();
    } else {
      ++run.simulated;
    }
    n = run.simulated;
    series = run.simSeries;
  } else if (jobOrder) {
    // Under the job orders' number row, held until the job order is saved or rolled back.
    n = docengine::takeJobOrderNumber(run.cn, run.heads, series);
  } else if (simulation) {
    if (run.simulated == 0) {
      QSqlQuery q = run.cn->exec(QStringLiteral("SELECT NUMERO, NUMEROBIS FROM ") + run.heads +
                                 QStringLiteral(" ORDER BY NUMERO DESC, NUMEROBIS DESC LIMIT 1"));
      run.simulated = q.next() ? q.value(0).toLongLong() + 1 : 1;
      run.simSeries = q.isValid() ? q.value(1).toString().trimmed() : QString();
    } else {
      ++run.simulated;
    }
    n = run.simulated;
    series = run.simSeries;
  } else {
    QString key = QStringLiteral("NUMERO"), extra = QStringLiteral("NUMEROBIS"), none;
    int packages = 0;
    n = docengine::RifRec00(run.cn, run.heads, key, extra, packages, none, 0, 0);
    if (n <= 0) throw MandStepFailed("numbering");
    series = extra;
  }
  if (!s.NumeroBis.trimmed().isEmpty()) series = s.NumeroBis.trimmed();
  run.number = n;
  run.series = series;
  if (simulation) return;
  const QVariantMap& p = item.party;
  const QVariantMap& c = item.contract;
  const bool accompanying = w.Option101->isChecked();
  run.head = mandOpen(
      run.cn, QStringLiteral("SELECT * FROM ") + run.heads + QStringLiteral(" WHERE 1 = 0"));
  db::Recordset& h = *run.head;
  h.AddNew();
  mandSet(h, QStringLiteral("NUMERO"), n);
  mandSet(h, QStringLiteral("NUMEROBIS"), series);
  mandSet(h, QStringLiteral("DATA"), date);
  if (jobOrder) {
    // A customer job order, still to be worked, of the operator who made it.
    mandSet(h, QStringLiteral("TIPO_CAUS"), QStringLiteral("P"));
    mandSet(h, QStringLiteral("CLFR_CAUS"), QString());
    mandSet(h, QStringLiteral("EVASO"), mandCoded(12, 0));
    mandSet(h, QStringLiteral("DATACONS"), s.DataLogin);
    mandSet(h, QStringLiteral("DESCRIZIONE"), QStringLiteral("....."));
    mandSet(h, QStringLiteral("OPERATORE"), s.NomeUtente.trimmed());
  } else {
    mandSet(h, QStringLiteral("DATAREG"), date);
    mandSet(h, QStringLiteral("NUMCAUS"), accompanying ? 8 : 1);
    mandSet(h, QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
    mandSet(h, QStringLiteral("CLFR_CAUS"), QStringLiteral("C"));
  }
  if (accompanying) {
    mandSet(h, QStringLiteral("CODICE_CAUS"), 5);
    mandSet(h, QStringLiteral("DESC_CAUS"), core::DizionMsg(795).toUpper());
  }
  mandSet(h, QStringLiteral("RICARSCON"), 1);
  const bool second = !mandText(p, "NOMINATIVO1").trimmed().isEmpty() &&
                      core::IsCodedText(100, 1, mandText(p, "TIPOSEDE"));
  mandSet(h, QStringLiteral("SEDEAMM"), second ? 1 : 0);
  const char* const first[][2] = {{"NOMIN_CF", "NOMINATIVO"}, {"INDIRIZ_CF", "INDIRIZZO"},
                                  {"LOCALIT_CF", "LOCALITA"}, {"PROVINC_CF", "PROVINCIA"},
                                  {"CAP_CF", "CAP"},          {"PARTIVA_CF", "PART_IVA"}};
  mandSet(h, QStringLiteral("CODICE_CF"), mandWhole(p, "CODICE"));
  for (const auto& f : first) mandSet(h, QLatin1String(f[0]), p.value(QLatin1String(f[1])));
  if (second) {
    mandSet(h, QStringLiteral("CODICE_CF1"), mandWhole(p, "CODICE1"));
    for (const auto& f : first) {
      const QString from = QLatin1String(f[1]);
      mandSet(h, QLatin1String(f[0]) + QLatin1Char('1'),
              p.value(from == QLatin1String("PART_IVA") ? from : QString(from + QLatin1Char('1'))));
    }
  }
  mandSet(h, QStringLiteral("CODICE_PAG"), c.value(QStringLiteral("CODICE_PAG")));
  mandSet(h, QStringLiteral("TIPO"), mandText(c, "TIPO"));
  for (const char* f : {"CODICE_AG", "CODICE_AG1", "VALUTA", "NUMDEC", "CAMBIO"})
    mandSet(h, QLatin1String(f), c.value(QLatin1String(f)));
  for (const char* f : {"FATMLT", "ULTVEND", "LINGUART"})
    mandSet(h, QLatin1String(f), p.value(QLatin1String(f)));
  for (const char* f : {"TOTACQ", "TOTXXX", "TOTXXX1", "TOTIVA", "TOTIND"})
    mandSet(h, QLatin1String(f), 0);
  // The collection charge, once a month for a party that gathers its collections.
  int instalments = 0;
  {
    auto pay = db::Recordset::create();
    pay->Open(QStringLiteral("SELECT TP, NUMERO_RATE FROM tbPagam WHERE CODICE_PAG = ?"),
              run.varieCs, db::adOpenForwardOnly, db::adLockReadOnly,
              {c.value(QStringLiteral("CODICE_PAG"))});
    if (!pay->eof() && pay->field(QStringLiteral("TP")).Value().toInt() == 1)
      instalments = pay->field(QStringLiteral("NUMERO_RATE")).Value().toInt();
  }
  Esegui11(run, h, c, p, activity, instalments, date);
  QString pcpart = mandText(src == 1 ? item.detail : c, "PCPART").trimmed();
  if (pcpart.isEmpty() && !activity) pcpart = mandText(p, "PCPART");
  mandSet(h, QStringLiteral("PCPART"), pcpart);
  if (src == 1) mandSet(h, QStringLiteral("ANNOTAZ"), mandText(c, "NOTE1"));
  if (activity) {
    mandSet(h, QStringLiteral("ANNOTAZ"), mandText(c, "NOTE"));
    for (const char* f : {"ABI", "CAB", "DEPOSITO", "ACCONTO", "ABBUONO", "CAPARRA", "DATACAP"})
      mandSet(h, QLatin1String(f), c.value(QLatin1String(f)));
    if (!jobOrder) mandSet(h, QStringLiteral("RIFERIM"), c.value(QStringLiteral("RIFERIM")));
  } else {
    mandSet(h, QStringLiteral("ABI"), mandText(p, "VAR2").left(5));
    mandSet(h, QStringLiteral("CAB"), mandText(p, "VAR22").left(5));
  }
  if (!jobOrder) {
    mandSet(h, QStringLiteral("TIPODOC"), QStringLiteral("TD01"));
    if (!accompanying) docengine::ElabRitenuta(h, nullptr);
  }
  if (w.Check5->isChecked() &&
      docengine::GestValuteDoc(mandText(c, "VALUTA").trimmed(), h, run.varieCs))
    throw MandStepFailed("currency");
  h.Update();
  if (activity) {
    // The activity report's packages, weight and tare.
    auto head = mandOpen(
        run.cn,
        QStringLiteral("SELECT * FROM ") + run.activities + QStringLiteral(" WHERE NUMERO_DOC = ?"),
        {c.value(QStringLiteral("NUMERO_DOC"))});
    double quantity = -1;
    if (!head->eof()) docengine::AggiornaPesoTara(QStringLiteral("+"), h, *head, quantity);
    if (h.EditMode() != db::adEditNone) h.Update();
  }
  if (run.posting) {
    qint16 apX = 0, ap2 = qint16(accompanying ? 8 : 1), adjustment = 0;
    qint32 ap0 = qint32(n), cf = 0, terms = 0;
    QString d1 = date, d2 = date, account, note, year;
    double total = 0;
    QVariant discount = 0;
    if (run.posting->GestPNota(apX, ap0, d1, d2, ap2, cf, terms, total, discount, account, note,
                               adjustment, run.head, year) == accounting::PostingStatus::Failed)
      throw MandStepFailed("posting");
    if (h.EditMode() != db::adEditNone) h.Update();
  }
}

void Esegui11(MandateRun& run, db::Recordset& h, const QVariantMap& c, const QVariantMap& p,
              bool activity, int instalments, const QString& date) {
  const core::Session& s = core::session();
  // The commercial conditions of the party, or of the activity report.
  const QVariantMap& conditions = activity ? c : p;
  for (const char* f :
       {"PREZZ_LIST", "VAR1",     "ALIQCOD",   "ALIQIVA",    "PERC_IVA",   "PERC_IND",
        "BANCAINC",   "SCONTO",   "SCONTO1",   "FATTMAGG",   "RESA",       "SPEDIZIONE",
        "PORTO",      "GARANZIA", "TRASPMEZZ", "SOGGCONAI",  "ESENCONAI",  "FORZALIQ",
        "ESTERO",     "GESTPART", "CEE",       "CODCAUSRIT", "CODICE_MRC", "GRUPPO_MRC"})
    if (conditions.contains(QLatin1String(f)))
      mandSet(h, QLatin1String(f), conditions.value(QLatin1String(f)));
  for (const char* f : {"BOLLI", "VARIE"})
    if (!conditions.value(QLatin1String(f)).isNull())
      mandSet(h, QLatin1String(f), conditions.value(QLatin1String(f)));
  if (activity)
    for (const char* f : {"SPEDIZ", "IMBALLO", "CODCAUSINT"})
      mandSet(h, QLatin1String(f), c.value(QLatin1String(f)));
  double incasso = mandAmount(p, "INCASSO") * instalments;
  const bool us = s.IsoPaese == QLatin1String("US");
  const QString month = (us ? date.mid(0, 2) : date.mid(2, 2)) + date.mid(4);
  if (mandWhole(p, "RBCUMUL") != 0 && incasso > 0) {
    // The month as the party's row holds it now: an earlier document of this run may have
    // taken it.
    QSqlQuery q = run.cn->exec(QStringLiteral("SELECT MESERIBA FROM ") + run.customers +
                                   QStringLiteral(" WHERE CODICE = ?"),
                               {mandWhole(p, "CODICE")});
    if (q.next() && !q.value(0).isNull() && q.value(0).toString().trimmed() == month) incasso = 0;
  }
  mandSet(h, QStringLiteral("INCASSO"), incasso);
  if (incasso > 0) {
    const QString where = QStringLiteral("CODICE = ?");
    core::writeLockedRows(run.cn, run.customers, where, {mandWhole(p, "CODICE")}, [&] {
      run.cn->Execute(QStringLiteral("UPDATE ") + run.customers +
                          QStringLiteral(" SET MESERIBA = ? WHERE ") + where,
                      {month, mandWhole(p, "CODICE")});
    });
  }
}

// A contract service billed in a real run: its period moved forward (and its expiry), then its
// rows on the invoice: the period row, the service row and its note row.
void mandBillService(MandateRun& run, const MandSource& item, const db::RecordsetPtr& target,
                     const QVariantMap& h, const QVariant& key, QStringList& lines) {
  const core::Session& s = core::session();
  const QVariantMap& d = item.detail;
  QString start = mandText(d, "DATADEC").trimmed(), due = mandText(d, "DATASCAD").trimmed();
  QString note = mandText(d, "NOTE");
  const bool dated = !start.isEmpty();
  if (!dated) {
    lines << QStringLiteral("  ") + core::DizionMsg(1565);
  } else {
    const int code = billingPeriodCode(mandText(d, "PERIODO"), run.periods);
    start = advancePeriod(start, code);
    const bool hasDue = !d.value(QStringLiteral("DATASCAD")).isNull();
    if (hasDue) due = advancePeriod(due, code);
    QVariantList values{start, hasDue ? QVariant(due) : QVariant()};
    QString set = QStringLiteral("DATADEC = ?, DATASCAD = ?");
    const QString end = mandText(d, "DATASCADFIN").trimmed();
    if (!end.isEmpty() && !due.isEmpty() &&
        docengine::documentDate(end) <= docengine::documentDate(due)) {
      if (note.trimmed().isEmpty())
        note =
            core::DizionMsg(1409) + QStringLiteral(" (") + core::DizionMsg(1172) + QLatin1Char(')');
      set += QStringLiteral(", STATO0 = 1, STATO = ?, NOTE = ?");
      values << mandCoded(3, 1) << note;
    }
    const QString where = QStringLiteral("SQZ = ?");
    values << d.value(QStringLiteral("SQZ"));
    core::writeLockedRows(run.cn, run.services, where, {d.value(QStringLiteral("SQZ"))}, [&] {
      run.cn->Execute(QStringLiteral("UPDATE ") + run.services + QStringLiteral(" SET ") + set +
                          QStringLiteral(" WHERE ") + where,
                      values);
    });
  }
  auto row = [&](const QString& description) {
    target->AddNew();
    mandSet(*target, QStringLiteral("NUMERO_DOC"), key);
    mandSet(*target, QStringLiteral("DESCRIZION"), description.left(50));
    mandSet(*target, QStringLiteral("UNITA_MIS1"), QString());
    mandSet(*target, QStringLiteral("VALUTA"), d.value(QStringLiteral("VALUTA")));
    mandSet(*target, QStringLiteral("PCPART"), d.value(QStringLiteral("PCPART")));
    mandSet(*target, QStringLiteral("CODICE_IVA"), h.value(QStringLiteral("PERC_IVA")));
    mandSet(*target, QStringLiteral("ALIQCOD"), h.value(QStringLiteral("ALIQCOD")));
    mandSet(*target, QStringLiteral("PERC_IND"), h.value(QStringLiteral("PERC_IND")));
  };
  if (dated && mandWhole(d, "PERINFATT") != 0) {
    QString t =
        run.periodFrom + core::Format(QVariant(start), QStringLiteral("0#-##-##")) + run.periodTo;
    if (!due.isEmpty()) t += core::Format(QVariant(due), QStringLiteral("0#-##-##"));
    row(t);
    target->Update();
  }
  const double price = mandAmount(d, "PREZZ_VEND"), list = mandAmount(d, "PREZZ_ACQU");
  row(mandText(d, "DESCRIZION"));
  mandSet(*target, QStringLiteral("UNITA_MIS1"), mandText(d, "UNITA_MIS1"));
  mandSet(*target, QStringLiteral("CODICE"), d.value(QStringLiteral("CODICE")));
  mandSet(*target, QStringLiteral("QUANTITA"), 1);
  for (const char* f : {"PREZZ_ACQU", "SCON_RICAR", "SCONTO1", "SCONTO2"})
    mandSet(*target, QLatin1String(f), d.value(QLatin1String(f)));
  mandSet(*target, QStringLiteral("PREZZ_VEND"), price);
  mandSet(*target, QStringLiteral("PREZZ_SCONT"), price);
  mandSet(*target, QStringLiteral("PREZZ_IVATO"),
          core::Arrotonda(price + price * h.value(QStringLiteral("PERC_IVA")).toDouble() / 100.0,
                          s.NumDecD));
  mandSet(*target, QStringLiteral("PREZZ_SCRC"), price - list);
  mandSet(*target, QStringLiteral("NOTE"), d.value(QStringLiteral("MATRICOLA")));
  mandSet(*target, QStringLiteral("CODICE_CAT"), d.value(QStringLiteral("CODICE_CAT")));
  target->Update();
  if (mandWhole(d, "NOTEINFATT") != 0 && !note.trimmed().isEmpty()) {
    row(note);
    target->Update();
  }
}

// The closing of an invoice: its totals from its rows, its payment schedule and its posting.
// A job order gets its totals only.
void mandClose(MandateRun& run, int causal, bool invoice) {
  const accounting::InvoiceClosing closing{
      run.cn,         run.head,
      run.rows,       causal == 8 ? QStringLiteral("13") : QStringLiteral("10"),
      qint16(causal), run.posting.get()};
  if (invoice)
    accounting::closeInvoice(closing);
  else
    accounting::documentTotalsFromRows(closing);
}

// The lines of a source another workstation's run billed (or moved) since this run read its
// selection.
constexpr int kMsgBilledElsewhere = 9941, kMsgJobOrderElsewhere = 9942, kMsgPeriodElsewhere = 9943;

// The source of a real run locked for the document's transaction and read again, so that
// nothing another workstation's run billed or moved since the selection was read is billed
// twice: the message that says why the source is left out, or 0 when it is still to be billed
// (`item` then holds it as it is now). A source held elsewhere stops its step (the lock's
// refusal was shown).
int mandRelock(MandateRun& run, MandSource& item, int src) {
  const bool activity = src == 2 || src == 8;
  const QString table = activity ? run.activities : src == 1 ? run.services : run.calls;
  const QString column = activity ? QStringLiteral("NUMERO_DOC") : QStringLiteral("SQZ");
  QVariantMap& source = activity ? item.contract : item.detail;
  const QVariant key = source.value(column);
  if (core::lockKeysForTransaction(run.cn, table, {key}) != 0) throw MandStepFailed("source held");
  const auto now = mandReadOne(run.cn,
                               QStringLiteral("SELECT * FROM ") + table +
                                   QStringLiteral(" WHERE ") + column + QStringLiteral(" = ?"),
                               {key});
  if (!now) return 666;
  const auto changed = [&](std::initializer_list<const char*> fields) {
    for (const char* f : fields)
      if (mandText(*now, f).trimmed() != mandText(source, f).trimmed()) return true;
    return false;
  };
  int why = 0;
  if (src == 1) {
    // A billed service moved its period on, or expired.
    if (changed({"DATADEC", "DATASCAD", "STATO", "STATO0", "DAFATTUR"})) why = kMsgPeriodElsewhere;
  } else if (src == 8) {
    if (changed({"RUNCOMM"})) why = kMsgJobOrderElsewhere;
  } else if (changed({"RUNDOC", "EVASO"})) {
    why = kMsgBilledElsewhere;
  }
  source = *now;
  return why;
}

// The cost row that closes the calls of a document: the sum of their costs, its VAT at the
// document's rate.
void mandCallCosts(MandateRun& run, const db::RecordsetPtr& target, const QVariant& key,
                   const QVariantMap& h, double rate) {
  const core::Session& s = core::session();
  run.taxable = core::Arrotonda(run.taxable, s.NumDec);
  run.vat = core::Arrotonda(run.taxable * rate / 100.0, s.NumDecD);
  if (!target) return;
  target->AddNew();
  mandSet(*target, QStringLiteral("NUMERO_DOC"), key);
  mandSet(*target, QStringLiteral("DESCRIZION"), core::DizionMsg(954).left(50));
  mandSet(*target, QStringLiteral("CODICE_IVA"), h.value(QStringLiteral("PERC_IVA")));
  mandSet(*target, QStringLiteral("ALIQCOD"), h.value(QStringLiteral("ALIQCOD")));
  mandSet(*target, QStringLiteral("PERC_IND"), h.value(QStringLiteral("PERC_IND")));
  mandSet(*target, QStringLiteral("QUANTITA"), 1);
  mandSet(*target, QStringLiteral("UNITA_MIS1"), core::DizionMsg(1401).toUpper().left(4));
  for (const char* f : {"PREZZ_ACQU", "PREZZ_VEND", "PREZZ_SCONT"})
    mandSet(*target, QLatin1String(f), run.taxable);
  mandSet(*target, QStringLiteral("PREZZ_IVATO"), run.taxable + run.vat);
  mandSet(*target, QStringLiteral("VALUTA"), h.value(QStringLiteral("CAMBIO")));
  if (!run.callPcpart.isEmpty()) mandSet(*target, QStringLiteral("PCPART"), run.callPcpart);
  target->Update();
}

// A document's closing in a real run: totals, schedule and posting, its lines in the log, the
// commit of its transaction.
void mandCloseDocument(MandateRun& run, int causal, int src, QStringList& lines) {
  mandClose(run, causal, src != 8);
  const double taxable = run.head->field(QStringLiteral("TOTXXX")).Value().toDouble();
  const double total = taxable + run.head->field(QStringLiteral("TOTIVA")).Value().toDouble();
  lines << (src == 3 ? totalsLogLine(run.taxable, run.taxable + run.vat)
                     : totalsLogLine(taxable, total));
  run.tx->commit();
  run.tx.reset();
  run.target.reset();
}

// The per-source step of the run: the document (new, the one this party's previous source
// opened, or the existing job order the activity names), the source's rows and marks, and the
// closing when the next source does not continue the document. A failure rolls the whole
// document back.
void Esegui10(frmCCMand& w, MandateRun& run, const MandSource& selected, bool closes,
              const QString& date, int src) {
  const core::Session& s = core::session();
  const bool simulation = w.simulating();
  const bool continuation =
      run.party != 0 && run.party == selected.partyCode && run.jobOrder == selected.jobOrder;
  const bool activity = src == 2 || src == 8;
  const int causal = w.Option101->isChecked() ? 8 : 1;
  QString step = QStringLiteral("Starting [") + QString::number(continuation ? -1 : 0) +
                 QStringLiteral("] ...");
  QStringList lines;
  // The source as the document's transaction holds it.
  MandSource item = selected;
  try {
    if (!simulation && !run.tx) run.tx = std::make_unique<db::TransactionScope>(run.cn);
    // The source is locked and read again under the document's lock: one that another
    // workstation's run billed meanwhile is left out, its lines saying so.
    const auto relock = [&] {
      step = QStringLiteral("Update details (") + QString::number(run.number) +
             run.series.trimmed() + QStringLiteral(") ...");
      return simulation ? 0 : mandRelock(run, item, src);
    };
    const auto skippedLines = [&](int why) {
      return QStringList{activity   ? activityLogLine(mandText(item.contract, "NUMERO"),
                                                      mandText(item.contract, "DATA"),
                                                      mandText(item.contract, "NOMIN_CF"))
                         : src == 1 ? serviceLogLine(mandText(item.detail, "DESCRIZION"),
                                                     mandText(item.detail, "UNITA_MIS1"),
                                                     mandAmount(item.detail, "PREZZ_VEND"))
                                    : callLogLine(mandText(item.detail, "DATA"),
                                                  mandText(item.detail, "DESCRIZION")),
                         QStringLiteral("  ") + core::DizionMsg(why)};
    };
    if (continuation) {
      if (const int why = relock()) {
        // The document goes on without it, and is closed when it would have ended it.
        lines << skippedLines(why);
        if (closes) {
          step = QStringLiteral("Accounting document (") + QString::number(run.number) +
                 run.series.trimmed() + QStringLiteral(") ...");
          if (src == 3)
            mandCallCosts(run, run.target, run.head->field(QStringLiteral("NUMERO_DOC")).Value(),
                          mandRow(*run.head), mandAmount(item.party, "PERC_IVA"));
          mandCloseDocument(run, causal, src, lines);
          run.party = 0;
          run.jobOrder = 0;
          run.taxable = run.vat = 0;
        }
        for (const QString& l : lines) w.addLog(l);
        return;
      }
    } else {
      run.lastReference.clear();
      run.taxable = run.vat = 0;
      run.callPcpart.clear();
      step = QStringLiteral("Create document (") + QStringLiteral(") ...");
      mandNewDocument(w, run, item, date, src, simulation);
      lines << documentLogLine(src == 8, run.number, run.series, run.docDate,
                               mandText(item.party, "NOMINATIVO"));
      if (const int why = relock()) {
        // The new document had nothing but this source: it goes, its number with it.
        run.tx.reset();
        run.target.reset();
        run.head.reset();
        if (run.posting) run.posting = std::make_unique<accounting::frmCtFV>();
        run.party = 0;
        run.jobOrder = 0;
        run.taxable = run.vat = 0;
        for (const QString& l : skippedLines(why)) w.addLog(l);
        return;
      }
    }
    run.party = item.partyCode;
    run.jobOrder = item.jobOrder;
    const QString num = QString::number(run.number) + run.series.trimmed();
    const QVariantMap& c = item.contract;
    const QVariantMap& d = item.detail;
    QVariant key;
    QVariantMap h;
    db::RecordsetPtr target;
    if (!simulation) {
      key = run.head->field(QStringLiteral("NUMERO_DOC")).Value();
      h = mandRow(*run.head);
      if (!run.target)
        run.target = mandOpen(
            run.cn, QStringLiteral("SELECT * FROM ") + run.rows + QStringLiteral(" WHERE 1 = 0"));
      target = run.target;
    }
    // A new row of the document with its number and the header's VAT fields.
    auto addRow = [&](const QString& description) {
      target->AddNew();
      mandSet(*target, QStringLiteral("NUMERO_DOC"), key);
      mandSet(*target, QStringLiteral("DESCRIZION"), description.left(50));
      mandSet(*target, QStringLiteral("UNITA_MIS1"), QString());
      mandSet(*target, QStringLiteral("CODICE_IVA"), h.value(QStringLiteral("PERC_IVA")));
      mandSet(*target, QStringLiteral("ALIQCOD"), h.value(QStringLiteral("ALIQCOD")));
      mandSet(*target, QStringLiteral("PERC_IND"), h.value(QStringLiteral("PERC_IND")));
      // The rows a job order gets from the run itself are text rows.
      if (src == 8) mandSet(*target, QStringLiteral("TIPO"), QStringLiteral("V"));
    };
    bool separated = false;
    if (!simulation && src != 3 && !mandText(c, "ANNOTAZ1").trimmed().isEmpty()) {
      step = QStringLiteral("Update document (") + num + QStringLiteral(") ...");
      if (continuation) {
        addRow(QString());
        mandSet(*target, QStringLiteral("VALUTA"), h.value(QStringLiteral("CAMBIO")));
        target->Update();
        separated = true;
      }
      for (const QString& l : docengine::ConversionEngine::noteLines(mandText(c, "ANNOTAZ1"))) {
        if (l.trimmed().isEmpty()) break;
        addRow(l);
        if (activity && !c.value(QStringLiteral("PCPART")).isNull())
          mandSet(*target, QStringLiteral("PCPART"), c.value(QStringLiteral("PCPART")));
        target->Update();
      }
    }
    step = QStringLiteral("Update contract (") + num + QStringLiteral(") ...");
    const QString reference = activity ? QString() : mandText(c, "RIFCONTR").trimmed();
    if (mandWhole(c, "INSSUFATT") != 0 && !reference.isEmpty() && reference != run.lastReference) {
      run.lastReference = reference;
      QString t = QStringLiteral("  ") + core::DizionMsg(1003) + QLatin1Char(' ') +
                  core::DizionMsg(952) + QLatin1Char(' ') + reference + QLatin1Char(' ') +
                  core::DizionMsg(942) + QLatin1Char(' ');
      if (!c.value(QStringLiteral("DATA")).isNull())
        t += core::Format(QVariant(mandText(c, "DATA").trimmed()), QStringLiteral("0#-##-##"));
      if (!simulation) {
        for (const QString& r : separated ? QStringList{t} : QStringList{QString(), t}) {
          addRow(r);
          mandSet(*target, QStringLiteral("VALUTA"), h.value(QStringLiteral("CAMBIO")));
          target->Update();
        }
      }
      lines << t;
    }
    if (activity) {
      step = QStringLiteral("Update activities (") + num + QStringLiteral(") ...");
      if (simulation) {
        QSqlQuery q = run.cn->exec(
            QStringLiteral("SELECT SUM(PREZZ_VEND) AS X_PREZZ_VEND, SUM(PREZZ_IVATO) AS "
                           "X_PREZZ_IVATO FROM ") +
                run.activityRows +
                QStringLiteral(" WHERE NUMERO_DOC = ? AND ESCL = 0 AND NOFATT = 0"),
            {c.value(QStringLiteral("NUMERO_DOC"))});
        if (q.next()) {
          run.taxable += q.value(0).toDouble();
          run.vat += q.value(1).toDouble() - q.value(0).toDouble();
        }
        // An invoice bills the report's hours too.
        const docengine::ActivityLabour labour = docengine::activityLabour(c);
        if (src == 2 && labour.charged && labour.billed > 0) {
          const double amount = labour.amount();
          run.taxable += amount;
          run.vat +=
              docengine::CalcTotIvato(0, amount, labour.vatRate.toDouble(), s.NumDecD) - amount;
        }
      } else {
        if (continuation && !separated) {
          addRow(QString());
          target->Update();
        }
        if (mandWhole(item.agreement, "INSSUFATT1") != 0) {
          addRow(
              QString(core::DizionMsg(1009).left(50) + QLatin1Char(' ') + mandText(c, "NOMIN_CF")));
          target->Update();
        }
        step = QStringLiteral("Update details (") + num + QStringLiteral(") ...");
        if (w.Check3->isChecked() && !c.value(QStringLiteral("NUMERO")).isNull()) {
          QString t = core::DizionMsg(1008) + QLatin1Char(' ') + core::DizionMsg(952) +
                      mandText(c, "NUMERO").trimmed();
          if (!c.value(QStringLiteral("DATA")).isNull())
            t += QLatin1Char(' ') + core::DizionMsg(942) + QLatin1Char(' ') +
                 core::Format(QVariant(mandText(c, "DATA").trimmed()), QStringLiteral("0#-##-##"));
          addRow(t);
          target->Update();
        }
        w.convertActivity(run, c.value(QStringLiteral("NUMERO_DOC")),
                          src == 8      ? QStringLiteral("3000")
                          : causal == 8 ? QStringLiteral("13")
                                        : QStringLiteral("10"));
      }
      lines << activityLogLine(mandText(c, "NUMERO"), mandText(c, "DATA"), mandText(c, "NOMIN_CF"));
    } else if (src == 1) {
      step = QStringLiteral("Update services (") + num + QStringLiteral(") ...");
      const double price = mandAmount(d, "PREZZ_VEND");
      if (simulation) {
        run.taxable += price;
        run.vat += core::Arrotonda(price * mandAmount(item.party, "PERC_IVA") / 100.0, s.NumDecD);
      } else {
        step = QStringLiteral("Update details (") + num + QStringLiteral(") ...");
        mandBillService(run, item, target, h, key, lines);
      }
      lines << serviceLogLine(mandText(d, "DESCRIZION"), mandText(d, "UNITA_MIS1"), price);
    } else {
      step = QStringLiteral("Update details (") + num + QStringLiteral(") ...");
      if (!simulation) {
        // The call is marked as invoiced with the document.
        const QString where = QStringLiteral("SQZ = ?");
        core::writeLockedRows(run.cn, run.calls, where, {d.value(QStringLiteral("SQZ"))}, [&] {
          run.cn->Execute(QStringLiteral("UPDATE ") + run.calls +
                              QStringLiteral(" SET RUNDOC = 1, EVASO = ? WHERE ") + where,
                          {mandCoded(12, 1), d.value(QStringLiteral("SQZ"))});
        });
        if (w.Check2->isChecked()) {
          addRow(mandText(d, "DESCRIZION").left(50));
          mandSet(*target, QStringLiteral("QUANTITA"), mandAmount(d, "DURATA"));
          mandSet(*target, QStringLiteral("UNITA_MIS1"), core::DizionMsg(1400).toUpper().left(4));
          mandSet(*target, QStringLiteral("CODICE_CAT"), c.value(QStringLiteral("CODICE_CAT")));
          target->Update();
        }
      }
      lines << callLogLine(mandText(d, "DATA"), mandText(d, "DESCRIZION"));
      if (!mandText(c, "PCPART").trimmed().isEmpty())
        run.callPcpart = mandText(c, "PCPART").trimmed();
      step = QStringLiteral("Cost calls (") + num + QStringLiteral(") ...");
      run.taxable += mandAmount(d, "TOTXXX");
      if (closes) mandCallCosts(run, target, key, h, mandAmount(item.party, "PERC_IVA"));
    }
    if (closes) {
      step = QStringLiteral("Accounting document (") + num + QStringLiteral(") ...");
      if (simulation) {
        lines << totalsLogLine(run.taxable, run.taxable + run.vat);
      } else {
        mandCloseDocument(run, causal, src, lines);
      }
      run.party = 0;
      run.jobOrder = 0;
      run.taxable = run.vat = 0;
    }
    for (const QString& l : lines) w.addLog(l);
  } catch (const std::exception& e) {
    // The whole document goes: the next source begins a new one.
    run.tx.reset();
    run.target.reset();
    run.head.reset();
    run.party = 0;
    run.jobOrder = 0;
    if (run.posting) run.posting = std::make_unique<accounting::frmCtFV>();
    for (const QString& l : lines) w.addLog(l);
    w.addLog(core::DizionMsg(666) + QStringLiteral("\n") + core::DizionMsg(1337) +
             QLatin1Char(' ') + step);
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. Esegui10() - ") + step);
  }
}

}  // namespace

void frmCCMand::ElabMandati() {
  const core::Session& s = core::session();
  const int src = source();
  if (src == 0) {
    ui::Dialogs::msgBox(core::DizionMsg(13), ui::vbExclamation);
    return;
  }
  if (!runnable()) return;
  // The last selection was made over the range as it was: a blank end now bills nothing.
  if (!rangeGiven()) return;
  // The selection again, as it stands now.
  {
    QString statement = selection_, none;
    if (!statement.isEmpty()) core::QueryDB2(DatMov, QString(), statement, none);
  }
  QList<MandSource> sources;
  {
    const db::RecordsetPtr list = DatMov->recordset();
    if (list && list->isOpen() && list->RecordCount() > 0)
      for (list->MoveFirst(); !list->eof(); list->MoveNext())
        sources << MandSource{mandRow(*list), {}, {}, {}, {}, 0, {}};
    if (list && list->isOpen() && list->RecordCount() > 0) list->MoveFirst();
  }
  if (sources.isEmpty()) {
    ui::Dialogs::msgBox(core::DizionMsg(145), ui::vbInformation);
    return;
  }
  const bool simulation = simulating();
  if (ui::Dialogs::msgBox(core::DizionMsg(simulation ? 506 : 3), ui::vbYesNo + ui::vbQuestion) !=
      ui::vbYes)
    return;
  ui::Hourglass busy;
  Text3->clear();
  SSTab1->setTab(1);

  MandateRun run;
  const bool jobOrders = src == 8;
  const bool activities = src == 2 || jobOrders;
  run.existingJobOrders = jobOrders && Combo1->currentIndex() <= 0;
  bool opened = core::runProcedure(
      QStringLiteral("Sect. ElabMandati()"),
      [&] {
        db::ConnectionPtr cnInv, cnCon, cnCli, cnAnni, cnVarie;
        db::RecordsetPtr none;
        const QString target =
            jobOrders ? QStringLiteral("COMMESSE.mdf") : QStringLiteral("FATTURE.mdf");
        if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + target, QString(), cnInv, none) != 0 ||
            core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CONTRATTI.mdf"),
                            QString(), cnCon, none) != 0 ||
            core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CLIENTI.mdf"),
                            QString(), cnCli, none) != 0 ||
            core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("ANNI.mdf"), QString(),
                            cnAnni, none) != 0 ||
            core::ApriDBAdo(nullptr, nullptr, s.PathAltro + QStringLiteral("VARIE.mdf"), QString(),
                            cnVarie, none) != 0)
          return false;
        QList<db::ConnectionPtr> reached{cnInv, cnCon, cnCli, cnAnni};
        run.invoices = cnInv;
        run.cn = db::Connection::create();
        if (activities) {
          // The conversion engine's cursors open before any transaction; the activities' rows
          // and their stock effects are written in the document's transaction, on a connection
          // to the engine's articles with the other catalogs attached.
          run.engine = std::make_unique<docengine::ConversionEngine>();
          if (run.engine->ApriSeekA(QString(), QString(), 0, nullptr) != 0) return false;
          run.cn->Open(run.engine->DatSeekA->ConnectionString());
        } else {
          run.cn->Open(cnInv->ConnectionString());
        }
        if (s.PNota && !jobOrders) {
          db::ConnectionPtr cnPN, cnContab;
          if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CONTABPN.mdf"),
                              QString(), cnPN, none) != 0 ||
              core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CONTAB.mdf"),
                              QString(), cnContab, none) != 0)
            return false;
          reached << cnPN << cnContab;
          run.posting = std::make_unique<accounting::frmCtFV>();
        }
        for (const db::ConnectionPtr& c : reached)
          if (c->DefaultDatabase().compare(run.cn->DefaultDatabase(), Qt::CaseInsensitive) != 0)
            run.cn->ensureAttached(c->DefaultDatabase());
        core::lockRegistryFor(run.cn);
        run.varieCs = cnVarie->ConnectionString();
        const QString kind = jobOrders                ? QString()
                             : Option101->isChecked() ? QStringLiteral("AC")
                                                      : QStringLiteral("FV");
        run.heads =
            (jobOrders ? QStringLiteral("tbCom") : QStringLiteral("tbMov")) + kind + s.AnnoSuff;
        run.rows =
            (jobOrders ? QStringLiteral("tbComm") : QStringLiteral("tbMovv")) + kind + s.AnnoSuff;
        run.rowsName = run.rows;
        db::schema::ensureTable(*cnInv, run.heads);
        db::schema::ensureTable(*cnInv, run.rows);
        run.activities = QStringLiteral("tbMov") + yearSuffix();
        run.activityRows = QStringLiteral("tbMovv") + yearSuffix();
        auto on = [&](const db::ConnectionPtr& c, const QString& table) {
          return db::TransactionScope::tableOn(*run.cn, c->DefaultDatabase(), table);
        };
        run.contracts = on(cnCon, QStringLiteral("tbContratti"));
        run.services = on(cnCon, QStringLiteral("tbElencoServ"));
        run.calls = on(cnCon, QStringLiteral("tbChiam") + yearSuffix());
        run.customers = on(cnCli, QStringLiteral("tbClienti"));
        run.heads = on(cnInv, run.heads);
        run.rows = on(cnInv, run.rows);
        run.activities = on(cnCon, run.activities);
        run.activityRows = on(cnCon, run.activityRows);
        if (activities) {
          // The rows the conversion engine reads, on the window's rows control.
          db::ConnectionPtr cnRows;
          db::RecordsetPtr rows;
          if (core::ApriDBAdo(this, DatMovv, s.PathDitta + QStringLiteral("CONTRATTI.mdf"),
                              QStringLiteral("SELECT * FROM tbMovv") + yearSuffix() +
                                  QStringLiteral(" LIMIT 0"),
                              cnRows, rows) != 0)
            return false;
        }
        return true;
      },
      false);
  if (!opened) return;
  if (src == 1) {
    run.periods = billingPeriods();
    run.periodFrom =
        core::DizionMsg(1004) + QLatin1Char(' ') + core::DizionMsg(1005) + QLatin1Char(' ');
    run.periodTo = QLatin1Char(' ') + core::DizionMsg(1006) + QLatin1Char(' ');
  }

  // Every source's contract, detail and party, read before anything is written.
  QString refused;
  int refusal = 0;
  QHash<qlonglong, std::optional<QVariantMap>> contractRows, partyRows;
  // The services or calls of the selection, read together.
  QHash<QString, QVariantMap> details;
  if (!activities) {
    QList<QVariant> keys;
    for (const MandSource& item : sources) keys << item.row.value(QStringLiteral("SQZ"));
    details =
        mandReadByKeys(run.cn, src == 1 ? run.services : run.calls, QStringLiteral("SQZ"), keys);
  }
  for (MandSource& item : sources) {
    const QVariant contract = item.row.value(QStringLiteral("NUMERO_DOC"));
    QString step = QStringLiteral("[1] Loop/") + contract.toString();
    if (activities) {
      // An activity report: its head, its contract, its invoice-to customer and the existing
      // job order it goes into.
      const auto head = ElabRicc(run, true, contract);
      if (!head) {
        item.skipped = step;
        continue;
      }
      item.contract = *head;
      qlonglong party = mandWhole(*head, "CODICE_CFF");
      if (party == 0) party = mandWhole(*head, "CODICE_CF");
      item.partyCode = party;
      step = QStringLiteral("[2] Customer/") + QString::number(party);
      const auto p = mandReadOne(
          run.cn,
          QStringLiteral("SELECT * FROM ") + run.customers + QStringLiteral(" WHERE CODICE = ?"),
          {party});
      if (!p) {
        item.skipped = step;
        continue;
      }
      item.party = *p;
      step = QStringLiteral("[3] Contract/") + mandText(*head, "NUMERO_DOC1");
      const auto agreement = mandReadOne(run.cn,
                                         QStringLiteral("SELECT INSSUFATT1 FROM ") + run.contracts +
                                             QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                         {head->value(QStringLiteral("NUMERO_DOC1"))});
      if (!agreement) {
        item.skipped = step;
        continue;
      }
      item.agreement = *agreement;
      if (run.existingJobOrders) {
        const QVariant jobOrder = head->value(QStringLiteral("RIFCOMM"));
        step = QStringLiteral("[4] Job Order/") + jobOrder.toString();
        const auto job = mandReadOne(
            run.cn,
            QStringLiteral("SELECT * FROM ") + run.heads + QStringLiteral(" WHERE NUMERO_DOC = ?"),
            {jobOrder});
        if (!job) {
          item.skipped = step;
          continue;
        }
        item.jobOrder = jobOrder.toLongLong();
        item.jobHead = *job;
      }
      continue;
    }
    // A contract's and a party's row are read once for all their sources.
    if (!contractRows.contains(contract.toLongLong()))
      contractRows.insert(contract.toLongLong(), ElabRicc(run, false, contract));
    const std::optional<QVariantMap> c = contractRows.value(contract.toLongLong());
    if (!c) {
      item.skipped = step;
      continue;
    }
    item.contract = *c;
    if (!refusal) {
      if (src == 3 && mandWhole(*c, "INSSUCH") != 0 && mandAmount(*c, "COSTOCHIAM") == 0)
        refusal = 99;
      else if (mandWhole(*c, "CODICE_PAG") == 0)
        refusal = 208;
      if (refusal) refused = mandText(*c, "RIFCONTR").trimmed();
    }
    const auto d = details.constFind(item.row.value(QStringLiteral("SQZ")).toString());
    if (d == details.cend()) {
      item.skipped = step;
      continue;
    }
    item.detail = *d;
    qlonglong party = mandWhole(*c, src == 1 ? "CODICE_CFF1" : "CODICE_CFF2");
    if (party == 0) party = mandWhole(*c, "CODICE_CF");
    item.partyCode = party;
    step = QStringLiteral("[2] Customer/") + QString::number(party);
    if (!partyRows.contains(party))
      partyRows.insert(party, mandReadOne(run.cn,
                                          QStringLiteral("SELECT * FROM ") + run.customers +
                                              QStringLiteral(" WHERE CODICE = ?"),
                                          {party}));
    const std::optional<QVariantMap> p = partyRows.value(party);
    if (!p) {
      item.skipped = step;
      continue;
    }
    item.party = *p;
  }
  if (refusal) {
    ui::Dialogs::msgBox(
        core::DizionMsg(refusal) + QStringLiteral(" (") + refused + QLatin1Char(')'),
        ui::vbExclamation);
    return;
  }
  // New invoices never precede the year's last one.
  const QString docDate = MaskEdBox5->ClipText().trimmed().rightJustified(6, QLatin1Char('0'));
  if (!jobOrders) {
    QSqlQuery q = run.cn->exec(QStringLiteral("SELECT DATA FROM ") + run.heads +
                               QStringLiteral(" ORDER BY NUMERO DESC, NUMEROBIS DESC LIMIT 1"));
    if (q.next() &&
        docengine::documentDate(docDate) < docengine::documentDate(q.value(0).toString())) {
      ui::Dialogs::msgBox(core::DizionMsg(69), ui::vbExclamation);
      return;
    }
  }
  core::Attendi(1, 0);
  for (int i = 0; i < sources.size(); ++i) {
    const MandSource& item = sources[i];
    if (!item.skipped.isEmpty()) {
      addLog(core::DizionMsg(666) + QStringLiteral("\n") + core::DizionMsg(1337) +
             QLatin1Char(' ') + item.skipped);
      continue;
    }
    // The next source billed continues this document when it has the same party (and goes
    // into the same job order): a job order left is closed with its totals.
    bool closes = true;
    for (int j = i + 1; j < sources.size(); ++j)
      if (sources[j].skipped.isEmpty()) {
        closes = sources[j].partyCode != item.partyCode || sources[j].jobOrder != item.jobOrder;
        break;
      }
    if (!simulating() && !run.tx && !activities) {
      // A new document's transaction holds its sources' rows from its start: they are locked
      // together, so that the registry is asked once a document rather than once a source.
      run.tx = std::make_unique<db::TransactionScope>(run.cn);
      QList<QVariant> keys;
      for (int j = i; j < sources.size() && keys.size() < 200; ++j) {
        if (!sources[j].skipped.isEmpty()) continue;
        if (sources[j].partyCode != item.partyCode) break;
        keys << sources[j].detail.value(QStringLiteral("SQZ"));
      }
      core::lockAheadForTransaction(run.cn, {{src == 1 ? run.services : run.calls, keys}});
    }
    Esegui10(*this, run, item, closes, docDate, src);
    ui::DoEvents();
  }
  run.tx.reset();
  {
    QString statement = selection_, none;
    core::QueryDB2(DatMov, QString(), statement, none);
  }
  core::Attendi(1, 0);
  QApplication::beep();
}

void frmCCMand::convertActivity(MandateRun& run, const QVariant& activity, const QString& kind) {
  const db::RecordsetPtr list = DatMov->recordset();
  const QString key = QString::number(activity.toLongLong());
  list->MoveFirst();
  list->Find(QStringLiteral("NUMERO_DOC = ") + key);
  if (list->eof()) throw MandStepFailed("activity gone from the selection");
  QString statement = QStringLiteral("SELECT * FROM tbMovv") + yearSuffix() +
                      QStringLiteral(" WHERE NUMERO_DOC = ") + key +
                      QStringLiteral(" AND ESCL = 0 ORDER BY SQZ"),
          none;
  core::QueryDB2(DatMovv, QString(), statement, none);
  docengine::ConversionSource source;
  source.DatMov = DatMov;
  source.DatMovv = DatMovv;
  source.Caption = windowTitle();
  // The engine recognises the billing run by this tag.
  source.Tag = QStringLiteral("Mandati di fatturazione");
  source.vrf = QStringLiteral("602");
  docengine::ConversionSource* frmX = &source;
  int ap0 = 2;
  db::RecordsetPtr target = mandOpen(
      run.cn, QStringLiteral("SELECT * FROM ") + run.rows + QStringLiteral(" WHERE 1 = 0"));
  if (run.engine->MovInvv(ap0, frmX, run.invoices, run.head, target, run.rowsName, nullptr, 1, 0,
                          kind, 1, 0, 0) != 0)
    throw MandStepFailed(run.engine->stepText().toStdString());
  // The engine shows its marks on the selection's row too: they are written in the invoice's
  // transaction already, and the selection saves nothing of its own.
  if (list->EditMode() != db::adEditNone) list->CancelUpdate();
  if (run.head->EditMode() != db::adEditNone) run.head->Update();
  // An invoice bills the report's hours too, after its rows.
  if (kind == QLatin1String("3000")) return;
  const auto report = mandReadOne(
      run.cn,
      QStringLiteral("SELECT * FROM ") + run.activities + QStringLiteral(" WHERE NUMERO_DOC = ?"),
      {activity});
  if (!report) throw MandStepFailed("activity gone");
  const db::RecordsetPtr labour = mandOpen(
      run.cn, QStringLiteral("SELECT * FROM ") + run.rows + QStringLiteral(" WHERE 1 = 0"));
  docengine::addActivityLabourRow(docengine::activityLabour(*report), *labour,
                                  run.head->field(QStringLiteral("NUMERO_DOC")).Value());
}

void frmCCMand::StampaElenco() {
  core::runProcedure(QStringLiteral("Sect. StampaElenco()"), [&] {
    if (SSTab1->Tab() == 1) {
      // The run log as it stands, line by line, on the current printer.
      platform::print::Printer& printer = platform::print::currentPrinter();
      printer.setFontName(QStringLiteral("Courier New"));
      for (const QString& line : Text3->toPlainText().split(QLatin1Char('\n'))) {
        if (printer.CurrentY() + printer.TextHeight() > printer.ScaleHeight()) printer.NewPage();
        printer.Print(line);
      }
      printer.EndDoc();
      return;
    }
    const int src = source();
    const QString name = src == 1   ? QStringLiteral("CCMandati")
                         : src == 3 ? QStringLiteral("CCChiamate")
                                    : QString::fromUtf8("CCAttività");
    print::RptData rows;
    rows.recordset = DatMov->recordset();
    print::runSessionReport(name + QStringLiteral(".rpt"), 99, rows, QString());
  });
}

}  // namespace contracts
