// Work-time fields: preparation by country, display of the stored times, and the hours and
// labour cost worked out from an entered pair of times.

#include "core/values/worktime.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QWidget>

#include "core/session/session.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace {

namespace ui = platform::ui;
using platform::db::FieldType;
using platform::db::Recordset;

// A window's entry box as the procedures see it.
class Box : public core::EntryField {
 public:
  // An entry field held in memory, so the procedures run without real controls. Its data is
  // public: tests put typed text straight into text_ and read back what a procedure set. The
  // second argument is the tag and the third the bound field, and the two lead to different work
  // in CalcolaOre().
  Box(QString name, QString tag = {}, QString dataField = {}, QString text = {})
      : name_(std::move(name)),
        tag_(std::move(tag)),
        data_(std::move(dataField)),
        text_(std::move(text)) {}
  QString name() const override { return name_; }
  QString text() const override { return text_; }
  void setText(const QString& t) override { text_ = t; }
  QString tag() const override { return tag_; }
  QString dataField() const override { return data_; }
  QString format() const override { return format_; }
  void setFormat(const QString& f) override { format_ = f; }
  void setMask(const QString& m) override { mask_ = m; }
  void setMaxLength(int l) override { maxLength_ = l; }
  void setFocus() override { focused_ = true; }

  // The starting format, mask and length are the 24-hour ones, so a test can tell a box that was
  // prepared for another country from one that was left alone.
  QString name_, tag_, data_, text_, format_ = "hh:mm", mask_ = "##:##";
  int maxLength_ = 5;
  bool focused_ = false;
};

// Gives each test a one-row record in memory, a window whose caption shows whether something was
// written, and a pair of boxes tagged with the fields for start and end.
class WorkTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::Session& s = core::resetSession();
    s.IsoPaese = "IT";
    // The login date supplies the day for the typed times. It is read in the country's order:
    // "151226" is 15/12/26 in Italy, and the US test sets "121526" for the same day.
    s.DataLogin = "151226";
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
    rs = Recordset::create();
    // The two times are text fields that hold date and time in the country's own form, which is
    // why the tests compare them as strings.
    for (const char* f : {"DATAORA_DAL", "DATAORA_AL"}) rs->appendField(f, FieldType::Text, 30);
    for (const char* f : {"DURATA", "COSTORIS", "COSTOFIX", "TOTXXX"})
      rs->appendField(f, FieldType::Double);
    rs->appendField("FORZAVAL", FieldType::Bool);
    rs->appendField("OREMINFATT", FieldType::Integer);
    rs->Open();
    rs->AddNew();
    rs->field("FORZAVAL") = false;
    rs->Update();
    rs->MoveFirst();
    // Set after the record is ready, as the plain caption against which the tests look for an
    // added " +++".
    window.setWindowTitle("Attività");
  }
  void TearDown() override {
    ui::Dialogs::stopScript();
    core::resetSession();
  }
  // Calls CalcolaOre() with the arguments the tests share. The field name is copied into a member
  // because the procedure takes it by reference and can write a result into it, which a test then
  // reads from there.
  void calc(Box& a, Box& b, QString fieldName, long minimum, const QString* cost = nullptr,
            QTabWidget* tab = nullptr) {
    field = std::move(fieldName);
    core::CalcolaOre(a, b, QString(), rs.get(), tab, field, cost, minimum, &window);
  }
  QString text(const char* f) { return rs->field(f).Value().toString(); }
  double num(const char* f) { return rs->field(f).Value().toDouble(); }

  Recordset::Ptr rs;
  QWidget window;
  QString field;
  // The second argument is the tag, so these boxes name their record fields by tag and have no
  // bound field.
  Box start{"MaskDal1", "DATAORA_DAL"}, end{"MaskAl1", "DATAORA_AL"};
};

// From 08:30 to 10:15 is 105 minutes, stored as 1.75 hours. The typed digits carry no colon, as a
// masked box gives them, and writing the record adds " +++" to the caption.
TEST_F(WorkTimeTest, ItalianPairStoresDateTimesAndHours) {
  start.text_ = "0830";
  end.text_ = "1015";
  calc(start, end, "DURATA", 0);
  EXPECT_EQ(text("DATAORA_DAL"), "15/12/26 08:30:00");
  EXPECT_EQ(text("DATAORA_AL"), "15/12/26 10:15:00");
  EXPECT_DOUBLE_EQ(num("DURATA"), 1.75);
  EXPECT_EQ(window.windowTitle(), "Attività +++");
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

struct MinCase {
  const char* from;
  const char* to;
  bool forzaVal;
  long minimum;
  double hours;
  int oreMinFatt;
};

class MinimumTest : public WorkTimeTest, public ::testing::WithParamInterface<MinCase> {};

// Twenty minutes are 0.3333 hours, kept to four decimals. With a minimum of 1 they are raised to 1
// and OREMINFATT notes the minimum used; with FORZAVAL set the worked hours stand and OREMINFATT
// stays 0.
TEST_P(MinimumTest, AppliesTheContractMinimum) {
  const MinCase& c = GetParam();
  rs->field("FORZAVAL") = c.forzaVal;
  start.text_ = c.from;
  end.text_ = c.to;
  const QString cost;
  calc(start, end, "DURATA", c.minimum, &cost);
  EXPECT_DOUBLE_EQ(num("DURATA"), c.hours);
  EXPECT_EQ(rs->field("OREMINFATT").Value().toInt(), c.oreMinFatt);
}

// An end before the start is not taken as the next day: from 10:00 to 09:00 gives -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MinimumTest,
    ::testing::Values(MinCase{"0900", "0920", false, 1, 1, 1},
                      MinCase{"0900", "0920", true, 1, 0.3333, 0},
                      MinCase{"1000", "0900", false, 2, -1, 0},   // negative: no minimum
                      MinCase{"0900", "0900", false, 2, 0, 0},    // zero: no minimum
                      MinCase{"0900", "1200", false, 2, 3, 0}));  // above the minimum

// A time typed without AM or PM counts as morning, and the box is completed to match. 08:30 AM to
// 01:15 PM is 4.75 hours. The stored text has a four-digit year and a blank before the marker,
// unlike the Italian form.
TEST_F(WorkTimeTest, UsFormAppendsAmAndStoresTwelveHourTexts) {
  core::session().IsoPaese = "US";
  core::session().DataLogin = "121526";
  start.text_ = "0830";
  end.text_ = "0115PM";
  calc(start, end, "DURATA", 0);
  EXPECT_EQ(start.text_, "0830AM");
  EXPECT_EQ(text("DATAORA_DAL"), "12/15/2026 08:30 AM");
  EXPECT_EQ(text("DATAORA_AL"), "12/15/2026 01:15 PM");
  EXPECT_DOUBLE_EQ(num("DURATA"), 4.75);
}

struct RejectCase {
  const char* country;
  const char* from;
};

class RejectTest : public WorkTimeTest, public ::testing::WithParamInterface<RejectCase> {};

// The start is checked before anything is stored, so a refusal leaves the record null and the
// caption plain, and puts the focus back in the box at fault. Hour 13 is refused in the US form,
// though the Italian one would take it.
TEST_P(RejectTest, ShowsMessage223AndWritesNothing) {
  core::session().IsoPaese = GetParam().country;
  start.text_ = GetParam().from;
  end.text_ = "1100";
  calc(start, end, "DURATA", 0);
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::vbInformation);
  EXPECT_TRUE(start.focused_);
  EXPECT_TRUE(rs->field("DATAORA_DAL").isNull());
  EXPECT_EQ(window.windowTitle(), "Attività");
}

INSTANTIATE_TEST_SUITE_P(Cases, RejectTest,
                         ::testing::Values(RejectCase{"IT", "2500"}, RejectCase{"IT", "0861"},
                                           RejectCase{"US", "1300"}));

// Hour 24 gets past the range check that stops 25, then fails when it is turned into a time. That
// goes to the error box, whose text names the procedure and the step it had reached, and again
// nothing is written.
TEST_F(WorkTimeTest, HourTwentyFourPassesTheCheckButFailsAsAClockTime) {
  start.text_ = "2400";
  end.text_ = "1100";
  calc(start, end, "DURATA", 0);
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);  // the common error box
  EXPECT_TRUE(ui::Dialogs::shown()[0].text.contains("Sect. CalcolaOre() Insert value ..."));
  EXPECT_TRUE(rs->field("DATAORA_DAL").isNull());
}

TEST_F(WorkTimeTest, ListTabShowingChangesNothing) {
  QTabWidget tab;
  // addTab() makes the tab widget the owner of the page, so the pages need no delete of their own.
  tab.addTab(new QWidget, "Lista");
  tab.addTab(new QWidget, "Scheda");
  tab.setCurrentIndex(0);
  start.text_ = "0830";
  end.text_ = "1015";
  calc(start, end, "DURATA", 0, nullptr, &tab);
  EXPECT_TRUE(rs->field("DATAORA_DAL").isNull());
  EXPECT_EQ(window.windowTitle(), "Attività");
}

TEST_F(WorkTimeTest, SameTimesAgainLeaveRecordAndCaption) {
  start.text_ = "0830";
  end.text_ = "1015";
  calc(start, end, "DURATA", 0);
  window.setWindowTitle("Attività");
  // A marker value: were the hours worked out again, 1.75 would replace it. Together with the
  // reset caption it shows that a repeated pair is recognised and skipped.
  rs->field("DURATA") = 9.0;
  calc(start, end, "DURATA", 0);
  EXPECT_DOUBLE_EQ(num("DURATA"), 9.0);
  EXPECT_EQ(window.windowTitle(), "Attività");
}

// The rate box is passed as both start and end. Its new rate counts, not the stored one: 30 times
// 2 hours plus the fixed 10 is 70.
TEST_F(WorkTimeTest, RateBoxChangeGivesTheLabourCost) {
  rs->field("COSTORIS") = 25.0;
  rs->field("DURATA") = 2.0;
  rs->field("COSTOFIX") = 10.0;
  Box rate("TxtCostoRis", {}, "COSTORIS", "30");
  const QString cost;
  calc(rate, rate, "COSTORIS", 0, &cost);
  EXPECT_DOUBLE_EQ(num("TOTXXX"), 70);
  // The record already holding the box's value: nothing happens.
  rs->field("TOTXXX") = 0.0;
  rs->field("COSTORIS") = 30.0;
  calc(rate, rate, "COSTORIS", 0, &cost);
  EXPECT_DOUBLE_EQ(num("TOTXXX"), 0);
}

// With neither tag nor field to write to, the hours come back through the field-name argument as
// text in the country's form, so 1.5 has a comma here.
TEST_F(WorkTimeTest, UntaggedPairGivesTheHoursBackAsText) {
  Box a("MaskDal2", {}, {}, "0800"), b("MaskAl2", {}, {}, "0930");
  calc(a, b, "", 0);
  EXPECT_EQ(field, "1,5");
}

// Both procedures run over all the boxes of a window and pick out the time boxes; the note box
// keeps its mask. The first also hands back the length of a time text, 8 with the AM/PM marker and
// 5 without.
TEST_F(WorkTimeTest, DataOraInizAndDataOraVisByCountry) {
  Box other("TxtNote");
  std::vector<core::EntryField*> all = {&start, &end, &other};
  int length = 0;
  core::session().IsoPaese = "US";
  core::DataOraIniz(all, length);
  EXPECT_EQ(length, 8);
  EXPECT_EQ(start.format_, "hh:mm AM/PM");
  EXPECT_EQ(end.mask_, "##:## &&");
  EXPECT_EQ(end.maxLength_, 8);
  EXPECT_EQ(other.mask_, "##:##");
  rs->field("DATAORA_DAL") = QString("12/15/2026 08:30 AM");
  // The end field is null in the record, so showing it must clear what the box held before.
  end.text_ = "junk";
  core::DataOraVis(all, rs.get());
  EXPECT_EQ(start.text_, "08:30AM");
  EXPECT_EQ(end.text_, "");

  core::session().IsoPaese = "IT";
  // A new box, because the first one already carries the US format and mask.
  Box it1("MaskDal1", "DATAORA_DAL");
  std::vector<core::EntryField*> itFields = {&it1};
  core::DataOraIniz(itFields, length);
  EXPECT_EQ(length, 5);
  rs->field("DATAORA_DAL") = QString("15/12/26 08:30:00");
  core::DataOraVis(itFields, rs.get());
  EXPECT_EQ(it1.text_, "08:30");
}

}  // namespace
