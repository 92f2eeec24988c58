/*
 * Keeps the production commitments of articles by changing, in one transaction, a row of tbImpProd
 * and the QTAPROD figure of tbArt. A mode number is turned into a rule, the rule decides which
 * columns of the source row give the article and the base quantity, and an assembly is split into
 * its components before they are posted one by one. One entry point does this for a single source
 * row. The other opens a transaction around the whole job and sends each open load and launch of a
 * document through the same path, so all its postings share one commit.
 */
#include "production/commitments.h"

#include <QSqlQuery>
#include <cmath>
#include <vector>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/windows/openers.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

namespace production {

namespace db = platform::db;

namespace {

// The hook is a function-local static, made at the first call and shared by all postings. It stays
// empty until it is set, so the callers test it before running it.
std::function<void()>& stepHook() {
  static std::function<void()> hook;
  return hook;
}

// A null quantity counts as 0, so a row without one can still be multiplied and compared.
double amountOf(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }

// Reads a flag that may come as a number, a boolean or a text. Null, blanks, "0" and "false" in
// any case are false, and everything else is true, "-1" included.
bool truth(const QVariant& v) {
  if (v.isNull()) return false;
  const QString t = v.toString().trimmed();
  return !t.isEmpty() && t != QLatin1String("0") &&
         t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// What a mode of ElabPIP reads of its source row and how it posts.
struct ModeRule {
  // Decides which columns give the article and the base quantity, and whether the row itself can
  // ask for an explosion; a document row can't.
  enum class Source { BillRow, DocumentRow, LoadRow };
  Source source;
  const char* kind;
  // TakeBack and Post hold whatever the sign of the factor; BySign takes back for a factor below 0
  // and posts otherwise.
  enum class Posting { TakeBack, Post, BySign };
  Posting posting;
  bool perOrder;  // the commitment row is looked up and made per customer order
};

// Turns the mode into data, so that the code after it needs no mode number. Mode 7, for example,
// reads a bill row and takes back a launch commitment ("L") without looking at the customer order.
ModeRule ruleOf(int mode) {
  using S = ModeRule::Source;
  using P = ModeRule::Posting;
  switch (mode) {
    case 2:
      return {S::BillRow, "C", P::Post, true};
    case 5:
      return {S::BillRow, "L", P::Post, true};
    case 6:
      return {S::DocumentRow, "L", P::Post, true};
    case 7:
      return {S::BillRow, "L", P::TakeBack, false};
    case 8:
      return {S::DocumentRow, "L", P::TakeBack, false};
    case 9:
      return {S::LoadRow, "C", P::BySign, false};
    case 10:
      return {S::LoadRow, "L", P::BySign, false};
    // Any number not listed above also ends here and takes back, it is not refused.
    default:  // 0, 1, 3, 4
      return {S::BillRow, "C", P::TakeBack, false};
  }
}

// One posting of ElabPIP on the connection of the open transaction.
class Posting {
 public:
  // `cn` must be the connection `tx` was opened on: every statement of the posting runs on it and
  // has to belong to that transaction.
  Posting(const db::ConnectionPtr& cn, const db::TransactionScope& tx, const QString& catalog)
      : cn_(cn),
        commitments_(tx.table(catalog, QStringLiteral("tbImpProd"))),
        stock_(tx.table(catalog, QStringLiteral("tbArt"))),
        bills_(tx.table(catalog, QStringLiteral("tbDistt"))) {}

  // The components in force of an assembly: article and quantity per unit.
  std::vector<std::pair<qlonglong, double>> components(qlonglong assembly) {
    std::vector<std::pair<qlonglong, double>> out;
    // A bill row is in force while its DATA2 is null or blank. The rows are all read into the
    // vector first, so this query is finished before post() writes on the same connection.
    QSqlQuery q = cn_->exec(QStringLiteral("SELECT NUMERO1, QUANTITA FROM ") + bills_ +
                                QStringLiteral(" WHERE (DATA2 IS NULL OR RTRIM(DATA2) = '') AND "
                                               "NUMERO = ? ORDER BY SQZ"),
                            {assembly});
    while (q.next()) out.emplace_back(q.value(0).toLongLong(), amountOf(q.value(1)));
    return out;
  }

  // Finds the commitment row by its keys, changes or makes it, then moves the article's stock
  // figure by the same amount. `order` is only a search key, used when `withOrder` is set, while
  // `newOrder` is what an inserted row gets. It commits nothing itself, so the caller must hold
  // the transaction.
  void post(qlonglong article, const QString& kind, qlonglong code, qlonglong order, bool withOrder,
            qlonglong newOrder, double amount, bool takeBack) {
    // An article without a stock record of the main deposit commits nothing.
    {
      QSqlQuery q = cn_->exec(
          QStringLiteral("SELECT QTAPROD FROM ") + stock_ + QStringLiteral(" WHERE NUMERO = ?"),
          {article});
      if (!q.next()) return;
    }
    QString where = QStringLiteral(" WHERE NUMERO = ? AND TIPO = ? AND RIFLANCCAR = ?");
    QVariantList keys{article, kind, code};
    if (withOrder) {
      where += QStringLiteral(" AND RIFORDCLI = ?");
      keys << order;
    }
    // Stays invalid when no row matches, which ends a taking back and makes a posting insert.
    QVariant row;
    double held = 0;
    {
      QSqlQuery q = cn_->exec(QStringLiteral("SELECT SQZ, QTAPROD FROM ") + commitments_ + where +
                                  QStringLiteral(" ORDER BY SQZ"),
                              keys);
      // Should several rows match, only the one with the lowest SQZ is changed.
      if (q.next()) {
        row = q.value(0);
        held = amountOf(q.value(1));
      }
    }
    if (takeBack) {
      if (!row.isValid()) return;
      // The amount is negative when a negative factor chose the taking back, so only its size is
      // used from here on.
      const double a = std::fabs(amount);
      // With 10 held, taking back 4 leaves a row of 6, and taking back 10 or more deletes the row
      // instead of leaving zero or less.
      if (a >= held)
        cn_->Execute(
            QStringLiteral("DELETE FROM ") + commitments_ + QStringLiteral(" WHERE SQZ = ?"),
            {row});
      else
        cn_->Execute(QStringLiteral("UPDATE ") + commitments_ +
                         QStringLiteral(" SET QTAPROD = QTAPROD - ? WHERE SQZ = ?"),
                     {a, row});
      // A failure thrown here finds the row changed and the stock figure not yet, the state that
      // the uncommitted transaction has to undo.
      if (stepHook()) stepHook()();
      // The figure stops at 0: with 3 in stock commitments, taking back 5 gives 0 and not -2. A
      // null figure counts as 0.
      cn_->Execute(QStringLiteral("UPDATE ") + stock_ +
                       QStringLiteral(" SET QTAPROD = CASE WHEN COALESCE(QTAPROD, 0) - ? < 0 THEN "
                                      "0 ELSE COALESCE(QTAPROD, 0) - ? END WHERE NUMERO = ?"),
                   {a, a, article});
      return;
    }
    const QString today = core::session().DataLogin;
    // A new row gets both dates from the session's login date. A row already there adds the amount
    // and renews the dates, but keeps its customer order.
    if (!row.isValid())
      cn_->Execute(QStringLiteral("INSERT INTO ") + commitments_ +
                       QStringLiteral(" (NUMERO, TIPO, RIFLANCCAR, RIFORDCLI, QTAPROD, DATAIMP, "
                                      "DATACONS) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {article, kind, code, newOrder, amount, today, today});
    else
      cn_->Execute(QStringLiteral("UPDATE ") + commitments_ +
                       QStringLiteral(" SET QTAPROD = COALESCE(QTAPROD, 0) + ?, DATAIMP = ?, "
                                      "DATACONS = ? WHERE SQZ = ?"),
                   {amount, today, today, row});
    if (stepHook()) stepHook()();
    cn_->Execute(QStringLiteral("UPDATE ") + stock_ +
                     QStringLiteral(" SET QTAPROD = COALESCE(QTAPROD, 0) + ? WHERE NUMERO = ?"),
                 {amount, article});
  }

 private:
  db::ConnectionPtr cn_;
  QString commitments_, stock_, bills_;
};

// The company's ARTICOLI connection (its catalog in `catalog`) and the one whose open
// transaction reaches it, else the same.
db::ConnectionPtr articoli(QString& catalog) {
  db::ConnectionPtr own;
  db::RecordsetPtr none;
  // A failed opening is turned into an exception, so that callers have a single way of failing and
  // never go on with an unusable connection.
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"),
                      QString(), own, none) != 0)
    throw core::RuntimeError(3709, QStringLiteral("The connection cannot be used: ARTICOLI"));
  // Read from the company's own connection before another may take its place, because the tables
  // are named through this catalog whichever connection is returned.
  catalog = own->DefaultDatabase();
  return db::TransactionScope::joinedOr(own);
}

// Works out article, amount and direction from one source row, then posts once or once per
// component. In mode 9 with factor -2, base 3 and a component needing 4 per unit, the amount is
// -24 and post() takes back 24.
void elabPIP(const db::ConnectionPtr& cn, const QString& catalog, int mode, db::Recordset& source,
             qlonglong code, qlonglong codeOrArticle, double factor) {
  const ModeRule rule = ruleOf(mode);
  auto field = [&](const char* name) { return source.field(QLatin1String(name)).Value(); };
  qlonglong article = 0;
  double base = 0;
  bool explode = false;
  switch (rule.source) {
    case ModeRule::Source::BillRow:
      article = field("NUMERO1").toLongLong();
      base = amountOf(field("QUANTITA"));
      explode = truth(field("ASSIEME"));
      break;
    case ModeRule::Source::DocumentRow:
      article = field("NUMERO").toLongLong();
      base = amountOf(field("QUANTITA2"));
      break;
    case ModeRule::Source::LoadRow:
      // In the load modes the sign is the explosion flag: -120 means the components of article
      // 120, and 120 the article itself.
      article = std::llabs(codeOrArticle);
      base = amountOf(field("QUANTITA"));
      explode = codeOrArticle < 0;
      break;
  }
  const bool takeBack = rule.posting == ModeRule::Posting::TakeBack ||
                        (rule.posting == ModeRule::Posting::BySign && factor < 0);
  // Per customer order only with a reference; the load and launch rows carry the article in its
  // place and make their rows without one.
  const bool withOrder = rule.perOrder && codeOrArticle > 0;
  const qlonglong newOrder = rule.source == ModeRule::Source::LoadRow ? 0 : codeOrArticle;

  // An exception before commit() leaves this scope uncommitted, so components already posted don't
  // stay behind without the others.
  db::TransactionScope tx(cn);
  Posting posting(cn, tx, catalog);
  const QString kind = QLatin1String(rule.kind);
  if (!explode) {
    posting.post(article, kind, code, codeOrArticle, withOrder, newOrder, factor * base, takeBack);
  } else {
    // One level only: a component that is an assembly itself is committed as it is.
    for (const auto& [component, quantity] : posting.components(article))
      posting.post(component, kind, code, codeOrArticle, withOrder, newOrder,
                   factor * base * quantity, takeBack);
  }
  tx.commit();
}

}  // namespace

void setCommitmentStepHook(std::function<void()> hook) { stepHook() = std::move(hook); }

void ElabPIP(int mode, db::Recordset& source, qlonglong code, qlonglong codeOrArticle,
             double factor) {
  QString catalog;
  const db::ConnectionPtr cn = articoli(catalog);
  elabPIP(cn, catalog, mode, source, code, codeOrArticle, factor);
}

void ElabSitProdDC(const QString& kind, const QVariant& document, qlonglong article,
                   double quantity, bool explode) {
  QString catalog;
  const db::ConnectionPtr cn = articoli(catalog);
  db::TransactionScope tx(cn);
  {
    // One row of any article is enough to show that commitments are in use. The inner block ends
    // the query before the work below starts.
    QSqlQuery q =
        cn->exec(QStringLiteral("SELECT SQZ FROM ") +
                 tx.table(catalog, QStringLiteral("tbImpProd")) + QStringLiteral(" LIMIT 1"));
    if (!q.next()) {
      tx.commit();
      return;
    }
  }
  // The open loads of the document with their rows' quantities.
  auto loads = db::Recordset::create();
  loads->Open(
      QStringLiteral("SELECT tbCarP.CODICE, tbCarPP.QUANTITA FROM ") +
          tx.table(catalog, QStringLiteral("tbCarPP")) + QStringLiteral(" tbCarPP INNER JOIN ") +
          tx.table(catalog, QStringLiteral("tbCarP")) +
          QStringLiteral(" tbCarP ON tbCarPP.CODICE = tbCarP.CODICE WHERE tbCarP.RUNDOC = 0 "
                         "AND tbCarP.NUMERO = ? ORDER BY tbCarPP.SQZ"),
      cn, db::adOpenStatic, db::adLockReadOnly, {document});
  // The open launches, in PRODUZ; a launches' database that cannot be opened is passed over.
  db::RecordsetPtr launches;
  // Open() may throw after the recordset has been made, hence the reset: the loop below runs only
  // for launches that were really opened. The loads are posted in either case.
  try {
    db::ConnectionPtr produz;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(
            nullptr, nullptr,
            QStringLiteral("SLT") + core::session().PathDitta + QStringLiteral("PRODUZ.mdf"),
            QString(), produz, none) == 0) {
      launches = db::Recordset::create();
      launches->Open(
          QStringLiteral("SELECT tbLanc.CODLANC, tbLancc.QUANTITA FROM tbLancc INNER "
                         "JOIN tbLanc ON tbLancc.CODLANC = tbLanc.CODLANC WHERE "
                         "tbLanc.CARCOMP = 0 AND tbLanc.") +
              (kind == QLatin1String("C") ? QStringLiteral("RIFCOMM") : QStringLiteral("NUMERO")) +
              QStringLiteral(" = ? ORDER BY tbLancc.SQZ"),
          produz, db::adOpenStatic, db::adLockReadOnly, {document});
    }
  } catch (const std::exception&) {
    launches.reset();
  }
  // The sign carries the explosion flag to elabPIP(), so article 120 is passed as -120 when its
  // components are wanted.
  const qlonglong passed = explode ? -std::llabs(article) : article;
  for (; !loads->eof(); loads->MoveNext())
    elabPIP(cn, catalog, 9, *loads, loads->field("CODICE").Value().toLongLong(), passed, quantity);
  if (launches)
    for (; !launches->eof(); launches->MoveNext())
      elabPIP(cn, catalog, 10, *launches, launches->field("CODLANC").Value().toLongLong(), passed,
              quantity);
  // Reached only when every load and launch has been posted, so the document's commitments change
  // together.
  tx.commit();
}

void registerCommitments() {
  // Called inside a line writer's transaction: a failure is thrown on, so that the line goes
  // back with it. Called alone, it is reported here.
  core::registerOpener(QStringLiteral("ElabSitProdDC"), [](QVariantList& a) {
    // Asked before the work starts, as only an outer transaction can be open at this point. The
    // answer decides who handles a failure.
    const bool joined = [] {
      QString catalog;
      const db::ConnectionPtr cn = articoli(catalog);
      return cn->transactionLevel() > 0;
    }();
    try {
      // QVariantList::value() gives an invalid variant for a missing argument, which reads as
      // empty text or 0, so a short list leaves the explosion off.
      ElabSitProdDC(a.value(0).toString(), a.value(1), a.value(2).toLongLong(),
                    a.value(3).toDouble(), a.value(4).toInt() != 0);
    } catch (const std::exception& e) {
      if (joined) throw;
      core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabSitProdDC()"));
    }
  });
}

}  // namespace production
