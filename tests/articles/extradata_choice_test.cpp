// The extra-data window in the choice mode, opened by the real article selection window's
// "[DB]" on both backends: a row key and a column heading select the cell, "Run" hands its
// value to the line as the price with quantity 1 and the line's totals follow; the row key's
// own column and a key that is not there hand nothing back.
#include <gtest/gtest.h>

#include <QPushButton>

#include "articles/frmPrdDB.h"
#include "core/values/numbers.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/lines/lines_fixture.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
using articles::frmPrdDB;
using lines::frmSeekA;
using testsupport::SelectionHost;

class ExtraDataChoiceTest : public linestest::LinesFixture {
 protected:
  void SetUp() override {
    LinesFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* t : {"tbXConf", "tbXDati"})
      platform::db::schema::ensureTable(*articoli, QLatin1String(t));
    // Article 1 (A1): widths 10 and 20 by heights 100 and 200.
    testsupport::insertRow(*articoli, QStringLiteral("tbXConf"),
                           QVariantMap{{"NUMERO", 1},
                                       {"RIGA", QStringLiteral("LARGHEZZA")},
                                       {"COLONNA", QStringLiteral("ALTEZZA")},
                                       {"CAMPO1", QStringLiteral("100")},
                                       {"CAMPO2", QStringLiteral("200")}});
    for (auto [key, first, second] : {std::tuple{10, "4", "6"}, std::tuple{20, "8", "12"}})
      testsupport::insertRow(*articoli, QStringLiteral("tbXDati"),
                             QVariantMap{{"NUMERO", 1},
                                         {"CAMPO0", key},
                                         {"CAMPO1", QString::fromLatin1(first)},
                                         {"CAMPO2", QString::fromLatin1(second)}});
  }
  static double number(const QLineEdit* field) { return core::CDblNum(field->text(), nullptr); }
};

struct ChoiceCase {
  const char* name;
  const char* key;
  const char* heading;
  int column;         // the current column after the lookup, -1 for no current row
  const char* price;  // the line's price afterwards (empty: nothing handed back)
};

TEST_P(ExtraDataChoiceTest, TheLookedUpCellBecomesTheLinesPrice) {
  const ChoiceCase cases[] = {
      {"Cell", "20", "200", 2, "12"},
      {"SecondRowFirstHeading", "10", "100", 1, "4"},
      {"UnknownHeadingKeepsTheKeyColumn", "20", "300", 0, ""},
      {"UnknownKeyLeavesNoRow", "30", "100", -1, ""},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    onDocument(SelectionHost::customerOrder(clienti, {{"RICARSCON", 1}}), "6", [&](frmSeekA& w) {
      ASSERT_EQ(w.DatSeekA->recordset()->field("CODICE").toString().trimmed(), "A1");
      w.MaskEdBox1->clear();
      w.MaskEdBox2->clear();
      w.MaskEdBox3->setText("15");
      bool shown = false;
      linestest::whenNextModal<frmPrdDB>([&](frmPrdDB& f) {
        shown = true;
        testsupport::settle();
        EXPECT_FALSE(f.maintenance());
        EXPECT_FALSE(f.GridMov->isVisibleTo(&f));
        EXPECT_TRUE(f.MaskEdBox1->isVisibleTo(&f));
        EXPECT_EQ(f.Command1->text(), "LARGHEZZA");
        for (const char* t : {"Crea", "Cancella", "Apre File"})
          EXPECT_FALSE(f.ActiveBarPrc->tool(core::kBand, t)->enabled()) << t;
        f.MaskEdBox1->setText(c.key);
        f.MaskEdBox2->setText(c.heading);
        f.ElabRicerca();
        const platform::db::RecordsetPtr rows = f.DatMovv->recordset();
        if (c.column < 0) {
          EXPECT_TRUE(rows->eof());
        } else {
          EXPECT_EQ(f.GridMovv->Col(), c.column);
          EXPECT_EQ(rows->field("CAMPO0").Value().toDouble(), QString(c.key).toDouble());
        }
        f.Run();
        // Nothing chosen: the window stays until it is left.
        if (f.isVisible()) {
          EXPECT_FALSE(f.chosen());
          f.hide();
        }
      });
      w.Command1->click();
      testsupport::settle();
      EXPECT_TRUE(shown);
      if (QByteArray(c.price).isEmpty()) {
        EXPECT_TRUE(w.MaskEdBox1->Text().trimmed().isEmpty());
        EXPECT_TRUE(w.MaskEdBox2->Text().trimmed().isEmpty());
        EXPECT_EQ(w.MaskEdBox3->Text().trimmed(), "15");
        return;
      }
      EXPECT_DOUBLE_EQ(number(w.MaskEdBox1), 1);
      EXPECT_DOUBLE_EQ(number(w.MaskEdBox2), QString(c.price).toDouble());
      EXPECT_DOUBLE_EQ(number(w.MaskEdBox3), 0);
      EXPECT_TRUE(w.MaskEdBox2->isEnabled());
      // The line's totals follow the price.
      EXPECT_DOUBLE_EQ(number(w.Text2), QString(c.price).toDouble());
    });
  }
}

TEST_P(ExtraDataChoiceTest, AQuantityTypedBeforeStaysAndItsTotalFollows) {
  onDocument(SelectionHost::customerOrder(clienti, {{"RICARSCON", 1}}), "6", [&](frmSeekA& w) {
    w.MaskEdBox1->setText("3");
    w.MaskEdBox1_LostFocus();
    linestest::whenNextModal<frmPrdDB>([&](frmPrdDB& f) {
      testsupport::settle();
      f.MaskEdBox1->setText("10");
      f.MaskEdBox2->setText("200");
      f.ElabRicerca();
      QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
      QApplication::sendEvent(&f, &f2);
      if (f.isVisible()) {
        ADD_FAILURE() << "F2 chose nothing";
        f.hide();
      }
    });
    w.Command1->click();
    testsupport::settle();
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox1), 3);
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox2), 6);
    EXPECT_DOUBLE_EQ(number(w.Text2), 18);
  });
}

ZUMEL_BOTH_BACKENDS(ExtraDataChoiceTest);

}  // namespace
