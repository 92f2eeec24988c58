// The loyalty cards window over real tables of both backends: the points of a card, the
// delete against the working year's cash receipts, the read-only window, the number search,
// and the choice of a card for a document.

#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "core/data/yeartables.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "docengine/schema.h"
#include "docengine/schemacolumns.h"
#include "parties/frmClientiTS.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/frmSttpV.h"
#include "print/stamprpt.h"
#include "tests/parties/panel_fixture.h"
#include "tests/support/listed.h"
#include "tests/support/range_dialog.h"
#include "tests/support/record_pickers.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using parties::frmClientiTS;
using testsupport::listed;
using testsupport::whenPickerShown;

class CardsTest : public partiestest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    if (IsSkipped()) return;
    core::Session& s = core::session();
    s.DataLogin = QStringLiteral("150626");
    s.AnnoSuff = QStringLiteral("26");
    using namespace docengine::columns;
    db::schema::declare(
        table("CLIENTI", "tbCardDoc",
              {identity("ID"), integer("CODICE_CF"), text("NOMIN_CF"), text("NUMTESS", 15),
               text("PREZZ_LIST"), flag("RICARSCON"), number("SCONTOVAL")},
              {"ID"}));
    db::schema::ensureTable(*clienti, "tbCardDoc");
    const struct {
      int customer;
      const char* name;
      const char* number;
      const char* from;
      const char* to;
    } cards[] = {{3, "ROSSI SPA", "A120", "010126", ""},
                 {3, "ROSSI SPA", "B7", "010126", "310526"},
                 {4, "BIANCHI SRL", "C121", "010126", ""},
                 {5, "VERDI SNC", "D9", "010126", ""}};
    for (const auto& c : cards)
      testsupport::insertRow(*clienti, "tbTess",
                             {{"CODICE", c.customer},
                              {"NOMINATIVO", c.name},
                              {"NUMTESS", c.number},
                              {"DATA", c.from},
                              {"DATADAL", c.from},
                              {"DATAAL", c.to},
                              {"TOTPUNTI", 120},
                              {"TOTPUNTIPR", 30},
                              {"TOTPUNTIUT", 20}});
    testsupport::insertRow(*clienti, "tbClienti",
                           {{"CODICE", 4}, {"NOMINATIVO", "BIANCHI SRL"}, {"SCONTO1", 5}});
    // The years' tables as the log-ins of 2025 and of 2026 made them, and a receipt of 2025.
    fatture = inst->open(s.PathDitta + "FATTURE.mdf");
    docengine::registerYearTables();
    for (const char* year : {"25", "26"})
      ASSERT_EQ(core::makeYearTables(QLatin1String(year)), QString()) << year;
    testsupport::insertRow(*fatture, "tbMovSC25", {{"NUMERO_DOC", 1}, {"NUMTESS", "D9"}});
  }
  void TearDown() override {
    fatture.reset();
    PanelTest::TearDown();
  }
  // The working year's first cash receipt, on `card`.
  void receiptOfThisYear(const char* card) {
    testsupport::insertRow(*fatture, "tbMovSC26", {{"NUMERO_DOC", 1}, {"NUMTESS", card}});
  }
  // The window active on the card of its first row; false when the card is not shown.
  static bool onFirstCard(frmClientiTS& p) {
    QApplication::setActiveWindow(&p);
    p.DatMov->recordset()->MoveFirst();
    p.SSTab1->setTab(1);
    return p.SSTab1->Tab() == 1;
  }
  static ui::Tool* cardTool(frmClientiTS& w, const char* name) {
    return w.ActiveBar31->tool("Principale", QLatin1String(name));
  }
  db::RecordsetPtr owner(const QString& sql) {
    auto rs = db::Recordset::create();
    rs->Open(sql, clienti);
    return rs;
  }
  long rows(const QString& sql) { return owner(sql)->RecordCount(); }

  db::ConnectionPtr fatture;
};

// 120 + 30 - 20 available; 200 used is refused with message 223 and the 20 stays, 150 is
// taken.
TEST_P(CardsTest, UsedPointsMayNotExceedTheTotalAndThePrevious) {
  frmClientiTS w;
  whenPickerShown<frmClientiTS>([&](frmClientiTS& p) {
    ASSERT_TRUE(onFirstCard(p));
    EXPECT_EQ(p.MaskEdBox17->text(), "130");
    EXPECT_FALSE(p.MaskEdBox1->isEnabled());
    for (const char* t : {"Nuovo", "Cancella", "Scarica"}) EXPECT_FALSE(cardTool(p, t)->enabled());
    struct Case {
      const char* typed;
      int kept;
      QStringList boxes;
    };
    for (const Case& c : {Case{"200", 20, {core::DizionMsg(223)}}, Case{"150", 150, {}}}) {
      SCOPED_TRACE(c.typed);
      ui::Dialogs::clearShown();
      p.MaskEdBox15->setFocus();
      p.MaskEdBox15->selectAll();
      QTest::keyClicks(p.MaskEdBox15, QLatin1String(c.typed));
      p.MaskEdBox16->setFocus();
      testsupport::settle();
      EXPECT_EQ(boxTexts(), c.boxes);
      EXPECT_EQ(p.DatMov->recordset()->field("TOTPUNTIUT").Value().toInt(), c.kept);
    }
    p.SSTab1->setTab(0);
    p.close();
  });
  parties::ApriTessere(w, 0, owner("SELECT * FROM tbTess WHERE NUMTESS = 'A120'"), true);
  EXPECT_EQ(rows("SELECT * FROM tbTess WHERE NUMTESS = 'A120' AND TOTPUNTIUT = 150"), 1);
  EXPECT_FALSE(core::formAperti().contains("Duecentotre"));
}

// A card on a cash receipt of the working year stays (message 47); one used only in an
// earlier year goes, also while the working year has no receipt at all.
TEST_P(CardsTest, ACardOnThisYearsReceiptsIsKeptAndOneOfAnEarlierYearDeleted) {
  struct Case {
    const char* number;
    bool receiptsThisYear;  // the working year has its first receipt, on card A120
    QStringList boxes;
    long left;
  };
  bool receipts = false;
  for (const Case& c : {Case{"D9", false, {core::DizionMsg(3)}, 0},
                        Case{"A120", true, {core::DizionMsg(3), core::DizionMsg(47)}, 1},
                        Case{"C121", true, {core::DizionMsg(3)}, 0}}) {
    SCOPED_TRACE(c.number);
    if (c.receiptsThisYear && !receipts) {
      receiptOfThisYear("A120");
      receipts = true;
    }
    ui::Dialogs::clearShown();
    frmClientiTS w;
    whenPickerShown<frmClientiTS>([&](frmClientiTS& p) {
      p.DatMov->recordset()->Find(QStringLiteral("NUMTESS = '") + c.number + "'");
      ASSERT_FALSE(p.DatMov->recordset()->eof());
      ui::Dialogs::queueAnswer(ui::vbYes);
      cardTool(p, "Cancella")->click();
      p.close();
    });
    parties::ApriTessere(w, 0, nullptr, true);
    EXPECT_EQ(boxTexts(), c.boxes);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tbTess WHERE NUMTESS = '") + c.number + "'"),
              c.left);
  }
}

// Read-only: after the card "Nuovo", "Cancella" and "Scarica" stay disabled, "Stampa" and
// "Uscita" usable. Typing 12 lists the cards whose number holds 12, by name and number.
TEST_P(CardsTest, AReadOnlyWindowKeepsItsToolsOffAndTheNumberSearchFindsInside) {
  frmClientiTS w;
  whenPickerShown<frmClientiTS>([&](frmClientiTS& p) {
    EXPECT_TRUE(p.OnOff);
    p.SSTab1->setTab(1);
    ASSERT_EQ(p.SSTab1->Tab(), 1);
    p.SSTab1->setTab(0);
    for (const char* t : {"Nuovo", "Cancella", "Scarica"}) EXPECT_FALSE(cardTool(p, t)->enabled());
    EXPECT_TRUE(cardTool(p, "Stampa")->enabled());
    EXPECT_TRUE(cardTool(p, "Uscita")->enabled());
    p.MaskEdBox9->setText("12");
    EXPECT_EQ(listed(p.DatMov, "NUMTESS"), QStringList({"C121", "A120"}));
    p.close();
  });
  parties::ApriTessere(w, 0, nullptr, false);
}

// Choosing a card for a document: an expired card gives 991 and the window stays; a document
// without customer takes the card's customer and number; a customer without cards shows
// nothing.
TEST_P(CardsTest, AChosenCardGoesIntoTheDocument) {
  testsupport::insertRow(*clienti, "tbCardDoc", {{"CODICE_CF", 3}});
  testsupport::insertRow(*clienti, "tbCardDoc", {{"CODICE_CF", 0}});
  testsupport::insertRow(*clienti, "tbCardDoc", {{"CODICE_CF", 8}});
  {
    frmClientiTS w;
    auto doc = owner("SELECT * FROM tbCardDoc WHERE CODICE_CF = 3");
    whenPickerShown<frmClientiTS>([&](frmClientiTS& p) {
      EXPECT_EQ(ui::Tag(&p), "Seleziona Tessera Cliente");
      EXPECT_FALSE(p.SSTab1->TabVisible(1));
      EXPECT_EQ(listed(p.DatMov, "NUMTESS"), QStringList({"A120", "B7"}));
      p.DatMov->recordset()->MoveLast();
      cardTool(p, "Nuovo")->click();
      EXPECT_TRUE(p.isVisible());
      EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(991)}));
      p.DatMov->recordset()->MoveFirst();
      QTest::keyClick(&p, Qt::Key_F2);
    });
    parties::ApriTessere(w, 1, doc, true);
    EXPECT_EQ(doc->field("NUMTESS").Value().toString(), "A120");
  }
  {
    frmClientiTS w;
    auto doc = owner("SELECT * FROM tbCardDoc WHERE CODICE_CF = 0");
    whenPickerShown<frmClientiTS>([&](frmClientiTS& p) {
      EXPECT_EQ(listed(p.DatMov, "NUMTESS").size(), 4);
      p.DatMov->recordset()->Find("NUMTESS = 'C121'");
      ASSERT_FALSE(p.DatMov->recordset()->eof());
      cardTool(p, "Nuovo")->click();
    });
    parties::ApriTessere(w, 1, doc, true);
    EXPECT_EQ(doc->field("CODICE_CF").Value().toInt(), 4);
    EXPECT_EQ(doc->field("NOMIN_CF").Value().toString(), "BIANCHI SRL");
    EXPECT_EQ(doc->field("NUMTESS").Value().toString(), "C121");
  }
  {
    frmClientiTS w;
    auto doc = owner("SELECT * FROM tbCardDoc WHERE CODICE_CF = 8");
    bool shown = false;
    QTimer::singleShot(0, [&] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        shown = true;
        m->close();
      }
    });
    parties::ApriTessere(w, 1, doc, true);
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(doc->field("NUMTESS").Value().toString().isEmpty());
  }
}

// "Stampa" on the list: the print-options dialog of the cards, then the card list or the
// points situation in the viewer.
TEST_P(CardsTest, TheCardsPrintShowsTheListOrThePoints) {
  core::Session& s = core::session();
  s.PathStampe = "C:\\VADIZA\\CONDIVISA\\STAMPE\\";
  ASSERT_EQ(print::installReportTemplates("C:\\VADIZA\\CONDIVISA\\"), QString());
  for (const auto& [option, report] :
       {std::pair{1, "Tessere.rpt"}, std::pair{2, "TesserePunti.rpt"}}) {
    SCOPED_TRACE(report);
    frmClientiTS w;
    QString shown;
    whenPickerShown<frmClientiTS>([&, option = option](frmClientiTS& p) {
      QTimer::singleShot(0, [&shown, option] {
        auto* d = qobject_cast<pickers::frmSqlXX*>(QApplication::activeModalWidget());
        if (!d) return;
        // The modal viewer next: read and closed once it shows.
        QTimer::singleShot(0, [&shown] {
          if (auto* v = qobject_cast<print::frmSttpV*>(QApplication::activeModalWidget())) {
            shown = v->Text1->text();
            v->close();
          }
        });
        (option == 1 ? d->Opt1 : d->Opt2)->click();
        QTest::keyClick(d, Qt::Key_F8);
      });
      cardTool(p, "Stampa")->click();
      p.close();
    });
    parties::ApriTessere(w, 0, nullptr, true);
    EXPECT_TRUE(shown.endsWith(QLatin1String(report), Qt::CaseInsensitive)) << shown.toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  }
}

// The card's checks: an impossible date gives message 222 and keeps the focus in its box; an
// amount that is no number gives 223 and keeps the one before, a number is stored rounded to
// the company's decimals.
TEST_P(CardsTest, TheCardChecksItsDatesAndAmounts) {
  core::session().NumDecD = 2;
  core::InstallDisplayFormats();  // the program's number conversions of the bound boxes
  // Typed the regional way, as the box shows numbers.
  const QByteArray typedAmount = core::CStrNum(12.345).toLatin1();
  frmClientiTS w;
  whenPickerShown<frmClientiTS>([&](frmClientiTS& p) {
    ASSERT_TRUE(onFirstCard(p));
    struct Case {
      ui::MaskEdBox* box;
      const char* typed;
      QStringList boxes;
      bool keepsFocus;
      const char* field;
      const char* stored;  // nullptr: not looked at
    };
    const Case cases[] = {
        {p.MaskEdBox3, "320126", {core::DizionMsg(222)}, true, nullptr, nullptr},
        {p.MaskEdBox3, "150226", {}, false, "DATADAL", "150226"},
        {p.MaskEdBox10, typedAmount.constData(), {}, false, "CONTRIB", "12.35"},
        {p.MaskEdBox10, "x", {core::DizionMsg(223)}, true, "CONTRIB", "12.35"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.box->objectName().toStdString()) + " " + c.typed);
      ui::Dialogs::clearShown();
      c.box->setFocus();
      testsupport::settle();
      c.box->selectAll();
      QTest::keyClicks(c.box, QLatin1String(c.typed));
      p.MaskEdBox16->setFocus();
      testsupport::settle();
      EXPECT_EQ(boxTexts(), c.boxes);
      EXPECT_EQ(c.box->hasFocus(), c.keepsFocus);
      if (c.stored) {
        EXPECT_EQ(p.DatMov->recordset()->field(c.field).Value().toString().remove('-'),
                  QLatin1String(c.stored));
      }
    }
    p.MaskEdBox16->setFocus();
    p.SSTab1->setTab(0);
    p.close();
  });
  parties::ApriTessere(w, 0, owner("SELECT * FROM tbTess WHERE NUMTESS = 'A120'"), true);
  EXPECT_EQ(rows("SELECT * FROM tbTess WHERE NUMTESS = 'A120' AND CONTRIB > 12.34 AND "
                 "CONTRIB < 12.36"),
            1);
}

// "Scarica" unloads the cards numbered within the range the two-field dialog is given (message
// 43 when done); the others stay.
TEST_P(CardsTest, ScaricaUnloadsTheCardsOfTheRange) {
  const QVariant first = owner("SELECT SQZ FROM tbTess ORDER BY SQZ")->field("SQZ").Value();
  const int from = first.toInt();
  frmClientiTS w;
  whenPickerShown<frmClientiTS>([&](frmClientiTS& p) {
    ASSERT_TRUE(cardTool(p, "Scarica")->enabled());
    testsupport::whenDialogShown([&](pickers::frmSeekX1& d) {
      testsupport::typeRange(d, QString::number(from), QString::number(from + 1));
      d.Conferma_Click();
    });
    cardTool(p, "Scarica")->click();
    p.close();
  });
  parties::ApriTessere(w, 0, nullptr, true);
  QStringList left;
  for (auto rs = owner("SELECT NUMTESS FROM tbTess ORDER BY SQZ"); !rs->eof(); rs->MoveNext())
    left << rs->field("NUMTESS").Value().toString().trimmed();
  EXPECT_EQ(left, (QStringList{"C121", "D9"}));
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(43)});
}

ZUMEL_BOTH_BACKENDS(CardsTest);

}  // namespace
