// Fuzz target: loading a movie from memory, then everything a caller may do with what loaded:
// describe every tag, decode bitmaps, and write the movie back, which must read again to the
// same bytes. The same input is read as an FLV file too, as scripts' videos are.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "flash/format/bitmap_tags.h"
#include "flash/format/swf_file.h"
#include "flash/movie/flv_file.h"

namespace {

void ExerciseTags(vela::TSWFFile& movie) {
  std::string text;
  for (const auto& tag : movie.Tags) {
    tag->Dump(text);
    if (const auto* bitmap = dynamic_cast<const vela::TSWF_TAG_DefineBitsLossless*>(tag.get())) {
      (void)bitmap->ToBitmap();  // decoding is the exercise; the picture is not needed
    }
  }
}

void CheckRoundTrip(vela::TSWFFile& movie) {
  movie.Signature[0] = 'F';  // compression is covered by loading; keep the runs fast
  vela::Result<vela::Bytes> first = movie.SaveToMemory();
  if (!first.ok()) return;
  vela::TSWFFile again;
  const vela::Status loaded = again.LoadFromMemory(first.value());
  if (!loaded.ok()) {
    std::fprintf(stderr, "written movie does not read back: %s\n", loaded.message().c_str());
    std::abort();
  }
  vela::Result<vela::Bytes> second = again.SaveToMemory();
  if (!second.ok() || second.value() != first.value()) {
    std::fprintf(stderr, "written movie reads back differently\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vela::TSWFFile movie;
  const vela::Status loaded = movie.LoadFromMemory(std::span<const std::uint8_t>(data, size));
  ExerciseTags(movie);  // tags read before a refusal stay and must be usable too
  if (loaded.ok()) CheckRoundTrip(movie);
  (void)vela::ReadFlv(std::span<const std::uint8_t>(data, size));
  return 0;
}
