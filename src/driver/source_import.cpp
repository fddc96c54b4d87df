/*
 * Turns a path into a record of the conversion list, and takes records out again. A path is first
 * checked for being readable, then its first bytes choose the reader: a Flash movie is loaded here
 * by the player, anything else is described by the engine's media report. Both readers fill a
 * local TFileItem and hand it to Append after their last step that can fail, so a refused file
 * leaves the list as it was. A Flash movie's length may still be corrected after that.
 */
#include "driver/source_import.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/number_text.h"
#include "core/path_parts.h"
#include "core/text_trim.h"
#include "engine/media_report_parser.h"
#include "engine/media_report_request.h"
#include "flash/format/swf_file.h"
#include "flash/movie/swf_movie.h"
#include "flash/player/flash_player.h"

namespace vela {
namespace {

// Selects the whole file as the part to convert, so FFileDuration has to be set before the call.
void Append(TFileList& list, TFileItem& item) {
  item.FStartPoint = 0;
  item.FEndPoint = item.FFileDuration;
  item.StoreFields();
  list.AddChild(item);
}

// The first bytes name a Flash movie: the Flash import alone decides on it.
bool HasFlashSignature(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::uint8_t head[3] = {};
  // A file shorter than three bytes fails this read and goes to the engine like other media.
  if (!file.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  return TSWFFile::HasMovieSignature(head);
}

// Why a file cannot be read at all, before any reader tries it.
std::optional<std::string> UnreadableReason(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // This comes before the error test because status() may set the error for a missing path too,
  // and the plainer reason should win.
  if (status.type() == std::filesystem::file_type::not_found) return "The file does not exist.";
  if (error) return "The file cannot be examined: " + error.message() + ".";
  if (std::filesystem::is_directory(status)) return "This is a folder, not a file.";
  // Examining a file needs no right to read it, so opening it is the real test.
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::string("The file cannot be read: ") + std::strerror(errno) + ".";
  return std::nullopt;
}

// Takes what the player plays: a movie whose tags are damaged or cut is added as far as the
// player reads it, and only one the player cannot load is refused.
Status ImportFlashMovie(const std::string& path, TFileList& list, MovieLengths* lengths) {
  TFileItem item;
  {
    // The file's bytes and the decoded body last only for this block, which frees them before the
    // player loads the same file below.
    Result<Bytes> file = ReadMovieFile(path);
    if (!file) return file.status();
    const Result<MovieBody> movie = ReadMovieBody(file.value());
    if (!movie) return movie.status();
    const TSWF_RECT& frame = movie->frameInfo.FrameSize;
    // The frame rectangle is in twips, 20 to a pixel: XMin 0 and XMax 11000 give a width of 550.
    item.FVideoWidth = (frame.XMax - frame.XMin) / 20;
    item.FVideoHeight = (frame.YMax - frame.YMin) / 20;
    // The rate is fixed point with 8 fraction bits: 3072 / 256.0 is 12 frames per second.
    item.FVideoFrameRate = movie->frameInfo.FrameRate / 256.0;
  }
  item.FFileLocation = path;
  item.FFileName = FileNameOf(path);
  item.FVideoFormat = "swfvideo";
  item.FAudioFormat = "swfaudio";
  item.FAudio_AudioChannel = 1;
  // A movie that claims 0 frames per second plays at the usual default rate.
  if (item.FVideoFrameRate <= 0) item.FVideoFrameRate = kFallbackFlashFrameRate;

  // Until it is measured: as long as the frames the player reads.
  {
    SwfMovie played;
    if (Status loaded = played.LoadFromFile(path); !loaded) return loaded;
    // A movie without frames counts as one frame, so its length does not start at zero. 30 frames
    // at 12 per second make 2.5 s, stored as 2500000 microseconds.
    const double frames = std::max(1, played.Root().FrameCount());
    item.FFileDuration = static_cast<std::int64_t>(std::trunc(frames / item.FVideoFrameRate * 1000000.0));
  }
  Append(list, item);
  // The record is already in the list with its provisional length when the measuring is handed
  // over.
  if (lengths != nullptr) {
    lengths->Measure(item);
    return Status::Ok();
  }
  // How long it plays, measured here and now.
  const Result<MovieLength> length = MeasureMovieLength(path, {}, LengthBounds{});
  // A failed measurement is not an import error: the record keeps the length worked out from its
  // frames.
  if (length) {
    ApplyMovieLength(item, length.value(), LengthBounds{}.movieSeconds);
    // Append stored the fields with the earlier length, so they are stored again.
    item.StoreFields();
  }
  return Status::Ok();
}

Status ImportMedia(const std::string& appFolder, const std::string& path, TFileList& list) {
  const auto report = ReadMediaReport(appFolder, path);
  if (!report) return report.status();
  const std::string& text = report.value();
  // An empty report gets its own message here, before the parser could turn it into a general one.
  if (TrimBlanksAndControls(text).empty()) {
    return Status::Error("The conversion engine found no video or sound in it.");
  }

  TFileInfo info;
  // Parsing has two ways to fail: an error that carries its own reason, and a plain false that
  // gets the general message below.
  const auto parsed = info.Parse(text);
  if (!parsed) return parsed.status();
  if (!parsed.value()) return Status::Error("The conversion engine's report on it could not be read.");

  TFileItem item;
  item.FFileDuration = info.Duration;
  item.FFileBitrate = info.BitRate;
  item.FFileLocation = path;
  item.FFileName = FileNameOf(path);
  item.FTitle = info.Title;
  item.FChapterCount = info.Chapters;
  item.FHasCover = info.Cover;
  // Joins track descriptions with ", " and puts no separator before the first.
  const auto addTrack = [](std::string& tracks, const std::string& track) {
    tracks += (tracks.empty() ? "" : ", ") + track;
  };
  for (int i = 0; i < info.SubtitleCount(); ++i) {
    const TStreamInfo subtitles = info.Subtitle(i);
    addTrack(item.FSubtitleTracks, (subtitles.Language.empty() ? "" : subtitles.Language + " ") + subtitles.Codec);
  }
  // Kind 0 is handled as video and any other kind as audio. With several streams of one kind the
  // single-value fields keep the last one, while FAudioTracks lists all the audio streams.
  for (int i = 0; i < info.StreamCount(); ++i) {
    const TStreamInfo stream = info.Stream(i);
    if (stream.Kind == 0) {
      // One video stream with an unusable rate refuses the whole file, even when other streams
      // were read before it.
      const auto rate = ParseDouble(stream.FrameRate);
      // An engine that reports no usable rate describes no usable video.
      if (!rate)
        return Status::Error("The engine reports no usable frame rate for its video (\"" + stream.FrameRate + "\").");
      item.FVideoFormat = stream.Codec;
      item.FVideoWidth = stream.Width;
      item.FVideoHeight = stream.Height;
      item.FVideoFrameRate = *rate;
      item.FVideoBitrate = stream.VideoBitRate;
      item.FVideoRotation = stream.Rotation;
      // The coded size stays empty when the engine gave no coded width, which keeps "0x0" out of
      // the record.
      item.FVideoCodedSize = stream.CodedWidth > 0
                                 ? std::to_string(stream.CodedWidth) + "x" + std::to_string(stream.CodedHeight)
                                 : std::string();
      item.FVideoPixelAspect = stream.PixelAspect;
      item.FVideoFieldOrder = stream.FieldOrder;
    } else {
      // Language "eng", codec "aac" and 2 channels read "eng aac 2ch"; without a language the text
      // starts at the codec.
      addTrack(item.FAudioTracks, (stream.Language.empty() ? "" : stream.Language + " ") +
                                      TrimBlanksAndControls(stream.Codec) + " " + std::to_string(stream.Channels) +
                                      "ch");
      item.FAudioFormat = stream.Codec;
      // Bits per second become kilobits: 128000 is stored as 128.0.
      item.FAudioBitrate = stream.AudioBitRate / 1000.0;
      item.FAudio_AudioChannel = stream.Channels;
      item.FAudio_KHZ = stream.SampleRate;
    }
  }
  Append(list, item);
  return Status::Ok();
}

}  // namespace

Status ImportSourceFile(const std::string& appFolder, const std::string& path, TFileList& list, MovieLengths* lengths) {
  if (const auto reason = UnreadableReason(path)) return Status::Error(*reason);
  if (!HasFlashSignature(path)) return ImportMedia(appFolder, path, list);
  // The signature settles the reader: a movie that fails here is not tried again with the engine.
  Status movie = ImportFlashMovie(path, list, lengths);
  if (!movie) return Status::Error("The Flash movie cannot be read: " + movie.message());
  return movie;
}

// Rows {3, 1, 3} become {1, 3} and are deleted as 3, then 1. Going from the highest down keeps the
// remaining row numbers right, and a duplicate left in would delete the record that had moved up
// into row 3.
void RemoveSources(TFileList& list, std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // A row past the end has nothing to delete.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) (void)list.Delete(*row);
}

}  // namespace vela
