// The mailing-list and mapping exports of the commercial area and the import of customers and
// suppliers on either backend: real files written in the shared folders and read back byte
// by byte, and counterparties of the master data copied into the current list.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "core/session/session.h"
#include "platform/fs/fs.h"
#include "platform/ui/maskedbox.h"
#include "print/neighbours.h"
#include "print/stamprpt.h"
#include "tests/crm/management_fixture.h"

namespace {

namespace ui = platform::ui;

// Runs the exports through the management dialog and reads the files back from the disk, so that
// line ends, encoding and record lengths are checked as they were really written.
class ListExportTest : public testsupport::ManagementFixture {
 protected:
  // The export reports its folder in the designed form, while QFile needs the native one; the
  // tests use the first for message texts and the second for files.
  static QString folder() { return platform::fs::nativePath(print::reportDocumentsFolder()); }
  static QByteArray bytes(const QString& native) {
    QFile f(native);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << native.toStdString();
    return f.readAll();
  }
  // The file's lines (CR LF ends checked: no bare LF).
  static QStringList lines(const QString& native) {
    const QByteArray all = bytes(native);
    // If the two counts agree, each LF is preceded by a CR.
    EXPECT_EQ(all.count("\n"), all.count("\r\n")) << native.toStdString();
    // Latin-1 maps each byte to one character, so lengths and accented letters can be compared
    // directly. The CR LF at the end of the file leaves an empty last piece, of which one is
    // removed; a further blank line would still show up.
    QStringList out = QString::fromLatin1(all).split("\r\n");
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
  }
  // The mailing-list export confirmed: form (0 fax, 1 e-mail), contacts per file, note,
  // current query; then the answers to the questions after the dialog.
  void estrSQL(int form, const QString& perFile, const QString& note, bool currentQuery,
               std::initializer_list<int> answers) {
    // The answers are queued before the dialog runs, because the boxes take them as they appear,
    // in this order.
    for (int a : answers) ui::Dialogs::queueAnswer(a);
    // The values are captured by copy and set on the dialog's controls; a blank `perFile` leaves
    // the export in one file without a number.
    run(1, [=](crm::frmCCAreaMnt& d) {
      d.Combo1->setCurrentIndex(form);
      d.MaskEdBox1->setText(perFile);
      d.MaskEdBox14->setText(note);
      d.Check1->setChecked(currentQuery);
    });
  }
};

TEST_P(ListExportTest, SplitFilesHoldTheirShareWithHeadingsAndOnlyTheirOwnOlderFilesGo) {
  for (int i = 1; i <= 250; ++i)
    addContact("tbXContacts", {{"NOMINATIVO", QString("C%1").arg(i, 3, 10, QChar('0'))},
                               {"EMAIL", QString("c%1@x.it").arg(i)}});
  // This contact and the next have an address but must stay out, one because it is blocked and the
  // other because of INVDOC; with them the export would hold 252.
  addContact("tbXContacts", {{"NOMINATIVO", "Bloccato"}, {"EMAIL", "b@x.it"}, {"BLOCCATO", 1}});
  addContact("tbXContacts",
             {{"NOMINATIVO", "Nessun documento"}, {"EMAIL", "n@x.it"}, {"INVDOC", 1}});
  QDir().mkpath(folder());
  // The first two names are those of this list's own earlier exports and must go. The last two
  // continue with an underscore and a number, so a pattern that is too wide would delete them as
  // well.
  for (const char* old : {"EXPORT_tbXContacts.CSV", "EXPORT_tbXContacts7.CSV",
                          "EXPORT_tbXContacts_21.CSV", "EXPORT_tbXContacts_3.CSV"}) {
    QFile f(folder() + "/" + old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  open();
  estrSQL(1, "100", QString(), false, {ui::vbYes});
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(552) + ":\r\n\r\n" + print::reportDocumentsFolder() +
                                   "EXPORT_tbXContacts3.CSV");
  // 250 contacts at 100 per file make 100, 100 and 50; the heading adds one line to each, giving
  // 101, 101 and 51.
  const int expected[] = {100, 100, 50};
  for (int n = 1; n <= 3; ++n) {
    const QStringList l = lines(folder() + QString("/EXPORT_tbXContacts%1.CSV").arg(n));
    ASSERT_EQ(l.size(), expected[n - 1] + 1) << n;
    EXPECT_EQ(l.first(), "Company,First Name,E-mail address");
  }
  EXPECT_EQ(lines(folder() + "/EXPORT_tbXContacts1.CSV").value(1), "C001,,c1@x.it");
  EXPECT_EQ(lines(folder() + "/EXPORT_tbXContacts3.CSV").last(), "C250,,c250@x.it");
  EXPECT_FALSE(QFile::exists(folder() + "/EXPORT_tbXContacts.CSV"));
  EXPECT_FALSE(QFile::exists(folder() + "/EXPORT_tbXContacts7.CSV"));
  // The last file is not full, so no fourth one may be opened.
  EXPECT_FALSE(QFile::exists(folder() + "/EXPORT_tbXContacts4.CSV"));
  EXPECT_TRUE(QFile::exists(folder() + "/EXPORT_tbXContacts_21.CSV"));
  EXPECT_TRUE(QFile::exists(folder() + "/EXPORT_tbXContacts_3.CSV"));
  // The list shown keeps the export's selection: no blocked contacts, none without documents.
  EXPECT_EQ(list()->RecordCount(), 250);
}

TEST_P(ListExportTest, EMailLinesLoseTheirCommasAreAnsiAndTheMarkingDatesTheContacts) {
  // EMAIL1 is not set while EMAIL and EMAIL2 are, so this contact gives two lines, each with the
  // person belonging to its address.
  const qlonglong rossi = addContact("tbXContacts", {{"NOMINATIVO", "Rossi, Mario & C."},
                                                     {"PERS_RIF", "Mario, jr"},
                                                     {"EMAIL", "m@r.it"},
                                                     {"EMAIL2", "s@r.it"},
                                                     {"PERS_RIF2", "Società"},
                                                     {"NOTE", "Vecchia nota"},
                                                     {"SENDMAIL", 1}});
  const qlonglong none = addContact("tbXContacts", {{"NOMINATIVO", "Senza indirizzo"}});
  open();
  // The note brings a second question after the export, whether to mark the contacts, so two
  // answers are queued.
  estrSQL(1, "", "Inviata newsletter", true, {ui::vbYes, ui::vbYes});
  const QString native = folder() + "/EXPORT_tbXContacts.CSV";
  // A comma separates the columns, so one inside a value is replaced by a blank: "Rossi, Mario"
  // becomes "Rossi  Mario" with two blanks.
  EXPECT_EQ(lines(native),
            (QStringList{"Company,First Name,E-mail address", "Rossi  Mario & C.,Mario  jr,m@r.it",
                         QString::fromLatin1("Rossi  Mario & C.,Societ\xe0,s@r.it")}));
  // The accented letter must be the single byte E0; in UTF-8 it would take two bytes and this
  // search would fail.
  EXPECT_TRUE(bytes(native).contains("Societ\xe0,"));
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(552) + ":\r\n\r\n" + print::reportDocumentsFolder() +
                                   "EXPORT_tbXContacts.CSV");
  EXPECT_EQ(stored("tbXContacts", rossi, "DATACONT").toString(), "150624");
  EXPECT_EQ(stored("tbXContacts", rossi, "ULTCONTAT").toInt(), 3);
  // The new note goes below the old one after a CR LF, while a contact without a note gets the
  // text alone.
  EXPECT_EQ(stored("tbXContacts", rossi, "NOTE").toString(), "Vecchia nota\r\nInviata newsletter");
  // The contact without an address is not in the file, yet it is marked, because the marking
  // covers the whole selection.
  EXPECT_EQ(stored("tbXContacts", none, "NOTE").toString(), "Inviata newsletter");
  EXPECT_EQ(stored("tbXContacts", rossi, "SENDMAIL").toInt(), 1);
}

TEST_P(ListExportTest, AFaxContactWithoutFaxIsNamedAndNothingIsMarked) {
  addContact(
      "tbXContacts",
      {{"NOMINATIVO", "Alfa"}, {"PERS_RIF", "Anna"}, {"TELEFONO", "02,123"}, {"FAX", "02 9"}});
  // Beta has a telephone but no fax number: it is left out of the file, and its code is the one
  // named in the closing message.
  const qlonglong beta = addContact("tbXContacts", {{"NOMINATIVO", "Beta"}, {"TELEFONO", "011"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Gamma"}, {"TELEFONO", "06"}, {"FAX", "06 1"}});
  open();
  // One answer is enough, since the missing fax number keeps the marking from taking place even
  // though a note was given.
  estrSQL(0, "", "Fax inviato", false, {ui::vbYes});
  // Fax lines carry four columns, the telephone and the fax after the person, under the same
  // three-column heading as the e-mail export.
  EXPECT_EQ(lines(folder() + "/EXPORT_tbXContacts.CSV"),
            (QStringList{"Company,First Name,E-mail address", "Alfa,Anna,02 123,02 9",
                         "Gamma,,06,06 1"}));
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(99) + "\r\n\r\n" + core::DizionMsg(141) + " " +
                                   QString::number(beta) + "!");
  QSqlQuery q = contratti->exec("SELECT COUNT(*) FROM tbXContacts WHERE ULTCONTAT = 3");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 0);
}

TEST_P(ListExportTest, TheMappingFileFollowsItsLayoutWithAHeadingRecord) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}, {"CODICE_AG", 39}, {"PROVINCIA", "MI"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Beta"}});
  // Each entry gives a column, its start, its width and, where needed, a type, a format and a
  // constant text. "*****" stands in place of a column name, so IT is written at position 40
  // whatever the contact holds.
  addLayout("N", "E", 0, QVariant(), QString(), 0,
            {{"NOMINATIVO", 1, 20},
             {"CODICE_AG", 25, 4, "N", QVariant(), "+"},
             {"*****", 40, 3, "X", QVariant(), "IT"}});
  open();
  ui::Dialogs::queueAnswer(ui::vbYes);
  // Check4 asks for the heading record; the delimited export below leaves it off and gets no such
  // line.
  run(4, [](crm::frmCCAreaMnt& d) { d.Check4->setChecked(true); });
  const QString designed = core::session().PathCondivisa + "TEMP\\MappingApps.txt";
  // The message counts the two contacts and not the heading, though the file has three records.
  EXPECT_EQ(boxTexts().last(),
            core::DizionMsg(43) + "\r\n\r\n (" + core::DizionMsg(158) + " 2 - " + designed + ")!");
  const QStringList l = lines(platform::fs::nativePath(designed));
  ASSERT_EQ(l.size(), 3);
  // Records are padded to 200 characters although the layout ends at position 42.
  for (const QString& record : l) EXPECT_EQ(record.size(), 200);
  // The heading puts the column names through the same widths: "NOMINATIVO" fills up to position
  // 24, the constant + and COD take the four places from 25, 11 blanks lead to 39, and IT with one
  // asterisk fills 40 to 42.
  EXPECT_EQ(l[0].left(42),
            QString("NOMINATIVO").leftJustified(24) + "+COD" + QString(11, ' ') + "IT*");
  EXPECT_EQ(l[1].left(42), QString("Alfa").leftJustified(24) + "+39 " + QString(11, ' ') + "IT ");
  // A column without value stays blank, without its constant text.
  EXPECT_EQ(l[2].left(42), QString("Beta").leftJustified(39) + "IT ");
}

TEST_P(ListExportTest, ADelimitedMappingLayoutWithoutDelimiterUsesSemicolons) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}, {"PROVINCIA", "MI"}, {"CODICE_AG", 7}});
  // The 1 selects the delimited form. PROVINCIA has a width of 1 and still comes out as MI, so
  // widths do not cut values here; the format 000 turns 7 into 007, and a semicolon follows the
  // last value too.
  addLayout("N", "E", 1, QVariant(), QString(), 0,
            {{"NOMINATIVO", 0, 10}, {"PROVINCIA", 0, 1}, {"CODICE_AG", 0, 5, "N", "000"}});
  open();
  ui::Dialogs::queueAnswer(ui::vbYes);
  run(4);
  const QStringList l =
      lines(platform::fs::nativePath(core::session().PathCondivisa + "TEMP\\MappingApps.txt"));
  EXPECT_EQ(l, QStringList{"Alfa;MI;007;"});
}

// Adds the master data that the import reads. Counterparties go into CLIENTI.mdf through
// addCounterparty(), importCF() copies them into the current contact list, and contactRow() shows
// what a contact became.
class ImportCFTest : public testsupport::ManagementFixture {
 protected:
  void SetUp() override {
    ManagementFixture::SetUp();
    if (IsSkipped()) return;
    // The tables are declared before CLIENTI.mdf is opened below.
    platform::db::schema::declare(print::neighbourTables());
    clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  }
  void TearDown() override {
    clienti.reset();
    ManagementFixture::TearDown();
  }
  qlonglong addCounterparty(const QString& table, const QVariantMap& values) {
    testsupport::insertRow(*clienti, table, values);
    QSqlQuery q = clienti->exec("SELECT MAX(CODICE) FROM " + table);
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  void importCF(int option) {
    // Three questions may come up during the import, and each gets a Yes.
    for (int i = 0; i < 3; ++i) ui::Dialogs::queueAnswer(ui::vbYes);
    run(option);
  }
  // The fields that the import may overwrite, joined by bars in a fixed order; a NULL shows as an
  // empty cell.
  QString contactRow(qlonglong code) {
    QStringList cells;
    for (const char* c :
         {"NOMINATIVO", "INDIRIZZO", "TELEFONO", "DATA", "DATACONT", "CODNUM", "DATARICH", "EMAIL",
          "EMAIL1", "EMAIL2", "PERS_RIF", "PERS_RIF1", "PERS_RIF2"})
      cells << stored("tbXContacts", code, c).toString();
    return cells.join('|');
  }
  platform::db::Connection::Ptr clienti;
};

TEST_P(ImportCFTest, TheFirstNamesakeIsOverwrittenWithItsFirstThreeMailingAddresses) {
  const qlonglong rossi = addCounterparty("tbClienti", {{"NOMINATIVO", "Rossi Srl"},
                                                        {"INDIRIZZO", "Via Roma 1"},
                                                        {"TELEFONO", "02 1"},
                                                        {"IMPDATIAC", 1}});
  // IMPDATIAC 0 keeps this customer out of the import, so its name must not turn up in the list.
  addCounterparty("tbClienti", {{"NOMINATIVO", "Verdi Snc"}, {"IMPDATIAC", 0}});
  addCounterparty("tbClienti", {{"NOMINATIVO", "Nuovo Spa"}, {"IMPDATIAC", 1}});
  // Of the six addresses one is excluded by its flag and one is blank; uno, due and tre fill the
  // three places, and quattro finds none left.
  const std::vector<std::tuple<const char*, const char*, int>> mails = {
      {"uno@r.it", "Anna", 1},  {"escluso@r.it", "Non", 0}, {"  ", "Vuoto", 1},
      {"due@r.it", nullptr, 1}, {"tre@r.it", "Carlo", 1},   {"quattro@r.it", "Dario", 1}};
  for (const auto& [mail, person, send] : mails)
    testsupport::insertRow(*clienti, "tbEmailC",
                           {{"CODICE", rossi},
                            {"EMAIL", mail},
                            {"REFERENTE", person ? QVariant(person) : QVariant()},
                            {"SENDFATMAIL", send}});
  // The trailing blanks do not prevent the match. The old date, CODNUM, DATARICH and person are
  // there to show that the import replaces or clears them.
  const qlonglong first = addContact("tbXContacts", {{"NOMINATIVO", "Rossi Srl  "},
                                                     {"DATA", "010120"},
                                                     {"CODNUM", 5},
                                                     {"DATARICH", "010724"},
                                                     {"PERS_RIF", "Vecchio"}});
  // A second contact of the same name, with a CODNUM of its own that must survive.
  const qlonglong second = addContact("tbXContacts", {{"NOMINATIVO", "Rossi Srl"}, {"CODNUM", 7}});
  open();
  importCF(6);
  // The count covers Rossi, which was overwritten, and Nuovo, which was added.
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(43) + "\r\n\r\n" + core::DizionMsg(158) + " 2");
  // The second address has no person, so PERS_RIF1 is empty between Anna and Carlo: each person
  // stays beside its own address instead of moving up.
  EXPECT_EQ(contactRow(first),
            "Rossi Srl|Via Roma 1|02 1|150624|150624|0||uno@r.it|due@r.it|"
            "tre@r.it|Anna||Carlo");
  EXPECT_EQ(stored("tbXContacts", second, "CODNUM").toInt(), 7);
  EXPECT_TRUE(stored("tbXContacts", second, "INDIRIZZO").toString().isEmpty());
  QSqlQuery added = contratti->exec("SELECT DATA FROM tbXContacts WHERE NOMINATIVO = 'Nuovo Spa'");
  ASSERT_TRUE(added.next());
  EXPECT_EQ(added.value(0).toString(), "150624");
  added.finish();
  EXPECT_FALSE(names().contains("Verdi Snc"));
  // The two contacts named Rossi and the new one; a third Rossi would make it four.
  EXPECT_EQ(names().size(), 3);
}

// A customer whose name the master data writes in capitals is the contact of that name, not a
// second one beside it.
TEST_P(ImportCFTest, ANameInAnotherCaseOverwritesItsContact) {
  addCounterparty("tbClienti",
                  {{"NOMINATIVO", "ROSSI SRL"}, {"TELEFONO", "02 9"}, {"IMPDATIAC", 1}});
  const qlonglong contact =
      addContact("tbXContacts", {{"NOMINATIVO", "Rossi Srl "}, {"TELEFONO", "02 1"}});
  open();
  importCF(6);
  // One name in the list means that the contact was matched despite the capitals and its trailing
  // blank, and not added again.
  EXPECT_EQ(names().size(), 1);
  EXPECT_EQ(stored("tbXContacts", contact, "TELEFONO").toString(), "02 9");
}

TEST_P(ImportCFTest, SuppliersComeFromTheirOwnTables) {
  const qlonglong bianchi =
      addCounterparty("tbFornitori", {{"NOMINATIVO", "Bianchi Spa"}, {"IMPDATIAC", 1}});
  // This customer is marked for import as well, so it would appear if option 7 read the customers'
  // table.
  addCounterparty("tbClienti", {{"NOMINATIVO", "Cliente"}, {"IMPDATIAC", 1}});
  testsupport::insertRow(*clienti, "tbEMailF",
                         {{"CODICE", bianchi}, {"EMAIL", "b@b.it"}, {"SENDFATMAIL", 1}});
  open();
  importCF(7);
  QSqlQuery q = contratti->exec("SELECT NOMINATIVO, EMAIL FROM tbXContacts");
  QStringList seen;
  while (q.next()) seen << q.value(0).toString() + "=" + q.value(1).toString();
  // Ends the read before the connections are released in TearDown.
  q.finish();
  EXPECT_EQ(seen, QStringList{"Bianchi Spa=b@b.it"});
}

// The two suites are instantiated separately, since each TEST_P class needs its own list of
// backends.
ZUMEL_BOTH_BACKENDS(ListExportTest);
ZUMEL_BOTH_BACKENDS(ImportCFTest);

}  // namespace
