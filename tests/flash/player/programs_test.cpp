// The programs end to end: vela-convert turning Flash movies (with and without a sound stream)
// into PSP videos judged by ffprobe, and vela-swfrender writing one frame as a picture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <thread>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include "flash/format/control_tags.h"
#include "flash/format/swf_file.h"
#include "media_tools.h"
#include "movie_writer.h"
#include "sound_movies.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

using test::kBlack;
using test::kRed;
using test::kWhite;
using test::MovieWriter;
using test::PlaceSpec;

// Wraps `text` for the shell so that spaces and special characters reach the program unchanged.
// The text must hold no single quote, since that would end the quoting.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  quoted += text;
  quoted += "'";
  return quoted;
}

// `status` stays -1 unless the command exits by itself, so it can't be mistaken for an exit code,
// which lies between 0 and 255.
struct Outcome {
  int status = -1;
  std::string output;
  std::string errors;
};

// Runs the command through the shell and waits for it. The pipe carries only standard output, so
// standard error goes by way of a file in `scratch`, which the next call with the same folder
// overwrites. In a chain joined by && the redirection holds for the last command.
Outcome RunCommand(const std::string& command, const test::TempDir& scratch) {
  const std::string errors = scratch.File("stderr.txt");
  FILE* pipe = popen((command + " 2>'" + errors + "'").c_str(), "r");
  Outcome outcome;
  char buffer[4096];
  while (const std::size_t read = fread(buffer, 1, sizeof buffer, pipe)) outcome.output.append(buffer, read);
  // pclose waits for the command to end, so the file of errors is complete when it is read below.
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.errors = test::ReadFile(errors);
  return outcome;
}

// Declared with C linkage, this names the C library's variable even inside the namespace.
extern "C" char** environ;

// A program started in the background with TMPDIR and HOME of its own, its standard output and
// errors in `log`.
class Background {
 public:
  // Builds the argument and environment lists before the fork, so that the child only has to make
  // plain system calls before it becomes the program. The first entry of `command` must be a path,
  // because execve does not search PATH.
  Background(const std::vector<std::string>& command, const std::string& temporary, const std::string& home,
             const std::string& log) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      // The inherited values are dropped first: with two entries of one name, it would be open
      // which one the program sees. rfind with position 0 tests whether the text starts with the
      // name.
      if (text.rfind("TMPDIR=", 0) != 0 && text.rfind("HOME=", 0) != 0) environment.push_back(text);
    }
    environment.push_back("TMPDIR=" + temporary);
    environment.push_back("HOME=" + home);
    std::vector<char*> argv;
    // The pointers lead into `command` and `environment`, which must stay unchanged until the
    // fork. execve asks for non-const pointers but does not write through them.
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    // execve finds the end of each list by its null pointer.
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // Both streams share one open file and so one write position; neither overwrites the other's
      // lines.
      dup2(output, STDOUT_FILENO);
      dup2(output, STDERR_FILENO);
      execve(argv[0], argv.data(), envp.data());
      // Reached only when execve fails. _exit leaves out the exit handlers and buffered output
      // copied from the test process, and 127 is the shell's code for a command it could not find.
      _exit(127);
    }
  }
  // Ends and reaps a program nobody waited for, for example when a failed ASSERT leaves the test
  // early, so that it does not go on writing into folders that are being removed.
  ~Background() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }

  pid_t Pid() const { return pid_; }
  // The exit status; -1 when the program was killed.
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    // Forgetting the number keeps the destructor from killing another process that has been given
    // it since. A second Wait therefore returns -1 at once.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

// Waits, at most a generous minute, until `done` holds.
bool WaitFor(const std::function<bool()>& done) {
  // 1200 rounds of 50 ms make 60 seconds, plus the time `done` itself takes. One last look follows
  // the final sleep.
  for (int i = 0; i < 1200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// The working folders of runs in `folder`.
std::vector<std::string> WorkingFolders(const test::TempDir& folder) {
  std::vector<std::string> found;
  for (const std::string& entry : test::EntriesOf(folder)) {
    if (entry.rfind("vela-run-", 0) == 0) found.push_back(entry);
  }
  return found;
}

double MeanGrey(const std::vector<std::uint8_t>& grey) {
  // -1 lies outside the range of 0 to 255, so a frame that could not be read is not taken for a
  // black one.
  if (grey.empty()) return -1;
  return std::accumulate(grey.begin(), grey.end(), 0.0) / static_cast<double>(grey.size());
}

// A red bar 40 pixels wide on white that moves a pixel every frame, at 320 x 240, added to the
// frames of `movie`. Returns the number of frames.
int AddMovingBar(TSWFFile& movie) {
  // The list is built anew rather than inserted into: `raw` appends a tag of ours, and the movie's
  // own tags are moved across between them in their old order.
  std::vector<std::unique_ptr<TSWF_TAG>> tags;
  // Wraps a finished body as a tag of the given code. The length has to be set along with the
  // body.
  auto raw = [&](SwfTag code, const Bytes& body) {
    auto tag = std::make_unique<TSWF_TAG_DUMP>();
    tag->SetTagCode(CodeOf(code));
    tag->Body = body;
    tag->SetLength(static_cast<std::int32_t>(body.size()));
    tags.push_back(std::move(tag));
  };
  // These three come before the movie's own tags and so belong to its first frame. The shape is
  // 800 x 4800 twips, a bar of 40 x 240 pixels.
  raw(SwfTag::SetBackgroundColor, {255, 255, 255});
  raw(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 800, 4800, kRed));
  raw(SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Character(1).At(SwfMatrix())));
  int frame = 0;
  for (auto& tag : movie.Tags) {
    // ShowFrame ends a frame, so the move has to stand before it to count for that frame. Frame 0
    // moves by 0, frame 5 by 100 twips, which is 5 pixels.
    if (dynamic_cast<TSWF_TAG_ShowFrame*>(tag.get()) != nullptr) {
      raw(SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Move().At(SwfMatrix::Translation(frame * 20, 0))));
      ++frame;
    }
    tags.push_back(std::move(tag));
  }
  // By now the old list holds only emptied pointers; the new one takes its place.
  movie.Tags = std::move(tags);
  TSWF_RECT& size = movie.FrameInfo.FrameSize;
  // The fields of the rectangle are signed: 14 bits reach 8191 and hold 6400, while 13 bits would
  // end at 4095.
  size.NBits = 14;
  size.XMin = size.YMin = 0;
  size.XMax = 6400;
  size.YMax = 4800;
  // The header has to agree with the ShowFrame tags just counted.
  movie.FrameInfo.FrameCount = static_cast<std::uint16_t>(frame);
  return frame;
}

// A movie of `seconds` at 24 frames per second, 320 x 240: the red bar on white, with a tone of
// `hz` from its first frame to its last.
Bytes TalkingMovie(double seconds, int hz) {
  // 10 seconds give 240 frames. The cast drops a part of a frame.
  const int frames = static_cast<int>(seconds * 24);
  test::SoundMovie sounds(24, frames);
  sounds.Define(test::PcmSound(1, test::Tone(hz, seconds)));
  sounds.At(0, SwfTag::StartSound, test::StartSoundBody(1));
  TSWFFile movie;
  // An empty result stands for failure here and at the end, so callers have to check for it before
  // they use the movie.
  if (!movie.LoadFromMemory(sounds.Build())) return {};
  AddMovingBar(movie);
  // The signature chooses the compression used on saving: CWS is zlib.
  movie.Signature = {'C', 'W', 'S'};
  Result<Bytes> bytes = movie.SaveToMemory();
  return bytes ? std::move(bytes).value() : Bytes();
}

// A silent one of `frames` frames: a blue bar moving on black.
Bytes DarkMovie(int frames, double rate, int width = 6400, int height = 4800) {
  MovieWriter movie(width, height, rate);
  movie.Background(kBlack);
  // The bar takes an eighth of the stage, 800 of 6400 twips, but at least 20 twips, one pixel, so
  // that a stage one pixel wide still has something to show.
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, std::max(20, width / 8), height, test::kBlue));
  for (int frame = 0; frame < frames; ++frame) {
    PlaceSpec place(1);
    // The first frame puts the shape on the stage; the later ones only move what is already there.
    if (frame == 0) place.Character(1);
    else place.Move();
    // The remainder brings the bar back to the left edge before it leaves the stage: at a width of
    // 6400 that is every 320 frames. At a width of 20 the bar stays at 0.
    movie.Place(place.At(SwfMatrix::Translation(frame * 20 % std::max(20, width), 0)));
    movie.ShowFrame();
  }
  return movie.Build('C');
}

void Save(const std::string& path, const Bytes& bytes) {
  test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// Each test gets its own copy of the programs and four temporary folders: `app` for the programs,
// `media` for sources, `home` for temporary files and logs, and `out` for results. A test can
// therefore plant files beside the program without touching the build or another test.
class Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"vela-convert", "vela-swfrender"}) {
      fs::copy_file(test::AppFolder() + program, app.File(program));
    }
    // The library and the presets are set up beside the copied programs under the names they have
    // in the build folder.
    fs::create_symlink(test::AppFolder() + "libVelaMMConvert.so", app.File("libVelaMMConvert.so"));
    fs::copy(test::AppFolder() + "Preset", app.File("Preset"), fs::copy_options::recursive);
  }

  Outcome Convert(const std::string& arguments) {
    // Starting in `media` lets a test name its sources without a path. TMPDIR and HOME both lead
    // to `home`, which is where the tests look for working folders left behind.
    return RunCommand("cd '" + media.path().string() + "' && TMPDIR='" + home.path().string() + "' HOME='" +
                          home.path().string() + "' '" + app.File("vela-convert") + "' " + arguments,
                      home);
  }

  // The movie frame at `seconds` of a converted video: whether the red bar shows on white.
  bool ShowsTheBar(const std::string& video, double seconds) {
    const std::vector<std::uint8_t> grey = test::GreyFrame(video, 320, 240, seconds);
    // minmax_element on an empty picture would give iterators that must not be read.
    if (grey.empty()) return false;
    const auto [darkest, lightest] = std::minmax_element(grey.begin(), grey.end());
    // Pure red becomes a grey of about 76 and white one near 255, so both limits leave room for
    // compression. A blank picture fails one of the two.
    return *darkest < 120 && *lightest > 200;
  }

  test::TempDir app;
  test::TempDir media;
  test::TempDir home;
  test::TempDir out;
};

TEST_F(Programs, ConvertsAFlashMovieWithItsSoundToAPspVideo) {
  // The sound stream of a movie the ffmpeg program writes: a frame for every MP3 frame of 576
  // samples at 22050 Hz, so the movie plays at 22050 / 576 = 38.28 frames per second. Our
  // pictures are added to its frames.
  const std::string sound = media.File("sound.swf");
  // The source is only a carrier: its tags bring the MP3 stream and the ShowFrame tags that
  // AddMovingBar then fills with pictures.
  ASSERT_TRUE(
      test::MakeMedia("-f lavfi -i sine=frequency=440:sample_rate=22050 -t 3 -c:a libmp3lame -ar 22050 "
                      "-f swf " +
                      sound));
  TSWFFile movie;
  ASSERT_TRUE(movie.LoadFromFile(sound));
  const int frames = AddMovingBar(movie);
  // 9800 / 256 = 38.28.
  movie.FrameInfo.FrameRate = 9800;  // 38.28 in 8.8 fixed point
  const double seconds = frames / (9800 / 256.0);
  // Checks the premise of one movie frame per MP3 frame before the converter is judged by it: 3
  // seconds at 38.28 make about 115 frames.
  ASSERT_NEAR(seconds, 3, 0.2);
  movie.Signature = {'C', 'W', 'S'};
  const Result<Bytes> bytes = movie.SaveToMemory();
  ASSERT_TRUE(bytes.ok());
  test::WriteFile(media.File("talking.swf"), std::string(bytes.value().begin(), bytes.value().end()));

  // A silent one of 36 frames at 12 per second.
  ASSERT_TRUE(test::MovingRectangle(36, 12, 6400, 4800, 800, 4800, 100).Save(media.File("silent.swf")));

  const Outcome outcome = Convert("--type 2 --preset 2 --out '" + out.path().string() + "' talking.swf silent.swf");
  ASSERT_EQ(outcome.status, 0) << outcome.errors << outcome.output;
  EXPECT_NE(outcome.output.find("Extract Frame Images From Swf File."), std::string::npos) << outcome.output;
  EXPECT_EQ(outcome.output.find("Can not create flash play control"), std::string::npos);

  const std::string talking = out.File("talking.mp4");
  const auto video = test::ProbeStream(talking, "v:0");
  EXPECT_EQ(video.at("width") + "x" + video.at("height"), "320x240");
  // The tolerance of 0.15 seconds is less than six frames at this rate, so pictures dropped or
  // doubled throughout would show.
  EXPECT_NEAR(test::ToNumber(video.at("duration")), seconds, 0.15) << "every frame at the movie's rate\n"
                                                                   << outcome.output;
  EXPECT_EQ(test::CountStreams(talking, "a"), 1) << "the movie's sound";
  EXPECT_TRUE(ShowsTheBar(talking, 1.0));
  EXPECT_TRUE(test::DecodesCleanly(talking));
  // Measured from 0.5 to 2.5 seconds, away from both ends of the sound.
  EXPECT_NEAR(test::ToneHz(test::DecodedSound(talking, 16000), 16000, 0.5, 2.5), 440, 5) << "the MP3 stream";

  const std::string quiet = out.File("silent.mp4");
  // 36 frames at 12 per second last 3 seconds.
  EXPECT_NEAR(test::ToNumber(test::ProbeStream(quiet, "v:0").at("duration")), 3.0, 0.2);
  EXPECT_EQ(test::CountStreams(quiet, "a"), 0) << "no sound in, none out";
  EXPECT_TRUE(ShowsTheBar(quiet, 1.5));
  for (const std::string& entry : test::EntriesOf(home)) {
    EXPECT_EQ(entry.rfind("vela-run-", 0), std::string::npos) << "working folder left behind: " << entry;
  }
}

// The output that the report of a run names for its one source.
std::string ReportedOutput(const std::string& report) {
  // The whole file is parsed as one JSON document, so this holds only for a report of a single
  // line. With more lines, or without an "output" entry, the result is an empty string.
  const QJsonDocument line = QJsonDocument::fromJson(QByteArray::fromStdString(test::ReadFile(report)));
  return line.object()["output"].toString().toStdString();
}

// Two conversions at once of two movies of one name into one folder, in one temporary folder
// where another run left a sound file and frames under the names the engine reads: each video has
// its own movie's pictures, sound and length, and the foreign files are neither used nor touched.
TEST_F(Programs, TwoConversionsAtOnceEachKeepToTheirOwnMovie) {
  // The two movies differ in all that is measured later: 10 seconds against 12 (288 frames at 24),
  // a tone against silence, white against black.
  const Bytes talking = TalkingMovie(10, 440);
  ASSERT_FALSE(talking.empty());
  Save(media.File("talking/movie.swf"), talking);
  Save(media.File("dark/movie.swf"), DarkMovie(288, 24));

  // The planted sound differs from the movie's in pitch, 1000 Hz against 440, and at 20 seconds it
  // is longer than either movie.
  ASSERT_TRUE(
      test::MakeMedia("-f lavfi -i sine=frequency=1000:sample_rate=44100 -t 20 " + home.File("swftovideo.wav")));
  const std::string grey = media.File("grey.jpg");
  ASSERT_TRUE(test::MakeMedia("-f lavfi -i color=gray:size=320x240 -frames:v 1 " + grey));
  std::vector<std::string> foreign = {home.File("swftovideo.wav")};
  // Frames are planted both in the temporary folder and beside the program.
  for (const std::string& folder : {home.File("SwfImgTemp"), app.File("SwfImgTemp")}) {
    fs::create_directory(folder);
    // 300 pictures are more than either movie has frames, 240 and 288, so a run reading them would
    // find one for each of its own.
    for (int n = 1; n <= 300; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "/swf%06d.jpg", n);
      foreign.push_back(folder + name);
      fs::copy_file(grey, foreign.back());
    }
  }
  std::map<std::string, std::string> before;
  for (const std::string& file : foreign) {
    // Another user's: read-only to us, and owned by someone else when the test may say so.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Only root may give files away. Root can also write to read-only files, so the contents are
    // compared at the end in either case.
    if (geteuid() == 0) {
      ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
    before[file] = test::ReadFile(file);
  }

  const std::string program = app.File("vela-convert");
  const std::string folder = out.path().string();
  // The runs share the output folder and the file name movie.swf, but each writes a report of its
  // own, from which the test learns which video belongs to which movie.
  const auto convert = [&](const std::string& name) {
    return std::vector<std::string>{program,
                                    "--type",
                                    "2",
                                    "--preset",
                                    "2",
                                    "--out",
                                    folder,
                                    "--report",
                                    home.File(name + ".jsonl"),
                                    media.File(name + "/movie.swf")};
  };
  // Both are started before either is waited for, so that they run side by side.
  Background first(convert("talking"), home.path().string(), home.path().string(), home.File("talking.log"));
  Background second(convert("dark"), home.path().string(), home.path().string(), home.File("dark.log"));
  EXPECT_EQ(first.Wait(), 0) << test::ReadFile(home.File("talking.log"));
  EXPECT_EQ(second.Wait(), 0) << test::ReadFile(home.File("dark.log"));

  const std::string bright = ReportedOutput(home.File("talking.jsonl"));
  const std::string dark = ReportedOutput(home.File("dark.jsonl"));
  // Compared as a set, because timing decides which run gets the plain name and which the numbered
  // one.
  EXPECT_EQ((std::set<std::string>{bright, dark}),
            (std::set<std::string>{out.File("movie.mp4"), out.File("movie (2).mp4")}));
  EXPECT_NEAR(test::ToNumber(test::ProbeStream(bright, "v:0").at("duration")), 10, 0.2);
  ASSERT_EQ(test::CountStreams(bright, "a"), 1);
  EXPECT_NEAR(test::ToneHz(test::DecodedSound(bright, 16000), 16000, 1, 9), 440, 5) << "its own sound";
  // White with a red bar over an eighth of it averages about 230, black with the blue bar less
  // than 10. The planted grey of 128 lies between the limits of 150 and 80, so it would fail both
  // checks.
  EXPECT_GT(MeanGrey(test::GreyFrame(bright, 320, 240, 5)), 150) << "its own pictures: white";

  EXPECT_NEAR(test::ToNumber(test::ProbeStream(dark, "v:0").at("duration")), 12, 0.2);
  EXPECT_EQ(test::CountStreams(dark, "a"), 0) << "no sound in, none out";
  const double darkGrey = MeanGrey(test::GreyFrame(dark, 320, 240, 5));
  // Rules out the -1 that MeanGrey returns for a missing picture, which would pass the upper
  // limit.
  EXPECT_GE(darkGrey, 0);
  EXPECT_LT(darkGrey, 80) << "its own pictures: black";

  std::vector<std::string> changed;
  for (const auto& [file, content] : before) {
    if (test::ReadFile(file) != content) changed.push_back(file);
  }
  // The message is put together only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(changed.empty()) << changed.size() << " foreign files were changed, " << changed.front() << " first";
  EXPECT_TRUE(WorkingFolders(home).empty()) << testing::PrintToString(WorkingFolders(home));
}

// A run killed with SIGKILL cannot clean up: the next run removes its working folder, and only
// that one: a run still converting beside it keeps its own and finishes.
TEST_F(Programs, AKilledRunsWorkingFolderIsRemovedByTheNextRun) {
  // 1200 frames at 24 per second make a video of 50 seconds, long enough to catch the run at work;
  // the short one lasts a second.
  ASSERT_TRUE(test::MovingRectangle(1200, 24, 6400, 4800, 800, 4800, 20).Save(media.File("long.swf"), 'C'));
  ASSERT_TRUE(test::MovingRectangle(12, 12, 6400, 4800, 800, 4800, 20).Save(media.File("short.swf")));
  const std::string program = app.File("vela-convert");
  const std::string temporary = home.path().string();
  // Finds a run in the middle of its work: a working folder not in `known` with at least three
  // entries in its picture folder. The name is empty while there is none, so WaitFor can poll with
  // it.
  const auto capturing = [&](const std::set<std::string>& known) -> std::string {
    for (const std::string& name : WorkingFolders(home)) {
      const fs::path frames = home.path() / name / "SwfImgTemp";
      // A folder may vanish between being listed and being looked at. With an error code the check
      // and the opening report that instead of throwing, and an unopened folder counts as having
      // no entries.
      std::error_code error;
      if (known.count(name) == 0 && fs::is_directory(frames, error) &&
          std::distance(fs::directory_iterator(frames, error), fs::directory_iterator()) >= 3)
        return name;
    }
    return {};
  };

  std::string killed;
  {
    Background first({program, "--type", "2", "--out", out.File("first"), media.File("long.swf")}, temporary, temporary,
                     home.File("first.log"));
    // The lambda keeps the name it finds in `killed`, which is declared outside the block because
    // it is needed after `first` is gone.
    ASSERT_TRUE(WaitFor([&] { return !(killed = capturing({})).empty(); })) << test::ReadFile(home.File("first.log"));
    kill(first.Pid(), SIGKILL);
    // -1 shows that the signal ended the run; had it finished before, its exit status would be
    // here.
    EXPECT_EQ(first.Wait(), -1);
  }
  ASSERT_TRUE(fs::exists(home.path() / killed)) << "left behind by the killed run";
  std::string foreign;
  // Only root can hand the copy to another user, so without root this part is left out and
  // `foreign` stays empty.
  if (geteuid() == 0) {
    // The same, left by another user: not ours to remove.
    foreign = killed.substr(0, killed.size() - 6) + "other1";
    // The copy keeps the start of the name and swaps the last six characters, so it still looks
    // like a working folder and differs from the first in its owner.
    fs::copy(home.path() / killed, home.path() / foreign, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(home.path() / foreign))
      ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
    // The iterator gives what is inside the folder but not the folder itself, so that needs a call
    // of its own.
    ASSERT_EQ(lchown((home.path() / foreign).c_str(), 65534, 65534), 0);
  }

  Background beside({program, "--type", "2", "--out", out.File("beside"), media.File("long.swf")}, temporary, temporary,
                    home.File("beside.log"));
  std::string besideFolder;
  // Both older folders are passed as known, since each holds enough pictures to be taken for the
  // new run's. An empty `foreign` matches no name. The short conversion starts only once this run
  // is capturing.
  ASSERT_TRUE(WaitFor([&] { return !(besideFolder = capturing({killed, foreign})).empty(); }));
  const Outcome next = Convert("--type 2 --out '" + out.File("next") + "' short.swf");
  EXPECT_EQ(next.status, 0) << next.errors << next.output;
  EXPECT_FALSE(fs::exists(home.path() / killed)) << "removed by the next run";
  if (!foreign.empty()) {
    EXPECT_TRUE(fs::exists(home.path() / foreign)) << "another user's stays";
  }

  EXPECT_EQ(beside.Wait(), 0) << test::ReadFile(home.File("beside.log"));
  // 1200 / 24 = 50 seconds: the run beside kept all of its pictures while the other one cleaned
  // up.
  EXPECT_NEAR(test::ToNumber(test::ProbeStream(out.File("beside/long.mp4"), "v:0").at("duration")), 50, 0.2);
  const std::vector<std::string> left = WorkingFolders(home);
  // Both finished runs have removed their own folders, so at most the foreign one is left.
  EXPECT_EQ(left, foreign.empty() ? std::vector<std::string>() : std::vector<std::string>{foreign});
}

// Movies at the edges of what a header can say convert whole, with pictures as long as their sound.
TEST_F(Programs, MoviesAtTheEdgesConvertWhole) {
  Bytes lengthZero = test::MovingRectangle(24, 12, 6400, 4800, 800, 4800, 20).Build('F');
  // Bytes 4 to 7 of a SWF file hold its length, and they come before the part that may be
  // compressed.
  std::fill(lengthZero.begin() + 4, lengthZero.begin() + 8, 0);  // the file length its header gives
  // The smallest steps of the header's 8.8 rate are 1/256, so this is a value of 3. The one frame
  // lasts 256 / 3 = 85.3 seconds while its tone lasts 2, so the sound has to be filled up to the
  // length of the picture.
  test::SoundMovie slow(3 / 256.0, 1);
  slow.Define(test::PcmSound(1, test::Tone(440, 2)));
  slow.At(0, SwfTag::StartSound, test::StartSoundBody(1));
  // `seconds` is frames divided by rate: 3 / 0.5 = 6, 24 / 12 = 2 and 12 / 12 = 1.
  struct Case {
    const char* name;
    Bytes movie;
    double seconds;
  };
  const Case cases[] = {
      {"uncompressed, a header length of 0", lengthZero, 2},
      {"half a frame per second", DarkMovie(3, 0.5), 6},
      {"3/256 frames per second with sound", slow.Build('C'), 256 / 3.0},
      {"a stage one pixel wide", DarkMovie(12, 12, 20, 8000), 1},
      {"a stage one pixel high", DarkMovie(12, 12, 8000, 20), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case: the source is edge.swf every time, and a video already there
    // would change the name of the next.
    const test::TempDir folder;
    Save(media.File("edge.swf"), c.movie);
    const Outcome outcome = Convert("--type 2 --preset 2 --out '" + folder.path().string() + "' edge.swf");
    EXPECT_EQ(outcome.status, 0) << outcome.errors << outcome.output;
    // Without a video there is nothing to probe; going on lets the remaining cases still run.
    if (outcome.status != 0) continue;
    EXPECT_EQ(outcome.output.find("The source is damaged"), std::string::npos) << outcome.output;
    const std::string video = folder.File("edge.mp4");
    const auto picture = test::ProbeStream(video, "v:0");
    // Even a stage one pixel wide or high has to come out at the full size of the video.
    EXPECT_EQ(picture.at("width") + "x" + picture.at("height"), "320x240");
    EXPECT_NEAR(test::ToNumber(picture.at("duration")), c.seconds, 0.2);
    // Only the case with the tone has a sound track to measure; the silent ones skip this.
    if (test::CountStreams(video, "a") == 1) {
      EXPECT_NEAR(test::ToNumber(test::ProbeStream(video, "a:0").at("duration")), c.seconds, 0.2);
    }
  }
}

TEST_F(Programs, EventSoundsKeepTheirTimeInPspAndIpodVideos) {
  // A 440 Hz tone of half a second started at frame 24 of 60 at 12 per second (2.0 s), then an
  // 880 Hz one at frame 42 (3.5 s).
  test::SoundMovie sounds(12, 60);
  sounds.Define(test::PcmSound(1, test::Tone(440, 0.5)));
  sounds.Define(test::PcmSound(2, test::Tone(880, 0.5)));
  sounds.At(24, SwfTag::StartSound, test::StartSoundBody(1));
  sounds.At(42, SwfTag::StartSound, test::StartSoundBody(2));
  TSWFFile movie;
  ASSERT_TRUE(movie.LoadFromMemory(sounds.Build()));
  // The sounds movie already has its 60 ShowFrame tags, so the bar is added without changing when
  // the sounds start.
  ASSERT_EQ(AddMovingBar(movie), 60);
  // ZWS is saved with LZMA, unlike the CWS movies of the other tests.
  movie.Signature = {'Z', 'W', 'S'};
  const Result<Bytes> bytes = movie.SaveToMemory();
  ASSERT_TRUE(bytes.ok());
  test::WriteFile(media.File("effects.swf"), std::string(bytes.value().begin(), bytes.value().end()));

  struct Output {
    const char* name;
    int type;
  };
  for (const Output output : {Output{"PSP", 2}, Output{"iPod", 1}}) {
    const test::TempDir folder;
    const Outcome outcome = Convert("--type " + std::to_string(output.type) + " --preset 1 --out '" +
                                    folder.path().string() + "' effects.swf");
    ASSERT_EQ(outcome.status, 0) << output.name << outcome.errors << outcome.output;
    const std::string video = folder.File("effects.mp4");
    const std::vector<float> sound = test::DecodedSound(video, 16000);
    std::string heard;
    // One character for each level, ten for the 5 seconds, so each stands for half a second: x is
    // a tone, a dot is silence and a question mark is anything between, which fails. The tone at
    // 2.0 seconds is the fifth character and the one at 3.5 the eighth.
    for (const double level : test::LevelsDb(sound, 16000)) heard += level > -30 ? 'x' : level < -60 ? '.' : '?';
    EXPECT_EQ(heard, "....x..x..") << output.name;
    // Both windows stay 0.05 seconds inside their tone, so that a slight shift does not bring
    // silence into the measurement.
    EXPECT_NEAR(test::ToneHz(sound, 16000, 2.05, 2.45), 440, 5) << output.name;
    EXPECT_NEAR(test::ToneHz(sound, 16000, 3.55, 3.95), 880, 5) << output.name;
    EXPECT_NEAR(test::ToNumber(test::ProbeStream(video, "a:0").at("duration")),
                test::ToNumber(test::ProbeStream(video, "v:0").at("duration")), 0.1)
        << output.name << ": the sound is as long as the picture";
    EXPECT_TRUE(ShowsTheBar(video, 1.0)) << output.name;
  }
}

// A movie whose embedded video claims a picture far larger than any decoder takes: the log says
// what was left out, and nothing of FFmpeg's own reaches the terminal.
TEST_F(Programs, DecoderMessagesStayOffTheTerminal) {
  MovieWriter movie(4000, 2000, 12);
  movie.Background(kWhite);
  // DefineVideoStream: id 1, 2 frames, 40000 x 30000, no flags, Sorenson H.263.
  movie.Tag(SwfTag::DefineVideoStream, {1, 0, 2, 0, 0x40, 0x9C, 0x30, 0x75, 0, 2});
  movie.Place(PlaceSpec(1).Character(1).At(SwfMatrix()));
  for (std::uint8_t frame = 0; frame < 2; ++frame) {
    // The body starts with the stream's id, 1, and the frame number, two bytes each; the picture
    // data follows.
    movie.Tag(SwfTag::DefineVideoFrame, {1, 0, frame, 0, 0, 0, 0x84, 0, 0, 0, 0, 0});
    movie.ShowFrame();
  }
  ASSERT_TRUE(movie.Save(media.File("huge video.swf")));
  const Outcome outcome = Convert("--type 2 --out '" + out.path().string() + "' 'huge video.swf'");
  // A video that can't be decoded is no reason to fail: the rest of the movie is still converted.
  EXPECT_EQ(outcome.status, 0) << outcome.errors << outcome.output;
  EXPECT_NE(outcome.output.find("Left out of the pictures: embedded video"), std::string::npos) << outcome.output;
  // FFmpeg starts its messages with the name and address of the part that speaks, as in "[h263 @
  // 0x...]", so this piece of text gives them away.
  EXPECT_EQ(outcome.errors.find(" @ 0x"), std::string::npos) << outcome.errors;
  EXPECT_EQ(outcome.output.find(" @ 0x"), std::string::npos) << outcome.output;
}

TEST_F(Programs, SwfRenderWritesOneFrame) {
  MovieWriter movie(4000, 2000, 12);
  movie.Background(kWhite);
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 400, 400, kRed));
  movie.Place(PlaceSpec(1).Character(1).At(SwfMatrix()));
  movie.ShowFrame();
  // 2000 x 1000 twips are 100 x 50 pixels, so the second frame differs clearly from the first.
  movie.Place(PlaceSpec(1).Move().At(SwfMatrix::Translation(2000, 1000)));
  movie.ShowFrame();
  const std::string path = media.File("two.swf");
  ASSERT_TRUE(movie.Save(path, 'Z'));
  const std::string program = Quote(app.File("vela-swfrender")) + " ";

  const std::string picture = out.File("frame.png");
  // Frames count from 0, so this is the second. At a width of 400 the stage of 200 x 100 pixels is
  // doubled, which puts the square at 200 to 240 by 100 to 140.
  const Outcome rendered = RunCommand(program + Quote(path) + " --frame 1 --width 400 -o " + Quote(picture), home);
  ASSERT_EQ(rendered.status, 0) << rendered.errors;
  const QImage image(QString::fromStdString(picture));
  EXPECT_EQ(image.size(), QSize(400, 200)) << "the height follows the movie's shape";
  EXPECT_EQ(image.pixel(220, 120), qRgb(255, 0, 0));
  // In the first frame this point would be red, so the check also tells the two frames apart.
  EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));

  // Exit code 2 stands for a wrong command line, 1 for a request that could not be carried out.
  EXPECT_EQ(RunCommand(program + Quote(path) + " -o " + Quote(picture), home).status, 2) << "no frame given";
  EXPECT_EQ(RunCommand(program + Quote(path) + " --frame 2 -o " + Quote(picture), home).status, 1) << "past the end";
  const Outcome missing = RunCommand(program + Quote(media.File("none.swf")) + " --frame 0 -o " + Quote(picture), home);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("none.swf"), std::string::npos) << missing.errors;

  // A stage of 100 000 x 50 000 pixels is drawn no larger than a Flash player draws, in its shape.
  MovieWriter huge(2000000, 1000000, 12);
  huge.Background(kWhite);
  huge.ShowFrame();
  ASSERT_TRUE(huge.Save(media.File("huge.swf")));
  const Outcome whole = RunCommand(program + Quote(media.File("huge.swf")) + " --frame 0 -o " + Quote(picture), home);
  ASSERT_EQ(whole.status, 0) << whole.errors;
  const QImage stage(QString::fromStdString(picture));
  // The limits are 8191 pixels a side and 16777215 in all. At two to one the second is reached
  // first, at about 5792 x 2896.
  EXPECT_LE(std::max(stage.width(), stage.height()), 8191);
  EXPECT_LE(static_cast<long long>(stage.width()) * stage.height(), 16777215);
  // The sides are whole numbers, so the shape may be off by a rounding.
  EXPECT_NEAR(stage.width(), 2 * stage.height(), 2);
  // Keeps the program from passing the limits above with a picture far smaller than they allow.
  EXPECT_GT(stage.height(), 1000);
}

}  // namespace
}  // namespace vela
