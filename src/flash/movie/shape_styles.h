#pragma once
// Fill and line styles of shapes and morph shapes.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "flash/format/field_reader.h"
#include "flash/movie/render_types.h"

namespace vela {

struct ScriptBitmap;  // script_bitmap.h

struct GradientStop {
  double position = 0;  // 0..1 along the gradient (the ratio / 255)
  SwfRgba colour;
};

enum class GradientSpread : std::uint8_t { Pad, Reflect, Repeat };

struct Gradient {
  // Maps the gradient square (-16384..16384 twips on both axes) into the shape.
  SwfMatrix matrix;
  GradientSpread spread = GradientSpread::Pad;
  bool linearRgb = false;  // interpolate in linear light instead of sRGB
  double focalPoint = 0;   // -1..1 along the x axis of a focal radial gradient
  std::vector<GradientStop> stops;
  // GradientRamp of the stops, made once when the style is read.
  std::shared_ptr<const std::array<SwfRgba, 256>> ramp;
};

// The 256 colours a gradient takes along its ratios, as players build them: each ratio takes the
// first pair of consecutive stops (in the order written) that reaches it, so stops written out
// of order or at the same ratio give the same hard edges as in players.
std::array<SwfRgba, 256> GradientRamp(const Gradient& gradient);

enum class FillKind : std::uint8_t { Solid, LinearGradient, RadialGradient, FocalGradient, Bitmap };

struct FillStyle {
  FillKind kind = FillKind::Solid;
  SwfRgba colour;
  Gradient gradient;
  std::uint16_t bitmapId = 0;
  std::shared_ptr<const ScriptBitmap> scriptBitmap;  // beginBitmapFill: shown instead of bitmapId
  SwfMatrix bitmapMatrix;                            // bitmap pixels to shape twips
  bool repeating = true;
  bool smoothed = true;
};

enum class CapStyle : std::uint8_t { Round, None, Square };
enum class JoinStyle : std::uint8_t { Round, Bevel, Miter };

struct LineStyle {
  double width = 0;  // twips
  FillStyle fill;    // a solid colour unless the style carries a fill
  CapStyle startCap = CapStyle::Round;
  CapStyle endCap = CapStyle::Round;
  JoinStyle join = JoinStyle::Round;
  double miterLimit = 3;
  bool noClose = false;
};

struct ShapeStyles {
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
};

// The style arrays of a DefineShape of `shapeVersion` (1 to 4), then the fill and line index
// sizes in bits.
ShapeStyles ReadShapeStyles(FieldReader& in, int shapeVersion, int& fillBits, int& lineBits);

// The paired style arrays of a DefineMorphShape (version 1) or DefineMorphShape2 (version 2).
std::pair<ShapeStyles, ShapeStyles> ReadMorphStyles(FieldReader& in, int morphVersion);

// Morph interpolation: t = 0 gives the start style, t = 1 the end style.
FillStyle LerpFill(const FillStyle& from, const FillStyle& to, double t);
LineStyle LerpLine(const LineStyle& from, const LineStyle& to, double t);

}  // namespace vela
