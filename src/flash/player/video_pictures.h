#pragma once
// Pictures of the movie's embedded video streams, decoded with FFmpeg's decoders (Sorenson
// H.263, Screen Video 1 and 2, VP6, VP6 with alpha, H.264). A stream is decoded forward frame by
// frame as the movie plays; going back starts it again from its first frame. A frame that is
// missing or does not decode leaves the last good picture in place.

#include <QImage>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ffmpeg_owners.h"
#include "flash/movie/swf_movie.h"

namespace vela {

// A decoded frame as premultiplied ARGB at its own size; null when it cannot be converted.
// `scaler` is reused from frame to frame.
QImage PictureOfVideoFrame(const AVFrame& frame, ScalerPtr& scaler);

class VideoPictures {
 public:
  VideoPictures();
  ~VideoPictures();
  VideoPictures(const VideoPictures&) = delete;
  VideoPictures& operator=(const VideoPictures&) = delete;

  // The picture of frame `frame` of the stream (premultiplied ARGB); null before any frame has
  // decoded.
  QImage Frame(std::uint32_t streamKey, const VideoCharacter& video, std::uint16_t frame);
  void Clear();
  // Streams left out because no decoder takes them, and streams with frames that do not decode,
  // one line per codec.
  const std::vector<std::string>& LeftOut() const { return leftOut_; }

 private:
  void Note(const std::string& line);
  struct Stream;
  std::map<std::uint32_t, std::unique_ptr<Stream>> streams_;
  std::vector<std::string> leftOut_;
};

}  // namespace vela
