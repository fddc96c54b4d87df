/*
 * Turns the argument list into a Job, driven by a table with one row per option. ParseCommandLine
 * holds options back as PendingOption entries until it knows which file they belong to: the next
 * "-i" takes them for that input, and those left at the end go to the output. Only then do the
 * row's setters parse the value and store it, through Assign or SetName, which also word the error
 * for a bad value. No file is touched here.
 */
#include "engine/library/option_table.h"

#include <optional>
#include <string_view>
#include <vector>

#include "engine/library/value_parsing.h"

namespace vela::engine {
namespace {

// A setter is told its option's name, so that each name is written once, in its row.
using InputSetter = Status (*)(InputOptions&, const char* option, const std::string& value);
using OutputSetter = Status (*)(OutputOptions&, const char* option, const std::string& value);

// Which part of the output an option describes: a line with audio options and no video
// option asks for the sound alone.
enum class Touches { Nothing, Video, Audio };

// takesValue decides whether the next argument is consumed, so a wrong entry would shift the
// reading of the rest of the line. touches has an effect only when the option is applied to the
// output.
struct OptionRow {
  const char* name;
  bool takesValue;
  Touches touches;
  InputSetter input;    // null: not an input option
  OutputSetter output;  // null: not an output option
};

Status BadValue(const char* option, const std::string& value) {
  return Status::Error(std::string("Invalid value '") + value + "' for option '" + option + "'");
}

// Stores a parsed value or reports the original text as invalid; on failure the field keeps what
// it had. Field may be T itself or a std::optional of it, so plain fields and those that can stay
// unset share this function.
template <typename T, typename Field>
Status Assign(std::optional<T> parsed, Field& field, const char* option, const std::string& value) {
  if (!parsed) return BadValue(option, value);
  field = *parsed;
  return Status::Ok();
}

// An empty name is refused because in the options an empty string stands for "not given".
Status SetName(std::string& field, const char* option, const std::string& value) {
  return Assign(value.empty() ? std::nullopt : std::optional<std::string>(value), field, option, value);
}

// "15.00,23.976,25.00,29.97".
std::optional<std::vector<AVRational>> ParseFrameRates(std::string_view text) {
  std::vector<AVRational> rates;
  while (!text.empty()) {
    const auto comma = text.find(',');
    // Without a comma, find returns npos and substr takes all that is left. For "15.00,25.00" the
    // first round parses "15.00" and leaves "25.00", and the second parses that and stops.
    const auto rate = ParseFrameRate(text.substr(0, comma));
    if (!rate) return std::nullopt;
    rates.push_back(*rate);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // An empty text never enters the loop and is refused here.
  if (rates.empty()) return std::nullopt;
  return rates;
}

std::optional<OutputOptions::Subtitles> ParseSubtitles(std::string_view text) {
  if (text == "soft") return OutputOptions::Subtitles::Soft;
  if (text == "burn") return OutputOptions::Subtitles::Burn;
  if (text == "none") return OutputOptions::Subtitles::None;
  return std::nullopt;
}

std::optional<bool> ParseColors(std::string_view text) {
  if (text == "bt601") return true;
  if (text == "keep") return false;
  return std::nullopt;
}

// Accepts 1 to 1,073,741,824 frames; the parsed int is widened to the 64-bit type of the field.
std::optional<std::int64_t> ParseFrameCount(std::string_view text) {
  const auto frames = ParseIntInRange(text, 1, 1 << 30);
  return frames ? std::optional<std::int64_t>(*frames) : std::nullopt;
}

using O = const char*;
using S = const std::string;
// An option is added by adding a row with its own name, as FindOption returns the first match.
// Rows with two setters ("-f", "-r", "-ss", "-t", "-y") may stand before an input or belong to the
// output; the others have null for the input. "-title", "-alang", "-vn" and "-an" touch nothing,
// so they do not by themselves mark the line as one with video or audio options. "-ab" counts in
// kbit/s where "-b" counts in bit/s, hence the different factor given to ParseBitRate.
const OptionRow kOptions[] = {
    {"-f", true, Touches::Nothing, [](InputOptions& in, O o, S& v) { return SetName(in.format, o, v); },
     [](OutputOptions& out, O o, S& v) { return SetName(out.format, o, v); }},
    {"-r", true, Touches::Video,
     [](InputOptions& in, O o, S& v) { return Assign(ParseFrameRate(v), in.frameRate, o, v); },
     [](OutputOptions& out, O o, S& v) { return Assign(ParseFrameRate(v), out.frameRate, o, v); }},
    {"-ss", true, Touches::Nothing,
     [](InputOptions& in, O o, S& v) { return Assign(ParseSeconds(v), in.seekUs, o, v); },
     [](OutputOptions& out, O o, S& v) { return Assign(ParseSeconds(v), out.seekUs, o, v); }},
    {"-t", true, Touches::Nothing,
     [](InputOptions& in, O o, S& v) { return Assign(ParseSeconds(v), in.limitUs, o, v); },
     [](OutputOptions& out, O o, S& v) { return Assign(ParseSeconds(v), out.limitUs, o, v); }},
    {"-vcodec", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return SetName(out.videoCodec, o, v); }},
    {"-vprofile", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return SetName(out.videoProfile, o, v); }},
    {"-level", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return SetName(out.videoLevel, o, v); }},
    {"-title", true, Touches::Nothing, nullptr, [](OutputOptions& out, O o, S& v) { return SetName(out.title, o, v); }},
    {"-s", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return Assign(ParseFrameSize(v), out.size, o, v); }},
    {"-padtop", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return Assign(ParseIntInRange(v, 0, 4096), out.padTop, o, v); }},
    {"-padbottom", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return Assign(ParseIntInRange(v, 0, 4096), out.padBottom, o, v); }},
    {"-padleft", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return Assign(ParseIntInRange(v, 0, 4096), out.padLeft, o, v); }},
    {"-padright", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return Assign(ParseIntInRange(v, 0, 4096), out.padRight, o, v); }},
    {"-b", true, Touches::Video, nullptr,  // bit/s
     [](OutputOptions& out, O o, S& v) { return Assign(ParseBitRate(v, 1), out.videoBitRate, o, v); }},
    {"-rates", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return Assign(ParseFrameRates(v), out.deviceRates, o, v); }},
    {"-maxrate", true, Touches::Video, nullptr,  // bit/s
     [](OutputOptions& out, O o, S& v) { return Assign(ParseBitRate(v, 1), out.maxVideoRate, o, v); }},
    {"-bufsize", true, Touches::Video, nullptr,  // bits
     [](OutputOptions& out, O o, S& v) { return Assign(ParseBitRate(v, 1), out.videoBufferBits, o, v); }},
    {"-crf", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return Assign(ParseIntInRange(v, 0, 51), out.constantQuality, o, v); }},
    {"-passes", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return Assign(ParseIntInRange(v, 1, 2), out.passes, o, v); }},
    {"-colors", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return Assign(ParseColors(v), out.toBt601, o, v); }},
    {"-subtitles", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return Assign(ParseSubtitles(v), out.subtitles, o, v); }},
    {"-autocrop", false, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S&) { return Assign(std::optional(true), out.autoCrop, o, ""); }},
    {"-alang", true, Touches::Nothing, nullptr,
     [](OutputOptions& out, O o, S& v) { return SetName(out.audioLanguage, o, v); }},
    {"-vframes", true, Touches::Video, nullptr,
     [](OutputOptions& out, O o, S& v) { return Assign(ParseFrameCount(v), out.maxVideoFrames, o, v); }},
    {"-acodec", true, Touches::Audio, nullptr,
     [](OutputOptions& out, O o, S& v) { return SetName(out.audioCodec, o, v); }},
    {"-ab", true, Touches::Audio, nullptr,  // kbit/s
     [](OutputOptions& out, O o, S& v) { return Assign(ParseBitRate(v, 1000), out.audioBitRate, o, v); }},
    {"-ar", true, Touches::Audio, nullptr,
     [](OutputOptions& out, O o, S& v) { return Assign(ParseIntInRange(v, 1000, 384000), out.sampleRate, o, v); }},
    {"-ac", true, Touches::Audio, nullptr,
     [](OutputOptions& out, O o, S& v) { return Assign(ParseIntInRange(v, 1, 8), out.channels, o, v); }},
    {"-vol", true, Touches::Audio, nullptr,  // 256 is unity
     [](OutputOptions& out, O o, S& v) { return Assign(ParseIntInRange(v, 0, 65536), out.volume, o, v); }},
    {"-vn", false, Touches::Nothing, nullptr,
     [](OutputOptions& out, O o, S&) { return Assign(std::optional(true), out.noVideo, o, ""); }},
    {"-an", false, Touches::Nothing, nullptr,
     [](OutputOptions& out, O o, S&) { return Assign(std::optional(true), out.noAudio, o, ""); }},
    // Files are always replaced; the old confirmation switch is accepted and has no effect.
    {"-y", false, Touches::Nothing, [](InputOptions&, O, S&) { return Status::Ok(); },
     [](OutputOptions&, O, S&) { return Status::Ok(); }},
};

// Names must match exactly, letter case and leading dash included; null for an unknown one.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// An option read but not yet applied. The row points into kOptions, which lives as long as the
// program; the value stays empty for switches.
struct PendingOption {
  const OptionRow* row;
  std::string value;
};

}  // namespace

// Position decides what an option means. In "-r 25 -i in.avi -b 800000 out.mp4" the rate waits
// until "-i" and is set on that input, while the bit rate is still pending at the end and goes to
// the output. Output options may therefore also follow the output name. The first error ends the
// parsing, and no partly filled job is returned.
Result<Job> ParseCommandLine(const std::vector<std::string>& arguments) {
  Job job;
  std::vector<PendingOption> pending;
  // A flag of its own, because an empty argument is also taken as the output name and the path
  // alone could not tell.
  bool haveOutput = false;
  // The first argument is the program's own name.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-i") {
      if (i + 1 >= arguments.size()) return Result<Job>::Error("Option '-i' needs a file name");
      InputOptions input;
      // The argument after "-i" is the name whatever it looks like, even with a leading dash.
      input.path = arguments[++i];
      for (const PendingOption& option : pending) {
        // An option meant for the output but written before "-i" is an error here instead of being
        // carried over to the output.
        if (!option.row->input) {
          return Result<Job>::Error(std::string("Option '") + option.row->name + "' cannot be used for an input");
        }
        if (Status status = option.row->input(input, option.row->name, option.value); !status) return status;
      }
      // Without this, the options of one input would be applied again to the next input or to the
      // output.
      pending.clear();
      job.inputs.push_back(std::move(input));
      continue;
    }
    // A lone "-" is no option and falls through to be taken as the output name.
    if (argument.size() > 1 && argument.front() == '-') {
      const OptionRow* row = FindOption(argument);
      if (!row) return Result<Job>::Error("Unknown option '" + argument + "'");
      std::string value;
      if (row->takesValue) {
        if (i + 1 >= arguments.size()) {
          return Result<Job>::Error("Option '" + argument + "' needs a value");
        }
        // Taken unseen, so a value may begin with a dash; whether it is valid shows only when the
        // setter runs.
        value = arguments[++i];
      }
      pending.push_back({row, std::move(value)});
      continue;
    }
    if (haveOutput) {
      return Result<Job>::Error("Only one output file is supported, found '" + job.output.path + "' and '" + argument +
                                "'");
    }
    job.output.path = argument;
    haveOutput = true;
  }
  // A missing file is reported before any fault in the output options, which have not been looked
  // at yet.
  if (job.inputs.empty()) return Result<Job>::Error("No input file given (option '-i')");
  if (!haveOutput) return Result<Job>::Error("No output file given");
  // Options are applied in the order given, and setters overwrite, so the last of several equal
  // options wins.
  for (const PendingOption& option : pending) {
    if (!option.row->output) {
      return Result<Job>::Error(std::string("Option '") + option.row->name + "' cannot be used for the output");
    }
    if (Status status = option.row->output(job.output, option.row->name, option.value); !status) return status;
    // Once set, these flags stay set. They cover output options only: an "-r" used up by an input
    // does not count as a video option of the output.
    job.output.videoOptionGiven = job.output.videoOptionGiven || option.row->touches == Touches::Video;
    job.output.audioOptionGiven = job.output.audioOptionGiven || option.row->touches == Touches::Audio;
  }
  return job;
}

}  // namespace vela::engine
