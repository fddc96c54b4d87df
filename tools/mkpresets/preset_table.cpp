/*
 * Reads a text table of settings and presets into a PresetTable, then copies that table into a
 * preset list. ParsePresetTable walks the text line by line and stops at the first error, naming
 * the line wherever one is to blame. Settings reach the table through maps from key to member,
 * while a preset line goes to ParseRow, which checks it against the lists read so far. That is why
 * the required settings must stand above the first preset. FillPresetList checks nothing itself
 * and relies on a table that has been through the parser.
 */
#include "preset_table.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "core/number_text.h"
#include "core/text_trim.h"

namespace vela {
namespace {

// std::getline yields no field after a final separator, so that field is added by hand: "a,b,"
// gives "a", "b" and "". Without it a trailing comma or bar would go unnoticed by the callers. An
// empty text gives no parts at all, not one empty part.
std::vector<std::string> SplitTrimmed(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(TrimBlanksAndControls(part));
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

bool Contains(const TextList& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string AtLine(int line, const std::string& message) { return "line " + std::to_string(line) + ": " + message; }

// The match is on the exact text, so case and inner spaces count. `what` only names the value in
// the message.
Status CheckOffered(int line, const TextList& list, const std::string& value, const char* what) {
  if (Contains(list, value)) return Status::Ok();
  return Status::Error(AtLine(line, std::string(what) + " \"" + value + "\" is not among the type's choices"));
}

// `table` must already hold the choice lists and the presets above this row, since both are
// consulted here. The first problem found ends the parse of the row.
Result<PresetRow> ParseRow(int line, const std::string& text, const PresetTable& table) {
  const auto cells = SplitTrimmed(text, '|');
  if (cells.size() < 9 || cells.size() > 11) {
    return Result<PresetRow>::Error(
        AtLine(line, "a preset needs 9 to 11 columns, found " + std::to_string(cells.size())));
  }
  for (const auto& cell : cells) {
    // This covers the optional columns too: nine values followed by a closing bar make a tenth,
    // empty cell and fail here.
    if (cell.empty()) return Result<PresetRow>::Error(AtLine(line, "a preset column is empty"));
  }
  const auto kbps = ParseInt32(cells[4]);
  const auto channels = ParseInt32(cells[6]);
  if (!kbps || *kbps <= 0) return Result<PresetRow>::Error(AtLine(line, "bad video bit rate \"" + cells[4] + "\""));
  if (!channels || (*channels != 1 && *channels != 2)) {
    return Result<PresetRow>::Error(AtLine(line, "channels must be 1 or 2, not \"" + cells[6] + "\""));
  }
  // The values are given by position, so the cells must follow the order of the members of
  // PresetValues. The last three are what a row with nine columns keeps.
  PresetRow row{cells[0], {cells[1], cells[2], cells[3], *kbps, cells[5], *channels, cells[7], cells[8], {}, 0, false}};
  // Leaving the tenth column out and writing "bit rate" mean the same: the mode stays empty and
  // the quality 0.
  if (cells.size() > 9 && cells[9] != "bit rate") {
    std::istringstream words(cells[9]);
    std::string mode, more;
    int quality = -1;
    words >> mode;
    if (mode == kVideoModeQuality) words >> quality;
    // "crf 23" gives the quality 23 and "crf 52" is out of range. "2pass 20" is refused because a
    // word is left over after the mode.
    const bool known = (mode == kVideoModeQuality && quality >= 0 && quality <= 51) || mode == kVideoModeTwoPass;
    if (!known || (words >> more)) {
      return Result<PresetRow>::Error(AtLine(
          line, "the bit rate column is \"bit rate\", \"crf N\" (0 to 51) or \"2pass\", not \"" + cells[9] + "\""));
    }
    if (cells[1] != "h264") return Result<PresetRow>::Error(AtLine(line, "only H.264 presets have \"" + mode + "\""));
    row.values.FVideoMode = mode;
    // A two-pass row still has -1 here, which is stored as 0.
    row.values.FVideoQuality = quality > 0 ? quality : 0;
  }
  if (cells.size() > 10) {
    if (cells[10] != "crop" && cells[10] != "no crop") {
      return Result<PresetRow>::Error(AtLine(line, "the last column is \"crop\" or \"no crop\""));
    }
    row.values.FAutoCrop = cells[10] == "crop";
  }
  const PresetValues& values = row.values;
  // The seven checks are all evaluated before the loop starts, and the first failure in this order
  // is returned. The video bit rate is compared as the text of its cell, so "01500" does not match
  // a listed "1500".
  for (const Status& check : {CheckOffered(line, table.videoFormats, values.FVideoFormat, "video codec"),
                              CheckOffered(line, table.videoSizes, values.FVideoSize, "frame size"),
                              CheckOffered(line, table.videoFrameRates, values.FVideoFR, "frame rate"),
                              CheckOffered(line, table.videoBitrates, cells[4], "video bit rate"),
                              CheckOffered(line, table.audioFormats, values.FAudioFormat, "audio codec"),
                              CheckOffered(line, table.sampleRates, values.FAudioFR, "sample rate"),
                              CheckOffered(line, table.audioBitrates, values.FAudioQ, "audio bit rate")}) {
    if (!check) return check;
  }
  // The table holds just the rows above this one, so the error names the line of the second use.
  for (const auto& existing : table.presets) {
    if (existing.name == row.name) return Result<PresetRow>::Error(AtLine(line, "preset \"" + row.name + "\" twice"));
  }
  return row;
}

}  // namespace

// The keys fall into two groups. Seventeen are required and tracked in `seen`; the five optional
// ones are handled earlier in the loop and skip that bookkeeping, so they may also stand below the
// presets.
Result<PresetTable> ParsePresetTable(const std::string& text) {
  PresetTable table;
  // These maps point into the local `table`, so a parsed value lands straight in its member. The
  // pointers hold good only while that object stays in place, which it does until the return.
  const std::map<std::string, TextList*> lists = {
      {"video codecs", &table.videoFormats},   {"frame sizes", &table.videoSizes},
      {"frame rates", &table.videoFrameRates}, {"video bit rates", &table.videoBitrates},
      {"audio codecs", &table.audioFormats},   {"audio bit rates", &table.audioBitrates},
      {"sample rates", &table.sampleRates},    {"output formats", &table.outputFormats},
  };
  const std::map<std::string, std::string*> texts = {
      {"player", &table.player}, {"icon", &table.icon}, {"hint", &table.hint}, {"output folder", &table.outputFolder}};
  const std::map<std::string, bool*> switches = {{"thumbnails", &table.thumbnails},
                                                 {"transfer offer", &table.transferOffer}};
  // Built from the maps, so a key added to one of them becomes required without further work.
  std::vector<std::string> settingKeys = {"kind", "extension", "format"};
  for (const auto& key : lists) settingKeys.push_back(key.first);
  for (const auto& key : texts) settingKeys.push_back(key.first);
  for (const auto& key : switches) settingKeys.push_back(key.first);
  std::map<std::string, bool> seen;
  // Line of the "video profiles" key, kept because its codecs are checked after the last line has
  // been read.
  int profilesLine = 0;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    // Counted before blank lines and comments are skipped, so that errors match the numbering of
    // the text.
    ++line;
    const std::string content = TrimBlanksAndControls(raw);
    if (content.empty() || content.front() == '#') continue;
    // The first colon splits the line, so a value may contain more of them.
    const auto colon = content.find(':');
    if (colon == std::string::npos) return Result<PresetTable>::Error(AtLine(line, "expected \"key: value\""));
    const std::string key = TrimBlanksAndControls(content.substr(0, colon));
    const std::string value = TrimBlanksAndControls(content.substr(colon + 1));
    if (key == "preset") {
      for (const std::string& setting : settingKeys) {
        // A required key is accepted once, so a setting below the first preset is refused as a
        // repeat. The lists therefore cannot change after a row was checked against them.
        if (!seen[setting]) {
          return Result<PresetTable>::Error(
              AtLine(line, "presets must follow every setting of the type; \"" + setting + "\" is missing"));
        }
      }
      auto row = ParseRow(line, value, table);
      if (!row) return row.status();
      table.presets.push_back(std::move(row.value()));
      continue;
    }
    if (key == "peak rates") {
      if (!table.videoPeaks.empty()) return Result<PresetTable>::Error(AtLine(line, "\"" + key + "\" given twice"));
      // An empty value gives an empty list, which is the same as leaving the key out.
      table.videoPeaks = SplitTrimmed(value, ',');
      for (const std::string& item : table.videoPeaks) {
        std::istringstream words(item);
        std::string codec, size, more;
        int kbps = 0, buffer = 0;
        // "h264 1280x720 4000 8000" passes. A fifth word, a rate of 0 or a size without "x" fails,
        // and so does the empty item that a trailing comma makes.
        if (!(words >> codec >> size >> kbps >> buffer) || (words >> more) || size.find('x') == std::string::npos ||
            kbps <= 0 || buffer <= 0) {
          return Result<PresetTable>::Error(
              AtLine(line, "a peak rate is \"codec WxH kbps buffer-kbit\", not \"" + item + "\""));
        }
      }
      continue;
    }
    if (key == "colours" || key == "subtitles" || key == "fixed sizes") {
      const std::map<std::string, TextList> allowed = {
          {"colours", {"bt601", "keep"}}, {"subtitles", {"soft", "burn", "none"}}, {"fixed sizes", {"yes", "no"}}};
      if (!Contains(allowed.at(key), value)) {
        return Result<PresetTable>::Error(AtLine(line, "\"" + key + "\" cannot be \"" + value + "\""));
      }
      // "keep" here and "none" below are stored as an empty string, which FillPresetList takes as
      // not set.
      if (key == "colours") table.colours = value == "keep" ? "" : value;
      if (key == "subtitles") table.subtitles = value == "none" ? "" : value;
      if (key == "fixed sizes") table.fixedSizes = value == "yes";
      continue;
    }
    if (key == "video profiles") {
      if (!table.videoProfiles.empty()) return Result<PresetTable>::Error(AtLine(line, "\"" + key + "\" given twice"));
      table.videoProfiles = SplitTrimmed(value, ',');
      for (const std::string& item : table.videoProfiles) {
        std::istringstream words(item);
        std::string codec, profile, level, more;
        // "h264 high" and "h264 high 4.1" pass, a fourth word fails. The codec is not looked up
        // yet, because "video codecs" may still follow.
        if (!(words >> codec >> profile) || (words >> level && words >> more)) {
          return Result<PresetTable>::Error(
              AtLine(line, "a video profile is \"codec profile [level]\", not \"" + item + "\""));
        }
      }
      profilesLine = line;
      continue;
    }
    if (seen[key]) return Result<PresetTable>::Error(AtLine(line, "\"" + key + "\" given twice"));
    seen[key] = true;
    if (key == "kind") {
      const auto kind = ParseInt32(value);
      if (!kind || *kind < 0 || *kind > 4) return Result<PresetTable>::Error(AtLine(line, "kind must be 0 to 4"));
      table.kind = *kind;
    } else if (key == "extension") {
      // At least one character must follow the dot.
      if (value.size() < 2 || value.front() != '.') {
        return Result<PresetTable>::Error(AtLine(line, "the extension starts with a dot"));
      }
      table.extension = value;
    } else if (key == "format") {
      table.format = value;
    } else if (const auto text = texts.find(key); text != texts.end()) {
      if (value.empty()) return Result<PresetTable>::Error(AtLine(line, "\"" + key + "\" needs a value"));
      *text->second = value;
    } else if (const auto flag = switches.find(key); flag != switches.end()) {
      if (value != "yes" && value != "no") {
        return Result<PresetTable>::Error(AtLine(line, "\"" + key + "\" is yes or no"));
      }
      *flag->second = value == "yes";
    } else if (const auto list = lists.find(key); list != lists.end()) {
      *list->second = SplitTrimmed(value, ',');
      // "a,,b" and "a,b," both produce an empty item, while an empty value produces no item, hence
      // the two conditions below.
      const bool hasEmpty =
          std::any_of(list->second->begin(), list->second->end(), [](const std::string& item) { return item.empty(); });
      if (list->second->empty() || hasEmpty) {
        return Result<PresetTable>::Error(AtLine(line, "\"" + key + "\" needs a list of values"));
      }
    } else {
      seen.erase(key);
      return Result<PresetTable>::Error(AtLine(line, "unknown key \"" + key + "\""));
    }
  }
  // A preset is accepted only once the required settings are there, so having one also proves that
  // they are complete.
  if (table.presets.empty()) return Result<PresetTable>::Error("the table has no preset");
  for (const std::string& item : table.videoProfiles) {
    const std::string codec = item.substr(0, item.find(' '));
    if (Status offered = CheckOffered(profilesLine, table.videoFormats, codec, "video codec"); !offered) return offered;
  }
  return table;
}

void FillPresetList(const PresetTable& table, TProFileList& list) {
  TMp4SettingObj settings;
  settings.SetOutType(table.kind);
  settings.SetFileExt(table.extension);
  settings.SetFileFormat(table.format);
  settings.SetPlayer(table.player);
  settings.SetOutputFolder(table.outputFolder);
  settings.SetMakesThumbnails(table.thumbnails);
  settings.SetOffersTransfer(table.transferOffer);
  settings.SetVideoFormats(table.videoFormats);
  settings.SetVideoSizes(table.videoSizes);
  settings.SetVideoFrameRates(table.videoFrameRates);
  settings.SetVideoBitrates(table.videoBitrates);
  settings.SetAudioFormats(table.audioFormats);
  settings.SetAudioBitrates(table.audioBitrates);
  settings.SetAudioSampleRates(table.sampleRates);
  settings.SetOutputFormats(table.outputFormats);
  // The optional settings are passed on only when the table gives them; otherwise the settings
  // object keeps what it was constructed with.
  if (!table.videoProfiles.empty()) settings.SetVideoProfiles(table.videoProfiles);
  if (!table.videoPeaks.empty()) settings.SetVideoPeaks(table.videoPeaks);
  if (!table.colours.empty()) settings.SetColours(table.colours);
  if (!table.subtitles.empty()) settings.SetSubtitleWay(table.subtitles);
  if (table.fixedSizes) settings.SetFixedFrameSizes(true);
  list.SetSettings(settings);
  for (const PresetRow& row : table.presets) {
    TProfileItem preset;
    preset.FProfileName = row.name;
    ApplyValues(row.values, preset);
    // The preset carries the format text, whereas SetOutType above takes the numeric kind.
    preset.FOutType = table.format;
    preset.FCanDel = false;
    // Called once the fields above are filled and before the preset joins the list, so that it
    // works on the finished values.
    preset.StoreFields();
    list.AddChild(preset);
  }
}

}  // namespace vela
