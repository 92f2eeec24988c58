#pragma once
// The timesheet windows on a new installation of either backend, opened as a user opens them:
// from the main toolbar's agency band (view only) or from a resource card, in read or modify
// mode, of a resource the card wrote.

#include <QTest>
#include <QTimer>

#include "agency/frmPersFL.h"
#include "agency/frmPersFL1.h"
#include "agency/frmPerson1.h"
#include "pickers/frmSeekCF.h"
#include "platform/ui/maskedbox.h"
#include "tests/agency/agency_fixture.h"

namespace testsupport {

class TimesheetTest : public AgencyTest {
 protected:
  // The tool `name` of the main toolbar's band "Agenzia".
  platform::ui::Tool* agencyTool(const char* name) {
    return main->ActiveBarPrc->tool(QStringLiteral("Agenzia"), QLatin1String(name));
  }
  // The card of resource `number` (in modify mode with `modify`) while `act` runs on it.
  void TearDown() override {
    clienti.reset();
    AgencyTest::TearDown();
  }
  void onCard(qlonglong number, bool modify, const std::function<void(agency::frmPerson1&)>& act) {
    agency::frmPerson* w = openRegister();
    ASSERT_NE(w, nullptr);
    platform::ui::Dialogs::clearShown();
    moveTo(w, number);
    withCard(w, "Apri", [&](agency::frmPerson1& card) {
      if (modify) {
        QTest::mouseClick(card.Check2, Qt::LeftButton);
        ASSERT_TRUE(card.editable());
      }
      act(card);
      if (modify) {
        QTest::mouseClick(card.Check2, Qt::LeftButton);
        settle();
      }
    });
    closeWindow(w);
  }
  // The year's table of `base` for the working year: "tbAgMovv26".
  static QString yearTable(const char* base) {
    return QLatin1String(base) + core::session().AnnoSuff;
  }
  QVariant value(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = contratti->exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
  }

  // The openers yield to the user interface before they show their window.
  static constexpr int kPasses = 50;

  // A customer as the customers' card writes it; its CODICE.
  qlonglong addCustomer(const QString& name) {
    if (!clienti) clienti = started.inst->open(core::session().PathDitta + "CLIENTI.mdf");
    auto rs = platform::db::Recordset::create();
    rs->Open("SELECT * FROM tbClienti WHERE 1 = 0", clienti, platform::db::adOpenKeyset,
             platform::db::adLockOptimistic);
    rs->AddNew();
    rs->field("NOMINATIVO") = name;
    rs->Update();
    return rs->field("CODICE").Value().toLongLong();
  }
  // Every weekday of the year's conditions 08.00-12.00 and 13.00-17.00 (8.03 hours), with
  // these pay values.
  void fullWeek() {
    QStringList set;
    for (int d = 1; d <= 7; ++d)
      set << QString(
                 "ENTRATA1%1 = '08.00', USCITA1%1 = '12.00', ENTRATA2%1 = '13.00', "
                 "USCITA2%1 = '17.00'")
                 .arg(d);
    contratti->Execute("UPDATE " + yearTable("tbAgMovCnd") + " SET " + set.join(", ") +
                       ", RETRIBORASTD = 9.5, CONTRIB2 = 1.25, CONTRATTO = 1");
  }

  // The timesheet opened from the card of `number` while `act` runs on it.
  void onSheet(qlonglong number, bool modify, const std::function<void(agency::frmPersFL&)>& act) {
    onCard(number, modify, [&](agency::frmPerson1& card) {
      bool shown = false;
      testsupport::whenModalShown<agency::frmPersFL>(
          [&](agency::frmPersFL& sheet) {
            settle();
            shown = true;
            platform::ui::Dialogs::clearShown();
            act(sheet);
            if (sheet.isVisible()) sheet.cancel();
          },
          kPasses);
      click(card.recordTool("Work"));
      settle();
      EXPECT_TRUE(shown);
    });
  }
  // Chooses the customer `code` with the tool "Azienda" and the customer picker.
  static void chooseCompany(agency::frmPersFL& sheet, qlonglong code) {
    pickWhenShown(code, 200);
    click(sheet.tool("Azienda"));
    settle();
  }
  static void pickWhenShown(qlonglong code, int passes) {
    QTimer::singleShot(0, [code, passes] {
      auto* w = qobject_cast<pickers::frmSeekCF*>(QApplication::activeModalWidget());
      if (!w) {
        if (passes > 0)
          pickWhenShown(code, passes - 1);
        else
          ADD_FAILURE() << "no customer picker shown";
        return;
      }
      platform::db::RecordsetPtr rs = w->DatSeekCF->recordset();
      rs->Find("CODICE = " + QString::number(code), 0, platform::db::adSearchForward,
               platform::db::adBookmarkFirst);
      EXPECT_FALSE(rs->eof()) << "no customer " << code;
      QTest::keyClick(w->MaskEdBox2, Qt::Key_F2);
    });
  }
  // "Nuovo" with the day detail that opens after it played by `detail` (then closed); without
  // a detail, "Nuovo" is expected to refuse and open nothing.
  static void newDay(agency::frmPersFL& sheet,
                     const std::function<void(agency::frmPersFL1&)>& detail = nullptr) {
    if (detail)
      testsupport::whenModalShown<agency::frmPersFL1>(
          [detail](agency::frmPersFL1& d) {
            settle();
            detail(d);
            if (d.isVisible()) d.cancel();
          },
          kPasses);
    click(sheet.tool("Nuovo"));
    settle();
  }
  static int shownRows(agency::frmPersFL& sheet) {
    platform::db::RecordsetPtr rs = sheet.DatFLL->recordset();
    return rs ? int(rs->RecordCount()) : -1;
  }

  platform::db::ConnectionPtr clienti;
};

}  // namespace testsupport
