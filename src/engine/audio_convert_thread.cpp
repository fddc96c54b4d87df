/*
 * Runs one audio conversion through the engine's ConvertAudioFile. Run copies the three texts into
 * fixed buffers, loads the library, looks up the export and calls it with this worker as the
 * callback's user value. An exit before the call goes through NoCall and leaves no result code.
 */
#include "engine/audio_convert_thread.h"

#include <cstring>

#include "engine/engine_api.h"
#include "engine/engine_errors.h"
#include "engine/engine_library.h"

namespace vela {
namespace {

constexpr std::size_t kTextBufferSize = 256;

// The engine takes each text in a buffer of 256 bytes; a longer text is refused, never cut.
bool CopyToBuffer(const std::string& text, char (&buffer)[kTextBufferSize]) {
  // A text of 255 characters still fits, as the last byte holds the terminating zero.
  if (text.size() >= kTextBufferSize) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

Status TAudioConvertThread::Run() {
  char source[kTextBufferSize] = {};
  char target[kTextBufferSize] = {};
  char codec[kTextBufferSize] = {};
  if (!CopyToBuffer(Source, source) || !CopyToBuffer(Target, target) || !CopyToBuffer(Codec, codec)) {
    return NoCall("The source, target or codec name is longer than 255 characters");
  }
  auto library = EngineLibrary::Open(AppFolder);
  if (!library) return NoCall(library.message());
  auto* convert = library->Find<decltype(::ConvertAudioFile)>("ConvertAudioFile");
  if (!convert) return NoCall("The conversion engine has no \"ConvertAudioFile\"");
  const int code =
      convert(source, target, &EngineProgress, this, BitRate, SampleRate, Channels, Start, Duration, codec);
  // The reason is fetched on the thread that made the call, because the engine keeps it per
  // thread.
  return Called(code, code < 0 ? LastEngineError(library.value(), "The audio conversion failed") : std::string());
}

}  // namespace vela
