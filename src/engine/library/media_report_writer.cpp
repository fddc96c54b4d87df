/*
 * Builds the text report on a media file from what the demuxer knows about it. BuildMediaReport
 * opens the file through InputFile, has StreamBitRates settle a rate for each stream, then walks
 * the streams once and adds a section for those of a reported kind. The small helpers return
 * complete lines with their line ends, or an empty string, so that they can simply be joined.
 * Estimating rates may read packets and move the demuxer on, which does no harm here because the
 * report itself needs none.
 */
#include "engine/library/media_report_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/library/input_file.h"
#include "engine/library/picture_shape.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/pixdesc.h>
}

namespace vela::engine {

std::string FrameRateText(double rate) {
  char text[64];
  // Three fixed decimals, of which one final zero is dropped: 25 becomes "25.000" and then
  // "25.00", 29.97 becomes "29.97", and 23.976 keeps all three. to_chars ignores the locale, so
  // the separator is a point everywhere.
  const auto result = std::to_chars(text, text + sizeof text, rate, std::chars_format::fixed, 3);
  std::string value(text, result.ptr);
  if (value.size() > 1 && value.back() == '0') value.pop_back();  // keep at least two decimals
  return value;
}

namespace {

// Packets read to estimate a bit rate: enough for a steady figure, few enough to stay quick on
// long films.
constexpr std::int64_t kEstimateBytes = 32 << 20;
// Media time, not reading time, counted from a stream's earliest timestamp; the first stream to
// pass it ends the reading for all.
constexpr double kEstimateSeconds = 60;

// What was read of one stream: its bytes, its earliest timestamp and the latest end of a packet,
// both in the stream's time base. AV_NOPTS_VALUE in both means that no packet had a timestamp.
struct PacketTally {
  std::int64_t bytes = 0;
  std::int64_t first = AV_NOPTS_VALUE;
  std::int64_t end = AV_NOPTS_VALUE;
};

// The bit rate of every stream, in bit/s: the container's own figure, else the statistics tag
// that Matroska muxers write ("BPS"), else the packets of the first minute, as players estimate
// it. 0 where nothing tells.
std::vector<std::int64_t> StreamBitRates(AVFormatContext* context) {
  std::vector<std::int64_t> rates(context->nb_streams, 0);
  bool missing = false;
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVStream* stream = context->streams[i];
    rates[i] = stream->codecpar->bit_rate;
    if (rates[i] > 0) continue;
    const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "BPS", nullptr, 0);
    if (!tag) tag = av_dict_get(stream->metadata, "BPS-eng", nullptr, 0);
    // Text that is not a number gives 0, so such a stream still counts as missing.
    if (tag) rates[i] = std::strtoll(tag->value, nullptr, 10);
    missing = missing || rates[i] <= 0;
  }
  // Files that state all their rates are reported without reading a packet.
  if (!missing) return rates;

  std::vector<PacketTally> tallies(context->nb_streams);
  PacketPtr packet(av_packet_alloc());
  std::int64_t total = 0;
  // Reads from the demuxer directly, not through InputFile::Read. The end of the file, a read
  // error and a failed packet allocation all just end the loop, and the estimate uses what has
  // been gathered by then.
  while (packet && total < kEstimateBytes && av_read_frame(context, packet.get()) >= 0) {
    const auto index = static_cast<std::size_t>(packet->stream_index);
    if (index < tallies.size()) {
      PacketTally& tally = tallies[index];
      const std::int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      tally.bytes += packet->size;
      total += packet->size;
      if (at != AV_NOPTS_VALUE) {
        // Packets come in decoding order, so with B-frames a later packet can be shown earlier;
        // hence a minimum and a maximum instead of the first and last values.
        if (tally.first == AV_NOPTS_VALUE || at < tally.first) tally.first = at;
        const std::int64_t end = at + std::max<std::int64_t>(packet->duration, 0);
        if (tally.end == AV_NOPTS_VALUE || end > tally.end) tally.end = end;
        const double seconds = static_cast<double>(end - tally.first) * av_q2d(context->streams[index]->time_base);
        if (seconds > kEstimateSeconds) {
          // The break skips the unref at the end of the loop body, so the packet's data is
          // released here.
          av_packet_unref(packet.get());
          break;
        }
      }
    }
    av_packet_unref(packet.get());
  }
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const PacketTally& tally = tallies[i];
    // Rates already known are kept. A stream without a time span, such as one with a single packet
    // of unknown duration, stays without an estimate and is not divided by zero.
    if (rates[i] > 0 || tally.first == AV_NOPTS_VALUE || tally.end <= tally.first) continue;
    const double seconds = static_cast<double>(tally.end - tally.first) * av_q2d(context->streams[i]->time_base);
    // Each stream is measured over its own span: 1,500,000 bytes in 60 seconds give 200,000 bit/s.
    if (seconds > 0) rates[i] = std::llround(static_cast<double>(tally.bytes) * 8 / seconds);
  }
  return rates;
}

// A tag's text on one line.
std::string OneLine(const char* text) {
  std::string line = text;
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line;
}

// The value of a tag, or an empty string without one. Line breaks are replaced by OneLine because
// the report is read line by line, and a title with a break in it would look like another entry.
std::string Tag(const AVDictionary* tags, const char* key) {
  const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, 0);
  return entry ? OneLine(entry->value) : std::string();
}

const char* FieldOrderName(AVFieldOrder order) {
  switch (order) {
    case AV_FIELD_PROGRESSIVE:
      return "progressive";
    case AV_FIELD_TT:
      return "tt";
    case AV_FIELD_BB:
      return "bb";
    case AV_FIELD_TB:
      return "tb";
    case AV_FIELD_BT:
      return "bt";
    default:
      return "unknown";
  }
}

// "und" is the ISO 639 code for an undetermined language and is treated like a missing tag.
std::string LanguageLine(const AVStream* stream) {
  const std::string language = Tag(stream->metadata, "language");
  return language.empty() || language == "und" ? std::string() : "language:" + language + "\r\n";
}

std::string VideoLines(AVFormatContext* context, AVStream* stream, std::int64_t bitRate) {
  const AVCodecParameters* codec = stream->codecpar;
  AVRational rate = stream->avg_frame_rate;
  // The average rate is 0/0 or 0/1 when it is unknown; if the second source has none either, the
  // report says "0.00".
  if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
  const double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
  // The name is null for an unknown format. The field is then left empty, so that those after it
  // keep their places.
  const char* pixelFormat = av_get_pix_fmt_name(static_cast<AVPixelFormat>(codec->format));
  const int rotation = ClockwiseRotation(stream);
  const AVRational aspect = PixelAspect(context, stream);
  // The shown size is computed only from a real picture size; a missing one is passed on as it is.
  const FrameSize shown = codec->width > 0 && codec->height > 0
                              ? DisplaySize(codec->width, codec->height, aspect, rotation)
                              : FrameSize{codec->width, codec->height};
  return std::string("video:") + avcodec_get_name(codec->codec_id) + "|" + (pixelFormat ? pixelFormat : "") + "|" +
         std::to_string(shown.width) + "|" + std::to_string(shown.height) + "|" + FrameRateText(fps) + "|" +
         std::to_string(bitRate) + "\r\n" + "coded_size:" + std::to_string(codec->width) + "x" +
         std::to_string(codec->height) + "\r\n" + "rotation:" + std::to_string(rotation) + "\r\n" +
         "pixel_aspect:" + std::to_string(aspect.num) + ":" + std::to_string(aspect.den) + "\r\n" +
         "field_order:" + FieldOrderName(codec->field_order) + "\r\n" + LanguageLine(stream);
}

// Title, artist, date, chapters and cover, as far as the file has them.
std::string FileLines(const AVFormatContext* context) {
  std::string lines;
  for (const char* key : {"title", "artist", "date"}) {
    // The parentheses make a std::string first, since two plain character pointers cannot be
    // added.
    if (const std::string value = Tag(context->metadata, key); !value.empty()) lines += key + (":" + value) + "\r\n";
  }
  if (context->nb_chapters > 0) lines += "chapters:" + std::to_string(context->nb_chapters) + "\r\n";
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    // One line is enough however many pictures are attached.
    if (context->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) {
      lines += "cover:1\r\n";
      break;
    }
  }
  return lines;
}

}  // namespace

Result<std::string> BuildMediaReport(const std::string& path) {
  InputOptions options;
  options.path = path;
  auto input = InputFile::Open(options, 0, std::nullopt);
  if (!input) return input.status();
  // Borrowed from input, which must therefore live until the report is complete.
  AVFormatContext* context = input.value()->Context();
  const std::vector<std::int64_t> bitRates = StreamBitRates(context);

  std::string sections;
  int count = 0;
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    AVStream* stream = context->streams[i];
    const AVCodecParameters* codec = stream->codecpar;
    std::string lines;
    // Attached pictures are video streams to FFmpeg but get no section; FileLines reports them as
    // the cover.
    if (codec->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      lines = VideoLines(context, stream, bitRates[i]);
    } else if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
      lines = std::string("audio:") + avcodec_get_name(codec->codec_id) + "|" + std::to_string(codec->sample_rate) +
              "|" + std::to_string(codec->ch_layout.nb_channels) + "|" + std::to_string(bitRates[i]) + "\r\n" +
              LanguageLine(stream);
    } else if (codec->codec_type == AVMEDIA_TYPE_SUBTITLE) {
      lines = std::string("subtitle:") + avcodec_get_name(codec->codec_id) + "|" + Tag(stream->metadata, "language") +
              "\r\n";
    } else {
      continue;
    }
    // The index is that of the container, so numbers can be missing: with a cover as stream 1 of
    // three, sections 0 and 2 follow and the count is 2.
    sections += "[stream:" + std::to_string(i) + "]\r\n" + lines;
    ++count;
  }
  // AV_NOPTS_VALUE is the lowest 64-bit number and would otherwise be printed as a huge negative
  // time.
  const auto orZero = [](std::int64_t value) { return value == AV_NOPTS_VALUE ? 0 : value; };
  return "duration:" + std::to_string(orZero(context->duration)) + "\r\n" +
         "bit_rate:" + std::to_string(context->bit_rate) + "\r\n" +
         "start_time:" + std::to_string(orZero(context->start_time)) + "\r\n" + FileLines(context) +
         "stream_count:" + std::to_string(count) + "\r\n" + sections;
}

}  // namespace vela::engine
