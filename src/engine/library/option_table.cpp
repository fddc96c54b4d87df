#include "engine/library/option_table.h"

#include <optional>
#include <string_view>

#include "engine/library/value_parsing.h"

namespace vela::engine {
namespace {

using InputSetter = Status (*)(InputSpec&, const std::string&);
using OutputSetter = Status (*)(OutputSpec&, const std::string&);

struct OptionRow {
  const char* name;
  bool takesValue;
  InputSetter input;    // null: not an input option
  OutputSetter output;  // null: not an output option
};

Status BadValue(const char* option, const std::string& value) {
  return Status::Error(std::string("Invalid value '") + value + "' for option '" + option + "'");
}

template <typename T>
Status Assign(std::optional<T> parsed, T& field, const char* option, const std::string& value) {
  if (!parsed) return BadValue(option, value);
  field = *parsed;
  return Status::Ok();
}

template <typename T>
Status Assign(std::optional<T> parsed, std::optional<T>& field, const char* option,
              const std::string& value) {
  if (!parsed) return BadValue(option, value);
  field = *parsed;
  return Status::Ok();
}

Status SetName(std::string& field, const char* option, const std::string& value) {
  if (value.empty()) return BadValue(option, value);
  field = value;
  return Status::Ok();
}

const OptionRow kOptions[] = {
    {"-f", true,
     [](InputSpec& in, const std::string& v) { return SetName(in.format, "-f", v); },
     [](OutputSpec& out, const std::string& v) { return SetName(out.format, "-f", v); }},
    {"-r", true,
     [](InputSpec& in, const std::string& v) { return Assign(ParseFrameRate(v), in.frameRate, "-r", v); },
     [](OutputSpec& out, const std::string& v) {
       out.videoOptionGiven = true;
       return Assign(ParseFrameRate(v), out.frameRate, "-r", v);
     }},
    {"-ss", true,
     [](InputSpec& in, const std::string& v) { return Assign(ParseSeconds(v), in.seekUs, "-ss", v); },
     [](OutputSpec& out, const std::string& v) { return Assign(ParseSeconds(v), out.seekUs, "-ss", v); }},
    {"-t", true,
     [](InputSpec& in, const std::string& v) { return Assign(ParseSeconds(v), in.limitUs, "-t", v); },
     [](OutputSpec& out, const std::string& v) { return Assign(ParseSeconds(v), out.limitUs, "-t", v); }},
    {"-vcodec", true, nullptr,
     [](OutputSpec& out, const std::string& v) {
       out.videoOptionGiven = true;
       return SetName(out.videoCodec, "-vcodec", v);
     }},
    {"-acodec", true, nullptr,
     [](OutputSpec& out, const std::string& v) {
       out.audioOptionGiven = true;
       return SetName(out.audioCodec, "-acodec", v);
     }},
    {"-s", true, nullptr,
     [](OutputSpec& out, const std::string& v) {
       out.videoOptionGiven = true;
       return Assign(ParseFrameSize(v), out.size, "-s", v);
     }},
    {"-padtop", true, nullptr,
     [](OutputSpec& out, const std::string& v) {
       out.videoOptionGiven = true;
       return Assign(ParseIntInRange(v, 0, 4096), out.padTop, "-padtop", v);
     }},
    {"-padbottom", true, nullptr,
     [](OutputSpec& out, const std::string& v) {
       out.videoOptionGiven = true;
       return Assign(ParseIntInRange(v, 0, 4096), out.padBottom, "-padbottom", v);
     }},
    {"-padleft", true, nullptr,
     [](OutputSpec& out, const std::string& v) {
       out.videoOptionGiven = true;
       return Assign(ParseIntInRange(v, 0, 4096), out.padLeft, "-padleft", v);
     }},
    {"-padright", true, nullptr,
     [](OutputSpec& out, const std::string& v) {
       out.videoOptionGiven = true;
       return Assign(ParseIntInRange(v, 0, 4096), out.padRight, "-padright", v);
     }},
    {"-b", true, nullptr,
     [](OutputSpec& out, const std::string& v) {
       out.videoOptionGiven = true;
       return Assign(ParseBitRate(v, 1), out.videoBitRate, "-b", v);
     }},
    {"-vframes", true, nullptr,
     [](OutputSpec& out, const std::string& v) {
       out.videoOptionGiven = true;
       const auto frames = ParseIntInRange(v, 1, 1 << 30);
       if (!frames) return BadValue("-vframes", v);
       out.maxVideoFrames = *frames;
       return Status::Ok();
     }},
    {"-ab", true, nullptr,
     [](OutputSpec& out, const std::string& v) {
       out.audioOptionGiven = true;
       return Assign(ParseBitRate(v, 1000), out.audioBitRate, "-ab", v);
     }},
    {"-ar", true, nullptr,
     [](OutputSpec& out, const std::string& v) {
       out.audioOptionGiven = true;
       return Assign(ParseIntInRange(v, 1000, 384000), out.sampleRate, "-ar", v);
     }},
    {"-ac", true, nullptr,
     [](OutputSpec& out, const std::string& v) {
       out.audioOptionGiven = true;
       return Assign(ParseIntInRange(v, 1, 8), out.channels, "-ac", v);
     }},
    {"-vol", true, nullptr,
     [](OutputSpec& out, const std::string& v) {
       out.audioOptionGiven = true;
       return Assign(ParseIntInRange(v, 0, 65536), out.volume, "-vol", v);
     }},
    {"-vn", false, nullptr,
     [](OutputSpec& out, const std::string&) {
       out.noVideo = true;
       return Status::Ok();
     }},
    {"-an", false, nullptr,
     [](OutputSpec& out, const std::string&) {
       out.noAudio = true;
       return Status::Ok();
     }},
    // Files are always replaced; the old confirmation switch is accepted and has no effect.
    {"-y", false, [](InputSpec&, const std::string&) { return Status::Ok(); },
     [](OutputSpec&, const std::string&) { return Status::Ok(); }},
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

Result<JobSpec> ParseCommandLine(const std::vector<std::string>& arguments) {
  JobSpec job;
  std::vector<PendingOption> pending;
  bool haveOutput = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-i") {
      if (i + 1 >= arguments.size()) return Result<JobSpec>::Error("Option '-i' needs a file name");
      InputSpec input;
      input.path = arguments[++i];
      for (const PendingOption& option : pending) {
        if (!option.row->input) {
          return Result<JobSpec>::Error(std::string("Option '") + option.row->name +
                                        "' cannot be used for an input");
        }
        if (Status status = option.row->input(input, option.value); !status) return status;
      }
      pending.clear();
      job.inputs.push_back(std::move(input));
      continue;
    }
    if (argument.size() > 1 && argument.front() == '-') {
      const OptionRow* row = FindOption(argument);
      if (!row) return Result<JobSpec>::Error("Unknown option '" + argument + "'");
      std::string value;
      if (row->takesValue) {
        if (i + 1 >= arguments.size()) {
          return Result<JobSpec>::Error("Option '" + argument + "' needs a value");
        }
        value = arguments[++i];
      }
      pending.push_back({row, std::move(value)});
      continue;
    }
    if (haveOutput) {
      return Result<JobSpec>::Error("Only one output file is supported, found '" + job.output.path +
                                    "' and '" + argument + "'");
    }
    job.output.path = argument;
    haveOutput = true;
  }
  if (job.inputs.empty()) return Result<JobSpec>::Error("No input file given (option '-i')");
  if (!haveOutput) return Result<JobSpec>::Error("No output file given");
  for (const PendingOption& option : pending) {
    if (!option.row->output) {
      return Result<JobSpec>::Error(std::string("Option '") + option.row->name +
                                    "' cannot be used for the output");
    }
    if (Status status = option.row->output(job.output, option.value); !status) return status;
  }
  return job;
}

}  // namespace vela::engine
