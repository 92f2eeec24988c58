// The tables of the shared catalogs and of the company's start-up catalogs: well-formed
// declarations, tables created on both backends with their columns and defaults, and the
// statements that the start-up, the log-in, the configuration loader, the monitor panel,
// the dictionary and the saved queries run.

#include <gtest/gtest.h>

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/data/schema.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "tests/support/backend.h"

namespace {

using platform::db::Backend;
using platform::db::Connection;
using platform::db::DbError;
namespace schema = platform::db::schema;

// The loops below go through this list, so a family left out of it is not checked by the tests
// that walk the declarations.
const QStringList kFamilies = {"DITTE", "DIZIONARI", "VARIE", "XIMPOSTAZ", "ANNI", "CONTRATTI"};

// Data file of a catalog of a new installation: shared ones in ALTRO, the others in the
// folder of company 001 (whose catalogs carry the bare name).
QString catalogPath(const QString& family) {
  // A family in this list lives in the ALTRO folder, so DIZIONARI gives a path ending in
  // ALTRO\DIZIONARI.mdf. Any other name falls through to the company folder, as ANNI does with
  // DITTA001\ANNI.mdf.
  static const QStringList shared = {"DITTE", "DIZIONARI", "VARIE"};
  if (shared.contains(family)) return "C:\\VADIZA\\ALTRO\\" + family + ".mdf";
  return "C:\\VADIZA\\DITTE\\DITTA001\\" + family + ".mdf";
}

// Writes out a numbered run of columns: prefix A with count 3 gives "A1, A2, A3". A count of 0
// gives an empty text, which would leave a stray comma in the statements that join it to other
// columns.
QString columnsText(const QString& prefix, int count) {
  QStringList names;
  for (int i = 1; i <= count; ++i) names << prefix + QString::number(i);
  return names.join(", ");
}

// Finds a column without regard to case and returns null when there is none. The pointer leads
// into the table's own column list, so it is good only as long as that table lives and its columns
// are not changed.
const schema::Column* columnOf(const schema::TableDef& t, const QString& name) {
  for (const auto& c : t.columns)
    if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

// Checks the declarations alone, without opening a database: registering twice adds nothing, the
// tables opened by name are present, and the names used in keys and indexes refer to real columns.
TEST(CoreSchema, DeclarationsAreWellFormedAndDeclaredOnce) {
  core::registerSchema();
  int count = 0;
  for (const auto& family : kFamilies) count += schema::tablesOf(family).size();
  // Fixtures call registerSchema again before each test in the same process, so a second call has
  // to leave the number of tables as it was.
  core::registerSchema();
  int again = 0;
  for (const auto& family : kFamilies) again += schema::tablesOf(family).size();
  EXPECT_EQ(count, again) << "a second call must not declare anything again";

  // The tables other procedures open by name, in the family of the catalog they live in.
  const QList<QPair<QString, QStringList>> expected = {
      {"DITTE", {"tbDitte", "tbUtenti", "tbTasks"}},
      {"DIZIONARI",
       {"tbMessage", "tbMessageStmp", "tbMenu", "tbToolbar", "tbForm", "tbControlli", "tbMemo"}},
      {"VARIE", {"tbValute", "tbAlqIva", "tbPagam"}},
      {"XIMPOSTAZ", {"tbQuery", "tbModuli"}},
      {"ANNI", {"tbAnni", "tbConf", "tbConf1"}},
      {"CONTRATTI", {"tbConf"}},
  };
  for (const auto& [family, names] : expected) {
    for (const auto& name : names) {
      // The family is part of the search because a name may occur in more than one catalog: tbConf
      // is expected in both ANNI and CONTRATTI, and the two have different columns.
      EXPECT_NE(schema::find(name, family), nullptr)
          << family.toStdString() << "." << name.toStdString();
    }
  }

  for (const auto& family : kFamilies) {
    for (const auto& t : schema::tablesOf(family)) {
      SCOPED_TRACE(QString(family + "." + t.name).toStdString());
      // A pattern stands for a series of tables, such as one for each year. In these families
      // every declaration must name a single table.
      EXPECT_FALSE(t.isPattern());
      // Without a key, the catalog test below could not find its inserted row again, and
      // recordsets would have nothing to write back by.
      EXPECT_FALSE(t.key.isEmpty());
      // Keys list their columns by name only, so a misspelt one is caught here, before any
      // database has to create the table.
      for (const auto& k : t.key) EXPECT_NE(columnOf(t, k), nullptr) << k.toStdString();
      QSet<QString> seen;
      for (const auto& c : t.columns) {
        // Names are compared in capitals because SQL ignores the case of unquoted names: Codice
        // and CODICE would be the same column twice.
        EXPECT_FALSE(seen.contains(c.name.toUpper())) << "duplicate " << c.name.toStdString();
        seen.insert(c.name.toUpper());
        // A database-assigned number is only useful as the key the recordset writes back by.
        if (c.type == schema::ColType::Identity) {
          EXPECT_TRUE(t.key.contains(c.name, Qt::CaseInsensitive)) << c.name.toStdString();
        }
      }
      for (const auto& ix : t.indexes) {
        // Index columns are plain names too and get the same check as the key.
        for (const auto& col : ix.columns) {
          EXPECT_NE(columnOf(t, col), nullptr)
              << ix.name.toStdString() << ": " << col.toStdString();
        }
      }
    }
  }
}

// Runs each catalog test against a new installation on the backend given as parameter. The
// declarations are registered first, then the installation is made, and the tests open catalogs
// from it.
class CoreSchemaCatalogs : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // Skipping in SetUp also skips the test body, so inst_ is never used while it is still empty.
    // SQLite needs no server and always runs.
    if (GetParam() == Backend::PostgreSQL && !testsupport::pgAvailable())
      GTEST_SKIP() << "no PostgreSQL test cluster";
    // Must come before any catalog is opened, because opening one creates the tables that are
    // declared.
    core::registerSchema();
    // A new installation for each test keeps the rows inserted by one test out of the others.
    inst_ = std::make_unique<testsupport::TempInstallation>(GetParam());
    // The same company number is written into catalogPath, so the two have to change together.
    inst_->companyPath("001");
  }
  std::unique_ptr<testsupport::TempInstallation> inst_;
};

// Opening each catalog creates every declared table with every column; a row given only its
// key (or nothing, for a database-assigned key) is accepted and reads back the defaults.
TEST_P(CoreSchemaCatalogs, OpeningCreatesTablesThatTakeKeyOnlyRows) {
  for (const auto& family : kFamilies) {
    Connection::Ptr cn = inst_->open(catalogPath(family));
    // Stops the whole test when a catalog does not open, since every later step needs the
    // connection.
    ASSERT_TRUE(cn && cn->isOpen()) << family.toStdString();
    for (const auto& t : schema::tablesOf(family)) {
      // A family of tables (a year's, a bank's) is made when one of them is named.
      if (t.isPattern()) continue;
      SCOPED_TRACE(QString(family + "." + t.name).toStdString());
      QStringList names;
      for (const auto& c : t.columns) names << c.name;
      try {
        // Naming every declared column with LIMIT 0 fetches nothing but fails if the table or one
        // of its columns is missing.
        cn->exec("SELECT " + names.join(", ") + " FROM " + t.name + " LIMIT 0");

        // These lists are filled side by side from the key. A table with the text key CODICE gives
        // the column CODICE, one mark, the condition "CODICE = ?" and the value ZZKEY. The same
        // values then serve both the insert and the search.
        QStringList keyCols, marks, where;
        QVariantList values;
        bool assigned = false;
        for (const auto& k : t.key) {
          const auto* c = columnOf(t, k);
          // The database gives this number itself, so the column stays out of the insert and its
          // value is not known in advance.
          if (c->type == schema::ColType::Identity) {
            assigned = true;
            continue;
          }
          keyCols << k;
          marks << "?";
          where << k + " = ?";
          // Text key columns get ZZKEY and all others 987001, so a key of two numbers holds the
          // same value twice. A row that already had this key would make the insert fail.
          values << (c->type == schema::ColType::Text ? QVariant(QStringLiteral("ZZKEY"))
                                                      : QVariant(987001));
        }
        // With no key column to fill, the insert would need an empty column list, which neither
        // SQLite nor PostgreSQL accepts. DEFAULT VALUES is the form that both take.
        if (assigned && keyCols.isEmpty())
          cn->Execute("INSERT INTO " + t.name + " DEFAULT VALUES");
        else
          cn->Execute("INSERT INTO " + t.name + " (" + keyCols.join(", ") + ") VALUES (" +
                          marks.join(", ") + ")",
                      values);
        // A row with an assigned number is found as the one with the highest key, since it was
        // inserted last. Any other row is found by the key values just written.
        QSqlQuery q =
            assigned
                ? cn->exec("SELECT * FROM " + t.name + " ORDER BY " + t.key.first() +
                           " DESC LIMIT 1")
                : cn->exec("SELECT * FROM " + t.name + " WHERE " + where.join(" AND "), values);
        ASSERT_TRUE(q.next());
        for (const auto& c : t.columns) {
          // A key column given its value keeps it, whatever its default.
          if (c.defaultSql.isEmpty() || keyCols.contains(c.name)) continue;
          const QVariant v = q.value(c.name);
          // NULL is ruled out before the comparison, because it converts to 0 or an empty text and
          // would pass for a default of 0 or ''.
          ASSERT_FALSE(v.isNull()) << c.name.toStdString() << " has no default";
          // A default in quotes is a text and is compared without them: '' has two characters, so
          // nothing is left and the column must be empty. Other defaults are compared as numbers,
          // so 1 and 1.0 agree.
          if (c.defaultSql.startsWith('\''))
            EXPECT_EQ(v.toString(), c.defaultSql.mid(1, c.defaultSql.size() - 2))
                << c.name.toStdString();
          else
            EXPECT_EQ(v.toDouble(), c.defaultSql.toDouble()) << c.name.toStdString();
        }
      } catch (const DbError& e) {
        // An SQL error is recorded for this table only, and the loop goes on, so one run reports
        // every table that fails this way.
        ADD_FAILURE() << e.what();
      }
    }
  }
}

struct Statement {
  // Chooses the catalog that the statement runs in.
  QString family;
  QString sql;
  // Bound to the question marks in order, so there must be as many values as marks.
  QVariantList params;
};

// The statements the system runs on these tables, in their portable form.
std::vector<Statement> designedStatements() {
  // Each entry ties a statement to the columns it needs: renaming or removing one of them in the
  // declarations makes the statement fail in the test below. The values only have to suit the
  // types and need not match any row. In the task query, 5, 1 and 1 fill SW, DITTA and RIF_UT.
  return {
      // Start-up and log-in.
      {"CONTRATTI",
       "SELECT RETETEMP, BACKLOGO, PATHLOGO, NOMINATIVO, " + columnsText("NOMETAB", 15) +
           " FROM tbConf",
       {}},
      {"ANNI", "SELECT RISOLUZ FROM tbConf", {}},
      {"ANNI", "SELECT DIMCOD, DIMDES, QRYINTEGRCF FROM tbConf1", {}},
      {"ANNI", "SELECT ANNO FROM tbAnni ORDER BY ANNO", {}},
      {"ANNI", "SELECT ANNO FROM tbAnni ORDER BY ANNO DESC LIMIT 1", {}},
      {"ANNI", "SELECT VALUTACOD, VALUTAPRDF FROM tbAnni WHERE ANNO = ?", {2024}},
      {"VARIE", "SELECT DECIMALI FROM tbValute WHERE CODICE = ?", {6}},
      {"VARIE", "SELECT TIPO, PERC_IVA, PERC_IND FROM tbAlqIva WHERE CODICE_IVA = ?", {22}},
      {"DITTE", "SELECT * FROM tbUtenti WHERE SW = ? ORDER BY NUMERO", {4}},
      {"DITTE", "SELECT * FROM tbDitte ORDER BY CODICE", {}},
      {"DITTE",
       "SELECT NUMERO, NOMINATIVO, PASSWORD, DIZIONARIO, STAMPE, C12, " + columnsText("A", 6) +
           " FROM tbUtenti WHERE NOMINATIVO = ? AND SW = ?",
       {"admin", 4}},
      {"DITTE",
       "SELECT " + columnsText("C", 12) + " FROM tbUtenti WHERE SW = 4 AND NOMINATIVO = ?",
       {"ADMIN"}},
      {"DITTE",
       "SELECT NUMERO FROM tbUtenti WHERE SW = 4 AND NUMERO <> ? AND NOMINATIVO = ?",
       {1, "NUOVO"}},
      {"CONTRATTI", "SELECT SQZ FROM tbConf LIMIT 0", {}},
      // Configuration loader and configuration window.
      {"ANNI",
       "SELECT PNOTA, IVAART, IVACOD, PRDFSC, CODPADR, NOSCONTI, NOSCONTI1, NOFATMLT, RICTAB, "
       "RICIA, ORDCD, IMAGE, IMAGEUNIT, CARSCAR, VARSET, UMART, RIDISART, PESIART, COLPESCNF, "
       "FISCMG, DC, AUTOLOTTO, AUTOCOLPES, QRYSEL, QRYSELCF, QRYSEL1, MAGOPEN, LIMITMG, "
       "LIMITMGTOP, PORTR, LANDS, NUMEROBIS, FASTEXE, ACCESSO, AUTOARTIC, NOTEART, NOTEDIST, "
       "TRACORD, FRZMOVORD, VALUTACORR, NOSCPGCL, NOSCPGFR FROM tbConf",
       {}},
      {"ANNI",
       "SELECT AUTOCDA, LSTVNDSPP, VRFCAMPTC0, TTASKS, SEMAFORO, AREASEPA, AUTOFATT, "
       "AUTOFATTCOD, DRAWINGCODES, CODMATPRI, GARANZ_NOTE, TRATTSUP, TRATTTER, HFONTNAME, "
       "HFONTSIZE, FONTNAME, FONTSIZE FROM tbConf1",
       {}},
      {"CONTRATTI",
       "SELECT NOMINATIVO, PART_IVA, RIFRIVEND, NUMDECD, NUMDECQ, FINDA, PRDFCOD, BACKCOLOR, "
       "BACKLOGO, MESSAGGI, POSTCODICE, SEDEFILIALE, CONTRATTONOTE, CAMPGRIG, AREACOMORD, XC1, "
       "XC2, XC3, XC4 FROM tbConf",
       {}},
      {"CONTRATTI",
       "SELECT RICTAB, EMAILSEDE, VPNSEDE, SALVATAG, QRYINTEGRART, QRYINTEGRDIST, "
       "QRYINTEGRCF, PERIODO, PERIODO1, " +
           columnsText("TODOLST", 9) + " FROM tbConf",
       {}},
      // Other readers of the company rows.
      {"ANNI", "SELECT TTASKS1 FROM tbConf1", {}},
      {"ANNI", "SELECT SALVDATA, SALVATAG FROM tbConf1", {}},
      {"ANNI",
       "SELECT QRYINTEGRART, QRYINTEGRDIST, OPERAT1, OPERAT2, VALORE1, VALORE2, VALORE3 "
       "FROM tbConf1",
       {}},
      {"ANNI",
       "SELECT PATHFILEA, INIZRIF, INIZCOD, INIZQTA, INIZDES, SEPARAT, DOPOREC, "
       "CANCFILE, PREZZI FROM tbConf1",
       {}},
      {"ANNI",
       "SELECT NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PART_IVA, TELEFONO2, "
       "PORTAM FROM tbConf",
       {}},
      {"ANNI", "SELECT INTEGRAT, RITACC, RITIMP, ENASARCO, TIPOCAUSRIT FROM tbConf", {}},
      // Monitor panel.
      {"DITTE", "SELECT TIPO FROM tbDitte ORDER BY CODICE", {}},
      {"DITTE", "DELETE FROM tbTasks WHERE TIPO_0 = 0 AND TIPO = 6 AND SW = ?", {5}},
      {"DITTE",
       "SELECT * FROM tbTasks WHERE (SW = 0 OR SW = ?) AND TIPO_0 = 0 AND ONOFF = 1 AND "
       "(DITTA = 0 OR DITTA = ?) AND (RIF_UT = 0 OR RIF_UT = ?) ORDER BY FRZORD DESC, "
       "PRIORITY DESC",
       {5, 1, 1}},
      {"DITTE",
       "SELECT SQZ FROM tbTasks WHERE DESCRIZION = ? AND BLOC = 0 AND DATAEXP <> ?",
       {"x", "010124"}},
      // Dictionary.
      {"DIZIONARI", "SELECT STRINGA2 FROM tbMessage WHERE NUMERO = ?", {232}},
      {"DIZIONARI", "SELECT STRINGA3 FROM tbMessageStmp WHERE NUMERO = ?", {5}},
      {"DIZIONARI", "SELECT STRINGA4 FROM tbMenu WHERE NUMERO = ?", {7}},
      {"DIZIONARI", "SELECT MENU, ID, STRINGA2 FROM tbMenu WHERE SW = ?", {4}},
      {"DIZIONARI", "SELECT MENU, ID, STRINGA2 FROM tbToolbar WHERE SW = ?", {4}},
      {"DIZIONARI",
       "SELECT STRINGA2, OBJJ, TOOLTIPTEXT, RIF1, RIF2, RIF3 FROM tbForm WHERE SW = ? AND "
       "CATEGORIA = ? AND (ORD IS NULL OR TRIM(ORD) = '')",
       {0, "frmClienti"}},
      {"DIZIONARI",
       "SELECT STRINGA1, RIF1, RIF2 FROM tbControlli WHERE CATEGORIA = ? ORDER BY NUMERO",
       {438}},
      {"DIZIONARI", "SELECT NUMERO, STRINGA2 FROM tbMemo WHERE NUMERO = ?", {22}},
      // Code tables.
      {"VARIE", "SELECT EXTRAEURO, DECIMALI FROM tbValute WHERE XXX = ?", {"EURO"}},
      {"VARIE", "SELECT CODICE, SIGLA, XXX, EURO FROM tbValute ORDER BY XXX", {}},
      {"VARIE", "SELECT NOTE, RIFIE FROM tbAlqIva WHERE CODICE_IVA = ?", {22}},
      {"VARIE", "SELECT * FROM tbPagam WHERE CODICE_PAG = ?", {1}},
      {"VARIE",
       "SELECT CODICE_PAG, TIPO, NUMERO_RATE, SPESE, TP, PCPART FROM tbPagam ORDER BY TIPO",
       {}},
      // Saved queries and module fields.
      {"XIMPOSTAZ", "SELECT * FROM tbQuery WHERE RTRIM(TABELLA) = ?", {"tbClienti"}},
      {"XIMPOSTAZ",
       "SELECT STRINGA2 FROM tbModuli WHERE MODD = ? AND CNT1 = ? AND STRINGA1 = ?",
       {1, "F", "Totale"}},
      {"XIMPOSTAZ",
       "SELECT CNT0, CNT1, CNT2, INIZIO_RIG, INIZIO_COL, RIGHE, COLONNE, STRINGA1, STRINGA2, "
       "CNT3, CAMPO, COMPRESSO, FORMATO, FONTNAME, FONTSIZE, FONTBOLD, FONTITALIC, "
       "FONTUNDERLINE, FONTSTRIKETHRU, COLOR, MODD, POSIZ FROM tbModuli WHERE MODD = ? AND "
       "CNT1 = ? ORDER BY CNT0, CNT1, INIZIO_COL",
       {1, "F"}},
  };
}

// A statement passes when it runs without an error. Its result is not looked at, so empty tables
// are enough, and a failure is recorded without stopping the statements that follow.
TEST_P(CoreSchemaCatalogs, DesignedStatementsRun) {
  for (const auto& st : designedStatements()) {
    SCOPED_TRACE(QString(st.family + ": " + st.sql).toStdString());
    try {
      // Opened inside the try, so a catalog that cannot be opened counts as a failure of this
      // statement and not as the end of the test.
      Connection::Ptr cn = inst_->open(catalogPath(st.family));
      cn->exec(st.sql, st.params);
    } catch (const DbError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// Names are stored as typed and found without regard to case, as the log-in relies on.
TEST_P(CoreSchemaCatalogs, UserNamesMatchWithoutRegardToCase) {
  Connection::Ptr cn = inst_->open(catalogPath("DITTE"));
  cn->Execute("INSERT INTO tbUtenti (NOMINATIVO, SW) VALUES (?, ?)", {"Rossi", 4});
  // The condition is a plain equals sign without UPPER or LOWER, so the match of a name in
  // capitals with the one stored in mixed case has to come from the column or the connection.
  QSqlQuery q = cn->exec("SELECT NOMINATIVO, C1, A6 FROM tbUtenti WHERE NOMINATIVO = ? AND SW = 4",
                         {"ROSSI"});
  ASSERT_TRUE(q.next());
  // Only the comparison ignores case: the name comes back with the letters it was inserted with.
  EXPECT_EQ(q.value(0).toString(), "Rossi");
  EXPECT_EQ(q.value(1).toInt(), 0) << "a new user holds no rights";
  EXPECT_EQ(q.value(2).toInt(), 0);
}

// Gives each catalog test one run per backend; the declaration test above is a plain TEST and runs
// once.
ZUMEL_BOTH_BACKENDS(CoreSchemaCatalogs);

}  // namespace
