// New and deleted job orders and quotes: "Nuova" numbers a record of the year's header table,
// gives it its defaults and opens it on the card under the lock; "Cancella" deletes a record
// with everything that hangs on it in one transaction.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/listcard.h"
#include "docdialogs/addresssets.h"
#include "docengine/numbering.h"
#include "docengine/recorddata.h"
#include "joborders/frmComm.h"
#include "joborders/schema.h"
#include "office/docfiles.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Returns the result of ElabLingArt for the pair; text and codeText are only working variables for
// the call, and number is a copy it may change without touching code.
QString listEntryText(int list, int code) {
  QString text;
  QString codeText;
  int number = code;
  return core::ElabLingArt(list, text, codeText, number);
}

// The first row of a statement on a catalog of the company, or an empty recordset; a catalog
// that cannot be opened throws (its box was shown).
db::RecordsetPtr readFirst(const QString& file, bool installation, const QString& sql,
                           const QVariantList& params) {
  const core::Session& s = core::session();
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  // The installation flag picks the folder, PathAltro when true and PathDitta when false. Any
  // result other than zero counts as a failed open and becomes an exception, so callers never get
  // a null recordset to test.
  if (core::ApriDBAdo(nullptr, nullptr,
                      QStringLiteral("SLT") + (installation ? s.PathAltro : s.PathDitta) + file,
                      QString(), cn, none) != 0)
    throw std::runtime_error(QString(file + " could not be opened").toStdString());
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenStatic, db::adLockReadOnly, params);
  return rs;
}

bool isSetFlag(const QVariant& v) { return !v.isNull() && v.toDouble() != 0; }

// The same condition and values serve twice, first for the locking and then for the DELETE inside
// the callback, so both address the same rows. The placeholders in where must match params in
// number and order.
void deleteLocked(const db::ConnectionPtr& cn, const QString& table, const QString& where,
                  const QVariantList& params) {
  core::writeLockedRows(cn, table, where, params, [&] {
    cn->Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where, params);
  });
}

}  // namespace

// Works in two stages: the card creates the record with its first defaults, then the fields that
// need the finished record, such as those repeating its NUMERO_DOC, are written into it. Each
// early return before the creation leaves no new record.
void frmComm::NuovaComm() {
  core::runProcedure(QStringLiteral("Sect. NuovaComm()"), [&] {
    ui::Hourglass busy;
    const core::Session& s = core::session();
    const db::RecordsetPtr list = DatMov->recordset();
    if (!list || !list->isOpen()) return;
    QString seriesField;
    if (list->RecordCount() > 0) {
      // The newest record: the last one, the first in a list newest first.
      if (s.AccessoRapido)
        list->MoveFirst();
      else
        list->MoveLast();
      // Set only when the list has rows; with an empty list the numbering receives an empty series
      // name.
      seriesField = QStringLiteral("NUMEROBIS");
    }
    // Emptied with its signals blocked, so that no handler connected to the box runs in the middle
    // of the creation.
    if (!MaskEdBox11->text().isEmpty()) {
      const QSignalBlocker quiet(MaskEdBox11);
      MaskEdBox11->clear();
    }
    QString key = QStringLiteral("NUMERO_DOC");
    QString series = seriesField;
    int packages = 0;
    QString date;
    const qlonglong number =
        docengine::RifRec00(DatMov->ConnectionString(), TBCom, key, series, packages, date, 0,
                            s.NumeroBis.trimmed().isEmpty() ? 0 : -1);
    // Zero means that no number was given; the tab caption has not been touched yet, so there is
    // nothing to put back.
    if (number == 0) return;
    // The session's own series wins. Otherwise the variable that went into the numbering as a
    // field name is read here as the series it brought back.
    const QString bis = !s.NumeroBis.trimmed().isEmpty() ? s.NumeroBis.trimmed() : series.trimmed();
    const QString caption = SSTab1->TabCaption(1);
    SSTab1->setTabCaption(1, s.CapScheda + QStringLiteral("..."));
    const bool created = card_->createFilled([&](const db::RecordsetPtr& rs) {
      rs->field("NUMERO") = number;
      rs->field("NUMEROBIS") = bis.left(10);
      rs->field("DATA") = s.DataLogin;
      rs->field("DATACONS") = s.DataLogin;
      // The field holds the text of entry 0 of list 12, not its code.
      rs->field("EVASO") = listEntryText(12, 0);
      rs->field("TIPO_CAUS") = QStringLiteral("P");
      rs->field("CLFR_CAUS") = jobOrders() ? QString() : QStringLiteral("P");
      rs->field("COLLPES1") = s.AutoColPes ? 1 : 0;
      rs->field("DESCRIZIONE") = QStringLiteral(".....");
      // The && binds before the ?:, so the result is 1 only with PrdFsc set and FrzRic not set;
      // with both set it is 0.
      rs->field("RICARSCON") = s.PrdFsc && !s.FrzRic ? 1 : 0;
    });
    if (!created) {
      // The old caption returns only when the card is not showing; if it is, the caption is left
      // as it stands.
      if (!card_->onCard()) SSTab1->setTabCaption(1, caption);
      return;
    }
    SSTab2->setTab(1);
    // Into the locked record; saved with it when the card is left.
    const db::RecordsetPtr head = DatMov->recordset();
    // Read back from the created record: the callback above fills NUMERO but not NUMERO_DOC, and
    // the references below need the latter.
    const QVariant own = head->field("NUMERO_DOC").Value();
    if (!jobOrders()) head->field("RIFNSOFF") = own.toString();
    head->field("RIFNSORD") = QString();
    head->field("ALIQCOD") = s.IvaCod;
    head->field("ALIQIVA") = s.AliqIva.left(30);
    head->field("PERC_IVA") = double(s.PercIva);
    head->field("PERC_IND") = double(s.PercInd);
    head->field("VALUTA") = s.ValutaPrdf;
    head->field("CAMBIO") = 1;
    head->field("NUMDEC") = s.NumDec;
    head->field("OPERATORE") = s.NomeUtente.trimmed().left(15);
    head->field("RIFCOMM") = own;
    // Copied from the record and not from bis, so that it repeats the series as stored, after the
    // cut to ten characters.
    head->field("RIFCOMMBIS") = head->field("NUMEROBIS").Value();
    // A window opened on one customer's records: the new record is that customer's.
    const qlonglong customer = RifCli->text().toLongLong();
    // Empty or non-numeric text converts to 0, which leaves the new record without a customer.
    if (customer != 0) {
      const db::RecordsetPtr party =
          readFirst(QStringLiteral("CLIENTI.mdf"), false,
                    QStringLiteral("SELECT * FROM tbClienti WHERE CODICE = ?"), {customer});
      if (!party->eof()) {
        docengine::ElabDatiAnagr(vrf->text(), QStringLiteral("C"), 0, *head, *party, QString());
        docdialogs::VisNominativo(DatMov, TextNom, 37, QString(), QString());
        NomiCol();
      }
      party->Close();
    }
    // The goods group the list is filtered on.
    const QString group = mainTool(12)->text().trimmed();
    if (!group.isEmpty()) {
      const db::RecordsetPtr g = readFirst(
          QStringLiteral("VARIE.mdf"), true,
          QStringLiteral("SELECT CODICE_MRC, TIPO FROM tbGrpMrc WHERE TIPO = ?"), {group});
      // A group not found in the catalog leaves both fields alone; a found one is stored with the
      // catalog's own TIPO, not the text of the box.
      if (!g->eof()) {
        head->field("CODICE_MRC") = g->field("CODICE_MRC").Value().toString();
        head->field("GRUPPO_MRC") = g->field("TIPO").Value().toString();
      }
      g->Close();
    }
    OnOff(true);
  });
}

// Both questions are asked before the connection is opened, so no transaction waits for the user's
// answer. The deletion and the repositioning of the list are two separate procedures, linked by
// number and deleted.
void frmComm::CancComm() {
  if (!card_->hasRow()) {
    ui::Dialogs::msgBox(core::DizionMsg(661), ui::vbInformation, QStringLiteral("Zumel"));
    return;
  }
  const db::RecordsetPtr list = DatMov->recordset();
  if (isSetFlag(list->field("RUNDOC").Value()) &&
      ui::Dialogs::msgBox(core::DizionMsg(520), ui::vbYesNo + ui::vbQuestion,
                          QStringLiteral("Zumel")) != ui::vbYes)
    return;
  if (ui::Dialogs::msgBox(core::DizionMsg(985), ui::vbYesNo + ui::vbQuestion,
                          QStringLiteral("Zumel")) != ui::vbYes)
    return;
  // Taken before anything is deleted, because the list is searched for it again at the end.
  const qlonglong number = currentNumber();
  bool deleted = false;
  core::runProcedure(QStringLiteral("Sect. CancComm()"), [&] {
    ui::Hourglass busy;
    const QString yy = yearSuffix();
    // The deletion runs on a connection of its own, which is why the list has to be requeried
    // afterwards.
    auto cn = db::Connection::create();
    cn->Open(DatMov->ConnectionString());
    core::lockRegistryFor(cn);
    const QVariantList key{number};
    db::TransactionScope tx(cn);
    try {
      // The header first: held by another workstation, nothing is deleted.
      if (core::lockKeysForTransaction(cn, TBCom, {number}) != 0) {
        tx.rollback();
        return;
      }
      QSqlQuery h = cn->exec(
          QStringLiteral("SELECT DATA FROM ") + TBCom + QStringLiteral(" WHERE NUMERO_DOC = ?"),
          key);
      if (!h.next()) {
        // The transaction ends before the message opens, so it does not stay open while the box
        // waits; the other refusals below keep the same order.
        tx.rollback();
        ui::Dialogs::msgBox(core::DizionMsg(224), ui::vbInformation, QStringLiteral("Zumel"));
        return;
      }
      // The last two characters of the date text, for example 24 from a text ending in 2024. The
      // launches and parts are in tables without a year in their name, so a matching number alone
      // could belong to another year's job order.
      const QString year = h.value(0).toString().trimmed().right(2);
      if (jobOrders()) {
        // A production launch of the job order's year keeps it.
        const db::RecordsetPtr launch = readFirst(
            QStringLiteral("PRODUZ.mdf"), false,
            QStringLiteral("SELECT CODLANC, DATADOC FROM tbLancc WHERE TIPO = 'C' AND RIFCOMM = ?"),
            key);
        for (; !launch->eof(); launch->MoveNext())
          if (launch->field("DATADOC").Value().toString().trimmed().right(2) == year) {
            const QString code = launch->field("CODLANC").Value().toString();
            launch->Close();
            tx.rollback();
            ui::Dialogs::msgBox(core::DizionMsg(662) + code + QStringLiteral(")!"),
                                ui::vbInformation, QStringLiteral("Zumel"));
            return;
          }
        launch->Close();
        // The pick-list rows (where the year has them), the various costs, the instalments.
        const QString picks = yearTable(QStringLiteral("tbLista"), yy);
        // Only the result -1 leads to the deletion; any other value skips this table and the rest
        // goes on.
        if (core::CancTBAdo(cn, picks, 1) == -1)
          deleteLocked(cn, picks, QStringLiteral("NUMERO_DOC = ?"), key);
        deleteLocked(cn, yearTable(QStringLiteral("tbCostiVari"), yy),
                     QStringLiteral("NUMERO_DOC = ?"), key);
        deleteLocked(cn, yearTable(QStringLiteral("tbComSosp"), yy),
                     QStringLiteral("NUMERO_DOC = ?"), key);
        // The parts of its rows recorded for the job order's year.
        QSqlQuery parts = cn->exec(QStringLiteral("SELECT SQZ, ANNO FROM tbComXXParti WHERE "
                                                  "RIFCOM = ? AND RIFSQZ IN (SELECT SQZ FROM ") +
                                       TBComm + QStringLiteral(" WHERE NUMERO_DOC = ?)"),
                                   {number, number});
        // The keys are gathered first and deleted in a second loop, so that no row is deleted
        // while the query is still being read. This must come before the deletion from TBComm,
        // since the query finds the parts through those rows.
        QVariantList partKeys;
        while (parts.next())
          if (parts.value(1).toString().trimmed().right(2) == year) partKeys << parts.value(0);
        for (const QVariant& k : partKeys)
          deleteLocked(cn, QStringLiteral("tbComXXParti"), QStringLiteral("SQZ = ?"), {k});
      }
      // Quotes and job orders share this table, and their numbers can coincide: TIPO 'P' marks a
      // quote's notes, a null or blank TIPO a job order's.
      deleteLocked(cn, yearTable(QStringLiteral("tbListaNote"), yy),
                   jobOrders()
                       ? QStringLiteral("NUMERO_DOC = ? AND (TIPO IS NULL OR RTRIM(TIPO) = '')")
                       : QStringLiteral("NUMERO_DOC = ? AND TIPO = 'P'"),
                   key);
      // The attachment rows join this transaction; their files go once it has committed.
      if (office::DocCmdCancC(vrf->text(),
                              core::session().PathDitta + QStringLiteral("COMMESSE.mdf"),
                              QStringLiteral("tbDocc"), TBDocc, number, QString()) != 0) {
        if (tx.active()) tx.rollback();
        return;
      }
      // The rows go before their header, and both last, after the tables that refer to them.
      deleteLocked(cn, TBComm, QStringLiteral("NUMERO_DOC = ?"), key);
      deleteLocked(cn, TBCom, QStringLiteral("NUMERO_DOC = ?"), key);
      tx.commit();
      // Set only once the commit has returned, so every refusal or rollback leaves it false and
      // the list goes back to the record.
      deleted = true;
    } catch (const db::DbError& e) {
      // A record held elsewhere: nothing of the record went.
      if (e.kind() != db::DbErrorKind::LockConflict) throw;
      // Only a lock conflict is handled here; other database errors are thrown on to the
      // surrounding procedure.
      if (tx.active()) tx.rollback();
      ui::Dialogs::msgBox(e.description(), ui::vbOKOnly, QString());
    }
  });
  // Runs after a refused deletion as well, since the list is then placed on the record that was
  // kept.
  core::runProcedure(QStringLiteral("Sect. CancComm()"), [&] {
    list->Requery();
    if (list->RecordCount() == 0) return;
    if (deleted) {
      // With FastExe set, the list stays where Requery left it.
      if (!core::session().FastExe) list->MoveLast();
      return;
    }
    list->MoveFirst();
    // The search starts from the first row; reaching the end means the record is no longer in the
    // list, and the first row is shown with a message.
    list->Find(QStringLiteral("NUMERO_DOC = ") + QString::number(number));
    if (list->eof()) {
      list->MoveFirst();
      ui::Dialogs::msgBox(core::DizionMsg(224), ui::vbInformation, QStringLiteral("Zumel"));
    }
  });
  // Done whatever the outcome, because a position remembered before the Requery may no longer
  // match the same row.
  card_->clearBookmark();
}

}  // namespace joborders
