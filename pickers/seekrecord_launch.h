#pragma once
// The one sequence of the record-bound launchers (pickers/seekrecord.h, pickers/artmgupv.h):
// the hourglass, the registry key, Tag and caption, the list opened with the picker as
// owner, the picker's set-up, the modal show, the confirmation test and the copy into the
// target (or what a cancel does), the error box and the picker unloaded in every case.

#include <QDialog>
#include <QString>
#include <functional>

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class Tool;
}

namespace pickers {

struct RecordLaunch {
  QString key;  // the registry key held while the picker is shown; empty for none
  QString tag;  // empty leaves the Tag
  int caption = 0;
  QString database;
  QString sql;
  platform::db::DataControl* list = nullptr;
  // The steps of the launcher; each may name its step for the error box.
  std::function<void(QString& step)> beforeOpen;
  std::function<void(QString& step)> afterOpen;
  // The modal show; none: the picker's own exec().
  std::function<void()> show;
  std::function<bool()> confirmed;
  std::function<void(QString& step)> deliver;
  std::function<void(QString& step)> cancelled;
  // With a section the error box shows section + " [" + step + "]", else the plain box.
  QString section;
};

// A step that has reported its own failure (an open that showed its box) ends the launcher
// without a further box.
struct LaunchEnded {};

// True when the pick was confirmed and copied without an error.
bool runRecordLaunch(QDialog* picker, const RecordLaunch& launch);

// The picker's tool turned into the select tool: no tooltip, caption message 953, picture
// and text, the picture "Select".
void selectTool(QWidget* picker, const QString& toolbar, platform::ui::Tool& tool);

}  // namespace pickers
