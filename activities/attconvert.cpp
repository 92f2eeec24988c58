// The conversion of the card's report into a delivery note or a sales invoice ("Run",
// EvasAttivita): the choices asked in the fulfilment dialog "frmEvas", the target's head (new,
// numbered after the table's last document, or an existing one of the same customer and
// terms), its reference rows, the report's rows converted with their stock effects by the
// conversion engine, the report's hours as a labour row, the head's totals from its rows, an
// invoice's payment schedule and its posting to the journal, and the report's marks. The
// whole conversion is one transaction on one connection (ARTICOLI with the catalogs of the
// report, the target, the customers and, for an invoice, the open items' and the journal's
// attached), which the engine and the posting join: either all of it is committed, or nothing
// is and the report stays convertible.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <memory>
#include <stdexcept>

#include "accounting/frmCtFV.h"
#include "accounting/invoiceclosing.h"
#include "activities/frmCCAtt.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/designedwindow.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "docengine/activitylabour.h"
#include "docengine/carriers.h"
#include "docengine/conversion.h"
#include "docengine/fiscal.h"
#include "docengine/numbering.h"
#include "docengine/prices.h"
#include "docengine/recorddata.h"
#include "pickers/fulfilmentdialog.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace activities {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// A stop of the run after its message was shown: nothing is written.
struct AttConvStop {};

// Keeps the digits and drops everything else in its order, so a masked "15-03-25" becomes the
// stored form "150325". Text without digits gives an empty string.
QString attConvDigits(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c.isDigit()) out += c;
  return out;
}

// A stored date ("150325") as "0#-##-##" shows it.
QString attConvDateText(const QVariant& value) {
  const QString d = attConvDigits(value.toString());
  // Fewer than six digits cannot be split into three pairs, so such a value is shown trimmed as it
  // stands; "150325" becomes "15-03-25".
  if (d.size() < 6) return value.toString().trimmed();
  return d.left(2) + QLatin1Char('-') + d.mid(2, 2) + QLatin1Char('-') + d.mid(4, 2);
}

// Does not return: it throws once the box is closed, so a call works as a guard and the caller
// needs no return after it. EvasAttivita catches the throw, cleans up and adds no second message.
void attConvSay(int message) {
  ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation);
  throw AttConvStop{};
}

bool attConvHas(db::Recordset& rs, const QString& field) { return rs.fields().indexOf(field) >= 0; }

// A column the table lacks reads as null, just like an empty one. Callers rely on this:
// toLongLong() then gives 0 and toString() an empty text, without a test for each table.
QVariant attConvValue(db::Recordset& rs, const QString& field) {
  return attConvHas(rs, field) ? rs.field(field).Value() : QVariant();
}

// A column the target lacks is skipped silently. This lets the same statements fill both the
// invoices' and the delivery notes' heads; a misspelt field name would therefore go unnoticed too.
void attConvPut(db::Recordset& rs, const QString& field, const QVariant& value) {
  if (attConvHas(rs, field)) rs.field(field) = value;
}

bool attConvBlank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// The reference of the document written, added to the report's notes: at most 60 characters,
// the oldest reference (up to its first "-") dropped first.
QString attConvReference(const QVariant& notes, const QString& label, const QVariant& number,
                         const QVariant& date) {
  QString text = notes.toString().trimmed() + label + number.toString().trimmed() +
                 QLatin1Char(' ') + core::DizionMsg(1101) + QLatin1Char(' ') +
                 attConvDateText(date) + QLatin1Char('-');
  // Only one cut is made, at the first dash of the whole text, old notes included. The final
  // left(60) is what guarantees the limit when the remainder is still too long.
  if (text.size() > 60) {
    const int dash = text.indexOf(QLatin1Char('-'));
    if (dash >= 0) text = text.mid(dash + 1);
  }
  return text.left(60);
}

db::RecordsetPtr attConvOpen(const db::ConnectionPtr& cn, const QString& sql,
                             const QVariantList& params = {}) {
  // The cursor is an editable one, with the params bound to the "?" marks in order. Callers that
  // only want to add rows pass "WHERE 1 = 0", which gives the table's columns and no records.
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic, params);
  return rs;
}

// The head fields copied from the report, in the order they are set.
const char* const kAttConvHeadA[] = {"SEDEAMM", "SEDEALTRA", "SCONTO",   "SCONTO1", "FATTMAGG",
                                     "FATMLT",  "ALIQIVA",   "PERC_IVA", "PERC_IND"};
// Copied before GestValuteDoc is called on the head, so the report's VALUTA and CAMBIO are already
// there when the company's rate is applied.
const char* const kAttConvHeadB[] = {"BOLLI",  "PREZZ_LIST", "ALIQCOD",
                                     "VALUTA", "CAMBIO",     "NUMDEC"};
// TRASPMEZZ is among these, so the list has to be copied before the carrier step, which replaces
// it with "Vettore" when the customer has a carrier.
const char* const kAttConvHeadC[] = {
    "NUMCOLLI", "PESO",      "TARA",      "COLLPES1",  "RESA",       "GARANZIA",   "SPEDIZIONE",
    "PORTO",    "TRASPMEZZ", "SOGGCONAI", "ESENCONAI", "CODICE_MRC", "GRUPPO_MRC", "INCASSO"};
const char* const kAttConvHeadD[] = {
    "VARIE", "SPEDIZ",  "IMBALLO", "TEMPICONS", "FORZALIQ", "RITENUTA",   "ESTERO",     "GESTPART",
    "VAR1",  "ABI",     "CAB",     "BANCAINC",  "CEE",      "CODCAUSINT", "CODCAUSRIT", "ANNOTAZ",
    "NOTE1", "ACCONTO", "ABBUONO", "CAPARRA",   "DATACAP",  "LINGUART"};
const char* const kAttConvHeadE[] = {"TIPO",       "ULTVEND", "CODICE_AG",
                                     "CODICE_AG1", "PCPART",  "RICARSCON"};
// Used twice: as written for the first address block, and with "1" appended for the second, so
// that CAP_CF also stands for CAP_CF1.
const char* const kAttConvAddress[] = {"CODICE_CF",  "NOMIN_CF", "INDIRIZ_CF", "LOCALIT_CF",
                                       "PROVINC_CF", "CAP_CF",   "PARTIVA_CF"};

// N is deduced from the array, so a list can grow without a count to maintain. A field missing in
// either table is skipped, while a null in the source is copied as null.
template <size_t N>
void attConvCopy(db::Recordset& to, db::Recordset& from, const char* const (&fields)[N]) {
  for (const char* f : fields) {
    const QString name = QString::fromLatin1(f);
    if (attConvHas(from, name)) attConvPut(to, name, from.field(name).Value());
  }
}

// What the user chose in the dialog.
struct AttConvChoice {
  // False means a delivery note; this flag picks the tables, the document code and whether the
  // accounting steps run at all.
  bool invoice = false;
  QString book;  // delivery notes: "" the main book
  // True only if the causal list was enabled and showed some text; otherwise the head keeps the
  // default causal 5.
  bool causalChosen = false;
  bool lastDocument = false;
  // The number of an existing document to extend. 0 asks for a new one, unless lastDocument is
  // set, which takes precedence over a number.
  qlonglong number = 0;
  QString series;
  QString date;     // ddmmyy
  QString regDate;  // invoices: the registration date
  // 1 or 0, handed to the conversion engine as it is.
  int notes = 1;
};

// Null and a missing column both count as 0.0, so the posting can read its arguments without
// testing each one.
double attConvNumber(db::Recordset& rs, const char* field) {
  const QVariant v = attConvValue(rs, QString::fromLatin1(field));
  return v.isNull() ? 0.0 : v.toDouble();
}

}  // namespace

// There are three ways out once work has begun: the commit at the end, AttConvStop for a stop that
// needs no further message, and any other exception, reported with the current section. Each of
// them calls closeAll and then reread, in that order. The plain returns all come before the run
// opens its transaction.
void frmCCAtt::EvasAttivita() {
  const core::Session& s = core::session();
  // Names the step in progress. It must be moved forward with the work, because the last handler
  // shows it to tell the user where the run failed.
  QString section = QStringLiteral("Lock record ...");
  std::unique_ptr<QDialog> dialog;
  db::ConnectionPtr cn, target, customers, causals, contab;
  db::RecordsetPtr tgtHead, tgtRows, found;
  std::unique_ptr<db::TransactionScope> tx;
  // The target's NUMERO, kept outside the try's inner blocks for the closing message.
  qlonglong given = 0;
  auto closeAll = [&] {
    // The transaction scope goes first, while its connection is still open. Without a commit
    // before this point, the run's writes are given up here.
    tx.reset();
    for (db::RecordsetPtr* rs : {&tgtHead, &tgtRows, &found})
      if (*rs && (*rs)->isOpen()) {
        // Each close has its own try, so one that fails neither keeps the others open nor replaces
        // the error being handled.
        try {
          // A record left in edit by a failed step is cancelled first, so closing does not meet a
          // pending change.
          if ((*rs)->EditMode() != db::adEditNone) (*rs)->CancelUpdate();
          (*rs)->Close();
        } catch (const std::exception&) {
        }
      }
    // Connections follow the recordsets that use them. The list includes the causals' connection,
    // opened for the dialog but needed until the head is written.
    for (db::ConnectionPtr* c : {&cn, &target, &customers, &causals, &contab})
      if (*c) {
        try {
          (*c)->Close();
        } catch (const std::exception&) {
        }
        // The emptied pointer makes a second call harmless, for instance when an exception arrives
        // after the successful closeAll.
        c->reset();
      }
  };
  // The report's own record shows what the run saved (the engine's marks, the reference).
  const bool userLock = LockAtt != 0;
  auto reread = [&] {
    // A card that was locked for editing gets its lock back, so the user can go on as before. This
    // has to follow closeAll, since the run's transaction holds the same report until then.
    if (userLock) {
      retakeCardLock();
      return;
    }
    const db::RecordsetPtr rs = DatMov->recordset();
    if (!rs || !rs->isOpen() || rs->eof() || rs->bof()) return;
    // The screen's record may still be in edit; the edit is dropped so that Resync can bring in
    // the values saved by the run.
    if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
    rs->Resync();
  };
  try {
    const db::RecordsetPtr mov = DatMov->recordset();
    // 1. Preconditions.
    if (!hasReport()) attConvSay(5);
    if (attConvBlank(attConvValue(*mov, QStringLiteral("NOMIN_CF")))) attConvSay(89);
    const QString state = attConvValue(*mov, QStringLiteral("EVASO")).toString().trimmed();
    // Either sign is enough to refuse the report: a nonzero RUNDOC, or an EVASO text that matches
    // code 2 or 3 of group 10.
    bool done = attConvValue(*mov, QStringLiteral("RUNDOC")).toInt() != 0;
    for (int code : {2, 3})
      if (core::IsCodedText(10, code, state)) done = true;
    if (done) attConvSay(664);
    // A null CODICE_PAG also reads as 0. Missing terms do not forbid the conversion, but only an
    // explicit Yes lets it go on.
    if (attConvValue(*mov, QStringLiteral("CODICE_PAG")).toLongLong() == 0 &&
        ui::Dialogs::msgBox(core::DizionMsg(208) + QLatin1Char('\n') + core::DizionMsg(126),
                            ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;

    // 2. The dialog.
    ui::Hourglass wait;
    dialog.reset(core::createForm(QStringLiteral("frmEvas")));
    // The form is created by name, so its type is checked here; a null result ends the run quietly
    // before anything is opened.
    auto* evas = dynamic_cast<pickers::FulfilmentDialog*>(dialog.get());
    if (!evas) return;
    {
      // The recordset is bound to the dialog's DatCaus and read again when the head takes the
      // chosen causal, so the dialog and this connection must both live until then.
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(dialog.get(), evas->DatCaus(), s.PathAltro + QStringLiteral("VARIE.mdf"),
                          QStringLiteral("SELECT * FROM tbCausaliMg WHERE TIPOLOGIA = 'S' AND "
                                         "CLIENT_FORN = 'C'"),
                          causals, rs) != 0)
        return;
    }
    dialog->setWindowTitle(core::DizionMsg(1278));
    evas->Label1()->setText(QString::fromUtf8("Evasione Attività?"));
    evas->Opt(1)->setText(QStringLiteral("D D T"));
    evas->Opt(1)->setEnabled(false);
    evas->Opt(2)->setText(QStringLiteral("Fattura Vendita"));
    evas->Opt(3)->setText(QStringLiteral("Fattura Accompagnatoria"));
    evas->Opt(3)->setEnabled(false);
    evas->Opt(4)->setEnabled(false);
    evas->Check(2)->setEnabled(false);
    evas->Check(5)->setEnabled(false);
    evas->MaskEdBox16()->setText(attConvDateText(s.DataLogin));
    // Doubles as the dialog's answer: the run continues only if the field still holds "602" when
    // the dialog closes. The same code is given to the engine's source later.
    evas->vrf()->setText(QStringLiteral("602"));
    // The hourglass is lifted while the user works in the dialog, and a second one is set after
    // it.
    ui::restorePointer();
    dialog->exec();
    if (evas->vrf()->text() != QLatin1String("602")) return;
    ui::Hourglass busy;

    AttConvChoice c;
    c.invoice = evas->Opt(2)->isChecked();
    c.causalChosen =
        evas->DBCombo1()->isEnabled() && !evas->DBCombo1()->currentText().trimmed().isEmpty();
    ui::Tool& books = evas->ActiveBarPrc()->band(core::kBand)->at(QStringLiteral("Bollettari"));
    if (!c.invoice && books.visible()) {
      // The book is taken from the first two characters of the tool's text. A text starting with
      // "2 " gives "2", while "1" is turned into the empty string that stands for the main book.
      c.book = books.text().left(2).trimmed();
      if (c.book == QLatin1String("1")) c.book.clear();
    }
    c.lastDocument = evas->Check(3)->isChecked();
    c.number = core::leadingNumber(evas->MaskEdBox19()->ClipText().trimmed());
    c.series = evas->MaskEdBox18()->ClipText().trimmed();
    // The mask's separators are removed because the head stores the date as six bare digits.
    c.date = attConvDigits(evas->MaskEdBox16()->ClipText());
    c.regDate = attConvDigits(evas->MaskEdBox2()->ClipText());
    c.notes = evas->Check(6)->isChecked() ? 1 : 0;

    // 3. The report's pending edits first.
    if (SSTab1->Tab() == 1) core::VerifGridEdt(DatMovv, GridMovv);
    if (Check2->isChecked()) CalcolaDoc();

    // The user's lock on an edited card is given up for the run, whose transaction holds the
    // report, and taken again at its end.
    if (userLock && !releaseCardLock()) return;

    // 4 and 5. The target and the run's connection, one transaction.
    section = QStringLiteral("Open db(s) ...");
    const QString yy = yearSuffix();
    // A sales invoice goes into the invoices' tables of the year, a note into its book's.
    const QString middle = c.invoice ? QStringLiteral("FV") : c.book;
    // Were the year suffix "25", an invoice would go to tbMovFV25 and tbMovvFV25, a note of book 2
    // to tbMov225 and tbMovv225, and a note of the main book to tbMov25 and tbMovv25.
    const QString headName = QStringLiteral("tbMov") + middle + yy;
    const QString rowsName = QStringLiteral("tbMovv") + middle + yy;
    // The document code goes into the fiscal reference, to the engine and to the invoice closing,
    // so all three must get this same value.
    const QString docCode = c.invoice ? QStringLiteral("10") : QStringLiteral("12");
    {
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr,
                          s.PathDitta + (c.invoice ? QStringLiteral("FATTURE.mdf")
                                                   : QStringLiteral("BOLLE.mdf")),
                          QString(), target, none) != 0)
        throw AttConvStop{};
    }
    // 6. The invoice's accounting causal (1) gives the head its document type.
    QVariant docType;
    // For a note, or if causal 1 is not found, docType stays null and the head's TIPODOC is not
    // touched.
    if (c.invoice) {
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CONTAB.mdf"), QString(),
                          contab, none) != 0)
        throw AttConvStop{};
      QSqlQuery q = contab->exec(QStringLiteral("SELECT TIPODOC FROM tbCaus WHERE NUMERO = 1"));
      if (q.next()) docType = q.value(0);
    }
    // An invoice's instalments, and a posted invoice's journal, open items and causals, are
    // written in the run too.
    const bool posting = c.invoice && s.PNota;
    QStringList postingCatalogs;
    if (c.invoice)
      for (const char* file : {"ANNI.mdf", "CONTABPN.mdf", "CONTAB.mdf"}) {
        // The ANNI catalog serves the instalments and is needed for every invoice; the other two
        // are attached only when the invoice is also posted.
        if (!posting && QLatin1String(file) != QLatin1String("ANNI.mdf")) continue;
        // Opened only to learn the catalog's name, then closed again; the run reaches its tables
        // through its own connection.
        db::ConnectionPtr reach;
        db::RecordsetPtr none;
        if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QLatin1String(file), QString(), reach,
                            none) != 0)
          throw AttConvStop{};
        postingCatalogs << reach->DefaultDatabase();
        reach->Close();
      }
    {
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CLIENTI.mdf"), QString(),
                          customers, none) != 0)
        throw AttConvStop{};
    }
    const QString cliCatalog = customers->DefaultDatabase();
    // The engine's cursors are opened before the run's transaction begins; the run's
    // connection is one more on the engine's ARTICOLI.
    docengine::ConversionEngine engine;
    if (engine.ApriSeekA(QString(), QString(), 0, nullptr) != 0) throw AttConvStop{};
    cn = db::Connection::create();
    cn->Open(engine.DatSeekA->ConnectionString());
    const QString attCatalog = DatMovv->recordset()->ActiveConnection()->DefaultDatabase();
    // The fiscal warehouse's movements (when the company keeps it) are written in the run.
    const QString fiscalCatalog =
        s.FiscMg && s.CnFiscMg ? s.CnFiscMg->DefaultDatabase() : QString();
    // Attached before the transaction is begun. Empty names (no fiscal warehouse) and the
    // connection's own catalog are passed over, the latter compared without regard to case.
    for (const QString& catalog :
         QStringList{attCatalog, target->DefaultDatabase(), cliCatalog, fiscalCatalog} +
             postingCatalogs)
      if (!catalog.isEmpty() && catalog.compare(cn->DefaultDatabase(), Qt::CaseInsensitive) != 0)
        cn->ensureAttached(catalog);
    // Gives a table's name as this connection must write it. Every statement of the run goes
    // through these names, which keeps its writes in the one transaction.
    auto on = [&](const QString& catalog, const QString& table) {
      return db::TransactionScope::tableOn(*cn, catalog, table);
    };
    const QString tHead = on(target->DefaultDatabase(), headName);
    const QString tRows = on(target->DefaultDatabase(), rowsName);
    const QString tAtt = on(attCatalog, QStringLiteral("tbMov") + yy);
    const QString tCustomers = on(cliCatalog, QStringLiteral("tbClienti"));
    const QString tCarriers = on(cliCatalog, QStringLiteral("tbFornitori"));
    core::lockRegistryFor(cn);
    tx = std::make_unique<db::TransactionScope>(cn);
    const qlonglong key = currentKey();
    // Held before the report is read, so the values copied below cannot change under the run. Any
    // nonzero result stops it.
    if (core::lockKeysForTransaction(cn, tAtt, {key}) != 0) throw AttConvStop{};
    // The report as saved, read in the run.
    const db::RecordsetPtr att =
        attConvOpen(cn, QStringLiteral("SELECT * FROM ") + tAtt + " WHERE NUMERO_DOC = ?", {key});
    // The report was on screen, but may have been deleted since; the check is repeated on the
    // locked data.
    if (att->eof()) attConvSay(5);
    const bool existing = c.lastDocument || c.number > 0;
    // A number typed without a series matches only documents whose NUMEROBIS is null or empty, so
    // 12 does not pick up 12/A. In the other branch the last document is found; for a new target
    // it serves for the date check and the series.
    if (c.number > 0 && !c.lastDocument)
      found = attConvOpen(
          cn,
          QStringLiteral("SELECT * FROM ") + tHead +
              (c.series.isEmpty()
                   ? QStringLiteral(" WHERE NUMERO = ? AND (NUMEROBIS IS NULL OR NUMEROBIS = '')")
                   : QStringLiteral(" WHERE NUMERO = ? AND NUMEROBIS = ?")),
          c.series.isEmpty() ? QVariantList{c.number} : QVariantList{c.number, c.series});
    else
      found = attConvOpen(cn, QStringLiteral("SELECT * FROM ") + tHead +
                                  QStringLiteral(" ORDER BY NUMERO DESC, NUMEROBIS DESC LIMIT 1"));
    tgtRows = attConvOpen(cn, QStringLiteral("SELECT * FROM ") + tRows + " WHERE 1 = 0");
    const QString label = core::DizionMsg(c.invoice ? 1283 : 946);

    // 7. An existing document of the same customer and terms, not processed.
    qlonglong tgtDoc = 0;
    if (existing) {
      // The end-of-set test comes first because the other tests read the record. A missing
      // document, another customer, other terms and a processed document all end with the same
      // message.
      if (found->eof() ||
          attConvValue(*found, QStringLiteral("CODICE_CF")).toLongLong() !=
              attConvValue(*att, QStringLiteral("CODICE_CF")).toLongLong() ||
          attConvValue(*found, QStringLiteral("CODICE_PAG")).toLongLong() !=
              attConvValue(*att, QStringLiteral("CODICE_PAG")).toLongLong() ||
          attConvValue(*found, QStringLiteral("RUNDOC")).toInt() != 0)
        attConvSay(666);
      // NUMERO_DOC is the key that ties rows to their head; NUMERO is the number the user sees.
      // The two must not be exchanged.
      tgtDoc = found->field(QStringLiteral("NUMERO_DOC")).toLongLong();
      given = found->field(QStringLiteral("NUMERO")).toLongLong();
    } else {
      // 8. A new head, numbered after the table's last document under the numbering lock.
      section = QStringLiteral("Create document ...");
      const bool empty = found->eof();
      // An invoice is never dated before the table's last one.
      if (c.invoice && !empty) {
        const bool us = s.IsoPaese == QLatin1String("US");
        const QDate last =
            db::sql::zdate(attConvValue(*found, QStringLiteral("DATA")).toString(), us);
        const QDate date = db::sql::zdate(c.date, us);
        // Equal dates pass: after a last invoice of 150325, a new one of 150325 is accepted and
        // one of 140325 is refused. If either date cannot be read, the comparison is skipped.
        if (last.isValid() && date.isValid() && last > date) attConvSay(69);
      }
      // These are variables, not literals, because the numbering call takes them as arguments it
      // can change: extra goes in as the column's name and is read back below as the series.
      QString keyField = QStringLiteral("NUMERO"), extra = QStringLiteral("NUMEROBIS"), none;
      int packages = 0;
      given = docengine::RifRec00(cn, tHead, keyField, extra, packages, none, 0, 0);
      if (given <= 0) throw AttConvStop{};
      QString series = empty ? QString() : extra;
      // The session's series replaces the one of the last document, but only when the table
      // already has a document. With "A" last and "B" in the session, the new head gets "B"; the
      // first document of a table has no series.
      if (!empty && !s.NumeroBis.trimmed().isEmpty()) series = s.NumeroBis.trimmed();
      tgtHead = attConvOpen(cn, QStringLiteral("SELECT * FROM ") + tHead + " WHERE 1 = 0");
      db::Recordset& h = *tgtHead;
      h.AddNew();
      attConvPut(h, QStringLiteral("NUMERO"), given);
      attConvPut(h, QStringLiteral("NUMEROBIS"), series);
      attConvPut(h, QStringLiteral("DATA"), c.date);
      if (c.invoice) attConvPut(h, QStringLiteral("DATAREG"), c.regDate);
      attConvCopy(h, *att, kAttConvAddress);
      // A sales invoice takes the second address block only for a separate head office.
      if (!c.invoice || attConvValue(*att, QStringLiteral("SEDEAMM")).toInt() != 0)
        for (const char* f : kAttConvAddress) {
          const QString name = QString::fromLatin1(f);
          if (attConvHas(*att, name + QLatin1Char('1')))
            attConvPut(h, name + QLatin1Char('1'), att->field(name + QLatin1Char('1')).Value());
        }
      // Also covers an invoice for which the second block was skipped above: the name is then
      // filled with the text of message 974.
      if (attConvBlank(attConvValue(h, QStringLiteral("NOMIN_CF1"))))
        attConvPut(h, QStringLiteral("NOMIN_CF1"), core::DizionMsg(974));
      attConvCopy(h, *att, kAttConvHeadA);
      // The totals start from zero instead of the report's values; documentTotalsFromRows computes
      // them once the rows are in.
      for (const char* f : {"TOTACQ", "TOTXXX1", "TOTIVA"})
        attConvPut(h, QString::fromLatin1(f), 0);
      attConvCopy(h, *att, kAttConvHeadB);
      // The company's current rate of the report's currency.
      if (s.ValutaCorr &&
          docengine::GestValuteDoc(attConvValue(*att, QStringLiteral("VALUTA")).toString(), h,
                                   causals->ConnectionString()))
        throw AttConvStop{};
      // A null, zero or negative deposit is not written, which leaves the field as AddNew made it.
      const QVariant deposit = attConvValue(*att, QStringLiteral("DEPOSITO"));
      if (!deposit.isNull() && deposit.toDouble() > 0)
        attConvPut(h, QStringLiteral("DEPOSITO"), deposit);
      for (const char* f : {"TOTXXX", "TOTIND"}) attConvPut(h, QString::fromLatin1(f), 0);
      attConvCopy(h, *att, kAttConvHeadC);
      // The customer by name (a bound value); a name no customer has may become one.
      QVariant customer = attConvValue(h, QStringLiteral("CODICE_CF"));
      const QVariant name = attConvValue(h, QStringLiteral("NOMIN_CF"));
      {
        // Names may be shared by several customers; the order by CODICE makes the lowest code the
        // one taken.
        QSqlQuery q = cn->exec(QStringLiteral("SELECT CODICE FROM ") + tCustomers +
                                   QStringLiteral(" WHERE NOMINATIVO = ? ORDER BY CODICE"),
                               {name});
        const bool any = q.next();
        // The name is only a fallback: a code already on the report is never replaced by one found
        // this way.
        if (customer.toLongLong() == 0 && any) customer = q.value(0);
        // Asked for notes only, and only with no code and no customer of that name. On any answer
        // but Yes the document goes on with customer 0.
        if (!c.invoice && customer.toLongLong() == 0 && !any &&
            ui::Dialogs::msgBox(core::DizionMsg(70), ui::vbYesNo + ui::vbQuestion) == ui::vbYes) {
          // Inserted over the run's connection, so a later failure removes the new customer
          // together with the document.
          const db::RecordsetPtr cli =
              attConvOpen(cn, QStringLiteral("SELECT * FROM ") + tCustomers + " WHERE 1 = 0");
          db::Recordset& r = *cli;
          r.AddNew();
          attConvPut(r, QStringLiteral("NOMINATIVO"), name);
          const std::pair<const char*, const char*> address[] = {{"INDIRIZZO", "INDIRIZ_CF"},
                                                                 {"CAP", "CAP_CF"},
                                                                 {"LOCALITA", "LOCALIT_CF"},
                                                                 {"PROVINCIA", "PROVINC_CF"}};
          for (const auto& [to, from] : address) {
            const QVariant v = attConvValue(*att, QString::fromLatin1(from));
            if (!v.isNull()) attConvPut(r, QString::fromLatin1(to), v);
          }
          const QVariant vat = attConvValue(*att, QStringLiteral("PARTIVA_CF"));
          // The VAT number is cut to 16 characters.
          if (!vat.isNull()) attConvPut(r, QStringLiteral("PART_IVA"), vat.toString().left(16));
          attConvPut(r, QStringLiteral("PREZZ_LIST"),
                     attConvValue(*att, QStringLiteral("PREZZ_LIST")));
          if (s.PrdFsc) attConvPut(r, QStringLiteral("RICARSCON"), 1);
          for (const char* f : {"VAR2", "VAR22", "VAR3"})
            attConvPut(r, QString::fromLatin1(f), QString());
          attConvPut(r, QStringLiteral("ALIQIVA"), s.AliqIva);
          attConvPut(r, QStringLiteral("PERC_IVA"), s.PercIva);
          attConvPut(r, QStringLiteral("PERC_IND"), s.PercInd);
          // The default VAT code itself, which the other VAT fields describe.
          attConvPut(r, QStringLiteral("ALIQCOD"), s.IvaCod);
          attConvPut(r, QStringLiteral("VALUTA"), attConvValue(*att, QStringLiteral("VALUTA")));
          attConvPut(r, QStringLiteral("LINGUART"), core::DizionMsg(1071));
          attConvPut(r, QStringLiteral("NAZIONE"), s.Nazione);
          attConvPut(r, QStringLiteral("ISO"), s.IsoPaese);
          attConvPut(r, QStringLiteral("GESTPART"), 1);
          r.Update();
          // The code is read after Update because the insert is what provides it; the head and the
          // report then both refer to it.
          customer = r.field(QStringLiteral("CODICE")).Value();
          r.Close();
        }
      }
      attConvPut(h, QStringLiteral("CODICE_CF"), customer.isNull() ? QVariant(0) : customer);
      // A sales invoice never reads the carrier.
      if (!c.invoice && customer.toLongLong() != 0) {
        QSqlQuery q = cn->exec(QStringLiteral("SELECT CODVETT FROM ") + tCustomers +
                                   QStringLiteral(" WHERE CODICE = ?"),
                               {customer});
        // The value is read only if a row was found. No customer row, a null and a zero code all
        // mean no carrier, and the transport data copied from the report stays.
        const QVariant carrier = q.next() ? q.value(0) : QVariant();
        if (!carrier.isNull() && carrier.toLongLong() != 0) {
          const db::RecordsetPtr v = attConvOpen(
              cn,
              QStringLiteral("SELECT NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PART_IVA, "
                             "TELEFONO, ALBO FROM ") +
                  tCarriers + QStringLiteral(" WHERE CODICE = ?"),
              {carrier});
          if (!v->eof()) {
            // Replaces the TRASPMEZZ copied from the report; done only when the carrier's record
            // really exists.
            attConvPut(h, QStringLiteral("TRASPMEZZ"), QStringLiteral("Vettore"));
            docengine::ElabVett(h, *v, QString());
          }
          v->Close();
        }
      }
      attConvCopy(h, *att, kAttConvHeadD);
      const QVariant terms = attConvValue(*att, QStringLiteral("CODICE_PAG"));
      attConvPut(h, QStringLiteral("CODICE_PAG"), terms.isNull() ? QVariant(0) : terms);
      attConvCopy(h, *att, kAttConvHeadE);
      // The first character of message 970 is dropped here. The closing message uses the whole
      // text and ends it with "]".
      const QString reference =
          core::DizionMsg(970).mid(1) +
          attConvValue(*att, QStringLiteral("NUMERO_DOC")).toString().trimmed();
      if (c.invoice) {
        attConvPut(h, QStringLiteral("RIFERIM"), reference);
      } else {
        attConvPut(h, QStringLiteral("CNT"), 1);
        attConvPut(h, QStringLiteral("NOTE"), reference);
        attConvPut(h, QStringLiteral("CODICE_CAUS"), 5);
      }
      // Supplies the description of the default causal 5. With a causal chosen in the dialog this
      // is left to ElabCausMag below.
      if (!c.invoice && !c.causalChosen) {
        QSqlQuery q = causals->exec(
            QStringLiteral("SELECT DESC_CAUS FROM tbCausaliMg WHERE CODICE_CAUS = 5"));
        if (q.next()) attConvPut(h, QStringLiteral("DESC_CAUS"), q.value(0));
      }
      // Defaults, with the same values the dialog's list was filtered by. They are set before
      // ElabCausMag so that a chosen causal is applied after them.
      attConvPut(h, QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
      attConvPut(h, QStringLiteral("CLFR_CAUS"), QStringLiteral("C"));
      for (const char* f : {"RIFVSOFF", "RIFVSDDT"})
        attConvPut(h, QString::fromLatin1(f), attConvValue(*att, QString::fromLatin1(f)));
      if (c.invoice && !docType.isNull())
        attConvPut(h, QStringLiteral("TIPODOC"), docType.toString().trimmed());
      // The causal chosen in the dialog (its list stands on it).
      if (c.causalChosen) docengine::ElabCausMag(h, *evas->DatCaus()->recordset());
      // The company's withholding settings.
      if (c.invoice) docengine::ElabRitenuta(h, nullptr);
      h.Update();
      // The key is read back after the save and used to link the rows added later.
      tgtDoc = h.field(QStringLiteral("NUMERO_DOC")).toLongLong();
      h.Close();
    }
    // Opened again by key, so a new and an existing target continue from here with the same kind
    // of recordset, holding the head as saved.
    tgtHead = attConvOpen(cn, QStringLiteral("SELECT * FROM ") + tHead + " WHERE NUMERO_DOC = ?",
                          {tgtDoc});
    // 9. The fiscal warehouse's mirror of a new note.
    if (!existing && !fiscalCatalog.isEmpty()) {
      QString description = attConvValue(*tgtHead, QStringLiteral("DESC_CAUS")).toString();
      // Code, number and series form the reference: a note with number 345 and series "A" gives
      // "12-345A".
      QString fiscal = docCode + QLatin1Char('-') +
                       attConvValue(*tgtHead, QStringLiteral("NUMERO")).toString().trimmed() +
                       attConvValue(*tgtHead, QStringLiteral("NUMEROBIS")).toString().trimmed();
      if (docengine::MagazFiscal(docengine::kFiscalCreate, 5, description,
                                 attConvValue(*tgtHead, QStringLiteral("TIPO_CAUS")).toString(),
                                 attConvValue(*tgtHead, QStringLiteral("CLFR_CAUS")).toString(),
                                 true, fiscal, *tgtHead, *tgtRows, {cn, fiscalCatalog}) != 0)
        throw AttConvStop{};
    }

    // 10. The target head held for the run.
    section = QStringLiteral("Other operations ...");
    // Held until the transaction ends, because the engine, the totals and the posting all change
    // this head.
    if (core::lockForTransaction(tgtHead, QStringLiteral("NUMEROBIS")) != 0) throw AttConvStop{};
    db::Recordset& h = *tgtHead;
    // 11 and 12. The report's customer and reference.
    QVariantMap marks;
    // A report without a customer code takes the one the head obtained by name or by a new
    // customer. An existing code is left alone.
    const qlonglong tgtCustomer = attConvValue(h, QStringLiteral("CODICE_CF")).toLongLong();
    if (tgtCustomer > 0 && attConvValue(*att, QStringLiteral("CODICE_CF")).toLongLong() == 0)
      marks.insert(QStringLiteral("CODICE_CF"), tgtCustomer);
    marks.insert(QStringLiteral("ANNOTAZ"),
                 attConvReference(attConvValue(*att, QStringLiteral("ANNOTAZ")), label,
                                  attConvValue(h, QStringLiteral("NUMERO")),
                                  attConvValue(h, QStringLiteral("DATA"))));
    {
      QString sets;
      QVariantList params;
      // Names and values are added in the same pass, so each "?" matches its value whatever the
      // map's order. With both marks the text is "ANNOTAZ = ?, CODICE_CF = ?", and the report's
      // key follows for the WHERE.
      for (auto it = marks.constBegin(); it != marks.constEnd(); ++it) {
        sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + it.key() + " = ?";
        params << it.value();
      }
      params << key;
      cn->Execute(QStringLiteral("UPDATE ") + tAtt + " SET " + sets + " WHERE NUMERO_DOC = ?",
                  params);
    }
    // 13. The separator and the reference rows.
    auto addRow = [&](const QString& description, bool separator) {
      db::Recordset& r = *tgtRows;
      r.AddNew();
      attConvPut(r, QStringLiteral("NUMERO_DOC"), tgtDoc);
      attConvPut(r, QStringLiteral("DESCRIZION"), description);
      attConvPut(r, QStringLiteral("UNITA_MIS1"), QString());
      // Only the separator takes the head's exchange rate; every row added here takes the head's
      // VAT fields.
      if (separator)
        attConvPut(r, QStringLiteral("VALUTA"), attConvValue(h, QStringLiteral("CAMBIO")));
      attConvPut(r, QStringLiteral("CODICE_IVA"), attConvValue(h, QStringLiteral("PERC_IVA")));
      attConvPut(r, QStringLiteral("ALIQCOD"), attConvValue(h, QStringLiteral("ALIQCOD")));
      attConvPut(r, QStringLiteral("PERC_IND"), attConvValue(h, QStringLiteral("PERC_IND")));
      r.Update();
    };
    // An empty row parts the rows the document already had from those of this report; a new
    // document needs none.
    if (existing) addRow(QString(), true);
    QString description = core::DizionMsg(1008) + QLatin1Char(' ') + core::DizionMsg(952) +
                          attConvValue(*att, QStringLiteral("NUMERO")).toString().trimmed();
    const QVariant attDate = attConvValue(*att, QStringLiteral("DATA"));
    if (!attDate.isNull())
      description +=
          QLatin1Char(' ') + core::DizionMsg(942) + QLatin1Char(' ') + attConvDateText(attDate);
    addRow(description, false);
    att->Close();
    // The added rows are saved, and the engine is given a fresh, empty recordset to add its own
    // to.
    tgtRows->Close();
    tgtRows = attConvOpen(cn, QStringLiteral("SELECT * FROM ") + tRows + " WHERE 1 = 0");

    // 14. The rows converted with their stock effects, in this transaction.
    section = QStringLiteral("Moviment store ...");
    // Has to be set before MovInvv, and only for a head whose ULTVEND is nonzero; otherwise vrf7
    // keeps its initial value.
    if (attConvValue(h, QStringLiteral("ULTVEND")).toInt() != 0)
      engine.vrf7 = attConvValue(h, QStringLiteral("CODICE_CF")).toString();
    // Brings in the rows as saved, including the edits written at the start of the run.
    DatMovv->recordset()->Requery();
    // Stands in for the calling form: the engine gets the report's two data controls, caption and
    // tag from it. It is a local object passed by pointer, so it must outlive the call.
    docengine::ConversionSource source;
    source.DatMov = DatMov;
    source.DatMovv = DatMovv;
    source.Caption = windowTitle();
    source.Tag = callerTag();
    source.vrf = QStringLiteral("602");
    docengine::ConversionSource* frmX = &source;
    int ap0 = 2;
    // A nonzero result is turned into an exception carrying the engine's own step text, so the
    // user sees where it stopped and the whole transaction is undone.
    if (engine.MovInvv(ap0, frmX, target, tgtHead, tgtRows, rowsName, nullptr, 1, 0, docCode,
                       c.notes, 0, 0) != 0)
      throw std::runtime_error(engine.stepText().toStdString());
    // Saves what the engine may have left pending on the head before the totals are computed on
    // the same recordset.
    if (tgtHead->EditMode() != db::adEditNone) tgtHead->Update();

    // The report's hours, a labour row after its rows; the header's totals follow the rows.
    {
      // Read anew from the table, since the earlier recordset was closed before the engine ran.
      const db::RecordsetPtr report =
          attConvOpen(cn, QStringLiteral("SELECT * FROM ") + tAtt + " WHERE NUMERO_DOC = ?", {key});
      const db::RecordsetPtr labour =
          attConvOpen(cn, QStringLiteral("SELECT * FROM ") + tRows + " WHERE 1 = 0");
      // Must come before documentTotalsFromRows, or the hours would be missing from the totals,
      // the schedule and the posted amount.
      docengine::addActivityLabourRow(docengine::activityLabour(*report), *labour, tgtDoc);
    }
    // Stays null when nothing is to be posted. The closing keeps only the bare pointer, so this
    // owner has to live until the closing's last use.
    std::unique_ptr<accounting::frmCtFV> journal;
    if (posting) journal = std::make_unique<accounting::frmCtFV>();
    const accounting::InvoiceClosing closing{cn, tgtHead, tRows, docCode, 1, journal.get()};
    accounting::documentTotalsFromRows(closing);

    // 15. The invoice's payment schedule and its posting to the journal, in the same
    // transaction.
    if (c.invoice) {
      section = QStringLiteral("Finantial accounting ...");
      db::Recordset& inv = *tgtHead;
      // Only a new invoice is registered through GestPNota; one that was extended goes straight to
      // scheduleAndPostInvoice.
      if (posting && !existing) {
        qint16 cause = 1, adjustment = 0, variant = 0;
        qint32 number = qint32(attConvNumber(inv, "NUMERO"));
        qint32 party = qint32(attConvNumber(inv, "CODICE_CF"));
        qint32 terms = qint32(attConvNumber(inv, "CODICE_PAG"));
        QString date = attConvValue(inv, QStringLiteral("DATA")).toString().trimmed(), year;
        QString regDate = date, account, note;
        // Already the new total, because documentTotalsFromRows ran just before.
        double amount = attConvNumber(inv, "TOTXXX");
        QVariant discount = 0;
        // Only the Failed status aborts, undoing the document and its stock effects as well; any
        // other outcome lets the run continue.
        if (journal->GestPNota(variant, number, date, regDate, cause, party, terms, amount,
                               discount, account, note, adjustment, tgtHead,
                               year) == accounting::PostingStatus::Failed)
          throw std::runtime_error("posting");
        if (inv.EditMode() != db::adEditNone) inv.Update();
      }
      // Called for every invoice, posted or not: without posting the journal pointer is null and
      // only the ANNI catalog was attached.
      accounting::scheduleAndPostInvoice(closing);
    }
    // The last point at which a failure leaves nothing written. An exception after this line is
    // still reported, but the document stays.
    tx->commit();
    closeAll();
    reread();
    // 16 and 17.
    ui::restorePointer();
    // Shown only after the commit, so the number the user reads belongs to a document that exists.
    ui::Dialogs::msgBox(core::DizionMsg(43) + QStringLiteral("\n\n") + core::DizionMsg(970) +
                            QString::number(given) + QLatin1Char(']'),
                        ui::vbInformation);
    // The card is reloaded because the run changed the report's notes, its marks and possibly its
    // customer.
    refreshHead();
    loadRows();
    OnOff(!CheckEvs->isChecked());
    Segnalibro = QVariant();
  } catch (const AttConvStop&) {
    // No box here: a stop raised through attConvSay has already told the user why.
    closeAll();
    reread();
  } catch (const std::exception& e) {
    // Transaction and locks are released before the error box opens, so they are not held while it
    // waits for the user.
    closeAll();
    reread();
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ") + section);
  }
}

}  // namespace activities
