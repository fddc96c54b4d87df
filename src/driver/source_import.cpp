#include "driver/source_import.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "core/path_parts.h"
#include "core/text_trim.h"
#include "engine/media_report_parser.h"
#include "engine/media_report_request.h"
#include "flash/format/swf_file.h"

namespace vela {
namespace {

void Append(TFileList& list, TFileItem& item) {
  item.FStartPoint = 0;
  item.FEndPoint = item.FFileDuration;
  item.StoreFields();
  list.AddChild(item);
}

bool ImportFlashMovie(const std::string& path, TFileList& list, FlashPlayer* player) {
  TSWFFile movie;
  if (!movie.LoadFromFile(path)) return false;

  TFileItem item;
  item.FFileLocation = path;
  item.FFileName = FileNameOf(path);
  item.FVideoFormat = "swfvideo";
  item.FAudioFormat = "swfaudio";
  item.FAudio_AudioChannel = 1;
  const TSWF_RECT& frame = movie.FrameInfo.FrameSize;
  item.FVideoWidth = (frame.XMax - frame.XMin) / 20;
  item.FVideoHeight = (frame.YMax - frame.YMin) / 20;
  item.FVideoFrameRate = movie.FrameInfo.FrameRate / 256.0;
  // A movie that claims 0 frames per second plays at the usual default rate.
  if (item.FVideoFrameRate <= 0) item.FVideoFrameRate = kFallbackFlashFrameRate;
  item.FFileDuration = static_cast<std::int64_t>(movie.FileLength) * 100;

  if (player != nullptr && player->LoadMovie(path)) {
    const double frames = player->TotalFrames();
    item.FFileDuration = static_cast<std::int64_t>(std::trunc(frames / item.FVideoFrameRate * 1000000.0));
  }
  Append(list, item);
  return true;
}

bool ImportMedia(const std::string& appFolder, const std::string& path, TFileList& list) {
  const auto report = ReadMediaReport(appFolder, path);
  if (!report) return false;
  const std::string& text = report.value();
  if (TrimBlanksAndControls(text).empty()) return false;

  TFileInfo info;
  const auto parsed = info.Parse(text);
  if (!parsed || !parsed.value()) return false;

  TFileItem item;
  item.FFileDuration = info.Duration;
  item.FFileBitrate = info.BitRate;
  item.FFileLocation = path;
  item.FFileName = FileNameOf(path);
  for (int i = 0; i < info.StreamCount(); ++i) {
    const TStreamInfo stream = info.Stream(i);
    if (stream.Kind == 0) {
      const auto rate = ParseDouble(stream.FrameRate);
      if (!rate) return false;  // an engine that reports no usable rate describes no usable video
      item.FVideoFormat = stream.Codec;
      item.FVideoWidth = stream.Width;
      item.FVideoHeight = stream.Height;
      item.FVideoFrameRate = *rate;
      item.FVideoBitrate = stream.VideoBitRate;
    } else {
      item.FAudioFormat = stream.Codec;
      item.FAudioBitrate = stream.AudioBitRate / 1000.0;
      item.FAudio_AudioChannel = stream.Channels;
      item.FAudio_KHZ = stream.SampleRate;
    }
  }
  Append(list, item);
  return true;
}

}  // namespace

bool ImportSourceFile(const std::string& appFolder, const std::string& path, TFileList& list, FlashPlayer* player) {
  return ImportFlashMovie(path, list, player) || ImportMedia(appFolder, path, list);
}

void RemoveSources(TFileList& list, std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // A row past the end has nothing to delete.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) (void)list.Delete(*row);
}

}  // namespace vela
