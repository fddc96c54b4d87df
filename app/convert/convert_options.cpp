/*
 * Turns the words of the command line into one ConvertOptions, or into an error text that main
 * prints above the usage. A single pass goes over the arguments: an option sets a flag or takes
 * the argument after it as its value, and what is no option is kept as a file, in the order given.
 * The first error ends the pass. Rules that tie several options together are checked after it, so
 * options may come in any order. Whether a type or preset exists is left to main.cpp, which knows
 * the program's folders.
 */
#include "convert_options.h"

#include <algorithm>
#include <cctype>

#include "core/number_text.h"

namespace vela {

// Goes to stdout for --help, and to stderr below the message when the command line is refused. The
// extern declaration in the header is what lets a const at namespace scope be seen from main.cpp,
// so the include above has to stay.
const char* const kConvertUsage =
    "Usage: vela-convert [--type N] [--preset K] [--out DIR] [--begin SECONDS] [--end SECONDS] [--jobs J]\n"
    "                    [--report FILE [--skip-done]] [--subtitles burn|soft|none] [--audio-language CODE]\n"
    "                    [--crop] [--longest-movie SECONDS] FILE...\n"
    "       vela-convert --list-types [--json]\n"
    "       vela-convert --list-presets N [--json]\n"
    "       vela-convert --version\n"
    "\n"
    "Converts the files in order with output type N (default 1) and preset K of that type as\n"
    "--list-presets numbers them (default: the preset used last for the type), into DIR (default:\n"
    "the folder used last for the type). --begin and --end convert only that part of each file.\n"
    "A Flash movie is as long as it plays, up to 10 minutes or --longest-movie SECONDS (the setting\n"
    "MaxFlashSeconds of loc.setting); --end may go past that length, up to the longest.\n"
    "--jobs J converts up to J files at once (default 1), each file's log lines printed together.\n"
    "--report FILE appends one JSON line per file to FILE: source, output, status, reason, lengths\n"
    "and time taken. --skip-done leaves out the files that FILE shows converted into DIR by an\n"
    "earlier run, when their output is still there whole.\n"
    "--subtitles carries the subtitles of each file (or of a .srt file of its name beside it) as a\n"
    "track of their own (soft) or burned into the picture (burn); without it, the type's own way\n"
    "when the desktop program's Subtitles box is checked. --audio-language takes the sound track of\n"
    "that language (such as eng) where a file has several. --crop cuts black borders away.\n"
    "--json prints a listing as one JSON document. Exits with 0 only when every file was converted.\n";

namespace {

// Text that ParseInt32 does not take and numbers below 1 get the same message. There is no upper
// bound here.
Result<int> PositiveNumber(const std::string& option, const std::string& text) {
  const auto number = ParseInt32(text);
  if (!number || *number < 1) return Result<int>::Error(option + " needs a whole number from 1, not \"" + text + "\"");
  return *number;
}

Result<double> Seconds(const std::string& option, const std::string& text) {
  const auto seconds = ParseDouble(text);
  // Zero passes, as --begin may well be 0; --longest-movie refuses it on its own.
  if (!seconds || *seconds < 0)
    return Result<double>::Error(option + " needs a number of seconds, not \"" + text + "\"");
  return *seconds;
}

}  // namespace

Result<ConvertOptions> ParseConvertOptions(const std::vector<std::string>& arguments) {
  ConvertOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Moves i on to the value, so the loop's own step then goes past it. argument stays bound to
    // the option, not the value, and can still be compared afterwards. The next word is taken
    // whatever it looks like: --out --crop names a folder "--crop".
    const auto value = [&]() -> Result<std::string> {
      if (i + 1 >= arguments.size()) return Result<std::string>::Error(argument + " needs a value");
      return arguments[++i];
    };
    if (argument == "--help" || argument == "-h") {
      // Help, Version, ListTypes and ListPresets all write this one field, so the last of them on
      // the command line wins.
      options.action = ConvertOptions::Action::Help;
    } else if (argument == "--version") {
      options.action = ConvertOptions::Action::Version;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--list-types") {
      options.action = ConvertOptions::Action::ListTypes;
    } else if (argument == "--list-presets" || argument == "--type" || argument == "--preset" || argument == "--jobs") {
      const auto text = value();
      if (!text) return text.status();
      const auto number = PositiveNumber(argument, text.value());
      if (!number) return number.status();
      if (argument == "--preset") {
        options.presetNumber = number.value();
      } else if (argument == "--jobs") {
        options.jobs = number.value();
      } else {
        // --list-presets N shares the field of --type, so the later of the two decides the type.
        options.outputType = number.value();
        if (argument == "--list-presets") options.action = ConvertOptions::Action::ListPresets;
      }
    } else if (argument == "--subtitles") {
      const auto text = value();
      if (!text) return text.status();
      if (text.value() != "burn" && text.value() != "soft" && text.value() != "none") {
        return Result<ConvertOptions>::Error("--subtitles needs burn, soft or none, not \"" + text.value() + "\"");
      }
      options.subtitles = text.value();
    } else if (argument == "--audio-language") {
      const auto text = value();
      if (!text) return text.status();
      const std::string& code = text.value();
      // From 1 to 8 letters. The cast is needed because isalpha is undefined for negative values,
      // which bytes above 127 become where char is signed.
      const bool letters = !code.empty() && code.size() <= 8 && std::all_of(code.begin(), code.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c));
      });
      if (!letters)
        return Result<ConvertOptions>::Error("--audio-language needs a language code such as eng, not \"" + code +
                                             "\"");
      options.audioLanguage = code;
    } else if (argument == "--crop") {
      options.crop = true;
    } else if (argument == "--out" || argument == "--report") {
      const auto text = value();
      if (!text) return text.status();
      if (argument == "--report" && text.value().empty())
        return Result<ConvertOptions>::Error("--report needs a file name");
      (argument == "--out" ? options.outputFolder : options.reportFile) = text.value();
    } else if (argument == "--skip-done") {
      options.skipDone = true;
    } else if (argument == "--longest-movie") {
      const auto text = value();
      if (!text) return text.status();
      const auto seconds = Seconds(argument, text.value());
      if (!seconds) return seconds.status();
      if (seconds.value() <= 0) return Result<ConvertOptions>::Error("--longest-movie needs more than 0 seconds");
      options.longestMovieSeconds = seconds.value();
    } else if (argument == "--begin" || argument == "--end") {
      const auto text = value();
      if (!text) return text.status();
      const auto seconds = Seconds(argument, text.value());
      if (!seconds) return seconds.status();
      (argument == "--begin" ? options.beginSeconds : options.endSeconds) = seconds.value();
    } else if (argument.rfind("--", 0) == 0) {
      return Result<ConvertOptions>::Error("unknown option " + argument);
    } else {
      // Only two leading dashes make an unknown option: "-x" lands here and counts as a file name.
      options.files.push_back(argument);
    }
  }
  // Checked after the loop, since --json may stand before the listing option it belongs to. It is
  // refused with --help and --version too.
  if (options.json && options.action != ConvertOptions::Action::ListTypes &&
      options.action != ConvertOptions::Action::ListPresets) {
    return Result<ConvertOptions>::Error("--json goes with --list-types or --list-presets");
  }
  if (options.skipDone && !options.reportFile) {
    return Result<ConvertOptions>::Error("--skip-done goes with --report FILE, the report of the earlier runs");
  }
  // Convert is the action when none was named, so an empty command line ends here.
  if (options.action == ConvertOptions::Action::Convert && options.files.empty()) {
    return Result<ConvertOptions>::Error("no file to convert");
  }
  return options;
}

}  // namespace vela
