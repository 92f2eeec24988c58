// Analysis 2 (ElabOpt2): the bank register. The sheet "Settings" lists the bank accounts of
// the chart of accounts and the posting causes that move them; the sheet "Register" gets an
// opening-balance row per bank account, every journal row of the year on those accounts and a
// total row of subtotal formulas.
#include <QComboBox>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/texthelpers.h"
#include "office/bi_common.h"
#include "office/frmStatBI.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/office/xlsx.h"

namespace office::bi {

namespace {

namespace db = platform::db;
using platform::office::XlsxSheet;
using platform::office::XlsxWorkbook;

// The bank list holds at most this many accounts.
constexpr int kMaxBanks = 20;

// One bank account: the number finds its balance, the description labels its opening row.
struct BankSlot {
  QVariant number;  // RIFBANCA
  QString description;
};

// Message 1070 with the reason in brackets and the tag below.
void noConfiguration(int reason) {
  information(core::DizionMsg(1070) + QStringLiteral(" (") + core::DizionMsg(reason) + u')' +
              core::kCrLf + core::kCrLf + QStringLiteral("[@/Zumel VJ]"));
}

// The balance column of the month before the working date's month (December for January).
QString balanceColumn() {
  const core::Session& s = core::session();
  // The month is the first pair of characters in the US order and the second pair elsewhere:
  // 150324 gives 03 and so SALDO2, as does 031524 in the US. An unreadable month converts to 0 and
  // is treated like January, giving SALDO12.
  const int at = s.IsoPaese == QLatin1String("US") ? 0 : 2;
  const int month = s.DataLogin.mid(at, 2).toInt();
  return QStringLiteral("SALDO") + QString::number(month <= 1 ? 12 : month - 1);
}

// Throws for a null workbook as well as for a missing sheet, so callers ask for a sheet only
// outside a simulation.
XlsxSheet* namedSheet(XlsxWorkbook* workbook, const QString& name) {
  XlsxSheet* sheet = workbook ? workbook->sheet(name) : nullptr;
  if (!sheet) throw core::RuntimeError(9, QStringLiteral("Subscript out of range"));
  return sheet;
}

// Needs a connection that is already open; the values are bound to the question marks in list
// order.
db::RecordsetPtr openOn(const db::ConnectionPtr& cn, const QString& sql,
                        const QVariantList& params) {
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenStatic, db::adLockReadOnly, params);
  return rs;
}

// Opens three databases in turn through the one variable cn, closing each before the next: CONTAB
// for accounts and causes, XIMPOSTAZ for balances, CONTABPN for the journal. The account list
// drives the rest: its codes select the causes, its bank numbers the balances and its descriptions
// the journal rows. A simulation runs the same queries and counts the same rows but writes to no
// sheet.
bool ElabOpt2(frmStatBI& w, XlsxWorkbook* workbook, XlsxSheet*& sheet, bool simulation,
              double& rows) {
  db::ConnectionPtr cn;
  const QString folder = core::session().PathDitta;
  try {
    w.logLine(QStringLiteral("Starting process ElabOpt2()"));
    w.logLine(QStringLiteral("Deleting Excel® data ..."));
    if (!simulation && !AzzeraDati(w, workbook, sheet)) return false;
    w.logLine(QStringLiteral("Transferring configuration data(1) ..."));
    db::RecordsetPtr accounts;
    if (core::ApriDBAdo(
            nullptr, nullptr, folder + QStringLiteral("CONTAB.mdf"),
            QStringLiteral("SELECT DISTINCT DESCR1, CODCONTO, RIFBANCA FROM tbPConti "
                           "WHERE RIFBANCA IS NOT NULL AND RIFBANCA > 0 ORDER BY CODCONTO"),
            cn, accounts) != 0)
      return false;
    const int accountCount = accounts->visibleRowCount();
    if (accountCount == 0) {
      cn->Close();
      noConfiguration(1125);
      return false;
    }
    if (!simulation) {
      sheet = namedSheet(workbook, QStringLiteral("Settings"));
      // The limit of one column writes only DESCR1, from A3 down; the code and the bank number are
      // used by the queries below.
      copyFromRecordset(*sheet, *accounts, 3, 1, 1);
    }
    // The bank list; the descriptions and account codes are bound, whatever they hold.
    QList<BankSlot> banks;
    QStringList byDescription;
    QStringList byAccount;
    QVariantList descriptions;
    QVariantList accountCodes;
    for (int r = 0; r < accountCount; ++r) {
      // A twenty-first account stops the whole analysis with an error instead of being dropped.
      if (banks.size() >= kMaxBanks)
        throw core::RuntimeError(9, QStringLiteral("Subscript out of range"));
      const QString description = accounts->valueAt(r, 0).toString().trimmed();
      banks.append({accounts->valueAt(r, 2), description});
      // Each account adds one condition and one value to each pair of lists in the same pass, so
      // the question marks and the bound values agree in number and order. Two accounts give
      // "rtrim(DESCR1) = ? OR rtrim(DESCR1) = ?".
      byDescription << QStringLiteral("rtrim(DESCR1) = ?");
      descriptions << description;
      byAccount << QStringLiteral("rtrim(CODCONTO) = ?");
      accountCodes << accounts->valueAt(r, 1).toString().trimmed();
    }
    const db::RecordsetPtr causes = openOn(
        cn,
        QStringLiteral("SELECT CAUSALE, '', tbCaus.NOTE FROM tbCaus INNER JOIN tbCauss ON "
                       "tbCaus.NUMERO = tbCauss.NUMERO WHERE ") +
            byAccount.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY tbCaus.NUMERO"),
        accountCodes);
    if (causes->visibleRowCount() == 0) {
      cn->Close();
      noConfiguration(1135);
      return false;
    }
    if (!simulation) {
      // The fixed cause of the opening rows takes row 3, so the causes read from the database
      // start at row 4. Their empty second field fills column D, between the cause in C and the
      // note in E.
      sheet->setValue(3, 3, QStringLiteral("[Balance]"));
      copyFromRecordset(*sheet, *causes, 4, 3);
    }
    cn->Close();

    w.logLine(QStringLiteral("Transferring configuration data(2) ..."));
    if (!simulation) sheet = namedSheet(workbook, QStringLiteral("Register"));
    db::RecordsetPtr probe;
    // The statement returns no rows; it only opens the connection for the balance queries.
    if (core::ApriDBAdo(nullptr, nullptr, folder + QStringLiteral("XIMPOSTAZ.mdf"),
                        QStringLiteral("SELECT RIFBANCA FROM tbBanche LIMIT 0"), cn, probe) != 0)
      return false;
    const QString balance = balanceColumn();
    // The first data row of the register; the total formulas below start at the same row 4.
    int registerRow = 4;
    for (const BankSlot& bank : banks) {
      // The column name is joined into the text because a name cannot be a bound value; the bank
      // number is bound.
      const db::RecordsetPtr rs = openOn(
          cn,
          QStringLiteral("SELECT ") + balance + QStringLiteral(" FROM tbBanche WHERE RIFBANCA = ?"),
          {bank.number.toString().trimmed()});
      // A bank without a row here gets no opening row and is not counted, but its journal rows are
      // still read.
      if (rs->visibleRowCount() == 0) continue;
      const QVariant amount = rs->valueAt(0, 0);
      QVariant debit;
      QVariant credit;
      // The sign picks the column: 250 goes to debit, -250 goes to credit as 250. A null balance
      // leaves both empty, yet the row is still written.
      if (!amount.isNull()) {
        const double value = amount.toDouble();
        if (value >= 0)
          debit = value;
        else
          credit = -value;
      }
      // The date column holds the working date as the same six-character text as the
      // journal's DATAREG.
      if (!simulation)
        sheet->writeRow(
            registerRow, 1,
            {bank.description, core::session().DataLogin, QStringLiteral("Beginning Balance"),
             QStringLiteral("[Balance]"), QString(), debit, credit});
      rows += 1;
      ++registerRow;
    }
    cn->Close();

    w.logLine(QStringLiteral("Opening database(s) ..."));
    const QString yy = yearSuffix(w.Combo4->currentText());
    const QString head = db::sql::tableName(QStringLiteral("tbPNota"), yy);
    const QString lines = db::sql::tableName(QStringLiteral("tbPNotaa"), yy);
    // The seven fields match columns A to G of the opening rows, with debit in F and credit in G.
    // A CASE without ELSE gives null, so each journal row fills at most one of the two.
    const QString sql = QStringLiteral("SELECT DESCR1, DATAREG, ") + head +
                        QStringLiteral(
                            ".NOTE, CAUSALE, '', CASE WHEN DAREAVERE = 'D' THEN "
                            "IMPORTO END, CASE WHEN DAREAVERE = 'A' THEN IMPORTO1 END "
                            "FROM ") +
                        head + QStringLiteral(" INNER JOIN ") + lines + QStringLiteral(" ON ") +
                        head + QStringLiteral(".NUMREG = ") + lines +
                        QStringLiteral(".NUMREG WHERE ") +
                        byDescription.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY ") +
                        lines + QStringLiteral(".NUMREG, ") + lines + QStringLiteral(".SQZ");
    logQuery(w, sql);
    // Called with an empty statement to get the connection; the journal query needs bound values
    // and runs through openOn.
    if (core::ApriDBAdo(nullptr, nullptr, folder + QStringLiteral("CONTABPN.mdf"), QString(), cn,
                        probe) != 0)
      return false;
    const db::RecordsetPtr journal = openOn(cn, sql, descriptions);
    const int count = journal->visibleRowCount();
    rows += count;
    w.logLine(QStringLiteral("Transferring data ... [Records: ") + QString::number(count) + u']');
    if (!simulation) copyFromRecordset(*sheet, *journal, registerRow, 1);
    cn->Close();

    w.logLine(QStringLiteral("Transferring data formula ..."));
    // The row after the last journal row: two opening rows leave registerRow at 6, and ten journal
    // rows put the total in row 16, summing rows 4 to 15. Function 109 of SUBTOTAL leaves out
    // hidden rows, so the totals follow a filter.
    const int total = registerRow + count;
    if (!simulation) {
      const QString above = QString::number(total - 1);
      const QString at = QString::number(total);
      sheet->setFormula(total, 6, QStringLiteral("SUBTOTAL(109,F4:F") + above + u')');
      sheet->setFormula(total, 7, QStringLiteral("SUBTOTAL(109,G4:G") + above + u')');
      sheet->setValue(total, 8, QVariant());
      sheet->setFormula(total, 9, QStringLiteral("F") + at + QStringLiteral(" - G") + at);
    }
    return true;
  } catch (const std::exception& e) {
    // What was already written stays in the open workbook, and rows keeps the count reached so
    // far.
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabOpt2()"));
    if (cn) cn->Close();
    return false;
  }
}

}  // namespace

void registerBankAnalysis() { registerBiAnalysis({2}, ElabOpt2); }

}  // namespace office::bi
