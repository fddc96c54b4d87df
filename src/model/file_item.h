#pragma once
// One source file of the conversion list and the list itself.

#include <cstdint>
#include <memory>
#include <string>

#include "core/node_obj.h"

namespace vela {

class TFileItem : public TNodeObj {
 public:
  TFileItem();

  // Puts FStartPoint <= FEndPoint (swapping in memory too), then writes every field.
  void StoreFields() override;
  void LoadFields() override;

  std::int32_t FFileSize = 0;
  std::string FFileName;
  std::int64_t FFileDuration = 0;  // microseconds
  std::string FFileLocation;
  double FVideoBitrate = 0;
  double FVideoFrameRate = 0;
  std::int32_t FVideoHeight = 0;
  std::int32_t FVideoWidth = 0;
  std::string FVideoFormat;
  std::string FAudioFormat;
  std::int64_t FStartPoint = 0;  // microseconds
  std::int64_t FEndPoint = 0;    // microseconds
  double FAudio_KHZ = 0;         // Hz
  double FFileBitrate = 0;
  double FAudioBitrate = 0;  // kbit/s
  std::int32_t FAudio_AudioChannel = 0;
  std::int32_t FFileState = 0;  // a FileState, as stored
  // What the engine's report tells beyond the fields above. FVideoWidth and FVideoHeight are
  // the picture as shown; these tell how it is stored.
  std::string FTitle;
  std::int32_t FVideoRotation = 0;  // clockwise turn that shows it upright
  std::string FVideoCodedSize;      // "1920x1080"
  std::string FVideoPixelAspect;    // "64:45"
  std::string FVideoFieldOrder;     // "progressive", "tt", "bb", "tb", "bt" or "unknown"
  std::string FAudioTracks;         // "eng aac 2ch, fre ac3 6ch"
  std::string FSubtitleTracks;      // "eng subrip, fre mov_text"
  std::int32_t FChapterCount = 0;
  bool FHasCover = false;
  // A Flash movie's length (how long it plays) is still being measured; FFileDuration holds an
  // estimate until then.
  bool FLengthPending = false;
  std::int32_t FLengthCut = 0;  // a LengthCutState: the movie plays on past its FFileDuration
};

// Why a Flash movie's measured length ends before the movie does, as stored in FLengthCut.
enum class LengthCutState : std::int32_t {
  None = 0,
  Longest = 1,      // it plays on past the longest a movie is converted
  MeasureTime = 2,  // measuring it took too long
};

// Seconds of `item` that a run converts, its range, and a second at least so that a file
// without a known length still counts: what the file weighs in the run's time.
double WorkSeconds(const TFileItem& item);

// What the last run made of a source.
enum class FileState : std::int32_t { NotConverted = 0, Done = 1, Failed = 2, Stopped = 3 };
FileState FileStateOf(const TFileItem& item);
// "Done", "Failed", "Stopped", or empty.
const char* FileStateText(FileState state);

// The "DestFile" attribute written by the run onto a source's element.
inline constexpr const char* kDestFileAttribute = "DestFile";

class TFileList : public TNodeList {
 public:
  TFileList();

  // The shared cursor bound to the record at `index` with its fields read; out of range, the
  // cursor unchanged. Every call returns the same object.
  TFileItem& Item(int index);
  TFileItem& Cursor() { return *cursor_; }

 private:
  std::unique_ptr<TFileItem> cursor_;
};

}  // namespace vela
