/*
 * Makes, fills and removes the folder a test works in.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vela::test {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "vela-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so afterwards the pattern holds the real folder name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  // Read-only entries made by a test must not keep the folder alive.
  for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    // Done before the iterator moves on, since entering a subfolder needs its owner rights.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  // The walk covers only what is inside, so the folder itself comes separately. Error codes keep
  // the destructor from throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(path_, error);
}

void WriteFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// A file that can't be opened reads as empty text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string AppFolder() {
  const char* folder = std::getenv("VELA_APP_DIR");
  return folder != nullptr ? std::string(folder) + "/" : std::string("./");
}

}  // namespace vela::test
