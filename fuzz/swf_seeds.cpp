// vela-swf-seeds FOLDER: writes the fuzzer's seed movies, made by our own writer.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sample_movies.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vela-swf-seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  int written = 0;
  for (char kind : {'F', 'C', 'Z'}) {
    for (int version : {4, 6, 10}) {
      const vela::Bytes bytes = vela::samples::MovieBytes(kind, static_cast<std::uint8_t>(version));
      if (bytes.empty()) {
        std::fprintf(stderr, "vela-swf-seeds: cannot write a %cWS movie\n", kind);
        return 1;
      }
      const std::filesystem::path path =
          folder / (std::string(1, kind) + "WS-v" + std::to_string(version) + ".swf");
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      ++written;
    }
  }
  std::printf("vela-swf-seeds: %d movies in %s\n", written, folder.string().c_str());
  return 0;
}
