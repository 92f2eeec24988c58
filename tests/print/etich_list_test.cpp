// The label work list window: quantity cells that keep their value, "Setta Q.tà" from the
// label window, the rows of another document loaded by catalog, table and number, refused
// tables, counterparties picked with their other site, and the blank row, deletion and
// clearing on this workstation's rows only; on both backends.

#include "docengine/neighbours.h"
#include "lines/frmSeekA.h"
#include "pickers/frmSeekCF.h"
#include "pickers/seeka.h"
#include "platform/ui/dialogs.h"
#include "tests/print/etich_fixture.h"

namespace {

using etichtest::EtichTest;
using testsupport::insertRow;
namespace db = platform::db;
namespace ui = platform::ui;

class EtichListTest : public EtichTest {
 protected:
  void SetUp() override {
    EtichTest::SetUp();
    // The return inside the parent's SetUp leaves just that function, so a skipped test has to be
    // caught here again before any row is added.
    if (IsSkipped()) return;
    addLayout(14, 3, {{"CODICE", {}}});
    addArticle(1, QStringLiteral("ART1"));
  }

  // The list window of `tag` opened on its list, as the label window opens it.
  std::unique_ptr<print::EtichElencoA> listWindow(const QString& tag) {
    // The tag must be set before the list is opened, as it decides which list is meant:
    // "Anagrafiche" works on tbEtElencoA, "Clienti" on tbEtElenco. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    auto w = std::make_unique<print::EtichElencoA>();
    w->setTag(tag);
    EXPECT_EQ(w->openList(), 0);
    return w;
  }
  // Another workstation's row, which nothing here may touch.
  void otherWorkstationRow() {
    // SQZ1 is not given and reads back as 0, so the untouched row shows up as "ALTRO:5:0" in the
    // checks.
    insertRow(*ximpostaz, "tbEtElencoA",
              {{"POSTAZIONE", "ws2-1"}, {"CODICE", "ALTRO"}, {"QUANTITA", 5}, {"RUN", 1}});
  }
};

TEST_P(EtichListTest, QuantityCellKeepsItsValueForZeroAndLetters) {
  struct CellCase {
    const char* name;
    const char* typed;
    double kept;
  };
  const CellCase cases[] = {
      {"zero_gives_the_old_value_back", "0", 3},
      {"letters_give_the_old_value_back", "abc", 3},
      {"a_number_is_taken", "5", 5},
  };
  addListRow({{"CODICE", "A1"}, {"QUANTITA", 3}});
  auto w = listWindow(QStringLiteral("Anagrafiche"));
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the quantity back to 3 before each entry, so that no case depends on what the one
    // before it left.
    w->list()->MoveFirst();
    w->list()->field("QUANTITA").setValue(3);
    w->list()->Update();
    ui::Dialogs::clearShown();
    QAbstractItemModel* model = w->GridElenco->model();
    // Column 2 holds the quantity. Setting it through the model with the edit role takes the path
    // of a finished cell edit, and the result is then read from the recordset, not from the grid.
    model->setData(model->index(0, 2), QString::fromLatin1(c.typed), Qt::EditRole);
    EXPECT_EQ(w->list()->field("QUANTITA").Value().toDouble(), c.kept);
    // The old value comes back silently, without a message.
    EXPECT_TRUE(ui::Dialogs::shown().empty());
  }
}

TEST_P(EtichListTest, SetQuantityOneOnTwelveRowsAndTheWindowHides) {
  otherWorkstationRow();
  auto articles = db::Recordset::create();
  articles->Open("SELECT * FROM tbArticoli WHERE NUMERO = 1", articoli);
  print::EtichSTMP& label = open(3, articles);
  // These are eleven rows, A2 to A12, with quantities 2 to 12. The twelfth comes from the label
  // window, which was opened on article 1.
  for (int i = 2; i <= 12; ++i) addListRow({{"CODICE", QString("A%1").arg(i)}, {"QUANTITA", i}});
  // Cleared first, so that finding it ticked at the end proves the return from the list did it.
  label.Check1->setChecked(false);
  // Must be set up before Command4_Click, which does not return while the modal list is open.
  testsupport::whenModalShown<print::EtichElencoA>([](print::EtichElencoA& list) {
    EXPECT_EQ(list.tag(), "Anagrafiche");
    EXPECT_TRUE(list.tool("Setta Q.tà")->visible());
    list.tool("Setta Q.tà")->click();
  });
  label.Command4_Click();
  const QStringList rows = listRows();
  ASSERT_EQ(rows.size(), 12);
  // Takes the middle part of "CODICE:QUANTITA:SQZ1"; a row that started as "A5:5:0" must now read
  // "A5:1:0".
  for (const QString& r : rows) EXPECT_EQ(r.section(u':', 1, 1), "1") << r.toStdString();
  EXPECT_EQ(listRows(QStringLiteral("ws2-1")), QStringList{"ALTRO:5:0"});
  // Left with rows through its own tool: the label window prints from the list.
  EXPECT_TRUE(label.Check1->isChecked());
  EXPECT_FALSE(label.MaskEdBox2->isEnabled());
  EXPECT_EQ(label.listWindow(), nullptr);
}

class EtichLoadTest : public EtichListTest {
 protected:
  // The rows every document of the cases has: an article, a text row, a row without code
  // and another article.
  static std::vector<QVariantMap> documentRows() {
    // Of these four rows just X1 and X3 are fit for the list: SQZ 2 has article number 0 and SQZ 3
    // has an empty code.
    return {{{"SQZ", 1}, {"NUMERO", 1}, {"CODICE", "X1"}, {"QUANTITA", 2}},
            {{"SQZ", 2}, {"NUMERO", 0}, {"CODICE", "TESTO"}, {"QUANTITA", 1}},
            {{"SQZ", 3}, {"NUMERO", 2}, {"CODICE", ""}, {"QUANTITA", 1}},
            {{"SQZ", 4}, {"NUMERO", 3}, {"CODICE", "X3"}, {"QUANTITA", 1}}};
  }
  // Loads through "Carica Articoli" with the catalog chosen in its list.
  void load(print::EtichElencoA& w, const QString& number, const QString& table,
            const QString& catalog) {
    w.tool("InsDoc")->setText(number);
    w.tool("InsTab")->setText(table);
    // An empty catalog means the load is expected to stop before asking for one, so no handler is
    // left waiting for a dialog.
    if (!catalog.isEmpty())
      testsupport::whenModalShown<print::EtichCatalogDialog>(
          [catalog](print::EtichCatalogDialog& d) {
            EXPECT_EQ(d.List1->count(), 4);
            d.choose(catalog);
          });
    w.CaricaArticoli_Click();
  }
};

TEST_P(EtichLoadTest, LoadsDeliveryNotesByNumberAndOrdersByDocument) {
  // A delivery note numbered 31 whose NUMERO_DOC is another number.
  testsupport::DocumentFixture notes(*inst, 12);
  // This earlier note shifts the numbering, so the next header's document number differs from its
  // NUMERO of 31. If the two were equal, the test could not tell which one the load searches by.
  notes.addHeader({{"NUMERO", 5}, {"DATA", "010325"}});
  const qlonglong note = notes.addHeader({{"NUMERO", 31}, {"DATA", "020325"}});
  ASSERT_NE(note, 31);
  notes.addRows(note, documentRows());
  testsupport::DocumentFixture orders(*inst, 6);
  const qlonglong order = orders.addHeader({{"NUMERO", "77"}, {"DATA", "010325"}});
  orders.addRows(order, documentRows());
  auto commesse = inst->open(core::session().PathDitta + QStringLiteral("COMMESSE.mdf"));
  platform::db::schema::ensureTable(*commesse, QStringLiteral("tbCom25"));
  platform::db::schema::ensureTable(*commesse, QStringLiteral("tbComm25"));
  insertRow(*commesse, "tbCom25", {{"NUMERO", 88}, {"DATA", "010325"}});
  // The document number is given by the database on insertion, so it is read back; with a single
  // header in the table the maximum is that one.
  const long job = count(*commesse, "SELECT MAX(NUMERO_DOC) FROM tbCom25");
  // Each row is copied, because it needs the job's document number before it is inserted.
  for (QVariantMap r : documentRows()) {
    r["NUMERO_DOC"] = qlonglong(job);
    insertRow(*commesse, "tbComm25", r);
  }
  struct LoadCase {
    const char* name;
    QString number;
    const char* table;
    const char* catalog;
  };
  const LoadCase cases[] = {
      {"delivery_note_by_its_number", "31", "tbMovv25", "BOLLE"},
      {"customer_order_by_its_document", QString::number(order), "tbMovvOC", "MOVIMENT"},
      {"job_order_by_its_document", QString::number(job), "tbComm25", "COMMESSE"},
  };
  otherWorkstationRow();
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties this workstation's list before the window opens on it. The other workstation's row
    // stays, as the check after the loop needs it.
    ximpostaz->Execute("DELETE FROM tbEtElencoA WHERE POSTAZIONE = ?", {print::labelWorkstation()});
    auto w = listWindow(QStringLiteral("Anagrafiche"));
    ui::Dialogs::clearShown();
    // Queued beforehand because the question comes up inside the load.
    ui::Dialogs::queueAnswer(ui::vbYes);
    load(*w, c.number, QLatin1String(c.table), QLatin1String(c.catalog));
    // The number in the question is not the number of rows that arrive: it asks about 3, and 2 end
    // up in the list.
    EXPECT_EQ(lastBox(), "Carico le righe (3)?");
    EXPECT_EQ(listRows(), (QStringList{"X1:2:0", "X3:1:0"}));
    EXPECT_EQ(w->list()->RecordCount(), 2);
  }
  EXPECT_EQ(listRows(QStringLiteral("ws2-1")), QStringList{"ALTRO:5:0"});
}

TEST_P(EtichLoadTest, TypedTablesAndNumbersThatLoadNothing) {
  testsupport::DocumentFixture orders(*inst, 6);
  const qlonglong order = orders.addHeader({{"NUMERO", "77"}, {"DATA", "010325"}});
  orders.addRows(order, documentRows());
  struct RefusedCase {
    const char* name;
    QString number;
    const char* table;
    const char* catalog;  // empty: no catalog is asked for
    const char* box;
  };
  const QString doc = QString::number(order);
  // The first three entries are refused for the table's name, the next two before a catalog is
  // asked for, and the last because no such document exists. A table of one blank counts as
  // missing.
  const RefusedCase cases[] = {
      {"statement_in_the_table", doc, "tbClienti; DROP TABLE tbMovvOC", "MOVIMENT",
       "Valore non valido!\r\n[tbClienti; DROP TABLE tbMovvOC]"},
      {"table_of_another_catalog", doc, "tbMovvOC", "BOLLE", "Valore non valido!\r\n[tbMovvOC]"},
      {"year_without_tables", doc, "tbComm99", "COMMESSE", "Valore non valido!\r\n[tbComm99]"},
      {"no_number", "", "tbMovvOC", "", "Numero o tabella mancante"},
      {"no_table", doc, " ", "", "Numero o tabella mancante"},
      {"document_not_found", "999", "tbMovvOC", "MOVIMENT", "Documento mancante"},
  };
  auto w = listWindow(QStringLiteral("Anagrafiche"));
  // One window serves all the entries, since none of them may leave a row behind.
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    load(*w, c.number, QLatin1String(c.table), QLatin1String(c.catalog));
    EXPECT_EQ(lastBox(), QString::fromLatin1(c.box));
    EXPECT_TRUE(listRows().isEmpty());
  }
  // The four order rows are still there, so the statement typed as a table name was not run.
  EXPECT_EQ(count(*orders.cn, "SELECT COUNT(*) FROM tbMovvOC"), 4);
}

TEST_P(EtichListTest, CounterpartyPickedWithTheOtherSite) {
  addCustomer(1, QStringLiteral("ROSSI"));
  addCustomer(2, QStringLiteral("BIANCHI"));
  struct SiteCase {
    const char* name;
    bool otherSite;
    int altraSede;
  };
  // Kept open for both picks, which is why two rows are expected at the end.
  auto w = listWindow(QStringLiteral("Clienti"));
  for (const SiteCase& c :
       {SiteCase{"other_site_pressed", true, 1}, SiteCase{"main_site", false, 0}}) {
    SCOPED_TRACE(c.name);
    testsupport::whenModalShown<pickers::frmSeekCF>([&c](pickers::frmSeekCF& p) {
      EXPECT_EQ(p.windowTitle(), "Clienti");
      EXPECT_EQ(p.kind(), "C");
      p.list()->MoveLast();  // ROSSI, the list being in name order
      if (c.otherSite) p.tool("Altra Sede")->click();
      EXPECT_EQ(p.altraSede(), c.otherSite);
      p.confirm();
    });
    w->Carica_Click();
    // Newest first, so the row read is the one just picked and not that of the previous case.
    QSqlQuery q = ximpostaz->exec(
        "SELECT CODICE, NOMINATIVO, ALTRASEDE FROM tbEtElenco WHERE POSTAZIONE = ? ORDER BY ID "
        "DESC",
        {print::labelWorkstation()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), "ROSSI");
    EXPECT_EQ(q.value(2).toInt(), c.altraSede);
  }
  EXPECT_EQ(w->list()->RecordCount(), 2);
}

TEST_P(EtichListTest, ArticlePickedIntoThisWorkstationsList) {
  // The selection window and its tables must be registered before Carica_Click opens it.
  docengine::registerNeighbourTables();
  pickers::registerSelectionTables();
  lines::registerSelectionWindow();
  for (const char* t : {"tbArticoli", "tbArt", "tbSituaz"})
    platform::db::schema::ensureTable(*articoli, QLatin1String(t));
  // The stock of 10 differs from the quantity of 1 expected in the list, so the two cannot be
  // confused.
  insertRow(*articoli, "tbArt", {{"NUMERO", 1}, {"QUANTITA", 10}});
  otherWorkstationRow();
  auto w = listWindow(QStringLiteral("Anagrafiche"));
  // Has to be a named object: its timer stops when it is destroyed, and a temporary would be gone
  // before Carica_Click opens the window.
  etichtest::WhenShown<pickers::SelectionWindow> pick([](pickers::SelectionWindow& p) {
    p.DatSeekA->recordset()->MoveFirst();
    p.confirm();
  });
  w->Carica_Click();
  EXPECT_EQ(listRows(), QStringList{"ART1:1:0"});
  EXPECT_EQ(w->list()->field("CODICE").Value().toString(), "ART1");
  EXPECT_EQ(listRows(QStringLiteral("ws2-1")), QStringList{"ALTRO:5:0"});
}

TEST_P(EtichListTest, BlankRowDeletionAndClearingKeepToThisWorkstation) {
  otherWorkstationRow();
  for (const char* code : {"A", "B", "C"}) addListRow({{"CODICE", code}, {"QUANTITA", 1}});
  auto w = listWindow(QStringLiteral("Anagrafiche"));
  ASSERT_EQ(w->list()->RecordCount(), 3);
  // A blank row before B: the rows after it move down one place.
  w->list()->MoveFirst();
  // The cursor now stands on B, the row the blank one goes in front of.
  w->list()->MoveNext();
  w->Spazio_Click();
  // listRows sorts by ID, so the blank row appears second only if B and C really come after it in
  // the table.
  EXPECT_EQ(listRows(), (QStringList{"A:1:0", ":0:0", "B:1:0", "C:1:0"}));
  EXPECT_EQ(w->list()->RecordCount(), 4);
  // Elimina asks first; No keeps the row.
  w->list()->MoveFirst();
  // Each queued answer serves one question. After No the cursor is still on A, so the second
  // Elimina_Click removes A.
  ui::Dialogs::queueAnswer(ui::vbNo);
  w->Elimina_Click();
  EXPECT_EQ(listRows().size(), 4);
  ui::Dialogs::queueAnswer(ui::vbYes);
  w->Elimina_Click();
  EXPECT_EQ(listRows(), (QStringList{":0:0", "B:1:0", "C:1:0"}));
  // Clears the earlier boxes, so the text checked next can come only from AzzeraTutto_Click.
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  w->AzzeraTutto_Click();
  EXPECT_EQ(lastBox(), "Azzero la lista?");
  EXPECT_TRUE(listRows().isEmpty());
  EXPECT_EQ(listRows(QStringLiteral("ws2-1")), QStringList{"ALTRO:5:0"});
  // An empty list: message 4, and nothing to delete.
  ui::Dialogs::clearShown();
  w->AzzeraTutto_Click();
  EXPECT_EQ(lastBox(), "Lista vuota");
  w->Elimina_Click();
  EXPECT_EQ(lastBox(), "Nessun record selezionato.");
}

// GoogleTest runs a parameterised suite just where it is instantiated, and a derived fixture does
// not take over its base's tests, so each of the two classes needs its own line.
ZUMEL_BOTH_BACKENDS(EtichListTest);
ZUMEL_BOTH_BACKENDS(EtichLoadTest);

}  // namespace
