/*
 * Posts an accounting entry: a head row in the year's tbPNota, its lines in tbPNotaa and, when the
 * cause asks for one, the next protocol of its VAT register. A Run holds one posting's connection,
 * table names, transaction and cached chart lookups. GestPNota reads the cause, writes the head,
 * takes the protocol, then copies the cause's template lines. Bank and settlement causes get their
 * amounts there and are committed at once; other entries keep zero lines and an open Run in
 * pending_ for GestPNota1 to complete. A Run still pending is committed by the next GestPNota or
 * by the destructor, and own_ keeps the connection for reuse between runs.
 */
#include "accounting/frmCtFV.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "accounting/postingrun.h"
#include "accounting/schema.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "docengine/recorddata.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"

namespace accounting {

namespace ui = platform::ui;

namespace {

// The file name up to its first dot, so "CONTABPN.mdf" gives "CONTABPN", then put through
// ElabNomeDB with the company's path.
QString catalogOf(const QString& file) {
  QString catalog = file.left(file.indexOf(u'.'));
  core::ElabNomeDB(catalog, core::session().PathDitta);
  return catalog;
}

// The path keeps the file's extension, while the catalog name goes without it.
QString connectionOf(const QString& file) {
  return core::connectionStringFor(core::session().PathDitta + file, catalogOf(file));
}

}  // namespace

void inform(const QString& text, int style) {
  ui::Dialogs::msgBox(text, style, ui::Dialogs::programTitle());
}

// Only informs: callers go on and still write the line for the account.
void missingAccount(const QString& account) {
  ui::Dialogs::msgBox(core::DizionMsg(102) + QStringLiteral(" '") + account + QStringLiteral("'!"),
                      ui::vbInformation, ui::Dialogs::programTitle());
}

// Readies a posting in a fixed order: connection, table names, the year's tables, lock registry,
// and only then the transaction. `own` belongs to the caller and is replaced when a new connection
// has to be opened.
frmCtFV::Run::Run(const QString& year, db::ConnectionPtr& own) : yy(year) {
  anniCatalog = catalogOf(QStringLiteral("ANNI.mdf"));
  contabpnCatalog = catalogOf(QStringLiteral("CONTABPN.mdf"));
  contabCatalog = catalogOf(QStringLiteral("CONTAB.mdf"));
  const QString anniCs = connectionOf(QStringLiteral("ANNI.mdf"));
  const QStringList reach{anniCs, connectionOf(QStringLiteral("CONTABPN.mdf")),
                          connectionOf(QStringLiteral("CONTAB.mdf"))};
  // A caller's transaction that reaches the three catalogs takes the posting, whatever its
  // main catalog: every statement of the posting, the payment schedule's open items
  // included, names each table as that connection names it (CATALOG.table for another
  // catalog).
  cn = db::TransactionScope::openFor(reach);
  // The instance's own connection is reused only when it is open with no transaction running on
  // it; otherwise a new one is opened below and takes its place in `own`.
  if (!cn && own && own->isOpen() && own->transactionLevel() == 0) cn = own;
  if (!cn) {
    cn = db::Connection::create();
    // No "SET LOCK_TIMEOUT 0": a posting waits, up to the command time-out, for another
    // workstation's posting of the same register to end, as a fiscal number waits.
    cn->Open(anniCs);
    // Catalogs are attached before the transaction begins (SQLite attaches none inside one).
    cn->ensureAttached(contabpnCatalog);
    // ANNI needs no attaching, being the catalog the connection was opened on. A reused connection
    // skips this, since it was attached when first opened.
    cn->ensureAttached(contabCatalog);
    own = cn;
  }
  auto on = [&](const QString& catalog, const QString& table) {
    return db::TransactionScope::tableOn(*cn, catalog, table);
  };
  tPN = on(contabpnCatalog, db::sql::tableName(QStringLiteral("tbPNota"), yy));
  tPNa = on(contabpnCatalog, db::sql::tableName(QStringLiteral("tbPNotaa"), yy));
  tReg = on(contabpnCatalog, db::sql::tableName(QStringLiteral("tbRegIva"), yy));
  tRitAcc = on(contabpnCatalog, db::sql::tableName(QStringLiteral("tbRitAcc"), yy));
  tIntra = on(contabpnCatalog, db::sql::tableName(QStringLiteral("tbIntra"), yy));
  // One table serves all years: the year is part of its row key, not of its name as with the
  // tables above.
  tNumRis = on(contabpnCatalog, QLatin1String(kProtocolReservations));
  tConti = on(contabCatalog, QStringLiteral("tbPConti"));
  tCaus = on(contabCatalog, QStringLiteral("tbCaus"));
  tCauss = on(contabCatalog, QStringLiteral("tbCauss"));
  tVinc = on(contabCatalog, QStringLiteral("tbVincoli"));
  tRegistri = on(contabCatalog, QStringLiteral("tbRegistri"));
  tPartite = on(anniCatalog, QStringLiteral("tbPartite"));
  tSosp = on(anniCatalog, QStringLiteral("tbSosp"));
  tSospA = on(anniCatalog, QStringLiteral("tbSospA"));
  // The year's tables are made before anything is written.
  for (const QString& base :
       {QStringLiteral("tbPNota"), QStringLiteral("tbPNotaa"), QStringLiteral("tbRegIva"),
        QStringLiteral("tbRitAcc"), QStringLiteral("tbIntra")})
    db::schema::ensureTable(*cn, contabpnCatalog + QLatin1Char('.') + db::sql::tableName(base, yy));
  // The lock registry is opened before the transaction: opening it writes its presence.
  core::lockRegistryFor(cn);
  tx = std::make_unique<db::TransactionScope>(cn);
  // Only the first row counts. Its columns are kept under upper-case names, so lookups must use
  // upper case; an empty table leaves the map empty.
  QSqlQuery q = cn->exec(QStringLiteral("SELECT * FROM ") + tVinc + QStringLiteral(" LIMIT 1"));
  if (q.next())
    for (int i = 0; i < q.record().count(); ++i)
      vincoli.insert(q.record().fieldName(i).toUpper(), q.value(i));
}

frmCtFV::Run::~Run() = default;

// Looks an account up once per Run and answers later calls from `charted`. When the account is
// unknown it returns false and leaves both descriptions as they were, which addChartLine relies on
// for its fallbacks.
bool frmCtFV::Run::chart(const QString& account, QString& descr1, QString& descr2) const {
  auto known = charted.constFind(account);
  if (known == charted.constEnd()) {
    QSqlQuery q = cn->exec(QStringLiteral("SELECT CODCONTO, DESCR1, DESCR2 FROM ") + tConti +
                               QStringLiteral(" WHERE CODCONTO = ?"),
                           {account});
    // Misses are cached too, as an empty list. An account that exists always gives two strings, so
    // one with blank descriptions is still told apart from a missing one. An account added to the
    // chart after a miss is not seen by the same Run.
    known =
        charted.insert(account, q.next() ? QStringList{q.value(1).toString(), q.value(2).toString()}
                                         : QStringList());
  }
  if (known->isEmpty()) return false;
  descr1 = known->at(0);
  descr2 = known->at(1);
  return true;
}

// Appends one line to the entry and returns its SQZ, which GestPNota keeps to change that line's
// account later. Whether the account exists is not checked here.
qlonglong frmCtFV::Run::addLine(qlonglong numreg, const QString& account, const QString& side,
                                double amount, const QString& note, const QString& descr1,
                                const QString& descr2, const QVariant& profess) {
  // The condition 1 = 0 opens the recordset without rows, just for appending; it then stays open
  // for the Run's further lines.
  if (!newLines) {
    newLines = db::Recordset::create();
    newLines->Open(QStringLiteral("SELECT * FROM ") + tPNa + QStringLiteral(" WHERE 1 = 0"), cn);
  }
  newLines->AddNew();
  db::Recordset& r = *newLines;
  r("NUMREG") = numreg;
  r("NUMCONTO") = account;
  r("DESCR1") = descr1;
  r("DESCR2") = descr2;
  r("DAREAVERE") = side;
  // The side picks the column: "D" with 50 fills IMPORTO, while any other side puts the 50 in
  // IMPORTO1.
  r(side == QLatin1String("D") ? "IMPORTO" : "IMPORTO1") = amount;
  r("NOTE") = note;
  if (!profess.isNull()) r("PROFESS") = profess;
  r.Update();
  // Read after Update, because the key is given by the insert.
  return r("SQZ").toLongLong();
}

// The line is written even when the account is not in the chart: the user is told and the fallback
// descriptions are used.
qlonglong frmCtFV::Run::addChartLine(qlonglong numreg, const QString& account, const QString& side,
                                     double amount, const QString& note, const QString& fallback1,
                                     const QString& fallback2) {
  QString d1 = fallback1, d2 = fallback2;
  if (!chart(account, d1, d2)) missingAccount(account);
  return addLine(numreg, account, side, amount, note, d1, d2);
}

// The condition and its parameters go both to writeLockedRows and to the DELETE, so the two must
// speak of the same rows.
void frmCtFV::Run::deleteRows(const QString& table, const QString& where,
                              const QVariantList& params) {
  core::writeLockedRows(cn, table, where, params, [&] {
    cn->Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where, params);
  });
}

// Puts the protocol into the current row of the caller's document header, without calling Update.
// A recordset that is closed or stands on no row is left alone.
void frmCtFV::Run::setHeaderProtocol(const db::RecordsetPtr& h, const QVariant& protocol) {
  if (!h || !h->isOpen() || h->eof() || h->bof()) return;
  // Only the first call saves the old value, so fail() goes back to the value before the posting:
  // with 0 changed to 12 and then to 13, it restores 0.
  if (!headerTouched) {
    header = h;
    headerProtocol = (*h)("NUMEROPROT").Value();
    headerTouched = true;
  }
  (*h)("NUMEROPROT") = protocol;
}

// Does nothing once the transaction has ended, so a repeated call is harmless.
void frmCtFV::Run::commit() {
  if (tx && tx->active()) tx->commit();
}

// Undoes the posting: rolls back, then restores the header's protocol, a value held in the
// caller's recordset. Errors of both steps are swallowed, so that a caller in a catch block can
// still report the first error. The header must still stand on the row it had when the protocol
// was set.
void frmCtFV::Run::fail() {
  try {
    if (tx && tx->active()) tx->rollback();
  } catch (...) {
  }
  if (headerTouched && header && header->isOpen() && !header->eof() && !header->bof()) {
    try {
      (*header)("NUMEROPROT") = headerProtocol;
    } catch (...) {
    }
  }
}

frmCtFV::frmCtFV() = default;

frmCtFV::~frmCtFV() {
  // An entry opened without the GestPNota1 that completes it stays as GestPNota made it.
  if (pending_) {
    // A failed commit is reported here, since an exception must not leave a destructor.
    try {
      pending_->commit();
    } catch (const std::exception& e) {
      pending_->fail();
      core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. GestPNota()"));
    }
    // The Run goes before the connection is closed, as its transaction may be running on that same
    // connection.
    pending_.reset();
  }
  // The connections are closed when the instance ends.
  if (own_ && own_->isOpen()) own_->Close();
}

// Posts the entry of cause ap2 for the document in MyrdO. Several arguments are changed for the
// caller: a blank year becomes the session's, ap2 may become 3 or 4, ap0 becomes 0 for a bank
// cause, and totxxx may be altered for cause 9. These changes are not taken back on failure; only
// the header's protocol is. Unchanged means that no entry was written.
PostingStatus frmCtFV::GestPNota(qint16& apX, qint32& ap0, QString& ap00, QString& ap01,
                                 qint16& ap2, qint32& CodCF, qint32& codpag, double& totxxx,
                                 QVariant& Abbuono, QString& cntrlPC, QString& Notee,
                                 qint16& Rettif, const db::RecordsetPtr& MyrdO,
                                 QString& DtloginAnn0) {
  core::Session& s = core::session();
  if (DtloginAnn0.trimmed().isEmpty()) DtloginAnn0 = s.AnnoSuff;
  // A run left open by an earlier GestPNota of this instance is completed first.
  if (pending_) {
    // This must end before the new Run is built, because own_ can be reused only with no
    // transaction open.
    pending_->commit();
    pending_.reset();
  }
  std::unique_ptr<Run> run;
  try {
    db::Recordset& h = *MyrdO;
    // Headers of different shapes are accepted: a column that is absent reads as null, hence as 0
    // or an empty text further down.
    auto headerValue = [&](const char* column) -> QVariant {
      return h.fieldNames().contains(QLatin1String(column), Qt::CaseInsensitive) ? h(column).Value()
                                                                                 : QVariant();
    };
    // 1. Rate and currency.
    const double cambio =
        headerValue("CAMBIO").toDouble() > 0 ? headerValue("CAMBIO").toDouble() : 1;
    // The header's currency counts only when ap0 is not negative: with ap0 = -1 a header in USD
    // still gives EURO. The test has to come before step 6, which sets ap0 to 0.
    QString valuta = QStringLiteral("EURO");
    if (!headerValue("VALUTA").toString().trimmed().isEmpty() && ap0 >= 0)
      valuta = headerValue("VALUTA").toString().trimmed();
    // 2. Opening.
    run = std::make_unique<Run>(DtloginAnn0.trimmed(), own_);
    Run& r = *run;
    auto caus = db::Recordset::create();
    caus->Open(QStringLiteral("SELECT * FROM ") + r.tCaus + QStringLiteral(" WHERE NUMERO = ?"),
               r.cn, db::adOpenStatic, db::adLockReadOnly, {int(ap2)});
    // 3. The cause and its register.
    QString registerType;
    bool registerFound = false;
    // A REGIVA of 0 means a cause without a VAT register and is no error. A register number that
    // is missing from tbRegistri stops the posting below.
    if (!caus->eof() && (*caus)("REGIVA").toLongLong() > 0) {
      QSqlQuery q = r.cn->exec(
          QStringLiteral("SELECT TIPO FROM ") + r.tRegistri + QStringLiteral(" WHERE REGIVA = ?"),
          {(*caus)("REGIVA").toLongLong()});
      registerFound = q.next();
      if (registerFound) registerType = q.value(0).toString().trimmed();
    }
    if (caus->eof() || ((*caus)("REGIVA").toLongLong() > 0 && !registerFound)) {
      inform(core::DizionMsg(10), ui::vbInformation);
      run->fail();
      return PostingStatus::Failed;
    }
    // This stays the row of the cause first asked for, even when step 5 changes ap2. Flags such as
    // SOGGETTO and REGIVA come from it, while the template lines follow the new ap2.
    db::Recordset& c = *caus;
    const bool bankCause = c("CAUSBANCA").toLongLong() != 0;
    const int causeOpenItems = int(c("GESTPART").toLongLong());
    // 4. Counterparty data.
    QString name;
    bool estero = false, gestPart = false, ritenuta = false;
    if (CodCF != 0 && (bankCause || causeOpenItems == 2)) {
      // Settlements prefer NOMIN_CF; when it is empty the next line falls back to NOMINATIVO.
      name = (apX == 5 || causeOpenItems == 2) ? headerValue("NOMIN_CF").toString()
                                               : headerValue("NOMINATIVO").toString();
      if (name.isEmpty()) name = headerValue("NOMINATIVO").toString();
      estero = headerValue("ESTERO").toInt() != 0;
      gestPart = headerValue("GESTPART").toInt() != 0;
      ritenuta = headerValue("RITENUTA").toInt() != 0;
    }
    // 5. A settlement becomes cause 3 (customer) or 4 (supplier).
    if (apX == 5) ap2 = c("SOGGETTO").toLongLong() == 1 ? 4 : 3;
    // 6. A bank cause has no document number.
    bool noSeries = false;
    if (bankCause) {
      // The special values are noted before ap0 is cleared, because the head later leaves out
      // NUMEROBIS for them.
      noSeries = ap0 == -1 || ap0 == -2;
      ap0 = 0;
    }
    // 7. Cause 34 posts nothing.
    if (ap2 == 34) {
      // Nothing has been written; the commit just ends the transaction and frees the connection
      // for the next posting.
      run->commit();
      return PostingStatus::Unchanged;
    }
    // 8. One entry of daily takings per day.
    if (ap2 == 9) {
      QSqlQuery q = r.cn->exec(QStringLiteral("SELECT NUMREG FROM ") + r.tPN +
                                   QStringLiteral(" WHERE NUMCAUS = ? AND DATAREG = ? LIMIT 1"),
                               {int(ap2), ap00});
      if (q.next()) {
        const QString existing = q.value(0).toString();
        ui::Dialogs::msgBox(core::DizionMsg(100) + QStringLiteral("\n\n[") + core::DizionMsg(1015) +
                                QLatin1Char(' ') + existing + QLatin1Char(']'),
                            ui::vbInformation, ui::Dialogs::programTitle());
        // Zero tells the caller that the day was already entered. A newly posted entry of cause 9
        // with a zero total sets 1 at the end, so the two cases differ.
        totxxx = 0;
        run->commit();
        return PostingStatus::Unchanged;
      }
    }
    // 9. The head.
    auto head = db::Recordset::create();
    head->Open(QStringLiteral("SELECT * FROM ") + r.tPN + QStringLiteral(" WHERE 1 = 0"), r.cn);
    head->AddNew();
    db::Recordset& e = *head;
    e("DATAREG") = ap01;
    e("DATAREGCMP") = ap01;
    if (c("IVA74TER").toLongLong() != 0 && registerType == QLatin1String("C"))
      e("DATAIVA74TER") = ap01;
    e("CNTRLFATT") = 1;
    // A copy, so that the caller's Notee keeps its text.
    QString note = Notee;
    docengine::ElabDatiCaus(1, e, c, ap2, QString(), note, gestPart, ritenuta);
    if (Rettif != 0) e("RETTIFICA") = 1;
    e("VALUTA") = valuta;
    e("CAMBIO") = cambio;
    e("DARE") = 0.0;
    e("AVERE") = 0.0;
    if (c("NUMDOC").toLongLong() != 0 && ap2 != 6) {
      e("NUMDOC") = QString::number(ap0);
      e("FATTFORN") = QString();
      e("DATADOC") = ap00;
    }
    // This block comes second on purpose and overrides the one above. With register type A and ap0
    // = 125, NUMDOC becomes "0" and FATTFORN "125"; cause 9 gets the "0" alone.
    if (registerType == QLatin1String("A") || ap2 == 9) {
      e("NUMDOC") = QStringLiteral("0");
      if (ap2 != 9) e("FATTFORN") = QString::number(ap0);
    }
    const double amount = totxxx;
    const double rounding = Abbuono.toDouble();
    if (causeOpenItems == 2) {
      // Only a positive rounding enlarges the head's totals: 100 with a rounding of 2 gives 102 on
      // both sides, while with -2 it stays 100.
      e("DARE") = amount + (rounding > 0 ? rounding : 0);
      e("AVERE") = amount + (rounding > 0 ? rounding : 0);
      e("CODICE_CF") = CodCF;
      e("NOMINATIVO") = name;
      e("CODICE_PAG") = codpag;
      e("ESTERO") = estero ? 1 : 0;
      e("PARTCHIUSA") = 1;
      e("CODICE_AG") = headerValue("CODICE_AG");
      e("CODICE_AG1") = headerValue("CODICE_AG1");
      // For a supplier the header's own FATTFORN, when not null, replaces the number set above.
      if (c("SOGGETTO").toLongLong() == 1 && !headerValue("FATTFORN").isNull())
        e("NUMDOC") = headerValue("FATTFORN").toString().trimmed();
    }
    if (bankCause) {
      e("CNTRLFATT") = 0;
      e("DARE") = amount;
      e("AVERE") = amount;
      e("CODICE_CF") = CodCF;
      e("NOMINATIVO") = name;
      e("ESTERO") = estero ? 1 : 0;
    }
    if (!noSeries && ap2 != 9) e("NUMEROBIS") = headerValue("NUMEROBIS").toString().trimmed();
    const bool selfCause = s.AutoFatt && s.AutoFattCod > 0 && ap2 == s.AutoFattCod;
    if (ap2 == 1 || ap2 == 8 || ap2 == 33 || selfCause) {
      // The cause's type is the default; a type that is not blank in the document header replaces
      // it.
      if (!c("TIPODOC").isNull()) e("TIPODOC") = c("TIPODOC").toString().trimmed();
      if (!headerValue("TIPODOC").toString().trimmed().isEmpty())
        e("TIPODOC") = headerValue("TIPODOC").toString().trimmed();
    }
    // The head must be saved before steps 10 and 11, which need its NUMREG for the protocol and
    // the lines.
    e.Update();
    // The entry's number is the key its insert gave.
    const qlonglong numreg = e("NUMREG").toLongLong();
    // 10. The VAT protocol, taken inside the posting's transaction: the number row of the
    // register and year is held until the transaction ends, so a second workstation numbers
    // after this entry, and a rollback gives the number back.
    const qlonglong regiva = c("REGIVA").toLongLong();
    if (regiva > 0 && c("NUMPROT").toLongLong() != 0) {
      const QVariantList key{db::sql::tableName(QStringLiteral("tbPNota"), r.yy), r.yy,
                             QString::number(regiva)};
      // Makes sure there is a row to hold. ULTIMO is not advanced here: the row serves as a lock,
      // and the number itself is worked out from tbPNota below.
      r.cn->Execute(QStringLiteral("INSERT INTO ") + r.tNumRis +
                        QStringLiteral(" (TABELLA, ANNO, SERIE, ULTIMO) VALUES (?, ?, ?, 0) "
                                       "ON CONFLICT DO NOTHING"),
                    key);
      // PostgreSQL needs the explicit row lock, as an INSERT that meets an existing row and does
      // nothing does not lock it. SQLite admits one writer at a time, so there the INSERT is
      // enough.
      if (r.cn->backend() == db::Backend::PostgreSQL)
        r.cn->exec(QStringLiteral("SELECT ULTIMO FROM ") + r.tNumRis +
                       QStringLiteral(" WHERE TABELLA = ? AND ANNO = ? AND SERIE = ? FOR UPDATE"),
                   key)
            .finish();
      // The register's highest protocol, not the protocol of its highest entry: entries of
      // two workstations get their keys in one order and their protocols in the other.
      QSqlQuery q = r.cn->exec(QStringLiteral("SELECT NUMPROT FROM ") + r.tPN +
                                   QStringLiteral(" WHERE (NUMPROT IS NOT NULL AND NUMPROT > 0) "
                                                  "AND REGIVA = ? AND NUMREG <> ? ORDER BY "
                                                  "NUMPROT DESC LIMIT 1"),
                               {regiva, numreg});
      // The entry just inserted is left out of the search. With 41 as the highest protocol this
      // gives 42; a register without protocols starts at 1.
      const qlonglong protocol = q.next() ? q.value(0).toLongLong() + 1 : 1;
      q.finish();
      r.cn->Execute(
          QStringLiteral("UPDATE ") + r.tPN + QStringLiteral(" SET NUMPROT = ? WHERE NUMREG = ?"),
          {protocol, numreg});
      r.setHeaderProtocol(MyrdO, protocol);
    }
    // 11. The template lines.
    auto tmpl = db::Recordset::create();
    // The order by SQZ matters: the loop below decides amounts by what earlier lines have already
    // taken.
    tmpl->Open(QStringLiteral("SELECT * FROM ") + r.tCauss +
                   QStringLiteral(" WHERE NUMERO = ? ORDER BY SQZ"),
               r.cn, db::adOpenStatic, db::adLockReadOnly, {int(ap2)});
    const bool fills = bankCause || causeOpenItems == 2;
    QString rememberedSide;
    qlonglong remembered = 0;
    int totalLines = 0;
    for (tmpl->MoveFirst(); !tmpl->eof(); tmpl->MoveNext()) ++totalLines;
    bool totalTaken = false;
    for (tmpl->MoveFirst(); !tmpl->eof(); tmpl->MoveNext()) {
      db::Recordset& t = *tmpl;
      QString account = t("CODCONTO").toString().trimmed();
      const QString side = t("DAREAVERE").toString().trimmed();
      QString d1, d2;
      if (!r.chart(account, d1, d2)) missingAccount(account);
      double lineAmount = 0;
      bool stop = false;
      if (fills) {
        // Taken from the template's account before it is rewritten, so the tests below still see
        // "300" when the line has become a "301" account.
        const QString p3 = account.left(3);
        auto is = [&](std::initializer_list<const char*> l) {
          for (const char* x : l)
            if (p3 == QLatin1String(x)) return true;
          return false;
        };
        if (is({"300", "700"})) {
          // Builds the counterparty's own account: two characters of the template's, the foreign
          // flag, and the code padded to seven digits. Template "300" with code 1234 gives
          // "3000001234", or "3010001234" for a foreign one. A code longer than seven digits would
          // be cut to its first seven.
          account = account.left(2) + (estero ? QStringLiteral("1") : QStringLiteral("0")) +
                    QString::number(CodCF).rightJustified(7, u'0').left(7);
          d1 = name.left(30);
          d2 = name.mid(30, 10);
        }
        bool rememberThis = false;
        // In a settlement, an account starting with 0 takes the plain amount and becomes the line
        // whose account step 12 may replace.
        if (!is({"300", "301", "700", "701", "420", "421", "410", "411"}) &&
            (ap2 == 3 || ap2 == 4) && account.startsWith(u'0')) {
          lineAmount = amount;
          rememberThis = true;
        }
        // In a template of more than two lines only the first of these accounts takes the amount
        // here; with two lines or fewer each does, as when both sides are such accounts.
        if (is({"420", "421", "410", "411"}) && (!totalTaken || totalLines <= 2)) {
          // Together with the counterparty line and step 13 this keeps a customer settlement
          // balanced. For 100 with a rounding of 2: 100 here plus 2 of discount against 102. With
          // -2: 98 here plus 2 of discount against 100.
          lineAmount = amount + (rounding < 0 ? rounding : 0);
          totalTaken = true;
          rememberedSide = side;
          rememberThis = true;
        }
        if (is({"300", "301", "700", "701"})) lineAmount = amount + (rounding > 0 ? rounding : 0);
        // Only the side is remembered here: the line the caller's account replaces stays the
        // bank line.
        if (bankCause && !is({"300", "301", "700", "701", "420", "421"}) &&
            side != rememberedSide) {
          // The line opposite a side already taken closes the entry: after 420 on D, the first
          // other account on A gets the amount and the remaining template lines are not written.
          // When no side is remembered yet, this line only sets it and the loop goes on.
          stop = !rememberedSide.isEmpty();
          lineAmount = amount;
          rememberedSide = side;
        }
        const qlonglong key = r.addLine(numreg, account, side, lineAmount, t("NOTE").toString(), d1,
                                        d2, t("PROFESS").Value());
        if (rememberThis) remembered = key;
      } else {
        // The lines of a document entry are written with zero amounts, to be completed by
        // GestPNota1.
        r.addLine(numreg, account, side, 0, t("NOTE").toString(), d1, d2, t("PROFESS").Value());
      }
      if (stop) break;
    }
    // 12. The account of the first bank line given by the caller.
    if (!cntrlPC.trimmed().isEmpty() && remembered != 0) {
      // The replacement happens only when the caller's account is in the chart; otherwise the
      // template's account stays, with no message.
      QString d1, d2;
      if (r.chart(cntrlPC.trimmed(), d1, d2))
        r.cn->Execute(QStringLiteral("UPDATE ") + r.tPNa +
                          QStringLiteral(" SET NUMCONTO = ?, DESCR1 = ?, DESCR2 = ? WHERE SQZ = ?"),
                      {cntrlPC.trimmed(), d1, d2, remembered});
    }
    // 13. The rounding discount of a settlement.
    if (rounding != 0) {
      const bool customer = c("SOGGETTO").toLongLong() == 0;
      const QString account = r.param(customer ? "PVABB" : "PAABB");
      if (account.isEmpty()) {
        inform(core::DizionMsg(103), ui::vbInformation);
        // Without an account set for the discount, the entry is kept as it is, with no discount
        // line.
        run->commit();
        return PostingStatus::Posted;
      }
      // The discount goes on D for a customer and on A for a supplier, always as a positive
      // amount, since the sign has already been used in the lines above.
      r.addChartLine(numreg, account, customer ? QStringLiteral("D") : QStringLiteral("A"),
                     std::abs(rounding), QString());
    }
    // 14. End.
    if ((ap2 == 9 || ap2 == 34) && totxxx == 0) totxxx = 1;
    // An entry with its amounts is finished here. Any other stays uncommitted in pending_, and
    // until it ends it keeps holding the register's number row if it took a protocol.
    if (fills) {
      run->commit();
    } else {
      // The document's entry is completed by GestPNota1 in the same transaction.
      pending_ = std::move(run);
    }
    return PostingStatus::Posted;
  } catch (const PostingStopped&) {
    // Undone without a message, unlike the other exceptions below. `run` is null when the failure
    // came before the Run was built.
    if (run) run->fail();
    return PostingStatus::Failed;
  } catch (const std::exception& ex) {
    if (run) run->fail();
    core::MsgErroreSect(core::ErrObject::from(ex), QStringLiteral("Sect. GestPNota()"));
    return PostingStatus::Failed;
  }
}

}  // namespace accounting
