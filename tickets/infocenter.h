#pragma once
// The information centre: the vendor's notice file, downloaded into the shared folder and
// read into rows of tbTasks (notices, advice templates, the update notice), or read from the
// file already there in simulation.

#include <QString>

namespace tickets {

class frmTasks;

// The local file: the shared folder's "TEMP\Info_Center", the user number (none for
// ADMIN) and ".dat".
QString infoCenterPath();
// Downloads `address` (http or https only, the server's certificate verified, the cache
// bypassed) into the native file `target` within the installation's time-out and size
// limit (settings "InfoCenterTimeout" in seconds, default 30, and "InfoCenterMaxBytes",
// default 1048576). An empty or other address fails. True when the whole file was written.
bool downloadFile(const QString& address, const QString& target);
// Fetches the file unless `skipDownload` (or in simulation), then reads it: True when read.
bool Info_Center(frmTasks& panel, bool skipDownload);
// Reads the file of the designed path `path` into tbTasks: True at its end.
bool Info_Center_File(frmTasks& panel, const QString& path);
// Whether the "Simulazione" tool in state `current` may change state.
bool Simulaz(bool current);

}  // namespace tickets
