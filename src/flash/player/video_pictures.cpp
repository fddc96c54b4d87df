#include "flash/player/video_pictures.h"

#include <algorithm>
#include <iterator>

#include "engine/ffmpeg_owners.h"
#include "flash/movie/video_frame_size.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace vela {

namespace {

// Decoding back from the start to reach a frame far behind costs time; beyond this many frames
// the last picture stays.
constexpr int kMaxFramesDecodedAtOnce = 4096;
// Decoders kept for the files scripts play (keys above 0xFFFF).
constexpr std::ptrdiff_t kMostScriptStreams = 16;

AVCodecID CodecFor(std::uint8_t codec) {
  switch (codec) {
    case kVideoH263:
      return AV_CODEC_ID_FLV1;
    case kVideoScreen:
      return AV_CODEC_ID_FLASHSV;
    case kVideoVp6:
      return AV_CODEC_ID_VP6F;
    case kVideoVp6Alpha:
      return AV_CODEC_ID_VP6A;
    case kVideoScreen2:
      return AV_CODEC_ID_FLASHSV2;
    case kVideoH264:
      return AV_CODEC_ID_H264;
    default:
      return AV_CODEC_ID_NONE;
  }
}

std::string CodecName(std::uint8_t codec) {
  switch (codec) {
    case kVideoH263:
      return "Sorenson H.263";
    case kVideoScreen:
      return "Screen Video";
    case kVideoVp6:
      return "VP6";
    case kVideoVp6Alpha:
      return "VP6 with alpha";
    case kVideoScreen2:
      return "Screen Video 2";
    case kVideoH264:
      return "H.264";
    default:
      return "unknown codec " + std::to_string(codec);
  }
}

}  // namespace

QImage PictureOfVideoFrame(const AVFrame& frame, ScalerPtr& scaler) {
  const int width = frame.width;
  const int height = frame.height;
  if (width <= 0 || height <= 0) return {};
  const bool alpha = frame.format == AV_PIX_FMT_YUVA420P;
  scaler.reset(sws_getCachedContext(scaler.release(), width, height, static_cast<AVPixelFormat>(frame.format), width,
                                    height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!scaler) return {};
  // The scaler writes whole blocks of pixels: its target gets room to spare on every row and
  // below the last, and the picture is cut out of it.
  QImage image((width + 31) / 32 * 32, height + 1, QImage::Format_ARGB32);
  if (image.isNull()) return {};
  std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
  if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, height, planes, strides) != height) return {};
  image = image.copy(0, 0, width, height);
  if (!alpha) return image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The player takes the colour planes of a video with alpha as already multiplied by their
  // alpha: each channel is only held to the alpha, never scaled by it.
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int a = qAlpha(row[x]);
      row[x] = qRgba(std::min(qRed(row[x]), a), std::min(qGreen(row[x]), a), std::min(qBlue(row[x]), a), a);
    }
  }
  image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  return image;
}

struct VideoPictures::Stream {
  const AVCodec* codec = nullptr;
  CodecContextPtr context;
  FramePtr frame{av_frame_alloc()};
  PacketPtr packet{av_packet_alloc()};
  ScalerPtr scaler;
  int decoded = -1;      // the last frame number fed to the decoder
  QImage picture;        // the last good picture
  bool damaged = false;  // a frame did not decode

  bool Open(const VideoCharacter& video, const std::uint8_t* config = nullptr, std::size_t configSize = 0) {
    context.reset(avcodec_alloc_context3(codec));
    if (!context) return false;
    // The size of the video's box, unless its frames declare their own: screen video refuses
    // frames of any other size than the decoder was opened with, and a file a script plays has
    // its own size whatever box shows it.
    if (video.frames.empty() || !VideoFrameSize(video.codec, video.frames.begin()->second)) {
      context->width = video.width;
      context->height = video.height;
    }
    context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    // Frames larger than players draw are refused by the decoder before it makes their picture.
    context->max_pixels = kMaxBitmapPixels;
    // A damaged frame is noted once for the log; the decoder's own messages stay off the terminal.
    context->log_level_offset = AV_LOG_DEBUG;
    // Deblocking 1 turns the player's deblocking off.
    if (video.deblocking == 1) context->skip_loop_filter = AVDISCARD_ALL;
    if (config != nullptr && !SetCodecConfig(context.get(), {config, configSize})) return false;
    return avcodec_open2(context.get(), codec, nullptr) == 0;
  }

  // Feeds one frame's data; the picture changes when the decoder gives one.
  void Feed(const VideoCharacter& video, const Bytes& data) {
    if (!context || !frame || !packet || data.empty()) return;
    const std::uint8_t* payload = data.data();
    std::size_t size = data.size();
    if (video.codec == kVideoH264) {
      // A packet type (0 configuration, 1 pictures) and a composition time before the data.
      if (size < 4) return;
      const std::uint8_t type = payload[0];
      payload += 4;
      size -= 4;
      if (type == 0) {
        Open(video, payload, size);
        return;
      }
      if (type != 1) return;
    }
    Bytes padded(payload, payload + size);
    padded.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    av_packet_unref(packet.get());
    packet->data = padded.data();
    packet->size = static_cast<int>(size);
    if (avcodec_send_packet(context.get(), packet.get()) < 0) {
      damaged = true;
      return;
    }
    int received = 0;
    while ((received = avcodec_receive_frame(context.get(), frame.get())) == 0) Convert();
    if (received != AVERROR(EAGAIN) && received != AVERROR_EOF) damaged = true;
  }

  void Convert() {
    QImage converted = PictureOfVideoFrame(*frame, scaler);
    if (!converted.isNull()) picture = std::move(converted);
  }
};

VideoPictures::VideoPictures() = default;
VideoPictures::~VideoPictures() = default;

void VideoPictures::Note(const std::string& line) {
  if (std::find(leftOut_.begin(), leftOut_.end(), line) == leftOut_.end()) leftOut_.push_back(line);
}

void VideoPictures::Clear() {
  streams_.clear();
  leftOut_.clear();
}

QImage VideoPictures::Frame(std::uint32_t streamKey, const VideoCharacter& video, std::uint16_t frame) {
  if (streamKey > 0xFFFF && !streams_.contains(streamKey)) {
    // Each file a script plays gets a new key; the decoders of the oldest go.
    while (std::distance(streams_.upper_bound(0xFFFF), streams_.end()) >= kMostScriptStreams) {
      streams_.erase(streams_.upper_bound(0xFFFF));
    }
  }
  auto& stream = streams_[streamKey];
  if (!stream) {
    stream = std::make_unique<Stream>();
    stream->codec = avcodec_find_decoder(CodecFor(video.codec));
    if (stream->codec == nullptr || !stream->Open(video)) {
      Note("embedded video in " + CodecName(video.codec) + ", which this build cannot decode");
      stream->context.reset();
    }
  }
  if (!stream->context) return {};
  if (frame == stream->decoded) return stream->picture;
  if (frame < stream->decoded) {
    // Back: from the start again, on a fresh decoder.
    if (!stream->Open(video)) return stream->picture;
    stream->decoded = -1;
  }
  if (frame - stream->decoded > kMaxFramesDecodedAtOnce) {
    stream->decoded = frame - kMaxFramesDecodedAtOnce;
  }
  auto next = stream->decoded < 0 ? video.frames.begin()
                                  : video.frames.upper_bound(static_cast<std::uint16_t>(stream->decoded));
  for (; next != video.frames.end() && next->first <= frame; ++next) stream->Feed(video, next->second);
  stream->decoded = frame;
  if (stream->damaged) {
    Note("frames of an embedded " + CodecName(video.codec) + " video that do not decode (the last good picture stays)");
  }
  return stream->picture;
}

}  // namespace vela
