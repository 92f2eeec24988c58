#pragma once
// Bounds of the waits for what a child process does. A test waits for the event itself (a
// stand-in's call, a line, a mark, the child's end); the bound only stops a test whose event
// never comes, so it is far above what the event takes on a machine that runs many tests at
// once, perhaps under the sanitizers, and below CTest's time-out of 300 s. Nothing is measured
// by them.

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace testsupport {

// A short program started by the step under test (a stand-in, a program the system opens, a
// converter or decoder of the machine).
inline constexpr int kChildWaitMs = 60000;
// A child run of the test binary itself, or of the program, that does real work (creating an
// installation, filling and saving a workbook).
inline constexpr int kChildRunWaitMs = 240000;

// Runs the event loop until `done` holds or `boundMs` have passed; whether it holds.
template <typename Done>
bool runEventsUntil(Done done, int boundMs = kChildRunWaitMs) {
  QDeadlineTimer bound(boundMs);
  while (!done() && !bound.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

}  // namespace testsupport
