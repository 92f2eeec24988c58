// The fiscal warehouse on both backends: the movement of a sales invoice created and its rows
// added (text rows left out, the head following the invoice's customer), the price a row
// takes, two documents whose keys share their first ten characters keeping movements of
// their own, a movement or row that is not there, a movement held by another workstation
// stopping the call before anything is written; and the warehouse causal copied into a
// document header.

#include "docengine/fiscal.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"

namespace {

using platform::db::Backend;
using platform::db::Recordset;
using platform::ui::Dialogs;

// Mirrors sales invoices into the fiscal warehouse through MagazFiscal and reads the result back
// with SQL. The invoice lives in a DocumentFixture, its movement in tbMov25 and tbMovv25 behind
// the session's CnFiscMg, and the key stored in FATTFORN links the two. A movement has to be
// created before rows can be added to it or deleted from it. The session supplies the switch,
// year, VAT and currency, while the recorded dialogs show what the user was told. Key padding and
// the copying of a causal are tested apart, without a database.
TEST(FiscalKey, WholeKeyWithABlankBeforeOneDigitCodes) {
  struct FiscalKeyCase {
    const char* name;
    const char* key;
    const char* kept;
  };
  // Only a code of one digit gains a blank: "8-4" becomes " 8-4", while " 9-12" already has it and
  // stays. The 15 characters of "10-1234567890/A" must come back uncut, since a shortened key
  // could match another document.
  for (const FiscalKeyCase& c : {
           FiscalKeyCase{"InvoiceWithSeries", "10-125A", "10-125A"},
           FiscalKeyCase{"OneDigitCode", "8-4", " 8-4"},
           FiscalKeyCase{"AlreadyPadded", " 9-12", " 9-12"},
           FiscalKeyCase{"LongKeyKeptWhole", "10-1234567890/A", "10-1234567890/A"},
           FiscalKeyCase{"CashReceiptByDate", "60-150325", "60-150325"},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(docengine::fiscalKey(c.key), c.kept);
  }
}

// Gives each test a company with an empty fiscal warehouse and a sales invoice fixture, and the
// helpers to mirror an invoice and read its movement back.
class FiscalDb : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A skip in the base class only leaves the base SetUp, so this one has to stop by itself
    // before it uses the installation.
    if (IsSkipped()) return;
    core::Session& s = core::session();
    s.NomeUtente = "TEST";
    s.AnnoSuff = "25";
    // The main switch: while it is false MagazFiscal returns 0 and writes nothing.
    s.FiscMg = true;
    s.NumDec = 2;
    s.IvaCod = 22;
    // The rate behind the expected PREZZ_IVATO: 20 plus 22% is 24.4.
    s.PercIva = 22;
    s.AliqIva = "IVA 22%";
    s.ValutaPrdf = "EURO";
    s.CnFiscMg = inst->open(s.PathDitta + "MOVIMENT.mdf");
    // The table names carry the same year as AnnoSuff above; change both together, along with the
    // SQL in the helpers and tests.
    platform::db::schema::ensureTable(*s.CnFiscMg, "tbMov25");
    platform::db::schema::ensureTable(*s.CnFiscMg, "tbMovv25");
    invoice = std::make_unique<testsupport::DocumentFixture>(*inst, 10);
  }
  // Also runs after a skipped SetUp, when the pointers are still empty. The session outlives the
  // test, so its connection and switch are cleared here, and the invoice goes before the base
  // class takes down the installation it was built on.
  void TearDown() override {
    core::session().CnFiscMg.reset();
    core::session().FiscMg = false;
    invoice.reset();
    DocumentTest::TearDown();
  }

  // An invoice of customer 7 with an article row, a text row and a second article row.
  qlonglong addInvoice(int numero, const QString& bis, int ricarscon = 0) {
    const qlonglong id = invoice->addHeader({{"NUMERO", numero},
                                             {"NUMEROBIS", bis},
                                             {"DATA", "150325"},
                                             {"CODICE_CF", 7},
                                             {"NOMIN_CF", "Rossi"},
                                             {"PREZZ_LIST", "2"},
                                             {"CODICE_MRC", "M1"},
                                             {"GRUPPO_MRC", "G1"},
                                             {"RICARSCON", ricarscon}});
    // PREZZ_ACQU and PREZZ_ORIG differ on purpose, so a test can tell from 10 or 12 which price
    // the movement row took.
    invoice->addRow(id, {{"NUMERO", 11},
                         {"CODICE", "A"},
                         {"QUANTITA", 2},
                         {"PREZZ_ACQU", 10},
                         {"PREZZ_ORIG", 12},
                         {"CODICE_IVA", 22},
                         {"VAR", "R"},
                         {"FATMLT1", 1.5}});
    // Article number 0 makes this a text row, which must not reach the movement.
    invoice->addRow(id, {{"NUMERO", 0}, {"DESCRIZION", "a note"}});
    invoice->addRow(id, {{"NUMERO", 12}, {"CODICE", "B"}, {"QUANTITA", 1}, {"PREZZ_ACQU", 5}});
    return id;
  }

  // Runs one MagazFiscal step with the header read afresh, so a test must Update its header
  // changes before calling. The row handled is the one the given recordset stands on; without a
  // recordset, a newly opened one is used. The description is dropped, so tests that check it call
  // MagazFiscal themselves.
  int call(int mode, qlonglong id, QString key, Recordset* rows = nullptr, qlonglong causal = 5) {
    QString description;
    auto head = invoice->header(id);
    auto own = invoice->rows(id);
    return docengine::MagazFiscal(mode, causal, description, "S", "C", true, key, *head,
                                  rows ? *rows : *own);
  }
  // Mirrors the document: its movement, then every row.
  void mirror(qlonglong id, const QString& key) {
    // A failed assertion leaves only this helper, not the test that called it, so the test goes on
    // to its own checks.
    ASSERT_EQ(call(docengine::kFiscalCreate, id, key), 0);
    auto rows = invoice->rows(id);
    for (; !rows->eof(); rows->MoveNext())
      ASSERT_EQ(call(docengine::kFiscalAddRow, id, key, rows.get()), 0);
  }
  // Ordered by NUMERO_DOC, so the movement created last comes last. Each call opens a new
  // recordset, and one opened earlier should not be relied on to show later writes.
  Recordset::Ptr movements(const QString& where = "1 = 1") {
    auto rs = Recordset::create();
    rs->Open("SELECT * FROM tbMov25 WHERE " + where + " ORDER BY NUMERO_DOC",
             core::session().CnFiscMg);
    return rs;
  }
  // The article codes of one movement in SQZ order, which puts a row added later at the end. An
  // empty list means that no rows are left.
  QStringList movementCodes(qlonglong movement) {
    QSqlQuery q = core::session().CnFiscMg->exec(
        "SELECT CODICE FROM tbMovv25 WHERE NUMERO_DOC = ? ORDER BY SQZ", {movement});
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
  }

  // Created in SetUp after the skip check, so it stays null in a skipped test.
  std::unique_ptr<testsupport::DocumentFixture> invoice;
};

TEST_P(FiscalDb, InvoiceMirroredAsOneMovementWithItsArticleRows) {
  const qlonglong id = addInvoice(125, "A");
  QString description;
  QString key = "10-125A";
  auto head = invoice->header(id);
  auto rows = invoice->rows(id);
  // Called directly, not through call(), because the description written back by MagazFiscal is
  // checked next.
  ASSERT_EQ(docengine::MagazFiscal(docengine::kFiscalCreate, 5, description, "S", "C", true, key,
                                   *head, *rows),
            0);
  // A causal without description takes message 795 in capitals.
  EXPECT_EQ(description, core::DizionMsg(795).toUpper());
  // The loop starts without MoveFirst, so it relies on the create step leaving the rows recordset
  // on its first row.
  for (; !rows->eof(); rows->MoveNext())
    ASSERT_EQ(call(docengine::kFiscalAddRow, id, key, rows.get()), 0);
  auto mov = movements();
  ASSERT_EQ(mov->RecordCount(), 1);
  // A new movement's visible number equals its document number.
  EXPECT_EQ(mov->field("NUMERO").toLongLong(), mov->field("NUMERO_DOC").toLongLong());
  EXPECT_EQ(mov->field("FATTFORN").toString(), "10-125A");
  EXPECT_EQ(mov->field("FISCMG").toLongLong(), 1);
  EXPECT_EQ(mov->field("NOMOVMAG").toLongLong(), 1);
  // The invoice has list "2", yet the movement holds "1" even after its rows were added. The
  // invoice's list is copied only when the customer changes, as checked further down.
  EXPECT_EQ(mov->field("PREZZ_LIST").toString(), "1");
  // The note ends with the fiscal tag of code 10, "SI".
  EXPECT_EQ(mov->field("NOTE").toString(), "FW-DOC. SI");
  EXPECT_EQ(mov->field("DESC_CAUS").toString(), description);
  EXPECT_EQ(mov->field("CODICE_CF").toLongLong(), 7);
  // VAT code and currency come from the session values set in SetUp, not from the invoice.
  EXPECT_EQ(mov->field("ALIQCOD").toLongLong(), 22);
  EXPECT_EQ(mov->field("VALUTA").toString(), "EURO");
  const qlonglong movement = mov->field("NUMERO_DOC").toLongLong();
  // The text row adds nothing.
  EXPECT_EQ(movementCodes(movement), (QStringList{"A", "B"}));
  // Row A has quantity 2 at price 10, so PREZZ_VEND is 2 x 10 = 20 and PREZZ_IVATO is 20 x 1.22 =
  // 24.4. VALUTA is a number here, while the movement's head keeps the currency's name.
  QSqlQuery q = core::session().CnFiscMg->exec(
      "SELECT PREZZ_ACQU, PREZZ_VEND, PREZZ_IVATO, VALUTA, VAR, FATMLT1 FROM tbMovv25 WHERE "
      "CODICE = 'A'");
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 10);
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 20);
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 24.4);
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 1);
  EXPECT_EQ(q.value(4).toString(), "R");
  EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 1.5);

  // The invoice's customer changes between two rows: the movement follows.
  head->field("CODICE_CF") = 9;
  head->field("NOMIN_CF") = "Bianchi";
  head->field("PREZZ_LIST") = "3";
  // Without this Update, call() would reopen the header and still find customer 7.
  head->Update();
  // The loop above left the recordset past its end; go back to row A before passing it again.
  rows->MoveFirst();
  ASSERT_EQ(call(docengine::kFiscalAddRow, id, key, rows.get()), 0);
  mov = movements();
  EXPECT_EQ(mov->field("CODICE_CF").toLongLong(), 9);
  EXPECT_EQ(mov->field("NOMIN_CF").toString(), "Bianchi");
  EXPECT_EQ(mov->field("PREZZ_LIST").toString(), "3");
  // Adding the same source row twice gives two movement rows: nothing is merged or refused as a
  // duplicate.
  EXPECT_EQ(movementCodes(movement), (QStringList{"A", "B", "A"}));
  EXPECT_TRUE(Dialogs::shown().empty());
}

// Only causals 5 and 3 have a default text here, each from its own message. A given description
// wins and is stored trimmed, and a causal without a default leaves the column empty.
TEST_P(FiscalDb, NewMovementTakesTheCausalDescription) {
  struct FiscalDescriptionCase {
    const char* name;
    qlonglong causal;
    QString given;
    QString stored;
  };
  const qlonglong id = addInvoice(125, "A");
  for (const FiscalDescriptionCase& c : {
           FiscalDescriptionCase{"SaleWithoutDescription", 5, "", core::DizionMsg(795).toUpper()},
           FiscalDescriptionCase{"PurchaseWithoutDescription", 3, "",
                                 core::DizionMsg(1116).toUpper()},
           FiscalDescriptionCase{"GivenDescriptionTrimmed", 5, "  Vendita  ", "Vendita"},
           FiscalDescriptionCase{"OtherCausalStaysEmpty", 7, "", ""},
       }) {
    SCOPED_TRACE(c.name);
    QString description = c.given, key = "10-125A";
    auto head = invoice->header(id);
    auto rows = invoice->rows(id);
    ASSERT_EQ(docengine::MagazFiscal(docengine::kFiscalCreate, c.causal, description, "S", "C",
                                     true, key, *head, *rows),
              0);
    auto mov = movements("CODICE_CAUS = " + QString::number(c.causal));
    // Creating twice with one key makes two movements, and causal 5 occurs in two cases, so the
    // last record is the one this case has just written.
    mov->MoveLast();
    EXPECT_EQ(mov->field("DESC_CAUS").toString(), c.stored);
    // Compared after trimming, because the caller's string may keep its outer blanks even though
    // the stored one doesn't.
    EXPECT_EQ(description.trimmed(), c.stored);
  }
}

// The row takes PREZZ_ACQU (10) by default, but PREZZ_ORIG (12) when the header has RICARSCON set
// or the key starts with 60.
TEST_P(FiscalDb, MovementRowTakesTheListPriceOrTheOriginalOne) {
  struct FiscalPriceCase {
    const char* name;
    int ricarscon;
    const char* key;
    double price;
  };
  for (const FiscalPriceCase& c : {
           FiscalPriceCase{"ListPrice", 0, "10-1", 10},
           FiscalPriceCase{"DiscountsFromAListPrice", 1, "10-2", 12},
           FiscalPriceCase{"CashReceipt", 0, "60-150325", 12},
       }) {
    SCOPED_TRACE(c.name);
    // The invoice is number 1 in every case and always comes from the fixture for code 10, so for
    // the cash receipt only the key passed to mirror tells MagazFiscal what kind of document it
    // is.
    const qlonglong id = addInvoice(1, "", c.ricarscon);
    mirror(id, c.key);
    QSqlQuery q = core::session().CnFiscMg->exec(
        "SELECT PREZZ_ACQU, PREZZ_SCONT, PREZZ_ORIG, PREZZ_VEND FROM tbMovv25 INNER JOIN tbMov25 "
        "ON tbMov25.NUMERO_DOC = tbMovv25.NUMERO_DOC WHERE FATTFORN = ? AND CODICE = 'A'",
        {c.key});
    ASSERT_TRUE(q.next());
    // All three unit price columns get the chosen price. PREZZ_VEND is that price times quantity
    // 2: 20 for the first case, 24 for the other two.
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(q.value(i).toDouble(), c.price);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 2 * c.price);
  }
}

// Two documents whose keys share their first ten characters have a movement each: rows go
// to their own movement, and deleting one movement leaves the other whole.
TEST_P(FiscalDb, KeysSharingTheirFirstTenCharactersKeepTheirOwnMovements) {
  // "10-1234567" is exactly ten characters, so the two keys differ only in the eleventh, the
  // series letter. A search on a shortened key would find both movements.
  const qlonglong a = addInvoice(1234567, "A");
  const qlonglong b = addInvoice(1234567, "B");
  mirror(a, "10-1234567A");
  mirror(b, "10-1234567B");
  auto mov = movements();
  ASSERT_EQ(mov->RecordCount(), 2);
  const qlonglong movA = mov->field("NUMERO_DOC").toLongLong();
  EXPECT_EQ(mov->field("FATTFORN").toString(), "10-1234567A");
  mov->MoveNext();
  const qlonglong movB = mov->field("NUMERO_DOC").toLongLong();
  EXPECT_EQ(mov->field("FATTFORN").toString(), "10-1234567B");
  EXPECT_EQ(movementCodes(movA), (QStringList{"A", "B"}));
  EXPECT_EQ(movementCodes(movB), (QStringList{"A", "B"}));

  ASSERT_EQ(call(docengine::kFiscalDelete, a, "10-1234567A"), 0);
  mov = movements();
  ASSERT_EQ(mov->RecordCount(), 1);
  EXPECT_EQ(mov->field("FATTFORN").toString(), "10-1234567B");
  // Deleting a movement has to take its rows along, or they would stay behind with no head.
  EXPECT_TRUE(movementCodes(movA).isEmpty());
  EXPECT_EQ(movementCodes(movB), (QStringList{"A", "B"}));

  // A single row: the one with the source row's code, variants and quantity.
  auto rows = invoice->rows(b);
  // The last source row is article B with quantity 1; the row deleted is the one matching the
  // recordset's current position.
  rows->MoveLast();
  ASSERT_EQ(call(docengine::kFiscalDeleteRow, b, "10-1234567B", rows.get()), 0);
  EXPECT_EQ(movementCodes(movB), (QStringList{"A"}));
  EXPECT_TRUE(Dialogs::shown().empty()) << Dialogs::shown().front().text.toStdString();
}

TEST_P(FiscalDb, MissingMovementOrRowIsToldAndNothingWritten) {
  const qlonglong id = addInvoice(125, "A");
  auto rows = invoice->rows(id);
  // A missing movement still returns 0, so the caller can't tell it from success by the result:
  // the message is the only sign. Its text ends with causal and key, "5/10-999".
  EXPECT_EQ(call(docengine::kFiscalAddRow, id, "10-999", rows.get()), 0);
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_EQ(Dialogs::shown().front().text,
            core::DizionMsg(8) + " [" + core::DizionMsg(307) + " (5/10-999)]");
  // Deleting a movement that is not there says nothing.
  EXPECT_EQ(call(docengine::kFiscalDelete, id, "10-999"), 0);
  EXPECT_EQ(Dialogs::shown().size(), 1u);

  Dialogs::clearShown();
  // Creates the head alone, with no rows, so the row deletion finds its movement but not article
  // A, and the message names that code.
  ASSERT_EQ(call(docengine::kFiscalCreate, id, "10-125A"), 0);
  EXPECT_EQ(call(docengine::kFiscalDeleteRow, id, "10-125A", rows.get()), 0);
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_EQ(Dialogs::shown().front().text,
            core::DizionMsg(460) + " A [" + core::DizionMsg(307) + "]!");
  EXPECT_EQ(movements()->RecordCount(), 1);
}

// The session switch, the flag argument and a non-zero causal are all needed. With one of them
// off, the call returns 0 and writes no movement, and the caller sees no error.
TEST_P(FiscalDb, OffSwitchesMirrorNothing) {
  struct FiscalOffCase {
    const char* name;
    bool fiscMg;
    bool flag;
    qlonglong causal;
  };
  const qlonglong id = addInvoice(125, "A");
  for (const FiscalOffCase& c :
       {FiscalOffCase{"NoFiscalWarehouse", false, true, 5},
        FiscalOffCase{"FlagOff", true, false, 5}, FiscalOffCase{"NoCausal", true, true, 0}}) {
    SCOPED_TRACE(c.name);
    core::session().FiscMg = c.fiscMg;
    QString description, key = "10-125A";
    auto head = invoice->header(id);
    auto rows = invoice->rows(id);
    EXPECT_EQ(docengine::MagazFiscal(docengine::kFiscalCreate, c.causal, description, "S", "C",
                                     c.flag, key, *head, *rows),
              0);
    // The count covers the whole table, so a movement wrongly created by an earlier case would
    // make the later ones fail too.
    EXPECT_EQ(movements()->RecordCount(), 0);
  }
}

// A movement another workstation holds stops the call with the holder's box; what the call
// had written before the refusal is taken back.
TEST_P(FiscalDb, HeldMovementStopsTheCallBeforeAnythingIsWritten) {
  const qlonglong id = addInvoice(125, "A");
  mirror(id, "10-125A");
  auto held = Recordset::create();
  // Opened with a keyset cursor and optimistic locking so that the record can be held. The table
  // has just one movement, so the recordset stands on the right one.
  held->Open("SELECT * FROM tbMov25", core::session().CnFiscMg, platform::db::adOpenKeyset,
             platform::db::adLockOptimistic);
  const qlonglong movement = held->field("NUMERO_DOC").toLongLong();
  int lockFlag = 0;
  // Zero means the record is now held. lockFlag keeps the state of the lock and must be handed to
  // SBlockDBAdo at the end to release it.
  ASSERT_EQ(core::BlockDBAdo(1, held, "NUMERO_DOC", lockFlag), 0);

  struct FiscalHeldCase {
    const char* name;
    int mode;
    const char* step;
  };
  for (const FiscalHeldCase& c :
       {FiscalHeldCase{"DeleteTheMovement", docengine::kFiscalDelete, "Deleting movement ..."},
        FiscalHeldCase{"AddARowForANewCustomer", docengine::kFiscalAddRow, "Editing record ..."}}) {
    SCOPED_TRACE(c.name);
    Dialogs::clearShown();
    auto head = invoice->header(id);
    // Adding a row edits the movement's head only when the customer differs, so 9 against the
    // stored 7 is what makes the add step run into the held record.
    head->field("CODICE_CF") = 9;
    head->Update();
    auto rows = invoice->rows(id);
    // Unlike a missing movement, a held one returns -1, so the caller can stop saving.
    EXPECT_EQ(call(c.mode, id, "10-125A", rows.get()), -1);
    ASSERT_FALSE(Dialogs::shown().empty());
    const QString box = Dialogs::shown().front().text;
    // The test plays both workstations in one session, so the holder named in the box is its own
    // user, TEST.
    EXPECT_TRUE(box.contains("LoginName: TEST")) << box.toStdString();
    EXPECT_TRUE(box.contains(QString("Sect. MagazFiscal() - ") + c.step + " [" +
                             QString::number(c.mode) + "]"))
        << box.toStdString();
    auto mov = movements();
    ASSERT_EQ(mov->RecordCount(), 1);
    // Still customer 7 and still two rows: neither the new customer nor a part of the add or
    // delete has stayed.
    EXPECT_EQ(mov->field("CODICE_CF").toLongLong(), 7);
    EXPECT_EQ(movementCodes(movement), (QStringList{"A", "B"}));
  }
  core::SBlockDBAdo(held, false, lockFlag);
}

// Must name the fixture of the TEST_P tests above, which would not run without an instantiation.
// The plain TESTs for keys and causals don't depend on it.
ZUMEL_BOTH_BACKENDS(FiscalDb);

// In-memory header and causal recordsets: the causal's columns copied, an empty causal
// refused with its warning.
TEST(FiscalCausal, CausalCopiedIntoTheHeader) {
  // This test has no fixture to prepare the dialogs, so it starts the script and clears earlier
  // boxes itself, and stops the script at the end.
  platform::ui::Dialogs::startScript();
  platform::ui::Dialogs::clearShown();
  auto head = Recordset::create();
  // Fields of an in-memory recordset have to be appended before Open. The two recordsets name some
  // columns differently: TIPOLOGIA is copied to TIPO_CAUS and CLIENT_FORN to CLFR_CAUS.
  for (const char* f : {"CODICE_CAUS", "DESC_CAUS", "TIPO_CAUS", "CLFR_CAUS", "CNT"})
    head->appendField(f);
  head->Open();
  head->AddNew();
  head->field("DESC_CAUS") = "old";
  head->Update();
  auto causal = Recordset::create();
  for (const char* f : {"CODICE_CAUS", "DESC_CAUS", "TIPOLOGIA", "CLIENT_FORN", "CNT"})
    causal->appendField(f);
  causal->Open();

  // The causal recordset has no records yet: the call returns false, shows message 254 and leaves
  // the header's old description in place.
  EXPECT_FALSE(docengine::ElabCausMag(*head, *causal));
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_EQ(Dialogs::shown().front().text, core::DizionMsg(254));
  EXPECT_EQ(head->field("DESC_CAUS").toString(), "old");

  struct CausalCopyCase {
    const char* name;
    QVariant description;
    QVariant cnt;
    const char* descriptionAfter;
    int cntAfter;
  };
  // The header keeps the values of the case before, so the null description must overwrite
  // "Vendita" with an empty text, not just be passed over. CNT may come as a number or as text and
  // ends as 0 or 1 either way.
  for (const CausalCopyCase& c : {CausalCopyCase{"Described", "  Vendita  ", 1, "Vendita", 1},
                                  CausalCopyCase{"NullDescription", QVariant(), "0", "", 0},
                                  CausalCopyCase{"FlagKeptAsText", "Carico", "1", "Carico", 1}}) {
    SCOPED_TRACE(c.name);
    // The new record becomes the current one, which is the record ElabCausMag copies from.
    causal->AddNew();
    causal->field("CODICE_CAUS") = 5;
    causal->field("DESC_CAUS") = c.description;
    causal->field("TIPOLOGIA") = "S";
    causal->field("CLIENT_FORN") = "C";
    causal->field("CNT") = c.cnt;
    causal->Update();
    EXPECT_TRUE(docengine::ElabCausMag(*head, *causal));
    EXPECT_EQ(head->field("CODICE_CAUS").toLongLong(), 5);
    EXPECT_EQ(head->field("DESC_CAUS").toString(), c.descriptionAfter);
    EXPECT_EQ(head->field("TIPO_CAUS").toString(), "S");
    EXPECT_EQ(head->field("CLFR_CAUS").toString(), "C");
    EXPECT_EQ(head->field("CNT").toLongLong(), c.cntAfter);
  }
  platform::ui::Dialogs::stopScript();
}

}  // namespace
