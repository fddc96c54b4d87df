/*
 * Builds Qt paths from shape geometry once and keeps them in a list ordered by last use, with an
 * index of list iterators that has to change in step with it. Find returns a kept entry or has
 * PrepareShape build one, and bytes_ is the sum of what the entries were last counted at. Brushes
 * can be stored in an entry after Find has handed it out, so only the front entry grows uncounted,
 * and Settle catches up with it on the next call.
 */
#include "flash/player/shape_paint_cache.h"

#include <algorithm>

#include "flash/player/qt_convert.h"

namespace vela {

namespace {

constexpr std::size_t kEntryBytes = 256;  // the entry, its layers and bookkeeping, roughly

std::size_t PathBytes(const QPainterPath& path) {
  return static_cast<std::size_t>(path.elementCount()) * sizeof(QPainterPath::Element);
}

std::size_t PointCount(const ShapeGeometry& shape) {
  std::size_t points = 0;
  for (const ShapeLayer& layer : shape.layers) {
    for (const FillPath& fill : layer.fills) points += fill.path.points.size();
    for (const StrokePath& stroke : layer.strokes) points += stroke.path.points.size();
  }
  return points;
}

bool SameTransform(const ColorTransform& a, const ColorTransform& b) {
  return std::equal(std::begin(a.mult), std::end(a.mult), std::begin(b.mult)) &&
         std::equal(std::begin(a.add), std::end(a.add), std::begin(b.add));
}

}  // namespace

bool BrushMemo::Fits(const ColorTransform& wanted, std::int64_t wantedImage) const {
  // The picture key has to match even when the brush ignores colour. Transforms are compared
  // exactly, so the slightest change of colour makes the brush again.
  return made && imageKey == wantedImage && (anyColour || SameTransform(colour, wanted));
}

std::size_t PreparedShape::Bytes() const {
  std::size_t bytes = kEntryBytes + pathBytes;
  for (const PreparedLayer& layer : layers) {
    for (const BrushMemo& memo : layer.fillBrushes) bytes += memo.bytes;
    for (const BrushMemo& memo : layer.lineBrushes) bytes += memo.bytes;
  }
  return bytes;
}

PreparedShape PrepareShape(const ShapeGeometry& shape) {
  PreparedShape prepared;
  const Qt::FillRule rule = shape.nonZeroWinding ? Qt::WindingFill : Qt::OddEvenFill;
  prepared.layers.reserve(shape.layers.size());
  for (const ShapeLayer& layer : shape.layers) {
    PreparedLayer& paths = prepared.layers.emplace_back();
    paths.fills.reserve(layer.fills.size());
    for (const FillPath& fill : layer.fills) {
      paths.fills.push_back(ToPath(fill.path, rule, false));
      prepared.pathBytes += PathBytes(paths.fills.back());
    }
    if (layer.fills.size() > 1) {
      paths.all.setFillRule(rule);
      for (const QPainterPath& fill : paths.fills) paths.all.addPath(fill);
      prepared.pathBytes += PathBytes(paths.all);
    }
    paths.strokes.reserve(layer.strokes.size());
    for (const StrokePath& stroke : layer.strokes) {
      const bool closed = stroke.closed && !layer.styles.lines[stroke.style].noClose;
      paths.strokes.push_back(ToPath(stroke.path, rule, closed));
      prepared.pathBytes += PathBytes(paths.strokes.back());
    }
    // The memos start out unmade and are sized here, so a brush can be stored at the index of its
    // fill or stroke.
    paths.fillBrushes.resize(layer.fills.size());
    paths.lineBrushes.resize(layer.strokes.size());
  }
  return prepared;
}

std::shared_ptr<PreparedShape> ShapePaintCache::Find(const ShapeKey& key, const ShapeGeometry& geometry) {
  // Has to come before the order changes, since Settle recounts only the entry at the front.
  Settle();
  // The character id takes the upper 16 bits and the ratio the lower ones: id 3 with ratio 5 gives
  // 0x30005.
  const std::uint32_t packed = (std::uint32_t{key.characterId} << 16) | key.ratio;
  const std::size_t points = PointCount(geometry);
  if (const auto found = index_.find(packed); found != index_.end()) {
    const auto entry = found->second;
    if (entry->points == points) {
      // Splicing moves the node without invalidating its iterator, so index_ needs no update.
      order_.splice(order_.begin(), order_, entry);
      return entry->shape;
    }
    // Another geometry under the same key (another movie not cleared): built again.
    bytes_ -= entry->counted;
    order_.erase(entry);
    index_.erase(found);
  }
  auto shape = std::make_shared<PreparedShape>(PrepareShape(geometry));
  const std::size_t bytes = shape->Bytes();
  order_.push_front(Entry{packed, shape, points, bytes});
  index_.emplace(packed, order_.begin());
  bytes_ += bytes;
  // Lets old entries go to make room for the new one; an entry larger than the whole budget stays,
  // alone.
  Settle();
  return shape;
}

std::size_t ShapePaintCache::Bytes() {
  Settle();
  return bytes_;
}

void ShapePaintCache::Settle() {
  if (order_.empty()) return;
  Entry& last = order_.front();
  const std::size_t now = last.shape->Bytes();
  // With bytes_ at 1000 and an entry counted at 300 that now holds 500, the total becomes 1200.
  bytes_ = bytes_ - last.counted + now;
  last.counted = now;
  // The entry used last stays: its caller may still be painting with it.
  while (order_.size() > 1 && (bytes_ > budgetBytes_ || order_.size() > maxEntries_)) {
    const Entry& oldest = order_.back();
    bytes_ -= oldest.counted;
    // The index goes first, because `oldest` refers into the node that pop_back destroys.
    index_.erase(oldest.key);
    order_.pop_back();
  }
}

void ShapePaintCache::Clear() {
  order_.clear();
  index_.clear();
  bytes_ = 0;
}

}  // namespace vela
