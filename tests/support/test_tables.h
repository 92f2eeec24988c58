#pragma once
// The tables of the core tests, declared alike by the test processes and by the second
// workstation's process.

#include <QString>

#include "platform/db/schema.h"

namespace coretest {

// tbClienti (CLIENTI): CODICE key, NOMINATIVO, CITTA, NOTE; tbNote (CLIENTI): ID assigned by
// the database, TESTO, STATO (default 0, so that a new row's values come back from the
// database). The second workstation's process (lock_holder) declares the same.
inline void declareTestTables() {
  namespace schema = platform::db::schema;
  schema::TableDef t;
  t.family = QStringLiteral("CLIENTI");
  t.name = QStringLiteral("tbClienti");
  t.columns = {{QStringLiteral("CODICE"), schema::ColType::Integer},
               {QStringLiteral("NOMINATIVO"), schema::ColType::Text, 60},
               {QStringLiteral("CITTA"), schema::ColType::Text, 40},
               {QStringLiteral("NOTE"), schema::ColType::Text, 60}};
  t.key = {QStringLiteral("CODICE")};
  // A stand-in of the program's tbClienti: the program's declaration, when a test registers it,
  // replaces it (the catalog keeps the columns made here).
  schema::redeclareForTests(t);
  schema::TableDef n;
  n.family = QStringLiteral("CLIENTI");
  n.name = QStringLiteral("tbNote");
  n.columns = {{QStringLiteral("ID"), schema::ColType::Identity},
               {QStringLiteral("TESTO"), schema::ColType::Text, 60},
               {QStringLiteral("STATO"), schema::ColType::Integer, 0, QStringLiteral("0")}};
  n.key = {QStringLiteral("ID")};
  schema::declare(n);
}

}  // namespace coretest
