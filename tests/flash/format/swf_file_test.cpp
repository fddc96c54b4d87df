/*
 * Tests whole movies: loading from memory and from files, saving, expanding compressed files and
 * the dump program. Small movies come from Movie, which wraps raw tag bytes in a valid header;
 * full ones come from the samples, built by the same writer that the round trips then check.
 * Loading goes through the 8-byte header, inflates the rest if the signature asks for it, reads
 * the frame header and then the tags up to the end of the data. Refusals are compared by their
 * exact message, so rewording one means changing the tests too.
 */
#include "flash/format/swf_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "flash/format/compression.h"
#include "flash/format/control_tags.h"
#include "flash/format/dump_text.h"
#include "abc_assembler.h"
#include "sample_movies.h"
#include "test_util.h"

namespace vela {
namespace {

using test::B;
namespace fs = std::filesystem;

// Gives each test its own folder, named after the process and the test, so that test runs side by
// side do not touch each other's files. It is removed afterwards, also when an assertion ended the
// test early.
class SwfFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vela-swf-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Write(const std::string& name, const Bytes& bytes) {
    const fs::path path = folder_ / name;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before its path is handed out.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  fs::path folder_;
};

// An uncompressed movie: header, 15-bit frame rectangle, rate and count, then `tags`.
Bytes Movie(const Bytes& tags, std::uint16_t rate = 0x0C00, char kind = 'F') {
  // Five bits and four values of 15 bits take nine bytes, so the frame header is 9 + 2 + 2 = 13
  // bytes.
  TSWF_RECT rect;
  rect.NBits = 15;
  rect.XMax = 11000;
  rect.YMax = 8000;
  ByteWriter body;
  rect.Write(body);
  body.WriteU16(rate);
  body.WriteU16(100);
  body.Write(tags);
  ByteWriter movie;
  movie.Write(kind == 'F' ? "FWS" : "CWS", 3);
  movie.WriteU8(6);
  // The length counts the uncompressed movie, for the compressed kind as well. With no tags it is
  // 8 + 13 = 21.
  movie.WriteU32(static_cast<std::uint32_t>(8 + body.Position()));
  movie.Write(kind == 'F' ? body.Data() : Deflate(body.Data()));
  return movie.Take();
}

TEST_F(SwfFileTest, FrameHeaderGivesSizeRateAndCount) {
  const Bytes data = Movie(B({0x40, 0x00, 0x00, 0x00}));
  // The frame header starts after signature, version and length, 3 + 1 + 4 bytes.
  ByteReader body(std::span<const std::uint8_t>(data).subspan(8));
  TFrameInfo info;
  EXPECT_EQ(info.Read(body), 13);

  TSWFFile movie;
  ASSERT_TRUE(movie.LoadFromMemory(data).ok());
  EXPECT_EQ(movie.FrameInfo.FrameSize.XMax, 11000);
  EXPECT_DOUBLE_EQ(Fixed8ToFloat(movie.FrameInfo.FrameRate), 12.0);
  EXPECT_EQ(movie.FrameInfo.FrameCount, 100);
  EXPECT_EQ(movie.Version, 6);
  EXPECT_EQ(movie.FileLength, data.size());
  EXPECT_EQ(movie.Tags.size(), 2u);

  // No tags at all, not even End, is still a valid movie.
  ASSERT_TRUE(movie.LoadFromMemory(Movie({}, 0x1800)).ok());
  EXPECT_DOUBLE_EQ(Fixed8ToFloat(movie.FrameInfo.FrameRate), 24.0);
  EXPECT_TRUE(movie.Tags.empty());  // a second load starts afresh
  // The rate is a signed 8.8 number: 0x8000 is -32768, and divided by 256 gives -128. Loading
  // accepts it.
  ASSERT_TRUE(movie.LoadFromMemory(Movie({}, 0x8000)).ok());
  EXPECT_DOUBLE_EQ(Fixed8ToFloat(movie.FrameInfo.FrameRate), -128.0);
}

// A ShowFrame still belongs to the frame it ends; the number goes up for the tag after it. The
// headers are code * 64 + length with the low byte first, so 0x43, 0x02 is 579 = 9 * 64 + 3.
TEST_F(SwfFileTest, FramesAreNumberedByShowFrame) {
  // SetBackgroundColor, ShowFrame, RemoveObject2, ShowFrame, End
  TSWFFile movie;
  ASSERT_TRUE(
      movie.LoadFromMemory(Movie(B({0x43, 0x02, 1, 2, 3, 0x40, 0x00, 0x02, 0x07, 5, 0, 0x40, 0x00, 0x00, 0x00}))).ok());
  std::vector<int> frames;
  for (const auto& tag : movie.Tags) frames.push_back(tag->FrameIndex);
  EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 1, 2}));
}

TEST_F(SwfFileTest, RefusesWhatIsNotAWholeMovie) {
  struct Case {
    const char* name;
    Bytes data;
    std::string message;
  };
  Bytes other_letter = Movie({});
  other_letter[0] = 'G';
  // The nine-byte case has one zero byte for the rectangle, which is enough for NBits 0, but then
  // no rate. The lone 0x07 after End is half of a two-byte tag header. In the last case 0x3F, 0x03
  // is 12 * 64 + 63, the long form, declaring 16 bytes where one follows.
  const Case cases[] = {
      {"empty", {}, "Not a Flash movie: shorter than a movie header."},
      {"five bytes", B({'F', 'W', 'S', 6, 0}), "Not a Flash movie: shorter than a movie header."},
      {"GWS", other_letter, "Not a Flash movie: unknown signature."},
      {"no frame header", B({'F', 'W', 'S', 6, 9, 0, 0, 0, 0}), "The frame header cannot be read."},
      {"odd byte after End", Movie(B({0x00, 0x00, 0x07})), "Tag header cannot be read."},
      {"ShowFrame with a body", Movie(B({0x41, 0x00, 0x00})),
       "TagCode: 1; TagName: ShowFrame; Length: 1: Invalid Tag Length."},
      {"tag past the end", Movie(B({0x3F, 0x03, 0x10, 0, 0, 0, 1})),
       "TagCode: 12; TagName: DoAction; Length: 16: Stream read error."},
  };
  for (const Case& c : cases) {
    TSWFFile movie;
    const Status loaded = movie.LoadFromMemory(c.data);
    EXPECT_FALSE(loaded.ok()) << c.name;
    EXPECT_EQ(loaded.message(), c.message) << c.name;
  }
  TSWFFile movie;
  EXPECT_FALSE(movie.LoadFromFile((folder_ / "missing.swf").string()).ok());
}

// End does not stop the reader; the end of the data does.
TEST_F(SwfFileTest, TagsAfterEndAreStillRead) {
  TSWFFile movie;
  ASSERT_TRUE(movie.LoadFromMemory(Movie(B({0x00, 0x00, 0x40, 0x00}))).ok());
  EXPECT_EQ(movie.Tags.size(), 2u);
}

// Versions 5 and 6 lie on either side of the change in clip action layout. The saved bytes must
// match even when compressed, so saving has to give the same output for the same movie.
TEST_F(SwfFileTest, EveryRegisteredTagWritesAndReadsBackTheSameBytes) {
  for (std::uint8_t version : {5, 6, 10}) {
    for (char kind : {'F', 'C', 'Z'}) {
      const Bytes first = samples::MovieBytes(kind, version);
      ASSERT_FALSE(first.empty());
      TSWFFile movie;
      const Status loaded = movie.LoadFromMemory(first);
      ASSERT_TRUE(loaded.ok()) << kind << int(version) << ": " << loaded.message();
      ASSERT_EQ(movie.Tags.size(), samples::EveryRegisteredTag(version).size());
      EXPECT_EQ(movie.Signature[0], kind);
      Result<Bytes> again = movie.SaveToMemory();
      ASSERT_TRUE(again.ok());
      EXPECT_EQ(again.value(), first) << kind << int(version);
      // Each tag on its own as well, against the tag as built.
      auto built = samples::EveryRegisteredTag(version);
      // Comparing tag by tag names the one that differs, which a compressed movie as a whole
      // cannot tell.
      for (std::size_t i = 0; i < built.size(); ++i) {
        ByteWriter expected;
        built[i]->Write(expected);
        ByteWriter actual;
        movie.Tags[i]->Write(actual);
        EXPECT_EQ(actual.Data(), expected.Data()) << movie.Tags[i]->TagName;
      }
    }
  }
}

TEST_F(SwfFileTest, CompressedMoviesLoadTheSameTagsAsUncompressed) {
  TSWFFile plain;
  ASSERT_TRUE(plain.LoadFromMemory(samples::MovieBytes('F', 8)).ok());
  for (char kind : {'C', 'Z'}) {
    TSWFFile packed;
    ASSERT_TRUE(packed.LoadFromMemory(samples::MovieBytes(kind, 8)).ok());
    ASSERT_EQ(packed.Tags.size(), plain.Tags.size());
    for (std::size_t i = 0; i < plain.Tags.size(); ++i) {
      std::string a, b;
      plain.Tags[i]->Dump(a);
      packed.Tags[i]->Dump(b);
      EXPECT_EQ(a, b);
    }
  }
}

// Reaching the limit is a success with the data cut off there, not an error.
TEST_F(SwfFileTest, InflatingStopsAtTheDeclaredLength) {
  const Bytes zeros(1 << 20, 0);
  Result<Bytes> capped = Inflate(Deflate(zeros), 1000);
  ASSERT_TRUE(capped.ok());
  EXPECT_EQ(capped.value().size(), 1000u);

  // A movie that declares a small body but inflates to a megabyte: only the declared part is
  // read, and here it ends inside a tag.
  Bytes body = Movie(B({0xBF, 0x00, 0x00, 0x00, 0x10, 0x00}));
  // The tag header 0xBF, 0x00 is 2 * 64 + 63 and declares 1048576 bytes, which are really added
  // here.
  body.resize(body.size() + (1 << 20), 0);
  ByteWriter movie;
  movie.Write("CWS", 3);
  movie.WriteU8(6);
  // Header, frame header, tag header and 100 bytes of body: 127 in all. Inflating stops there, so
  // the tag finds 100 of its 1048576 bytes.
  movie.WriteU32(8 + 13 + 6 + 100);
  movie.Write(Deflate(std::span<const std::uint8_t>(body).subspan(8)));
  TSWFFile reader;
  EXPECT_EQ(reader.LoadFromMemory(movie.Data()).message(),
            "TagCode: 2; TagName: DefineShape; Length: 1048576: Stream read error.");

  // Damaged and over-large compressed movies.
  Bytes damaged = samples::MovieBytes('C', 6);
  // Header and declared length stay whole; the compressed stream breaks off before it has filled
  // that length.
  damaged.resize(damaged.size() / 2);
  EXPECT_EQ(reader.LoadFromMemory(damaged).message(), "Compressed data is damaged.");
  Bytes huge = samples::MovieBytes('Z', 6);
  // Bytes 4 to 7 are the declared length, set here to the largest 32-bit value.
  huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;
  EXPECT_EQ(reader.LoadFromMemory(huge).message(), "Movie too large: it declares 4294967295 bytes.");
}

// Both rounds write to the same target, so the second one also shows that an existing file is
// replaced.
TEST_F(SwfFileTest, DecompressWritesAnUncompressedCopy) {
  for (char kind : {'C', 'Z'}) {
    const std::string source = Write(std::string("packed") + kind + ".swf", samples::MovieBytes(kind, 7));
    const std::string target = (folder_ / "plain.swf").string();
    const Status expanded = DecompressSwfFile(source, target);
    ASSERT_TRUE(expanded.ok()) << expanded.message();
    TSWFFile copy;
    ASSERT_TRUE(copy.LoadFromFile(target).ok());
    EXPECT_EQ(copy.Signature[0], 'F');
    EXPECT_EQ(copy.Version, 7);
    const Bytes expected = samples::MovieBytes('F', 7);
    EXPECT_EQ(fs::file_size(target), expected.size());
  }
  // An uncompressed movie cannot be inflated: refused, and no half-written copy stays.
  const std::string plain = Write("plain-source.swf", samples::MovieBytes('F', 7));
  const std::string target = (folder_ / "never.swf").string();
  EXPECT_FALSE(DecompressSwfFile(plain, target).ok());
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(DecompressSwfFile((folder_ / "missing.swf").string(), target).ok());
}

TEST_F(SwfFileTest, DumpToolPrintsHeaderAndTagsOrRefuses) {
  // The application folder; tests live one folder below it.
  const char* app = std::getenv("VELA_APP_DIR");
  const fs::path folder = app ? fs::path(app) : fs::read_symlink("/proc/self/exe").parent_path().parent_path();
  const std::string tool = (folder / "vela-swfdump").string();
  ASSERT_TRUE(fs::exists(tool)) << tool;
  const std::string good = Write("good.swf", samples::MovieBytes('C', 6));
  const std::string out = (folder_ / "out.txt").string();
  const std::string err = (folder_ / "err.txt").string();
  auto run = [&](const std::string& file) {
    // The quotes keep paths with spaces in one piece. Each run overwrites both output files, so
    // they must be read before the next call.
    return std::system(("\"" + tool + "\" \"" + file + "\" >\"" + out + "\" 2>\"" + err + "\"").c_str());
  };
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(run(good), 0);
  const std::string text = read(out);
  EXPECT_NE(text.find("Signature  : CWS\nVersion    : 6\n"), std::string::npos);
  // Twenty twips make a pixel: 11000 / 20 = 550 and 8000 / 20 = 400.
  EXPECT_NE(text.find("FrameSize  : 0, 0 - 11000, 8000 twips (550 x 400 pixels)\n"), std::string::npos);
  EXPECT_NE(text.find("FrameRate  : 12.00\nFrameCount : 2\n"), std::string::npos);
  EXPECT_NE(text.find("TagCode: 26; TagName: PlaceObject2;"), std::string::npos);
  EXPECT_NE(text.find("TagCode: 0; TagName: End; Length: 0\n"), std::string::npos);

  // Tags the library keeps as bytes are named as the player knows them.
  const std::pair<int, std::string> named[] = {
      {69, "FileAttributes"},   {70, "PlaceObject3"},      {73, "DefineFontAlignZones"},
      {74, "CSMTextSettings"},  {75, "DefineFont3"},       {78, "DefineScalingGrid"},
      {83, "DefineShape4"},     {84, "DefineMorphShape2"}, {86, "DefineSceneAndFrameLabelData"},
      {87, "DefineBinaryData"}, {88, "DefineFontName"}};
  ByteWriter tags;
  // A code shifted by six bits with nothing in the low bits is a complete tag of length 0.
  for (const auto& [code, name] : named) tags.WriteU16(static_cast<std::uint16_t>(code << 6));
  EXPECT_EQ(run(Write("named.swf", Movie(tags.Data()))), 0);
  const std::string names = read(out);
  for (const auto& [code, name] : named) {
    EXPECT_NE(names.find(Format("TagCode: %d; TagName: %s; Length: 0  [NOT SUPPORTED]\n", code, name.c_str())),
              std::string::npos)
        << code;
  }

  // ActionScript 3: the bytecode's classes and code, disassembled.
  test::AbcWriter abc;
  abc.Script(
      abc.Function(test::Assemble(abc, "findpropstrict trace\npushstring \"hi\"\ncallpropvoid trace, 1\nreturnvoid")),
      {});
  EXPECT_EQ(run(Write("abc.swf", test::As3Movie(abc.Build(), "Main"))), 0);
  const std::string script = read(out);
  EXPECT_NE(script.find("TagName: DoABC2;"), std::string::npos) << script;
  EXPECT_NE(script.find("Flags: 1 (lazy initialise)\n"), std::string::npos) << script;
  EXPECT_NE(script.find("ABC 46.16: 1 scripts, 0 classes, 1 methods, 1 bodies\n"), std::string::npos) << script;
  // The offset is 2 because findpropstrict before it takes an opcode byte and a one-byte index.
  EXPECT_NE(script.find("00002  pushstring \"hi\"\n"), std::string::npos) << script;
  EXPECT_NE(script.find("TagName: SymbolClass;"), std::string::npos) << script;
  EXPECT_NE(script.find("0: Main\n"), std::string::npos) << script;

  // A ShowFrame with one byte of body. The tool must end with an error and print nothing to its
  // normal output, so a movie has to load completely before its header is printed.
  const std::string bad = Write("bad.swf", Movie(B({0x41, 0x00, 0x00})));
  EXPECT_NE(run(bad), 0);
  EXPECT_NE(read(err).find("Invalid Tag Length."), std::string::npos);
  EXPECT_TRUE(read(out).empty());
}

}  // namespace
}  // namespace vela
