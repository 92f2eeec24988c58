// Every message number that the core and the pickers look up by a literal number has its
// Italian and English text in the dictionary's installation data.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Comes from the build as a string literal. The dictionary file, the scanned folders and the
// relative paths in the messages are all resolved from it.
const QString kSource = QStringLiteral(ZUMEL_SOURCE_DIR);

struct Texts {
  QString italian;
  QString english;
};

// Defects are appended to problems instead of ending the read, so one run lists them all. If the
// file cannot be opened the result is empty, and each number used is then reported as well.
QHash<int, Texts> dictionaryRows(QStringList* problems) {
  QHash<int, Texts> rows;
  QFile f(kSource + "/data/dictionary/tbMessage.tsv");
  if (!f.open(QIODevice::ReadOnly)) {
    problems->append("cannot read " + f.fileName());
    return rows;
  }
  int lineNo = 0;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    // Counted before comments and blank lines are skipped, so the number matches the line in the
    // file.
    ++lineNo;
    QString line = QString::fromUtf8(raw);
    // With CRLF line ends the split leaves a \r on the last column.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList cols = line.split(QLatin1Char('\t'));
    bool ok = false;
    const int number = cols.value(0).toInt(&ok);
    // Three to five columns are the number, the two texts tested here and up to two more. This
    // check guarantees that cols[1] and cols[2] exist.
    if (!ok || cols.size() < 3 || cols.size() > 5) {
      problems->append(QStringLiteral("line %1 is not NUMERO, STRINGA1 .. STRINGA4").arg(lineNo));
      continue;
    }
    // A repeated number is reported, then its later row replaces the earlier one.
    if (rows.contains(number)) problems->append(QStringLiteral("message %1 twice").arg(number));
    rows.insert(number, Texts{cols[1], cols[2]});
  }
  return rows;
}

TEST(DictionaryTexts, EveryNumberUsedHasItsTexts) {
  QStringList problems;
  const QHash<int, Texts> rows = dictionaryRows(&problems);
  // Only a call whose sole argument is a decimal literal matches; one that passes a variable is
  // not counted.
  static const QRegularExpression call(QStringLiteral("DizionMsg\\(\\s*(\\d+)\\s*\\)"));
  int calls = 0;
  for (const char* folder : {"core", "pickers"}) {
    QDirIterator it(kSource + "/" + folder, {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
      const QString text = QString::fromUtf8(f.readAll());
      for (auto m = call.globalMatch(text); m.hasNext();) {
        const int number = m.next().captured(1).toInt();
        ++calls;
        const auto row = rows.constFind(number);
        if (row == rows.constEnd() || row->italian.trimmed().isEmpty() ||
            row->english.trimmed().isEmpty())
          problems.append(QStringLiteral("message %1 (%2) has no Italian or English text")
                              .arg(number)
                              .arg(QDir(kSource).relativeFilePath(f.fileName())));
      }
    }
  }
  // Without this, a renamed function or an empty folder would match nothing and the test would
  // pass.
  EXPECT_GT(calls, 0);
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

}  // namespace
