// Every report template that the program's sources hand to the report runner is shipped, in
// the Italian and in the US reports folder, and reads as a template: a name the sources build
// and the data folder lacks shows "File non trovato" to the user who asks for that print.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include "platform/report/template.h"

namespace reporttemplatestest {

// A place that builds a template's name instead of naming it: the names it can build. Their
// literal parts stand in `namesIn`; `harvest` (when set) finds the names of a table there.
struct BuiltNames {
  const char* site;     // the source that adds ".rpt" to a name it built
  const char* namesIn;  // the source that holds the names
  QStringList names;
  const char* harvest = nullptr;
  // Names built from a caption in the user's language, each in its own folder.
  QStringList italianOnly = {}, usOnly = {};
};

QStringList agentDocuments() {
  QStringList out;
  for (const char* base : {"Agenti1", "Agenti2", "Agenti3"})
    for (const char* second : {"", "1"})
      for (const char* category : {"", "C"})
        out << QString::fromLatin1(base) + QLatin1String(second) + QLatin1String(category);
  return out << QStringLiteral("AgentiPN") << QStringLiteral("AgentiPN1");
}

QStringList numbered(const QString& stem, int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << stem + QString::number(i);
  return out;
}

const QList<BuiltNames>& builtNames() {
  static const QList<BuiltNames> names{
      {"articles/frmSeekSt.cpp",
       "articles/frmSeekSt.cpp",
       {"ArticoliSitCar", "ArticoliSitCar1", "ArticoliSitCar2"}},
      {"contracts/ccprint.cpp", "contracts/ccprint.cpp",
       numbered(QStringLiteral("CContratti"), 1, 10)},
      {"contracts/mandates_run.cpp",
       "contracts/mandates_run.cpp",
       {"CCMandati", "CCChiamate", QString::fromUtf8("CCAttività")}},
      {"joborders/commprint.cpp",
       "joborders/commprint.cpp",
       {"Comm1", "Comm2", "Comm3", "Prev1", "CommLavOper", "CommLavOper1", "CommStati",
        "CommVidCompl", "CommVidCompl1", "CommPrevCons", "CommPrevCons1", "CommTestaNote",
        "CommTestaNote1", "CommOreDiff", "CommGrpMrc", "CommCateg", "CommListaAL"}},
      {"orders/ordprint.cpp",
       "orders/ordprint.cpp",
       {},
       R"re(report = \{QStringLiteral\("([^"]+)"\))re"},
      {"parties/agentlistings.cpp",
       "parties/agentlistings.cpp",
       agentDocuments() << QStringLiteral("AgentiClienti1"),
       nullptr,
       {QString::fromUtf8("AgentiClienti1° Agente"), QString::fromUtf8("AgentiClienti2° Agente")},
       {QStringLiteral("AgentiClienti1st agent"), QStringLiteral("AgentiClienti2nd agent")}},
      {"parties/counterparty_prints.cpp",
       "parties/counterparty_prints.cpp",
       {"ClientiConai", "ClientiMail", "FornitoriMail"}},
      {"parties/frmAXXX.cpp", "parties/codetables.cpp", {}, R"re(NewValue::\w+,\s*"(\w+)"\})re"},
      {"print/stampvid.cpp", "print/stampvid.cpp", {"Varie", "Varie1"}},
  };
  return names;
}

// Templates the sources name that come with an area still to be built, each with that area.
const QHash<QString, QString>& comingWithTheirArea() {
  static const QHash<QString, QString> names{};
  return names;
}

QString root() { return QStringLiteral(ZUMEL_SOURCE_DIR); }

QString read(const QString& relative) {
  QFile f(root() + QLatin1Char('/') + relative);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// The program's sources, by their path under the source folder.
QMap<QString, QString> programSources() {
  QMap<QString, QString> out;
  const QDir top(root());
  for (const QString& folder : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (folder.startsWith(QLatin1String("build")) || folder == QLatin1String("tests") ||
        folder == QLatin1String("bench") || folder == QLatin1String("data"))
      continue;
    QDirIterator it(top.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      out.insert(top.relativeFilePath(path), read(top.relativeFilePath(path)));
    }
  }
  return out;
}

struct Named {
  QString name;    // without ".rpt"
  QString where;   // the source that names it
  QString folder;  // the one reports folder that holds it; empty: both
};

QList<Named> namedTemplates(const QMap<QString, QString>& sources) {
  // A literal template name ("Clienti.rpt", "/Varie.rpt"); a pattern ("*.rpt") is none.
  static const QRegularExpression literal(QStringLiteral(R"re("/?([^"*%/\\\s(){};,+]+)\.rpt")re"));
  QList<Named> out;
  for (auto it = sources.cbegin(); it != sources.cend(); ++it)
    for (const QRegularExpressionMatch& m : literal.globalMatch(it.value()))
      out << Named{m.captured(1), it.key(), {}};
  for (const BuiltNames& b : builtNames()) {
    for (const QString& n : b.names) out << Named{n, QString::fromLatin1(b.site), {}};
    for (const QString& n : b.italianOnly)
      out << Named{n, QString::fromLatin1(b.site), QStringLiteral("STAMPE")};
    for (const QString& n : b.usOnly)
      out << Named{n, QString::fromLatin1(b.site), QStringLiteral("STAMPE-US")};
    if (b.harvest)
      for (const QRegularExpressionMatch& m :
           QRegularExpression(QString::fromLatin1(b.harvest))
               .globalMatch(sources.value(QString::fromLatin1(b.namesIn))))
        out << Named{m.captured(1), QString::fromLatin1(b.namesIn), {}};
  }
  return out;
}

// Every source that builds a name is listed with the names it builds, and every listed name
// still has its literal part where the list says: a new built name cannot slip past the test.
TEST(ReportTemplates, EveryBuiltNameIsListedWithItsSource) {
  const QMap<QString, QString> sources = programSources();
  ASSERT_FALSE(sources.isEmpty()) << root().toStdString();
  static const QRegularExpression built(QStringLiteral(
      R"re(\+\s*(QStringLiteral|QLatin1String|QString::fromUtf8)?\(?\s*"\.rpt"|"[^"\n]*%\d\.rpt")re"));
  QStringList listed;
  for (const BuiltNames& b : builtNames()) listed << QString::fromLatin1(b.site);
  for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
    const bool builds = built.match(it.value()).hasMatch();
    EXPECT_EQ(builds, listed.contains(it.key()))
        << it.key().toStdString()
        << (builds ? ": builds template names that the list does not hold"
                   : ": listed, but builds no template name");
  }
  for (const BuiltNames& b : builtNames()) {
    const QString text = sources.value(QString::fromLatin1(b.namesIn));
    ASSERT_FALSE(text.isEmpty()) << b.namesIn;
    for (const QString& n : b.names + b.italianOnly + b.usOnly) {
      bool found = false;
      for (qsizetype k = qMin<qsizetype>(n.size(), 5); k <= n.size() && !found; ++k)
        found = text.contains(QLatin1Char('"') + n.left(k));
      EXPECT_TRUE(found) << n.toStdString() << " has no literal part in " << b.namesIn;
    }
    if (b.harvest) {
      EXPECT_TRUE(QRegularExpression(QString::fromLatin1(b.harvest)).match(text).hasMatch())
          << "the names of " << b.namesIn << " are no longer where the test reads them";
    }
  }
}

TEST(ReportTemplates, EveryTemplateTheSourcesNameIsShippedInBothFolders) {
  const QList<Named> named = namedTemplates(programSources());
  ASSERT_GT(named.size(), 50);
  QStringList seen;
  for (const Named& n : named) {
    if (seen.contains(n.name)) continue;
    seen << n.name;
    const bool coming = comingWithTheirArea().contains(n.name);
    for (const char* folder : {"STAMPE", "STAMPE-US"}) {
      if (!n.folder.isEmpty() && n.folder != QLatin1String(folder)) continue;
      const QString dir = root() + QStringLiteral("/data/reports/") + QLatin1String(folder);
      QFile f(dir + QLatin1Char('/') + n.name + QStringLiteral(".rpt"));
      if (coming) {
        EXPECT_FALSE(f.exists()) << n.name.toStdString()
                                 << ".rpt is shipped: take it off the list of those to come";
        continue;
      }
      if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << n.name.toStdString() << ".rpt (named by " << n.where.toStdString()
                      << ") is not in data/reports/" << folder;
        continue;
      }
      try {
        platform::report::parseTemplate(f.readAll(), dir);
      } catch (const std::exception& e) {
        ADD_FAILURE() << folder << '/' << n.name.toStdString() << ".rpt: " << e.what();
      }
    }
  }
  for (auto it = comingWithTheirArea().cbegin(); it != comingWithTheirArea().cend(); ++it)
    EXPECT_TRUE(seen.contains(it.key())) << it.key().toStdString() << " is no longer named";
}

}  // namespace reporttemplatestest
