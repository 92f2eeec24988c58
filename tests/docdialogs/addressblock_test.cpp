// The counterparty block: what each caller's block shows of a master record or a document
// header, and the address-set driver without its dialog.

#include <QPlainTextEdit>

#include "core/windows/forms.h"
#include "docdialogs/addresssets.h"
#include "pickers/neighbours.h"
#include "tests/docdialogs/dialog_fixture.h"

namespace {

using dialogtest::DialogBase;
using platform::db::Backend;

// Where a block's record lives.
enum class Source { Customer, Order, Contract, Agent };

// One call of the block writer: the record to store, the arguments to pass and the lines expected
// in the box.
struct BlockCase {
  // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  Source source;
  QVariantMap values;
  // Picks the set of columns: in these cases "*" goes with master records and "*1" with their
  // second address, while "" and "1" go with the _CF and _CF1 columns of a document header.
  QString suffix;
  QString code;
  // The longest line allowed, in characters: at 37 the order's party name is cut after "AFFI".
  int width;
  // An empty entry stands for an empty line in the box, not for a line left out.
  QStringList lines;
};

const QVariantMap kMilan{
    {"INDIRIZZO", "Via Roma 1"}, {"CAP", "20100"}, {"LOCALITA", "MILANO"}, {"PROVINCIA", "MI"}};

// Returns a merged copy in which `more` wins on a key found in both, so the shared base stays
// unchanged for the other cases.
QVariantMap with(const QVariantMap& base, const QVariantMap& more) {
  QVariantMap v = base;
  for (auto it = more.begin(); it != more.end(); ++it) v.insert(it.key(), it.value());
  return v;
}

// Carries a VAT number that the order case must not show: its block ends at the town.
const QVariantMap kOrderParty{{"NOMIN_CF", "BIANCHI COSTRUZIONI METALLICHE E AFFINI SRL"},
                              {"INDIRIZ_CF", "Corso Italia 5"},
                              {"CAP_CF", "10100"},
                              {"LOCALIT_CF", "TORINO"},
                              {"PROVINC_CF", "TO"},
                              {"PARTIVA_CF", "01234567897"}};
// The second party has no street and no province, so its block goes straight from the name to
// "10122 TORINO", without brackets.
const QVariantMap kContract{
    {"NOMIN_CF", "VERDI SPA"},      {"INDIRIZ_CF", "Via Po 2"}, {"CAP_CF", "10121"},
    {"LOCALIT_CF", "TORINO"},       {"PROVINC_CF", "TO"},       {"PARTIVA_CF", "01234567897"},
    {"NOMIN_CF1", "VERDI UFFICI"},  {"CAP_CF1", "10122"},       {"LOCALIT_CF1", "TORINO"},
    {"PARTIVA_CF1", "09876543217"}, {"TELEFONO", "011-1234"},   {"FAX", "011-9999"}};

// The expected lines spell out the layout. Two numbers share a line, joined by a dash: 02-1111 and
// 333-2222 give "Tel. 02-1111-333-2222". If only the second exists, blanks hold the place of the
// first. The fax line starts with six blanks. A master record without a town ends in an empty
// line, and its VAT number is not shown. kMilan and the maps above must stay defined before this
// table, because it copies them while it is initialised.
const BlockCase kBlockCases[] = {
    {"OnlySecondTelephoneKeepsThePlaceOfTheFirst",
     Source::Customer,
     with(kMilan, {{"NOMINATIVO", "ROSSI SPA"}, {"TELEFONOO", "333-1234567"}}),
     "*",
     "",
     45,
     {"ROSSI SPA", "Via Roma 1", "20100 MILANO (MI)", "Tel.    -333-1234567"}},
    {"CustomerWithEveryNumber",
     Source::Customer,
     with(kMilan, {{"NOMINATIVO", "ROSSI SPA"},
                   {"PART_IVA", "01234567897"},
                   {"COD_FISC", "RSSMRA80A01F205X"},
                   {"TELEFONO", "02-1111"},
                   {"TELEFONOO", "333-2222"},
                   {"FAX", "02-3333"},
                   {"FAXX", "02-4444"}}),
     "*",
     "",
     45,
     {"ROSSI SPA", "Via Roma 1", "20100 MILANO (MI)", "01234567897-RSSMRA80A01F205X",
      "Tel. 02-1111-333-2222", "      02-3333-02-4444"}},
    {"SecondAddressOfACustomer",
     Source::Customer,
     with(kMilan, {{"NOMINATIVO", "ROSSI SPA"},
                   {"NOMINATIVO1", "ROSSI MAGAZZINO"},
                   {"INDIRIZZO1", "Via Torino 9"},
                   {"CAP1", "20121"},
                   {"LOCALITA1", "MILANO"},
                   {"PART_IVA", "01234567897"}}),
     "*1",
     "",
     45,
     {"ROSSI MAGAZZINO", "Via Torino 9", "20121 MILANO", "01234567897"}},
    {"MasterBlockWithoutTownStopsAfterIt",
     Source::Customer,
     {{"NOMINATIVO", "ROSSI SPA"}, {"PART_IVA", "01234567897"}},
     "*",
     "",
     45,
     {"ROSSI SPA", ""}},
    {"ContactPlanningShowsTheAddressOnly",
     Source::Customer,
     with(kMilan, {{"NOMINATIVO", "ROSSI SPA"}, {"PART_IVA", "01234567897"}}),
     "*",
     "611",
     45,
     {"ROSSI SPA", "Via Roma 1", "20100 MILANO (MI)"}},
    {"OrderHeaderShowsThreeLinesCutToTheWidth",
     Source::Order,
     kOrderParty,
     "",
     "",
     37,
     {"BIANCHI COSTRUZIONI METALLICHE E AFFI", "Corso Italia 5", "10100 TORINO (TO)"}},
    {"ContractShowsTheVatNumberWithoutTaxCode",
     Source::Contract,
     kContract,
     "",
     "600",
     37,
     {"VERDI SPA", "Via Po 2", "10121 TORINO (TO)", "01234567897", "Tel. 011-1234",
      "      011-9999"}},
    {"ContractSecondBlockHasNoTelephone",
     Source::Contract,
     kContract,
     "1",
     "600",
     37,
     {"VERDI UFFICI", "10122 TORINO", "09876543217"}},
    {"AgentShowsOneTelephoneAndOneFax",
     Source::Agent,
     with(kMilan, {{"NOMINATIVO", "NERI LUIGI"},
                   {"PART_IVA", "01234567897"},
                   {"COD_FISC", "NRELGU70A01F205Y"},
                   {"TELEFONO", "02-5555"},
                   {"FAX", "02-6666"}}),
     "*",
     "52",
     45,
     {"NERI LUIGI", "Via Roma 1", "20100 MILANO (MI)", "01234567897-NRELGU70A01F205Y",
      "Tel. 02-5555", "      02-6666"}},
    {"CommercialContactLeavesTheSecondNumbersOut",
     Source::Customer,
     with(kMilan, {{"NOMINATIVO", "GIALLI SNC"},
                   {"TELEFONO", "02-7777"},
                   {"TELEFONOO", "333-8888"},
                   {"FAX", "02-9999"},
                   {"FAXX", "02-0000"}}),
     "*",
     "609",
     45,
     {"GIALLI SNC", "Via Roma 1", "20100 MILANO (MI)", "Tel. 02-7777", "      02-9999"}},
};

// Runs on pairs of backend and case, so it derives from DialogBase and takes its own parameter
// type instead of a fixture that knows the backend alone.
class AddressBlockTest : public DialogBase,
                         public ::testing::WithParamInterface<std::tuple<Backend, BlockCase>> {
 protected:
  void SetUp() override {
    setUpFor(std::get<0>(GetParam()));
    if (IsSkipped()) return;
    pickers::registerNeighbourTables();
    // Message 1122 supplies the "Tel." label that the expected telephone lines start with.
    core::session().CnDizion->Execute("INSERT INTO tbMessage (NUMERO, STRINGA1) VALUES (?, ?)",
                                      {1122, "Tel."});
  }

  // The data control of the case's record.
  platform::db::DataControl* record(const BlockCase& c) {
    const core::Session& s = core::session();
    // The defaults are those of a customer; the other sources replace the table, and a contract
    // the catalog as well.
    QString catalog = "CLIENTI.mdf";
    QString table = "tbClienti";
    // A copy, because the key column is added below and the case itself is const.
    QVariantMap v = c.values;
    switch (c.source) {
      case Source::Order:
        // An order needs no control of its own: its header is written by the fixture and read
        // through the host's control, hence the early return.
        order(v);
        return host->DatMov;
      case Source::Customer:
        v.insert("CODICE", 1);
        break;
      case Source::Agent:
        table = "tbAgenti";
        v.insert("CODICE_AG", 1);
        break;
      case Source::Contract:
        catalog = "CONTRATTI.mdf";
        table = "tbContratti";
        v.insert("NUMERO_DOC", 1);
        break;
    }
    auto cn = inst->open(s.PathDitta + catalog);
    // The row has to be stored before Refresh, which is when the control reads it.
    testsupport::insertRow(*cn, table, v);
    cardWindow = std::make_unique<QWidget>();
    // The control is a child of cardWindow, which owns it. The fixture keeps that widget after
    // this function returns, so the pointer stays valid for the test; a second call would destroy
    // the earlier control.
    auto* dat = new platform::db::DataControl(cardWindow.get(), QStringLiteral("DatCF"));
    dat->setConnectionString(cn->ConnectionString());
    // There is no WHERE, so the case's row must be the one the control stands on after the
    // refresh.
    dat->setRecordSource("SELECT * FROM " + table);
    dat->Refresh();
    return dat;
  }
};

TEST_P(AddressBlockTest, WritesTheCallersBlock) {
  const BlockCase& c = std::get<1>(GetParam());
  platform::db::DataControl* data = record(c);
  QPlainTextEdit box;
  // Text already in the box proves that the block replaces it and is not appended.
  box.setPlainText("old block");
  docdialogs::VisNominativo(data, &box, c.width, c.suffix, c.code);
  // Splitting at line breaks also catches a stray one at the end, which would add an empty entry.
  EXPECT_EQ(box.toPlainText().split('\n'), c.lines);
  EXPECT_TRUE(boxes().empty());
}

// Gives names such as "Sqlite_CustomerWithEveryNumber", so a failure shows both the backend and
// the case.
std::string blockCaseName(const ::testing::TestParamInfo<AddressBlockTest::ParamType>& info) {
  return std::string(std::get<0>(info.param) == Backend::SQLite ? "Sqlite_" : "Pg_") +
         std::get<1>(info.param).name;
}
// Two backends times the ten cases above make 20 tests, and a new entry in the table adds two
// more.
INSTANTIATE_TEST_SUITE_P(Both, AddressBlockTest,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::ValuesIn(kBlockCases)),
                         blockCaseName);

class AddressSetsWithoutDialogTest : public dialogtest::DialogTest {};

// Without the counterparty master data's dialog the driver shows nothing and changes nothing.
TEST_P(AddressSetsWithoutDialogTest, NothingHappensWhileNoDialogIsRegistered) {
  // Has to come before the call, since the driver looks for the registered dialog. The test then
  // reads `set`, `enabled` and the message boxes to see that nothing moved.
  core::unregisterForm("frmClientiSA");
  order({{"NOMIN_CF", "ROSSI"}, {"RUNDOC", 1}});
  int type = 6;
  QString set = "3";
  bool enabled = true;
  docdialogs::VisAltreSedi(type, set, host->DatMov, host->DatMovv, enabled);
  EXPECT_EQ(set, "3");
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(boxes().empty());
}

}  // namespace

// Stands outside the unnamed namespace, whose names are still visible in the rest of the file.
ZUMEL_BOTH_BACKENDS(AddressSetsWithoutDialogTest);
