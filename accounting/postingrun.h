#pragma once
// The connection, transaction and table names of one posting (inside the engine).

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

#include "accounting/frmCtFV.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

namespace accounting {

namespace db = platform::db;

// Thrown by a step that stopped the posting after its message was shown.
struct PostingStopped {};

struct frmCtFV::Run {
  // Opens the posting on the caller's transaction when one reaches ANNI, CONTABPN and CONTAB
  // (whichever catalog is its main one), else on a connection and transaction of its own
  // (ANNI its main catalog, the two others attached; kept in `own` for the instance's next
  // postings). `yy` the journal year.
  Run(const QString& yy, db::ConnectionPtr& own);
  ~Run();

  QString yy;
  db::ConnectionPtr cn;
  std::unique_ptr<db::TransactionScope> tx;
  QString anniCatalog, contabpnCatalog, contabCatalog;
  // Table names as the connection names them.
  QString tPN, tPNa, tReg, tRitAcc, tIntra, tNumRis;  // CONTABPN
  QString tConti, tCaus, tCauss, tVinc, tRegistri;    // CONTAB
  QString tPartite, tSosp, tSospA;                    // ANNI
  QVariantMap vincoli;  // the posting parameters (first row of tbVincoli)
  // The chart's descriptions read so far (an empty entry: not in the chart), and the cursor
  // new lines are added through.
  mutable QHash<QString, QStringList> charted;
  db::RecordsetPtr newLines;

  // The document header and the protocol it had before this posting, given back on failure.
  db::RecordsetPtr header;
  bool headerTouched = false;
  QVariant headerProtocol;

  QString param(const char* column) const {
    return vincoli.value(QLatin1String(column)).toString().trimmed();
  }
  // The chart's descriptions of an account; false when it is not in the chart.
  bool chart(const QString& account, QString& descr1, QString& descr2) const;
  // A new line of entry `numreg`: its key.
  qlonglong addLine(qlonglong numreg, const QString& account, const QString& side, double amount,
                    const QString& note, const QString& descr1, const QString& descr2,
                    const QVariant& profess = QVariant());
  // A line with the account's chart descriptions (message 102 when missing, the line keeps
  // `fallback1`/`fallback2`).
  qlonglong addChartLine(qlonglong numreg, const QString& account, const QString& side,
                         double amount, const QString& note, const QString& fallback1 = QString(),
                         const QString& fallback2 = QString());
  // Deletes the lines of `where` (after "WHERE "), stopping before anything is written when
  // another workstation holds one of them.
  void deleteRows(const QString& table, const QString& where, const QVariantList& params);
  // Remembers the header's protocol before the posting writes it.
  void setHeaderProtocol(const db::RecordsetPtr& h, const QVariant& protocol);
  void commit();
  // Rolls back what the posting wrote (a joined transaction is marked rollback-only) and
  // gives the header its protocol back.
  void fail();
};

// Message 102 for an account missing in the chart.
void missingAccount(const QString& account);
void inform(const QString& text, int style);

}  // namespace accounting
