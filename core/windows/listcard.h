#pragma once
// The list-and-card windows of the small master tables (code tables, agents, operators, towns,
// skills): a tab control whose tab 0 "Elenco" holds the list grid and whose tab 1 "Scheda"
// holds the card of the current row, both over one data control. A window builds its
// controls and hands them to one ListCard, which then does what these windows do alike:
//
//   - the card's row is locked (BlockRdAdoTB, on a connection of the window's own) exactly
//     while the card is shown: entering the card takes the lock or stays on the list (an
//     empty list, a row another workstation holds), leaving it saves and releases
//     (SBlockRdAdoTB) and repositions the list on the saved bookmark or on the key field;
//   - create (AggRecAdo mode 2 with the placeholder text), delete (messages 5 and 3, the
//     window's own checks, BlockDBAdo mode 3, the list on its last row unless FastExe), print
//     (the window's list report on the list tab, the window image after message 118 on the
//     card), the searches (a server search or a filter of the loaded list, run on every change
//     or when the box is left as RicTab says);
//   - the list and data-control events: double-click enters the card (or picks), grid error
//     7007 hidden, Shift + mouse on the grid re-reads or edits the query (AdoGCMouse), the
//     data error box (not 383), the record counter, the list tab locked while a card field
//     has a pending change (VrfSSTab, VrfSSTab0);
//   - a just-created record ("*" in the grid's Tag) cannot be closed with the close box;
//   - picker use: the card tab hidden, never a card, never a lock.
//
// What differs per window comes in as hooks: the lock statement and key field of the current
// row, the tools on entering and leaving the card, the list report (the report runner lies
// above core), the pick.

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/fwd.h"

class QBoxLayout;
class QCloseEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
class SSTab;
}  // namespace platform::ui

namespace core {

// The tab control of a list-and-card window, added to `layout`: tab 0 "Elenco" and tab 1
// "Scheda", with their pages (named as the tabs).
struct ListCardTabs {
  platform::ui::SSTab* tabs;
  QWidget* list;
  QWidget* card;
};
ListCardTabs addListCardTabs(QWidget* window, QBoxLayout* layout);

class ListCard : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    // The lock statement of the current row ("SELECT * FROM tbX WHERE CODICE = 12").
    std::function<QString()> lockSql;
    // The key field the list is repositioned by when the card is left without a bookmark.
    std::function<QString()> keyField;
    // After the card was entered (true, lock held) or left (false, lock released).
    std::function<void(bool card)> cardTools;
    // The list report; none: "Stampa" on the list tab prints nothing.
    std::function<void()> listReport;
    // A double-click while picking (the card tab hidden); none: pickRow().
    std::function<void()> pick;
    // A double-click on the list of a window whose double-click is its own command (a
    // confirmation) rather than the card; none: the card, or the pick.
    std::function<void()> doubleClick;
    // True when the card is to be entered for viewing: its row read without a lock, which
    // lockCard() takes later (the edit switch); none: entering the card always locks it.
    std::function<bool()> enterUnlocked;
    // Before a held lock is given up by leaving the card or by the unload: the last pending
    // writes into the card's row, saved with the release.
    std::function<void()> beforeRelease;
  };

  ListCard(QWidget* window, platform::ui::SSTab* tabs, platform::db::DataControl* data,
           platform::ui::DataGrid* grid, Hooks hooks);
  ~ListCard() override;

  // -1 while the card's row is locked, 0 otherwise.
  int lockFlag() const { return lockFlag_; }
  bool onCard() const { return lockFlag_ != 0; }
  // The card is shown (locked, or read for viewing).
  bool cardShown() const { return shownTab_ == 1; }
  // Takes the lock of the card's row while the card shows it for viewing (BlockRdAdoTB on the
  // window's connection): 0 when held (or held already), -1 when refused (the lock layer
  // named the holder) or when no card row is shown.
  int lockCard();
  // The window's own connection of the locks, opened on first use from the data control's
  // connection string and kept until the unload.
  platform::db::ConnectionPtr& connection();
  // The list has a current row (neither at its beginning nor at its end).
  bool hasRow() const;
  platform::db::RecordsetPtr list() const;
  // The saved bookmark (empty when none).
  QVariant bookmark() const { return bookmark_; }
  void clearBookmark() { bookmark_ = QVariant(); }

  // Enters the card (the tab control shows tab 1 afterwards) and locks its row; false when
  // the window stays on the list.
  bool enterCard();
  // Leaves the card, saving and releasing the row; false when the release failed (the card
  // stays).
  bool leaveCard();
  // Adds a row with `field` := `value`, saved at once (AggRecAdo mode 2), moves to it and
  // shows its card; false when the row could not be added or its card not entered.
  bool create(const QString& field, const QVariant& value);
  // Adds a row through BlockDBAdo mode 2 and lets `fill` set its fields before it is saved,
  // then as create().
  bool createFilled(const std::function<void(const platform::db::RecordsetPtr&)>& fill);
  // Shows the card of the row just added (the last row) and marks it as just created.
  bool showCreated();
  // Deletes the current row: no row, message 5; `checks` (before the question; false stops),
  // message 3, the row's lock (from the list; held elsewhere: the holder named, nothing else
  // done), `confirmed` (after it, under the lock; false stops), then BlockDBAdo mode 3 and the
  // lock given up, the list re-read, the bookmark cleared, the last row (unless FastExe) with
  // its bookmark. True when deleted.
  bool remove(const std::function<bool()>& checks = {},
              const std::function<bool()>& confirmed = {});
  // "Stampa": the list report on the list tab; on the card, when `cardImage`, the window's
  // image after message 118.
  void print(bool cardImage = true);
  // The list statement re-read (an order, a condition): QueryDB2 on the data control.
  void requery(const QString& table, QString condition, QString order);

  // The server search of a box: a non-blank text (apostrophes replaced when `apostrophes`)
  // becomes "column LIKE 'text%'" after `statement` (a whole SELECT without WHERE and ORDER
  // BY), ordered by `order`; a blank text runs `statement` alone, limited to `blankLimit`
  // rows when that is not negative. Only on the list tab.
  void serverSearch(QLineEdit* box, const QString& statement, const QString& column,
                    const QString& order, bool apostrophes = true, int blankLimit = -1);
  // The filter of the loaded list (ElaboraRicerca with "column LIKE '").
  void listFilter(QLineEdit* box, const QString& column);
  // Runs `search` when the box changes (RicTab off) or when it is left (RicTab on).
  void searchOn(QLineEdit* box, std::function<void()> search);

  // Picker use: the card tab hidden; the window never shows a card nor takes a lock.
  void setPicking();
  bool picking() const;
  // A pick hides the window (only while picking): its list stays on the picked row and its
  // Tag, the caller's mark, stays. A cancel unloads it.
  void pickRow();
  void cancelPick();
  // The keys of a picker: F2 picks when `armed` (the selection tool is there), Esc cancels.
  // True when the key was taken.
  bool pickerKey(QKeyEvent* event, bool armed);
  // The close box: refused while a just-created record waits on the card (false); otherwise
  // the window's Tag goes back to `designTag`, so that a caller's mark is gone (a cancel).
  bool allowClose(QCloseEvent* event, const QString& designTag);

  // The close box is refused while a just-created record is on the card.
  bool closeRefused() const;
  // While the card is shown: the list's statement, which the list shows again on leaving it;
  // empty on the list.
  QString listStatement() const { return shownTab_ == 1 ? commandText_ : QString(); }
  // The unload: a held lock released (no key field, no bookmark), the connection dropped.
  void release();

  // Information box and Yes/No question of a dictionary message.
  static void showMessage(int message);
  static bool askMessage(int message);

 private:
  void tabChanged(int tab);
  platform::db::ConnectionPtr lockConnection();
  void moveLastKeepingBookmark();

  QWidget* window_;
  platform::ui::SSTab* tabs_;
  platform::db::DataControl* data_;
  platform::ui::DataGrid* grid_;
  Hooks hooks_;
  int lockFlag_ = 0;
  int shownTab_ = 0;
  bool switching_ = false;
  QString commandText_;
  QVariant bookmark_;
  platform::db::ConnectionPtr cn_;
};

// Esc of a list-and-card window with a rows grid on its card: on the card it goes back to the
// list, unless a cell of the rows grid is being edited or the tabs or the rows grid are held
// (then the key is ignored and stays with the rows); on the list it runs `close`.
void cardEscape(QWidget* window, QKeyEvent* event, platform::ui::SSTab* tabs,
                platform::ui::DataGrid* rows, const std::function<void()>& close);

// The tab click of a window with its own list and card: tab 1 enters the card, any other tab
// leaves it. A click on the tab already shown does nothing, nor does a click that entering or
// leaving causes itself (a card that sends the user back to the list).
void switchListCardTab(int tab, int shownTab, bool& switching, const std::function<void()>& enter,
                       const std::function<void()>& leave);

}  // namespace core
