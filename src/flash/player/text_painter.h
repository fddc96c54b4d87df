#pragma once
// Draws text fields: their box, then their text set in the movie's embedded fonts or in device
// fonts, cut to the box and scrolled. Keeps the faces and glyph outlines of a movie between
// pictures; Clear() before another movie is drawn.

#include <QPainter>
#include <QPainterPath>

#include <map>
#include <memory>
#include <unordered_map>

#include "flash/movie/swf_movie.h"
#include "flash/movie/text_field.h"
#include "flash/player/device_fonts.h"

namespace vela {

struct FieldTextMetrics;

class TextPainter {
 public:
  TextPainter();
  ~TextPainter();

  // `painter` maps the twips of the field's bounds to the picture.
  void Paint(QPainter& painter, const SwfMovie& movie, const TextField& field, const ColorTransform& colour);
  // The field's box as laid out now: its bounds, grown or shrunk for fields that size themselves.
  SwfBounds Box(const SwfMovie& movie, const TextField& field);
  // The size of the field's text and the lines it can scroll to, as scripts read them.
  FieldTextMetrics Measure(const SwfMovie& movie, const TextField& field);
  void Clear();

 private:
  struct Laid;
  Laid LayOut(const SwfMovie& movie, const TextField& field);
  const QPainterPath& EmbeddedGlyph(const ShapeGeometry& glyph);

  DeviceFonts fonts_;
  std::map<const FontDefinition*, std::unique_ptr<EmbeddedFace>> embedded_;
  std::unordered_map<const ShapeGeometry*, QPainterPath> glyphPaths_;
};

}  // namespace vela
