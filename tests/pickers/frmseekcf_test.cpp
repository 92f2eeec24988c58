// The counterparty picker's window through its launcher, on both backends: the typed searches
// in list and in query mode and their triggers, the fiscal fields, "Altra Sede", the notes,
// the blocked-counterparty check and the keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/text/dizion.h"
#include "core/text/texthelpers.h"
#include "pickers/frmVAgend.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/richtextbox.h"
#include "platform/ui/toolbands.h"
#include "tests/pickers/seekcf_fixture.h"

namespace {

using pickers::frmSeekCF;
namespace db = platform::db;

// Each test opens the picker with seek(), passing the kind, a code and a callback that receives
// the shown window. The callback types, clicks or sends focus events, then reads the result back
// from the recordset behind the list. Most callbacks finish with cancel(), so no pick is made.
// Session switches such as QrySelCF, RicTab and FastExe are set before seek() so that the window
// opens under them, and most tests end by checking that no message box appeared.
class SeekCFWindowTest : public seekcftest::SeekCFFixture {
 protected:
  static QString current(frmSeekCF& p, const char* column = "CODICE") {
    const db::RecordsetPtr rs = p.DatSeekCF->recordset();
    if (!rs || rs->bof() || rs->eof()) return QStringLiteral("<none>");
    return rs->field(column).Value().toString();
  }
  // The focus leaving and entering a field by Tab, as the field sees it.
  static void leave(QWidget* field) {
    // The event goes straight to the field, so its handler runs whichever widget really holds the
    // focus; the focus itself does not move. processEvents then runs whatever the handler posted
    // before the caller checks the row.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
    QApplication::processEvents();
  }
  static void enter(QWidget* field) {
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(field, &in);
    QApplication::processEvents();
  }
};

TEST_P(SeekCFWindowTest, ListModeMovesTheCurrentRow) {
  seek("C", "6", [](frmSeekCF& p) {
    EXPECT_EQ(current(p), "2");
    QTest::keyClicks(p.MaskEdBox2, "VER");
    EXPECT_EQ(current(p), "3");
    // The name is emptied first so that the code typed next is searched by itself.
    p.MaskEdBox2->clear();
    QTest::keyClicks(p.MaskEdBox1, "12");
    EXPECT_EQ(current(p), "12");
    // The code box still holds "12", yet the row moves from 12 to 1: the search follows the field
    // being typed in.
    QTest::keyClicks(p.MaskEdBox5, "R-");
    EXPECT_EQ(current(p), "1");
    // List mode only moves within the rows, so all four customers are still listed after three
    // searches.
    EXPECT_EQ(listed(p, "CODICE").size(), 4);
    p.cancel();
  });
  // Carriers: the typed name moves the list, which keeps its rows.
  seek("V", "50", [](frmSeekCF& p) {
    EXPECT_EQ(current(p), "3");
    // "ROS" fits both carriers, 3 and 1; the last S leaves only 1, and the current row moves
    // there.
    QTest::keyClicks(p.MaskEdBox2, "ROSS");
    EXPECT_EQ(current(p), "1");
    EXPECT_EQ(listed(p, "CODICE"), (QStringList{"3", "1"}));
    p.cancel();
  });
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

TEST_P(SeekCFWindowTest, QueryModeRequeriesTheKindsTable) {
  // One typed search and the codes it must leave in the list. The codes are written in text order
  // because the result is sorted as text before comparing: "1", "12".
  struct QueryCase {
    const char* name;
    const char* kind;
    const char* code;
    int field;  // 1 code, 2 name, 5 additional code
    const char* typed;
    QStringList codes;
  };
  const QueryCase cases[] = {
      {"CarriersByName", "V", "50", 2, "ROS", {"1", "3"}},
      {"WithholdingByName", "R", "44", 2, "R", {"4"}},
      {"SuppliersByName", "F", "7", 2, "ROS", {"1", "2", "3"}},
      {"CustomersByCode", "C", "6", 1, "1", {"1", "12"}},
      {"AgentsByCode", "A", "68", 1, "1", {"11", "12"}},
      {"CustomersByAdditionalCode", "C", "6", 5, "D-", {"12"}},
      // The typed apostrophe becomes the typographic one; a stored name with either is found.
      {"PlainApostropheStored", "C", "6", 2, "D'AN", {"12"}},
      {"TypographicApostropheStored", "C", "6", 2, "D'AR", {"40"}},
  };
  // Row 40 is stored with the typographic apostrophe and passed as a parameter, while the test
  // types a plain one. "D'AR" must find it, and "D'AN" must find customer 12.
  const QString typographic = QStringLiteral("D") + QChar(core::kTypographicApostrophe) + "ARCO";
  clienti->Execute(QStringLiteral("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (40, ?)"),
                   {typographic});
  core::session().QrySelCF = true;
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    seek(c.kind, c.code, [&](frmSeekCF& p) {
      // Any field number other than 1 and 2 falls to the additional code box.
      platform::ui::MaskEdBox* field = c.field == 1   ? p.MaskEdBox1
                                       : c.field == 2 ? p.MaskEdBox2
                                                      : p.MaskEdBox5;
      QTest::keyClicks(field, c.typed);
      // The agents' list carries its code in CODICE_AG, the other kinds in CODICE.
      const bool agents = QLatin1String(c.kind) == QLatin1String("A");
      QStringList got = listed(p, agents ? "CODICE_AG" : "CODICE");
      // The requery has no ORDER BY, as checked below, so the order of the rows is not fixed and
      // has to be settled here.
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, c.codes);
      EXPECT_FALSE(p.DatSeekCF->recordset()->Source().contains("ORDER BY"));
      p.cancel();
    });
  }
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

TEST_P(SeekCFWindowTest, RicTabSearchesOnLeavingOnly) {
  core::session().RicTab = true;
  seek("C", "6", [](frmSeekCF& p) {
    QTest::keyClicks(p.MaskEdBox2, "VER");
    EXPECT_EQ(current(p), "2");  // typing alone searches nothing
    leave(p.MaskEdBox2);
    EXPECT_EQ(current(p), "3");
    // A code typed: leaving the code searches it, leaving the name then searches nothing.
    p.MaskEdBox2->clear();
    // Back on row 2, so that the later move to 12 can only come from leaving the code box.
    p.DatSeekCF->recordset()->MoveFirst();
    QTest::keyClicks(p.MaskEdBox1, "12");
    EXPECT_EQ(current(p), "2");
    leave(p.MaskEdBox1);
    EXPECT_EQ(current(p), "12");
    p.DatSeekCF->recordset()->MoveFirst();
    // The code box still holds "12", and that is what keeps the name from being searched: the row
    // stays at 2.
    QTest::keyClicks(p.MaskEdBox2, "ROS");
    leave(p.MaskEdBox2);
    EXPECT_EQ(current(p), "2");
    p.cancel();
  });
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

TEST_P(SeekCFWindowTest, FiscalFieldsEmptyOnEntryAndSearchOnLeaving) {
  seek("C", "6", [](frmSeekCF& p) {
    // Text is put in beforehand so that the empty box checked below proves that entering the field
    // clears it.
    p.MaskEdBox3->setText("0333");
    enter(p.MaskEdBox3);
    EXPECT_EQ(p.MaskEdBox3->Text(), "");
    leave(p.MaskEdBox3);  // empty: nothing searched
    EXPECT_EQ(current(p), "2");
    enter(p.MaskEdBox3);
    QTest::keyClicks(p.MaskEdBox3, "0333");
    EXPECT_EQ(current(p), "2");  // typing alone does not search
    leave(p.MaskEdBox3);
    EXPECT_EQ(current(p), "3");
    // The row stands on 3 from the previous search, so reaching 12 shows that this field searched
    // for itself.
    enter(p.MaskEdBox4);
    QTest::keyClicks(p.MaskEdBox4, "DNG");
    leave(p.MaskEdBox4);
    EXPECT_EQ(current(p), "12");
    p.cancel();
  });
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

TEST_P(SeekCFWindowTest, OtherSiteSwitchesTheAddressColumns) {
  seek("C", "6", [](frmSeekCF& p) {
    p.DatSeekCF->recordset()->MoveFirst();
    QTest::keyClicks(p.MaskEdBox1, "1");
    ASSERT_EQ(current(p), "1");
    // The seven grid columns in order. The code and the additional code at the two ends are the
    // same for both sites; the five between them change.
    const QStringList main{"1", "ROSSI SPA", "VIA ROMA 1", "20100", "MILANO", "MI", "R-1"};
    const QStringList other{"1", "ROSSI DEPOSITO", "VIA PO 9", "10100", "TORINO", "TO", "R-1"};
    // Reads the columns anew at each call, so the same helper serves before and after each switch.
    auto shown = [&p] {
      QStringList s;
      for (int i = 0; i < 7; ++i) s << p.col(i);
      return s;
    };
    EXPECT_EQ(shown(), main);
    p.tool("Altra Sede")->click();
    EXPECT_TRUE(p.altraSede());
    EXPECT_EQ(p.GridSeekCF->Columns()[1].DataField(), "NOMINATIVO1");
    EXPECT_EQ(shown(), other);
    // The name search follows the other site.
    p.MaskEdBox1->clear();
    // "ROSSI D" begins "ROSSI DEPOSITO" but not "ROSSI SPA", so it fits row 1 only by the other
    // site's name.
    QTest::keyClicks(p.MaskEdBox2, "ROSSI D");
    EXPECT_EQ(current(p), "1");
    p.tool("Altra Sede")->click();
    EXPECT_FALSE(p.altraSede());
    EXPECT_EQ(p.GridSeekCF->Columns()[5].DataField(), "PROVINCIA");
    EXPECT_EQ(shown(), main);
    p.cancel();
  });
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

TEST_P(SeekCFWindowTest, EscClosesFromASearchField) {
  // Starts as true so that the test also fails if the callback never runs.
  bool stillShown = true;
  seek("C", "6", [&](frmSeekCF& p) {
    QTest::keyClicks(p.MaskEdBox2, "RO");
    // The key goes to the search box, not to the window, and must still close the picker; hence no
    // cancel() here.
    QTest::keyClick(p.MaskEdBox2, Qt::Key_Escape);
    stillShown = p.isVisible();
    EXPECT_EQ(p.outcome(), pickers::PickOutcome::Cancelled);
  });
  EXPECT_FALSE(stillShown);
}

TEST_P(SeekCFWindowTest, FastOpeningStaysEmptyForABlankField) {
  core::Session& s = core::session();
  s.FastExe = true;
  s.QrySelCF = true;
  s.RicTab = true;
  seek("V", "50", [](frmSeekCF& p) {
    // Leaving the blank name must not requery, which would fill the list that the fast opening
    // left empty.
    leave(p.MaskEdBox2);
    EXPECT_TRUE(listed(p, "CODICE").isEmpty());
    QTest::keyClicks(p.MaskEdBox2, "ROSA");
    leave(p.MaskEdBox2);
    EXPECT_EQ(listed(p, "CODICE"), QStringList{"3"});
    p.cancel();
  });
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

TEST_P(SeekCFWindowTest, BlockedCounterpartyIsTold) {
  seek("C", "6", [](frmSeekCF& p) {
    QTest::keyClicks(p.MaskEdBox1, "1");
    EXPECT_FALSE(p.VerifSosp());
    EXPECT_TRUE(boxes().empty());
    // Without this the 3 would join the 1 already typed.
    p.MaskEdBox1->clear();
    QTest::keyClicks(p.MaskEdBox1, "3");
    EXPECT_TRUE(p.VerifSosp());
    // Stops here when there is no box, since the next lines read boxes()[0].
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, core::DizionMsg(203));
    EXPECT_EQ(boxes()[0].title, "Zumel");
    p.cancel();
  });
}

TEST_P(SeekCFWindowTest, NotesAreShownReadOnly) {
  clienti->Execute("UPDATE tbClienti SET NOTE_VARIE = 'paga a fine mese' WHERE CODICE = 1");
  int editors = 0;
  seek("C", "6", [&](frmSeekCF& p) {
    QTest::keyClicks(p.MaskEdBox1, "1");
    // Looks for the modal editor from a zero timer, which can fire inside the editor's own event
    // loop. Each look that finds none queues another and lowers the count, so 50 allows 51 looks
    // before it gives up.
    std::function<void(int)> whenEditor = [&](int passes) {
      QTimer::singleShot(0, [&, passes] {
        auto* editor = qobject_cast<pickers::frmVAgend*>(QApplication::activeModalWidget());
        if (!editor) {
          if (passes > 0) whenEditor(passes - 1);
          return;
        }
        ++editors;
        EXPECT_TRUE(editor->RichTextBox1->Locked());
        EXPECT_EQ(editor->RichTextBox1->Text(), "paga a fine mese");
        // Closing the editor lets the click on "Note" return.
        editor->close();
      });
    };
    // Must be queued before the click, which does not return while the modal editor is open.
    whenEditor(50);
    p.tool("Note")->click();
    EXPECT_EQ(editors, 1);
    p.cancel();
  });
  // An empty list has no notes to show.
  core::session().FastExe = true;
  core::session().QrySelCF = true;
  seek("C", "6", [&](frmSeekCF& p) {
    // No look is queued this time, and the count of editors must stay at 1.
    p.tool("Note")->click();
    p.tool("Scadenzario")->click();
    p.cancel();
  });
  EXPECT_EQ(editors, 1);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

TEST_P(SeekCFWindowTest, DataErrorsShowTheirBoxBut383And7007) {
  // An error raised by hand on one control, and whether the picker must show its own box for it.
  struct DataErrorCase {
    const char* name;
    int control;  // 0 DatSeekCF, 1 DatValut, 2 DatEmail, 3 the grid
    int number;
    bool box;
  };
  const DataErrorCase cases[] = {
      {"ListError", 0, 3021, true},      {"ListIgnored383", 0, 383, false},
      {"CurrencyError", 1, 3704, true},  {"CurrencyIgnored383", 1, 383, false},
      {"MailError", 2, 3265, true},      {"GridDataErrorIgnored", 3, 7007, false},
      {"GridOtherError", 3, 6160, true},
  };
  seek("C", "801", [&](frmSeekCF& p) {
    for (const DataErrorCase& c : cases) {
      SCOPED_TRACE(c.name);
      // All the cases share one window, so the boxes of the previous case are dropped first.
      platform::ui::Dialogs::clearShown();
      if (c.control == 3) {
        Q_EMIT p.GridSeekCF->error(c.number, "guasto");
      } else {
        db::DataControl* d = c.control == 0   ? p.DatSeekCF
                             : c.control == 1 ? p.DatValut
                                              : p.DatEmail;
        // Starts as true and must come back false in every case, ignored errors included: the
        // picker's handler always turns off the control's own box. The grid's signal has no such
        // argument.
        bool showBox = true;
        Q_EMIT d->error(c.number, "guasto", showBox);
        EXPECT_FALSE(showBox);
      }
      if (c.box) {
        // Exactly one box is expected, for example "[Error] 3021 - guasto".
        EXPECT_EQ(boxTexts(), QStringList{"[Error] " + QString::number(c.number) + " - guasto"});
      } else {
        EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
      }
    }
    p.cancel();
  });
}

// The TEST_P bodies above are only patterns; this instantiation is what makes them run.
ZUMEL_BOTH_BACKENDS(SeekCFWindowTest);

}  // namespace
