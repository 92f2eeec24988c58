// The order window's commands that reach beyond this installation, on both backends: the
// listed quotations copied into another domain's first company (a second installation under
// another drive letter, reached through its own settings file) as one write there, with the
// refusals of an unknown domain, of our own drive and of a list copied already; the document
// exchange tools held off until the import and export area registers its openers.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "core/session/session.h"
#include "core/session/settingsfile.h"
#include "core/windows/formaperti.h"
#include "orders/frmPrdPO.h"
#include "orders/module.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tests/docdialogs/po_fixture.h"
#include "tests/orders/order_window.h"
#include "tests/support/hooks.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using orders::frmPrdPO;
using testsupport::insertRow;

class OrderDomainTest : public podialogs::PoDialogTest {
 protected:
  void SetUp() override {
    PoDialogTest::SetUp();
    if (IsSkipped()) return;
    orders::registerModule();
    core::Session& s = core::session();
    s.NomeUtente = QStringLiteral("ADMIN");
    s.NomeHost = QStringLiteral("WS01");
    s.DataLogin = QStringLiteral("150325");
    s.AnnoSuff = QStringLiteral("25");
    s.UnitaRete = QStringLiteral("C");
    openDictionary({{5, "Nessun documento."},
                    {43, "Dati salvati."},
                    {79, "Nome del dominio di rete:"},
                    {80, "Dominio non trovato."},
                    {81, "Il dominio è questa installazione."},
                    {82, "Nessun collegamento."},
                    {83, "Già copiato: procedo?"},
                    {541, "Importo la conferma?"},
                    {735, "Finestra già aperta."}});
    db::schema::ensureTable(*anni, "tbDominio");
    insertRow(*anni, "tbDominio", {{"NOMINATIVO", "FILIALE"}, {"RETE", "D:\\"}});
    insertRow(*anni, "tbDominio", {{"NOMINATIVO", "SEDE"}, {"RETE", "c"}});
    insertRow(*anni, "tbDominio", {{"NOMINATIVO", "ALIAS"}, {"RETE", "E"}});
    insertRow(*anni, "tbDominio", {{"NOMINATIVO", "D'ANGELO"}, {"RETE", "G"}});
  }
  void TearDown() override {
    testsupport::closeOrderWindow(window);
    PoDialogTest::TearDown();
  }

  // Three quotations of two rows each, listed in the quotation window.
  void listQuotations() {
    doc = std::make_unique<testsupport::DocumentFixture>(*inst, 5);
    for (int i = 1; i <= 3; ++i) {
      const qlonglong key = doc->addHeader({{"NUMERO", i},
                                            {"NOMIN_CF", QStringLiteral("CLIENTE %1").arg(i)},
                                            {"CODICE_CF", 10 + i},
                                            {"DATA", "010325"},
                                            {"TOTXXX", 100.0 * i},
                                            {"NOTE", "consegna rapida"},
                                            {"RUNDOC", 0}});
      doc->addRows(key, {{{"CODICE", QStringLiteral("A%1").arg(i)}, {"QUANTITA", 2}},
                         {{"CODICE", QStringLiteral("B%1").arg(i)}, {"QUANTITA", 3}}});
    }
    window = testsupport::openOrderWindow(5);
  }

  // The other installation's settings file, read by the opener for its server and login.
  void writeOtherSettings(const testsupport::OtherInstallation& other) {
    core::SettingsFileContent c = core::SettingsFileContent::fromSession(core::session());
    c.SqlServer = other.dataSource().isEmpty() ? QStringLiteral("(local)") : other.dataSource();
    if (c.NomePc.isEmpty()) c.NomePc = QStringLiteral("localhost");
    c.UnitaRete = QStringLiteral("D");
    ASSERT_EQ(core::writeSettingsFile(QStringLiteral("D:\\Zumel.ini"), c), QString());
    core::installRemoteSettingsReader();
  }

  // The documents of the other installation's quotations, each as "NUMERO:row codes".
  QStringList copiedThere(const testsupport::OtherInstallation& other) {
    auto cn = other.open(other.base() + "DITTE\\DITTA001\\MOVIMENT.mdf");
    db::schema::ensureTable(*cn, "tbMovPR");
    db::schema::ensureTable(*cn, "tbMovvPR");
    QStringList out;
    auto heads = db::Recordset::create();
    heads->Open("SELECT NUMERO_DOC, NUMERO, NOTE FROM tbMovPR ORDER BY NUMERO_DOC", cn);
    for (; !heads->eof(); heads->MoveNext()) {
      QStringList codes;
      auto rows = db::Recordset::create();
      rows->Open("SELECT CODICE FROM tbMovvPR WHERE NUMERO_DOC = ? ORDER BY SQZ", cn,
                 db::adOpenKeyset, db::adLockReadOnly, {heads->field("NUMERO_DOC").Value()});
      for (; !rows->eof(); rows->MoveNext()) codes << rows->field("CODICE").Value().toString();
      out << heads->field("NUMERO").Value().toString() + ":" + codes.join(",") + ":" +
                 heads->field("NOTE").Value().toString();
    }
    return out;
  }

  // The boxes the copy shows after asking for the domain.
  QStringList copyTo(const QString& domain) {
    ui::Dialogs::clearShown();
    ui::Dialogs::queueInput(domain);
    testsupport::click(window->ActiveBarPrc->tool(core::kBand, QStringLiteral("Copia Dominio")));
    QStringList texts = testsupport::boxTexts();
    if (!texts.isEmpty() && texts.first() == QLatin1String("Nome del dominio di rete:"))
      texts.removeFirst();
    return texts;
  }

  frmPrdPO* window = nullptr;
};

// Each listed quotation arrives with its rows and every header column; the same list copied
// again asks first, whichever way the list is ordered.
TEST_P(OrderDomainTest, TheListedQuotationsArriveInTheOtherDomain) {
  QTemporaryDir config;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
  struct Case {
    const char* name;
    bool newestFirst;  // AccessoRapido lists the newest documents first
    QStringList arrived;
  };
  const Case cases[] = {
      {"listed by number",
       false,
       {"1:A1,B1:consegna rapida", "2:A2,B2:consegna rapida", "3:A3,B3:consegna rapida"}},
      {"newest first",
       true,
       {"3:A3,B3:consegna rapida", "2:A2,B2:consegna rapida", "1:A1,B1:consegna rapida"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::session().AccessoRapido = c.newestFirst;
    testsupport::OtherInstallation other(GetParam(), 'D');
    writeOtherSettings(other);
    listQuotations();
    ASSERT_NE(window, nullptr);
    ui::Tool* tool = window->ActiveBarPrc->tool(core::kBand, QStringLiteral("Copia Dominio"));
    ASSERT_TRUE(tool->visible());
    ASSERT_TRUE(tool->enabled());

    EXPECT_EQ(copyTo("FILIALE"), QStringList{"Dati salvati. (N°3)"});
    EXPECT_EQ(copiedThere(other), c.arrived);

    // The same list again.
    ui::Dialogs::queueAnswer(ui::vbNo);
    EXPECT_EQ(copyTo("FILIALE"), QStringList{"Già copiato: procedo?"});
    EXPECT_EQ(copiedThere(other).size(), 3);
    ui::Dialogs::queueAnswer(ui::vbYes);
    EXPECT_EQ(copyTo("FILIALE"), (QStringList{"Già copiato: procedo?", "Dati salvati. (N°3)"}));
    EXPECT_EQ(copiedThere(other).size(), 6);

    // Our own data unchanged.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM tbMovPR", {}).toInt(), 3);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM tbMovvPR", {}).toInt(), 6);
    testsupport::closeOrderWindow(window);
    testsupport::settle();
    doc->cn->Execute("DELETE FROM " + doc->rowsTable);
    doc->cn->Execute("DELETE FROM " + doc->head);
    doc.reset();
    platform::db::Connection::clearPool();
  }
  core::session().AccessoRapido = false;
  core::setRemoteSettingsReader(nullptr);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString());
}

// A row the other installation refuses midway: none of the documents arrive there and no
// success is shown.
TEST_P(OrderDomainTest, AFailureMidwayLeavesTheOtherDomainUnchanged) {
  QTemporaryDir config;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
  testsupport::OtherInstallation other(GetParam(), 'D');
  writeOtherSettings(other);
  ASSERT_TRUE(copiedThere(other).isEmpty());
  auto there = other.open(other.base() + "DITTE\\DITTA001\\MOVIMENT.mdf");
  if (GetParam() == db::Backend::SQLite) {
    there->Execute(
        "CREATE TRIGGER ztRefuseRow BEFORE INSERT ON tbMovvPR WHEN NEW.CODICE = 'B2' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  } else {
    there->Execute(
        "CREATE FUNCTION moviment.ztrefuserow() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.codice = 'B2' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$");
    there->Execute(
        "CREATE TRIGGER ztrefuserow BEFORE INSERT ON tbmovvpr FOR EACH ROW EXECUTE FUNCTION "
        "moviment.ztrefuserow()");
  }
  there.reset();
  listQuotations();
  ASSERT_NE(window, nullptr);
  const QStringList texts = copyTo("FILIALE");
  EXPECT_TRUE(copiedThere(other).isEmpty());
  ASSERT_EQ(texts.size(), 1) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.first().contains("refused")) << texts.first().toStdString();
  core::setRemoteSettingsReader(nullptr);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString());
}

// The domains that copy nothing, each with its message.
TEST_P(OrderDomainTest, DomainsThatCopyNothing) {
  platform::fs::mapDrive('E', inst->rootDir());  // another letter over our own data
  struct Case {
    const char* domain;
    QStringList boxes;
  };
  const Case cases[] = {
      {"NESSUNO", {"Dominio non trovato."}},
      {"D'ANGELO", {"Nessun collegamento. (G:\\VadizA\\Ditte\\Ditta001\\)!"}},
      {"SEDE", {"Il dominio è questa installazione."}},
      {"ALIAS", {"Il dominio è questa installazione."}},
      {"", {}},
  };
  listQuotations();
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.domain);
    EXPECT_EQ(copyTo(QString::fromUtf8(c.domain)), c.boxes);
  }
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbMovPR", {}).toInt(), 3);
  platform::fs::unmapDrive('E');
}

// The exchange tools of supplier orders wait for the import and export area's openers; the
// confirmation import asks first and refuses while its window is open.
TEST_P(OrderDomainTest, TheExchangeToolsWaitForTheirOpeners) {
  doc = std::make_unique<testsupport::DocumentFixture>(*inst, 7);
  doc->addHeader({{"NUMERO", 41}, {"NOMIN_CF", "FORNITORE"}, {"CODICE_CF", 3}, {"RUNDOC", 0}});
  window = testsupport::openOrderWindow(7);
  ASSERT_NE(window, nullptr);
  ui::Tool* exportTool = window->ActiveBarPrc->tool(core::kBand, QStringLiteral("ImpExpDoc"));
  ui::Tool* importTool = window->ActiveBarPrc->tool(core::kBand, QStringLiteral("ImpExpDoc1"));
  EXPECT_TRUE(exportTool->visible());
  EXPECT_FALSE(exportTool->enabled());
  EXPECT_FALSE(importTool->enabled());

  QVariantList exported;
  QVariantList imported;
  testsupport::ScopedOpener exportOpener("ElabExpDoc",
                                         [&](QVariantList& args) { exported = args; });
  testsupport::ScopedOpener importOpener("ApriImpExpDoc",
                                         [&](QVariantList& args) { imported = args; });
  EXPECT_TRUE(exportTool->enabled());
  EXPECT_TRUE(importTool->enabled());
  testsupport::click(exportTool);
  ASSERT_EQ(exported.size(), 2);
  EXPECT_EQ(exported.at(0).value<QObject*>(), window);
  EXPECT_EQ(exported.at(1).toString(), "6");

  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  testsupport::click(importTool);
  EXPECT_TRUE(imported.isEmpty());
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(importTool);
  ASSERT_EQ(imported.size(), 4);
  EXPECT_EQ(imported.at(0).toInt(), 0);
  EXPECT_EQ(imported.at(1).toInt(), 11);
  EXPECT_EQ(imported.at(2).toString(), "41");

  // The document import and export window is open already.
  imported.clear();
  QWidget open;
  core::formAperti().Add(&open, QStringLiteral("Quattromilu"));
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(importTool);
  EXPECT_TRUE(imported.isEmpty());
  EXPECT_EQ(testsupport::boxTexts(), (QStringList{"Importo la conferma?", "Finestra già aperta."}));
  core::formAperti().discard(QStringLiteral("Quattromilu"), &open);
}

ZUMEL_BOTH_BACKENDS(OrderDomainTest);

}  // namespace
