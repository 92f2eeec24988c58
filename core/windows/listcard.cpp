/*
 * Runs a window that shows a list on tab 0 and one record as a card on tab 1, and keeps the
 * visible tab in step with the record lock. A tab change leads to tabChanged, which takes the lock
 * on the way in and gives it up on the way out, or puts the old tab back when that fails. The
 * methods that open or leave the card just switch the tab and then look at what tabChanged made of
 * it. They share shownTab_, lockFlag_, commandText_ and bookmark_, while the hooks supply what
 * differs between windows. Call release() before the window goes, because the destructor does not
 * unlock.
 */
#include "core/windows/listcard.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/printimage.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"

namespace core {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

constexpr int kGridDataError = 7007;

// The order of the tests matters: the pointer first, then open, and the position last.
bool onRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

}  // namespace

// The order of the pages is fixed, since the class takes index 0 as the list and 1 as the card.
// addTab gives both pages to the tab control, which deletes them.
ListCardTabs addListCardTabs(QWidget* window, QBoxLayout* layout) {
  ListCardTabs t{new ui::SSTab(window), new QWidget, new QWidget};
  layout->addWidget(t.tabs, 1);
  t.list->setObjectName(QStringLiteral("Elenco"));
  t.card->setObjectName(QStringLiteral("Scheda"));
  t.tabs->addTab(t.list, QStringLiteral("Elenco"));
  t.tabs->addTab(t.card, QStringLiteral("Scheda"));
  return t;
}

ListCard::ListCard(QWidget* window, ui::SSTab* tabs, db::DataControl* data, ui::DataGrid* grid,
                   Hooks hooks)
    : QObject(window),
      window_(window),
      tabs_(tabs),
      data_(data),
      grid_(grid),
      hooks_(std::move(hooks)) {
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { tabChanged(tab); });
  // The focused field is examined at mouse down, so a changed one locks the list tab as the click
  // begins.
  connect(tabs_, &ui::SSTab::tabMouseDown, this,
          [this](int, Qt::MouseButton) { VrfSSTab(window_->focusWidget(), tabs_); });
  // A completed record change ends the editing, so the list tab opens again; mode 1 needs no
  // control.
  connect(data_, &db::DataControl::recordChangeComplete, this,
          [this](int) { VrfSSTab0(1, tabs_, nullptr); });
  connect(data_, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            DataErrorBox(number, description, showBox);
          });
  connect(data_, &db::DataControl::moveComplete, this,
          [this](int reason) { AdoNumRec(data_, reason); });
  connect(grid_, &ui::DataGrid::error, this, [](int number, const QString& description) {
    if (number == kGridDataError) return;
    bool showBox = true;
    DataErrorBox(number, description, showBox);
  });
  onMouseUp(grid_->viewport(), [this](int button, int shift) { AdoGCMouse(data_, button, shift); });
  onRowDoubleClick(grid_, [this] {
    // The window's own action wins. Otherwise the card opens if its tab is visible; while picking
    // it is hidden, and the double-click chooses the row instead.
    if (hooks_.doubleClick) {
      hooks_.doubleClick();
    } else if (tabs_->isTabVisible(1)) {
      tabs_->setTab(1);
    } else if (hooks_.pick) {
      hooks_.pick();
    } else {
      pickRow();
    }
  });
}

ListCard::~ListCard() = default;

db::RecordsetPtr ListCard::list() const { return data_->recordset(); }

bool ListCard::hasRow() const { return onRow(list()); }

db::ConnectionPtr ListCard::lockConnection() { return connection(); }

// The lock has a connection of its own, apart from the data control's but with the same connection
// string. It is opened at first need, reused afterwards and opened again if found closed.
db::ConnectionPtr& ListCard::connection() {
  if (!cn_ || !cn_->isOpen()) {
    if (!cn_) cn_ = db::Connection::create();
    cn_->Open(data_->ConnectionString());
  }
  return cn_;
}

// Takes the lock for a card that was entered without one. Gives 0 when the lock is held, also when
// it was held before the call, and -1 when there is no card, no row or no lock.
int ListCard::lockCard() {
  if (lockFlag_ != 0) return 0;
  if (shownTab_ != 1 || !hasRow()) return -1;
  QString command;
  db::ConnectionPtr cn = lockConnection();
  // The statement goes into a local variable, so that one already kept in commandText_ for the way
  // back to the list is not overwritten.
  if (BlockRdAdoTB(cn, data_, command, hooks_.lockSql(), lockFlag_) != 0) return -1;
  // A card entered with its lock has no list statement of its own yet.
  if (commandText_.isEmpty()) commandText_ = command;
  return 0;
}

void ListCard::tabChanged(int tab) {
  // The setTab calls below can raise this signal again; switching_ keeps such a correction from
  // being taken for a new change. shownTab_ moves only after success, so it holds the last tab
  // that was really reached.
  if (switching_ || tab == shownTab_) return;
  switching_ = true;
  runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    if (tab == 1) {
      const db::RecordsetPtr rs = list();
      if (picking() || !rs || !rs->isOpen() || rs->RecordCount() == 0) {
        tabs_->setTab(0);
        return;
      }
      // Kept before the lock is asked for, because leaving the card uses it to find the same row
      // again.
      if (onRow(rs)) bookmark_ = rs->Bookmark();
      commandText_.clear();
      if (hooks_.enterUnlocked && hooks_.enterUnlocked()) commandText_ = QStringLiteral("*");
      db::ConnectionPtr cn = lockConnection();
      if (BlockRdAdoTB(cn, data_, commandText_, hooks_.lockSql(), lockFlag_, bookmark_) != 0) {
        tabs_->setTab(0);
        return;
      }
      shownTab_ = 1;
      if (hooks_.cardTools) hooks_.cardTools(true);
    } else {
      // With a bookmark the row is found by it and the position stays empty. Without one, as after
      // showCreated, the key field is passed instead.
      QString position = bookmark_.isValid() ? QString() : hooks_.keyField();
      // Runs while the lock is still held, so the hook can finish work on the record.
      if (lockFlag_ != 0 && hooks_.beforeRelease) hooks_.beforeRelease();
      // A card shown for viewing holds no lock, but the list is shown again all the same.
      if ((lockFlag_ != 0 || !commandText_.isEmpty()) &&
          SBlockRdAdoTB(cn_, data_, commandText_, lockFlag_, position, bookmark_) != 0) {
        tabs_->setTab(1);
        return;
      }
      shownTab_ = 0;
      // Takes away the "*" of a newly created record, which would otherwise go on refusing the
      // window's closing.
      ui::SetTag(grid_, QString());
      if (hooks_.cardTools) hooks_.cardTools(false);
    }
  });
  // Stands outside the body, whose early returns would skip it and leave the tabs without
  // response.
  switching_ = false;
}

// The answer comes from the state after the switch, as tabChanged may have gone back to the list.
bool ListCard::enterCard() {
  tabs_->setTab(1);
  return onCard();
}

bool ListCard::leaveCard() {
  tabs_->setTab(0);
  return shownTab_ == 0;
}

bool ListCard::create(const QString& field, const QVariant& value) {
  const db::RecordsetPtr rs = list();
  if (!rs || !rs->isOpen()) return false;
  if (AggRecAdo(2, rs, field, value) != 0) return false;
  return showCreated();
}

// For a new record that needs more than one field: `fill` sets the values on the started row and
// the Update after it saves them together.
bool ListCard::createFilled(const std::function<void(const db::RecordsetPtr&)>& fill) {
  const db::RecordsetPtr rs = list();
  if (!rs || !rs->isOpen()) return false;
  int flag = 0;
  if (BlockDBAdo(2, rs, QString(), flag) != 0) return false;
  fill(rs);
  rs->Update();
  return showCreated();
}

// Expects the new row at the end of the recordset. The bookmark is cleared after the switch
// because tabChanged has just set it; leaving the card then finds the record by its key field.
bool ListCard::showCreated() {
  const db::RecordsetPtr rs = list();
  rs->MoveLast();
  tabs_->setTab(1);
  if (!onCard()) return false;
  bookmark_ = QVariant();
  ui::SetTag(grid_, QStringLiteral("*"));
  return true;
}

void ListCard::moveLastKeepingBookmark() {
  const db::RecordsetPtr rs = list();
  bookmark_ = QVariant();
  // With FastExe the move to the last row is left out, and the bookmark stays invalid.
  if (!rs || rs->RecordCount() == 0 || session().FastExe) return;
  rs->MoveLast();
  bookmark_ = rs->Bookmark();
}

bool ListCard::remove(const std::function<bool()>& checks, const std::function<bool()>& confirmed) {
  if (!hasRow()) {
    showMessage(5);
    return false;
  }
  if (checks && !checks()) return false;
  if (!askMessage(3)) return false;
  const db::RecordsetPtr rs = list();
  // The row is held before anything goes with it (the tables of a book, a photo): a row that
  // another workstation holds refuses the deletion here, with every table as it was. The card
  // holds its row already.
  int held = 0;
  if (!onCard()) {
    ui::Hourglass busy;
    if (BlockDBAdo(1, rs, hooks_.keyField(), held) != 0) return false;
  }
  bool deleted = false;
  // Runs with the row held, after the user's yes. If it gives false, nothing is deleted, but the
  // hold below is still given up.
  if (!confirmed || confirmed()) {
    ui::Hourglass busy;
    int flag = 0;
    deleted = BlockDBAdo(3, rs, QString(), flag) == 0;
  }
  // Done before the result is looked at, so a failed or declined deletion also frees the row.
  // `held` stays 0 when the card had the lock already, and that lock is left alone.
  if (held != 0) SBlockDBAdo(rs, true, held);
  if (!deleted) return false;
  list()->Requery();
  moveLastKeepingBookmark();
  return true;
}

void ListCard::print(bool cardImage) {
  if (tabs_->Tab() == 0) {
    if (hooks_.listReport) hooks_.listReport();
  } else if (cardImage) {
    PrintWindowImage(window_);
  }
}

void ListCard::requery(const QString& table, QString condition, QString order) {
  QueryDB2(data_, table, condition, order);
}

// `statement` must come without a WHERE of its own. The text "ros" on column N ordered by N adds
// WHERE N LIKE 'ros%' ORDER BY N; a blank text with a limit of 50 adds ORDER BY N LIMIT 50. A
// negative blankLimit sets no limit.
void ListCard::serverSearch(QLineEdit* box, const QString& statement, const QString& column,
                            const QString& order, bool apostrophes, int blankLimit) {
  if (tabs_->Tab() != 0) return;
  ui::Hourglass busy;
  QString text = box->text();
  if (apostrophes) SostApici(text);
  QString condition = statement;
  const bool blank = text.trimmed().isEmpty();
  if (!blank)
    condition += QStringLiteral(" WHERE ") + column + QStringLiteral(" LIKE ") +
                 db::sql::quoteText(text.trimmed() + QLatin1Char('%'));
  if (!order.isEmpty()) condition += QStringLiteral(" ORDER BY ") + order;
  if (blank && blankLimit >= 0)
    condition += QStringLiteral(" LIMIT ") + QString::number(blankLimit);
  QString none;
  QueryDB2(data_, QString(), condition, none);
}

void ListCard::listFilter(QLineEdit* box, const QString& column) {
  if (tabs_->Tab() != 0 || !list()) return;
  ElaboraRicerca(list(), box, column + QStringLiteral(" LIKE '"));
}

// Both signals are connected and RicTab is read at each event, so one of the two searches and a
// changed setting counts at once.
void ListCard::searchOn(QLineEdit* box, std::function<void()> search) {
  connect(box, &QLineEdit::textChanged, this, [search](const QString&) {
    if (!session().RicTab) search();
  });
  onLostFocus(box, [search] {
    if (session().RicTab) search();
  });
}

// The hidden card tab is itself the record of the picking mode; picking() reads it back and no
// other flag exists.
void ListCard::setPicking() { tabs_->setTabVisible(1, false); }

bool ListCard::picking() const { return !tabs_->isTabVisible(1); }

// The window is hidden and not closed, so its current row can still be read through list().
void ListCard::pickRow() {
  if (picking()) window_->hide();
}

void ListCard::cancelPick() {
  ui::restorePointer();
  ui::CloseWindow(window_);
}

// F2 is consumed even when not armed. False means that the key was not one of the two and is left
// to the window.
bool ListCard::pickerKey(QKeyEvent* event, bool armed) {
  if (event->key() == Qt::Key_F2) {
    if (armed) pickRow();
  } else if (event->key() == Qt::Key_Escape) {
    cancelPick();
  } else {
    return false;
  }
  event->accept();
  return true;
}

bool ListCard::allowClose(QCloseEvent* event, const QString& designTag) {
  if (closeRefused()) {
    event->ignore();
    return false;
  }
  ui::SetTag(window_, designTag);
  return true;
}

bool ListCard::closeRefused() const {
  return tabs_->Tab() == 1 && ui::Tag(grid_) == QLatin1String("*");
}

void ListCard::release() {
  runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    if (lockFlag_ != 0) {
      if (hooks_.beforeRelease) hooks_.beforeRelease();
      QString position;
      // Neither a position nor a bookmark is given, as no row has to be found again in a closing
      // window.
      SBlockRdAdoTB(cn_, data_, commandText_, lockFlag_, position, QVariant());
    }
  });
  // Closed after the unlocking, which still needs this connection.
  if (cn_) cn_->Close();
  cn_.reset();
}

void ListCard::showMessage(int message) {
  ui::Dialogs::msgBox(DizionMsg(message), ui::vbInformation, QStringLiteral("Zumel"));
}

bool ListCard::askMessage(int message) {
  return ui::Dialogs::msgBox(DizionMsg(message), ui::vbYesNo + ui::vbQuestion,
                             QStringLiteral("Zumel")) == ui::vbYes;
}

void cardEscape(QWidget* window, QKeyEvent* event, ui::SSTab* tabs, ui::DataGrid* rows,
                const std::function<void()>& close) {
  const bool card = tabs->Tab() == 1;
  QWidget* focus = window->focusWidget();
  // Focus on a child of the grid, not on the grid itself, means that a cell editor is open; Esc
  // then belongs to that editor.
  const bool cellEdited = focus && focus != rows && rows->isAncestorOf(focus);
  // (Never the dialog's own Esc, which would hide the window.)
  if (card && (cellEdited || !tabs->isEnabled() || !rows->isEnabled())) {
    event->ignore();
    return;
  }
  event->accept();
  if (card)
    tabs->setTab(0);
  else
    close();
}

// The same guard for windows that keep their tab state themselves. shownTab comes by value, so
// `enter` and `leave` have to record the new tab.
void switchListCardTab(int tab, int shownTab, bool& switching, const std::function<void()>& enter,
                       const std::function<void()>& leave) {
  if (switching || tab == shownTab) return;
  switching = true;
  if (tab == 1)
    enter();
  else
    leave();
  switching = false;
}

}  // namespace core
