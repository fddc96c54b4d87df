/*
 * Builds ffmpeg argument strings on the synthetic lavfi sources and passes them to MakeMedia,
 * whose result both makers return.
 */
#include "media_fixtures.h"

#include "media_tools.h"

namespace vela::test {

bool MakeVideo(const std::string& path, int seconds, int rate, bool sound, const std::string& size) {
  const std::string length = std::to_string(seconds);
  std::string arguments = "-f lavfi -i testsrc2=size=" + size + ":rate=" + std::to_string(rate) + ":duration=" + length;
  if (sound) arguments += " -f lavfi -i sine=frequency=440:duration=" + length + " -c:a aac";
  // At rate 25, -g 50 keeps key frames at most 50 frames, or two seconds, apart.
  arguments += " -c:v mpeg4 -q:v 4 -g " + std::to_string(2 * rate) + " '" + path + "'";
  return MakeMedia(arguments);
}

bool MakeSound(const std::string& path, int seconds) {
  return MakeMedia("-f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds) + " -c:a aac '" + path + "'");
}

}  // namespace vela::test
