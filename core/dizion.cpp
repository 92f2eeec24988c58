#include "core/dizion.h"

#include <QSqlQuery>

#include "core/errbox.h"
#include "core/session.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/ui/dialogs.h"

namespace core {

namespace {

// The error box looks message 154 up here, and a failing lookup reports through the error
// box: while a lookup's failure is being reported, lookups give their fixed texts only.
bool reportingFailure = false;

QString fallbackText(int number, bool dictionaryOpen) {
  if (number == 154 && !dictionaryOpen) {
    const QString iso = session().IsoPaese.trimmed().toUpper();
    if (iso.isEmpty() || iso == QLatin1String("IT"))
      return QStringLiteral("Errore di avvio (Microsoft Windows) N°");
    return QStringLiteral("Startup Error (Microsoft Windows) No.");
  }
  return ">Messagge not found - Ref." + QString::number(number) + "<";
}

// The language column: "STRINGA1" to "STRINGA4"; anything else reads the Italian column.
QString languageColumn() {
  const QString c = session().ColLingua.trimmed();
  if (c.size() == 1 && c[0] >= QLatin1Char('1') && c[0] <= QLatin1Char('4')) return "STRINGA" + c;
  return QStringLiteral("STRINGA1");
}

}  // namespace

QString DizionMsg(int number) {
  platform::ui::restorePointer();
  Session& s = session();
  const bool open = s.DizionAperto && s.CnDizion && s.CnDizion->isOpen() && !reportingFailure;
  QString text = fallbackText(number, open);
  if (open) {
    QString table = QStringLiteral("tbMessage");
    int key = number;
    if (number >= 10000 && number <= 19999) {
      table = QStringLiteral("tbMessageStmp");
      key = number - 10000;
    } else if (number >= 20000) {
      table = QStringLiteral("tbMenu");
      key = number - 20000;
    }
    try {
      QSqlQuery q = s.CnDizion->exec(
          "SELECT " + languageColumn() + " FROM " + table + " WHERE NUMERO = ?", {key});
      if (q.next()) {
        const QVariant v = q.value(0);
        if (!v.isNull() && !v.toString().trimmed().isEmpty()) text = v.toString();
      }
    } catch (const std::exception& e) {
      reportingFailure = true;
      MsgErrore(ErrObject::from(e));
      reportingFailure = false;
    }
  }
  text.replace(QLatin1Char('&'), QStringLiteral("\r\n"));
  return text;
}

}  // namespace core
