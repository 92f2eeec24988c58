/*
 * Keeps a document's stock movement in step with it and copies a causal into a document header.
 * MagazFiscal first settles the connection, the table prefix and the key, then branches on the
 * mode. Create writes a head without rows; the rows come from later add-row calls, which find that
 * head again by causal and key, so both must stay the same between calls. Heads and rows are
 * inserted through the empty recordset of newRecord, inside a transaction scope that undoes the
 * writes when an exception ends the branch. ElabCausMag stands apart and opens no transaction.
 */
#include "docengine/fiscal.h"

#include <QStringList>
#include <exception>
#include <iterator>
#include <optional>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "docengine/documents.h"
#include "docengine/prices.h"
#include "docengine/rowflags.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Serves both the lookup and the insert of a head, so a column that createMovement or followHeader
// assigns has to be listed here, or the recordset has no such field.
const char* const kMovementColumns[] = {
    "NUMERO_DOC", "NUMERO",    "DATA",       "FATTFORN",  "FISCMG",     "NOMOVMAG",   "DEPOSITO",
    "CODICE_CF",  "NOMIN_CF",  "PREZZ_LIST", "NOTE",      "CODICE_MRC", "GRUPPO_MRC", "CODICE_CAUS",
    "DESC_CAUS",  "TIPO_CAUS", "CLFR_CAUS",  "RICARSCON", "CNT",        "ALIQCOD",    "PERC_IVA",
    "PERC_IND",   "ALIQIVA",   "VALUTA",     "CAMBIO",    "NUMDEC"};

// The source row's columns copied as they are into a movement row.
const char* const kCopiedRowColumns[] = {
    "NUMERO", "CODICE", "CODICE1",    "DESCRIZION", "UNITA_MIS1", "UNITA_MIS2", "QUANTITA",
    "PCPART", "ESCL",   "CODICE_IVA", "ALIQCOD",    "PERC_IND",   "NOTE",       "CODICE_CF",
    "OMAG",   "VAR",    "VAR1",       "CODDS",      "CODDSSP",    "CODDSVR"};

QString columnList(const char* const* first, const char* const* last) {
  QStringList out;
  for (const char* const* c = first; c != last; ++c) out << QLatin1String(*c);
  return out.join(QStringLiteral(", "));
}

QString movementColumns() {
  return columnList(std::begin(kMovementColumns), std::end(kMovementColumns));
}

// Besides the copied columns it lists those set one by one in addMovementRow; a new column has to
// be added here before a row can be given a value for it.
QString movementRowColumns() {
  QStringList out{QStringLiteral("SQZ"), QStringLiteral("NUMERO_DOC")};
  for (const char* c : kCopiedRowColumns) out << QLatin1String(c);
  for (const char* c :
       {"VALUTA", "PREZZ_ACQU", "SCON_RICAR", "SCONTO1", "SCONTO2", "PREZZ_VEND", "PREZZ_SCRC",
        "PREZZ_ORIG", "FATMLT1", "FATMLT2", "FATMLT3", "PREZZ_SCONT", "PREZZ_IVATO", "VX00"})
    out << QLatin1String(c);
  // Gives VX1 to VX10 without zero padding, unlike the VX00 listed above.
  for (int i = 1; i <= 10; ++i) out << QStringLiteral("VX") + QString::number(i);
  return out.join(QStringLiteral(", "));
}

// Null equals only null, so null against an empty text counts as a change. Other values are
// compared as trimmed text: "A1 " and "A1" are the same.
bool differs(db::Recordset& a, db::Recordset& b, const char* column) {
  const QVariant x = a(column).Value();
  const QVariant y = b(column).Value();
  if (x.isNull() || y.isNull()) return x.isNull() != y.isNull();
  return x.toString().trimmed() != y.toString().trimmed();
}

// The movement of a causal and key, opened for writing; at its end when there is none.
db::RecordsetPtr findMovement(const db::ConnectionPtr& cn, const QString& table, qlonglong causal,
                              const QString& key) {
  // Should several movements share the causal and key, the order makes the one with the lowest
  // NUMERO_DOC current, and callers work on that one.
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT ") + movementColumns() + QStringLiteral(" FROM ") + table +
               QStringLiteral(" WHERE CODICE_CAUS = ? AND FATTFORN = ? ORDER BY NUMERO_DOC"),
           cn, db::adOpenKeyset, db::adLockOptimistic, {causal, key});
  return rs;
}

void informNotFound(const QString& text) {
  ui::Dialogs::msgBox(text, ui::vbOKOnly + ui::vbInformation, ui::Dialogs::programTitle());
}

// The head of the movement follows the document: date, deposit, counterparty (with its name
// and price list) and, but for cash receipts, brand and goods group.
void followHeader(db::Recordset& movement, db::Recordset& source, bool cashReceipt) {
  // The test for a cash receipt comes first, so the brand columns of its source are not read at
  // all.
  const bool brand = !cashReceipt && differs(source, movement, "CODICE_MRC");
  const bool counterparty = differs(source, movement, "CODICE_CF");
  const bool date = differs(source, movement, "DATA");
  const bool deposit = differs(source, movement, "DEPOSITO");
  // An unchanged head is left without an Update, so adding a row does not write it needlessly.
  if (!brand && !counterparty && !date && !deposit) return;
  if (date) movement("DATA") = source("DATA").Value();
  if (deposit) movement("DEPOSITO") = source("DEPOSITO").Value();
  // Name and price list are refreshed only together with the code; a new name under the same
  // CODICE_CF leaves the movement as it was.
  if (counterparty) {
    movement("CODICE_CF") = source("CODICE_CF").Value();
    movement("NOMIN_CF") = source("NOMIN_CF").Value();
    movement("PREZZ_LIST") = source("PREZZ_LIST").Value();
  }
  if (brand) {
    movement("CODICE_MRC") = source("CODICE_MRC").Value();
    movement("GRUPPO_MRC") = source("GRUPPO_MRC").Value();
  }
  movement.Update();
}

// An updatable recordset of no rows over those columns of a table, adding a new record.
db::RecordsetPtr newRecord(const db::ConnectionPtr& cn, const QString& columns,
                           const QString& table) {
  // The condition 1 = 0 fetches the columns but no rows. The record is only started here: the
  // caller fills it and must call Update to store it.
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table +
               QStringLiteral(" WHERE 1 = 0"),
           cn, db::adOpenKeyset, db::adLockOptimistic);
  rs->AddNew();
  return rs;
}

// A movement row with the source row's article, quantity and list price.
void addMovementRow(const db::ConnectionPtr& cn, const QString& rowTable, qlonglong movementDoc,
                    db::Recordset& head, db::Recordset& src, bool cashReceipt) {
  const core::Session& s = core::session();
  auto row = newRecord(cn, movementRowColumns(), rowTable);
  (*row)("NUMERO_DOC") = movementDoc;
  // Source rows of different documents need not have all these columns; one that is absent stays
  // unset in the new row.
  for (const char* c : kCopiedRowColumns)
    if (src.fields().contains(QLatin1String(c))) (*row)(c) = src(c).Value();
  (*row)("VALUTA") = 1;
  for (const char* c : {"SCON_RICAR", "SCONTO1", "SCONTO2", "PREZZ_SCRC"}) (*row)(c) = 0;
  if (!cashReceipt)
    ElabFatMlt(*row, src, QStringLiteral("FATMLT1"), QStringLiteral("FATMLT2"),
               QStringLiteral("FATMLT3"));
  // Here head is the header of the source document, not of the movement. Cash receipts and
  // documents with RICARSCON set take PREZZ_ORIG, the others PREZZ_ACQU.
  const bool fromOriginal = cashReceipt || flagValue(head("RICARSCON").Value());
  const double price = src(fromOriginal ? "PREZZ_ORIG" : "PREZZ_ACQU").toDouble();
  (*row)("PREZZ_ACQU") = price;
  (*row)("PREZZ_SCONT") = price;
  (*row)("PREZZ_ORIG") = price;
  // PREZZ_VEND holds the amount of the row, not a unit price: quantity 4 at 2.50 stores 2.50 in
  // the three price columns above and 10.00 here. The amount with VAT is worked out from that
  // total.
  const double amount = src("QUANTITA").toDouble() * price;
  (*row)("PREZZ_VEND") = amount;
  (*row)("PREZZ_IVATO") = CalcTotIvato(0, amount, src("CODICE_IVA").toDouble(), s.NumDec);
  // Has to run before Update, while the new record is still being filled.
  ElabVarVx(*row, src);
  row->Update();
  row->Close();
}

// A new movement for the source document; its NUMERO is its own NUMERO_DOC.
void createMovement(const db::ConnectionPtr& cn, const QString& table, qlonglong causal,
                    const QString& description, const QString& kind, const QString& side,
                    const QString& key, db::Recordset& src, bool cashReceipt) {
  const core::Session& s = core::session();
  auto mov = newRecord(cn, movementColumns(), table);
  db::Recordset& m = *mov;
  // A placeholder: NUMERO_DOC is not known until the record has been inserted.
  m("NUMERO") = 0;
  m("DATA") = src("DATA").Value();
  m("FATTFORN") = key;
  m("FISCMG") = 1;
  m("NOMOVMAG") = 1;
  for (const char* c : {"DEPOSITO", "CODICE_CF", "NOMIN_CF"}) m(c) = src(c).Value();
  m("PREZZ_LIST") = QStringLiteral("1");
  if (!cashReceipt) {
    m("CODICE_MRC") = src("CODICE_MRC").Value();
    m("GRUPPO_MRC") = src("GRUPPO_MRC").Value();
  }
  m("CODICE_CAUS") = causal;
  m("DESC_CAUS") = description.trimmed();
  m("TIPO_CAUS") = kind;
  m("CLFR_CAUS") = side;
  m("RICARSCON") = flagValue(src("RICARSCON").Value()) ? 1 : 0;
  // VAT and currency defaults come from the session, not from the source document, and the
  // exchange rate is fixed at 1.
  m("ALIQCOD") = s.IvaCod;
  m("PERC_IVA") = double(s.PercIva);
  m("PERC_IND") = double(s.PercInd);
  m("ALIQIVA") = s.AliqIva;
  m("VALUTA") = s.ValutaPrdf;
  m("CAMBIO") = 1;
  m("NUMDEC") = s.NumDec;
  // The tag is chosen by the first two characters of the normalized key: "10-55" gives "10", while
  // " 1-55" gives a blank and "1".
  m("NOTE") = QString(QStringLiteral("FW-DOC. ") + fiscalTag(key.left(2)));
  mov->Update();
  // After the first Update the record carries its NUMERO_DOC, which is copied into NUMERO and
  // stored by a second Update. Both belong to the caller's transaction, so the placeholder 0 is
  // not left behind if the second one fails.
  m("NUMERO") = m("NUMERO_DOC").Value();
  mov->Update();
  mov->Close();
}

}  // namespace

// "10-55" stays as it is and "1-55" becomes " 1-55". That result has "-" in third place, so
// passing it in again changes nothing. The length is tested first because a shorter key has no
// third character.
QString fiscalKey(const QString& sourceKey) {
  if (sourceKey.size() >= 3 && sourceKey.at(2) == u'-') return sourceKey;
  return QLatin1Char(' ') + sourceKey;
}

int MagazFiscal(int mode, qlonglong causal, QString& description, const QString& causalKind,
                const QString& causalSide, bool flag, QString& sourceKey, db::Recordset& header,
                db::Recordset& rows, const FiscalPosting& posting) {
  core::Session& s = core::session();
  QString step = QStringLiteral("Starting ...");
  db::ConnectionPtr cn = posting.cn ? posting.cn : s.CnFiscMg;
  QString catalog = posting.catalog;
  // On the fiscal warehouse's own connection, a caller's transaction that reaches its catalog
  // takes the mirror (a batch run); a posting under way carries it in its transaction.
  if (!posting.cn && cn) {
    const db::ConnectionPtr joined = db::TransactionScope::joinedOr(cn);
    // The catalog has to be read before cn is replaced, since it belongs to the warehouse's own
    // connection. Over the joined connection the tables are then addressed as catalog.table.
    if (joined != cn) catalog = cn->DefaultDatabase();
    cn = joined;
  }
  const QString prefix = catalog.isEmpty() ? QString() : catalog + QLatin1Char('.');
  // Joins a transaction open on the connection, or begins one; a scope left without commit
  // rolls back what it began and marks a joined transaction for rollback.
  std::optional<db::TransactionScope> tx;
  try {
    if (!s.FiscMg || !flag || causal == 0 || !cn) return 0;
    const bool rowMode = mode == kFiscalAddRow || mode == kFiscalDeleteRow;
    // The current row is read only in the row modes, so create and delete work with a rows
    // recordset that stands on no row.
    if (rowMode && isTextRow(rows("NUMERO").Value())) return 0;
    step = QStringLiteral("Searching movement ...");
    const QString key = fiscalKey(sourceKey);
    // Handed back before the lookup, so the caller gets the normalized key even when no movement
    // is found.
    sourceKey = key;
    const bool cashReceipt = key.startsWith(QLatin1String("60"));
    const QString table = prefix + movementTable(s.AnnoSuff);
    const QString rowTable = prefix + movementRowTable(s.AnnoSuff);

    if (mode == kFiscalCreate) {
      step = QStringLiteral("Causal management ...");
      // Other causals keep an empty description.
      if (description.trimmed().isEmpty()) {
        if (causal == 5) description = core::DizionMsg(795).toUpper();
        if (causal == 3) description = core::DizionMsg(1116).toUpper();
      }
      step = QStringLiteral("Creating movement ...");
      // Create does not search for an existing movement: a second call with the same causal and
      // key adds a second head.
      tx.emplace(cn);
      createMovement(cn, table, causal, description, causalKind, causalSide, key, header,
                     cashReceipt);
      tx->commit();
      return 0;
    }
    if (mode != kFiscalDelete && !rowMode) return 0;

    // The lookup runs before a scope is opened, so the return for a missing movement leaves a
    // joined transaction untouched.
    auto mov = findMovement(cn, table, causal, key);
    if (mov->eof()) {
      // Only adding a row needs the movement to exist; for the two delete modes a missing one
      // means there is nothing to remove, and they return silently.
      if (mode == kFiscalAddRow)
        informNotFound(core::DizionMsg(8) + QStringLiteral(" [") + core::DizionMsg(307) +
                       QStringLiteral(" (") + QString::number(causal) + QLatin1Char('/') + key +
                       QStringLiteral(")]"));
      return 0;
    }
    const qlonglong movementDoc = (*mov)("NUMERO_DOC").toLongLong();
    // Every write goes through a recordset, so a row another workstation holds refuses it;
    // the transaction then takes back whatever was written before.
    tx.emplace(cn);
    if (mode == kFiscalDelete) {
      step = QStringLiteral("Deleting movement ...");
      auto movRows = db::Recordset::create();
      movRows->Open(QStringLiteral("SELECT SQZ, NUMERO_DOC FROM ") + rowTable +
                        QStringLiteral(" WHERE NUMERO_DOC = ?"),
                    cn, db::adOpenKeyset, db::adLockOptimistic, {movementDoc});
      // Rows go before their head, and MoveNext steps off each deleted record.
      for (; !movRows->eof(); movRows->MoveNext()) movRows->Delete();
      movRows->Close();
      mov->Delete();
    } else if (mode == kFiscalAddRow) {
      step = QStringLiteral("Editing record ...");
      followHeader(*mov, header, cashReceipt);
      step = QStringLiteral("Adding record ...");
      addMovementRow(cn, rowTable, movementDoc, header, rows, cashReceipt);
    } else {
      step = QStringLiteral("Deleting single record ...");
      // The row is matched by article, variants and quantity, so this mode has to be called while
      // the source row still holds the quantity it was added with. Of two equal rows, the one with
      // the lower SQZ goes and the other stays.
      auto match = db::Recordset::create();
      // A variant without value counts as the empty variant on both sides.
      match->Open(QStringLiteral("SELECT SQZ, NUMERO_DOC FROM ") + rowTable +
                      QStringLiteral(" WHERE NUMERO_DOC = ? AND CODICE = ? AND COALESCE(VAR, '') = "
                                     "COALESCE(?, '') AND COALESCE(VAR1, '') = COALESCE(?, '') AND "
                                     "QUANTITA = ? ORDER BY SQZ"),
                  cn, db::adOpenKeyset, db::adLockOptimistic,
                  {movementDoc, rows("CODICE").toString(), rows("VAR").toString(),
                   rows("VAR1").toString(), rows("QUANTITA").toDouble()});
      if (match->eof()) {
        // Nothing was written: a joined transaction goes on unmarked.
        if (tx->joined())
          tx->commit();
        else
          tx->rollback();
        // Shown after the scope has been closed, so a transaction begun here is not kept open
        // while the box waits.
        informNotFound(core::DizionMsg(460) + QLatin1Char(' ') + rows("CODICE").toString() +
                       QStringLiteral(" [") + core::DizionMsg(307) + QStringLiteral("]!"));
        return 0;
      }
      match->Delete();
      match->Close();
    }
    tx->commit();
    mov->Close();
    return 0;
  } catch (const std::exception& e) {
    // Declared outside the try block, tx is still open here; resetting it undoes the writes before
    // the error is reported with the step that failed.
    tx.reset();
    return core::MsgErroreSect(core::ErrObject::from(e),
                               QStringLiteral("Sect. MagazFiscal() - ") + step +
                                   QStringLiteral(" [") + QString::number(mode) + QLatin1Char(']'));
  }
}

// Sets fields only and does not call Update, so saving the header row is left to the caller.
bool ElabCausMag(db::Recordset& header, db::Recordset& causal) {
  return core::runProcedure(
      QStringLiteral("Sect. ElabCausMag()"),
      [&] {
        if (causal.bof() || causal.eof()) {
          ui::Dialogs::msgBox(core::DizionMsg(254), ui::vbOKOnly + ui::vbExclamation,
                              ui::Dialogs::programTitle());
          return false;
        }
        header("CODICE_CAUS") = causal("CODICE_CAUS").Value();
        // Emptied first, so a null description does not leave the text of the previous causal.
        header("DESC_CAUS") = QString();
        if (!causal("DESC_CAUS").isNull())
          header("DESC_CAUS") = causal("DESC_CAUS").toString().trimmed();
        header("TIPO_CAUS") = causal("TIPOLOGIA").Value();
        header("CLFR_CAUS") = causal("CLIENT_FORN").Value();
        header("CNT") = flagValue(causal("CNT").Value()) ? 1 : 0;
        return true;
      },
      false);
}

}  // namespace docengine
