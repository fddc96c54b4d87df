/*
 * Loads the engine with dlopen and owns the handle until the destructor closes it. Function
 * pointers from Find must not be used after their EngineLibrary is gone.
 */
#include "engine/engine_library.h"

#include <dlfcn.h>

#include "core/app_folders.h"

namespace vela {

std::string EngineLibraryPath(const std::string& appFolder) {
  std::string path = appFolder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + kEngineLibraryName;
}

Result<EngineLibrary> EngineLibrary::Open(const std::string& appFolder) {
  // A path with a "/" is opened as given: no other folder is searched.
  const std::string path = EngineLibraryPath(appFolder.empty() ? "./" : appFolder);
  // RTLD_NOW resolves the library's undefined symbols here, so a missing one fails in Open and not
  // during a conversion.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    return Result<EngineLibrary>::Error("Cannot load the conversion engine: " + std::string(reason ? reason : path));
  }
  return EngineLibrary(handle);
}

EngineLibrary::~EngineLibrary() {
  // A moved-from object holds null and leaves the handle to its new owner.
  if (handle_) dlclose(handle_);
}

void* EngineLibrary::FindSymbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace vela
