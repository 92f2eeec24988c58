/*
 * Builds and recognises the names of attachment files and turns a stored attachment row into a
 * path. Drive, folder and path rules are passed on to core. The name parts given by filePrefix and
 * fileNumber are also what isSystemMadeFile builds its pattern from, so a change to either changes
 * which existing files are recognised.
 */
#include "office/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/session/session.h"
#include "core/session/sharedpaths.h"
#include "core/text/dizion.h"
#include "core/text/procedure_extra.h"
#include "core/values/numbers.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

namespace office {

namespace db = platform::db;
namespace fs = platform::fs;
namespace ui = platform::ui;

namespace {

struct AreaPrefix {
  int area;
  const char* prefix;
};

// The prefixes of new file names by area code; an area not listed has none.
constexpr AreaPrefix kAreaPrefixes[] = {
    {6, "CO"},    {5, "CQ"},    {7, "SO"},    {50, "CU"},   {51, "SU"},  {204, "LS"},
    {302, "AR"},  {400, "BOM"}, {600, "AG"},  {602, "AG"},  {402, "PR"}, {2003, "PR"},
    {3000, "JO"}, {3001, "PQ"}, {3102, "QU"}, {5001, "RI"},
};

// Characters that cannot stand in a file name on the systems that share the documents folder.
bool unusableInName(QChar c) {
  return c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c);
}

// Links and relative parts are resolved, so two spellings of one folder compare equal; a folder
// that does not exist gives an empty text.
QString canonicalFolder(const QString& native) {
  const QString c = QFileInfo(native).canonicalFilePath();
  return c.isEmpty() ? QString() : c;
}

}  // namespace

QString sharedDrive() { return core::sharedDrive(); }

QString documentsFolderText() { return core::documentsFolderText(); }

QString documentsFolder() { return core::documentsFolder(); }

QString attachmentPath(const QVariant& rete, const QString& pathh) {
  return core::attachmentPath(rete, pathh);
}

QString filePrefix(int area) {
  for (const AreaPrefix& p : kAreaPrefixes)
    if (p.area == area) return QString::fromLatin1(p.prefix);
  return QString();
}

// The result has four characters: "7" gives "0007" and "12.9" gives "0012", while "12345" is cut
// to "1234". A negative number is filled with blanks instead of zeros, so "-5" gives two blanks
// and "-5".
QString fileNumber(const QString& recordKey) {
  bool ok = false;
  const double value = core::ValNum(recordKey.trimmed(), &ok);
  QString digits = QString::number(qint64(value));
  if (value >= 0 && digits.size() < 4) digits = digits.rightJustified(4, QLatin1Char('0'));
  return digits.left(4).rightJustified(4, QLatin1Char(' '));
}

// Only the first character counts: "A" gives "B", and ")" gives "+" because "*" cannot stand in a
// file name. The search ends before the surrogate range, whose units are no characters on their
// own, and then returns an empty text.
QString nextFileLetter(const QString& letter) {
  if (letter.isEmpty()) return QStringLiteral("A");
  char16_t code = letter.at(0).unicode();
  while (code < 0xD7FF) {
    ++code;
    const QChar c(code);
    if (!unusableInName(c)) return QString(c);
  }
  return QString();
}

// Each test that fails or cannot be made answers false, so true needs an existing file directly in
// the documents folder with a matching name.
bool isSystemMadeFile(const QString& designedPath, int area, const QString& recordKey,
                      const QString& textKey) {
  if (designedPath.contains(QLatin1String(".."))) return false;
  const QString native = fs::nativePath(designedPath);
  if (native.isEmpty()) return false;
  const QFileInfo file(native);
  if (!file.exists() || !file.isFile()) return false;
  const QString folder = canonicalFolder(fs::nativePath(documentsFolder()));
  const QString canonical = file.canonicalFilePath();
  if (folder.isEmpty() || canonical.isEmpty()) return false;
  // Comparing resolved paths rules out subfolders as well as links that lead out of the documents
  // folder.
  if (QFileInfo(canonical).absolutePath() != folder) return false;
  // The name as it stands in the folder (a link's own name must be a system name too).
  const QString name = QFileInfo(canonical).fileName();
  if (QFileInfo(native).fileName().compare(name, Qt::CaseInsensitive) != 0) return false;

  // A model copy made for a resource: its code and "-".
  const QString code = textKey.trimmed();
  // For the code "R12", "R12-contract.docx" is accepted, whatever follows the hyphen. Other names
  // go on to the pattern below.
  if (area == 5001 && !code.isEmpty() &&
      name.startsWith(code + QLatin1Char('-'), Qt::CaseInsensitive))
    return true;
  // A new file of a record: the area's prefix, the record's number, an optional letter.
  const QString number = recordKey.trimmed().isEmpty()
                             ? QStringLiteral("[0-9 ]{4}")
                             : QRegularExpression::escape(fileNumber(recordKey));
  // Area 6 with key "7" accepts "CO0007.docx" and "CO0007B.docx" but not "CO0007AB.docx". Without
  // a key, any four digits or blanks may stand after the prefix.
  const QRegularExpression made(QStringLiteral("^") + QRegularExpression::escape(filePrefix(area)) +
                                    number + QStringLiteral("[^.]?\\.[^.]+$"),
                                QRegularExpression::CaseInsensitiveOption);
  return made.match(name).hasMatch();
}

// Returns 0 with path filled in, or -1. Without a current row or a stored PATHH, path keeps its
// old value; when only the file is missing, path already holds the place where it was sought.
int DocUnitaRetePath(QString& path, int check, int messageNumber, const db::RecordsetPtr& rs) {
  QString stored;
  // The heading is a function, not a text, because stored is filled in only while body runs.
  auto section = [&]() -> QString {
    return QStringLiteral("Sect. DocUnitaRetePath()\r\n\r\n[") + stored.trimmed() + u']';
  };
  auto body = [&]() -> int {
    if (!rs || rs->bof() || rs->eof()) return -1;
    const QVariant pathh = rs->field("PATHH").Value();
    stored = pathh.toString();
    if (pathh.isNull() || stored.trimmed().isEmpty()) return -1;
    path = attachmentPath(rs->field("RETE").Value(), stored);
    // Only a check of -1 looks at the disk; otherwise 0 says nothing about whether the file
    // exists.
    if (check != -1) return 0;
    if (fs::fileExists(path)) return 0;
    if (messageNumber > 0)
      ui::Dialogs::msgBox(core::DizionMsg(messageNumber) + QStringLiteral("!\r\n\r\n[") + path +
                              QStringLiteral("] - [DocUnitaRetePath()]"),
                          ui::vbInformation);
    return -1;
  };
  return core::runProcedureAt(section, body, -1);
}

}  // namespace office
