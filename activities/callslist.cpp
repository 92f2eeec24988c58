// The list of the service calls window: the window's filters as one condition (ElabSekk), the
// reloads by the options, the contract field and the ticket search (Option123), by the combo
// tools of the toolbar, and by the search dialog's conditions.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "activities/frmCCCh.h"
#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "pickers/seekxxx.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace activities {

namespace ui = platform::ui;
namespace db = platform::db;

// Every sort and the month filter go through this text, for example ZDATE(tbChiam24.DATA, 1) for a
// StileConvert of 1. ElabSekk() cuts characters 6 and 7 out of its result as the month, so the
// form ZDATE returns has to keep the month there.
QString frmCCCh::dateExpression() const {
  return QStringLiteral("ZDATE(") + callTable() + QStringLiteral(".DATA, ") +
         QString::number(core::session().StileConvert) + QLatin1Char(')');
}

// DESC binds only to the key it follows, so it is repeated after each one. With AccessoRapido,
// listOrder({"SQZ"}) gives the date DESC, SQZ DESC; otherwise both ascend.
QString frmCCCh::listOrder(const QStringList& more) const {
  const QString desc = core::session().AccessoRapido ? QStringLiteral(" DESC") : QString();
  QString order = dateExpression() + desc;
  for (const QString& key : more) order += QStringLiteral(", ") + key + desc;
  return order;
}

// The argument goes both ways: text already in it stays as the first part, and the window's
// filters are added with AND. Parts are not bracketed here, so one containing OR must bring its
// own brackets. An empty result means no filter, and the callers then leave out WHERE.
void frmCCCh::ElabSekk(QString& condition) {
  core::runProcedure(QStringLiteral("Sect. ElabSekk()"), [&] {
    const QString t = callTable();
    QStringList parts;
    if (!condition.trimmed().isEmpty()) parts << condition.trimmed();
    const db::RecordsetPtr cc = DatCC->recordset();
    // Mode 1 ties the list to the contract DatCC stands on, and the value can be read only from a
    // current row. NUMERO_DOC carries its table name because tbContratti has the same column and
    // the joined prints reuse this condition.
    if (Modo == 1 && cc && cc->isOpen() && !cc->eof() && !cc->bof())
      parts << t + QStringLiteral(".NUMERO_DOC = ") +
                   QString::number(cc->field("NUMERO_DOC").Value().toLongLong());
    if (Modo != 1) {
      // toLongLong() gives 0 for empty or non-numeric text, so such input sets no contract filter.
      const qlonglong contract = Text3->text().trimmed().toLongLong();
      if (contract > 0) parts << t + QStringLiteral(".NUMERO_DOC = ") + QString::number(contract);
    }
    const QString op = tool(QStringLiteral("Operatore"))->text().trimmed();
    if (!op.isEmpty()) parts << QStringLiteral("OPERATORE = ") + db::sql::quoteText(op);
    ui::Tool* month = tool(QStringLiteral("Mese"));
    // The index counts from 0 and the month from 1: the third entry, index 2, becomes '03'. The
    // bound of 12 keeps out the empty entry at the end of the list.
    if (!month->text().trimmed().isEmpty() && month->listIndex() >= 0 && month->listIndex() < 12)
      parts << QStringLiteral("SUBSTR(") + dateExpression() + QStringLiteral(", 6, 2) = '") +
                   QStringLiteral("%1").arg(month->listIndex() + 1, 2, 10, QLatin1Char('0')) +
                   QLatin1Char('\'');
    // The index itself is the compared value, 0 or 1; the empty entry after them means no filter.
    ui::Tool* invoiced = tool(QStringLiteral("Fatturato"));
    if (!invoiced->text().trimmed().isEmpty() && invoiced->listIndex() >= 0 &&
        invoiced->listIndex() <= 1)
      parts << t + QStringLiteral(".RUNDOC = ") + QString::number(invoiced->listIndex());
    // The state is compared in its stored form, whoever wrote it.
    const QString state = tool(QStringLiteral("Stato"))->storedText().trimmed();
    if (!state.isEmpty()) parts << core::CodedCondition(t + QStringLiteral(".EVASO"), 10, state);
    // A prefix search: typing 12 gives LIKE '12%', which finds 12, 120 and 1234.
    const QString ticket = MaskTck->ClipText().trimmed();
    if (!ticket.isEmpty())
      // Named with its table: the contracts have a request number too, and the prints join them.
      parts << t + QStringLiteral(".REQNUM LIKE ") + db::sql::quoteText(ticket + QLatin1Char('%'));
    // DATA1 counts as missing both when null and when blank, so the two conditions are exact
    // opposites. Option3 adds nothing and shows both kinds.
    if (Option1->isChecked())
      parts << QStringLiteral("DATA1 IS NOT NULL AND RTRIM(DATA1) <> ''");
    else if (Option2->isChecked())
      parts << QStringLiteral("(DATA1 IS NULL OR RTRIM(DATA1) = '')");
    condition = parts.join(QStringLiteral(" AND "));
  });
}

void frmCCCh::reloadList(const QString& condition) {
  const bool quick = core::session().AccessoRapido;
  QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + callTable();
  // The prints cut the tail of this statement at the first " WHERE " or, without one, at " ORDER
  // BY ", so both words need their surrounding spaces.
  if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
  sql += QStringLiteral(" ORDER BY ") + listOrder({QStringLiteral("SQZ")});
  // The quick order is descending, so the 26 rows are the latest by date. Any condition lifts the
  // limit here, and a search reaches older calls too.
  if (quick && condition.isEmpty()) sql += QStringLiteral(" LIMIT 26");
  QString none;
  core::QueryDB2(DatCh, QString(), sql, none);
  const db::RecordsetPtr rs = DatCh->recordset();
  // The old bookmark belongs to the rows just replaced. It is cleared first and stays empty when
  // the new list has no rows.
  Segnalibro = QVariant();
  if (rs && rs->isOpen() && rs->RecordCount() > 0) {
    rs->MoveFirst();
    Segnalibro = rs->Bookmark();
  }
}

void frmCCCh::Option123() {
  core::runProcedure(QStringLiteral("Sect. Option123()"), [&] {
    // Reloads only with the list tab in front and no call locked, since a reload replaces the rows
    // under the card.
    if (SSTab1->Tab() != 0 || LockCh != 0) return;
    const db::RecordsetPtr rs = DatCh->recordset();
    if (!rs || !rs->isOpen()) return;
    QString condition;
    ElabSekk(condition);
    reloadList(condition);
  });
}

// Unlike reloadList(), this sorts by contract number between date and SQZ, keeps the 26-row limit
// even with a condition, and sets no bookmark.
void frmCCCh::ActiveBarPrc_ComboSelChange(const QString& name) {
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ComboSelChange()"), [&] {
    static const QStringList combos{QStringLiteral("Anno"), QStringLiteral("Operatore"),
                                    QStringLiteral("Mese"), QStringLiteral("Fatturato"),
                                    QStringLiteral("Stato")};
    if (!combos.contains(name)) return;
    const db::RecordsetPtr list = DatCh->recordset();
    if (!list || !list->isOpen()) return;
    const bool quick = core::session().AccessoRapido;
    QString condition;
    ElabSekk(condition);
    QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + callTable();
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    sql += QStringLiteral(" ORDER BY ") +
           listOrder({callTable() + QStringLiteral(".NUMERO_DOC"), QStringLiteral("SQZ")});
    if (quick) sql += QStringLiteral(" LIMIT 26");
    // A change of year opens DatCh again with the statement kept in SqlFAD0; the other combos only
    // run a new query on it. If the opening fails, the method leaves before Segnalibro is cleared.
    if (name == QLatin1String("Anno")) {
      SqlFAD0 = sql;
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(this, DatCh, core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
                          SqlFAD0, cn, rs) != 0)
        return;
    } else {
      QString none;
      core::QueryDB2(DatCh, QString(), sql, none);
    }
    Segnalibro = QVariant();
  });
}

// Fills the tool once, as a list with entries is left alone. Names are cut to 20 characters just
// as NuovaChiamata() stores them; a longer cut would never equal the stored OPERATORE. Signals are
// blocked so that filling is not taken for a choice.
void frmCCCh::fillOperatorTool() {
  ui::Tool* op = tool(QStringLiteral("Operatore"));
  if (op->listCount() > 0) return;
  const db::RecordsetPtr rs = DatOp->recordset();
  const QSignalBlocker quiet(ActiveBarPrc);
  if (rs && rs->isOpen() && rs->RecordCount() > 0) {
    // DatOp's current row is the operator meant for new calls, so the walk through the rows has to
    // end where it began.
    const QVariant at = rs->Bookmark();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      op->addItem(rs->field("NOMINATIVO").Value().toString().left(20));
    rs->setBookmark(at);
  }
  op->addItem(QString());
  op->setListIndex(-1);
}

void frmCCCh::connectList() {
  // RicTab decides when a ticket search runs: at each typed change when it is off, on leaving the
  // field when it is on.
  connect(MaskTck, &QLineEdit::textEdited, this, [this](const QString&) {
    if (!core::session().RicTab) Option123();
  });
  core::onLostFocus(MaskTck, [this] {
    if (core::session().RicTab) Option123();
  });
  for (QRadioButton* o : {Option1, Option2, Option3})
    connect(o, &QRadioButton::clicked, this, [this] { Option123(); });
  connect(Command3, &QPushButton::clicked, this, [this] {
    core::runProcedure(QString(), [&] {
      // The picker may be closed without a choice, so the list is reloaded only if the contract
      // number differs afterwards.
      const QString before = Text3->text().trimmed();
      pickers::SeekXXX(QStringLiteral("Contratti-Chiamate"), this);
      if (Text3->text().trimmed() != before) Option123();
    });
  });
  connect(Text3, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also comes when the field is left untouched. The modified flag limits the
    // reload to typed changes, and resetting it stops a second reload at the next exit.
    if (Modo != 1 && Text3->isModified()) {
      Text3->setModified(false);
      Option123();
    }
  });
  // The combo was filled in DatOp's row order, so the index is the distance from the first row:
  // index 3 moves to the fourth. NuovaChiamata() later reads the operator from that row.
  connect(DBCombo1, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    const db::RecordsetPtr rs = DatOp->recordset();
    if (!rs || !rs->isOpen() || index < 0) return;
    rs->MoveFirst();
    if (index > 0) rs->Move(index);
  });
  core::onRowDoubleClick(GridCh, [this] {
    if (SSTab1->isTabVisible(1)) SSTab1->setTab(1);
  });
  core::onMouseUp(GridCh->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatCh, button, shift); });
  connect(GridCh, &ui::DataGrid::error, this, [](int number, const QString& description) {
    if (number == 7007) return;
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });
  connect(DatCh, &db::DataControl::moveComplete, this, [this](int reason) {
    core::AdoNumRec(DatCh, reason);
    core::runProcedure(QStringLiteral("Sect. DatCh_MoveComplete()"), [&] {
      // The head shows the customer of the call's contract where the list is not that of one
      // contract.
      if (Modo == 1 || SSTab1->Tab() == 1 || !hasCall()) return;
      // DatCC is refilled at each move with the one contract of the current call. Mode 1 must not
      // get here, because its DatCC holds the caller's contract.
      const qlonglong contract = DatCh->recordset()->field("NUMERO_DOC").Value().toLongLong();
      auto rs = db::Recordset::create();
      rs->Open(QStringLiteral("SELECT NOMIN_CF, OREMINFATT1 FROM tbContratti WHERE NUMERO_DOC = ?"),
               DatCh->ConnectionString(), db::adOpenStatic, db::adLockReadOnly, {contract});
      DatCC->setRecordset(rs);
      LabelNom->setText(rs->eof() ? QString() : rs->field("NOMIN_CF").Value().toString());
    });
  });
}

}  // namespace activities
