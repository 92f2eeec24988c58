// The evasion of service calls (tool "Run" of a window opened from a contract) into an
// activity report of the contracts, a job order or a production quote: the target asked in
// the fulfilment dialog, a new header or the contract's last open document or a given one, a
// description row per printable line of each call's description with the call's amount on
// the first, the minimum-billing and fixed-cost rows, the calls marked evaded (activities
// only) and the header's totals. One evasion is one transaction: the new header, every row,
// the calls' descriptions and marks and the header totals are written together or not at all.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <memory>

#include "activities/frmCCCh.h"
#include "core/data/dbopen.h"
#include "core/data/lockerror.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/forms.h"
#include "core/windows/lookups.h"
#include "docengine/conversion.h"
#include "docengine/numbering.h"
#include "docengine/prices.h"
#include "pickers/fulfilmentdialog.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace activities {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The evasion stops: what it wrote is rolled back; the reason was shown or goes to the box.
struct EvasStop {};

// Activity is the starting choice in EvasChiamate and stands when none of options 2 to 4 is
// checked.
enum class EvasKind { Activity, Transport, JobOrder, Quote };

// Where a kind of document is kept. EvasChiamate appends the two-digit year to both table names,
// so for year 24 an activity goes to tbMov24 and tbMovv24.
struct EvasTarget {
  QString database;  // file of the company's catalog
  QString head;      // without the year
  QString rows;
};

// The default branch answers for Activity; Transport would land there too, but EvasChiamate
// returns before asking for its target.
EvasTarget evasTarget(EvasKind kind) {
  switch (kind) {
    case EvasKind::JobOrder:
      return {QStringLiteral("COMMESSE.mdf"), QStringLiteral("tbCom"), QStringLiteral("tbComm")};
    case EvasKind::Quote:
      return {QStringLiteral("COMMESSE.mdf"), QStringLiteral("tbPrv"), QStringLiteral("tbPrvv")};
    default:
      return {QStringLiteral("CONTRATTI.mdf"), QStringLiteral("tbMov"), QStringLiteral("tbMovv")};
  }
}

// A null column counts as 0 here and as empty text in txt, so sums and blank tests need no null
// check of their own.
double num(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }
QString txt(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The stored text of the entry with `code` of coded list `list`, whoever evades.
QString codedText(int list, int code) { return core::CodedStored(list, code); }

// The open state of a target header: empty, or the text of list 10 code 0 in any language.
QString openCondition(QVariantList& params) {
  // Appends one value to params per placeholder it writes. The caller must already have added the
  // values of the placeholders that stand before this fragment, and put the fragment after them,
  // because binding goes by position.
  QStringList texts = core::CodedTexts(10, 0);
  // Keeps the IN list from being empty when the coded list gives no text.
  if (texts.isEmpty()) texts << QStringLiteral("NO");
  QStringList marks;
  for (const QString& t : texts) {
    marks << QStringLiteral("?");
    params << t;
  }
  // With two texts the last part reads IN (?, ?). A null or blank EVASO counts as open as well.
  return QStringLiteral(" AND (EVASO IS NULL OR RTRIM(EVASO) = '' OR RTRIM(EVASO) IN (") +
         marks.join(QStringLiteral(", ")) + QStringLiteral("))");
}

// The lines of a call's description as the rows carry them: wrapped at word boundaries to the
// rows' 50 characters (hard line breaks kept, apostrophes turned into back-quotes), the empty
// lines at its end left out.
QStringList descriptionLines(const QString& text) {
  QStringList lines = docengine::ConversionEngine::noteLines(text, 50);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

// The times of a call as the start box shows them.
QString shownTime(const QString& stored) {
  // A stored text with a blank is taken as date, blank, time, and what follows the first blank is
  // kept. A text without one is returned whole, seconds included.
  const QString t = stored.trimmed();
  const qsizetype blank = t.indexOf(QLatin1Char(' '));
  if (blank < 0) return t;
  const QString time = t.mid(blank + 1);
  // "09:20:00" shows as "09:20"; the US "09:20 AM" as it is.
  return time.size() == 8 && time.at(2) == u':' && time.at(5) == u':' ? time.left(5) : time;
}

}  // namespace

// Works in two phases. Up to the release of the card's lock it checks the call, runs the dialog
// and reads the contract, and leaves with a plain return because nothing has been written or given
// up. After that it must leave through EvasStop or another exception, so that the code below the
// handlers rolls back, closes the connection and takes the lock again.
void frmCCCh::EvasChiamate() {
  const core::Session& s = core::session();
  std::unique_ptr<QDialog> dialog;
  db::ConnectionPtr cn;
  std::unique_ptr<db::TransactionScope> tx;
  bool relock = false;
  QString step;
  try {
    // Tab 1 is the card, where the run covers the call shown. On the other tabs it covers all the
    // calls of the list.
    const bool card = SSTab1->Tab() == 1;
    // 1 to 3. The current call.
    if (!hasCall()) {
      ui::Dialogs::msgBox(core::DizionMsg(145), ui::vbInformation);
      return;
    }
    const db::RecordsetPtr list = DatCh->recordset();
    // Used twice: on the current record before the dialog, and on each call read again inside the
    // transaction. The second use passes over a call that was evaded while the dialog was open.
    auto evaded = [](db::Recordset& r) {
      return r.field("RUNDOC").Value().toInt() != 0 ||
             core::IsCodedText(12, 1, txt(r.field("EVASO").Value()));
    };
    if (evaded(*list)) {
      ui::Dialogs::msgBox(core::DizionMsg(67), ui::vbInformation);
      return;
    }
    // On the card the text in the box counts, even where it differs from the stored one; it goes
    // into the rows and is written back to the call at the end.
    const QString shownDescription =
        card ? Text1->toPlainText() : txt(list->field("DESCRIZION").Value());
    if (shownDescription.trimmed().isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(99), ui::vbInformation);
      return;
    }
    // 4. The dialog.
    dialog.reset(core::createForm(QStringLiteral("frmEvas")));
    auto* evas = dynamic_cast<pickers::FulfilmentDialog*>(dialog.get());
    if (!evas) return;
    {
      db::ConnectionPtr causals;
      db::RecordsetPtr rs;
      // The condition 1 = 0 gives the dialog's data control the columns of tbCausaliMg without any
      // row.
      if (core::ApriDBAdo(dialog.get(), evas->DatCaus(), s.PathAltro + QStringLiteral("VARIE.mdf"),
                          QStringLiteral("SELECT * FROM tbCausaliMg WHERE 1 = 0"), causals,
                          rs) != 0)
        return;
    }
    dialog->setWindowTitle(core::DizionMsg(1278));
    evas->Label1()->setText(QStringLiteral("Evasione Chiamate?"));
    evas->Opt(1)->setText(QString::fromUtf8("Attività (Contratti)"));
    evas->Opt(2)->setText(QStringLiteral("Trasporto"));
    // The transport option follows the main window's "Trasporti".
    bool transports = false;
    if (ui::ToolBands* main = core::mainToolbar())
      if (ui::Tool* t = main->tool(QStringLiteral("Trasporti"), QStringLiteral("Trasporti")))
        transports = t->enabled();
    evas->Opt(2)->setEnabled(transports);
    evas->Opt(3)->setText(QStringLiteral("Commessa"));
    evas->Opt(4)->setText(QStringLiteral("Preventivi Produzione"));
    evas->Combo1()->setProperty("Tag", QStringLiteral("CONTRATTI"));
    ui::SetTag(evas->Combo1(), QStringLiteral("CONTRATTI"));
    ui::SetTag(evas->Label6(), QStringLiteral("tbMovv"));
    for (int n : {2, 4, 5, 6})
      if (QCheckBox* c = evas->Check(n)) c->setEnabled(false);
    // Proposes the call's DATA1, or its DATA when DATA1 is blank.
    const QString closedOn = txt(list->field("DATA1").Value()).trimmed();
    evas->MaskEdBox16()->setText(closedOn.isEmpty() ? txt(list->field("DATA").Value()).trimmed()
                                                    : closedOn);
    // Serves as the confirmation flag: it is set before the dialog runs, and the evasion goes on
    // only if the same text is still there afterwards.
    evas->vrf()->setText(QStringLiteral("604"));
    ui::restorePointer();
    dialog->exec();
    if (evas->vrf()->text() != QLatin1String("604")) return;
    EvasKind kind = EvasKind::Activity;
    if (evas->Opt(2)->isChecked()) kind = EvasKind::Transport;
    if (evas->Opt(3)->isChecked()) kind = EvasKind::JobOrder;
    if (evas->Opt(4)->isChecked()) kind = EvasKind::Quote;
    // The last two characters name the year's tables: "2024" gives "24". They are checked to be
    // digits further down, since they become part of table names, which cannot be bound as
    // parameters.
    const QString yy = evas->Combo1()->currentText().trimmed().right(2);
    // When this is checked the typed number and series are ignored, because the search for the
    // last document is tested first.
    const bool lastDocument = evas->Check(3)->isChecked();
    const qlonglong number = core::leadingNumber(evas->MaskEdBox19()->ClipText().trimmed());
    const QString series = evas->MaskEdBox18()->ClipText().trimmed();
    const bool activity = kind == EvasKind::Activity;
    // 5. The current call's amounts, for an activity or a transport.
    if (activity || kind == EvasKind::Transport) {
      // A call with an outcome is measured by TEMPORIS, one without by DURATA. The loop over the
      // calls makes the same choice, and the two must stay alike.
      const bool outcome = !txt(list->field("ESITO").Value()).trimmed().isEmpty();
      const double time = num(list->field(outcome ? "TEMPORIS" : "DURATA").Value());
      // Only the current call is tested here. On a list run, other calls with zero time are passed
      // over one by one in the loop.
      if (time <= 0 || num(list->field("TOTXXX").Value()) <= 0) {
        ui::Dialogs::msgBox(core::DizionMsg(99), ui::vbInformation);
        return;
      }
    }
    // 6. A transport writes nothing.
    if (kind == EvasKind::Transport) return;
    if (yy.size() != 2 || !yy.at(0).isDigit() || !yy.at(1).isDigit()) return;
    ui::Hourglass busy;

    // The contract as it is stored.
    const qlonglong contractKey =
        DatCC->recordset() && !DatCC->recordset()->eof() && !DatCC->recordset()->bof()
            ? DatCC->recordset()->field("NUMERO_DOC").Value().toLongLong()
            : list->field("NUMERO_DOC").Value().toLongLong();
    auto contract = db::Recordset::create();
    contract->Open(QStringLiteral("SELECT * FROM tbContratti WHERE NUMERO_DOC = ?"),
                   DatCh->ConnectionString(), db::adOpenStatic, db::adLockReadOnly, {contractKey});
    // Tested before the lock is released and the transaction opened, so there is nothing to undo.
    if (contract->eof()) {
      ui::Dialogs::msgBox(core::DizionMsg(666), ui::vbInformation);
      return;
    }
    auto cv = [&](const char* field) { return contract->field(QLatin1String(field)).Value(); };

    // The card's own lock is given up for the run, whose transaction writes the call, and
    // taken again at its end.
    if (card && LockCh != 0) {
      QString command = QStringLiteral("*");
      QString position;
      // A plain return is right here: relock is still false, so the lock is not requested again.
      if (core::SBlockRdAdoTB(ConnBlocco, DatCh, command, LockCh, position, QVariant()) != 0)
        return;
      // From here to the end of the run the card is without its lock. Any new exit must throw
      // instead of returning, or the block at the bottom that takes the lock again would be
      // skipped.
      relock = true;
    }

    // 7 to 9. The run's connection and transaction: the target's catalog, with the calls'
    // catalog beside it.
    step = QStringLiteral("Open db(s) ...");
    const EvasTarget target = evasTarget(kind);
    {
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + target.database, QString(), cn, none) !=
          0)
        throw EvasStop{};
    }
    // One transaction can cover the document and the calls only if both catalogs are reached
    // through the same connection. The calls' catalog is attached when it is not already the
    // connection's default, compared without regard to case.
    const QString callsCatalog = list->ActiveConnection()->DefaultDatabase();
    if (callsCatalog.compare(cn->DefaultDatabase(), Qt::CaseInsensitive) != 0)
      cn->ensureAttached(callsCatalog);
    // The calls' table is named through its catalog, because the run's connection has the target's
    // catalog as its default.
    const QString tCalls = db::TransactionScope::tableOn(*cn, callsCatalog, callTable());
    const QString tHead = target.head + yy;
    const QString tRows = target.rows + yy;
    core::lockRegistryFor(cn);
    tx = std::make_unique<db::TransactionScope>(cn);

    // The calls of the run, held against other workstations until the end.
    QList<qlonglong> keys;
    if (card) {
      keys << currentKey();
    } else {
      // Collecting the keys moves the list's current record. The bookmark puts it back, which
      // matters because ElabNewwAtt reads the current call's fields from this same recordset.
      const QVariant at = list->Bookmark();
      for (list->MoveFirst(); !list->eof(); list->MoveNext())
        keys << list->field("SQZ").Value().toLongLong();
      list->setBookmark(at);
    }
    {
      QList<QVariant> held;
      for (qlonglong k : keys) held << k;
      // The keys are locked before any call is read for evasion, so the state tested in the loop
      // is the one that gets written. A nonzero result ends the run.
      if (core::lockKeysForTransaction(cn, tCalls, held) != 0) throw EvasStop{};
    }

    // 8. The target header.
    auto head = db::Recordset::create();
    // Says whether rows are added to a document already there. It decides both the check against
    // the contract and whether ElabNewwAtt is called.
    const bool existing = lastDocument || number > 0;
    if (lastDocument) {
      QVariantList params{contractKey};
      const QString open = openCondition(params);
      // The contract's documents are found through NUMERO_DOC1, which ElabNewwAtt fills in new
      // headers. Descending order with a limit of one picks the open document with the highest
      // NUMERO_DOC.
      head->Open(QStringLiteral("SELECT * FROM ") + tHead +
                     QStringLiteral(" WHERE NUMERO_DOC1 = ?") + open +
                     QStringLiteral(" ORDER BY NUMERO_DOC DESC LIMIT 1"),
                 cn, db::adOpenKeyset, db::adLockOptimistic, params);
    } else if (number > 0) {
      QVariantList params{number};
      QString where = QStringLiteral(" WHERE NUMERO_DOC = ?");
      // A blank series does not mean any series: it selects the document whose NUMEROBIS is null
      // or blank.
      if (!series.isEmpty()) {
        where += QStringLiteral(" AND NUMEROBIS = ?");
        params << series;
      } else {
        where += QStringLiteral(" AND (NUMEROBIS IS NULL OR RTRIM(NUMEROBIS) = '')");
      }
      where += openCondition(params);
      head->Open(QStringLiteral("SELECT * FROM ") + tHead + where, cn, db::adOpenKeyset,
                 db::adLockOptimistic, params);
    } else {
      // No row is read; the recordset only gives ElabNewwAtt something to add the new header to.
      // The rows' recordset below is opened in the same way.
      head->Open(QStringLiteral("SELECT * FROM ") + tHead + QStringLiteral(" LIMIT 0"), cn,
                 db::adOpenKeyset, db::adLockOptimistic);
    }
    auto rows = db::Recordset::create();
    rows->Open(QStringLiteral("SELECT * FROM ") + tRows + QStringLiteral(" LIMIT 0"), cn,
               db::adOpenKeyset, db::adLockOptimistic);
    // 10. An existing document of the contract's customer and payment terms.
    if (existing &&
        (head->eof() ||
         head->field("CODICE_CF").Value().toLongLong() != cv("CODICE_CF").toLongLong() ||
         head->field("CODICE_PAG").Value().toLongLong() != cv("CODICE_PAG").toLongLong())) {
      // Rolled back before the message, so that the locks are not held while the box waits for the
      // user.
      tx->rollback();
      ui::Dialogs::msgBox(core::DizionMsg(666), ui::vbInformation);
      throw EvasStop{};
    }
    // 12. A new header.
    if (!existing) {
      // step is handed to the error boxes to tell where the run stopped, so it has to be set
      // before the work it names.
      step = QStringLiteral("Sect. ElabNewwAtt() - ");
      // -1 means the header was saved and head stands on it; any other result stops the run.
      if (ElabNewwAtt(contract, head, tHead, kind != EvasKind::Activity, kind == EvasKind::Quote,
                      list, card, cn) != -1)
        throw EvasStop{};
    }
    // ElabNewwAtt does not set NUMERO_DOC itself, so for a new document it can be read only after
    // the header's Update.
    const qlonglong doc = head->field("NUMERO_DOC").Value().toLongLong();
    // The rate is the header's, so rows added to an existing document follow that document and not
    // the contract.
    const double vat = num(head->field("PERC_IVA").Value());
    // Fills the columns shared by the description, minimum-billing, fixed-cost and separator rows.
    // It must follow AddNew and come before Update.
    auto common = [&](const db::RecordsetPtr& r, const QVariant& callDate) {
      r->field("NUMERO_DOC") = doc;
      if (activity) r->field("TIPO") = QStringLiteral("V");
      r->field("CODICE_IVA") = vat;
      r->field("ALIQCOD") = head->field("ALIQCOD").Value();
      r->field("PERC_IND") = head->field("PERC_IND").Value();
      r->field("DATACONS") = callDate;
    };

    // 13 to 20. The calls.
    step = QStringLiteral("Calls ...");
    double runTotal = 0;
    const QString insDate = QStringLiteral("Ins. date ...");
    auto call = db::Recordset::create();
    for (qlonglong key : keys) {
      // Each call is read again by its key on the run's own connection, so the values come from
      // inside the transaction and not from the list on screen.
      call->Open(QStringLiteral("SELECT * FROM ") + tCalls + QStringLiteral(" WHERE SQZ = ?"), cn,
                 db::adOpenStatic, db::adLockReadOnly, {key});
      // A call deleted since the list was loaded is left out without stopping the run.
      if (call->eof()) {
        call->Close();
        continue;
      }
      auto f = [&](const char* field) { return call->field(QLatin1String(field)).Value(); };
      const bool outcome = !txt(f("ESITO")).trimmed().isEmpty();
      bool skip = evaded(*call);
      // Zero time excludes a call from an activity only; job orders and quotes still take it.
      if (activity && !skip) skip = num(f(outcome ? "TEMPORIS" : "DURATA")) == 0;
      if (skip) {
        call->Close();
        continue;
      }
      // 14. The date and times appended to the description.
      QString description = (card ? shownDescription : txt(f("DESCRIZION"))).trimmed();
      if (cv("INSDATEORE").toInt() != 0) {
        step = insDate;
        QString when = core::Format(txt(f("DATA")), QStringLiteral("0#-##-##"));
        // The times are added only when both are present; otherwise the date stands alone.
        const QString from = txt(f("OREDAL1")).trimmed(), to = txt(f("OREAL1")).trimmed();
        if (!from.isEmpty() && !to.isEmpty())
          when += QLatin1Char(' ') + LabelDal->text().toLower() + QLatin1Char(' ') +
                  shownTime(from) + QLatin1Char(' ') + LabelAl->text().toLower() +
                  QLatin1Char(' ') + shownTime(to);
        when = when.trimmed();
        // The limit follows the 50-character rows. A description of 20 characters and a date text
        // of 29 make 49, plus the blank exactly 50, and stay together; 21 and 29 reach 50 already,
        // so the date starts a new line.
        description += (description.size() + when.size() >= 50 ? QStringLiteral("\r\n")
                                                               : QStringLiteral(" ")) +
                       when;
        // If the date text came out empty, this removes the separator just added.
        description = description.trimmed();
      }
      // 15. The description rows, the amount on the first.
      step = QStringLiteral("Rows ...");
      // Ties the row to its call by key; on an activity it goes into each description row's NOTE.
      const QString note =
          core::DizionMsg(1517) + QStringLiteral(" (") + QString::number(key) + QLatin1Char(')');
      const QString pcpart = txt(cv("PCPART")).trimmed();
      bool first = true;
      for (const QString& line : descriptionLines(description)) {
        rows->AddNew();
        common(rows, f("DATA"));
        rows->field("DESCRIZION") = line.left(50);
        // Left blank on pure text rows; the first row gets its unit further down.
        rows->field("UNITA_MIS1") = QString();
        if (!pcpart.isEmpty()) rows->field("PCPART") = pcpart.toDouble();
        if (activity) rows->field("NOTE") = note;
        if (first) {
          // With an hourly rate the row shows time and rate: 1.5 at 40 gives a sale of 60. With no
          // rate it shows one unit at the call's total less its fixed cost: a total of 100 with 20
          // fixed gives 1 at 80, and the 20 get their own row below.
          const double rate = num(f("COSTORIS"));
          const double quantity =
              rate == 0 ? 1 : core::Arrotonda(num(f(outcome ? "TEMPORIS" : "DURATA")), s.NumDecD);
          const double price = rate > 0 ? rate : num(f("TOTXXX")) - num(f("COSTOFIX"));
          for (const char* q : {"QUANTITA", "QUANTITA1", "QUANTITA2"})
            rows->field(QLatin1String(q)) = quantity;
          rows->field("UNITA_MIS1") = s.UmArt;
          rows->field("PREZZ_ACQU") = price;
          rows->field("PREZZ_SCONT") = price;
          const double sale = price * quantity;
          rows->field("PREZZ_VEND") = sale;
          rows->field("PREZZ_IVATO") = docengine::CalcTotIvato(0, sale, vat, s.NumDecD);
          rows->field("PREZZ_SCRC") = 0;
          // On an activity NOTE already holds the reference to the call, so RMA has its own
          // column; the other documents carry it in NOTE.
          if (activity)
            rows->field("RMA") = f("RMA");
          else
            rows->field("NOTE") = f("RMA");
          runTotal += sale;
          first = false;
        }
        rows->Update();
      }
      // 16. The minimum-billing row.
      const QString minimumText = txt(cv("DESCRMINFAT")).trimmed();
      // A text row without quantity or price. It needs both minimum hours on the call and a text
      // on the contract.
      if (num(f("OREMINFATT")) != 0 && !minimumText.isEmpty()) {
        rows->AddNew();
        common(rows, f("DATA"));
        rows->field("DESCRIZION") = minimumText.left(50);
        rows->field("UNITA_MIS1") = QString();
        if (!pcpart.isEmpty()) rows->field("PCPART") = pcpart.toDouble();
        rows->Update();
      }
      // 17. The fixed-cost row.
      const double fixed = num(f("COSTOFIX"));
      // Written even when the contract has no text for it, since the row carries an amount. It is
      // one unit, so the three prices are all the fixed cost.
      if (fixed > 0) {
        rows->AddNew();
        common(rows, f("DATA"));
        rows->field("DESCRIZION") = txt(cv("DESCRFIX")).trimmed().left(50);
        for (const char* q : {"QUANTITA", "QUANTITA1", "QUANTITA2"})
          rows->field(QLatin1String(q)) = 1;
        rows->field("UNITA_MIS1") = s.UmArt;
        for (const char* p : {"PREZZ_ACQU", "PREZZ_SCONT", "PREZZ_VEND"})
          rows->field(QLatin1String(p)) = fixed;
        rows->field("PREZZ_IVATO") = docengine::CalcTotIvato(0, fixed, vat, s.NumDecD);
        rows->field("PREZZ_SCRC") = 0;
        // This row takes its PCPART from the contract's PCPART1, while the description and
        // minimum-billing rows use PCPART.
        const QString pcpart1 = txt(cv("PCPART1")).trimmed();
        if (!pcpart1.isEmpty()) rows->field("PCPART") = pcpart1.toDouble();
        rows->Update();
      }
      // 14 and 18. The call's description, and for an activity its evaded mark.
      QString sql = QStringLiteral("UPDATE ") + tCalls + QStringLiteral(" SET DESCRIZION = ?");
      QVariantList params{description};
      if (activity) {
        sql += QStringLiteral(", EVASO = ?, ESITO = ?, DATA1 = ?");
        // An outcome or closing date already on the call is kept. Missing ones become the text of
        // list 30 code 0 and the login date.
        const QString closed = txt(f("DATA1")).trimmed();
        params << codedText(12, 1) << (outcome ? f("ESITO") : QVariant(codedText(30, 0)))
               << (closed.isEmpty() ? QVariant(s.DataLogin) : f("DATA1"));
      }
      sql += QStringLiteral(" WHERE SQZ = ?");
      params << key;
      cn->Execute(sql, params);
      // Copied before the close, because f reads from the open recordset and the separator row
      // still needs the date.
      const QVariant callDate = f("DATA");
      call->Close();
      // 20. On the list a separator after each call.
      if (!card) {
        // Carries the document's number and VAT columns but no text and no amounts.
        rows->AddNew();
        common(rows, callDate);
        rows->field("DESCRIZION") = QString();
        rows->field("UNITA_MIS1") = QString();
        rows->Update();
      }
    }
    // 21. The header totals.
    step = QStringLiteral("Final operations ...");
    // The run's amount is added to what the header holds, so an existing document keeps its
    // earlier total: 200 and a run of 60 give 260. A null total counts as 0.
    for (const char* t : {"TOTACQ", "TOTXXX", "TOTXXX1"})
      head->field(QLatin1String(t)) = num(head->field(QLatin1String(t)).Value()) + runTotal;
    // VAT on the run's amount alone: at 22 percent, 60 adds 13.2.
    head->field("TOTIVA") = num(head->field("TOTIVA").Value()) + vat * runTotal / 100;
    head->Update();
    rows->Close();
    head->Close();
    // The list is read again only after the commit, so that it shows the calls as the run left
    // them.
    tx->commit();
    tx.reset();
    cn->Close();
    cn.reset();
    list->Requery();
    if (card) {
      // The card's call is locked and loaded again before its fields are shown.
      if (relock) {
        QString command;
        core::BlockRdAdoTB(ConnBlocco, DatCh, command, singleCallStatement(), LockCh);
      }
      showBindings();
    } else if (list->RecordCount() > 0) {
      list->MoveFirst();
    }
    // Cleared only after the lock was requested again, so that the block at the bottom does not
    // ask a second time. If an exception comes before this line, that block still does it.
    relock = false;
    ui::restorePointer();
    ui::Dialogs::msgBox(core::DizionMsg(43), ui::vbInformation);
  } catch (const EvasStop&) {
  } catch (const db::DbError& e) {
    // Done before the error box opens, so that other workstations do not wait on this one's locks
    // while the message is read.
    if (tx && tx->active()) tx->rollback();
    int lockFlag = 0;
    // A conflict with another workstation's lock has its own box, which needs the connection;
    // without one the general box is used.
    if (e.kind() == db::DbErrorKind::LockConflict && cn)
      core::MsgErroreBlocco(cn, core::ErrObject::from(e), lockFlag, step);
    else
      core::MsgErroreSect(core::ErrObject::from(e), step);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), step);
  }
  // Reached by each run that did not return early. It undoes the work after EvasStop or a general
  // exception, and does nothing after a commit or when the database handler has already rolled
  // back.
  if (tx && tx->active()) tx->rollback();
  // The scope is released before the connection it works on is closed.
  tx.reset();
  if (cn) cn->Close();
  // After a failure the card's call is read again and locked as before.
  if (relock) {
    // The list is read again first, so that the lock and the display start from stored data.
    const db::RecordsetPtr list = DatCh->recordset();
    if (list) list->Requery();
    QString command;
    core::BlockRdAdoTB(ConnBlocco, DatCh, command, singleCallStatement(), LockCh);
    showBindings();
  }
}

// Builds and saves the header inside the caller's transaction, copying from the contract, the
// current call, the customer and the session, where later assignments override earlier ones.
// Returns -1 with head on the saved record, or 0 when the customers' catalog cannot be opened; the
// new record is then still unsaved and the caller rolls back.
int frmCCCh::ElabNewwAtt(const db::RecordsetPtr& contract, const db::RecordsetPtr& head,
                         const QString& table, bool jobOrQuote, bool quote,
                         const db::RecordsetPtr& current, bool fromTheCard,
                         const db::ConnectionPtr& cn) {
  // Null on a list run, where no single call stands for the document; the fields copied from one
  // call are then left out.
  const db::RecordsetPtr fromCard = fromTheCard ? current : nullptr;
  const core::Session& s = core::session();
  auto cv = [&](const QString& field) { return contract->field(field).Value(); };
  // When NOMIN_CF1 is filled, the whole block of customer fields comes from the columns ending in
  // 1: NOMIN_CF from NOMIN_CF1, CODICE_CF from CODICE_CF1 and so on.
  const QString suffix =
      txt(cv(QStringLiteral("NOMIN_CF1"))).trimmed().isEmpty() ? QString() : QStringLiteral("1");
  // 3. The number: the table's highest key plus one, while the year's number row is held.
  if (!jobOrQuote) {
    const QString reserved = docengine::numberReservationTable();
    db::schema::ensureTable(*cn, reserved);
    // One reservation row per table and year: for tbMov24 the key is tbMov24, 24 and *.
    const QVariantList key{table, table.right(2), QStringLiteral("*")};
    // Creates the row the first time and leaves an existing one alone, so the update below has a
    // row to hold.
    cn->Execute(QStringLiteral("INSERT INTO ") + reserved +
                    QStringLiteral(" (TABELLA, ANNO, SERIE, ULTIMO) VALUES (?, ?, ?, 0) "
                                   "ON CONFLICT DO NOTHING"),
                key);
    // Changes no value. Its purpose is the write lock, which lasts until the transaction ends and
    // keeps a second evasion from reading the same highest number meanwhile.
    cn->Execute(QStringLiteral("UPDATE ") + reserved +
                    QStringLiteral(" SET ULTIMO = ULTIMO WHERE TABELLA = ? AND ANNO = ? AND "
                                   "SERIE = ?"),
                key);
  }
  // Stays 0 for an empty table, where MAX gives null, so the first document gets number 1. A
  // highest key of 41 gives 42.
  qlonglong highest = 0;
  {
    QSqlQuery q = cn->exec(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + table);
    if (q.next()) highest = q.value(0).toLongLong();
  }
  head->AddNew();
  // The link to the contract by which a later run finds its last open document.
  if (!jobOrQuote) head->field("NUMERO_DOC1") = cv(QStringLiteral("NUMERO_DOC"));
  head->field("NUMERO") = highest + 1;
  head->field("DATA") = s.DataLogin;
  if (jobOrQuote) {
    head->field("DATACONS") = s.DataLogin;
    head->field("NUMERO_DOC1") = cv(QStringLiteral("NUMERO_DOC"));
    head->field("ANNOTAZ2") = current->field("DESCRIZION").Value();
  }
  // The stored text of the open state, which openCondition looks for.
  head->field("EVASO") = codedText(10, 0);
  for (const char* f :
       {"CODICE_CF", "NOMIN_CF", "INDIRIZ_CF", "LOCALIT_CF", "PROVINC_CF", "CAP_CF", "PARTIVA_CF"})
    head->field(QLatin1String(f)) = cv(QLatin1String(f) + suffix);
  for (const char* f : {"CODICE_PAG", "TIPO", "CODICE_MRC", "GRUPPO_MRC"})
    head->field(QLatin1String(f)) = cv(QLatin1String(f));
  // Only activities carry the link to the call and the contract's hourly, transfer and
  // minimum-hours values. The two costs also depend on the contract's INSSUATT.
  if (!jobOrQuote) {
    if (fromCard) {
      head->field("RIFCHIAM") = fromCard->field("SQZ").Value();
      head->field("CODICETC") = fromCard->field("CODICETC").Value();
      head->field("CODICECC") = fromCard->field("CODICECC").Value();
    }
    if (cv(QStringLiteral("INSSUATT")).toInt() != 0) {
      head->field("COSTOORA") = cv(QStringLiteral("COSTOORA"));
      head->field("COSTOTRASF") = cv(QStringLiteral("COSTOTRASF"));
    }
    head->field("OREMINFATT") = cv(QStringLiteral("OREMINFATT"));
  }
  for (const char* f : {"CODICE_AG", "CODICE_AG1", "ESTERO", "NAZIONE"})
    head->field(QLatin1String(f)) = cv(QLatin1String(f));
  // A default, replaced below when an invoice-to customer is found.
  head->field("PREZZ_LIST") = QStringLiteral("1");
  // 8 to 11. The invoice-to customer of an activity, else the header's own customer.
  db::ConnectionPtr clienti;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CLIENTI.mdf"), QString(),
                      clienti, none) != 0)
    return 0;
  auto customer = db::Recordset::create();
  // True only when the invoice-to customer was read; it decides whether the header's own customer
  // is looked up afterwards.
  bool found = false;
  if (!jobOrQuote) {
    if (!cv(QStringLiteral("TIPOF2")).isNull())
      head->field("TIPOF0") = cv(QStringLiteral("TIPOF2"));
    const qlonglong invoiceTo = cv(QStringLiteral("CODICE_CFF2")).toLongLong();
    if (invoiceTo > 0) {
      customer->Open(QStringLiteral("SELECT CODICE, NOMINATIVO, PREZZ_LIST, PCPART, VAR1, VAR2, "
                                    "VAR22, BANCAINC, RICARSCON, ALIQCOD, PERC_IVA, PERC_IND, "
                                    "ALIQIVA FROM tbClienti WHERE CODICE = ?"),
                     clienti, db::adOpenStatic, db::adLockReadOnly, {invoiceTo});
      found = !customer->eof();
      if (found) {
        head->field("CODICE_CFF") = customer->field("CODICE").Value();
        head->field("NOMIN_CFF") = customer->field("NOMINATIVO").Value();
        head->field("PREZZ_LIST") = customer->field("PREZZ_LIST").Value();
        if (!customer->field("PCPART").isNull())
          head->field("PCPART") = customer->field("PCPART").Value();
      } else {
        customer->Close();
      }
    }
  }
  // Comes after the invoice-to customer, so a PCPART on the contract wins over the customer's.
  if (!txt(cv(QStringLiteral("PCPART"))).trimmed().isEmpty())
    head->field("PCPART") = cv(QStringLiteral("PCPART"));
  // The code is taken from the header, not the contract, so it already reflects the choice between
  // the plain columns and those ending in 1.
  if (!found) {
    customer = db::Recordset::create();
    customer->Open(QStringLiteral("SELECT VAR1, VAR2, VAR22, BANCAINC, RICARSCON, ALIQCOD, "
                                  "PERC_IVA, PERC_IND, ALIQIVA FROM tbClienti WHERE CODICE = ?"),
                   clienti, db::adOpenStatic, db::adLockReadOnly,
                   {head->field("CODICE_CF").Value()});
  }
  // False when the customer's record does not exist; the bank fields are then not filled and the
  // company's VAT stands.
  const bool read = customer->isOpen() && !customer->eof();
  if (s.PrdFsc) head->field("RICARSCON") = 1;
  if (read) {
    head->field("VAR1") = customer->field("VAR1").Value();
    head->field("ABI") = txt(customer->field("VAR2").Value()).left(5);
    head->field("CAB") = txt(customer->field("VAR22").Value()).left(5);
    head->field("BANCAINC") = customer->field("BANCAINC").Value();
    head->field("RICARSCON") = customer->field("RICARSCON").Value();
  }
  head->field("TEMPICONS") = QString();
  head->field("TIPO_CAUS") = QStringLiteral("P");
  head->field("CLFR_CAUS") = quote ? QStringLiteral("P") : QString();
  // 13. The reference to the calls.
  const QString text = core::DizionMsg(1517) + QStringLiteral(" (") +
                       txt(current->field("SQZ").Value()) + QLatin1Char(')');
  // Activities keep the reference in NOTE, job orders and quotes in DESCRIZIONE. On a list run it
  // names the current call only.
  head->field(jobOrQuote ? "DESCRIZIONE" : "NOTE") = text;
  // 14. The VAT: the company's default, or the customer's.
  head->field("ALIQCOD") = s.IvaCod;
  head->field("PERC_IVA") = double(s.PercIva);
  head->field("PERC_IND") = double(s.PercInd);
  head->field("ALIQIVA") = s.AliqIva;
  if (read)
    for (const char* f : {"ALIQCOD", "PERC_IVA", "PERC_IND", "ALIQIVA"})
      if (!customer->field(QLatin1String(f)).isNull())
        head->field(QLatin1String(f)) = customer->field(QLatin1String(f)).Value();
  if (customer->isOpen()) customer->Close();
  // 15 and 16.
  head->field("VALUTA") = cv(QStringLiteral("VALUTA"));
  head->field("CAMBIO") = cv(QStringLiteral("CAMBIO"));
  head->field("NUMDEC") = current->field("NUMDEC").Value();
  head->field("COLLPES1") = s.AutoColPes ? 1 : 0;
  head->field("GESTPART") = 1;
  head->field("OPERATORE") = s.NomeUtente.trimmed();
  // These columns describe a single call, so they are copied only when the activity starts from
  // the card.
  if (fromCard && !jobOrQuote)
    for (const char* f :
         {"TST1", "TST2", "TST3", "NUM1", "NUM2", "NUM3", "SN1", "SN2", "SN3", "SN4", "SN5", "SN6"})
      head->field(QLatin1String(f)) = fromCard->field(QLatin1String(f)).Value();
  // 17.
  head->Update();
  return -1;
}

}  // namespace activities
