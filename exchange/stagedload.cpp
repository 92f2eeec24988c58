/*
 * Turns waiting staged documents into live data: kind 10 makes a receiving note and takes its
 * quantities off the supplier orders, kind 11 rewrites the supplier orders themselves. EsegueMvOrd
 * runs a StagedLoader, which opens one connection reaching all the data files and handles each
 * document in its own transaction. A staged row's quantity is shared over the open rows of its
 * order, and each share goes through MovimMG, which updates article, batch and price list on that
 * same connection. A LoadStop ends the run before the current document's commit, while documents
 * committed earlier stay loaded.
 */
#include "exchange/stagedload.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextEdit>
#include <memory>
#include <optional>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "docengine/conversion.h"
#include "docengine/documents.h"
#include "docengine/fiscal.h"
#include "docengine/numbering.h"
#include "docengine/stock.h"
#include "docengine/totals.h"
#include "exchange/calcoladoc.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

namespace exchange {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {
namespace sl {

// The loading stops here: what the current staged document wrote is taken back.
struct LoadStop {};

// The params fill the ? marks in order. A select ending in WHERE 1 = 0 is used to get an empty
// recordset that still has the table's columns, ready for AddNew.
db::RecordsetPtr openOn(const db::ConnectionPtr& cn, const QString& sql,
                        const QVariantList& params = {}) {
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic, params);
  return rs;
}

bool has(db::Recordset& rs, const char* column) {
  return rs.fields().indexOf(QLatin1String(column)) >= 0;
}
// A column the table lacks reads as an empty variant, so amount() gives 0 and trimmed() gives
// empty text, just as for a Null.
QVariant value(db::Recordset& rs, const char* column) {
  return has(rs, column) ? rs.field(QLatin1String(column)).Value() : QVariant();
}
double amount(db::Recordset& rs, const char* column) { return value(rs, column).toDouble(); }
QString trimmed(db::Recordset& rs, const char* column) {
  return value(rs, column).toString().trimmed();
}
// For columns that may be missing from the target table: the value is then dropped without an
// error.
void put(db::Recordset& rs, const QString& column, const QVariant& v) {
  if (rs.fields().indexOf(column) >= 0) rs.field(column) = v;
}

// The catalog name of a data file (PathDitta or PathAltro + file), as attached to the run.
QString catalogOf(const QString& path) {
  // The file is opened only to learn its database name and closed again. A failed opening stops
  // the run while no document has been touched yet.
  db::ConnectionPtr reach;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, path, QString(), reach, none) != 0) throw LoadStop{};
  const QString catalog = reach->DefaultDatabase();
  reach->Close();
  return catalog;
}

// Anything but Yes counts as a no, and the callers differ in what Yes means: one stops the loading
// on it, the other adds a row.
bool asked(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo | ui::vbQuestion) == ui::vbYes;
}

// Carries one share into the stock: article totals first, then the batch in tbSituaz, then, for an
// order, the customer's price list. Made anew for each share, so article_ is not carried over.
// step_ is the caller's own text, which lets an error message name the phase reached.
class MovimMGRun {
 public:
  MovimMGRun(const StagedTables& t, QString& step) : t_(t), step_(step) {}
  // `share` is the part that falls to this order row, `excess` what was delivered beyond the last
  // open row, `previousPrice` the order row's net price before it was rewritten. Gives 0 when done
  // or when there is nothing to do, -1 when the document must stop.
  int run(int kind, QString& code, const QString& description, double previousPrice, double share,
          double excess, db::Recordset& row);

 private:
  bool findArticle(const QString& code);
  void lockOrStop(const QString& table, const QVariant& key) {
    if (core::lockKeysForTransaction(t_.cn, table, {key}) != 0) throw LoadStop{};
  }
  void priceList(db::Recordset& row, double share, double unitPrice, const QString& date);

  const StagedTables& t_;
  QString& step_;
  db::RecordsetPtr article_;
};

// The inner join makes an article without its tbArt row count as not found. On success article_
// stays on the row for the steps that follow.
bool MovimMGRun::findArticle(const QString& code) {
  article_ = openOn(t_.cn,
                    QStringLiteral("SELECT tbArticoli.NUMERO, CODICE, DESCRIZION, UNITA_MIS1, "
                                   "ORDINATO, QUANTITA FROM tbArticoli INNER JOIN tbArt ON "
                                   "tbArticoli.NUMERO = tbArt.NUMERO WHERE CODICE = ?"),
                    {code});
  return !article_->eof();
}

int MovimMGRun::run(int kind, QString& code, const QString& description, double previousPrice,
                    double share, double excess, db::Recordset& row) {
  const core::Session& s = core::session();
  code = code.trimmed();
  // A row without an article code moves no stock and is no failure, so the loading goes on.
  if (code.isEmpty()) return 0;
  const bool receipt = kind == 10;
  step_ = QStringLiteral("Setting variables ...");
  // The order row's totals were just made for what it still waits for, not for this share:
  // its net unit price is the share's, and the batch keeps the price the next receipt of the
  // same order row looks it up by.
  const double unitPrice = core::Arrotonda(amount(row, "PREZZ_SCONT"), s.NumDec);
  const QVariant currency = value(row, "VALUTA");
  const QString date = s.DataLogin;

  step_ = QStringLiteral("Finding article ...");
  bool created = false;
  if (!findArticle(code)) {
    // The article is made on the run's connection, so it is part of the staged document's
    // transaction and goes away with it.
    docengine::ConversionEngine engine;
    db::RecordsetPtr clone = openOn(t_.cn, QStringLiteral("SELECT * FROM tbArticoli WHERE 1 = 0"));
    db::RecordsetPtr deposits = openOn(t_.cn, QStringLiteral("SELECT CODICE FROM tbDepositi"));
    // NewArt gets a copy, so that the search after it still uses the row's own code whatever
    // happens to the argument.
    QString newCode = code;
    engine.NewArt(0, newCode, description, false, QVariant(), QVariant(), clone, deposits, false);
    created = true;
    if (!findArticle(code)) return -1;
  }
  const qlonglong numero = article_->field("NUMERO").toLongLong();

  step_ = QStringLiteral("Updating warehouse ...");
  // Locked before it is read: the new totals are computed here from the old ones, so two
  // workstations starting from the same figures would lose one of the two changes.
  lockOrStop(QStringLiteral("tbArt"), numero);
  db::RecordsetPtr totals =
      openOn(t_.cn, QStringLiteral("SELECT * FROM tbArt WHERE NUMERO = ?"), {numero});
  if (totals->eof()) return -1;
  if (receipt) {
    // The share moves from ordered to in stock, while the excess only enters the stock. With
    // ORDINATO 10, QUANTITA 5, share 4 and excess 2, the article ends at 6 and 11. An article made
    // in this call has no earlier order to reduce.
    if (!created) totals->field("ORDINATO") = amount(*totals, "ORDINATO") - share;
    totals->field("QUANTITA") = amount(*totals, "QUANTITA") + share + excess;
    totals->field("DATA_ULTCR") = date;
  }
  totals->field("VALUTA") = currency;
  // A price of 0 would wipe out the known one, so only a positive price is written. The same test
  // guards the batch below.
  if (unitPrice > 0) totals->field("PREZZ_VEN1") = unitPrice;
  totals->Update();

  step_ = QStringLiteral("Updating load situation ...");
  QString where = QStringLiteral("NUMERO = ?");
  QVariantList params{numero};
  // With FrzMovOrd on, an order row that carries SQZART names its batch directly. Otherwise, and
  // for a receipt in every case, the batch is searched by counterparty, price and a quantity still
  // on order.
  if (!receipt && s.FrzMovOrd && value(row, "SQZART").toLongLong() > 0) {
    where += QStringLiteral(" AND SQZ = ?");
    params << value(row, "SQZART");
  } else {
    if (value(row, "CODICE_CF").toLongLong() > 0) {
      where += QStringLiteral(" AND CODICE_CF = ?");
      params << value(row, "CODICE_CF");
    }
    where += QStringLiteral(" AND PREZZ_ACQU = ? AND ORDINATO > 0");
    // The batch still holds the price from before this loading. If the order row went from 12.50
    // to 11.80, only a search for 12.50 finds it.
    params << previousPrice;
  }
  db::RecordsetPtr batch = openOn(
      t_.cn, QStringLiteral("SELECT * FROM tbSituaz WHERE ") + where + QStringLiteral(" LIMIT 1"),
      params);
  // An order that finds no batch leaves tbSituaz alone; a receipt needs one for the goods that
  // came in and makes it.
  if (!batch->eof() || receipt) {
    if (batch->eof()) {
      batch->AddNew();
      batch->field("NUMERO") = numero;
      batch->field("DATA") = date;
      batch->field("PREZZ_ACQU") = unitPrice;
      batch->field("VALUTA") = currency;
      for (const char* c : {"UNITA_MIS1", "CODICE_CF", "VAR", "VAR1"})
        batch->field(QLatin1String(c)) = value(row, c);
      // Saved before the quantities are set, because the BlockDB0 call below already needs the new
      // row's SQZ.
      batch->Update();
    } else {
      // Read again under its lock: the quantities are added to what is there now.
      const QVariant sqz = batch->field("SQZ").Value();
      lockOrStop(QStringLiteral("tbSituaz"), sqz);
      // Read back by SQZ alone, since price and ordered quantity, which the first search used, may
      // have changed while the lock was awaited. A row gone in the meantime stops the document.
      batch = openOn(t_.cn, QStringLiteral("SELECT * FROM tbSituaz WHERE SQZ = ?"), {sqz});
      if (batch->eof()) return -1;
    }
    if (receipt) {
      if (!created) batch->field("ORDINATO") = amount(*batch, "ORDINATO") - share;
      QString delivery = value(row, "DATACONS").toString();
      db::RecordsetPtr commitments;
      // Gets minus the share, without the excess, which goes beyond what the order row was waiting
      // for. A nonzero result stops the document before the batch's quantities are saved.
      if (docengine::BlockDB0(QString(), numero, batch->field("SQZ").toLongLong(),
                              QStringLiteral("F"), value(row, "NUMERO_DOC").toLongLong(), delivery,
                              t_.cn, commitments, -share) != 0)
        return -1;
      batch->field("QUANTITA") = amount(*batch, "QUANTITA") + share + excess;
      if (unitPrice > 0) batch->field("PREZZ_ACQU") = unitPrice;
      batch->field("VALUTA") = currency;
      batch->field("UNITA_MIS1") = value(row, "UNITA_MIS1");
      batch->field("DATA") = date;
    } else if (unitPrice > 0) {
      // An order brings no goods, so only the batch's price follows it.
      batch->field("PREZZ_ACQU") = unitPrice;
    }
    batch->Update();
  }

  // Comes last and needs both session options. A customer or list that is not found is no failure:
  // priceList just returns.
  if (!receipt && s.LstVndSpp && s.TracOrd) priceList(row, share, unitPrice, date);
  return 0;
}

// The end customer's supplier price list of the article takes the order row's prices in the
// tier of the share's quantity.
void MovimMGRun::priceList(db::Recordset& row, double share, double unitPrice,
                           const QString& date) {
  step_ = QStringLiteral("Searching prices list ...");
  // Only the first customer order traced to the row counts, the one with the lowest SQZ1; the
  // lists of other customers served by the same row stay as they are.
  QSqlQuery q = t_.cn->exec(QStringLiteral("SELECT RIFORD, ") + t_.movOC +
                                QStringLiteral(".CODICE_CF FROM ") + t_.traccOF +
                                QStringLiteral(" INNER JOIN ") + t_.movOC + QStringLiteral(" ON ") +
                                t_.traccOF + QStringLiteral(".RIFORD = ") + t_.movOC +
                                QStringLiteral(".NUMERO_DOC WHERE ") + t_.traccOF +
                                QStringLiteral(".SQZ = ? ORDER BY SQZ1 LIMIT 1"),
                            {value(row, "SQZ")});
  if (!q.next()) return;
  const QVariant customer = q.value(1);
  step_ = QStringLiteral("Updating prices list ...");
  db::RecordsetPtr list = openOn(
      t_.cn, QStringLiteral("SELECT * FROM tbArtForn WHERE NUMERO = ? AND CODICE_CFC = ? LIMIT 1"),
      {article_->field("NUMERO").Value(), customer});
  if (list->eof()) return;
  const QVariant sqz = list->field("SQZ").Value();
  // Same pattern as for the batch: find, lock, read again by SQZ, so that the prices are written
  // over the current row.
  lockOrStop(QStringLiteral("tbArtForn"), sqz);
  list = openOn(t_.cn, QStringLiteral("SELECT * FROM tbArtForn WHERE SQZ = ?"), {sqz});
  if (list->eof()) return;
  int tier = 1;
  // With ACQ2B 0 the list has no tiers and tier 1 is used, whatever the other limits hold.
  const double second = amount(*list, "ACQ2B");
  if (second != 0 && share >= second) {
    // Tried from the highest down, so the first limit reached is the right one, and a limit of 0
    // is an unused tier. With limits 10, 50 and 100, a share of 60 fails 100 and takes tier 3 at
    // 50; a share of 5 stays in tier 1.
    for (int n : {4, 3, 2}) {
      // The temporary byte array lives until the end of the whole expression, so the pointer is
      // valid during the call; keeping it in a variable would leave it dangling.
      const double limit = amount(*list, QStringLiteral("ACQ%1B").arg(n).toLatin1().constData());
      if (limit > 0 && limit <= share) {
        tier = n;
        break;
      }
    }
  }
  const QVariant price = value(row, "PREZZ_ACQU");
  const QVariant discount = value(row, "SCON_RICAR");
  const QVariant discount1 = value(row, "SCONTO1");
  const QVariant discount2 = value(row, "SCONTO2");
  // Tier 1 has its own branch because its price and first discount columns carry no number.
  if (tier == 1) {
    put(*list, QStringLiteral("PREZZ_LIST"), price);
    put(*list, QStringLiteral("SCONTO"), discount);
    put(*list, QStringLiteral("SCONTO200"), discount1);
    put(*list, QStringLiteral("SCONTO204"), discount2);
  } else {
    // The column names are built from the tier: tier 3 writes PREZZ_LIS3, SCONTO3, SCONTO202 and
    // SCONTO206.
    put(*list, QStringLiteral("PREZZ_LIS%1").arg(tier), price);
    put(*list, QStringLiteral("SCONTO%1").arg(tier), discount);
    put(*list, QStringLiteral("SCONTO%1").arg(tier + 199), discount1);
    put(*list, QStringLiteral("SCONTO%1").arg(tier + 203), discount2);
  }
  // The net price and the date are kept once per list row, so they are written whichever tier was
  // chosen.
  list->field("PREZZ_ACQU") = unitPrice;
  list->field("DATA") = date;
  list->Update();
}

}  // namespace sl
}  // namespace

// Gives a piece of SQL that starts with AND and appends its values to `params`, so the caller must
// already have added the values of the ? marks before it. With separator "-" and code "AB_1-RED",
// `code` becomes "AB_1" and the condition accepts "AB_1" itself and whatever starts with "AB_1-",
// such as "AB_1-BLUE".
QString orderCodeCondition(const QString& column, const QString& separator, QString& code,
                           QVariantList& params) {
  if (separator.isEmpty()) {
    params << code;
    return QStringLiteral(" AND RTRIM(") + column + QStringLiteral(") = ?");
  }
  const qsizetype at = code.indexOf(separator);
  // A separator in first place is not cut at, since that would leave an empty code.
  if (at > 0) code = code.left(at);
  // The pattern's own characters match only themselves: a code with "_" or "%" is no pattern.
  auto escaped = [](QString t) -> QString {
    // The backslash goes first: done later, it would double the ones just put before "%" and "_".
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return t;
  };
  // Two values, in the order of the two ? marks in the text returned below: the exact code, then
  // the pattern.
  params << code << QString(escaped(code) + escaped(separator) + QLatin1Char('%'));
  return QStringLiteral(" AND (RTRIM(") + column + QStringLiteral(") = ? OR ") + column +
         QStringLiteral(" LIKE ? ESCAPE '\\')");
}

// Takes the three characters after the last "DITTA" of the company path, in any letter case: a
// path ending in "DITTA002/" gives "002". Without that word, or with fewer than three characters
// after it, the company is "001".
QString stagingCompany() {
  const QString path = core::session().PathDitta;
  const qsizetype at = path.lastIndexOf(QLatin1String("DITTA"), -1, Qt::CaseInsensitive);
  const QString code = at >= 0 ? path.mid(at + 5, 3) : QString();
  return code.size() == 3 ? code : QStringLiteral("001");
}

// Lets no standard exception or LoadStop out: both become -1. The locks it takes are meant for a
// transaction, so the caller opens one on t.cn beforehand and gives it up on a nonzero result.
// `code` comes back trimmed.
int MovimMG(const StagedTables& t, int kind, QString& code, const QString& description,
            double previousPrice, double share, double excess, db::Recordset& orderRow,
            QString& step) {
  try {
    return sl::MovimMGRun(t, step).run(kind, code, description, previousPrice, share, excess,
                                       orderRow);
  } catch (const sl::LoadStop&) {
    // No message here, while other errors are shown with the step they happened in.
    return -1;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. MovimMG() - ") + step);
    return -1;
  }
}

// ---- The loading ------------------------------------------------------------------------

namespace {
namespace sl {

// One object serves one run. It keeps a reference to the StagedLoad, which must outlive it, and
// carries the current order and its open rows from one staged row to the next, so the order in
// which rows arrive matters.
class StagedLoader {
 public:
  explicit StagedLoader(const StagedLoad& l) : l_(l) {}
  int run();
  const QString& stepText() const { return step_; }

 private:
  // Adds a line to the status text and makes it the step named in an error message. Finer steps
  // are assigned to step_ directly and stay out of the status text. Works without a status widget
  // too.
  void say(const QString& text) {
    step_ = text;
    if (l_.status) l_.status->setPlainText(l_.status->toPlainText() + QStringLiteral("\n") + text);
  }
  void open();
  void document(db::Recordset& staged);
  void stagedRow(db::Recordset& staged, db::Recordset& row);
  void lockOrStop(const QString& table, const QVariant& key) {
    if (core::lockKeysForTransaction(t_.cn, table, {key}) != 0) throw LoadStop{};
  }
  void finish(const QString& headTable, const QString& rowsTable, qlonglong key,
              const QString& context);
  void servedCustomerOrders(db::Recordset& orderRow);

  const StagedLoad& l_;
  StagedTables t_;
  QString step_;
  db::RecordsetPtr causal_;
  // The working state carried from one staged row to the next.
  qlonglong order_ = 0;
  // The staged code openRows_ was read for, before any cut at the separator.
  QString code_;
  // note_ and noteRows_ are filled only for kind 10; orderHead_ and openRows_ serve both kinds.
  db::RecordsetPtr orderHead_, openRows_, note_, noteRows_;
  QString number_;
  // Counts staged rows, not documents, including those passed over because their order was not
  // found.
  int handled_ = 0;
};

// Prepares what all documents share: the connection, the table names and the causal row.
// Everything the loading writes goes through this one connection, so that a single transaction
// covers orders, notes, stock and staged tables together.
void StagedLoader::open() {
  const core::Session& s = core::session();
  auto engine = std::make_unique<docengine::ConversionEngine>();
  if (engine->ApriSeekA(QString(), QString(), 0, nullptr) != 0) throw LoadStop{};
  const QString moviment = catalogOf(s.PathDitta + QStringLiteral("MOVIMENT.mdf"));
  const QString bolle = catalogOf(s.PathDitta + QStringLiteral("BOLLE.mdf"));
  const QString staging = catalogOf(s.PathAltro + QStringLiteral("DOCTRANSF.mdf"));
  const QString varie = catalogOf(s.PathAltro + QStringLiteral("VARIE.mdf"));
  t_.cn = db::Connection::create();
  // Only the connection string is taken from the engine, which goes away at the end of this
  // method; the run works on a connection of its own.
  t_.cn->Open(engine->DatSeekA->ConnectionString());
  for (const QString& catalog : {moviment, bolle, staging, varie})
    if (catalog.compare(t_.cn->DefaultDatabase(), Qt::CaseInsensitive) != 0)
      t_.cn->ensureAttached(catalog);
  auto on = [&](const QString& catalog, const char* table) {
    return db::TransactionScope::tableOn(*t_.cn, catalog, QLatin1String(table));
  };
  t_.movOF = on(moviment, "tbMovOF");
  t_.movvOF = on(moviment, "tbMovvOF");
  t_.traccOF = on(moviment, "tbTraccOrdOF");
  t_.movOC = on(moviment, "tbMovOC");
  t_.movvOC = on(moviment, "tbMovvOC");
  t_.movIE = on(staging, "tbMovIE");
  t_.movvIE = on(staging, "tbMovvIE");
  t_.car = db::TransactionScope::tableOn(*t_.cn, bolle, docengine::receivingNoteTable(l_.yy));
  t_.carRows =
      db::TransactionScope::tableOn(*t_.cn, bolle, docengine::receivingNoteRowTable(l_.yy));
  // Made before any transaction, so that one taken back does not take it with it.
  db::schema::ensureTable(*t_.cn, docengine::numberReservationTable());
  // May come back empty: run() tests it before the first document.
  causal_ = openOn(t_.cn,
                   QStringLiteral("SELECT * FROM ") + on(varie, "tbCausaliMg") +
                       QStringLiteral(" WHERE CODICE_CAUS = ?"),
                   {l_.kind == 10 ? 3 : 9});
}

// Reads the head afresh from its table, so changes to the head or its rows must have been saved
// with Update before the call. Used for an order when the next one begins, and for the note and
// the last order at the end of the document.
void StagedLoader::finish(const QString& headTable, const QString& rowsTable, qlonglong key,
                          const QString& context) {
  db::RecordsetPtr head = openOn(
      t_.cn, QStringLiteral("SELECT * FROM ") + headTable + QStringLiteral(" WHERE NUMERO_DOC = ?"),
      {key});
  auto rows = db::Recordset::create();
  if (CalcolaDoc(l_.kind, key, *head, *rows, rowsTable, context == kCalcSupplierOrder ? -1 : 0, 0,
                 0, context) != 0)
    throw LoadStop{};
}

// The customer orders the row serves take its new net price on their row of the same article
// and variants.
void StagedLoader::servedCustomerOrders(db::Recordset& orderRow) {
  QSqlQuery served = t_.cn->exec(QStringLiteral("SELECT RIFORD FROM ") + t_.traccOF +
                                     QStringLiteral(" WHERE SQZ = ? ORDER BY SQZ1"),
                                 {value(orderRow, "SQZ")});
  const QString variant = trimmed(orderRow, "VAR");
  const QString variant1 = trimmed(orderRow, "VAR1");
  while (served.next()) {
    QString where = QStringLiteral("NUMERO_DOC = ? AND CODICE = ?");
    QVariantList params{served.value(0), value(orderRow, "CODICE")};
    // A variant takes part in the condition only when the order row has one.
    if (!variant.isEmpty()) {
      where += QStringLiteral(" AND RTRIM(VAR) = ?");
      params << variant;
    }
    if (!variant1.isEmpty()) {
      where += QStringLiteral(" AND RTRIM(VAR1) = ?");
      params << variant1;
    }
    const QVariant price = value(orderRow, "PREZZ_SCONT");
    // The same condition and values serve for the locking and for the update, so the rows written
    // are the rows locked.
    core::writeLockedRows(t_.cn, t_.movvOC, where, params, [&] {
      // The price goes first because the ? of SET comes before those of WHERE.
      QVariantList all{price};
      all << params;
      t_.cn->Execute(QStringLiteral("UPDATE ") + t_.movvOC +
                         QStringLiteral(" SET PREZZ_ORIG = ? WHERE ") + where,
                     all);
    });
  }
}

// One staged row.
void StagedLoader::stagedRow(db::Recordset& staged, db::Recordset& row) {
  // Works in a fixed order: the note row for a receipt, the change of supplier order if there is
  // one, the sharing over the open rows, then the loaded mark. Expects the staged rows sorted by
  // RIFOCF and CODICE, as document() reads them.
  const bool receipt = l_.kind == 10;
  QString code = trimmed(row, "CODICE");
  QString description = trimmed(row, "DESCRIZION");
  const QString at = QStringLiteral("Processing record (") + number_ + QLatin1Char('/') + code;
  say(at + QStringLiteral(") ..."));
  step_ = at + QStringLiteral(")(1) ...");
  const double quantity = amount(row, "QUANTITA");
  const qlonglong rifocf = value(row, "RIFOCF").toLongLong();
  if (receipt) {
    db::RecordsetPtr source = openOn(
        t_.cn, QStringLiteral("SELECT * FROM ") + t_.movvIE + QStringLiteral(" WHERE SQZ = ?"),
        {row.field("SQZ").Value()});
    noteRows_->AddNew();
    if (core::CopiaRecord(10, noteRows_, source, QStringLiteral("SQZ"), 0) != 0) throw LoadStop{};
    // The key and the IVA columns come from the note's head and replace what the copy brought, so
    // the note must have been saved before its rows. The totals are made after that, on the final
    // values.
    noteRows_->field("NUMERO_DOC") = note_->field("NUMERO_DOC").Value();
    noteRows_->field("CODICE_IVA") = value(*note_, "PERC_IVA");
    noteRows_->field("ALIQCOD") = value(*note_, "ALIQCOD");
    noteRows_->field("PERC_IND") = value(*note_, "PERC_IND");
    docengine::CalcTotMovRR(0, *noteRows_, amount(*noteRows_, "QUANTITA"),
                            value(*note_, "RICARSCON").toInt() != 0);
    noteRows_->Update();
  }

  step_ = at + QStringLiteral(")(2) ...");
  bool handledOnly = false;
  // With the rows sorted by RIFOCF, a different value means that the previous order is complete
  // and can be closed. The first row of a document finds order_ at 0 and enters here too.
  if (rifocf != order_) {
    if (order_ > 0) finish(t_.movOF, t_.movvOF, order_, kCalcSupplierOrder);
    // Locked before it is read: what another workstation's loading wrote into the order
    // until then is what this one reads and rewrites.
    lockOrStop(t_.movOF, rifocf);
    // An order whose RUNDOC is no longer 0 is treated like one that does not exist.
    orderHead_ = openOn(t_.cn,
                        QStringLiteral("SELECT * FROM ") + t_.movOF +
                            QStringLiteral(" WHERE NUMERO_DOC = ? AND RUNDOC = 0"),
                        {rifocf});
    if (orderHead_->eof()) {
      // Yes stops the loading. Otherwise the staged row is only marked as loaded: no order and no
      // stock changes, though a receipt keeps the note row already written.
      if (asked(core::DizionMsg(8) + core::kCrLf + QLatin1Char('[') + core::DizionMsg(1018) +
                QStringLiteral(": ") + QString::number(rifocf) + QLatin1Char(']') + core::kCrLf +
                core::kCrLf + core::DizionMsg(706)))
        throw LoadStop{};
      // Back to 0, so that no finish() is made for the missing order; another row of the same
      // order will look for it and ask again.
      order_ = 0;
      code_.clear();
      handledOnly = true;
    } else {
      if (l_.kind == 11) {
        // Entry 0 is left out. Constant texts, names starting with "**" and the columns that
        // identify the order are skipped too, so the order keeps its own number and date.
        for (int i = 1; i < l_.head.size(); ++i) {
          const QString& f = l_.head[i].campo;
          if (l_.head[i].type == QLatin1String("X") || f.startsWith(QLatin1String("**")) ||
              f == QLatin1String("NUMERO_DOC") || f == QLatin1String("NUMERO") ||
              f == QLatin1String("NUMEROBIS") || f == QLatin1String("DATA"))
            continue;
          // A Null in the staged head leaves the order's value as it is.
          if (staged.fields().indexOf(f) < 0 || staged.field(f).Value().isNull()) continue;
          put(*orderHead_, f, staged.field(f).Value());
        }
      } else {
        const QString note = trimmed(*orderHead_, "NOTE") + core::DizionMsg(896) +
                             QLatin1Char(' ') + trimmed(*note_, "NUMERO") + QLatin1Char('-');
        // Cut to 50 from the left end: once the text is full, the new note number is lost rather
        // than the older ones.
        orderHead_->field("NOTE") = note.left(50);
      }
      orderHead_->Update();
    }
  }

  if (!handledOnly) {
    step_ = at + QStringLiteral(")(3) ...");
    // Consecutive kind 11 rows with the same order and code use the recordset already open. A
    // receipt changes quantities and closes rows, so it reads the open rows anew each time.
    const bool same = l_.kind == 11 && rifocf == order_ && code == code_ && openRows_;
    if (same) {
      // An empty recordset has both bof and eof set, and there is no first row to move to.
      if (!openRows_->bof() || !openRows_->eof()) openRows_->MoveFirst();
    } else {
      order_ = rifocf;
      // Kept before orderCodeCondition cuts `code`, so that the next staged row is compared by its
      // whole code.
      code_ = code;
      QVariantList params{rifocf};
      const QString condition =
          orderCodeCondition(QStringLiteral("CODICE"), l_.codeSeparator, code, params);
      // Closed, excluded and used-up rows are left out. The earliest delivery comes first because
      // the sharing serves the rows in this order, and SQZ settles ties.
      const QString open =
          QStringLiteral("SELECT * FROM ") + t_.movvOF + QStringLiteral(" WHERE NUMERO_DOC = ?") +
          condition + QStringLiteral(" AND RUN = 0 AND ESCL = 0 AND QUANTITA > 0 ORDER BY ") +
          docengine::dateSql(QStringLiteral("DATACONS")) + QStringLiteral(", CODICE, SQZ");
      openRows_ = openOn(t_.cn, open, params);
      // The rows are locked together and read again under their locks: a row another
      // workstation was saving is shared out as it saved it.
      QList<QVariant> keys;
      for (; !openRows_->eof(); openRows_->MoveNext()) keys << openRows_->field("SQZ").Value();
      if (!keys.isEmpty()) {
        if (core::lockKeysForTransaction(t_.cn, t_.movvOF, keys) != 0) throw LoadStop{};
        openRows_ = openOn(t_.cn, open, params);
      }
      // With a separator the staged code may differ from the order's, so stock is updated under
      // the code of the first open row.
      if (!l_.codeSeparator.isEmpty() && !openRows_->eof()) code = trimmed(*openRows_, "CODICE");
    }
    if (openRows_->eof() && l_.kind == 11) {
      // Here Yes adds the staged row to the order. After a no the loop below has no rows to go
      // through, and the staged row is still marked as loaded.
      if (asked(core::DizionMsg(460) + QLatin1Char(' ') + code + QStringLiteral(" (") +
                core::DizionMsg(1018) + QLatin1Char(')') + core::kCrLf + core::kCrLf +
                core::DizionMsg(541))) {
        db::RecordsetPtr source = openOn(
            t_.cn, QStringLiteral("SELECT * FROM ") + t_.movvIE + QStringLiteral(" WHERE SQZ = ?"),
            {row.field("SQZ").Value()});
        db::RecordsetPtr added = openOn(
            t_.cn, QStringLiteral("SELECT * FROM ") + t_.movvOF + QStringLiteral(" WHERE 1 = 0"));
        added->AddNew();
        if (core::CopiaRecord(10, added, source, QStringLiteral("SQZ"), 0) != 0) throw LoadStop{};
        added->field("NUMERO_DOC") = order_;
        added->field("QUANTITA2") = quantity;
        added->field("QUANTITA1") = quantity;
        added->field("VALUTA") = 1;
        // As in a note row, the IVA columns come from the document's head, here the order's; the
        // delivery date does so only when the staged row has none.
        added->field("CODICE_IVA") = value(*orderHead_, "PERC_IVA");
        added->field("ALIQCOD") = value(*orderHead_, "ALIQCOD");
        added->field("PERC_IND") = value(*orderHead_, "PERC_IND");
        if (trimmed(*added, "DATACONS").isEmpty())
          added->field("DATACONS") = value(*orderHead_, "DATACONS");
        docengine::CalcTotMovRR(0, *added, quantity, value(*orderHead_, "RICARSCON").toInt() != 0);
        added->Update();
        // The new row is opened as the only open row, so that it passes through the same loop and
        // reaches the stock like one that was there before.
        openRows_ = openOn(
            t_.cn, QStringLiteral("SELECT * FROM ") + t_.movvOF + QStringLiteral(" WHERE SQZ = ?"),
            {added->field("SQZ").Value()});
      }
    }

    // The staged quantity shared over the open rows, earliest delivery first.
    double shared = 0;
    const int count = openRows_->eof() ? 0 : int(openRows_->RecordCount());
    // A file may leave out description or price: the note row then takes them from the first open
    // order row, and its totals are made again because the price may have changed.
    if (receipt && count > 0 && (description.isEmpty() || amount(*noteRows_, "PREZZ_ACQU") == 0)) {
      if (description.isEmpty()) description = trimmed(*openRows_, "DESCRIZION");
      if (amount(*noteRows_, "PREZZ_ACQU") == 0)
        noteRows_->field("PREZZ_ACQU") = value(*openRows_, "PREZZ_ACQU");
      if (trimmed(*noteRows_, "DESCRIZION").isEmpty()) noteRows_->field("DESCRIZION") = description;
      docengine::CalcTotMovRR(0, *noteRows_, amount(*noteRows_, "QUANTITA"),
                              value(*note_, "RICARSCON").toInt() != 0);
      noteRows_->Update();
    }
    for (int i = 0; i < count && !openRows_->eof(); ++i) {
      db::Recordset& o = *openRows_;
      // Read before the staged values overwrite the row, since MovimMG finds the batch by this old
      // price.
      const double previous = amount(o, "PREZZ_SCONT");
      lockOrStop(t_.movvOF, o.field("SQZ").Value());
      bool priceChanged = false;
      if (l_.kind == 11) {
        for (const StagedField& f : l_.body) {
          if (f.type == QLatin1String("X") || f.campo == QLatin1String("CODICE") ||
              f.campo == QLatin1String("DESCRIZION") || f.campo.startsWith(QLatin1String("**")))
            continue;
          if (row.fields().indexOf(f.campo) < 0 || row.field(f.campo).Value().isNull()) continue;
          const QVariant v = row.field(f.campo).Value();
          // Compared before put() below replaces the old value, as numbers, so that "5" and "5.00"
          // are no change.
          if ((f.campo == QLatin1String("PREZZ_ACQU") || f.campo == QLatin1String("PREZZ_SCONT") ||
               f.campo == QLatin1String("PREZZ_VEND")) &&
              v.toDouble() != o.field(f.campo).Value().toDouble())
            priceChanged = true;
          // A new quantity goes to QUANTITA1, leaving QUANTITA, from which the open quantity is
          // read below, to the sharing.
          put(o, f.campo == QLatin1String("QUANTITA") ? QStringLiteral("QUANTITA1") : f.campo, v);
        }
      }
      // A quantity of 12 over open rows of 5 and 4 gives shares 5 and 4, and the 3 left over
      // become the excess of the last row. A quantity of 7 gives 5 and 2, and in a receipt the
      // second row stays open for 2.
      const double remainder = quantity - shared;
      const double open = amount(o, "QUANTITA");
      double share = remainder, excess = 0;
      if (remainder >= open) {
        share = open;
        if (i == count - 1 && remainder > open) excess = remainder - open;
        if (receipt) {
          // The row is fully delivered: with RUN 1 and nothing left, the select above no longer
          // finds it for later staged rows.
          o.field("QUANTITA") = 0;
          o.field("QUANTITA1") = value(o, "QUANTITA2");
          o.field("RUN") = 1;
        }
      } else if (receipt) {
        o.field("QUANTITA") = open - share;
        o.field("QUANTITA1") = open - share;
      }
      docengine::CalcTotMovRR(0, o, amount(o, "QUANTITA"),
                              value(*orderHead_, "RICARSCON").toInt() != 0);
      o.Update();
      // Comes after the totals were made and saved, so that the customer orders get the new net
      // price.
      if (l_.kind == 11 && priceChanged && trimmed(o, "DIST").isEmpty() &&
          value(o, "DIST").toInt() == 0)
        servedCustomerOrders(o);
      // The stock follows each share at once. A failure here gives up the whole document, its note
      // and orders included.
      if (MovimMG(t_, l_.kind, code, description, previous, share, excess, o, step_) != 0)
        throw LoadStop{};
      step_ = at + QStringLiteral("/Body Supplier Order)...");
      shared += share;
      // Tested after the first row was handled, so a staged quantity of 0 still passes once
      // through the loop.
      if (shared >= quantity) break;
      o.MoveNext();
    }
  }

  // Written in the document's transaction: if that is taken back, the mark goes with it and the
  // row waits for the next run.
  row.field("RUN") = kStagedLoaded;
  row.Update();
  ++handled_;
}

void StagedLoader::document(db::Recordset& staged) {
  const core::Session& s = core::session();
  const qlonglong key = staged.field("NUMERO_DOC").toLongLong();
  number_ = trimmed(staged, "NUMERO");
  say(QStringLiteral("Processing record (") + number_ + QStringLiteral(") ..."));
  core::lockRegistryFor(t_.cn);
  // Leaving this method before tx.commit(), by a return or an exception, takes back what was
  // written since here.
  db::TransactionScope tx(t_.cn);
  lockOrStop(t_.movIE, key);
  // Read again under the lock: a second workstation loading at the same time may have loaded
  // (or the user switched off) the document since the list of the waiting ones was read.
  QSqlQuery state = t_.cn->exec(
      QStringLiteral("SELECT RUNDOC FROM ") + t_.movIE + QStringLiteral(" WHERE NUMERO_DOC = ?"),
      {key});
  // No error: nothing has been written yet, and the run goes on with the next document.
  if (!state.next() || state.value(0).toInt() != kStagedWaiting) return;
  if (l_.kind == 10) {
    // The receiving note, numbered after the last one inside this transaction: the number
    // row held until it ends makes a second workstation loading at once wait and then number
    // after this note.
    docengine::holdNumberRow(t_.cn, docengine::receivingNoteTable(l_.yy), QString());
    // If the last note is 41, this one becomes 42 with the same NUMEROBIS; a table without notes
    // starts at 1. Among equal numbers the highest NUMERO_DOC decides.
    QSqlQuery last = t_.cn->exec(QStringLiteral("SELECT NUMERO, NUMEROBIS FROM ") + t_.car +
                                 QStringLiteral(" ORDER BY NUMERO DESC, NUMERO_DOC DESC LIMIT 1"));
    const bool any = last.next();
    const qlonglong next = any ? last.value(0).toLongLong() + 1 : 1;
    const QString series = any ? last.value(1).toString().trimmed() : QString();
    db::RecordsetPtr source = openOn(
        t_.cn,
        QStringLiteral("SELECT * FROM ") + t_.movIE + QStringLiteral(" WHERE NUMERO_DOC = ?"),
        {key});
    note_ =
        openOn(t_.cn, QStringLiteral("SELECT * FROM ") + t_.car + QStringLiteral(" WHERE 1 = 0"));
    note_->AddNew();
    if (core::CopiaRecord(10, note_, source, QStringLiteral("NUMERO_DOC"), 0) != 0)
      throw LoadStop{};
    // Must follow the copy, which brings the supplier's own number into NUMERO; that number is
    // kept in FATTFORN below.
    note_->field("NUMERO") = next;
    note_->field("NUMEROBIS") = series;
    // The file's date wins; without one the note takes the login date.
    const QString date = trimmed(staged, "DATA");
    note_->field("DATA") = date.isEmpty() ? s.DataLogin : date;
    if (causal_->eof() || !docengine::ElabCausMag(*note_, *causal_)) throw LoadStop{};
    note_->field("FATTFORN") = number_;
    put(*note_, QStringLiteral("COLLPES1"), s.AutoColPes ? 1 : 0);
    note_->field("RICARSCON") = 1;
    note_->field("PREZZ_LIST") = QStringLiteral("1");
    // The four IVA values are replaced together, so that they stay consistent with each other, and
    // only when the staged head has no ALIQCOD.
    if (value(*note_, "ALIQCOD").toLongLong() == 0) {
      note_->field("ALIQCOD") = s.IvaCod;
      note_->field("PERC_IVA") = s.PercIva;
      note_->field("PERC_IND") = s.PercInd;
      note_->field("ALIQIVA") = s.AliqIva;
    }
    note_->field("VALUTA") = s.ValutaPrdf;
    note_->field("CAMBIO") = 1;
    note_->field("NUMDEC") = s.NumDec;
    if (trimmed(*note_, "NOMIN_CF1").isEmpty())
      put(*note_, QStringLiteral("NOMIN_CF1"), core::DizionMsg(974));
    note_->field("CNT") = 0;
    put(*note_, QStringLiteral("ORA3"), QString());
    if (trimmed(*note_, "NOTE").isEmpty()) note_->field("NOTE") = core::DizionMsg(1460);
    // Saved before the rows are made, because each of them takes its NUMERO_DOC.
    note_->Update();
    noteRows_ = openOn(
        t_.cn, QStringLiteral("SELECT * FROM ") + t_.carRows + QStringLiteral(" WHERE 1 = 0"));
  }

  QString sql =
      QStringLiteral("SELECT * FROM ") + t_.movvIE + QStringLiteral(" WHERE NUMERO_DOC = ?");
  if (l_.soloart) sql += QStringLiteral(" AND CODICE IS NOT NULL AND RTRIM(CODICE) <> ''");
  // The sorting is what stagedRow relies on to notice a new order or article. Rows without a
  // supplier order are not picked up.
  sql += QStringLiteral(" AND RUN = 0 AND RIFOCF > 0 ORDER BY RIFOCF, CODICE, SQZ");
  db::RecordsetPtr rows = openOn(t_.cn, sql, {key});
  if (!rows->eof()) {
    // The previous document's locks ended with its transaction, so its order and open rows must
    // not be reused: the first row locks and reads them again.
    order_ = 0;
    code_.clear();
    openRows_.reset();
  }
  for (; !rows->eof(); rows->MoveNext()) stagedRow(staged, *rows);

  step_ = QStringLiteral("Processing record (") + number_ + QStringLiteral(")(4) ...");
  if (l_.kind == 10)
    finish(t_.car, t_.carRows, note_->field("NUMERO_DOC").toLongLong(), kCalcReceivingNote);
  // stagedRow closes an order only when another begins, so the last one is closed here.
  if (order_ > 0) finish(t_.movOF, t_.movvOF, order_, kCalcSupplierOrder);
  order_ = 0;
  db::RecordsetPtr head = openOn(
      t_.cn, QStringLiteral("SELECT * FROM ") + t_.movIE + QStringLiteral(" WHERE NUMERO_DOC = ?"),
      {key});
  // Set last and in the same transaction, so a document is either loaded as a whole or still
  // waiting.
  head->field("RUNDOC") = kStagedLoaded;
  head->Update();
  tx.commit();
}

int StagedLoader::run() {
  step_ = QStringLiteral("Opening db(s) ...");
  // Mode 0 starts the status text anew; otherwise the lines are added below what is there.
  if (l_.mode == 0 && l_.status) l_.status->setPlainText(step_);
  open();
  // Read outside any transaction, so a document's state may be out of date when its turn comes;
  // document() checks it again under the lock.
  db::RecordsetPtr staged = openOn(
      t_.cn,
      QStringLiteral("SELECT * FROM ") + t_.movIE +
          QStringLiteral(" WHERE RUNDOC = 0 AND TIPOTABELLA = ? AND DITTA = ? ORDER BY NUMERO_DOC"),
      {l_.tipotabella, stagingCompany()});
  if (staged->eof()) {
    ui::Dialogs::msgBox(core::DizionMsg(145), ui::vbInformation);
    return -1;
  }
  if (causal_->eof()) {
    ui::Dialogs::msgBox(core::DizionMsg(254), ui::vbInformation);
    return -1;
  }
  // Each document commits on its own: if the third one stops, the first two stay loaded and the
  // rest remain waiting.
  for (; !staged->eof(); staged->MoveNext()) document(*staged);
  if (l_.status)
    l_.status->setPlainText(l_.status->toPlainText() + QStringLiteral("\n Close data file ..."));
  ui::Dialogs::msgBox(
      core::DizionMsg(158) + QLatin1Char(' ') + QString::number(handled_) + QLatin1Char('!'),
      ui::vbExclamation);
  // The number of staged rows handled, which can be 0, while -1 means that the run stopped or
  // could not start.
  return handled_;
}

}  // namespace sl
}  // namespace

int EsegueMvOrd(const StagedLoad& load) {
  // Made outside the try block, so that the handler below can still ask it for the step reached.
  sl::StagedLoader loader(load);
  try {
    return loader.run();
  } catch (const sl::LoadStop&) {
    return -1;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. EsegueMvOrd() - ") + loader.stepText());
    return -1;
  }
}

}  // namespace exchange
