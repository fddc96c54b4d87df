#pragma once
// Ctrl+C and SIGTERM ask the run to stop instead of killing the program, so that the file in
// hand and the run's working files are cleaned up before it exits. Both programs use it.

#include <functional>

#include <QObject>
#include <QTimer>

namespace vela {

class StopSignals {
 public:
  // From here on SIGINT and SIGTERM are caught; `onSignal` runs on the event loop after one came.
  explicit StopSignals(std::function<void()> onSignal);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that came first, 0 while none has.
  int Received() const;
  // The exit status of a program ended by that signal: 128 + its number.
  int ExitStatus() const { return 128 + Received(); }

 private:
  std::function<void()> onSignal_;
  bool told_ = false;
  QTimer poll_;
};

}  // namespace vela
