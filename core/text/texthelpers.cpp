/*
 * Rewrites, splits and measures texts, looks up names in folders, and cuts a text box into its
 * visible lines. Nothing is remembered between calls: progress, such as the counter and positions
 * of the line cutter, lives in the caller's reference parameters. Folder and text box work runs
 * inside a procedure boundary or a try block, so an exception there shows the error box and yields
 * a fallback value, while TroncaStr and StrFissa throw to their caller. The folder searches rely
 * on this when nativeFolder throws. ansiCode and fromAnsi share one table for codes 128 to 159.
 */
#include "core/text/texthelpers.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <exception>

#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/procedure_extra.h"
#include "platform/fs/fs.h"

namespace core {

namespace {

// Code page 1252 positions 128 to 159 (0 where the code page has no character).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The native folder of a designed folder; a run-time error 76 when no drive holds it.
QString nativeFolder(const QString& folder) {
  const QString native = platform::fs::nativePath(folder);
  if (native.isEmpty())
    throw RuntimeError(76, QStringLiteral("Path not found"), QStringLiteral("Zumel"));
  return native;
}

// The entries of a native folder in the file system's own order.
QFileInfoList entriesOf(const QString& native, QDir::Filters filters) {
  // The unsorted order matters to the callers: it decides which 30 sub-folders SSTStrngDir keeps
  // and which PDF counts as the last one in SSTStrngFil.
  return QDir(native).entryInfoList(filters | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                    QDir::Unsorted);
}

// The length of the line break at `pos` of `text` (CR LF, LF, CR), 0 when there is none.
int lineBreakAt(const QString& text, int pos) {
  if (pos >= text.size()) return 0;
  if (text.at(pos) == u'\r') return pos + 1 < text.size() && text.at(pos + 1) == u'\n' ? 2 : 1;
  if (text.at(pos) == u'\n' || text.at(pos) == QChar::ParagraphSeparator ||
      text.at(pos) == QChar::LineSeparator)
    return 1;
  return 0;
}

// The 0-based number of the line in which the box shows the character at `pos`.
int lineOfPosition(QTextDocument* doc, int pos) {
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  const QTextBlock target = doc->findBlock(pos);
  int line = 0;
  // Adds up the visible lines of the blocks before the target, so a wrapped paragraph counts once
  // per line. With earlier blocks of 3 and 1 lines, a position in the second line of the third
  // block gives 3 + 1 + 1 = 5.
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    layout->blockBoundingRect(b);  // lays the block out when it is not yet
    QTextLayout* tl = b.layout();
    if (b == target) {
      if (!tl || tl->lineCount() == 0) return line;
      // The layout wants a position relative to its own block, hence the subtraction.
      const QTextLine tline = tl->lineForTextPosition(pos - b.position());
      return line + (tline.isValid() ? tline.lineNumber() : tl->lineCount() - 1);
    }
    line += (tl && tl->lineCount() > 0) ? tl->lineCount() : 1;
  }
  return line;
}

}  // namespace

int ansiCode(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  // The index in the table plus 0x80 is the code: U+2019 stands at index 18 and gives 146.
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] != 0 && kCp1252High[i] == u) return 0x80 + i;
  return '?';
}

QString fromAnsi(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char b : bytes) {
    // A plain char may be signed, so bytes from 0x80 up could turn negative and miss the range
    // test and the table index.
    const auto code = static_cast<unsigned char>(b);
    const char16_t high = code >= 0x80 && code < 0xA0 ? kCp1252High[code - 0x80] : 0;
    text += QChar(high != 0 ? high : char16_t(code));
  }
  return text;
}

QString SSTStrng(const QString& text, const QString& placeholder, const QString& replacement) {
  QString result;
  try {
    // An empty placeholder would match at the same place again and again, and the loop would never
    // advance.
    if (placeholder.isEmpty()) return text;
    int from = 0;
    for (;;) {
      const int at = text.indexOf(placeholder, from);
      if (at < 0) break;
      result += text.mid(from, at - from) + replacement;
      // The search goes on in the original text behind the placeholder, so a replacement that
      // contains the placeholder is not expanded again: "A#B" with "#" replaced by "##" gives
      // "A##B".
      from = at + placeholder.size();
    }
    result += text.mid(from);
    return result;
  } catch (const std::exception& e) {
    MsgErroreSect(ErrObject::from(e), QStringLiteral("Sect. SSTStrng()\r\n\r\n") + result);
    return result;
  }
}

void VrfApici1(QString& text, const QString& character, const QString& replacement) {
  auto body = [&] {
    if (character.isEmpty() || replacement.isEmpty()) return;
    text.replace(character.at(0), replacement.at(0));
  };
  runProcedure(QStringLiteral("Sect. VrfApici1()"), body);
}

void SostApici(QString& text) {
  if (text.isNull() || text.trimmed().isEmpty()) return;
  // One leading apostrophe goes before the rest are converted, so "''A" becomes a typographic
  // apostrophe followed by "A".
  if (text.startsWith(u'\'')) text.remove(0, 1);
  text.replace(u'\'', QChar(kTypographicApostrophe));
}

void SostApici(QLineEdit* field) {
  QString text = field->text();
  const QString before = text;
  SostApici(text);
  // Setting an unchanged text would still move the cursor to the end and drop the selection and
  // undo history.
  if (text != before) field->setText(text);
}

void SSTStrngPNE(QString& path, QString& name, QString& ext, QString& nameExt) {
  auto section = [&]() -> QString {
    return QStringLiteral("Sect. SSTStrngPNE()\r\n\r\n[") + path.trimmed() + "]";
  };
  auto body = [&] {
    name.clear();
    ext.clear();
    if (path.trimmed().isEmpty()) return;
    int extStart = -1;
    // Reading from the right makes the first dot met the last one, and the first "\" ends the
    // search. In "C:\A.B\READ" the "\" comes before the dot, so the extension stays empty and the
    // name is "READ". nameExt is assigned only when a "\" is found.
    for (int i = path.size() - 1; i >= 0; --i) {
      const QChar c = path.at(i);
      if (c == u'.' && extStart < 0) {
        extStart = i;
        ext = path.mid(i).toUpper();
      } else if (c == u'\\') {
        const int end = extStart < 0 ? path.size() : extStart;
        name = path.mid(i + 1, end - i - 1);
        path = path.left(i);
        nameExt = name + ext;
        return;
      }
    }
  };
  runProcedureAt(section, body);
}

int SSTStrngDir(QStringList& list, const QString& folder, const QString& prefix) {
  auto section = [&]() -> QString {
    return QStringLiteral("Sect. SSTStrngDir() [") + folder + "]";
  };
  auto body = [&] {
    // The 30 entries are built before the folder is resolved, so the caller can index 0 to 29 even
    // when 0 is returned.
    list = QStringList();
    for (int i = 0; i < 30; ++i) list << QString();
    const QString native = nativeFolder(folder);
    int n = 0;
    for (const QFileInfo& fi : entriesOf(native, QDir::Dirs)) {
      if (n >= 30) break;
      if (!fi.fileName().startsWith(prefix, Qt::CaseInsensitive)) continue;
      list[n++] = fi.fileName();
    }
    return -1;
  };
  return runProcedureAt(section, body, 0);
}

int SSTStrngFil(const QString& folder, const QString& prefix, QString& path) {
  try {
    path.clear();
    const QString native = nativeFolder(folder);
    QString last;
    for (const QFileInfo& fi : entriesOf(native, QDir::Files)) {
      const QString fileName = fi.fileName();
      if (!fileName.endsWith(QStringLiteral(".PDF"), Qt::CaseInsensitive)) continue;
      if (!fileName.startsWith(prefix, Qt::CaseInsensitive)) continue;
      last = fileName;
    }
    if (last.isEmpty()) return 0;
    // No separator is inserted, which is why the folder must already end in "\".
    path = folder + last;
    return -1;
  } catch (const std::exception& e) {
    path.clear();
    MsgErroreSect(ErrObject::from(e),
                  QStringLiteral("Sect. SSTStrngFil() [") + folder + prefix + "]");
    return 0;
  }
}

int RichTextBox_FrmTxt(QTextEdit* box, int& counter, int& position, int& lineStart, QString& line) {
  auto body = [&] {
    line.clear();
    QTextDocument* doc = box->document();
    QString text = doc->toPlainText();
    const int length = text.size();
    // This still yields a line when the last wrapped line holds one character: the call before
    // moved the position past it, but lineStart points at it. Otherwise lineStart is already
    // length + 1, the rest is empty and 0 ends the run.
    if (position >= length) {
      line = text.mid(lineStart - 1);
      position = length;
      if (line.isEmpty()) return 0;
      lineStart = length + 1;
      ++counter;
      return -1;
    }
    while (position < length) {
      QTextCursor cursor(doc);
      cursor.setPosition(position);
      box->setTextCursor(cursor);
      if (position > 0 && text.at(position - 1) == u'\'') {
        QTextCursor fix(doc);
        fix.setPosition(position - 1);
        fix.setPosition(position, QTextCursor::KeepAnchor);
        fix.insertText(QStringLiteral("`"));
        // The copy is changed along with the document, one character for one, so the same index
        // stays valid in both.
        text[position - 1] = u'`';
      }
      // The counter must equal the 0-based number of the line being cut, because the loop ends at
      // the first character shown in another line or at a line break. An empty line thus returns
      // -1 with an empty text.
      if (lineOfPosition(doc, position) != counter || lineBreakAt(text, position) > 0) break;
      ++position;
    }
    if (position >= length) {
      line = text.mid(lineStart - 1);
      lineStart = length + 1;
      position = length;
    } else {
      line = text.mid(lineStart - 1, position - (lineStart - 1));
      const int lineBreak = lineBreakAt(text, position);
      if (lineBreak > 0) {
        position += lineBreak;
        lineStart = position + 1;
      } else {
        // The character here already belongs to the next line. lineStart keeps it, while the
        // position steps over it so that the next call starts by checking it for an apostrophe.
        lineStart = position + 1;
        position += 1;
      }
    }
    ++counter;
    return -1;
  };
  return runProcedure(QStringLiteral("Sect. RichTextBox_FrmTxt()"), body, 0);
}

void CalcLungBuff(const QString& text, QString& hex, int& mode) {
  auto body = [&] {
    long long sum = 0;
    int xorValue = 0;
    for (QChar c : text) {
      const int code = ansiCode(c);
      sum += code;
      xorValue ^= code;
    }
    if (mode == -1) {
      mode = static_cast<int>(sum);
      return;
    }
    // For "AB" the sum is 131, giving digits "83", hex "0083" and mode 2; with mode -5 the
    // exclusive-or is 3, giving "03" and mode 1. The mode is input as well as output, so it must
    // be overwritten last.
    const QString digits =
        mode == -5 ? QString::number(xorValue, 16).toUpper() : QString::number(sum, 16).toUpper();
    hex = digits.rightJustified(mode == -5 ? 2 : 4, u'0');
    mode = static_cast<int>(digits.size());
  };
  runProcedure(QStringLiteral("Sect. CalcLungBuff()"), body);
}

QString TroncaStr(const QString& text, const QString& suffix, int length) {
  if (text.size() + suffix.size() <= length) return text;
  const int keep = length - static_cast<int>(suffix.size());
  // QString::left returns the whole text for a negative count, so this case has to be stopped
  // here. The suffix is never appended: 8 characters with a suffix of 4 and length 10 give the
  // first 6.
  if (keep < 0)
    throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument"),
                       QStringLiteral("Zumel"));
  return text.left(keep);
}

QString StrFissa(const QString& text, int length) {
  if (length < 0)
    throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument"),
                       QStringLiteral("Zumel"));
  return text.left(length).leftJustified(length, u' ');
}

}  // namespace core
