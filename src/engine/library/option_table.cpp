#include "engine/library/option_table.h"

#include <optional>
#include <string_view>

#include "engine/library/value_parsing.h"

namespace vela::engine {
namespace {

using InputSetter = Status (*)(InputOptions&, const std::string&);
using OutputSetter = Status (*)(OutputOptions&, const std::string&);

// Which part of the output an option describes: a line with audio options and no video
// option asks for the sound alone.
enum class Touches { Nothing, Video, Audio };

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

template <typename T, typename Field>
Status Assign(std::optional<T> parsed, Field& field, const char* option, const std::string& value) {
  if (!parsed) return BadValue(option, value);
  field = *parsed;
  return Status::Ok();
}

Status SetName(std::string& field, const char* option, const std::string& value) {
  return Assign(value.empty() ? std::nullopt : std::optional<std::string>(value), field, option, value);
}

std::optional<std::int64_t> ParseFrameCount(std::string_view text) {
  const auto frames = ParseIntInRange(text, 1, 1 << 30);
  return frames ? std::optional<std::int64_t>(*frames) : std::nullopt;
}

using S = const std::string;
const OptionRow kOptions[] = {
    {"-f", true, Touches::Nothing, [](InputOptions& in, S& v) { return SetName(in.format, "-f", v); },
     [](OutputOptions& out, S& v) { return SetName(out.format, "-f", v); }},
    {"-r", true, Touches::Video, [](InputOptions& in, S& v) { return Assign(ParseFrameRate(v), in.frameRate, "-r", v); },
     [](OutputOptions& out, S& v) { return Assign(ParseFrameRate(v), out.frameRate, "-r", v); }},
    {"-ss", true, Touches::Nothing, [](InputOptions& in, S& v) { return Assign(ParseSeconds(v), in.seekUs, "-ss", v); },
     [](OutputOptions& out, S& v) { return Assign(ParseSeconds(v), out.seekUs, "-ss", v); }},
    {"-t", true, Touches::Nothing, [](InputOptions& in, S& v) { return Assign(ParseSeconds(v), in.limitUs, "-t", v); },
     [](OutputOptions& out, S& v) { return Assign(ParseSeconds(v), out.limitUs, "-t", v); }},
    {"-vcodec", true, Touches::Video, nullptr,
     [](OutputOptions& out, S& v) { return SetName(out.videoCodec, "-vcodec", v); }},
    {"-vprofile", true, Touches::Video, nullptr,
     [](OutputOptions& out, S& v) { return SetName(out.videoProfile, "-vprofile", v); }},
    {"-level", true, Touches::Video, nullptr,
     [](OutputOptions& out, S& v) { return SetName(out.videoLevel, "-level", v); }},
    {"-title", true, Touches::Nothing, nullptr,
     [](OutputOptions& out, S& v) { return SetName(out.title, "-title", v); }},
    {"-s", true, Touches::Video, nullptr,
     [](OutputOptions& out, S& v) { return Assign(ParseFrameSize(v), out.size, "-s", v); }},
    {"-padtop", true, Touches::Video, nullptr,
     [](OutputOptions& out, S& v) { return Assign(ParseIntInRange(v, 0, 4096), out.padTop, "-padtop", v); }},
    {"-padbottom", true, Touches::Video, nullptr,
     [](OutputOptions& out, S& v) { return Assign(ParseIntInRange(v, 0, 4096), out.padBottom, "-padbottom", v); }},
    {"-padleft", true, Touches::Video, nullptr,
     [](OutputOptions& out, S& v) { return Assign(ParseIntInRange(v, 0, 4096), out.padLeft, "-padleft", v); }},
    {"-padright", true, Touches::Video, nullptr,
     [](OutputOptions& out, S& v) { return Assign(ParseIntInRange(v, 0, 4096), out.padRight, "-padright", v); }},
    {"-b", true, Touches::Video, nullptr,  // bit/s
     [](OutputOptions& out, S& v) { return Assign(ParseBitRate(v, 1), out.videoBitRate, "-b", v); }},
    {"-vframes", true, Touches::Video, nullptr,
     [](OutputOptions& out, S& v) { return Assign(ParseFrameCount(v), out.maxVideoFrames, "-vframes", v); }},
    {"-acodec", true, Touches::Audio, nullptr,
     [](OutputOptions& out, S& v) { return SetName(out.audioCodec, "-acodec", v); }},
    {"-ab", true, Touches::Audio, nullptr,  // kbit/s
     [](OutputOptions& out, S& v) { return Assign(ParseBitRate(v, 1000), out.audioBitRate, "-ab", v); }},
    {"-ar", true, Touches::Audio, nullptr,
     [](OutputOptions& out, S& v) { return Assign(ParseIntInRange(v, 1000, 384000), out.sampleRate, "-ar", v); }},
    {"-ac", true, Touches::Audio, nullptr,
     [](OutputOptions& out, S& v) { return Assign(ParseIntInRange(v, 1, 8), out.channels, "-ac", v); }},
    {"-vol", true, Touches::Audio, nullptr,  // 256 is unity
     [](OutputOptions& out, S& v) { return Assign(ParseIntInRange(v, 0, 65536), out.volume, "-vol", v); }},
    {"-vn", false, Touches::Nothing, nullptr,
     [](OutputOptions& out, S&) { return Assign(std::optional(true), out.noVideo, "-vn", ""); }},
    {"-an", false, Touches::Nothing, nullptr,
     [](OutputOptions& out, S&) { return Assign(std::optional(true), out.noAudio, "-an", ""); }},
    // Files are always replaced; the old confirmation switch is accepted and has no effect.
    {"-y", false, Touches::Nothing, [](InputOptions&, S&) { return Status::Ok(); },
     [](OutputOptions&, S&) { return Status::Ok(); }},
};

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

struct PendingOption {
  const OptionRow* row;
  std::string value;
};

}  // namespace

Result<Job> ParseCommandLine(const std::vector<std::string>& arguments) {
  Job job;
  std::vector<PendingOption> pending;
  bool haveOutput = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-i") {
      if (i + 1 >= arguments.size()) return Result<Job>::Error("Option '-i' needs a file name");
      InputOptions input;
      input.path = arguments[++i];
      for (const PendingOption& option : pending) {
        if (!option.row->input) {
          return Result<Job>::Error(std::string("Option '") + option.row->name + "' cannot be used for an input");
        }
        if (Status status = option.row->input(input, option.value); !status) return status;
      }
      pending.clear();
      job.inputs.push_back(std::move(input));
      continue;
    }
    if (argument.size() > 1 && argument.front() == '-') {
      const OptionRow* row = FindOption(argument);
      if (!row) return Result<Job>::Error("Unknown option '" + argument + "'");
      std::string value;
      if (row->takesValue) {
        if (i + 1 >= arguments.size()) {
          return Result<Job>::Error("Option '" + argument + "' needs a value");
        }
        value = arguments[++i];
      }
      pending.push_back({row, std::move(value)});
      continue;
    }
    if (haveOutput) {
      return Result<Job>::Error("Only one output file is supported, found '" + job.output.path + "' and '" +
                                    argument + "'");
    }
    job.output.path = argument;
    haveOutput = true;
  }
  if (job.inputs.empty()) return Result<Job>::Error("No input file given (option '-i')");
  if (!haveOutput) return Result<Job>::Error("No output file given");
  for (const PendingOption& option : pending) {
    if (!option.row->output) {
      return Result<Job>::Error(std::string("Option '") + option.row->name + "' cannot be used for the output");
    }
    if (Status status = option.row->output(job.output, option.value); !status) return status;
    job.output.videoOptionGiven = job.output.videoOptionGiven || option.row->touches == Touches::Video;
    job.output.audioOptionGiven = job.output.audioOptionGiven || option.row->touches == Touches::Audio;
  }
  return job;
}

}  // namespace vela::engine
