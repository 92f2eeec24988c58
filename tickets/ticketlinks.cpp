/*
 * Links tickets to calls, activities and job orders, and opens the documents they are linked to.
 * The card's buttons enter through CollegaDoc, which takes a row of kTicketLinkKinds by index,
 * opens a linked call or activity, or passes a filter to SeekCollTck. That function finds its list
 * by name in kTicketLinkLookups and writes the pick into the same recordset the card holds, so the
 * two tables must agree on the lookup names. ApriDocTck serves the register and reads the link
 * from the database instead. A link is a code together with a year, since the document tables are
 * split by year.
 */
#include "tickets/ticketlinks.h"

#include <QDate>
#include <QVariantList>
#include <memory>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/datefield.h"
#include "core/windows/openers.h"
#include "docengine/handover.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/protocol.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/toolbands.h"
#include "tickets/frmTickets.h"
#include "tickets/frmTickets_Ana.h"
#include "tickets/ticketrules.h"

namespace tickets {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// A column heading: a window text of tbForm, or (windowText false) the number heading, the one
// message among the headings.
struct TicketLinkHeading {
  bool windowText;
  int number;
};

constexpr int kTicketLinkNumberHeading = 1015;

// With windowText false the heading's own number is not read: the text is message
// kTicketLinkNumberHeading whatever the row says.
QString ticketLinkHeadingText(const TicketLinkHeading& heading) {
  return heading.windowText ? core::DizionMsgFrm(heading.number, QStringLiteral("tbForm"))
                            : core::DizionMsg(kTicketLinkNumberHeading);
}

// One lookup of the link picker: the list and the ticket columns a pick writes.
struct TicketLinkLookup {
  const char* name;
  int caption;
  const char* database;
  // Ends in a blank after FROM, because the table name and the year suffix are appended to it
  // directly.
  const char* select;  // the statement before the table's year
  const char* table;
  // Entry 0 must be the document number and entry 1 its DATA, in the same order as in the select:
  // the picker centres these two columns, shows column 1 as a date and delivers the first selected
  // field as the code.
  const char* fields[4];
  TicketLinkHeading headings[4];
  int lastWidth;
  const char* codeColumn;  // of the ticket
  const char* yearColumn;
};

const TicketLinkLookup kTicketLinkLookups[] = {
    {"Contratti Chiamate",
     1517,
     "CONTRATTI.mdf",
     "SELECT SQZ, DATA, PERS_RIF, DESCRIZION FROM ",
     "tbChiam",
     {"SQZ", "DATA", "PERS_RIF", "DESCRIZION"},
     {{false, kTicketLinkNumberHeading}, {true, 5431}, {true, 5432}, {true, 5433}},
     3850,
     "CODICE_CH",
     "ANNO_CH"},
    {"Contratti Attivit\u00e0",
     1407,
     "CONTRATTI.mdf",
     "SELECT NUMERO_DOC, DATA, NOTE, NOMIN_CF FROM ",
     "tbMov",
     {"NUMERO_DOC", "DATA", "NOTE", "NOMIN_CF"},
     {{true, 8347}, {true, 5438}, {true, 5441}, {true, 5444}},
     2200,
     "CODICE_AT",
     "ANNO_AT"},
    {"Contratti Commesse",
     1042,
     "COMMESSE.mdf",
     "SELECT NUMERO_DOC, DATA, DESCRIZIONE, NOMIN_CF FROM ",
     "tbCom",
     {"NUMERO_DOC", "DATA", "DESCRIZIONE", "NOMIN_CF"},
     {{false, kTicketLinkNumberHeading}, {true, 6119}, {true, 6123}, {true, 6125}},
     2200,
     "CODICE_JO",
     "ANNO_JO"},
};

// Names are compared as UTF-8, because "Attività" read as Latin-1 would turn its last letter into
// two characters and match nothing. The pointer leads into the static table, so nobody frees it;
// an unknown name gives null.
const TicketLinkLookup* ticketLinkLookup(const QString& name) {
  for (const TicketLinkLookup& l : kTicketLinkLookups)
    if (name == QString::fromUtf8(l.name)) return &l;
  return nullptr;
}

// The four-digit year of a document date stored as its six digits (read through "0#-##-##");
// empty when it is no date.
QString ticketLinkYear(const QVariant& stored) {
  bool ok = false;
  // A null, blank or non-numeric value fails the conversion and ends as an empty year.
  const qlonglong digits = stored.toString().trimmed().toLongLong(&ok);
  if (!ok) return QString();
  // Storing the date as a number loses its leading zero, so it is padded back before it is cut:
  // 50324 becomes "050324" and is read as "05-03-24".
  const QString text = QStringLiteral("%1").arg(digits, 6, 10, QLatin1Char('0'));
  const QDate date = core::ReadDateText(text.left(2) + QLatin1Char('-') + text.mid(2, 2) +
                                        QLatin1Char('-') + text.mid(4));
  return date.isValid() ? QString::number(date.year()) : QString();
}

bool ticketHasRow(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

}  // namespace

// Both callbacks capture this call's locals by reference, so they may run only before it returns.
// The ticket must stand on the row to be linked when the pick is confirmed.
void SeekCollTck(const QString& lookup, QWidget* caller, const db::RecordsetPtr& ticket,
                 const pickers::SeekCondition& condition) {
  core::ErrObject err;
  try {
    const TicketLinkLookup* l = ticketLinkLookup(lookup);
    if (!l) return;
    // Held by pointer so that the prepare callback can end the hourglass as soon as the grid has
    // its data, before the user starts choosing. If something throws earlier, the unique_ptr ends
    // it while the stack unwinds.
    auto busy = std::make_unique<ui::Hourglass>();
    const core::Session& s = core::session();
    pickers::PickerLaunch launch;
    launch.tag = lookup;
    launch.caption = l->caption;
    launch.database = s.PathDitta + QLatin1String(l->database);
    launch.sql = QLatin1String(l->select) + QLatin1String(l->table) + s.AnnoSuff +
                 (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition.text());
    launch.callerCode = QStringLiteral("00");
    launch.prepare = [&](pickers::PickerWindow& w) {
      auto& p = static_cast<pickers::frmSeekXXX&>(w);
      ui::DataGrid* grid = p.GridXXX;
      const int widths[4] = {1000, 1200, 1700, l->lastWidth};
      for (int i = 0; i < 4; ++i) {
        // The grid may start with fewer than four columns; the missing ones are added at their own
        // index, so the access below stays in range.
        if (i >= grid->Columns().Count()) grid->Columns().Add(i);
        ui::DataGridColumn& c = grid->Columns()[i];
        c.setDataField(QLatin1String(l->fields[i]));
        c.setCaption(ticketLinkHeadingText(l->headings[i]));
        c.setWidth(widths[i]);
        if (i < 2) c.setAlignment(ui::dbgCenter);
        if (i == 1) c.setNumberFormat(QStringLiteral("0#-##-##"));
      }
      grid->setDataSource(p.DatXXX);
      busy.reset();
    };
    launch.deliver = [&](pickers::PickerWindow& w) {
      auto& p = static_cast<pickers::frmSeekXXX&>(w);
      const db::RecordsetPtr list = p.DatXXX->recordset();
      // Without a current row in both the list and the ticket nothing is written, so code and year
      // change together or not at all.
      if (!ticketHasRow(list) || !ticketHasRow(ticket)) return;
      ticket->field(QLatin1String(l->codeColumn)) = list->fields()[0].Value();
      // The year comes from the chosen document's own DATA, not from the session. A DATA that is
      // no date stores an empty year beside the code. The fields are only assigned here, without a
      // call to Update.
      ticket->field(QLatin1String(l->yearColumn)) =
          ticketLinkYear(list->field(QStringLiteral("DATA")).Value());
    };
    pickers::launchPicker(std::make_unique<pickers::frmSeekXXX>(), launch);
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
  // Comes after the error report, so the caller gets the focus back whether or not the picker
  // failed; a null caller is skipped.
  if (caller) {
    caller->activateWindow();
    caller->setFocus();
  }
}

namespace {

// A link of the card's link buttons: the ticket's columns, the document's contract column (none
// for a job order), the list of its processing state, whether a ticket's customer chooses the
// offered documents, its picker lookup and the opener of the documents the card opens.
struct TicketLinkKind {
  const char* code;
  const char* year;
  const char* contractColumn;
  int stateList;
  bool byCustomer;
  const char* lookup;
  const char* opener;
};

// The row's position is the `kind` given to CollegaDoc: 0 call, 1 activity, 2 job order. Each
// lookup text must equal a name in kTicketLinkLookups, or SeekCollTck returns without a picker.
// The null opener marks the job order as a link that is chosen here but not opened.
const TicketLinkKind kTicketLinkKinds[] = {
    {"CODICE_CH", "ANNO_CH", "NUMERO_DOC", 12, false, "Contratti Chiamate", "Chiamate_Mngmt"},
    {"CODICE_AT", "ANNO_AT", "NUMERO_DOC1", 10, true, "Contratti Attivit\u00e0", "Attivita_Mngmt"},
    {"CODICE_JO", "ANNO_JO", nullptr, 12, true, "Contratti Commesse", nullptr},
};

}  // namespace

void frmTickets_Ana::CollegaDoc(int kind) {
  core::ErrObject err;
  try {
    const db::RecordsetPtr rs = ticket();
    // The upper limit matches the three rows of kTicketLinkKinds and has to grow with them.
    if (kind < 0 || kind > 2 || !ticketHasRow(rs)) return;
    const TicketLinkKind& k = kTicketLinkKinds[kind];
    const QString code = QLatin1String(k.code);
    const qlonglong contract = rs->field(QStringLiteral("CODICE_CT")).Value().toLongLong();
    const qlonglong customer = rs->field(QStringLiteral("CODICE_CF")).Value().toLongLong();
    pickers::SeekCondition condition;
    // A contract takes precedence: when the ticket has one and the document knows contracts, it is
    // the whole filter, and neither state nor customer is looked at.
    if (k.contractColumn && contract > 0) {
      condition = pickers::SeekCondition::equals(QLatin1String(k.contractColumn), contract);
    } else {
      if (!k.opener || rs->field(code).Value().toLongLong() == 0)
        condition =
            pickers::SeekCondition::equals(QStringLiteral("EVASO"), listText(k.stateList, 0));
      // This assignment replaces the EVASO condition rather than joining it. An activity for
      // customer 57 without a contract is therefore filtered by CODICE_CF = 57 alone; with
      // customer 0 the state filter stays.
      if (k.byCustomer && customer > 0)
        condition = pickers::SeekCondition::equals(QStringLiteral("CODICE_CF"), customer);
    }
    const qlonglong linked = rs->field(code).Value().toLongLong();
    if (k.opener && linked > 0) {
      // The document of the year the link stores, not of the working year.
      QVariantList args{3, QVariant::fromValue<QObject*>(nullptr),
                        QVariant::fromValue<QObject*>(this), linked,
                        rs->field(QLatin1String(k.year)).Value().toString()};
      core::openWindow(QLatin1String(k.opener), args);
    }
    // A job order is always chosen, and only from the company's job-order catalog.
    const bool offer = k.opener ? rs->field(code).Value().toLongLong() == 0 : hasJobOrderCatalog();
    if (offer) {
      SeekCollTck(QString::fromUtf8(k.lookup), this, rs, condition);
      // The pick went into the recordset, not into the card's controls, so they are refreshed
      // afterwards; this also runs after a cancelled pick.
      showFields();
    }
    // Setting the state from code does not emit Qt's clicked(), so the handler is called by hand.
    // Both steps run for every valid kind, even when nothing was opened or picked.
    Check8->setChecked(true);
    Check8_Click();
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
}

// The kinds here are numbered differently from CollegaDoc: 1 is the activity, 2 the call and 3 the
// job order. Column names cannot be bound as parameters, so codeColumn and yearColumn go into the
// statement as text and must be real column names of tbTickets.
void frmTickets::ApriDocTck(int kind, const QString& caption, const QString& codeColumn,
                            const QString& yearColumn) {
  core::ErrObject err;
  try {
    const ui::Hourglass hourglass;
    const qlonglong sqz = currentTicket(true);
    if (sqz > 0) {
      const db::RecordsetPtr rs = db::Recordset::create();
      // The whole row is later handed to VrfFormDoc, so REQNUM has a place in the select although
      // this method does not read it.
      rs->Open(QStringLiteral("SELECT REQNUM, ") + codeColumn + QStringLiteral(", ") + yearColumn +
                   QStringLiteral(" FROM tbTickets WHERE SQZ = ?"),
               connectionString(), db::adOpenForwardOnly, db::adLockReadOnly, {sqz});
      // The ticket may have been deleted since the register was loaded, hence the check for an
      // empty result before any field is read. A null code converts to 0 and gets the same message
      // as a ticket without a link.
      if (rs->eof()) {
        ui::Dialogs::msgBox(core::DizionMsg(1601), ui::vbExclamation);
      } else if (rs->field(codeColumn).Value().toLongLong() == 0) {
        ui::Dialogs::msgBox(core::DizionMsg(24), ui::vbExclamation);
      } else if (kind == 1 || kind == 2) {
        // The document of the year the ticket stores.
        QVariantList args{
            3, QVariant::fromValue<QObject*>(nullptr), QVariant::fromValue<QObject*>(this),
            rs->field(codeColumn).Value().toLongLong(), rs->field(yearColumn).Value().toString()};
        core::openWindow(
            kind == 1 ? QStringLiteral("Attivita_Mngmt") : QStringLiteral("Chiamate_Mngmt"), args);
      } else if (kind == 3) {
        // An open job-order window takes the number; otherwise one opens on that job order.
        bool refresh = true;
        docengine::VrfFormDoc(3800, refresh, *rs);
        // The flag starts true and is passed to VrfFormDoc; only when it comes back false is a new
        // window opened.
        if (!refresh) {
          // (kind, context, caption, owner, number, year)
          QVariantList args{QStringLiteral("C"),
                            23,
                            caption,
                            QVariant::fromValue<QObject*>(this),
                            rs->field(codeColumn).Value(),
                            rs->field(yearColumn).Value()};
          core::openWindow(QStringLiteral("ApriGestComm"), args);
        }
      }
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
}

}  // namespace tickets
