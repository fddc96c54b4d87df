#include "driver/run_scratch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "core/number_text.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

constexpr const char* kPrefix = "vela-run-";
constexpr const char* kOwnerFile = "owner";

// When the process started, in clock ticks after boot: with the pid it names one process, even
// after its pid has been given to another.
std::optional<std::int64_t> StartTimeOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // The command name in parentheses may hold blanks and parentheses itself.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // After the name: state is field 3, the start time field 22.
  for (int number = 3; number <= 22; ++number) {
    if (!(fields >> field)) return std::nullopt;
  }
  return ParseInt64(field);
}

bool ProcessExists(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The pid in a folder name "vela-run-<pid>-XXXXXX"; none for any other name.
std::optional<pid_t> OwnerInName(const std::string& name) {
  if (name.rfind(kPrefix, 0) != 0) return std::nullopt;
  const std::string rest = name.substr(std::strlen(kPrefix));
  const auto dash = rest.find('-');
  if (dash == std::string::npos || dash == 0) return std::nullopt;
  const auto pid = ParseInt32(rest.substr(0, dash));
  if (!pid || *pid <= 0) return std::nullopt;
  return static_cast<pid_t>(*pid);
}

// Whether the run that made `folder` may still be using it. `pid` is the owner the name gives.
bool OwnerMayLive(const std::string& folder, pid_t pid) {
  FileDescriptor record(::open((folder + kOwnerFile).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!record.valid()) {
    // Made a moment ago and not yet recorded, or killed before it was: the pid decides.
    return ProcessExists(pid);
  }
  if (::flock(record.get(), LOCK_EX | LOCK_NB) != 0) return true;  // the owner holds it
  char text[64] = {};
  const ssize_t read = ::read(record.get(), text, sizeof text - 1);
  std::istringstream fields(std::string(text, read > 0 ? static_cast<std::size_t>(read) : 0));
  std::int64_t recordedPid = 0;
  std::int64_t recordedStart = 0;
  if (!(fields >> recordedPid >> recordedStart)) return ProcessExists(pid);  // not yet written
  const auto start = StartTimeOf(static_cast<pid_t>(recordedPid));
  // A live process of that pid that started at that time is the owner, whatever its lock says.
  return start && *start == recordedStart;
}

}  // namespace

Result<std::unique_ptr<RunScratch>> RunScratch::Create(const std::string& parent) {
  std::string folder = parent;
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::string name = folder + kPrefix + std::to_string(::getpid()) + "-XXXXXX";
  std::vector<char> path(name.begin(), name.end());
  path.push_back('\0');
  // mkdtemp makes the folder with a name no one else has, for this user alone (mode 0700).
  if (::mkdtemp(path.data()) == nullptr) {
    return Result<std::unique_ptr<RunScratch>>::Error("The working folder of the conversion cannot be made in \"" +
                                                      parent + "\": " + std::strerror(errno));
  }
  folder = std::string(path.data()) + "/";
  FileDescriptor owner(
      ::open((folder + kOwnerFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  std::unique_ptr<RunScratch> scratch(new RunScratch(folder, std::move(owner)));
  if (!scratch->owner_.valid() || ::flock(scratch->owner_.get(), LOCK_EX) != 0) {
    return Result<std::unique_ptr<RunScratch>>::Error("The working folder \"" + folder +
                                                      "\" cannot be marked as this run's: " + std::strerror(errno));
  }
  const std::string record =
      std::to_string(::getpid()) + " " + std::to_string(StartTimeOf(::getpid()).value_or(0)) + "\n";
  // Unrecorded, the lock alone keeps the folder from other runs' clean-up.
  (void)!::write(scratch->owner_.get(), record.data(), record.size());
  return scratch;
}

RunScratch::~RunScratch() {
  std::error_code error;
  fs::remove_all(folder_, error);
}

int RunScratch::RemoveLeftovers(const std::string& parent) {
  int removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const auto pid = OwnerInName(name);
    if (!pid) continue;
    struct stat info {};
    // Only this user's own folders, never through a link.
    if (::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
    const std::string folder = it->path().string() + "/";
    if (OwnerMayLive(folder, *pid)) continue;
    std::error_code ignored;
    if (fs::remove_all(it->path(), ignored) > 0) ++removed;
  }
  return removed;
}

}  // namespace vela
