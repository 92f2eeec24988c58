/*
 * Runs a statement by one of two paths, picked from its text alone: one that gives rows opens a
 * recordset, any other goes to the connection's Execute for its count. The command's own time-out
 * is lent to the connection for the call and taken back on every way out, exceptions included.
 */
#include "platform/db/command.h"

#include <QRegularExpression>

namespace platform::db {

namespace {

// Whether a statement gives rows back: queries, a bare table name, or a change with
// RETURNING (outside literals).
bool returnsRows(const QString& text) {
  static const QRegularExpression firstWord(
      QStringLiteral("^\\s*\\(*\\s*([A-Za-z_][A-Za-z0-9_]*)"));
  static const QRegularExpression bareName(
      QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?\\s*$"));
  if (bareName.match(text).hasMatch()) return true;
  const auto m = firstWord.match(text);
  if (!m.hasMatch()) return false;
  const QString w = m.captured(1).toUpper();
  if (w == QLatin1String("SELECT") || w == QLatin1String("WITH") || w == QLatin1String("VALUES") ||
      w == QLatin1String("PRAGMA") || w == QLatin1String("SHOW") || w == QLatin1String("EXPLAIN") ||
      w == QLatin1String("TABLE"))
    return true;
  // RETURNING outside quotes.
  QString plain;
  plain.reserve(text.size());
  QChar quote;
  for (QChar c : text) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
      // The blank keeps the words on either side of a literal apart. A doubled quote closes and
      // reopens the literal, so none of its text gets through.
      plain += QLatin1Char(' ');
      continue;
    }
    plain += c;
  }
  static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
  return returning.match(plain).hasMatch();
}

}  // namespace

void Command::setActiveConnection(const QString& connectionString) {
  // While conn_ holds it, the pool sees a second user and gives the connection to nobody else.
  conn_ = Connection::pooled(connectionString);
}

Recordset::Ptr Command::Execute(long* recordsAffected) {
  if (!conn_ || !conn_->isOpen())
    throw DbError(DbErrorKind::Other, err::ObjectClosed,
                  QStringLiteral("Operation is not allowed when the object is closed."),
                  QStringLiteral("Command"));
  const int previous = conn_->CommandTimeout();
  const bool ownTimeout = timeout_ >= 0 && timeout_ != previous;
  if (ownTimeout) conn_->setCommandTimeout(timeout_);
  struct Restore {
    Connection* c;
    int t;
    bool on;
    ~Restore() {
      // An exception leaving a destructor while another is under way would end the program, so a
      // failed restore is dropped.
      if (on && c->isOpen()) {
        try {
          c->setCommandTimeout(t);
        } catch (...) {
        }
      }
    }
  } restore{conn_.get(), previous, ownTimeout};

  if (returnsRows(text_)) {
    Recordset::Ptr rs = Recordset::create();
    rs->Open(text_, conn_, adOpenKeyset, adLockOptimistic, params_);
    // No count is known for a recordset, hence -1.
    if (recordsAffected) *recordsAffected = -1;
    return rs;
  }
  const long n = conn_->Execute(text_, params_);
  if (recordsAffected) *recordsAffected = n;
  return nullptr;
}

}  // namespace platform::db
