#pragma once
// Stand-ins for the desktop's programs (xdg-open, xdg-email, soffice, wmctrl ...): scripts in
// a folder of their own, put on PATH for as long as the object lives, each recording the
// arguments of every call. The program under test starts them as child processes, often
// detached, so a call is recorded some time after the step that made it: a test waits for it,
// bounded, with waitForCall or nextCall, never reads it right after the step.
//
// Each call is written to a temporary file that is then linked under the call's number
// (<folder>/<name>.calls/call-N), so a reader never sees half a call and two calls at once
// never take the same number.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <optional>

#include "tests/support/waits.h"

namespace testsupport {

class StandIns {
 public:
  // Where the stand-ins' folder goes on PATH: before the rest, or alone, so that no program of
  // the machine is found.
  enum class OnPath { First, Only };
  explicit StandIns(OnPath onPath = OnPath::First);
  // Gives PATH back as it was.
  ~StandIns();
  StandIns(const StandIns&) = delete;
  StandIns& operator=(const StandIns&) = delete;

  bool isValid() const { return folder_.isValid(); }
  QString folder() const { return folder_.path(); }
  // Puts the folder on PATH again, first or alone.
  void setOnPath(OnPath onPath);

  // Writes the stand-in `name` and gives its path: it records its call, then runs the shell
  // commands `then` (its arguments still in "$@"), which may answer on an output or with an
  // exit code. A stand-in written again keeps the calls recorded so far.
  QString add(const QString& name, const QByteArray& then = QByteArray()) const;

  // The calls of `name` recorded so far.
  int callCount(const QString& name) const;
  // The arguments of call `n` (from 1) of `name` once it is recorded; nullopt when it was not
  // within `timeoutMs` (0: when it is not recorded now). The event loop runs meanwhile.
  std::optional<QStringList> waitForCall(const QString& name, int n,
                                         int timeoutMs = kChildWaitMs) const;
  // The first call of `name` that nextCall has not given yet (waiting as waitForCall does);
  // nullopt when it did not come.
  std::optional<QStringList> nextCall(const QString& name, int timeoutMs = kChildWaitMs);
  // Calls of `name` recorded that nextCall has not given yet.
  int untaken(const QString& name) const;

 private:
  QString callsFolder(const QString& name) const;

  QTemporaryDir folder_;
  QByteArray path_;
  QByteArray ln_, rm_;
  std::map<QString, int> taken_;
};

}  // namespace testsupport
