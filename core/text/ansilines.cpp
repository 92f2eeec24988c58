#include "core/text/ansilines.h"

#include <QFile>
#include <QStringDecoder>

#include "core/text/errbox.h"

namespace core {

QStringList readAnsiLines(const QString& nativePath) {
  QFile f(nativePath);
  if (!f.open(QIODevice::ReadOnly))
    throw RuntimeError(53, QStringLiteral("File not found: ") + nativePath);
  QStringDecoder ansi("windows-1252");
  const QString all = ansi(f.readAll());
  QStringList lines = all.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return lines;
}

}  // namespace core
