#include "orders/orderdelete.h"

#include <QSqlQuery>
#include <functional>
#include <memory>

#include "core/data/lockerror.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "docengine/bom.h"
#include "docengine/lineundo.h"
#include "office/docfiles.h"
#include "orders/frmPrdPO.h"
#include "pickers/seeka.h"
#include "pickers/selectionwindow.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

namespace orders {

namespace {

// A write that met a record held by another workstation: rolled back, the holder's report
// shown, false. Any other failure goes on to the caller's handler.
bool refusedHeldElsewhere(const db::DbError& e, db::TransactionScope& tx) {
  if (e.kind() != db::DbErrorKind::LockConflict) throw;  // the exception being handled
  if (tx.active()) tx.rollback();
  ui::Dialogs::msgBox(e.description(), ui::vbOKOnly, QString());
  return false;
}

namespace db = platform::db;
namespace ui = platform::ui;

// The hidden article selection window whose stock engine gives back a row's stock effects.
class OrderStockHost : public pickers::SelectionWindow {
 public:
  void MaskEdBox1_GotFocus() override {}
  void MaskEdBox1_LostFocus() override {}
  void CalcTot() override {}

 protected:
  void deliver(const pickers::PickTarget&) override {}
};

// The key "Cento" held by the hidden window while it exists.
struct OrderStockHostKey {
  explicit OrderStockHostKey(QWidget* w) : window(w) { core::formAperti().Add(w, key()); }
  ~OrderStockHostKey() { core::formAperti().discard(key(), window); }
  static QString key() { return QStringLiteral("Cento"); }
  QWidget* window;
};

// The connection a write of an order's rows runs on: the stock engine's (ARTICOLI with the
// catalogs of `documents` attached, on the hidden window) when stock moves with the rows, so
// that the stock effects join the write's transaction; else one of the rows' own.
struct OrderRowsConnection {
  std::unique_ptr<OrderStockHost> host;
  std::unique_ptr<OrderStockHostKey> hostKey;
  db::ConnectionPtr cn;

  // False when the stock engine could not be prepared.
  bool open(bool stock, const QList<db::RecordsetPtr>& documents, db::DataControl* rows) {
    if (stock) {
      host = std::make_unique<OrderStockHost>();
      hostKey = std::make_unique<OrderStockHostKey>(host.get());
      if (pickers::ApriSeekA(*host, QString(), QString(), 0) != 0) return false;
      cn = docengine::openStockPosting(host->engine(), documents);
      return true;
    }
    cn = db::Connection::create();
    cn->Open(rows->ConnectionString());
    core::lockRegistryFor(cn);
    return true;
  }
};

QList<QVariant> orderDeleteKeys(const db::ConnectionPtr& cn, const QString& sql,
                                const QVariantList& params) {
  QList<QVariant> keys;
  QSqlQuery q = cn->exec(sql, params);
  while (q.next()) keys << q.value(0);
  return keys;
}

void orderDeleteRows(const db::ConnectionPtr& cn, const QString& table, const QString& where,
                     const QVariantList& params) {
  core::writeLockedRows(cn, table, where, params, [&] {
    cn->Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where, params);
  });
}

// The current row of an order (`sqz` in `table` on `cn`) written with what follows it, in one
// transaction: the row is locked for it and read again on `cn`, with its document's header
// (`heads`, NUMERO_DOC `document`) when `withHead`; then `work` writes (false: it stopped, and
// was told). A record held elsewhere stops everything with its holder named, and whatever
// stops it leaves every table as it was. True when the transaction was committed.
bool writeOrderRow(
    const db::ConnectionPtr& cn, const QString& table, const QVariant& sqz, const QString& heads,
    const QVariant& document, bool withHead,
    const std::function<bool(const db::RecordsetPtr& row, const db::RecordsetPtr& head)>& work) {
  db::TransactionScope tx(cn);
  try {
    if (core::lockKeysForTransaction(cn, table, {sqz}) != 0) {
      tx.rollback();
      return false;
    }
    auto current = db::Recordset::create();
    current->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE SQZ = ?"), cn,
                  db::adOpenKeyset, db::adLockOptimistic, {sqz});
    if (current->eof()) {
      tx.rollback();
      ui::Dialogs::msgBox(core::DizionMsg(224), ui::vbInformation, QStringLiteral("Zumel"));
      return false;
    }
    db::RecordsetPtr head;
    if (withHead) {
      head = db::Recordset::create();
      head->Open(QStringLiteral("SELECT * FROM ") + heads + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                 cn, db::adOpenKeyset, db::adLockOptimistic, {document});
    }
    if (!work(current, head)) {
      if (tx.active()) tx.rollback();
      return false;
    }
    tx.commit();
  } catch (const db::DbError& e) {
    // A record held elsewhere: nothing of the row changed.
    return refusedHeldElsewhere(e, tx);
  }
  return true;
}

}  // namespace

bool deleteOrderDocument(const OrderKind& kind, db::DataControl* list, qlonglong key) {
  const QString spc = QLatin1String(kind.spc);
  const QString catalog = list->recordset()->ActiveConnection()->DefaultDatabase();
  auto own = db::Connection::create();
  own->Open(list->ConnectionString());
  core::lockRegistryFor(own);

  // The header as stored: its causal type, whether it moves stock, and whether it is there.
  QString causalType;
  bool noStock = false;
  {
    QSqlQuery q = own->exec(QStringLiteral("SELECT TIPO_CAUS, NOMOVMAG FROM tbMov") + spc +
                                QStringLiteral(" WHERE NUMERO_DOC = ?"),
                            {key});
    if (!q.next()) {
      ui::Dialogs::msgBox(core::DizionMsg(224), ui::vbInformation, QStringLiteral("Zumel"));
      return false;
    }
    causalType = q.value(0).toString().trimmed();
    noStock = !q.value(1).isNull() && q.value(1).toDouble() != 0;
  }
  if (causalType.isEmpty() &&
      ui::Dialogs::msgBox(core::DizionMsg(76) + QStringLiteral("\r\n\r\n[") + core::DizionMsg(254) +
                              QStringLiteral("]"),
                          ui::vbYesNo + ui::vbExclamation, QStringLiteral("Zumel")) != ui::vbYes)
    return false;

  // Customer and supplier orders give their open article rows' stock back, on the stock
  // posting's connection (ARTICOLI with the documents' catalog attached), so that the undo
  // joins the deletion's transaction.
  const bool stock =
      causalType != QLatin1String("P") && (kind.vrf == 6 || kind.vrf == 7) && !noStock;
  std::unique_ptr<OrderStockHost> host;
  std::unique_ptr<OrderStockHostKey> hostKey;
  db::ConnectionPtr cn = own;
  if (stock) {
    host = std::make_unique<OrderStockHost>();
    hostKey = std::make_unique<OrderStockHostKey>(host.get());
    if (pickers::ApriSeekA(*host, QString(), QString(), 0) != 0) return false;
    cn = docengine::openStockPosting(host->engine(), {list->recordset()});
  }
  const QString head = db::TransactionScope::tableOn(*cn, catalog, QStringLiteral("tbMov") + spc);
  const QString rows = db::TransactionScope::tableOn(*cn, catalog, QStringLiteral("tbMovv") + spc);
  const QString docc = db::TransactionScope::tableOn(*cn, catalog, QStringLiteral("tbDocc"));
  const QString tracc =
      db::TransactionScope::tableOn(*cn, catalog, QStringLiteral("tbTraccOrd") + spc);

  db::TransactionScope tx(cn);
  try {
    const QList<QVariant> rowKeys = orderDeleteKeys(
        cn, QStringLiteral("SELECT SQZ FROM ") + rows + QStringLiteral(" WHERE NUMERO_DOC = ?"),
        {key});
    const QList<QVariant> doccKeys =
        orderDeleteKeys(cn,
                        QStringLiteral("SELECT SQZ FROM ") + docc +
                            QStringLiteral(" WHERE TIPOSQL = ? AND NUMERO_DOC = ?"),
                        {spc, key});
    if (core::lockKeysForTransaction(cn, head, {key}) != 0 ||
        core::lockKeysForTransaction(cn, rows, rowKeys) != 0 ||
        core::lockKeysForTransaction(cn, docc, doccKeys) != 0) {
      tx.rollback();
      return false;
    }
    auto header = db::Recordset::create();
    header->Open(QStringLiteral("SELECT * FROM ") + head + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                 cn, db::adOpenKeyset, db::adLockOptimistic, {key});
    if (header->eof()) {
      tx.rollback();
      ui::Dialogs::msgBox(core::DizionMsg(224), ui::vbInformation, QStringLiteral("Zumel"));
      return false;
    }
    if (causalType != QLatin1String("P")) {
      auto walk = db::Recordset::create();
      walk->Open(QStringLiteral("SELECT * FROM ") + rows +
                     QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                 cn, db::adOpenKeyset, db::adLockOptimistic, {key});
      for (; !walk->eof(); walk->MoveNext()) {
        if (kind.vrf == 7)
          orderDeleteRows(cn, tracc, QStringLiteral("SQZ = ?"), {walk->field("SQZ").Value()});
        if (!stock) continue;
        const QVariant run = walk->field("RUN").Value();
        if (walk->field("NUMERO").Value().toLongLong() > 0 && (run.isNull() || run.toInt() == 0) &&
            walk->field("QUANTITA").Value().toDouble() > 0 &&
            docengine::CancArtt(host->engine(), QString::number(kind.vrf), header, walk) != -1) {
          tx.rollback();
          return false;
        }
      }
    }
    // The attachment rows join this transaction; their files go once it has committed.
    if (office::DocCmdCancC(QString::number(kind.vrf),
                            core::session().PathDitta + QStringLiteral("MOVIMENT.mdf"),
                            QStringLiteral("tbDocc"), spc, key, QString()) != 0) {
      if (tx.active()) tx.rollback();
      return false;
    }
    orderDeleteRows(cn, rows, QStringLiteral("NUMERO_DOC = ?"), {key});
    header->Close();
    orderDeleteRows(cn, head, QStringLiteral("NUMERO_DOC = ?"), {key});
    tx.commit();
  } catch (const db::DbError& e) {
    // A record locked elsewhere once the document's records were: nothing of it went.
    return refusedHeldElsewhere(e, tx);
  }
  return true;
}

bool deleteOrderRow(const OrderKind& kind, db::DataControl* header, db::DataControl* rows) {
  const QString spc = QLatin1String(kind.spc);
  const db::RecordsetPtr head = header->recordset();
  const db::RecordsetPtr row = rows->recordset();
  const QString catalog = row->ActiveConnection()->DefaultDatabase();
  const QVariant sqz = row->field("SQZ").Value();
  const QVariant numero = row->field("NUMERO").Value();
  const QVariant noStock = head->field("NOMOVMAG").Value();
  const bool article = !numero.isNull() && numero.toLongLong() != 0;
  const bool tracked = article && (noStock.isNull() || noStock.toDouble() == 0);
  const bool stock =
      tracked && (kind.vrf == 6 || kind.vrf == 7) && row->field("QUANTITA").Value().toDouble() > 0;

  // The stock engine's connection when stock is given back, so that the undo joins this
  // transaction; else a connection of the rows' own.
  OrderRowsConnection on;
  if (!on.open(stock, {head}, rows)) return false;
  const db::ConnectionPtr& cn = on.cn;
  OrderStockHost* host = on.host.get();
  const QString heads = db::TransactionScope::tableOn(*cn, catalog, QStringLiteral("tbMov") + spc);
  const QString table = db::TransactionScope::tableOn(*cn, catalog, QStringLiteral("tbMovv") + spc);
  const QString tracc =
      db::TransactionScope::tableOn(*cn, catalog, QStringLiteral("tbTraccOrd") + spc);
  return writeOrderRow(cn, table, sqz, heads, head->field("NUMERO_DOC").Value(), stock,
                       [&](const db::RecordsetPtr& current, const db::RecordsetPtr& document) {
                         if (stock && docengine::CancArtt(host->engine(), QString::number(kind.vrf),
                                                          document, current) != -1)
                           return false;
                         if (tracked && kind.vrf == 7)
                           orderDeleteRows(cn, tracc, QStringLiteral("SQZ = ?"), {sqz});
                         current->Close();
                         orderDeleteRows(cn, table, QStringLiteral("SQZ = ?"), {sqz});
                         return true;
                       });
}

namespace {

// Whether the article rows of the document `head` move stock: a customer or supplier order
// without NOMOVMAG whose causal commits or orders.
bool orderHeadMovesStock(const OrderKind& kind, db::Recordset& head) {
  if (kind.vrf != 6 && kind.vrf != 7) return false;
  const QVariant noStock = head.field("NOMOVMAG").Value();
  if (!noStock.isNull() && noStock.toDouble() != 0) return false;
  const QString type = head.field("TIPO_CAUS").Value().toString().trimmed();
  const QString side = head.field("CLFR_CAUS").Value().toString().trimmed();
  return type == QLatin1String("X") && (side == QLatin1String("C") || side == QLatin1String("F"));
}

}  // namespace

bool orderRowMovesStock(const OrderKind& kind, db::Recordset& head, db::Recordset& row) {
  const QVariant numero = row.field("NUMERO").Value();
  if (numero.isNull() || numero.toDouble() <= 0) return false;
  return orderHeadMovesStock(kind, head);
}

bool changeOrderRowQuantity(const OrderKind& kind, db::DataControl* header, db::DataControl* rows,
                            double quantity) {
  const QString spc = QLatin1String(kind.spc);
  const db::RecordsetPtr head = header->recordset();
  const db::RecordsetPtr row = rows->recordset();
  const QString catalog = row->ActiveConnection()->DefaultDatabase();
  const QVariant sqz = row->field("SQZ").Value();
  auto host = std::make_unique<OrderStockHost>();
  const OrderStockHostKey hostKey(host.get());
  if (pickers::ApriSeekA(*host, QString(), QString(), 0) != 0) return false;
  // The stock posting's connection (ARTICOLI with the documents' catalog attached), so that
  // the row's quantity and its stock effects are written in one transaction.
  const db::ConnectionPtr cn = docengine::openStockPosting(host->engine(), {head, row});
  const QString heads = db::TransactionScope::tableOn(*cn, catalog, QStringLiteral("tbMov") + spc);
  const QString table = db::TransactionScope::tableOn(*cn, catalog, QStringLiteral("tbMovv") + spc);
  return writeOrderRow(cn, table, sqz, heads, head->field("NUMERO_DOC").Value(), true,
                       [&](const db::RecordsetPtr& current, const db::RecordsetPtr& document) {
                         if (docengine::followRowQuantity(host->engine(), QString::number(kind.vrf),
                                                          document, current, quantity) != -1)
                           return false;
                         for (const char* f : {"QUANTITA2", "QUANTITA", "QUANTITA1"})
                           current->field(f) = quantity;
                         current->Update();
                         return true;
                       });
}

bool reopenOrderRows(const OrderKind& kind, db::DataControl* header, db::DataControl* rows,
                     bool frozen, const std::function<void(db::Recordset& row)>& reprice) {
  const QString spc = QLatin1String(kind.spc);
  const db::RecordsetPtr head = header->recordset();
  const QVariant document = head->field("NUMERO_DOC").Value();
  const QString catalog = rows->recordset()->ActiveConnection()->DefaultDatabase();
  // Whether the rows' stock moves: the head's causal commits or orders (an article row's number
  // decides the rest). Then the stock engine's connection carries the rows' writes too.
  const bool stock = orderHeadMovesStock(kind, *head);
  OrderRowsConnection on;
  if (!on.open(stock, {head, rows->recordset()}, rows)) return false;
  const db::ConnectionPtr& cn = on.cn;
  OrderStockHost* host = on.host.get();
  const QString heads = db::TransactionScope::tableOn(*cn, catalog, QStringLiteral("tbMov") + spc);
  const QString table = db::TransactionScope::tableOn(*cn, catalog, QStringLiteral("tbMovv") + spc);
  db::TransactionScope tx(cn);
  try {
    const QList<QVariant> keys = orderDeleteKeys(
        cn, QStringLiteral("SELECT SQZ FROM ") + table + QStringLiteral(" WHERE NUMERO_DOC = ?"),
        {document});
    if (core::lockKeysForTransaction(cn, table, keys) != 0) {
      tx.rollback();
      return false;
    }
    db::RecordsetPtr stored;
    if (stock) {
      stored = db::Recordset::create();
      stored->Open(
          QStringLiteral("SELECT * FROM ") + heads + QStringLiteral(" WHERE NUMERO_DOC = ?"), cn,
          db::adOpenKeyset, db::adLockOptimistic, {document});
    }
    auto walk = db::Recordset::create();
    walk->Open(QStringLiteral("SELECT * FROM ") + table +
                   QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
               cn, db::adOpenKeyset, db::adLockOptimistic, {document});
    for (; !walk->eof(); walk->MoveNext()) {
      const QVariant ordered = walk->field("QUANTITA2").Value();
      if (frozen) {
        // The lot goes first: the open quantity is committed where the stock engine finds it.
        walk->field("SQZART") = 0;
        walk->Update();
      }
      // The stock follows the open quantity from what the row still holds to the ordered one.
      if (stock && orderRowMovesStock(kind, *stored, *walk) &&
          docengine::followRowQuantity(host->engine(), QString::number(kind.vrf), stored, walk,
                                       ordered.toDouble()) != -1) {
        if (tx.active()) tx.rollback();
        return false;
      }
      walk->field("QUANTITA") = ordered;
      walk->field("QUANTITA1") = ordered;
      walk->field("RUN") = 0;
      walk->field("ESCL") = 0;
      reprice(*walk);
      walk->Update();
    }
    walk->Close();
    tx.commit();
  } catch (const db::DbError& e) {
    if (tx.active()) tx.rollback();
    if (e.kind() != db::DbErrorKind::LockConflict) throw;
    int lockFlag = 0;
    core::MsgErroreBlocco(cn, core::ErrObject::from(e), lockFlag,
                          QStringLiteral("Sect. CheckEvs_Click()"));
    return false;
  }
  return true;
}

}  // namespace orders
