#pragma once
// The printed words of a PDF written by the PDF writer, page by page and line by line: a
// module line is 240 twips (12 points), so a word's line is its top in points from the top of
// the printable area / 12; the words of a line are joined left to right with blanks.

#include <poppler-qt6.h>

#include <QList>
#include <QMap>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/print/printer.h"
#include "tests/support/waits.h"

namespace printtest {

// Where the PDF writer's printable area begins, in points from the page's left and top edges.
inline constexpr double kPrintableOriginPt = platform::print::kPdfMarginMm * 72 / 25.4;

using PageLines = QMap<int, QString>;

// The pages of the PDF at `path`; none when it cannot be read.
inline QList<PageLines> pdfPageLines(const QString& path) {
  QList<PageLines> out;
  std::unique_ptr<Poppler::Document> d = Poppler::Document::load(path);
  if (!d) return out;
  for (int p = 0; p < d->numPages(); ++p) {
    QMap<int, QList<std::pair<double, QString>>> words;
    for (const std::unique_ptr<Poppler::TextBox>& box : d->page(p)->textList())
      words[int(std::lround((box->boundingBox().top() - kPrintableOriginPt) / 12.0))].append(
          {box->boundingBox().left(), box->text()});
    PageLines lines;
    for (auto it = words.begin(); it != words.end(); ++it) {
      std::sort(it->begin(), it->end());
      QStringList texts;
      for (const auto& w : *it) texts << w.second;
      lines[it.key()] = texts.join(QLatin1Char(' '));
    }
    out << lines;
  }
  return out;
}

// A word of a PDF as `pdftotext -bbox` reads it: its page, its box in points from the page's
// top left corner, and the page's size.
struct BoxedWord {
  int page = 0;
  QString text;
  QRectF box;
  QSizeF pageSize;
};

inline QList<BoxedWord> pdfBoxedWords(const QString& path) {
  QList<BoxedWord> out;
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  if (!p.waitForFinished(testsupport::kChildWaitMs)) {
    p.kill();
    p.waitForFinished(testsupport::kChildWaitMs);
    return out;
  }
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression tag(QStringLiteral(
      R"re(<page width="([0-9.]+)" height="([0-9.]+)">|<word xMin="([0-9.]+)" yMin="([0-9.]+)" )re"
      R"re(xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"));
  int page = -1;
  QSizeF size;
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!m.captured(1).isEmpty()) {
      ++page;
      size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
      continue;
    }
    out << BoxedWord{page, m.captured(7),
                     QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                            QPointF(m.captured(5).toDouble(), m.captured(6).toDouble())),
                     size};
  }
  return out;
}

// The words of `path` closer than `mm` millimetres to an edge of their page, as "text@page".
inline QStringList wordsNearTheEdge(const QString& path, double mm) {
  const double limit = mm * 72 / 25.4;
  QStringList out;
  for (const BoxedWord& w : pdfBoxedWords(path))
    if (w.box.left() < limit || w.box.top() < limit || w.box.right() > w.pageSize.width() - limit ||
        w.box.bottom() > w.pageSize.height() - limit)
      out << w.text + u'@' + QString::number(w.page);
  return out;
}

}  // namespace printtest
