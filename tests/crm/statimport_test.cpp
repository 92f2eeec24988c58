// The campaign statistics import on either backend: real files through stored layouts of kind
// "U", delimited and fixed-width, into tbXXStatt, linked to the contacts of the current list,
// with their "Newsletter" flags following the campaign.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>

#include "core/session/session.h"
#include "platform/fs/fs.h"
#include "platform/ui/maskedbox.h"
#include "tests/crm/management_fixture.h"

namespace {

namespace ui = platform::ui;

// Imports campaign statistics from files written on the spot and checks the rows and the contacts'
// NEWSLETTER flags. A test seeds contacts, stores a layout that describes the columns, writes the
// file and opens the area; importStat() then fills in the maintenance dialog and statRows() reads
// the table back as text. Rows link to contacts by mail address, and the flags end up set for
// those who opened or clicked and cleared for the others. When the import cannot run or fails
// midway, rows and flags must stay as they were.
class StatImportTest : public testsupport::ManagementFixture {
 protected:
  // This is the path as the program knows it; the tests turn it into a native one with
  // nativePath() when they touch the file themselves.
  static QString designedFile() { return core::session().PathCondivisa + "stat.txt"; }
  // The import confirmed with the campaign name, the path and the heading option.
  void importStat(const QString& path, bool heading) {
    // The answers are queued before run(), since the boxes come up while the job is under way.
    for (int i = 0; i < 3; ++i) ui::Dialogs::queueAnswer(ui::vbYes);
    run(5, [path, heading](crm::frmCCAreaMnt& d) {
      d.MaskEdBox3->setText("Giugno");
      d.Text1->setText(path);
      d.Check5->setChecked(heading);
    });
  }
  // The statistics rows: address | status | opens | clicks | clicked | unsub | name | list |
  // date | linked contact | flag; the columns a layout leaves alone keep their defaults.
  QStringList statRows() {
    // SQZ keeps the rows in the order of the file's lines. A NULL and an empty text both come out
    // as an empty cell, so a row without a contact ends in "||1".
    QSqlQuery q = contratti->exec("SELECT * FROM tbXXStatt ORDER BY SQZ");
    QStringList out;
    while (q.next()) {
      QStringList cells;
      for (const char* c : {"EMAIL", "STATUS", "OPENS", "CLICKS", "CLICKED", "UNSUB", "STATNOM",
                            "TIPOTAB", "DATE", "CODNOM", "FLAG"})
        cells << (q.value(QString(c)).isNull() ? QString() : q.value(QString(c)).toString());
      out << cells.join('|');
    }
    return out;
  }
  int newsletter(qlonglong code) { return stored("tbXContacts", code, "NEWSLETTER").toInt(); }
};

// The addresses sit in three different columns, one with trailing spaces and one with a
// typographic apostrophe, and each must still be matched. Mario opened, Anna has half a click and
// Luca is marked as clicked, so the three end flagged; Zeta is not in the file and loses the flag.
TEST_P(StatImportTest, ADelimitedFileBecomesLinkedRowsAndTheFlagsFollowTheCampaign) {
  const qlonglong mario = addContact(
      "tbXContacts", {{"NOMINATIVO", "Mario"}, {"EMAIL", "mario@x.it"}, {"NEWSLETTER", 1}});
  const qlonglong anna =
      addContact("tbXContacts", {{"NOMINATIVO", "Anna"}, {"EMAIL1", "anna@y.it  "}});
  const qlonglong luca = addContact(
      "tbXContacts", {{"NOMINATIVO", "Luca"}, {"EMAIL2", "d’ar@z.it"}, {"NEWSLETTER", 1}});
  const qlonglong zeta = addContact("tbXContacts", {{"NOMINATIVO", "Zeta"}, {"NEWSLETTER", 1}});
  // The fields follow the order of the file's columns. "N" reads a number, "B" a true or false in
  // either case, and "X" passes over a column, here the one with "junk".
  addLayout("U", "I", 1, ";", QString(), 0,
            {{"EMAIL"},
             {"STATUS"},
             {"OPENS", 0, 0, "N"},
             {"CLICKS", 0, 0, "N"},
             {"CLICKED", 0, 0, "B"},
             {"UNSUB", 0, 0, "B"},
             {"NOTHING", 0, 0, "X"},
             {"STATNOM"}});
  // Six lines give four rows, as the heading and the "#" line are left out. The long status is cut
  // to 20 characters in capitals, "0,5" becomes 0.5, and an empty or absent STATNOM takes the
  // campaign name typed in the dialog. Fields cut off at the end of a line keep their defaults.
  writeAnsi(platform::fs::nativePath(designedFile()),
            {"EMAIL;STATUS;OPENS;CLICKS;CLICKED;UNSUB;X;STATNOM", "# a note of the service",
             "mario@x.it;delivered;2;0;FALSE;FALSE;junk;",
             "anna@y.it;a status longer than twenty characters;0;0,5;false;TRUE;junk;Altra",
             "d'ar@z.it;opened;0;0;True;FALSE;junk", "nobody@q.it;bounced"});
  open();
  importStat(designedFile(), true);
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(43) + "\r\n\r\n[" + core::DizionMsg(1562) + ": 4]");
  const QString m = QString::number(mario), a = QString::number(anna), l = QString::number(luca);
  EXPECT_EQ(statRows(),
            (QStringList{"mario@x.it|DELIVERED|2|0|0|0|Giugno|0|150624|" + m + "|0",
                         "anna@y.it|A STATUS LONGER THAN|0|0.5|0|1|Altra|0|150624|" + a + "|0",
                         "d’ar@z.it|OPENED|0|0|1|0|Giugno|0|150624|" + l + "|0",
                         "nobody@q.it|BOUNCED|0|0|0|0|Giugno|0|150624||1"}));
  EXPECT_EQ(newsletter(mario), 1);
  EXPECT_EQ(newsletter(anna), 1);
  EXPECT_EQ(newsletter(luca), 1);
  EXPECT_EQ(newsletter(zeta), 0);
}

// A service writes an address in its own case: it still finds the contact that has it.
TEST_P(StatImportTest, AnAddressInAnotherCaseFindsItsContact) {
  const qlonglong rossi =
      addContact("tbXContacts", {{"NOMINATIVO", "Rossi"}, {"EMAIL1", "info@rossi.it "}});
  addLayout("U", "I", 1, ";", QString(), 0, {{"EMAIL"}, {"STATUS"}, {"OPENS", 0, 0, "N"}});
  // There is no heading, so the first line is data. The row keeps the address in the case of the
  // file, while the status turns to capitals.
  writeAnsi(platform::fs::nativePath(designedFile()), {"Info@Rossi.IT;opened;2"});
  open();
  importStat(designedFile(), false);
  EXPECT_EQ(statRows(), QStringList{"Info@Rossi.IT|OPENED|2|0|0|0|Giugno|0|150624|" +
                                    QString::number(rossi) + "|0"});
  EXPECT_EQ(newsletter(rossi), 1);
}

TEST_P(StatImportTest, AFixedWidthFileTakesItsDateAndTheLayoutsPath) {
  const qlonglong mario = addContact(
      "tbXContacts", {{"NOMINATIVO", "Mario"}, {"EMAIL", "mario@x.it"}, {"NEWSLETTER", 1}});
  // Each field gives its start, counted from 1, and its width: the address takes 1 to 12, the
  // clicks 13 to 15, the date 16 to 21 and the type 22.
  addLayout("U", "I", 0, QVariant(), designedFile(), 1,
            {{"EMAIL", 1, 12}, {"CLICKS", 13, 3, "N"}, {"DATE", 16, 6}, {"TIPOTAB", 22, 1, "N"}});
  // After the 12 characters of the address, "0033112242" splits into 003, 311224 and 2. In the
  // first line the type is a blank and becomes 0. The padding stays in the stored address but does
  // not prevent the link.
  writeAnsi(platform::fs::nativePath(designedFile()),
            {"mario@x.it  000010124 ", "o'neil@x.it 0033112242"});
  open();
  // With the path left empty in the dialog, the one stored in the layout is used.
  importStat(QString(), false);
  EXPECT_EQ(statRows(),
            (QStringList{"mario@x.it  ||0|0|0|0|Giugno|0|010124|" + QString::number(mario) + "|0",
                         "o neil@x.it ||0|3|0|0|Giugno|2|311224||1"}));
  // Nobody of the list opened or clicked.
  EXPECT_EQ(newsletter(mario), 0);
}

// The exchange window may hold a second layout of the kind: the first one is the one used.
TEST_P(StatImportTest, ASecondLayoutOfTheKindLeavesTheImportAsTheFirstGivesIt) {
  const qlonglong rossi =
      addContact("tbXContacts", {{"NOMINATIVO", "Rossi"}, {"EMAIL1", "info@rossi.it"}});
  addLayout("U", "I", 1, ";", QString(), 0, {{"EMAIL"}, {"STATUS"}, {"OPENS", 0, 0, "N"}});
  // If this layout's field were added to the first one's three, the 7 at the end of the line would
  // land in CLICKS; the expected row has 0 there.
  addLayout("U", "I", 1, ";", QString(), 0, {{"CLICKS", 0, 0, "N"}});
  writeAnsi(platform::fs::nativePath(designedFile()), {"info@rossi.it;opened;2;7"});
  open();
  importStat(designedFile(), false);
  EXPECT_EQ(statRows(), QStringList{"info@rossi.it|OPENED|2|0|0|0|Giugno|0|150624|" +
                                    QString::number(rossi) + "|0"});
}

// Mario's flag would be cleared by an import that ran, as he opened nothing. That it survives
// shows both refusals come before the flags are touched.
TEST_P(StatImportTest, AMissingFileOrLayoutLeavesEveryFlagAsItWas) {
  const qlonglong mario = addContact(
      "tbXContacts", {{"NOMINATIVO", "Mario"}, {"EMAIL", "mario@x.it"}, {"NEWSLETTER", 1}});
  open();
  importStat(designedFile(), false);
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(608));
  addLayout("U", "I", 1, ";", QString(), 0, {{"EMAIL"}, {"STATUS"}});
  // Now the layout exists and the file surely does not, so the message changes from 608 to 581.
  QFile::remove(platform::fs::nativePath(designedFile()));
  importStat(designedFile(), false);
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(581));
  EXPECT_EQ(newsletter(mario), 1);
  EXPECT_TRUE(statRows().isEmpty());
}

// Mario has 0 opens, so a cleared flag that was not rolled back would leave him at 0 and show up
// in the last checks.
TEST_P(StatImportTest, ALineThatFailsRollsBackTheRowsAndTheClearedFlags) {
  const qlonglong mario = addContact(
      "tbXContacts", {{"NOMINATIVO", "Mario"}, {"EMAIL", "mario@x.it"}, {"NEWSLETTER", 1}});
  const qlonglong anna = addContact(
      "tbXContacts", {{"NOMINATIVO", "Anna"}, {"EMAIL", "anna@y.it"}, {"NEWSLETTER", 1}});
  // The second line names a column the statistics do not have.
  addLayout("U", "I", 1, ";", QString(), 0, {{"EMAIL"}, {"OPENS", 0, 0, "N"}, {"STATUS"}});
  writeAnsi(platform::fs::nativePath(designedFile()), {"mario@x.it;0;sent", "anna@y.it;1;sent"});
  // Renames the layout's STATUS field to a column that tbXXStatt lacks, so the import gets past
  // its opening checks and fails inside the processing loop.
  ximpostaz->Execute("UPDATE tbImExx SET CAMPO = 'NOSUCH' WHERE CAMPO = 'STATUS'");
  open();
  importStat(designedFile(), false);
  EXPECT_TRUE(boxTexts().last().contains("Sect. ImportStat() - Processing loop ... (1)"))
      << boxTexts().join(" | ").toStdString();
  EXPECT_TRUE(statRows().isEmpty());
  EXPECT_EQ(newsletter(mario), 1);
  EXPECT_EQ(newsletter(anna), 1);
}

ZUMEL_BOTH_BACKENDS(StatImportTest);

}  // namespace
