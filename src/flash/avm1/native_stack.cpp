#include "flash/avm1/native_stack.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>

namespace vela::avm1 {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer makes every frame several times larger.
constexpr std::uintptr_t kReserve = 2u << 20;
constexpr std::size_t kCallBytes = 32u << 10;
#elif !defined(__OPTIMIZE__)
constexpr std::uintptr_t kReserve = 1u << 20;
constexpr std::size_t kCallBytes = 16u << 10;
#else
// A script call nests about 2 KiB of frames in an optimised build; twice that leaves room.
constexpr std::uintptr_t kReserve = 512u << 10;
constexpr std::size_t kCallBytes = 4u << 10;
#endif

// The lowest address of this thread's stack, read once per thread; 0 when unknown.
std::uintptr_t StackFloor() {
  thread_local const std::uintptr_t floor = [] {
    std::uintptr_t low = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      void* address = nullptr;
      std::size_t size = 0;
      if (pthread_attr_getstack(&attributes, &address, &size) == 0) low = reinterpret_cast<std::uintptr_t>(address);
      pthread_attr_destroy(&attributes);
    }
    return low;
  }();
  return floor;
}

// Bytes of this thread's stack below the caller; none known counts as plenty.
std::size_t StackLeft() {
  const std::uintptr_t floor = StackFloor();
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (floor == 0) return SIZE_MAX;
  return here > floor ? here - floor : 0;
}

}  // namespace

bool NativeStackIsLow() { return StackLeft() < kReserve; }

std::size_t StackForCalls(int calls) { return static_cast<std::size_t>(calls) * kCallBytes + kReserve; }

// A thread that runs one body at a time, handed over under the mutex.
struct DeepStack::Worker {
  std::mutex mutex;
  std::condition_variable changed;
  const std::function<void()>* body = nullptr;
  std::exception_ptr error;
  bool quit = false;
  pthread_t thread{};

  static void* Main(void* self) {
    static_cast<Worker*>(self)->Loop();
    return nullptr;
  }
  void Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return quit || body != nullptr; });
      if (body == nullptr) return;
      lock.unlock();
      std::exception_ptr thrown;
      try {
        (*body)();
      } catch (...) {
        thrown = std::current_exception();
      }
      lock.lock();
      error = thrown;
      body = nullptr;
      changed.notify_all();
    }
  }
  bool Start(std::size_t stackBytes) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                         pthread_create(&thread, &attributes, &Worker::Main, this) == 0;
    pthread_attr_destroy(&attributes);
    return started;
  }
  void Run(const std::function<void()>& job) {
    std::unique_lock lock(mutex);
    body = &job;
    changed.notify_all();
    changed.wait(lock, [&] { return body == nullptr; });
    if (error) std::rethrow_exception(std::exchange(error, nullptr));
  }
};

DeepStack::DeepStack(int calls) : needed_(StackForCalls(calls)) {}

DeepStack::~DeepStack() {
  if (worker_ == nullptr) return;
  {
    const std::lock_guard lock(worker_->mutex);
    worker_->quit = true;
    worker_->changed.notify_all();
  }
  pthread_join(worker_->thread, nullptr);
}

bool DeepStack::HasRoom() const {
  // On the worker itself the stack is the deep one already.
  return StackLeft() >= needed_ || (worker_ != nullptr && pthread_equal(pthread_self(), worker_->thread));
}

void DeepStack::RunDeep(const std::function<void()>& body) {
  if (worker_ == nullptr) {
    auto worker = std::make_unique<Worker>();
    // Twice what the calls need, so that what runs around them has room too.
    if (!worker->Start(2 * needed_)) {
      body();  // the guard still stops scripts before the stack ends
      return;
    }
    worker_ = std::move(worker);
  }
  worker_->Run(body);
}

}  // namespace vela::avm1
