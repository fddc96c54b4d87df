// vela-swf-render-seeds FOLDER: writes the render fuzzer's seed movies, which use every feature
// the renderer draws and scripts that steer their timelines, made by our own writer.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "feature_movies.h"
#include "script_movies.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vela-swf-render-seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  auto movies = vela::test::FeatureMovies();
  movies.emplace_back("animation", vela::test::VectorAnimation(6, 64, 48));
  for (auto& scripted : vela::test::ScriptedMovies()) movies.push_back(std::move(scripted));
  for (const auto& [name, bytes] : movies) {
    std::ofstream(folder / (name + ".swf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::printf("vela-swf-render-seeds: %zu movies in %s\n", movies.size(), folder.string().c_str());
  return 0;
}
