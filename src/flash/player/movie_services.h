#pragma once
// What the scripts of a movie are served wherever it plays (its pictures, its sound track, the
// measure of its length), so that they play the same ticks in each: the files beside the movie,
// the movies they load, the pixels of its bitmaps and the layout of its text. Sound, drawing into
// bitmaps and the log are each pass's own.

#include <functional>
#include <memory>
#include <string>

namespace vela {

class SwfMovie;
class TextPainter;
struct ScriptHost;

// The files beside `origin` (the movie file whose folder the scripts load from) and the movies
// they load, and the symbols `movie` imports from the movies there.
void ServeMovieFiles(ScriptHost& host, SwfMovie& movie, const std::string& origin);
// The pixels of the movie's bitmaps and the layout of its text, by `texts`, which lives as long
// as the scripts run.
void ServeMovieLayout(ScriptHost& host, const SwfMovie& movie, TextPainter& texts);
// Both.
void ServeMovieScripts(ScriptHost& host, SwfMovie& movie, const std::string& origin, TextPainter& texts);

// ServeMovieLayout for a pass that sets up its host itself (the sound track), with a text layout
// of its own.
std::function<void(ScriptHost&, const SwfMovie&)> MovieLayoutServer();

}  // namespace vela
