#include "docengine/conversion.h"

#include <QSqlQuery>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/logfile.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "docengine/conversion_run.h"
#include "docengine/documents.h"
#include "docengine/production.h"
#include "platform/db/datacontrol.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace conversion {

QVariant value(db::Recordset& rs, const QString& field) {
  if (rs.fields().indexOf(field) < 0) return QVariant();
  return rs.field(field).Value();
}

double number(db::Recordset& rs, const QString& field) {
  const QVariant v = value(rs, field);
  return v.isNull() ? 0.0 : v.toDouble();
}

QString text(db::Recordset& rs, const QString& field) {
  const QVariant v = value(rs, field);
  return v.isNull() ? QString() : v.toString();
}

void put(db::Recordset& rs, const QString& field, const QVariant& v) {
  if (rs.fields().indexOf(field) >= 0) rs.field(field) = v;
}

QString Run::qualified(const QString& catalog, const QString& table) const {
  return db::TransactionScope::tableOn(*cn, catalog, table);
}

// Locks the current record of a run cursor for the run: the lock lasts until the run commits
// or rolls back, however often the cursor is opened again for later lines. A refusal has been
// shown by the record-lock protocol and stops the run.
void Run::lockCurrent(const db::RecordsetPtr& rs, const QString& keyField) {
  if (core::lockForTransaction(rs, keyField) != 0) throw RunStopped{};
}

void Run::logLine(const QString& t) {
  if (!logOn) return;
  // A write that fails ends the log (said once); the run goes on without it.
  core::LogFile_Line(t, 1, QStringLiteral("Sect. MovInvv() - [") + step + "]");
  logOn = core::FileIsOpen(1);
}

void Run::setStep(const QString& t, bool toLog, const QString& logSuffix) {
  step = t;
  if (toLog) logLine(QStringLiteral(" >") + t + logSuffix);
}

}  // namespace conversion

namespace {

using conversion::number;
using conversion::Run;
using conversion::RunStopped;
using conversion::text;
using conversion::value;
namespace db = platform::db;

bool startsWithAny(const QString& t, std::initializer_list<const char*> prefixes) {
  for (const char* p : prefixes)
    if (t.startsWith(QLatin1String(p))) return true;
  return false;
}

// The warehouse causal a conversion causal stands for; -1 when none, -2 when the target's
// causal is taken.
int warehouseCausalOf(int cc) {
  switch (cc) {
    case 2:
      return 2;
    case 7:
      return 8;
    case 9:
      return 3;
    case 10:
    case 25:
      return 5;
    case 13:
      return 14;
    case 15:
      return 16;
    case 17:
      return 18;
    case 19:
    case 21:
      return 20;
    case 26:
      return 27;
    case 0:
      return 25;
    case -3:
      return 3;
    case -2:
      return 5;
    case -1:
    case -8:
    case -88:
      return 9;
    case -5:
    case -4:
    case -11:
    case -9:
    case -89:
      return 0;
    case -55:
    case -6:
      return 10;
    case -7:
      return 11;
    case -44:
    case -45:
    case -46:
      return -2;
    default:
      return -1;
  }
}

// Run state from the source window's tag, the target code and the target table.
void buildState(Run& r) {
  const QString tag = r.src->Tag;
  const core::Session& s = core::session();
  r.singleLine = tag.startsWith(QLatin1String("Scadenzario Ordini"));
  r.orderSource = startsWithAny(tag, {"Ordini", "Rich.", "Pianificazione", "Emissione Ordini"}) ||
                  tag == QLatin1String("Preventivi");
  r.customerOrderInvoicing = tag == QLatin1String("Ordini Cliente") &&
                             r.vrf != QLatin1String("2") &&
                             (r.TabMyrd2 == QStringLiteral("tbMovv") + s.AnnoSuff ||
                              r.TabMyrd2 == QStringLiteral("tbMovvFV") + s.AnnoSuff ||
                              r.TabMyrd2 == QStringLiteral("tbMovvAC") + s.AnnoSuff);
  if (r.mode == 3) {
    r.keepSource = true;
    r.mode = 2;
  }
  if (r.mode == 0 || r.mode == 5) r.jobRun = true;
  if (r.mode == 5) {
    r.jobMode5 = true;
    r.mode = 2;
  }
}

// The conversion causal, the header values and the warehouse causal (read from tbCausaliMg).
// False when the causal is missing there (message 254 shown).
bool settleCausal(Run& r, int& ap0) {
  db::Recordset& h = *r.srcHead;
  db::Recordset& t = *r.Myrd1;
  r.setStep(QStringLiteral("Variables definition ... (1)"), true);
  r.cc = int(number(h, QStringLiteral("CODICE_CAUS")));
  r.srcType = text(h, QStringLiteral("TIPO_CAUS"));
  r.srcSide = text(h, QStringLiteral("CLFR_CAUS"));
  const bool noCounterparty = r.mode == 100 || r.mode == 101 || r.mode == 200 || r.mode == 201;
  if (!noCounterparty) {
    if (!value(h, QStringLiteral("CODICE_CF")).isNull())
      r.counterparty = value(h, QStringLiteral("CODICE_CF")).toLongLong();
    r.counterpartyName = text(h, QStringLiteral("NOMIN_CF"));
    r.markup = number(h, QStringLiteral("RICARSCON")) != 0;
  }
  r.priceSide =
      text(h, QStringLiteral("PREZZ_LIST")).trimmed().isEmpty() ? QStringLiteral("F") : "C";
  r.workDate = core::session().DataLogin;
  if (r.mode == 100) r.cc = -2;
  if (r.mode >= 101 && r.mode <= 199) r.cc = -4;
  if (r.mode == 200) r.cc = -44;
  if (r.mode == 201) r.cc = -45;
  if (r.mode == 300) r.cc = -46;
  if (r.cc == 0) {
    const QString type = text(t, QStringLiteral("TIPO_CAUS"));
    const QString side = text(t, QStringLiteral("CLFR_CAUS"));
    const int tgtCausal = int(number(t, QStringLiteral("CODICE_CAUS")));
    if (type == QLatin1String("S") && side != QLatin1String("F")) r.cc = -2;
    if (type == QLatin1String("C") && side != QLatin1String("C")) r.cc = -3;
    if (type == QLatin1String("P") && side.trimmed().isEmpty()) r.cc = -4;
    if (r.srcType == QLatin1String("P") && r.srcSide == QLatin1String("P"))
      r.cc = tgtCausal == 25 ? -55 : -5;
    if (r.mode == 4 || r.mode == 41) {
      if (type == QLatin1String("X") && side.trimmed() == QLatin1String("C")) r.cc = -6;
      if (type == QLatin1String("P") ||
          (type == QLatin1String("X") && side.trimmed() == QLatin1String("F"))) {
        r.cc = r.mode == 41 ? -88 : -8;
        if (type == QLatin1String("P")) r.cc -= 1;
      }
      if (tgtCausal == 11) r.cc = -7;
      r.mode = 2;
      ap0 = 2;
    }
  }
  r.setStep(QStringLiteral("Variables definition ... (2)"), true);
  // The warehouse causal.
  const int wh = warehouseCausalOf(r.cc);
  r.whSide = r.srcSide;
  if (wh == 0) {
    r.whNone = true;
    r.whType = QStringLiteral("P");
    r.whSide.clear();
  } else if (wh == -1) {
    r.whNone = true;
  } else {
    r.whCode = wh == -2 ? int(number(t, QStringLiteral("CODICE_CAUS"))) : wh;
  }
  r.setStep(QStringLiteral("Opening DB(s) ..."), true);
  if (r.whCode >= 1 && r.whCode <= 28) {
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    const QString sql = QStringLiteral("SELECT * FROM tbCausaliMg WHERE CODICE_CAUS = ") +
                        QString::number(r.whCode);
    if (core::ApriDBAdo(nullptr, nullptr, core::session().PathAltro + "VARIE.mdf", sql, cn, rs) !=
        0)
      throw RunStopped{};
    if (rs->eof()) {
      platform::ui::Dialogs::msgBox(core::DizionMsg(254), platform::ui::vbInformation,
                                    QStringLiteral("Zumel"));
      return false;
    }
    r.whDesc = text(*rs, QStringLiteral("DESC_CAUS")).trimmed();
    r.whType = text(*rs, QStringLiteral("TIPOLOGIA"));
    r.whSide = text(*rs, QStringLiteral("CLIENT_FORN"));
    r.whInventory = number(*rs, QStringLiteral("INVENTARIO")) != 0;
    if (r.mode == 2 && r.cc == 9) {
      for (int code : {11, 12}) {
        auto d = db::Recordset::create();
        d->Open(QStringLiteral("SELECT DESC_CAUS FROM tbCausaliMg WHERE CODICE_CAUS = ") +
                    QString::number(code),
                cn);
        const QString desc = d->eof() ? QString() : text(*d, QStringLiteral("DESC_CAUS"));
        (code == 11 ? r.prodDesc11 : r.prodDesc12) = desc;
      }
    }
    rs->Close();
  } else if (!r.whNone || wh == -2) {
    // A code outside the table's range is not read: no type, the source's side.
    r.whType.clear();
    r.whSide = r.srcSide;
  }
  r.qtyCol = QStringLiteral("QUANTITA1");
  if (r.mode == 106 || r.mode == 107) r.qtyCol = QStringLiteral("QUANTITA3");
  if (r.mode == 200 || r.mode == 201) r.qtyCol = QStringLiteral("QTA_SCAR");
  return true;
}

// The records a run writes line by line are locked together at its start, a batch per table,
// so that the lock registry is asked a few times per run rather than a few times per line:
// the source rows (where the run marks them) and, where the lines post stock, the stock rows
// and parcels of the articles the rows name. A record held elsewhere stops the run before it
// wrote anything. The lines still lock what they find only then (a parcel or article they
// create, a parcel of another article).
void lockAhead(Run& r, const QString& where, const QVariantList& params) {
  const auto keysOf = [&](const QString& sql) {
    QList<QVariant> keys;
    QSqlQuery q = r.cn->exec(sql, params);
    while (q.next()) keys << q.value(0);
    return keys;
  };
  const auto lock = [&](const QString& table, const QList<QVariant>& keys) {
    if (core::lockKeysForTransaction(r.cn, table, keys) != 0) throw RunStopped{};
  };
  const bool marks = ((r.cc != 9 && r.cc != 25) || r.vrf != QLatin1String("2")) &&
                     conversion::isOneOf(r.cc, {0, -2, -4, -44, -45, -46, -5, -55, 9, 25}) &&
                     (r.mode < 100 || conversion::isOneOf(r.mode, {200, 201, 300})) &&
                     !r.keepSource;
  const bool flags = conversion::isOneOf(r.cc, {-1, -11, -8, -88, -7, -6, -9, -89});
  if (marks || flags)
    lock(r.srcRowTable, keysOf(QStringLiteral("SELECT SQZ FROM ") + r.srcRowTable + where));
  if (conversion::isOneOf(r.cc, {-5, -4, -11, -9, -89})) return;
  const QString articles = QStringLiteral(
                               " INNER JOIN tbArticoli a ON a.NUMERO = t.NUMERO WHERE "
                               "a.CODICE IN (SELECT CODICE FROM ") +
                           r.srcRowTable + where + QLatin1Char(')');
  const QString stock = stockTable(r.suffix);
  const QString parcels = parcelTable(r.suffix);
  lock(stock, keysOf(QStringLiteral("SELECT t.NUMERO FROM ") + stock + " t" + articles));
  lock(parcels, keysOf(QStringLiteral("SELECT t.SQZ FROM ") + parcels + " t" + articles));
}

// The run's connection: ARTICOLI with the catalogs of the source and target rows attached,
// one transaction, and the cursors of the run on it.
void openRun(Run& r) {
  const core::Session& s = core::session();
  // The article cursor's connection string (ApriSeekA), else the company's ARTICOLI.
  QString cs = r.host.DatSeekA->ConnectionString();
  if (cs.isEmpty()) {
    QString catalog;
    core::ElabNomeDB(catalog, s.PathDitta + QStringLiteral("ARTICOLI.mdf"));
    cs = core::connectionStringFor(s.PathDitta + QStringLiteral("ARTICOLI.mdf"), catalog);
  }
  db::Recordset& srcRs = *r.src->DatMovv->recordset();
  const QString srcCatalog = srcRs.ActiveConnection()->DefaultDatabase();
  const QString tgtCatalog = r.Mydb->DefaultDatabase();
  const QString srcHeadCatalog =
      r.srcHead->ActiveConnection() ? r.srcHead->ActiveConnection()->DefaultDatabase() : srcCatalog;
  // The fiscal warehouse's movements are written with the run's other writes.
  r.fiscalMirror = s.FiscMg && s.CnFiscMg && r.whInventory && !r.vrf.isEmpty() &&
                   r.vrf != QLatin1String("2") && r.vrf != QLatin1String("60");
  // Modes 6 and 7 mirror the new document they make.
  const bool fiscalNew = (r.mode == 6 || r.mode == 7) && s.FiscMg && s.CnFiscMg;
  if (r.fiscalMirror || fiscalNew) r.fiscalCatalog = s.CnFiscMg->DefaultDatabase();
  // The CONAI materials of the target rows (read only, on their own connection).
  if (!r.singleLine &&
      r.host.openMaterials(QStringLiteral("SELECT CODMAT FROM tbCnMateriali WHERE 1 = 0"),
                           r.conaiMaterials) != 0)
    throw RunStopped{};
  r.openProductionSheets();
  // A caller that holds a transaction on this ARTICOLI with the run's other catalogs reached
  // (a batch run: one transaction per document) has the run write in it; its commit or
  // rollback decides for the run. Otherwise the run has a connection and transaction of its
  // own, as always.
  QStringList reach{cs, srcRs.ActiveConnection()->ConnectionString(), r.Mydb->ConnectionString()};
  if (r.srcHead->ActiveConnection()) reach << r.srcHead->ActiveConnection()->ConnectionString();
  if (!r.fiscalCatalog.isEmpty()) reach << s.CnFiscMg->ConnectionString();
  if (!r.sheetCatalog.isEmpty())
    reach << core::connectionStringFor(s.PathDitta + QStringLiteral("PRODUZ.mdf"), r.sheetCatalog);
  r.cn = db::TransactionScope::openFor(reach, true);
  if (!r.cn) {
    r.cn = db::Connection::create();
    r.cn->Open(cs);
    r.cn->Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
  }
  // Catalogs are attached before the transaction begins (SQLite attaches none inside one; a
  // joined transaction reaches them already).
  // The catalog of the target's traceability rows too.
  const QString traceCatalog = r.MyrdT && r.MyrdT->isOpen() && r.MyrdT->ActiveConnection()
                                   ? r.MyrdT->ActiveConnection()->DefaultDatabase()
                                   : QString();
  for (const QString& c :
       {srcCatalog, srcHeadCatalog, tgtCatalog, r.fiscalCatalog, r.sheetCatalog, traceCatalog})
    if (!c.isEmpty() && c.compare(r.cn->DefaultDatabase(), Qt::CaseInsensitive) != 0)
      r.cn->ensureAttached(c);
  if (!r.fiscalCatalog.isEmpty() &&
      r.fiscalCatalog.compare(r.cn->DefaultDatabase(), Qt::CaseInsensitive) == 0)
    r.fiscalCatalog.clear();
  r.srcRowTable = r.qualified(srcCatalog, srcRs.updateTable());
  r.srcHeadTable = r.qualified(srcHeadCatalog, r.srcHead->updateTable());
  r.tgtRowTable = r.qualified(tgtCatalog, r.TabMyrd2);
  r.tgtHeadTable = r.qualified(tgtCatalog, r.Myrd1->updateTable());
  // The lock registry is opened before the transaction: opening it writes its presence.
  core::lockRegistryFor(r.cn);
  r.tx = std::make_unique<db::TransactionScope>(r.cn);
  QString where = QStringLiteral(" WHERE NUMERO_DOC = ?");
  QVariantList params{r.srcDoc};
  QString order = QStringLiteral(" ORDER BY SQZ");
  QVariantList orderParams;
  if (r.singleLine) {
    where += QStringLiteral(" AND SQZ = ?");
    params << value(srcRs, QStringLiteral("SQZ"));
  }
  // The proposals of a planning belong to no document: the rows are those the caller lists,
  // in the caller's order (by delivery date and code, or by proposal).
  if (r.vrf == QLatin1String("7") &&
      srcRs.updateTable().compare(QLatin1String("tbOrdForn"), Qt::CaseInsensitive) == 0) {
    params.clear();
    QStringList marks;
    QString cases;
    if (srcRs.RecordCount() > 0) {
      const QVariant at = srcRs.eof() || srcRs.bof() ? QVariant() : srcRs.Bookmark();
      for (srcRs.MoveFirst(); !srcRs.eof(); srcRs.MoveNext()) {
        params << value(srcRs, QStringLiteral("SQZ"));
        marks << QStringLiteral("?");
        cases += QStringLiteral(" WHEN ? THEN ") + QString::number(orderParams.size());
        orderParams << params.last();
      }
      if (at.isValid())
        srcRs.setBookmark(at);
      else
        srcRs.MoveFirst();
    }
    where = marks.isEmpty() ? QStringLiteral(" WHERE 1 = 0")
                            : QStringLiteral(" WHERE SQZ IN (") + marks.join(", ") + ")";
    if (!cases.isEmpty()) order = QStringLiteral(" ORDER BY CASE SQZ") + cases + " END";
  }
  lockAhead(r, where, params);
  // The source header with the other batches: its remaining totals and fulfilment mark are
  // saved in the run's transaction.
  if (core::lockKeysForTransaction(r.cn, r.srcHeadTable, {r.srcDoc}) != 0) throw RunStopped{};
  // An order that another run fulfilled since the caller read it has nothing left to convert.
  if (r.orderSource && r.mode < 100 && !r.singleLine &&
      number(*r.srcHead, QStringLiteral("RUNDOC")) == 0 &&
      r.srcHead->fields().indexOf(QStringLiteral("RUNDOC")) >= 0) {
    QSqlQuery q =
        r.cn->exec(QStringLiteral("SELECT RUNDOC FROM ") + r.srcHeadTable + " WHERE NUMERO_DOC = ?",
                   {r.srcDoc});
    if (q.next() && q.value(0).toDouble() != 0) {
      platform::ui::Dialogs::msgBox(core::DizionMsg(conversion::kMsgNothingLeftToConvert),
                                    platform::ui::vbInformation, QStringLiteral("Zumel"));
      throw RunStopped{};
    }
  }
  r.srcRows = db::Recordset::create();
  r.srcRows->Open(QStringLiteral("SELECT * FROM ") + r.srcRowTable + where + order, r.cn,
                  db::adOpenKeyset, db::adLockOptimistic, params + orderParams);
  r.tgtRows = db::Recordset::create();
  r.tgtRows->Open(QStringLiteral("SELECT * FROM ") + r.tgtRowTable + " WHERE 1 = 0", r.cn);
  r.parcels = db::Recordset::create();
  r.commitments = db::Recordset::create();
  r.host.DatSeekA1->setRecordset(r.parcels);
}

// After a failed run the caller's target header gets back the packages and weights it had.
void restoreHeader(const db::RecordsetPtr& head, bool wasEditing, const QVariantMap& weights) {
  if (!head || !head->isOpen() || weights.isEmpty() || head->EditMode() == db::adEditNone) return;
  try {
    if (!wasEditing) {
      head->CancelUpdate();
      return;
    }
    for (auto it = weights.constBegin(); it != weights.constEnd(); ++it)
      conversion::put(*head, it.key(), it.value());
  } catch (const std::exception&) {
  }
}

void closeRun(Run& r) {
  // A rollback puts the cursors' saves back as pending edits: they are given up here, never
  // saved by the close.
  // A joined transaction is only marked: its owner's commit then rolls back the whole.
  if (r.tx) {
    try {
      r.tx->rollback();
    } catch (const std::exception&) {
    }
  }
  for (db::RecordsetPtr* rs :
       {&r.srcRows, &r.tgtRows, &r.article, &r.stock, &r.parcels, &r.commitments, &r.tgtHeadRun,
        &r.conaiMaterials, &r.newRows, &r.tgtTracc}) {
    if (*rs && (*rs)->isOpen()) {
      try {
        if ((*rs)->EditMode() != db::adEditNone) (*rs)->CancelUpdate();
        (*rs)->Close();
      } catch (const std::exception&) {
      }
    }
    rs->reset();
  }
  if (r.MyrdT && r.MyrdT->isOpen() && r.MyrdT->EditMode() != db::adEditNone) {
    try {
      r.MyrdT->CancelUpdate();
    } catch (const std::exception&) {
    }
  }
  // The caller's connection stays open for the caller.
  if (r.cn && !(r.tx && r.tx->joined())) {
    try {
      r.cn->Close();
    } catch (const std::exception&) {
    }
  }
}

// Steps 5 and 6 of a run: the lines.
void lineLoop(Run& r) {
  db::Recordset& rows = *r.srcRows;
  if (!r.singleLine && r.host.progress) r.host.progress(60);
  if (rows.RecordCount() > 0) rows.MoveFirst();
  while (!rows.eof()) {
    r.ln = conversion::Line{};
    if (r.selectLine()) {
      for (;;) {
        // Entered again for the rest of a split line (the log entry only in the first pass).
        if (r.logOn && !r.ln.partial && r.ln.pass == 0) {
          core::LogFile_Proc0(r.ln.code, r.ln.description, r.ln.unit, r.ln.quantity, 1);
          r.logOn = core::FileIsOpen(1);
        }
        r.toStockUnits(r.ln.pass == 0);
        if (r.ln.pass == 0) {
          if (r.articleStep()) r.parcelStep();
        } else if (r.ln.hasArticle) {
          r.parcelSearch();
        }
        r.ln.rowWritten = false;
        if (!r.ln.restDropped && !conversion::componentsInstead(r)) {
          r.targetRow();
          conversion::productionOnReceipt(r);
          r.productionSheets();
        }
        r.markSourceRow();
        r.setStep(QStringLiteral("Processing record [") + r.ln.code + "/Next Loop" + "] ...");
        r.ln.excess = 0;
        if (r.ln.rest <= 0 || r.ln.restDropped) break;
        // The rest of a split goes on the next parcel.
        r.splitNoted = true;
        r.ln.pass += 1;
        if (r.ln.pass > 4 && r.ln.pass % 5 == 0) {
          const int answer = platform::ui::Dialogs::msgBox(
              core::DizionMsg(249) + "\r\n\r\n" + "[ " + r.ln.code.trimmed() + " ]",
              platform::ui::vbYesNo + platform::ui::vbQuestion, QStringLiteral("Zumel"));
          if (answer != platform::ui::vbYes) {
            r.ln.rest = 0;
            r.ln.restDropped = true;
            r.creation = Run::ParcelCreated;
            break;
          }
        }
      }
      r.endOfLine();
    } else {
      r.markSourceRow();
    }
    if (r.singleLine) break;
    rows.MoveNext();
  }
  r.setStep(QStringLiteral("Last Operations (Phase 1) ..."), true);
  if (!r.singleLine && r.host.progress) r.host.progress(100);
}

}  // namespace

// ---- The engine's window state ------------------------------------------------------------

struct ConversionEngine::Impl {
  QString step;
};

ConversionEngine::ConversionEngine()
    : DatSeekA(new db::DataControl(nullptr, QStringLiteral("DatSeekA"))),
      DatSeekA1(new db::DataControl(nullptr, QStringLiteral("DatSeekA1"))),
      DatSeekA0(new db::DataControl(nullptr, QStringLiteral("DatSeekA0"))),
      DatSeekD(new db::DataControl(nullptr, QStringLiteral("DatSeekD"))),
      DatSeekDD(new db::DataControl(nullptr, QStringLiteral("DatSeekDD"))),
      d(std::make_unique<Impl>()) {}

ConversionEngine::~ConversionEngine() {
  for (db::DataControl* c : {DatSeekA, DatSeekA1, DatSeekA0, DatSeekD, DatSeekDD}) delete c;
}

QString ConversionEngine::stepText() const { return d->step; }

QStringList ConversionEngine::RichTextBox_FrmTxt(const QString& t, int width) {
  QStringList out;
  for (const QString& para : QString(t).replace(QLatin1String("\r\n"), "\n").split('\n')) {
    QString line;
    for (const QString& word : para.split(QLatin1Char(' '))) {
      QString w = word;
      while (w.size() > width && width > 0) {
        if (!line.isEmpty()) out << line;
        out << w.left(width);
        w = w.mid(width);
        line.clear();
      }
      if (line.isEmpty())
        line = w;
      else if (line.size() + 1 + w.size() <= width || width <= 0)
        line += QLatin1Char(' ') + w;
      else {
        out << line;
        line = w;
      }
    }
    out << line;
  }
  return out;
}

QStringList ConversionEngine::noteLines(const QString& text, int width) {
  QStringList lines = RichTextBox_FrmTxt(text, width);
  for (QString& line : lines) line.replace(QLatin1Char('\''), QLatin1Char('`'));
  return lines;
}

int ConversionEngine::ApriSeekA(const QString& suffix, const QString& sql, int mode,
                                const db::RecordsetPtr& rs) {
  Q_UNUSED(mode);
  Q_UNUSED(rs);
  const QString path = core::session().PathDitta + QStringLiteral("ARTICOLI.mdf");
  struct Opening {
    db::DataControl* control;
    QString sql;
  };
  const QString sfx = suffix.trimmed();
  for (const Opening& o :
       {Opening{DatSeekA,
                sql.trimmed().isEmpty()
                    ? QStringLiteral("SELECT NUMERO, VARVAR, DIST FROM tbArticoli LIMIT 1")
                    : sql},
        Opening{DatSeekA1, QStringLiteral("SELECT NUMERO FROM ") + parcelTable(sfx) + " LIMIT 1"},
        Opening{DatSeekA0, QStringLiteral("SELECT NUMERO FROM tbSituaz0 LIMIT 1")}}) {
    db::ConnectionPtr cn;
    db::RecordsetPtr opened;
    if (core::ApriDBAdo(nullptr, o.control, path, o.sql, cn, opened) != 0) return -1;
    o.control->setConnectionString(cn->ConnectionString());
    o.control->setRecordSource(o.sql);
    o.control->setRecordset(opened);
  }
  vrf8 = sfx;
  return 0;
}

int ConversionEngine::openMaterials(const QString& sql, db::RecordsetPtr& rs) {
  const QString path = core::session().PathDitta + QStringLiteral("ANNI.mdf");
  if (anniPath != path || (anniConnection && !anniConnection->isOpen())) anniConnection.reset();
  anniPath = path;
  if (core::ApriDBAdo(nullptr, nullptr, path, sql, anniConnection, rs) != 0) {
    anniConnection.reset();
    return -1;
  }
  return 0;
}

int ConversionEngine::MovInvv(int& ap0, ConversionSource*& frmX, db::ConnectionPtr& Mydb,
                              db::RecordsetPtr& Myrd1, db::RecordsetPtr& Myrd2,
                              const QString& TabMyrd2, const db::RecordsetPtr& MyrdT,
                              double coeffmltp, int perfcorr, const QString& vrf, int NoteSiNo,
                              int EsclSiNo, int LogFile) {
  Run r(*this, d->step);
  r.setStep(QStringLiteral("Starting Process ..."));
  r.modeIn = ap0;
  r.mode = ap0;
  r.src = frmX;
  r.Mydb = Mydb;
  r.Myrd1 = Myrd1;
  r.Myrd2 = Myrd2;
  r.MyrdT = MyrdT;
  r.TabMyrd2 = TabMyrd2;
  r.coeff = coeffmltp;
  r.perfcorr = perfcorr;
  r.vrf = vrf.trimmed();
  r.NoteSiNo = NoteSiNo;
  r.EsclSiNo = EsclSiNo;
  const bool newWindowMode = ap0 == 1 || ap0 == 6 || ap0 == 7;
  int result = -1;
  bool logOpened = false;
  if (LogFile == 1) {
    // The log is a help: a log that cannot be written was told once by LogFile_Open, and
    // the run goes on without it.
    QString logStep;
    core::LogFile_Open(ap0, frmX ? frmX->Caption : QString(), logStep, 1);
    logOpened = core::FileIsOpen(1);
    r.logOn = logOpened;
    if (logOpened) r.step = logStep;
  }
  Tag = QStringLiteral("0");
  bool headWasEditing = false;
  QVariantMap headWeights;
  try {
    // Modes 1, 6 and 7 convert the current document of the window of new documents.
    if (newWindowMode) {
      ConversionSource* window = newDocumentWindow(ap0 == 1 ? QStringLiteral("Due") : "Nove");
      if (!window) throw std::runtime_error("this conversion mode is not available");
      frmX = window;
      r.src = window;
    }
    if (!r.src || !r.src->DatMov || !r.src->DatMovv || !r.src->DatMov->recordset() ||
        !r.src->DatMovv->recordset() || !r.Myrd1 || !r.Mydb)
      throw std::runtime_error("the source or target document is not open");
    buildState(r);
    if (r.modeIn == 3) ap0 = 2;
    if (r.modeIn == 5) ap0 = 2;
    vrf8.clear();
    r.srcHead = r.src->DatMov->recordset();
    r.suffix = depositSuffix(value(*r.srcHead, QStringLiteral("DEPOSITO")));
    vrf8 = r.suffix;
    if (!r.singleLine && progress) progress(30);
    // The causal check.
    const QString type = text(*r.srcHead, QStringLiteral("TIPO_CAUS"));
    if (type.trimmed().isEmpty() ||
        (number(*r.srcHead, QStringLiteral("CODICE_CAUS")) == 0 && type != QLatin1String("P") &&
         r.src->Tag != QLatin1String("Documenti Sospesi") &&
         r.src->Tag != QLatin1String("Fatture Proforma"))) {
      platform::ui::Dialogs::msgBox(core::DizionMsg(60) + "\r\n" + core::DizionMsg(254),
                                    platform::ui::vbExclamation, QStringLiteral("Zumel"));
      throw RunStopped{};
    }
    r.srcDoc = value(*r.srcHead, QStringLiteral("NUMERO_DOC")).toLongLong();
    r.tgtDoc = value(*r.Myrd1, QStringLiteral("NUMERO_DOC")).toLongLong();
    if (!settleCausal(r, ap0)) throw RunStopped{};
    openRun(r);
    // The lines add their packages and weights to the caller's target header: a run that
    // fails takes them back.
    headWasEditing = r.Myrd1->EditMode() != db::adEditNone;
    for (const char* f : {"NUMCOLLI", "PESO", "TARA"})
      headWeights.insert(QLatin1String(f), value(*r.Myrd1, QLatin1String(f)));
    r.setStep(QStringLiteral("Creating Movement Head ..."), true);
    r.logLine(QString());
    if (newWindowMode) r.newHeader();
    lineLoop(r);
    r.wholeDocumentTotals();
    r.sourceHeadWrites();
    r.tx->commit();
    closeRun(r);
    r.afterCommit();
    r.endMessages();
    result = 0;
  } catch (const RunStopped&) {
    closeRun(r);
    restoreHeader(r.Myrd1, headWasEditing, headWeights);
  } catch (const std::exception& e) {
    const QString section = QStringLiteral("Sect. MovInvv() - [") + r.step + "]";
    closeRun(r);
    restoreHeader(r.Myrd1, headWasEditing, headWeights);
    core::MsgErroreSect(core::ErrObject::from(e), section);
  }
  Myrd2 = r.Myrd2;
  Tag.clear();
  if (logOpened && core::FileIsOpen(1)) {
    try {
      core::LogFile_Close(1, 1);
    } catch (const std::exception&) {
    }
  }
  if (!r.singleLine && progress) progress(0);
  if (newWindowMode) frmX = nullptr;
  return result;
}

}  // namespace docengine
