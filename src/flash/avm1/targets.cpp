// Clips and frames as scripts name them: target paths ("/a/b", "_root.a", "../a", "a:b", "_level1"),
// _root with _lockroot, references to clips that left the stage, the movie a clip belongs to, and
// frames by number, label or "path:frame".

#include <cctype>
#include <cmath>
#include <string_view>

#include "flash/avm1/frame.h"

namespace vela::avm1 {

namespace {

// Equal lengths are checked first, so the loop can index both texts by one counter. Case is folded
// one byte at a time, and the casts to unsigned char are needed because std::tolower is undefined
// for negative values, which bytes above 127 are where char is signed.
bool SameLetters(std::string_view a, std::string_view b, bool ignoreCase) {
  if (a.size() != b.size()) return false;
  if (!ignoreCase) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The digits after "_level", up to the first that is not one; none is level 0. In 32-bit
// integers that wrap round, as the player reads them.
int LevelDigits(std::string_view digits) {
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.remove_prefix(1);
  std::uint32_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') break;
    // Unsigned arithmetic keeps the overflow defined: "4294967297" ends as 1.
    number = number * 10u + static_cast<std::uint32_t>(c - '0');
  }
  // The sign is applied before the cast, still unsigned, so "-1" gives -1 and "2147483648" gives
  // -2147483648.
  return static_cast<std::int32_t>(negative ? 0u - number : number);
}

}  // namespace

// The strict reading of a level name: exact case, then one to nine digits and nothing else.
// "_level12" gives 12, while "_level", "_Level1" and "_level1a" give none. Nine digits reach
// 999999999 at most, so the sum below can't overflow an int.
std::optional<int> LevelNumber(const std::string& name) {
  constexpr std::string_view kLevel = "_level";
  if (name.size() <= kLevel.size() || name.size() > kLevel.size() + 9 || name.compare(0, kLevel.size(), kLevel) != 0) {
    return std::nullopt;
  }
  int number = 0;
  for (std::size_t i = kLevel.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

// Names match without regard to case below version 7 and exactly from 7 on.
bool Vm::SameName(std::string_view a, std::string_view b) const { return SameLetters(a, b, version_ < 7); }

// The loose reading of a level name, unlike LevelNumber: what follows the six-letter prefix need
// not be digits. "_level2abc" is level 2 and "_levels" is level 0, so ResolvePath takes such a
// first step as a level before it looks for a child of that name.
std::optional<int> Vm::PathLevel(std::string_view name) const {
  // "_flash" is an old name of "_level".
  if (name.size() < 6) return std::nullopt;
  const std::string_view prefix = name.substr(0, 6);
  if (!SameName(prefix, "_level") && !SameName(prefix, "_flash")) return std::nullopt;
  return LevelDigits(name.substr(6));
}

// Returns the first match in the list's own order, so of two children with one name the later is
// not reachable by it.
DisplayObject* Vm::ChildNamed(const DisplayObject& parent, std::string_view name) const {
  if (!parent.children) return nullptr;
  // What has no name is found by none, the empty one neither.
  if (name.empty()) return nullptr;
  for (const auto& [depth, child] : parent.children->objects) {
    if (SameName(child->name, name)) return child.get();
  }
  return nullptr;
}

// Built from the clip outwards by inserting at the front: for b inside a on level 0 the text grows
// as "b", "a.b" and finally "_level0.a.b". The topmost clip adds its level, not its name; if the
// stage knows no level for it, 0 is written.
std::string Vm::TargetPath(const DisplayObject& clip) const {
  std::string path;
  const DisplayObject* top = &clip;
  for (; top->parent != nullptr; top = top->parent) {
    if (!path.empty()) path.insert(0, 1, '.');
    path.insert(0, top->name);
  }
  const std::string level = "_level" + std::to_string(stage_.LevelOf(*top).value_or(0));
  return path.empty() ? level : level + "." + path;
}

// A removed clip is looked up again by the path its script object holds, so the result can be
// another clip that now has that name, or null.
DisplayObject* Vm::LiveClip(const ClipObject& object) {
  DisplayObject* clip = object.clip.get();
  if (!clip->removed) return clip;
  return ClipAtPath(object.path);
}

// The path must begin with a level, as TargetPath writes it. For "_level0.a.b" the first part
// picks the level, then each turn of the loop takes the name between two dots, "a" and then "b". A
// missing child makes `at` null and ends the walk.
DisplayObject* Vm::ClipAtPath(const std::string& path) {
  if (path.empty()) return nullptr;
  // A reference finds its clip again by the names of the display list alone, from its level.
  std::size_t dot = path.find('.');
  const std::string_view first = std::string_view(path).substr(0, dot);
  const std::optional<int> level = PathLevel(first);
  DisplayObject* at = level ? stage_.Level(*level) : nullptr;
  while (at != nullptr && dot != std::string::npos) {
    const std::size_t start = dot + 1;
    dot = path.find('.', start);
    at = ChildNamed(*at, std::string_view(path).substr(start, dot == std::string::npos ? dot : dot - start));
  }
  return at != nullptr && !at->removed ? at : nullptr;
}

// The last check of each step in ResolvePath. Values that are not objects give null, objects other
// than clips pass unchanged, and a removed clip is exchanged for the script object of the clip now
// at its path.
Object* Vm::LiveObject(const Value& value) {
  if (!value.IsObject()) return nullptr;
  if (value.object->kind != ObjectKind::Clip) return value.object;
  auto* object = static_cast<ClipObject*>(value.object);
  if (!object->clip->removed) return object;
  DisplayObject* live = LiveClip(*object);
  return live ? ClipOf(*live) : nullptr;
}

Object* Vm::PathObjectOf(DisplayObject& child) {
  if (HasScriptObject(child)) return ClipOf(child);
  // What has no object of its own (a shape) stands for its parent.
  return child.parent != nullptr ? ClipOf(*child.parent) : nullptr;
}

// The search starts at the clip itself and goes outwards, so the innermost loaded movie wins. Null
// means that neither the clip nor a parent is the root of one.
const Timeline* Vm::MovieRootOf(const DisplayObject& clip) const {
  for (const DisplayObject* at = &clip; at != nullptr; at = at->parent) {
    if (at->children && stage_.Movie().IsLoadedRoot(at->children->timeline)) return at->children->timeline;
  }
  return nullptr;
}

// The name is looked up for the movie that holds the base clip of the innermost running frame.
// With no frame running, or one without a base, the root passed is null.
std::uint16_t Vm::ExportedToScript(const std::string& name) const {
  const Frame* running = frames_.empty() ? nullptr : frames_.back();
  const Timeline* root = running != nullptr && running->base ? MovieRootOf(*running->base) : nullptr;
  return stage_.Movie().Exported(name, root);
}

// The nearest clip with lockRoot wins, the given clip included. The walk stops before the topmost
// clip, whose own lockRoot is therefore not asked. Without a lock the clip's level decides, and a
// clip on no level gets the main root.
DisplayObject& Vm::RootOf(DisplayObject* clip) {
  if (clip == nullptr) return stage_.RootClip();
  for (DisplayObject* at = clip; at->parent != nullptr; at = at->parent) {
    if (at->lockRoot) return *at;
  }
  const std::optional<int> level = stage_.LevelOf(*clip);
  return level ? *stage_.Level(*level) : stage_.RootClip();
}

// Walks `path` one step at a time from `start`, or from `root` after a leading slash. `first` lets
// the opening step be "_root" or a level, and a null `self` makes "this" an ordinary name. `start`
// is dereferenced by the steps, so it must not be null. Any step that finds no live object fails
// the whole path with null.
Object* Vm::ResolvePath(DisplayObject& root, Object* start, std::string_view path, bool first, const Value* self) {
  if (path.empty()) return start;
  // ":" and "." part paths, and "this" and "_root" name clips, from version 5 on.
  const bool dots = version_ >= 5;
  Object* object = start;
  bool slashes = false;
  if (path[0] == '/') {
    path.remove_prefix(1);
    first = false;
    object = ClipOf(root);
    slashes = true;
  }
  while (!path.empty()) {
    // Runs of colons count as one separator: "a::b" is read as "a:b".
    if (dots) {
      while (!path.empty() && path[0] == ':') path.remove_prefix(1);
    }
    Value value;
    const std::string_view prefix = path.substr(0, 3);
    // The two-letter form matches only at the end of the path, since the prefix is three
    // characters whenever there are that many.
    if (prefix == ".." || prefix == "../" || (dots && prefix == "..:")) {
      if (prefix == "../") slashes = true;
      path = path.size() > 3 ? path.substr(3) : std::string_view();
      DisplayObject* clip = object->kind == ObjectKind::Clip ? static_cast<ClipObject*>(object)->clip.get() : nullptr;
      // Only clips have a parent to go to; going above the topmost clip fails the path.
      if (clip == nullptr || clip->parent == nullptr) return nullptr;
      value = Value(ClipOf(*clip->parent));
    } else {
      std::size_t end = 0;
      for (; end < path.size(); ++end) {
        const char c = path[end];
        // Once a slash has been seen a dot belongs to the name. "a.b/c" has the steps "a", "b" and
        // "c", but "a/b.c" has "a" and "b.c".
        if ((c == ':' && dots) || (c == '.' && dots && !slashes)) break;
        if (c == '/') {
          slashes = true;
          break;
        }
      }
      const std::string_view name = path.substr(0, end);
      // Drops the name with its separator; a separator at the very end leaves nothing, so "a/"
      // means "a".
      path = end + 1 < path.size() ? path.substr(end + 1) : std::string_view();
      std::optional<int> level;
      if (dots && self != nullptr && name == "this") {
        value = *self;
      } else if (dots && first && name == "_root") {
        value = Value(ClipOf(RootOf(&root)));
      } else if (first && (level = PathLevel(name))) {
        if (DisplayObject* found = stage_.Level(*level)) value = Value(ClipOf(*found));
      } else {
        // Children come before variables here, the other way round from members.
        DisplayObject* clip = object->kind == ObjectKind::Clip ? static_cast<ClipObject*>(object)->clip.get() : nullptr;
        DisplayObject* child = clip != nullptr ? ChildNamed(*clip, name) : nullptr;
        if (child != nullptr) {
          if (Object* found = PathObjectOf(*child)) value = Value(found);
        } else {
          value = GetMember(object, std::string(name));
        }
      }
    }
    // Only the opening step may be "_root" or a level; in "a._root" it is looked up as a child or
    // member of a.
    first = false;
    // A member can hold a number or a clip that has left the stage, so each result is checked
    // before the next step uses it.
    object = LiveObject(value);
    if (object == nullptr) return nullptr;
  }
  return object;
}

// `target` is a clip object or is turned into path text. `allowEmpty` makes `start` the answer in
// two cases: an empty path, and a reference whose clip can't be found again. A path that is not
// empty but leads nowhere gives null either way.
DisplayObject* Vm::ResolveTargetClip(DisplayObject& start, const Value& target, bool allowEmpty) {
  if (target.IsObject() && target.object->kind == ObjectKind::Clip) {
    auto* object = static_cast<ClipObject*>(target.object);
    // Clips are named by their path, which a clip no longer on the stage has not; other objects
    // of the stage stand for themselves.
    if (!IsReference(*object->clip)) return object->clip.get();
    if (DisplayObject* live = LiveClip(*object)) return live;
    return allowEmpty ? &start : nullptr;
  }
  const std::string path = ToString(target);
  if (path.empty() && !allowEmpty) return nullptr;
  Object* found = ResolvePath(RootOf(&start), ClipOf(start), path, true, nullptr);
  if (found == nullptr || found->kind != ObjectKind::Clip) return nullptr;
  return static_cast<ClipObject*>(found)->clip.get();
}

DisplayObject* Vm::ResolveTarget(DisplayObject* base, const std::string& path) {
  if (base == nullptr) return nullptr;
  return ResolveTargetClip(*base, Value(path), true);
}

bool Vm::HasScriptObject(const DisplayObject& clip) const {
  return clip.children != nullptr || clip.textField != nullptr || clip.IsVideo();
}

// Below version 6 all clips are held by path; from 6 on only sprites are, and the rest are used
// directly even after removal.
bool Vm::IsReference(const DisplayObject& clip) const { return clip.IsSprite() || version_ < 6; }

// Decides whether text is a frame number or a label. The whole text is checked by hand because
// std::strtod alone would also take leading blanks and hexadecimal. "12" and "1e2" are numbers, 12
// and 100; "5a", "1e" and the empty text give none and are left to be labels.
std::optional<double> FrameNumberText(std::string_view text) {
  std::string_view rest = text;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.remove_prefix(1);
  if (SameLetters(rest, "inf", true) || SameLetters(rest, "infinity", true) || SameLetters(rest, "nan", true)) {
    return std::nan("");  // what follows reads both as no frame
  }
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) ++i, ++digits;
  if (i < rest.size() && rest[i] == '.') {
    ++i;
    while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
    ++i;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) ++i;
    if (i == start) return std::nullopt;
  }
  if (i != rest.size()) return std::nullopt;
  return std::strtod(std::string(text).c_str(), nullptr);
}

// Splits at the last colon or dot: "/a:x" gives the path "/a" and the name "x". Slashes do not
// split, so "/a/b" is one name on `start`. On failure `owner` is null or untouched, but `name` may
// already be set.
bool Vm::ResolveVariablePath(DisplayObject& start, const std::string& path, Object*& owner, std::string& name) {
  const std::size_t separator = path.find_last_of(":.");
  if (separator == std::string::npos) {
    owner = ClipOf(start);
    name = path;
    return true;
  }
  const std::string_view target = std::string_view(path).substr(0, separator);
  name = path.substr(separator + 1);
  // A path from the running script's scopes, innermost first.
  DisplayObject& root = RootOf(&start);
  const Frame* running = frames_.empty() ? nullptr : frames_.back();
  if (running == nullptr) {
    owner = ResolvePath(root, ClipOf(start), target, true, nullptr);
    return owner != nullptr;
  }
  // The last scope is the innermost. The first one from which the path resolves is the owner,
  // whether or not it has a member called `name`.
  for (std::size_t i = running->scope.size(); i-- > 0;) {
    owner = ResolvePath(root, running->scope[i].object, target, true, &running->self);
    if (owner != nullptr) return true;
  }
  return false;
}

// The scheme is matched in any case and the rest is returned unchanged: "FSCommand:quit" gives
// "quit", and the bare scheme gives an empty command.
std::optional<std::string> HostCommandOf(const std::string& url) {
  constexpr std::string_view kScheme = "fscommand:";
  if (url.size() < kScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return std::nullopt;
  }
  return url.substr(kScheme.size());
}

// On success `number` is a frame counted from 1 and `clip` may have become another clip; on
// failure both are left as they were. "/a:5" means frame 5 of the clip a.
bool Vm::FrameOf(DisplayObject*& clip, const Value& frame, std::int32_t& number) {
  if (clip == nullptr) return false;
  // Whole numbers are frames of the clip; anything else is text: a frame number or label, after
  // a path to another clip.
  if (frame.IsNumber() && std::trunc(frame.number) == frame.number) {
    number = ToInt32(frame.number);
    return true;
  }
  Object* owner = nullptr;
  std::string name;
  if (!ResolveVariablePath(*clip, ToString(frame), owner, name) || owner->kind != ObjectKind::Clip) return false;
  DisplayObject* target = static_cast<ClipObject*>(owner)->clip.get();
  if (!target->IsSprite()) return false;
  // Numbers are tried before labels, so a label spelled "12" can't be reached by its name.
  if (const std::optional<double> parsed = FrameNumberText(name)) {
    number = ToInt32(*parsed);
  } else if (const std::optional<int> label = stage_.LabelFrame(*target, name, true)) {
    // LabelFrame counts from 0, GotoFrame from 1.
    number = *label + 1;
  } else {
    return false;
  }
  clip = target;
  return true;
}

// `number` counts from 1 and the stage from 0. Number 5 with bias 0 makes `biased` 4 and `frame`
// 5, and the stage is sent to 4. Number 0 with bias 0 gives frame 0 and returns before the playing
// state is touched, but with bias 10 it is frame 10.
void Vm::GotoFrame(DisplayObject& clip, std::int32_t number, std::uint16_t bias, bool play) {
  if (!clip.IsSprite()) return;
  // In 32-bit integers as the player adds them; a frame past 65535 wraps round.
  const std::int64_t biased = static_cast<std::int32_t>(static_cast<std::uint32_t>(number) - 1u + bias);
  const std::int64_t frame = std::min<std::int64_t>(biased + 1, INT32_MAX);
  if (frame <= 0) return;
  clip.children->playing = play;
  // Of the low 16 bits, 0 is raised to 1: frames 65536 and 65537 both go to the first frame, 65538
  // to the second.
  stage_.GotoClipFrame(clip, std::max(1, static_cast<int>(static_cast<std::uint16_t>(frame))) - 1);
}

}  // namespace vela::avm1
