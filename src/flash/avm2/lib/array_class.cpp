// Array: construction, length, and every method (generic on the prototype, so that they work on
// any object with a length and indices, as the language's methods do).

#include <algorithm>

#include "flash/avm2/lib/array_sort.h"
#include "flash/avm2/lib/natives.h"

namespace vela::avm2 {

namespace {

// Implements the script Array natives on top of ArrayLike, a view of the receiver that goes
// straight to ArrayObject storage for a real array and through the Vm's property calls for other
// values. The constructor and the length accessors instead require a real array through ThisAs.
// Push, pop, shift and their kin edit storage or properties in place, while methods such as splice
// gather the items into a vector and assign it back in one step. WalkItems carries the five
// callback methods, and sort and sortOn share ItemsToSort, FlagsCompare and SortResult.
// DeclareArray at the end binds the functions to their script names.
Object* MakeArray(Vm& vm, ClassObject* of) { return vm.Make<ArrayObject>(of, of->instanceTraits.get(), of->prototype); }

// An array, or any object seen through its length and index properties.
class ArrayLike {
 public:
  ArrayLike(Vm& vm, const Value& self) : vm_(vm), self_(self) {
    // A null or undefined receiver is rejected before anything is read from it: 1009 for null,
    // 1010 for undefined. For other values that are not arrays, array_ stays null, and that null
    // is what selects the property path in the methods below.
    if (self.IsNullish()) vm.Throw(ErrorType::kTypeError, self.IsNull() ? 1009 : 1010);
    if (self.IsObject() && self.AsObject()->Kind() == ObjectKind::kArray)
      array_ = static_cast<ArrayObject*>(self.AsObject());
  }

  std::uint32_t Length() {
    if (array_) return array_->Length();
    // The property is read and converted again on each call, so callers that need a steady bound
    // keep the result in a local. The conversion wraps: a length of -1 becomes 4294967295.
    return vm_.ToUint32(vm_.GetPublic(self_, u"length"));
  }
  void SetLength(std::uint32_t length) {
    if (array_) {
      array_->SetLength(length);
    } else {
      vm_.SetPublic(self_, u"length", Value::UInt(length));
    }
  }
  bool Has(std::uint32_t index) {
    if (array_) return array_->Has(index);
    return vm_.HasProperty(self_, Name(index));
  }
  Value Get(std::uint32_t index) {
    if (array_ && array_->Has(index)) return array_->Get(index);
    // Holes read through the prototype, as any missing index does.
    return vm_.GetProperty(self_, Name(index));
  }
  void Set(std::uint32_t index, const Value& value) {
    if (array_) {
      array_->Set(index, value);
      // The limit is tested against the slots in dense storage after the store, not against the
      // array's length.
      vm_.CheckArraySize(array_->Dense().size());
    } else {
      vm_.SetProperty(self_, Name(index), value);
    }
  }
  void Remove(std::uint32_t index) {
    if (array_) {
      array_->Remove(index);
    } else {
      vm_.DeleteProperty(self_, Name(index));
    }
  }
  ArrayObject* Array() const { return array_; }
  const Value& Self() const { return self_; }

 private:
  Multiname Name(std::uint32_t index) { return vm_.IndexName(index); }
  Vm& vm_;
  Value self_;
  ArrayObject* array_ = nullptr;
};

std::uint32_t Position(Vm& vm, Args args, std::size_t index, double otherwise, double length) {
  // ClampIndex has to bring the number into 0 to length before the cast, since converting an
  // out-of-range double to an unsigned integer is undefined. Splice also uses the result as an
  // iterator offset and subtracts it from the length.
  return static_cast<std::uint32_t>(ClampIndex(NumberArg(vm, args, index, otherwise), length));
}

// new Array(), new Array(length), new Array(items...).
Value ArrayInit(Vm& vm, const Value& self, Args args) {
  auto* array = ThisAs<ArrayObject>(vm, self, ObjectKind::kArray, u"Array");
  // Just a lone number means a length: new Array(3) has length 3, while new Array("3") and new
  // Array(3, 4) hold the arguments themselves as items.
  if (args.size() == 1 && args[0].IsNumeric()) {
    const double length = args[0].AsNumber();
    // NaN passes both range tests but fails the last one, because NaN is unequal to itself. So
    // 1.5, -1, NaN and infinity throw, 4294967295 is accepted, and the cast below sees only whole
    // numbers that fit.
    if (length < 0 || length > 4294967295.0 || length != std::trunc(length)) {
      vm.Throw(ErrorType::kRangeError, 1005, {NumberToString(length)});
    }
    array->SetLength(static_cast<std::uint32_t>(length));
    return Value();
  }
  array->Assign(std::vector<Value>(args.begin(), args.end()));
  return Value();
}

Value ArrayCall(Vm& vm, const Value& klass, Args args) { return vm.Construct(klass, args); }

Value GetLength(Vm& vm, const Value& self, Args) {
  return Value::UInt(ThisAs<ArrayObject>(vm, self, ObjectKind::kArray, u"Array")->Length());
}

Value SetLength(Vm& vm, const Value& self, Args args) {
  auto* array = ThisAs<ArrayObject>(vm, self, ObjectKind::kArray, u"Array");
  // Unlike the constructor, the setter converts instead of rejecting, so an assigned 2.5 becomes
  // 2.
  array->SetLength(vm.ToUint32(Arg(args, 0)));
  return Value();
}

std::u16string JoinItems(Vm& vm, ArrayLike& items, std::u16string_view separator, bool locale) {
  std::u16string text;
  const std::uint32_t length = items.Length();
  for (std::uint32_t i = 0; i < length; ++i) {
    if (i > 0) text += separator;
    const Value item = items.Get(i);
    // The separator has already been added, so null and undefined leave an empty place: [1, null,
    // 3] joins to "1,,3".
    if (item.IsNullish()) continue;
    text += locale ? vm.ToText(vm.CallPublic(item, u"toLocaleString", {})) : vm.ToText(item);
    // Testing inside the loop stops an oversized join without first building the whole text.
    if (text.size() > vm.GetLimits().stringUnits) vm.Abort("a script made a string longer than the limit");
  }
  return text;
}

Value Join(Vm& vm, const Value& self, Args args) {
  ArrayLike items(vm, self);
  const std::u16string separator = TextArg(vm, args, 0, u",");
  return Value(vm.NewString(JoinItems(vm, items, separator, false)));
}

Value ToStringFn(Vm& vm, const Value& self, Args) {
  ArrayLike items(vm, self);
  return Value(vm.NewString(JoinItems(vm, items, u",", false)));
}

Value ToLocaleString(Vm& vm, const Value& self, Args) {
  ArrayLike items(vm, self);
  return Value(vm.NewString(JoinItems(vm, items, u",", true)));
}

Value Push(Vm& vm, const Value& self, Args args) {
  ArrayLike items(vm, self);
  std::uint32_t length = items.Length();
  for (const Value& item : args) items.Set(length++, item);
  // Other objects need their length written back after the items. For an array, Set is relied on
  // to raise the length as it stores past the end.
  if (!items.Array()) items.SetLength(length);
  return Value::UInt(length);
}

Value Pop(Vm& vm, const Value& self, Args) {
  ArrayLike items(vm, self);
  // An empty array does not enter this branch, which keeps the length - 1 below from wrapping; it
  // falls through to the zero-length case and returns undefined.
  if (ArrayObject* array = items.Array(); array && array->IsDense() && array->Length() > 0) {
    // The player takes the last item the array holds, wherever it is (the holes after it move
    // down one), and the length goes down by one; holes alone give undefined.
    std::vector<Value>& dense = array->Dense();
    const std::uint32_t length = array->Length();
    Value last;
    // With storage [a, hole, b, hole] and length 6, the scan skips the last slot, takes b, and
    // leaves [a, hole, hole] with length 5. The test decrements after comparing, so the unsigned
    // index ends cleanly at 0 and an empty vector is never indexed.
    for (std::size_t i = dense.size(); i-- > 0;) {
      if (dense[i].IsHole()) continue;
      last = dense[i];
      dense.erase(dense.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    array->SetLength(length - 1);
    return last;
  }
  const std::uint32_t length = items.Length();
  if (length == 0) {
    // Even with nothing to pop, an object that is not an array gets a numeric length of 0 written,
    // which replaces a missing or odd length value.
    if (!items.Array()) items.SetLength(0);
    return Value();
  }
  // The value must be read before the index is removed, and the length is lowered last.
  const Value last = items.Get(length - 1);
  items.Remove(length - 1);
  items.SetLength(length - 1);
  return last;
}

Value Shift(Vm& vm, const Value& self, Args) {
  ArrayLike items(vm, self);
  if (ArrayObject* array = items.Array(); array && array->IsDense()) {
    if (array->Length() == 0) return Value();
    std::vector<Value>& dense = array->Dense();
    // A leading hole, or storage with no slots at all, is read through Get, so the marker in the
    // slot is not what gets copied out.
    Value first = dense.empty() || dense.front().IsHole() ? array->Get(0) : dense.front();
    // Erasing the front moves later holes down along with the items. When storage is empty the
    // array consists of holes alone, and only its length changes.
    if (!dense.empty()) dense.erase(dense.begin());
    array->SetLength(array->Length() - 1);
    return first;
  }
  const std::uint32_t length = items.Length();
  if (length == 0) {
    items.SetLength(0);
    return Value();
  }
  const Value first = items.Get(0);
  // Moving upwards from 1 reads each slot before it is overwritten. A missing index deletes its
  // target, so gaps move too: with a at 0, c at 2 and length 3, index 0 is removed, c goes to 1,
  // and then index 2 is removed and the length becomes 2.
  for (std::uint32_t i = 1; i < length; ++i) {
    if (items.Has(i)) {
      items.Set(i - 1, items.Get(i));
    } else {
      items.Remove(i - 1);
    }
  }
  items.Remove(length - 1);
  items.SetLength(length - 1);
  return first;
}

Value Unshift(Vm& vm, const Value& self, Args args) {
  ArrayLike items(vm, self);
  // The storage must cover the full length, because the new length is taken from the storage size
  // below. With 2 slots stored and length 5, adding one item this way would give length 3 instead
  // of 6, so such arrays take the general path.
  if (ArrayObject* array = items.Array(); array && array->IsDense() && array->Dense().size() == array->Length()) {
    // The check runs before the insert, so going over the limit is noticed while the array is
    // still unchanged.
    vm.CheckArraySize(array->Length() + args.size());
    std::vector<Value>& dense = array->Dense();
    dense.insert(dense.begin(), args.begin(), args.end());
    array->SetLength(static_cast<std::uint32_t>(dense.size()));
    return Value::UInt(array->Length());
  }
  const std::uint32_t length = items.Length();
  const auto count = static_cast<std::uint32_t>(args.size());
  // The move runs from the top down so that no item is overwritten before it is read. With length
  // 3 and two new items, 2 goes to 4, 1 to 3 and 0 to 2, which frees 0 and 1 for the arguments.
  for (std::uint32_t i = length; i-- > 0;) {
    if (items.Has(i)) {
      items.Set(i + count, items.Get(i));
    } else {
      items.Remove(i + count);
    }
  }
  for (std::uint32_t i = 0; i < count; ++i) items.Set(i, args[i]);
  items.SetLength(length + count);
  return Value::UInt(length + count);
}

Value Reverse(Vm& vm, const Value& self, Args) {
  ArrayLike items(vm, self);
  // Storage [a, b] in an array of length 4 becomes [b, a], and the length is still 4.
  if (ArrayObject* array = items.Array(); array && array->IsDense()) {
    // The player turns round what the array holds; holes past its last item stay where they are.
    std::reverse(array->Dense().begin(), array->Dense().end());
    return self;
  }
  if (ArrayObject* array = items.Array()) {
    std::vector<Value> all = array->Items();
    std::vector<bool> present(all.size());
    // Presence is recorded apart from the values and reversed with them, so a hole lands on the
    // mirrored index as a hole and is not stored as an ordinary value.
    for (std::uint32_t i = 0; i < all.size(); ++i) present[i] = array->Has(i);
    std::reverse(all.begin(), all.end());
    std::reverse(present.begin(), present.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (!present[i]) all[i] = Value::Hole();
    }
    array->Assign(std::move(all));
    return self;
  }
  const std::uint32_t length = items.Length();
  // The two ends walk towards each other and stop before they meet: length 5 swaps 0 with 4 and 1
  // with 3, and leaves 2 alone. Writing the test as low + 1 < high also handles lengths 0 and 1,
  // where nothing is swapped and high is not decremented.
  for (std::uint32_t low = 0, high = length; low + 1 < high; ++low) {
    --high;
    const Value a = items.Get(low);
    const Value b = items.Get(high);
    items.Set(low, b);
    items.Set(high, a);
  }
  return self;
}

Value Concat(Vm& vm, const Value& self, Args args) {
  ArrayLike items(vm, self);
  std::vector<Value> all;
  const std::uint32_t length = items.Length();
  // Missing indices are carried over as holes instead of being read through the prototype, which
  // differs from slice.
  for (std::uint32_t i = 0; i < length; ++i) all.push_back(items.Has(i) ? items.Get(i) : Value::Hole());
  for (const Value& arg : args) {
    // Only real arrays are spread, and by one level: [1].concat([2, [3]]) gives [1, 2, [3]]. An
    // array-like object is appended as a single item.
    if (arg.IsObject() && arg.AsObject()->Kind() == ObjectKind::kArray) {
      auto* other = static_cast<ArrayObject*>(arg.AsObject());
      // The size is tested before each array argument is copied, so a huge length, even one made
      // of holes, is caught before the loop below starts filling memory.
      vm.CheckArraySize(all.size() + other->Length());
      for (std::uint32_t i = 0; i < other->Length(); ++i) all.push_back(other->Has(i) ? other->Get(i) : Value::Hole());
    } else {
      all.push_back(arg);
    }
  }
  ArrayObject* made = vm.NewArray();
  made->Assign(std::move(all));
  return Value(made);
}

Value Slice(Vm& vm, const Value& self, Args args) {
  ArrayLike items(vm, self);
  const double length = items.Length();
  const std::uint32_t from = Position(vm, args, 0, 0, length);
  // The large default is clamped down to the length, so leaving out the end copies through the
  // last item. If the end is not above the start, the loop does not run and the result is an empty
  // array.
  const std::uint32_t to = Position(vm, args, 1, 4294967295.0, length);
  std::vector<Value> part;
  // Holes are read through the prototype: the copy holds what they showed.
  for (std::uint32_t i = from; i < to; ++i) part.push_back(items.Get(i));
  ArrayObject* made = vm.NewArray();
  made->Assign(std::move(part));
  return Value(made);
}

Value Splice(Vm& vm, const Value& self, Args args) {
  ArrayLike items(vm, self);
  // A call without arguments returns undefined, not an empty array, and changes nothing.
  if (args.empty()) return Value();
  const std::uint32_t length = items.Length();
  const std::uint32_t start = Position(vm, args, 0, 0, length);
  // With a start but no count, everything from the start on is removed.
  const double wanted = args.size() > 1 ? vm.ToNumber(args[1]) : static_cast<double>(length - start);
  // NaN is turned into 0 first because clamp would let it through to the cast. A negative count
  // also becomes 0, and a count that is too large stops at the end: length 5, start 3 and count 9
  // remove 2 items.
  const std::uint32_t removeCount = static_cast<std::uint32_t>(
      std::clamp(std::isnan(wanted) ? 0.0 : std::trunc(wanted), 0.0, static_cast<double>(length - start)));
  const Args inserted = args.size() > 2 ? args.subspan(2) : Args();
  std::vector<Value> removed;
  std::vector<Value> all;
  // Items from the start on are read through the prototype where they are holes, as the player
  // moves them: the ones taken out and the ones moved hold what the holes showed.
  for (std::uint32_t i = 0; i < length; ++i) {
    all.push_back(i >= start ? items.Get(i) : items.Has(i) ? items.Get(i) : Value::Hole());
  }
  // The removed items are copied out before the erase, and the new ones go in at the same
  // position. On [a, b, c, d], splice(1, 2, x) gives removed [b, c] and leaves [a, x, d].
  removed.assign(all.begin() + start, all.begin() + start + removeCount);
  all.erase(all.begin() + start, all.begin() + start + removeCount);
  all.insert(all.begin() + start, inserted.begin(), inserted.end());
  // This comes before the receiver is written, so exceeding the limit does not leave it half
  // updated.
  vm.CheckArraySize(all.size());
  if (ArrayObject* array = items.Array()) {
    array->Assign(std::move(all));
  } else {
    for (std::uint32_t i = 0; i < all.size(); ++i) {
      if (all[i].IsHole()) {
        items.Remove(i);
      } else {
        items.Set(i, all[i]);
      }
    }
    // If the result is shorter than before, the old tail has to be deleted: going from 5 items to
    // 3 removes indices 3 and 4 before the length is set.
    for (std::uint32_t i = static_cast<std::uint32_t>(all.size()); i < length; ++i) items.Remove(i);
    items.SetLength(static_cast<std::uint32_t>(all.size()));
  }
  ArrayObject* made = vm.NewArray();
  made->Assign(std::move(removed));
  return Value(made);
}

Value InsertAt(Vm& vm, const Value& self, Args args) {
  ArrayLike items(vm, self);
  const double length = items.Length();
  double at = NumberArg(vm, args, 0, 0);
  // A negative position counts back from the end and stops at 0, and one past the end appends.
  // With length 4, -1 gives 3, -9 gives 0 and 9 gives 4, which is a valid insert position.
  at = at < 0 ? std::max(0.0, length + std::trunc(at)) : std::min(std::trunc(at), length);
  std::vector<Value> all;
  // Each index is read with Get, so after the Assign below, former holes hold the values they
  // showed.
  for (std::uint32_t i = 0; i < length; ++i) all.push_back(items.Get(i));
  all.insert(all.begin() + static_cast<std::ptrdiff_t>(at), Arg(args, 1));
  if (ArrayObject* array = items.Array()) array->Assign(std::move(all));
  return Value();
}

Value RemoveAt(Vm& vm, const Value& self, Args args) {
  ArrayLike items(vm, self);
  const double length = items.Length();
  double at = std::trunc(NumberArg(vm, args, 0, 0));
  if (at < 0) at = std::max(0.0, at + length);
  // The test follows the negative adjustment, so with length 4, -1 has become 3 and -9 has become
  // 0. It also covers the empty array, where even position 0 is past the end.
  if (at >= length) return Value();
  std::vector<Value> all;
  for (std::uint32_t i = 0; i < length; ++i) all.push_back(items.Get(i));
  const Value removed = all[static_cast<std::size_t>(at)];
  all.erase(all.begin() + static_cast<std::ptrdiff_t>(at));
  if (ArrayObject* array = items.Array()) array->Assign(std::move(all));
  return removed;
}

Value IndexOf(Vm& vm, const Value& self, Args args) {
  ArrayLike items(vm, self);
  const double length = items.Length();
  const Value& wanted = Arg(args, 0);
  for (std::uint32_t i = Position(vm, args, 1, 0, length); i < length; ++i) {
    // Holes are compared by the value they read as, and strict equality means that the number 1
    // does not match the text "1".
    if (vm.StrictEquals(items.Get(i), wanted)) return Value::Int(static_cast<std::int32_t>(i));
  }
  return Value::Int(-1);
}

Value LastIndexOf(Vm& vm, const Value& self, Args args) {
  ArrayLike items(vm, self);
  const double length = items.Length();
  // Without this return, a negative start on an empty array would be raised to 0 below and index 0
  // would be read.
  if (length == 0) return Value::Int(-1);
  const Value& wanted = Arg(args, 0);
  double from = NumberArg(vm, args, 1, 0x7FFFFFFF);
  if (std::isnan(from)) from = 0;
  // With length 5, a start of -2 gives 3, -9 gives 0, and 9 gives 4, the last index.
  from = from < 0 ? std::max(0.0, length + std::trunc(from)) : std::min(std::trunc(from), length - 1);
  // The counter is a double so that it can reach -1 and end the loop; an unsigned counter would
  // wrap round instead.
  for (double i = from; i >= 0; --i) {
    if (vm.StrictEquals(items.Get(static_cast<std::uint32_t>(i)), wanted))
      return Value::Int(static_cast<std::int32_t>(i));
  }
  return Value::Int(-1);
}

// every, some, filter, forEach and map: the callback with (item, index, array).
enum class Walk { kEvery, kSome, kFilter, kForEach, kMap };

Value WalkItems(Vm& vm, const Value& self, Args args, Walk walk) {
  ArrayLike items(vm, self);
  const Value& callback = Arg(args, 0);
  const Value& receiver = Arg(args, 1);
  std::vector<Value> kept;
  const std::uint32_t length = items.Length();
  if (!IsCallable(callback)) {
    // A null or undefined callback is not an error. The answers match those for an empty array:
    // true for every, false for some, undefined for forEach, and a new empty array for filter and
    // map.
    if (callback.IsNullish()) {
      if (walk == Walk::kEvery) return Value::Bool(true);
      if (walk == Walk::kSome) return Value::Bool(false);
      if (walk == Walk::kForEach) return Value();
      return Value(vm.NewArray());
    }
    vm.Throw(ErrorType::kTypeError, 1034, {vm.Describe(callback), u"Function"});
  }
  // A method bound to an object keeps its own `this`; a receiver is then an error.
  if (!receiver.IsNullish() && callback.AsObject()->Kind() == ObjectKind::kFunction &&
      static_cast<FunctionObject*>(callback.AsObject())->bound) {
    vm.Throw(ErrorType::kTypeError, 1510);
  }
  // The length is taken once and also read again at each step, so items the callback appends are
  // not visited, while shortening the array ends the walk early.
  for (std::uint32_t i = 0; i < length && i < items.Length(); ++i) {
    const Value item = items.Get(i);
    const Value call[] = {item, Value::UInt(i), self};
    const Value result = vm.Call(callback, receiver, call);
    switch (walk) {
      case Walk::kEvery:
        if (!vm.ToBoolean(result)) return Value::Bool(false);
        break;
      case Walk::kSome:
        if (vm.ToBoolean(result)) return Value::Bool(true);
        break;
      case Walk::kFilter:
        // The item was read before the call, so filter keeps the value the callback was given even
        // if the callback has since replaced it in the array.
        if (vm.ToBoolean(result)) kept.push_back(item);
        break;
      case Walk::kMap:
        kept.push_back(result);
        break;
      case Walk::kForEach:
        break;
    }
  }
  switch (walk) {
    case Walk::kEvery:
      return Value::Bool(true);
    case Walk::kSome:
      return Value::Bool(false);
    case Walk::kForEach:
      return Value();
    // Filter and map are the two kinds that reach this case, and the two that fill the kept
    // vector.
    default:
      return Value(vm.NewArray(std::move(kept)));
  }
}

Value Every(Vm& vm, const Value& self, Args args) { return WalkItems(vm, self, args, Walk::kEvery); }
Value Some(Vm& vm, const Value& self, Args args) { return WalkItems(vm, self, args, Walk::kSome); }
Value Filter(Vm& vm, const Value& self, Args args) { return WalkItems(vm, self, args, Walk::kFilter); }
Value ForEach(Vm& vm, const Value& self, Args args) { return WalkItems(vm, self, args, Walk::kForEach); }
Value Map(Vm& vm, const Value& self, Args args) { return WalkItems(vm, self, args, Walk::kMap); }

std::vector<SortItem> ItemsToSort(ArrayLike& items) {
  std::vector<SortItem> sorted;
  const std::uint32_t length = items.Length();
  // Each value is paired with its old index, which SortResult needs for index results and for
  // recognising holes. All values are read before any comparison runs, so a compare function that
  // changes the array does not alter what is being sorted.
  for (std::uint32_t i = 0; i < length; ++i) sorted.push_back({i, items.Get(i)});
  return sorted;
}

// The sorted items back into the array (holes stay at the end), or their old indices.
Value SortResult(Vm& vm, ArrayLike& items, std::vector<SortItem>& sorted, std::uint32_t flags, bool unique) {
  // When SortItems reports false, the script gets the number 0 and the receiver is left unwritten,
  // whichever result form was asked for.
  if (!unique) return Value::Int(0);
  // This form leaves the receiver as it was: a numeric sort of [30, 10, 20] returns [1, 2, 0].
  if (flags & kSortReturnIndexedArray) {
    std::vector<Value> indices;
    indices.reserve(sorted.size());
    for (const SortItem& item : sorted) indices.push_back(Value::UInt(item.index));
    return Value(vm.NewArray(std::move(indices)));
  }
  if (ArrayObject* array = items.Array()) {
    std::vector<Value> all;
    all.reserve(sorted.size());
    for (const SortItem& item : sorted) {
      // Has is asked about the old index, so this must run before the Assign below replaces the
      // storage. An entry goes back as a hole only if its index was absent and the prototype
      // showed undefined there as well.
      all.push_back(array->Has(item.index) || !item.value.IsUndefined() ? item.value : Value::Hole());
    }
    array->Assign(std::move(all));
  } else {
    for (std::uint32_t i = 0; i < sorted.size(); ++i) items.Set(i, sorted[i].value);
  }
  return items.Self();
}

// Numbers compared as the player before version 11 compared whole numbers: their tagged forms
// subtracted in 32 bits, overflow and all.
int CompareNumbersOld(Vm& vm, const Value& a, const Value& b) {
  auto tagged = [](const Value& v, std::int32_t& out) {
    // Only integers from -2^28 up to 2^28 - 1 take the tagged form; if either operand falls
    // outside, the ordinary numeric comparison decides.
    if (!v.IsInt() || v.AsInt() >= (1 << 28) || v.AsInt() < -(1 << 28)) return false;
    out = static_cast<std::int32_t>((static_cast<std::uint32_t>(v.AsInt()) << 3) | 6);
    return true;
  };
  std::int32_t x = 0, y = 0;
  if (tagged(a, x) && tagged(b, y)) {
    // Subtracting as unsigned gives the wrap without undefined signed overflow. For 268435455 and
    // -1 the tagged forms are 2147483646 and -2; their difference wraps to -2147483648, so the
    // large number sorts before -1.
    const auto difference = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(y));
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
  }
  return CompareNumbers(vm, a, b);
}

SortCompare FlagsCompare(Vm& vm, std::uint32_t flags) {
  // The numeric flag wins over the case flag when both are set. The descending flag is not looked
  // at here: Sort passes its flags on to SortItems, and SortOn applies the direction itself for
  // each name.
  if (flags & kSortNumeric) {
    if (vm.SwfVersion() < 11) return [&vm](const Value& a, const Value& b) { return CompareNumbersOld(vm, a, b); };
    return [&vm](const Value& a, const Value& b) { return CompareNumbers(vm, a, b); };
  }
  const bool ignoreCase = (flags & kSortCaseInsensitive) != 0;
  return [&vm, ignoreCase](const Value& a, const Value& b) { return CompareStrings(vm, a, b, ignoreCase); };
}

Value Sort(Vm& vm, const Value& self, Args args) {
  ArrayLike items(vm, self);
  Value function;
  std::uint32_t flags = 0;
  // With two arguments the first is the function and the second the flags. A single argument may
  // be either, told apart by whether it can be called.
  if (args.size() > 1) {
    function = args[0];
    flags = vm.ToUint32(args[1]);
  } else if (args.size() == 1) {
    if (IsCallable(args[0])) {
      function = args[0];
    } else {
      flags = vm.ToUint32(args[0]);
    }
  }
  std::vector<SortItem> sorted = ItemsToSort(items);
  SortCompare compare;
  // If the first of two arguments cannot be called, it is ignored and the order comes from the
  // flags alone.
  if (IsCallable(function)) {
    compare = [&vm, function, &items](const Value& a, const Value& b) {
      const Value pair[] = {a, b};
      const Value result = vm.Call(function, items.Self(), pair);
      // Below version 13 the result is cut to a 32-bit integer, so a returned 0.5 counts as equal;
      // from 13 on it orders a after b. NaN gives 0 on both paths.
      if (vm.SwfVersion() < 13) {
        const std::int32_t order = vm.ToInt32(result);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
      }
      const double order = vm.ToNumber(result);
      return order < 0 ? -1 : (order > 0 ? 1 : 0);
    };
  } else {
    compare = FlagsCompare(vm, flags);
  }
  // The sort works on the copied list, and the receiver is not written until SortResult.
  const bool unique = SortItems(sorted, flags, compare);
  return SortResult(vm, items, sorted, flags, unique);
}

// sortOn(name or names, flags or flags for each name).
Value SortOn(Vm& vm, const Value& self, Args args) {
  ArrayLike items(vm, self);
  std::vector<String*> names;
  const Value& fields = Arg(args, 0);
  if (fields.IsObject() && fields.AsObject()->Kind() == ObjectKind::kArray) {
    for (const Value& name : static_cast<ArrayObject*>(fields.AsObject())->Items()) names.push_back(vm.ToString(name));
  } else if (fields.IsString()) {
    names.push_back(fields.AsString());
  }
  std::vector<std::uint32_t> options;
  const Value& flagArg = Arg(args, 1);
  if (flagArg.IsObject() && flagArg.AsObject()->Kind() == ObjectKind::kArray) {
    for (const Value& flag : static_cast<ArrayObject*>(flagArg.AsObject())->Items())
      options.push_back(vm.ToUint32(flag));
  } else {
    options.push_back(vm.ToUint32(flagArg));
  }
  // Uniqueness and the index result concern the whole sort, so they are taken from the first entry
  // alone. The descending flag is masked out because the comparator applies it per name. Missing
  // options repeat the last one: three names with two options use the second for the third name as
  // well.
  const std::uint32_t first = options.empty() ? 0 : options.front() & (kSortUniqueSort | kSortReturnIndexedArray);
  while (options.size() < names.size()) options.push_back(options.empty() ? 0 : options.back());
  std::vector<SortCompare> compares;
  compares.reserve(options.size());
  for (std::uint32_t flag : options) compares.push_back(FlagsCompare(vm, flag));
  std::vector<SortItem> sorted = ItemsToSort(items);
  const bool unique = SortItems(sorted, first, [&](const Value& a, const Value& b) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const Value x = vm.GetProperty(a, vm.PublicName(names[i]));
      const Value y = vm.GetProperty(b, vm.PublicName(names[i]));
      const int order = compares[i](x, y);
      // A later name is consulted only when the earlier ones tie, and each name's own descending
      // flag turns round just its own result.
      if (order != 0) return (options[i] & kSortDescending) ? -order : order;
    }
    return 0;
  });
  return SortResult(vm, items, sorted, first, unique);
}

}  // namespace

// A native is reachable from script under the name given here. The public sort constants are built
// from the same kSort flags that Sort and SortOn test, so the values scripts pass and the values
// checked stay in step.
void DeclareArray(ClassBuilder& c) {
  c.Dynamic()
      .Allocate(MakeArray)
      .PrototypeOfOwnKind()
      .Init(ArrayInit)
      .Call(ArrayCall)
      .Getter("length", GetLength)
      .Setter("length", SetLength)
      .Method("join", Join, 0, 1)
      .Method("toString", ToStringFn, 0, 0, kOnPrototype)
      .Method("toLocaleString", ToLocaleString, 0, 0, kOnPrototype)
      .Method("push", Push)
      .Method("pop", Pop, 0, 0)
      .Method("shift", Shift, 0, 0)
      .Method("unshift", Unshift)
      .Method("reverse", Reverse, 0, 0)
      .Method("concat", Concat)
      .Method("slice", Slice, 0, 2)
      .Method("splice", Splice)
      .Method("insertAt", InsertAt, 2, 2)
      .Method("removeAt", RemoveAt, 1, 1)
      .Method("indexOf", IndexOf, 1, 2)
      .Method("lastIndexOf", LastIndexOf, 1, 2)
      .Method("every", Every, 1, 2)
      .Method("some", Some, 1, 2)
      .Method("filter", Filter, 1, 2)
      .Method("forEach", ForEach, 1, 2)
      .Method("map", Map, 1, 2)
      .Method("sort", Sort)
      .Length(0)
      .Method("sortOn", SortOn, 1, 2)
      .Constant("CASEINSENSITIVE", Value::Int(kSortCaseInsensitive))
      .Constant("DESCENDING", Value::Int(kSortDescending))
      .Constant("UNIQUESORT", Value::Int(kSortUniqueSort))
      .Constant("RETURNINDEXEDARRAY", Value::Int(kSortReturnIndexedArray))
      .Constant("NUMERIC", Value::Int(kSortNumeric))
      .Constant("length", Value::Int(1));
}

}  // namespace vela::avm2
