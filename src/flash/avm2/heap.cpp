/*
 * Does the two halves of a collection: marking spreads from a worklist instead of by recursion,
 * then the sweep destroys unmarked cells, closes the gaps in order and recounts the bytes.
 */
#include "flash/avm2/heap.h"

#include "flash/avm2/object.h"
#include "flash/avm2/strings.h"

namespace vela::avm2 {

void Tracer::Mark(const Value& value) {
  if (value.IsString()) {
    Mark(value.AsString());
  } else if (value.IsObject()) {
    Mark(value.AsObject());
  }
}

void Tracer::Drain() {
  while (!pending_.empty()) {
    Cell* cell = pending_.back();
    // Popped before tracing, because Trace may push onto the same vector.
    pending_.pop_back();
    cell->Trace(*this);
  }
}

void Heap::Sweep() {
  std::size_t kept = 0;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (!cells_[i]->marked_) {
      cells_[i].reset();
      continue;
    }
    cells_[i]->marked_ = false;
    bytes += sizeof(Object) + cells_[i]->ExtraBytes();
    if (kept != i) cells_[kept] = std::move(cells_[i]);
    ++kept;
  }
  cells_.resize(kept);
  bytes_ = bytes;
}

}  // namespace vela::avm2
