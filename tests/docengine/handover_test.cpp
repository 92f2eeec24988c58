// A record handed to the open windows of a kind: real windows in the open-forms registry,
// each telling what it was asked to do, for every kind of target; windows of other names and
// windows that take no records passed over; a target on its card stopping the walk; a
// missing job-order window reported through the refresh flag.

#include "docengine/handover.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "platform/db/recordset.h"

namespace {

using platform::db::Recordset;

// A window that takes handed-over records and writes down every request.
class HandOverTestWindow : public QWidget, public docengine::HandOverWindow {
 public:
  // The object name carries the form name, such as "frmCtFV", and need not be unique: one case
  // opens two windows of the same name.
  HandOverTestWindow(const QString& name, int tab) : tab1(tab) { setObjectName(name); }
  // A control name other than "SSTab1" reads the second tab value.
  int tab(const QString& control) const override { return control == "SSTab1" ? tab1 : tab2; }
  // The new tab is stored as well as logged, so a later tab() call sees the move. In
  // RefreshGoesBackToTheListFirst the window starts on tab 1, is sent to 0 and then back to 1 for
  // the card.
  void setTab(const QString& control, int t) override {
    (control == "SSTab1" ? tab1 : tab2) = t;
    log << QString("tab %1 %2").arg(control).arg(t);
  }
  void setTabCaption(const QString& control, int t, const QString& caption) override {
    log << QString("caption %1 %2 %3").arg(control).arg(t).arg(caption);
  }
  void setText(const QString& box, const QString& text) override {
    log << QString("text %1 %2").arg(box, text);
  }
  void focusText(const QString& box, int length) override {
    log << QString("focus %1 %2").arg(box).arg(length);
  }
  void setCheck(const QString& box, int value, const QString& tag) override {
    // The tag is written only when there is one: "check Check2 1" without it, "check Check17 1 tag
    // 1" with it.
    log << QString("check %1 %2%3")
               .arg(box)
               .arg(value)
               .arg(tag.isEmpty() ? QString() : QString(" tag " + tag));
  }
  void setComboIndex(const QString& combo, int index) override {
    log << QString("combo %1 %2").arg(combo).arg(index);
  }
  void requeryDocuments() override { log << "requery"; }
  void modd(bool on) override { log << QString("modd %1").arg(on ? 1 : 0); }
  void setCustomer(const QVariant& code) override { log << "customer " + code.toString(); }
  void bringToFront() override { log << "front"; }

  int tab1 = 0;
  // Starts away from 0, the tab that ProductionInput expects to be requested on SSTab2.
  int tab2 = 3;
  // Requests in the order they arrived; the test compares the whole list, so an extra, missing or
  // reordered request fails the case.
  QStringList log;
};

struct HandOverWindowSpec {
  const char* name;
  int tab;
  // When false, a plain QWidget with the same name is opened. It has no log, so it gets no entry
  // in HandOverCase::logs.
  bool takesRecords;
};

// One call of VrfFormDoc: the windows open beforehand, its arguments, and the expected return
// value, refresh flag and logs.
struct HandOverCase {
  const char* name;
  std::vector<HandOverWindowSpec> windows;
  int kind;
  bool refresh;
  int result;
  bool refreshAfter;
  std::vector<QStringList> logs;  // one per window that takes records
};

// The requests that end a hand-over to the card, in order. The caption contains the CapScheda text
// that the test puts in the session.
const QStringList kCard{"caption SSTab1 1 Scheda...", "tab SSTab1 1", "check Check2 1"};

TEST(HandOver, RecordGoesToTheOpenWindowsOfItsKind) {
  // Both session values come back in the expected logs: "Scheda" in the card caption, "150325" in
  // MaskEdBox1 of ProductionInput.
  core::session().CapScheda = "Scheda";
  core::session().DataLogin = "150325";
  auto record = Recordset::create();
  for (const char* f : {"NUMERO", "NOMIN_CF", "CODICE_CF", "CODICE_JO", "NUMERO_DOC"})
    record->appendField(f);
  record->Open();
  record->AddNew();
  // Each field gets a different value, so a log line shows which field reached the box: 125 is
  // NUMERO, while 31 is NUMERO_DOC.
  record->field("NUMERO") = 125;
  record->field("NOMIN_CF") = "Rossi";
  record->field("CODICE_CF") = 7;
  record->field("CODICE_JO") = "JO-4";
  record->field("NUMERO_DOC") = 31;
  record->Update();

  // Windows are listed in opening order. In TargetOnAnotherTabStops the first window takes 125,
  // the result is 0 and the second log stays empty. JobOrderCustomer opens three windows but has
  // two logs, since the plain frmComm has none.
  const std::vector<HandOverCase> cases = {
      {"InvoiceNumberAndCard",
       {{"frmCtFV", 0, true}},
       10,
       false,
       -1,
       false,
       {QStringList{"text MaskEdBox10 125"} + kCard}},
      {"RefreshGoesBackToTheListFirst",
       {{"frmCtFV", 1, true}},
       16,
       true,
       -1,
       true,
       {QStringList{"tab SSTab1 0", "requery", "text MaskEdBox10 125"} + kCard}},
      {"TwoInvoiceWindowsBothTakeIt",
       {{"frmCtFV", 0, true}, {"frmCtFV", 0, true}},
       10,
       false,
       -1,
       false,
       {QStringList{"text MaskEdBox10 125"} + kCard, QStringList{"text MaskEdBox10 125"} + kCard}},
      {"TargetOnAnotherTabStops",
       {{"frmPrdMov", 2, true}, {"frmPrdMov", 0, true}},
       12,
       false,
       0,
       false,
       {{"text MaskEdBox22 125"}, {}}},
      {"JobOrderCustomer",
       {{"frmCtFV", 0, true}, {"frmComm", 0, false}, {"frmComm", 0, true}},
       3000,
       true,
       -1,
       true,
       {{}, {"requery", "text MaskEdBox11 Rossi", "front", "customer 7"}}},
      {"JobOrderCode",
       {{"frmComm", 0, true}},
       3800,
       false,
       -1,
       false,
       {{"text MaskEdBox19 JO-4", "front"}}},
      {"NoJobOrderWindowClearsRefresh", {{"frmCtFV", 0, true}}, 3001, true, -1, false, {{}}},
      {"ProductionInput",
       {{"frmInpP", 0, true}},
       2000,
       true,
       -1,
       true,
       {{"tab SSTab2 0", "combo Combo1 0", "modd 1", "modd 0", "check Check13 1",
         "text MaskEdBoxOC1 31", "text MaskEdBoxOC2 31", "check Check17 1 tag 1",
         "text MaskEdBox1 150325", "focus MaskEdBox1 8", "front"}}},
      {"CashReceiptKeepsItsTab", {{"frmCtScF", 0, true}}, 60, false, -1, false, {{}}},
      {"CashReceiptRefreshShowsItsList",
       {{"frmCtScF", 0, true}},
       60,
       true,
       0,
       true,
       {{"tab SSTab1 1", "requery"}}},
      {"TicketsComeToTheFront", {{"frmTickets", 0, true}}, 800, false, -1, false, {{"front"}}},
      {"KindWithoutWindow", {{"frmCtFV", 0, true}}, 55, true, -1, true, {{}}},
  };
  for (const HandOverCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The registry outlives each pass, while the windows are destroyed at its end, so it is
    // emptied before new ones are added.
    core::formAperti().clear();
    std::vector<std::unique_ptr<QWidget>> windows;
    // Borrowed pointers, valid as long as the windows vector owns the widgets; their order matches
    // c.logs.
    std::vector<HandOverTestWindow*> takers;
    for (const HandOverWindowSpec& w : c.windows) {
      if (w.takesRecords) {
        auto t = std::make_unique<HandOverTestWindow>(w.name, w.tab);
        takers.push_back(t.get());
        windows.push_back(std::move(t));
      } else {
        windows.push_back(std::make_unique<QWidget>());
        windows.back()->setObjectName(w.name);
      }
      core::formAperti().Add(windows.back().get(), QString());
    }
    // A copy, because VrfFormDoc takes the flag by reference and may change it, as
    // NoJobOrderWindowClearsRefresh expects.
    bool refresh = c.refresh;
    EXPECT_EQ(docengine::VrfFormDoc(c.kind, refresh, *record), c.result);
    EXPECT_EQ(refresh, c.refreshAfter);
    // This must stop the test on a mismatch, because the loop below uses the same index for both
    // vectors.
    ASSERT_EQ(takers.size(), c.logs.size());
    for (size_t i = 0; i < takers.size(); ++i)
      EXPECT_EQ(takers[i]->log, c.logs[i])
          << "window " << i << ": " << takers[i]->log.join(" | ").toStdString();
  }
  // Drops the last case's entries, whose windows are already destroyed, before another test in
  // this process uses the registry.
  core::formAperti().clear();
}

}  // namespace
