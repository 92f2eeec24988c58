// The code tables and master tables that the named lookups and the code-table launchers read:
// created on both backends, each lookup's statement runs, and a list opened with "SELECT *"
// finds its shown columns at the positions the lookup binds them to.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/data/schema.h"
#include "docengine/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "tests/support/backend.h"

namespace {

using platform::db::Backend;
using platform::db::Connection;
using platform::db::DbError;

// One lookup to check. `name` is used for the failure trace, and `family` names the catalogue that
// the statement runs in.
struct LookupQuery {
  const char* name;
  const char* family;
  // Must run unchanged on both backends, so it keeps to functions that both know, such as rtrim
  // and length.
  QString sql;
  // The fields the list shows, by position (field 0 is the first one).
  QStringList fields;
};

// The statements of the lookups in their portable form.
const std::vector<LookupQuery>& lookupQueries() {
  // Built once and handed out by reference. With "SELECT *" the expected positions are the table's
  // column order, so a column inserted before the listed ones breaks an entry, while one appended
  // after them does not. The same table name can occur in two families with different columns:
  // tbVarianti starts with CODICE, XXX in VARIE but with NUMERO, CODICE in ARTICOLI.
  static const std::vector<LookupQuery> q = {
      {"zones", "VARIE", "SELECT * FROM tbZone ORDER BY XXX", {"CODICE", "XXX"}},
      {"provinces", "VARIE", "SELECT * FROM tbProvincie ORDER BY XXX", {"CODICE", "XXX", "SIGLA"}},
      {"nations",
       "VARIE",
       "SELECT CODICE, ISO, CEE, NAZIONE, NAZIONE1 FROM tbNazioni ORDER BY NAZIONE",
       {"CODICE", "ISO", "CEE", "NAZIONE", "NAZIONE1"}},
      {"categories", "VARIE", "SELECT * FROM tbSettori ORDER BY XXX", {"CODICE", "XXX"}},
      {"ticket sub-categories",
       "VARIE",
       "SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS NOT NULL AND rtrim(SOTTOCATEGORIA) <> ''",
       {"CODICE", "XXX"}},
      {"vehicles", "VARIE", "SELECT * FROM tbAuto", {"CODICE", "MEZZOTRASP", "AUTISTA"}},
      {"departments",
       "VARIE",
       "SELECT * FROM tbReparti",
       {"CODICE", "XXX", "ALIQCOD", "CODICE_IVA", "PERC_IND"}},
      {"variants",
       "VARIE",
       "SELECT * FROM tbVarianti ORDER BY ORD, XXX",
       {"CODICE", "XXX", "NOTE", "ORD"}},
      {"variants 2",
       "VARIE",
       "SELECT * FROM tbVarianti1 ORDER BY ORD, XXX",
       {"CODICE", "XXX", "NOTE", "ORD"}},
      {"article variants",
       "ARTICOLI",
       "SELECT * FROM tbVarianti WHERE NUMERO = 1 ORDER BY ORD, VAR",
       {"NUMERO", "CODICE", "VAR", "ORD"}},
      {"article variants 2",
       "ARTICOLI",
       "SELECT * FROM tbVarianti1 WHERE NUMERO = 1",
       {"NUMERO", "CODICE", "VAR", "ORD"}},
      {"work centres",
       "ARTICOLI",
       "SELECT * FROM tbCC ORDER BY DESCRIZION",
       {"CODICE", "DESCRIZION", "UNITA_MIS1"}},
      {"operators",
       "ARTICOLI",
       "SELECT * FROM tbOperat ORDER BY Nominativo",
       {"CODICE", "NOMINATIVO", "REPARTO", "QUALIFICA"}},
      {"raw-material codes",
       "ARTICOLI",
       "SELECT CODICE, CODMP, CODMP1, DESCRIZION FROM tbArticoli LIMIT 0",
       {"CODICE", "CODMP", "CODMP1", "DESCRIZION"}},
      {"article codes",
       "ARTICOLI",
       "SELECT NUMERO, CODICE, DESCRIZION FROM tbArticoli ORDER BY CODICE",
       {"NUMERO", "CODICE", "DESCRIZION"}},
      {"agents",
       "CLIENTI",
       "SELECT CODICE_AG, NOMINATIVO FROM tbAgenti ORDER BY NOMINATIVO",
       {"CODICE_AG", "NOMINATIVO"}},
      {"contracts",
       "CONTRATTI",
       "SELECT NUMERO_DOC, RIFCONTR, DATA, NOMIN_CF FROM tbContratti WHERE CODICE_CF = 5 ORDER BY "
       "NUMERO_DOC",
       {"NUMERO_DOC", "RIFCONTR", "DATA", "NOMIN_CF"}},
      {"resources",
       "CONTRATTI",
       "SELECT NUMERO, COGNOME, NOME FROM tbAgPers ORDER BY COGNOME, NOME",
       {"NUMERO", "COGNOME", "NOME"}},
      {"contract categories",
       "CONTRATTI",
       "SELECT * FROM tbCategoria ORDER BY TIPO",
       {"CODICE_MRC", "TIPO", "NOTE"}},
      {"nomenclature",
       "ANNI",
       "SELECT * FROM tbItNomencl WHERE CODICE LIKE '85%'",
       {"CODICE", "XXX"}},
      {"CONAI materials",
       "ANNI",
       "SELECT CODMAT, MATERIALE, DESCRIZION FROM tbCnMateriali",
       {"CODMAT", "MATERIALE", "DESCRIZION"}},
      {"accounts",
       "CONTAB",
       "SELECT CODCONTO, DESCR1, DESCR2 FROM tbPConti WHERE CODCONTO <> '999999' AND "
       "length(rtrim(CODCONTO)) = 6 AND rtrim(DESCR1) <> '' ORDER BY CODCONTO",
       {"CODCONTO", "DESCR1", "DESCR2"}},
      {"account description",
       "CONTAB",
       "SELECT DESCR1 FROM tbPConti WHERE CODCONTO = '412001'",
       {"DESCR1"}},
      {"analytic accounts",
       "CONTAB",
       "SELECT * FROM tbXPConti WHERE length(rtrim(CODCONTO)) > 4 ORDER BY CODCONTO",
       {"CODCONTO", "DESCR1", "TIPOCONTO", "TIPOCOSTO", "SPECIFCOSTO", "CODCENTROC"}},
      {"cost centres", "CONTAB", "SELECT NUMERO, CENTRO FROM tbXCdC", {"NUMERO", "CENTRO"}},
      {"analytic causals",
       "CONTAB",
       "SELECT NUMERO, CAUSALE, TIPOCAUS FROM tbXCaus",
       {"NUMERO", "CAUSALE", "TIPOCAUS"}},
      {"company banks",
       "XIMPOSTAZ",
       "SELECT RIFBANCA, NOMINATIVO FROM tbBanche WHERE length(NOMINATIVO) > 0",
       {"RIFBANCA", "NOMINATIVO"}},
      {"e-mail subjects",
       "XIMPOSTAZ",
       "SELECT SQZ, OGGETTO FROM tbMailLoc ORDER BY SQZ",
       {"SQZ", "OGGETTO"}},
      {"bank directory",
       "DIZIONARI",
       "SELECT * FROM tbBanche ORDER BY BANCA, ABI, CAB LIMIT 17",
       {"BANCA", "ABI", "CAB"}},
      {"connected users",
       "DITTE",
       "SELECT * FROM tbConness ORDER BY SW, DATA, ORA",
       {"UTENTE", "DATA", "POSTAZIONE", "ORA", "SW"}},
      {"VAT rates",
       "VARIE",
       "SELECT CODICE_IVA, TIPO, PERC_IVA, PERC_IND FROM tbAlqIva ORDER BY CODICE_IVA",
       {"CODICE_IVA", "TIPO", "PERC_IVA", "PERC_IND"}},
      {"product groups",
       "VARIE",
       "SELECT * FROM tbGrpMrc ORDER BY TIPO",
       {"CODICE_MRC", "TIPO", "NOTE"}},
      {"types", "VARIE", "SELECT * FROM tbTipologie ORDER BY TIPANA", {"CODICE", "TIPANA", "XXX"}},
      {"currencies",
       "VARIE",
       "SELECT * FROM tbValute ORDER BY XXX",
       {"CODICE", "XXX", "SIGLA", "DECIMALI", "EURO", "EXTRAEURO"}},
  };
  return q;
}

// Maps a family to its catalogue. "VARIE" is shared and gives the ALTRO folder; "CONTAB" is not in
// the list and gives the folder of company 001. The comparison is case-sensitive, so a family must
// be written in capitals, and a new shared one has to be added to the list.
QString lookupCatalogPath(const QString& family) {
  static const QStringList shared = {"DITTE", "DIZIONARI", "VARIE"};
  if (shared.contains(family)) return "C:\\VADIZA\\ALTRO\\" + family + ".mdf";
  return "C:\\VADIZA\\DITTE\\DITTA001\\" + family + ".mdf";
}

// Takes the backend as its parameter and has no session, since the statements are run directly on
// the connections.
class LookupTables : public ::testing::TestWithParam<Backend> {};

TEST_P(LookupTables, EveryLookupStatementFindsItsColumnsInPlace) {
  // Comes first, so that no installation is set up for a backend that is not available.
  ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
  // The three groups of tables are declared before any catalogue is opened, because the lookups
  // need them to exist there and nothing in this test creates them by hand.
  core::registerSchema();
  docengine::registerSchema();
  pickers::registerNeighbourTables();
  testsupport::TempInstallation inst(GetParam());
  // Called for its effect on the installation; the returned path is not needed, because
  // lookupCatalogPath spells out the folder DITTA001 itself.
  inst.companyPath("001");
  for (const LookupQuery& q : lookupQueries()) {
    SCOPED_TRACE(q.name);
    // The try block is inside the loop, so a statement that the database rejects is reported under
    // its name and the remaining lookups still run. A failed ASSERT, in contrast, ends the whole
    // test.
    try {
      Connection::Ptr cn = inst.open(lookupCatalogPath(QString::fromLatin1(q.family)));
      ASSERT_TRUE(cn && cn->isOpen());
      // No rows are inserted in this test. The result still describes its columns, which is enough
      // here, so an empty table is no obstacle.
      QSqlQuery result = cn->exec(q.sql);
      const QSqlRecord rec = result.record();
      // At least as many columns as listed, not exactly as many: "SELECT *" may bring more than
      // the list shows. It is an ASSERT because the loop below reads a name at each of these
      // positions.
      ASSERT_GE(rec.count(), q.fields.size());
      // Names are compared in capitals because PostgreSQL folds unquoted names to lower case. The
      // expected names above must therefore be in capitals.
      for (int i = 0; i < q.fields.size(); ++i)
        EXPECT_EQ(rec.fieldName(i).toUpper(), q.fields[i]) << "field " << i;
    } catch (const DbError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// Instantiates the suite for both backends; the check of the columns is of use only if each of
// them creates the tables in the same order.
ZUMEL_BOTH_BACKENDS(LookupTables);

}  // namespace
