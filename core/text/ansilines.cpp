#include "core/text/ansilines.h"

#include <QFile>
#include <QStringDecoder>

#include "core/text/errbox.h"

namespace core {

QStringList readAnsiLines(const QString& nativePath) {
  QFile f(nativePath);
  if (!f.open(QIODevice::ReadOnly))
    throw RuntimeError(53, QStringLiteral("File not found: ") + nativePath);
  QByteArray bytes = f.readAll();
  // A file saved as UTF-8 by an editor that marks it: the mark is no text of the first line,
  // and the rest is read as UTF-8 (read as Windows-1252 it would garble the first field).
  static const QByteArray utf8Mark("\xEF\xBB\xBF");
  QString all;
  if (bytes.startsWith(utf8Mark)) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    all = utf8(bytes.mid(utf8Mark.size()));
  } else {
    QStringDecoder ansi("windows-1252");
    all = ansi(bytes);
  }
  QStringList lines = all.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return lines;
}

}  // namespace core
