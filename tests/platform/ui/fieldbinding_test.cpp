// Widgets bound to the fields of a data control's current row, with real widgets under the
// offscreen platform and real databases.
#include "platform/ui/fieldbinding.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "platform/db/datacontrol.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/datacontrol_fixture.h"

using namespace platform::db;
using platform::ui::FieldBinding;
using testsupport::DataControlTest;

namespace {

TEST_P(DataControlTest, LineEditShowsTheRowAndWritesWhatTheUserTypes) {
  QLineEdit edit;
  edit.setObjectName("Text1");
  edit.show();
  FieldBinding* b = FieldBinding::bind(&edit, dat.get(), "NOME");
  ASSERT_EQ(FieldBinding::of(&edit), b);
  EXPECT_EQ(edit.text(), "Alfa");
  Recordset::Ptr rs = dat->recordset();

  // A value shown by the program is not an edit.
  EXPECT_EQ(rs->EditMode(), adEditNone);
  edit.setFocus();
  edit.end(false);
  QTest::keyClicks(&edit, " bis");
  EXPECT_EQ(rs->EditMode(), adEditInProgress);
  EXPECT_EQ(rs->field("NOME").toString(), "Alfa bis");
  EXPECT_EQ(edit.text(), "Alfa bis");

  // Moving saves the edit and shows the next row.
  rs->MoveNext();
  EXPECT_EQ(edit.text(), "Beta");
  EXPECT_EQ(otherValue("SELECT NOME FROM tbDcTest WHERE CODICE = 'A'").toString(), "Alfa bis");

  // A change made in code shows at once; CancelUpdate shows the old value again.
  rs->field("NOME") = QString("from code");
  EXPECT_EQ(edit.text(), "from code");
  rs->CancelUpdate();
  EXPECT_EQ(edit.text(), "Beta");

  // At EOF, and after Delete, nothing is shown.
  rs->MoveLast();
  rs->MoveNext();
  EXPECT_EQ(edit.text(), "");
  rs->MoveFirst();
  rs->Delete();
  EXPECT_EQ(edit.text(), "");
  rs->MoveNext();
  EXPECT_EQ(edit.text(), "Beta");

  // Rebinding replaces the binding; an absent field shows empty.
  FieldBinding::bind(&edit, dat.get(), "CODICE");
  EXPECT_EQ(edit.findChildren<FieldBinding*>().size(), 1);
  EXPECT_EQ(edit.text(), "B");
  FieldBinding::of(&edit)->setDataField("NOSUCHFIELD");
  EXPECT_EQ(edit.text(), "");
  EXPECT_TRUE(edit.isEnabled());
  QTest::keyClicks(&edit, "zz");
  EXPECT_EQ(rs->EditMode(), adEditNone);
}

TEST_P(DataControlTest, WidgetsWithAUserPropertyAreBoundToo) {
  QSpinBox spin;
  spin.setRange(0, 1000);
  QCheckBox check;
  FieldBinding::bind(&spin, dat.get(), "QTA");
  FieldBinding::bind(&check, dat.get(), "FLAG");
  Recordset::Ptr rs = dat->recordset();
  EXPECT_EQ(spin.value(), 1);
  EXPECT_FALSE(check.isChecked());
  rs->MoveNext();
  EXPECT_EQ(spin.value(), 2);
  EXPECT_TRUE(check.isChecked());
  EXPECT_EQ(rs->EditMode(), adEditNone);
  spin.setValue(42);  // as the user's arrows do
  check.setChecked(false);
  EXPECT_EQ(rs->field("QTA").toLongLong(), 42);
  EXPECT_EQ(rs->field("FLAG").toLongLong(), 0);
  rs->Update();
  EXPECT_EQ(otherValue("SELECT QTA FROM tbDcTest WHERE CODICE = 'B'").toInt(), 42);
  EXPECT_EQ(otherValue("SELECT FLAG FROM tbDcTest WHERE CODICE = 'B'").toInt(), 0);

  // A check box over a text column writes "0" and "1", not the words "false" and "true".
  QCheckBox textFlag;
  FieldBinding::bind(&textFlag, dat.get(), "NOME");
  textFlag.setChecked(false);
  EXPECT_EQ(rs->field("NOME").toString(), "0");
  textFlag.setChecked(true);
  EXPECT_EQ(rs->field("NOME").toString(), "1");
  rs->Update();
  EXPECT_EQ(otherValue("SELECT NOME FROM tbDcTest WHERE CODICE = 'B'").toString(), "1");
}

TEST_P(DataControlTest, MaskedBoxBindsItsTypedCharacters) {
  platform::ui::MaskEdBox box(nullptr, "MaskEdBox1");
  box.setMask(">&&&");
  box.show();
  FieldBinding::bind(&box, dat.get(), "CODICE");
  EXPECT_EQ(box.Text(), "A__");
  EXPECT_EQ(box.ClipText(), "A");
  EXPECT_FALSE(box.DataChanged());
  Recordset::Ptr rs = dat->recordset();

  // Typing writes the characters without the prompts, in upper case.
  box.setFocus();
  box.setCursorPosition(1);
  QTest::keyClicks(&box, "xy");
  EXPECT_EQ(box.Text(), "AXY");
  EXPECT_TRUE(box.DataChanged());
  EXPECT_EQ(rs->field("CODICE").Value().toString(), "AXY");
  rs->Update();
  EXPECT_EQ(otherValue("SELECT CODICE FROM tbDcTest WHERE ID = 1").toString(), "AXY");

  // Moving shows the next row's value, which is no edit.
  rs->MoveNext();
  EXPECT_EQ(box.Text(), "B__");
  EXPECT_EQ(rs->EditMode(), adEditNone);
}

// With the program's number conversions a number typed the regional way reaches an integer
// column as the number when it is whole; any other text goes in as typed, as without them.
TEST_P(DataControlTest, TypedNumbersGoThroughTheProgramsReader) {
  FieldBinding::setNumberConversions(
      [](double value) { return QString::number(value).replace('.', ','); },
      [](const QString& text, const QWidget*) -> std::optional<double> {
        bool ok = false;
        const double v = QString(text).replace(',', '.').toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
      });
  struct Restore {
    ~Restore() { FieldBinding::setNumberConversions(nullptr, nullptr); }
  } restore;
  QLineEdit edit;
  edit.show();
  FieldBinding::bind(&edit, dat.get(), "QTA");
  EXPECT_EQ(edit.text(), "1");  // an integer shows as it is
  Recordset::Ptr rs = dat->recordset();
  const struct {
    const char* typed;
    QVariant stored;
  } cases[] = {{"4,0", qlonglong(4)}, {"12", qlonglong(12)}, {"4,5", QString("4,5")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, c.typed);
    EXPECT_EQ(rs->field("QTA").Value(), c.stored);
  }
  rs->CancelUpdate();
}

ZUMEL_BOTH_BACKENDS(DataControlTest);

}  // namespace
