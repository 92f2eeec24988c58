#pragma once
// The article selection window for the tests: the designed surface of
// pickers::SelectionWindow with the behaviour a launcher relies on and a record of what the
// window was asked to do. registerTestSelectionWindow() makes it the window that the
// launchers create (core::registerForm "frmSeekA"); the record outlives the window, which
// its launcher discards.
//
//   testsupport::registerTestSelectionWindow();
//   testsupport::whenModalShown<pickers::SelectionWindow>([](pickers::SelectionWindow& w) {
//     EXPECT_EQ(w.vrf8->text(), "3");
//     w.confirm();
//   });
//   pickers::SeekA(&order, "6", "6");
//   EXPECT_EQ(testsupport::selectionRecord().delivered, QStringList({"A1"}));

#include <QStringList>
#include <memory>

#include "core/windows/forms.h"
#include "pickers/selectionwindow.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"

namespace testsupport {

// What the test windows were asked to do since the last reset.
struct SelectionRecord {
  int gotFocus = 0;  // MaskEdBox1_GotFocus
  int lostFocus = 0;
  int calcTot = 0;
  QStringList delivered;  // CODICE of each article written into a caller ("key:code")
  int created = 0;        // windows created
  int destroyed = 0;
};

inline SelectionRecord& selectionRecord() {
  static SelectionRecord record;
  return record;
}

class TestSelectionWindow : public pickers::SelectionWindow {
 public:
  explicit TestSelectionWindow(QWidget* parent = nullptr) : pickers::SelectionWindow(parent) {
    ++selectionRecord().created;
  }
  ~TestSelectionWindow() override { ++selectionRecord().destroyed; }

  void MaskEdBox1_GotFocus() override { ++selectionRecord().gotFocus; }
  void MaskEdBox1_LostFocus() override { ++selectionRecord().lostFocus; }
  void CalcTot() override { ++selectionRecord().calcTot; }

 protected:
  // The article becomes a "line" of the caller: the record notes it; the caller window must
  // be open under its key.
  void deliver(const pickers::PickTarget& target) override {
    target.window();
    selectionRecord().delivered
        << target.key() + QLatin1Char(':') +
               DatSeekA->recordset()->field(QStringLiteral("CODICE")).toString().trimmed();
  }
};

inline void registerTestSelectionWindow() {
  selectionRecord() = SelectionRecord{};
  core::registerForm(QStringLiteral("frmSeekA"),
                     [](QWidget* parent) { return new TestSelectionWindow(parent); });
}

}  // namespace testsupport
