#pragma once
// Where attachment files are: the path rule of an attachment row, the documents folder of new
// files, the names the system gives them, and the test that a file is one the system made
// (the only files that are deleted together with their rows).
//
// A row's file is RETE + trimmed PATHH; when that text holds no drive (its second character
// is not ":") the drive of the shared folder PathCondivisa goes in front. RETE is empty for
// the files on the shared folder's drive, so each workstation reaches them through its own
// mapping of that drive; a RETE "X:" names a drive letter of the drive map (platform/fs).

#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

namespace office {

// The path rules below are the shared ones of core/session/sharedpaths.h.
// The drive of the shared folder: its first two characters ("C:").
QString sharedDrive();
// The documents folder as the rows store it, without drive: "\DOCUMENTI\" ("\DOCUMENTS\"
// when IsoPaese is not "IT").
QString documentsFolderText();
// The documents folder of new files: sharedDrive() + documentsFolderText().
QString documentsFolder();

// The designed path of a row's file: `rete` (when not null) + trimmed `pathh`, with the shared
// folder's drive in front when the result holds no drive. Empty when `pathh` is blank.
QString attachmentPath(const QVariant& rete, const QString& pathh);

// The prefix of new file names of an area code ("CO" for 6, "" for an area without one).
QString filePrefix(int area);
// The number part of a new file name: the record key's numeric value with at least four
// digits, of which the first four are kept (12 -> "0012", 12345 -> "1234").
QString fileNumber(const QString& recordKey);
// The letter that follows `letter` in the names of further files of one record: "" -> "A",
// "A" -> "B" ... past "Z" the next character codes, skipping those that cannot stand in a
// file name ("\" among them). Empty when no further letter exists.
QString nextFileLetter(const QString& letter);

// True when the designed path names a file the system made for an attachment row: it lies in
// the documents folder (its canonical native path, links resolved, is a direct child of the
// folder's canonical path) and its name is one that new attachments or model copies get:
// the area's prefix and the record's four-character number (an optional letter, then the
// extension), or the resource code followed by "-" (area 5001). `area`, `recordKey` and
// `textKey` are the row's owner; with an empty `recordKey` and `textKey` any record's
// name of the area counts (the rows of a whole table). A file that does not exist is not one.
bool isSystemMadeFile(const QString& designedPath, int area, const QString& recordKey,
                      const QString& textKey);

// DocUnitaRetePath: resolves the file of the current row of `rs` into `path` (designed).
// `check` -1 tests that the file exists: result 0 when it does, else -1, and with
// `messageNumber` > 0 an information box with that message + "!", two line breaks and
// "[" + path + "] - [DocUnitaRetePath()]". Any other `check`: 0 once the path is made. A
// null or blank PATHH gives -1. Errors: "Sect. DocUnitaRetePath()", two line breaks and
// "[" + trimmed PATHH + "]".
int DocUnitaRetePath(QString& path, int check, int messageNumber,
                     const platform::db::RecordsetPtr& rs);

}  // namespace office
