/*
 * Fills in the callbacks through which a script host reaches files, bitmaps and text layout.
 */
#include "flash/player/movie_services.h"

#include "flash/movie/script_runtime.h"
#include "flash/movie/swf_movie.h"
#include "flash/player/movie_files.h"
#include "flash/player/qpainter_backend.h"
#include "flash/player/text_painter.h"

namespace vela {

void ServeMovieFiles(ScriptHost& host, SwfMovie& movie, const std::string& origin) {
  host.loadFile = [origin](const std::string& url) { return LoadFileBesideMovie(origin, url); };
  // Needs loadFile set just above, since the imported movies are found through it.
  movie.ImportAssets(MoviesAmong(host.loadFile));
  host.addMovie = AddingMoviesTo(movie);
}

void ServeMovieLayout(ScriptHost& host, const SwfMovie& movie, TextPainter& texts) {
  // Both callbacks hold references, so the movie and the text painter must outlive their use.
  host.decodeBitmap = [&movie](std::uint16_t id) { return DecodeBitmapPixels(movie, id); };
  host.measureText = [&movie, &texts](const TextField& field) { return texts.Measure(movie, field); };
}

void ServeMovieScripts(ScriptHost& host, SwfMovie& movie, const std::string& origin, TextPainter& texts) {
  ServeMovieFiles(host, movie, origin);
  ServeMovieLayout(host, movie, texts);
}

std::function<void(ScriptHost&, const SwfMovie&)> MovieLayoutServer() {
  // Copies of the returned function share one painter, which must outlast the hosts it served.
  return [texts = std::make_shared<TextPainter>()](ScriptHost& host, const SwfMovie& movie) {
    ServeMovieLayout(host, movie, *texts);
  };
}

}  // namespace vela
