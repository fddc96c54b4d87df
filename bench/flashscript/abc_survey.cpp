// vela-abc-survey FOLDER...: reads the ActionScript 3 bytecode of every movie under the folders
// and decodes every instruction of every method body, then prints how many movies, blocks and
// bytes there were and why the refused ones were refused. A survey of the reader's robustness on
// real movies, run by hand.

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "flash/format/abc_file.h"
#include "flash/format/abc_opcode.h"
#include "flash/format/abc_tags.h"
#include "flash/format/swf_file.h"
#include "flash/format/tag.h"

namespace {

// The running totals of one whole run: main creates a single Survey, ReadMovie and ReadBlock add
// to it across all folders, and main prints it at the end.
struct Survey {
  std::size_t movies = 0;
  std::size_t unreadableMovies = 0;
  std::size_t blocks = 0;
  std::size_t bytes = 0;
  std::size_t instructions = 0;
  std::size_t refused = 0;
  // Counts method bodies, not instructions, since decoding a body stops at its first failure.
  std::size_t badCode = 0;
  std::map<std::string, std::size_t> reasons;
  // One movie path per refusal message, plus one under "undecodable code", a key that has no entry
  // in reasons.
  std::map<std::string, std::string> examples;
};

void ReadBlock(Survey& survey, const vela::Bytes& data, const std::string& path) {
  // Counted before parsing, so the block and byte totals include refused blocks.
  ++survey.blocks;
  survey.bytes += data.size();
  vela::Result<vela::abc::AbcFile> file = vela::abc::ReadAbc(data);
  if (!file) {
    ++survey.refused;
    ++survey.reasons[file.message()];
    // emplace leaves an existing entry alone, so the first movie met with this message stays the
    // example.
    survey.examples.emplace(file.message(), path);
    return;
  }
  for (const vela::abc::MethodBodyInfo& body : file->bodies) {
    vela::ByteReader code(body.code);
    while (!code.AtEnd()) {
      vela::abc::Instruction instruction;
      if (!vela::abc::DecodeInstruction(code, instruction)) {
        ++survey.badCode;
        survey.examples.emplace("undecodable code", path);
        // Instructions differ in length, so after a failure the start of the next one is unknown.
        // A body whose third instruction fails adds 2 to instructions and 1 to badCode.
        break;
      }
      ++survey.instructions;
    }
  }
}

void ReadMovie(Survey& survey, const std::filesystem::path& path) {
  vela::TSWFFile movie;
  ++survey.movies;
  // A failed load is counted but does not end the work: the tags that did get into the movie are
  // still surveyed.
  if (!movie.LoadFromFile(path.string())) ++survey.unreadableMovies;
  for (const auto& tag : movie.Tags) {
    if (tag->TagCode != vela::TSWF_TAG_DoABC::kCode && tag->TagCode != vela::TSWF_TAG_DoABC2::kCode) continue;
    // A tag may arrive as a raw dump or as its own class. The second cast also matches DoABC2,
    // which derives from DoABC.
    auto* raw = dynamic_cast<vela::TSWF_TAG_DUMP*>(tag.get());
    vela::TSWF_TAG_DoABC* abc = dynamic_cast<vela::TSWF_TAG_DoABC*>(tag.get());
    if (raw != nullptr) {
      // Read through the tag classes, as the player will once they are registered.
      vela::TSWF_TAG_DoABC2 two;
      vela::TSWF_TAG_DoABC one;
      // Binds a base reference to one of the two locals without copying. Both live until the end
      // of this pass, so AbcData stays valid while ReadBlock uses it.
      vela::TSWF_TAG_DoABC& reader = tag->TagCode == vela::TSWF_TAG_DoABC2::kCode ? two : one;
      vela::ByteReader body(raw->Body);
      if (!reader.ReadBody(body)) {
        // Adds to refused without adding to blocks, because no block was obtained from the tag.
        ++survey.refused;
        ++survey.reasons["tag body cannot be read"];
        continue;
      }
      ReadBlock(survey, reader.AbcData, path.string());
    } else if (abc != nullptr) {
      ReadBlock(survey, abc->AbcData, path.string());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vela-abc-survey FOLDER...\n");
    return 2;
  }
  Survey survey;
  for (int i = 1; i < argc; ++i) {
    // With an error code the iterator does not throw: a folder that cannot be opened gives the end
    // iterator at once, and the next argument is tried.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(argv[i], error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (error) break;
      // The extension is compared exactly, so a file ending in ".SWF" is passed over.
      if (it->is_regular_file() && it->path().extension() == ".swf") ReadMovie(survey, it->path());
    }
  }
  std::printf("movies %zu (%zu with unreadable tags), ABC blocks %zu, %zu bytes, %zu instructions\n", survey.movies,
              survey.unreadableMovies, survey.blocks, survey.bytes, survey.instructions);
  std::printf("refused %zu, bodies with undecodable code %zu\n", survey.refused, survey.badCode);
  // The map yields the reasons in the order of their text, not of their counts.
  for (const auto& [reason, count] : survey.reasons) {
    std::printf("  %zu  %s  (%s)\n", count, reason.c_str(), survey.examples[reason].c_str());
  }
  if (survey.badCode) std::printf("  undecodable code e.g. %s\n", survey.examples["undecodable code"].c_str());
  return 0;
}
