/*
 * Turns what is typed into a counterparty search box into a decision or a piece of SQL text. The
 * other box readers build on typed(), and skipped() lets a caller drop a search before
 * serverStatement() is asked for one. The session flags FastExe and QrySelCF together govern both.
 * No query runs here and no state is kept.
 */
#include "parties/cfsearch.h"

#include <QLineEdit>

#include "core/session/session.h"
#include "core/text/texthelpers.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/maskedbox.h"

namespace parties::cfsearch {

namespace db = platform::db;

QString typed(const QLineEdit* box) {
  if (const auto* masked = qobject_cast<const platform::ui::MaskEdBox*>(box))
    return masked->ClipText();
  return box->text();
}

bool blank(const QLineEdit* box) { return typed(box).trimmed().isEmpty(); }

bool skipped(const db::RecordsetPtr& list, const QLineEdit* box) {
  const core::Session& s = core::session();
  return s.FastExe && s.QrySelCF && blank(box) &&
         (!list || !list->isOpen() || list->RecordCount() == 0);
}

QString loadedListPrefix(const QString& column) {
  // The text prefix leaves an apostrophe open, so the caller must add the value and close the
  // literal.
  return column +
         (column == QLatin1String("CODICE") ? QStringLiteral(" = ") : QStringLiteral(" LIKE '"));
}

QString serverStatement(const QLineEdit* box, const QString& column, const QString& selectList,
                        const QString& table, const QString& extra, bool anywhere) {
  const core::Session& s = core::session();
  QString text = typed(box);
  core::SostApici(text);
  text = text.trimmed();
  QString pattern;
  if (text.isEmpty()) {
    pattern = QStringLiteral("%");
  } else {
    pattern = text + QLatin1Char('%');
    // ROSSI becomes ROSSI%, or %ROSSI% with anywhere; a typed ROSSI% gets no leading wildcard.
    if (anywhere && !text.endsWith(QLatin1Char('%'))) pattern.prepend(QLatin1Char('%'));
  }
  // A number column is compared as its text (PostgreSQL has no LIKE on numbers).
  const QString compared =
      column == QLatin1String("CODICE") ? QStringLiteral("CAST(CODICE AS TEXT)") : column;
  QString statement = QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + table +
                      QStringLiteral(" WHERE ") + db::sql::typedLike(compared, pattern) + extra +
                      QStringLiteral(" ORDER BY ") + column;
  // The text is already trimmed, so a box of spaces also ends in LIMIT 0.
  if (text.isEmpty() && s.FastExe && s.QrySelCF) statement += QStringLiteral(" LIMIT 0");
  return statement;
}

}  // namespace parties::cfsearch
