#pragma once
// Shape records as a list of drawing operations with absolute positions in twips: the outlines
// of DefineShape 1 to 4, of font glyphs, and of morph shapes at a given ratio.

#include <cstdint>
#include <vector>

#include "flash/format/field_reader.h"
#include "flash/movie/shape_styles.h"

namespace vela {

struct ShapeOp {
  enum class Kind : std::uint8_t { Style, Line, Curve };
  Kind kind = Kind::Style;
  // Style changes; -1 keeps the current value, 0 selects no style.
  bool hasMove = false;
  std::int32_t fill0 = -1;
  std::int32_t fill1 = -1;
  std::int32_t line = -1;
  std::int32_t newStyles = -1;  // index into ShapeOutline::styleSets: a new layer starts
  SwfPoint control;             // curves
  SwfPoint to;                  // end of an edge, or the point moved to
};

struct ShapeOutline {
  std::vector<ShapeStyles> styleSets;  // [0] holds the styles the shape starts with
  std::vector<ShapeOp> ops;
  bool nonZeroWinding = false;  // DefineShape4 may ask for the non-zero rule; even-odd otherwise
  bool cut = false;             // the records end before their end record
};

// Reads shape records up to the end record. Records cut short by the end of the data end the
// outline where they stop (and set `cut`), as players draw what they could read.
void ReadShapeRecords(FieldReader& in, int shapeVersion, int fillBits, int lineBits, ShapeOutline& outline);

// The body of DefineShape (1), DefineShape2 (2), DefineShape3 (3) or DefineShape4 (4), after its
// character id.
ShapeOutline ReadDefineShape(FieldReader& in, int shapeVersion);

struct MorphOutline {
  ShapeStyles startStyles;
  ShapeStyles endStyles;  // parallel to startStyles
  std::vector<ShapeOp> startOps;
  std::vector<ShapeOp> endOps;
  bool cut = false;  // the start or end records end before their end record

  // The shape at `t` (0 = start, 1 = end).
  ShapeOutline At(double t) const;
};

// The body of DefineMorphShape (1) or DefineMorphShape2 (2) after its character id.
MorphOutline ReadDefineMorphShape(FieldReader& in, int morphVersion);

}  // namespace vela
