// The fulfilment of a contact of the commercial area window ("Evasione"): the contact becomes a
// customer of the master data (with up to three e-mail addresses), a sales quote header or a
// production-quote header, asked through the fulfilment dialog "frmEvas". The quotes get no
// rows: the header is completed in its own window. Nothing is written back into the contact
// but, for a new customer, the customer's code.
//
// The customer and its e-mail rows are one write: a failure on an address leaves no customer.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/forms.h"
#include "crm/frmCCArea.h"
#include "docengine/numbering.h"
#include "pickers/fulfilmentdialog.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The caption of the card's label over the web address and the first e-mail address.
const QString kWebCaption = QStringLiteral("Indirizzo Internet, E-mail");

// Reads from whatever row the recordset stands on, so the contact's recordset must not be moved
// while a customer or quote is being filled.
QVariant contactValue(db::Recordset& rs, const char* column) {
  return rs.field(QLatin1String(column)).Value();
}

// Null, empty and spaces-only values all count as blank; newCustomer relies on this to find the
// end of the addresses.
bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// The six digits of a date typed in the dialog.
QString dateDigits(const QString& text) {
  // Digits are kept in their order and all else is dropped: "05-03-24" gives "050324". Their
  // number is not checked, so a partly typed date comes back shorter.
  QString d;
  for (const QChar c : text)
    if (c.isDigit()) d += c;
  return d;
}

// Returns null when the database does not open, and each caller then leaves before writing. No
// separator is put between PathDitta and the file name, so the path has to bring its own.
db::ConnectionPtr companyConnection(const QString& database) {
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + database, QString(), cn,
                      none) != 0)
    return nullptr;
  return cn;
}

// The caller's statement must end in LIMIT 0: it brings the table's columns without reading rows.
// The keyset cursor with optimistic locking is what lets the callers use AddNew and Update on the
// result.
db::RecordsetPtr emptyRows(const db::ConnectionPtr& cn, const QString& sql) {
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic);
  return rs;
}

// The columns both quote kinds take from the contact and the company's defaults.
void quoteHeader(db::Recordset& h, db::Recordset& c, const QString& date) {
  // Only fills the pending row: the caller has already called AddNew and must call Update
  // afterwards, or nothing is saved.
  const core::Session& s = core::session();
  h.field(QStringLiteral("DATA")) = date;
  // The header carries customer code 0 and the contact's details as plain values, so a quote needs
  // no customer row and neither quote method creates one.
  h.field(QStringLiteral("CODICE_CF")) = 0;
  // Each pair is the quote's column first, then the contact's. Swapping a pair would read a column
  // from the wrong table.
  const std::pair<const char*, const char*> copied[] = {{"NOMIN_CF", "NOMINATIVO"},
                                                        {"INDIRIZ_CF", "INDIRIZZO"},
                                                        {"LOCALIT_CF", "LOCALITA"},
                                                        {"PROVINC_CF", "PROVINCIA"},
                                                        {"CAP_CF", "CAP"},
                                                        {"FAX", "FAX"},
                                                        {"PERS_RIF", "PERS_RIF"},
                                                        {"LINGUART", "LINGUART"},
                                                        {"ESTERO", "ESTERO"},
                                                        {"CEE", "CEE"},
                                                        {"CODICE_MRC", "CODICE_MRC"},
                                                        {"GRUPPO_MRC", "GRUPPO_MRC"}};
  for (const auto& [to, from] : copied) h.field(QLatin1String(to)) = contactValue(c, from);
  // The VAT number wins and the tax code is the fallback: with PART_IVA holding only spaces and
  // COD_FISC filled, PARTIVA_CF gets COD_FISC. With both blank it gets an empty string.
  QString vat = contactValue(c, "PART_IVA").toString().trimmed();
  if (vat.isEmpty()) vat = contactValue(c, "COD_FISC").toString().trimmed();
  h.field(QStringLiteral("PARTIVA_CF")) = vat;
  h.field(QStringLiteral("PREZZ_LIST")) = QStringLiteral("1");
  // With PrdFsc off the column is not touched, so the new row keeps its own initial value instead
  // of a 0.
  if (s.PrdFsc) h.field(QStringLiteral("RICARSCON")) = 1;
  h.field(QStringLiteral("ALIQCOD")) = s.IvaCod;
  // The description is cut to its first 30 characters; a longer one loses its end here and in
  // newCustomer alike.
  h.field(QStringLiteral("ALIQIVA")) = s.AliqIva.left(30);
  h.field(QStringLiteral("PERC_IVA")) = double(s.PercIva);
  h.field(QStringLiteral("PERC_IND")) = double(s.PercInd);
  // A null agent is skipped, not copied, so the new row's own initial value stays.
  if (!contactValue(c, "CODICE_AG").isNull())
    h.field(QStringLiteral("CODICE_AG")) = contactValue(c, "CODICE_AG");
  h.field(QStringLiteral("VALUTA")) = s.ValutaPrdf;
  h.field(QStringLiteral("NUMDEC")) = s.NumDec;
  h.field(QStringLiteral("CAMBIO")) = 1;
  h.field(QStringLiteral("TEMPICONS")) = QString();
  h.field(QStringLiteral("COLLPES1")) = s.AutoColPes ? 1 : 0;
  h.field(QStringLiteral("GESTPART")) = 1;
}

}  // namespace

// Refuses a name already present, then writes the customer and its addresses in one transaction,
// and last passes the new code to the contact. The contact must be on its row for the whole call,
// since every copied value is read from there.
void frmCCArea::newCustomer(const db::RecordsetPtr& contact) {
  const core::Session& s = core::session();
  const db::ConnectionPtr cn = companyConnection(QStringLiteral("CLIENTI.mdf"));
  if (!cn) return;
  db::Recordset& c = *contact;
  const QString name = contactValue(c, "NOMINATIVO").toString();
  {
    // An equal NOMINATIVO is enough to refuse, whatever the address or tax data. The check comes
    // before the transaction opens, so this return has nothing to undo.
    auto same = db::Recordset::create();
    same->Open(QStringLiteral("SELECT CODICE FROM tbClienti WHERE NOMINATIVO = ?"), cn,
               db::adOpenForwardOnly, db::adLockReadOnly, {name});
    if (!same->eof()) {
      ui::Dialogs::msgBox(core::DizionMsg(159), ui::vbInformation);
      return;
    }
  }
  // Everything up to the commit belongs to this scope, so any new row that must stand or fall with
  // the customer has to be written on the same connection before it.
  db::TransactionScope tx(cn);
  const db::RecordsetPtr customer =
      emptyRows(cn, QStringLiteral("SELECT * FROM tbClienti LIMIT 0"));
  customer->AddNew();
  db::Recordset& n = *customer;
  // These columns have the same name in both tables. A column named differently on the two sides
  // cannot join this list and needs its own line, as the two below.
  for (const char* same : {"NOMINATIVO", "INDIRIZZO", "LOCALITA", "PROVINCIA", "CAP", "NOMINATIVOO",
                           "TELEFONO", "FAX", "PART_IVA", "COD_FISC", "PERS_RIF", "LINGUART",
                           "NAZIONE", "ESTERO", "ISO", "CEE", "TIPANA", "CODICE_MRC", "GRUPPO_MRC"})
    n.field(QLatin1String(same)) = contactValue(c, same);
  n.field(QStringLiteral("TELEFONOO")) = contactValue(c, "CELLULARE");
  n.field(QStringLiteral("NOTE_VARIE")) = contactValue(c, "NOTE");
  if (!contactValue(c, "CODICE_AG").isNull())
    n.field(QStringLiteral("CODICE_AG")) = contactValue(c, "CODICE_AG");
  n.field(QStringLiteral("NUOVO")) = 1;
  n.field(QStringLiteral("PREZZ_LIST")) = QStringLiteral("1");
  if (s.PrdFsc) n.field(QStringLiteral("RICARSCON")) = 1;
  for (const char* empty : {"VAR2", "VAR22", "VAR3"}) n.field(QLatin1String(empty)) = QString();
  n.field(QStringLiteral("ALIQCOD")) = s.IvaCod;
  n.field(QStringLiteral("ALIQIVA")) = s.AliqIva.left(30);
  n.field(QStringLiteral("PERC_IVA")) = double(s.PercIva);
  n.field(QStringLiteral("PERC_IND")) = double(s.PercInd);
  n.field(QStringLiteral("VALUTA")) = s.ValutaPrdf;
  n.field(QStringLiteral("GESTPART")) = 1;
  n.field(QStringLiteral("STMPALLEG")) = 1;
  customer->Update();
  // CODICE is not assigned above, so it can be read only after Update has saved the row. The
  // e-mail rows and the contact both need this value.
  const QVariant code = customer->field(QStringLiteral("CODICE")).Value();
  const db::RecordsetPtr mails = emptyRows(
      cn, QStringLiteral("SELECT CODICE, EMAIL, INTERNET, REFERENTE FROM tbEmailC LIMIT 0"));
  // Each address is paired with the reference person of the same position, who becomes that row's
  // REFERENTE.
  const std::pair<const char*, const char*> addresses[] = {
      {"EMAIL", "PERS_RIF"}, {"EMAIL1", "PERS_RIF1"}, {"EMAIL2", "PERS_RIF2"}};
  for (const auto& [address, person] : addresses) {
    // The first blank address ends the loop: with EMAIL and EMAIL2 filled but EMAIL1 empty, one
    // row is written. A blank EMAIL means no rows, and the customer is still saved.
    if (blank(contactValue(c, address))) break;
    mails->AddNew();
    mails->field(QStringLiteral("CODICE")) = code;
    mails->field(QStringLiteral("EMAIL")) = contactValue(c, address);
    // The web address belongs to the contact as a whole and is repeated on every e-mail row
    // written.
    if (!contactValue(c, "INTERNET").isNull())
      mails->field(QStringLiteral("INTERNET")) = contactValue(c, "INTERNET");
    if (!contactValue(c, person).isNull())
      mails->field(QStringLiteral("REFERENTE")) = contactValue(c, person);
    mails->Update();
  }
  // The commit comes before the contact is touched, so the contact cannot receive the code of a
  // customer that was rolled back.
  tx.commit();
  // The contact keeps the link: pending in the card under its lock (saved with the card), or
  // saved at once on a card shown read-only.
  if (Bloccato != 0)
    contact->field(QStringLiteral("CODICECLI")) = code;
  else
    core::AggRecAdo(1, contact, QStringLiteral("CODICECLI"), code);
}

// Writes a single header row, so it needs no transaction: the columns of this quote kind are set
// here, the shared ones by quoteHeader, and one Update saves them together.
void frmCCArea::newQuote(const db::RecordsetPtr& contact, const QString& date) {
  const db::ConnectionPtr cn = companyConnection(QStringLiteral("MOVIMENT.mdf"));
  if (!cn) return;
  const docengine::OrderNumber number = docengine::newOrderNumber(cn->ConnectionString(), 5);
  // Number 0 means none was obtained; leaving here, before AddNew, keeps a header without a number
  // out of the table.
  if (number.number == 0) return;
  const db::RecordsetPtr head = emptyRows(cn, QStringLiteral("SELECT * FROM tbMovPR LIMIT 0"));
  head->AddNew();
  db::Recordset& h = *head;
  h.field(QStringLiteral("NUMERO")) = number.number;
  // Number and series come from the same call and must be stored together.
  h.field(QStringLiteral("NUMEROBIS")) = number.series;
  h.field(QStringLiteral("TIPO_CAUS")) = QStringLiteral("P");
  h.field(QStringLiteral("CLFR_CAUS")) = QString();
  h.field(QStringLiteral("NOTE")) = core::DizionMsg(1061);
  quoteHeader(h, *contact, date);
  head->Update();
}

// Works as newQuote does, but on a table chosen by year and with more of the contact's details in
// the header.
void frmCCArea::newProductionQuote(const db::RecordsetPtr& contact, const QString& date,
                                   const QString& year) {
  const core::Session& s = core::session();
  const db::ConnectionPtr cn = companyConnection(QStringLiteral("COMMESSE.mdf"));
  if (!cn) return;
  // Only the last two characters of the year choose the table: "2024" gives "24". The numbering
  // call and the insert must both use this same name.
  const QString table = db::sql::tableName(QStringLiteral("tbPrv"), year.right(2));
  // The number is taken, not only read: two workstations at once get two numbers.
  const docengine::OrderNumber number =
      docengine::newProductionQuoteNumber(cn->ConnectionString(), table);
  if (number.number == 0) return;
  const db::RecordsetPtr head =
      emptyRows(cn, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0"));
  head->AddNew();
  db::Recordset& h = *head;
  db::Recordset& c = *contact;
  h.field(QStringLiteral("NUMERO")) = number.number;
  h.field(QStringLiteral("NUMEROBIS")) = number.series;
  h.field(QStringLiteral("EVASO")) = core::CodedStored(12, 0);
  // The delivery date starts equal to the quote's date, which quoteHeader stores in DATA.
  h.field(QStringLiteral("DATACONS")) = date;
  h.field(QStringLiteral("TIPO_CAUS")) = QStringLiteral("P");
  h.field(QStringLiteral("CLFR_CAUS")) = QStringLiteral("P");
  h.field(QStringLiteral("NOMIN_CF0")) = contactValue(c, "NOMINATIVOO");
  h.field(QStringLiteral("DESCRIZIONE")) = QStringLiteral(".....");
  h.field(QStringLiteral("TELEFONO")) = contactValue(c, "TELEFONO");
  h.field(QStringLiteral("OPERATORE")) = s.NomeUtente.trimmed();
  h.field(QStringLiteral("ANNOTAZ")) = core::DizionMsg(1061);
  h.field(QStringLiteral("NAZIONE")) = contactValue(c, "NAZIONE");
  // Unlike the other values, these two come from the card's boxes and not from the contact's row,
  // so the text shown there is what gets written.
  const QString web = MaskEdBox15->text().trimmed();
  const QString mail = MaskEdBox16->text().trimmed();
  if (!web.isEmpty() || !mail.isEmpty()) {
    // The caption takes the first line and the addresses follow. With both filled each has its own
    // line; with only one, the extra line break is left out so no empty line appears.
    QString note = kWebCaption + QStringLiteral(":\r\n") + web;
    if (!web.isEmpty() && !mail.isEmpty()) note += QStringLiteral("\r\n");
    h.field(QStringLiteral("ANNOTAZ2")) = QString(note + mail);
  }
  // The columns set by quoteHeader do not overlap those set above, so neither part overwrites the
  // other.
  quoteHeader(h, c, date);
  head->Update();
}

void frmCCArea::EvasNom() {
  // Declared outside the procedure so that the dialog lives until the whole call ends and is
  // released on every early return.
  std::unique_ptr<QDialog> dialog;
  core::runProcedure(QStringLiteral("Sect. EvasNom()"), [&] {
    if (!hasContact()) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    const db::RecordsetPtr contact = DatF->recordset();
    // A null BLOCCATO reads as 0 and lets the contact through; any other number stops it before
    // the dialog is built.
    if (contactValue(*contact, "BLOCCATO").toInt() != 0) {
      ui::Dialogs::msgBox(core::DizionMsg(203), ui::vbExclamation);
      return;
    }
    dialog.reset(core::createForm(QStringLiteral("frmEvas")));
    // The cast yields null if no form was created or it is of another type, and the fulfilment
    // then ends quietly.
    auto* evas = dynamic_cast<pickers::FulfilmentDialog*>(dialog.get());
    if (!evas) return;
    const core::Session& s = core::session();
    dialog->setWindowTitle(core::DizionMsg(1278));
    evas->Label1()->setText(QStringLiteral("Evasione Documento?"));
    evas->Opt(1)->setText(QStringLiteral("Salva Anagrafica"));
    evas->Opt(1)->setToolTip(QStringLiteral("Trasferisce Nominativo su @/Zumel (Clienti)"));
    evas->Opt(2)->setText(QStringLiteral("Preventivo (@/Zumel)"));
    evas->Opt(3)->setText(QStringLiteral("Preventivo Produzione"));
    QString catalog = QStringLiteral("-COMMESSE");
    db::ConnectionPtr command;
    if (core::S10_ConnettiDBs(catalog, s.PathDitta + QStringLiteral("COMMESSE"), command, true) !=
        0)
      return;
    // The name goes in with a minus in front; only a plus found there after the call enables
    // production quotes.
    const bool jobOrders = catalog.startsWith(QLatin1Char('+'));
    if (jobOrders) {
      ui::SetTag(evas->Combo1(), QStringLiteral("COMMESSE"));
      ui::SetTag(evas->Label6(), QStringLiteral("tbPrvv"));
    }
    evas->Opt(3)->setEnabled(jobOrders);
    // Only options 1 to 3 are read after the dialog closes, so the choices without an action here
    // are switched off.
    evas->Opt(4)->setEnabled(false);
    for (int n : {1, 2, 4, 5, 6}) evas->Check(n)->setEnabled(false);
    const QString today = dateDigits(s.DataLogin);
    // Rebuilds the mask's form from the bare digits: "050324" becomes "05-03-24".
    evas->MaskEdBox16()->setText(today.left(2) + QLatin1Char('-') + today.mid(2, 2) +
                                 QLatin1Char('-') + today.mid(4, 2));
    // This mark must be set before the dialog runs: if it has changed by the time exec returns,
    // nothing is written.
    evas->vrf()->setText(QStringLiteral("609"));
    ui::restorePointer();
    dialog->exec();
    if (evas->vrf()->text() != QLatin1String("609")) return;
    ui::Hourglass wait;
    // Read after the dialog closes, so a date changed by the user is the one used.
    const QString date = dateDigits(evas->MaskEdBox16()->ClipText());
    // At most one action runs. Option 3 tests jobOrders again, so a production quote cannot start
    // without its database even if the option is checked.
    if (evas->Opt(1)->isChecked())
      newCustomer(contact);
    else if (evas->Opt(2)->isChecked())
      newQuote(contact, date);
    else if (evas->Opt(3)->isChecked() && jobOrders)
      newProductionQuote(contact, date, evas->Combo1()->currentText().trimmed());
  });
}

}  // namespace crm
