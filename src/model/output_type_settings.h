#pragma once
// The settings of one output type: the option values the user may choose, the kind of conversion
// the type runs, and the output file's extension and container format. Stored as a "PREITEM"
// element; the option lists are Base64 child streams of CR LF terminated lines.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/node_obj.h"

namespace vela {

using TextList = std::vector<std::string>;

// Kinds of conversion an output type runs ("FOutType").
enum class OutputKind : std::int32_t {
  Video = 0,             // video command line
  AudioCall = 1,         // the engine's audio conversion call
  VideoNoLetterbox = 2,  // as Video; the letterbox switch is not offered
  AudioCommandLine = 3,  // command line without video options
  VideoFlashAware = 4,   // as Video, with a stop that knows the Flash phases
};

// The kind a stored "FOutType" names; none for a number no kind has.
std::optional<OutputKind> OutputKindOf(std::int32_t stored);
// Kinds whose output has a picture.
bool IsVideoKind(OutputKind kind);

class TMp4SettingObj : public TNodeObj {
 public:
  TMp4SettingObj();

  // The stored number, as the file keeps it.
  std::int32_t OutType() const { return ReadInteger("FOutType", 0); }
  std::optional<OutputKind> Kind() const { return OutputKindOf(OutType()); }
  // An absent attribute reads as "": no extension, no "-f" option.
  std::string FileExt() const { return ReadText("FEXT", ".mp4"); }
  std::string FileFormat() const { return ReadText("FileFormat", "mp4"); }
  void SetOutType(std::int32_t kind) { WriteInteger("FOutType", kind); }
  void SetFileExt(const std::string& extension) { WriteText("FEXT", extension); }
  void SetFileFormat(const std::string& format) { WriteText("FileFormat", format); }

  // Each getter returns the stored list, or the built-in default when none or an empty one is
  // stored (the default is not written back).
  TextList VideoFormats() const;
  TextList VideoSizes() const;
  TextList VideoFrameRates() const;
  TextList VideoBitrates() const;
  TextList AudioFormats() const;
  TextList AudioBitrates() const;
  TextList AudioSampleRates() const;
  TextList OutputFormats() const;

  bool SetVideoFormats(const TextList& items) { return WriteStream("VF", JoinLines(items)); }
  bool SetVideoSizes(const TextList& items) { return WriteStream("VS", JoinLines(items)); }
  bool SetVideoFrameRates(const TextList& items) { return WriteStream("VFR", JoinLines(items)); }
  bool SetVideoBitrates(const TextList& items) { return WriteStream("VB", JoinLines(items)); }
  bool SetAudioFormats(const TextList& items) { return WriteStream("AF", JoinLines(items)); }
  bool SetAudioBitrates(const TextList& items) { return WriteStream("AQ", JoinLines(items)); }
  bool SetAudioSampleRates(const TextList& items) { return WriteStream("AFR", JoinLines(items)); }
  bool SetOutputFormats(const TextList& items) { return WriteStream("OF", JoinLines(items)); }

  // The profile and level each video codec of the type is held to, as "codec profile level"
  // lines ("h264 baseline 3.0"; the level may be left out). None by default.
  TextList VideoProfiles() const { return ListOr("VP", {}); }
  bool SetVideoProfiles(const TextList& items) { return WriteStream("VP", JoinLines(items)); }
  struct VideoProfile {
    std::string profile;
    std::string level;  // empty for the encoder's own
  };
  // The profile stated for `codec`, if any.
  std::optional<VideoProfile> ProfileFor(const std::string& codec) const;

  // Every item followed by CR LF.
  static Bytes JoinLines(const TextList& items);
  // Lines ended by CR LF, CR or LF; a final line without an end counts too.
  static TextList SplitLines(const Bytes& bytes);

 private:
  TextList ListOr(const char* child, const TextList& fallback) const;
};

}  // namespace vela
