/*
 * Turns the format, codec, profile and level texts of a job into FFmpeg muxers and encoder
 * settings, and fits the picture and sound formats to what an encoder declares it takes. Names are
 * resolved against small fixed tables first, so a muxer FFmpeg knows but the table lacks is still
 * refused. The remaining choosers share one pattern: keep the source's or wanted value if the
 * encoder lists it, else pick a substitute from that list. Nothing here keeps state between calls;
 * failures come back as error values with a readable text.
 */
#include "engine/library/codec_choice.h"

#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace vela::engine {
namespace {

// One accepted muxer and what may be put into it. The name is FFmpeg's own muxer name, not a file
// extension: "clip.mkv" is found under "matroska".
struct FormatRow {
  const char* name;
  bool video;
  bool audio;
  bool needsAudio;
  bool mp4Family;
  bool subtitles;
};

// Muxers that write one local file (image2 writes one picture); no streaming or device output.
// Only the PSP muxer insists on one picture and one sound stream, and nothing else.
const FormatRow kFormats[] = {
    {"mp4", true, true, false, true, true},       {"psp", true, true, true, true, false},
    {"ipod", true, true, false, true, true},      {"3gp", true, true, false, true, true},
    {"3g2", true, true, false, true, true},       {"mov", true, true, false, true, true},
    {"avi", true, true, false, false, false},     {"matroska", true, true, false, false, true},
    {"image2", true, false, false, false, false}, {"mp3", false, true, false, false, false},
    {"wav", false, true, false, false, false},    {"adts", false, true, false, false, false},
};

// Maps a preset's codec name to the FFmpeg encoder to try first. A null fallback leaves only the
// lookup by the preset's own name.
struct EncoderAlias {
  const char* name;
  const char* encoder;
  const char* fallback;  // used when the preferred encoder is not built in
};

const EncoderAlias kAliases[] = {
    // Xvid is MPEG-4 part 2; FFmpeg's own encoder labels its profile and level as it is told.
    {"xvid", "mpeg4", nullptr},
    {"h264", "libx264", nullptr},
    {"x264", "libx264", nullptr},
    {"mp3", "libmp3lame", nullptr},
};

// Serves the error texts only; every type but video reads as "audio".
const char* MediaName(AVMediaType type) { return type == AVMEDIA_TYPE_VIDEO ? "video" : "audio"; }

// A profile name is valid only together with its codec, so "main" is known for H.264 and refused
// for MPEG-4.
struct ProfileRow {
  AVCodecID codec;
  const char* name;
  int profile;
  bool bFrames;
};

// A codec with no row here refuses every non-empty profile name.
const ProfileRow kProfiles[] = {
    {AV_CODEC_ID_H264, "baseline", FF_PROFILE_H264_BASELINE, false},
    {AV_CODEC_ID_H264, "main", FF_PROFILE_H264_MAIN, true},
    {AV_CODEC_ID_H264, "high", FF_PROFILE_H264_HIGH, true},
    {AV_CODEC_ID_MPEG4, "simple", FF_PROFILE_MPEG4_SIMPLE, false},
};

// H.264 levels are written "3.1" (or "31"), and go to the encoder as 31; MPEG-4 levels are small
// whole numbers.
std::optional<int> ParseLevel(AVCodecID codec, const std::string& text) {
  // Only listed levels pass, so "3" and "1b" are refused.
  if (codec == AV_CODEC_ID_H264) {
    static const char* const kLevels[] = {"1.0", "1.1", "1.2", "1.3", "2.0", "2.1", "2.2", "3.0",
                                          "3.1", "3.2", "4.0", "4.1", "4.2", "5.0", "5.1", "5.2"};
    for (const char* level : kLevels) {
      const std::string dotted = level;
      // Drops the dot: "3.1" gives "31", which std::stoi turns into 31. This relies on each listed
      // level being digit, dot, digit.
      const std::string joined = dotted.substr(0, 1) + dotted.substr(2);
      if (text == dotted || text == joined) return std::stoi(joined);
    }
    return std::nullopt;
  }
  // Exactly one digit from 0 to 6; subtracting '0' turns the character '5' into the number 5.
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '6') return text[0] - '0';
  return std::nullopt;
}

}  // namespace

// An empty profile or level leaves the matching encoder fields alone. The fields are written step
// by step, so after an error the encoder may already be partly changed and should not be opened.
Status ApplyVideoProfile(const std::string& profile, const std::string& level, AVCodecContext* encoder) {
  const AVCodec* codec = encoder->codec;
  if (!profile.empty()) {
    const ProfileRow* found = nullptr;
    for (const ProfileRow& row : kProfiles) {
      if (row.codec == codec->id && profile == row.name) found = &row;
    }
    if (!found)
      return Status::Error("The video codec '" + std::string(codec->name) + "' has no profile '" + profile + "'");
    encoder->profile = found->profile;
    // A profile that allows B-frames leaves the count as it was set before.
    if (!found->bFrames) encoder->max_b_frames = 0;
    // Every profile here is 8-bit 4:2:0: a fuller source (Flash frames are 4:4:4) is reduced to it.
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // x264 takes its profile by name, and then holds every other setting to it.
    if (std::string_view(codec->name) == "libx264" &&
        av_opt_set(encoder->priv_data, "profile", profile.c_str(), 0) < 0) {
      return Status::Error("The video codec 'libx264' refused the profile '" + profile + "'");
    }
  }
  // Independent of the profile: a level alone is checked against the codec and set.
  if (!level.empty()) {
    const auto parsed = ParseLevel(codec->id, level);
    if (!parsed)
      return Status::Error("The video codec '" + std::string(codec->name) + "' has no level '" + level + "'");
    encoder->level = *parsed;
  }
  return Status::Ok();
}

// A given name wins outright; the target's extension is not consulted even when the name is
// unknown.
Result<OutputFormatChoice> ChooseOutputFormat(const std::string& name, const std::string& target) {
  const AVOutputFormat* format = nullptr;
  if (!name.empty()) {
    format = av_guess_format(name.c_str(), nullptr, nullptr);
    if (!format) return Result<OutputFormatChoice>::Error("Unknown output format '" + name + "'");
  } else {
    format = av_guess_format(nullptr, target.c_str(), nullptr);
    if (!format) {
      return Result<OutputFormatChoice>::Error("Cannot tell the output format from the name '" + target +
                                               "' (give it with -f)");
    }
  }
  // The table is the final gate for both paths, and supplies the flags that FFmpeg's muxer
  // description is not asked for.
  for (const FormatRow& row : kFormats) {
    if (std::string_view(format->name) == row.name)
      return OutputFormatChoice{format, row.video, row.audio, row.needsAudio, row.mp4Family, row.subtitles};
  }
  return Result<OutputFormatChoice>::Error(std::string("Output format '") + format->name + "' is not supported");
}

// Tries the alias table, then the name itself as an FFmpeg encoder name. That second step also
// covers an alias whose encoder is not built in.
Result<const AVCodec*> FindEncoder(const std::string& name, AVMediaType type) {
  const AVCodec* codec = nullptr;
  for (const EncoderAlias& alias : kAliases) {
    if (name != alias.name) continue;
    codec = avcodec_find_encoder_by_name(alias.encoder);
    if (!codec && alias.fallback) codec = avcodec_find_encoder_by_name(alias.fallback);
  }
  if (!codec) codec = avcodec_find_encoder_by_name(name.c_str());
  if (!codec) return Result<const AVCodec*>::Error(std::string("Unknown ") + MediaName(type) + " codec '" + name + "'");
  // Encoder names are looked up across all media types, so "aac" given as the video codec is found
  // and must be turned down here.
  if (codec->type != type) {
    return Result<const AVCodec*>::Error("'" + name + "' is not a " + MediaName(type) + " codec");
  }
  return codec;
}

Result<const AVCodec*> DefaultEncoder(AVCodecID id, AVMediaType type) {
  if (id == AV_CODEC_ID_NONE) {
    return Result<const AVCodec*>::Error(std::string("The output format takes no ") + MediaName(type));
  }
  // Going through the codec's name applies the aliases too: a muxer whose default is H.264 gets
  // "h264" and thus libx264.
  return FindEncoder(avcodec_get_name(id), type);
}

// A null format list means the encoder declares no restriction, so the source's format is kept.
AVPixelFormat ChoosePixelFormat(const AVCodec* encoder, AVPixelFormat source) {
  if (!encoder->pix_fmts) return source == AV_PIX_FMT_NONE ? AV_PIX_FMT_YUV420P : source;
  if (encoder->id == AV_CODEC_ID_MJPEG) {
    // Standard JPEG is full-range YUV; the encoder refuses the video-range formats it also lists.
    const AVPixelFormat full[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_NONE};
    return avcodec_find_best_pix_fmt_of_list(full, source, 0, nullptr);
  }
  for (const AVPixelFormat* format = encoder->pix_fmts; *format != AV_PIX_FMT_NONE; ++format) {
    if (*format == source) return source;
  }
  // With no known source there is nothing to compare, so the encoder's first format is used.
  if (source == AV_PIX_FMT_NONE) return encoder->pix_fmts[0];
  // The zero says the source's alpha is not used, so losing it does not count against a candidate.
  return avcodec_find_best_pix_fmt_of_list(encoder->pix_fmts, source, 0, nullptr);
}

// Unlike pictures, sound gets no closest match: an unlisted source format simply yields the
// encoder's first one.
AVSampleFormat ChooseSampleFormat(const AVCodec* encoder, AVSampleFormat source) {
  if (!encoder->sample_fmts) return source == AV_SAMPLE_FMT_NONE ? AV_SAMPLE_FMT_FLTP : source;
  for (const AVSampleFormat* format = encoder->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
    if (*format == source) return source;
  }
  return encoder->sample_fmts[0];
}

int ChooseSampleRate(const AVCodec* encoder, int wanted) {
  if (!encoder->supported_samplerates) return wanted;
  int best = encoder->supported_samplerates[0];
  // The list ends with a zero rate. For 44100, 48000, 32000 and a wanted 96000 the distances are
  // 51900, 48000 and 64000, so 48000 is chosen; on a tie the earlier entry stays.
  for (const int* rate = encoder->supported_samplerates; *rate; ++rate) {
    if (*rate == wanted) return wanted;
    if (std::abs(*rate - wanted) < std::abs(best - wanted)) best = *rate;
  }
  return best;
}

// The layout must already be initialised (zeroed is enough), because its old content is released
// first. It stays empty when the channel count is refused.
Status ChooseChannelLayout(const AVCodec* encoder, int channels, bool requested, AVChannelLayout* layout) {
  av_channel_layout_uninit(layout);
  if (!encoder->ch_layouts) {
    av_channel_layout_default(layout, channels);
    return Status::Ok();
  }
  const AVChannelLayout* nearest = nullptr;
  // An entry with zero channels ends the list.
  for (const AVChannelLayout* supported = encoder->ch_layouts; supported->nb_channels; ++supported) {
    if (supported->nb_channels == channels)
      return av_channel_layout_copy(layout, supported) < 0 ? Status::Error("Out of memory") : Status::Ok();
    if (!nearest || std::abs(supported->nb_channels - channels) < std::abs(nearest->nb_channels - channels)) {
      nearest = supported;
    }
  }
  // With mono and stereo on offer, a source of 6 channels becomes stereo (distance 4 against 5),
  // while an explicit request for 6 fails. An empty list fails either way.
  if (requested || !nearest) {
    return Status::Error("The audio codec '" + std::string(encoder->name) + "' cannot write " +
                         std::to_string(channels) + " channels");
  }
  return av_channel_layout_copy(layout, nearest) < 0 ? Status::Error("Out of memory") : Status::Ok();
}

}  // namespace vela::engine
