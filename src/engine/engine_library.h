#pragma once
// The engine library, loaded from the application folder only (never from a search path).

#include <string>

#include "core/result.h"

namespace vela {

// "<appFolder>/libVelaMMConvert.so"; the folder may end with "/" or not.
std::string EngineLibraryPath(const std::string& appFolder);

class EngineLibrary {
 public:
  static Result<EngineLibrary> Open(const std::string& appFolder);
  EngineLibrary(EngineLibrary&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  EngineLibrary& operator=(EngineLibrary&&) = delete;
  EngineLibrary(const EngineLibrary&) = delete;
  ~EngineLibrary();

  // The export of that name as a function pointer, or null when the library lacks it.
  template <typename Function>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(FindSymbol(name));
  }

 private:
  explicit EngineLibrary(void* handle) : handle_(handle) {}
  void* FindSymbol(const char* name) const;
  void* handle_;
};

}  // namespace vela
