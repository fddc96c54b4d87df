#pragma once
// Files beside a movie that its scripts load: into clips (loadMovie, MovieClipLoader) or to play
// (NetStream).

#include <optional>
#include <string>

#include "flash/movie/loaded_file.h"

namespace vela {

// The file `url` names beside the movie at `moviePath`. Only a relative name that stays inside the
// movie's folder is read: no scheme, no absolute path, no "..", nothing a link takes outside.
// PNG, JPEG and GIF files come with their pixels, others with their bytes; none when the file is
// missing, too large or outside, or the movie has no file of its own.
std::optional<LoadedFile> LoadFileBesideMovie(const std::string& moviePath, const std::string& url);

}  // namespace vela
