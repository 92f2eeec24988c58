/*
 * Turns the traceability entries of one document row into a two-level tree and shows it modally.
 * The table name is first matched against a fixed list, and the match then decides which columns
 * are read, how the counterparty is shown and which title suffix is used. One connection and one
 * customer-order recordset serve the whole run, the recordset being reopened for each entry. Once
 * the preliminary checks pass, each way out restores the pointer and unloads the window.
 */
#include "production/planningdetail.h"

#include <QTreeWidget>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/openers.h"
#include "orders/frmDetPnf.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "production/treenodes.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// These spellings serve both as the text put into the query and as the values `table` is compared
// with later.
const QString kTracc = QStringLiteral("tbTracc");
const QString kTracc1 = QStringLiteral("tbTracc1");
const QString kLaunches = QStringLiteral("tbTraccLanc");
const QString kSupplierOrders = QStringLiteral("tbTraccOrdOF");
const QString kRequests = QStringLiteral("tbTraccOrdRC");

QString textOf(db::Recordset& rs, const QString& field) {
  const QVariant v = rs.field(field).Value();
  return v.isNull() ? QString() : v.toString();
}
// A null gives an empty text rather than "0", so a missing quantity can be told from a zero one.
QString numberOf(db::Recordset& rs, const QString& field) {
  const QVariant v = rs.field(field).Value();
  return v.isNull() ? QString() : core::CStrNum(v.toDouble());
}

}  // namespace

// Returns the constant's own spelling, not the caller's: "TBTRACC" gives "tbTracc". The
// case-sensitive comparisons in DettPianif depend on this, and so does the query, which receives
// only names from this list.
QString traceabilityTable(const QString& name) {
  for (const QString& t : {kTracc, kTracc1, kLaunches, kSupplierOrders, kRequests})
    if (name.compare(t, Qt::CaseInsensitive) == 0) return t;
  return QString();
}

void DettPianif(orders::frmDetPnf& window, db::DataControl* rows, db::DataControl* header,
                db::DataControl* tracc, const QString& name) {
  // Declared outside the try so that it can still be closed after an exception.
  db::ConnectionPtr cn;
  try {
    const db::RecordsetPtr row = rows ? rows->recordset() : nullptr;
    // This check and the two that follow return before the window, the pointer or the connection
    // has been touched, so they have nothing to undo.
    if (!row || !row->isOpen() || row->eof() || row->bof()) return;
    bool number = false;
    // An empty or non-numeric tag fails the conversion and is treated like 0; "12" or " 12 "
    // passes.
    const int tag = rows->Tag().trimmed().toInt(&number);
    if (!number || tag == 0) return;
    // The table is one of the traceability tables whatever the caller passed.
    const QString table = traceabilityTable(name);
    if (table.isEmpty() || !header || !tracc) return;

    ui::setHourglass();
    window.setWindowTitle(core::DizionMsg(1440));
    // LIMIT 0 reads no orders: this open only provides the connection and a recordset object that
    // the loop reuses.
    db::RecordsetPtr customerOrders;
    if (core::ApriDBAdo(
            nullptr, nullptr, core::session().PathDitta + QStringLiteral("MOVIMENT.mdf"),
            QStringLiteral("SELECT NUMERO_DOC FROM tbMovOC LIMIT 0"), cn, customerOrders) != 0) {
      ui::restorePointer();
      window.Form_Unload();
      return;
    }
    // An existing connection string is kept. This has to come before QueryDB2, which opens the
    // control on the table.
    if (tracc->ConnectionString().isEmpty()) tracc->setConnectionString(cn->ConnectionString());
    // The key goes through an integer, so only digits reach the condition: 57 gives "SQZ = 57",
    // and a null gives 0.
    QString condition = QStringLiteral("SQZ = ") +
                        QString::number(row->field(QStringLiteral("SQZ")).Value().toLongLong());
    QString order = QStringLiteral("SQZ1");
    core::QueryDB2(tracc, table, condition, order);
    const db::RecordsetPtr entries = tracc->recordset();
    if (!entries || !entries->isOpen()) {
      ui::restorePointer();
      window.Form_Unload();
      cn->Close();
      return;
    }

    db::Recordset& r = *row;
    db::Recordset& h = *header->recordset();
    window.TreeView1->clear();
    // A tbTracc row keeps its article code in CODART, the rows of the other tables in CODICE. The
    // description is cut to 40 characters.
    QTreeWidgetItem* root =
        addNode(window, nullptr, QStringLiteral("A"),
                textOf(r, table == kTracc ? QStringLiteral("CODART") : QStringLiteral("CODICE")) +
                    QLatin1Char(' ') + textOf(r, QStringLiteral("DESCRIZION")).left(40) +
                    QLatin1Char(' ') + textOf(r, QStringLiteral("UNITA_MIS1")).trimmed() +
                    QLatin1Char(' ') + numberOf(r, QStringLiteral("QUANTITA")));
    for (entries->MoveFirst(); !entries->eof(); entries->MoveNext()) {
      db::Recordset& e = *entries;
      // Launches keep these defaults: four blanks fill the place of the counterparty code,
      // followed by message 1395 between asterisks.
      QString first = QStringLiteral("    ");
      QString second = QStringLiteral("* ") + core::DizionMsg(1395) + QStringLiteral(" *");
      if (table != kLaunches) {
        const qlonglong counterparty = r.field(QStringLiteral("CODICE_CF")).Value().toLongLong();
        first = rightIn(textOf(r, QStringLiteral("CODICE_CF")), 4);
        // With a code of 0 or null there is no name to show, so the text of message 1395 stays.
        if (counterparty > 0)
          second = textOf(h, table == kSupplierOrders ? QStringLiteral("NOMIN_CF")
                                                      : QStringLiteral("NOMINATIVO"))
                       .left(20);
      }
      QString text = first + QLatin1Char(' ') + second + QStringLiteral(" -") +
                     core::DizionMsg(1314) + QLatin1Char(' ') +
                     rightIn(numberOf(e, QStringLiteral("QUANTITA")), 7);
      // Read for tbTracc alone; tbTraccLanc, for one, has no QUANTITAF or QUANTITAL column.
      if (table == kTracc)
        text += QStringLiteral(" -") + core::DizionMsg(1441) + QLatin1Char(' ') +
                rightIn(numberOf(e, QStringLiteral("QUANTITAF")), 7) + QStringLiteral(" -") +
                core::DizionMsg(1442) + QLatin1Char(' ') +
                rightIn(numberOf(e, QStringLiteral("QUANTITAL")), 7);
      text += QStringLiteral("  ") + core::DizionMsg(1443);
      const QVariant reference = e.field(QStringLiteral("RIFORD")).Value();
      const QString referenceText = reference.isNull() ? QString() : reference.toString();
      // The same recordset is reused for each entry, so the previous order is closed before the
      // next is opened. The key is bound as a parameter; a null one matches no order and ends in
      // the message below.
      customerOrders->Close();
      customerOrders->Open(QStringLiteral("SELECT DATA, CODICE_CF, NOMIN_CF FROM tbMovOC WHERE "
                                          "NUMERO_DOC = ?"),
                           cn, db::adOpenStatic, db::adLockReadOnly, {reference});
      // The missing order gets no node and later entries are not read, but the window still opens
      // with the nodes added so far.
      if (customerOrders->eof()) {
        ui::restorePointer();
        ui::Dialogs::msgBox(core::DizionMsg(8) + core::kCrLf + QStringLiteral("[ ") +
                                core::DizionMsg(1015) + QLatin1Char(' ') + referenceText +
                                QStringLiteral(" ]"),
                            ui::vbInformation, QStringLiteral("Zumel"));
        break;
      }
      db::Recordset& o = *customerOrders;
      text += QLatin1Char(' ') + rightIn(referenceText, 6) + QStringLiteral("  ") +
              core::Format(o.field(QStringLiteral("DATA")).Value(), QStringLiteral("0#-##-##")) +
              QLatin1Char(' ') + rightIn(textOf(o, QStringLiteral("CODICE_CF")), 4) +
              QLatin1Char(' ') + textOf(o, QStringLiteral("NOMIN_CF")).left(20);
      addNode(window, root, QString(), text);
    }
    root->setExpanded(true);
    // Stays 0 for tbTraccLanc and tbTraccOrdRC, whose title is then message 1440 alone.
    int suffix = 0;
    if (table == kTracc1 || table == kSupplierOrders) suffix = 1191;
    if (table == kTracc) suffix = 1192;
    if (suffix != 0)
      window.setWindowTitle(window.windowTitle() + QStringLiteral(" (") + core::DizionMsg(suffix) +
                            QLatin1Char(')'));
    // Must precede exec(), which blocks until the window is closed; the busy pointer would
    // otherwise stay on while the user reads the tree.
    ui::restorePointer();
    window.exec();
  } catch (const std::exception& e) {
    ui::restorePointer();
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. DettPianif()"));
  }
  // Reached after a normal close and after an exception alike. The connection may still be null if
  // the failure came before it was opened.
  window.Form_Unload();
  if (cn) cn->Close();
}

void registerPlanningDetail() {
  core::registerOpener(QStringLiteral("DettPianif"), [](QVariantList& args) {
    // A missing argument reads as a null pointer. Only the window is checked here, because it is
    // passed by reference; DettPianif itself returns on null data controls.
    auto* window = qobject_cast<orders::frmDetPnf*>(args.value(0).value<QObject*>());
    if (!window) return;
    DettPianif(*window, qobject_cast<db::DataControl*>(args.value(1).value<QObject*>()),
               qobject_cast<db::DataControl*>(args.value(2).value<QObject*>()),
               qobject_cast<db::DataControl*>(args.value(3).value<QObject*>()),
               args.value(4).toString());
  });
}

}  // namespace production
