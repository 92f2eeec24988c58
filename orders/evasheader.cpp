// The header of a new fulfilment target: filled from the order header, from the fulfilment
// dialog and from the company settings, by source kind and target kind, then saved in the
// run's transaction.

#include <QSqlQuery>
#include <stdexcept>

#include "accounting/frmCtFV.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "docengine/carriers.h"
#include "docengine/fiscal.h"
#include "docengine/numbering.h"
#include "docengine/payments.h"
#include "docengine/prices.h"
#include "docengine/recorddata.h"
#include "orders/evasrun.h"
#include "pickers/fulfilmentdialog.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

namespace orders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

using K = EvasTarget::Kind;

// Copies the listed fields by name through evasValue and evasPut. A field the target lacks is
// skipped, while one only the source lacks writes null into the target, so the lists can serve
// tables with different columns.
template <size_t N>
void evasCopy(db::Recordset& to, db::Recordset& from, const char* const (&fields)[N]) {
  for (const char* f : fields) {
    const QString name = QString::fromLatin1(f);
    evasPut(to, name, evasValue(from, name));
  }
}

// Order fields that each target except a cash receipt takes over in step 3. The same step then
// sets the totals to zero, so no total belongs in this list.
const char* const kEvasStep3[] = {"SEDEAMM", "SEDEALTRA", "SCONTO",   "SCONTO1",  "FATTMAGG",
                                  "FATMLT",  "ALIQIVA",   "PERC_IVA", "PERC_IND", "BOLLI"};
const char* const kEvasStep4[] = {"PREZZ_LIST", "ALIQCOD", "VALUTA", "CAMBIO", "NUMDEC"};
const char* const kEvasStep4b[] = {"INCASSO",  "RESA",  "SPEDIZIONE",
                                   "GARANZIA", "PORTO", "TRASPMEZZ"};
const char* const kEvasStep7[] = {"VARIE",    "SPEDIZ",   "IMBALLO",  "TEMPICONS",  "FORZALIQ",
                                  "RITENUTA", "ESTERO",   "GESTPART", "VAR1",       "ABI",
                                  "CAB",      "BANCAINC", "CEE",      "CODCAUSINT", "CODCAUSRIT",
                                  "ACCONTO",  "ABBUONO",  "CAPARRA",  "DATACAP",    "LINGUART"};
// Fields that only a new customer or supplier order copies. DATACONS is left out because that
// branch sets it to the document's own date.
const char* const kEvasOrderCopies[] = {"FAX1", "SIGLA",    "COSTOORA", "COSTOTRASF", "OREMINFATT",
                                        "FAX",  "PERS_RIF", "CODPROD",  "DESPROD",    "QTAPROD"};
const char* const kEvasJobCopies[] = {"FAX", "PERS_RIF", "CODPROD", "DESPROD", "QTAPROD"};
const char* const kEvasAddress[] = {"CODICE_CF",  "NOMIN_CF", "INDIRIZ_CF", "LOCALIT_CF",
                                    "PROVINC_CF", "CAP_CF",   "PARTIVA_CF"};

}  // namespace

// Reads through the causals connection that the dialog's list opened, not through the run's
// transaction. An unknown code gives a null string, which the description lambda in fillHeader
// takes as the sign to leave DESC_CAUS alone.
QString EvasOrdini::Run::causalText(int n) {
  QSqlQuery q =
      causals->exec(QStringLiteral("SELECT DESC_CAUS FROM tbCausaliMg WHERE CODICE_CAUS = ?"), {n});
  return q.next() ? q.value(0).toString() : QString();
}

// Fills the record that run has just added to tgtHead, with DATA, number and series already
// decided. The steps build on each other: later ones overwrite values copied earlier, and step 5
// reads CODICE_CF, DATA and INCASSO as steps 2 and 4 left them. It ends by saving the header and
// keeping its key in tgtDoc. A refusal throws EvasStop, after which run rolls everything back.
void EvasOrdini::Run::fillHeader() {
  const core::Session& s = core::session();
  db::Recordset& h = *tgtHead;
  db::Recordset& o = *order;
  const bool job = jobKind();

  // 2. Address blocks: the first, the destination, and for a delivery note of a customer
  // order the second destination with its telephone.
  for (const QString& suffix : {QString(), QStringLiteral("1"), QStringLiteral("2")}) {
    // The suffix picks the block: NOMIN_CF, then NOMIN_CF1, then NOMIN_CF2. The breaks below the
    // copy decide how many blocks a target gets, so the first one is copied for every kind.
    for (const char* f : kEvasAddress) {
      const QString name = QLatin1String(f) + suffix;
      // The third block has no code to copy: CODICE_CF2 is passed over and only the name and
      // address fields follow.
      if (suffix == QLatin1String("2") && name.startsWith(QLatin1String("CODICE"))) continue;
      evasPut(h, name, evasValue(o, name));
    }
    if (suffix == QLatin1String("2"))
      evasPut(h, QStringLiteral("TELEFONO_CF2"), evasValue(o, QStringLiteral("TELEFONO_CF2")));
    // A cash receipt stops after the first block, and so does a sales invoice from an order whose
    // SEDEAMM is 0 or null.
    if (suffix.isEmpty() && cash) break;
    if (suffix.isEmpty() && is(K::SalesInvoice) &&
        evasValue(o, QStringLiteral("SEDEAMM")).toInt() == 0)
      break;
    // Only a delivery note made from source kind 6 goes on to the third block. The other kinds
    // that got this far end with the destination.
    if (suffix == QLatin1String("1") && !(is(K::DeliveryNote) && vrf == 6)) break;
  }
  // 3.
  if (!cash) {
    evasCopy(h, o, kEvasStep3);
    // The totals start at zero instead of the order's, because this document may take only part of
    // the order. evasPost reads TOTIVA again once the rows have been converted.
    for (const char* f : {"TOTACQ", "TOTXXX1", "TOTIVA"}) evasPut(h, QLatin1String(f), 0);
    if (!job) {
      evasPut(h, QStringLiteral("MEZZOTRASP"), evasValue(o, QStringLiteral("MEZZOTRASP")));
      evasPut(h, QStringLiteral("AUTISTA"), evasValue(o, QStringLiteral("AUTISTA")));
    }
  }
  // 4.
  evasCopy(h, o, kEvasStep4);
  // Needs VALUTA already copied into the header by the line above. A result other than 0 ends the
  // run without a further message, and the new header goes with the rollback.
  if (s.ValutaCorr && docengine::GestValuteDoc(evasValue(o, QStringLiteral("VALUTA")).toString(), h,
                                               causals->ConnectionString()))
    throw EvasStop{};
  evasPut(h, QStringLiteral("COLLPES1"), evasValue(o, QStringLiteral("COLLPES1")));
  // Adds the order's value to what the new record already holds, with null counting as 0: null and
  // 12 give 12.
  evasPut(h, QStringLiteral("COLLPES"),
          evasValue(h, QStringLiteral("COLLPES")).toDouble() +
              evasValue(o, QStringLiteral("COLLPES")).toDouble());
  const QVariant deposit = evasValue(o, QStringLiteral("DEPOSITO"));
  // A null, zero or negative DEPOSITO on the order leaves the new record's own value in place.
  if (!deposit.isNull() && deposit.toDouble() > 0) evasPut(h, QStringLiteral("DEPOSITO"), deposit);
  for (const char* f : {"TOTXXX", "TOTIND"}) evasPut(h, QLatin1String(f), 0);
  evasCopy(h, o, kEvasStep4b);
  // These two fields are taken only from customer sources; for supplier sources the header keeps
  // what the new record has.
  if (customerSource())
    for (const char* f : {"SOGGCONAI", "ESENCONAI"})
      evasPut(h, QLatin1String(f), evasValue(o, QLatin1String(f)));
  for (const char* f : {"CODICE_MRC", "GRUPPO_MRC"})
    evasPut(h, QLatin1String(f), evasValue(o, QLatin1String(f)));

  // 5. The counterparty of the delivery kinds and the invoices.
  if (deliveryKind() || invoice()) {
    // The registration date comes from the dialog and is separate from DATA, which run set before
    // this call.
    if (invoice() || is(K::AccompanyingInvoice)) evasPut(h, QStringLiteral("DATAREG"), regDate);
    // Only the plain invoices need a counterparty record here. An accompanying invoice gets its
    // DATAREG above and nothing more from this step.
    if (invoice()) {
      db::RecordsetPtr party;
      const qlonglong code = evasValue(h, QStringLiteral("CODICE_CF")).toLongLong();
      if (code == 0) {
        // An order for a counterparty entered by name: the counterparty of that name (a bound
        // value), or a new one when the user asks for it.
        party = db::Recordset::create();
        // Several counterparties may bear the same name; ordering by CODICE makes the lowest code
        // the one used.
        party->Open(QStringLiteral("SELECT * FROM ") + tCustomers +
                        QStringLiteral(" WHERE NOMINATIVO = ? ORDER BY CODICE"),
                    cn, db::adOpenKeyset, db::adLockOptimistic,
                    {evasValue(o, QStringLiteral("NOMIN_CF"))});
        // When the user declines to create one, party stays null, so CODICE_CF remains 0 and the
        // receipt rule below is passed over.
        if (party->eof()) {
          party->Close();
          party.reset();
          if (ui::Dialogs::msgBox(core::DizionMsg(70), ui::vbYesNo + ui::vbQuestion) == ui::vbYes) {
            party = db::Recordset::create();
            // The condition matches no row: the recordset is opened only to give AddNew the
            // table's columns.
            party->Open(
                QStringLiteral("SELECT * FROM ") + tCustomers + QStringLiteral(" WHERE 1 = 0"), cn,
                db::adOpenKeyset, db::adLockOptimistic);
            db::Recordset& r = *party;
            r.AddNew();
            // evasNewParty also saves the record, so its CODICE can be read back just below.
            evasNewParty(r, o, customerSource(), false);
          }
        }
        // The invoice belongs to the counterparty found or created, never to code 0.
        if (party) evasPut(h, QStringLiteral("CODICE_CF"), evasValue(*party, "CODICE"));
      } else {
        // Fetches only the columns needed here. A code without a record leaves the recordset at
        // its end, which the next test treats like having no counterparty.
        party = db::Recordset::create();
        party->Open(QStringLiteral("SELECT CODICE, RBCUMUL, MESERIBA, CODVETT FROM ") + tCustomers +
                        QStringLiteral(" WHERE CODICE = ?"),
                    cn, db::adOpenKeyset, db::adLockOptimistic, {code});
      }
      // Cumulative bank receipts: the collection costs once a month.
      if (party && !party->eof() && evasValue(*party, QStringLiteral("RBCUMUL")).toInt() != 0 &&
          !evasValue(*party, QStringLiteral("MESERIBA")).isNull()) {
        const QString d = evasValue(h, QStringLiteral("DATA")).toString();
        // DATA is eight digits, and the result is month plus year in both layouts: "15032024"
        // gives "03" + "2024", and the US form "03152024" gives the same "032024".
        const QString month =
            (s.IsoPaese == QLatin1String("US") ? d.mid(0, 2) : d.mid(2, 2)) + d.mid(4);
        // With MESERIBA at "022024", a first invoice of March keeps INCASSO and stores "032024"; a
        // second one in March finds its own month there and gets INCASSO 0. A null MESERIBA never
        // enters this block.
        if (evasValue(*party, QStringLiteral("MESERIBA")).toString().trimmed() == month)
          evasPut(h, QStringLiteral("INCASSO"), 0);
        // Runs on the run's connection, so a later failure also takes back the stored month and
        // the next invoice still bears the costs.
        cn->Execute(QStringLiteral("UPDATE ") + tCustomers +
                        QStringLiteral(" SET MESERIBA = ? WHERE CODICE = ?"),
                    {month, evasValue(*party, QStringLiteral("CODICE"))});
      }
      if (party && party->isOpen()) party->Close();
    }
  }
  // 6. Carriers, copied from the order.
  if ((vrf == 5 && is(K::CustomerOrder)) || is(K::DeliveryNote) || is(K::AccompanyingInvoice) ||
      is(K::ReceivingNote) || (vrf == 4000 && is(K::SupplierOrder)))
    docengine::ElabVett(h, o, QString::fromLatin1(docengine::kCopyCarrierLines));
  // 7.
  if (!cash) {
    evasCopy(h, o, kEvasStep7);
    // The series run settled on: that of the fiscal numbering, of the last document or of the
    // session. It is written here for each target except a cash receipt, which has none.
    evasPut(h, QStringLiteral("NUMEROBIS"), series);
    // The document number typed in the dialog goes into FATTFORN only when there is one, so a
    // blank box does not overwrite the field with empty text.
    const QString supplierDoc = evas->MaskEdBox3()->text().trimmed();
    if (!supplierDoc.isEmpty()) evasPut(h, QStringLiteral("FATTFORN"), supplierDoc);
    if (customerSource())
      for (const char* f : {"ULTVEND", "CODICE_AG", "CODICE_AG1"})
        evasPut(h, QLatin1String(f), evasValue(o, QLatin1String(f)));
  }
  // 8.
  const QVariant terms = evasValue(o, QStringLiteral("CODICE_PAG"));
  // Null payment terms are stored as 0, the same value evasPost would read from a null.
  evasPut(h, QStringLiteral("CODICE_PAG"), terms.isNull() ? QVariant(0) : terms);
  for (const char* f : {"TIPO", "PCPART", "ANNOTAZ"})
    evasPut(h, QLatin1String(f), evasValue(o, QLatin1String(f)));
  if (!job)
    for (const char* f : {"RIFERIM", "NOTE1"})
      evasPut(h, QLatin1String(f), evasValue(o, QLatin1String(f)));
  if (vrf != 7) evasPut(h, QStringLiteral("RICARSCON"), evasValue(o, QStringLiteral("RICARSCON")));
  // Has to follow the copy above: with FrzRic set, a job target gets 0 whatever the order holds.
  if (job && s.FrzRic) evasPut(h, QStringLiteral("RICARSCON"), 0);
  // 9. Job orders and production quotes.
  const QString orderNumber = evasValue(o, QStringLiteral("NUMERO")).toString().trimmed();
  // Job targets are numbered here and not in run. RifRec00 proposes a number on NUMERO_DOC, and
  // passNumbersGivenOut moves it past numbers already handed to windows. Zero or less from the
  // first stops the run.
  if (job) {
    QString key = QStringLiteral("NUMERO_DOC"), extra, none;
    int packages = 0;
    const qlonglong given =
        docengine::RifRec00(target, headTable, key, extra, packages, none, 0, 0);
    if (given <= 0) throw EvasStop{};
    // A production quote's window numbers it before it is saved.
    evasPut(h, QStringLiteral("NUMERO"), docengine::passNumbersGivenOut(cn, tHead, series, given));
    // Source kind 5 is referred to by its printed number in RIFNSOFF, the others by their record
    // key in RIFNSORD. The two values differ, so each has to be looked up through its own column.
    if (vrf == 5)
      evasPut(h, QStringLiteral("RIFNSOFF"), orderNumber);
    else
      evasPut(h, QStringLiteral("RIFNSORD"), orderKey);
    evasPut(h, QStringLiteral("DESCRIZIONE"),
            QString(core::DizionMsg(vrf == 5 ? 1322 : 1323).mid(1) + orderNumber));
    evasPut(h, QStringLiteral("DATACONS"), evasValue(o, QStringLiteral("DATACONS")));
    // run puts this message in front of the target's number when it notes the new document on the
    // order.
    if (is(K::JobOrder))
      this->refMessage = 1318;
    else
      this->refMessage = 1324;
    evasPut(h, QStringLiteral("TIPO_CAUS"), QStringLiteral("P"));
    evasPut(h, QStringLiteral("CLFR_CAUS"), QString());
    evasPut(h, QStringLiteral("PREVENTIVO"), evasValue(o, QStringLiteral("TOTXXX")));
  }
  // 10. The settings of the target kind.
  int note = 0;
  // Code 0 and a null type or side mean "leave the field as it is"; -1 is a real value and is
  // written. causal(0, "S", "C") therefore sets only TIPO_CAUS and CLFR_CAUS.
  auto causal = [&](int code, const char* type, const char* side) {
    if (code != 0) evasPut(h, QStringLiteral("CODICE_CAUS"), code);
    if (type) evasPut(h, QStringLiteral("TIPO_CAUS"), QLatin1String(type));
    if (side) evasPut(h, QStringLiteral("CLFR_CAUS"), QLatin1String(side));
  };
  auto description = [&](int code) {
    const QString d = causalText(code);
    if (!d.isNull()) evasPut(h, QStringLiteral("DESC_CAUS"), d);
  };
  // Applies the current row of the dialog's causal list. Without a chosen causal it does nothing,
  // and the defaults set before the call stand.
  auto chosen = [&] {
    if (causalChosen) docengine::ElabCausMag(h, *evas->DatCaus()->recordset());
  };
  // A job target already got its NUMERO in step 9, and writing number here would replace it.
  if (!job) evasPut(h, QStringLiteral("NUMERO"), number);
  switch (t->kind) {
    case K::CustomerOrder:
    case K::SupplierOrder:
      if (is(K::CustomerOrder)) {
        causal(25, "X", "C");
        description(25);
        note = 1322;
        this->refMessage = 1326;
      } else {
        // A supplier order stores causal -1 but shows the description of causal 9. When such an
        // order is later fulfilled as source kind 7, run changes its -1 into 9.
        causal(-1, nullptr, "F");
        description(9);
        note = 1325;
        this->refMessage = 1327;
      }
      evasPut(h, QStringLiteral("DATACONS"), date);
      evasCopy(h, o, kEvasOrderCopies);
      break;
    case K::DeliveryNote:
    case K::AccompanyingInvoice:
      if (vrf == 5) {
        evasPut(h, QStringLiteral("CNT"), 1);
        if (causalChosen) {
          chosen();
        } else {
          // With no causal chosen, causal 5 is read as a whole row, so ElabCausMag works from the
          // same kind of record as it does with a chosen one.
          auto five = db::Recordset::create();
          five->Open(QStringLiteral("SELECT * FROM tbCausaliMg WHERE CODICE_CAUS = 5"), causals);
          docengine::ElabCausMag(h, *five);
          five->Close();
        }
      } else {
        causal(5, "S", "C");
        evasPut(h, QStringLiteral("CNT"), 1);
        if (causalChosen)
          chosen();
        else
          description(5);
      }
      note = vrf == 5 ? 1322 : 1323;
      // A blank destination name gets a standard text, message 974, and a filled one is kept.
      if (evasBlank(evasValue(h, QStringLiteral("NOMIN_CF1"))))
        evasPut(h, QStringLiteral("NOMIN_CF1"), core::DizionMsg(974));
      if (is(K::AccompanyingInvoice))
        this->refMessage = 1284;
      else
        this->refMessage = 946;
      // evasPost uses this pair of posting causal and document kind. The sales invoice sets 1 and
      // "10", the purchase invoice 2 and "11".
      if (is(K::AccompanyingInvoice)) {
        accCausal = 8;
        accKind = QStringLiteral("13");
      }
      break;
    case K::SalesInvoice:
      causal(0, "S", "C");
      this->refMessage = 1283;
      accCausal = 1;
      accKind = QStringLiteral("10");
      break;
    case K::CashReceipt:
      causal(0, "S", "C");
      note = vrf == 5 ? 1322 : 1323;
      break;
    case K::StockMovement:
      // The source decides the direction: kind 7 makes a purchase movement with causal 3, the
      // others a sale with causal 5.
      if (vrf == 7) {
        causal(3, "C", "F");
        description(3);
      } else {
        causal(5, "S", "C");
        description(5);
      }
      note = vrf == 5 ? 1322 : 1323;
      this->refMessage = 1328;
      break;
    case K::ReceivingNote:
      // The default comes first and the chosen causal is applied after it, so these values remain
      // only where ElabCausMag does not write.
      causal(3, "C", "F");
      chosen();
      note = 1323;
      if (evasBlank(evasValue(h, QStringLiteral("NOMIN_CF1"))))
        evasPut(h, QStringLiteral("NOMIN_CF1"), core::DizionMsg(974));
      this->refMessage = 946;
      break;
    case K::PurchaseInvoice:
      causal(0, "C", "F");
      this->refMessage = 1319;
      accCausal = 2;
      accKind = QStringLiteral("11");
      break;
    case K::JobOrder:
    case K::ProductionQuote: {
      evasPut(h, QStringLiteral("EVASO"), core::CodedStored(12, 0));
      if (vrf == 5 || is(K::JobOrder)) evasCopy(h, o, kEvasJobCopies);
      break;
    }
  }
  // The message loses its first character, then the order number and a closing "-" follow. Kinds
  // that left note at 0, the invoices and the job targets, keep NOTE as it is.
  if (note != 0)
    evasPut(h, QStringLiteral("NOTE"),
            QString(core::DizionMsg(note).mid(1) + orderNumber + QLatin1Char('-')));
  // 11.
  if ((is(K::SalesInvoice) || is(K::AccompanyingInvoice)) && !docType.isNull())
    evasPut(h, QStringLiteral("TIPODOC"), docType.toString().trimmed());
  if (is(K::SalesInvoice)) docengine::ElabRitenuta(h, nullptr);
  // 12.
  if ((customerSource() && !job && !cash) || !customerSource())
    for (const char* f : {"RIFVSOFF", "RIFVSDDT"})
      evasPut(h, QLatin1String(f), evasValue(o, QLatin1String(f)));
  // 13.
  if ((vrf == 5 && is(K::CustomerOrder)) || (vrf == 4000 && is(K::SupplierOrder))) {
    // Only an order made from its own preceding document takes over TST1 to TST3, NUM1 to NUM3 and
    // SN1 to SN6.
    for (const char* p : {"TST", "NUM"})
      for (int i = 1; i <= 3; ++i) {
        const QString name = QLatin1String(p) + QString::number(i);
        evasPut(h, name, evasValue(o, name));
      }
    for (int i = 1; i <= 6; ++i) {
      const QString name = QStringLiteral("SN") + QString::number(i);
      evasPut(h, name, evasValue(o, name));
    }
  }
  // Read after every step that can change DESC_CAUS; run hands this text to the fiscal warehouse.
  causalDescription = evasValue(h, QStringLiteral("DESC_CAUS")).toString();
  // 14.
  h.Update();
  // The key is read after Update, when the header has been written. run closes this recordset and
  // finds the header again through tgtDoc.
  tgtDoc = evasValue(h, QStringLiteral("NUMERO_DOC")).toLongLong();
}

// What the fulfilments share: the counterparty created by name, the posting of an invoice and
// the release of a run.

void evasNewParty(db::Recordset& r, db::Recordset& o, bool customerSource, bool otherName) {
  // Expects r on a record just added and leaves it saved, so the caller can read the new CODICE.
  // The name and address come from the order o, the tax and country values from the session.
  const core::Session& s = core::session();
  evasPut(r, QStringLiteral("NOMINATIVO"), evasValue(o, QStringLiteral("NOMIN_CF")));
  const std::pair<const char*, const char*> address[] = {{"INDIRIZZO", "INDIRIZ_CF"},
                                                         {"CAP", "CAP_CF"},
                                                         {"LOCALITA", "LOCALIT_CF"},
                                                         {"PROVINCIA", "PROVINC_CF"}};
  // A null on the order is not written, which keeps whatever the new record starts with.
  for (const auto& [to, from] : address) {
    const QVariant v = evasValue(o, QLatin1String(from));
    if (!v.isNull()) evasPut(r, QLatin1String(to), v);
  }
  const QVariant vat = evasValue(o, QStringLiteral("PARTIVA_CF"));
  // PART_IVA takes at most 16 characters; the end of a longer text is cut off.
  if (!vat.isNull()) evasPut(r, QStringLiteral("PART_IVA"), vat.toString().left(16));
  if (otherName) {
    const QVariant other = evasValue(o, QStringLiteral("NOMIN_CF0"));
    if (!other.isNull()) evasPut(r, QStringLiteral("NOMINATIVOO"), other);
  }
  if (customerSource) {
    evasPut(r, QStringLiteral("PREZZ_LIST"), evasValue(o, QStringLiteral("PREZZ_LIST")));
    // Customers only, and only with PrdFsc on and FrzRic off. FrzRic is the same setting that
    // forces RICARSCON to 0 on job targets.
    if (s.PrdFsc && !s.FrzRic) evasPut(r, QStringLiteral("RICARSCON"), 1);
  }
  for (const char* f : {"VAR2", "VAR22", "VAR3"}) evasPut(r, QLatin1String(f), QString());
  evasPut(r, QStringLiteral("ALIQCOD"), s.IvaCod);
  evasPut(r, QStringLiteral("ALIQIVA"), s.AliqIva);
  evasPut(r, QStringLiteral("PERC_IVA"), s.PercIva);
  evasPut(r, QStringLiteral("PERC_IND"), s.PercInd);
  evasPut(r, QStringLiteral("VALUTA"), evasValue(o, QStringLiteral("VALUTA")));
  evasPut(r, QStringLiteral("LINGUART"), core::DizionMsg(1071));
  evasPut(r, QStringLiteral("NAZIONE"), s.Nazione);
  evasPut(r, QStringLiteral("ISO"), s.IsoPaese);
  evasPut(r, QStringLiteral("GESTPART"), 1);
  r.Update();
}

// Posts one invoice in up to three stages, each with its own switch: the journal entry, the
// payment schedule and the completion from the rows. All three work on the same header record and
// the same local values, so their order matters. A failure throws a runtime_error, not EvasStop,
// so that run shows an error box after undoing the whole document.
void evasPost(const EvasPosting& p) {
  db::Recordset& inv = *p.head;
  const auto failed = [] { throw std::runtime_error("the posting of the invoice failed"); };
  qint16 cause = qint16(p.causal), adjustment = 0;
  qint32 number = qint32(evasValue(inv, QStringLiteral("NUMERO")).toLongLong());
  qint32 party = qint32(evasValue(inv, QStringLiteral("CODICE_CF")).toLongLong());
  qint32 terms = qint32(evasValue(inv, QStringLiteral("CODICE_PAG")).toLongLong());
  QString date = evasValue(inv, QStringLiteral("DATA")).toString().trimmed(), year;
  if (p.entry) {
    qint16 variant = 0;
    QString regDate = date, account, note;
    double amount = evasValue(inv, QStringLiteral("TOTXXX")).toDouble();
    QVariant discount = 0;
    if (p.journal->GestPNota(variant, number, date, regDate, cause, party, terms, amount, discount,
                             account, note, adjustment, p.head,
                             year) == accounting::PostingStatus::Failed)
      failed();
    // Saves any edit still pending on the header before the next stage reads or changes the same
    // record. The two later stages end the same way.
    if (inv.EditMode() != db::adEditNone) inv.Update();
  }
  if (p.schedule) {
    QString kind = p.kind;
    qlonglong num = number, customerCode = party, pay = terms, second = 0;
    QString name = evasValue(inv, QStringLiteral("NOMIN_CF")).toString(), none;
    double vat = evasValue(inv, QStringLiteral("TOTIVA")).toDouble();
    // The schedule works on the amount to pay, so tax is added to the taxable total: 100 and 22
    // give 122.
    double gross = evasValue(inv, QStringLiteral("TOTXXX")).toDouble() + vat, causal = 0;
    QVariant ind = evasValue(inv, QStringLiteral("TOTIND")), protocol;
    bool quiet = true, unpaid = false;
    int purchaseFlag = p.purchase ? 2 : 0;
    if (docengine::CalcPg(kind, num, date, customerCode, name, pay, second, none, gross, vat, ind,
                          p.head, p.head, causal, protocol, quiet, unpaid, purchaseFlag) != 0)
      failed();
    if (inv.EditMode() != db::adEditNone) inv.Update();
  }
  if (!p.complete) return;
  // PREZZ_CONAI is selected only for a sale: TIPO_CAUS other than "C", CLFR_CAUS other than "F"
  // and causal other than 9. A purchase invoice has "C" and "F", so its query leaves the column
  // out.
  const bool conai = evasValue(inv, QStringLiteral("TIPO_CAUS")).toString() != "C" &&
                     evasValue(inv, QStringLiteral("CLFR_CAUS")).toString() != "F" && p.causal != 9;
  auto posted = db::Recordset::create();
  posted->Open(
      QStringLiteral("SELECT NUMERO_DOC, NUMERO, PREZZ_VEND, ESCL, ALIQCOD, PCPART, CODICE_IVA,") +
          (conai ? QStringLiteral(" PREZZ_CONAI,") : QString()) +
          QStringLiteral(" PERC_IND, NOMENCL, COLLPES, DESCRIZION, UNITA_MIS1") + p.extraColumns +
          QStringLiteral(" FROM ") + p.rows + QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
      p.cn, db::adOpenKeyset, db::adLockOptimistic, {p.doc});
  // The completion uses 22 for purchases. The change comes this late because the journal entry
  // above has to get the original 2.
  if (cause == 2) cause = 22;
  QString name = evasValue(inv, QStringLiteral("NOMIN_CF")).toString();
  // Both amounts are read from the header again, because the earlier stages may have saved changes
  // to it.
  double taxable = evasValue(inv, QStringLiteral("TOTXXX")).toDouble();
  double tax = evasValue(inv, QStringLiteral("TOTIVA")).toDouble();
  qint16 headerKind = 0;
  db::RecordsetPtr head = p.head;
  if (p.journal->GestPNota1(number, date, cause, party, name, terms, taxable, tax, head, posted,
                            headerKind, year) == accounting::PostingStatus::Failed)
    failed();
  if (inv.EditMode() != db::adEditNone) inv.Update();
  posted->Close();
}

// Takes a run apart in a fixed order: transaction, recordsets, engines, connections, so nothing
// outlives what it depends on. Errors are swallowed at each step so that one failure does not keep
// the rest from being released. Everything ends up null, which makes a second call do nothing; run
// relies on that, as it releases explicitly and again through the destructor.
void evasRelease(std::unique_ptr<db::TransactionScope>& tx,
                 std::initializer_list<db::RecordsetPtr*> recordsets,
                 const std::function<void()>& engines,
                 std::initializer_list<db::ConnectionPtr*> connections) {
  if (tx) {
    try {
      if (tx->active()) tx->rollback();
    } catch (const std::exception&) {
    }
    tx.reset();
  }
  for (db::RecordsetPtr* rs : recordsets) {
    if (*rs && (*rs)->isOpen()) {
      try {
        // A half-made edit is dropped before closing, so that Close does not meet a pending
        // record.
        if ((*rs)->EditMode() != db::adEditNone) (*rs)->CancelUpdate();
        (*rs)->Close();
      } catch (const std::exception&) {
      }
    }
    rs->reset();
  }
  if (engines) engines();
  for (db::ConnectionPtr* c : connections) {
    if (*c) {
      try {
        (*c)->Close();
      } catch (const std::exception&) {
      }
      c->reset();
    }
  }
}

// Builds the one connection that reaches all the catalogs of a run, which lets a single
// transaction cover them. Empty names and the connection's own database, compared without regard
// to case, are not attached.
db::ConnectionPtr evasConnection(const QString& connectionString, const QStringList& catalogs) {
  db::ConnectionPtr cn = db::Connection::create();
  cn->Open(connectionString);
  for (const QString& catalog : catalogs)
    if (!catalog.isEmpty() && catalog.compare(cn->DefaultDatabase(), Qt::CaseInsensitive) != 0)
      cn->ensureAttached(catalog);
  return cn;
}

db::RecordsetPtr evasChosenTarget(const db::ConnectionPtr& cn, const QString& table,
                                  const QString& column, qlonglong number, bool bySeries,
                                  const QString& series) {
  QString sql = QStringLiteral("SELECT * FROM ") + table + " WHERE " + column + " = ?";
  QVariantList params{number};
  if (bySeries) {
    // No series may be stored as null or as empty text, and both have to match. A given series
    // must be equal.
    if (series.isEmpty()) {
      sql += QStringLiteral(" AND (NUMEROBIS IS NULL OR NUMEROBIS = '')");
    } else {
      sql += QStringLiteral(" AND NUMEROBIS = ?");
      params << series;
    }
  }
  auto rs = db::Recordset::create();
  // Opened for updating. A number that does not exist gives a recordset at its end, which the
  // caller has to test.
  rs->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic, params);
  return rs;
}

}  // namespace orders
