#pragma once
// The character and paragraph formats of text fields. A run of text has a TextFormat with every
// member known; a TextFormatSetting is what a script's TextFormat object, a style sheet's style or
// a field's format for new text sets, each member set or left as it is. Sizes, margins, indents,
// leading, letter spacing and tab stops are in pixels, as scripts and markup give them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flash/movie/edit_text.h"

namespace vela {

enum class TextDisplay : std::uint8_t { Block, Inline, None };

struct TextFormat {
  std::string face;                     // UTF-8
  std::optional<std::uint16_t> fontId;  // the field's own font, while `face` is still its name
  double size = 12;
  SwfRgba colour{0, 0, 0, 0};  // the alpha is kept for scripts; text is drawn opaque
  double letterSpacing = 0;
  bool kerning = false;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  TextAlign align = TextAlign::Left;
  double leftMargin = 0;
  double rightMargin = 0;
  double indent = 0;
  double blockIndent = 0;
  double leading = 0;
  std::vector<double> tabStops;
  bool bullet = false;
  std::string url;  // UTF-8
  std::string target;
  TextDisplay display = TextDisplay::Block;

  // The font's own members: face, size, colour, letter spacing and kerning.
  bool SameFont(const TextFormat& other) const;
  // Every member but the font id, which only says where the face was found.
  bool operator==(const TextFormat& other) const;
};

struct TextFormatSetting {
  std::optional<std::string> face;
  std::optional<double> size;
  std::optional<SwfRgba> colour;
  std::optional<double> letterSpacing;
  std::optional<bool> kerning;
  std::optional<bool> bold, italic, underline;
  std::optional<TextAlign> align;
  std::optional<double> leftMargin, rightMargin, indent, blockIndent, leading;
  std::optional<std::vector<double>> tabStops;
  std::optional<bool> bullet;
  std::optional<std::string> url, target;
  std::optional<TextDisplay> display;

  bool operator==(const TextFormatSetting&) const = default;
};

// What `setting` sets, over `format`. An empty face leaves the face as it is.
void ApplySetting(TextFormat& format, const TextFormatSetting& setting);
TextFormat Formatted(const TextFormatSetting& setting);
// Every member of `format`, set.
TextFormatSetting SettingOf(const TextFormat& format);
// The members two settings agree on; the others unset.
TextFormatSetting CommonSetting(const TextFormatSetting& a, const TextFormatSetting& b);
// `over`'s members where it sets them, `under`'s elsewhere (a style over a tag's format).
TextFormatSetting MixedSetting(const TextFormatSetting& over, const TextFormatSetting& under);

// The format a field's definition starts its text with (DefineEditText); `fontName` is the name
// of the font it refers to by id, when it has one.
TextFormatSetting DefinitionSetting(const EditTextDefinition& field, const std::string& fontName, bool fontBold,
                                    bool fontItalic, int swfVersion);

}  // namespace vela
