#pragma once
// Outline fonts read with FreeType: the system's fonts that text fields name (found through
// fontconfig), the fixed fonts behind _sans, _serif and _typewriter, and the font files that
// DefineFont4 carries. Text is set and drawn from the outlines alone, unhinted, so pictures do
// not depend on a screen.

#include <QPainterPath>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>

#include "flash/movie/text_layout.h"

namespace vela {

// One face of a font file, as a text face whose glyphs are paths.
class OutlineFace final : public TextFace {
 public:
  ~OutlineFace() override;
  OutlineFace(const OutlineFace&) = delete;
  OutlineFace& operator=(const OutlineFace&) = delete;

  bool HasGlyph(char32_t code) const override;
  double UnitsPerEm() const override;
  double Advance(char32_t code) const override;
  bool HasKerning() const override;
  double Kerning(char32_t left, char32_t right) const override;
  double Ascent() const override;
  double Descent() const override;
  bool Device() const override { return device_; }

  // The glyph's outline for text of `size` twips, its origin on the baseline; empty without one.
  QPainterPath Glyph(char32_t code, double size) const;

 private:
  friend class DeviceFonts;
  struct Face;
  OutlineFace(std::unique_ptr<Face> face, bool slanted, bool device);
  const QPainterPath& UnitGlyph(char32_t code) const;

  std::unique_ptr<Face> face_;
  bool slanted_;                                               // an upright face standing in for an italic one
  bool device_;                                                // a font of the system, not one the movie carries
  mutable std::unordered_map<char32_t, QPainterPath> glyphs_;  // in ems
  mutable std::unordered_map<char32_t, double> advances_;      // in font units
};

class DeviceFonts {
 public:
  DeviceFonts();
  ~DeviceFonts();
  DeviceFonts(const DeviceFonts&) = delete;
  DeviceFonts& operator=(const DeviceFonts&) = delete;

  // _sans, _serif, _typewriter, or an installed font of that family; the fixed sans-serif font
  // for any other name. Never null while the fixed fonts are installed.
  const OutlineFace* Find(const std::string& name, bool bold, bool italic);
  // Whether the name is one of the player's own (_sans ...) or an installed family.
  bool Has(const std::string& name);
  // The font file of a DefineFont4; null when FreeType cannot read it.
  const OutlineFace* FromData(const void* key, std::span<const std::uint8_t> data, bool bold, bool italic);
  // The path of the fixed font of a family ("sans", "serif", "mono") and style.
  static std::string FixedFontPath(const std::string& family, bool bold, bool italic);

 private:
  const OutlineFace* Load(const std::string& path, bool italic);

  struct Library;
  std::unique_ptr<Library> library_;
  std::map<std::string, std::unique_ptr<OutlineFace>> byPath_;
  std::map<std::tuple<std::string, bool, bool>, const OutlineFace*> byName_;
  std::map<const void*, std::unique_ptr<OutlineFace>> byData_;
  std::map<std::string, bool> installed_;
};

}  // namespace vela
