/*
 * Turns the order shown in a window into another document, such as a delivery note, an invoice or
 * a job order. A table of targets says which documents each source kind can become; the user picks
 * one in a dialog, and run then does the work. It opens the catalogs first, then starts one
 * transaction in which it locks the order, finds or numbers the target, converts the rows, posts
 * invoices and adds reference rows. The Run object holds all the state between the steps, and its
 * release rolls back whatever was not committed.
 */
#include "orders/evasordini.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <stdexcept>

#include "accounting/frmCtFV.h"
#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "docengine/conversion.h"
#include "docengine/documents.h"
#include "docengine/fiscal.h"
#include "docengine/numbering.h"
#include "docengine/payments.h"
#include "docengine/schema.h"
#include "orders/evasrun.h"
#include "orders/frmPrdPO.h"
#include "pickers/fulfilmentdialog.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace orders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

using K = EvasTarget::Kind;
using N = EvasTarget::Numbering;

// A function-local static, so there is a single observer for all windows and runs, created at
// first use.
std::function<void(const QString&)>& evasStepObserver() {
  static std::function<void(const QString&)> observer;
  return observer;
}

// Turns masked input into the stored form: "15/03/2024" becomes "15032024", and a mask without
// digits becomes an empty string.
QString evasDigits(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c.isDigit()) out += c;
  return out;
}

// Refuses the run with a message. The EvasStop it throws is caught in run without a second box, so
// each refusal is shown just once.
[[noreturn]] void evasSay(int message) {
  ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation);
  throw EvasStop{};
}

db::RecordsetPtr evasOpen(const db::ConnectionPtr& cn, const QString& sql,
                          const QVariantList& params = {}) {
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic, params);
  return rs;
}

// The catalog of a data file of the company, attached to the run's connection.
QString evasCatalog(const QString& file) {
  // Opens the file only to learn the name of its database and closes it again. The caller attaches
  // that name to the run's own connection.
  db::ConnectionPtr reach;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + file, QString(), reach, none) !=
      0)
    throw EvasStop{};
  const QString catalog = reach->DefaultDatabase();
  reach->Close();
  return catalog;
}

}  // namespace

// A column the table lacks reads as a null value, which the numeric conversions turn into 0. Tests
// such as RUNDOC != 0 therefore also work on tables without that column.
QVariant evasValue(db::Recordset& rs, const QString& field) {
  return rs.fields().indexOf(field) >= 0 ? rs.field(field).Value() : QVariant();
}

// Writing to a column the table lacks does nothing, so one sequence of puts can fill the headers
// of all target kinds. A misspelt name goes unnoticed for the same reason.
void evasPut(db::Recordset& rs, const QString& field, const QVariant& value) {
  if (rs.fields().indexOf(field) >= 0) rs.field(field) = value;
}

bool evasBlank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// One row for each pair of source kind and dialog option, with the caption, target kind, catalog,
// table type and way of numbering. Option numbers may have gaps: source 4000 has no option 2, so
// that button is disabled. The list is static, which keeps the pointers returned by evasTarget
// valid.
const QList<EvasTarget>& evasTargets() {
  static const QList<EvasTarget> targets = {
      {5, 1, "Ordine Cliente", K::CustomerOrder, "MOVIMENT", "OC", false, 6, N::LastKey},
      {5, 2, "D D T", K::DeliveryNote, "BOLLE", "", true, 12, N::LastNumber},
      {5, 3, "Fattura Vendita", K::SalesInvoice, "FATTURE", "FV", true, 10, N::LastNumber},
      {5, 4, "Fattura Accomp.", K::AccompanyingInvoice, "FATTURE", "AC", true, 13, N::LastNumber},
      {5, 5, "Commessa Cliente", K::JobOrder, "COMMESSE", "tbCom", true, 3000, N::JobNumbering},
      {5, 6, "Scontrino Fiscale", K::CashReceipt, "FATTURE", "SC", true, 60, N::LastNumber},
      {5, 7, "Movimento Vendita", K::StockMovement, "MOVIMENT", "", true, 2, N::LastNumber},
      {5, 8, "Preventivo Produzione", K::ProductionQuote, "COMMESSE", "tbPrv", true, 3001,
       N::JobNumbering},
      {6, 1, "D D T", K::DeliveryNote, "BOLLE", "", true, 12, N::LastNumber},
      {6, 2, "Fattura Vendita", K::SalesInvoice, "FATTURE", "FV", true, 10, N::LastNumber},
      {6, 3, "Movimento Vendita", K::StockMovement, "MOVIMENT", "", true, 2, N::LastNumber},
      {6, 4, "Fattura Accomp.", K::AccompanyingInvoice, "FATTURE", "AC", true, 13, N::LastNumber},
      {6, 5, "Commessa Cliente", K::JobOrder, "COMMESSE", "tbCom", true, 3000, N::JobNumbering},
      {6, 6, "Scontrino Fiscale", K::CashReceipt, "FATTURE", "SC", true, 60, N::LastNumber},
      {7, 1, "Movimento Acquisto", K::StockMovement, "MOVIMENT", "", true, 2, N::LastNumber},
      {7, 2, "Fattura Acquisto", K::PurchaseInvoice, "FATTURE", "FA", true, 11, N::LastNumber},
      {7, 3, "D D T di Carico", K::ReceivingNote, "BOLLE", "Car", true, 8, N::LastNumber},
      {4000, 1, "Ordine Fornitore", K::SupplierOrder, "MOVIMENT", "OF", false, 7, N::LastKey},
      {4000, 3, "D D T di Carico", K::ReceivingNote, "BOLLE", "Car", true, 8, N::LastNumber},
  };
  return targets;
}

// Null when the pair is not in the table, as for (4000, 2) or for option 0, which run uses when no
// button is checked.
const EvasTarget* evasTarget(int vrf, int option) {
  for (const EvasTarget& t : evasTargets())
    if (t.source == vrf && t.option == option) return &t;
  return nullptr;
}

EvasOrdini::EvasOrdini(frmPrdPO& window) : w_(window) {}
EvasOrdini::~EvasOrdini() = default;

const QString& EvasOrdini::stepText() const { return step_; }

// Replaces the observer for every instance. An empty function switches it off, because setStep
// tests it before calling.
void EvasOrdini::setStepObserver(std::function<void(const QString&)> observer) {
  evasStepObserver() = std::move(observer);
}

// The text is more than progress display: after an exception, run uses the last step as the
// section name of the error box.
void EvasOrdini::Run::setStep(const QString& text) {
  step = text;
  if (evasStepObserver()) evasStepObserver()(text);
}

// Covers the ways out of run that have no release of their own, such as a cancelled dialog.
EvasOrdini::Run::~Run() { releaseAll(); }

void EvasOrdini::Run::releaseAll() {
  // A transaction still open is rolled back: nothing of the run stays written. By stage: the
  // posting engine, the counterparties, the conversion engine, the accounting causal, the
  // target, the dialog.
  evasRelease(tx, {&order, &tgtHead, &tgtRows, &found},
              [this] {
                // Both engines go after the recordsets and before the connections, since they
                // worked on the recordsets of this run.
                journal.reset();
                engine.reset();
              },
              {&cn, &customers, &contab, &target, &causals});
  // evas points into the dialog, so it is cleared before the dialog is destroyed.
  evas = nullptr;
  dialog.reset();
  stage = 0;
}

// Everything up to the dialog's confirmation only reads, and a cancel returns from there. After it
// the window's edits are saved, the catalogs opened and the transaction started. EvasStop ends the
// run quietly, and any other exception shows an error box; both leave committed false, and the
// release undoes the transaction. The part after the catch blocks runs for success and failure
// alike and brings the window up to date.
void EvasOrdini::run() {
  Run r(w_, step_);
  frmPrdPO& w = w_;
  const core::Session& s = core::session();
  r.setStep(QStringLiteral("Starting ..."));
  const db::RecordsetPtr mov = w.DatMov->recordset();
  // Set only once commit has returned. It decides whether the rows are read again and whether the
  // closing message appears.
  bool committed = false;
  bool windowLock = false;
  try {
    // 1 and 2.
    if (!w.hasDocument()) evasSay(5);
    // An early refusal before the dialog is shown. The same test is made again inside the
    // transaction, where the answer can no longer change.
    if (evasValue(*mov, QStringLiteral("RUNDOC")).toInt() != 0) evasSay(67);
    // From here on vrf is set, and the end of the run takes a vrf of 0 to mean that nothing was
    // begun.
    r.vrf = w.kind().vrf;
    r.orderKey = evasValue(*mov, QStringLiteral("NUMERO_DOC")).toLongLong();

    // 3. The dialog and its causal list.
    r.dialog.reset(core::createForm(QStringLiteral("frmEvas")));
    r.evas = dynamic_cast<pickers::FulfilmentDialog*>(r.dialog.get());
    if (!r.evas) return;
    r.stage = 1;
    pickers::FulfilmentDialog& d = *r.evas;
    const bool customer = r.vrf == 5 || r.vrf == 6;
    {
      db::RecordsetPtr rs;
      // Lists the causals of type "S" for customer sources and "C" for supplier ones. The
      // connection stays open in r.causals, because fillHeader reads descriptions and the default
      // causal through it.
      if (core::ApriDBAdo(r.dialog.get(), d.DatCaus(), s.PathAltro + QStringLiteral("VARIE.mdf"),
                          QStringLiteral("SELECT * FROM tbCausaliMg WHERE TIPOLOGIA = '") +
                              (customer ? QStringLiteral("S") : QStringLiteral("C")) +
                              QStringLiteral("'"),
                          r.causals, rs) != 0)
        throw EvasStop{};
    }
    // 4. The job-order targets only where their catalog exists.
    bool jobs = false;
    if (customer) {
      // The text works both ways: it goes in with "-" in front, and a "+" in its place afterwards
      // is taken to mean that the catalog is there.
      QString catalog = QStringLiteral("-COMMESSE");
      db::ConnectionPtr command;
      if (core::S10_ConnettiDBs(catalog, s.PathDitta + QStringLiteral("COMMESSE"), command,
                                false) != 0)
        throw EvasStop{};
      jobs = catalog.startsWith(QLatin1Char('+'));
    }
    // 5 and 6.
    r.dialog->setWindowTitle(core::DizionMsg(1278));
    d.Label1()->setText(QStringLiteral("Evasione Documento?"));
    for (int n = 1; n <= 8; ++n) {
      const EvasTarget* t = evasTarget(r.vrf, n);
      // Options without a target show dots and are disabled. A job target is also disabled when
      // its catalog was not found.
      d.Opt(n)->setText(t ? QString::fromUtf8(t->caption) : QStringLiteral("....."));
      const bool job = t && (t->kind == K::JobOrder || t->kind == K::ProductionQuote);
      d.Opt(n)->setEnabled(t != nullptr && (!job || jobs));
    }
    if (r.vrf == 6) d.Opt(5)->setToolTip(QStringLiteral("(Non evade Mov.to + Non movimenta Mag.)"));
    const QVariant qtaProd = evasValue(*mov, QStringLiteral("QTAPROD"));
    // A partial quantity makes sense only for source kind 6 with more than one piece to produce.
    // Whether the box is enabled is also what step 6 tests later, so this state has to last until
    // then.
    const bool productQuantity = r.vrf == 6 && !qtaProd.isNull() && qtaProd.toDouble() > 1;
    d.MaskEdBox1()->setEnabled(productQuantity);
    if (productQuantity) {
      if (auto* label = r.dialog->findChild<QLabel*>(QStringLiteral("Label2")))
        label->setEnabled(true);
      d.MaskEdBox1()->setText(core::CStrNum(qtaProd.toDouble()));
    }
    // 7.
    if (r.vrf == 6 || r.vrf == 7 || r.vrf == 4000) {
      // Proposes a reference row for each reference the order has. The user can still clear the
      // box; step 8 writes rows only for the boxes left checked.
      if (!evasBlank(evasValue(*mov, QStringLiteral("RIFVSOFF")))) d.Check(2)->setChecked(true);
      if (!evasBlank(evasValue(*mov, QStringLiteral("RIFVSDDT")))) d.Check(5)->setChecked(true);
      d.CheckLog()->setEnabled(true);
    }
    // 8 and 9.
    d.MaskEdBox16()->setText(docengine::maskedDate(s.DataLogin));
    // The dialog confirms by changing this text. If it is the same after exec, the user cancelled
    // and the run returns with nothing written.
    const QString code = w.vrf->text();
    d.vrf()->setText(code);
    ui::restorePointer();
    r.dialog->exec();
    if (d.vrf()->text() != code) return;

    // 10 to 13. The order as the window shows it, saved first.
    ui::Hourglass busy;
    r.setStep(QStringLiteral("Lock record ..."));
    // With the rows tab in front, an edit still open in the grid is dealt with first, so that the
    // conversion sees the values on screen.
    if (w.SSTab1->Tab() == 1) core::VerifGridEdt(w.DatMovv, w.GridMovv);
    // A pending edit of the header is saved only if the window got its lock. The result also
    // decides how the transaction gets hold of the order below.
    windowLock = w.RecBloccato() != 0;
    if (windowLock && mov->EditMode() != db::adEditNone) mov->Update();
    if (w.Check2->isChecked()) w.CalcolaDoc();

    // 15 and 16. The target.
    r.causalChosen = d.DBCombo1()->isEnabled() && !d.DBCombo1()->currentText().trimmed().isEmpty();
    int option = 0;
    // The first checked option wins. With none checked option stays 0, evasTarget gives null and
    // the run stops.
    for (int n = 1; n <= 8 && option == 0; ++n)
      if (d.Opt(n)->isChecked()) option = n;
    r.t = evasTarget(r.vrf, option);
    if (!r.t) throw EvasStop{};
    const EvasTarget& t = *r.t;
    ui::Tool& books = d.ActiveBarPrc()->band(core::kBand)->at(QStringLiteral("Bollettari"));
    if (t.kind == K::DeliveryNote && books.visible()) {
      // The book is taken from the first two characters: "12 ..." gives "12", while "1 ..." gives
      // "1", which is then cleared because the first book goes by an empty name.
      r.book = books.text().left(2).trimmed();
      if (r.book == QLatin1String("1")) r.book.clear();
    }
    r.cash = t.kind == K::CashReceipt;
    r.yy = s.AnnoSuff.trimmed();
    // The table names depend on the year suffix and, for delivery notes, on the book. The orders,
    // invoices and cash receipts share the default branch, where the target's type tells their
    // tables apart.
    switch (t.kind) {
      case K::DeliveryNote:
        r.headTable = docengine::deliveryNoteTable(r.book, r.yy);
        r.rowsTable = docengine::deliveryNoteRowTable(r.book, r.yy);
        break;
      case K::ReceivingNote:
        r.headTable = docengine::receivingNoteTable(r.yy);
        r.rowsTable = docengine::receivingNoteRowTable(r.yy);
        break;
      case K::StockMovement:
        r.headTable = docengine::movementTable(r.yy);
        r.rowsTable = docengine::movementRowTable(r.yy);
        break;
      case K::JobOrder:
        r.headTable = db::sql::tableName(QStringLiteral("tbCom"), r.yy);
        r.rowsTable = db::sql::tableName(QStringLiteral("tbComm"), r.yy);
        break;
      case K::ProductionQuote:
        r.headTable = db::sql::tableName(QStringLiteral("tbPrv"), r.yy);
        r.rowsTable = db::sql::tableName(QStringLiteral("tbPrvv"), r.yy);
        break;
      default:
        r.headTable = docengine::docTable(t.type, r.yy);
        r.rowsTable = docengine::docRowTable(t.type, r.yy);
    }
    r.date = evasDigits(d.MaskEdBox16()->text());
    r.regDate = evasDigits(d.MaskEdBox2()->text());
    const bool lastDocument = d.Check(3)->isChecked();
    const qlonglong chosenNumber = core::leadingNumber(d.MaskEdBox19()->text().trimmed());
    const QString chosenSeries = d.MaskEdBox18()->text().trimmed();
    // A run adds to an existing document when the last one is asked for or a number is typed. If
    // both are given, the last document wins.
    r.existing = lastDocument || chosenNumber > 0;

    // 19 to 21. The catalogs of the run.
    r.setStep(QStringLiteral("Open db(s) ..."));
    {
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr,
                          s.PathDitta + QLatin1String(t.database) + QStringLiteral(".mdf"),
                          QString(), r.target, none) != 0)
        throw EvasStop{};
      r.stage = 2;
    }
    // The tables are made sure of before the transaction starts, since the run's connection then
    // uses them by name.
    if (t.kind == K::DeliveryNote) {
      docengine::ensureDeliveryNoteTables(*r.target, r.book, r.yy);
    } else {
      db::schema::ensureTable(*r.target, r.headTable);
      db::schema::ensureTable(*r.target, r.rowsTable);
    }
    // Needed at this point only to look up the document type for the two kinds of sales invoice.
    // The purchase invoice gets its causal 2 later, from fillHeader or from the branch for
    // existing targets.
    r.accCausal = t.kind == K::SalesInvoice ? 1 : t.kind == K::AccompanyingInvoice ? 8 : 0;
    if (r.accCausal != 0) {
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CONTAB.mdf"), QString(),
                          r.contab, none) != 0)
        throw EvasStop{};
      r.stage = 3;
      QSqlQuery q = r.contab->exec(QStringLiteral("SELECT TIPODOC FROM tbCaus WHERE NUMERO = ?"),
                                   {r.accCausal});
      // Without a matching row docType stays null, and fillHeader then leaves TIPODOC alone.
      if (q.next()) r.docType = q.value(0);
    }
    r.engine = std::make_unique<docengine::ConversionEngine>();
    r.stage = 4;
    if (r.engine->ApriSeekA(QString(), QString(), 0, nullptr) != 0) throw EvasStop{};
    {
      // The catalog the conversion reads its materials in, reached before the run's write lock.
      db::RecordsetPtr none;
      if (r.engine->openMaterials(QString(), none) != 0) throw EvasStop{};
    }
    // Only these invoices reach evasPost. A cash receipt lies in the same catalog but is not
    // posted.
    const bool accounted =
        ((t.kind == K::SalesInvoice || t.kind == K::AccompanyingInvoice) && customer) ||
        (t.kind == K::PurchaseInvoice && r.vrf == 7);
    r.posting = accounted && s.PNota;
    // The order of the list matters: index 0 is the catalog of the order, 1 that of the target and
    // 2 that of the counterparties, and the code below uses 0 and 2 by position. Further catalogs
    // may only be added after these.
    QStringList catalogs{w.DatMovv->recordset()->ActiveConnection()->DefaultDatabase(),
                         r.target->DefaultDatabase(), evasCatalog(QStringLiteral("CLIENTI.mdf"))};
    r.stage = 41;
    if (s.FiscMg && s.CnFiscMg) catalogs << s.CnFiscMg->DefaultDatabase();
    if (accounted)
      for (const char* file : {"ANNI.mdf", "CONTABPN.mdf", "CONTAB.mdf"})
        catalogs << evasCatalog(QLatin1String(file));
    const bool sheets = t.kind == K::JobOrder && d.Check(888)->isChecked();
    if (sheets) catalogs << evasCatalog(QStringLiteral("PRODUZ.mdf"));
    // From here all writes go through this one connection, so the order, the target and the
    // accounts are committed or undone together.
    r.cn = evasConnection(r.engine->DatSeekA->ConnectionString(), catalogs);
    auto on = [&](const QString& catalog, const QString& table) {
      return db::TransactionScope::tableOn(*r.cn, catalog, table);
    };
    r.tgtCatalog = r.target->DefaultDatabase();
    r.tHead = on(r.tgtCatalog, r.headTable);
    r.tRows = on(r.tgtCatalog, r.rowsTable);
    r.tOrder = on(catalogs[0], QStringLiteral("tbMov") + w.SpcTB);
    r.tOrderRows = on(catalogs[0], QStringLiteral("tbMovv") + w.SpcTB);
    r.tCustomers =
        on(catalogs[2], customer ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori"));
    const QString fiscalCatalog =
        s.FiscMg && s.CnFiscMg ? s.CnFiscMg->DefaultDatabase() : QString();

    // The one transaction of the run; the order header held by it (14).
    core::lockRegistryFor(r.cn);
    r.tx = std::make_unique<db::TransactionScope>(r.cn);
    // When the window already holds the order, its lock is handed over to the transaction; asking
    // for a second one would run into the window's own. Otherwise the order is locked by its key.
    if (windowLock) {
      if (core::takeOverForTransaction(mov, r.cn) != 0) throw EvasStop{};
    } else if (core::lockKeysForTransaction(r.cn, r.tOrder, {r.orderKey}) != 0) {
      throw EvasStop{};
    }
    // Read again under the lock, because the window's copy may be out of date. All later values of
    // the order come from this recordset.
    r.order = evasOpen(r.cn, QStringLiteral("SELECT * FROM ") + r.tOrder + " WHERE NUMERO_DOC = ?",
                       {r.orderKey});
    if (r.order->eof()) evasSay(5);
    // Another workstation fulfilled the order meanwhile.
    if (evasValue(*r.order, QStringLiteral("RUNDOC")).toInt() != 0) evasSay(67);

    // 17 and 18. The last target, or the one chosen.
    const bool byKey = t.kind == K::CustomerOrder || t.kind == K::SupplierOrder;
    // "Last" means a different thing for each numbering: the highest number and series, for cash
    // receipts the latest date, and for orders and job targets the highest record key.
    QString order = QStringLiteral("NUMERO DESC, NUMEROBIS DESC");
    if (r.cash) order = docengine::dateSql(QStringLiteral("DATA")) + " DESC, NUMERO DESC";
    if (byKey || t.numbering == N::JobNumbering) order = QStringLiteral("NUMERO_DOC DESC");
    auto openLast = [&] {
      r.found = evasOpen(
          r.cn, QStringLiteral("SELECT * FROM ") + r.tHead + " ORDER BY " + order + " LIMIT 1");
    };
    // Matches no row: this recordset only takes the new rows of the conversion and of step 8.
    r.tgtRows = evasOpen(r.cn, QStringLiteral("SELECT * FROM ") + r.tRows + " WHERE 1 = 0");

    if (r.existing) {
      // 22. An existing target that fits the order.
      if (chosenNumber > 0 && !lastDocument) {
        // Orders are looked up by record key, the others by number. The series takes part in the
        // search except for cash receipts.
        r.found = evasChosenTarget(r.cn, r.tHead,
                                   byKey ? QStringLiteral("NUMERO_DOC") : QStringLiteral("NUMERO"),
                                   chosenNumber, !r.cash, chosenSeries);
      } else {
        openLast();
      }
      db::Recordset& f = *r.found;
      if (f.eof()) evasSay(68);
      // The existing document has to belong to the order's counterparty. A cash receipt is exempt
      // from the comparison.
      if (!r.cash && evasValue(f, QStringLiteral("CODICE_CF")).toLongLong() !=
                         evasValue(*r.order, QStringLiteral("CODICE_CF")).toLongLong())
        evasSay(68);
      // A target that has itself been processed cannot take more rows, except for a purchase
      // invoice made from source kind 7.
      if (!(t.kind == K::PurchaseInvoice && r.vrf == 7) &&
          evasValue(f, QStringLiteral("RUNDOC")).toInt() != 0)
        evasSay(68);
      if (d.DBCombo1()->isEnabled()) {
        db::RecordsetPtr chosen = d.DatCaus()->recordset();
        // With no current row in the list causal is null and counts as 0, so only a target whose
        // causal is 0 or null fits.
        const QVariant causal = chosen && !chosen->eof() && !chosen->bof()
                                    ? evasValue(*chosen, QStringLiteral("CODICE_CAUS"))
                                    : QVariant();
        if (evasValue(f, QStringLiteral("CODICE_CAUS")).toLongLong() != causal.toLongLong())
          evasSay(68);
      }
      r.tgtDoc = evasValue(f, QStringLiteral("NUMERO_DOC")).toLongLong();
      // The number shown is the target's own.
      r.number = t.numbering == N::JobNumbering
                     ? r.tgtDoc
                     : core::leadingNumber(evasValue(f, QStringLiteral("NUMERO")).toString());
      // fillHeader is not called for an existing target, so the posting causal and kind it would
      // have set are chosen here.
      if (t.kind == K::AccompanyingInvoice) {
        r.accCausal = 8;
        r.accKind = QStringLiteral("13");
      } else if (t.kind == K::PurchaseInvoice) {
        r.accCausal = 2;
        r.accKind = QStringLiteral("11");
      } else {
        r.accCausal = 1;
        r.accKind = QStringLiteral("10");
      }
    } else {
      // 23. A new target: numbered inside the run under the numbering lock of its table where
      // its numbers are fiscal. The other documents are numbered after the last one, read
      // under the numbering row of their table held to the end of the run: a second
      // workstation waits for this one's commit and numbers after its document.
      const bool fiscal = t.kind == K::DeliveryNote || t.kind == K::SalesInvoice ||
                          t.kind == K::AccompanyingInvoice;
      if (!fiscal) docengine::holdNumberRow(r.cn, r.tHead, r.yy);
      QString fiscalSeries;
      if (fiscal) {
        // extra goes in as the name of the series column and is read back as the series that
        // belongs to the number. The other documents take their series from the last one instead.
        QString key = QStringLiteral("NUMERO"), extra = QStringLiteral("NUMEROBIS"), none;
        int packages = 0;
        r.number = docengine::RifRec00(r.cn, r.tHead, key, extra, packages, none, 0, 0);
        if (r.number <= 0) throw EvasStop{};
        fiscalSeries = extra;
      }
      openLast();
      db::Recordset& f = *r.found;
      const bool empty = f.eof();
      const bool dated = r.cash ||
                         (r.vrf == 5 && (t.kind == K::DeliveryNote || t.kind == K::SalesInvoice ||
                                         t.kind == K::AccompanyingInvoice)) ||
                         (r.vrf == 6 && t.kind != K::StockMovement);
      if (dated && !empty) {
        // A new document may not be dated before the last one: with the last on 15 March, 14 March
        // is refused and 15 March passes. If either date cannot be read, the test is left out.
        const QDate last = docengine::documentDate(evasValue(f, QStringLiteral("DATA")).toString());
        const QDate date = docengine::documentDate(r.date);
        if (last.isValid() && date.isValid() && date < last) evasSay(69);
      }
      if (!fiscal) {
        // The first document of a table gets 1, and a last number of 41 gives 42. Should the last
        // value be negative, the result is raised to 1.
        if (empty)
          r.number = 1;
        else if (byKey || t.numbering == N::JobNumbering)
          r.number = evasValue(f, QStringLiteral("NUMERO_DOC")).toLongLong() + 1;
        else
          r.number = core::leadingNumber(evasValue(f, QStringLiteral("NUMERO")).toString()) + 1;
        if (r.number <= 0) r.number = 1;
      }
      if (!r.cash) {
        // An empty table gives no series. For customer sources a NumeroBis set in the session
        // takes precedence over both the fiscal series and the last document's.
        const QVariant last = empty ? QVariant() : evasValue(f, QStringLiteral("NUMEROBIS"));
        r.series = fiscal ? fiscalSeries : (last.isNull() ? QString() : last.toString().trimmed());
        if (customer && !s.NumeroBis.trimmed().isEmpty()) r.series = s.NumeroBis.trimmed();
      }
      // Past the numbers the target's windows gave out to records not yet saved.
      if (!fiscal && !r.jobKind())
        r.number = docengine::passNumbersGivenOut(r.cn, r.tHead, r.series, r.number);
      r.setStep(QStringLiteral("Create document ..."));
      r.tgtHead = evasOpen(r.cn, QStringLiteral("SELECT * FROM ") + r.tHead + " WHERE 1 = 0");
      r.tgtHead->AddNew();
      // Has to come before fillHeader, which takes the month of the cumulative receipts from DATA.
      evasPut(*r.tgtHead, QStringLiteral("DATA"), r.date);
      r.fillHeader();
      r.tgtHead->Close();
    }
    r.found->Close();
    // New and existing targets come together here: both are opened by key, and the rest of the run
    // no longer depends on which it was, except where it tests existing.
    r.tgtHead = evasOpen(r.cn, QStringLiteral("SELECT * FROM ") + r.tHead + " WHERE NUMERO_DOC = ?",
                         {r.tgtDoc});
    db::Recordset& h = *r.tgtHead;

    // The fiscal-warehouse mirror of a new document.
    if (!r.existing && !fiscalCatalog.isEmpty()) {
      int fiscalCausal = 0;
      if (customer && (t.kind == K::DeliveryNote || t.kind == K::SalesInvoice ||
                       t.kind == K::AccompanyingInvoice || r.cash))
        fiscalCausal = 5;
      if (!customer && (t.kind == K::PurchaseInvoice || t.kind == K::ReceivingNote))
        fiscalCausal = 3;
      // For the BOLLE targets the causal stored in the header replaces the fixed 5 or 3, because
      // the user may have chosen another one in the dialog.
      if (QLatin1String(t.database) == QLatin1String("BOLLE"))
        fiscalCausal = int(evasValue(h, QStringLiteral("CODICE_CAUS")).toLongLong());
      QString key = docengine::documentRef(
          QString::number(t.type), evasValue(h, QStringLiteral("NUMERO")).toLongLong(),
          evasValue(h, QStringLiteral("NUMEROBIS")).toString().trimmed(),
          evasValue(h, QStringLiteral("DATA")).toString());
      if (docengine::MagazFiscal(docengine::kFiscalCreate, fiscalCausal, r.causalDescription,
                                 evasValue(h, QStringLiteral("TIPO_CAUS")).toString(),
                                 evasValue(h, QStringLiteral("CLFR_CAUS")).toString(), true, key, h,
                                 *r.tgtRows, {r.cn, fiscalCatalog}) != 0)
        throw EvasStop{};
    }

    // 16.123, 2. The target held for the run (a stock movement is not).
    r.setStep(QStringLiteral("Other operations ..."));
    // The test is by catalog, so customer and supplier orders, which also lie in MOVIMENT, are
    // left out along with stock movements.
    if (QLatin1String(t.database) != QLatin1String("MOVIMENT") &&
        core::lockForTransaction(r.tgtHead, QStringLiteral("CODICE_CF")) != 0)
      throw EvasStop{};
    // 3. Last sale prices for the target's customer.
    if (customer && !r.cash && evasValue(h, QStringLiteral("ULTVEND")).toInt() != 0)
      r.engine->vrf7 = evasValue(h, QStringLiteral("CODICE_CF")).toString();
    db::Recordset& o = *r.order;
    // Changes to the order are collected here and written in one UPDATE after step 6, so the
    // locked row is touched only once.
    QVariantMap& writes = r.orderWrites;
    // 4. The reference of the target in the order's notes, at most 50 characters.
    if (!r.cash && d.Check(4)->isChecked()) {
      const QVariant n = r.jobKind() ? evasValue(h, QStringLiteral("NUMERO_DOC"))
                                     : evasValue(h, QStringLiteral("NUMERO"));
      QString text = evasValue(o, QStringLiteral("NOTE")).toString().trimmed() +
                     (r.existing || r.refMessage == 0 ? QString() : core::DizionMsg(r.refMessage)) +
                     QString::number(n.isNull() ? 0 : n.toLongLong()) + QLatin1Char('-');
      // Drops the oldest entry, up to and including its "-", when the text gets longer than 50.
      // The search always succeeds, as the text ends in "-". Only one entry is removed, so
      // left(50) still cuts what remains too long.
      if (text.size() > 50) text = text.mid(text.indexOf(QLatin1Char('-')) + 1);
      writes.insert(QStringLiteral("NOTE"), text.left(50));
    }
    // 5.
    if (!r.cash) {
      const QString bis = evasValue(h, QStringLiteral("NUMEROBIS")).toString().trimmed();
      if (!bis.isEmpty()) writes.insert(QStringLiteral("NUMEROBIS"), bis);
      // The supplier order's own -1 becomes 9 once the order is fulfilled as source kind 7. The
      // next case does the opposite and sets -1 with type "X".
      if (r.vrf == 7 && evasValue(o, QStringLiteral("CODICE_CAUS")).toInt() == -1)
        writes.insert(QStringLiteral("CODICE_CAUS"), 9);
      if (r.vrf == 4000 && t.kind == K::SupplierOrder) {
        writes.insert(QStringLiteral("CODICE_CAUS"), -1);
        writes.insert(QStringLiteral("TIPO_CAUS"), QStringLiteral("X"));
      }
    }
    // 6. The rows.
    r.setStep(QStringLiteral("Moviment store ..."));
    if (!r.cash && d.MaskEdBox1()->isEnabled()) {
      const double made = core::CDblNum(d.MaskEdBox1()->text(), nullptr);
      const double whole = evasValue(o, QStringLiteral("QTAPROD")).toDouble();
      // Guards the division below; an order without a quantity to produce keeps its rows
      // unchanged.
      if (whole > 0) {
        // The shares are gathered first and written after the block has ended the query, so no row
        // is updated while the same table is still being read.
        QList<std::pair<QVariant, double>> partial;
        {
          QSqlQuery q = r.cn->exec(QStringLiteral("SELECT SQZ, QUANTITA FROM ") + r.tOrderRows +
                                       QStringLiteral(" WHERE NUMERO_DOC = ? AND QUANTITA > 0"),
                                   {r.orderKey});
          while (q.next()) {
            const double quantity = q.value(1).toDouble();
            // Each row takes part in proportion: making 4 of 10 pieces with a row quantity of 25
            // gives 4 * 25 / 10 = 10 in QUANTITA1. When the whole quantity is made, the share
            // equals the row and nothing is written.
            const double share = made * quantity / whole;
            if (share != quantity) partial << std::pair{q.value(0), share};
          }
        }
        for (const auto& [sqz, share] : partial)
          core::writeLockedRows(r.cn, r.tOrderRows, QStringLiteral("SQZ = ?"), {sqz}, [&] {
            r.cn->Execute(QStringLiteral("UPDATE ") + r.tOrderRows +
                              QStringLiteral(" SET QUANTITA1 = ? WHERE SQZ = ?"),
                          {share, sqz});
          });
        // The order keeps what is still to be made: 10 less 4 leaves 6.
        writes.insert(QStringLiteral("QTAPROD"), whole - made);
      }
    }
    if (!writes.isEmpty()) {
      QString sets;
      QVariantList params;
      // Names and values are added in the same pass, so each "?" meets its own value, and the
      // order key for the WHERE clause has to come last.
      for (auto it = writes.constBegin(); it != writes.constEnd(); ++it) {
        sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + it.key() + " = ?";
        params << it.value();
      }
      params << r.orderKey;
      core::writeLockedRows(r.cn, r.tOrder, QStringLiteral("NUMERO_DOC = ?"), {r.orderKey}, [&] {
        r.cn->Execute(QStringLiteral("UPDATE ") + r.tOrder + " SET " + sets +
                          QStringLiteral(" WHERE NUMERO_DOC = ?"),
                      params);
      });
      // The conversion reads the order's causal from the window's record.
      for (const char* f : {"CODICE_CAUS", "TIPO_CAUS"})
        if (writes.contains(QLatin1String(f)))
          evasPut(*mov, QLatin1String(f), writes.value(QLatin1String(f)));
    }
    // The later tests override the earlier ones: for a job order, box 888 (105) wins over box 8
    // (500), and that over source kind 6 (102). Mode 500 creates the job order without converting
    // any rows.
    int mode = r.cash ? 9 : 2;
    if (t.kind == K::JobOrder) {
      if (r.vrf == 6) mode = 102;
      if (d.Check(8)->isChecked()) mode = 500;
      if (d.Check(888)->isChecked()) mode = 105;
    }
    if (mode != 500) {
      pickers::SelectionDocument* document = w.selectionDocument();
      docengine::ConversionSource* source = document;
      // The header is saved before and after the conversion, so that neither the conversion nor
      // the posting starts with an edit still pending.
      if (r.tgtHead->EditMode() != db::adEditNone) r.tgtHead->Update();
      if (r.engine->MovInvv(mode, source, r.target, r.tgtHead, r.tgtRows, r.rowsTable, nullptr, 1,
                            0, QString::number(t.type), d.Check(6)->isChecked() ? 1 : 0,
                            d.Check(88)->isChecked() ? 1 : 0,
                            d.CheckLog()->isChecked() ? 1 : 0) != 0)
        throw EvasStop{};
      if (r.tgtHead->EditMode() != db::adEditNone) r.tgtHead->Update();
    }

    // 7. The invoice posted to the journal with its payment schedule.
    if (accounted) {
      r.setStep(QStringLiteral("Finantial accounting ..."));
      r.journal = std::make_unique<accounting::frmCtFV>();
      r.stage = 5;
      // Reads the header again after the conversion, because evasPost takes its totals from this
      // record.
      r.tgtHead->Resync();
      const bool purchase = r.accKind == QLatin1String("11");
      EvasPosting p;
      p.journal = r.journal.get();
      p.head = r.tgtHead;
      p.cn = r.cn;
      p.rows = r.tRows;
      p.doc = r.tgtDoc;
      p.causal = r.accCausal;
      p.kind = r.accKind;
      // The journal entry is made only for a new invoice. Adding to an existing one still runs the
      // completion, and the schedule too, unless the setting for sales or purchases turns it off.
      p.entry = !r.existing && s.PNota;
      p.schedule = !((!purchase && s.NoScPgCl) || (purchase && s.NoScPgFr));
      p.complete = s.PNota;
      p.purchase = purchase;
      p.extraColumns = QStringLiteral(", RIFOCF");
      evasPost(p);
    }

    // 8. The reference rows asked for, the order's reference first.
    for (int n : {2, 5}) {
      QCheckBox* box = d.Check(n);
      if (!box->isChecked()) continue;
      db::Recordset& row = *r.tgtRows;
      row.AddNew();
      evasPut(row, QStringLiteral("NUMERO_DOC"), r.tgtDoc);
      evasPut(row, QStringLiteral("NUMERO"), 0);
      // The whole text fits its column.
      const QString reference =
          evasValue(o, n == 2 ? QStringLiteral("RIFVSOFF") : QStringLiteral("RIFVSDDT"))
              .toString()
              .trimmed();
      // Label and reference together are held to 50 characters: a label of 20 and the space leave
      // 29 for the reference, and its end is cut.
      evasPut(row, QStringLiteral("DESCRIZION"),
              QString(box->text().left(50) + QLatin1Char(' ') + reference).left(50));
      box->setChecked(false);
      evasPut(row, QStringLiteral("UNITA_MIS1"), QString());
      evasPut(row, QStringLiteral("CODICE_IVA"), evasValue(o, QStringLiteral("PERC_IVA")));
      evasPut(row, QStringLiteral("ALIQCOD"), evasValue(o, QStringLiteral("ALIQCOD")));
      evasPut(row, QStringLiteral("PERC_IND"), evasValue(o, QStringLiteral("PERC_IND")));
      // Links the descriptive row to its order by record key, as the row has no article or
      // quantity to tell where it came from.
      evasPut(row, QStringLiteral("RIFOCF"), r.orderKey);
      row.Update();
    }
    // Up to here the transaction can undo what it wrote. Later steps only refresh the window and
    // report, so a failure there leaves the document in place.
    r.tx->commit();
    committed = true;
  } catch (const EvasStop&) {
  } catch (const std::exception& e) {
    // The release comes before the message box, so the locks are not held while the box waits for
    // the user.
    const QString section = QStringLiteral("Sect. ") + r.step;
    r.releaseAll();
    core::MsgErroreSect(core::ErrObject::from(e), section);
  }
  // 11. The end of the run: the transaction's locks end with it, the window's stays with the
  // window; everything the run created is released.
  r.releaseAll();
  ui::restorePointer();
  // The run was refused before it read the window's document, so there is nothing to refresh.
  if (r.vrf == 0) return;
  // The window's record shows what was saved.
  try {
    // Step 6 may have put CODICE_CAUS and TIPO_CAUS into this record without saving them. That
    // edit is cancelled first, and Resync then fetches what the database really holds.
    if (mov && mov->isOpen() && !mov->eof() && !mov->bof()) {
      if (mov->EditMode() != db::adEditNone) mov->CancelUpdate();
      mov->Resync();
      w.DatMov->setRecordset(mov);
      if (committed && w.DatMovv->recordset()) w.DatMovv->recordset()->Requery();
    }
  } catch (const std::exception&) {
  }
  if (!committed) return;
  // 9 and 10.
  ui::Dialogs::msgBox(core::DizionMsg(43) + QStringLiteral("\n\n") + core::DizionMsg(970) +
                          QString::number(r.number) + QLatin1Char(']'),
                      ui::vbInformation);
  // Reached only after a committed run. With this box checked, the window leaves the fulfilled
  // order and forgets its place in the list.
  if (w.CheckEvs->isChecked()) {
    w.OnOff(false);
    w.card_->clearBookmark();
  }
}

}  // namespace orders
