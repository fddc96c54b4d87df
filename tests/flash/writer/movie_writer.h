#pragma once
// Writes test movies whose right picture is known: shapes with solid, gradient and bitmap fills
// and lines, morph shapes, sprites, buttons, fonts and text, JPEG and lossless bitmaps, and the
// display list commands that place them, frame by frame. All sizes are in twips.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "flash/format/picture.h"
#include "flash/format/swf_file.h"
#include "flash/format/tag_code.h"
#include "flash/movie/render_types.h"

namespace vela::test {

inline constexpr SwfRgba kRed{255, 0, 0, 255};
inline constexpr SwfRgba kGreen{0, 255, 0, 255};
inline constexpr SwfRgba kBlue{0, 0, 255, 255};
inline constexpr SwfRgba kWhite{255, 255, 255, 255};
inline constexpr SwfRgba kBlack{0, 0, 0, 255};

// The bits of a matrix and of a colour transform with alpha, as the format writes them.
Bytes MatrixBytes(const SwfMatrix& matrix);
Bytes CxformBytes(const ColorTransform& transform);

struct StopSpec {
  std::uint8_t ratio;
  SwfRgba colour;
};

// A DefineShape body built from styles and drawing commands.
class ShapeWriter {
 public:
  explicit ShapeWriter(int shapeVersion = 3) : version_(shapeVersion) {}

  int SolidFill(SwfRgba colour);
  // kind 0x10 linear, 0x12 radial, 0x13 focal; spread 0 pad, 1 reflect, 2 repeat.
  int GradientFill(std::uint8_t kind, const SwfMatrix& matrix, const std::vector<StopSpec>& stops, int spread = 0,
                   bool linearRgb = false, double focal = 0);
  int BitmapFill(std::uint16_t bitmapId, const SwfMatrix& matrix, bool repeating, bool smoothed);
  int Line(int width, SwfRgba colour);
  // DefineShape4 only: caps 0 round, 1 none, 2 square; joins 0 round, 1 bevel, 2 miter. The end
  // cap is the start cap unless given.
  int Line2(int width, SwfRgba colour, int cap, int join, double miterLimit = 3, int endCap = -1);

  // Style changes take effect for the edges that follow; -1 leaves a style as it is.
  void Styles(int fill0, int fill1, int line);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void CurveTo(int controlX, int controlY, int x, int y);
  // A closed rectangle drawn clockwise with the current styles.
  void Rectangle(int left, int top, int right, int bottom);

  Bytes Body(std::uint16_t id) const;
  // The drawing alone as a SHAPE record (index sizes, then the records), as glyphs and morph
  // shapes carry it.
  Bytes ShapeRecord(int fillBits, int lineBits) const;

 private:
  Bytes Records(int fillBits, int lineBits) const;

  struct Op {
    enum class Kind { Style, Line, Curve } kind;
    bool move = false;
    int x = 0, y = 0, cx = 0, cy = 0;
    int fill0 = -1, fill1 = -1, line = -1;
  };
  int version_;
  Bytes fills_;
  Bytes lines_;
  int fillCount_ = 0;
  int lineCount_ = 0;
  std::vector<Op> ops_;
  int penX_ = 0;
  int penY_ = 0;
};

// What a PlaceObject2 says: PlaceSpec(depth).Character(id).At(matrix)...
struct PlaceSpec {
  explicit PlaceSpec(std::uint16_t atDepth) : depth(atDepth) {}
  PlaceSpec& Character(std::uint16_t id) {
    characterId = id;
    return *this;
  }
  PlaceSpec& Move() {
    move = true;
    return *this;
  }
  PlaceSpec& At(const SwfMatrix& m) {
    matrix = m;
    return *this;
  }
  PlaceSpec& Colour(const ColorTransform& c) {
    colour = c;
    return *this;
  }
  PlaceSpec& Ratio(std::uint16_t r) {
    ratio = r;
    return *this;
  }
  PlaceSpec& Clip(std::uint16_t depthLimit) {
    clipDepth = depthLimit;
    return *this;
  }
  // These make a PlaceObject3.
  PlaceSpec& Blend(std::uint8_t mode) {
    blendMode = mode;
    return *this;
  }
  PlaceSpec& Background(SwfRgba colour) {
    opaqueBackground = colour;
    return *this;
  }
  // A filter list as the format writes it (count, then the filters).
  PlaceSpec& Filters(Bytes list) {
    filters = std::move(list);
    return *this;
  }

  std::uint16_t depth = 1;
  std::optional<std::uint16_t> characterId;
  bool move = false;
  std::optional<SwfMatrix> matrix;
  std::optional<ColorTransform> colour;
  std::optional<std::uint16_t> ratio;
  std::optional<std::uint16_t> clipDepth;
  std::optional<std::uint8_t> blendMode;
  std::optional<SwfRgba> opaqueBackground;
  std::optional<Bytes> filters;

  bool NeedsPlaceObject3() const { return blendMode || opaqueBackground || filters; }
};

class MovieWriter {
 public:
  MovieWriter(int widthTwips, int heightTwips, double frameRate, std::uint8_t version = 10);

  void Background(SwfRgba colour);
  // Any tag; definitions get their ids from the caller.
  void Tag(SwfTag code, const Bytes& body);
  void Shape(std::uint16_t id, const ShapeWriter& shape, SwfTag shapeCode = SwfTag::DefineShape3);
  void Place(const PlaceSpec& place);
  void Remove(std::uint16_t depth);
  void ShowFrame();

  // The tags of one sprite timeline, closed by End.
  static Bytes SpriteBody(std::uint16_t id, int frames, const std::vector<std::pair<SwfTag, Bytes>>& tags);
  // The body of PlaceObject2, or of PlaceObject3 when the place needs it (see PlaceCode).
  static Bytes PlaceBody(const PlaceSpec& place);
  static SwfTag PlaceCode(const PlaceSpec& place) {
    return place.NeedsPlaceObject3() ? SwfTag::PlaceObject3 : SwfTag::PlaceObject2;
  }

  // The whole movie; `compression` is 'F', 'C' or 'Z'. The frame count is the number of frames shown.
  Bytes Build(char compression = 'F');
  bool Save(const std::string& path, char compression = 'F');

  TSWFFile& File() { return file_; }

 private:
  TSWFFile file_;
  int frames_ = 0;
};

// DefineMorphShape: one solid fill going from `startColour` to `endColour`; `start` and `end`
// draw the same edges (the end's style changes carry moves only).
Bytes MorphShapeBody(std::uint16_t id, SwfRgba startColour, SwfRgba endColour, const ShapeWriter& start,
                     const ShapeWriter& end);

// DefineFont2 whose glyphs are drawn with fill style 1, and DefineText2 of one run.
Bytes FontBody(std::uint16_t id, const std::vector<ShapeWriter>& glyphs);
struct GlyphSpec {
  std::uint32_t index;
  int advance;
};
// `bounds` (left, top, right, bottom in twips) are the text's bounds as the tag gives them.
Bytes TextBody(std::uint16_t id, std::uint16_t fontId, SwfRgba colour, int x, int baseline, int height,
               const std::vector<GlyphSpec>& glyphs, std::array<int, 4> bounds = {0, 0, 0, 0});

// DefineFont2 (or DefineFont3) with its code table and layout: glyph i draws `codes[i]` and
// advances `advances[i]` glyph units; kerning pairs move the second character.
struct LayoutFontSpec {
  std::string name = "Test";
  std::vector<ShapeWriter> glyphs;
  std::u16string codes;
  std::vector<int> advances;
  int ascent = 1024;
  int descent = 256;
  std::vector<std::tuple<char16_t, char16_t, int>> kerning;
  bool bold = false;
  int fontVersion = 2;
};
Bytes LayoutFontBody(std::uint16_t id, const LayoutFontSpec& font);

// A DefineFont2 of no glyphs: text fields that name it draw with the system's font of its name.
Bytes DeviceFontBody(std::uint16_t id, const std::string& name);

// DefineEditText; sizes in twips.
struct EditTextSpec {
  int left = 0, top = 0, right = 2000, bottom = 1000;
  std::optional<std::uint16_t> fontId;
  int fontHeight = 240;
  SwfRgba colour = kBlack;
  bool wordWrap = false;
  bool multiline = false;
  bool password = false;
  bool autoSize = false;
  bool border = false;
  bool html = false;
  bool useOutlines = false;
  std::uint8_t align = 0;  // 0 left, 1 right, 2 centre, 3 justify
  int leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;
  std::string variable;
  std::optional<std::string> text;
};
Bytes EditTextBody(std::uint16_t id, const EditTextSpec& field);

// A movie of `widthTwips` x `heightTwips` with the given tags as they come.
Bytes RawMovie(int widthTwips, int heightTwips, const std::vector<std::pair<SwfTag, Bytes>>& tags);

// A DefineBitsLossless (or, with alpha, DefineBitsLossless2) body of the picture; with alpha, the
// picture's transparent colour is transparent.
Bytes LosslessBitmapBody(std::uint16_t id, const SwfPicture& picture, bool withAlpha);

// `frames` frames at `rate` of a white stage of `width` x `height` twips with a red rectangle of
// `rectangleWidth` x `rectangleHeight` twips at the top left, moved `step` twips right each frame.
MovieWriter MovingRectangle(int frames, double rate, int width, int height, int rectangleWidth, int rectangleHeight,
                            int step);

// An ExportAssets body that exports character `id` under `name`.
Bytes ExportAssetsBody(std::uint16_t id, const std::string& name);

// A rectangle of one solid colour as a DefineShape3 body.
Bytes RectangleShape(std::uint16_t id, int left, int top, int right, int bottom, SwfRgba colour);

}  // namespace vela::test
