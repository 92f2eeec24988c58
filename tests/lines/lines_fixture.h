#pragma once
// The selection window's tests: the launchers' articles and documents (seeka_fixture.h), the
// test document windows of tests/support/selection_hosts.h, and every subsystem registered
// as in the program, so that the window and the windows it opens are the program's.

#include <QApplication>
#include <QTimer>
#include <functional>

#include "lines/frmSeekA.h"
#include "pickers/seeka.h"
#include "shell/modules.h"
#include "tests/pickers/seeka_fixture.h"
#include "tests/support/selection_hosts.h"

namespace linestest {

class LinesFixture : public seekatest::SeekAFixture {
 protected:
  void SetUp() override {
    SeekAFixture::SetUp();
    if (IsSkipped()) return;
    shell::registerModules();
    clienti = inst->open(clientiPath());
    for (const char* t : {"tbUltVend", "tbVarianti", "tbVarianti1", "tbCodAlt", "tbArtForn"})
      platform::db::schema::ensureTable(*articoli, QLatin1String(t));
  }
  void TearDown() override {
    hosts.clear();
    clienti.reset();
    SeekAFixture::TearDown();
  }

  // Opens the window through SeekA for `caller` with `code`: `look` runs on the shown window,
  // which is cancelled afterwards unless `look` ended it.
  void playSeekA(QWidget* caller, const QString& code,
                 const std::function<void(lines::frmSeekA&)>& look,
                 const pickers::SeekACondition& list = {}) {
    bool shown = false;
    seekatest::whenSelectionShown([&](pickers::SelectionWindow& w) {
      shown = true;
      auto* real = dynamic_cast<lines::frmSeekA*>(&w);
      ASSERT_NE(real, nullptr) << "the launcher opened another window";
      look(*real);
      if (w.isVisible()) w.cancel();
    });
    pickers::SeekA(caller, code, code, list);
    EXPECT_TRUE(shown) << "no selection window shown";
  }

  // Runs `look` on the window opened for `code` by the test document `host`, which goes
  // afterwards.
  void onDocument(std::unique_ptr<testsupport::SelectionHost> host, const char* code,
                  const std::function<void(lines::frmSeekA&)>& look) {
    testsupport::SelectionHost& doc = keep(std::move(host));
    playSeekA(&doc, code, look);
    hosts.clear();
  }

  // Keeps a test document window open for the test.
  testsupport::SelectionHost& keep(std::unique_ptr<testsupport::SelectionHost> host) {
    hosts.push_back(std::move(host));
    return *hosts.back();
  }

  platform::db::Connection::Ptr clienti;
  std::vector<std::unique_ptr<testsupport::SelectionHost>> hosts;
};

// Runs `act` on the modal window of type T shown next (nested in the selection window's show).
template <class T>
void whenNextModal(std::function<void(T&)> act, int passes = 20) {
  QTimer::singleShot(0, [act, passes] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!w) {
      if (passes > 0)
        whenNextModal<T>(act, passes - 1);
      else
        ADD_FAILURE() << "no modal window shown";
      return;
    }
    act(*w);
  });
}

}  // namespace linestest
