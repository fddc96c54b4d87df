/*
 * Decodes packed shape records into operations with absolute positions, and blends two such lists
 * into the outline of a morph. ReadDefineShape takes the header and first styles, then
 * ReadShapeRecords calls ReadRecord until the end record or a read error. The pen and the index
 * widths pass from record to record by reference. Fields are read strictly in stored order, so
 * values that aren't needed are still consumed. MorphOutline::At works later, from the lists
 * alone.
 */
#include "flash/movie/shape_outline.h"

#include <algorithm>
#include <tuple>

#include "flash/format/swf_error.h"

namespace vela {

namespace {

constexpr std::uint32_t kNewStyles = 0x10;
constexpr std::uint32_t kLineStyle = 0x08;
constexpr std::uint32_t kFillStyle1 = 0x04;
constexpr std::uint32_t kFillStyle0 = 0x02;
constexpr std::uint32_t kMoveTo = 0x01;

constexpr std::uint8_t kShape4NonZeroWinding = 0x04;

// Reads one record; false at the end record.
bool ReadRecord(FieldReader& in, int shapeVersion, int& fillBits, int& lineBits, SwfPoint& pen, ShapeOutline& outline) {
  ShapeOp op;
  if (in.UB(1) == 1) {
    const bool straight = in.UB(1) == 1;
    // The width is stored less 2: a stored 3 means 5-bit deltas.
    const int bits = static_cast<int>(in.UB(4)) + 2;
    if (straight) {
      double dx = 0;
      double dy = 0;
      if (in.UB(1) == 1) {
        dx = in.SB(bits);
        dy = in.SB(bits);
      } else if (in.UB(1) == 1) {
        dy = in.SB(bits);
      } else {
        dx = in.SB(bits);
      }
      op.kind = ShapeOp::Kind::Line;
      pen = {pen.x + dx, pen.y + dy};
      op.to = pen;
    } else {
      const double cx = in.SB(bits);
      const double cy = in.SB(bits);
      const double ax = in.SB(bits);
      const double ay = in.SB(bits);
      op.kind = ShapeOp::Kind::Curve;
      op.control = {pen.x + cx, pen.y + cy};
      // The end is relative to the control point, not to the pen: from (0, 0), deltas (10, 0) and
      // (10, 10) end at (20, 10).
      pen = {op.control.x + ax, op.control.y + ay};
      op.to = pen;
    }
    outline.ops.push_back(op);
    return true;
  }

  const std::uint32_t flags = in.UB(5);
  if (flags == 0) return false;
  if (flags & kMoveTo) {
    const int bits = static_cast<int>(in.UB(5));
    const double x = in.SB(bits);
    const double y = in.SB(bits);
    op.hasMove = true;
    // A move is absolute, while the edges after it add their deltas to it.
    pen = {x, y};
    op.to = pen;
  }
  if (flags & kFillStyle0) op.fill0 = static_cast<std::int32_t>(in.UB(fillBits));
  if (flags & kFillStyle1) op.fill1 = static_cast<std::int32_t>(in.UB(fillBits));
  if (flags & kLineStyle) op.line = static_cast<std::int32_t>(in.UB(lineBits));
  // The indices above are read with the old widths; ReadShapeStyles then sets the widths for the
  // records that follow.
  if (flags & kNewStyles) {
    // Some writers use new styles in DefineShape too; players accept them.
    outline.styleSets.push_back(ReadShapeStyles(in, shapeVersion < 2 ? 2 : shapeVersion, fillBits, lineBits));
    op.newStyles = static_cast<std::int32_t>(outline.styleSets.size() - 1);
  }
  outline.ops.push_back(op);
  return true;
}

SwfPoint Lerp(SwfPoint from, SwfPoint to, double t) {
  return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

SwfPoint Middle(SwfPoint from, SwfPoint to) { return Lerp(from, to, 0.5); }

// The control point of an edge drawn as a curve: straight edges bend at their middle.
SwfPoint ControlOf(const ShapeOp& edge, SwfPoint from) {
  return edge.kind == ShapeOp::Kind::Curve ? edge.control : Middle(from, edge.to);
}

}  // namespace

void ReadShapeRecords(FieldReader& in, int shapeVersion, int fillBits, int lineBits, ShapeOutline& outline) {
  // Index 0 is kept for the starting styles, so sets that come with the records are numbered from
  // 1.
  if (outline.styleSets.empty()) outline.styleSets.emplace_back();
  SwfPoint pen;
  // ReadRecord adds its operation only once the whole record is read, so a failing record leaves
  // no half-filled one. An unknown fill type among new styles ends up here too.
  try {
    while (ReadRecord(in, shapeVersion, fillBits, lineBits, pen, outline)) {
    }
  } catch (const SwfError&) {
    // A record cut short: what was read before it stays.
    outline.cut = true;
  }
}

ShapeOutline ReadDefineShape(FieldReader& in, int shapeVersion) {
  ShapeOutline outline;
  in.Rect();  // shape bounds; the edges say where the shape is
  if (shapeVersion >= 4) {
    in.Rect();
    outline.nonZeroWinding = (in.U8() & kShape4NonZeroWinding) != 0;
  }
  int fillBits = 0;
  int lineBits = 0;
  outline.styleSets.push_back(ReadShapeStyles(in, shapeVersion, fillBits, lineBits));
  ReadShapeRecords(in, shapeVersion, fillBits, lineBits, outline);
  return outline;
}

MorphOutline ReadDefineMorphShape(FieldReader& in, int morphVersion) {
  MorphOutline morph;
  in.Rect();
  in.Rect();
  if (morphVersion >= 2) {
    in.Rect();
    in.Rect();
    in.U8();
  }
  const std::uint32_t endOffset = in.U32();
  ByteReader& bytes = in.Bytes();
  // The offset counts from the byte after itself: with the reader at 40, an offset of 100 leads to
  // 140.
  const std::size_t endEdges = bytes.Position() + endOffset;
  std::tie(morph.startStyles, morph.endStyles) = ReadMorphStyles(in, morphVersion);

  const std::uint8_t startBits = in.U8();
  ShapeOutline start;
  start.styleSets.push_back({});
  // The high four bits are the fill index width, the low four the line index width: 0x21 gives 2
  // and 1.
  ReadShapeRecords(in, 2, startBits >> 4, startBits & 15, start);
  morph.startOps = std::move(start.ops);
  morph.cut = start.cut;

  // The offset says where the end edges begin; when it points nowhere, they follow the start.
  if (endOffset != 0 && endEdges < in.Bytes().Size()) in.Bytes().Seek(endEdges);
  ShapeOutline end;
  end.styleSets.push_back({});
  in.U8();  // the end edges carry no style indices
  ReadShapeRecords(in, 2, 0, 0, end);
  morph.endOps = std::move(end.ops);
  morph.cut = morph.cut || end.cut;
  return morph;
}

ShapeOutline MorphOutline::At(double t) const {
  ShapeOutline outline;
  ShapeStyles styles;
  const std::size_t fills = std::min(startStyles.fills.size(), endStyles.fills.size());
  for (std::size_t i = 0; i < fills; ++i) styles.fills.push_back(LerpFill(startStyles.fills[i], endStyles.fills[i], t));
  const std::size_t lines = std::min(startStyles.lines.size(), endStyles.lines.size());
  for (std::size_t i = 0; i < lines; ++i) styles.lines.push_back(LerpLine(startStyles.lines[i], endStyles.lines[i], t));
  outline.styleSets.push_back(std::move(styles));

  // Edges pair up in order; moves may come on either side alone, so both pens are followed.
  SwfPoint startPen;
  SwfPoint endPen;
  std::size_t s = 0;
  std::size_t e = 0;
  // Pairing stops with the shorter list; what is left of the other isn't drawn.
  while (s < startOps.size() && e < endOps.size()) {
    const ShapeOp& from = startOps[s];
    const ShapeOp& to = endOps[e];
    const bool fromStyle = from.kind == ShapeOp::Kind::Style;
    const bool toStyle = to.kind == ShapeOp::Kind::Style;
    if (fromStyle || toStyle) {
      ShapeOp op;
      if (fromStyle) {
        op = from;
        // The result has a single style set, the blended one at index 0, so no operation may point
        // to another.
        op.newStyles = -1;
        if (from.hasMove) startPen = from.to;
        ++s;
      }
      if (toStyle) {
        if (to.hasMove) {
          endPen = to.to;
          op.hasMove = true;
        }
        ++e;
      }
      // The side without a move counts from where its pen stands: pens at (0, 0) and (40, 0) give
      // (20, 0) at t = 0.5.
      if (op.hasMove) op.to = Lerp(startPen, endPen, t);
      outline.ops.push_back(op);
      continue;
    }
    ShapeOp op;
    if (from.kind == ShapeOp::Kind::Line && to.kind == ShapeOp::Kind::Line) {
      op.kind = ShapeOp::Kind::Line;
    } else {
      op.kind = ShapeOp::Kind::Curve;
      // A line paired with a curve takes part as a curve: from (0, 0) to (100, 0) its control is
      // (50, 0), which still draws straight.
      op.control = Lerp(ControlOf(from, startPen), ControlOf(to, endPen), t);
    }
    op.to = Lerp(from.to, to.to, t);
    // The pens follow the two source outlines, not the blended point, because ControlOf needs each
    // edge's own start.
    startPen = from.to;
    endPen = to.to;
    outline.ops.push_back(op);
    ++s;
    ++e;
  }
  return outline;
}

}  // namespace vela
