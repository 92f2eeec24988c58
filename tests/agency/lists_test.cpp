// The resource card's list dialogs and its employment dialog as a user works them: picking
// specialisations, studies, computer skills and languages from their code tables, deleting,
// the read mode, the work experience's dates, the language's level and mark, the interviews,
// the company and the pay.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "agency/childlists.h"
#include "agency/frmPersZZ.h"
#include "agency/skilldialogs.h"
#include "parties/skills.h"
#include "pickers/frmSeekCF.h"
#include "pickers/frmSeekXXX.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "tests/agency/agency_fixture.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::AgencyTest;
using testsupport::boxTexts;
using testsupport::click;
using testsupport::settle;

const QString kBand = QStringLiteral("Principale");

class AgencyListsTest : public AgencyTest {
 protected:
  void SetUp() override {
    AgencyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    varie = started.inst->open(core::session().PathAltro + "VARIE.mdf");
    varie->Execute(
        "INSERT INTO tbSpec (SPECIAL, NOTE) VALUES ('SALDATURA', 'TIG e MIG'), ('ELETTRONICA', "
        "'schede')");
    varie->Execute(
        "INSERT INTO tbStudi (TITOLOSTUDIO, TIPOLOGIA, GRUPPO, NOTE) VALUES ('LAUREA', "
        "'UNIVERSITA', 'INGEGNERIA', 'quinquennale'), ('DIPLOMA', 'SCUOLA', 'TECNICO', 'perito')");
    varie->Execute(
        "INSERT INTO tbConosc (CONOSC, NOTE) VALUES ('RETI', 'cablaggio'), ('DATABASE', "
        "'SQL')");
    varie->Execute("INSERT INTO tbLingue (LINGUA) VALUES ('TEDESCO'), ('INGLESE')");
    number = addResource({{"CODICE", "R1"}, {"COGNOME", "ROSSI"}});
  }
  void TearDown() override {
    varie.reset();
    AgencyTest::TearDown();
  }

  // The dialog of the card's tool `tool` up while `act` runs, the card in modify mode when
  // `edit`; the card is closed afterwards (saving its row).
  template <class D>
  void inDialog(const char* tool, bool edit, const std::function<void(D&)>& act) {
    agency::frmPerson* w = openRegister();
    ASSERT_NE(w, nullptr);
    moveTo(w, number);
    withCard(w, "Apri", [&](agency::frmPerson1& card) {
      if (edit) QTest::mouseClick(card.Check2, Qt::LeftButton);
      ASSERT_EQ(card.editable(), edit);
      ASSERT_TRUE(card.detailTool(QLatin1String(tool))->enabled()) << tool;
      ui::Dialogs::clearShown();
      testsupport::whenModalShown<D>([&](D& d) {
        settle();  // the dialog's activation
        act(d);
        if (d.isVisible()) d.cancel();
      });
      click(card.detailTool(QLatin1String(tool)));
      settle();
      click(card.Command1);
    });
    closeWindow(w);
  }
  // Picks the code-table row whose `column` is `text` in the picker that "Nuovo" of `list`
  // opens, confirming it with the picker's first tool, or cancelling it with Esc.
  void pick(agency::ChildList* list, const char* column, const char* text, bool confirm) {
    testsupport::whenModalShown<parties::SkillsWindow>([&](parties::SkillsWindow& p) {
      settle();
      EXPECT_FALSE(p.SSTab1->isTabVisible(1));
      db::RecordsetPtr rs = p.Dat->recordset();
      rs->MoveFirst();
      rs->Find(QString::fromLatin1(column) + " = '" + text + "'");
      ASSERT_FALSE(rs->eof()) << text;
      if (confirm)
        click(p.ActiveBarPrc->tool(kBand, "Nuovo"));
      else
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    click(list->bar->tool(kBand, "Nuovo"));
    settle();
  }
  QStringList childRows(const QString& table, const QString& columns) {
    QSqlQuery q =
        contratti->exec("SELECT " + columns + " FROM " + table + " WHERE CODICE = ? ORDER BY SQZ",
                        {QStringLiteral("R1")});
    QStringList out;
    const int n = columns.count(',') + 1;
    while (q.next()) {
      QStringList values;
      for (int i = 0; i < n; ++i) values << q.value(i).toString().trimmed();
      out << values.join('/');
    }
    return out;
  }
  QString varieCode(const QString& table, const QString& column, const QString& text) {
    QSqlQuery q = varie->exec("SELECT CODICE FROM " + table + " WHERE " + column + " = ?", {text});
    return q.next() ? q.value(0).toString() : QString();
  }

  platform::db::ConnectionPtr varie;
  qlonglong number = 0;
};

// A confirmed pick adds a row of the resource with the code, the text and the note of the
// code table's row; a pick cancelled with Esc adds nothing.
TEST_P(AgencyListsTest, APickAddsTheCodeTablesRowAndACancelAddsNothing) {
  struct Case {
    const char* tool;
    int list;
    const char* table;
    const char* codeTable;
    const char* column;
    const char* text;
    const char* note;  // nullptr: the table has no note
    bool confirm;
  };
  const Case cases[] = {
      {"Specializz. e Studi", 0, "tbAgSpec", "tbSpec", "SPECIAL", "SALDATURA", "TIG e MIG", true},
      {"Specializz. e Studi", 0, "tbAgSpec", "tbSpec", "SPECIAL", "SALDATURA", "", false},
      {"Specializz. e Studi", 1, "tbAgStudi", "tbStudi", "TITOLOSTUDIO", "LAUREA", "quinquennale",
       true},
      {"Specializz. e Studi", 1, "tbAgStudi", "tbStudi", "TITOLOSTUDIO", "DIPLOMA", "", false},
      {"Conoscenze", 0, "tbAgConosc", "tbConosc", "CONOSC", "RETI", "cablaggio", true},
      {"Conoscenze", 0, "tbAgConosc", "tbConosc", "CONOSC", "RETI", "", false},
      {"Conoscenze", 1, "tbAgLingue", "tbLingue", "LINGUA", "INGLESE", nullptr, true},
      {"Conoscenze", 1, "tbAgLingue", "tbLingue", "LINGUA", "TEDESCO", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + (c.confirm ? " confirmed" : " cancelled"));
    contratti->Execute(QString("DELETE FROM ") + c.table);
    inDialog<agency::frmPersLists>(c.tool, true, [&](agency::frmPersLists& d) {
      agency::ChildList* list = d.lists[c.list];
      pick(list, c.column, c.text, c.confirm);
      EXPECT_EQ(list->rows()->RecordCount(), c.confirm ? 1 : 0);
    });
    const QString columns = QString("CODICE1, ") + c.column + (c.note ? ", NOTE" : "");
    QStringList expected;
    if (c.confirm)
      expected << varieCode(c.codeTable, c.column, c.text) + "/" + c.text +
                      (c.note ? QString("/") + c.note : QString());
    EXPECT_EQ(childRows(c.table, columns), expected);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  }
}

// The dialogs' captions split at "+" into the two grids'; the lists' tools and the grids'
// edits follow the card's mode, "Stampa" and "Uscita" stay.
TEST_P(AgencyListsTest, TheGridsAndListToolsFollowTheCardsMode) {
  struct Case {
    const char* tool;
    int caption;
  };
  const Case cases[] = {
      {"Specializz. e Studi", 1418}, {"Conoscenze", 1420}, {"Esperienze Lav.", 1421}};
  for (const Case& c : cases) {
    for (bool edit : {false, true}) {
      SCOPED_TRACE(std::string(c.tool) + (edit ? " modify" : " read"));
      inDialog<agency::frmPersLists>(c.tool, edit, [&](agency::frmPersLists& d) {
        const QString title = core::DizionMsg(c.caption);
        EXPECT_EQ(d.windowTitle(), title);
        const QStringList parts = title.split('+');
        for (int i = 0; i < d.lists.size(); ++i) {
          agency::ChildList* l = d.lists[i];
          EXPECT_EQ(l->title->text(), d.lists.size() == 1 ? title : parts[i].trimmed());
          EXPECT_EQ(l->grid->AllowUpdate(), edit);
          for (const char* t : {"Nuovo", "Modifica", "Elimina"})
            EXPECT_EQ(l->bar->tool(kBand, t)->enabled(), edit) << t;
        }
        for (const char* t : {"Stampa", "Uscita"})
          EXPECT_TRUE(d.ActiveBar21->tool(kBand, t)->enabled()) << t;
      });
    }
  }
}

// Deleting the last row leaves an empty list; a second "Elimina" finds no row.
TEST_P(AgencyListsTest, DeletingTheLastRowLeavesNoCurrentRow) {
  inDialog<agency::frmPersSS>("Specializz. e Studi", true, [&](agency::frmPersSS& d) {
    pick(d.spec, "SPECIAL", "ELETTRONICA", true);
    ASSERT_EQ(childRows("tbAgSpec", "SPECIAL"), QStringList{"ELETTRONICA"});
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    click(d.spec->bar->tool(kBand, "Elimina"));
    settle();
    EXPECT_EQ(d.spec->rows()->RecordCount(), 0);
    click(d.spec->bar->tool(kBand, "Elimina"));
    settle();
    EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(3), core::DizionMsg(5)}));
  });
  EXPECT_TRUE(childRows("tbAgSpec", "SPECIAL").isEmpty());
}

// A new experience is the placeholder of the working date; a start after the end becomes the
// end (268), a date that is no date is refused (222), an emptied date is the working date,
// the description is kept to 50 characters.
TEST_P(AgencyListsTest, AWorkExperiencesDatesAreChecked) {
  const QString today = core::session().DataLogin;
  const QString later =
      today.left(4) + QString::number(today.right(2).toInt() + 1).rightJustified(2, '0');
  inDialog<agency::frmPersEE>("Esperienze Lav.", true, [&](agency::frmPersEE& d) {
    ui::DataGrid* grid = d.experience->grid;
    click(d.experience->bar->tool(kBand, "Nuovo"));
    settle();
    EXPECT_EQ(childRows("tbAgEsper", "ESPER, DAL, AL"),
              QStringList{core::session().AutoCda + "/" + today + "/" + today});
    ui::Dialogs::clearShown();
    testsupport::typeIntoCell(grid, 0, 1, later);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(268)});
    testsupport::typeIntoCell(grid, 0, 2, later);
    testsupport::typeIntoCell(grid, 0, 1, "999999");
    EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(268), core::DizionMsg(222)}));
    testsupport::clearCell(grid, 0, 2);
    testsupport::typeIntoCell(grid, 0, 0, QString(60, 'X'));
    click(d.ActiveBar21->tool(kBand, "Uscita"));
  });
  EXPECT_EQ(childRows("tbAgEsper", "ESPER, DAL, AL"),
            QStringList{QString(50, 'X') + "/" + today + "/" + today});
}

// A language's level and mark are chosen with the selectors shown after the pick: the first
// 10 characters of the item go into the row; the selectors hide when the list moves.
TEST_P(AgencyListsTest, ALanguagesLevelAndMarkComeFromTheSelectors) {
  inDialog<agency::frmPersCC>("Conoscenze", true, [&](agency::frmPersCC& d) {
    pick(d.languages, "LINGUA", "INGLESE", true);
    EXPECT_TRUE(d.Combo5->isVisible());
    EXPECT_TRUE(d.Combo6->isVisible());
    EXPECT_EQ(d.Combo5->currentIndex(), -1);
    testsupport::chooseShown(d.Combo5, "Madreling.");
    testsupport::chooseShown(d.Combo6, "Ottimo");
    EXPECT_EQ(childRows("tbAgLingue", "LINGUA, LIVELLO, LIVELLO1"),
              QStringList{"INGLESE/Madreling./Ottimo"});
    pick(d.languages, "LINGUA", "INGLESE", true);
    d.languages->rows()->MoveFirst();
    settle();
    EXPECT_FALSE(d.Combo5->isVisible());
    EXPECT_FALSE(d.Combo6->isVisible());
    click(d.languages->bar->tool(kBand, "Modifica"));
    EXPECT_TRUE(d.Combo5->isVisible());
  });
  // The same language twice is two rows.
  EXPECT_EQ(childRows("tbAgLingue", "LINGUA"), (QStringList{"INGLESE", "INGLESE"}));
}

// Runs `act` on the counterparty picker once it is shown.
void whenCounterpartyPicker(const std::function<void(pickers::frmSeekCF&)>& act, int passes = 20) {
  QTimer::singleShot(0, [act, passes] {
    if (auto* w = qobject_cast<pickers::frmSeekCF*>(QApplication::activeModalWidget()))
      act(*w);
    else if (passes > 0)
      whenCounterpartyPicker(act, passes - 1);
    else
      ADD_FAILURE() << "no counterparty picker shown";
  });
}

// Typing into the empty interviews grid makes an interview of the working date; an emptied
// date is the working date again; the texts are kept to their lengths. The company button
// writes the company's name; the pay is stored as a number.
TEST_P(AgencyListsTest, TheEmploymentDialogKeepsInterviewsCompanyAndPay) {
  auto clienti = started.inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (12, 'ACME SPA')");
  varie->Execute("INSERT INTO tbSettori (XXX) VALUES ('EDILIZIA')");
  const QString today = core::session().DataLogin;
  inDialog<agency::frmPersZZ>("Azienda", true, [&](agency::frmPersZZ& d) {
    EXPECT_EQ(d.windowTitle(), core::DizionMsg(1419));
    EXPECT_EQ(core::formAperti().find("Cinquemildue"), &d);
    testsupport::typeIntoCell(d.GridCol, 0, 1, "BIANCHI ANNA MARIA");
    EXPECT_EQ(childRows("tbAgColloqui", "DATA, SELEZIONATORE"), QStringList{today + "/BIANCHI AN"});
    testsupport::typeIntoCell(d.GridCol, 0, 0, "010124");
    EXPECT_EQ(childRows("tbAgColloqui", "DATA"), QStringList{"010124"});
    testsupport::clearCell(d.GridCol, 0, 0);
    EXPECT_EQ(childRows("tbAgColloqui", "DATA"), QStringList{today});

    whenCounterpartyPicker([](pickers::frmSeekCF& p) {
      db::RecordsetPtr rs = p.DatSeekCF->recordset();
      rs->Find("CODICE = 12", 0, db::adSearchForward, db::adBookmarkFirst);
      ASSERT_FALSE(rs->eof());
      QTest::keyClick(p.MaskEdBox2, Qt::Key_F2);
    });
    click(d.Command1);
    settle();
    EXPECT_EQ(d.MaskEdBox21->text().trimmed(), "ACME SPA");
    // The category from its list; a lookup closed without a choice leaves it empty.
    for (bool chosen : {true, false}) {
      testsupport::whenModalShown<pickers::frmSeekXXX>([chosen](pickers::frmSeekXXX& p) {
        if (chosen)
          p.confirm();
        else
          p.cancel();
      });
      click(d.Command7);
      settle();
      EXPECT_EQ(d.MaskEdBox23->text().trimmed(), chosen ? "EDILIZIA" : "");
    }
    testsupport::whenModalShown<pickers::frmSeekXXX>([](pickers::frmSeekXXX& p) { p.confirm(); });
    click(d.Command7);
    settle();
    testsupport::focusAndType(d.MaskEdBox29, "1500,5");
    QTest::keyClick(d.MaskEdBox29, Qt::Key_Tab);
    click(d.ActiveBar21->tool(kBand, "Uscita"));
  });
  EXPECT_EQ(core::formAperti().find("Cinquemildue"), nullptr);
  EXPECT_EQ(stored(number, "AZIENDA").toString(), "ACME SPA");
  EXPECT_DOUBLE_EQ(stored(number, "RETRIBUZIONE").toDouble(), 1500.5);
  EXPECT_EQ(stored(number, "SETTORE").toString().trimmed(), "EDILIZIA");
}

// In read mode the employment fields, the buttons and the grid are off; "Stampa" and
// "Uscita" stay.
TEST_P(AgencyListsTest, TheEmploymentDialogIsReadOnlyInReadMode) {
  inDialog<agency::frmPersZZ>("Azienda", false, [&](agency::frmPersZZ& d) {
    for (QWidget* w : std::initializer_list<QWidget*>{d.MaskEdBox21, d.MaskEdBox29, d.Command1,
                                                      d.Command7, d.GridCol})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (const char* t : {"Stampa", "Uscita"})
      EXPECT_TRUE(d.ActiveBar21->tool(kBand, t)->enabled()) << t;
  });
}

ZUMEL_BOTH_BACKENDS(AgencyListsTest);

}  // namespace
