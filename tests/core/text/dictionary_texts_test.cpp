// The dictionary's installation data: every data file is well formed and gives each row its
// Italian and English text, and every message, named-table row, coded list and long text that
// the program's code looks up has its texts there.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <functional>

#include "core/data/schema.h"
#include "core/text/dictionary_data.h"
#include "platform/db/schema.h"
#include "tests/core/text/lookup_scan.h"

namespace {

namespace schema = platform::db::schema;

const QString kSource = QStringLiteral(ZUMEL_SOURCE_DIR);
const QString kData = kSource + QStringLiteral("/data/dictionary");

// The rows of every data file by table, as the installation loads them.
struct Dictionary {
  QHash<QString, const schema::TableDef*> tables;  // by lower-case table name
  QHash<QString, QList<QVariantList>> rows;        // by lower-case table name
  QStringList problems;

  Dictionary() {
    core::registerSchema();
    for (const schema::TableDef& t : schema::tablesOf(QStringLiteral("DIZIONARI")))
      tables.insert(t.name.toLower(), schema::find(t.name, QStringLiteral("DIZIONARI")));
    const QStringList files = QDir(kData).entryList({"*.tsv"}, QDir::Files);
    if (files.isEmpty()) problems << "no data files in " + kData;
    // A table's rows may stand in several files ("tbForm.tsv", "tbForm.contracts.tsv").
    for (const QString& file : files)
      if (!tables.contains(file.section(u'.', 0, 0).toLower()))
        problems << file + " does not name a table of the dictionary";
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
      const core::DictionaryFile f = core::readDictionaryTable(kData, *it.value());
      problems << f.problems;
      rows.insert(it.key(), f.rows);
    }
  }

  int column(const QString& table, const QString& name) const {
    const schema::TableDef* def = tables.value(table.toLower());
    if (!def) return -1;
    for (int c = 0; c < def->columns.size(); ++c)
      if (def->columns[c].name.compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
  }

  static bool hasTexts(const QVariantList& row, int italian, int english) {
    return italian >= 0 && english >= 0 && !row.value(italian).toString().trimmed().isEmpty() &&
           !row.value(english).toString().trimmed().isEmpty();
  }

  // True when a row of `table` matching `match` exists and has both texts.
  bool hasRow(const QString& table, const std::function<bool(const QVariantList&)>& match) const {
    const int it = column(table, "STRINGA1");
    const int en = column(table, "STRINGA2");
    for (const QVariantList& row : rows.value(table.toLower()))
      if (match(row) && hasTexts(row, it, en)) return true;
    return false;
  }
  bool hasNumber(const QString& table, int number) const {
    const int c = column(table, "NUMERO");
    return c >= 0 &&
           hasRow(table, [&](const QVariantList& row) { return row.value(c).toInt() == number; });
  }
  bool hasList(int category) const {
    const int c = column("tbControlli", "CATEGORIA");
    return hasRow("tbControlli",
                  [&](const QVariantList& row) { return row.value(c).toInt() == category; });
  }
};

// The program's source files: every folder of the tree except the tests, the data, the
// scripts and build folders.
QStringList sourceFiles() {
  QStringList out;
  const QStringList skip = {"tests", "data", "scripts", ".git"};
  for (const QString& folder : QDir(kSource).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (skip.contains(folder) || folder.startsWith("build") || folder.startsWith(".")) continue;
    QDirIterator it(kSource + "/" + folder, {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
  }
  return out;
}

TEST(DictionaryTexts, DataFilesAreWellFormedWithItalianAndEnglish) {
  const Dictionary d;
  QStringList problems = d.problems;
  for (auto it = d.rows.constBegin(); it != d.rows.constEnd(); ++it) {
    const int italian = d.column(it.key(), "STRINGA1");
    const int english = d.column(it.key(), "STRINGA2");
    for (int r = 0; r < it.value().size(); ++r) {
      if (!Dictionary::hasTexts(it.value()[r], italian, english))
        problems << QStringLiteral("%1 row %2 (%3) lacks its Italian or English text")
                        .arg(it.key())
                        .arg(r + 1)
                        .arg(it.value()[r].value(0).toString());
    }
  }
  EXPECT_TRUE(d.rows.contains("tbmessage"));
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// What the program looks up and the dictionary's data lack: every message, coded list and long
// text that the sources hand to a lookup (followed back from the lookup's argument, see
// lookup_scan.h), every named-table row of DizionMsgFrm, and every argument the reading
// could not follow (a number kept where the reading does not reach cannot be checked).
QStringList missingTexts(const Dictionary& d, const lookupscan::Scan& scan,
                         const QList<std::pair<QString, QString>>& namedRows) {
  QStringList problems = scan.unfollowed;
  for (QString& p : problems)
    p = QStringLiteral("the number of this lookup cannot be followed: ") + p;
  for (const lookupscan::Use& use : scan.uses) {
    bool ok = false;
    QString what;
    switch (use.kind) {
      case lookupscan::Kind::Message:
        what = QStringLiteral("message %1").arg(use.number);
        ok = use.number >= 20000   ? d.hasNumber("tbMenu", use.number - 20000)
             : use.number >= 10000 ? d.hasNumber("tbMessageStmp", use.number - 10000)
                                   : d.hasNumber("tbMessage", use.number);
        break;
      case lookupscan::Kind::List:
        what = QStringLiteral("coded list %1").arg(use.number);
        ok = d.hasList(use.number);
        break;
      case lookupscan::Kind::Memo:
        what = QStringLiteral("long text %1").arg(use.number);
        ok = d.hasNumber("tbMemo", use.number);
        break;
    }
    if (!ok)
      problems << what + QStringLiteral(" (") + use.where +
                      QStringLiteral(") has no Italian or English text");
  }
  for (const auto& [table, number] : namedRows) {
    if (!d.tables.contains(table.toLower()))
      problems << table + QStringLiteral(" is not a table of the dictionary");
    else if (!d.hasNumber(table, number.toInt()))
      problems << QStringLiteral("%1 row %2 has no Italian or English text").arg(table, number);
  }
  return problems;
}

// The rows of named tables that DizionMsgFrm reads by a literal number and table name.
QList<std::pair<QString, QString>> namedRowsUsed() {
  static const QRegularExpression named(QStringLiteral(
      "\\bDizionMsgFrm\\(\\s*(\\d+)\\s*,\\s*(?:QStringLiteral\\(|QString\\(|QLatin1String\\()?"
      "\"(\\w+)\""));
  QList<std::pair<QString, QString>> rows;
  for (const QString& path : sourceFiles()) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    for (auto m = named.globalMatch(text); m.hasNext();) {
      const auto match = m.next();
      rows << std::pair{match.captured(2), match.captured(1)};
    }
  }
  return rows;
}

// The reading of the program's sources, once for the tests that need it.
const lookupscan::Scan& programScan() {
  static const lookupscan::Scan scan = lookupscan::scanSources(kSource);
  return scan;
}

TEST(DictionaryTexts, EveryNumberTheProgramLooksUpHasItsTexts) {
  const Dictionary d;
  ASSERT_TRUE(d.problems.isEmpty()) << d.problems.join("\n").toStdString();
  const lookupscan::Scan& scan = programScan();
  EXPECT_GT(scan.uses.size(), 400);
  const QStringList problems = missingTexts(d, scan, namedRowsUsed());
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// A text taken out of the data is named: the check reads the data files, not a list of its own.
TEST(DictionaryTexts, ARemovedTextIsNamed) {
  Dictionary d;
  const auto drop = [&](const QString& table, int keyColumn, int key) {
    QList<QVariantList>& rows = d.rows[table.toLower()];
    const qsizetype before = rows.size();
    rows.erase(
        std::remove_if(rows.begin(), rows.end(),
                       [&](const QVariantList& r) { return r.value(keyColumn).toInt() == key; }),
        rows.end());
    ASSERT_LT(rows.size(), before) << table.toStdString() << " " << key;
  };
  drop("tbMessage", d.column("tbMessage", "NUMERO"), 1195);
  drop("tbControlli", d.column("tbControlli", "CATEGORIA"), 87);
  drop("tbMessageStmp", d.column("tbMessageStmp", "NUMERO"), 268);
  drop("tbMemo", d.column("tbMemo", "NUMERO"), 22);
  const QString problems = missingTexts(d, programScan(), namedRowsUsed()).join(u'\n');
  for (const char* named : {"message 1195 (print/stamprpt.cpp)", "coded list 87 (print/",
                            "message 10268 (print/stmpdoc.cpp)", "long text 22 (shell/login.cpp)"})
    EXPECT_TRUE(problems.contains(QLatin1String(named))) << named << "\n" << problems.toStdString();
}

// The reading follows a number from the lookup back to where the code writes it.
TEST(DictionaryTexts, TheReadingFollowsNumbersToWhereTheyAreWritten) {
  struct Case {
    const char* name;
    QList<std::pair<QString, QString>> files;
    QList<int> numbers;  // messages found, in any order
  };
  const Case cases[] = {
      {"literal and conditional",
       {{"a.cpp",
         "void f(bool b) { DizionMsg(b ? 11 : 12); DizionMsg(13); "
         "DizionMsg(x == 4 ? 14 : 15); }"}},
       {11, 12, 13, 14, 15}},
      {"comments and strings are not code",
       {{"a.cpp",
         "// DizionMsg(21)\n/* DizionMsg(22) */ QString s = \"DizionMsg(23)\"; DizionMsg(24);"}},
       {24}},
      {"named constant of another file",
       {{"k.h", "inline constexpr int kMsgNone = 31;"},
        {"a.cpp", "#include \"k.h\"\nvoid f() { DizionMsg(kMsgNone); }"}},
       {31}},
      {"local value and literal lists",
       {{"a.cpp",
         "void f(int m) { int q = m > 0 ? 41 : 42; DizionMsg(q); "
         "const int caps[] = {43, 44}; DizionMsg(caps[1]); "
         "for (int n : {45, 46}) DizionMsg(n); }"}},
       {41, 42, 43, 44, 45, 46}},
      {"parameter of a helper and of a lambda",
       {{"a.cpp",
         "void info(int message, int style) { box(DizionMsg(message), style); }\n"
         "void g() { info(51, 0); auto ask = [&](int number) -> bool { return "
         "DizionMsg(number).isEmpty(); }; ask(52); info(53, 1); }"}},
       {51, 52, 53}},
      {"function of a header called elsewhere",
       {{"h.h", "int check(QWidget* w, int msgNumber);"},
        {"h.cpp", "int check(QWidget* w, int msgNumber) { return DizionMsg(msgNumber).size(); }"},
        {"b.cpp", "#include \"h.h\"\nvoid g() { check(nullptr, 61); }"}},
       {61}},
      {"member assigned and aggregate tables",
       {{"s.h", "struct Row { const char* tag; int caption; bool on; };"},
        {"a.cpp",
         "#include \"s.h\"\nconst Row rows[] = {{\"Zone\", 71, true}, {\"Banche\", 72, false}};\n"
         "void f(const Row& r) { DizionMsg(r.caption); }"},
        {"b.cpp", "#include \"s.h\"\nvoid g() { Row r; r.caption = 73; }"}},
       {71, 72, 73}},
  };
  for (const Case& c : cases) {
    const lookupscan::Scan scan = lookupscan::scanTexts(c.files);
    QList<int> found;
    for (const lookupscan::Use& u : scan.uses) found << u.number;
    std::sort(found.begin(), found.end());
    QList<int> expected = c.numbers;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << c.name;
    EXPECT_TRUE(scan.unfollowed.isEmpty())
        << c.name << ": " << scan.unfollowed.join(u'|').toStdString();
  }
  // A number kept where the reading does not reach is named, not passed over.
  const lookupscan::Scan lost =
      lookupscan::scanTexts({{"a.cpp", "void f() { DizionMsg(table()[2]); DizionMsg(pick); }"}});
  EXPECT_EQ(lost.unfollowed.size(), 1) << lost.unfollowed.join(u'|').toStdString();
}

// The lists whose texts every installation needs even before code names them literally:
// the weekday and month names of MonthDayName.
TEST(DictionaryTexts, WeekdayAndMonthListsAreComplete) {
  const Dictionary d;
  const int cat = d.column("tbControlli", "CATEGORIA");
  const int rif1 = d.column("tbControlli", "RIF1");
  for (const auto& [category, count] : {std::pair{94, 7}, std::pair{95, 12}}) {
    for (int code = 1; code <= count; ++code) {
      EXPECT_TRUE(d.hasRow("tbControlli",
                           [&](const QVariantList& row) {
                             return row.value(cat).toInt() == category &&
                                    row.value(rif1).toInt() == code;
                           }))
          << "list " << category << " code " << code;
    }
  }
}

}  // namespace
