// The import of the customers or suppliers that the master data marks for the commercial area
// (IMPDATIAC 1) into the current list (ImportCF): matched by name, the first contact of that
// name is overwritten, else a new one is added; the contact is dated today and takes the
// first three invoice-mailing addresses with their persons. Each counterparty is one
// transaction; a failed copy ends the run with its error, without the closing message.

#include <QRadioButton>

#include "core/data/dbopen.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "crm/frmCCArea.h"
#include "crm/frmCCAreaMnt.h"
#include "crm/management.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;
using core::kCrLf;

namespace {

// Both the master query and the contact query select this list, so CopiaRecord gets two recordsets
// with the same column names. A column added here must exist in tbClienti, in tbFornitori and in
// the contact list's table. CODICE stays out because each side has its own.
const QString kCounterpartyColumns = QStringLiteral(
    "NOMINATIVO, INDIRIZZO, LOCALITA, PROVINCIA, CAP, TELEFONO, FAX, COD_FISC, CODICE_AG,"
    " CODICE_AG1, CODICE_MRC, LINGUART, CEE, ISO, ESTERO, NAZIONE, TIPANA");

bool importAsk(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
}

// A copy that failed has shown its box; the run ends there.
struct CounterpartyCopyFailed {};

}  // namespace

// Reads from the CLIENTI database and writes through the connection of the area's own recordset.
// The order inside the loop is fixed: find the contact by name, copy the shared columns, set the
// dates and addresses on that same row, then Update and commit.
void ImportCF(frmCCArea& area, frmCCAreaMnt& dialog) {
  const core::Session& s = core::session();
  const bool suppliers = dialog.Option7->isChecked();
  const QString table = area.currentList();
  ui::Tool* lists = area.tool(QStringLiteral("Tabella"));
  // The questions are joined by ||, so the first answer other than yes returns at once, before a
  // connection is opened.
  if (!importAsk(core::DizionMsg(541)) ||
      !importAsk(core::DizionMsg(625) + kCrLf + kCrLf + QLatin1Char('[') +
                 core::DizionMsg(1072).trimmed() + QStringLiteral(": ") +
                 (suppliers ? dialog.Option7 : dialog.Option6)->text() + QLatin1Char(']')) ||
      !importAsk(core::DizionMsg(531) + kCrLf + kCrLf + QLatin1Char('[') + lists->caption() +
                 QStringLiteral(": ") + table + QLatin1Char(']')))
    return;
  ui::Hourglass wait;
  // Kept up to date through the run because the error box at the end shows it; during the loop it
  // names the counterparty being processed.
  QString step = QStringLiteral("Opening db(s) ...");
  db::ConnectionPtr clienti;
  try {
    clienti = db::Connection::create();
    clienti->Open(core::connectionStringFor(s.PathDitta + QStringLiteral("CLIENTI.mdf"),
                                            QStringLiteral("CLIENTI")));
    const QString masters = suppliers ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti");
    const QString mails = suppliers ? QStringLiteral("tbEmailF") : QStringLiteral("tbEmailC");
    auto source = db::Recordset::create();
    source->Open(QStringLiteral("SELECT CODICE, ") + kCounterpartyColumns +
                     QStringLiteral(" FROM ") + masters +
                     QStringLiteral(" WHERE IMPDATIAC = 1 ORDER BY NOMINATIVO"),
                 clienti, db::adOpenForwardOnly, db::adLockReadOnly);
    const db::ConnectionPtr cn = area.DatF->recordset()->ActiveConnection();
    long count = 0;
    for (; !source->eof(); source->MoveNext()) {
      const QString name = source->field(QStringLiteral("NOMINATIVO")).Value().toString().trimmed();
      step = QStringLiteral("Processing loop ... (") + name + QLatin1Char(')');
      // Opened afresh for each counterparty, so those committed earlier stay in the list when a
      // later one fails.
      db::TransactionScope tx(cn);
      auto contact = db::Recordset::create();
      // The table name has to be joined into the text, while the name searched for goes in as a
      // parameter, so an apostrophe in it can't break the statement. With several contacts of one
      // name, ORDER BY CODICE makes the lowest code the one overwritten.
      contact->Open(QStringLiteral("SELECT CODICE, ") + kCounterpartyColumns +
                        QStringLiteral(", DATA, CODNUM, DATARICH, DATACONT, PERS_RIF, PERS_RIF1,"
                                       " PERS_RIF2, EMAIL, EMAIL1, EMAIL2 FROM ") +
                        table + QStringLiteral(" WHERE ") +
                        db::sql::trimmedTextIs(QStringLiteral("NOMINATIVO")) +
                        QStringLiteral(" ORDER BY CODICE"),
                    cn, db::adOpenKeyset, db::adLockOptimistic, {name});
      const bool found = !contact->eof();
      // Mode 1 goes with a contact that was found, mode 2 with none; a result other than 0 means
      // failure. The assignments below rely on the copied row still being the current one, and the
      // single Update saves them.
      if (core::CopiaRecord(found ? 1 : 2, contact, source, QStringLiteral("CODICE"), 0) != 0)
        throw CounterpartyCopyFailed{};
      db::Recordset& c = *contact;
      c(QStringLiteral("DATA")) = s.DataLogin;
      c(QStringLiteral("DATACONT")) = s.DataLogin;
      c(QStringLiteral("CODNUM")) = 0;
      c(QStringLiteral("DATARICH")) = QString();
      auto addresses = db::Recordset::create();
      addresses->Open(QStringLiteral("SELECT CODICE, INTERNET, EMAIL, REFERENTE FROM ") + mails +
                          QStringLiteral(" WHERE CODICE = ? AND EMAIL IS NOT NULL AND"
                                         " RTRIM(EMAIL) <> '' AND SENDFATMAIL = 1 ORDER BY SQZ"),
                      clienti, db::adOpenForwardOnly, db::adLockReadOnly,
                      {source->field(QStringLiteral("CODICE")).Value()});
      const char* const emails[] = {"EMAIL", "EMAIL1", "EMAIL2"};
      const char* const persons[] = {"PERS_RIF", "PERS_RIF1", "PERS_RIF2"};
      // Stops at three addresses or when they run out. With two, EMAIL and EMAIL1 are set and this
      // loop leaves EMAIL2 as it was.
      for (int i = 0; i < 3 && !addresses->eof(); ++i, addresses->MoveNext()) {
        c(QLatin1String(emails[i])) =
            addresses->field(QStringLiteral("EMAIL")).Value().toString().trimmed();
        const QVariant person = addresses->field(QStringLiteral("REFERENTE")).Value();
        // A null REFERENTE leaves the person field of that slot untouched, although its address
        // has been replaced.
        if (!person.isNull()) c(QLatin1String(persons[i])) = person.toString().trimmed();
      }
      contact->Update();
      tx.commit();
      // Raised only after the commit, so the closing message counts saved counterparties, both
      // added and overwritten.
      ++count;
    }
    source->Close();
    step = QStringLiteral("End operations!");
    if (const db::RecordsetPtr shown = area.DatF->recordset()) shown->Requery();
    ui::Dialogs::msgBox(core::DizionMsg(43) + kCrLf + kCrLf + core::DizionMsg(158) +
                            QLatin1Char(' ') + QString::number(count),
                        ui::vbInformation);
  } catch (const CounterpartyCopyFailed&) {
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ImportCF() - ") + step);
  }
  // Reached after success and after either kind of failure. The tests cover a connection that was
  // never created or never opened.
  if (clienti && clienti->isOpen()) clienti->Close();
}

}  // namespace crm
