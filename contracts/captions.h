#pragma once
// The custom captions of the contract-row fields: the company's text file ContrattiConfig.ini
// (ContrattiConfig-US.ini outside Italy) in the company's shared folder names up to eleven
// captions, which the session keeps in CampiContr (slots 0 to 10) for the windows that show
// the rows' fields.
//
// The file: a line beginning with "#" is a comment; every other line holds "--" and the
// caption, the 12 characters after the first "--" (a leading blank included); the n-th such
// line fills slot n-1, and a line with nothing after "--" leaves its slot as it was. A line
// without "--" ends the reading.

#include <QString>
#include <QStringList>

namespace contracts {

// The path of the company's contracts settings file `base` (ContrattiConfig, ContrattiPrint):
// in the company's shared folder, with "-US" before ".ini" outside Italy.
QString contractsSettingsPath(const QString& base);
// The lines of a settings file (without their line ends, read in the ANSI code page); false and
// no lines when the file does not exist. A file that cannot be read throws.
bool readContractsSettings(const QString& path, QStringList& lines);
// The values of the lines of such a file, in order: a line beginning with "#" is a comment
// and has none; every other line gives the text after its first "--", at most `width`
// characters; the first line without "--" ends them.
QStringList settingsValues(const QStringList& lines, int width);
// The file's designed path for the session's company and country.
QString contrattiConfigPath();
// Reads the file into the session's CampiContr; a missing file changes nothing. A read error
// is shown in the common error box with "Sect. ElabCampiCont()".
void ElabCampiCont();

// Registers the opener "ElabCampiCont" (called at start-up and by the customer sub-window).
void registerCaptionsOpener();

}  // namespace contracts
