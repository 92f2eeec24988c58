#pragma once
// The lines of a text file written in the Windows code page (exchange and import files):
// Windows-1252, lines ending with CR LF, LF accepted too. A file that begins with the UTF-8
// byte-order mark is read as UTF-8, without the mark.

#include <QString>
#include <QStringList>

namespace core {

// The file's lines without their ends (no line after the last end); throws RuntimeError 53
// when the file cannot be read.
QStringList readAnsiLines(const QString& nativePath);

}  // namespace core
