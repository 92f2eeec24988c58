// The bank-receipt mode of the batch runs window: the customers' due instalments of the
// working year become receipts of the chosen bank, one per instalment or, with "Fatture
// Riepilogative", one for up to five instalments of one customer, payment and due date (credit
// notes netted against invoices).
//
// A receipt is one transaction on the run's connection (the instalments' catalog, the banks'
// catalog attached before it begins): the receipt and the mark of every instalment it took
// (SURIBA 1) are kept together or not at all, so a later run never writes the same receipt
// again and a failed receipt leaves its instalments for the next run.

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

#include "accounting/frmCtFVA.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace accounting {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Gives an empty string for a SQL NULL and for a column the row lacks, since QVariantMap::value
// returns an invalid QVariant then. Names must be in capitals because runBankReceipts stores the
// columns under upper-case keys.
QString receiptText(const QVariantMap& m, const char* name) {
  const QVariant v = m.value(QLatin1String(name));
  return v.isNull() ? QString() : v.toString();
}

// A due date "dd/mm/yy" (or "mm/dd/yy") as a date.
QDate receiptDueDate(const QString& due) {
  // The slashes go first, so "31/01/25" reaches zdate as "310125"; the country decides whether the
  // first pair is read as the day or as the month.
  const bool us = core::session().IsoPaese == QLatin1String("US");
  return db::sql::zdate(QString(due).remove(QLatin1Char('/')).trimmed(), us);
}

// A date in the company's six-digit order (FmtData6), with `separator` between the pairs.
QString receiptDateText(const QDate& d, const QString& separator = QString()) {
  QString order = core::session().FmtData6.trimmed().toLower();
  if (order.isEmpty())
    order = core::session().IsoPaese == QLatin1String("US") ? QStringLiteral("mmddyy")
                                                            : QStringLiteral("ddmmyy");
  QStringList parts;
  // One letter of each pair is enough to choose the part: "ddmmyy" is read at 0, 2 and 4. With "-"
  // as separator, 5 March 2024 gives "05-03-24", and "mmddyy" gives "03-05-24". A letter other
  // than m or y counts as the day. An invalid date leaves nothing but the separators.
  for (int i = 0; i + 1 < order.size(); i += 2) {
    const QChar c = order.at(i);
    parts << (c == QLatin1Char('m')   ? d.toString(QStringLiteral("MM"))
              : c == QLatin1Char('y') ? d.toString(QStringLiteral("yy"))
                                      : d.toString(QStringLiteral("dd")));
  }
  return parts.join(separator);
}

// The invoice reference of an instalment: number, series, "-" and the document's date.
QString receiptReference(const QVariantMap& m, bool grouped) {
  return receiptText(m, "NUMERO").trimmed() + receiptText(m, "NUMEROBIS").trimmed() +
         QStringLiteral("-") +
         core::Format(QVariant(receiptText(m, "DATA").trimmed()),
                      grouped ? QStringLiteral("0#/##/##") : QStringLiteral("##/##/##"));
}

}  // namespace

// State that lives for one run: runBankReceipts fills it once and hands it by reference to each
// RunFAT call, which adds its amount to the total.
struct ReceiptRun {
  db::ConnectionPtr cn;
  QString instalments;  // tbSosp as the run's connection names it
  QString receipts;     // the bank's receipt table, likewise
  // Values copied from the bank's record at the start. The run pumps events between receipts, and
  // a click on the bank combo moves that same recordset, so the copy keeps every receipt on the
  // bank the run began with.
  QVariantMap bank;     // RIFBANCA, VALRB, CSTRB
  double total = 0;
};

// Builds the name of the bank's receipt table from its key, for example "tbBancaBP1" from " BP1 ".
// A table name cannot be a bound parameter and is pasted into the SQL text, hence the strict check
// of the key. The name is filled in even when the check fails, so callers must test the result
// before using it.
bool frmCtFVA::bankTable(const QString& key, QString& table) const {
  const QString k = key.trimmed();
  table = QStringLiteral("tbBanca") + k;
  // The bank's key names a table: only letters and digits make one.
  bool ok = !k.isEmpty() && k.size() <= 20;
  // Besides accepting letters and digits, the test on 128 keeps out accented letters and non-Latin
  // digits, which isLetterOrNumber alone would let through.
  for (const QChar c : k) ok = ok && c.isLetterOrNumber() && c.unicode() < 128;
  return ok && db::sql::isIdentifier(table);
}

// Puts the banks' recordset on the record chosen in the combo and shows that bank's receipts
// through DatMov. The position matters beyond this method: runBankReceipts takes its bank from the
// current record of the same recordset.
void frmCtFVA::DBCombo1_Click() {
  core::runProcedure(QStringLiteral("Sect. DBCombo1_Click()"), [&] {
    const db::RecordsetPtr banks = DatBanche->recordset();
    const int at = DBCombo1->currentIndex();
    if (!banks || !banks->isOpen() || at < 0) return;
    banks->MoveFirst();
    // The combo's index is used as a count of records from the first one, so the combo's rows and
    // the recordset must keep the same order.
    for (int i = 0; i < at && !banks->eof(); ++i) banks->MoveNext();
    if (banks->eof()) return;
    const QString key = banks->field(QStringLiteral("RIFBANCA")).Value().toString().trimmed();
    // Choosing the same bank again does not reload its receipts, unless DatMov has no recordset
    // yet.
    if (key == bankKey_ && DatMov->recordset()) return;
    bankKey_ = key;
    QString table;
    if (!bankTable(key, table)) return;
    const QString path = core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // The database is opened twice on purpose: first without a query, just to get a connection on
    // which the table can be created, then with the SELECT, which would fail on a missing table.
    if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, rs) != 0 || !cn) return;
    // A bank's receipt table is made when the bank is first used.
    db::schema::ensureTable(*cn, table);
    core::ApriDBAdo(this, DatMov, path, QStringLiteral("SELECT * FROM ") + table, cn, rs);
  });
}

// Gathers the instalments still to be collected, passes over those that cannot make a receipt and
// lets RunFAT turn the others into receipts. The text in range is appended to the WHERE clause as
// it is, so it must be empty or begin with its own " AND".
void frmCtFVA::runBankReceipts(const QString& range) {
  const core::Session& s = core::session();
  const db::RecordsetPtr banks = DatBanche->recordset();
  if (!banks || !banks->isOpen() || banks->eof()) return;
  ReceiptRun run;
  run.bank.insert(QStringLiteral("RIFBANCA"), banks->field(QStringLiteral("RIFBANCA")).Value());
  run.bank.insert(QStringLiteral("VALRB"), banks->field(QStringLiteral("VALRB")).Value());
  run.bank.insert(QStringLiteral("CSTRB"), banks->field(QStringLiteral("CSTRB")).Value());
  QString table;
  if (!bankTable(run.bank.value(QStringLiteral("RIFBANCA")).toString(), table)) return;
  db::ConnectionPtr cnAnni, cnBanks, cnVarie;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("ANNI.mdf"), QString(), cnAnni,
                      none) != 0 ||
      core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("XIMPOSTAZ.mdf"), QString(),
                      cnBanks, none) != 0 ||
      core::ApriDBAdo(nullptr, nullptr, s.PathAltro + QStringLiteral("VARIE.mdf"), QString(),
                      cnVarie, none) != 0)
    return;
  // Done here as well as in the combo's click, so that the run does not depend on the table having
  // been created there.
  db::schema::ensureTable(*cnBanks, table);
  run.cn = db::Connection::create();
  run.cn->Open(cnAnni->ConnectionString());
  run.cn->ensureAttached(cnBanks->DefaultDatabase());
  core::lockRegistryFor(run.cn);
  run.instalments = QStringLiteral("tbSosp");
  // The receipts lie in another catalog than the instalments. The name that tableOn returns lets
  // the run's single connection reach them, and with it one transaction can cover both tables.
  run.receipts = db::TransactionScope::tableOn(*run.cn, cnBanks->DefaultDatabase(), table);
  // Step 4: the kinds of the options; "Fatture Riepilogative" admits the credit notes.
  const QString notes = Check1->isChecked() ? QStringLiteral(" OR CNT = 'N'") : QString();
  QString kinds;
  // The brackets are needed because AND binds tighter than OR: without them " OR CNT = 'N'" would
  // bring in every credit note, even those already marked or outside the range. With neither
  // option chosen, no condition on the kind is added here.
  if (Option1->isChecked())
    kinds = QStringLiteral(" AND (CNT = 'V'") + notes + QStringLiteral(")");
  else if (Option2->isChecked())
    kinds = QStringLiteral(" AND (CNT = 'A' OR CNT = 'R'") + notes + QStringLiteral(")");
  // The rows are all read into memory and the query ends with this block, before RunFAT starts its
  // transactions on the same connection. The list therefore stays fixed while SURIBA is being
  // changed, and RunFAT can work with indexes into it.
  QList<QVariantMap> rows;
  {
    // The sort order is part of the grouping: RunFAT stops at the first row that differs in
    // customer, payment or due date, so rows that belong together must be neighbours. Rows whose
    // SURIBA is NULL are not selected either, as NULL = 0 is not true in SQL.
    QSqlQuery q = run.cn->exec(
        QStringLiteral("SELECT * FROM tbSosp WHERE COALESCE(CONTROLLO, '') <> '*' AND NOMIN_CF "
                       "IS NOT NULL AND RTRIM(NOMIN_CF) <> '' AND SURIBA = 0") +
        range + kinds +
        QStringLiteral(" ORDER BY CODICE_CF, NOMIN_CF, CODICE_PAG, DATA_SCAD, SQZ"));
    while (q.next()) {
      QVariantMap m;
      for (int i = 0; i < q.record().count(); ++i)
        m.insert(q.record().fieldName(i).toUpper(), q.value(i));
      rows << m;
    }
  }
  // Step 7.
  if (rows.isEmpty()) {
    ui::Dialogs::msgBox(core::DizionMsg(145), ui::vbInformation);
    return;
  }
  const bool monitor = toolById(10)->checked();
  // Looks up the TP of the instalment's payment code in tbPagam. The 0 returned for an unknown
  // code can also be a real TP, so found tells the two apart.
  auto paymentKind = [&](const QVariantMap& m, bool& found) {
    QSqlQuery q = cnVarie->exec(QStringLiteral("SELECT TP FROM tbPagam WHERE CODICE_PAG = ?"),
                                {m.value(QStringLiteral("CODICE_PAG"))});
    found = q.next();
    return found ? q.value(0).toInt() : 0;
  };
  bool processed = false;
  for (int i = 0; i < rows.size(); ++i) {
    const QVariantMap& m = rows[i];
    // Reports a passed-over instalment with the reason given by the message number, and only when
    // tool 10 is checked; the row itself is not changed, so a later run can select it again.
    auto skip = [&](int message) {
      if (!monitor) return;
      addLine(QStringLiteral("\n ") + core::DizionMsg(770) +
              receiptText(m, "NUMERO").trimmed().rightJustified(4, QLatin1Char(' ')) +
              receiptText(m, "NUMEROBIS").trimmed() + QStringLiteral(" ") + core::DizionMsg(942) +
              QStringLiteral(" ") +
              core::Format(QVariant(receiptText(m, "DATA").trimmed()), QStringLiteral("0#-##-##")) +
              QStringLiteral(" ") +
              receiptText(m, "NOMIN_CF").trimmed().left(13).leftJustified(13, QLatin1Char(' ')) +
              QStringLiteral(" ") +
              core::Format(m.value(QStringLiteral("TOTXXX")).toDouble(), QStringLiteral("#,###.#0"))
                  .rightJustified(10, QLatin1Char(' ')) +
              QStringLiteral("  ") + core::DizionMsg(message).trimmed());
    };
    if (!listPasses(receiptText(m, "CODICE_CF"))) continue;
    const QString pay = receiptText(m, "CODICE_PAG").trimmed();
    if (pay.isEmpty() || pay == QLatin1String("0")) {
      skip(941);
      continue;
    }
    bool found = false;
    // The call must stand to the left of the &&, because it sets found. A known payment of a kind
    // other than 1 is left out without a line, while an unknown code goes on to the next tests.
    if (paymentKind(m, found) != 1 && found) continue;
    const QString cnt = receiptText(m, "CNT").trimmed().toUpper();
    // Matters when neither option is chosen, since the query then returns every kind: without
    // grouping, only V, A and R go further.
    if (!Check1->isChecked() && cnt != QLatin1String("V") && cnt != QLatin1String("A") &&
        cnt != QLatin1String("R"))
      continue;
    if (m.value(QStringLiteral("TOTXXX")).toDouble() == 0) {
      skip(944);
      continue;
    }
    // RunFAT returns the last row it dealt with, and the loop's ++i moves on from there. With
    // seven matching rows at 3 to 9, the first call takes 3 to 7 and returns 7, and the next
    // starts at 8. Returning less would put an instalment in two receipts.
    i = RunFAT(run, rows, i, paymentKind);
    processed = true;
    ui::DoEvents();
  }
  // The total line is left out when every row was passed over. The label is padded and cut to 24
  // characters so that the amount stays in its column.
  if (processed)
    addLine(
        QStringLiteral("\n") + QString(7, QLatin1Char(' ')) + QString(20, QLatin1Char(' ')) +
        QString(core::DizionMsg(954) + QString(8, QLatin1Char(' '))).left(24) +
        core::Format(run.total, QStringLiteral("#,###.#0")).rightJustified(10, QLatin1Char(' ')));
  // Step 10: the main window's bank statement, only when it offers it enabled.
  if (!toolById(4)->checked()) {
    // The main window, its tool bar or the tool itself may be absent, and each lookup gives a null
    // pointer then, so every step is tested before the next.
    QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
    auto* bar = main ? main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc")) : nullptr;
    ui::Tool* statement =
        bar ? bar->tool(QStringLiteral("Banca"), QStringLiteral("Estratto C/to")) : nullptr;
    if (statement && statement->enabled()) core::openWindow(QStringLiteral("ElabBanca"));
  }
}

// Makes one receipt starting from the row at index at and returns the index of the last row it
// covered. It first gathers instalments, amount and references, then writes them unless tool 4 is
// checked, and finally adds the line to the window. In a simulation the same amounts and line are
// produced but no table is touched.
int frmCtFVA::RunFAT(ReceiptRun& run, const QList<QVariantMap>& rows, int at,
                     const std::function<int(const QVariantMap&, bool&)>& paymentKind) {
  const bool simulating = toolById(4)->checked();
  const QVariantMap& first = rows[at];
  // Step 1: the line start.
  const QString cnt = receiptText(first, "CNT").trimmed().toUpper();
  const QString kind = cnt == QLatin1String("N")   ? QString(13, QLatin1Char('*'))
                       : cnt == QLatin1String("A") ? core::DizionMsg(1284).toUpper()
                       : cnt == QLatin1String("R") ? core::DizionMsg(1285).toUpper()
                                                   : core::DizionMsg(1283).toUpper();
  const QString start =
      QStringLiteral(" ") + kind +
      receiptText(first, "NUMERO").trimmed().rightJustified(4, QLatin1Char(' ')) +
      receiptText(first, "NUMEROBIS").trimmed() + QStringLiteral(" ") + core::DizionMsg(942) +
      QStringLiteral(" ") +
      core::Format(QVariant(receiptText(first, "DATA").trimmed()), QStringLiteral("0#-##-##")) +
      QStringLiteral(" ") +
      receiptText(first, "NOMIN_CF").trimmed().left(13).leftJustified(13, QLatin1Char(' ')) +
      QStringLiteral(" ");
  // Shown in place of the due date when the receipt could not be written.
  QString status = core::DizionMsg(948);
  // Step 2 and 3: the receipt's instalments, amount and references.
  QList<int> taken{at};
  QStringList references{receiptReference(first, false)};
  double amount = first.value(QStringLiteral("TOTXXX")).toDouble();
  bool grouped = false;
  int last = at;
  // The values set for a single instalment are dropped, because the loop starts again from the
  // same row and would otherwise count it twice.
  if (Check1->isChecked()) {
    taken.clear();
    references.clear();
    amount = 0;
    // A NULL or non-numeric code becomes 0. Customers without a positive code are told apart by
    // name, or different ones would fall into one receipt.
    const qlonglong code = first.value(QStringLiteral("CODICE_CF")).toLongLong();
    const QString name = receiptText(first, "NOMIN_CF").trimmed();
    for (int i = at; i < rows.size() && taken.size() < 5; ++i) {
      const QVariantMap& m = rows[i];
      if (code > 0 ? m.value(QStringLiteral("CODICE_CF")).toLongLong() != code
                   : receiptText(m, "NOMIN_CF").trimmed() != name)
        break;
      if (receiptText(m, "CODICE_PAG").trimmed() != receiptText(first, "CODICE_PAG").trimmed() ||
          receiptText(m, "DATA_SCAD").trimmed() != receiptText(first, "DATA_SCAD").trimmed())
        break;
      last = i;
      bool found = false;
      const int tp = paymentKind(m, found);
      if (!found) {
        status = core::DizionMsg(941);
        if (amount == 0) amount = m.value(QStringLiteral("TOTXXX")).toDouble();
      } else if (tp == 1) {
        amount += m.value(QStringLiteral("TOTXXX")).toDouble();
        references << receiptReference(m, true);
        // Tested before the row is added, so it is false for the first instalment and true from
        // the second on: a group of one remains an ordinary receipt, without the "+" mark.
        grouped = !taken.isEmpty();
        taken << i;
      } else if (amount == 0) {
        amount = m.value(QStringLiteral("TOTXXX")).toDouble();
      }
    }
  }
  run.total += amount;
  const QDate due = receiptDueDate(receiptText(first, "DATA_SCAD"));
  const int valueDays = run.bank.value(QStringLiteral("VALRB")).toInt();
  // A simulation counts as successful from the start. A real run sets this to true only after the
  // commit, so an exception on the way leaves it false and the line reports the status instead.
  bool ok = simulating;
  if (!simulating) {
    core::runProcedure(QStringLiteral("Sect. RunFAT()"), [&] {
      db::TransactionScope tx(run.cn);
      // Steps 3.4 and 5: the instalments marked and the receipt written, together.
      QList<QVariant> keys;
      for (int i : taken) keys << rows[i].value(QStringLiteral("SQZ"));
      if (!keys.isEmpty()) {
        // The rows are locked before they are changed; if that is refused, the exception leaves
        // the block before the commit and no receipt is written.
        if (core::lockKeysForTransaction(run.cn, run.instalments, keys) != 0)
          throw std::runtime_error("instalments held");
        QStringList marks;
        // One placeholder for each key: three instalments give "SQZ IN (?,?,?)", with the keys
        // bound in the same order. The same condition serves writeLockedRows and the UPDATE, so
        // both speak of the same rows.
        for (int n = 0; n < keys.size(); ++n) marks << QStringLiteral("?");
        const QString where =
            QStringLiteral("SQZ IN (") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
        core::writeLockedRows(run.cn, run.instalments, where, keys, [&] {
          run.cn->Execute(QStringLiteral("UPDATE tbSosp SET SURIBA = 1 WHERE ") + where, keys);
        });
      }
      auto receipt = db::Recordset::create();
      // The condition that is never true opens the table's columns without loading its rows, which
      // is enough for AddNew.
      receipt->Open(
          QStringLiteral("SELECT * FROM ") + run.receipts + QStringLiteral(" WHERE 1 = 0"), run.cn,
          db::adOpenKeyset, db::adLockOptimistic);
      receipt->AddNew();
      db::Recordset& r = *receipt;
      r.field(QStringLiteral("TIPO")) = QStringLiteral("R");
      r.field(QStringLiteral("TIPO1")) = grouped ? QStringLiteral("+") : QString();
      r.field(QStringLiteral("TIPO_CF")) = QStringLiteral("C");
      r.field(QStringLiteral("CODICE_CF")) = first.value(QStringLiteral("CODICE_CF"));
      r.field(QStringLiteral("NOMINATIVO")) = first.value(QStringLiteral("NOMIN_CF"));
      for (const char* f : {"ESTERO", "GESTPART", "RITENUTA"})
        r.field(QLatin1String(f)) = first.value(QLatin1String(f)).toInt();
      // Zeros on the left restore a date typed without its first digit: "50324" is stored as
      // "050324".
      r.field(QStringLiteral("DATA")) =
          MaskEdBox5->ClipText().trimmed().rightJustified(6, QLatin1Char('0'));
      r.field(QStringLiteral("NOTE")) =
          QString(QStringLiteral("*** ") + core::DizionMsg(1286) + QStringLiteral(" ***"));
      // Five references of the form "1234A-01/02/24" take 74 characters with their spaces;
      // anything beyond 100 is cut off.
      r.field(QStringLiteral("NUMERO_FATT")) = references.join(QLatin1Char(' ')).left(100);
      // Counts the instalments collected in the receipt, while NUMERO_SCAD stays 1 because they
      // all share one due date. For the same reason the amount goes into the first TOTALE and
      // SCADENZA pair and pairs 2 to 5 are cleared.
      r.field(QStringLiteral("NUMERO_RB")) = int(taken.size());
      r.field(QStringLiteral("NUMERO_SCAD")) = 1;
      r.field(QStringLiteral("TIPOMOV")) = Option1->isChecked()   ? QStringLiteral("V")
                                           : Option2->isChecked() ? QStringLiteral("A")
                                                                  : QString();
      r.field(QStringLiteral("IMPORTO")) = amount;
      r.field(QStringLiteral("TOTALE1")) = amount;
      r.field(QStringLiteral("SCADENZA1")) = receiptDateText(due);
      for (int n = 2; n <= 5; ++n) {
        r.field(QStringLiteral("TOTALE%1").arg(n)) = 0;
        r.field(QStringLiteral("SCADENZA%1").arg(n)) = QString();
      }
      // SCADENZA1 keeps the customer's due date and SCADDAT moves it by the bank's days. With
      // VALRB 5, a due date of 31 January 2025 is stored in "ddmmyy" order as "310125" and
      // "050225".
      r.field(QStringLiteral("SCADDAT")) = receiptDateText(due.addDays(valueDays));
      r.field(QStringLiteral("VALUTA")) = valueDays;
      r.field(QStringLiteral("TOTCOST")) = run.bank.value(QStringLiteral("CSTRB")).toDouble();
      r.Update();
      tx.commit();
      ok = true;
    });
  }
  // Step 6: the line; a written receipt shows its due date moved by the bank's value days.
  if (toolById(10)->checked()) {
    if (ok)
      addLine(
          QStringLiteral("\n") + start +
          core::Format(amount, QStringLiteral("#,###.#0")).rightJustified(10, QLatin1Char(' ')) +
          QStringLiteral(" ") +
          receiptDateText(simulating ? due : due.addDays(valueDays), QStringLiteral("-")) +
          QStringLiteral(" ") + core::DizionMsg(953) +
          (grouped ? QStringLiteral(" (RB+)") : QString()));
    else
      addLine(QStringLiteral("\n") + start + status.trimmed());
  }
  return last;
}

}  // namespace accounting
