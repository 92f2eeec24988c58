#pragma once
// Closing the program's other windows before a run that changes data: every window of the
// open-forms registry from the last opened to the second is unloaded and closed, except the
// main window (Tag beginning "@/Zumel", in any case), the monitor panel frmTasks and those
// the caller keeps by their Tag.

#include <QString>
#include <functional>

namespace core {

void closeOtherWindows(const std::function<bool(const QString& tag)>& keep);

}  // namespace core
