#pragma once
// The company configuration flags: RicavaVariabXX copies the three configuration rows of the
// current company (tbConf and tbConf1 of ANNI.mdf, tbConf of CONTRATTI.mdf) into the
// session's flags, sets the main window's background colour and its head-office or branch
// tools, and fills the main status bar. It runs at start-up once the main window is shown,
// and again after a company switch.
//
// Every column is read with its own null rule, in the designed order. A column that cannot be
// read (a null where the column must hold a value, a text that is no number, a number out of
// range, a missing row) does not stop the loading: its flag takes the value of a new
// company's row, the loader goes on with the next column, and at the end one box names every
// column that could not be read.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QVariant>

#include "platform/db/fwd.h"

class QMainWindow;

namespace platform::ui {
class ToolBands;
}

namespace core {

struct Session;

// What the loader changes on the main window; the main window implements it.
class MainWindowView {
 public:
  virtual ~MainWindowView() = default;
  // The background of the window's client area.
  virtual void setBackColor(const QColor& color) = 0;
  // The enabled state of a tool of the main toolbar, by band and tool name. A tool held
  // disabled because its window is not available yet is not enabled.
  virtual void setToolEnabled(const QString& band, const QString& tool, bool enabled) = 0;
  // The text of a pane ("SB1" to "SB4") of the status bar band zStatusBar.
  virtual void setStatusPane(const QString& pane, const QString& text) = 0;
};

// The view over a main window and its main toolbar: the background goes to the window's
// QMdiArea when that is its central widget (else to the window's palette), tools and panes
// are found by name in the toolbar; a tool or pane the toolbar lacks is passed over.
class ToolBandsMainWindowView : public MainWindowView {
 public:
  ToolBandsMainWindowView(QMainWindow* window, platform::ui::ToolBands* bar);
  void setBackColor(const QColor& color) override;
  void setToolEnabled(const QString& band, const QString& tool, bool enabled) override;
  void setStatusPane(const QString& pane, const QString& text) override;

 private:
  QPointer<QMainWindow> window_;
  QPointer<platform::ui::ToolBands> bar_;
};

// The main toolbar's tools that the loader addresses by identifier, with their band and name.
struct MainToolId {
  int id;
  const char* band;
  const char* tool;
};
constexpr MainToolId kToolAggiornaArchivi{107, "Agenzia", "Aggiorna archivi"};
constexpr MainToolId kToolPerStazioneSede{108, "Esporta dati", "per Stazione Sede"};
constexpr MainToolId kToolPerFiliali{109, "Esporta dati", "per Filiali"};

// Loads the configuration flags. Mode 1 is this program's configuration (the only one).
// `stepText` is the caller's step text: the loader overwrites it with its own steps.
// `cnOpen` follows the connection held in `cn`: -1 while the ANNI rows are open (on `rs`
// and `rs2`), 0 once that connection is closed, 1 when the CONTRATTI row is left open on
// `cn` and `rs` for the caller (which reads NOMINATIVO from it and closes it). A connection
// passed in open is closed first. `main` may be null (no window effects).
//
// Returns 0 when everything was read; -1 when a row could not be opened (reported by the open
// routine; the remaining flags are left unchanged) or when columns could not be read (one
// box "Error <number>  - (RicavaVariabXX) Sect. <step text>" followed by a blank line and
// one line per column; every other column was loaded).
int RicavaVariabXX(int mode, MainWindowView* main, QString& stepText, int& cnOpen,
                   platform::db::ConnectionPtr& cn, platform::db::RecordsetPtr& rs,
                   platform::db::RecordsetPtr& rs2);

// The texts of the status panes as the loader writes them, from the session's server, data
// drive, user, company and working date, the dealer reference RIFRIVEND (null = empty) and
// the time of loading.
struct StatusPaneTexts {
  QString SB1, SB2, SB3, SB4;
};
StatusPaneTexts statusPaneTexts(const Session& s, const QVariant& rifRivend, const QTime& loadTime);

// The stored colour value of BACKCOLOR (&H00BBGGRR; with the high bit set, a system colour
// by index) as a colour, and back.
QColor oleColor(qint64 value);
qint64 oleColorValue(const QColor& color);

// The statements of the configuration rows the loader opens.
QString configAnniSql();       // tbConf of ANNI
QString configAnni1Sql();      // tbConf1 of ANNI
QString configContrattiSql();  // tbConf of CONTRATTI

// Adds the default configuration rows of a new company to its catalog on `cn`: tbConf and
// tbConf1 for an ANNI catalog, tbConf for a CONTRATTI catalog (other catalogs: nothing). A
// table that already holds a row is left alone. Returns the number of rows added; throws
// platform::db::DbError.
int insertDefaultConfigRows(platform::db::Connection& cn);

}  // namespace core
