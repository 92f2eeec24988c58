#pragma once
// A command: statement text with positional parameters, executed on a connection.

#include <QString>
#include <QVariantList>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace platform::db {

class Command {
 public:
  Command() = default;
  Command(Connection::Ptr connection, QString text)
      : conn_(std::move(connection)), text_(std::move(text)) {}

  Connection::Ptr ActiveConnection() const { return conn_; }
  void setActiveConnection(Connection::Ptr c) { conn_ = std::move(c); }
  void setActiveConnection(const QString& connectionString);
  QString CommandText() const { return text_; }
  void setCommandText(const QString& t) { text_ = t; }
  int CommandTimeout() const { return timeout_; }
  void setCommandTimeout(int seconds) { timeout_ = seconds; }
  void appendParameter(const QVariant& v) { params_.append(v); }
  QVariantList& Parameters() { return params_; }

  // Runs the statement. A statement that returns rows gives an open recordset (read-only
  // when it is not over one table); others give nullptr. recordsAffected gets the count.
  Recordset::Ptr Execute(long* recordsAffected = nullptr);

 private:
  Connection::Ptr conn_;
  QString text_;
  QVariantList params_;
  int timeout_ = -1;  // -1: the connection's command time-out
};

}  // namespace platform::db
