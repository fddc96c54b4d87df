// vela-abc-seeds FOLDER: writes the ABC fuzzer's seeds, programs made by the tests' own
// assembler (classes, closures, exceptions, enumeration, arrays).

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "abc_programs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vela-abc-seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const auto programs = vela::test::AbcPrograms();
  for (const auto& [name, bytes] : programs) {
    std::string file = name;
    for (char& c : file) {
      if (c == ' ') c = '-';
    }
    std::ofstream(folder / (file + ".abc"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::printf("vela-abc-seeds: %zu programs in %s\n", programs.size(), folder.string().c_str());
  return 0;
}
