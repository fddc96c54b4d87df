// Times the engine's exports in-process, for the benchmark scripts beside this file.
//
//   engine_bench convert <appFolder> "<command line>"   seconds of one "ConvertFileEx" call
//   engine_bench probe <appFolder> <file>...            seconds of "GetFileInfo" on every file

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/command_line.h"
#include "engine/engine_api.h"
#include "engine/engine_library.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The export lookup and the splitting happen before the clock starts, so the printed seconds cover
// the engine call alone. A failure prints no time and returns 1.
int Convert(const vela::EngineLibrary& library, const std::string& commandLine) {
  auto* convert = library.Find<decltype(::ConvertFileEx)>("ConvertFileEx");
  auto arguments = vela::SplitCommandLine(commandLine);
  if (!convert || !arguments) {
    std::fprintf(stderr, "engine_bench: no export or unusable command line\n");
    return 1;
  }
  // Zero-filled, so the message printed on failure is a valid string even when the engine writes
  // nothing into it.
  char error[1025] = {};
  const auto start = Clock::now();
  const int result = convert(arguments->Count(), arguments->Argv(), nullptr, nullptr, error, sizeof error);
  const double seconds = SecondsSince(start);
  // A negative result is the failure signal; zero or more prints the time.
  if (result < 0) {
    std::fprintf(stderr, "engine_bench: %s\n", error);
    return 1;
  }
  std::printf("%.4f\n", seconds);
  return 0;
}

// One clock spans the whole list, so the printed figure is a total that includes the string
// search, and the first file that fails ends the run without a time.
int Probe(const vela::EngineLibrary& library, const std::vector<std::string>& files) {
  auto* getFileInfo = library.Find<decltype(::GetFileInfo)>("GetFileInfo");
  if (!getFileInfo) return 1;
  std::vector<char> report(32768);
  const auto start = Clock::now();
  for (const std::string& file : files) {
    // A result of zero or more is not enough: the report must also contain a stream section for
    // the file to count.
    if (getFileInfo(report.data(), static_cast<int32_t>(report.size()), file.c_str()) < 0 ||
        std::strstr(report.data(), "[stream:") == nullptr) {
      std::fprintf(stderr, "engine_bench: no report for %s\n", file.c_str());
      return 1;
    }
  }
  std::printf("%.4f\n", SecondsSince(start));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Four arguments guarantee that argv[3] exists, so a probe has at least one file.
  if (argc < 4) {
    std::fprintf(stderr, "usage: engine_bench convert|probe <appFolder> <command line | files...>\n");
    return 2;
  }
  auto library = vela::EngineLibrary::Open(argv[2]);
  if (!library) {
    std::fprintf(stderr, "engine_bench: %s\n", library.message().c_str());
    return 1;
  }
  const std::string mode = argv[1];
  if (mode == "convert") return Convert(library.value(), argv[3]);
  if (mode == "probe") return Probe(library.value(), std::vector<std::string>(argv + 3, argv + argc));
  return 2;
}
