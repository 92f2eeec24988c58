#pragma once
// Opening an attachment's file with its program, and the common file and folder dialog.
//
// DocOffice looks the file's extension up in the extension/program pairs of Zumel-CRM.ini
// (CrmIniKey / CrmIniPath, read at start-up) and starts that program with the file's path as
// one argument, never through a shell; the other files go to the desktop's program for them
// (QDesktopServices), which stands in for the paint program, the shell's open verb and the
// document's automation server. "MSG" files are left alone; "RAR" and "ZIP" are refused.

#include <QString>
#include <functional>
#include <optional>

#include "platform/db/fwd.h"

class QWidget;

namespace office {

// Opens the file of the current row of `rs` (path rule of office/paths.h): no current row
// gives message 5, a row without a path message 581. `owner` (may be null) names the
// attachments window whose kind the messages of a failed start follow.
// Every failure ends in its message box; nothing is raised.
void DocOffice(QWidget* owner, const platform::db::RecordsetPtr& rs);
// Opens the file of a designed (or native) path (the log-in window passes its own, Tag
// "Accesso").
void DocOffice(QWidget* owner, const QString& path);

// The kind of the attachments window that the messages of a failed start name (the index of
// its "Tipo Doc." list: 0 document, 1 sheet, 2 picture, 3 drawing); the window keeps it in
// this property of its own.
inline constexpr const char* kDocKindProperty = "DocKind";

// DocApriFile: the common dialog. Mode "O" opens a file, "D" chooses a folder (the result
// ends with "\"), any other mode saves. `filter` in the designed form "Text|*.ext|..."
// (empty: the picture filter with its fourth entry chosen), `title` (empty: "Zumel: File"),
// `folder` a designed path (blank: PathCondivisa when it exists, else PathBase). Returns the
// designed path chosen, or an empty text when nothing usable was chosen (cancel, a path no
// drive of the drive map holds); a path of 256 characters or more gives message 587.
QString DocApriFile(const QString& mode, const QString& filter, const QString& title,
                    const QString& folder, QWidget* owner);

// What DocApriFile shows: given mode, designed filter, title and the initial native folder,
// the native path chosen, or nullopt when the user cancelled. Tests replace it; an empty
// function restores the file dialog.
using FileDialogChooser = std::function<std::optional<QString>(
    const QString& mode, const QString& filter, const QString& title, const QString& folder)>;
void setFileDialogChooser(FileDialogChooser chooser);

}  // namespace office
