#pragma once
// The company's own captions of job-order fields: the text file CommesseConfig.ini
// (CommesseConfig-US.ini outside Italy) in the company's folder of the shared folder, read each
// time a job-order window is set up into the session's CampiComm (entries 0 to 24).
//
// The file, read line by line in the ANSI code page: a line beginning with "#" is a comment
// and is not counted; a line holding "--" is a caption line, its caption the first 12
// characters after the first "--" (none: an empty caption); the first other line (an empty one
// too) ends the reading. The n-th caption line (from 0) gives entry n; lines past the 25th are
// passed over. Every reading first empties all 25 entries.

#include <QString>
#include <QStringList>
#include <array>

namespace joborders {

class frmComm;

// The 25 captions of the lines of such a file.
std::array<QString, 25> jobOrderCaptions(const QStringList& lines);
// The file's path for the session's company and country.
QString commesseConfigPath();
// Reads the file into CampiComm (emptied first; a missing file leaves them empty) and puts
// the captions of entries 0 to 4 and 6 on the window's list columns and labels. A read
// error is shown with "Sect. ElabCampiComm()".
void ElabCampiComm(frmComm& window);

}  // namespace joborders
