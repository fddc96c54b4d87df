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

// The choice of the frame-rate and frame-size lists (and its stored value in a preset's
// "FVideoFR" and "FVideoSize") that keeps the source's rate or size where the player allows.
inline constexpr const char* kSameAsSource = "Same as source";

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

struct VideoPeak {
  std::int32_t kbps = 0;
  std::int32_t bufferKbit = 0;
};
// In "codec WxH kbps buffer" lines: the first for `codec` whose size holds a frame of width x
// height.
std::optional<VideoPeak> FindVideoPeak(const TextList& lines, const std::string& codec, std::int32_t width,
                                       std::int32_t height);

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

  // The player the type converts for, as its button and the listings name it.
  std::string Player() const { return ReadText("FPlayer"); }
  // The sub-folder of the user's videos proposed for the type's output; empty when the file
  // does not name one.
  std::string OutputFolder() const { return ReadText("FOutPath"); }
  // What the player's device needs: a ".THM" thumbnail beside each video, and the offer to copy
  // the videos to it at the end of a run (videos copied there are renamed, so they carry their
  // title). A file that does not say has them when its format is "psp", as files made before
  // the type named them.
  bool MakesThumbnails() const { return DeviceBehaviour("FThumbnail"); }
  bool OffersTransfer() const { return DeviceBehaviour("FTransferOffer"); }
  void SetPlayer(const std::string& player) { WriteText("FPlayer", player); }
  void SetOutputFolder(const std::string& folder) { WriteText("FOutPath", folder); }
  void SetMakesThumbnails(bool on) { WriteBool("FThumbnail", on); }
  void SetOffersTransfer(bool on) { WriteBool("FTransferOffer", on); }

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

  // The peak rate each video codec of the type may reach, by frame size, as "codec WxH kbps
  // buffer" lines ("h264 640x480 1500 1500": frames up to 640x480 peak at 1500 kbit/s with a
  // player's buffer of 1500 kbit). None by default.
  TextList VideoPeaks() const { return ListOr("VPK", {}); }
  bool SetVideoPeaks(const TextList& items) { return WriteStream("VPK", JoinLines(items)); }

  // "bt601" when the type's players decode BT.601 colours only: pictures of standard definition
  // are converted to it. Empty: the source's colours are kept and tagged.
  std::string Colours() const { return ReadText("COLORS"); }
  void SetColours(const std::string& colours) { WriteText("COLORS", colours); }
  // How the type carries subtitles when the user wants them: "soft" (a track of their own),
  // "burn" (into the picture), or empty (not at all).
  std::string SubtitleWay() const { return ReadText("SUBTITLES"); }
  void SetSubtitleWay(const std::string& way) { WriteText("SUBTITLES", way); }
  // The type's players take only the frame sizes it lists: a preset's size is the frame for
  // every source. Otherwise it is the most a picture gets, and a smaller source keeps its size.
  bool FixedFrameSizes() const { return ReadBool("FIXEDSIZE", false); }
  void SetFixedFrameSizes(bool fixed) { WriteBool("FIXEDSIZE", fixed); }

  // Every item followed by CR LF.
  static Bytes JoinLines(const TextList& items);
  // Lines ended by CR LF, CR or LF; a final line without an end counts too.
  static TextList SplitLines(const Bytes& bytes);

 private:
  TextList ListOr(const char* child, const TextList& fallback) const;
  bool DeviceBehaviour(const char* attribute) const;
};

}  // namespace vela
