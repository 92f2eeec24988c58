// The carrier lines of a delivery note on both backends: composed from carrier rows of the
// suppliers (main and other address set) and copied from another document.

#include "docengine/carriers.h"

#include <gtest/gtest.h>

#include <QVariantMap>
#include <vector>

#include "core/session/session.h"
#include "platform/db/recordset.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"

namespace {

using platform::db::Recordset;

// Runs ElabVett on database rows and checks the VETTORE1 to VETTORE3 fields it fills in a document
// header. A test opens a source row and a target header, calls ElabVett with a suffix or the copy
// marker, saves with Update and reads the header again. The fixture holds the CLIENTI connection
// and a counter that gives each inserted supplier its own code.
class CarriersDb : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be tested here
    // before inst is used.
    if (IsSkipped()) return;
    // These entries supply the labels that the expected third lines contain, such as "P.IVA
    // 01234567890  Tel. 02 123456".
    openDictionary({{1121, "P.IVA"}, {1122, "Tel."}, {1123, "Albo"}});
    clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  }
  // A carrier row of the suppliers; its code.
  int carrier(const QVariantMap& values) {
    QStringList cols{"CODICE"}, marks{"?"};
    // The counter is raised before use, so the first carrier of a test gets code 1. Column, mark
    // and value are appended together, which keeps each bound value in line with its column.
    QVariantList params{++lastCode};
    for (auto it = values.begin(); it != values.end(); ++it) {
      cols << it.key();
      marks << "?";
      params << it.value();
    }
    clienti->Execute(
        "INSERT INTO tbFornitori (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")",
        params);
    return lastCode;
  }

  platform::db::Connection::Ptr clienti;
  int lastCode = 0;
};

TEST_P(CarriersDb, LinesComposedFromTheCarrier) {
  struct CarrierCase {
    const char* name;
    QVariantMap carrier;
    // Appended to the name and address columns: "1" reads NOMINATIVO1, CAP1 and so on. VAT number,
    // telephone and register have no second set, so the third line is the same for both suffixes.
    const char* suffix;
    const char* line1;
    const char* line2;
    const char* line3;
  };
  const QVariantMap full{{"NOMINATIVO", "Trasporti Veloci Rossi Srl"},
                         {"INDIRIZZO", "Via dei Mille 1234, interno 5, scala B"},
                         {"CAP", "20100"},
                         {"LOCALITA", "Milano"},
                         {"PROVINCIA", "MI"},
                         {"PART_IVA", "01234567890"},
                         {"TELEFONO", "02 123456"},
                         {"ALBO", "MI/1234"},
                         {"NOMINATIVO1", "Rossi Deposito"},
                         {"INDIRIZZO1", "Via Emilia 5"},
                         {"CAP1", "40100"},
                         {"LOCALITA1", "Bologna"},
                         {"PROVINCIA1", "BO"}};
  // A separator belongs to the part after it and stays when the part before is missing: a town
  // alone gives " Torino" and a telephone alone "  Tel. 011 55". An address of blanks counts as
  // empty, so "Gialli" gets no trailing separator.
  const std::vector<CarrierCase> carrierCases = {
      // Name and address are cut to 15 and 25 characters before they are trimmed.
      {"EverythingSet", full, "", "Trasporti Veloc  Via dei Mille 1234, inter", "20100 Milano (MI)",
       "P.IVA 01234567890  Tel. 02 123456  Albo MI/1234"},
      {"OtherAddressSet", full, "1", "Rossi Deposito  Via Emilia 5", "40100 Bologna (BO)",
       "P.IVA 01234567890  Tel. 02 123456  Albo MI/1234"},
      {"NoAddress", QVariantMap{{"NOMINATIVO", "Bianchi"}, {"CAP", "10100"}}, "", "Bianchi",
       "10100", ""},
      {"TownWithoutPostcode", QVariantMap{{"NOMINATIVO", "Verdi"}, {"LOCALITA", "Torino"}}, "",
       "Verdi", " Torino", ""},
      {"OnlyTelephone", QVariantMap{{"NOMINATIVO", "Neri"}, {"TELEFONO", " 011 55 "}}, "", "Neri",
       "", "  Tel. 011 55"},
      {"BlankAddressIsNotSet", QVariantMap{{"NOMINATIVO", "Gialli "}, {"INDIRIZZO", "   "}}, "",
       "Gialli", "", ""},
  };
  testsupport::DocumentFixture doc(*inst, 12);
  for (const CarrierCase& c : carrierCases) {
    SCOPED_TRACE(c.name);
    const int code = carrier(c.carrier);
    const qlonglong id = doc.addHeader({{"NUMERO", code}, {"DATA", "150325"}});
    auto head = doc.header(id);
    auto source = Recordset::create();
    source->Open("SELECT * FROM tbFornitori WHERE CODICE = ?", clienti, platform::db::adOpenStatic,
                 platform::db::adLockReadOnly, {code});
    docengine::ElabVett(*head, *source, c.suffix);
    head->Update();
    // The header is opened again so that the comparison sees the stored values, not those pending
    // in head.
    auto saved = doc.header(id);
    EXPECT_EQ(saved->field("VETTORE1").toString(), c.line1);
    EXPECT_EQ(saved->field("VETTORE2").toString(), c.line2);
    EXPECT_EQ(saved->field("VETTORE3").toString(), c.line3);
  }
  // Columns left null by the shorter carriers must not be reported as failures.
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

// "99" copies the lines of another document as they are, null lines as empty ones; a line
// longer than the column is cut to 80 characters.
TEST_P(CarriersDb, LinesCopiedFromAnotherDocument) {
  testsupport::DocumentFixture order(*inst, 6);
  const QString longLine = QString(90, 'x');
  // VETTORE2 is left null here while the target holds "old", so the copy has to overwrite it. The
  // leading blanks of VETTORE1 show that copied lines are not trimmed.
  const qlonglong from = order.addHeader(
      {{"NUMERO", 1}, {"DATA", "150325"}, {"VETTORE1", "  Rossi  Via Roma 1"}, {"VETTORE3", "L3"}});
  testsupport::DocumentFixture note(*inst, 12);
  const qlonglong to = note.addHeader({{"NUMERO", 1},
                                       {"DATA", "160325"},
                                       {"VETTORE1", "old"},
                                       {"VETTORE2", "old"},
                                       {"VETTORE3", "old"}});
  auto source = order.header(from);
  auto head = note.header(to);
  docengine::ElabVett(*head, *source, docengine::kCopyCarrierLines);
  head->Update();
  auto saved = note.header(to);
  EXPECT_EQ(saved->field("VETTORE1").toString(), "  Rossi  Via Roma 1");
  EXPECT_EQ(saved->field("VETTORE2").toString(), "");
  EXPECT_EQ(saved->field("VETTORE3").toString(), "L3");

  // A carrier of another shape without a register column: the failure is reported and the
  // lines already written stay written.
  auto other = Recordset::create();
  // ALBO is left out on purpose; fields have to be appended before Open.
  for (const char* f :
       {"NOMINATIVO", "INDIRIZZO", "CAP", "LOCALITA", "PROVINCIA", "PART_IVA", "TELEFONO"})
    other->appendField(f);
  other->Open();
  other->AddNew();
  other->field("NOMINATIVO") = longLine;
  docengine::ElabVett(*head, *other, "");
  EXPECT_EQ(head->field("VETTORE1").toString(), QString(15, 'x'));
  EXPECT_EQ(head->field("VETTORE2").toString(), "");
  // The third line needs ALBO, so the failure comes before it is assigned and "L3" from the
  // earlier copy remains.
  EXPECT_EQ(head->field("VETTORE3").toString(), "L3");
  ASSERT_EQ(platform::ui::Dialogs::shown().size(), 1u);
  EXPECT_TRUE(platform::ui::Dialogs::shown().front().text.contains("Sect. ElabVett()"));
  // Drops the half-written lines, which were never saved.
  head->CancelUpdate();
}

// Bodies written with TEST_P run only once their suite is instantiated.
ZUMEL_BOTH_BACKENDS(CarriersDb);

}  // namespace
