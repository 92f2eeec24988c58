// The register's queries: the queues of the side band, the drill-downs of the dashboard and
// alarm pages, the approval boxes, the name search and the sort order. Every text compared
// goes to the database as a bound value.

#include <QCheckBox>
#include <QComboBox>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tickets/frmTickets.h"

namespace tickets {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

const QString kQueueBand = QStringLiteral("zVerticale/Tickets");

// A condition with its bound values.
struct Condition {
  QString sql;
  QVariantList params;
  // Drops the earlier text together with its values, so the placeholders and the bound list still
  // match in number.
  void replace(const QString& text, const QVariantList& values = {}) {
    sql = text;
    params = values;
  }
  // Values are appended in the order their placeholders join the text. The text is not bracketed
  // here, so one containing OR must bring its own parentheses, or the AND would bind to only part
  // of it.
  void add(const QString& text, const QVariantList& values = {}) {
    sql = sql.isEmpty() ? text : sql + QStringLiteral(" AND ") + text;
    params << values;
  }
};

// A LIKE pattern for the names that begin with `text`, its wildcards taken as letters.
QString beginsWith(const QString& text) {
  QString out;
  for (QChar ch : text) {
    // The backslash is escaped too, since it is the escape character of the LIKE: "A_1%" becomes
    // "A\_1\%" and, with the closing wildcard, "A\_1\%%".
    if (ch == u'\\' || ch == u'%' || ch == u'_') out += u'\\';
    out += ch;
  }
  return out + u'%';
}

}  // namespace

// Builds the register's query in layers: the queue sets a condition, the boxes of the current page
// may replace it, and the name search and approval boxes narrow what is left. It reads the page
// and the boxes as they stand, so callers must not reset them beforehand.
void frmTickets::TikChk(const QString& toolName) {
  core::runProcedure(QStringLiteral("Sect. TikChk()"), [&] {
    const ui::Hourglass hourglass;
    const core::Session& s = session();
    setAggiorna(false);
    for (ui::Tool* t : ActiveBar31->band(kQueueBand)->tools()) t->setChecked(false);
    ui::Tool* tool = queueTool(toolName);
    if (tool) tool->setChecked(true);

    Condition c;
    // Lowercased so that "Tick_My" and "tick_my" are the same queue. A name that matches no
    // branch, such as "Tick_All", leaves the condition empty and so does not limit the tickets.
    const QString name = toolName.toLower();
    if (name == QLatin1String("tick_my")) {
      c.replace(QStringLiteral("NOMIN_AG = ?"), {s.NomeUtente.trimmed()});
    } else if (name == QLatin1String("tick_pry")) {
      c.replace(QStringLiteral("PRIORITA IS NOT NULL AND RTRIM(PRIORITA) <> ''"));
    } else if (name == QLatin1String("tick_rec")) {
      c.replace(QStringLiteral("DATAULTAG IS NOT NULL AND RTRIM(DATAULTAG) <> '' AND ") +
                    ticketDateSql(QStringLiteral("DATAULTAG")) + QStringLiteral(" = ?"),
                {workingDateIso()});
    } else if (name == QLatin1String("tick_pnd")) {
      c.replace(
          QStringLiteral("STATO = ?"),
          {core::CodedStoredOf(kStates, core::DizionMsgFrm(416, QStringLiteral("tbControlli")))});
    } else if (name == QLatin1String("tick_una")) {
      c.replace(QStringLiteral("CODICE_AG = 0"));
    }

    const int page = SSTab1->Tab();
    const QString urgent = listText(kPriorities, 1);
    const QString high = listText(kPriorities, 4);
    const QString medium = listText(kPriorities, 3);
    // On pages 1 and 2 every checked box replaces the condition, queue included, so the last one
    // checked in code order wins. On page 1, "Tick_My" with Check6 and Check8 both set ends as
    // FLAG = 1 alone.
    if (page == 1) {
      // The tooltip is the value compared with PREVISTO, so changing a box's tooltip changes what
      // it finds.
      for (QCheckBox* box : CheckPrv)
        if (box->isChecked()) c.replace(QStringLiteral("PREVISTO = ?"), {box->toolTip()});
      if (Check6->isChecked() || CmdFlag[1]->isChecked())
        c.replace(QStringLiteral("(PRIORITA = ? OR PRIORITA = ?)"), {urgent, high});
      if (Check7->isChecked() || CmdFlag[2]->isChecked())
        c.replace(QStringLiteral("(DATA1RISP IS NULL OR RTRIM(DATA1RISP) = '')"));
      if (Check8->isChecked() || CmdFlag[3]->isChecked()) c.replace(QStringLiteral("FLAG = 1"));
      // The prefix holds no placeholder, so putting it in front leaves the order of the bound
      // values intact. Page 2 gets no such prefix and can show closed and rejected tickets too.
      c.sql = QStringLiteral("(CHIUSO = 0 AND RIGETTATO = 0)") +
              (c.sql.isEmpty() ? QString() : QStringLiteral(" AND ") + c.sql);
    } else if (page == 2) {
      if (CmdFlag[4]->isChecked()) c.replace(QStringLiteral("FLAG = 1"));
      if (Check11->isChecked() || CmdFlag[5]->isChecked())
        c.replace(QStringLiteral("PRIORITA = ?"), {urgent});
      if (Check13->isChecked() || CmdFlag[6]->isChecked())
        c.replace(QStringLiteral("PRIORITA = ?"), {high});
      if (Check15->isChecked() || CmdFlag[7]->isChecked())
        c.replace(QStringLiteral("PRIORITA = ?"), {medium});
    }

    QString order, described;
    // Index 0, no selection and any unlisted index fall to the default and sort by REQNUM.
    switch (ActiveBarPrc->tool(core::kBand, QStringLiteral("Ordina"))->listIndex()) {
      case 1:
        order = QStringLiteral("NOMIN_CF, ") + ticketDateSql(QStringLiteral("DATAULTAG"));
        described = QStringLiteral("NOMIN_CF, DATAULTAG");
        break;
      case 2:
        order = QStringLiteral("NOMIN_AG, NOMIN_CF, REQNUM");
        break;
      case 3:
        order = QStringLiteral("CATEG1, CATEG2, REQNUM");
        break;
      case 4:
        order = QStringLiteral("TIPOLOG, CATEG1, CATEG2, REQNUM");
        break;
      case 5:
        order = QStringLiteral("STATO, REQNUM");
        break;
      case 6:
        order = QStringLiteral("PRIORITA, REQNUM");
        break;
      case 7:
        order = QStringLiteral("PREVISTO, REQNUM");
        break;
      default:
        order = QStringLiteral("REQNUM");
        break;
    }
    // Only the sort with a date expression sets its own description, which keeps the SQL
    // expression out of the tooltip; the others show their column list.
    if (described.isEmpty()) described = order;
    // "Ordina per" as the sort tool's tooltip has it, in the user's language.
    Image1->setToolTip(ActiveBarPrc->tool(core::kBand, QStringLiteral("Ordina"))->toolTip() +
                       QLatin1Char(' ') + described);

    const QString typed = MaskEdBox26->Text().trimmed();
    // No stored name holds the NUL character (a text cannot): a name with it finds nothing.
    if (typed.contains(QChar(0)))
      c.add(QStringLiteral("1 = 0"));
    else if (!typed.isEmpty())
      c.add(db::sql::typedColumn(QStringLiteral("NOMIN_CF")) +
                QStringLiteral(" LIKE UPPER(?) ESCAPE '\\'"),
            {db::sql::withTypographicApostrophes(beginsWith(typed))});
    // These use add, so they narrow the queue or page condition, and several checked boxes must
    // all hold at once.
    if (Check1->isChecked()) c.add(QStringLiteral("APPROVATO = 1"));
    if (Check2->isChecked()) c.add(QStringLiteral("RIGETTATO = 1"));
    if (Check3->isChecked()) c.add(QStringLiteral("RINVIATO = 1"));
    if (page == 0 && !Check4->isChecked()) c.add(QStringLiteral("(CHIUSO = 0 AND RIGETTATO = 0)"));

    QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbTickets");
    if (!c.sql.isEmpty()) sql += QStringLiteral(" WHERE ") + c.sql;
    sql += QStringLiteral(" ORDER BY ") + order;
    const db::RecordsetPtr rs = db::Recordset::create();
    rs->Open(sql, connectionString(), db::adOpenKeyset, db::adLockOptimistic, c.params);
    DatMov->setRecordset(rs);
    // Cleared first, so that an empty result does not keep a bookmark belonging to the previous
    // recordset.
    firstBookmark = QVariant();
    if (!rs->eof()) firstBookmark = rs->Bookmark();
    MSHFG_Setting();
  });
}

void frmTickets::Check123_Data() {
  core::runProcedure(QStringLiteral("Sect. Check123_Data()"), [&] {
    // TikChk unchecks the whole band before it checks its own tool, so tools further along the
    // loop do not start a second query. With no tool checked, nothing is reloaded.
    for (ui::Tool* t : ActiveBar31->band(kQueueBand)->tools())
      if (t->checked()) TikChk(t->name());
  });
}

void frmTickets::CheckPrv_Click(int index) {
  core::runProcedure(QStringLiteral("Sect. CheckPrv_Click()"), [&] {
    const ui::Hourglass hourglass;
    // The query must run first: TikChk uses the CheckPrv boxes only while page 1 is current and
    // the box is checked. Switching to page 0 or clearing the box before it would lose the
    // PREVISTO condition.
    TikChk(QStringLiteral("Tick_All"));
    SSTab1->setTab(0);
    CheckPrv[index]->setChecked(false);
  });
}

void frmTickets::ApriCoda(QAbstractButton* box) {
  core::runProcedure(QStringLiteral("Sect. ApriCoda()"), [&] {
    // Only a box being switched on opens its queue. Should the setChecked(false) at the end lead
    // back here, this line stops it.
    if (!box->isChecked()) return;
    const ui::Hourglass hourglass;
    // As in CheckPrv_Click, the query comes before the tab change and the reset, because it reads
    // both the page and the box.
    TikChk(QStringLiteral("Tick_All"));
    SSTab1->setTab(0);
    box->setChecked(false);
  });
}

}  // namespace tickets
