// vela-convert end to end: the program in a folder of its own with the real engine and presets,
// media made by the ffmpeg program, outputs judged by ffprobe.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "media_tools.h"
#include "model/output_type_presets.h"
#include "model/output_types.h"
#include "model/preset.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

// What one run of the program left behind. Run fills it, and the tests compare it with what a user
// would see in a terminal.
struct Outcome {
  // An exit status lies between 0 and 255, so -1 cannot be mistaken for one; it stays when the
  // command line did not end by exiting.
  int status = -1;
  std::vector<std::string> lines;  // standard output
  std::string errors;              // standard error
};

// The lines of a report, each a whole JSON object.
std::vector<QJsonObject> ReportLines(const std::string& path) {
  std::vector<QJsonObject> lines;
  std::istringstream text(test::ReadFile(path));
  for (std::string line; std::getline(text, line);) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so needs a void function.
    // A bad line fails the test, yet still adds an object, so the size of the result matches the
    // number of lines in the file.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    lines.push_back(document.object());
  }
  return lines;
}

// googletest builds a new fixture for each TEST_F, so every test starts with its own copy of the
// program and with four folders that no other test has written to.
class ConvertProgram : public ::testing::Test {
 protected:
  // The preset files are copied rather than linked because some tests delete, add or compare them;
  // through a link those changes would reach the build's own folder. The library is only read, so
  // a link is enough.
  void SetUp() override {
    fs::copy_file(test::AppFolder() + "vela-convert", app.File("vela-convert"));
    fs::create_symlink(test::AppFolder() + "libVelaMMConvert.so", app.File("libVelaMMConvert.so"));
    fs::copy(test::AppFolder() + "Preset", app.File("Preset"), fs::copy_options::recursive);
  }

  // Runs the program through the shell and waits for its end. The `cd` lets tests name sources
  // relative to the media folder. The arguments are pasted in as they are, so a test must quote
  // whatever the shell would split or interpret, as it does for the output folder.
  Outcome Run(const std::string& arguments) {
    // Standard error goes to a file because popen gives only one pipe, and mixing the two streams
    // would make the line numbers of the log unreliable. The file is truncated by each run, so it
    // holds the errors of the latest one only.
    const std::string command = "cd '" + media.path().string() + "' && TMPDIR='" + home.path().string() + "' HOME='" +
                                home.path().string() + "' '" + app.File("vela-convert") + "' " + arguments + " 2>'" +
                                home.File("stderr.txt") + "'";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    while (const std::size_t read = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, read);
    // pclose waits for the command, so it must follow the loop that reads to the end of the pipe:
    // closing earlier could stop a program that is still printing. The error file is complete only
    // after this point too.
    const int status = pclose(pipe);
    // The status is that of the shell, which passes on the status of the last command it ran. If
    // the `cd` fails, the program is not started and the shell's own failure shows up here.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) outcome.lines.push_back(line);
    outcome.errors = test::ReadFile(home.File("stderr.txt"));
    return outcome;
  }

  // A clip of 1.5 s with a test picture of `size` and a tone.
  void MakeClip(const std::string& name, const std::string& size, const std::string& videoCodec) {
    // A failing ASSERT leaves this helper only, not the test that called it, so the test goes on
    // and fails again at its own checks. Both lavfi sources are endless; `-t 1.5` stands among the
    // output options and so ends picture and sound together.
    ASSERT_TRUE(test::MakeMedia("-f lavfi -i testsrc2=size=" + size +
                                ":rate=25 -f lavfi -i sine=sample_rate=44100 "
                                "-t 1.5 -c:v " +
                                videoCodec + " -c:a aac " + media.File(name)));
  }

  test::TempDir app;
  test::TempDir media;
  // Serves as HOME and TMPDIR, and also takes the error file, logs and reports. Keeping these out
  // of `out` lets tests state exactly which files a conversion leaves there.
  test::TempDir home;
  test::TempDir out;
};

TEST_F(ConvertProgram, ConvertsForThePspAndPrintsTheLog) {
  MakeClip("four-three.avi", "640x480", "mpeg4");
  MakeClip("wide.mkv", "854x480", "libx264");
  // The sources are named relative to the media folder, while the log is expected to show them
  // with their full path.
  const Outcome outcome = Run("--type 2 --preset 3 --out '" + out.path().string() + "' four-three.avi wide.mkv");
  ASSERT_EQ(outcome.status, 0) << outcome.errors;

  // regex_match needs the whole line to fit, so leftovers of an earlier progress text in the same
  // line would fail. Either time left may be dashes, since a short clip can end before there is an
  // estimate.
  const std::regex progress(
      R"(Finished Frame : \d+; Finished Size: [0-9.]+ kb; Finished Time: [0-9.]+ s; Bitrate: [0-9.]+ kb/s)"
      R"( \| this file \d+:\d\d:\d\d elapsed, (\d+:\d\d:\d\d|--:--:--) left; whole run \d+:\d\d:\d\d elapsed, (\d+:\d\d:\d\d|--:--:--) left)");
  const std::vector<std::string>& lines = outcome.lines;
  // The checks below go by fixed line numbers, so a wrong count has to end the test before
  // anything is indexed. A new line in the log means changing this count and the indexes after it.
  ASSERT_EQ(lines.size(), 21u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "Begin Conversion ... ...");
  EXPECT_EQ(lines[4], "Selected preset solution :PSP wide screen (368x208, MPEG-4, 768 kbps)");
  EXPECT_EQ(lines[7], "    Source : " + media.File("four-three.avi"));
  // A 4:3 picture at a height of 208 would be 208 * 4 / 3 = 277.3 columns wide, which the log
  // gives as 280. The rest of the frame is shared by the two bars: (368 - 280) / 2 = 44.
  EXPECT_EQ(lines[9], "    Letterbox : picture 280x208 in 368x208, black bars of 44 columns at the left and right");
  EXPECT_TRUE(std::regex_match(lines[10], progress)) << "only the last progress text is printed: " << lines[10];
  EXPECT_EQ(lines[11], "File \"" + media.File("four-three.avi") + "\" Convert Finished.");
  EXPECT_TRUE(std::regex_match(lines[16], progress)) << lines[16];
  EXPECT_EQ(lines.back(), "All Finished: 2 converted");

  for (const std::string name : {"four-three", "wide"}) {
    const std::string output = out.File(name + ".mp4");
    const auto video = test::ProbeStream(output, "v:0");
    // Both files must have the full frame of the preset, although their sources differ in shape:
    // the bars belong to the encoded picture.
    EXPECT_EQ(video.at("width") + "x" + video.at("height"), "368x208") << name;
    EXPECT_EQ(test::ProbeFormat(output).at("TAG:major_brand"), "MSNV") << "the PSP's own MP4";
    EXPECT_TRUE(fs::exists(out.File(name + ".THM")));
  }
}

// Files converted side by side: each file's lines stay together under its number in the
// command, the common lines are printed once, and two sources of one name still get two targets.
TEST_F(ConvertProgram, ConvertsSeveralFilesAtOnceWithTheirLogLinesTogether) {
  MakeClip("a.avi", "320x240", "mpeg4");
  MakeClip("b.mkv", "320x240", "libx264");
  // ffmpeg does not create folders, so this one has to exist before the clip is made in it. The
  // clip shares its file name with the first one, and both would become a.mp4 in the output
  // folder.
  fs::create_directory(media.File("other"));
  MakeClip("other/a.avi", "320x240", "mpeg4");
  // With two jobs for three files, at least two conversions can overlap, and the order in which
  // they finish is not fixed. The checks below therefore search for each file's lines instead of
  // counting on their position.
  const Outcome outcome = Run("--type 2 --jobs 2 --out '" + out.path().string() + "' a.avi b.mkv other/a.avi");
  ASSERT_EQ(outcome.status, 0) << outcome.errors;

  const std::vector<std::string>& lines = outcome.lines;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Begin Conversion ... ..."), 1);
  EXPECT_EQ(lines[1], "3 video files are imported into this conversion!");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "All Finished: 3 converted"), 1);
  EXPECT_EQ(lines.back(), "All Finished: 3 converted");
  const std::vector<std::string> sources = {media.File("a.avi"), media.File("b.mkv"), media.File("other/a.avi")};
  std::set<std::string> targets;
  for (std::size_t n = 0; n < sources.size(); ++n) {
    // The opening line carries the file's place in the command, counted from 1, so the source at
    // index 0 is looked up as "1 of 3".
    const auto opening = std::find(lines.begin(), lines.end(), std::to_string(n + 1) + " of 3");
    ASSERT_NE(opening, lines.end()) << n;
    // Makes sure that the lines read through opening[1] and opening[2] exist.
    ASSERT_LT(opening + 5, lines.end());
    EXPECT_EQ(opening[1], "    Source : " + sources[n]);
    // The target is taken from the log, since which of the two a.avi files gets the plain name may
    // depend on timing. The path is whatever follows the first ": " of the line.
    const std::string target = opening[2].substr(opening[2].find(": ") + 2);
    targets.insert(target);
    EXPECT_TRUE(fs::exists(target)) << target;
    // Searching from the opening line also proves the order: a closing line printed before its own
    // opening would not be found.
    const auto finished = std::find(opening, lines.end(), "File \"" + sources[n] + "\" Convert Finished.");
    ASSERT_NE(finished, lines.end()) << n;
    for (auto line = opening + 1; line != finished; ++line) {
      EXPECT_EQ(line->find(" of 3"), std::string::npos) << "another file's lines inside file " << n + 1;
    }
  }
  // The set drops duplicates, so two files reported under one target would leave fewer than three
  // entries.
  EXPECT_EQ(targets.size(), 3u) << "each source has its own target";
}

// One good source among three bad ones: the good one must still be converted, and each bad one
// must be named on standard error. The output of a source with sound only must have no video
// stream.
TEST_F(ConvertProgram, SkipsWhatItCannotReadAndSaysSoInItsStatus) {
  ASSERT_TRUE(test::MakeMedia("-f lavfi -i sine=sample_rate=22050 -t 1.5 -c:a aac " + media.File("song.m4a")));
  test::WriteFile(media.File("notes.txt"), "not media");
  // The length is given because the literal contains zero bytes; without it the string would end
  // at the first of them and hold 4 bytes instead of 10.
  test::WriteFile(media.File("cut.swf"), std::string("CWS\x0A\x00\x10\x00\x00\x78\x9C", 10));
  const Outcome outcome = Run("--type 5 --out '" + out.path().string() + "' song.m4a notes.txt cut.swf gone.mp4");
  // 1 means that the run took place but not every file was converted. A command line that is
  // refused as a whole gives 2, as ListsAndRefusesBadUse checks.
  EXPECT_EQ(outcome.status, 1);
  // Each with the reason of the reader that refused it.
  EXPECT_NE(outcome.errors.find("vela-convert: \"notes.txt\" skipped: Cannot open input"), std::string::npos)
      << outcome.errors;
  // Only the start of the message is fixed here; the text after the colon is left open. For the
  // missing file below, the closing line break is part of the search, so nothing may follow that
  // reason.
  EXPECT_NE(outcome.errors.find("vela-convert: \"cut.swf\" skipped: The Flash movie cannot be read: "),
            std::string::npos)
      << outcome.errors;
  EXPECT_NE(outcome.errors.find("vela-convert: \"gone.mp4\" skipped: The file does not exist.\n"), std::string::npos)
      << outcome.errors;
  const std::string output = out.File("song.mp4");
  EXPECT_EQ(test::CountStreams(output, "v"), 0);
  EXPECT_EQ(test::ProbeStream(output, "a:0").at("codec_name"), "aac");
  EXPECT_NE(std::find(outcome.lines.begin(), outcome.lines.end(),
                      "File \"" + media.File("song.m4a") + "\" Convert Finished."),
            outcome.lines.end());
}

// FFmpeg's complaints about a damaged source, from whichever of its threads, stay out of the
// terminal; the program says in its own words what happened.
TEST_F(ConvertProgram, DamagedSourceIsConvertedAndReportedInItsOwnWords) {
  // `-g 25` at 25 frames a second puts key frames at most one second apart. The decoder can
  // therefore pick up again after a damaged stretch, and enough of the clip remains to be
  // converted.
  ASSERT_TRUE(test::MakeMedia("-f lavfi -i testsrc2=size=320x240:rate=25 -t 4 -c:v libx264 -g 25 " +
                              media.File("damaged.avi")));
  std::string bytes = test::ReadFile(media.File("damaged.avi"));
  // Only the middle third is damaged, so the headers at the front and the index at the end of the
  // AVI file stay readable. XOR with a value other than 0 changes every byte it touches. For a
  // file of 90000 bytes, 492 bytes between 30000 and 59999 would change.
  for (std::size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; i += 61)
    bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  test::WriteFile(media.File("damaged.avi"), bytes);
  const Outcome outcome = Run("--type 5 --out '" + out.path().string() + "' damaged.avi");
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  // Damage that the program can work around is no error: the status is 0 and standard error stays
  // completely empty, with the remark in the log instead.
  EXPECT_EQ(outcome.errors, "");
  const auto finished = std::find(outcome.lines.begin(), outcome.lines.end(),
                                  "File \"" + media.File("damaged.avi") + "\" Convert Finished.");
  ASSERT_NE(finished, outcome.lines.end());
  // The remark about the damage is expected right after the closing line, so there has to be a
  // line to read through finished[1].
  ASSERT_NE(finished + 1, outcome.lines.end());
  // rfind with position 0 can match at the very start only, so a result of 0 means "begins with".
  // Other tests here use the same form.
  EXPECT_EQ(finished[1].rfind("The source is damaged: ", 0), 0u) << finished[1];
  // FFmpeg's own log lines start with the component and its address, such as "[h264 @ 0x...", so
  // this piece of text gives them away on standard output as well.
  for (const std::string& line : outcome.lines) EXPECT_EQ(line.find(" @ 0x"), std::string::npos) << line;
}

TEST_F(ConvertProgram, TrimsToTheGivenRange) {
  ASSERT_TRUE(test::MakeMedia("-f lavfi -i testsrc2=size=320x240:rate=25 -t 6 -c:v mpeg4 " + media.File("six.avi")));
  // The end is a point in the source, not a length: 4.5 - 2 = 2.5 s. Taken as a length it would
  // give 4 s, all that is left of the clip after the start. The tolerance of 0.1 s is two and a
  // half frames at 25 a second.
  const Outcome outcome = Run("--type 5 --begin 2 --end 4.5 --out '" + out.path().string() + "' six.avi");
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_NEAR(test::ToNumber(test::ProbeFormat(out.File("six.mp4")).at("duration")), 2.5, 0.1);
}

// Ctrl+C and SIGTERM stop the file in hand, remove what it wrote, and end with the shell's status
// for that signal.
TEST_F(ConvertProgram, SignalsStopCleanUpAndSetTheExitStatus) {
  // A minute of video keeps the program busy long enough for the signal to arrive in the middle of
  // the conversion. A short clip could be finished first, and the test would then see an ordinary
  // end.
  ASSERT_TRUE(
      test::MakeMedia("-f lavfi -i testsrc2=size=640x480:rate=25 -f lavfi -i sine=sample_rate=44100 -t 60 "
                      "-c:v mpeg4 -q:v 5 -c:a aac " +
                      media.File("long.avi")));
  // A shell reports a command stopped by a signal as 128 plus the signal's number: 128 + 2 = 130
  // for SIGINT and 128 + 15 = 143 for SIGTERM.
  for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    SCOPED_TRACE(signal);
    const std::string log = home.File("log" + std::to_string(signal) + ".txt");
    // Each signal has a report of its own, because the program adds to a report that exists; with
    // a shared one the second round would find two lines.
    const std::string report = home.File("report" + std::to_string(signal) + ".jsonl");
    // Run cannot be used here: it returns only after the program has ended, and the shell in
    // between would hide the process id that the signal has to be sent to.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(output, STDOUT_FILENO);
      dup2(output, STDERR_FILENO);
      setenv("HOME", home.path().c_str(), 1);
      setenv("TMPDIR", home.path().c_str(), 1);
      const std::string program = app.File("vela-convert");
      const std::string folder = out.path().string();
      const std::string source = media.File("long.avi");
      execl(program.c_str(), program.c_str(), "--type", "5", "--out", folder.c_str(), "--report", report.c_str(),
            source.c_str(), nullptr);
      // Reached only if execl fails. _exit leaves at once, so the copy of the test program in the
      // child neither runs exit handlers nor writes out buffered test output a second time. 127 is
      // the shell's status for a command it could not find.
      _exit(127);
    }
    // Signalled once the engine is writing.
    const auto writing = [&] {
      for (const auto& entry : fs::directory_iterator(out.path())) {
        if (entry.is_regular_file() && entry.file_size() > 0) return true;
      }
      return false;
    };
    // Waits for at most 600 * 50 ms = 30 s. The loop also ends when time runs out, so the check
    // after it tells the two cases apart.
    for (int i = 0; i < 600 && !writing(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(writing());
    kill(child, signal);
    int waited = 0;
    ASSERT_EQ(waitpid(child, &waited, 0), child);
    // A program that leaves the signal to its default action is ended by it and has no exit
    // status. WIFEXITED is true only if it caught the signal and went on to exit by itself.
    ASSERT_TRUE(WIFEXITED(waited)) << "ended by the signal instead of cleaning up";
    EXPECT_EQ(WEXITSTATUS(waited), status);
    EXPECT_TRUE(fs::is_empty(out.path())) << "nothing left, under any name";
    const std::string printed = test::ReadFile(log);
    EXPECT_NE(printed.find("File \"" + media.File("long.avi") + "\" Convert Aborted."), std::string::npos) << printed;
    EXPECT_NE(printed.find("The unfinished output \"" + out.File("long.mp4") + "\" was removed."), std::string::npos);
    // The report tells of the file in hand, in a whole line.
    const std::vector<QJsonObject> lines = ReportLines(report);
    // Has to stop the test on failure, since the checks below read the first line without asking
    // whether there is one.
    ASSERT_EQ(lines.size(), 1u) << test::ReadFile(report);
    EXPECT_EQ(lines[0]["status"].toString(), "stopped");
    EXPECT_EQ(lines[0]["source"].toString().toStdString(), media.File("long.avi"));
    EXPECT_TRUE(lines[0]["output"].isNull());
    EXPECT_EQ(lines[0]["reason"].toString(), "Canceled by user.");
  }
}

// A report line for every source, measured; a second run with --skip-done leaves out what the
// first converted while its output is whole in the same folder, and converts the rest.
TEST_F(ConvertProgram, ReportsEveryFileAndSkipsWhatIsConvertedWhole) {
  MakeClip("a.avi", "320x240", "mpeg4");
  MakeClip("b.mkv", "320x240", "libx264");
  test::WriteFile(media.File("notes.txt"), "not media");
  const std::string report = home.File("runs/report.jsonl");
  fs::create_directory(home.File("runs"));
  // Shared by the runs that have to agree on folder and report, because --skip-done looks in the
  // report for what was converted before and in the folder for its output.
  const std::string into = " --type 2 --out '" + out.path().string() + "' --report '" + report + "' ";
  const Outcome first = Run(into + "a.avi b.mkv notes.txt");
  EXPECT_EQ(first.status, 1) << "notes.txt is not converted";

  std::map<std::string, QJsonObject> bySource;
  // Keyed by source, so the checks do not depend on the order of the lines. A line repeated in
  // place of another would leave fewer than three entries.
  for (const QJsonObject& line : ReportLines(report)) bySource[line["source"].toString().toStdString()] = line;
  ASSERT_EQ(bySource.size(), 3u) << test::ReadFile(report);
  for (const std::string name : {"a", "b"}) {
    SCOPED_TRACE(name);
    const std::string source = media.File(name == std::string("a") ? "a.avi" : "b.mkv");
    const QJsonObject line = bySource[source];
    const std::string output = out.File(name + ".mp4");
    EXPECT_EQ(line["status"].toString(), "converted");
    EXPECT_EQ(line["output"].toString().toStdString(), output);
    EXPECT_TRUE(line["reason"].isNull());
    // JSON numbers are doubles in Qt. File sizes stay exact up to 2^53 bytes, so comparing for
    // equality is sound here.
    EXPECT_EQ(line["outputBytes"].toDouble(), static_cast<double>(fs::file_size(output)));
    EXPECT_EQ(line["sourceBytes"].toDouble(), static_cast<double>(fs::file_size(source)));
    // The length in the report is held against what ffprobe measures in the finished file, so a
    // figure merely copied from the source or the settings would have to agree with it too.
    EXPECT_NEAR(line["outputSeconds"].toDouble(), test::ToNumber(test::ProbeFormat(output).at("duration")), 0.05);
    EXPECT_NEAR(line["sourceSeconds"].toDouble(), 1.5, 0.1);
    EXPECT_GE(line["seconds"].toDouble(), 0);
  }
  const QJsonObject refused = bySource[media.File("notes.txt")];
  EXPECT_EQ(refused["status"].toString(), "refused");
  EXPECT_NE(refused["reason"].toString().indexOf("Cannot open input"), -1)
      << refused["reason"].toString().toStdString();
  EXPECT_TRUE(refused["output"].isNull());

  MakeClip("c.avi", "320x240", "mpeg4");
  const Outcome again = Run(into + "--skip-done a.avi b.mkv c.avi");
  // Files left out because they are done do not count as failures, so the status is 0 although
  // only one of three was converted.
  EXPECT_EQ(again.status, 0) << again.errors;
  for (const std::string name : {"a.avi", "b.mkv"}) {
    const std::string output = out.File(name.substr(0, 1) + ".mp4");
    EXPECT_NE(std::find(again.lines.begin(), again.lines.end(),
                        "Converted before, left out: \"" + media.File(name) + "\" is \"" + output + "\""),
              again.lines.end())
        << name;
  }
  // The report is added to, not started anew: three lines of the first run and one of this run
  // make four.
  EXPECT_EQ(ReportLines(report).size(), 4u) << "a line for c.avi only";
  // The full list shows that the files left out were not converted again under a second name such
  // as "a (2).mp4".
  EXPECT_EQ(test::EntriesOf(out), (std::vector<std::string>{"a.THM", "a.mp4", "b.THM", "b.mp4", "c.THM", "c.mp4"}));

  // An output that is no longer whole, and a folder that holds none, count for nothing.
  fs::resize_file(out.File("b.mp4"), fs::file_size(out.File("b.mp4")) / 2);
  // The report still calls b.mkv converted, but its output now has half its size, so the file
  // itself must be examined. a.avi is left out again, and the report grows by one line, from 4 to
  // 5.
  const Outcome repaired = Run(into + "--skip-done a.avi b.mkv");
  EXPECT_EQ(repaired.status, 0) << repaired.errors;
  const std::vector<QJsonObject> lines = ReportLines(report);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines.back()["source"].toString().toStdString(), media.File("b.mkv"));
  EXPECT_EQ(lines.back()["output"].toString().toStdString(), out.File("b (2).mp4")) << "the damaged one is kept";
  const test::TempDir other;
  // The same report lists a.avi as converted, but into another folder. An entry must not count for
  // a folder that does not hold the output.
  const Outcome elsewhere =
      Run(" --type 2 --out '" + other.path().string() + "' --report '" + report + "' --skip-done a.avi");
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.errors;
  EXPECT_TRUE(fs::exists(other.File("a.mp4")));
}

TEST_F(ConvertProgram, ListsAndRefusesBadUse) {
  const Outcome types = Run("--list-types");
  EXPECT_EQ(types.status, 0);
  // The expected number comes from the same folder the program reads, so adding a preset file does
  // not break this check.
  ASSERT_EQ(types.lines.size(), FindOutputTypes(app.Folder()).size());
  EXPECT_EQ(types.lines[1].rfind("2  PSP: format \"psp\", extension \".mp4\"", 0), 0u) << types.lines[1];
  const Outcome presets = Run("--list-presets 6");
  EXPECT_EQ(presets.status, 0);
  EXPECT_EQ(presets.lines.size(), 5u);
  const Outcome version = Run("--version");
  EXPECT_EQ(version.status, 0);
  ASSERT_EQ(version.lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(version.lines[0], std::regex(R"(vela-convert \d+\.\d+(\.\d+)*)"))) << version.lines[0];

  // Listing only reads: no preset file is written, and a type that does not exist is an error.
  std::map<std::string, std::pair<std::string, fs::file_time_type>> before;
  for (const auto& entry : fs::directory_iterator(app.File("Preset"))) {
    before[entry.path().string()] = {test::ReadFile(entry.path().string()), entry.last_write_time()};
  }
  const Outcome missing = Run("--list-presets 42");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.errors.find("there is no output type 42"), std::string::npos) << missing.errors;
  EXPECT_TRUE(missing.lines.empty());
  (void)Run("--list-types");  // the outcome was checked above; here only what it leaves counts
  (void)Run("--list-presets 3");
  std::map<std::string, std::pair<std::string, fs::file_time_type>> after;
  for (const auto& entry : fs::directory_iterator(app.File("Preset"))) {
    after[entry.path().string()] = {test::ReadFile(entry.path().string()), entry.last_write_time()};
  }
  EXPECT_TRUE(after == before) << "preset files were created or rewritten";

  struct Case {
    const char* arguments;
    const char* message;
  };
  // No a.avi exists in this test. A missing source gives status 1, so status 2 shows that the
  // command line was refused before any file was looked at. In "--report a.avi" the name is taken
  // as the value of the option, which leaves no file to convert.
  for (const Case& c :
       {Case{"", "no file to convert"}, Case{"--type x a.avi", "--type needs a whole number"},
        Case{"--type 9 a.avi", "there is no output type 9"}, Case{"--preset 99 a.avi", "has 8 presets"},
        Case{"--jobs 0 a.avi", "--jobs needs a whole number from 1"},
        Case{"--skip-done a.avi", "--skip-done goes with --report FILE"}, Case{"--report a.avi", "no file to convert"},
        Case{"--frobnicate", "unknown option --frobnicate"},
        Case{"--json a.avi", "--json goes with --list-types or --list-presets"},
        Case{"--subtitles maybe a.avi", "--subtitles needs burn, soft or none"},
        Case{"--audio-language 'en;rm' a.avi", "--audio-language needs a language code"}}) {
    const Outcome bad = Run(c.arguments);
    EXPECT_EQ(bad.status, 2) << c.arguments;
    EXPECT_NE(bad.errors.find(c.message), std::string::npos) << c.arguments << ": " << bad.errors;
  }
}

// The choices a HandBrake user looks for, on the command line: subtitles (here from a ".srt"
// file beside the source), the sound track's language, and black borders cut away.
TEST_F(ConvertProgram, TakesSubtitlesTheSoundTracksLanguageAndCrop) {
  // The 320x180 picture is padded to 320x240 with 30 black rows above it and 240 - 180 - 30 = 30
  // below. The three -map options keep both tones as separate tracks, the French one second, so
  // taking the first track by default would be noticed.
  ASSERT_TRUE(
      test::MakeMedia("-f lavfi -i testsrc2=size=320x180:rate=25 -f lavfi -i sine=sample_rate=44100 -f lavfi "
                      "-i sine=frequency=880:sample_rate=44100 -t 2 -map 0 -map 1 -map 2 -vf pad=320:240:0:30 "
                      "-c:v libx264 -c:a aac -metadata:s:a:0 language=eng -metadata:s:a:1 language=fre " +
                      media.File("film.mkv")));
  test::WriteFile(media.File("film.srt"), "1\n00:00:00,200 --> 00:00:01,500\nHello\n");
  const Outcome outcome = Run("--type 5 --preset 2 --subtitles soft --audio-language fre --crop --out '" +
                              out.path().string() + "' film.mkv");
  ASSERT_EQ(outcome.status, 0) << outcome.errors << testing::PrintToString(outcome.lines);
  const std::string output = out.File("film.mp4");
  // The output's first sound track must be the second one of the source.
  EXPECT_EQ(test::ProbeStream(output, "a:0").at("TAG:language"), "fre");
  EXPECT_NE(test::SubtitleText(output).find("Hello"), std::string::npos);
  const auto said = [&](const std::string& text) {
    return std::any_of(outcome.lines.begin(), outcome.lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(said("Subtitles from 'film.srt', as a track of their own.")) << testing::PrintToString(outcome.lines);
  EXPECT_TRUE(said("Black borders cut away: 320x180 of 320x240 kept."));
}

TEST_F(ConvertProgram, ListsForScriptsAsJson) {
  // Puts the lines back together before parsing, so the JSON may be spread over several lines.
  // Anything printed besides the JSON would make the parsing fail.
  const auto Document = [](const Outcome& outcome) {
    std::string text;
    for (const std::string& line : outcome.lines) text += line + "\n";
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document;
  };
  const Outcome types = Run("--list-types --json");
  ASSERT_EQ(types.status, 0) << types.errors;
  const QJsonArray list = Document(types).array();
  const std::vector<int> found = FindOutputTypes(app.Folder());
  ASSERT_EQ(static_cast<std::size_t>(list.size()), found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const QJsonObject type = list[static_cast<int>(i)].toObject();
    EXPECT_EQ(type["type"].toInt(), found[i]);
    // The preset file is loaded here independently of the program, so each entry is compared with
    // its source on disk and not with names written into the test.
    TProFileList presets;
    ASSERT_TRUE(
        presets.LoadFromFile(app.Folder() + kPresetFolder + OutputTypeFileName(found[i], kPresetFileExtension)));
    EXPECT_EQ(type["player"].toString().toStdString(), presets.Settings()->Player());
  }
  const QJsonObject psp = list[1].toObject();
  EXPECT_EQ(psp["type"].toInt(), 2);
  EXPECT_EQ(psp["player"].toString(), "PSP");
  EXPECT_EQ(psp["format"].toString(), "psp");
  EXPECT_EQ(psp["extension"].toString(), ".mp4");
  EXPECT_EQ(psp["kind"].toString(), "video");
  EXPECT_GT(psp["presets"].toInt(), 0);

  const Outcome presets = Run("--list-presets 6 --json");
  ASSERT_EQ(presets.status, 0) << presets.errors;
  const QJsonObject six = Document(presets).object();
  EXPECT_EQ(six["type"].toInt(), 6);
  const QJsonArray rows = six["presets"].toArray();
  ASSERT_EQ(rows.size(), 5);  // as the table lists them
  const QJsonObject first = rows[0].toObject();
  EXPECT_EQ(first["preset"].toInt(), 1);
  EXPECT_TRUE(first["last"].toBool());
  EXPECT_FALSE(first["name"].toString().isEmpty());
  EXPECT_GT(first["video"].toObject()["kbps"].toInt(), 0);
  EXPECT_EQ(first["audio"].toObject()["channels"].toInt() > 0, true);
}

// The types are the preset files there are, numbered by their names, whatever their number.
TEST_F(ConvertProgram, OffersTheTypesWhosePresetFilesThereAre) {
  // Changes the fixture's own copy of the presets: one type is taken from the middle, one with a
  // three-digit number is added, and one file gets a name that only begins like a preset file.
  fs::remove(app.File("Preset/type3.pre"));
  fs::copy_file(app.File("Preset/type5.pre"), app.File("Preset/type120.pre"));
  test::WriteFile(app.File("Preset/type7.pre.orig"), "<PLIST/>");
  const Outcome types = Run("--list-types");
  ASSERT_EQ(types.status, 0) << types.errors;
  std::vector<std::string> numbers;
  for (const std::string& line : types.lines) numbers.push_back(line.substr(0, line.find(' ')));
  // The order is by number. Sorted as text, 120 would stand between 1 and 2. The gap left by type
  // 3 stays, and type7.pre.orig is not offered as type 7.
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "4", "5", "6", "120"}));

  // clip.avi does not exist either, so the message about the type shows that the type is checked
  // before the source.
  for (const char* arguments : {"--list-presets 3", "--type 3 clip.avi"}) {
    const Outcome gone = Run(arguments);
    EXPECT_EQ(gone.status, 2) << arguments;
    EXPECT_NE(gone.errors.find("there is no output type 3"), std::string::npos) << gone.errors;
  }
  EXPECT_EQ(Run("--list-presets 120").status, 0);
}

}  // namespace
}  // namespace vela
