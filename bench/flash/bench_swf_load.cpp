// vela-bench-swf LIST [ROUNDS]: loads every movie named in LIST (one path a line) from memory,
// ROUNDS times, and prints the parse throughput in MB of movie file per second.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flash/format/swf_file.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vela-bench-swf LIST [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::stoi(argv[2]) : 5;
  std::vector<std::vector<std::uint8_t>> movies;
  std::ifstream list(argv[1]);
  double bytes = 0;
  for (std::string path; std::getline(list, path);) {
    if (path.empty()) continue;
    std::ifstream file(path, std::ios::binary);
    movies.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    bytes += static_cast<double>(movies.back().size());
  }
  int loaded = 0;
  std::size_t tags = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    loaded = 0;
    tags = 0;
    for (const auto& data : movies) {
      vela::TSWFFile movie;
      if (movie.LoadFromMemory(data).ok()) ++loaded;
      tags += movie.Tags.size();
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double mb = bytes * rounds / 1e6;
  std::printf("vela: %zu movies (%.2f MB), %d loaded, %zu tags; %d rounds in %.3f s: %.2f MB/s\n", movies.size(),
              bytes / 1e6, loaded, tags, rounds, seconds, mb / seconds);
  return 0;
}
