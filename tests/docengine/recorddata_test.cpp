// The counterparty, causal and withholding data a record takes over: the columns of each
// caller code, a new row of mode 2 saved whole or not at all, a journal header from a
// counterparty and from a causal, and the counterparty emptied.

#include "docengine/recorddata.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "docengine/documents.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/schedule_fixture.h"

namespace {

using platform::db::Recordset;
using platform::ui::Dialogs;

// Every column partyRow can supply, and every override key used further down names one of them. A
// column that a record starts to take over from the counterparty has to be added here as well.
const QStringList kPartyColumns{
    "CODICE",   "NOMINATIVO", "ESTERO",     "GESTPART",   "RITENUTA",   "BANCAINC", "CODCAUSRIT",
    "FATMLT",   "RICARSCON",  "CODICE_MRC", "GRUPPO_MRC", "PREZZ_LIST", "FAX",      "PERS_RIF",
    "LINGUART", "FORZALIQ",   "SCONTO1",    "CODICE_PAG", "ALIQCOD",    "PERC_IVA", "PERC_IND",
    "VALUTA",   "CODICE_AG",  "CODICE_AG1", "PREFATTURA", "FLAG8",      "FLAG9",    "PCPART",
    "ISO",      "CEE",        "PA",         "AUTOFATT"};

// A counterparty row without a database. Each column holds its own name plus "-V", so a copied
// value tells which source column it came from: FATMLT1 must receive "FATMLT-V". The overrides are
// applied last and therefore win over the defaults, including the code 7 and the name; a
// QVariant() as override leaves that column null.
Recordset::Ptr partyRow(const QVariantMap& overrides = {}) {
  QVariantMap v;
  for (const QString& c : kPartyColumns) v.insert(c, QString(c + "-V"));
  v["CODICE"] = 7;
  v["NOMINATIVO"] = "ROSSI SPA";
  for (auto it = overrides.begin(); it != overrides.end(); ++it) v[it.key()] = it.value();
  return testsupport::disconnectedRow(kPartyColumns, v);
}

// Runs ElabDatiAnagr in mode 1 once per case on a fresh row that has just the listed columns. A
// case fails both when an expected column is not written and when a listed column is written
// without being expected.
TEST(RecordData, EachCallerCodeWritesItsColumns) {
  // The working date is read by case 211, which expects it back in DATA1.
  core::session().DataLogin = "150325";
  struct PartyCase {
    const char* name;
    const char* code;
    const char* kind;
    // These columns make up the target row. They include some that the caller code must leave
    // alone, such as FAX for code 10, because a column can be checked for staying null only if it
    // exists.
    QStringList targetColumns;
    QVariantMap partyOverrides;
    QVariantMap expected;  // every other target column stays null
  };
  // The cases are chosen for their contrasts. Code 10 writes PREZZ_LIST, while 24 with kind F sets
  // CLIFOR to 1 and leaves PREZZ_LIST null; 6031 leaves even NOMINATIVO null. In case 600 the
  // counterparty's SCONTO1 is null, so SCONTOVAL must stay null while NUMTESS still gets the card
  // number.
  const std::vector<PartyCase> cases{
      {"any other code: NOMINATIVO and the price list",
       "10",
       "C",
       {"CODICE_CF", "NOMINATIVO", "PREZZ_LIST", "RICARSCON", "FAX"},
       {},
       {{"CODICE_CF", 7},
        {"NOMINATIVO", "ROSSI SPA"},
        {"PREZZ_LIST", "PREZZ_LIST-V"},
        {"RICARSCON", "RICARSCON-V"}}},
      {"6031: only CODICE_CFF1 and the brand",
       "6031",
       "F",
       {"CODICE_CFF1", "NOMINATIVO", "CODICE_MRC", "GRUPPO_MRC", "PREZZ_LIST"},
       {},
       {{"CODICE_CFF1", 7}, {"CODICE_MRC", "CODICE_MRC-V"}, {"GRUPPO_MRC", "GRUPPO_MRC-V"}}},
      {"24 for a supplier: CLIFOR and no price list",
       "24",
       "F",
       {"CODICE_CF", "NOMINATIVO", "CLIFOR", "PREZZ_LIST", "RICARSCON"},
       {},
       {{"CODICE_CF", 7}, {"NOMINATIVO", "ROSSI SPA"}, {"CLIFOR", 1}}},
      {"600 with an empty discount: the card number only",
       "600",
       "C",
       {"CODICE_CF", "NOMIN_CF", "PREZZ_LIST", "RICARSCON", "SCONTOVAL", "NUMTESS"},
       {{"SCONTO1", QVariant()}},
       {{"CODICE_CF", 7},
        {"NOMIN_CF", "ROSSI SPA"},
        {"PREZZ_LIST", "PREZZ_LIST-V"},
        {"RICARSCON", "RICARSCON-V"},
        {"NUMTESS", "CARD-1"}}},
      {"603 for a supplier: the RF2 columns",
       "603",
       "F",
       {"CODICE_CFRF2", "NOMIN_CFRF2", "CODICE_CF", "PREZZ_LIST"},
       {},
       {{"CODICE_CFRF2", 7}, {"NOMIN_CFRF2", "ROSSI SPA"}}},
      {"6003: the IG columns",
       "6003",
       "C",
       {"IGCODICE_CF", "IGNOMIN_CF", "PREZZ_LIST"},
       {},
       {{"IGCODICE_CF", 7}, {"IGNOMIN_CF", "ROSSI SPA"}}},
      {"3000 job order: flags, bank, brand and contact data",
       "3000",
       "C",
       {"CODICE_CF", "NOMIN_CF", "ESTERO", "GESTPART", "RITENUTA", "BANCAINC", "CODICE_MRC",
        "GRUPPO_MRC", "PREZZ_LIST", "RICARSCON", "FAX", "PERS_RIF", "LINGUART", "FORZALIQ",
        "FATMLT"},
       {},
       {{"CODICE_CF", 7},
        {"NOMIN_CF", "ROSSI SPA"},
        {"ESTERO", "ESTERO-V"},
        {"GESTPART", "GESTPART-V"},
        {"RITENUTA", "RITENUTA-V"},
        {"BANCAINC", "BANCAINC-V"},
        {"CODICE_MRC", "CODICE_MRC-V"},
        {"GRUPPO_MRC", "GRUPPO_MRC-V"},
        {"PREZZ_LIST", "PREZZ_LIST-V"},
        {"RICARSCON", "RICARSCON-V"},
        {"FAX", "FAX-V"},
        {"PERS_RIF", "PERS_RIF-V"},
        {"LINGUART", "LINGUART-V"},
        {"FORZALIQ", "FORZALIQ-V"},
        {"FATMLT", "FATMLT-V"}}},
      {"30: the kind and the flags, then stop",
       "30",
       "F",
       {"CODICE_CF", "NOMINATIVO", "ESTERO", "GESTPART", "RITENUTA", "TIPO_CF", "PREZZ_LIST"},
       {},
       {{"CODICE_CF", 7},
        {"NOMINATIVO", "ROSSI SPA"},
        {"ESTERO", "ESTERO-V"},
        {"GESTPART", "GESTPART-V"},
        {"RITENUTA", "RITENUTA-V"},
        {"TIPO_CF", "F"}}},
      {"211: factor and working date",
       "211",
       "C",
       {"CODICE_CF", "NOMINATIVO", "FATMLT1", "DATA1", "RICARSCON", "PREZZ_LIST"},
       {},
       {{"CODICE_CF", 7},
        {"NOMINATIVO", "ROSSI SPA"},
        {"FATMLT1", "FATMLT-V"},
        {"DATA1", "150325"},
        {"RICARSCON", "RICARSCON-V"}}},
  };
  Dialogs::startScript();
  // The list of shown boxes is emptied so that the counts after the loop belong to this test
  // alone.
  Dialogs::clearShown();
  for (const PartyCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto target = testsupport::disconnectedRow(c.targetColumns);
    auto party = partyRow(c.partyOverrides);
    // The card number is passed for every code, but only case 600 has a NUMTESS column to receive
    // it.
    docengine::ElabDatiAnagr(c.code, c.kind, 1, *target, *party, "CARD-1");
    for (const QString& col : c.targetColumns) {
      const QVariant got = target->field(col).Value();
      // Values are compared as text, so the number 7 matches whatever numeric type the field
      // returns. The other branch is what catches a write to a column the case does not expect.
      if (c.expected.contains(col))
        EXPECT_EQ(got.toString(), c.expected.value(col).toString()) << col.toStdString();
      else
        EXPECT_TRUE(got.isNull()) << col.toStdString() << " = " << got.toString().toStdString();
    }
  }
  // One check after the loop covers all the cases: an error box raised by any of them is still in
  // the list here.
  EXPECT_TRUE(Dialogs::shown().empty());
  // A column the target lacks: the error box with the section.
  auto target = testsupport::disconnectedRow({"CODICE_CF", "NOMIN_CF", "PREZZ_LIST", "RICARSCON"});
  docengine::ElabDatiAnagr("15", "C", 1, *target, *partyRow(), QString());
  // An assertion that ends the test, because the next line reads the first box and there must be
  // one.
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_TRUE(Dialogs::shown()[0].text.contains("Sect. ElabDatiAnagr()"));
  // In mode 1 nothing is rolled back: the code written before the error stays in the row. Mode 2,
  // tested further down, gives the whole row up instead.
  EXPECT_EQ(target->field("CODICE_CF").Value().toInt(), 7);
  Dialogs::stopScript();
}

// Fills a fresh journal row from a causal with ElabDatiCaus, once per mode. Mode 0 takes the
// GESTPART and GESTRIT switches from the causal, mode 1 from the two flags at the end of the call.
TEST(RecordData, CausalFillsAJournalHeader) {
  core::Session& s = core::session();
  // The blanks around the name are deliberate: OPERATORE must come out as "MARIO".
  s.NomeUtente = " MARIO ";
  s.ValutaPrdf = "EURO";
  s.NumDec = 2;
  const QStringList causalColumns{"CAUSALE",   "NOTE",      "REGIVA",   "REGIVACEE", "IVASOSP",
                                  "IVA74TER",  "CONTSEMPL", "SOGGETTO", "GESTPART",  "GESTRIT",
                                  "TIPOPAG",   "NUMDOC",    "NUMPROT",  "AUTONUM",   "NOTACRED",
                                  "RETTIFICA", "INSOLUTO",  "CAUSANA",  "CAUSTES"};
  const QStringList journalColumns{"OPERATORE", "VALUTA",     "CAMBIO",   "NUMDEC",     "NUMCAUS",
                                   "CAUSALE",   "NOTE",       "REGIVA",   "REGIVACEE",  "IVASOSP",
                                   "IVA74TER",  "CONTSEMPL",  "SOGGETTO", "NUMDOC",     "FATTFORN",
                                   "DATAREG",   "DATAREGCMP", "GESTPART", "NOAPRCHIUD", "GESTRIT",
                                   "NOPAGFATT", "TIPOPAG0",   "NUMDOC0",  "NUMPROT0",   "AUTONUM",
                                   "NOTACRED",  "RETTIFICA",  "INSOLUTO", "CAUSANA",    "CAUSTES"};
  struct CausalCase {
    const char* name;
    int mode;
    double number;
    // A text given by the caller wins over the causal's own: "RECEIPT" replaces "X". When it is
    // empty the causal's CAUSALE is used, cut to its first 30 characters, which is why the first
    // case ends at "AND MORE".
    QString text;
    QString note;
    QVariantMap causal;
    QVariantMap expected;
    // What the caller's note variable must hold after the call, as the function writes back
    // through that argument.
    QString noteBack;
  };
  // In the first case the causal's GESTPART 2 gives the switch GESTPART 1 and is kept whole in
  // NOAPRCHIUD. In the second the flags false and true give GESTPART 0 and GESTRIT 1, while the
  // causal's own values 1 and 3 still land in NOAPRCHIUD and NOPAGFATT.
  const std::vector<CausalCase> cases{
      {"causal 40 lends its note; switches from the causal",
       0,
       40,
       "",
       "",
       {{"CAUSALE", "SALARIES OF THE MONTH AND MORE THAN THIRTY"},
        {"NOTE", "MONTHLY"},
        {"REGIVA", 1},
        {"GESTPART", 2},
        {"GESTRIT", 0}},
       {{"CAUSALE", "SALARIES OF THE MONTH AND MORE"},
        {"NOTE", "MONTHLY"},
        {"DATAREGCMP", "150325"},
        {"GESTPART", 1},
        {"NOAPRCHIUD", 2},
        {"GESTRIT", 0},
        {"NOPAGFATT", 0}},
       "MONTHLY"},
      {"causal 33 never lends its note; switches from the flags",
       1,
       33,
       "RECEIPT",
       "",
       {{"CAUSALE", "X"}, {"NOTE", "NEVER"}, {"REGIVA", 0}, {"GESTPART", 1}, {"GESTRIT", 3}},
       {{"CAUSALE", "RECEIPT"},
        {"NOTE", ""},
        {"DATAREGCMP", QVariant()},
        {"GESTPART", 0},
        {"NOAPRCHIUD", 1},
        {"GESTRIT", 1},
        {"NOPAGFATT", 3}},
       ""},
  };
  for (const CausalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // DATAREG is filled so that there is a date to carry into DATAREGCMP, and NUMDOC starts at 9
    // so that the 0 expected after the call proves it was reset.
    auto journal =
        testsupport::disconnectedRow(journalColumns, {{"DATAREG", "150325"}, {"NUMDOC", 9}});
    auto causal = testsupport::disconnectedRow(causalColumns, c.causal);
    // A local copy is needed because the call changes its note argument and the case is const.
    QString note = c.note;
    docengine::ElabDatiCaus(c.mode, *journal, *causal, c.number, c.text, note, false, true);
    EXPECT_EQ(note, c.noteBack);
    EXPECT_EQ(journal->field("OPERATORE").toString(), "MARIO");
    EXPECT_EQ(journal->field("VALUTA").toString(), "EURO");
    EXPECT_EQ(journal->field("NUMCAUS").toDouble(), c.number);
    EXPECT_EQ(journal->field("NUMDOC").toDouble(), 0);
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
      EXPECT_EQ(journal->field(it.key()).Value().toString(), it.value().toString())
          << it.key().toStdString();
    // The comparison as text above cannot tell a null date from an empty one, so nullness is
    // checked separately. The causal with REGIVA 1 gets the date, the one with REGIVA 0 must leave
    // the column null.
    EXPECT_EQ(journal->field("DATAREGCMP").isNull(), c.expected.value("DATAREGCMP").isNull());
  }
}

// Tries the three outcomes of CancDatiAnagr on the same seven columns: everything emptied, only
// the code cleared, and nothing touched after a refusal.
TEST(RecordData, CounterpartyEmptiedUnlessItIsTheDesignedPlaceholder) {
  Dialogs::startScript();
  const QStringList cols{"CODICE_CFF",  "NOMIN_CFF", "INDIRIZ_CFF", "LOCALIT_CFF",
                         "PROVINC_CFF", "CAP_CFF",   "PARTIVA_CFF"};
  // Builds a filled row in which only the name varies, as the name decides whether the row counts
  // as the placeholder.
  auto full = [&](const QString& name) {
    return testsupport::disconnectedRow(cols, {{"CODICE_CFF", 7},
                                               {"NOMIN_CFF", name},
                                               {"INDIRIZ_CFF", "VIA"},
                                               {"LOCALIT_CFF", "ROMA"},
                                               {"PROVINC_CFF", "RM"},
                                               {"CAP_CFF", "001"},
                                               {"PARTIVA_CFF", "123"}});
  };
  auto rs = full("ROSSI");
  // Kind "F" is used with the columns ending in _CFF. The code goes to 0 and the texts become
  // empty.
  docengine::CancDatiAnagr(*rs, "F", true, false);
  EXPECT_EQ(rs->field("CODICE_CFF").toDouble(), 0);
  for (const char* c :
       {"NOMIN_CFF", "INDIRIZ_CFF", "LOCALIT_CFF", "PROVINC_CFF", "CAP_CFF", "PARTIVA_CFF"})
    EXPECT_EQ(rs->field(c).toString(), "") << c;
  // The placeholder name comes from the dictionary, so the test follows its text instead of
  // repeating it.
  const QString placeholder = core::DizionMsg(974);
  rs = full(placeholder);
  docengine::CancDatiAnagr(*rs, "F", false, false);
  EXPECT_EQ(rs->field("CODICE_CFF").toDouble(), 0);
  // For the placeholder only the code is cleared; its name and address stay as they were.
  EXPECT_EQ(rs->field("NOMIN_CFF").toString(), placeholder);
  EXPECT_EQ(rs->field("LOCALIT_CFF").toString(), "ROMA");
  // Asked and refused: nothing changes.
  rs = full("ROSSI");
  // The answer has to be queued before the call, because the question is put and answered inside
  // it. The last argument, true here, is what makes the function ask.
  Dialogs::queueAnswer(platform::ui::vbNo);
  docengine::CancDatiAnagr(*rs, "F", true, true);
  EXPECT_EQ(rs->field("CODICE_CFF").toLongLong(), 7);
  EXPECT_EQ(Dialogs::shown().back().text, core::DizionMsg(230));
  Dialogs::stopScript();
}

// ---- With a database ------------------------------------------------------------------

class RecordDataDb : public testsupport::ScheduleTest {};

// Uses a real document table, because the point is what ends up stored: mode 2 adds and saves the
// row itself, so the test calls neither AddNew nor Update.
TEST_P(RecordDataDb, ModeTwoSavesTheNewRowWholeOrNotAtAll) {
  testsupport::DocumentFixture doc(*inst, 10);
  auto rs = Recordset::create();
  // The condition is never true, so the recordset has the table's columns but no rows.
  rs->Open("SELECT * FROM " + doc.head + " WHERE 1 = 0", doc.cn);
  docengine::ElabDatiAnagr("801", "C", 2, *rs, *partyRow(), QString());
  EXPECT_TRUE(Dialogs::shown().empty());
  // Code 30 needs TIPO_CF (the counterparty kind of a journal), which the header table
  // lacks: the row is given up.
  docengine::ElabDatiAnagr("30", "C", 2, *rs, *partyRow(), QString());
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  // The half-filled row must be cancelled and not just left pending, or a later move or update on
  // the same recordset could still save it.
  EXPECT_EQ(rs->EditMode(), platform::db::adEditNone);
  // Read back from the table, not from the recordset: the row of code 801 is there once, and code
  // 30 added nothing.
  EXPECT_EQ(rowsOf(*doc.cn, doc.head, {"CODICE_CF", "NOMIN_CF"}, "1 = 1", "NUMERO_DOC"),
            QStringList({"7/ROSSI SPA"}));
}

TEST_P(RecordDataDb, JournalHeaderFromACounterparty) {
  // Gives the first case a foreign currency with a rate of 1.25 and three decimals to look up.
  insert(*varie, "tbValute", {{"XXX", "USD"}, {"EXTRAEURO", 1.25}, {"DECIMALI", 3}});
  // Source of the withholding values RITACC, RITIMP and TIPOCAUSRIT that the first case expects in
  // the journal row.
  insert(*anni, "tbConf", {{"RITACC", 20}, {"RITIMP", 100}, {"TIPOCAUSRIT", "A"}});
  auto contabpn = inst->open(core::session().PathDitta + "CONTABPN.mdf");
  platform::db::schema::ensureTable(*contabpn, "tbPNota25");
  auto journal = Recordset::create();
  journal->Open("SELECT * FROM tbPNota25 WHERE 1 = 0", contabpn);
  // Both cases write to this one pending row, so what the first leaves behind is still there for
  // the second. That makes the second stricter: an empty currency must bring the rate back from
  // 1.25 to 1 and the decimals from 3 to 2.
  journal->AddNew();
  // Set before the call and expected unchanged after it: ElabDatiPN must not touch this column.
  journal->field("INTEGRAT") = 4;
  auto currencies = Recordset::create();
  currencies->Open("SELECT * FROM tbValute", varie);
  struct JournalCase {
    const char* name;
    QVariantMap party;
    QVariantMap expected;
  };
  // An empty ISO code turns the counterparty's CEE 1 into 0 in the journal, and CODCAUSINT stays
  // 0; with "DE" both become 1. PCPART loses its surrounding blanks, and AUTOFATT 1 arrives as
  // FLAG5.
  const std::vector<JournalCase> cases{
      {"a foreign customer without ISO code keeps CEE 0",
       {{"VALUTA", "USD"},
        {"ISO", ""},
        {"CEE", 1},
        {"RITENUTA", 1},
        {"PCPART", " 12 "},
        {"AUTOFATT", 1}},
       {{"CODICE_CF", 7},
        {"CAMBIO", 1.25},
        {"NUMDEC", 3},
        {"CEE", 0},
        {"CODCAUSINT", 0},
        {"GESTRIT", 1},
        {"PCPART", "12"},
        {"RITACC", 20},
        {"RITIMP", 100},
        {"INTEGRAT", 4},
        {"TIPOCAUSRIT", "A"},
        {"FLAG5", 1},
        {"CODICE_AG", 3}}},
      {"an EU customer with ISO code",
       {{"VALUTA", ""}, {"ISO", "DE"}, {"CEE", 1}, {"RITENUTA", 0}},
       {{"CAMBIO", 1}, {"NUMDEC", 2}, {"CEE", 1}, {"CODCAUSINT", 1}}},
  };
  for (const JournalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the "-V" texts of partyRow with numbers and empty strings, since the journal row
    // comes from a real table. The values of the case are merged in afterwards and win, so
    // AUTOFATT is 0 unless the case sets it.
    QVariantMap over{{"CODICE_AG", 3},   {"CODICE_AG1", 4}, {"PREFATTURA", 0}, {"FLAG8", 0},
                     {"FLAG9", 0},       {"ESTERO", 1},     {"GESTPART", 1},   {"PA", 0},
                     {"CODICE_PAG", 2},  {"ALIQCOD", 22},   {"PERC_IVA", 22},  {"PERC_IND", 0},
                     {"CODCAUSRIT", ""}, {"AUTOFATT", 0},   {"PCPART", ""}};
    for (auto it = c.party.begin(); it != c.party.end(); ++it) over[it.key()] = it.value();
    docengine::ElabDatiPN("C", *journal, *partyRow(over), *currencies);
    EXPECT_TRUE(Dialogs::shown().empty());
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
      EXPECT_EQ(journal->field(it.key()).Value().toString(), it.value().toString())
          << it.key().toStdString();
  }
  // Until here the row was only pending; saving it sends the collected values to the backend.
  journal->Update();
}

// Runs the tests of this suite on both backends. The plain tests above need no database and run
// once.
ZUMEL_BOTH_BACKENDS(RecordDataDb);

}  // namespace
