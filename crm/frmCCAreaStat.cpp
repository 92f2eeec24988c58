/*
 * Shows the rows of one statistics table in a modal window, narrows them by list, activity,
 * campaign, address or code, and deletes the rows a filter selects. Each filter becomes a
 * Condition, a piece of SQL with an optional value; reload() turns the list of them into the
 * grid's statement and then keeps the list, which CancStat() reuses with bound values.
 * DocDatAreaStat() drives the window's life: it sets the mode, opens the data on statement(),
 * adapts the tools, runs the window and unloads it. The mode has to be set before the data is
 * opened, because statement() depends on it.
 */
#include "crm/frmCCAreaStat.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "crm/dataerrors.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The lists of the "Tabella" combo, at the positions of their TIPOTAB, then the two views.
const QStringList& statLists() {
  // The order is part of the query: conditions() writes the chosen position directly as the
  // TIPOTAB value, so position 3 asks for TIPOTAB = 3. A new list has to go before "<ALL>", with
  // kAll and kErrors moved along.
  static const QStringList lists{QStringLiteral("tbXContacts"),    QStringLiteral("tbXSignallers"),
                                 QStringLiteral("tbXRetailers"),   QStringLiteral("tbXCustomers"),
                                 QStringLiteral("tbXEducational"), QStringLiteral("tbXOther"),
                                 QStringLiteral("tbXLocked"),      QStringLiteral("<ALL>"),
                                 QStringLiteral("<ERRORS>")};
  return lists;
}
// Positions from here on are no TIPOTAB: kAll adds no condition at all, and kErrors asks for FLAG
// = 1 instead.
constexpr int kAll = 7;
constexpr int kErrors = 8;

// The activity conditions by position of "Condizioni" (value list 435, whose design-time
// texts these are; the last position has no condition).
constexpr const char* kActivities[] = {"OPENS > 0", "CLICKED = 1", "CLICKS > 0", "UNSUB = 1",
                                       "SPAM = 1"};
// One text more than kActivities has conditions: position 5 lies past the end of that array, which
// is how conditions() recognises "no condition".
constexpr const char* kActivityTexts[] = {"Aperta (OPENS > 0)",     "Cliccata (CLICKED = 1)",
                                          "Con click (CLICKS > 0)", "Disiscritto (UNSUB = 1)",
                                          "Spam (SPAM = 1)",        "Nessuna condizione"};
constexpr int kActivityList = 435;

struct StatColumn {
  const char* caption;
  const char* field;
  // Set for the columns the constructor gives the texts "False" and "True".
  bool flag;
};
// The order is the column order of the grid. The constructor addresses the DATE column by its
// index 12, so a column inserted before it means changing that index too.
constexpr StatColumn kColumns[] = {{"Tipo Tab.", "TIPOTAB", false},
                                   {"Cod. Nom.", "CODNOM", false},
                                   {"Nome Statistica", "STATNOM", false},
                                   {"Email", "EMAIL", false},
                                   {"Stato", "STATUS", false},
                                   {"Aperta", "OPENS", false},
                                   {"Cliccata", "CLICKED", true},
                                   {"Num.Click", "CLICKS", false},
                                   {"Disiscr.", "UNSUB", true},
                                   {"Spam", "SPAM", true},
                                   {"Bloccato", "BLOCKED", true},
                                   {"Hard Boun.", "HARD_BOUNCE", true},
                                   {"Data", "DATE", false}};

const QString kSelect = QStringLiteral("SELECT * FROM tbXXStatt");
// SQZ, the key CancStat() deletes by, comes last so that rows with the same campaign and address
// keep a fixed order.
const QString kOrder = QStringLiteral(" ORDER BY STATNOM, EMAIL, SQZ");

// A typed beginning as a LIKE pattern whose own wildcards are plain characters.
QString startsWith(const QString& text) {
  // Works only together with ESCAPE '\' in the condition. The text 50%_a becomes 50\%\_a%, which
  // finds values beginning with exactly those five characters.
  QString out;
  for (const QChar c : text) {
    // The backslash is escaped as well; otherwise a typed one would act on the character after it.
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
      out += QLatin1Char('\\');
    out += c;
  }
  return out + QLatin1Char('%');
}

// Selects the box's first `length` characters when it gets the focus.
void selectOnFocus(ui::MaskEdBox* b, int length) {
  core::onGotFocus(b, [b, length] {
    b->setSelStart(0);
    b->setSelLength(length);
  });
}

ui::MaskEdBox* searchBox(QWidget* parent, const char* name, int length) {
  auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
  b->setMaxLength(length);
  selectOnFocus(b, length);
  return b;
}

}  // namespace

frmCCAreaStat::frmCCAreaStat(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCCAreaStat"), QStringLiteral("Statistica")) {
  auto* layout = new QVBoxLayout(this);
  MaskEdBoxDT1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBoxDT1"));
  MaskEdBoxDT2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBoxDT2"));
  for (ui::MaskEdBox* b : {MaskEdBoxDT1, MaskEdBoxDT2}) {
    // Eight positions with the dashes, hence the 8 below; CancStat() takes a date as complete when
    // its text without the dashes has six digits.
    b->setMask(QStringLiteral("##-##-##"));
    selectOnFocus(b, 8);
    b->hide();
  }
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Statistica"), {.caption = QStringLiteral("Statistiche   ")});
  band->addTool(QStringLiteral("Tabella"), {.caption = QStringLiteral("Tabella  "),
                                            .type = ui::ToolType::Combo,
                                            .toolTip = QStringLiteral("Tabellla"),
                                            .items = statLists()});
  band->addTool(QStringLiteral("Tool4"), {.type = ui::ToolType::Label});
  band->addTool(QStringLiteral("Cancella"), {.caption = QStringLiteral("Scarica"),
                                             .toolTip = QStringLiteral("Cancella Statistica")});
  band->addTool(QStringLiteral("Date"),
                {.caption = QStringLiteral("  Date "), .type = ui::ToolType::Label});
  band->addTool(
      QStringLiteral("Data1"),
      {.caption = QStringLiteral("From"), .type = ui::ToolType::Control, .control = MaskEdBoxDT1});
  band->addTool(
      QStringLiteral("Data2"),
      {.caption = QStringLiteral("To"), .type = ui::ToolType::Control, .control = MaskEdBoxDT2});
  QStringList activities;
  for (const char* a : kActivityTexts) activities << QLatin1String(a);
  band->addTool(QStringLiteral("Condizioni"), {.caption = QStringLiteral("Condizioni  "),
                                               .type = ui::ToolType::Combo,
                                               .items = activities});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa")});
  band->addTool(QStringLiteral("Uscita"),
                {.caption = QStringLiteral("Uscita"), .toolTip = QStringLiteral("Uscita (Esc)")});
  // With -1 nothing is chosen, and conditions() adds nothing for that combo. The toolChange
  // handler is connected further down, so these settings cannot start a query.
  tool(QStringLiteral("Tabella"))->setListIndex(-1);
  tool(QStringLiteral("Condizioni"))->setListIndex(-1);
  OnOffDate(false);
  // Value list 435 must keep the order of kActivities, because only the chosen position, not the
  // text, selects the condition.
  core::DizionCmbBx(kActivityList, 2, tool(QStringLiteral("Condizioni")));
  core::connectProcedure(
      ActiveBar31, &ui::ToolBands::toolClick, this, QString(),
      [this](const QString&, const QString& t) {
        core::runTool(
            t,
            {{"Statistica", [] { ui::Dialogs::msgBox(core::DizionMsg(131), ui::vbInformation); }},
             {"Stampa", [] { ui::Dialogs::msgBox(core::DizionMsg(131), ui::vbInformation); }},
             {"Cancella", [this] { CancStat(); }},
             {"Uscita", [this] { hide(); }}});
      });
  connect(ActiveBar31, &ui::ToolBands::toolChange, this, [this](const QString&, const QString& t) {
    if (t == QLatin1String("Tabella") || t == QLatin1String("Condizioni"))
      ActiveBar31_ComboSelChange(t);
  });

  auto* searches = new QHBoxLayout;
  MaskEdBox20 = searchBox(this, "MaskEdBox20", 5);
  MaskEdBox12 = searchBox(this, "MaskEdBox12", 50);
  MaskEdBox1 = searchBox(this, "MaskEdBox1", 60);
  searches->addWidget(MaskEdBox20, 1);
  searches->addWidget(MaskEdBox12, 3);
  searches->addWidget(MaskEdBox1, 3);
  layout->addLayout(searches);
  for (ui::MaskEdBox* b : {MaskEdBox20, MaskEdBox12, MaskEdBox1}) {
    // With RicTab a box searches when it is left, and at once only when it was emptied.
    connect(b, &QLineEdit::textEdited, this, [this, b] {
      // filling_ is raised while ActiveBar31_ComboSelChange() empties two of the boxes, so that
      // the emptying does not start searches of its own. Without RicTab every edit searches again.
      if (!filling_ && (!core::session().RicTab || b->ClipText().trimmed().isEmpty())) VerSql();
    });
    core::onLostFocus(b, [this, b] {
      if (core::session().RicTab && !b->ClipText().trimmed().isEmpty()) VerSql();
    });
  }

  DatStat = new db::DataControl(this, QStringLiteral("DatStat"));
  GridStat = new ui::DataGrid(this, QStringLiteral("GridStat"));
  int i = 0;
  for (const StatColumn& c : kColumns) {
    GridStat->Columns().Add(i).setDataField(QLatin1String(c.field));
    GridStat->Columns()[i].setCaption(QLatin1String(c.caption));
    if (c.flag) {
      GridStat->Columns()[i].setFalseText(QStringLiteral("False"));
      GridStat->Columns()[i].setTrueText(QStringLiteral("True"));
    }
    ++i;
  }
  GridStat->Columns()[12].setNumberFormat(QStringLiteral("0#-##-##"));
  GridStat->setDataSource(DatStat);
  GridStat->setAllowUpdate(false);
  layout->addWidget(GridStat, 1);
  connectDataErrors(this, GridStat, {DatStat});
  core::onMouseUp(GridStat->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatStat, button, shift); });
  connect(DatStat, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatStat, reason); });
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Statistica,Graph"), QStringLiteral("Cancella,Delete"),
                   QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")},
                  0);
  // At 96 dpi a pixel is 15 twips, so the minimum is 1000 by 627 pixels; DocDatAreaStat() lowers
  // the height for a single contact.
  AltezMin = ui::TwipsToPixelsY(9405);
  setMinimumSize(ui::TwipsToPixelsX(15000), AltezMin);
}

frmCCAreaStat::~frmCCAreaStat() = default;

ui::Tool* frmCCAreaStat::tool(const QString& name) const {
  return ActiveBar31->tool(core::kBand, name);
}

// The three members are assigned first because conditions() reads them. In mode 1 the contact's
// conditions are ready at once, so the first statement already shows only its rows; in mode 0 the
// list starts empty.
void frmCCAreaStat::setMode(int mode, int list, qlonglong contact) {
  mode_ = mode;
  list_ = list;
  contact_ = contact;
  shownConditions_ = mode == 1 ? conditions(false) : QList<Condition>();
}

QString frmCCAreaStat::statement() const {
  // Before the first opening, mode 0 asks for no rows, which still gives the grid its columns
  // without loading the whole table. Once a recordset exists, the kept conditions decide.
  if (mode_ == 0 && !DatStat->recordset()) return kSelect + QStringLiteral(" LIMIT 0");
  return shown(shownConditions_);
}

// Combines the filters that are set, to be joined with AND. List 3, activity 2, code 120 and
// campaign "promo" give TIPOTAB = 3, CLICKS > 0, CODNOM = 120 and STATNOM LIKE promo%. The
// campaign name counts even without withBoxes, since a combo change leaves that box filled; the
// activity counts in both modes.
QList<frmCCAreaStat::Condition> frmCCAreaStat::conditions(bool withBoxes) const {
  QList<Condition> c;
  if (mode_ == 1) {
    // The contact's own rows, whatever else is chosen.
    c << Condition{QStringLiteral("TIPOTAB = ?"), list_}
      << Condition{QStringLiteral("CODNOM = ?"), contact_};
  } else {
    const int list = tool(QStringLiteral("Tabella"))->listIndex();
    // Both "<ALL>" and no choice (-1) pass the two tests without adding a condition, so the rows
    // of every list are shown.
    if (list == kErrors)
      c << Condition{QStringLiteral("FLAG = 1"), QVariant()};
    else if (list >= 0 && list < kAll)
      c << Condition{QStringLiteral("TIPOTAB = ?"), list};
  }
  const int activity = tool(QStringLiteral("Condizioni"))->listIndex();
  if (activity >= 0 && activity < int(std::size(kActivities)))
    c << Condition{QLatin1String(kActivities[activity]), QVariant()};
  if (withBoxes) {
    // An empty box or text that is not a number converts to 0 and so adds no condition.
    const qlonglong code = MaskEdBox20->ClipText().trimmed().toLongLong();
    if (code > 0) c << Condition{QStringLiteral("CODNOM = ?"), code};
  }
  const QString name = MaskEdBox12->ClipText().trimmed();
  if (!name.isEmpty())
    c << Condition{QStringLiteral("STATNOM LIKE ? ESCAPE '\\'"), startsWith(name)};
  if (withBoxes) {
    const QString address = MaskEdBox1->ClipText().trimmed();
    if (!address.isEmpty())
      c << Condition{QStringLiteral("EMAIL LIKE ? ESCAPE '\\'"), startsWith(address)};
  }
  return c;
}

// Each condition is filled in before the joining, so a "?" inside a typed value is never mistaken
// for a placeholder. The condition TIPOTAB = ? with 3 gives WHERE TIPOTAB = 3; an empty list gives
// no WHERE at all.
QString frmCCAreaStat::shown(const QList<Condition>& c) {
  QStringList parts;
  for (const Condition& one : c) {
    QString text = one.sql;
    // An invalid QVariant marks a condition that has no placeholder, such as CLICKS > 0.
    if (one.value.isValid())
      text.replace(text.indexOf(QLatin1Char('?')), 1, db::sql::quote(one.value));
    parts << text;
  }
  QString sql = kSelect;
  if (!parts.isEmpty()) sql += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
  return sql + kOrder;
}

void frmCCAreaStat::reload(const QList<Condition>& c) {
  QString sql = shown(c);
  QString none;
  core::QueryDB2(DatStat, QString(), sql, none);
  // Stored after the query, so that an exception from it leaves the conditions of the previous
  // rows in place for CancStat().
  shownConditions_ = c;
}

void frmCCAreaStat::ActiveBar31_ComboSelChange(const QString& name) {
  core::runProcedure(QStringLiteral("Sect. ActiveBar31_ComboSelChange()"), [&] {
    ui::Tool* combo = tool(name);
    if (!combo || combo->listIndex() < 0) return;
    const QString text = combo->text();
    // The grid's Tag holds the last text applied from either combo, so choosing the same text
    // twice in a row does not query again. It is written after reload(), so a choice whose query
    // threw can be repeated.
    if (text == ui::Tag(GridStat)) return;
    ui::Hourglass wait;
    filling_ = true;
    MaskEdBox20->setText(QString());
    MaskEdBox1->setText(QString());
    filling_ = false;
    // Both combos are read again, whichever changed: a new activity keeps the chosen list, and a
    // new list keeps the activity.
    reload(conditions(false));
    ui::SetTag(GridStat, text);
  });
}

void frmCCAreaStat::VerSql() {
  core::runProcedure(QStringLiteral("Sect. VerSql()"), [&] {
    ui::Hourglass wait;
    // A new search changes the rows a delete would take, so the date range is put away and the
    // next "Cancella" begins again by offering it.
    if (tool(QStringLiteral("Date"))->visible()) OnOffDate(false);
    reload(conditions(true));
  });
}

// The visibility of these tools is also the state of the delete: CancStat() reads "Date" to tell
// the first click from the second.
void frmCCAreaStat::OnOffDate(bool on) {
  core::runProcedure(QStringLiteral("Sect. OnOffDate()"), [&] {
    for (const char* t : {"Date", "Data1", "Data2"}) tool(QLatin1String(t))->setVisible(on);
  });
}

// Over the lists it takes two clicks: the first only shows the date range, the second asks and
// deletes. For a single contact, where "Tabella" is hidden, the first click goes straight to the
// questions.
void frmCCAreaStat::CancStat() {
  const db::RecordsetPtr rs = DatStat->recordset();
  // The test for no rows also protects the table: a window just opened in mode 0 has an empty grid
  // and no conditions, and without conditions the selection below would take every row.
  if (!rs || !rs->isOpen() || rs->RecordCount() == 0 || rs->bof() || rs->eof()) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
    return;
  }
  const bool lists = tool(QStringLiteral("Tabella"))->visible();
  if (lists && !tool(QStringLiteral("Date"))->visible()) {
    OnOffDate(true);
    return;
  }
  // Both questions need a Yes. Any other answer leaves the date tools as they are, so over the
  // lists the next click asks again.
  for (int message : {3, 1502})
    if (ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
  core::runProcedure(QStringLiteral("Sect. CancStat()"), [&] {
    ui::Hourglass wait;
    QList<Condition> c = shownConditions_;
    const QString from = MaskEdBoxDT1->ClipText().trimmed();
    const QString to = MaskEdBoxDT2->ClipText().trimmed();
    const core::Session& s = core::session();
    const bool monthFirst = s.FmtData6.startsWith(QLatin1String("mm"));
    // The range counts only when both dates are complete; with either one missing, the delete
    // covers all rows of the shown conditions. Both ends are included. The digits 050324 mean 5
    // March, or 3 May when FmtData6 begins with "mm".
    if (lists && from.size() == 6 && to.size() == 6) {
      const QString day =
          QStringLiteral("ZDATE(DATE, ") + QString::number(s.StileConvert) + QLatin1Char(')');
      c << Condition{day + QStringLiteral(" >= ?"),
                     db::sql::zdate(from, monthFirst).toString(Qt::ISODate)}
        << Condition{day + QStringLiteral(" <= ?"),
                     db::sql::zdate(to, monthFirst).toString(Qt::ISODate)};
    }
    QStringList where;
    QVariantList params;
    for (const Condition& one : c) {
      where << one.sql;
      // Conditions without a value add no parameter, so the parameters match the question marks in
      // number and order.
      if (one.value.isValid()) params << one.value;
    }
    const QString condition = where.isEmpty()
                                  ? QString()
                                  : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    const db::ConnectionPtr cn = rs->ActiveConnection();
    QList<QVariant> keys;
    {
      // The keys are collected first, and the block ends the query before any delete runs on the
      // same connection.
      QSqlQuery q = cn->exec(QStringLiteral("SELECT SQZ FROM tbXXStatt") + condition, params);
      while (q.next()) keys << q.value(0);
    }
    // Rows another workstation holds stay: the delete goes past them.
    for (const QVariant& k : keys) {
      try {
        // Each row is locked and deleted on its own, so a conflict costs only that row.
        core::writeLockedRows(cn, QStringLiteral("tbXXStatt"), QStringLiteral("SQZ = ?"), {k}, [&] {
          cn->Execute(QStringLiteral("DELETE FROM tbXXStatt WHERE SQZ = ?"), {k});
        });
      } catch (const db::DbError& e) {
        // Any error other than a lock conflict ends the loop and skips the Requery below.
        if (e.kind() != db::DbErrorKind::LockConflict) throw;
      }
    }
    // Runs the grid's query again, so the rows that were passed over stay visible.
    rs->Requery();
  });
  OnOffDate(false);
}

void frmCCAreaStat::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Form_Unload();
    reject();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// The return statements inside the procedure leave only the lambda, so Form_Unload() at the end
// also runs when the window was never shown. The result of exec() is not used: leaving by Esc or
// by "Uscita" comes to the same.
void DocDatAreaStat(int mode, QWidget* caller, const QString& caption, int deleteFlag) {
  auto window = std::make_unique<frmCCAreaStat>();
  core::runProcedure(QStringLiteral("Sect. DocDatAreaStat()"), [&] {
    ui::Hourglass wait;
    window->setWindowTitle(caption);
    core::DizionForm(4, QStringLiteral("frmCCAreaStat"), window.get(), QString());
    const core::Session& s = core::session();
    if (mode == 1) {
      // StatisticsCaller is not a QObject, so qobject_cast would not do here. A null caller, or
      // one of another type, ends the procedure without showing the window.
      auto* source = dynamic_cast<StatisticsCaller*>(caller);
      if (!source) return;
      window->setMode(1, source->statisticsList(), source->statisticsContact());
    } else {
      window->setMode(0);
    }
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(window.get(), window->DatStat,
                        s.PathDitta + QStringLiteral("CONTRATTI.mdf"), window->statement(), cn,
                        rs) != 0)
      return;
    if (mode == 1) {
      window->tool(QStringLiteral("Tabella"))->setVisible(false);
      window->tool(QStringLiteral("Tool4"))->setVisible(false);
      window->tool(QStringLiteral("Cancella"))->setVisible(deleteFlag == -1);
      // The contact is fixed, so the activity combo remains the only filter the user can change.
      for (ui::MaskEdBox* b : {window->MaskEdBox20, window->MaskEdBox12, window->MaskEdBox1})
        b->setEnabled(false);
      window->AltezMin = ui::TwipsToPixelsY(5000);
      window->setMinimumHeight(window->AltezMin);
      window->resize(window->width(), window->AltezMin);
    } else {
      // The first of January reads the same whether the day or the month comes first, so this text
      // needs no conversion to the session's date order.
      window->MaskEdBoxDT1->setText(QStringLiteral("01-01-") + s.AnnoSuff);
      window->MaskEdBoxDT2->setText(s.DataLogin);
    }
    // The hourglass object lives until the window closes, so the pointer has to be restored before
    // the modal loop starts.
    ui::restorePointer();
    window->exec();
  });
  window->Form_Unload();
}

void registerStatisticsWindow() {
  core::registerWindow<frmCCAreaStat>(QStringLiteral("frmCCAreaStat"));
  core::registerOpener(QStringLiteral("DocDatAreaStat"), [](QVariantList& args) {
    // Missing arguments become 0, an empty text or a null caller; with a null caller, mode 1 shows
    // nothing. Position 1 is not read.
    auto* caller = qobject_cast<QWidget*>(args.value(2).value<QObject*>());
    DocDatAreaStat(args.value(0).toInt(), caller, args.value(3).toString(), args.value(4).toInt());
  });
}

}  // namespace crm
