#include "flash/avm1/native_stack.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace vela::avm1 {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer makes every frame several times larger.
constexpr std::uintptr_t kReserve = 2u << 20;
#else
constexpr std::uintptr_t kReserve = 512u << 10;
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

}  // namespace

bool NativeStackIsLow() {
  const std::uintptr_t floor = StackFloor();
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return floor != 0 && here < floor + kReserve;
}

}  // namespace vela::avm1
