/*
 * Builds two callables for a script host: one joins loaded movies to the playing one, the other
 * narrows a file loader to files that aren't pictures.
 */
#include "flash/movie/script_runtime.h"

#include "flash/movie/swf_movie.h"

namespace vela {

// The callable keeps a reference to `movie`, so the movie must outlive it.
std::function<Result<LoadedMovie>(const std::string&, std::span<const std::uint8_t>)> AddingMoviesTo(SwfMovie& movie) {
  return
      [&movie](const std::string& url, std::span<const std::uint8_t> data) { return movie.AddLoadedMovie(url, data); };
}

std::function<std::optional<Bytes>(const std::string&)> MoviesAmong(FileLoader loadFile) {
  return [loadFile = std::move(loadFile)](const std::string& url) -> std::optional<Bytes> {
    std::optional<LoadedFile> file = loadFile ? loadFile(url) : std::nullopt;
    if (!file || file->picture) return std::nullopt;
    return std::move(file->data);
  };
}

}  // namespace vela
