// The search-conditions dialog of the service calls window on either backend: opened by the
// list's search tool, its conditions over the year's calls (the closing date, the outcome, the
// type, a description with an apostrophe, the custom fields) joined with the window's contract,
// a reversed range refused, a cancel that leaves the list, and the custom captions of the
// company's file.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>

#include "activities/frmCCSqlCh.h"
#include "core/text/dizion.h"
#include "docdialogs/frmPrdPOAL.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/activities/calls_fixture.h"

namespace {

using activities::frmCCCh;
using activities::frmCCSqlCh;

class CallSearchTest : public testsupport::CallsTest {
 protected:
  void SetUp() override {
    CallsTest::SetUp();
    if (IsSkipped()) return;
    contratti->Execute("INSERT INTO tbTipo (CODICE, DESCRIZIONE) VALUES (3, 'Guasto')");
    contratti->Execute("INSERT INTO tbTipo (CODICE, DESCRIZIONE) VALUES (4, 'Manutenzione')");
    QFile::remove(captionFile());
  }
  void TearDown() override {
    QFile::remove(captionFile());
    CallsTest::TearDown();
  }
  static QString captionFile() { return platform::fs::nativePath(docdialogs::quoteOrderPath()); }

  // "Ricerca" on the list with `fill` played on the dialog, which then runs unless the fill
  // closed or kept it; the calls listed afterwards.
  static QList<qlonglong> search(frmCCCh& w, const std::function<void(frmCCSqlCh&)>& fill) {
    testsupport::whenModalShown<frmCCSqlCh>([&](frmCCSqlCh& d) {
      fill(d);
      if (d.isVisible()) d.ElabCondizioni();
    });
    testsupport::click(w.tool("Ricerca"));
    return listed(w);
  }
};

TEST_P(CallSearchTest, TheSearchToolsConditionsKeepTheContractOfTheWindow) {
  const qlonglong mine = addContract({{"NOMIN_CF", "ROSSI SPA"}});
  const qlonglong other = addContract({{"NOMIN_CF", "ALTRO"}});
  const qlonglong closedInMay = addCall({{"NUMERO_DOC", mine},
                                         {"DATA", "020525"},
                                         {"DATA1", "100525"},
                                         {"ESITO", "Negativo"},
                                         {"CODICETC", 3},
                                         {"DESCRIZION", "Caldaia dell'ufficio"}});
  const qlonglong openedInMay = addCall({{"NUMERO_DOC", mine},
                                         {"DATA", "030525"},
                                         {"DATA1", "020625"},
                                         {"ESITO", "Positivo"},
                                         {"CODICETC", 4},
                                         {"SN6", 1},
                                         {"TST1", "ZONA NORD"}});
  // Of the other contract, closed in May too.
  addCall({{"NUMERO_DOC", other}, {"DATA", "020525"}, {"DATA1", "110525"}, {"ESITO", "Negativo"}});
  withCalls(1, mine, [&](frmCCCh& w) {
    ASSERT_TRUE(w.tool("Ricerca")->enabled());
    EXPECT_EQ(listed(w), (QList<qlonglong>{closedInMay, openedInMay}));
    // What the window hands the dialog.
    search(w, [&](frmCCSqlCh& d) {
      EXPECT_EQ(core::formAperti().find("Duecento"), &d);
      EXPECT_EQ(d.windowTitle(), core::DizionMsg(1220));
      EXPECT_EQ(d.MaskEdBox4->Tag(), "25");
      EXPECT_EQ(d.DBCombo2->count(), 2);
      EXPECT_EQ(d.Combo5->itemText(1), "Negativo");
      d.cancel();
    });
    EXPECT_EQ(core::formAperti().find("Duecento"), nullptr);
    // "Chiusa il": the range applies to the closing date; the other contract's call stays out.
    EXPECT_EQ(search(w,
                     [](frmCCSqlCh& d) {
                       d.Option2->setChecked(true);
                       testsupport::type(d.MaskEdBox4, "010525");
                       testsupport::type(d.MaskEdBox2, "310525");
                     }),
              QList<qlonglong>{closedInMay});
    EXPECT_EQ(search(w,
                     [](frmCCSqlCh& d) {
                       testsupport::type(d.MaskEdBox4, "010525");
                       testsupport::type(d.MaskEdBox2, "310525");
                     }),
              (QList<qlonglong>{closedInMay, openedInMay}));
    // One date alone is no range.
    EXPECT_EQ(search(w, [](frmCCSqlCh& d) { testsupport::type(d.MaskEdBox4, "010625"); }).size(),
              2);
    // The outcome, the type and a description with an apostrophe.
    EXPECT_EQ(search(w, [](frmCCSqlCh& d) { d.Combo5->setCurrentIndex(0); }),
              QList<qlonglong>{openedInMay});
    EXPECT_EQ(search(w,
                     [](frmCCSqlCh& d) {
                       d.DBCombo2->setCurrentIndex(0);
                       Q_EMIT d.DBCombo2->activated(0);
                     }),
              QList<qlonglong>{closedInMay});
    EXPECT_EQ(search(w, [](frmCCSqlCh& d) { d.Text1->setText("Caldaia dell'"); }),
              QList<qlonglong>{closedInMay});
    // The custom fields.
    EXPECT_EQ(search(w, [](frmCCSqlCh& d) { d.custom.Check[5]->setChecked(true); }),
              QList<qlonglong>{openedInMay});
    EXPECT_EQ(search(w, [](frmCCSqlCh& d) { d.custom.MaskEdBox8->setText("ZONA"); }),
              QList<qlonglong>{openedInMay});
    // A reversed range: message 268, the dialog stays; then cancelled, the list is left.
    const QList<qlonglong> shown = listed(w);
    platform::ui::Dialogs::clearShown();
    search(w, [](frmCCSqlCh& d) {
      testsupport::type(d.MaskEdBox4, "310525");
      testsupport::type(d.MaskEdBox2, "010525");
      d.ElabCondizioni();
      EXPECT_TRUE(d.isVisible());
      d.cancel();
    });
    EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(268)});
    EXPECT_EQ(listed(w), shown);
    // An empty dialog lists the contract's calls of the year.
    EXPECT_EQ(search(w, [](frmCCSqlCh&) {}), (QList<qlonglong>{closedInMay, openedInMay}));
  });
}

TEST_P(CallSearchTest, TheConditionsOfTheDialogAsText) {
  frmCCSqlCh d;
  d.MaskEdBox4->setTag("25");
  const auto text = [&](const std::function<void()>& fill) {
    fill();
    d.ElabCondizioni();
    return d.result();
  };
  EXPECT_EQ(text([] {}), "");
  EXPECT_EQ(text([&] { d.custom.Check[5]->setChecked(true); }), "(SN6 = 1)");
  EXPECT_EQ(text([&] { d.custom.Check[0]->setChecked(true); }), "(SN1 = 1 OR SN6 = 1)");
  d.custom.Check[0]->setChecked(false);
  d.custom.Check[5]->setChecked(false);
  EXPECT_EQ(text([&] { d.MaskEdBox1->setText("R-7"); }), "RMA = 'R-7'");
  d.MaskEdBox1->setText(QString());
  EXPECT_EQ(text([&] { d.Text1->setText(" l'allarme "); }),
            "tbChiam25.DESCRIZION LIKE 'l''allarme%'");
}

TEST_P(CallSearchTest, CustomCaptionsComeFromTheCompanysFile) {
  {
    frmCCSqlCh d;
    EXPECT_EQ(d.custom.Label7->text(), ".....");
    EXPECT_EQ(d.custom.Check[5]->text(), ".....");
  }
  const QString path = captionFile();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "# "
      "campi\r\nZona\r\nT2\r\nT3\r\nPeso\r\nN2\r\nN3\r\nF1\r\nF2\r\nF3\r\nF4\r\nF5\r\nUrgente\r\n");
  f.close();
  frmCCSqlCh d;
  EXPECT_EQ(d.custom.Label7->text(), "Zona");
  EXPECT_EQ(d.custom.Label8->text(), "Peso");
  EXPECT_EQ(d.custom.Check[0]->text(), "F1");
  EXPECT_EQ(d.custom.Check[5]->text(), "Urgente");
}

ZUMEL_BOTH_BACKENDS(CallSearchTest);

}  // namespace
