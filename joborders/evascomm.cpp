/*
 * Turns the job order or quote shown in the window into the document picked in the fulfilment
 * dialog, or adds it to an existing document of the same customer and payment code. EvasComm::run
 * drives the job through a Run object, which keeps the choice, the recordsets and the connections
 * its helper methods share. Checks, dialog and catalogs come first; then one transaction holds the
 * source lock, numbering, header, rows and posting, and is committed last. Leaving by Stop or by
 * an exception before the commit gives up that transaction. The table kTargets decides which
 * database, codes and fields an option leads to.
 */
#include "joborders/evascomm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <memory>
#include <stdexcept>

#include "accounting/frmCtFV.h"
#include "contracts/captions.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "docengine/carriers.h"
#include "docengine/conversion.h"
#include "docengine/documents.h"
#include "docengine/fiscal.h"
#include "docengine/numbering.h"
#include "docengine/payments.h"
#include "docengine/prices.h"
#include "docengine/recorddata.h"
#include "docengine/schema.h"
#include "joborders/frmComm.h"
#include "orders/evasrun.h"
#include "pickers/fulfilmentdialog.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/richtextbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace joborders {

namespace db = platform::db;
namespace ui = platform::ui;
using orders::evasBlank;
using orders::evasPut;
using orders::evasValue;

namespace {

// An orderly stop after the user was told: the run rolls back without an error box.
struct Stop {};

// A function-local static, so the observer exists from its first use and is shared by all runs. It
// starts empty, which is why setStep tests it before calling.
std::function<void(const QString&)>& stepObserver() {
  static std::function<void(const QString&)> observer;
  return observer;
}

// The window's own totals procedure, unless a caller put another in its place.
std::function<void(frmComm&)>& totalsHook() {
  static std::function<void(frmComm&)> hook = [](frmComm& w) { w.CalcTot(); };
  return hook;
}

// Never returns: callers go on to read the record they have just tested, so a plain return here
// would let them work on an empty recordset.
[[noreturn]] void say(int message) {
  ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation, QStringLiteral("Zumel"));
  throw Stop{};
}

// Takes the separators out of a masked date and keeps the typed order: "15/03/2024" becomes
// "15032024". Text without a digit gives an empty string.
QString digits(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c.isDigit()) out += c;
  return out;
}

// Keyset with optimistic locking, because the callers add and change rows through the result;
// values are bound and not written into the statement.
db::RecordsetPtr openOn(const db::ConnectionPtr& cn, const QString& sql,
                        const QVariantList& params = {}) {
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic, params);
  return rs;
}

// The catalog of a data file, attached to the run's connection afterwards.
QString catalogOf(const QString& path) {
  // The connection is opened just to learn its catalog name and closed at once; the run later
  // reaches the same tables through its single connection. A failed opening ends the run.
  db::ConnectionPtr reach;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, path, QString(), reach, none) != 0) throw Stop{};
  const QString catalog = reach->DefaultDatabase();
  reach->Close();
  return catalog;
}

// What each option of each source kind makes.
enum class Kind {
  DeliveryNote,
  SalesInvoice,
  SaleMovement,
  AccompanyingInvoice,
  ReceiptInvoice,
  ProForma,
  CashReceipt,
  FiscalReceipt,
  JobOrder,
  CustomerOrder
};

// One choice of the dialog. source and option together are the key, and the other fields steer
// where the document is written, how it is numbered and whether it is posted.
struct Target {
  int source;  // 3000 job order, 3001 quote
  int option;  // Opt1 .. Opt8
  const char* caption;
  Kind kind;
  const char* database;
  int type;         // handed to the engine, the reference key's code
  int accCausal;    // the posting causal, 0 none
  const char* acc;  // the kind code of the withholding and the payment schedule
  bool rows;        // a quote's option with its rows
  int annotation;   // the message that begins the source's reference (0 none)
};

// A pair not listed here is an option the source does not have: a quote has 1 to 4. For example,
// source 3000 with option 2 goes to FATTURE with type 10, posting causal 1 and kind code "10".
// Quote options 3 and 4 repeat 1 and 2 with rows set to false, so they make the header without the
// quote's rows.
const Target kTargets[] = {
    {3000, 1, "D D T", Kind::DeliveryNote, "BOLLE", 12, 0, "", true, 946},
    {3000, 2, "Fattura Vendita", Kind::SalesInvoice, "FATTURE", 10, 1, "10", true, 1283},
    {3000, 3, "Movimento Vendita", Kind::SaleMovement, "MOVIMENT", 2, 0, "", true, 1328},
    {3000, 4, "Fattura Accomp.", Kind::AccompanyingInvoice, "FATTURE", 13, 8, "13", true, 1284},
    {3000, 5, "Ricevuta Fattura", Kind::ReceiptInvoice, "FATTURE", 33, 33, "33", true, 1329},
    {3000, 6, "Fattura Proforma", Kind::ProForma, "DOCTRANSF", 37, 0, "36", true, 1368},
    {3000, 7, "Scontrino Fiscale", Kind::CashReceipt, "FATTURE", 60, 0, "", true, 0},
    {3000, 8, "Ricevuta Fiscale", Kind::FiscalReceipt, "FATTURE", 16, 34, "34", true, 1285},
    {3001, 1, "Commessa Cliente", Kind::JobOrder, "COMMESSE", 3000, 0, "", true, 1318},
    {3001, 2, "Ordine Cliente", Kind::CustomerOrder, "MOVIMENT", 6, 0, "", true, 1326},
    {3001, 3, "Commessa ... (senza record)", Kind::JobOrder, "COMMESSE", 3000, 0, "", false, 1318},
    {3001, 4, "Ordine Cliente ... (senza record)", Kind::CustomerOrder, "MOVIMENT", 6, 0, "", false,
     1326},
};

// Null means the source has no such option, and also that no option was ticked, since run() then
// asks for option 0.
const Target* targetOf(int source, int option) {
  for (const Target& t : kTargets)
    if (t.source == source && t.option == option) return &t;
  return nullptr;
}

// The array is taken by reference so that its length is deduced: a field added to a list is copied
// with no count to adjust.
template <size_t N>
void copyFields(db::Recordset& to, db::Recordset& from, const char* const (&fields)[N]) {
  for (const char* f : fields) evasPut(to, QLatin1String(f), evasValue(from, QLatin1String(f)));
}

// The numbers of the kStep lists match the numbered steps in fillHeader. Lists 4 and 9 are left
// out for a cash receipt; 5 and 7 are copied for every kind.
const char* const kStep4[] = {"SEDEAMM", "SEDEALTRA", "SCONTO",   "SCONTO1", "FATTMAGG",
                              "FATMLT",  "ALIQIVA",   "PERC_IVA", "PERC_IND"};
const char* const kStep5[] = {"PREZZ_LIST", "ALIQCOD", "VALUTA", "CAMBIO", "NUMDEC"};
const char* const kStep7[] = {"NUMCOLLI",  "PESO",       "TARA",       "COLLPES1",  "RESA",
                              "GARANZIA",  "SPEDIZIONE", "PORTO",      "TRASPMEZZ", "SOGGCONAI",
                              "ESENCONAI", "CODICE_MRC", "GRUPPO_MRC", "INCASSO"};
const char* const kStep9[] = {"VARIE",    "SPEDIZ",    "IMBALLO",   "TEMPICONS",  "FORZALIQ",
                              "RITENUTA", "ESTERO",    "GESTPART",  "VAR1",       "ABI",
                              "CAB",      "BANCAINC",  "CEE",       "CODCAUSINT", "CODCAUSRIT",
                              "ACCONTO",  "ABBUONO",   "CAPARRA",   "DATACAP",    "LINGUART",
                              "ULTVEND",  "CODICE_AG", "CODICE_AG1"};
const char* const kQuoteToJob[] = {
    "RIFORD",   "DATARO",  "RIFLANCIO", "MATRICOLA",  "MANUALE",   "NUMPROD",    "CODPROD",
    "DESPROD",  "QTAPROD", "NOTEPROD",  "SCHEMA1",    "SCHEMA2",   "PREVENTIVO", "ANNOTAZ1",
    "ANNOTAZ2", "NAZIONE", "ZONA",      "COSTOMEDIO", "COSTIVARI", "RICARICO",   "DATASP",
    "ISO1",     "ISO2",    "ISO3",      "TELEFONO",   "FAX"};
// Base names, used once as they stand and once with "1" appended for the second party. The order
// matters: a cash receipt stops after NOMIN_CF, so it receives just the code and the name.
const char* const kAddress[] = {"CODICE_CF",  "NOMIN_CF", "INDIRIZ_CF", "LOCALIT_CF",
                                "PROVINC_CF", "CAP_CF",   "PARTIVA_CF"};

// Null counts as 0, and so does text that is not a number, so sums over optional columns need no
// test of their own.
double amount(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

QString confEvasPath() {
  return contracts::contractsSettingsPath(QStringLiteral("CommesseConfigEvas"));
}

// Position decides which box a line belongs to: the first entry is for Chk(0), the ninth for
// Chk(8). Lines starting with # take no position. "Colour--NOTEPROD" gives the caption "Colour"
// and the tag "NOTEPROD"; the split is at the first "--", so a later one stays in the tag.
QList<ConfEvasLine> confEvasLines(const QStringList& lines) {
  QList<ConfEvasLine> out;
  for (const QString& line : lines) {
    if (out.size() == 9) break;
    if (line.startsWith(QLatin1Char('#'))) continue;
    ConfEvasLine l;
    const int mark = int(line.indexOf(QLatin1String("--")));
    if (mark >= 0) {
      l.caption = line.left(mark);
      l.tag = line.mid(mark + 2);
      l.set = true;
    }
    // A line without "--" is kept as an unset entry. Dropping it would move the following captions
    // to the wrong boxes.
    out << l;
  }
  // The file's last line break leaves an empty line, which is no line of the file.
  while (!out.isEmpty() && !out.last().set && !lines.isEmpty() && lines.last().isEmpty() &&
         out.size() > int(lines.size()) - 1)
    out.removeLast();
  return out;
}

// Must run before the dialog is shown. It gives the nine boxes their captions and stores in their
// tags the header column that optionRows later reads.
void ElabConfEvas(pickers::FulfilmentDialog& dialog) {
  core::runProcedure(QStringLiteral("Sect. ElabConfEvas()"), [&] {
    // Without the file the boxes keep their design captions and the tool stays off.
    ui::Tool& notes = dialog.ActiveBarPrc()->band(core::kBand)->at(QStringLiteral("NoteCampo"));
    // Switched off first, so that the early return below leaves it off; it comes on again only
    // after the file has been read.
    notes.setEnabled(false);
    QStringList lines;
    if (!contracts::readContractsSettings(confEvasPath(), lines)) return;
    const QList<ConfEvasLine> read = confEvasLines(lines);
    // A file with fewer than nine entries is no error: the remaining boxes get an unset line and
    // keep their design captions.
    for (int n = 0; n <= 8; ++n) {
      QCheckBox* box = dialog.Chk(n);
      if (!box) continue;
      const ConfEvasLine line = n < read.size() ? read[n] : ConfEvasLine{};
      if (!line.set) continue;
      box->setText(line.caption);
      ui::SetTag(box, line.tag);
    }
    notes.setEnabled(true);
  });
}

// All that a run opens hangs on this object, and its destructor releases it whichever way run() is
// left. w and step are references to the window and to the caller's text, so both must outlive it.
struct EvasComm::Run {
  Run(frmComm& window, QString& stepText) : w(window), step(stepText) {}
  ~Run() { releaseAll(); }

  frmComm& w;
  QString& step;
  // Call it before the work it names: the last text set becomes the section shown in the error box
  // when an exception ends the run.
  void setStep(const QString& text) {
    step = text;
    if (stepObserver()) stepObserver()(text);
  }

  int stage = 0;
  std::unique_ptr<QDialog> dialog;
  pickers::FulfilmentDialog* evas = nullptr;
  db::ConnectionPtr causals;                            // the dialog's causal list
  db::ConnectionPtr target;                             // stage 2
  std::unique_ptr<docengine::ConversionEngine> engine;  // stage 5
  std::unique_ptr<accounting::frmCtFV> journal;         // replaces the engine
  db::ConnectionPtr cn;                                 // the run's connection
  std::unique_ptr<db::TransactionScope> tx;
  db::RecordsetPtr src;      // the source header, read again under the lock
  db::RecordsetPtr tgtHead;  // the target header
  db::RecordsetPtr tgtRows;  // target rows, opened empty
  db::RecordsetPtr found;    // the last or chosen target

  // Runs after an error, at the end of run() and again from the destructor, so it has to cope with
  // members that are already released. evas is cleared before the dialog is destroyed because it
  // is a borrowed pointer to that same object.
  void releaseAll() {
    orders::evasRelease(tx, {&src, &tgtHead, &tgtRows, &found},
                        [this] {
                          journal.reset();
                          engine.reset();
                        },
                        {&cn, &target, &causals});
    evas = nullptr;
    dialog.reset();
    stage = 0;
  }

  // The choice.
  int vrf = 0;
  // Points into the static table and is never owned. It is null until the ticked option has been
  // read, and is(), transport() and fillHeader() dereference it without a test, so they may be
  // called only after that.
  const Target* t = nullptr;
  // The suffix that selects the target's tables: the session's own, or for a job order the last
  // two characters of the dialog's Combo1.
  QString yy;
  // Delivery notes only. Book "1" is held as an empty string, which is how the table name
  // functions receive it.
  QString book;
  QString headTable;
  QString rowsTable;
  QString tHead;  // as the run's connection names them
  QString tRows;
  QString tSource;
  QString tCustomers;
  QString tCarriers;
  QString tAttachments;
  QString srcCatalog;
  QString fiscalCatalog;
  // When set, the description and the causal's other effects come from the dialog's current causal
  // row and not from the fixed codes in fillHeader.
  bool causalChosen = false;
  // The source is added to a document that is already there: no numbering, no new header, no
  // fiscal mirror and no annotation on the source.
  bool existing = false;
  bool cash = false;
  qlonglong number = 0;  // shown by the closing message
  QString series;
  QString date;
  QString regDate;
  // srcKey and tgtDoc are both NUMERO_DOC keys. srcKey is known from the start; tgtDoc exists only
  // once the new header has been saved or the existing one found.
  qlonglong srcKey = 0;
  qlonglong tgtDoc = 0;
  // Stays null when tbCaus has no row for the causal, and the header's TIPODOC is then left alone.
  QVariant docType;
  int accCausal = 0;
  QString accKind;
  QString refKey;

  bool job() const { return vrf == 3000; }
  bool is(Kind k) const { return t->kind == k; }
  // True for quote options 1 and 3, with and without rows; code meant for one of them tests the
  // option as well.
  bool quoteToJob() const { return vrf == 3001 && is(Kind::JobOrder); }
  // Looks at the option number alone, so a quote's options 1 and 3 count too. customerLookup uses
  // it to choose between the carrier and the monthly collection charge.
  bool transport() const { return t->option == 1 || t->option == 3 || t->option == 4; }
  // The kinds that get a counterpart in the fiscal warehouse. The sale movement, the pro forma and
  // the cash receipt are not among them.
  bool mirrored() const {
    return job() &&
           (is(Kind::DeliveryNote) || is(Kind::SalesInvoice) || is(Kind::AccompanyingInvoice) ||
            is(Kind::ReceiptInvoice) || is(Kind::FiscalReceipt));
  }
  // The mirrored kinds without the delivery note, which has no accounting entry.
  bool posted() const {
    return job() && (is(Kind::SalesInvoice) || is(Kind::AccompanyingInvoice) ||
                     is(Kind::ReceiptInvoice) || is(Kind::FiscalReceipt));
  }

  // Returns a null string when the causal is not found. The caller tests isNull and not isEmpty,
  // so a description stored as empty is still written.
  QString causalText(int n) {
    QSqlQuery q = causals->exec(
        QStringLiteral("SELECT DESC_CAUS FROM tbCausaliMg WHERE CODICE_CAUS = ?"), {n});
    return q.next() ? q.value(0).toString() : QString();
  }
  void fillHeader();
  void customerLookup();
  void annotate();
  void transferNotes();
  void optionRows();
  void quoteRecords();
  void noteRecord();
  void post();
  void addTextRow(const QString& text, bool priced);
};

namespace {

// A reference text: the message without its first character and the source's number.
QString referenceText(int message, db::Recordset& source) {
  return core::DizionMsg(message).mid(1) +
         evasValue(source, QStringLiteral("NUMERO_DOC")).toString().trimmed();
}

}  // namespace

// Expects tgtHead on a freshly added row that already has its number and date, since
// customerLookup reads the date from it. Later steps overwrite earlier ones, so their order is
// part of the result. It saves the row and leaves the new key in tgtDoc.
void EvasComm::Run::fillHeader() {
  const core::Session& s = core::session();
  db::Recordset& h = *tgtHead;
  db::Recordset& o = *src;
  // 1 and 2.
  if (job() && (is(Kind::SalesInvoice) || is(Kind::AccompanyingInvoice) ||
                is(Kind::ReceiptInvoice) || is(Kind::FiscalReceipt)))
    evasPut(h, QStringLiteral("DATAREG"), regDate);
  // Without a delivery date on the quote the field is not touched, so the new record keeps
  // whatever value it began with.
  if (quoteToJob() && !evasValue(o, QStringLiteral("DATACONS")).isNull())
    evasPut(h, QStringLiteral("DATACONS"), evasValue(o, QStringLiteral("DATACONS")));
  // 3. The counterparty, then the second one.
  for (const QString& suffix : {QString(), QStringLiteral("1")}) {
    // Carries the inner break out to the loop over the suffixes, so that a cash receipt skips the
    // second party as well.
    bool stop = false;
    for (const char* f : kAddress) {
      const QString name = QLatin1String(f) + suffix;
      evasPut(h, name, evasValue(o, name));
      if (cash && QLatin1String(f) == QLatin1String("NOMIN_CF")) {
        stop = true;
        break;
      }
    }
    if (stop) break;
    if (job() && is(Kind::SalesInvoice) && evasValue(o, QStringLiteral("SEDEAMM")).toInt() == 0)
      break;
  }
  // 4.
  if (!cash) {
    // Also covers the sales invoice that left the loop above early because SEDEAMM was 0: its
    // second party has no name, so the standard text of message 974 stands in.
    if (evasBlank(evasValue(h, QStringLiteral("NOMIN_CF1"))))
      evasPut(h, QStringLiteral("NOMIN_CF1"), core::DizionMsg(974));
    copyFields(h, o, kStep4);
    // Totals are not copied from the source. They start at 0 because addTextRow adds each priced
    // row to the value already in the header, and a copied total would be counted twice.
    for (const char* f : {"TOTACQ", "TOTXXX1", "TOTIVA"}) evasPut(h, QLatin1String(f), 0);
    evasPut(h, QStringLiteral("BOLLI"), evasValue(o, QStringLiteral("BOLLI")));
  }
  // 5.
  copyFields(h, o, kStep5);
  // Asked only when the session has ValutaCorr set. A non-zero result ends the run here, before
  // the header is saved.
  if (s.ValutaCorr && docengine::GestValuteDoc(evasValue(o, QStringLiteral("VALUTA")).toString(), h,
                                               causals->ConnectionString()))
    throw Stop{};
  // 6 and 7.
  const QVariant deposit = evasValue(o, QStringLiteral("DEPOSITO"));
  // A null or zero deposit is not copied, so it cannot wipe out the new record's own value.
  if (!deposit.isNull() && deposit.toDouble() > 0) evasPut(h, QStringLiteral("DEPOSITO"), deposit);
  for (const char* f : {"TOTXXX", "TOTIND"}) evasPut(h, QLatin1String(f), 0);
  // Has to come before customerLookup: this list copies INCASSO and TRASPMEZZ, and the lookup may
  // then set INCASSO to 0 or TRASPMEZZ to the carrier text. Copied later, they would undo that.
  copyFields(h, o, kStep7);
  // 8.
  customerLookup();
  // 9 and 10.
  if (!cash) copyFields(h, o, kStep9);
  // Null terms are stored as 0, so the new header always has a number in CODICE_PAG.
  const QVariant terms = evasValue(o, QStringLiteral("CODICE_PAG"));
  evasPut(h, QStringLiteral("CODICE_PAG"), terms.isNull() ? QVariant(0) : terms);
  for (const char* f : {"TIPO", "PCPART", "ANNOTAZ", "RICARSCON"})
    evasPut(h, QLatin1String(f), evasValue(o, QLatin1String(f)));
  // 11. The fields of each kind.
  auto description = [&](int code) {
    // The causal picked by the user wins over the code. If neither source yields a row, DESC_CAUS
    // is left as it is.
    if (causalChosen) {
      db::RecordsetPtr chosen = evas->DatCaus()->recordset();
      if (chosen && !chosen->eof() && !chosen->bof())
        evasPut(h, QStringLiteral("DESC_CAUS"), evasValue(*chosen, QStringLiteral("DESC_CAUS")));
      return;
    }
    const QString d = causalText(code);
    if (!d.isNull()) evasPut(h, QStringLiteral("DESC_CAUS"), d);
  };
  switch (t->kind) {
    case Kind::JobOrder:
      // Only the option that takes the rows along carries these two references over.
      if (t->option == 1)
        for (const char* f : {"RIFCOMM", "RIFCOMMBIS"})
          evasPut(h, QLatin1String(f), evasValue(o, QLatin1String(f)));
      evasPut(h, QStringLiteral("EVASO"), core::CodedStored(12, 0));
      evasPut(h, QStringLiteral("CNC"), evasValue(o, QStringLiteral("CNC")));
      evasPut(h, QStringLiteral("TIPO_CAUS"), QStringLiteral("P"));
      evasPut(h, QStringLiteral("CLFR_CAUS"), QString());
      for (const char* f : {"NOMIN_CF0", "DESCRIZIONE", "CODDES"})
        evasPut(h, QLatin1String(f), evasValue(o, QLatin1String(f)));
      // The link back to the quote: the job order stores the quote's NUMERO_DOC as text.
      evasPut(h, QStringLiteral("RIFNSOFF"), QString::number(srcKey));
      evasPut(h, QStringLiteral("RIFNSORD"), QString());
      copyFields(h, o, kQuoteToJob);
      break;
    case Kind::CustomerOrder:
      evasPut(h, QStringLiteral("CNC"), evasValue(o, QStringLiteral("CNC")));
      evasPut(h, QStringLiteral("CODICE_CAUS"), 25);
      evasPut(h, QStringLiteral("TIPO_CAUS"), QStringLiteral("X"));
      evasPut(h, QStringLiteral("CLFR_CAUS"), QStringLiteral("C"));
      description(25);
      evasPut(h, QStringLiteral("NOTE"), referenceText(1366, o));
      // Replaces the ANNOTAZ copied from the quote a few lines earlier, so it has to stay after
      // that copy.
      evasPut(h, QStringLiteral("ANNOTAZ"), evasValue(o, QStringLiteral("DESCRIZIONE")));
      for (const char* f : {"PERS_RIF", "CODPROD", "DESPROD", "QTAPROD"})
        evasPut(h, QLatin1String(f), evasValue(o, QLatin1String(f)));
      break;
    case Kind::SalesInvoice:
    case Kind::ReceiptInvoice:
      evasPut(h, QStringLiteral("RIFERIM"), referenceText(1367, o));
      break;
    case Kind::FiscalReceipt:
      evasPut(h, QStringLiteral("RIFERIM"), referenceText(1367, o));
      // The same box means something else for a quote, where it asks for the attachments; run()
      // sets its caption to match the source.
      evasPut(h, QStringLiteral("CORRISPETT"), evas->Check(7)->isChecked() ? 1 : 0);
      break;
    case Kind::DeliveryNote:
    case Kind::AccompanyingInvoice:
    case Kind::SaleMovement:
      // The sale movement shares the rest of this branch but does not get CNT.
      if (!is(Kind::SaleMovement)) evasPut(h, QStringLiteral("CNT"), 1);
      evasPut(h, QStringLiteral("NOTE"), referenceText(1367, o));
      evasPut(h, QStringLiteral("CODICE_CAUS"), 5);
      description(5);
      break;
    case Kind::ProForma:
      evasPut(h, QStringLiteral("CNT"), 1);
      description(5);
      break;
    case Kind::CashReceipt:
      break;
  }
  // 12.
  if (job()) {
    // Set after the switch, so every document made from a job order ends with these two values
    // whatever its kind.
    evasPut(h, QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
    evasPut(h, QStringLiteral("CLFR_CAUS"), QStringLiteral("C"));
    if ((is(Kind::SalesInvoice) || is(Kind::AccompanyingInvoice) || is(Kind::ReceiptInvoice) ||
         is(Kind::ProForma) || is(Kind::FiscalReceipt)) &&
        !docType.isNull())
      evasPut(h, QStringLiteral("TIPODOC"), docType.toString().trimmed());
  }
  // 13 and 14.
  if (causalChosen) docengine::ElabCausMag(h, *evas->DatCaus()->recordset());
  // These codes belong to the sales invoice, the receipt invoice and the pro forma. The
  // accompanying invoice ("13") and the fiscal receipt ("34") pass without withholding.
  const QString kind = QLatin1String(t->acc);
  if (kind == QLatin1String("10") || kind == QLatin1String("33") || kind == QLatin1String("36"))
    docengine::ElabRitenuta(h, nullptr);
  // 15.
  h.Update();
  // Read after Update, because nothing here assigns NUMERO_DOC: the key comes with the saved
  // record, and the rows need it.
  tgtDoc = evasValue(h, QStringLiteral("NUMERO_DOC")).toLongLong();
}

// Two parts: make sure the customer exists, then apply what the customer record says. Documents
// covered by transport() get the carrier, the others the rule that charges collection once a
// month.
void EvasComm::Run::customerLookup() {
  const core::Session& s = core::session();
  db::Recordset& h = *tgtHead;
  db::Recordset& o = *src;
  // Searched by name and not by code, because the source may name a customer who was never
  // registered and has code 0.
  db::RecordsetPtr party = openOn(
      cn, QStringLiteral("SELECT * FROM ") + tCustomers + QStringLiteral(" WHERE NOMINATIVO = ?"),
      {evasValue(h, QStringLiteral("NOMIN_CF")).toString()});
  // Only a party with neither a matching name nor a code is offered for creation. On a refusal the
  // method returns at once, so the header keeps code 0 and the carrier and collection steps are
  // skipped.
  if (party->eof() && evasValue(h, QStringLiteral("CODICE_CF")).toLongLong() == 0) {
    if (ui::Dialogs::msgBox(core::DizionMsg(70), ui::vbYesNo + ui::vbInformation,
                            QStringLiteral("Zumel")) != ui::vbYes)
      return;
    db::Recordset& r = *party;
    r.AddNew();
    orders::evasNewParty(r, o, true, true);
    // run() compares this code with the source's and, where the source had 0, writes it back
    // there.
    evasPut(h, QStringLiteral("CODICE_CF"), evasValue(r, QStringLiteral("CODICE")));
  }
  party->Close();
  // 8.2 to 8.4.
  QSqlQuery q = cn->exec(QStringLiteral("SELECT RBCUMUL, MESERIBA, CODVETT FROM ") + tCustomers +
                             QStringLiteral(" WHERE CODICE = ?"),
                         {evasValue(h, QStringLiteral("CODICE_CF")).toLongLong()});
  // No customer under this code, as with code 0: nothing to apply.
  if (!q.next()) return;
  const QVariant cumulative = q.value(0), month = q.value(1), carrier = q.value(2);
  // The values are already copied, so the read is ended before the same table is updated over the
  // same connection.
  q.finish();
  if (!transport()) {
    // Needs both a non-zero RBCUMUL and a month already stored; a customer with a null MESERIBA is
    // left out altogether.
    if (amount(cumulative) == 0 || month.isNull()) return;
    const QString d = evasValue(h, QStringLiteral("DATA")).toString();
    // Year and month, whichever way round the date is typed: "15032024" gives "2024" and "03", and
    // the US form "03152024" takes its month from the first two digits, so both become "202403".
    const QString key = d.mid(4) + (s.IsoPaese == QLatin1String("US") ? d.mid(0, 2) : d.mid(2, 2));
    // Equal keys mean the month already had its charge, so this document carries none. The update
    // that follows stores the month in both cases, so the next document of the same month is free
    // of it.
    if (month.toString().trimmed() == key) evasPut(h, QStringLiteral("INCASSO"), 0);
    cn->Execute(QStringLiteral("UPDATE ") + tCustomers +
                    QStringLiteral(" SET MESERIBA = ? WHERE CODICE = ?"),
                {key, evasValue(h, QStringLiteral("CODICE_CF")).toLongLong()});
  }
  if (carrier.isNull() || carrier.toLongLong() == 0) return;
  db::RecordsetPtr vett = openOn(cn,
                                 QStringLiteral("SELECT NOMINATIVO, INDIRIZZO, CAP, LOCALITA, "
                                                "PROVINCIA, PART_IVA, TELEFONO, ALBO FROM ") +
                                     tCarriers + QStringLiteral(" WHERE CODICE = ?"),
                                 {carrier.toLongLong()});
  if (!vett->eof()) {
    // Written only when the carrier record is really found; a quote's target gets this text but
    // not the carrier's details.
    evasPut(h, QStringLiteral("TRASPMEZZ"), QStringLiteral("Vettore"));
    if (job()) docengine::ElabVett(h, *vett, QString());
  }
  vett->Close();
}

// Leaves on the source a note of the document made from it. It needs the saved target header for
// number and date, and does nothing for an existing target or a kind with no message.
void EvasComm::Run::annotate() {
  if (existing || t->annotation == 0) return;
  db::Recordset& h = *tgtHead;
  QString text =
      evasValue(*src, QStringLiteral("ANNOTAZ")).toString().trimmed() +
      core::DizionMsg(t->annotation) + evasValue(h, QStringLiteral("NUMERO")).toString().trimmed() +
      QLatin1Char(' ') + core::DizionMsg(1101) + QLatin1Char(' ') +
      docengine::maskedDate(evasValue(h, QStringLiteral("DATA")).toString()) + QLatin1Char('-');
  // Each entry ends with a dash. If the text would exceed 60 characters, everything up to and
  // including the first dash is dropped: 45 characters plus an entry of 25 make 70, so the front
  // goes. The cut to 60 below still guards a text that stays too long.
  if (text.size() > 60) text = text.mid(text.indexOf(QLatin1Char('-')) + 1);
  cn->Execute(
      QStringLiteral("UPDATE ") + tSource + QStringLiteral(" SET ANNOTAZ = ? WHERE NUMERO_DOC = ?"),
      {text.left(60), srcKey});
}

// Adds one descriptive row to the target. A priced row stands for the whole job: quantity 1 at the
// full amount, which is also added to the header's totals. The others carry text and VAT codes but
// no quantity or price.
void EvasComm::Run::addTextRow(const QString& text, bool priced) {
  const core::Session& s = core::session();
  db::Recordset& o = *src;
  db::Recordset& row = *tgtRows;
  row.AddNew();
  evasPut(row, QStringLiteral("NUMERO_DOC"), tgtDoc);
  if (quoteToJob()) evasPut(row, QStringLiteral("TIPO"), QStringLiteral("V"));
  evasPut(row, QStringLiteral("DESCRIZION"), text.left(50));
  evasPut(row, QStringLiteral("UNITA_MIS1"), QString());
  evasPut(row, QStringLiteral("VALUTA"), 1);
  const double vat = amount(evasValue(o, QStringLiteral("PERC_IVA")));
  evasPut(row, QStringLiteral("CODICE_IVA"), evasValue(o, QStringLiteral("PERC_IVA")));
  evasPut(row, QStringLiteral("ALIQCOD"), evasValue(o, QStringLiteral("ALIQCOD")));
  evasPut(row, QStringLiteral("PERC_IND"), evasValue(o, QStringLiteral("PERC_IND")));
  double price = 0;
  if (priced) {
    // With PREVCONS at 0 the price is the offer in PREVENTIVO, otherwise the sum of TOTLXXX and
    // TOTXXX. An offer of 1000 at exchange rate 1 and 22% VAT gives a price of 1000 and
    // PREZZ_IVATO of 1220.
    const double base = amount(evasValue(o, QStringLiteral("PREVCONS"))) == 0
                            ? amount(evasValue(o, QStringLiteral("PREVENTIVO")))
                            : amount(evasValue(o, QStringLiteral("TOTLXXX"))) +
                                  amount(evasValue(o, QStringLiteral("TOTXXX")));
    price = core::Arrotonda(base * amount(evasValue(o, QStringLiteral("CAMBIO"))), s.NumDecD);
    evasPut(row, QStringLiteral("QUANTITA"), 1);
    for (const char* f : {"PREZZ_ACQU", "PREZZ_VEND", "PREZZ_SCONT"})
      evasPut(row, QLatin1String(f), price);
    evasPut(row, QStringLiteral("PREZZ_IVATO"), price + price * vat / 100);
  }
  row.Update();
  // A plain text row has no amount, so the header needs no change.
  if (!priced) return;
  db::Recordset& h = *tgtHead;
  const double ind = amount(evasValue(o, QStringLiteral("PERC_IND")));
  // Adds to the stored value, with null as 0, so that amounts already on an existing document are
  // kept.
  const auto grow = [&](const char* f, double by) {
    evasPut(h, QLatin1String(f), amount(evasValue(h, QLatin1String(f))) + by);
  };
  grow("TOTACQ", price);
  grow("TOTXXX", price);
  grow("TOTXXX1", price);
  grow("TOTIVA", price * vat / 100);
  // The PERC_IND share of the VAT: a price of 1000 at 22% with PERC_IND 50 adds 220 to TOTIVA and
  // 110 to TOTIND.
  grow("TOTIND", (price * vat / 100) * ind / 100);
  h.Update();
}

// Copies the source's notes as text rows. What they carry depends on Check(4): if the source's
// rows are not transferred, the amount has to sit on one of these rows or the document would have
// none.
void EvasComm::Run::transferNotes() {
  pickers::FulfilmentDialog& d = *evas;
  if (!d.Check(2)->isChecked() || cash) return;
  const bool rows = d.Check(4)->isChecked();
  // A copy of the stored notes is cut: the stored text and the card's box stay as they are.
  const QStringList lines = docengine::ConversionEngine::noteLines(
      evasValue(*src, QStringLiteral("ANNOTAZ1")).toString());
  int written = 0;
  for (const QString& line : lines) {
    // The first empty line ends the notes; whatever follows it is not transferred.
    if (line.isEmpty()) break;
    // Without rows, the first line alone takes the price. Three note lines give one priced row and
    // two text rows.
    addTextRow(line, !rows && written == 0);
    ++written;
  }
  // No usable note line, yet the amount still needs a row, so message 880 supplies its text.
  if (!rows && written == 0) addTextRow(core::DizionMsg(880), true);
  // When the rows follow, an empty row separates the notes from them.
  if (rows) addTextRow(QString(), false);
}

// Adds a text row for each ticked option box whose tag names a column of the source header. It
// relies on the tags set by ElabConfEvas, whose tool must be checked in the dialog.
void EvasComm::Run::optionRows() {
  pickers::FulfilmentDialog& d = *evas;
  if (!d.ActiveBarPrc()->band(core::kBand)->at(QStringLiteral("NoteCampo")).checked()) return;
  db::Recordset& o = *src;
  for (int k = 0; k <= 8; ++k) {
    QCheckBox* box = d.Chk(k);
    if (!box) break;
    if (!box->isChecked()) continue;
    // The tag names a column of the header, matched by name and never put into a statement.
    const QString tag = ui::Tag(box).trimmed();
    const int column = tag.isEmpty() ? -1 : o.fields().indexOf(tag);
    // An empty tag or an unknown column name is passed over without a message, so a wrong line in
    // the settings costs its own row and nothing else.
    if (column < 0) continue;
    const QVariant value = o.fields()[column].Value();
    // Null produces no row, whereas an empty text still produces one with the caption alone.
    if (value.isNull()) continue;
    db::Recordset& row = *tgtRows;
    row.AddNew();
    evasPut(row, QStringLiteral("NUMERO_DOC"), tgtDoc);
    if (quoteToJob() && t->option == 1) evasPut(row, QStringLiteral("TIPO"), QStringLiteral("V"));
    // Caption and value share 50 characters. A caption of 45 and the space leave 4 for the value,
    // and one of 50 leaves none.
    evasPut(row, QStringLiteral("DESCRIZION"),
            QString(box->text().left(50) + QLatin1Char(' ') + value.toString()).left(50));
    evasPut(row, QStringLiteral("UNITA_MIS1"), QString());
    evasPut(row, QStringLiteral("VALUTA"), 1);
    evasPut(row, QStringLiteral("CODICE_IVA"), evasValue(o, QStringLiteral("PERC_IVA")));
    evasPut(row, QStringLiteral("ALIQCOD"), evasValue(o, QStringLiteral("ALIQCOD")));
    evasPut(row, QStringLiteral("PERC_IND"), evasValue(o, QStringLiteral("PERC_IND")));
    evasPut(row, QStringLiteral("QUANTITA"), 1);
    row.Update();
  }
}

void EvasComm::Run::quoteRecords() {
  if (!quoteToJob()) return;
  pickers::FulfilmentDialog& d = *evas;
  // G. The quote's attachments, their type's "P" become "C".
  if (t->option == 1 && d.Check(7)->isEnabled() && d.Check(7)->isChecked()) {
    // The keys are collected first and the query closed with its block, because the loop below
    // adds rows to the table being read.
    QList<QVariant> keys;
    {
      QSqlQuery q =
          cn->exec(QStringLiteral("SELECT SQZ FROM ") + tAttachments +
                       QStringLiteral(" WHERE TIPOSQL = ? AND NUMERO_DOC = ? ORDER BY SQZ"),
                   {w.TBDocc, srcKey});
      while (q.next()) keys << q.value(0);
    }
    for (const QVariant& sqz : keys) {
      db::RecordsetPtr from =
          openOn(cn, QStringLiteral("SELECT * FROM ") + tAttachments + " WHERE SQZ = ?", {sqz});
      db::RecordsetPtr to =
          openOn(cn, QStringLiteral("SELECT * FROM ") + tAttachments + " WHERE 1 = 0");
      to->AddNew();
      for (int i = 0; i < from->fields().Count(); ++i) {
        const QString f = from->fields()[i].Name();
        // SQZ identifies the attachment row itself, so the copy must not take it over from the
        // original.
        if (f.compare(QLatin1String("SQZ"), Qt::CaseInsensitive) != 0)
          evasPut(*to, f, evasValue(*from, f));
      }
      // Must follow the copying loop, which has just brought in the quote's own number and type.
      // Only the first character of the type changes: "P24" becomes "C24".
      evasPut(*to, QStringLiteral("NUMERO_DOC"), tgtDoc);
      evasPut(*to, QStringLiteral("TIPOSQL"),
              QString(QStringLiteral("C") +
                      evasValue(*from, QStringLiteral("TIPOSQL")).toString().mid(1)));
      to->Update();
      to->Close();
      from->Close();
    }
  }
}

void EvasComm::Run::noteRecord() {
  if (!quoteToJob()) return;
  db::Recordset& o = *src;
  // E. The new job order's note record: the quote's totals, and the pieces and unit price of
  // the quote's product sheet when it has one. The note table is keyed by the number alone: a
  // quote's own record under the new job order's number keeps its place.
  const QString notes = db::TransactionScope::tableOn(
      *cn, srcCatalog, db::sql::tableName(QStringLiteral("tbListaNote"), yy));
  QSqlQuery sheet = cn->exec(QStringLiteral("SELECT PEZZI, PREZZ_PROD FROM ") + notes +
                                 QStringLiteral(" WHERE NUMERO_DOC = ? AND TIPO = 'P'"),
                             {srcKey});
  const bool quoteSheet = sheet.next();
  const QVariant pieces = quoteSheet ? sheet.value(0) : QVariant();
  const QVariant price = quoteSheet ? sheet.value(1) : QVariant();
  // The result is finished before the next statement on this connection; the two values were
  // copied out of it above.
  sheet.finish();
  QSqlQuery taken = cn->exec(
      QStringLiteral("SELECT NUMERO_DOC FROM ") + notes + " WHERE NUMERO_DOC = ?", {tgtDoc});
  // Leaving here is not a failure: the run goes on, without a note record for the new job order.
  if (taken.next()) return;
  taken.finish();
  db::RecordsetPtr rec = openOn(cn, QStringLiteral("SELECT * FROM ") + notes + " WHERE 1 = 0");
  rec->AddNew();
  evasPut(*rec, QStringLiteral("NUMERO_DOC"), tgtDoc);
  evasPut(*rec, QStringLiteral("TOTXXX"), evasValue(o, QStringLiteral("TOTXXX")));
  evasPut(*rec, QStringLiteral("TOTLXXX"), evasValue(o, QStringLiteral("TOTLXXX")));
  // Five charges in one figure, null counting as 0: BOLLI 2 and SPEDIZ 10 with the others empty
  // give 12.
  double costs = 0;
  for (const char* f : {"BOLLI", "INCASSO", "VARIE", "SPEDIZ", "IMBALLO"})
    costs += amount(evasValue(o, QLatin1String(f)));
  evasPut(*rec, QStringLiteral("TOTSXXX"), costs);
  if (quoteSheet) {
    evasPut(*rec, QStringLiteral("PEZZI"), pieces);
    evasPut(*rec, QStringLiteral("PREZZ_PROD"), price);
  }
  rec->Update();
  rec->Close();
}

// Runs last before the commit, inside the same transaction, so document and accounting entry are
// stored together or not at all. Kinds outside posted() and sessions without PNota pass through.
void EvasComm::Run::post() {
  const core::Session& s = core::session();
  if (!posted() || !s.PNota) return;
  setStep(QStringLiteral("Finantial accounting ..."));
  engine.reset();
  journal = std::make_unique<accounting::frmCtFV>();
  // The header is read again so that the posting starts from the totals as stored, after the rows
  // were added.
  tgtHead->Resync();
  orders::EvasPosting p;
  p.journal = journal.get();
  p.head = tgtHead;
  p.cn = cn;
  p.rows = tRows;
  p.doc = tgtDoc;
  p.causal = accCausal;
  p.kind = accKind;
  // False when the source was added to an existing document, true for a new one.
  p.entry = !existing;
  // A fiscal receipt has no schedule, nor has a customer's document where the company keeps
  // none.
  p.schedule = accKind != QLatin1String("34") && !s.NoScPgCl;
  p.complete = true;
  orders::evasPost(p);
}

EvasComm::EvasComm(frmComm& window) : w_(window) {}
EvasComm::~EvasComm() = default;

// Not tied to this object: the observer stays for later runs until it is replaced. It also hears
// the empty step text that opens a run, and an empty function switches it off.
void EvasComm::setStepObserver(std::function<void(const QString&)> observer) {
  stepObserver() = std::move(observer);
}

// An empty function brings back the window's CalcTot, so the hook is never left without a target.
void EvasComm::setTotalsHook(std::function<void(frmComm&)> recalculate) {
  if (recalculate)
    totalsHook() = std::move(recalculate);
  else
    totalsHook() = [](frmComm& w) { w.CalcTot(); };
}

// The order is deliberate: everything that may wait for the user or open another database comes
// before the transaction, so locks are held only while writing. Inside it the source is locked
// before the target is numbered, and rows follow the saved header because they need its key. Steps
// that fail throw Stop or an exception, so all exits meet at the release below.
void EvasComm::run() {
  Run r(w_, step_);
  frmComm& w = w_;
  const core::Session& s = core::session();
  r.setStep(QString());
  const db::RecordsetPtr mov = w.DatMov->recordset();
  bool committed = false;
  try {
    // 1. The entry checks.
    if (!mov || !mov->isOpen() || mov->eof() || mov->bof()) say(5);
    {
      // One message at most: the later test overrides the earlier, so a record with no customer
      // name reports 89 even when it is already fulfilled.
      int message = 0;
      const QString evaso = evasValue(*mov, QStringLiteral("EVASO")).toString();
      if (amount(evasValue(*mov, QStringLiteral("RUNDOC"))) != 0 ||
          core::IsCodedText(10, 2, evaso) || core::IsCodedText(10, 3, evaso))
        message = 664;
      if (evasBlank(evasValue(*mov, QStringLiteral("NOMIN_CF")))) message = 89;
      if (message != 0) say(message);
    }
    // Only a stored 0 asks for confirmation; a null payment code goes through without a question.
    const QVariant terms = evasValue(*mov, QStringLiteral("CODICE_PAG"));
    if (!terms.isNull() && terms.toLongLong() == 0 &&
        ui::Dialogs::msgBox(core::DizionMsg(208) + QLatin1Char('\n') + core::DizionMsg(126),
                            ui::vbYesNo + ui::vbQuestion, QStringLiteral("Zumel")) != ui::vbYes)
      throw Stop{};
    r.vrf = w.kind();
    r.srcKey = evasValue(*mov, QStringLiteral("NUMERO_DOC")).toLongLong();

    // 2. The dialog.
    r.dialog.reset(core::createForm(QStringLiteral("frmEvas")));
    r.evas = dynamic_cast<pickers::FulfilmentDialog*>(r.dialog.get());
    // The cast gives null both when no form was created and when the form is of another class.
    if (!r.evas) throw Stop{};
    r.stage = 1;
    pickers::FulfilmentDialog& d = *r.evas;
    {
      // This connection stays open for the whole run: causalText and the currency step in
      // fillHeader use it after the dialog is closed.
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(r.dialog.get(), d.DatCaus(), s.PathAltro + QStringLiteral("VARIE.mdf"),
                          QStringLiteral("SELECT * FROM tbCausaliMg WHERE TIPOLOGIA = 'S' AND "
                                         "CLIENT_FORN = 'C'"),
                          r.causals, rs) != 0)
        throw Stop{};
    }
    const bool jobSource = r.vrf == 3000;
    d.Label1()->setText(jobSource ? QStringLiteral("Evasione Commessa?")
                                  : QStringLiteral("Evasione Preventivo?"));
    // Options 5 to 8 are enabled only where the table has an entry, which for a quote it does not.
    for (int n = 1; n <= 8; ++n)
      if (const Target* t = targetOf(r.vrf, n)) {
        d.Opt(n)->setText(QString::fromUtf8(t->caption));
        if (n >= 5) d.Opt(n)->setEnabled(true);
      }
    if (jobSource) {
      d.Opt(6)->setToolTip(QStringLiteral("(Non evade Mov.to + Non movimenta Mag.)"));
      d.Check(2)->setText(QStringLiteral("Trasferisci Note"));
      d.Check(2)->setToolTip(QStringLiteral("Il documento generato conterrà le note ..."));
      d.Check(2)->setEnabled(true);
      d.Check(4)->setText(QStringLiteral("........... Righe"));
      d.Check(4)->setToolTip(QString());
      d.Check(7)->setText(QStringLiteral("Corrispettivo"));
      ui::SetTag(d.Combo1(), QStringLiteral("FATTURE"));
      ui::SetTag(d.Label6(), QStringLiteral("tbMovvFV"));
      d.CheckLog()->setEnabled(true);
    } else {
      // For a quote the chosen option decides about the rows (Target::rows), so the box is cleared
      // and locked.
      d.Check(4)->setChecked(false);
      d.Check(4)->setEnabled(false);
      d.Check(7)->setText(QStringLiteral("Copia documenti allegati"));
      d.Check(7)->setChecked(true);
    }
    d.Check(7)->setEnabled(true);
    r.dialog->setWindowTitle(core::DizionMsg(1278));
    d.MaskEdBox16()->setText(docengine::maskedDate(s.DataLogin));
    d.MaskEdBox1()->setText(evasValue(*mov, QStringLiteral("QTAPROD")).toString());
    ElabConfEvas(d);
    // The dialog answers through this field: exec()'s own result is not used, and the run goes on
    // only if the text is still 3000 or 3001 afterwards.
    const QString code = w.vrf->text();
    d.vrf()->setText(code);
    ui::restorePointer();
    r.dialog->exec();
    // 3.
    if (d.vrf()->text() != QLatin1String("3000") && d.vrf()->text() != QLatin1String("3001"))
      throw Stop{};

    // 4. The source as the window shows it, saved first.
    ui::Hourglass busy;
    r.setStep(QStringLiteral("Lock record ..."));
    // With the rows tab in front, an edit still open in the grid is settled first, since the
    // conversion works from the rows.
    if (w.SSTab1->Tab() == 1 && w.GridMovv) core::VerifGridEdt(w.DatMovv, w.GridMovv);
    // Remembers whether the window holds the record: further down the transaction either takes
    // that lock over or locks the source row itself.
    const bool windowLock = w.BloccoRec() != 0;
    if (windowLock && mov->EditMode() != db::adEditNone) mov->Update();
    // The totals the lump-sum row and the postings read are brought up to date first.
    if (ui::Tool* recalc = w.mainTool(9); recalc && recalc->checked() && totalsHook())
      totalsHook()(w);
    // A disabled combo does not count, even if it shows a text.
    r.causalChosen = d.DBCombo1()->isEnabled() && !d.DBCombo1()->currentText().trimmed().isEmpty();

    // 5. The target.
    int option = 0;
    // The first ticked option wins. With none ticked the option stays 0, targetOf finds nothing
    // and the run stops.
    for (int n = 1; n <= 8 && option == 0; ++n)
      if (d.Opt(n)->isChecked()) option = n;
    r.t = targetOf(r.vrf, option);
    if (!r.t) throw Stop{};
    const Target& t = *r.t;
    ui::Tool& books = d.ActiveBarPrc()->band(core::kBand)->at(QStringLiteral("Bollettari"));
    if (r.is(Kind::DeliveryNote) && books.visible()) {
      // The first two characters of the tool's text, trimmed: "2 " gives book "2", and "1" becomes
      // the empty string.
      r.book = books.text().left(2).trimmed();
      if (r.book == QLatin1String("1")) r.book.clear();
    }
    r.cash = r.is(Kind::CashReceipt);
    r.yy = s.AnnoSuff.trimmed();
    // Only a job order may go into another year's tables: "2024" in the box gives the suffix "24".
    if (jobSource && d.Combo1()->isEnabled() && !d.Combo1()->currentText().trimmed().isEmpty())
      r.yy = d.Combo1()->currentText().trimmed().right(2);
    // The pro forma's tables have fixed names with no year suffix. Invoices, receipts and customer
    // orders take theirs from the type code in the default branch.
    switch (t.kind) {
      case Kind::DeliveryNote:
        r.headTable = docengine::deliveryNoteTable(r.book, r.yy);
        r.rowsTable = docengine::deliveryNoteRowTable(r.book, r.yy);
        break;
      case Kind::SaleMovement:
        r.headTable = docengine::movementTable(r.yy);
        r.rowsTable = docengine::movementRowTable(r.yy);
        break;
      case Kind::ProForma:
        r.headTable = QStringLiteral("tbMov");
        r.rowsTable = QStringLiteral("tbMovv");
        break;
      case Kind::JobOrder:
        r.headTable = db::sql::tableName(QStringLiteral("tbCom"), r.yy);
        r.rowsTable = db::sql::tableName(QStringLiteral("tbComm"), r.yy);
        break;
      default:
        r.headTable = docengine::docTable(t.type, r.yy);
        r.rowsTable = docengine::docRowTable(t.type, r.yy);
    }
    r.accCausal = t.accCausal;
    r.accKind = QLatin1String(t.acc);
    r.date = digits(d.MaskEdBox16()->text());
    r.regDate = digits(d.MaskEdBox2()->text());
    const bool lastDocument = d.Check(3)->isChecked();
    const qlonglong chosenNumber = core::leadingNumber(d.MaskEdBox19()->text().trimmed());
    const QString chosenSeries = d.MaskEdBox18()->text().trimmed();
    // Either the "last document" box or a number above 0 asks for an existing target; if both are
    // given, the box wins in step 9.
    r.existing = lastDocument || chosenNumber > 0;

    // 7 and 8. The catalogs of the run.
    r.setStep(QStringLiteral("Open db(s) ..."));
    const QString targetPath =
        (r.is(Kind::ProForma) ? s.PathAltro : s.PathDitta) + QLatin1String(t.database) + ".mdf";
    {
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr, targetPath, QString(), r.target, none) != 0)
        throw Stop{};
      r.stage = 2;
    }
    // The tables are made ready on the target's own connection, before the run's transaction opens
    // them by name.
    if (r.is(Kind::DeliveryNote)) {
      docengine::ensureDeliveryNoteTables(*r.target, r.book, r.yy);
    } else {
      db::schema::ensureTable(*r.target, r.headTable);
      db::schema::ensureTable(*r.target, r.rowsTable);
    }
    // Used only to look up TIPODOC. It matches the table's accCausal except for the pro forma,
    // which is not posted (0) but takes the type of causal 1.
    int typeCausal = 0;
    if (option == 2 || option == 6) typeCausal = 1;
    if (option == 4) typeCausal = 8;
    if (option == 5) typeCausal = 33;
    if (option == 8) typeCausal = 34;
    {
      db::ConnectionPtr contab;
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CONTAB.mdf"), QString(),
                          contab, none) != 0)
        throw Stop{};
      r.stage = 4;
      QSqlQuery q =
          contab->exec(QStringLiteral("SELECT TIPODOC FROM tbCaus WHERE NUMERO = ?"), {typeCausal});
      if (q.next()) r.docType = q.value(0);
      q.finish();
      contab->Close();
    }
    r.engine = std::make_unique<docengine::ConversionEngine>();
    r.stage = 5;
    if (r.engine->ApriSeekA(QString(), QString(), 0, nullptr) != 0) throw Stop{};
    {
      // The catalog the conversion reads its materials in, reached before the run's write lock.
      db::RecordsetPtr none;
      if (r.engine->openMaterials(QString(), none) != 0) throw Stop{};
    }
    const QString sourceCatalog = w.DatMov->recordset()->ActiveConnection()->DefaultDatabase();
    // The order is relied on: catalogs[2] is read below as the one with customers and carriers.
    // Add further catalogs at the end.
    QStringList catalogs{sourceCatalog, r.target->DefaultDatabase(),
                         catalogOf(s.PathDitta + QStringLiteral("CLIENTI.mdf"))};
    r.stage = 6;
    if (s.FiscMg && s.CnFiscMg) {
      // Left empty without a fiscal warehouse, and an empty name is what skips the mirror in step
      // 10.
      r.fiscalCatalog = s.CnFiscMg->DefaultDatabase();
      catalogs << r.fiscalCatalog;
    }
    // The accounting catalogs are attached only for a run that will post.
    if (r.posted() && s.PNota)
      for (const char* file : {"ANNI.mdf", "CONTABPN.mdf", "CONTAB.mdf"})
        catalogs << catalogOf(s.PathDitta + QLatin1String(file));
    // One connection over all the catalogs is what lets a single transaction cover source, target,
    // customers and accounting.
    r.cn = orders::evasConnection(r.engine->DatSeekA->ConnectionString(), catalogs);
    auto on = [&](const QString& catalog, const QString& table) {
      return db::TransactionScope::tableOn(*r.cn, catalog, table);
    };
    const QString tgtCatalog = r.target->DefaultDatabase();
    r.tHead = on(tgtCatalog, r.headTable);
    r.tRows = on(tgtCatalog, r.rowsTable);
    r.tSource = on(sourceCatalog, w.TBCom);
    r.tCustomers = on(catalogs[2], QStringLiteral("tbClienti"));
    r.tCarriers = on(catalogs[2], QStringLiteral("tbFornitori"));
    r.tAttachments = on(sourceCatalog, QStringLiteral("tbDocc"));
    r.srcCatalog = sourceCatalog;

    // The one transaction of the run, the source held by it and read again under the lock.
    core::lockRegistryFor(r.cn);
    r.tx = std::make_unique<db::TransactionScope>(r.cn);
    // Either way the source row is held by the transaction from here on. If it cannot be had, the
    // run ends before anything is written.
    if (windowLock) {
      if (core::takeOverForTransaction(mov, r.cn) != 0) throw Stop{};
    } else if (core::lockKeysForTransaction(r.cn, r.tSource, {r.srcKey}) != 0) {
      throw Stop{};
    }
    // Read after the lock and not taken from the window, so the checks and copies below work on
    // values no other workstation can still change.
    r.src = openOn(r.cn, QStringLiteral("SELECT * FROM ") + r.tSource + " WHERE NUMERO_DOC = ?",
                   {r.srcKey});
    if (r.src->eof()) say(5);
    // Another workstation fulfilled it meanwhile.
    if (amount(evasValue(*r.src, QStringLiteral("RUNDOC"))) != 0) say(664);

    // 6. The last target, or the one chosen.
    QString order = QStringLiteral("NUMERO DESC, NUMEROBIS DESC");
    // What counts as the last document differs: by date and then number for a cash receipt, by
    // NUMERO_DOC for a quote's target, by number and series otherwise.
    if (r.cash) order = docengine::dateSql(QStringLiteral("DATA")) + " DESC, NUMERO DESC";
    if (!jobSource) order = QStringLiteral("NUMERO_DOC DESC");
    auto openLast = [&] {
      r.found = openOn(
          r.cn, QStringLiteral("SELECT * FROM ") + r.tHead + " ORDER BY " + order + " LIMIT 1");
    };
    // The condition is never true: the recordset is there to add rows, not to read them.
    r.tgtRows = openOn(r.cn, QStringLiteral("SELECT * FROM ") + r.tRows + " WHERE 1 = 0");

    if (r.existing) {
      // 9. An existing target of the same customer and payment.
      if (chosenNumber > 0 && !lastDocument) {
        r.found = orders::evasChosenTarget(r.cn, r.tHead, QStringLiteral("NUMERO"), chosenNumber,
                                           !r.cash, chosenSeries);
      } else {
        openLast();
      }
      db::Recordset& f = *r.found;
      if (f.eof()) say(666);
      db::Recordset& o = *r.src;
      // Rows may join only a document with the same customer and payment code. Null reads as 0 on
      // both sides, so two empty codes match.
      if (evasValue(f, QStringLiteral("CODICE_CF")).toLongLong() !=
              evasValue(o, QStringLiteral("CODICE_CF")).toLongLong() ||
          evasValue(f, QStringLiteral("CODICE_PAG")).toLongLong() !=
              evasValue(o, QStringLiteral("CODICE_PAG")).toLongLong())
        say(666);
      // A job order or customer order that has itself been fulfilled takes no more rows.
      if (!jobSource && amount(evasValue(f, QStringLiteral("RUNDOC"))) != 0) say(666);
      r.tgtDoc = evasValue(f, QStringLiteral("NUMERO_DOC")).toLongLong();
      // B. The causal and kind of an existing target.
      if (r.is(Kind::AccompanyingInvoice)) {
        r.accCausal = 8;
        r.accKind = QStringLiteral("13");
      } else if (r.is(Kind::ReceiptInvoice)) {
        r.accCausal = 33;
        r.accKind = QStringLiteral("33");
      } else if (r.is(Kind::FiscalReceipt)) {
        r.accCausal = 34;
        r.accKind = QStringLiteral("34");
      } else {
        // Delivery notes and the other kinds land here too, without effect, because post() tests
        // posted() first.
        r.accCausal = 1;
        r.accKind = QStringLiteral("10");
      }
    } else {
      const bool fiscal =
          r.is(Kind::DeliveryNote) || r.is(Kind::SalesInvoice) || r.is(Kind::AccompanyingInvoice);
      // The other documents are numbered after the last one, read under the numbering row of
      // their table held to the end of the run: a second workstation waits for this one's
      // commit and numbers after its document.
      if (!fiscal && !r.quoteToJob()) docengine::holdNumberRow(r.cn, r.tHead, r.yy);
      // Follows holdNumberRow on purpose: read before it, the last number could already be out of
      // date.
      openLast();
      db::Recordset& f = *r.found;
      const bool empty = f.eof();
      // Documents must not go back in time: with the last one dated 15 March, 14 March is refused
      // and 15 March accepted. Sale movements are exempt, and the test is skipped if either date
      // cannot be read.
      if (jobSource && option != 3 && !empty) {
        const QDate last = docengine::documentDate(evasValue(f, QStringLiteral("DATA")).toString());
        const QDate date = docengine::documentDate(r.date);
        if (last.isValid() && date.isValid() && date < last) say(69);
      }
      // The number of a new document, taken under the numbering lock of its table inside the
      // run's transaction where its numbers are fiscal: a rolled-back run leaves no gap and two
      // workstations never get one number.
      if (fiscal) {
        QString key = QStringLiteral("NUMERO"), extra = QStringLiteral("NUMEROBIS"), none;
        int packages = 0;
        r.number = docengine::RifRec00(r.cn, r.tHead, key, extra, packages, none, 0, 0);
        if (r.number <= 0) throw Stop{};
        r.series = extra;
      } else if (r.quoteToJob()) {
        r.number = docengine::takeJobOrderNumber(r.cn, r.tHead, r.series);
      } else {
        // An empty table starts at 1; otherwise the last number plus one, so 41 gives 42. A
        // customer order made from a quote counts from NUMERO_DOC, not from NUMERO.
        r.number = 1;
        if (!empty)
          r.number =
              (jobSource ? core::leadingNumber(evasValue(f, QStringLiteral("NUMERO")).toString())
                         : evasValue(f, QStringLiteral("NUMERO_DOC")).toLongLong()) +
              1;
        const QVariant last = empty ? QVariant() : evasValue(f, QStringLiteral("NUMEROBIS"));
        if (!last.isNull()) r.series = last.toString().trimmed();
      }
      if (r.cash) r.series.clear();
      // A series set in the session replaces the one taken from the last document; a cash receipt
      // has none.
      if (!r.cash && !s.NumeroBis.trimmed().isEmpty()) r.series = s.NumeroBis.trimmed();
      // Past the numbers the target's windows gave out to records not yet saved.
      if (!fiscal && !r.quoteToJob())
        r.number = docengine::passNumbersGivenOut(r.cn, r.tHead, r.series, r.number);
      r.setStep(QStringLiteral("Create document ..."));
      r.tgtHead = openOn(r.cn, QStringLiteral("SELECT * FROM ") + r.tHead + " WHERE 1 = 0");
      r.tgtHead->AddNew();
      evasPut(*r.tgtHead, QStringLiteral("NUMERO"), r.number);
      if (!r.cash) evasPut(*r.tgtHead, QStringLiteral("NUMEROBIS"), r.series);
      evasPut(*r.tgtHead, QStringLiteral("DATA"), r.date);
      r.fillHeader();
      r.tgtHead->Close();
    }
    r.found->Close();
    // New and existing targets meet here: from now on both are the same header, opened by its key.
    r.tgtHead = openOn(r.cn, QStringLiteral("SELECT * FROM ") + r.tHead + " WHERE NUMERO_DOC = ?",
                       {r.tgtDoc});
    db::Recordset& h = *r.tgtHead;

    // 10. The reference key and the fiscal-warehouse mirror of a new document.
    r.refKey =
        r.cash ? QStringLiteral("60-") + evasValue(h, QStringLiteral("DATA")).toString()
               : docengine::documentRef(
                     QString::number(t.type), evasValue(h, QStringLiteral("NUMERO")).toLongLong(),
                     evasValue(h, QStringLiteral("NUMEROBIS")).toString().trimmed(),
                     evasValue(h, QStringLiteral("DATA")).toString());
    // New documents only, and over the run's connection, so the mirror is undone with the rest if
    // a later step fails.
    if (!r.existing && r.mirrored() && !r.fiscalCatalog.isEmpty()) {
      QString description = evasValue(h, QStringLiteral("DESC_CAUS")).toString();
      if (docengine::MagazFiscal(docengine::kFiscalCreate, 5, description,
                                 evasValue(h, QStringLiteral("TIPO_CAUS")).toString(),
                                 evasValue(h, QStringLiteral("CLFR_CAUS")).toString(), true,
                                 r.refKey, h, *r.tgtRows, {r.cn, r.fiscalCatalog}) != 0)
        throw Stop{};
    }

    // 11. The target held for the run.
    r.setStep(QStringLiteral("Other operations ..."));
    if (core::lockForTransaction(r.tgtHead, QStringLiteral("NUMERO_DOC")) != 0) throw Stop{};
    // The source had no customer code and the lookup gave one. It is stored in the table, and also
    // set in the window's record, where the edit is cancelled if the run does not commit.
    if (evasValue(*r.src, QStringLiteral("CODICE_CF")).toLongLong() == 0 &&
        evasValue(h, QStringLiteral("CODICE_CF")).toLongLong() > 0) {
      r.cn->Execute(QStringLiteral("UPDATE ") + r.tSource +
                        QStringLiteral(" SET CODICE_CF = ? WHERE NUMERO_DOC = ?"),
                    {evasValue(h, QStringLiteral("CODICE_CF")), r.srcKey});
      evasPut(*mov, QStringLiteral("CODICE_CF"), evasValue(h, QStringLiteral("CODICE_CF")));
    }
    r.annotate();
    r.transferNotes();
    // C. Last sale prices for the target's customer.
    if (jobSource && !r.is(Kind::SaleMovement) && !r.is(Kind::ProForma) && !r.cash &&
        amount(evasValue(h, QStringLiteral("ULTVEND"))) != 0)
      r.engine->vrf7 = evasValue(h, QStringLiteral("CODICE_CF")).toString();

    // 12. The rows.
    r.setStep(QStringLiteral("Moviment store ..."));
    // The order of these tests counts: 0 leaves the rows out, but the pro forma's 103 is set last
    // and replaces it even when Check(4) is off.
    int mode = r.cash ? 9 : 5;
    if ((!jobSource && !t.rows) || (jobSource && !d.Check(4)->isChecked())) mode = 0;
    if (r.is(Kind::ProForma)) mode = 103;
    {
      docengine::ConversionSource source;
      source.DatMov = w.DatMov;
      source.DatMovv = w.DatMovv;
      source.Caption = w.windowTitle();
      source.Tag = ui::Tag(&w);
      source.vrf = w.vrf->text();
      docengine::ConversionSource* from = &source;
      // The engine reads through the window's recordset, so it is refreshed to hold the rows as
      // stored.
      if (w.DatMovv->recordset()) w.DatMovv->recordset()->Requery();
      const QVariant made = evasValue(*r.src, QStringLiteral("QTAPROD"));
      // Per-unit rows are scaled by the quantity produced: 5 gives 5.0, while null, 0 or anything
      // up to 1 gives 1.
      const double coefficient = amount(made) > 1 ? made.toDouble() : 1.0;
      // Pending header changes are saved both before the engine works on the record and after it,
      // so neither side loses its totals.
      if (r.tgtHead->EditMode() != db::adEditNone) r.tgtHead->Update();
      if (r.engine->MovInvv(mode, from, r.target, r.tgtHead, r.tgtRows, r.rowsTable, nullptr,
                            coefficient, 0, QString::number(t.type),
                            d.Check(6)->isChecked() ? 1 : 0, 0,
                            d.CheckLog()->isChecked() ? 1 : 0) != 0)
        throw Stop{};
      if (r.tgtHead->EditMode() != db::adEditNone) r.tgtHead->Update();
    }
    r.noteRecord();
    r.optionRows();
    r.quoteRecords();

    // 13. The posting.
    r.post();
    r.tx->commit();
    // From here the outcome is fixed: the flag decides below whether pending window edits are
    // cancelled and whether the closing message appears.
    committed = true;
  } catch (const Stop&) {
  } catch (const std::exception& e) {
    const QString section = QStringLiteral("Sect. ") + r.step;
    // Released before the error box opens, so no lock is held while the user reads it.
    r.releaseAll();
    core::MsgErroreSect(core::ErrObject::from(e), section);
  }
  // 16. Everything the run created is released; the transaction's locks end with it, the
  // window's stays with the window.
  r.releaseAll();
  ui::restorePointer();
  // Only refreshes the window; the run is already committed or undone, so an error here must not
  // change the outcome.
  try {
    if (mov && mov->isOpen() && !mov->eof() && !mov->bof()) {
      if (mov->EditMode() != db::adEditNone && !committed) mov->CancelUpdate();
      mov->Resync();
      w.DatMov->setRecordset(mov);
      if (committed && w.DatMovv->recordset()) w.DatMovv->recordset()->Requery();
    }
  } catch (const std::exception&) {
  }
  if (!committed) return;
  // 14 and 15.
  ui::Dialogs::msgBox(core::DizionMsg(43) + QStringLiteral("\n\n") + core::DizionMsg(970) +
                          QString::number(r.existing ? 0 : r.number) + QLatin1Char(']'),
                      ui::vbInformation, QString());
  w.OnOff(!w.CheckEvs->isChecked());
  w.clearListBookmark();
}

void frmComm::EvasCommRun() {
  EvasComm run(*this);
  run.run();
}

void frmComm::clearListBookmark() { card_->clearBookmark(); }

}  // namespace joborders
