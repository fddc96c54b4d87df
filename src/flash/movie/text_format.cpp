/*
 * Combines and compares text formats in two forms: a complete TextFormat, and a TextFormatSetting
 * whose members may be unset. Settings can be laid over a format or over another setting, reduced
 * to what two of them agree on, or filled from the definition of a text field. The functions list
 * the members one by one, so a new member has to be added to each list; one left out is ignored
 * without an error.
 */
#include "flash/movie/text_format.h"

#include <cmath>

#include "flash/movie/render_types.h"

namespace vela {

// Bold and italic are left to operator==. Neither comparison looks at fontId, so formats that
// differ in it alone count as equal.
bool TextFormat::SameFont(const TextFormat& other) const {
  return face == other.face && size == other.size && colour == other.colour && letterSpacing == other.letterSpacing &&
         kerning == other.kerning;
}

bool TextFormat::operator==(const TextFormat& other) const {
  return SameFont(other) && bold == other.bold && italic == other.italic && underline == other.underline &&
         align == other.align && leftMargin == other.leftMargin && rightMargin == other.rightMargin &&
         indent == other.indent && blockIndent == other.blockIndent && leading == other.leading &&
         tabStops == other.tabStops && bullet == other.bullet && url == other.url && target == other.target &&
         display == other.display;
}

void ApplySetting(TextFormat& format, const TextFormatSetting& setting) {
  // An empty face counts as not given. A different face drops fontId, which belonged to the old
  // one, while the same face keeps it. The comparison must therefore come before the assignment.
  if (setting.face && !setting.face->empty() && *setting.face != format.face) {
    format.face = *setting.face;
    format.fontId.reset();
  }
  auto take = [](auto& member, const auto& value) {
    // Tests whether the member is set, not what it holds: bold set to false turns bold off, and an
    // unset bold leaves the format as it was.
    if (value) member = *value;
  };
  take(format.size, setting.size);
  take(format.colour, setting.colour);
  take(format.letterSpacing, setting.letterSpacing);
  take(format.kerning, setting.kerning);
  take(format.bold, setting.bold);
  take(format.italic, setting.italic);
  take(format.underline, setting.underline);
  take(format.align, setting.align);
  take(format.leftMargin, setting.leftMargin);
  take(format.rightMargin, setting.rightMargin);
  take(format.indent, setting.indent);
  take(format.blockIndent, setting.blockIndent);
  take(format.leading, setting.leading);
  take(format.tabStops, setting.tabStops);
  take(format.bullet, setting.bullet);
  take(format.url, setting.url);
  take(format.target, setting.target);
  take(format.display, setting.display);
}

// Members the setting leaves unset keep the defaults of TextFormat.
TextFormat Formatted(const TextFormatSetting& setting) {
  TextFormat format;
  ApplySetting(format, setting);
  return format;
}

// Sets the members even where they hold defaults, so applying the result overwrites them all. The
// fontId is not carried over.
TextFormatSetting SettingOf(const TextFormat& f) {
  TextFormatSetting s;
  s.face = f.face;
  s.size = f.size;
  s.colour = f.colour;
  s.letterSpacing = f.letterSpacing;
  s.kerning = f.kerning;
  s.bold = f.bold;
  s.italic = f.italic;
  s.underline = f.underline;
  s.align = f.align;
  s.leftMargin = f.leftMargin;
  s.rightMargin = f.rightMargin;
  s.indent = f.indent;
  s.blockIndent = f.blockIndent;
  s.leading = f.leading;
  s.tabStops = f.tabStops;
  s.bullet = f.bullet;
  s.url = f.url;
  s.target = f.target;
  s.display = f.display;
  return s;
}

TextFormatSetting CommonSetting(const TextFormatSetting& a, const TextFormatSetting& b) {
  TextFormatSetting s;
  auto common = [](auto& into, const auto& x, const auto& y) {
    // Compares the optionals themselves: sizes 12 and 12 give 12, while 12 and 14, or 12 and
    // unset, leave the size unset.
    if (x == y) into = x;
  };
  common(s.face, a.face, b.face);
  common(s.size, a.size, b.size);
  common(s.colour, a.colour, b.colour);
  common(s.letterSpacing, a.letterSpacing, b.letterSpacing);
  common(s.kerning, a.kerning, b.kerning);
  common(s.bold, a.bold, b.bold);
  common(s.italic, a.italic, b.italic);
  common(s.underline, a.underline, b.underline);
  common(s.align, a.align, b.align);
  common(s.leftMargin, a.leftMargin, b.leftMargin);
  common(s.rightMargin, a.rightMargin, b.rightMargin);
  common(s.indent, a.indent, b.indent);
  common(s.blockIndent, a.blockIndent, b.blockIndent);
  common(s.leading, a.leading, b.leading);
  common(s.tabStops, a.tabStops, b.tabStops);
  common(s.bullet, a.bullet, b.bullet);
  common(s.url, a.url, b.url);
  common(s.target, a.target, b.target);
  common(s.display, a.display, b.display);
  return s;
}

// Where both set a member, over wins; where neither does, it stays unset.
TextFormatSetting MixedSetting(const TextFormatSetting& over, const TextFormatSetting& under) {
  TextFormatSetting s = under;
  // Treats an empty face as not given, as ApplySetting does, so it cannot hide the face below.
  if (over.face && !over.face->empty()) s.face = over.face;
  auto take = [](auto& into, const auto& value) {
    if (value) into = value;
  };
  take(s.size, over.size);
  take(s.colour, over.colour);
  take(s.letterSpacing, over.letterSpacing);
  take(s.kerning, over.kerning);
  take(s.bold, over.bold);
  take(s.italic, over.italic);
  take(s.underline, over.underline);
  take(s.align, over.align);
  take(s.leftMargin, over.leftMargin);
  take(s.rightMargin, over.rightMargin);
  take(s.indent, over.indent);
  take(s.blockIndent, over.blockIndent);
  take(s.leading, over.leading);
  take(s.tabStops, over.tabStops);
  take(s.bullet, over.bullet);
  take(s.url, over.url);
  take(s.target, over.target);
  take(s.display, over.display);
  return s;
}

// Sets all the members that the functions above handle, so a format built from the result does not
// depend on the defaults of TextFormat.
TextFormatSetting DefinitionSetting(const EditTextDefinition& field, const std::string& fontName, bool fontBold,
                                    bool fontItalic, int swfVersion) {
  TextFormatSetting s;
  // A font class comes before the name of the font referred to, and the fixed name is used only
  // when both are empty.
  s.face = !field.fontClass.empty() ? field.fontClass : !fontName.empty() ? fontName : "Times New Roman";
  // The definition measures in twips, the setting in pixels: a height of 240 becomes 12.
  s.size = field.fontHeight / kTwipsPerPixel;
  // The player keeps the definition's colour without its alpha.
  s.colour = SwfRgba{field.colour.r, field.colour.g, field.colour.b, 0};
  // HTML fields start left-aligned, unless they have text of their own from version 8 on.
  s.align = field.html && (swfVersion < 8 || !field.hasText) ? TextAlign::Left : field.align;
  // An HTML field starts neither bold nor italic, whatever its font is; a plain field takes both
  // from the font.
  s.bold = !field.html && fontBold;
  s.italic = !field.html && fontItalic;
  s.underline = false;
  s.display = TextDisplay::Block;
  s.leftMargin = field.leftMargin / kTwipsPerPixel;
  s.rightMargin = field.rightMargin / kTwipsPerPixel;
  // Only the indent is rounded to whole pixels; margins and leading keep their fractions. In the
  // default rounding mode halves go to the even neighbour, so 50 twips, or 2.5 pixels, become 2.
  s.indent = std::nearbyint(field.indent / kTwipsPerPixel);
  s.blockIndent = 0.0;
  s.kerning = false;
  s.leading = field.leading / kTwipsPerPixel;
  s.letterSpacing = 0.0;
  // Set to an empty list rather than left unset, so that it replaces the tab stops of a format it
  // is applied to. The same goes for the empty url and target.
  s.tabStops = std::vector<double>{};
  s.bullet = false;
  s.url = std::string();
  s.target = std::string();
  return s;
}

}  // namespace vela
