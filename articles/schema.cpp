#include "articles/schema.h"

#include <QSqlQuery>

#include "platform/db/connection.h"

namespace articles {

void addMainDeposit(platform::db::Connection& articoli) {
  QSqlQuery q = articoli.exec(QStringLiteral("SELECT CODICE FROM tbDepositi WHERE CODICE = 1"));
  if (q.next()) return;
  articoli.Execute(QStringLiteral("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (1, ?)"),
                   {QStringLiteral("Principale")});
}

}  // namespace articles
