#include "docengine/production.h"

#include <map>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "docengine/bom.h"
#include "docengine/conversion_run.h"
#include "docengine/documents.h"
#include "platform/db/datacontrol.h"

namespace docengine::conversion {

namespace {

// What a run keeps of its production: the two movement heads, created the first time a line
// needs them, the movement rows and the copy of the bill cursor. Kept per run connection and
// dropped when the run's transaction ends.
struct ProductionMovements {
  db::RecordsetPtr loadHead;
  db::RecordsetPtr unloadHead;
  db::RecordsetPtr rows;
  db::RecordsetPtr billCopy;
};

std::map<const db::Connection*, ProductionMovements>& runMovements() {
  static std::map<const db::Connection*, ProductionMovements> m;
  return m;
}

ProductionMovements& movementsOf(Run& r) {
  auto& all = runMovements();
  const db::Connection* key = r.cn.get();
  auto it = all.find(key);
  if (it != all.end()) return it->second;
  r.cn->onTransactionEnd([key](bool) { runMovements().erase(key); });
  return all[key];
}

// The movement table of the working year ("tbMov" or "tbMovv" + year) as the run's
// connection names it.
QString movementTableOfRun(Run& r, bool rows) {
  QString catalog = QStringLiteral("MOVIMENT");
  core::ElabNomeDB(catalog, core::session().PathDitta);
  const QString heads = movementTable(core::session().AnnoSuff);
  const QString table = rows ? QStringLiteral("tbMovv") + heads.mid(5) : heads;
  if (catalog.compare(r.cn->DefaultDatabase(), Qt::CaseInsensitive) != 0 &&
      !r.cn->attachedCatalogs().contains(catalog.toUpper()))
    throw std::runtime_error("the warehouse movements' catalog is not open in the run");
  return r.qualified(catalog, table);
}

db::RecordsetPtr openEmpty(Run& r, const QString& table) {
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"), r.cn,
           db::adOpenKeyset, db::adLockOptimistic);
  return rs;
}

// The head of one production movement of the run; null when it could not be written.
db::RecordsetPtr movementHead(Run& r, db::RecordsetPtr& kept, int causal, const QString& desc) {
  if (kept) return kept;
  auto head = openEmpty(r, movementTableOfRun(r, false));
  if (EsegueDistMv(causal, desc, r.workDate, head, value(*r.srcHead, QStringLiteral("DEPOSITO")),
                   QString(), QString::number(r.srcDoc), QStringLiteral("PL")) != 0)
    return nullptr;
  kept = head;
  return kept;
}

bool distIsZero(const QVariant& v) {
  const QString t = v.isNull() ? QString() : v.toString().trimmed();
  bool ok = false;
  const double d = t.toDouble(&ok);
  return t.isEmpty() || (ok && d == 0);
}

}  // namespace

bool componentsInstead(Run& r) {
  if (r.cc != -9 && r.cc != -89) return false;
  if (!r.ln.hasArticle || !r.article || !r.article->isOpen() || r.article->eof()) return false;
  if (distIsZero(value(*r.article, QStringLiteral("DIST")))) return false;
  r.host.DatSeekA->setRecordset(r.article);
  r.toDocumentUnits();
  MaterDist(r.host, r.Myrd1, r.tgtRows, 0, QStringLiteral("3002"),
            number(*r.srcRows, QStringLiteral("QUANTITA")));
  return true;
}

void productionOnReceipt(Run& r) {
  if (r.mode != 2 || r.cc != 9) return;
  db::Recordset& row = *r.srcRows;
  if (number(row, QStringLiteral("NUMERO")) == 0 || number(row, QStringLiteral("CARICOPROD")) == 0)
    return;
  const QVariant article = value(row, QStringLiteral("NUMERO"));
  auto bill = db::Recordset::create();
  bill->Open(QStringLiteral("SELECT SQZ, DATAU FROM tbDist WHERE NUMERO = ?"), r.cn,
             db::adOpenKeyset, db::adLockOptimistic, {article});
  if (bill->eof()) return;
  if (core::AggRecAdo(1, bill, QStringLiteral("DATAU"), r.workDate) != 0) return;
  ProductionMovements& m = movementsOf(r);
  // The engine's cursors are the run's again after the posting.
  const db::RecordsetPtr runArticle = r.host.DatSeekA->recordset();
  const db::RecordsetPtr runParcels = r.host.DatSeekA1->recordset();
  const auto restore = [&] {
    r.host.DatSeekA->setRecordset(runArticle);
    r.host.DatSeekA1->setRecordset(runParcels);
  };
  const double quantity = r.ln.quantity;
  const db::RecordsetPtr load = movementHead(r, m.loadHead, 12, r.prodDesc12);
  if (!load) return;
  if (!m.rows) m.rows = openEmpty(r, movementTableOfRun(r, true));
  EsegueDist(r.host, 10, QStringLiteral("C"), QString(), quantity,
             value(row, QStringLiteral("CODICE")), r.srcRows, load, m.rows, m.billCopy, r.cn);
  restore();
  const db::RecordsetPtr unload = movementHead(r, m.unloadHead, 11, r.prodDesc11);
  if (!unload) return;
  EsegueDist(r.host, 11, QStringLiteral("S"), QString(), quantity, article, r.srcRows, unload,
             m.rows, m.billCopy, r.cn);
  restore();
}

}  // namespace docengine::conversion
