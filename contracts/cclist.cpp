// The list of the contracts window: its statement with the state filter and the order, the
// search boxes, the number search, and the services view (one line per service row).

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>

#include "contracts/frmCContratti.h"
#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/openers.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The service columns of the list (7 to 13) as the services view binds them.
const char* const kServiceFields[] = {"CODICE",   "DESCRIZION", "UNITA_MIS1", "QUANTITA",
                                      "VERSIONE", "X_STATO",    "DATASCAD"};

}  // namespace

bool frmCContratti::servicesView() const {
  return tool(QStringLiteral("ContrattiServizi"))->checked();
}

// The text ElabRic last stored. It is stored after QueryDB2 returns, so an exception on the way
// leaves the previous statement in place.
QString frmCContratti::listStatement() const { return statement_; }

// Builds and runs the list's statement. `condition` comes without WHERE, and `order` is either
// empty or ends in ", " because the date term is appended straight onto it. Any non-empty `join`
// brings in the service rows, while "+" also decides which table the state filter reads. `table`
// names the customers' table to join.
void frmCContratti::ElabRic(QString condition, QString order, const QString& join,
                            const QString& table) {
  // While the card's tab is current the list stays as it is, so its recordset is not replaced
  // under the card.
  if (SSTab1->Tab() == 1) return;
  core::runProcedure(QStringLiteral("Sect. ElabRic()"), [&] {
    ui::Hourglass wait;
    const bool services = servicesView();
    // Kept before the state filter is added: filtering by state alone must not count as a search
    // further down.
    const QString passed = condition;
    // The state filter of the toolbar: "<Tutti>" (3) or no entry filters nothing.
    const int state = tool(QStringLiteral("Stato"))->listIndex();
    // With state 1, a condition `X` becomes `X AND STATO0 = 1`, and an empty one becomes `STATO0 =
    // 1`.
    if (state >= 0 && state <= 2) {
      if (!condition.isEmpty()) condition += QStringLiteral(" AND ");
      // The "+" test comes first, so such a search filters on the contract's state even in the
      // services view, which otherwise filters on the state of the service row.
      const QString prefix = join == QLatin1String("+") ? QStringLiteral("tbContratti.")
                             : services                 ? QStringLiteral("tbElencoServ.")
                                                        : QString();
      condition += prefix + QStringLiteral("STATO0 = ") + QString::number(state);
    }
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    // An order of "TELEFONO, " becomes "NOMIN_CF, TELEFONO, " and an empty one "NOMIN_CF, ".
    // "NOMIN_CF1, " passes the prefix test too, so that search sorts by NOMIN_CF1 without NOMIN_CF
    // before it.
    if (!order.startsWith(QLatin1String("NOMIN_CF"), Qt::CaseInsensitive))
      order = QStringLiteral("NOMIN_CF, ") + order;
    const QString orderBy = QStringLiteral(" ORDER BY ") + order +
                            QStringLiteral("ZDATE(tbContratti.DATA, ") +
                            QString::number(core::session().StileConvert) + QLatin1Char(')');
    // The ordinary services view is left out because ContrattiServizi has already disabled these
    // tools; an empty condition here would enable them again.
    if (!services || join == QLatin1String("+")) {
      // A search condition holds new contracts and deletions off, and the box says so.
      const bool plain = passed.isEmpty() && join.isEmpty();
      for (const char* name : {"Nuovo", "Cancella"}) tool(QLatin1String(name))->setEnabled(plain);
      Check1->setChecked(!plain);
    }
    QString sql;
    if (!table.isEmpty() || !join.isEmpty()) {
      // The customers' table comes as CATALOG.table.
      const QStringList parts = table.split(QLatin1Char('.'));
      // A table name cannot be a bound parameter and goes into the SQL as text, so each part
      // between dots must be an identifier before it is used.
      if (!table.isEmpty() && !std::all_of(parts.begin(), parts.end(), [](const QString& p) {
            return db::sql::isIdentifier(p);
          }))
        throw std::invalid_argument("invalid customer table: " + table.toStdString());
      // An inner join: contracts without service rows drop out, and one with three matching rows
      // is listed three times.
      const QString rows = join.isEmpty() ? QString()
                                          : QStringLiteral(
                                                " INNER JOIN tbElencoServ ON tbContratti.NUMERO_DOC"
                                                " = tbElencoServ.NUMERO_DOC");
      const QString customers = table.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" INNER JOIN ") + table +
                                          QStringLiteral(" ON tbContratti.CODICE_CF = ") + table +
                                          QStringLiteral(".CODICE");
      sql = QStringLiteral(
                "SELECT tbContratti.DATA, RIFCONTR, CODICE_CF, NOMIN_CF, NOMIN_CF1, PROVINC_CF,"
                " DESCRIZIONE, tbContratti.STATO, tbContratti.NUMERO_DOC, tbContratti.NOTE"
                " FROM tbContratti") +
            rows + customers + where + orderBy;
    } else if (services) {
      // The right join starts from the service rows, so a row without a matching contract still
      // appears unless the filter excludes it. Both tables have a STATO, hence the alias X_STATO,
      // to which the grid column is bound. POSIZ and SQZ order the rows that share a name and
      // date.
      sql = QStringLiteral(
                "SELECT tbContratti.NUMERO_DOC, tbContratti.DATA, RIFCONTR, CODICE_CF, Nomin_CF,"
                " NOMIN_CF1, PROVINC_CF, DESCRIZIONE, tbContratti.STATO, NOMIN_CFRF1, CODICE,"
                " DESCRIZION, UNITA_MIS1, QUANTITA, VERSIONE, tbElencoServ.STATO AS X_STATO,"
                " tbElencoServ.DATASCAD FROM tbContratti RIGHT JOIN tbElencoServ ON"
                " tbContratti.NUMERO_DOC = tbElencoServ.NUMERO_DOC") +
            where + orderBy + QStringLiteral(", POSIZ, SQZ");
    } else {
      sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbContratti") + where +
            orderBy;
    }
    QString none;
    core::QueryDB2(DatMov, QString(), sql, none);
    statement_ = sql;
    // Cleared first, so that an empty result does not keep a bookmark belonging to the previous
    // rows.
    Segnalibro = QVariant();
    const db::RecordsetPtr rs = DatMov->recordset();
    if (rs && rs->isOpen() && !rs->eof() && !rs->bof()) Segnalibro = rs->Bookmark();
  });
}

// Lists the contracts whose `column` matches the typed text followed by a wildcard: "Ros" gives
// the pattern "Ros%". A blank box passes no condition, which leaves just the toolbar's state
// filter.
void frmCContratti::RicCampo(QLineEdit* box, const QString& column) {
  core::runProcedure(QStringLiteral("Sect. RicCampo()"), [&] {
    // The typed text as it stands, apostrophes included, as a quoted literal: the statement
    // is kept to reopen the list after the card.
    const QString text = box->text().trimmed();
    const QString condition =
        text.isEmpty() ? QString() : db::sql::typedLike(column, text + QLatin1Char('%'));
    // RIFCONTR adds no sort term of its own, so its results come by name and date.
    const QString order =
        column == QLatin1String("RIFCONTR") ? QString() : column + QStringLiteral(", ");
    ElabRic(condition, order, QString(), QString());
  });
}

void frmCContratti::MaskEdBox10_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox10_LostFocus()"), [&] {
    // The box is cleared on focus, so passing through it without typing ends here.
    if (SSTab1->Tab() != 0 || MaskEdBox10->text().trimmed().isEmpty()) return;
    core::ElaboraRicerca(DatMov->recordset(), MaskEdBox10, QStringLiteral("NUMERO_DOC = "));
  });
}

// Switches the list between contracts and service rows. The grid columns are rebound before
// ElabRic runs, so that they fit the statement it is about to open.
void frmCContratti::ContrattiServizi() {
  core::runProcedure(QStringLiteral("Sect. ContrattiServizi()"), [&] {
    ui::Hourglass wait;
    const bool on = servicesView();
    // A line of this view is a service row, so the card's tab is hidden; the grid's double click
    // checks for that.
    SSTab1->setTabVisible(1, !on);
    for (const char* name : {"Nuovo", "Cancella", "Stampa", "Dettagli", "Note"}) {
      ui::Tool* t = tool(QLatin1String(name));
      // Tools held off by the window's opener keep their state, whichever way the view is
      // switched.
      if (!core::heldOffByOpener(t)) t->setEnabled(!on);
    }
    for (int i = 0; i < 7; ++i) {
      // Index 0 binds column 7 to CODICE and index 6 binds column 13 to DATASCAD. Leaving the view
      // unbinds and hides all seven.
      GridMov->Columns()[7 + i].setDataField(on ? QLatin1String(kServiceFields[i]) : QString());
      GridMov->Columns()[7 + i].setVisible(on);
    }
    GridMov->setLeftCol(0);
    // Switching drops any search condition, but the state filter still applies.
    ElabRic(QString(), QString(), QString(), QString());
  });
}

void frmCContratti::connectList() {
  // The name, reference and telephone searches: on each change, or when the box is left with
  // RicTab; an emptied box lists everything again at once.
  const std::pair<ui::MaskEdBox*, const char*> searches[] = {{MaskEdBox8, "NOMIN_CF"},
                                                             {MaskEdBox9, "NOMIN_CF1"},
                                                             {MaskEdBox12, "RIFCONTR"},
                                                             {MaskEdBox13, "TELEFONO"}};
  for (const auto& [box, field] : searches) {
    const QString column = QLatin1String(field);
    // textEdited fires on the user's typing and not on clear() or setText(), so code that empties
    // a box must start the search itself. The box is captured by an init-capture and the column by
    // value, since both loop variables are gone when the signal arrives.
    connect(box, &QLineEdit::textEdited, this, [this, b = box, column](const QString& text) {
      if (!core::session().RicTab || text.trimmed().isEmpty()) RicCampo(b, column);
    });
    core::onLostFocus(box, [this, b = box, column] {
      // An emptied box is skipped because the edit that emptied it has already reloaded the list.
      if (core::session().RicTab && !b->text().trimmed().isEmpty()) RicCampo(b, column);
    });
  }
  // The holder box and the number box start empty whenever they get the focus.
  core::onGotFocus(MaskEdBox8, [this] {
    // Without this test, each focus on an already empty box would run the query again.
    if (MaskEdBox8->text().isEmpty()) return;
    MaskEdBox8->clear();
    RicCampo(MaskEdBox8, QStringLiteral("NOMIN_CF"));
  });
  // Clearing this box reloads nothing: its search starts when the focus leaves it.
  core::onGotFocus(MaskEdBox10, [this] { MaskEdBox10->clear(); });
  core::onLostFocus(MaskEdBox10, [this] { MaskEdBox10_LostFocus(); });

  core::onRowDoubleClick(GridMov, [this] {
    if (SSTab1->isTabVisible(1)) SSTab1->setTab(1);
  });
  core::onMouseUp(GridMov->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatMov, button, shift); });
  for (ui::DataGrid* g : {GridMov, GridSer})
    connect(g, &ui::DataGrid::error, this, [](int number, const QString& description) {
      // Error 7007 is dropped without a message; other grid errors go to the error box.
      if (number == 7007) return;
      bool showBox = true;
      core::DataErrorBox(number, description, showBox);
    });
}

}  // namespace contracts
