// The invoicing modes of the batch runs window: unbilled delivery notes (mode 1) and fiscal
// receipts (mode 4) become sales invoices of the working year, several sources of one customer
// and payment optionally in one summary invoice.
//
// Every invoice is one transaction on the run's connection (the invoices' catalog, with the
// sources' catalog and the open items' catalog attached before it begins), from the source
// that creates it, or reopens it by joining, to its close: its number, header, rows, the
// sources' marks, totals and payment schedule are kept together or not at all. A source that
// fails (a row another workstation holds, a copy that fails) rolls the invoice back to its
// last close; its line keeps the status of the step it reached and the run goes on with a new
// invoice for the next source.

#include <QCheckBox>
#include <QHash>
#include <QSqlQuery>
#include <memory>

#include "accounting/frmCtFV.h"
#include "accounting/frmCtFVA.h"
#include "accounting/invoiceclosing.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "docengine/ddtrefs.h"
#include "docengine/numbering.h"
#include "docengine/payments.h"
#include "docengine/prices.h"
#include "docengine/recorddata.h"
#include "docengine/totals.h"
#include "docengine/weights.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/stampmod.h"

namespace accounting {

namespace db = platform::db;
namespace ui = platform::ui;

struct InvoicingRun {
  db::ConnectionPtr cn;
  QString srcHead, srcRows;  // the sources' tables as the run's connection names them
  QString invHead, invRows;  // the year's sales invoices
  QString kindText;          // the sources' kind in lines and references
  QString rowFilter;         // the billable rows' further condition (job orders)
  QVariantList rowParams;    // its values
  QString varieCs;           // the causal and currency look-ups
  QString causalDocKind;     // TIPODOC of accounting causal 1
  std::unique_ptr<db::TransactionScope> tx;
  db::RecordsetPtr head;  // the invoice last written, which a joining source reopens
  bool open = false;      // `head` holds an invoice (false after a failure)
  // `head` was written by the open transaction: no other workstation sees the invoice before
  // the commit, so it has nothing to lock.
  bool headNew = false;
  db::RecordsetPtr target;  // the rows the transaction adds to the invoice
  // The transaction's sources and their billable rows, read once after they were all locked
  // ahead together, with each source's header and rows by its key (null when each source
  // locks and reads its own).
  db::RecordsetPtr aheadHeads, aheadRows;
  QHash<QString, QVariant> headMarks;        // the header's bookmark
  QHash<QString, QList<QVariant>> rowMarks;  // the rows' bookmarks, in their order
  qlonglong number = 0;
  QString series;
  qlonglong highest = 0;  // the highest invoice number the run wrote
  // The posting engine of the run (with the company's journal in use): its postings join the
  // invoice's transaction, which reaches the journal's catalogs.
  std::unique_ptr<frmCtFV> posting;
};

namespace {

// The line of a source that another workstation's run billed since this run read it.
constexpr int kMsgBilledElsewhere = 9941;

const char* const kAmounts[] = {"VARIE", "SPEDIZ", "IMBALLO", "ACCONTO", "ABBUONO", "CAPARRA"};

// Header fields a new invoice takes from its source (beside number, dates and causal).
const char* const kCopied[] = {
    "PREZZ_LIST", "CODICE_CF",  "NOMIN_CF",   "INDIRIZ_CF", "LOCALIT_CF", "PROVINC_CF",
    "CAP_CF",     "PARTIVA_CF", "SEDEAMM",    "MEZZOTRASP", "AUTISTA",    "CODICE_PAG",
    "TIPO",       "ALIQCOD",    "PERC_IVA",   "VAR1",       "ABI",        "CAB",
    "BANCAINC",   "CODICE_AG",  "CODICE_AG1", "VALUTA",     "CAMBIO",     "NUMDEC",
    "COLLPES1",   "ANNOTAZ",    "NOTE",       "NOTE1",      "SCONTO",     "SCONTO1",
    "FATTMAGG",   "FATMLT",     "ULTVEND",    "LINGUART",   "DEPOSITO",   "RICARSCON",
    "BOLLI",      "INCASSO",    "VARIE",      "SPEDIZ",     "IMBALLO",    "RESA",
    "SPEDIZIONE", "PORTO",      "TEMPICONS",  "GARANZIA",   "TRASPMEZZ",  "SOGGCONAI",
    "ESENCONAI",  "FORZALIQ",   "PCPART",     "ESTERO",     "GESTPART",   "CEE",
    "CODCAUSINT", "CODCAUSRIT", "CODICE_MRC", "GRUPPO_MRC", "ACCONTO",    "ABBUONO",
    "CAPARRA",    "DATACAP"};
// Header fields a job order does not pass to its invoice.
const QStringList kNotFromJobOrders = {QStringLiteral("MEZZOTRASP"), QStringLiteral("AUTISTA"),
                                       QStringLiteral("NOTE"), QStringLiteral("NOTE1")};
const char* const kSecondAddress[] = {"CODICE_CF",  "NOMIN_CF", "INDIRIZ_CF", "LOCALIT_CF",
                                      "PROVINC_CF", "CAP_CF",   "PARTIVA_CF"};

QString srcText(const QVariantMap& m, const char* name) {
  const QVariant v = m.value(QLatin1String(name));
  return v.isNull() ? QString() : v.toString();
}
double srcAmount(const QVariantMap& m, const char* name) {
  return m.value(QLatin1String(name)).toDouble();
}
bool hasField(db::Recordset& rs, const QString& name) { return rs.fields().indexOf(name) >= 0; }
void setField(db::Recordset& rs, const QString& name, const QVariant& v) {
  if (hasField(rs, name)) rs.field(name) = v;
}
double headNumber(db::Recordset& rs, const char* name) {
  return hasField(rs, QLatin1String(name)) ? rs.field(QLatin1String(name)).Value().toDouble() : 0.0;
}

db::RecordsetPtr openRs(const db::ConnectionPtr& cn, const QString& sql,
                        const QVariantList& params = {}) {
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic, params);
  return rs;
}

// At most this many sources of one transaction are locked ahead together (the rest lock their
// own as they come): their keys are parameters of one statement.
constexpr int kAheadSources = 200;

// The sources a transaction will hold up to its close and their billable rows, locked for it
// in one round on the lock registry before the first of them is read: each source then finds
// its own held. When one of them is held elsewhere nothing is taken here, and each source
// locks its own as it comes, stopping the invoice at the one held, with its report.
// Once they are all held, their headers and rows are read in one statement each.
void lockAhead(InvoicingRun& run, const QList<QVariant>& sources) {
  if (sources.isEmpty()) return;
  const QString marks = QStringList(sources.size(), QStringLiteral("?")).join(QStringLiteral(", "));
  const QString rowsWhere = QStringLiteral(" WHERE NUMERO_DOC IN (") + marks +
                            QStringLiteral(") AND NOFATT = 0") + run.rowFilter;
  const QVariantList rowsParams = QVariantList(sources) + run.rowParams;
  QList<QVariant> rowKeys;
  {
    QSqlQuery q =
        run.cn->exec(QStringLiteral("SELECT SQZ FROM ") + run.srcRows + rowsWhere, rowsParams);
    while (q.next()) rowKeys << q.value(0);
  }
  if (!core::lockAheadForTransaction(run.cn, {{run.srcHead, sources}, {run.srcRows, rowKeys}}))
    return;
  const QString key = QStringLiteral("NUMERO_DOC");
  run.aheadHeads = openRs(run.cn,
                          QStringLiteral("SELECT * FROM ") + run.srcHead +
                              QStringLiteral(" WHERE NUMERO_DOC IN (") + marks + QLatin1Char(')'),
                          sources);
  for (db::Recordset& h = *run.aheadHeads; !h.eof(); h.MoveNext())
    run.headMarks.insert(h.field(key).Value().toString(), h.Bookmark());
  run.aheadRows = openRs(
      run.cn,
      QStringLiteral("SELECT * FROM ") + run.srcRows + rowsWhere + QStringLiteral(" ORDER BY SQZ"),
      rowsParams);
  for (db::Recordset& r = *run.aheadRows; !r.eof(); r.MoveNext())
    run.rowMarks[r.field(key).Value().toString()] << r.Bookmark();
}

// What the transaction read and wrote through its recordsets, given up at its end.
void endTransaction(InvoicingRun& run) {
  run.tx.reset();
  run.headNew = false;
  run.target.reset();
  run.aheadHeads.reset();
  run.aheadRows.reset();
  run.headMarks.clear();
  run.rowMarks.clear();
}

QVariantMap rowValues(db::Recordset& rs) {
  QVariantMap m;
  const QStringList names = rs.fieldNames();
  for (const QString& n : names) m.insert(n, rs.field(n).Value());
  return m;
}

// The run date as six digits in the order of the working date.
QString runDateText(const ui::MaskEdBox* box) {
  return box->ClipText().trimmed().rightJustified(6, QLatin1Char('0'));
}

// A "ddmmyy" (or "mmddyy") date text as a comparable "yymmdd".
QString sortableDate(const QString& d) {
  const QString t = d.trimmed().rightJustified(6, QLatin1Char('0'));
  const bool us = core::session().IsoPaese == QLatin1String("US");
  return t.mid(4, 2) + (us ? t.left(2) + t.mid(2, 2) : t.mid(2, 2) + t.left(2));
}

// A source's amount in the lines and the run total: a job order's includes its labour.
double sourceTotal(const QVariantMap& src, int mode) {
  return srcAmount(src, "TOTXXX") + srcAmount(src, "TOTIVA") +
         (mode == 3010 ? srcAmount(src, "TOTLXXX") : 0.0);
}

// The part of a result line after its lead: number, series, date, name and amount.
QString resultLineBody(const QVariantMap& src, int mode) {
  const double total = sourceTotal(src, mode);
  return srcText(src, mode == 3010 ? "NUMERO_DOC" : "NUMERO")
             .trimmed()
             .rightJustified(4, QLatin1Char(' ')) +
         srcText(src, "NUMEROBIS").trimmed() + QStringLiteral(" ") + core::DizionMsg(942) +
         QStringLiteral(" ") +
         core::Format(QVariant(srcText(src, "DATA").trimmed()), QStringLiteral("0#-##-##")) +
         QStringLiteral(" ") +
         srcText(src, "NOMIN_CF").trimmed().left(13).leftJustified(13, QLatin1Char(' ')) +
         QStringLiteral(" ") +
         core::Format(total, QStringLiteral("#,###.#0")).rightJustified(10, QLatin1Char(' ')) +
         QStringLiteral("  ");
}

// The delivery note's own note with the new invoice reference. The note keeps within 50
// characters by losing its oldest invoice reference; the user's own text is never dropped, and
// when no reference is left to drop the new one is cut to fit.
QString noteWithReference(const QString& note, const QString& reference) {
  const QString marker = core::DizionMsg(1283);
  QString own = note.trimmed();
  QStringList refs;
  const int at = marker.isEmpty() ? -1 : own.indexOf(marker);
  if (at >= 0) {
    for (const QString& r : own.mid(at).split(QLatin1Char('-'), Qt::SkipEmptyParts))
      refs << r + QLatin1Char('-');
    own = own.left(at);
  }
  refs << reference;
  while (refs.size() > 1 && QString(own + refs.join(QString())).size() > 50) refs.removeFirst();
  QString out = own + refs.join(QString());
  if (out.size() > 50) out = own.left(50) + refs.join(QString()).left(qMax(0, 50 - own.size()));
  return out.left(50);
}

// The invoice's close: its totals from all its rows, its payment schedule and its posting,
// then the commit of its transaction.
void closeInvoice(InvoicingRun& run, qint16 postingCause) {
  accounting::InvoiceClosing closing{
      run.cn, run.head, run.invRows, QStringLiteral("10"), postingCause, run.posting.get()};
  closing.headerKind = 10;
  closing.termsRequired = true;
  accounting::closeInvoice(closing);
  run.tx->commit();
  endTransaction(run);
}

}  // namespace

void frmCtFVA::runInvoicing(int mode, const QString& range) {
  const core::Session& s = core::session();
  InvoicingRun run;
  // Step 6: the run's connection on the invoices, the sources' catalog and the open items'
  // catalog attached before any transaction begins.
  db::ConnectionPtr cnInv, cnSrc, cnAnni, cnVarie, cnCli, cnContab;
  db::RecordsetPtr none;
  const QString srcDb = mode == 1      ? QStringLiteral("BOLLE")
                        : mode == 3010 ? QStringLiteral("COMMESSE")
                                       : QStringLiteral("FATTURE");
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("FATTURE.mdf"), QString(),
                      cnInv, none) != 0 ||
      core::ApriDBAdo(nullptr, nullptr, s.PathDitta + srcDb + QStringLiteral(".mdf"), QString(),
                      cnSrc, none) != 0 ||
      core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("ANNI.mdf"), QString(), cnAnni,
                      none) != 0 ||
      core::ApriDBAdo(nullptr, nullptr, s.PathAltro + QStringLiteral("VARIE.mdf"), QString(),
                      cnVarie, none) != 0 ||
      core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CLIENTI.mdf"), QString(),
                      cnCli, none) != 0 ||
      core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CONTAB.mdf"), QString(),
                      cnContab, none) != 0)
    return;
  run.cn = db::Connection::create();
  run.cn->Open(cnInv->ConnectionString());
  QList<db::ConnectionPtr> reached{cnSrc, cnAnni};
  if (s.PNota) {
    // The journal's catalogs join the invoice's transaction: its posting is kept or rolled
    // back with it.
    db::ConnectionPtr cnPN;
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CONTABPN.mdf"), QString(),
                        cnPN, none) != 0)
      return;
    reached << cnPN << cnContab;
    run.posting = std::make_unique<frmCtFV>();
  }
  for (const db::ConnectionPtr& c : reached)
    if (c->DefaultDatabase().compare(run.cn->DefaultDatabase(), Qt::CaseInsensitive) != 0)
      run.cn->ensureAttached(c->DefaultDatabase());
  core::lockRegistryFor(run.cn);
  run.varieCs = cnVarie->ConnectionString();
  // Job orders become the sales or accompanying invoices the options chose.
  run.invHead = mode == 3010 ? TabTesta : QStringLiteral("tbMovFV") + s.AnnoSuff;
  run.invRows = mode == 3010 ? TabRighe : QStringLiteral("tbMovvFV") + s.AnnoSuff;
  const QString middle = mode == 1 ? SuffBoll + s.AnnoSuff : QStringLiteral("RI") + s.AnnoSuff;
  run.srcHead = db::TransactionScope::tableOn(
      *run.cn, cnSrc->DefaultDatabase(),
      mode == 3010 ? QStringLiteral("tbCom") + s.AnnoSuff : QStringLiteral("tbMov") + middle);
  run.srcRows = db::TransactionScope::tableOn(
      *run.cn, cnSrc->DefaultDatabase(),
      mode == 3010 ? QStringLiteral("tbComm") + s.AnnoSuff : QStringLiteral("tbMovv") + middle);
  run.kindText = mode == 1      ? core::DizionMsg(946)
                 : mode == 3010 ? core::DizionMsg(947)
                                : core::DizionMsg(1014);
  if (mode == 3010) {
    // Only the rows due in the run's dates, still open, are billed; a run bounded by numbers
    // bills every open row of its job orders.
    run.rowFilter = QStringLiteral(" AND RUN = 0 AND ESCL = 0 AND QUANTITA > 0 AND QUANTITA1 > 0");
    const bool us = s.IsoPaese == QLatin1String("US");
    const QDate from = db::sql::zdate(MaskEdBox1->Text(), us),
                to = db::sql::zdate(MaskEdBox2->Text(), us);
    if (!MaskEdBox1->ClipText().trimmed().isEmpty() && from.isValid() && to.isValid()) {
      run.rowFilter += QStringLiteral(" AND ZDATE(DATACONS, ") +
                       db::sql::quoteText(us ? QStringLiteral("mdy") : QStringLiteral("dmy")) +
                       QStringLiteral(") BETWEEN ? AND ?");
      run.rowParams = {from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
    }
  }
  {
    auto caus = openRs(cnContab, QStringLiteral("SELECT TIPODOC FROM tbCaus WHERE NUMERO = 1"));
    if (!caus->eof())
      run.causalDocKind = caus->field(QStringLiteral("TIPODOC")).Value().toString().trimmed();
  }
  QString sql =
      QStringLiteral("SELECT * FROM ") + run.srcHead + QStringLiteral(" WHERE RUNDOC = 0");
  if (mode == 1) sql += QStringLiteral(" AND TIPO_CAUS = 'S' AND CLFR_CAUS = 'C'");
  sql += QStringLiteral(" AND NOMIN_CF IS NOT NULL AND RTRIM(NOMIN_CF) <> ''") + range;
  if (mode == 4) sql += QStringLiteral(" AND CORRISPETT = 0");
  sql += QStringLiteral(" ORDER BY CODICE_CF, CODICE_PAG, NUMERO, NUMEROBIS");
  QList<QVariantMap> sources;
  {
    auto rs = openRs(run.cn, sql);
    for (; !rs->eof(); rs->MoveNext()) sources << rowValues(*rs);
    rs->Close();
  }
  // Step 7.
  if (sources.isEmpty()) {
    ui::Dialogs::msgBox(core::DizionMsg(145), ui::vbInformation);
    return;
  }
  const bool monitor = toolById(10)->checked();
  const QString date = runDateText(MaskEdBox5);
  const QString plus = MaskEdBox6->ClipText().trimmed();
  auto skip = [&](const QVariantMap& src, const QString& reason) {
    if (monitor)
      addLine(QStringLiteral("\n ") + core::DizionMsg(770) + resultLineBody(src, mode) +
              reason.trimmed());
  };
  QHash<QString, bool> sellingCausals;  // by causal code, looked up once a run
  auto causalSells = [&](const QVariantMap& src) {
    if (mode == 4) return true;
    const QVariant causal = src.value(QStringLiteral("CODICE_CAUS"));
    const auto known = sellingCausals.constFind(causal.toString());
    if (known != sellingCausals.cend()) return *known;
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT CAUSVEND FROM tbCausaliMg WHERE CODICE_CAUS = ?"), cnVarie,
             db::adOpenForwardOnly, db::adLockReadOnly, {causal});
    const QVariant sells = rs->eof() ? QVariant() : rs->field(QStringLiteral("CAUSVEND")).Value();
    const bool yes = sells.isNull() || sells.toInt() != 0;
    sellingCausals.insert(causal.toString(), yes);
    return yes;
  };
  // The sources that pass the filters, in their order, with their join flags.
  struct Item {
    QVariantMap src;
    bool join;
  };
  QList<Item> items;
  QString prevCode = QStringLiteral("0"), prevPay = QStringLiteral("0");
  bool summaryCustomer = false;
  QString customerPlus;
  for (const QVariantMap& src : sources) {
    const QString code = srcText(src, "CODICE_CF").trimmed();
    if (!listPasses(code)) continue;
    if (!causalSells(src)) continue;
    if (code.isEmpty() || code == QLatin1String("0")) {
      skip(src, core::DizionMsg(338));
      continue;
    }
    const QString pay = srcText(src, "CODICE_PAG").trimmed();
    if (pay.isEmpty() || pay == QLatin1String("0")) {
      skip(src, core::DizionMsg(941));
      continue;
    }
    if (sortableDate(date) < sortableDate(srcText(src, "DATA"))) {
      skip(src, core::DizionMsg(943));
      continue;
    }
    bool join = false;
    if (code != prevCode) {
      auto cf = db::Recordset::create();
      cf->Open(QStringLiteral("SELECT FATTRIEPC, CODICEPLUS FROM tbClienti WHERE CODICE = ?"),
               cnCli, db::adOpenForwardOnly, db::adLockReadOnly,
               {src.value(QStringLiteral("CODICE_CF"))});
      summaryCustomer = !cf->eof() && cf->field(QStringLiteral("FATTRIEPC")).Value().toBool();
      customerPlus = cf->eof()
                         ? QString()
                         : cf->field(QStringLiteral("CODICEPLUS")).Value().toString().trimmed();
    } else {
      join = Check1->isChecked() || summaryCustomer;
    }
    if (!plus.isEmpty() && !customerPlus.isEmpty() && customerPlus != plus) continue;
    if (join && pay != prevPay) join = false;
    items << Item{src, join};
    prevCode = code;
    prevPay = pay;
  }
  int simulationNumber = 0;
  double total = 0;
  qlonglong first = 0;
  // The invoice closes after a source unless summary invoices are asked for and the next
  // source continues it (same customer, name and payment, causal and a date not after the
  // run's).
  QList<bool> closes(items.size(), true);
  for (int i = 0; Check1->isChecked() && i + 1 < items.size(); ++i) {
    const QVariantMap &src = items[i].src, &next = items[i + 1].src;
    closes[i] = !(srcText(next, "CODICE_CF") == srcText(src, "CODICE_CF") &&
                  srcText(next, "NOMIN_CF") == srcText(src, "NOMIN_CF") &&
                  srcText(next, "CODICE_PAG") == srcText(src, "CODICE_PAG")) ||
                (mode != 4 && srcText(next, "CODICE_CAUS") != srcText(src, "CODICE_CAUS")) ||
                sortableDate(date) < sortableDate(srcText(next, "DATA"));
  }
  for (int i = 0; i < items.size(); ++i) {
    const QVariantMap& src = items[i].src;
    // A source that begins a transaction names the sources it will hold up to its close.
    QList<QVariant> ahead;
    for (int j = i; !run.tx && j < items.size() && ahead.size() < kAheadSources; ++j) {
      ahead << items[j].src.value(QStringLiteral("NUMERO_DOC"));
      if (closes[j]) break;
    }
    const bool billed = RunDDT(run, src, items[i].join, closes[i], ahead, simulationNumber, mode);
    if (Check2->isChecked() && !first && run.number) first = run.number;
    if (billed) total += sourceTotal(src, mode);
    ui::DoEvents();
  }
  // An invoice left open by the last source is closed by it; nothing stays pending.
  endTransaction(run);
  if (!items.isEmpty())
    addLine(QStringLiteral("\n") + (mode == 4 ? QStringLiteral("     ") : QString()) +
            QString(20, QLatin1Char(' ')) +
            QString(core::DizionMsg(954) + QString(8, QLatin1Char(' '))).left(24) +
            core::Format(total, QStringLiteral("#,###.#0")).rightJustified(10, QLatin1Char(' ')));
  // Step 9: the run's new invoices printed, from its first up to the highest it wrote.
  if (mode != 3010 && Check2->isChecked() && first > 0) printNewInvoices(first, run.highest);
}

void frmCtFVA::printNewInvoices(qlonglong first, qlonglong last) {
  const bool monitor = toolById(10)->checked();
  if (monitor) addLine(QStringLiteral("\n\n") + core::DizionMsg(955));
  // Every invoice of the run stays: in a file of its own, or all in the one file chosen.
  const platform::print::KeptJobs keep;
  const QString invoices = QStringLiteral("tbMovFV") + core::session().AnnoSuff;
  for (qlonglong n = first; n <= last; ++n) {
    QString condition = QStringLiteral("NUMERO = ") + QString::number(n), none;
    core::QueryDB2(DatMov, invoices, condition, none);
    const db::RecordsetPtr head = DatMov->recordset();
    if (!head || head->eof()) continue;
    QString line =
        QStringLiteral(" ") + core::DizionMsg(770) + QStringLiteral(" ") +
        srcText(rowValues(*head), "NUMERO").trimmed().rightJustified(4, QLatin1Char(' ')) +
        head->field(QStringLiteral("NUMEROBIS")).Value().toString().trimmed() +
        QStringLiteral(" ") + core::DizionMsg(942) + QStringLiteral(" ") +
        core::Format(QVariant(head->field(QStringLiteral("DATA")).Value().toString().trimmed()),
                     QStringLiteral("0#-##-##")) +
        QStringLiteral("  ");
    QString rowsCondition =
                QStringLiteral("NUMERO_DOC = ") +
                QString::number(head->field(QStringLiteral("NUMERO_DOC")).Value().toLongLong()),
            order = QStringLiteral("SQZ");
    core::QueryDB2(DatMovv, TabRighe, rowsCondition, order);
    const db::RecordsetPtr rows = DatMovv->recordset();
    if (!rows || rows->eof()) {
      line += core::DizionMsg(945) + QStringLiteral("!");
    } else {
      line += printDocument(QStringLiteral("Z"), head, rows, 957, 956);
    }
    if (monitor) addLine(QStringLiteral("\n") + line);
    core::Attendi(2, 0);
    Check600->setChecked(false);
    ui::DoEvents();
  }
}

bool frmCtFVA::RunDDT(InvoicingRun& run, const QVariantMap& src, bool join, bool close,
                      const QList<QVariant>& ahead, int& simulationNumber, int mode) {
  const core::Session& s = core::session();
  const bool simulating = toolById(4)->checked();
  const QString start = QStringLiteral(" ") + run.kindText + resultLineBody(src, mode);
  QString status = core::DizionMsg(948);
  const bool joining = join && (simulating || run.open);
  const qint16 postingCause = Option2->isChecked() ? 8 : 1;
  bool ok = false, billedElsewhere = false;
  core::runProcedure(QStringLiteral("Sect. RunDDT()"), [&] {
    bool began = false;
    if (!simulating && !run.tx) {
      run.tx = std::make_unique<db::TransactionScope>(run.cn);
      began = true;
      lockAhead(run, ahead);
    }
    // The source's header, read once for the invoice's header and for its own mark.
    const QString srcKey = src.value(QStringLiteral("NUMERO_DOC")).toString();
    const bool readAhead = !simulating && run.aheadHeads && run.headMarks.contains(srcKey);
    db::RecordsetPtr source;
    if (readAhead) {
      source = run.aheadHeads;
      source->setBookmark(run.headMarks.value(srcKey));
    } else if (!simulating) {
      source = openRs(
          run.cn,
          QStringLiteral("SELECT * FROM ") + run.srcHead + QStringLiteral(" WHERE NUMERO_DOC = ?"),
          {src.value(QStringLiteral("NUMERO_DOC"))});
    }
    if (!simulating) {
      // The source under its lock, as it is now: another workstation's run may have billed it
      // since this run read its selection. Nothing of it is written then, not even a number.
      if (source->eof() || core::lockForTransaction(source, QStringLiteral("RUNDOC")) != 0)
        throw std::runtime_error("source held");
      if (source->field(QStringLiteral("RUNDOC")).Value().toInt() != 0) {
        billedElsewhere = true;
        if (began) {
          // The transaction holds nothing of this run's yet.
          endTransaction(run);
        } else if (close) {
          // The invoice the earlier sources left open is complete without this one.
          closeInvoice(run, postingCause);
        }
        if (!joining) run.open = false;
        ok = true;
        return;
      }
    }
    if (joining && !simulating) {
      // Step 2: the source's amounts, references and weights join the invoice.
      db::Recordset& h = *run.head;
      // An invoice the transaction made is as its recordset left it: nothing else writes it.
      if (run.headNew) {
        if (h.EditMode() != db::adEditNone) h.Update();
      } else if (core::lockForTransaction(run.head, QStringLiteral("NUMEROBIS")) != 0)
        throw std::runtime_error("invoice held");
      for (const char* f : kAmounts)
        setField(h, QLatin1String(f), headNumber(h, f) + srcAmount(src, f));
      setField(h, QStringLiteral("DATACAP"), src.value(QStringLiteral("DATACAP")));
      if (mode != 3010 && !srcText(src, "RIFERIM").trimmed().isEmpty())
        setField(h, QStringLiteral("RIFERIM"),
                 QString(h.field(QStringLiteral("RIFERIM")).Value().toString().trimmed() +
                         srcText(src, "RIFERIM").trimmed())
                     .left(40));
      double q = -1;
      docengine::AggiornaPesoTara(QStringLiteral("+"), h, *source, q);
      h.Update();
    } else if (!joining) {
      // Step 3: a new invoice, numbered inside its transaction.
      qlonglong n = 0;
      QString series;
      if (simulating) {
        QSqlQuery q = run.cn->exec(QStringLiteral("SELECT NUMERO, NUMEROBIS FROM ") + run.invHead +
                                   QStringLiteral(" ORDER BY NUMERO DESC, NUMEROBIS DESC LIMIT 1"));
        n = q.next() ? q.value(0).toLongLong() + 1 : 1;
        series = q.isValid() ? q.value(1).toString().trimmed() : QString();
        simulationNumber = simulationNumber == 0 ? int(n) : simulationNumber + 1;
        n = simulationNumber;
      } else {
        QString key = QStringLiteral("NUMERO"), extra = QStringLiteral("NUMEROBIS"), none;
        int packages = 0;
        n = docengine::RifRec00(run.cn, run.invHead, key, extra, packages, none, 0, 0);
        if (n <= 0) throw std::runtime_error("no number");
        series = extra;
      }
      if (!s.NumeroBis.trimmed().isEmpty()) series = s.NumeroBis.trimmed();
      run.number = n;
      run.series = series;
      run.open = false;
      if (!simulating) {
        run.head = openRs(run.cn, QStringLiteral("SELECT * FROM ") + run.invHead +
                                      QStringLiteral(" WHERE 1 = 0"));
        db::Recordset& h = *run.head;
        h.AddNew();
        setField(h, QStringLiteral("NUMERO"), n);
        setField(h, QStringLiteral("NUMEROBIS"), series);
        const QString date = runDateText(MaskEdBox5);
        setField(h, QStringLiteral("DATA"), date);
        setField(h, QStringLiteral("DATAREG"), date);
        setField(h, QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
        setField(h, QStringLiteral("CLFR_CAUS"), QStringLiteral("C"));
        const bool second = src.value(QStringLiteral("SEDEAMM")).toInt() != 0;
        for (const char* f : kCopied) {
          const QString name = QLatin1String(f);
          if (mode != 1 && name == QLatin1String("MRN")) continue;
          if (mode == 3010 && kNotFromJobOrders.contains(name)) continue;
          if (src.contains(name)) setField(h, name, src.value(name));
        }
        if (second)
          for (const char* f : kSecondAddress) {
            const QString name = QLatin1String(f) + QLatin1Char('1');
            if (src.contains(name)) setField(h, name, src.value(name));
          }
        if (mode != 3010) setField(h, QStringLiteral("RIFERIM"), srcText(src, "RIFERIM"));
        if (mode == 1 && src.contains(QStringLiteral("MRN")))
          setField(h, QStringLiteral("MRN"), src.value(QStringLiteral("MRN")));
        setField(h, QStringLiteral("COLLPES"), srcAmount(src, "COLLPES"));
        if (mode == 1) setField(h, QStringLiteral("FATTRIEP"), 1);
        if (!run.causalDocKind.isEmpty()) setField(h, QStringLiteral("TIPODOC"), run.causalDocKind);
        docengine::ElabRitenuta(h, nullptr);
        double q = -3;
        docengine::AggiornaPesoTara(QStringLiteral("+"), h, *source, q);
        if (s.ValutaCorr &&
            docengine::GestValuteDoc(srcText(src, "VALUTA").trimmed(), h, run.varieCs))
          throw std::runtime_error("currency");
        h.Update();
        run.open = true;
        run.headNew = true;
      }
    }
    status = core::DizionMsg(949);
    if (simulating) {
      ok = true;
      return;
    }
    db::Recordset& h = *run.head;
    const QVariant key = h.field(QStringLiteral("NUMERO_DOC")).Value();
    // Step 5: the source (locked above) and its billable rows, held until the invoice closes.
    db::RecordsetPtr rows;
    const QList<QVariant> rowMarks = readAhead ? run.rowMarks.value(srcKey) : QList<QVariant>();
    bool anyRows = !rowMarks.isEmpty();
    if (readAhead) {
      rows = run.aheadRows;
    } else {
      QList<QVariant> rowKeys;
      {
        QSqlQuery q =
            run.cn->exec(QStringLiteral("SELECT SQZ FROM ") + run.srcRows +
                             QStringLiteral(" WHERE NUMERO_DOC = ? AND NOFATT = 0") + run.rowFilter,
                         QVariantList{src.value(QStringLiteral("NUMERO_DOC"))} + run.rowParams);
        while (q.next()) rowKeys << q.value(0);
      }
      if (!rowKeys.isEmpty() && core::lockKeysForTransaction(run.cn, run.srcRows, rowKeys) != 0)
        throw std::runtime_error("rows held");
      anyRows = !rowKeys.isEmpty();
      rows = openRs(run.cn,
                    QStringLiteral("SELECT * FROM ") + run.srcRows +
                        QStringLiteral(" WHERE NUMERO_DOC = ? AND NOFATT = 0") + run.rowFilter +
                        QStringLiteral(" ORDER BY SQZ"),
                    QVariantList{src.value(QStringLiteral("NUMERO_DOC"))} + run.rowParams);
    }
    // New rows only: the invoice's own are not read again for every source it takes, and one
    // recordset takes the rows of every source of the transaction.
    if (!run.target)
      run.target = openRs(
          run.cn, QStringLiteral("SELECT * FROM ") + run.invRows + QStringLiteral(" WHERE 1 = 0"));
    const db::RecordsetPtr target = run.target;
    // Step 6.
    if (Check3->isChecked()) {
      auto textRow = [&](const QString& description) {
        target->AddNew();
        setField(*target, QStringLiteral("NUMERO_DOC"), key);
        setField(*target, QStringLiteral("UNITA_MIS1"), QString());
        setField(*target, QStringLiteral("DESCRIZION"), description);
        if (mode == 1) docengine::ElabDDTRif(*source, *target);
        target->Update();
      };
      QSqlQuery held = run.cn->exec(QStringLiteral("SELECT COUNT(*) FROM ") + run.invRows +
                                        QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                    {key});
      const bool hasRows = held.next() && held.value(0).toInt() > 0;
      held.finish();
      if (hasRows) textRow(QString());
      textRow(core::DizionMsg(1249) + run.kindText + srcText(src, "NUMERO").trimmed() +
              srcText(src, "NUMEROBIS").trimmed() + QStringLiteral(" ") + core::DizionMsg(942) +
              QStringLiteral(" ") +
              core::Format(QVariant(srcText(src, "DATA").trimmed()), QStringLiteral("0#-##-##")));
    }
    // Each row is copied into a new invoice row that takes the invoice's key and references
    // before its one save.
    const auto copyRow = [&] {
      int lockFlag = 0;
      if (core::BlockDBAdo(2, target, QString(), lockFlag) != 0 ||
          core::CopiaRecord(10, target, rows, QStringLiteral("SQZ"), 0) != 0)
        throw std::runtime_error("copy failed");
      setField(*target, QStringLiteral("NUMERO_DOC"), key);
      if (mode == 1) docengine::ElabDDTRif(*source, *target);
      target->Update();
    };
    if (readAhead) {
      for (const QVariant& mark : rowMarks) {
        rows->setBookmark(mark);
        copyRow();
      }
    } else {
      for (; !rows->eof(); rows->MoveNext()) copyRow();
    }
    if (mode == 3010 && anyRows) {
      // The job-order rows billed: nothing of them left to deliver.
      const QString where = QStringLiteral("NUMERO_DOC = ? AND NOFATT = 0") + run.rowFilter;
      const QVariantList params =
          QVariantList{src.value(QStringLiteral("NUMERO_DOC"))} + run.rowParams;
      core::writeLockedRows(run.cn, run.srcRows, where, params, [&] {
        run.cn->Execute(QStringLiteral("UPDATE ") + run.srcRows +
                            QStringLiteral(" SET QUANTITA1 = QUANTITA2, QUANTITA = 0, RUN = 1 "
                                           "WHERE ") +
                            where,
                        params);
      });
    }
    // Step 8: the entry's head of a new invoice, the source's mark, then the invoice's close.
    status = core::DizionMsg(950);
    if (run.posting && !joining) {
      qint16 apX = 0, ap2 = postingCause, adjustment = 0;
      qint32 ap0 = qint32(run.number), party = 0, terms = 0;
      QString date = s.DataLogin, regDate = s.DataLogin, account, note, year;
      double amount = 0;
      QVariant discount = 0;
      if (run.posting->GestPNota(apX, ap0, date, regDate, ap2, party, terms, amount, discount,
                                 account, note, adjustment, run.head,
                                 year) == PostingStatus::Failed)
        throw std::runtime_error("posting");
      if (h.EditMode() != db::adEditNone) h.Update();
    }
    if (mode == 3010) {
      // A job order none of whose rows is left open is fulfilled, in the invoice's
      // transaction with the rows that closed it.
      QSqlQuery open = run.cn->exec(QStringLiteral("SELECT COUNT(*) FROM ") + run.srcRows +
                                        QStringLiteral(" WHERE NUMERO_DOC = ? AND QUANTITA > 0 "
                                                       "AND ESCL = 0"),
                                    {src.value(QStringLiteral("NUMERO_DOC"))});
      if (open.next() && open.value(0).toInt() == 0) {
        setField(*source, QStringLiteral("RUNDOC"), 1);
        setField(*source, QStringLiteral("EVASO"), core::CodedStored(12, 1));
        source->Update();
      }
    } else {
      setField(*source, QStringLiteral("RUNDOC"), 1);
      if (mode == 1)
        setField(*source, QStringLiteral("NOTE"),
                 noteWithReference(source->field(QStringLiteral("NOTE")).Value().toString(),
                                   core::DizionMsg(1283) + QString::number(run.number) +
                                       run.series + QStringLiteral("-")));
      source->Update();
    }
    if (close) closeInvoice(run, postingCause);
    if (run.number > run.highest) run.highest = run.number;
    ok = true;
  });
  if (!ok) {
    // Rolled back to the invoice's last close; the next source starts a new invoice. An entry
    // the posting engine holds open goes with it.
    if (run.posting) run.posting = std::make_unique<frmCtFV>();
    endTransaction(run);
    run.open = false;
    run.head.reset();
  } else if (billedElsewhere) {
    status = core::DizionMsg(kMsgBilledElsewhere);
  } else {
    status = joining ? QStringLiteral(" ''    ''")
                     : core::DizionMsg(951) + QStringLiteral(" ") + QString::number(run.number) +
                           run.series;
  }
  if (toolById(10)->checked()) addLine(QStringLiteral("\n") + start + status.trimmed());
  return !billedElsewhere;
}

}  // namespace accounting
