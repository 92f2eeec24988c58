// The counterparty picker's confirm into document headers, played through SeekCF on the
// order, quote, contract and job-order windows registered under their keys: the checks
// against a document that already has a counterparty, the blocked counterparty, the warnings
// that let the pick go on, the address blocks, the payment, carrier, currency and credit
// figures, on both backends.

#include <gtest/gtest.h>

#include <QVariantMap>

#include "core/data/yeartables.h"
#include "docengine/documents.h"
#include "docengine/schema.h"
#include "pickers/frmSeekCF.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tests/support/cf_callers.h"

namespace {

using testsupport::CallerWindow;
using testsupport::CfEnd;
using testsupport::CfPlay;
namespace db = platform::db;
namespace ui = platform::ui;

class SeekCFConfirmTest : public testsupport::CfPickTest {
 protected:
  // Reads the header row the window holds, so values are seen before they are saved. A null column
  // reads as an empty text, so an expected "" covers both null and empty.
  static QString header(CallerWindow& w, const char* column) {
    return w.row("DatMov").field(column).toString();
  }
};

TEST_P(SeekCFConfirmTest, ANewOrderWithoutCustomerTakesTheWholeHeader) {
  // Terms 7 have two instalments and TP 1, so the customer's charge of 1.5 must reach the header
  // as 1.5 x 2 = 3.
  varie->Execute(
      "INSERT INTO tbPagam (CODICE_PAG, TIPO, NUMERO_RATE, TP) VALUES (7, 'RIBA 30/60', 2, 1)");
  // VAR2 and VAR22 hold longer codes of which the first five digits go to ABI and CAB: 0306912345
  // gives 03069 and 0163598765 gives 01635. The telephone is set here, but the order's TELEFONO is
  // expected to stay empty.
  addCustomer(12, {{"ULTVEND", 5},
                   {"CODICE_AG", 3},
                   {"CODICE_AG1", 4},
                   {"SCONTO", 10},
                   {"PREZZ_LIST", "2"},
                   {"RICARSCON", 1},
                   {"RESA", "FRANCO"},
                   {"PORTO", "ASSEGNATO"},
                   {"PERS_RIF", "SIG. ROSSI"},
                   {"TELEFONO", "02 123"},
                   {"SPEDIZIONE", "CORRIERE"},
                   {"VAR2", "0306912345"},
                   {"VAR22", "0163598765"},
                   {"BANCAINC", "BANCA DI MILANO"},
                   {"PERC_IVA", 22},
                   {"CODICE_PAG", 7},
                   {"INCASSO", 1.5},
                   {"PCPART", 12.5},
                   {"CODICE_MRC", "FE"},
                   {"COSTOORA", 40},
                   {"VETTORE1", "CORRIERE ESPRESSO"},
                   {"SOGGCONAI", 1},
                   {"ESENCONAI", 30}});
  CallerWindow& order = openDocument("Sei", 6);
  const CfPlay play = pickParty("C", "6", 12);
  EXPECT_EQ(play.ending, CfEnd::Closed);
  EXPECT_TRUE(play.boxes.isEmpty()) << play.boxes.join(" | ").toStdString();
  // Only the columns named in this map are compared: PREZZ_LIST and PERC_IVA are set on the
  // customer but not checked here. NUMDEC 2 and CAMBIO 1 are what a customer that names no
  // currency of its own gives.
  const QMap<QString, QString> expected = {{"CODICE_CF", "12"},
                                           {"NOMIN_CF", "CLIENTE 12"},
                                           {"INDIRIZ_CF", "VIA ROMA 12"},
                                           {"PARTIVA_CF", "01234567892"},
                                           {"ULTVEND", "5"},
                                           {"CODICE_AG", "3"},
                                           {"CODICE_AG1", "4"},
                                           {"SCONTO", "10"},
                                           {"RICARSCON", "1"},
                                           {"RESA", "FRANCO"},
                                           {"PORTO", "ASSEGNATO"},
                                           {"PERS_RIF", "SIG. ROSSI"},
                                           {"TELEFONO", ""},
                                           {"SPEDIZIONE", "CORRIERE"},
                                           {"ABI", "03069"},
                                           {"CAB", "01635"},
                                           {"BANCAINC", "BANCA DI MILANO"},
                                           {"NUMDEC", "2"},
                                           {"CAMBIO", "1"},
                                           {"CODICE_PAG", "7"},
                                           {"TIPO", "RIBA 30/60"},
                                           {"INCASSO", "3"},
                                           {"PCPART", "12.5"},
                                           {"CODICE_MRC", "FE"},
                                           {"COSTOORA", "40"},
                                           {"SEDEAMM", "0"},
                                           {"VETTORE1", "CORRIERE ESPRESSO"},
                                           {"SOGGCONAI", "1"},
                                           {"ESENCONAI", "30"},
                                           {"CODICE_CF1", "0"}};
  expectColumns(order, "DatMov", expected);
  // The document window saves the header; a second workstation reads it.
  order.row("DatMov").Update();
  // A separate connection can only see what `Update` has stored, so this proves that the pick left
  // a header that can be saved.
  auto other = second(docengine::docDatabase(6) + ".mdf");
  EXPECT_EQ(
      testsupport::scalar(*other, "SELECT NOMIN_CF FROM " + documents.back()->head).toString(),
      "CLIENTE 12");
}

TEST_P(SeekCFConfirmTest, AnOrderWithCustomerAndRowsAsksBeforeTakingAnother) {
  struct ReplaceCase {
    const char* name;
    QVariantMap party;  // the new customer's values
    int rows;           // rows of the order
    std::vector<int> answers;
    std::vector<int> messages;  // the boxes, in order (1007 with its "!")
    CfEnd ending;
    bool written;  // the new customer is in the header
  };
  // The order has the three rules at 0 and VAT code 22. A new customer with RICARSCON 1 is asked
  // about with 197 and, after Yes, refused with 198, and the picker stays open. With all three
  // rules different only one refusal follows, 200, the one for RITENUTA. ALIQCOD 10 against 22
  // warns with 1007 before the question and does not stop the pick. Without rows nothing is asked,
  // and even a different RICARSCON goes through.
  const std::vector<ReplaceCase> cases = {
      {"NoKeepsTheDocument", {}, 2, {ui::vbNo}, {197}, CfEnd::Open, false},
      {"YesWithTheSameRulesDelivers", {}, 2, {ui::vbYes}, {197}, CfEnd::Closed, true},
      {"OtherMarkupRuleRefused",
       {{"RICARSCON", 1}},
       2,
       {ui::vbYes},
       {197, 198},
       CfEnd::Open,
       false},
      {"TheLastDifferenceNamedWins",
       {{"RICARSCON", 1}, {"GESTPART", 1}, {"RITENUTA", 1}},
       2,
       {ui::vbYes},
       {197, 200},
       CfEnd::Open,
       false},
      {"OtherOpenItemsRule", {{"GESTPART", 1}}, 2, {ui::vbYes}, {197, 199}, CfEnd::Open, false},
      {"OtherVatCodeWarnsAndGoesOn",
       {{"ALIQCOD", 10}},
       2,
       {ui::vbYes},
       {1007, 197},
       CfEnd::Closed,
       true},
      {"NoRowsDoesNotAsk", {{"RICARSCON", 1}}, 0, {}, {}, CfEnd::Closed, true},
  };
  addCustomer(11);
  // Each case adds its own customer, from 21 on, because the customers of earlier cases remain in
  // the table; 11 is the one already on the order.
  int code = 20;
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    addCustomer(++code, c.party);
    // The rules are written out as 0, so a difference comes from the case's customer alone and not
    // from a default of the table.
    CallerWindow& order = openDocument("Sei", 6,
                                       {{"CODICE_CF", 11},
                                        {"NOMIN_CF", "CLIENTE 11"},
                                        {"RICARSCON", 0},
                                        {"GESTPART", 0},
                                        {"RITENUTA", 0},
                                        {"ALIQCOD", 22}},
                                       c.rows);
    const CfPlay play = pickParty("C", "6", code, c.answers);
    EXPECT_EQ(play.ending, c.ending);
    QStringList expected;
    for (int m : c.messages) expected << (m == 1007 ? msg(m) + "!" : msg(m));
    EXPECT_EQ(play.boxes, expected);
    // A refusal or a No must leave 11 in the header.
    EXPECT_EQ(header(order, "CODICE_CF"), QString::number(c.written ? code : 11));
    callers.clear();
  }
}

TEST_P(SeekCFConfirmTest, ABlockedCounterpartyIsRefusedButForQuotesJobQuotesAndContracts) {
  // All four callers show the same message 203; only what follows differs. The order keeps the
  // picker open and its code 0, while the quote, the job-order quote and the contract take
  // customer 12 after the message.
  addCustomer(12, {{"SOSP_CF", 1}});
  // Contracts live in a database file of their own, so the table is made here, with one row for
  // the pick to write into.
  auto contracts = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  db::schema::ensureTable(*contracts, "tbContratti");
  contracts->Execute("INSERT INTO tbContratti (NUMERO_DOC, CODICE_CF) VALUES (1, 0)");
  const QString contractsCs = inst->connectionString(core::session().PathDitta + "CONTRATTI.mdf");
  struct BlockedCase {
    const char* name;
    const char* code;
    // Opened through a function, so that the window of a case exists only while that case runs.
    // The lambdas spell out the reference return type, since a deduced one would drop the
    // reference and return a copy.
    std::function<CallerWindow&()> open;
    bool delivered;
  };
  const std::vector<BlockedCase> cases = {
      {"Order", "6", [&]() -> CallerWindow& { return openDocument("Sei", 6); }, false},
      {"Quote", "5", [&]() -> CallerWindow& { return openDocument("Cinque", 5); }, true},
      {"JobOrderQuote", "3001", [&]() -> CallerWindow& { return openRecord("Tremilauno"); }, true},
      {"Contract", "6001",
       [&]() -> CallerWindow& {
         // The condition 1 = 0 gives the line data control the table's columns and no rows, so the
         // contract has no lines.
         return openCaller("Seicento", {},
                           {{"DatMov", contractsCs, "SELECT * FROM tbContratti"},
                            {"DatMovv", contractsCs, "SELECT * FROM tbContratti WHERE 1 = 0"}});
       },
       true},
  };
  for (const BlockedCase& c : cases) {
    SCOPED_TRACE(c.name);
    CallerWindow& w = c.open();
    const CfPlay play = pickParty("C", c.code, 12);
    EXPECT_EQ(play.boxes, QStringList{msg(203)});
    EXPECT_EQ(play.ending, c.delivered ? CfEnd::Closed : CfEnd::Open);
    EXPECT_EQ(header(w, "CODICE_CF"), c.delivered ? "12" : "0");
    callers.clear();
  }
}

TEST_P(SeekCFConfirmTest, AnItalianCompanyWithoutVatNumberIsWarnedOfAndDelivered) {
  struct VatCase {
    const char* name;
    const char* user;
    const char* country;
    bool warned;
  };
  // The warning 196 depends here on the user and the country, since the customer is the same in
  // all four cases. The user name is compared without regard to case, so "service" is spared like
  // "SERVICE".
  const std::vector<VatCase> cases = {
      {"Warned", "ADMIN", "IT", true},
      {"NotForTheServiceUser", "SERVICE", "IT", false},
      {"NotForTheServiceUserInAnyCase", "service", "IT", false},
      {"NotInAnAmericanInstallation", "ADMIN", "US", false},
  };
  // Both numbers are missing, one null and one empty, so there is nothing to put in the header's
  // PARTIVA_CF.
  addCustomer(12, {{"PART_IVA", QVariant()}, {"COD_FISC", ""}});
  for (const VatCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The session is global and keeps its values between cases, so each case sets both before it
    // opens the order.
    core::session().NomeUtente = c.user;
    core::session().IsoPaese = c.country;
    CallerWindow& order = openDocument("Sei", 6);
    const CfPlay play = pickParty("C", "6", 12);
    EXPECT_EQ(play.boxes, c.warned ? QStringList{msg(196)} : QStringList{});
    EXPECT_EQ(play.ending, CfEnd::Closed);
    EXPECT_EQ(header(order, "CODICE_CF"), "12");
    EXPECT_EQ(header(order, "PARTIVA_CF"), "");
    callers.clear();
  }
}

// ---- address blocks -----------------------------------------------------------------------

const QVariantMap kOtherSite = {{"NOMINATIVO1", "ROSSI SEDE OPERATIVA"},
                                {"INDIRIZZO1", "VIA PO 1"},
                                {"CAP1", "10100"},
                                {"LOCALITA1", "TORINO"},
                                {"PROVINCIA1", "TO"},
                                {"TIPOSEDE", "Sede Amministrativa"}};

TEST_P(SeekCFConfirmTest, AnOtherSiteIsAskedForAsTheOrdersSecondBlock) {
  // The list gets the same text as the customer's TIPOSEDE, and the order's SEDEAMM is then
  // expected to be 1 whichever answer is given.
  openSeatList("Sede Amministrativa");
  addCustomer(12, kOtherSite);
  struct SiteCase {
    const char* name;
    int answer;
    QMap<QString, QString> block;
  };
  // On Yes the site's name and address fill the second block, but its code becomes 0 and the VAT
  // number is the customer's own, since the site has neither.
  const std::vector<SiteCase> cases = {
      {"Yes",
       ui::vbYes,
       {{"CODICE_CF1", "0"},
        {"NOMIN_CF1", "ROSSI SEDE OPERATIVA"},
        {"INDIRIZ_CF1", "VIA PO 1"},
        {"LOCALIT_CF1", "TORINO"},
        {"PROVINC_CF1", "TO"},
        {"CAP_CF1", "10100"},
        {"PARTIVA_CF1", "01234567892"},
        {"SEDEAMM", "1"}}},
      // The second block the order had is emptied even when the other site is not taken.
      {"No",
       ui::vbNo,
       {{"CODICE_CF1", "0"}, {"NOMIN_CF1", ""}, {"INDIRIZ_CF1", ""}, {"SEDEAMM", "1"}}},
  };
  for (const SiteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The second block starts filled, with code 9 and an old address, so a value left over from it
    // would show after either answer.
    CallerWindow& order = openDocument(
        "Sei", 6,
        {{"CODICE_CF1", 9}, {"NOMIN_CF1", "VECCHIA DESTINAZIONE"}, {"INDIRIZ_CF1", "VIA VECCHIA"}});
    const CfPlay play = pickParty("C", "6", 12, {c.answer});
    EXPECT_EQ(play.boxes, QStringList{msg(202)});
    EXPECT_EQ(play.ending, CfEnd::Closed);
    EXPECT_EQ(header(order, "NOMIN_CF"), "CLIENTE 12");
    expectColumns(order, "DatMov", c.block);
    callers.clear();
  }
}

TEST_P(SeekCFConfirmTest, TheOtherSiteSwitchedOnIsTheQuotesMainBlock) {
  addCustomer(12, kOtherSite);
  CallerWindow& quote = openDocument("Cinque", 5);
  // Switching the site on in the picker takes the place of the question: no box appears, and the
  // site's name and address go into the main block while the code stays the customer's 12. The
  // second block remains empty.
  const CfPlay play =
      pickParty("C", "5", 12, {}, [](pickers::frmSeekCF& p) { p.tool("Altra Sede")->click(); });
  EXPECT_EQ(play.ending, CfEnd::Closed);
  EXPECT_TRUE(play.boxes.isEmpty()) << play.boxes.join(" | ").toStdString();
  EXPECT_EQ(header(quote, "CODICE_CF"), "12");
  EXPECT_EQ(header(quote, "NOMIN_CF"), "ROSSI SEDE OPERATIVA");
  EXPECT_EQ(header(quote, "LOCALIT_CF"), "TORINO");
  EXPECT_EQ(header(quote, "CAP_CF"), "10100");
  EXPECT_EQ(header(quote, "NOMIN_CF1"), "");
}

TEST_P(SeekCFConfirmTest, TheContractsSecondCustomerFillsItsSecondBlock) {
  addCustomer(12, kOtherSite);
  auto contracts = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  db::schema::ensureTable(*contracts, "tbContratti");
  const QString cs = inst->connectionString(core::session().PathDitta + "CONTRATTI.mdf");
  struct SecondCase {
    const char* name;
    bool otherSite;
    QMap<QString, QString> block;
  };
  // With the site switched on only the address is taken, so the second code stays at the
  // contract's 9 instead of becoming 12. Without it the code, address and VAT number are all the
  // customer's.
  const std::vector<SecondCase> cases = {
      {"Customer",
       false,
       {{"CODICE_CF1", "12"},
        {"NOMIN_CF1", "CLIENTE 12"},
        {"INDIRIZ_CF1", "VIA ROMA 12"},
        {"CAP_CF1", "20100"},
        {"PARTIVA_CF1", "01234567892"}}},
      {"ItsOtherSiteOnly",
       true,
       {{"CODICE_CF1", "9"}, {"NOMIN_CF1", "ROSSI SEDE OPERATIVA"}, {"LOCALIT_CF1", "TORINO"}}},
  };
  int number = 0;
  for (const SecondCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case adds a contract under a new number and the query below selects just that one, so
    // the block written by the first case cannot pass for the second's.
    contracts->Execute(
        "INSERT INTO tbContratti (NUMERO_DOC, CODICE_CF, NOMIN_CF, CODICE_CF1) VALUES (?, 11, "
        "'CLIENTE 11', 9)",
        {++number});
    CallerWindow& contract =
        openCaller("Seicento", {},
                   {{"DatMov", cs,
                     "SELECT * FROM tbContratti WHERE NUMERO_DOC = " + QString::number(number)}});
    // Code 6002 points at the second block: the contract already has its first customer, 11, and
    // yet no question about replacing it may come up.
    const CfPlay play = pickParty("C", "6002", 12, {}, [&](pickers::frmSeekCF& p) {
      if (c.otherSite) p.tool("Altra Sede")->click();
    });
    EXPECT_EQ(play.ending, CfEnd::Closed);
    EXPECT_TRUE(play.boxes.isEmpty()) << play.boxes.join(" | ").toStdString();
    EXPECT_EQ(header(contract, "CODICE_CF"), "11");
    EXPECT_EQ(header(contract, "NOMIN_CF"), "CLIENTE 11");
    expectColumns(contract, "DatMov", c.block);
    callers.clear();
  }
}

TEST_P(SeekCFConfirmTest, TheSecondAndThirdBlocksOfAnOrderTakeThePickedAddress) {
  openSeatList("Sede Amministrativa");
  addCustomer(12, kOtherSite);
  // The VAT number is a blank and the fiscal code has spaces around it. The block must fall back
  // on the fiscal code and store it trimmed.
  addCustomer(13, {{"PART_IVA", " "}, {"COD_FISC", " RSSMRA80A01F205X "}});
  struct BlockCase {
    const char* name;
    const char* code;
    int party;
    QMap<QString, QString> block;
  };
  // Codes 666 and 66666 choose the second and the third block. SEDEAMM follows the customer for
  // the second block: 1 for customer 12, whose seat type is in the list, and 0 for customer 13,
  // who has none.
  const std::vector<BlockCase> cases = {
      {"SecondBlock",
       "666",
       12,
       {{"CODICE_CF1", "12"},
        {"NOMIN_CF1", "CLIENTE 12"},
        {"INDIRIZ_CF1", "VIA ROMA 12"},
        {"LOCALIT_CF1", "MILANO"},
        {"PROVINC_CF1", "MI"},
        {"CAP_CF1", "20100"},
        {"PARTIVA_CF1", "01234567892"},
        {"SEDEAMM", "1"}}},
      {"SecondBlockWithTheFiscalCode",
       "666",
       13,
       {{"CODICE_CF1", "13"}, {"PARTIVA_CF1", "RSSMRA80A01F205X"}, {"SEDEAMM", "0"}}},
      // The third block has no code column and leaves the administrative seat alone.
      {"ThirdBlock",
       "66666",
       12,
       {{"NOMIN_CF2", "CLIENTE 12"},
        {"INDIRIZ_CF2", "VIA ROMA 12"},
        {"CAP_CF2", "20100"},
        {"PARTIVA_CF2", "01234567892"},
        {"CODICE_CF2", "0"},
        {"SEDEAMM", "1"},
        {"CODICE_CF1", "0"}}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SEDEAMM starts at 1, so the 0 expected for customer 13 must have been written by the pick.
    CallerWindow& order = openDocument("Sei", 6, {{"SEDEAMM", 1}, {"CODICE_CF2", 0}});
    const CfPlay play = pickParty("C", c.code, c.party);
    EXPECT_EQ(play.ending, CfEnd::Closed);
    EXPECT_EQ(header(order, "CODICE_CF"), "0");
    expectColumns(order, "DatMov", c.block);
    callers.clear();
  }
}

// ---- figures --------------------------------------------------------------------------------

TEST_P(SeekCFConfirmTest, TheCollectionChargeCountsTheInstalmentsOfCountedTerms) {
  // Both terms have three instalments and differ in TP: 1 for the ones that are counted, 0 for
  // those that are not.
  varie->Execute(
      "INSERT INTO tbPagam (CODICE_PAG, TIPO, NUMERO_RATE, TP) VALUES (1, 'RIBA 3 RATE', 3, 1), "
      "(2, 'RIMESSA 3 RATE', 3, 0)");
  addCustomer(12, {{"CODICE_PAG", 1}, {"INCASSO", 2}});
  addCustomer(13, {{"CODICE_PAG", 2}, {"INCASSO", 2}});
  addCustomer(14, {{"CODICE_PAG", QVariant()}, {"INCASSO", 2}});
  struct TermsCase {
    const char* name;
    const char* key;
    const char* code;
    int kind;
    int party;
    const char* type;
    const char* charge;
  };
  // The charge is 2 per instalment, so counted terms give 2 x 3 = 6 and the others 0. A customer
  // with null terms gets no type and no charge. The last case repeats the first on another kind of
  // document, which must reach the same figure.
  const std::vector<TermsCase> cases = {
      {"CountedOnTheOrdersTerms", "Sei", "6", 6, 12, "RIBA 3 RATE", "6"},
      {"NotCounted", "Sei", "6", 6, 13, "RIMESSA 3 RATE", "0"},
      {"NoTerms", "Sei", "6", 6, 14, "", "0"},
      {"CountedOnTheInstallationsTerms", "Seicentodue", "602", 602, 12, "RIBA 3 RATE", "6"},
  };
  for (const TermsCase& c : cases) {
    SCOPED_TRACE(c.name);
    CallerWindow& doc = openDocument(c.key, c.kind);
    const CfPlay play = pickParty("C", c.code, c.party);
    EXPECT_EQ(play.ending, CfEnd::Closed);
    EXPECT_EQ(header(doc, "TIPO"), c.type);
    EXPECT_EQ(header(doc, "INCASSO"), c.charge);
    callers.clear();
  }
}

TEST_P(SeekCFConfirmTest, ACarrierAddsItsFixedAndPercentChargeToTheShipping) {
  addParty(
      "tbFornitori", 30,
      {{"NOMINATIVO", "ROSSI TRASPORTI"}, {"VETTORE", 1}, {"VETTSPFIS", 10}, {"VETTSPPER", 2}});
  CallerWindow& order = openDocument("Sei", 6, {{"TOTXXX", 500}, {"SPEDIZ", 5}});
  const CfPlay play = pickParty("V", "6666", 30);
  EXPECT_EQ(play.ending, CfEnd::Closed);
  // The fixed charge is 10 and 2 percent of the order's 500 is another 10; they are added to the 5
  // already in SPEDIZ, not put in its place: 5 + 10 + 10 = 25.
  EXPECT_EQ(header(order, "SPEDIZ"), "25");
  EXPECT_TRUE(header(order, "VETTORE1").startsWith("ROSSI TRASPORTI"))
      << header(order, "VETTORE1").toStdString();
  EXPECT_EQ(header(order, "CODICE_CF"), "0");
  order.row("DatMov").Update();
  auto other = second(docengine::docDatabase(6) + ".mdf");
  EXPECT_EQ(testsupport::scalar(*other, "SELECT SPEDIZ FROM " + documents.back()->head).toDouble(),
            25);
}

TEST_P(SeekCFConfirmTest, ACustomerInAnotherCurrencyGivesItsRateAndDecimals) {
  // The rate comes from EXTRAEURO and the decimals from DECIMALI, so an order in this currency
  // gets 1.08 and 3. The customer below names the currency by its full name, not by its short
  // code.
  varie->Execute(
      "INSERT INTO tbValute (XXX, SIGLA, DECIMALI, EURO, EXTRAEURO) VALUES ('DOLLARO USA', "
      "'USD', 3, 0, 1.08)");
  addCustomer(12, {{"VALUTA", "DOLLARO USA"}});
  addCustomer(13, {{"VALUTA", ""}});
  struct CurrencyCase {
    const char* name;
    int party;
    const char* rate;
    const char* decimals;
  };
  // The list is a temporary, which the range-based loop keeps alive until its end. An empty VALUTA
  // must give rate 1 and 2 decimals.
  for (const CurrencyCase& c :
       std::vector<CurrencyCase>{{"Dollars", 12, "1.08", "3"}, {"TheCompanys", 13, "1", "2"}}) {
    SCOPED_TRACE(c.name);
    CallerWindow& order = openDocument("Sei", 6);
    EXPECT_EQ(pickParty("C", "6", c.party).ending, CfEnd::Closed);
    EXPECT_EQ(header(order, "CAMBIO"), c.rate);
    EXPECT_EQ(header(order, "NUMDEC"), c.decimals);
    callers.clear();
  }
}

TEST_P(SeekCFConfirmTest, AnExposureAboveTheCreditLimitAsksBeforeTheDelivery) {
  // The exposure adds the working year's delivery notes, whose tables the log-in makes.
  docengine::registerYearTables();
  // An empty text means that the tables were made; without them the exposure could not be worked
  // out, so the test stops here on an error.
  ASSERT_EQ(core::makeYearTables(core::session().AnnoSuff), QString());
  auto anni = inst->open(core::session().PathDitta + "ANNI.mdf");
  db::schema::ensureTable(*anni, "tbSosp");
  // Customer 12 is exposed for 900 + 600 = 1500, above the limit of 1000; customer 13 for 100,
  // below it. Customer 14 gets a limit of 0, which stands for no limit and not for a limit of
  // nothing.
  anni->Execute("INSERT INTO tbSosp (CODICE_CF, TOTXXX) VALUES (12, 900), (12, 600), (13, 100)");
  addCustomer(12, {{"FIDO", 1000}});
  addCustomer(13, {{"FIDO", 1000}});
  addCustomer(14, {{"FIDO", 0}});
  const QString question = msg(996) + "\n" + msg(3);
  struct CreditCase {
    const char* name;
    const char* key;
    const char* code;
    int kind;
    int party;
    std::vector<int> answers;
    QStringList boxes;
    CfEnd ending;
    bool written;
  };
  // Unlike the question about replacing a customer, No closes the picker here, and the header
  // keeps code 0 and an empty name. The activity takes customer 12 without a question, although
  // the same customer is over the limit on an order.
  const std::vector<CreditCase> cases = {
      {"NoWritesNothing", "Sei", "6", 6, 12, {ui::vbNo}, {question}, CfEnd::Closed, false},
      {"YesDelivers", "Sei", "6", 6, 12, {ui::vbYes}, {question}, CfEnd::Closed, true},
      {"WithinTheLimit", "Sei", "6", 6, 13, {}, {}, CfEnd::Closed, true},
      {"NoLimit", "Sei", "6", 6, 14, {}, {}, CfEnd::Closed, true},
      // The activity's picker shows no open items: its customers are not checked.
      {"NotWithoutOpenItems", "Seicentodue", "602", 602, 12, {}, {}, CfEnd::Closed, true},
  };
  for (const CreditCase& c : cases) {
    SCOPED_TRACE(c.name);
    CallerWindow& doc = openDocument(c.key, c.kind);
    const CfPlay play = pickParty("C", c.code, c.party, c.answers);
    EXPECT_EQ(play.boxes, c.boxes);
    EXPECT_EQ(play.ending, c.ending);
    EXPECT_EQ(header(doc, "CODICE_CF"), c.written ? QString::number(c.party) : "0");
    EXPECT_EQ(header(doc, "NOMIN_CF"),
              c.written ? QString("CLIENTE " + QString::number(c.party)) : QString());
    callers.clear();
  }
}

ZUMEL_BOTH_BACKENDS(SeekCFConfirmTest);

}  // namespace
