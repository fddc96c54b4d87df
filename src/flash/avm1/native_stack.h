#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace vela::avm1 {

// True when this thread's stack is close to its end. Scripts nest the interpreter natively (calls,
// try blocks), and a frame of it is large, so the call count alone cannot keep the stack safe.
bool NativeStackIsLow();

// Bytes of stack `calls` nested script calls need, the reserve NativeStackIsLow keeps included.
std::size_t StackForCalls(int calls);

// Runs the player's scripts on a stack deep enough for the calls its limits allow: in place when
// the calling thread has that much left, else on a thread of its own whose stack does (the caller
// waits, so one thread at a time touches the runtime). What the body throws is thrown here.
class DeepStack {
 public:
  explicit DeepStack(int calls);
  ~DeepStack();
  DeepStack(const DeepStack&) = delete;
  DeepStack& operator=(const DeepStack&) = delete;

  template <typename Body>
  void Run(Body&& body) {
    if (HasRoom()) {
      body();
    } else {
      RunDeep(std::function<void()>(std::ref(body)));
    }
  }

 private:
  struct Worker;
  bool HasRoom() const;
  void RunDeep(const std::function<void()>& body);
  std::size_t needed_;
  std::unique_ptr<Worker> worker_;  // started the first time a caller's stack is too short
};

}  // namespace vela::avm1
