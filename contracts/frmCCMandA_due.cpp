// The scheduler's due work: the due contract services and open calls of the date range, their
// dispatch flags with the check against the tickets already made, and the purge that ends a
// planning cycle.

#include <QRegularExpression>
#include <QSqlQuery>

#include "contracts/frmCCMandA.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/designedwindow.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// A date text of the stored kind compared as a date.
QString zdate(const QString& column) {
  return QStringLiteral("ZDATE(") + column + QStringLiteral(", ") +
         QString::number(session().StileConvert) + QLatin1Char(')');
}

// The open state of a coded list as stored in any language: " IN (?, ...)" with its texts.
// A state column holds the entry's text in the language of whoever set it.
QString openState(int list, QVariantList& params) {
  QStringList texts = core::CodedTexts(list, 0);
  if (texts.isEmpty()) {
    QString text, codeText;
    int code = 0;
    texts << core::ElabLingArt(list, text, codeText, code).trimmed();
  }
  QStringList marks;
  for (const QString& t : texts) {
    marks << QStringLiteral("?");
    params << t;
  }
  return QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Reopens a data control on a statement with bound values.
void reopen(db::DataControl* list, const QString& sql, const QVariantList& params) {
  auto rs = db::Recordset::create();
  rs->Open(sql, list->ConnectionString(), db::adOpenKeyset, db::adLockOptimistic, params);
  list->setRecordset(rs);
}

// Rewrites the dispatch flag of one row of the services or calls table, under the row's
// record lock for the write (a row another workstation holds is refused with its holder).
void writeFlag(const db::ConnectionPtr& cn, const QString& table, const QVariant& key, int flag) {
  core::writeLockedRows(cn, table, QStringLiteral("SQZ = ?"), {key}, [&] {
    cn->Execute("UPDATE " + table + " SET CNF = ? WHERE SQZ = ?", {flag, key});
  });
}

// The list read again on the row it stood on.
void requeryAt(db::DataControl* list) {
  const db::RecordsetPtr rs = list->recordset();
  const long at = rs->AbsolutePosition();
  rs->Requery();
  if (at > 0 && at <= rs->RecordCount()) rs->setAbsolutePosition(at);
}

}  // namespace

QString frmCCMandA::callColumns() const {
  // The list was built on the working year's table; the columns follow the year chosen.
  static const QRegularExpression qualified(QStringLiteral("\\btbChiam\\d\\d\\."),
                                            QRegularExpression::CaseInsensitiveOption);
  QString columns = StrAdo2;
  return columns.replace(qualified, db::sql::tableName(QStringLiteral("tbChiam"), yy()) + ".");
}

QDate frmCCMandA::fromDate() const { return core::ReadDateText(MaskEdBoxDT1->Text()); }
QDate frmCCMandA::toDate() const { return core::ReadDateText(MaskEdBoxDT2->Text()); }

int frmCCMandA::Calcola(const QString& condition) {
  return core::runProcedure(
      QStringLiteral("Sect. Calcola()"),
      [&]() -> int {
        bool purging = false;
        if (condition.isEmpty()) {
          if (fromDate() > toDate()) {
            ui::Dialogs::msgBox(core::DizionMsg(268), ui::vbInformation);
            return -1;
          }
          const auto rows = [](db::DataControl* list) {
            const db::RecordsetPtr rs = list->recordset();
            return rs && rs->isOpen() && rs->RecordCount() > 0;
          };
          if ((rows(DatSer) || rows(DatChm)) &&
              ui::Dialogs::msgBox(core::DizionMsg(83), ui::vbYesNo + ui::vbQuestion,
                                  ui::Dialogs::programTitle()) == ui::vbNo)
            return -1;
          if (ui::Dialogs::msgBox(core::DizionMsg(126), ui::vbYesNo + ui::vbQuestion) == ui::vbNo)
            return -1;
          if (tool(QStringLiteral("Purge"))->checked())
            purging = ui::Dialogs::msgBox(core::DizionMsg(504) + QStringLiteral(" (") +
                                              SSTab1->TabCaption(2).trimmed() + QLatin1Char(')'),
                                          ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
          tool(QStringLiteral("Calcola"))->setChecked(false);
        }
        ui::Hourglass busy;
        if (purging) purge();
        loadServices(condition);
        loadCalls(condition);
        if (purging) tool(QStringLiteral("Purge"))->setChecked(false);
        core::Attendi(4, 0);
        return 0;
      },
      -1);
}

void frmCCMandA::loadServices(const QString& condition) {
  QVariantList params;
  const QString state = openState(3, params);
  params << fromDate().toString(Qt::ISODate) << toDate().toString(Qt::ISODate)
         << fromDate().toString(Qt::ISODate);
  // Due: open, an activity, due inside the range (both ends in it), and no ticket made for it
  // after the start of the range.
  const QString sql =
      "SELECT " + StrAdo1 +
      " FROM tbContratti INNER JOIN tbElencoServ ON tbContratti.NUMERO_DOC = "
      "tbElencoServ.NUMERO_DOC WHERE tbElencoServ.STATO" +
      state +
      " AND tbElencoServ.ATTIVITA = 1 AND tbElencoServ.DATASCAD IS NOT NULL AND "
      "RTRIM(tbElencoServ.DATASCAD) <> '' AND " +
      zdate(QStringLiteral("tbElencoServ.DATASCAD")) +
      " BETWEEN ? AND ? AND (tbElencoServ.REQNUM_DATA IS NULL OR "
      "RTRIM(tbElencoServ.REQNUM_DATA) = '' OR " +
      zdate(QStringLiteral("tbElencoServ.REQNUM_DATA")) + " <= ?)" + condition +
      " ORDER BY CODICE_CFF1, tbContratti.CODICE_CF, tbElencoServ.POSIZ, tbElencoServ.SQZ";
  moving_ = true;
  reopen(DatSer, sql, params);
  moving_ = false;
}

void frmCCMandA::loadCalls(const QString& condition) {
  const QString calls = db::sql::tableName(QStringLiteral("tbChiam"), yy());
  QVariantList params;
  const QString state = openState(12, params);
  params << fromDate().toString(Qt::ISODate) << toDate().toString(Qt::ISODate);
  // Due: open, not closed, without a ticket and opened inside the range.
  const QString sql = "SELECT " + callColumns() + " FROM " + calls + " INNER JOIN tbContratti ON " +
                      calls + ".NUMERO_DOC = tbContratti.NUMERO_DOC WHERE " + calls + ".EVASO" +
                      state + " AND (" + calls + ".REQNUM IS NULL OR RTRIM(" + calls +
                      ".REQNUM) = '') AND (" + calls + ".DATA1 IS NULL OR RTRIM(" + calls +
                      ".DATA1) = '') AND " + calls + ".DATA IS NOT NULL AND RTRIM(" + calls +
                      ".DATA) <> '' AND " + zdate(calls + ".DATA") + " BETWEEN ? AND ?" +
                      condition + " ORDER BY " + calls + ".NUMERO_DOC, " + calls + ".SQZ";
  moving_ = true;
  reopen(DatChm, sql, params);
  moving_ = false;
}

void frmCCMandA::purge() {
  const QString calls = db::sql::tableName(QStringLiteral("tbChiam"), yy());
  QString catalog = QStringLiteral("CONTRATTI");
  core::ElabNomeDB(catalog, session().PathDitta);
  auto produz = db::Connection::create();
  produz->Open(DatCall->ConnectionString());
  // The pending placements of the flagged services and calls go; those of items not flagged
  // stay.
  produz->Execute(
      "DELETE FROM tbCalendd WHERE CODICE = -1 AND TIPOCTCH = 1 AND RIFREC IN (SELECT SQZ FROM " +
      catalog + ".tbElencoServ WHERE CNF = 1)");
  produz->Execute(
      "DELETE FROM tbCalendd WHERE CODICE = -1 AND TIPOCTCH = 2 AND RIFREC IN (SELECT SQZ FROM " +
      catalog + "." + calls + " WHERE CNF = 1)");
  produz->Close();
  if (DatCall->recordset() && DatCall->recordset()->isOpen()) DatCall->recordset()->Requery();
  // Every flag of every contract and of the year's calls is cleared.
  auto contratti = db::Connection::create();
  contratti->Open(DatSer->ConnectionString());
  contratti->Execute(QStringLiteral("UPDATE tbElencoServ SET CNF = 0 WHERE CNF <> 0"));
  contratti->Execute("UPDATE " + calls + " SET CNF = 0 WHERE CNF <> 0");
  contratti->Close();
  core::Attendi(4, 0);
}

void frmCCMandA::SerChm_Button(int kind) {
  db::DataControl* list = kind == 1 ? DatSer : DatChm;
  core::runProcedure(QStringLiteral("Sect. SerChm_Button()"), [&] {
    if (!selected(list)) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    const db::RecordsetPtr rs = list->recordset();
    const bool on = rs->field("CNF").Value().toInt() != 0;
    if (!on && !VrfEstTck(kind, rs->field("NUMERO_DOC").Value().toLongLong())) return;
    const QString table = kind == 1 ? QStringLiteral("tbElencoServ")
                                    : db::sql::tableName(QStringLiteral("tbChiam"), yy());
    writeFlag(rs->ActiveConnection(), table, rs->field("SQZ").Value(), on ? 0 : 1);
    moving_ = true;
    requeryAt(list);
    moving_ = false;
  });
}

bool frmCCMandA::VrfEstTck(int kind, qlonglong contract) {
  return core::runProcedure(
      QStringLiteral("Sect. VrfEstTck()"),
      [&]() -> bool {
        const db::RecordsetPtr rs = (kind == 1 ? DatSer : DatChm)->recordset();
        const QVariant reqnum = rs->field("REQNUM").Value();
        const QVariant reqDate = kind == 1 ? rs->field("REQNUM_DATA").Value() : QVariant();
        if (blankValue(reqnum) || (kind == 1 && blankValue(reqDate))) return true;
        // The request number is compared by its value: "0007" is ticket 7.
        QSqlQuery q = rs->ActiveConnection()->exec(
            QStringLiteral("SELECT SQZ, DATA FROM tbTickets WHERE MANDATT = 1 AND CODICE_CT = ? "
                           "AND SQZ = ?"),
            {contract, core::leadingNumber(reqnum.toString().trimmed())});
        if (!q.next()) return true;
        const QString ticketDate = q.value(1).toString().trimmed();
        if (kind == 1 && !ticketDate.isEmpty() && ticketDate == reqDate.toString().trimmed())
          return true;
        return ui::Dialogs::msgBox(core::DizionMsg(83), ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
      },
      false);
}

void frmCCMandA::ElabRun(db::DataControl* list) {
  core::runProcedure(QStringLiteral("Sect. ElabRun()"), [&] {
    const db::RecordsetPtr rs = list->recordset();
    if (!rs || !rs->isOpen()) return;
    const QString table = list == DatSer ? QStringLiteral("tbElencoServ")
                                         : db::sql::tableName(QStringLiteral("tbChiam"), yy());
    moving_ = true;
    rs->Requery();
    QList<std::pair<QVariant, int>> rows;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      rows << std::pair{rs->field("SQZ").Value(), rs->field("CNF").Value().toInt() != 0 ? 0 : 1};
    try {
      // The first row that cannot be written ends the inversion there.
      for (const auto& [key, flag] : rows) writeFlag(rs->ActiveConnection(), table, key, flag);
    } catch (...) {
      rs->Requery();
      moving_ = false;
      throw;
    }
    rs->Requery();
    if (rs->RecordCount() > 0) rs->MoveFirst();
    moving_ = false;
  });
}

}  // namespace contracts
