// vela-swf-seeds FOLDER: writes the fuzzers' seed movies, made by our own
// writers: a movie with one tag of every registered class in each compression,
// the movies that use every feature the renderer draws, movies whose scripts
// steer their timelines, and one small movie per kind of record.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "feature_movies.h"
#include "record_movies.h"
#include "sample_movies.h"
#include "script_movies.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vela-swf-seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  std::vector<std::pair<std::string, vela::Bytes>> movies;
  for (char kind : {'F', 'C', 'Z'}) {
    for (int version : {4, 6, 10}) {
      movies.emplace_back(std::string(1, kind) + "WS-v" + std::to_string(version),
                          vela::samples::MovieBytes(kind, static_cast<std::uint8_t>(version)));
    }
  }
  for (auto& movie : vela::test::FeatureMovies()) movies.push_back(std::move(movie));
  movies.emplace_back("animation", vela::test::VectorAnimation(6, 64, 48));
  for (auto& movie : vela::test::ScriptedMovies()) movies.push_back(std::move(movie));
  for (auto& movie : vela::fuzz::RecordMovies()) movies.push_back(std::move(movie));
  for (const auto& [name, bytes] : movies) {
    if (bytes.empty()) {
      std::fprintf(stderr, "vela-swf-seeds: cannot write %s\n", name.c_str());
      return 1;
    }
    std::ofstream(folder / (name + ".swf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::printf("vela-swf-seeds: %zu movies in %s\n", movies.size(), folder.string().c_str());
  return 0;
}
