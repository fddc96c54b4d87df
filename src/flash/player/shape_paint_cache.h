#pragma once
// What the painter builds from a shape's geometry, kept from one picture to the next by
// character and morph ratio: the Qt paths of its fills and lines in the shape's own twips, and
// the brushes last made for them. Matrices are applied when painting, so one entry serves every
// place the shape is drawn. Bounded in bytes and entries; the entries used longest ago go first.

#include <QBrush>
#include <QPainterPath>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "flash/movie/render_walk.h"

namespace vela {

// A brush made for one colour transform (and, for bitmap fills, one decoded picture); made again
// when either changes.
struct BrushMemo {
  bool made = false;
  ColorTransform colour;
  bool anyColour = false;  // the brush does not depend on the colour transform
  std::int64_t imageKey = 0;
  QBrush brush;
  std::size_t bytes = 0;  // what the brush holds beyond itself (gradient stops, pictures)

  bool Fits(const ColorTransform& wanted, std::int64_t wantedImage = 0) const;
};

struct PreparedLayer {
  std::vector<QPainterPath> fills;    // parallel to ShapeLayer::fills
  QPainterPath all;                   // every fill as one path; only for layers of several fills
  std::vector<QPainterPath> strokes;  // parallel to ShapeLayer::strokes, closed where drawn closed
  std::vector<BrushMemo> fillBrushes;
  std::vector<BrushMemo> lineBrushes;
};

struct PreparedShape {
  std::vector<PreparedLayer> layers;
  std::size_t pathBytes = 0;

  std::size_t Bytes() const;
};

PreparedShape PrepareShape(const ShapeGeometry& shape);

class ShapePaintCache {
 public:
  // Room for the stretched picture of the largest bitmap a Flash player shows (16 777 215
  // pixels, 64 MB) beside the paths of the other shapes.
  static constexpr std::size_t kBudgetBytes = 144u << 20;
  static constexpr std::size_t kMaxEntries = 4096;

  explicit ShapePaintCache(std::size_t budgetBytes = kBudgetBytes, std::size_t maxEntries = kMaxEntries)
      : budgetBytes_(budgetBytes), maxEntries_(maxEntries) {}

  // The prepared shape of `key`, built from `geometry` when not kept. It stays valid while the
  // caller holds it, also when the cache lets it go.
  std::shared_ptr<PreparedShape> Find(const ShapeKey& key, const ShapeGeometry& geometry);
  void Clear();

  std::size_t Entries() const { return order_.size(); }
  // What the entries hold, the brushes made since the last Find included.
  std::size_t Bytes();

 private:
  struct Entry {
    std::uint32_t key = 0;
    std::shared_ptr<PreparedShape> shape;
    std::size_t points = 0;   // of the geometry it was built from, to notice another one
    std::size_t counted = 0;  // its bytes as last counted in bytes_
  };

  // Counts what the brushes of the entry used last have grown by, then lets the oldest entries
  // go until the cache is within its bounds again.
  void Settle();

  std::size_t budgetBytes_;
  std::size_t maxEntries_;
  std::list<Entry> order_;  // the entry used last first
  std::unordered_map<std::uint32_t, std::list<Entry>::iterator> index_;
  std::size_t bytes_ = 0;
};

}  // namespace vela
