// vela-mkpresets: turns a readable preset table into the preset file the program ships.
//   vela-mkpresets <table> <output .pre file>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "preset_table.h"

// Returns 2 for a wrong command line, 1 when reading, parsing or writing fails, and 0 on success.
// Nothing is written unless the whole table parsed.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vela-mkpresets <table> <output .pre file>\n");
    return 2;
  }
  const std::string tablePath = argv[1];
  const std::string outputPath = argv[2];
  std::ifstream in(tablePath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vela-mkpresets: cannot read %s\n", tablePath.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  const auto table = vela::ParsePresetTable(text.str());
  if (!table) {
    std::fprintf(stderr, "%s: %s\n", tablePath.c_str(), table.message().c_str());
    return 1;
  }
  vela::TProFileList list;
  vela::FillPresetList(table.value(), list);
  std::error_code error;
  const auto folder = std::filesystem::path(outputPath).parent_path();
  // A bare file name has an empty parent and needs no folder. The error code keeps a failed
  // creation from throwing, so the save that follows decides the outcome.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (!list.SaveToFile(outputPath)) {
    std::fprintf(stderr, "vela-mkpresets: cannot write %s\n", outputPath.c_str());
    return 1;
  }
  return 0;
}
