#pragma once
// Memory of the machine: every string and object is a cell of one heap, freed by marking what the
// machine can still reach and sweeping the rest. Collection happens only where no native code
// holds cells in its own variables (Vm::SafePoint), so natives never pin what they use.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flash/avm2/value.h"

namespace vela::avm2 {

class Tracer;

class Cell {
 public:
  Cell() = default;
  virtual ~Cell() = default;
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;

  // Marks the cells this one refers to.
  virtual void Trace(Tracer& tracer) { (void)tracer; }
  // Memory owned beyond the cell itself, for the machine's memory limit.
  virtual std::size_t ExtraBytes() const { return 0; }
  // The cell's number in the order cells were made: the same on every run.
  std::uint32_t Serial() const { return serial_; }

 private:
  friend class Heap;
  friend class Tracer;
  bool marked_ = false;
  std::uint32_t serial_ = 0;
};

class Tracer {
 public:
  void Mark(Cell* cell) {
    if (cell != nullptr && !cell->marked_) {
      cell->marked_ = true;
      pending_.push_back(cell);
    }
  }
  void Mark(const Value& value);
  // Traces until nothing new is found.
  void Drain();

 private:
  std::vector<Cell*> pending_;
};

class Heap {
 public:
  Heap() = default;
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    auto cell = std::make_unique<T>(std::forward<Args>(args)...);
    T* made = cell.get();
    made->serial_ = ++serial_;
    cells_.push_back(std::move(cell));
    bytes_ += sizeof(T);
    return made;
  }
  // Accounts memory a cell took after it was made (a longer array).
  void Grew(std::size_t bytes) { bytes_ += bytes; }

  std::size_t Count() const { return cells_.size(); }
  std::size_t Bytes() const { return bytes_; }
  // Frees every cell the tracer did not mark, and clears the marks of the rest.
  void Sweep();

 private:
  std::vector<std::unique_ptr<Cell>> cells_;
  std::size_t bytes_ = 0;
  std::uint32_t serial_ = 0;
};

}  // namespace vela::avm2
