#include "engine/library/media_report_writer.h"

#include <charconv>

#include "engine/library/input_file.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace vela::engine {

std::string FrameRateText(double rate) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, rate, std::chars_format::fixed, 3);
  std::string value(text, result.ptr);
  if (value.size() > 1 && value.back() == '0') value.pop_back();  // keep at least two decimals
  return value;
}

Result<std::string> BuildMediaReport(const std::string& path) {
  InputOptions options;
  options.path = path;
  auto input = InputFile::Open(options, 0, std::nullopt);
  if (!input) return input.status();
  const AVFormatContext* context = input.value()->Context();

  std::string sections;
  int count = 0;
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVStream* stream = context->streams[i];
    const AVCodecParameters* codec = stream->codecpar;
    std::string line;
    if (codec->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      AVRational rate = stream->avg_frame_rate;
      if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
      const double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
      const char* pixelFormat = av_get_pix_fmt_name(static_cast<AVPixelFormat>(codec->format));
      line = std::string("video:") + avcodec_get_name(codec->codec_id) + "|" + (pixelFormat ? pixelFormat : "") +
             "|" + std::to_string(codec->width) + "|" + std::to_string(codec->height) + "|" +
             FrameRateText(fps) + "|" + std::to_string(codec->bit_rate);
    } else if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
      line = std::string("audio:") + avcodec_get_name(codec->codec_id) + "|" + std::to_string(codec->sample_rate) +
             "|" + std::to_string(codec->ch_layout.nb_channels) + "|" + std::to_string(codec->bit_rate);
    } else {
      continue;
    }
    sections += "[stream:" + std::to_string(i) + "]\r\n" + line + "\r\n";
    ++count;
  }
  const auto orZero = [](std::int64_t value) { return value == AV_NOPTS_VALUE ? 0 : value; };
  return "duration:" + std::to_string(orZero(context->duration)) + "\r\n" +
         "bit_rate:" + std::to_string(context->bit_rate) + "\r\n" +
         "start_time:" + std::to_string(orZero(context->start_time)) + "\r\n" +
         "stream_count:" + std::to_string(count) + "\r\n" + sections;
}

}  // namespace vela::engine
