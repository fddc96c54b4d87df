#pragma once
// The one mutex and condition variable that all threads of a job wait on.

#include <condition_variable>
#include <mutex>

namespace vela::engine {

struct JobSignal {
  std::mutex mutex;
  std::condition_variable changed;
};

}  // namespace vela::engine
