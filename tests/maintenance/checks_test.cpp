// The data checks and repairs of the maintenance window on both backends: order dates and
// causals (full and minimum repair), orphan rows and last sale prices (all catalogs, one, none),
// the accounting roundings, and the check of a date column named by the user with its refusals.
#include <QFile>

#include "core/session/sharedpaths.h"
#include "docengine/attachmentfiles.h"
#include "maintenance/steps.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "tests/maintenance/maintenance_fixture.h"

namespace {

using testsupport::MaintenanceTest;
namespace ui = platform::ui;

// This test uses no database, so it is a plain TEST and runs once. Dates are texts of six digits,
// read as day, month and year, and the function returns true for an invalid one.
TEST(VerifDtOrd, TellsInvalidDatesOutsideTheUs) {
  core::session().IsoPaese = "IT";
  // The years are taken from today's date because the limit moves with it. In 2025 they would be
  // "25", accepted, and "46", refused. The padding keeps two digits where the remainder has one,
  // as in "06".
  const QString yy = QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0');
  const QString far =
      QString::number((QDate::currentDate().year() + 21) % 100).rightJustified(2, '0');
  // The cases include February 29 in a leap and in a common year, month 13, day 0, letters and a
  // text that is too short. All of them are refused except the leap day, February 28 and the first
  // of January of this year.
  const std::pair<QString, bool> cases[] = {
      {"310224", true},
      {"290224", false},
      {"290223", true},
      {"280223", false},
      {"011324", true},
      {"000124", true},
      {"01"
       "01" +
           yy,
       false},
      {"0101" + far, true},
      {"ab0124", true},
      {"0101", true},
  };
  for (const auto& [text, invalid] : cases)
    EXPECT_EQ(maintenance::VerifDtOrd(false, text, "t"), invalid) << text.toStdString();
  // For the US the month comes first: "022924" is February 29, while "290224" would need a month
  // 29.
  core::session().IsoPaese = "US";
  EXPECT_FALSE(maintenance::VerifDtOrd(false, "022924", "t"));
  EXPECT_TRUE(maintenance::VerifDtOrd(false, "290224", "t"));
  // The session is shared by all the tests of the process, so the country is put back for those
  // that run after this one.
  core::session().IsoPaese = "IT";
}

class ChecksTest : public MaintenanceTest {
 protected:
  // Checks the box of a step as the user does (its prompt and the confirmation answered Yes)
  // and runs it.
  void runStep(QCheckBox* box, std::initializer_list<int> after = {}) {
    clickBox(box, {ui::vbYes, ui::vbYes});
    // Anything in `after` answers questions that the step asks while it runs; they come after the
    // two answers used up by the click.
    for (int a : after) ui::Dialogs::queueAnswer(a);
    // A box left unchecked would make confirm() run no step, and the checks after it would fail
    // for a misleading reason.
    ASSERT_TRUE(box->isChecked());
    confirm();
  }
  // An order or quote header of kind `k` with one row.
  qlonglong order(const char* k, const QVariant& date, const QVariant& delivery,
                  const QVariant& causal, const QVariant& type, const QVariant& rowDelivery) {
    auto m = company("MOVIMENT.mdf");
    const QString kind = QString::fromLatin1(k);
    // The number is the highest in use plus one, or 1 when the table is empty and MAX gives NULL.
    // Header and row share it, and it is returned so that a test can find its order again.
    const qlonglong n =
        testsupport::scalar(*m, "SELECT COALESCE(MAX(NUMERO_DOC), 0) + 1 FROM tbMov" + kind)
            .toLongLong();
    m->Execute("INSERT INTO tbMov" + kind +
                   " (NUMERO_DOC, DATA, DATACONS, CODICE_CAUS, TIPO_CAUS) VALUES (?, ?, ?, ?, ?)",
               {n, date, delivery, causal, type});
    m->Execute("INSERT INTO tbMovv" + kind + " (NUMERO_DOC, DATACONS) VALUES (?, ?)",
               {n, rowDelivery});
    return n;
  }
  // A NULL and a blank text both come back as an empty string, so expected values can be written
  // the same way for either backend.
  QString value(const char* file, const QString& sql, const QVariantList& params = {}) {
    return testsupport::scalar(*company(file), sql, params).toString().trimmed();
  }
};

TEST_P(ChecksTest, OrderDatesAndCausalsAreRepairedFullyOrAtTheMinimum) {
  // The login date is what the repair puts in place of a header date that is invalid or missing.
  const QString today = core::session().DataLogin;
  for (bool minimum : {false, true}) {
    SCOPED_TRACE(minimum ? "minimum" : "full");
    // The four documents differ in what is wrong: an impossible date with complete deliveries, a
    // good date with blank deliveries, an impossible date with a row date of four digits, and a
    // quote without a date.
    const qlonglong feb31 = order("OF", "310224", "010324", 0, "", "010324");
    const qlonglong leap = order("OF", "290224", "", 5, "", "");
    const qlonglong common =
        order("OC", "290223", "010323", QVariant(QMetaType::fromType<qlonglong>()), "", "1234");
    const qlonglong quote = order("PR", "", "010324", 0, "", "010324");
    // The causal was written as NULL; what the backend gives back for it is read before the run,
    // so that the minimum repair can be checked for leaving it alone.
    const QString noCausal =
        value("MOVIMENT.mdf", "SELECT CODICE_CAUS FROM tbMovOC WHERE NUMERO_DOC = ?", {common});
    ASSERT_NE(open(), nullptr);
    // The first two answers belong to the check box itself. The third chooses the repair: Yes is
    // the minimum, No the full one.
    clickBox(window->Check2, {ui::vbYes, ui::vbYes, minimum ? ui::vbYes : ui::vbNo});
    confirm();
    EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
    const auto head = [&](const char* k, qlonglong n, const char* column) {
      return value("MOVIMENT.mdf",
                   QString("SELECT %1 FROM tbMov%2 WHERE NUMERO_DOC = ?").arg(column, k), {n});
    };
    const auto row = [&](const char* k, qlonglong n) {
      return value("MOVIMENT.mdf",
                   QString("SELECT DATACONS FROM tbMovv%1 WHERE NUMERO_DOC = ?").arg(k), {n});
    };
    // The minimum repair reads only the rows with a blank or short date.
    EXPECT_EQ(head("OF", feb31, "DATA"), minimum ? "310224" : today);
    EXPECT_EQ(head("OF", leap, "DATA"), "290224");
    EXPECT_EQ(head("OF", leap, "DATACONS"), "290224");  // the header's date
    EXPECT_EQ(row("OF", leap), "290224");               // the header's delivery date
    // This order is repaired in both modes because its row date "1234" is short. Once picked up,
    // its header date is checked as well, and February 29 of a common year gives way to the login
    // date.
    EXPECT_EQ(head("OC", common, "DATA"), today);
    EXPECT_EQ(row("OC", common), "010323");
    // The causals and the quotes only with the full repair.
    EXPECT_EQ(head("OF", feb31, "CODICE_CAUS"), minimum ? "0" : "9");
    EXPECT_EQ(head("OC", common, "CODICE_CAUS"), minimum ? noCausal : "25");
    EXPECT_EQ(head("OC", common, "CLFR_CAUS"), minimum ? "" : "C");
    EXPECT_EQ(head("OF", feb31, "DESC_CAUS"), minimum ? "" : core::DizionMsg(1018).toUpper());
    EXPECT_EQ(head("PR", quote, "DATA"), minimum ? "" : today);
    EXPECT_EQ(head("PR", quote, "TIPO_CAUS"), minimum ? "" : "P");
    testsupport::closeAndDelete(window);
    window.clear();
  }
}

TEST_P(ChecksTest, OrphansGoInTheCatalogsChosenAndTheLastPricesOfMissingCustomers) {
  auto clienti = company("CLIENTI.mdf");
  const qlonglong customer =
      testsupport::scalar(*clienti, "SELECT MIN(CODICE) FROM tbClienti").toLongLong();
  ASSERT_GT(customer, 0);
  // The offset gives a code for a customer who does not exist. Every table that hangs on customers
  // gets one row for the real code and one for this one, so a correct run leaves 1 of 2.
  const qlonglong gone = customer + 100000;
  const QString leftFile = core::documentsFolder() + "AR0001.DOC";
  // The run deletes what it finds, so the same starting state is built again before every case:
  // two sites, two last prices, one alternative code of an article that does not exist, and one
  // file waiting to be removed.
  const auto seed = [&] {
    clienti->Execute("DELETE FROM tbSediC");
    clienti->Execute("INSERT INTO tbSediC (CODICE) VALUES (?)", {customer});
    clienti->Execute("INSERT INTO tbSediC (CODICE) VALUES (?)", {gone});
    auto a = company("ARTICOLI.mdf");
    a->Execute("DELETE FROM tbUltVend");
    a->Execute("INSERT INTO tbUltVend (NUMERO, CODICE_CF) VALUES (1, ?)", {customer});
    a->Execute("INSERT INTO tbUltVend (NUMERO, CODICE_CF) VALUES (1, ?)", {gone});
    a->Execute("DELETE FROM tbCodAlt");
    a->Execute("INSERT INTO tbCodAlt (NUMERO) VALUES (999999)");
    // An article's attachment file whose row a deletion removed, the program ended before the
    // file went: it stands in the catalog's list of files to remove.
    platform::fs::makePath(core::documentsFolder());
    QFile f(platform::fs::nativePath(leftFile));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("zumel");
    f.close();
    // The file is noted inside a transaction that must be committed, as the list of files is a
    // table of the catalog; otherwise the run would find nothing to remove.
    platform::db::TransactionScope tx(a);
    docengine::noteFilesToRemove(a, a->DefaultDatabase(),
                                 {{leftFile, "tbDocc", "\\DOCUMENTI\\AR0001.DOC"}});
    tx.commit();
  };
  const auto count = [&](const char* file, const char* table) {
    return testsupport::scalar(*company(file), QString("SELECT COUNT(*) FROM %1").arg(table))
        .toInt();
  };
  struct Case {
    const char* text;
    int sites, prices, codes;  // left after the run
    bool file;                 // the article's file left by a deletion is still there
  };
  // Empty text takes all catalogs. ARTICOLI.mdf removes the orphan code and the file but leaves
  // the last prices at 2: although they are stored there, they depend on the customers and go with
  // CLIENTI.mdf. A full path matches no catalog name, so that run removes nothing and still ends
  // normally.
  const Case cases[] = {
      {"", 1, 1, 0, false},
      {"ARTICOLI.mdf", 2, 2, 0, false},
      {"CLIENTI.mdf", 1, 1, 1, true},
      {"C:\\VADIZA\\DITTE\\DITTA001\\ARTICOLI.mdf", 2, 2, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    seed();
    // A run that ends with Text1 empty leaves "Conferma" disabled: the window opens again.
    ASSERT_NE(open(), nullptr);
    clickBox(window->Check9, {ui::vbYes, ui::vbYes});
    testsupport::type(window->Text1, QString::fromUtf8(c.text));
    confirm();
    EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
    // Two boxes mean the question and the final message, with no error or refusal in between.
    EXPECT_EQ(testsupport::boxTexts().size(), 2) << testsupport::boxTexts().join("|").toStdString();
    EXPECT_EQ(count("CLIENTI.mdf", "tbSediC"), c.sites);
    EXPECT_EQ(count("ARTICOLI.mdf", "tbUltVend"), c.prices);
    EXPECT_EQ(count("ARTICOLI.mdf", "tbCodAlt"), c.codes);
    EXPECT_EQ(QFile::exists(platform::fs::nativePath(leftFile)), c.file);
    EXPECT_TRUE(window->Text1->text().isEmpty());
    testsupport::closeAndDelete(window);
    window.clear();
  }
}

TEST_P(ChecksTest, AccountingAmountsAreRoundedToTheCurrencysDecimals) {
  // The accounting tables carry the year as a suffix of their names, so the rows must go into
  // those of the session's year, which are the ones read back below.
  const QString yy = core::session().AnnoSuff;
  auto pn = company("CONTABPN.mdf");
  pn->Execute("INSERT INTO tbPNota" + yy +
              " (DARE, AVERE, TOTIND, TOTIVA) VALUES "
              "(1.2345, 2.3456, 0.0049, 10.125)");
  pn->Execute("INSERT INTO tbPNotaa" + yy + " (IMPORTO, IMPORTO1) VALUES (-3.4567, 7.0001)");
  pn->Execute("INSERT INTO tbRegIva" + yy + " (IMPONIBILE, IVA) VALUES (100.4444, 22.0977)");
  // The expected amounts hold for two decimals. With another setting the test stops here and does
  // not report eight wrong roundings.
  ASSERT_EQ(core::session().NumDec, 2);
  ASSERT_NE(open(), nullptr);
  runStep(window->Check10);
  EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
  QSqlQuery q = pn->exec("SELECT DARE, AVERE, TOTIND, TOTIVA FROM tbPNota" + yy);
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1.23);
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 2.35);
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 0);
  // 10.125 lies exactly in the middle and goes up to 10.13; rounding halves to the even digit
  // would give 10.12. The other amounts show a plain round down, a round up, a value that falls to
  // 0 and a negative one.
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 10.13);
  q = pn->exec("SELECT IMPORTO, IMPORTO1 FROM tbPNotaa" + yy);
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), -3.46);
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 7);
  q = pn->exec("SELECT IMPONIBILE, IVA FROM tbRegIva" + yy);
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 100.44);
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 22.1);
}

TEST_P(ChecksTest, ADateColumnIsCheckedUpToItsFirstInvalidDateAndOnlyWhenItExists) {
  order("OF", "010124", "010124", 1, "", "010124");
  // The third order is invalid as well, with day 33. Since the check ends at the first bad date,
  // just this order's number may appear in the box.
  const qlonglong bad = order("OF", "320124", "010124", 1, "", "010124");
  order("OF", "330124", "010124", 1, "", "010124");
  ASSERT_NE(open(), nullptr);
  struct Case {
    const char* text;
    QString box;  // the one box between the question and the final message
  };
  // The text has the form catalog-table-column. The refused ones lack the column, name a column,
  // table or catalog that does not exist, or carry further SQL after a real column name. All of
  // them get message 99, and the count at the end shows that the three headers are still there.
  const Case cases[] = {
      {"MOVIMENT.mdf-tbMovOF-DATA", "Sect. VerifDtOrd() [Ref." + QString::number(bad) + "]"},
      {"MOVIMENT.mdf-tbMovOF", core::DizionMsg(99)},
      {"MOVIMENT.mdf-tbMovOF-NOCOLUMN", core::DizionMsg(99)},
      {"MOVIMENT.mdf-tbNone-DATA", core::DizionMsg(99)},
      {"ALTRO.mdf-tbMovOF-DATA", core::DizionMsg(99)},
      {"MOVIMENT.mdf-tbMovOF-DATA FROM tbMovOF; DELETE", core::DizionMsg(99)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    window->Text1->clear();
    // The box stays checked after a run.
    if (!window->Check11->isChecked()) clickBox(window->Check11, {ui::vbYes, ui::vbYes});
    testsupport::type(window->Text1, QString::fromUtf8(c.text));
    confirm();
    ASSERT_EQ(testsupport::boxTexts().size(), 3) << testsupport::boxTexts().join("|").toStdString();
    EXPECT_EQ(testsupport::boxTexts().at(1), c.box)
        << testsupport::boxTexts().join("|").toStdString();
  }
  EXPECT_EQ(testsupport::scalar(*company("MOVIMENT.mdf"), "SELECT COUNT(*) FROM tbMovOF").toInt(),
            3);
}

ZUMEL_BOTH_BACKENDS(ChecksTest);

}  // namespace
