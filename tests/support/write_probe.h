#pragma once
// Another workstation's writer of one SQLite catalog file, which never waits: while it runs,
// every turn of the event loop tries to take the file's write lock and gives it back, and
// counts the turns the lock was held by someone else.

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTimer>

namespace testsupport {

class WriteProbe {
 public:
  // `file`: the native path of the catalog file; `name`: a connection name of its own.
  WriteProbe(const QString& file, const QString& name) : name_(name) {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(file);
    opened_ = db_.open();
    if (opened_) QSqlQuery(db_).exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QSqlQuery q(db_);
      ++tries;
      if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        ++refused;
      else
        q.exec(QStringLiteral("ROLLBACK"));
    });
  }
  ~WriteProbe() {
    timer_.stop();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
  }
  WriteProbe(const WriteProbe&) = delete;
  WriteProbe& operator=(const WriteProbe&) = delete;

  bool opened() const { return opened_; }
  void start() { timer_.start(); }
  void stop() { timer_.stop(); }

  int tries = 0;
  int refused = 0;

 private:
  QString name_;
  QSqlDatabase db_;
  bool opened_ = false;
  QTimer timer_;
};

}  // namespace testsupport
