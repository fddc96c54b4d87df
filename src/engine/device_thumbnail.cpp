/*
 * Makes the thumbnail by running one engine command line on the calling thread.
 * MakeDeviceThumbnail first checks that the engine file exists and the path can be quoted, then
 * returns the status of the worker's Run.
 */
#include "engine/device_thumbnail.h"

#include <filesystem>

#include "core/file_utils.h"
#include "core/quoting.h"
#include "engine/engine_library.h"
#include "engine/file_convert_thread.h"

namespace vela {

std::string ThumbnailPathFor(const std::string& videoPath) {
  const std::string extension = ExtensionOf(videoPath);
  return videoPath.substr(0, videoPath.size() - extension.size()) + ".THM";
}

Status MakeDeviceThumbnail(const std::string& appFolder, const std::string& videoPath) {
  std::error_code error;
  if (!std::filesystem::exists(EngineLibraryPath(appFolder), error)) {
    return Status::Error("No conversion engine in " + appFolder);
  }
  const std::string thumbnail = ThumbnailPathFor(videoPath);
  // One check covers both paths, since the thumbnail's differs only in its ending.
  if (!CanQuoteInCommandLine(videoPath)) {
    return Status::Error("Cannot make a thumbnail for a file name with a double quote: " + videoPath);
  }
  const std::string commandLine = "ffmpeg.exe -i " + DoubleQuoted(videoPath) +
                                  " -f image2 -vcodec mjpeg -vframes 1 -s 160x120 -ss 0 " + DoubleQuoted(thumbnail);
  TFileConvertExThread worker(appFolder, commandLine);
  // Run is called without Resume, so no thread starts and the destructor has none to join.
  return worker.Run();
}

}  // namespace vela
