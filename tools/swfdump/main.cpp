// vela-swfdump FILE: prints a Flash movie's header and the description of every tag.

#include <cstdio>
#include <string>

#include "flash/format/dump_text.h"
#include "flash/format/swf_file.h"
#include "flash/format/tag_factory.h"

namespace {

// Dumps end their lines with CR LF; a terminal wants LF.
void PrintText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays. "a\r\nb" comes out as "a\nb"
    // and then gets its closing LF below.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  // Every text ends with a line break, so the next one starts on its own line; an empty text
  // prints as one blank line.
  if (out.empty() || out.back() != '\n') out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vela-swfdump FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  // The handler is set before loading so that messages raised while tags are read reach standard
  // error and stay out of the dump.
  vela::SetTagMessageHandler(
      [](const std::string& message) { std::fprintf(stderr, "vela-swfdump: %s\n", message.c_str()); });

  vela::TSWFFile movie;
  const vela::Status loaded = movie.LoadFromFile(path);
  if (!loaded.ok()) {
    std::fprintf(stderr, "vela-swfdump: %s refused (after %zu tags): %s\n", path.c_str(), movie.Tags.size(),
                 loaded.message().c_str());
    return 1;
  }

  const vela::TFrameInfo& info = movie.FrameInfo;
  std::string header;
  header += "Signature  : " + std::string(movie.Signature.begin(), movie.Signature.end()) + "\n";
  header += vela::Format("Version    : %d\n", movie.Version);
  header += vela::Format("FileLength : %u\n", movie.FileLength);
  // A pixel is 20 twips, so a width of 11000 twips prints as 550 pixels; the integer division
  // drops any part of a pixel.
  header +=
      vela::Format("FrameSize  : %d, %d - %d, %d twips (%d x %d pixels)\n", info.FrameSize.XMin, info.FrameSize.YMin,
                   info.FrameSize.XMax, info.FrameSize.YMax, (info.FrameSize.XMax - info.FrameSize.XMin) / 20,
                   (info.FrameSize.YMax - info.FrameSize.YMin) / 20);
  header += "FrameRate  : " + vela::FormatFloat2(vela::Fixed8ToFloat(info.FrameRate)) + "\n";
  header += vela::Format("FrameCount : %d\n", info.FrameCount);
  header += vela::Format("Tags       : %zu\n", movie.Tags.size());
  PrintText(header);
  for (const auto& tag : movie.Tags) {
    // A new string for each tag keeps the text of earlier tags from being printed again.
    std::string text;
    tag->Dump(text);
    PrintText(text);
  }
  return 0;
}
