#pragma once
// Waiting in tests while the event loop runs.

#include <QElapsedTimer>
#include <QTest>
#include <functional>

namespace vela::test {

// Runs the event loop until `done` holds or `timeoutMs` passed; whether it held.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QTest::qWait(5);
  }
  return true;
}

}  // namespace vela::test
