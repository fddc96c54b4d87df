/*
 * Opens fonts with FreeType and turns their glyphs into Qt paths. Find maps a name to a face:
 * generic names go to fixed DejaVu files, others to fontconfig first and to those files when the
 * family is not installed. FromData opens a font held in memory instead. DeviceFonts owns the
 * faces by path and by data key, while its table by name only points at them, and each OutlineFace
 * keeps the advances and outlines it has worked out. Faces must go before the library they come
 * from.
 */
#include "flash/player/device_fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <vector>

namespace vela {

namespace {

constexpr const char* kFixedFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr double kObliqueSlant = 0.2;  // of a synthesised italic

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An installed font file of the family through fontconfig, when the family is installed; empty
// when fontconfig would only substitute another family for it.
std::string InstalledFont(const std::string& family, bool bold, bool italic) {
  using PatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
  PatternPtr pattern(FcPatternCreate(), &FcPatternDestroy);
  if (!pattern) return {};
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result), &FcPatternDestroy);
  if (!match) return {};
  FcChar8* file = nullptr;
  FcChar8* found = nullptr;
  // fontconfig answers with its nearest font even when the family is missing, so a match counts
  // only if its first family name is the one asked for, in any case. Weight and slant are not
  // checked: the file may be of another style.
  if (FcPatternGetString(match.get(), FC_FAMILY, 0, &found) == FcResultMatch &&
      Lower(reinterpret_cast<const char*>(found)) == Lower(family) &&
      FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch) {
    return reinterpret_cast<const char*>(file);
  }
  return {};
}

struct Outline {
  QPainterPath path;
  double scale;  // font units to ems
};

// FreeType's y runs up and Qt's down, so the four callbacks negate it. A new contour closes the
// one before, and returning 0 tells FreeType to go on.
int MoveTo(const FT_Vector* to, void* user) {
  auto* o = static_cast<Outline*>(user);
  if (o->path.elementCount() > 0) o->path.closeSubpath();
  o->path.moveTo(to->x * o->scale, -to->y * o->scale);
  return 0;
}
int LineTo(const FT_Vector* to, void* user) {
  auto* o = static_cast<Outline*>(user);
  o->path.lineTo(to->x * o->scale, -to->y * o->scale);
  return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* o = static_cast<Outline*>(user);
  o->path.quadTo(control->x * o->scale, -control->y * o->scale, to->x * o->scale, -to->y * o->scale);
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* o = static_cast<Outline*>(user);
  o->path.cubicTo(c1->x * o->scale, -c1->y * o->scale, c2->x * o->scale, -c2->y * o->scale, to->x * o->scale,
                  -to->y * o->scale);
  return 0;
}

}  // namespace

struct DeviceFonts::Library {
  FT_Library library = nullptr;
  Library() { FT_Init_FreeType(&library); }
  ~Library() {
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

struct OutlineFace::Face {
  FT_Face face = nullptr;
  std::vector<std::uint8_t> data;  // a font file in memory lives as long as its face
  double unitsPerEm = 1000;
  // This body runs before the members are destroyed, so FreeType lets go of the face while `data`
  // still exists.
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
  }
};

OutlineFace::OutlineFace(std::unique_ptr<Face> face, bool slanted, bool device)
    : face_(std::move(face)), slanted_(slanted), device_(device) {}
OutlineFace::~OutlineFace() = default;

bool OutlineFace::HasGlyph(char32_t code) const { return FT_Get_Char_Index(face_->face, code) != 0; }

double OutlineFace::UnitsPerEm() const { return face_->unitsPerEm; }

double OutlineFace::Advance(char32_t code) const {
  auto found = advances_.find(code);
  // The advance is in unscaled font units, like the kerning. A missing glyph's stays 0 and is
  // remembered too.
  if (found == advances_.end()) {
    FT_Fixed advance = 0;
    const FT_UInt index = FT_Get_Char_Index(face_->face, code);
    if (index != 0) FT_Get_Advance(face_->face, index, FT_LOAD_NO_SCALE, &advance);
    found = advances_.emplace(code, static_cast<double>(advance)).first;
  }
  return found->second;
}

bool OutlineFace::HasKerning() const { return FT_HAS_KERNING(face_->face); }

double OutlineFace::Kerning(char32_t left, char32_t right) const {
  if (!FT_HAS_KERNING(face_->face)) return 0;
  FT_Vector kerning{0, 0};
  FT_Get_Kerning(face_->face, FT_Get_Char_Index(face_->face, left), FT_Get_Char_Index(face_->face, right),
                 FT_KERNING_UNSCALED, &kerning);
  return static_cast<double>(kerning.x);
}

double OutlineFace::Ascent() const { return face_->face->ascender; }

double OutlineFace::Descent() const { return -face_->face->descender; }

// The glyph at a size of one em with its baseline at y = 0, built on first use. A code without an
// outline gets an empty path, which is kept as well.
const QPainterPath& OutlineFace::UnitGlyph(char32_t code) const {
  auto found = glyphs_.find(code);
  if (found != glyphs_.end()) return found->second;
  Outline outline{QPainterPath(), 1.0 / face_->unitsPerEm};
  outline.path.setFillRule(Qt::WindingFill);
  const FT_UInt index = FT_Get_Char_Index(face_->face, code);
  if (index != 0 && FT_Load_Glyph(face_->face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
      face_->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    const FT_Outline_Funcs functions{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    FT_Outline_Decompose(&face_->face->glyph->outline, &functions, &outline);
    if (outline.path.elementCount() > 0) outline.path.closeSubpath();
    // Moves x by -0.2 times y: a point 0.7 em above the baseline has y = -0.7 and goes 0.14 to the
    // right, while the baseline stays put.
    if (slanted_) outline.path = QTransform(1, 0, -kObliqueSlant, 1, 0, 0).map(outline.path);
  }
  return glyphs_.emplace(code, std::move(outline.path)).first->second;
}

QPainterPath OutlineFace::Glyph(char32_t code, double size) const {
  return QTransform::fromScale(size, size).map(UnitGlyph(code));
}

DeviceFonts::DeviceFonts() : library_(std::make_unique<Library>()) {}
DeviceFonts::~DeviceFonts() {
  // Faces go before the library that made them.
  byName_.clear();
  byPath_.clear();
  byData_.clear();
}

std::string DeviceFonts::FixedFontPath(const std::string& family, bool bold, bool italic) {
  // A family other than serif and mono counts as sans. Bold italic serif gives
  // DejaVuSerif-BoldItalic.ttf, italic mono DejaVuSansMono-Oblique.ttf; whether the file exists is
  // left to Find.
  std::string name = family == "serif" ? "DejaVuSerif" : family == "mono" ? "DejaVuSansMono" : "DejaVuSans";
  const char* slant = family == "serif" ? "Italic" : "Oblique";
  if (bold && italic) {
    name += std::string("-Bold") + slant;
  } else if (bold) {
    name += "-Bold";
  } else if (italic) {
    name += std::string("-") + slant;
  }
  return kFixedFontFolder + name + ".ttf";
}

const OutlineFace* DeviceFonts::Load(const std::string& path, bool italic) {
  // The slanted and upright faces of one file draw differently, so the key must tell them apart.
  const std::string key = path + (italic ? "|slanted" : "");
  if (const auto found = byPath_.find(key); found != byPath_.end()) return found->second.get();
  if (library_->library == nullptr) return nullptr;
  auto face = std::make_unique<OutlineFace::Face>();
  if (FT_New_Face(library_->library, path.c_str(), 0, &face->face) != 0) return nullptr;
  // Fonts that are not scalable report 0 units, and 1000 keeps divisions by this value defined.
  face->unitsPerEm = face->face->units_per_EM > 0 ? face->face->units_per_EM : 1000;
  auto outline = std::unique_ptr<OutlineFace>(new OutlineFace(std::move(face), italic, true));
  return byPath_.emplace(key, std::move(outline)).first->second.get();
}

const OutlineFace* DeviceFonts::Find(const std::string& name, bool bold, bool italic) {
  const auto key = std::make_tuple(Lower(name), bold, italic);
  if (const auto found = byName_.find(key); found != byName_.end()) return found->second;
  const std::string lower = std::get<0>(key);
  std::string family = "sans";
  std::string path;
  if (lower == "_serif" || lower == "times new roman" || lower == "times") {
    family = "serif";
  } else if (lower == "_typewriter" || lower == "courier new" || lower == "courier") {
    family = "mono";
  } else if (lower != "_sans" && !lower.empty()) {
    path = InstalledFont(name, bold, italic);
  }
  const OutlineFace* face = nullptr;
  if (!path.empty()) face = Load(path, false);
  if (face == nullptr) {
    // The fixed fonts; a style missing from them is drawn from the upright face, slanted.
    const std::string fixed = FixedFontPath(family, bold, italic);
    // If DejaVuSerif-Italic.ttf is missing, DejaVuSerif.ttf is opened and slanted; should that
    // fail too, DejaVuSans.ttf is the last resort.
    face = std::filesystem::exists(fixed) ? Load(fixed, false) : Load(FixedFontPath(family, bold, false), italic);
    if (face == nullptr) face = Load(FixedFontPath("sans", false, false), italic);
  }
  // The outcome is kept even when null, so a name is searched for once per style. byPath_ owns the
  // face behind the pointer.
  byName_.emplace(key, face);
  return face;
}

bool DeviceFonts::Has(const std::string& name) {
  const std::string lower = Lower(name);
  if (lower == "_sans" || lower == "_serif" || lower == "_typewriter") return true;
  if (lower.empty()) return false;
  const auto found = installed_.find(lower);
  if (found != installed_.end()) return found->second;
  // Only the regular style is asked for, and a no is remembered like a yes, so a font installed
  // later goes unnoticed.
  return installed_.emplace(lower, !InstalledFont(name, false, false).empty()).first->second;
}

const OutlineFace* DeviceFonts::FromData(const void* key, std::span<const std::uint8_t> data, bool, bool) {
  // The key alone identifies the font; the bytes are not compared, so a key must not be used again
  // for other data.
  if (const auto found = byData_.find(key); found != byData_.end()) return found->second.get();
  std::unique_ptr<OutlineFace> outline;
  auto face = std::make_unique<OutlineFace::Face>();
  // FreeType reads from the buffer for as long as the face lives, so the bytes are copied and kept
  // beside it.
  face->data.assign(data.begin(), data.end());
  if (library_->library != nullptr && !face->data.empty() &&
      FT_New_Memory_Face(library_->library, face->data.data(), static_cast<FT_Long>(face->data.size()), 0,
                         &face->face) == 0) {
    face->unitsPerEm = face->face->units_per_EM > 0 ? face->face->units_per_EM : 1000;
    outline.reset(new OutlineFace(std::move(face), false, false));
  }
  // Taken before the move below empties `outline`. Data that cannot be opened is stored as null
  // and not tried again.
  const OutlineFace* result = outline.get();
  byData_.emplace(key, std::move(outline));
  return result;
}

}  // namespace vela
