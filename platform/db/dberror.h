#pragma once
// Errors of the database layer: the provider's error list and the exception that carries
// the designed error numbers to the procedures' handlers.

#include <QList>
#include <QString>
#include <QVariant>
#include <exception>
#include <string>

namespace platform::db {

// Designed error numbers (32-bit, as the procedures compare and show them).
namespace err {
constexpr int NetworkFailure =
    int(0x80004005);  // server unreachable, connection lost, file unreachable
constexpr int LoginFailed = int(0x80040E4D);
constexpr int Timeout = int(0x80040E31);
constexpr int CommandError = int(0x80040E14);  // error in the command text
constexpr int Integrity = int(0x80040E2F);     // constraint violated (unique key, not null)
constexpr int InvalidBookmark = int(0x80040E0E);
// Any other failure of the provider. Kept apart from NetworkFailure so that only a lost
// server or file is retried by the openers.
constexpr int ProviderFailure = int(0x80040E21);
constexpr int RecordGone = 3021;          // no current record, or the record was deleted
constexpr int ItemNotFound = 3265;        // no field of that name
constexpr int NotUpdatable = 3251;        // the recordset does not allow that operation
constexpr int ObjectClosed = 3704;        // operation on a closed object
constexpr int LockConflictNative = 1222;  // native error of a refused lock
}  // namespace err

enum class DbErrorKind {
  None,
  NetworkFailure,
  LoginFailed,
  Timeout,
  CommandError,
  LockConflict,
  RecordGone,
  ItemNotFound,
  NotUpdatable,
  Integrity,
  Other,
};

// One entry of a connection's provider-error list.
struct ProviderError {
  int Number = 0;
  QString Description;
  QString Source;
  QString SQLState;
  int NativeError = 0;
  QString HelpFile;
  int HelpContext = 0;
};
using ProviderErrors = QList<ProviderError>;

// Thrown by every operation of the database layer that fails.
class DbError : public std::exception {
 public:
  DbError() = default;
  DbError(DbErrorKind kind, int number, QString description, QString source = QString(),
          QString sqlState = QString(), int nativeError = 0);

  DbErrorKind kind() const { return kind_; }
  int number() const { return number_; }
  const QString& description() const { return description_; }
  const QString& source() const { return source_; }
  const QString& sqlState() const { return sqlState_; }
  int nativeError() const { return nativeError_; }
  ProviderError toProviderError() const;
  const char* what() const noexcept override { return what_.c_str(); }

  // The designed number for a kind (NetworkFailure -> 0x80004005 ...).
  static int numberFor(DbErrorKind kind);
  // Shorthands for the layer's own errors (not from a backend).
  static DbError recordGone(const QString& source);
  static DbError itemNotFound(const QString& name, const QString& source);
  static DbError notUpdatable(const QString& why, const QString& source);
  // A text value holding the NUL character (`what` names the field or parameter).
  static DbError nulInText(const QString& what, const QString& source);

 private:
  DbErrorKind kind_ = DbErrorKind::None;
  int number_ = 0;
  QString description_, source_, sqlState_;
  int nativeError_ = 0;
  std::string what_;
};

// Throws DbError::nulInText when `v` is a text that holds the NUL character: SQLite would
// store it and then compare the text only up to it, PostgreSQL refuses it, so no value
// carries one into a database, alike on both. Bytes may hold any value.
// A statement that only reads says so instead: nothing can be found with such a value.
void refuseNulText(const QVariant& v, const QString& what, const QString& source,
                   bool reading = false);

}  // namespace platform::db
