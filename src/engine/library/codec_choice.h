#pragma once
// Which muxer and encoders a job uses, and the picture and sound formats they are fed.

#include <string>

#include "core/result.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vela::engine {

struct OutputFormatChoice {
  const AVOutputFormat* format = nullptr;
  bool takesVideo = false;
  bool takesAudio = false;
  bool needsAudio = false;  // the muxer refuses a file without a sound stream
  // The MP4 family (mp4, ipod, psp, 3gp, mov): the index goes to the front, chapters and a cover.
  bool mp4Family = false;
  bool takesSubtitleTrack = false;  // a soft subtitle track
};

// The muxer named by "-f", else the one the target's extension implies; file formats only.
Result<OutputFormatChoice> ChooseOutputFormat(const std::string& name, const std::string& target);

// Encoder by the name a preset uses ("xvid", "h264", "mp3", "aac", ...) for that media type.
Result<const AVCodec*> FindEncoder(const std::string& name, AVMediaType type);

// The encoder a muxer uses when the command line names none.
Result<const AVCodec*> DefaultEncoder(AVCodecID id, AVMediaType type);

// Sets the profile and level a player decodes (names and level texts as the presets give them)
// on an encoder not yet opened, with the 4:2:0 pictures they all take. Baseline and Simple also
// mean no B-frames. Fails on a profile or level the codec does not have.
Status ApplyVideoProfile(const std::string& profile, const std::string& level, AVCodecContext* encoder);

AVPixelFormat ChoosePixelFormat(const AVCodec* encoder, AVPixelFormat source);
AVSampleFormat ChooseSampleFormat(const AVCodec* encoder, AVSampleFormat source);

// The wanted rate when the encoder takes it, else the nearest rate it takes.
int ChooseSampleRate(const AVCodec* encoder, int wanted);

// A layout of `channels` channels the encoder takes. An explicit request the encoder cannot
// honour is an error; a source's own count falls back to the nearest supported layout.
Status ChooseChannelLayout(const AVCodec* encoder, int channels, bool requested, AVChannelLayout* layout);

}  // namespace vela::engine
