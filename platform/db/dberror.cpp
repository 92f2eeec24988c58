/*
 * Builds the database layer's exception: a kind, a number, texts and the native details, plus a
 * ready message for what(). Callers either construct one directly or use the factories below,
 * which pair a kind with its number and a fixed text. refuseNulText() is the check that throws for
 * texts holding a NUL character.
 */
#include "platform/db/dberror.h"

namespace platform::db {

DbError::DbError(DbErrorKind kind, int number, QString description, QString source,
                 QString sqlState, int nativeError)
    : kind_(kind),
      number_(number),
      description_(std::move(description)),
      source_(std::move(source)),
      sqlState_(std::move(sqlState)),
      nativeError_(nativeError) {
  // Reads the members, because the parameters have been moved from by now. With source "Recordset"
  // and description "Locked" the message becomes "Recordset: Locked"; without a source it is the
  // description alone.
  what_ = description_.toStdString();
  if (!source_.isEmpty()) what_ = source_.toStdString() + ": " + what_;
}

ProviderError DbError::toProviderError() const {
  ProviderError e;
  e.Number = number_;
  e.Description = description_;
  e.Source = source_;
  e.SQLState = sqlState_;
  e.NativeError = nativeError_;
  return e;
}

// Gives the usual number of a kind. The constructor does not apply it, so an error may carry a
// more specific number, as malformed criteria do with kind Other and 3001.
int DbError::numberFor(DbErrorKind kind) {
  switch (kind) {
    case DbErrorKind::None:
      return 0;
    case DbErrorKind::NetworkFailure:
      return err::NetworkFailure;
    case DbErrorKind::LoginFailed:
      return err::LoginFailed;
    case DbErrorKind::Timeout:
      return err::Timeout;
    case DbErrorKind::CommandError:
      return err::CommandError;
    // A refused lock is a lock request that timed out (its native error tells it apart).
    case DbErrorKind::LockConflict:
      // Timeout and LockConflict share this number, so code that must tell them apart has to look
      // at the kind or the native error.
      return err::Timeout;
    case DbErrorKind::RecordGone:
      return err::RecordGone;
    case DbErrorKind::ItemNotFound:
      return err::ItemNotFound;
    case DbErrorKind::NotUpdatable:
      return err::NotUpdatable;
    case DbErrorKind::Integrity:
      return err::Integrity;
    case DbErrorKind::Other:
      return err::ProviderFailure;
  }
  // Reached only by a value outside the enumerators listed; there is no default label, so
  // compilers can warn when a new kind is left out.
  return 0;
}

DbError DbError::recordGone(const QString& source) {
  return DbError(DbErrorKind::RecordGone, err::RecordGone,
                 QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                "deleted. Requested operation requires a current record."),
                 source);
}

DbError DbError::itemNotFound(const QString& name, const QString& source) {
  return DbError(DbErrorKind::ItemNotFound, err::ItemNotFound,
                 QStringLiteral("Item cannot be found in the collection corresponding to the "
                                "requested name or ordinal: %1")
                     .arg(name),
                 source);
}

DbError DbError::notUpdatable(const QString& why, const QString& source) {
  QString text = QStringLiteral("Current Recordset does not support updating.");
  // The reason follows the fixed sentence after one space; an empty reason adds nothing.
  if (!why.isEmpty()) text += QLatin1Char(' ') + why;
  return DbError(DbErrorKind::NotUpdatable, err::NotUpdatable, text, source);
}

DbError DbError::nulInText(const QString& what, const QString& source) {
  return DbError(DbErrorKind::Other, err::ProviderFailure,
                 QStringLiteral("The value of %1 contains the NUL character, which a text "
                                "cannot hold: nothing was saved.")
                     .arg(what),
                 source);
}

// Returns quietly for anything but a QString holding a NUL, so numbers, dates, byte arrays and
// Null pass. `reading` changes only the message: a search value cannot match any stored text,
// whereas a value being written reports that nothing was saved.
void refuseNulText(const QVariant& v, const QString& what, const QString& source, bool reading) {
  if (v.typeId() != QMetaType::QString || !v.toString().contains(QChar(0))) return;
  if (!reading) throw DbError::nulInText(what, source);
  throw DbError(DbErrorKind::Other, err::ProviderFailure,
                QStringLiteral("The value of %1 contains the NUL character, which no stored text "
                               "holds: nothing can be found with it.")
                    .arg(what),
                source);
}

}  // namespace platform::db
