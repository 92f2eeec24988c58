#pragma once
// The main toolbar's command table: for every tool name, the area right it needs, the
// opener it calls (by its registered name, core/windows/openers.h) with which arguments, and
// whether the clicked tool is disabled afterwards. PrincCC::ActiveBarPrc_ToolClick runs it.
//
// A tool whose name is not in the table is disabled after the click (the window it stands
// for is expected to enable it again), except the status panes, whose names begin with "SB".

#include <QString>
#include <QVariantList>
#include <vector>

namespace shell {

class PrincCC;

// What one click hands to a row's argument builder.
struct DispatchClick {
  PrincCC* main = nullptr;
  QString band;     // path of the clicked tool's band
  QString tool;     // the tool's name
  QString caption;  // the caption handed to the openers (the translated text when there is one)
  int toolId = 0;   // the clicked tool's identifier
};

enum class DispatchAction {
  Open,               // call the opener
  OpenThenEnable,     // call the opener, then enable the clicked tool again
  DisableOpenEnable,  // disable the clicked tool, call the opener, enable the tool again
  InfoZumel,          // the log-in window in information mode; its result -1 skips the tail
  Exit,               // VerifUscita, then the main window is unloaded
  StatusConfigura,    // the configuration window in mode 2, only while "Configura" is enabled
};

struct DispatchRow {
  const char* tool;    // tool name (UTF-8)
  int right;           // area right checked with VerifAreaUt first; 0 = none
  const char* opener;  // registered opener name; nullptr for the window's own actions
  DispatchAction action;
  bool disableAfter;  // the clicked tool is disabled after the branch
  QVariantList (*args)(const DispatchClick& click);  // the opener's arguments; nullptr = none
};

// Every row, in the order of the toolbar's menus.
const std::vector<DispatchRow>& dispatchTable();
// The row of a tool name (case-insensitive); nullptr when the name has none.
const DispatchRow* dispatchRow(const QString& tool);

}  // namespace shell
