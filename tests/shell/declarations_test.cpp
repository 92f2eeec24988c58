// The program's registration declares each table once, and declares every table that the
// program's statements name: a table only a test declares would be missing from a real
// installation, and a table declared twice would take its columns from whichever subsystem
// registered last.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <iterator>
#include <source_location>
#include <stdexcept>

#include "platform/db/schema.h"
#include "shell/modules.h"

namespace {

namespace schema = platform::db::schema;

// The folders of the program's libraries, whose statements name the tables.
const char* const kProgramFolders[] = {"platform", "core",       "docengine", "pickers", "office",
                                       "print",    "docdialogs", "parties",   "shell"};

// Names the scan finds after FROM, JOIN, INTO, UPDATE or TABLE that are not tables of the
// program, each with the reason. None today: every name the statements use is a table.
const QHash<QString, QString>& notTables() {
  static const QHash<QString, QString> names;
  return names;
}

struct Mention {
  QString catalog;  // "ARTICOLI" in "ARTICOLI.tbArticoli", empty when the text names none
  QString name;
  bool open = false;  // a suffix (year, deposit, book) is concatenated to the name
  QString where;      // file:line
};

struct Literal {
  int line = 0;  // where it starts
  QString body;
  bool continued = false;  // a concatenation continues it (`"... FROM tbComm" + yy`)
};

// Whether the source continues the literal that ends before `at` with a concatenation.
bool continuedAt(const QString& text, qsizetype at) {
  while (at < text.size() && (text.at(at).isSpace() || text.at(at) == u')')) ++at;
  return at < text.size() && (text.at(at) == u'+' || text.at(at) == u'%');
}

// The string literals of a C++ source (raw ones too); comments are skipped.
QList<Literal> literalsOf(const QString& text) {
  QList<Literal> out;
  int line = 1;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == u'\n') {
      ++line;
    } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'/') {
      while (i < n && text.at(i) != u'\n') ++i;
      --i;
    } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
      const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
      const qsizetype stop = end < 0 ? n : end + 2;
      line += static_cast<int>(text.mid(i, stop - i).count(u'\n'));
      i = stop - 1;
    } else if (c == u'\'') {
      // A character literal: skip it so that '"' opens nothing.
      ++i;
      while (i < n && text.at(i) != u'\'') i += text.at(i) == u'\\' ? 2 : 1;
    } else if (c == u'R' && i + 1 < n && text.at(i + 1) == u'"') {
      const qsizetype open = text.indexOf(u'(', i + 2);
      const QString close = u')' + text.mid(i + 2, open - i - 2) + u'"';
      const qsizetype end = text.indexOf(close, open);
      const QString body = text.mid(open + 1, end - open - 1);
      out.append({line, body, continuedAt(text, end + close.size())});
      line += static_cast<int>(body.count(u'\n'));
      i = end + close.size() - 1;
    } else if (c == u'"') {
      QString body;
      const int start = line;
      for (++i; i < n && text.at(i) != u'"'; ++i) {
        if (text.at(i) == u'\\' && i + 1 < n) {
          body += text.at(i + 1) == u'n' ? QChar(u' ') : text.at(i + 1);
          ++i;
        } else {
          body += text.at(i);
        }
      }
      out.append({start, body, continuedAt(text, i + 1)});
    }
  }
  return out;
}

QList<Mention> mentionsIn(const QString& file, const QString& relative) {
  static const QRegularExpression sqlName(
      QStringLiteral("\\b(?:FROM|JOIN|INTO|UPDATE|TABLE)\\s+(?:IF\\s+(?:NOT\\s+)?EXISTS\\s+)?"
                     "(?:\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?\\.)?\\[?(tb[A-Za-z0-9_]*)\\]?"),
      QRegularExpression::CaseInsensitiveOption);
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QList<Mention> out;
  for (const Literal& literal : literalsOf(QString::fromUtf8(f.readAll()))) {
    for (const QRegularExpressionMatch& m : sqlName.globalMatch(literal.body)) {
      Mention mention;
      mention.catalog = m.captured(1);
      mention.name = m.captured(2);
      mention.open = literal.continued && m.capturedEnd(2) == literal.body.size();
      mention.where = relative + u':' + QString::number(literal.line);
      out.append(mention);
    }
  }
  return out;
}

QList<Mention> programMentions() {
  const QString root = QStringLiteral(ZUMEL_SOURCE_DIR);
  QList<Mention> out;
  for (const char* folder : kProgramFolders) {
    QDirIterator it(root + u'/' + QLatin1String(folder),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      out << mentionsIn(file, file.mid(root.size() + 1));
    }
  }
  return out;
}

// The declarations a text names: the table itself; for a name a suffix follows, the families
// of tables whose fixed part begins with it ("tbComm" + year) and the longer names that begin
// with it ("tbSedi" + side), or the table itself when there are none.
QList<schema::TableDef> declarationsNamed(const Mention& m,
                                          const QList<schema::TableDef>& declared) {
  const QString family = schema::isCatalogName(m.catalog) ? m.catalog : QString();
  const schema::TableDef* itself = schema::find(m.name, family);
  QList<schema::TableDef> out;
  if (m.open) {
    for (const schema::TableDef& t : declared) {
      if (!family.isEmpty() && t.family != schema::familyOf(family)) continue;
      const QString fixed = t.name.left(t.name.indexOf(QLatin1String("{suffix}")));
      const bool longer =
          t.isPattern() ? fixed.size() >= m.name.size() : fixed.size() > m.name.size();
      if (longer && fixed.startsWith(m.name, Qt::CaseInsensitive)) out << t;
    }
  }
  if (out.isEmpty() && itself) out << *itself;
  return out;
}

// The place of a source in the build order (platform first, the shell last).
int layerOf(const QString& file) {
  for (int i = 0; i < static_cast<int>(std::size(kProgramFolders)); ++i)
    if (file.startsWith(QLatin1String(kProgramFolders[i]) + u'/')) return i;
  return -1;
}

class ProgramDeclarations : public ::testing::Test {
 protected:
  void SetUp() override {
    schema::clearForTests();
    ASSERT_NO_THROW(shell::registerModules());
  }
};

TEST_F(ProgramDeclarations, EachTableIsDeclaredOnce) {
  // A registration run again (each test fixture does) declares nothing twice.
  EXPECT_NO_THROW(shell::registerModules());
  QHash<QString, QString> seen;
  for (const schema::TableDef& t : schema::declaredTables()) {
    const QString key = t.family + u'.' + t.name.toLower();
    EXPECT_FALSE(seen.contains(key)) << key.toStdString();
    seen.insert(key, t.name);
  }
  EXPECT_GT(seen.size(), 100);
}

// Each stored secret names a declared table and column, so that a renamed one cannot leave a
// secret readable; and every declared column that stores a password is one.
TEST_F(ProgramDeclarations, TheSecretsAreDeclaredColumnsAndEveryPasswordColumnIsOne) {
  const auto name = [](const QString& family, const QString& table, const QString& column) {
    return QString(family + u'.' + table + u'.' + column).toStdString();
  };
  const QList<schema::Secret> secrets = schema::secretsOf();
  EXPECT_FALSE(secrets.isEmpty());
  for (const schema::Secret& s : secrets) {
    SCOPED_TRACE(name(s.family, s.table, s.column));
    const schema::TableDef* t = schema::find(s.table, s.family);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->family, s.family);
    if (s.column.isEmpty()) continue;
    bool declared = false;
    for (const schema::Column& c : t->columns)
      declared = declared || c.name.compare(s.column, Qt::CaseInsensitive) == 0;
    EXPECT_TRUE(declared);
  }
  for (const schema::TableDef& t : schema::declaredTables()) {
    for (const schema::Column& c : t.columns) {
      if (c.name.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0 ||
          c.name.compare(QLatin1String("INTERPASS"), Qt::CaseInsensitive) == 0) {
        EXPECT_TRUE(schema::isSecret(t.family, t.name, c.name)) << name(t.family, t.name, c.name);
      }
    }
  }
}

TEST_F(ProgramDeclarations, ASecondDeclarationElsewhereNamesBothPlaces) {
  const schema::TableDef* declared = schema::find(QStringLiteral("tbEmailC"), "CLIENTI");
  ASSERT_NE(declared, nullptr);
  schema::TableDef again = *declared;
  again.declaredAt = std::source_location();
  const std::string first = schema::declaredAt(QStringLiteral("tbEmailC"), "CLIENTI").toStdString();
  EXPECT_EQ(first.rfind("pickers/", 0), 0u) << first;
  try {
    schema::declare(again);
    ADD_FAILURE() << "a second declaration of tbEmailC was accepted";
  } catch (const std::logic_error& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("CLIENTI.tbEmailC"), std::string::npos) << text;
    EXPECT_NE(text.find(first), std::string::npos) << text;
    EXPECT_NE(text.find("tests/shell/declarations_test.cpp:"), std::string::npos) << text;
  }
  // The declaration in force is still the first one.
  EXPECT_EQ(schema::declaredAt(QStringLiteral("tbEmailC"), "CLIENTI").toStdString(), first);
}

TEST_F(ProgramDeclarations, EveryTableTheStatementsNameIsDeclared) {
  const QList<Mention> mentions = programMentions();
  ASSERT_GT(mentions.size(), 100) << "the scan found the program's statements";
  const QList<schema::TableDef> declared = schema::declaredTables();
  QSet<QString> reported;
  for (const Mention& m : mentions) {
    if (notTables().contains(m.name) || !declarationsNamed(m, declared).isEmpty()) continue;
    if (reported.contains(m.name.toLower())) continue;
    reported.insert(m.name.toLower());
    ADD_FAILURE() << m.where.toStdString() << ": " << m.name.toStdString()
                  << (m.open ? " + suffix" : "") << " is not declared";
  }
  // Each entry of the list is still named somewhere: a name no statement uses any more goes.
  for (auto it = notTables().begin(); it != notTables().end(); ++it)
    EXPECT_TRUE(std::any_of(mentions.begin(), mentions.end(), [&](const Mention& m) {
      return m.name == it.key();
    })) << it.key().toStdString();
}

// A table is declared by the lowest subsystem whose statements name it, so that every
// subsystem that reads it finds it declared without registering the ones above it.
TEST_F(ProgramDeclarations, EachTableIsDeclaredByTheLowestSubsystemThatNamesIt) {
  const QList<schema::TableDef> declared = schema::declaredTables();
  QHash<QString, Mention> lowest;  // family.name -> the lowest mention
  for (const Mention& m : programMentions())
    for (const schema::TableDef& t : declarationsNamed(m, declared)) {
      const QString key = t.family + u'.' + t.name;
      if (!lowest.contains(key) || layerOf(m.where) < layerOf(lowest[key].where))
        lowest.insert(key, m);
    }
  for (auto it = lowest.begin(); it != lowest.end(); ++it) {
    const qsizetype dot = it.key().indexOf(u'.');
    const QString place = schema::declaredAt(it.key().mid(dot + 1), it.key().left(dot));
    EXPECT_LE(layerOf(place), layerOf(it->where))
        << it.key().toStdString() << " is declared at " << place.toStdString() << " but "
        << it->where.toStdString() << " names it";
  }
}

// The scan itself on a small text: names in literals after the keywords, with catalogs and
// open ends; comments and names outside SQL texts are not mentions.
TEST(ProgramDeclarationsScan, FindsTheNamesOfSqlTexts) {
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  file.write(
      "// SELECT * FROM tbComment\n"
      "auto a = QStringLiteral(\"SELECT A FROM tbOne INNER JOIN ARTICOLI.tbTwo ON x\");\n"
      "auto b = \"DELETE FROM tbYear\" + yy;  /* UPDATE tbHidden */\n"
      "auto e = QStringLiteral(\"SELECT * FROM tbWhole\");\n"
      "auto c = QStringLiteral(\"tbNotSql\"); char q = '\"';\n"
      "auto d = R\"(INSERT INTO [tbRaw] (A) VALUES (1))\";\n");
  file.close();
  QStringList found;
  for (const Mention& m : mentionsIn(file.fileName(), QStringLiteral("x.cpp")))
    found << m.where + u' ' + (m.catalog.isEmpty() ? QString() : m.catalog + u'.') + m.name +
                 (m.open ? QStringLiteral("+") : QString());
  EXPECT_EQ(found, QStringList({"x.cpp:2 tbOne", "x.cpp:2 ARTICOLI.tbTwo", "x.cpp:3 tbYear+",
                                "x.cpp:4 tbWhole", "x.cpp:6 tbRaw"}));
}

}  // namespace
