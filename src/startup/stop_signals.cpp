#include "startup/stop_signals.h"

#include <csignal>

namespace vela {
namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void Catch(int signal) {
  if (received == 0) received = signal;
}

// A signal handler may only set a flag; the event loop looks at it this often.
constexpr int kPollMs = 100;

}  // namespace

StopSignals::StopSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  received = 0;
  struct sigaction action = {};
  action.sa_handler = Catch;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  poll_.setInterval(kPollMs);
  QObject::connect(&poll_, &QTimer::timeout, [this] {
    if (told_ || received == 0) return;
    told_ = true;
    onSignal_();
  });
  poll_.start();
}

StopSignals::~StopSignals() {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

int StopSignals::Received() const { return received; }

}  // namespace vela
