// The table exchange's customer import by name against the bare finds and writes of the same
// lines: a file of 10,000 customer lines (name and town, separated) imported into a table of
// 10,000 customers whose names they all find, one transaction per line, as a ratio to one
// transaction per line that finds the customer by name with a bound statement and updates its
// town (goal: under 3x).
//
//   exchange_bench [lines]   SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                            PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "docengine/schema.h"
#include "exchange/engine.h"
#include "exchange/format.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

using namespace platform::db;

namespace {

QString nameOf(int i) { return QStringLiteral("CLIENTE %1").arg(i, 6, 10, QLatin1Char('0')); }

void runExchangeBench(const char* backend, int lines) {
  core::Session& s = core::session();
  s.PathCondivisa = QStringLiteral("C:\\VADIZA\\CONDIVISA\\");
  platform::fs::makePath(s.PathCondivisa);
  platform::ui::Dialogs::startScript();
  ConnectionPtr cn = exchange::openChoiceDatabase(QStringLiteral("CLIENTI"));
  cn->Execute(QStringLiteral("DELETE FROM tbClienti"));
  cn->BeginTrans();
  for (int i = 0; i < lines; ++i)
    cn->Execute(QStringLiteral("INSERT INTO tbClienti (NOMINATIVO) VALUES (?)"), {nameOf(i)});
  cn->CommitTrans();
  QStringList file;
  for (int i = 0; i < lines; ++i)
    file << nameOf(i) + QStringLiteral(";Milano ") + QString::number(i) + u';';
  const QString path = s.PathCondivisa + QStringLiteral("bench.txt");
  exchange::writeAnsiLines(platform::fs::nativePath(path), file);

  exchange::RunRequest request;
  request.position = 0;
  request.layout.separated = true;
  request.layout.separator = QStringLiteral(";");
  request.layout.path = path;
  exchange::LayoutField name, town;
  name.campo = QStringLiteral("NOMINATIVO");
  name.type = QStringLiteral("C");
  name.lunghezza = 255;
  town.campo = QStringLiteral("LOCALITA");
  town.type = QStringLiteral("C");
  town.lunghezza = 255;
  request.layout.fields = {name, town};

  int imported = 0;
  const Timing run = timed(
      [&] {
        exchange::RunResult r;
        exchange::importTable(request, r);
        imported = r.count;
      },
      3);
  const Timing bare = timed(
      [&] {
        for (int i = 0; i < lines; ++i) {
          cn->BeginTrans();
          QSqlQuery q = cn->exec(
              QStringLiteral("SELECT CODICE FROM tbClienti WHERE NOMINATIVO = ?"), {nameOf(i)});
          const QVariant code = q.next() ? q.value(0) : QVariant();
          q.finish();
          cn->Execute(QStringLiteral("UPDATE tbClienti SET LOCALITA = ? WHERE CODICE = ?"),
                      {QString(QStringLiteral("Roma ") + QString::number(i)), code});
          cn->CommitTrans();
        }
      },
      3);
  std::printf("%s, %d customer lines by name into %d customers (%d imported)\n", backend, lines,
              lines, imported);
  printTiming("bare finds and writes", bare);
  printTiming("table import", run);
  printRatio("ratio", bare, run, "under 3");
  cn->Close();
  platform::ui::Dialogs::stopScript();
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 10000,
      [] {
        docengine::registerSchema();
        pickers::registerNeighbourTables();
      },
      runExchangeBench);
}
