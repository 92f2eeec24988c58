#pragma once
// Windows-style paths on Linux. System code builds paths as designed
// ("C:\VADIZA\ALTRO\DITTE.mdf", "\VADIZA\DITTE\DITTA002\") and this layer turns them into
// native paths: the drive letter through the drive map, every component matched without
// regard to case against what exists on disk, "\" and "/" both accepted.
//
// Drive map: drive C is the installation root (`--root DIR`, else ZUMEL_ROOT, else
// ~/.local/share/zumel/C). Further letters come from the file "drives.ini" beside the
// settings file (QSettings' folder for organisation "Zumel"), lines "D=/srv/zumel/D";
// "#" lines are comments.

#include <QString>
#include <QStringList>

namespace platform::fs {

// Sets the root of drive C (from --root); an empty text goes back to ZUMEL_ROOT / default.
void setRoot(const QString& nativeDir);
QString root();
// Reads the drive-map file again (it is read lazily on first use).
void reloadDriveMap();
// Sets or removes a drive letter in this process (tests, --drive options).
void mapDrive(QChar letter, const QString& nativeDir);
void unmapDrive(QChar letter);
// Drops this process's mapDrive/unmapDrive of a letter: the drive-map file counts again.
// For drive C, mapDrive is setRoot and unmapDrive / resetDrive are setRoot("").
void resetDrive(QChar letter);
// Native folder of a drive letter, empty when the letter is not mapped.
QString driveRoot(QChar letter);
// The path of the drive-map file.
QString driveMapFile();

// A designed path to a native path. "C:\x", "\x" (drive C, or `defaultDrive`), "x\y"
// (relative to the current folder) and native absolute paths ("/tmp/x") are accepted. Each
// existing component is matched without regard to case; components that do not exist yet
// keep the spelling given. A path on an unmapped drive gives an empty text.
QString nativePath(const QString& designedPath, QChar defaultDrive = QChar('C'));

// The designed form of a native path under a mapped drive ("C:\VADIZA\ALTRO\"), empty when
// no drive holds it.
QString designedPath(const QString& nativePath);

// Helpers on designed paths.
bool fileExists(const QString& designedPath);
bool dirExists(const QString& designedPath);
// Creates the folder and its parents (case-insensitive reuse of existing components).
bool makePath(const QString& designedPath);
// The same for the data tree: the folders it makes are for their owner only (0700);
// folders that exist already are left as they are.
bool makePrivatePath(const QString& designedPath);
// The file name after the last "\" or "/".
QString fileName(const QString& designedPath);

}  // namespace platform::fs
