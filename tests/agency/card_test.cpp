// The resource card and its dialogs as a user works them: the entry checks, the photo, the
// availability frame, the part-time percentage and the agency's captions.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "agency/resourcedialogs.h"
#include "platform/fs/fs.h"
#include "platform/ui/maskedbox.h"
#include "tests/agency/agency_fixture.h"
#include "tests/support/stand_in.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::AgencyTest;
using testsupport::boxTexts;
using testsupport::click;
using testsupport::settle;

// Each test writes a resource, works its card through the widgets, saves it and reads the columns
// back from CONTRATTI. What a dialog shows is therefore checked together with what reaches the
// record.
class AgencyCardTest : public AgencyTest {
 protected:
  // The card of a resource with `values`, in modify mode while `act` runs.
  void editCard(const QVariantMap& values, const std::function<void(agency::frmPerson1&)>& act) {
    // Kept in the member so that the test can read the record back once the card is gone.
    number = addResource(values);
    agency::frmPerson* w = openRegister();
    ASSERT_NE(w, nullptr);
    // "Apri" opens the card on the list's current row, so the list must stand on this resource
    // first.
    moveTo(w, number);
    withCard(w, "Apri", [&](agency::frmPerson1& card) {
      // The card opens read-only; this box switches it to modify mode. If that fails, the
      // assertion leaves the lambda and withCard cancels the card, so nothing hangs on an open
      // window.
      QTest::mouseClick(card.Check2, Qt::LeftButton);
      ASSERT_TRUE(card.editable());
      // Drops the messages shown so far, so that `act` can compare boxTexts() with exactly its
      // own.
      ui::Dialogs::clearShown();
      act(card);
      // Saves the card. The register stays open afterwards, and tests that go round again close it
      // themselves.
      click(card.Command1);
    });
  }
  qlonglong number = 0;
};

// Dates are typed as day, month and two-digit year, and leaving the box with Tab starts the check.
// 310299 is 31 February, so it is refused and replaced by the working date.
TEST_P(AgencyCardTest, EntryChecksOfTheDatesAndTheFiscalCode) {
  editCard({{"CODICE", "1"}, {"COGNOME", "ROSSI"}, {"ETA", 0}}, [&](agency::frmPerson1& card) {
    // An invalid date: message 222 and the working date.
    testsupport::focusAndType(card.MaskEdBox5, "310299");
    QTest::keyClick(card.MaskEdBox5, Qt::Key_Tab);
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(222)});
    EXPECT_EQ(card.MaskEdBox5->ClipText(), core::session().DataLogin);
    // A date of birth gives the age in calendar years.
    ui::Dialogs::clearShown();
    testsupport::focusAndType(card.MaskEdBox5, "311280");
    QTest::keyClick(card.MaskEdBox5, Qt::Key_Tab);
    settle();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    // The age is the difference of the years alone. A birthday on 31 December shows it: by full
    // years the age would be one less on every other day of the year.
    EXPECT_EQ(card.MaskEdBox6->ClipText().toInt(), QDate::currentDate().year() - 1980);
    // A wrong fiscal code: message 155, and it is kept.
    ui::Dialogs::clearShown();
    // Message 155 only warns: the code stays in the box and is stored as typed, unlike the invalid
    // date above.
    testsupport::focusAndType(card.MaskEdBox13, "RSSMRA80A01H501X");
    QTest::keyClick(card.MaskEdBox13, Qt::Key_Tab);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(155)});
  });
  EXPECT_EQ(stored(number, "COD_FISC").toString(), "RSSMRA80A01H501X");
  EXPECT_EQ(stored(number, "NATOIL").toString(), "311280");
  EXPECT_EQ(stored(number, "ETA").toInt(), QDate::currentDate().year() - 1980);
}

// RISOCCLIB is 0 with Option1, busy, and 1 with Option2, free. Both directions are saved and read
// back, the second on a card opened anew, which also shows that the stored choice is loaded.
TEST_P(AgencyCardTest, AvailabilityFreeGivesTheWorkingDateAndBusyEmptiesIt) {
  editCard({{"CODICE", "1"}, {"RISOCCLIB", 0}, {"RISOCCLIBDT", ""}}, [&](agency::frmPerson1& card) {
    EXPECT_TRUE(card.Option1->isChecked());
    QTest::mouseClick(card.Option2, Qt::LeftButton);
    EXPECT_EQ(card.MaskEdBox2->ClipText(), core::session().DataLogin);
  });
  EXPECT_EQ(stored(number, "RISOCCLIB").toInt(), 1);
  EXPECT_EQ(stored(number, "RISOCCLIBDT").toString(), core::session().DataLogin);
  // editCard left the register open, so it is looked up and not opened again; it holds just the
  // one resource.
  agency::frmPerson* w = qobject_cast<agency::frmPerson*>(core::formAperti().find("Cinquemil"));
  ASSERT_NE(w, nullptr);
  withCard(w, "Apri", [&](agency::frmPerson1& card) {
    EXPECT_TRUE(card.Option2->isChecked());
    // A card opened again is read-only again, so modify mode has to be switched on before Option1
    // can be clicked.
    QTest::mouseClick(card.Check2, Qt::LeftButton);
    QTest::mouseClick(card.Option1, Qt::LeftButton);
    click(card.Command1);
  });
  EXPECT_EQ(stored(number, "RISOCCLIB").toInt(), 0);
  EXPECT_EQ(stored(number, "RISOCCLIBDT").toString(), "");
}

TEST_P(AgencyCardTest, ThePhotoGoesToTheDesktopOpenerAsOneFile) {
  testsupport::StandIns standIns(testsupport::StandIns::OnPath::Only);
  ASSERT_TRUE(standIns.isValid());
  // Takes the place of the desktop's opener and records its calls with their arguments, so the
  // test starts no viewer.
  standIns.add("xdg-open");
  const core::Session& s = core::session();
  const QString folder = s.PathCondivisa + "DITTA" + s.PathDitta.right(4) + "IMMAGINI";
  ASSERT_TRUE(platform::fs::makePath(folder));
  const QString designed = folder + "\\foto rossi.png";
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(platform::fs::nativePath(designed)));
  // The missing photo comes first because the calls add up over both rounds: 0 after the first, 1
  // after the second. The other way round, the missing photo would find the earlier call counted.
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "with the photo" : "the photo's file gone");
    contratti->Execute("DELETE FROM tbAgPers");
    editCard({{"CODICE", "1"}, {"FOTO", present ? designed : designed + "x"}},
             [&](agency::frmPerson1& card) {
               EXPECT_EQ(card.Picture1->pixmap().isNull(), !present);
               QTest::mouseDClick(card.Picture1, Qt::LeftButton);
               settle();
             });
    if (present) {
      // The opener is a separate process and may run a little after the double click, so the call
      // is waited for before it is counted.
      const std::optional<QStringList> call = standIns.waitForCall("xdg-open", 1);
      ASSERT_TRUE(call.has_value());
      // One argument, the file as it is, blank and all.
      ASSERT_EQ(call->size(), 1);
      EXPECT_TRUE(call->first().endsWith("foto rossi.png")) << call->first().toStdString();
    }
    EXPECT_EQ(standIns.callCount("xdg-open"), present ? 1 : 0);
    closeWindow(core::formAperti().find("Cinquemil"));
  }
}

// 150 is cut to 100 while slot 9 is empty. With a caption in slot 9 the field has the agency's own
// meaning, here hours, and 150 must stay.
TEST_P(AgencyCardTest, PartTimeAbove100IsStoredAs100UnlessTheFieldIsCustomised) {
  for (bool customised : {false, true}) {
    SCOPED_TRACE(customised ? "slot 9 set" : "slot 9 empty");
    core::session().CampiAg = {};
    if (customised) core::session().CampiAg[9] = "Part-time h";
    contratti->Execute("DELETE FROM tbAgPers");
    editCard({{"CODICE", "1"}}, [&](agency::frmPerson1& card) {
      testsupport::whenModalShown<agency::frmPersVAR>([&](agency::frmPersVAR& d) {
        settle();  // the dialog's activation
        EXPECT_EQ(d.windowTitle(), core::DizionMsg(1380));
        EXPECT_TRUE(d.MaskEdBox2->isVisible());
        EXPECT_TRUE(d.MaskEdBox22->isVisible());
        // Ticking the box moves the focus to the percentage, so the keys can go straight there;
        // the tick itself is stored as PT = 1.
        QTest::mouseClick(d.Check4, Qt::LeftButton);
        EXPECT_EQ(d.focusWidget(), d.MaskEdBox40);
        QTest::keyClicks(d.MaskEdBox40, "150");
        QTest::keyClick(d.MaskEdBox40, Qt::Key_Tab);
        // cancel() closes the dialog without losing the entries: they are stored afterwards, when
        // editCard saves the card.
        d.cancel();
      });
      click(card.detailTool("Varie"));
      settle();
    });
    EXPECT_EQ(stored(number, "PT").toInt(), 1);
    EXPECT_EQ(stored(number, "PT1").toString().trimmed(), customised ? "150" : "100");
    closeWindow(core::formAperti().find("Cinquemil"));
  }
  core::session().CampiAg = {};
}

// Day 32 is refused like any invalid date, and the working date takes the place of the expiry
// stored before. The permit is typed in small letters and stored in capitals. Both values reach
// the record with the card's save, although the dialog is closed by cancel().
TEST_P(AgencyCardTest, ThePermitDialogChecksItsDatesAndANewResourceHasNoExpiry) {
  editCard({{"CODICE", "1"}, {"SCADPERMSOGG", "010130"}}, [&](agency::frmPerson1& card) {
    testsupport::whenModalShown<agency::frmPersCT>([&](agency::frmPersCT& d) {
      settle();  // the dialog's activation
      EXPECT_EQ(d.windowTitle(), core::DizionMsg(1422));
      auto* expiry = d.findChild<ui::MaskEdBox*>("MaskEdBox32");
      auto* permit = d.findChild<ui::MaskEdBox*>("MaskEdBox30");
      ASSERT_TRUE(expiry && permit);
      testsupport::focusAndType(permit, "ab12");
      testsupport::focusAndType(expiry, "320125");
      QTest::keyClick(expiry, Qt::Key_Tab);
      settle();
      EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(222)});
      EXPECT_EQ(expiry->ClipText(), core::session().DataLogin);
      d.cancel();
    });
    click(card.detailTool("Contratto Sogg."));
    settle();
  });
  EXPECT_EQ(stored(number, "PERMSOGG").toString(), "AB12");
  EXPECT_EQ(stored(number, "SCADPERMSOGG").toString(), core::session().DataLogin);
}

ZUMEL_BOTH_BACKENDS(AgencyCardTest);

}  // namespace
