#pragma once
// The printed words of a PDF written by the PDF writer, page by page and line by line: a
// module line is 240 twips (12 points), so a word's line is its top in points / 12; the words
// of a line are joined left to right with blanks.

#include <poppler-qt6.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace printtest {

using PageLines = QMap<int, QString>;

// The pages of the PDF at `path`; none when it cannot be read.
inline QList<PageLines> pdfPageLines(const QString& path) {
  QList<PageLines> out;
  std::unique_ptr<Poppler::Document> d = Poppler::Document::load(path);
  if (!d) return out;
  for (int p = 0; p < d->numPages(); ++p) {
    QMap<int, QList<std::pair<double, QString>>> words;
    for (const std::unique_ptr<Poppler::TextBox>& box : d->page(p)->textList())
      words[int(std::lround(box->boundingBox().top() / 12.0))].append(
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

}  // namespace printtest
