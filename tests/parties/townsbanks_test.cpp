// The towns window and the bank directory as the pickers' launchers show them, over real
// tables: the ways a pick is made or cancelled, the searches and what reaches the caller.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/designedwindow.h"
#include "docengine/schemacolumns.h"
#include "parties/frmAComun.h"
#include "parties/frmBanche.h"
#include "parties/module.h"
#include "pickers/neighbours.h"
#include "pickers/seekrecord.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/frmSttpV.h"
#include "print/stamprpt.h"
#include "tests/parties/parties_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/listed.h"
#include "tests/support/record_pickers.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using parties::frmAComun;
using parties::frmBanche;
using testsupport::listed;
using testsupport::whenPickerShown;

class TownsBanksTest : public testsupport::PartiesTest {
 protected:
  void SetUp() override {
    PartiesTest::SetUp();
    if (IsSkipped()) return;
    using namespace docengine::columns;
    QList<Column> c{identity("ID")};
    for (const char* n : {"CAP", "LOCALITA", "PROVINCIA", "BANCA", "ABI", "CAB", "RN", "SWIFT"})
      c << text(QString::fromLatin1(n));
    db::schema::declare(table("CLIENTI", "tbTownBankTarget", c, {"ID"}));
    clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
    db::schema::ensureTable(*clienti, "tbTownBankTarget");
    testsupport::insertRow(*clienti, "tbTownBankTarget", {{"CAP", ""}});
    target = db::Recordset::create();
    target->Open("SELECT * FROM tbTownBankTarget", clienti);
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    ui::Dialogs::stopScript();
    core::Session& s = core::session();
    s.FastExe = false;
    s.IsoPaese = QStringLiteral("IT");
    target.reset();
    clienti.reset();
    PartiesTest::TearDown();
  }
  QString t(const char* column) const { return target->field(column).Value().toString(); }
  // Towns "COMUNE 01" .. "COMUNE 30", inserted last first, with postcodes running the other way.
  void addTowns() {
    auto varie = inst->open(core::session().PathAltro + "VARIE.mdf");
    for (int i = 30; i >= 1; --i)
      testsupport::insertRow(
          *varie, "tbComuni",
          {{"CAP", QString::number(20000 - i)},
           {"COMUNE", QStringLiteral("COMUNE %1").arg(i, 2, 10, QLatin1Char('0'))},
           {"PROVINCIA", "TO"}});
  }
  db::Connection::Ptr clienti;
  db::Recordset::Ptr target;
};

// Double-click, "Nuovo" (the selection tool) and F2 pick the current town; Esc, "Uscita" and
// the close box write nothing. "Cancella" never shows while picking.
TEST_P(TownsBanksTest, TownIsPickedByDoubleClickNuovoAndF2AndNotOtherwise) {
  addTowns();
  struct Case {
    const char* name;
    std::function<void(frmAComun&)> act;
    bool written;
  };
  const std::vector<Case> cases = {
      {"double-click",
       [](frmAComun& p) {
         const QRect r = p.GridCom()->visualRect(p.GridCom()->model()->index(2, 1));
         QTest::mouseDClick(p.GridCom()->viewport(), Qt::LeftButton, {}, r.center());
       },
       true},
      {"Nuovo", [](frmAComun& p) { p.ActiveBarPrc()->tool("Principale", "Nuovo")->click(); }, true},
      {"F2", [](frmAComun& p) { QTest::keyClick(&p, Qt::Key_F2); }, true},
      {"Esc", [](frmAComun& p) { QTest::keyClick(&p, Qt::Key_Escape); }, false},
      {"Uscita", [](frmAComun& p) { p.ActiveBarPrc()->tool("Principale", "Uscita")->click(); },
       false},
      {"close box", [](frmAComun& p) { p.close(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmAComun picker;
    whenPickerShown<frmAComun>([&](frmAComun& p) {
      QApplication::setActiveWindow(&p);
      EXPECT_EQ(p.StrAdo0, "CODICE, COMUNE, PROVINCIA, CAP");
      EXPECT_EQ(listed(p.DatCom(), "COMUNE").size(), 22);
      EXPECT_FALSE(p.ActiveBarPrc()->tool("Principale", "Cancella")->visible());
      EXPECT_FALSE(p.SSTab1()->isTabVisible(1));
      p.DatCom()->recordset()->Move(2, db::adBookmarkFirst);
      c.act(p);
    });
    pickers::SeekComune(picker, target, "CAP", "LOCALITA", "PROVINCIA");
    EXPECT_EQ(t("LOCALITA"), c.written ? "COMUNE 03" : "");
    EXPECT_EQ(t("CAP"), c.written ? "19997" : "");
    EXPECT_EQ(t("PROVINCIA"), c.written ? "TO" : "");
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    target->CancelUpdate();
  }
}

// With the fast open the list opens empty; a pick on it ends in the error box and writes
// nothing.
TEST_P(TownsBanksTest, TownPickOnTheEmptyFastListWritesNothing) {
  addTowns();
  core::session().FastExe = true;
  frmAComun picker;
  whenPickerShown<frmAComun>([&](frmAComun& p) {
    EXPECT_TRUE(listed(p.DatCom(), "COMUNE").isEmpty());
    p.pick();
  });
  pickers::SeekComune(picker, target, "CAP", "LOCALITA", "PROVINCIA");
  EXPECT_EQ(boxTexts().size(), 1);
  EXPECT_EQ(t("LOCALITA"), "");
}

// A search lists the towns whose column begins with the text, in that column's order; an
// emptied box brings back the first 22 in the searched column's order, or none with FastExe.
TEST_P(TownsBanksTest, TownSearchesReadTheServerInTheSearchedColumnsOrder) {
  addTowns();
  for (const bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "FastExe" : "normal");
    core::session().FastExe = fast;
    frmAComun picker;
    whenPickerShown<frmAComun>([&](frmAComun& p) {
      EXPECT_EQ(listed(p.DatCom(), "COMUNE").size(), fast ? 0 : 22);
      p.MaskEdBox7()->setText("1999");
      EXPECT_EQ(listed(p.DatCom(), "COMUNE"),
                (QStringList{"COMUNE 10", "COMUNE 09", "COMUNE 08", "COMUNE 07", "COMUNE 06",
                             "COMUNE 05", "COMUNE 04", "COMUNE 03", "COMUNE 02", "COMUNE 01"}));
      p.MaskEdBox1()->setText("COMUNE 1");
      EXPECT_EQ(listed(p.DatCom(), "COMUNE").size(), 10);
      // The apostrophe of a typed name is data.
      p.MaskEdBox1()->setText("L'AQUILA' OR ''='");
      EXPECT_TRUE(listed(p.DatCom(), "COMUNE").isEmpty());
      p.MaskEdBox7()->setText(QString());
      const QStringList first = listed(p.DatCom(), "CAP");
      EXPECT_EQ(first.size(), fast ? 0 : 22);
      if (!fast) {
        EXPECT_EQ(first.first(), "19970");
        EXPECT_EQ(first.last(), "19991");
      }
      p.cancel();
    });
    pickers::SeekComune(picker, target, "CAP", "LOCALITA", "PROVINCIA");
    EXPECT_EQ(t("LOCALITA"), "");
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  }
}

// The bank directory: one directory by country for the list and the window's searches (the
// Italian one with ABI and CAB, every other country's with RN and SWIFT); a search by the
// first code alone lists every branch without the 17-row limit; the picked name arrives cut to
// 53 characters, the codes only where the design writes them.
TEST_P(TownsBanksTest, BankDirectoryIsChosenByCountryForTheListAndTheSearches) {
  auto dizionari = inst->open(core::session().PathAltro + "DIZIONARI.mdf");
  const QString longName = QStringLiteral("BANCA ") + QString(54, QLatin1Char('L'));
  ASSERT_EQ(longName.size(), 60);
  for (int i = 1; i <= 20; ++i) {
    const QString branch = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
    testsupport::insertRow(*dizionari, "tbBanche",
                           {{"BANCA", longName}, {"ABI", "01005"}, {"CAB", branch}});
    testsupport::insertRow(
        *dizionari, "tbBancheXX",
        {{"BANCA", longName}, {"RN", "026009593"}, {"SWIFT", QString("SW" + branch)}});
  }
  testsupport::insertRow(*dizionari, "tbBanche",
                         {{"BANCA", "ALTRA BANCA"}, {"ABI", "02008"}, {"CAB", "01600"}});
  testsupport::insertRow(*dizionari, "tbBancheXX",
                         {{"BANCA", "ALTRA BANCA"}, {"RN", "111000025"}, {"SWIFT", "OTHER"}});
  struct Case {
    const char* country;
    const char* mode;
    const char* table;
    const char* code;  // the first code searched
    QString abi, cab, rn, swift;
  };
  const std::vector<Case> cases = {
      {"IT", "3", "tbBanche", "01005", "01005", "00001", "", ""},
      {"US", "3", "tbBancheXX", "026009593", "", "", "026009593", "SW00001"},
      {"US", "1", "tbBancheXX", "026009593", "", "", "", ""},
      {"DE", "3", "tbBancheXX", "026009593", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    core::session().IsoPaese = c.country;
    frmBanche picker;
    EXPECT_EQ(picker.table(), c.table);
    whenPickerShown<frmBanche>([&](frmBanche& p) {
      QApplication::setActiveWindow(&p);
      EXPECT_EQ(listed(p.DatBanc(), "BANCA").size(), 17);
      p.MaskEdBox2->setText(c.code);
      p.AttivaSql();
      const QStringList names = listed(p.DatBanc(), "BANCA");
      EXPECT_EQ(names.size(), 20);
      EXPECT_EQ(names.count(longName), 20);
      EXPECT_EQ(p.ActiveBarPrc->tool("Principale", "Nuova Banca")->toolTip(), core::DizionMsg(953));
      EXPECT_FALSE(p.ActiveBarPrc->tool("Principale", "Stampa")->visible());
      p.ActiveBarPrc->tool("Principale", "Nuova Banca")->click();
    });
    pickers::SeekBanche(picker, c.mode, QString(), target, "BANCA", "ABI", "CAB");
    EXPECT_EQ(t("BANCA"), longName.left(53));
    EXPECT_EQ(t("ABI"), c.abi);
    EXPECT_EQ(t("CAB"), c.cab);
    EXPECT_EQ(t("RN"), c.rn);
    EXPECT_EQ(t("SWIFT"), c.swift);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    target->CancelUpdate();
  }
  // A short name found by the window's name search arrives without the mask's prompts.
  core::session().IsoPaese = QStringLiteral("IT");
  {
    frmBanche picker;
    whenPickerShown<frmBanche>([&](frmBanche& p) {
      QApplication::setActiveWindow(&p);
      p.MaskEdBox1->setText("ALTRA");
      p.AttivaSql();
      EXPECT_EQ(listed(p.DatBanc(), "BANCA"), QStringList{"ALTRA BANCA"});
      QTest::keyClick(&p, Qt::Key_F2);
    });
    pickers::SeekBanche(picker, "1", QString(), target, "BANCA", "ABI", "CAB");
    EXPECT_EQ(t("BANCA"), "ALTRA BANCA");
    EXPECT_EQ(t("ABI"), "02008");
    EXPECT_EQ(t("CAB"), "01600");
    target->CancelUpdate();
  }
  // Cancelled with Esc: nothing written; an apostrophe in the typed name is data.
  core::session().IsoPaese = QStringLiteral("IT");
  frmBanche picker;
  whenPickerShown<frmBanche>([&](frmBanche& p) {
    EXPECT_TRUE(listed(p.DatBanc(), "BANCA").isEmpty());
    QTest::keyClick(&p, Qt::Key_Escape);
  });
  pickers::SeekBanche(picker, "1", "B' OR ''='", target, "BANCA", "ABI", "CAB");
  EXPECT_EQ(t("BANCA"), "");
}

// "Stampa" shows the towns' list report in the viewer, modally, over the picker, which stays
// open for its pick; nothing reaches the caller until then.
TEST_P(TownsBanksTest, TownsPrintShowsTheirListReportOverThePicker) {
  addTowns();
  core::Session& s = core::session();
  s.PathStampe = "C:\\VADIZA\\CONDIVISA\\STAMPE\\";
  ASSERT_EQ(print::installReportTemplates("C:\\VADIZA\\CONDIVISA\\"), QString());
  frmAComun picker;
  QString report;
  bool stillShown = false;
  whenPickerShown<frmAComun>([&](frmAComun& p) {
    QTimer::singleShot(0, [&] {
      auto* viewer = qobject_cast<print::frmSttpV*>(QApplication::activeModalWidget());
      if (!viewer) {
        ADD_FAILURE() << "no viewer shown";
        return;
      }
      report = viewer->Text1->text();
      viewer->close();
    });
    p.ActiveBarPrc()->tool(core::kBand, "Stampa")->click();
    stillShown = p.isVisible();
    p.cancel();
  });
  pickers::SeekComune(picker, target, "CAP", "LOCALITA", "PROVINCIA");
  EXPECT_TRUE(report.endsWith("Comuni.rpt", Qt::CaseInsensitive)) << report.toStdString();
  EXPECT_TRUE(stillShown);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(t("LOCALITA"), "");
}

ZUMEL_BOTH_BACKENDS(TownsBanksTest);

}  // namespace
