// The CRM view's lower list on a new installation of either backend: the documents of the
// current counterparty by kind, year and status, the header lines of the counterparty, and
// the document toolbar (attachments of the document or of the counterparty, the module print
// of the current document read back from its PDF).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "core/text/dizion.h"
#include "docdialogs/headerdialog.h"
#include "docengine/documents.h"
#include "office/frmGestDocc.h"
#include "office/frmStatBI.h"
#include "pickers/frmVAgend.h"
#include "platform/db/sql.h"
#include "platform/print/printer.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/richtextbox.h"
#include "tests/docdialogs/po_fixture.h"
#include "tests/parties/crm_fixture.h"
#include "tests/print/pdf_lines.h"

namespace {

using namespace crmtest;
namespace pp = platform::print;

// Each case writes its documents with doc(), opens the view with openView(), drives it through its
// tools and option buttons, and compares document numbers, table names and message boxes. Customer
// 30 and supplier 40 come from prepare(). The numbers written within a case differ from each
// other, so a number in a list also tells which table and which status it came from.
class CrmDocumentsTest : public crmtest::CrmViewTest {
 protected:
  // CrmViewTest::SetUp() calls this after its own base set-up and before the case body, so the
  // year suffix and both counterparties exist before the view is opened.
  void prepare() override {
    yy = core::session().AnnoSuff;
    core::session().IsoPaese = QStringLiteral("IT");
    // SOSP_CF 1 makes this the blocked counterparty, against ACME below, which leaves the field
    // unset. The address fields are there for the header lines that the first case compares.
    add("tbClienti", 30, "ROSSI",
        {{"NOMINATIVOO", "SPA"},
         {"SOSP_CF", 1},
         {"CAP", "20100"},
         {"INDIRIZZO", "Via Roma 1"},
         {"LOCALITA", "Milano"},
         {"PROVINCIA", "MI"},
         {"PART_IVA", "01234567890"},
         {"TELEFONO", "02 1234"}});
    add("tbFornitori", 40, "ACME", {{"VETTORE", 0}});
  }
  // Reads the document numbers from the view's own recordset, in its order, so a comparison checks
  // the order as well as the content. A missing, closed or empty recordset gives an empty list.
  static QList<int> documents(parties::frmCliFor* w) {
    QList<int> out;
    const db::RecordsetPtr rs = w->DatMov->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field("NUMERO_DOC").Value().toInt();
    // The loop ends past the last row, while the document tools work on the current document, so
    // the cursor goes back to the first row. A row that was current before the call is not
    // restored.
    rs->MoveFirst();
    return out;
  }
  static void choose(parties::frmCliFor* w, int option) {
    w->Option[option]->click();
    settle();
  }
  // The index is set before the signal is sent, so a handler of toolChange finds the new entry
  // already in place. Entry 2 is the empty one and lifts the filter.
  static void status(parties::frmCliFor* w, int entry) {
    w->tool("Evaso")->setListIndex(entry);
    Q_EMIT w->ActiveBarPrc->toolChange(QStringLiteral("Principale"), QStringLiteral("Evaso"));
    settle();
  }

  QString yy;
};

// Writes open and closed documents of each kind, then goes through the customers' kinds with a
// status each, and lastly through the suppliers' side.
TEST_P(CrmDocumentsTest, TheDocumentsFollowTheKindTheStatusAndTheSide) {
  using docengine::docTable;
  doc("MOVIMENT", docTable(6, yy), 1, 30);
  doc("MOVIMENT", docTable(6, yy), 2, 30, {{"RUNDOC", 1}});
  // Shares the table with orders 1 and 2 but belongs to counterparty 31, so it would turn up in
  // the lists of option 3 if they were not limited to the current counterparty.
  doc("MOVIMENT", docTable(6, yy), 3, 31);
  doc("MOVIMENT", docTable(5, yy), 4, 30, {{"RUNDOC", 1}});
  // Causal "C" with RUNDOC 1, while note 6 has causal "F" with RUNDOC 0. Status "NO" keeps RUNDOC
  // 0, so a filter by status would list 6, and the filter by causal lists 5.
  doc("BOLLE", docengine::deliveryNoteTable(QString(), yy), 5, 30,
      {{"CF_CAUS", "C"}, {"RUNDOC", 1}, {"NUMEROBIS", "A"}, {"DESC_CAUS", "Vendita"}});
  doc("BOLLE", docengine::deliveryNoteTable(QString(), yy), 6, 30, {{"CF_CAUS", "F"}});
  doc("FATTURE", docTable(10, yy), 7, 30);
  // Invoices 7 and 8 differ only in number and RUNDOC. Both are expected under status "NO", which
  // would drop 8 if it were applied.
  doc("FATTURE", docTable(10, yy), 8, 30, {{"RUNDOC", 1}});
  doc("FATTURE", docTable(13, yy), 9, 30, {{"RUNDOC", 1}});
  doc("MOVIMENT", docTable(7, yy), 10, 40);
  // No credit note: the tables only.
  db::schema::ensureTable(*catalog("FATTURE"), docTable(14, yy));
  // doc() makes a header table and its rows table together. With no document to write, both are
  // made by hand here, so option 8 has tables to open and an empty list to show.
  db::schema::ensureTable(*catalog("FATTURE"), docengine::docRowTable(14, yy));
  // Notes 11 and 12 differ in RUNDOC, so on the suppliers' side status "SI" must keep 11 and drop
  // 12.
  doc("BOLLE", docengine::receivingNoteTable(yy), 11, 40, {{"RUNDOC", 1}});
  doc("BOLLE", docengine::receivingNoteTable(yy), 12, 40);
  parties::frmCliFor* w = openView();
  ASSERT_NE(w, nullptr);
  // The status list: the coded list and its empty entry, which filters nothing.
  const QStringList statuses = w->tool("Evaso")->items();
  ASSERT_EQ(statuses.size(), 3);
  EXPECT_EQ(statuses.last(), QString());
  // The list starts on its empty entry, so the first choice of a side is not narrowed by status.
  EXPECT_EQ(w->tool("Evaso")->listIndex(), 2);
  EXPECT_FALSE(w->tool("Anno")->text().isEmpty());
  w->tool("Clienti")->click();
  settle();
  ASSERT_EQ(listed(w), QStringList{"ROSSI"});
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();

  // The counterparty's lines: blocked, so its name is red and its tool checked.
  EXPECT_EQ(w->Label1->text(), "ROSSI SPA");
  EXPECT_TRUE(w->Label1->styleSheet().contains("red"));
  // Postal code and street are joined by a space, town and province follow after commas, and the
  // tax number comes after a dash.
  EXPECT_EQ(w->Label2->text(), "20100 Via Roma 1, Milano, MI - 01234567890");
  EXPECT_EQ(w->Label3->text(), "Telefono 02 1234");
  EXPECT_TRUE(w->counterpartyTool("Anagrafica bloccata")->checked());
  // Without the job-order catalog the production quotes and job orders stay off.
  w->setProperty("NoComm", true);
  // The side is clicked again so that the options are worked out anew with the property set.
  w->tool("Clienti")->click();
  settle();
  EXPECT_FALSE(w->Option[2]->isEnabled());
  EXPECT_FALSE(w->Option[6]->isEnabled());
  // Nothing is clicked after this to refresh options 2 and 6, and the table of cases below uses
  // neither of them.
  w->setProperty("NoComm", false);

  struct Case {
    int option;
    int status;  // the entry of the status list: 0 "NO", 1 "SI", 2 none
    QList<int> expected;
    const char* table;
  };
  // Option 3 shows all three statuses: orders 1 and 2 without a filter, 1 (RUNDOC 0) for "NO" and
  // 2 (RUNDOC 1) for "SI". The only quote, 4, has RUNDOC 1, so "NO" leaves an empty list. The
  // table names stand here without their year suffix.
  const Case cases[] = {
      {3, 2, {1, 2}, "tbMovOC"},
      {3, 0, {1}, "tbMovOC"},
      {3, 1, {2}, "tbMovOC"},
      {4, 1, {4}, "tbMovPR"},
      {4, 0, {}, "tbMovPR"},
      // The customers' delivery notes go by their causal, not by the status.
      {5, 0, {5}, "tbMov"},
      {5, 2, {5}, "tbMov"},
      // The invoices are never filtered by the status.
      {1, 0, {7, 8}, "tbMovFV"},
      {7, 0, {9}, "tbMovAC"},
      {8, 0, {}, "tbMovNA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << c.option << " status " << c.status);
    // The click still works under the status of the case before, so nothing is compared until this
    // case's own status is set too.
    choose(w, c.option);
    status(w, c.status);
    EXPECT_EQ(documents(w), c.expected);
    // The tables of options 3 and 4 carry no year in their names. The others end in the suffix, so
    // option 5 reads "tbMov" followed by yy.
    const QString perYear = c.option == 3 || c.option == 4 ? QString() : yy;
    EXPECT_EQ(w->documentsTable(), QLatin1String(c.table) + perYear);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    // Empties the record of shown boxes, so a box raised in one case is not reported again by the
    // next.
    ui::Dialogs::clearShown();
  }

  // The columns of a delivery note: its series and causal.
  choose(w, 5);
  // The reference is taken once and read again after option 3 is chosen, so the checks rely on the
  // grid keeping the same columns object when the kind changes.
  ui::DataGridColumns& cols = w->GridMov->Columns();
  EXPECT_EQ(cols[1].DataField(), "NUMEROBIS");
  EXPECT_EQ(cols[1].Caption(), core::DizionMsg(1169));
  EXPECT_TRUE(cols[4].Visible());
  EXPECT_EQ(cols[4].DataField(), "DESC_CAUS");
  EXPECT_EQ(cols[6].DataField(), "TOTXXX");
  choose(w, 3);
  EXPECT_EQ(cols[1].DataField(), "NUMERO_DOC");
  EXPECT_EQ(cols[1].Caption(), core::DizionMsg(1249));
  EXPECT_FALSE(cols[4].Visible());

  // The suppliers: orders chosen, only orders, delivery notes and deferred invoices; their
  // delivery notes are filtered by the status.
  w->tool("Fornitori")->click();
  settle();
  ASSERT_EQ(listed(w), QStringList{"ACME"});
  EXPECT_TRUE(w->Option[3]->isChecked());
  for (int o : {3, 5, 1}) EXPECT_TRUE(w->Option[o]->isEnabled()) << o;
  for (int o : {4, 2, 6, 8, 7}) EXPECT_FALSE(w->Option[o]->isEnabled()) << o;
  // The tool keeps its name "Clienti" on both sides. Only its caption follows the side.
  EXPECT_EQ(w->documentTool("Clienti")->caption(), core::DizionMsg(773));
  EXPECT_EQ(w->Label1->text(), "ACME");
  EXPECT_FALSE(w->Label1->styleSheet().contains("red"));
  EXPECT_FALSE(w->counterpartyTool("Anagrafica bloccata")->checked());
  // The last case chose "NO". The filter is lifted here because note 11 has RUNDOC 1 and is
  // expected beside 12 further down.
  status(w, 2);
  EXPECT_EQ(w->documentsTable(), "tbMovOF");
  EXPECT_EQ(documents(w), QList<int>{10});
  choose(w, 5);
  EXPECT_EQ(w->documentsTable(), "tbMovCar" + yy);
  EXPECT_EQ(documents(w), QList<int>({11, 12}));
  status(w, 1);
  EXPECT_EQ(documents(w), QList<int>{11});
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// Chooses a kind while no counterparty is listed, then searches for one, then changes the year.
// After each step the view must name the right tables.
TEST_P(CrmDocumentsTest, AKindOrYearChosenWithoutACounterpartyOpensItsTablesAtOnce) {
  doc("FATTURE", docengine::docTable(10, yy), 7, 30);
  // The same kind in the tables of suffix "19". Its number 70 against 7 shows which year's table
  // was read.
  doc("FATTURE", docengine::docTable(10, "19"), 70, 30);
  parties::frmCliFor* w = openView();
  ASSERT_NE(w, nullptr);
  // With this flag and QrySelCF both on, choosing a side without a filter lists no counterparty,
  // which is the starting state this case needs. TearDown() switches both off again.
  core::session().FastExe = true;
  core::session().QrySelCF = true;
  w->tool("Clienti")->click();
  settle();
  ASSERT_TRUE(listed(w).isEmpty());
  choose(w, 1);
  EXPECT_EQ(w->documentsTable(), "tbMovFV" + yy);
  EXPECT_EQ(w->documentRowsTable(), "tbMovvFV" + yy);
  EXPECT_EQ(w->documentsDatabase(), core::session().PathDitta + "FATTURE.mdf");
  // The list is empty either way, so the record source is what shows that the new table has
  // already been taken up.
  EXPECT_TRUE(w->DatMov->RecordSource().contains("tbMovFV" + yy));
  EXPECT_TRUE(documents(w).isEmpty());
  // A search then lists the invoices of the counterparty found.
  w->MaskEdBox12->setText("ROSSI");
  // Both flags are still on. The typed name is what makes this query list a counterparty.
  w->tool("Esegue Query")->click();
  settle();
  ASSERT_EQ(listed(w), QStringList{"ROSSI"});
  EXPECT_EQ(documents(w), QList<int>{7});
  // Another year of the list: its tables.
  ui::Tool* year = w->tool("Anno");
  year->addItem("2019");
  // addItem() puts the new year at the end, so its index is the count less one. As in status(),
  // the index is set before the signal goes out.
  year->setListIndex(year->listCount() - 1);
  Q_EMIT w->ActiveBarPrc->toolChange(QStringLiteral("Principale"), QStringLiteral("Anno"));
  settle();
  // The suffix is the last two digits of the entry: "2019" gives "19".
  EXPECT_EQ(w->yearSuffix(), "19");
  EXPECT_EQ(w->documentsTable(), "tbMovFV19");
  EXPECT_EQ(documents(w), QList<int>{70});
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// Job orders and production quotes lie in one catalog, in tables of their own. The status narrows
// the job orders, and the grid gives its columns to job order fields.
TEST_P(CrmDocumentsTest, JobOrdersAreListedWhenTheJobOrderCatalogIsThere) {
  doc("COMMESSE", db::sql::tableName("tbCom", yy), 50, 30,
      {{"DESCRIZIONE", "Impianto"}, {"CODPROD", "P1"}, {"DESPROD", "Quadro"}, {"RUNDOC", 1}});
  doc("COMMESSE", db::sql::tableName("tbCom", yy), 51, 30, {{"RUNDOC", 0}});
  doc("COMMESSE", db::sql::tableName("tbPrv", yy), 52, 30);
  parties::frmCliFor* w = openView();
  ASSERT_NE(w, nullptr);
  w->tool("Clienti")->click();
  settle();
  // Stops the case here if the option is off, because click() does nothing on a disabled button
  // and the lists below would then belong to another kind.
  ASSERT_TRUE(w->Option[6]->isEnabled());
  choose(w, 6);
  EXPECT_EQ(documents(w), QList<int>({50, 51}));
  status(w, 1);
  EXPECT_EQ(documents(w), QList<int>{50});
  ui::DataGridColumns& cols = w->GridMov->Columns();
  EXPECT_FALSE(cols[0].Visible());
  EXPECT_EQ(cols[4].DataField(), "DESCRIZIONE");
  EXPECT_EQ(cols[6].DataField(), "CODPROD");
  EXPECT_EQ(cols[7].DataField(), "DESPROD");
  // The filter is lifted before the quotes are chosen: quote 52 has RUNDOC 0 and a list still held
  // to "SI" could leave it out.
  status(w, 2);
  choose(w, 2);
  EXPECT_EQ(w->documentsTable(), "tbPrv" + yy);
  EXPECT_EQ(documents(w), QList<int>{52});
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// Runs the toolbar first with no document, then on the counterparty's own attachments, and finally
// on an order written while the view is open. The steps build on each other, so their order
// matters.
TEST_P(CrmDocumentsTest, TheDocumentToolsWorkOnTheCounterpartyOrOnItsCurrentDocument) {
  using docengine::docTable;
  // The orders' tables exist but hold nothing, so the view can list orders and still has no
  // current document.
  db::schema::ensureTable(*catalog("MOVIMENT"), docTable(6, yy));
  db::schema::ensureTable(*catalog("MOVIMENT"), docengine::docRowTable(6, yy));
  db::schema::ensureTable(*clienti, "tbDocc");
  // In the customers' catalog NUMERO_DOC holds the counterparty's code. The file of 31 must stay
  // out of the list of 30.
  insertRow(*clienti, "tbDocc", {{"TIPOSQL", "C"}, {"NUMERO_DOC", 30}, {"PATHH", "\\DOC\\A.PDF"}});
  insertRow(*clienti, "tbDocc", {{"TIPOSQL", "C"}, {"NUMERO_DOC", 31}, {"PATHH", "\\DOC\\B.PDF"}});
  parties::frmCliFor* w = openView();
  ASSERT_NE(w, nullptr);
  w->tool("Clienti")->click();
  settle();
  ASSERT_EQ(listed(w), QStringList{"ROSSI"});
  // The loop below expects message 5, which is shown only while there is no current document.
  ASSERT_TRUE(documents(w).isEmpty());
  // The tools that need a document tell that there is none.
  for (const char* t : {"Anteprima", "Allegati"}) {
    SCOPED_TRACE(t);
    ui::Dialogs::clearShown();
    w->documentTool(t)->click();
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
  }
  // Drops the message left by the last pass, so the later check for no boxes starts from an empty
  // record.
  ui::Dialogs::clearShown();

  // The counterparty's own attachments, without a document.
  w->documentTool("Clienti")->click();
  settle();
  // "Clienti" and "Ordini" exclude each other, and the one checked decides whose attachments
  // "Allegati" opens.
  EXPECT_TRUE(w->documentTool("Clienti")->checked());
  EXPECT_FALSE(w->documentTool("Ordini")->checked());
  QStringList files;
  QString table;
  // The callback reads the dialog while it is open and leaves the results in table and files,
  // which are compared afterwards.
  EXPECT_TRUE(
      podialogs::whenShown<office::frmGestDocc>([&] { w->documentTool("Allegati")->click(); },
                                                [&](office::frmGestDocc& d) {
                                                  table = d.RifTabDB();
                                                  const db::RecordsetPtr rs = d.list();
                                                  for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
                                                    files << rs->field("PATHH").Value().toString();
                                                }));
  EXPECT_EQ(table, "tbDocc");
  EXPECT_EQ(files, QStringList{"\\DOC\\A.PDF"});
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  // Back to the documents, so that the next click on "Allegati" works on the order and no longer
  // on the counterparty.
  w->documentTool("Ordini")->click();
  settle();
  EXPECT_TRUE(w->documentTool("Ordini")->checked());
  EXPECT_FALSE(w->documentTool("Clienti")->checked());

  // An order of the counterparty printed on the module of the customers' orders.
  doc("MOVIMENT", docTable(6, yy), 12, 30, {{"ALIQCOD", 22}, {"NUMDEC", 2}, {"CAMBIO", 1.0}});
  // doc() writes only the header, so the two rows are added by hand and tied to it by NUMERO_DOC
  // 12. Their descriptions are the texts looked for in the PDF.
  for (const char* d : {"Prima riga", "Seconda riga"})
    insertRow(*catalog("MOVIMENT"), docengine::docRowTable(6, yy),
              {{"NUMERO_DOC", 12},
               {"NUMERO", 0},
               {"DESCRIZION", d},
               {"QUANTITA", 1.0},
               {"PREZZ_VEND", 10.0},
               {"ALIQCOD", 22},
               {"CODICE_IVA", 22.0}});
  // The installation's own module of the letter gives way to one that shows what it prints.
  auto ximpostaz = catalog("XIMPOSTAZ");
  // The letter is cleared from both tables, since field rows left in tbModuli would stand beside
  // the three inserted below.
  for (const char* t : {"tbMConf", "tbModuli"})
    ximpostaz->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t) +
                       QStringLiteral(" WHERE CNT1 = 'Y'"));
  // MODD, CNT1 and CNT2 have the same values here as in the field rows below, which belong to this
  // module.
  insertRow(*ximpostaz, "tbMConf",
            {{"MODD", 1},
             {"CNT1", "Y"},
             {"NUMCOPIE", 1},
             {"CNT2", -1},
             {"PRVW", 0},
             {"PIVA", -1},
             {"PIVA1", -1},
             {"POLLICI", 12}});
  const QList<QVariantMap> fields = {
      {{"CNT3", "T"}, {"CAMPO", "Modulo ordini"}, {"INIZIO_RIG", 1}, {"COLONNE", 30}},
      {{"CNT3", "E"}, {"CAMPO", "NUMERO"}, {"INIZIO_RIG", 2}, {"COLONNE", 10}},
      {{"CNT3", "I"}, {"CAMPO", "DESCRIZION"}, {"INIZIO_RIG", 5}, {"COLONNE", 30}, {"RIGHE", 10}}};
  int n = 0;
  for (QVariantMap f : fields) {
    // f is a copy, so the shared values can be merged into it without touching the list. None of
    // the keys occurs in both maps, and ++n numbers the fields 1 to 3 in CNT0.
    f.insert({{"MODD", 1},
              {"CNT1", "Y"},
              {"CNT0", ++n},
              {"CNT2", -1},
              {"STRINGA1", ""},
              {"INIZIO_COL", 1},
              {"COMPRESSO", 0}});
    insertRow(*ximpostaz, "tbModuli", f);
  }
  // Deletes its folder when it goes out of scope, so it must live until the PDF has been read
  // back.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("order.pdf");
  // The output path and the printer are both set before "Anteprima" is clicked, so that the print
  // ends up in a file the case can open.
  pp::currentPrinter().setPdfOutput(pdf);
  pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                               QStringLiteral("PDFCreator"), true, false, true});
  // Order 12 was written after the list had been read, so the query is run again to make it the
  // current document.
  w->tool("Esegue Query")->click();
  settle();
  ASSERT_EQ(documents(w), QList<int>{12});
  // The order's own attachments, in the orders' catalog.
  auto moviment = catalog("MOVIMENT");
  db::schema::ensureTable(*moviment, "tbDocc");
  // Only this row matches in both kind and number. The next one has the right kind with number 13,
  // and the last has number 12 under another kind.
  insertRow(*moviment, "tbDocc", {{"TIPOSQL", "OC"}, {"NUMERO_DOC", 12}, {"PATHH", "ORD12.PDF"}});
  insertRow(*moviment, "tbDocc", {{"TIPOSQL", "OC"}, {"NUMERO_DOC", 13}, {"PATHH", "ORD13.PDF"}});
  insertRow(*moviment, "tbDocc", {{"TIPOSQL", "PR"}, {"NUMERO_DOC", 12}, {"PATHH", "PRV12.PDF"}});
  // The list still holds the counterparty's file from the first dialog.
  files.clear();
  EXPECT_TRUE(
      podialogs::whenShown<office::frmGestDocc>([&] { w->documentTool("Allegati")->click(); },
                                                [&](office::frmGestDocc& d) {
                                                  const db::RecordsetPtr rs = d.list();
                                                  for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
                                                    files << rs->field("PATHH").Value().toString();
                                                }));
  EXPECT_EQ(files, QStringList{"ORD12.PDF"});
  w->documentTool("Anteprima")->click();
  settle();
  pp::currentPrinter().KillDoc();
  const QList<printtest::PageLines> pages = printtest::pdfPageLines(pdf);
  // One copy, and two rows in an area of ten, make a single page.
  ASSERT_EQ(pages.size(), 1) << boxTexts().join(" | ").toStdString();
  // Only the texts are compared, not their places on the page.
  const QStringList lines = pages[0].values();
  EXPECT_TRUE(lines.contains("Modulo ordini")) << lines.join(" / ").toStdString();
  EXPECT_TRUE(lines.contains("12")) << lines.join(" / ").toStdString();
  EXPECT_TRUE(lines.contains("Prima riga")) << lines.join(" / ").toStdString();
  EXPECT_TRUE(lines.contains("Seconda riga")) << lines.join(" / ").toStdString();
  // The rows recordset follows the current document: the two rows inserted for order 12.
  EXPECT_EQ(w->DatMovv->recordset()->RecordCount(), 2);
}

// The header dialogs on the counterparty being edited, read-only, with its kind's type code.
TEST_P(CrmDocumentsTest, TheCounterpartyDialogsShowItsRecordReadOnly) {
  parties::frmCliFor* w = openView();
  ASSERT_NE(w, nullptr);
  for (const char* side : {"Clienti", "Fornitori"}) {
    SCOPED_TRACE(side);
    w->tool(side)->click();
    settle();
    w->tool("Modifica")->click();
    settle();
    // -1 is the flag of a lock held. If the lock is refused the case ends here and shows the
    // message box text.
    ASSERT_EQ(w->lockFlag(), -1) << boxTexts().join(" | ").toStdString();
    // The excluded months and days of a counterparty are the dialog's own fields, editable on
    // a read-only record.
    const struct {
      const char* tool;
      const char* window;
      // Compared as an exact list, so the names must stand in the order in which findChildren()
      // returns the fields.
      QStringList editable;
    } cases[] = {
        {"Dati Cont.", "docdialogs::frmPrdPODC", {}},
        {"Documenti Esclusi",
         "docdialogs::frmPrdPODP",
         {"Text7", "MaskEdBox3", "MaskEdBox44", "MaskEdBox45"}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.tool);
      QString window, type;
      QStringList editable;
      // The result is not checked here: if no dialog appears, window stays empty and the
      // comparison of class names below fails.
      podialogs::whenShown<QDialog>([&] { w->counterpartyTool(c.tool)->click(); },
                                    [&](QDialog& d) {
                                      window = QLatin1String(d.metaObject()->className());
                                      auto* h = qobject_cast<docdialogs::HeaderDialog*>(&d);
                                      ASSERT_NE(h, nullptr);
                                      type = h->vrf()->text();
                                      // Collects the enabled fields by name. The type code field,
                                      // unnamed fields and the line edits inside combo boxes are
                                      // left out, since they are not among the fields expected by
                                      // name.
                                      for (QLineEdit* e : d.findChildren<QLineEdit*>())
                                        if (e->isEnabled() && e != h->vrf() &&
                                            !e->objectName().isEmpty() &&
                                            !qobject_cast<QComboBox*>(e->parentWidget()))
                                          editable << e->objectName();
                                      h->cancel();
                                    });
      EXPECT_EQ(window, c.window) << boxTexts().join(" | ").toStdString();
      EXPECT_EQ(type, QLatin1String(side) == QLatin1String("Clienti") ? "50" : "51");
      EXPECT_EQ(editable, c.editable);
      settle();
    }
    // The second click ends the lock. While it is held the tools for the two sides are disabled,
    // so the loop could not go on to the suppliers.
    w->tool("Modifica")->click();
    settle();
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// The notes are the counterparty's own: read-only from the list, editable under the lock;
// "BI" opens the analyses of the CRM.
TEST_P(CrmDocumentsTest, NotesAreEditableOnlyUnderTheLockAndBiShowsTheCrmAnalyses) {
  clienti->Execute("UPDATE tbClienti SET NOTE_VARIE = 'paga a fine mese' WHERE CODICE = 30");
  // Opened directly and not through catalog(), so TearDown() does not close it and the case does
  // so itself at its end.
  auto ditte = inst->open(core::session().PathAltro + "DITTE.mdf");
  // The two analyses differ in SW: the one with 4 must appear in the view's list, the one with 1
  // must not.
  ditte->Execute(
      "INSERT INTO tbBI (SW, ORD, BI) VALUES (4, '1', 'Vendite CRM'), "
      "(1, '2', 'Magazzino')");
  parties::frmCliFor* w = openView();
  ASSERT_NE(w, nullptr);
  w->tool("Clienti")->click();
  settle();
  // The same tool is clicked in both passes. Only the lock taken in the second one may change
  // whether the text can be edited.
  for (bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "editing" : "from the list");
    if (editing) {
      w->tool("Modifica")->click();
      settle();
      ASSERT_EQ(w->lockFlag(), -1);
    }
    QString text;
    bool locked = false;
    EXPECT_TRUE(podialogs::whenShown<pickers::frmVAgend>([&] { w->documentTool("Note")->click(); },
                                                         [&](pickers::frmVAgend& e) {
                                                           text = e.RichTextBox1->Text();
                                                           locked = e.RichTextBox1->Locked();
                                                           e.close();
                                                         }));
    EXPECT_EQ(text, "paga a fine mese");
    EXPECT_EQ(locked, !editing);
  }
  // Ends the lock taken in the second pass before the analyses are opened.
  w->tool("Modifica")->click();
  settle();

  w->tool("BI")->click();
  settle();
  auto* bi = qobject_cast<office::frmStatBI*>(core::formAperti().find("Milledieci"));
  ASSERT_NE(bi, nullptr) << boxTexts().join(" | ").toStdString();
  const db::RecordsetPtr analyses = bi->catalogue();
  QStringList titles;
  // Reads the rows by index, which leaves the cursor of the window's own recordset alone. The
  // titles are trimmed so that padding does not affect the comparison.
  for (int i = 0; i < analyses->visibleRowCount(); ++i)
    titles << analyses->valueAt(i, analyses->fields().indexOf("BI")).toString().trimmed();
  // The installation's own analyses of the edition are there too.
  EXPECT_TRUE(titles.contains("Vendite CRM")) << titles.join(", ").toStdString();
  EXPECT_FALSE(titles.contains("Magazzino")) << titles.join(", ").toStdString();
  bi->close();
  settle();
  ditte->Close();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// Supplies the parameter that the TEST_P cases need, so each of them runs once on either backend.
ZUMEL_BOTH_BACKENDS(CrmDocumentsTest);

}  // namespace
