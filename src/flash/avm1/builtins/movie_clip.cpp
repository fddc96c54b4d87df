// MovieClip's methods: timeline control, clips and text fields made and removed by scripts,
// depths, bounds, masks and blend modes. Drawing is in movie_clip_drawing.cpp.

#include "flash/avm1/builtins/movie_clip.h"

#include <algorithm>
#include <cmath>

#include "flash/movie/display_geometry.h"

namespace vela::avm1 {

namespace {

// A clip made by attachMovie or duplicateMovieClip takes the members of `init`; then its class's
// constructor runs, before the call returns.
ClipObject* InitialiseMade(Vm& vm, DisplayObject& made, const Value& init) {
  // An `init` that is not an object copies nothing, yet the constructor below still runs, so a
  // clip attached without one is constructed all the same.
  ClipObject* object = vm.ClipOf(made);
  if (init.IsObject()) {
    // Copied before ConstructClip so that the class's constructor can already read these values.
    // Each goes in through SetMember under its own name.
    init.object->ForEachOwn([&](Property& property) { vm.SetMember(object, property.name, property.value); });
  }
  vm.ConstructClip(made);
  return object;
}

// The four frame methods below end here. A frame that FrameOf cannot turn into a number leaves the
// clip as it was, its playing state included, because `play` takes effect only through GotoFrame.
void Goto(Vm& vm, const Value& self, const Value& frame, bool play) {
  DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr || !clip->IsSprite()) return;
  std::int32_t number = 0;
  if (vm.FrameOf(clip, frame, number)) vm.GotoFrame(*clip, number, 0, play);
}

// The names scripts give blend modes, from normal (1) to hard light (14).
constexpr const char* kBlendNames[] = {"normal", "layer",    "multiply", "screen", "lighten", "darken",  "difference",
                                       "add",    "subtract", "invert",   "alpha",  "erase",   "overlay", "hardlight"};

}  // namespace

// Both ends are allowed, and NaN and the infinities fail. Callers test the double before casting
// it to int, since casting a value outside int's range is undefined in C++. Fractions pass and the
// cast then cuts them towards zero: 3.7 becomes depth 3 and -0.5 becomes depth 0.
bool ValidScriptDepth(double depth) { return std::isfinite(depth) && depth >= -16384 && depth <= 2130690044; }

// Modes count from 1 and the table from 0, so mode 3 reads kBlendNames[2], "multiply". A stored
// value outside 1 to 14 reads as "normal" rather than indexing past the table.
Value GetBlendMode(Vm&, const Value& self, Args&) {
  const DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr) return Value();
  const std::uint8_t mode = clip->blendMode;
  return Value(mode >= kBlendNormal && mode <= kBlendHardLight ? kBlendNames[mode - 1] : kBlendNames[0]);
}

// By name ("multiply") or by number (3, taken modulo 256), null and undefined as normal;
// anything else leaves it as it was.
Value SetBlendMode(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr || args.empty()) return Value();
  if (args[0].IsNullish()) {
    clip->blendMode = kBlendNormal;
    return Value();
  }
  // Numbers and strings are the kinds taken from here on. A boolean or an object is not converted
  // to either, so it changes nothing.
  if (args[0].kind == Value::Kind::Number) {
    if (!std::isfinite(args[0].number)) return Value();
    // Truncated first, then wrapped: 3.9 gives 3, and 259 gives 3 as well. fmod keeps the sign of
    // its input, so -253 comes out as -253 and the next line lifts it to 3; without that the cast
    // to an unsigned byte would be undefined.
    double wrapped = std::fmod(std::trunc(args[0].number), 256);
    if (wrapped < 0) wrapped += 256;
    // 0 is normal too, as in the format.
    const auto mode = static_cast<std::uint8_t>(wrapped);
    // The max turns 0 into normal (1). Values from 15 to 255 are dropped and the old mode stays:
    // -1 wraps to 255 and so does nothing.
    if (mode <= kBlendHardLight) clip->blendMode = std::max<std::uint8_t>(kBlendNormal, mode);
    return Value();
  }
  if (!args[0].IsString()) return Value();
  const std::string name = vm.ToString(args[0]);
  for (std::size_t i = 0; i < std::size(kBlendNames); ++i) {
    // The match is exact, case included. A name missing from the table matches no entry, which
    // leaves the mode alone.
    if (name == kBlendNames[i]) clip->blendMode = static_cast<std::uint8_t>(kBlendNormal + i);
  }
  return Value();
}

namespace {

// Raises the playing flag kept with the sprite's children and moves no frame itself. IsSprite is
// tested before `children` is read, here and in the other timeline methods.
Value Play(Vm&, const Value& self, Args&) {
  if (DisplayObject* clip = ClipOfValue(self); clip && clip->IsSprite()) clip->children->playing = true;
  return Value();
}

// The counterpart of Play: the clip stays on its current frame, and its child clips keep their own
// playing flags.
Value Stop(Vm&, const Value& self, Args&) {
  if (DisplayObject* clip = ClipOfValue(self); clip && clip->IsSprite()) clip->children->playing = false;
  return Value();
}

// A missing argument reaches Goto as undefined, and FrameOf decides whether that names a frame.
Value GotoAndPlay(Vm& vm, const Value& self, Args& args) {
  Goto(vm, self, Arg(args, 0), true);
  return Value();
}

Value GotoAndStop(Vm& vm, const Value& self, Args& args) {
  Goto(vm, self, Arg(args, 0), false);
  return Value();
}

// `frame` counts from 0 while scripts count from 1, so the next frame is frame + 2: on the first
// frame (0) this asks for 2. The clip is stopped there, as with gotoAndStop.
Value NextFrame(Vm& vm, const Value& self, Args&) {
  if (DisplayObject* clip = ClipOfValue(self); clip && clip->IsSprite()) {
    Goto(vm, self, Value(clip->children->frame + 2), false);
  }
  return Value();
}

// The stored frame, counted from 0, is already the script's number for the one before: on the
// third frame (2) this asks for 2. It stops the clip too.
Value PrevFrame(Vm& vm, const Value& self, Args&) {
  if (DisplayObject* clip = ClipOfValue(self); clip && clip->IsSprite()) {
    Goto(vm, self, Value(clip->children->frame), false);
  }
  return Value();
}

// Arguments are the new name, the depth and the init object. The depth is converted ahead of the
// checks, so a script's own conversion runs even when the call then comes to nothing. An unusable
// depth or a refused copy gives undefined.
Value DuplicateMovieClip(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  const double depth = vm.ToNumber(Arg(args, 1));
  if (clip == nullptr || !ValidScriptDepth(depth)) return Value();
  DisplayObject* made = vm.Stage().Duplicate(*clip, static_cast<int>(depth), vm.ToString(Arg(args, 0)));
  if (made == nullptr) return Value();
  return Value(static_cast<Object*>(InitialiseMade(vm, *made, Arg(args, 2))));
}

// Whether this clip may go is left to RemoveScriptClip; the script gets undefined either way.
Value RemoveMovieClip(Vm& vm, const Value& self, Args&) {
  if (DisplayObject* clip = ClipOfValue(self)) vm.RemoveScriptClip(*clip);
  return Value();
}

// Arguments are the exported name, the new clip's name, the depth and the init object, so the
// depth comes third here and second in the other methods that make objects.
Value AttachMovie(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  const double depth = vm.ToNumber(Arg(args, 2));
  if (clip == nullptr || !ValidScriptDepth(depth)) return Value();
  // The name is looked up for the movie this clip belongs to, not just the main one, so that a
  // clip inside a loaded movie is matched against that movie's exports. An id of 0 means the name
  // was not found.
  const std::uint16_t id = vm.Stage().Movie().Exported(vm.ToString(Arg(args, 0)), vm.MovieRootOf(*clip));
  if (id == 0) return Value();
  DisplayObject* made = vm.Stage().PlaceCharacter(*clip, id, static_cast<int>(depth), vm.ToString(Arg(args, 1)));
  if (made == nullptr) return Value();
  return Value(static_cast<Object*>(InitialiseMade(vm, *made, Arg(args, 3))));
}

// Unlike attachMovie and duplicateMovieClip this does not go through InitialiseMade: there is no
// init object to copy and no constructor is run.
Value CreateEmptyMovieClip(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  const double depth = vm.ToNumber(Arg(args, 1));
  if (clip == nullptr || !ValidScriptDepth(depth)) return Value();
  DisplayObject* made = vm.Stage().PlaceEmpty(*clip, static_cast<int>(depth), vm.ToString(Arg(args, 0)));
  return made ? Value(static_cast<Object*>(vm.ClipOf(*made))) : Value();
}

// Arguments are the name, depth, x, y, width and height. Position and size take separate routes: x
// and y become the field's matrix, while width and height become its bounds, measured from its own
// origin.
Value CreateTextField(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  const double depth = vm.ToNumber(Arg(args, 1));
  if (clip == nullptr || !ValidScriptDepth(depth)) return Value();
  // Whole pixels; what is not a number is 0, and a negative size reaches left or up.
  double box[4];
  for (std::size_t i = 0; i < 4; ++i) {
    // Arguments 2 to 5 fill box[0] to box[3]. The fraction is cut in pixels before the change to
    // twips, so 10.9 gives 200 and not 218. The clamp to a million pixels keeps the result at 20
    // million twips or less in size.
    const double number = vm.ToNumber(Arg(args, i + 2));
    box[i] = std::isfinite(number) ? std::trunc(std::clamp(number, -1e6, 1e6)) * 20 : 0;
  }
  // A new field: no border, black 12-point text in the serif device font.
  auto definition = std::make_shared<EditTextDefinition>();
  definition->bounds.Add({0, 0});
  definition->bounds.Add({box[2], box[3]});
  definition->fontClass = "Times New Roman";
  DisplayObject* made = vm.Stage().PlaceTextField(*clip, static_cast<int>(depth), vm.ToString(Arg(args, 0)),
                                                  std::move(definition), SwfMatrix::Translation(box[0], box[1]));
  if (made == nullptr) return Value();
  ClipObject* object = vm.ClipOf(*made);
  // Players before version 8 give nothing back.
  return vm.Version() >= 8 ? Value(static_cast<Object*>(object)) : Value();
}

// Stored depths are shifted by kScriptDepthOffset. Taking it off gives the number a script would
// pass to make an object there, the reverse of the sum in GetInstanceAtDepth.
Value GetDepth(Vm&, const Value& self, Args&) {
  DisplayObject* clip = ClipOfValue(self);
  return clip ? Value(clip->depth - kScriptDepthOffset) : Value();
}

Value GetInstanceAtDepth(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  // NaN fails ValidScriptDepth, so a call without a depth finds nothing, whatever number undefined
  // would convert to.
  const double depth = args.empty() ? std::nan("") : vm.ToNumber(args[0]);
  if (clip == nullptr || !clip->children || !ValidScriptDepth(depth)) return Value();
  const auto found = clip->children->objects.find(static_cast<int>(depth) + kScriptDepthOffset);
  if (found == clip->children->objects.end()) return Value();
  DisplayObject& object = *found->second;
  // Shapes and other objects without a script object of their own give their parent.
  if (!object.IsSprite() && !object.textField) return Value(static_cast<Object*>(vm.ClipOf(*clip)));
  return Value(static_cast<Object*>(vm.ClipOf(object)));
}

Value GetSWFVersion(Vm& vm, const Value&, Args&) { return Value(vm.Version()); }

// The search starts at -1, so the answer is 0 for a clip with no children or with children at
// negative script depths alone. With children at -16383 and 4 it is 5.
Value GetNextHighestDepth(Vm&, const Value& self, Args&) {
  DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr || !clip->children) return Value();
  int highest = -1;
  for (const auto& [depth, child] : clip->children->objects) highest = std::max(highest, depth - kScriptDepthOffset);
  return Value(highest + 1);
}

// Takes another clip or a depth. ClipOfValue is tried first, and a value that gives no clip is
// read as a number.
Value SwapDepths(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr) return Value();
  const Value other = Arg(args, 0);
  if (DisplayObject* with = ClipOfValue(other)) {
    // Depths order the children of one parent, so a clip with a different parent is ignored and
    // nothing moves. The stored depth is turned back into a script's depth, the form in which the
    // branch below passes it too.
    if (with->parent == clip->parent) vm.Stage().SwapDepth(*clip, with->depth - kScriptDepthOffset);
  } else {
    const double depth = vm.ToNumber(other);
    if (ValidScriptDepth(depth)) vm.Stage().SwapDepth(*clip, static_cast<int>(depth));
  }
  return Value();
}

// A clip is loaded whole: its sprite's tags, or a movie's whole file for the root of one.
Value GetBytesTotal(Vm&, const Value& self, Args&) {
  const DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr) return Value();
  return Value(clip->IsSprite() ? static_cast<double>(clip->children->timeline->bytes) : 0.0);
}

// opaqueBackground: a colour filling the clip's box behind it; undefined or null for none.
Value GetOpaqueBackground(Vm&, const Value& self, Args&) {
  const DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr || !clip->opaqueBackground) return Value();
  const SwfRgba& c = *clip->opaqueBackground;
  // Packed as 0xRRGGBB without the alpha: red 255, green 128 and blue 0 give 16744448.
  return Value(static_cast<double>((c.r << 16) | (c.g << 8) | c.b));
}

// The alpha is fixed at 255, and the bits above the lowest 24 are cut off by the byte casts, so
// 0x80FF8000 sets the same colour as 0xFF8000.
Value SetOpaqueBackground(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr) return Value();
  const Value colour = Arg(args, 0);
  if (colour.IsNullish()) {
    clip->opaqueBackground.reset();
  } else {
    const double number = vm.ToNumber(colour);
    // ToInt32 wraps numbers too large for 32 bits instead of failing, and the unsigned type makes
    // the shifts below plain bit moves.
    const auto rgb = static_cast<std::uint32_t>(ToInt32(number));
    clip->opaqueBackground = SwfRgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                     static_cast<std::uint8_t>(rgb), 255};
  }
  clip->scriptMoved = true;
  return Value();
}

// _lockroot: movies loaded into a clip keep their own _root.
Value GetLockRoot(Vm&, const Value& self, Args&) {
  const DisplayObject* clip = ClipOfValue(self);
  return clip ? Value(clip->lockRoot) : Value();
}

Value SetLockRoot(Vm& vm, const Value& self, Args& args) {
  if (DisplayObject* clip = ClipOfValue(self)) clip->lockRoot = vm.ToBoolean(Arg(args, 0));
  return Value();
}

// scrollRect: only this rectangle of the clip's content shows, moved to the clip's origin.
Value GetScrollRect(Vm& vm, const Value& self, Args&) {
  const DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr || !clip->scrollRect) return Value();
  const SwfBounds& r = *clip->scrollRect;
  // Each read builds a new Rectangle from the stored twips. Changing its members does not touch
  // the clip; a script has to assign the rectangle back.
  return vm.Construct(Value(vm.Builtin(BuiltinId::Rectangle)),
                      {Value(r.xMin / kTwipsPerPixel), Value(r.yMin / kTwipsPerPixel),
                       Value((r.xMax - r.xMin) / kTwipsPerPixel), Value((r.yMax - r.yMin) / kTwipsPerPixel)});
}

// Reads the members x, y, width and height by name, so an object need not be a Rectangle to serve.
// All four are read and checked before anything is stored.
Value SetScrollRect(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr) return Value();
  const Value rectangle = Arg(args, 0);
  if (rectangle.IsNullish()) {
    clip->scrollRect.reset();
    return Value();
  }
  double parts[4];
  const char* names[] = {"x", "y", "width", "height"};
  for (int i = 0; i < 4; ++i) {
    parts[i] = vm.ToNumber(vm.Get(rectangle, names[i]));
    // One bad member drops the whole assignment and the earlier rectangle stays, unlike null,
    // which removes it.
    if (!std::isfinite(parts[i])) return Value();
    parts[i] = std::clamp(parts[i], -1e7, 1e7);  // pixels; twips of it stay well within range
  }
  SwfBounds area;
  area.Add({parts[0] * kTwipsPerPixel, parts[1] * kTwipsPerPixel});
  // A negative width or height counts as 0, giving an area without extent at x, y instead of one
  // turned inside out. With x 10 and width 50, the area runs from 200 to 1200 twips.
  area.Add(
      {(parts[0] + std::max(parts[2], 0.0)) * kTwipsPerPixel, (parts[1] + std::max(parts[3], 0.0)) * kTwipsPerPixel});
  clip->scrollRect = area;
  return Value();
}

// setMask(clip): this clip shows only through the fills of `clip`, which is no longer drawn;
// setMask(null) undoes it. False when the mask names no clip.
Value SetMask(Vm& vm, const Value& self, Args& args) {
  // The pair is linked from both ends: scriptMask on the masked clip and masking on the mask. Both
  // must change together, and both are weak, so neither clip keeps the other alive.
  DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr || args.empty()) return Value();
  DisplayObject* mask = nullptr;
  if (!args[0].IsNullish()) {
    mask = ClipOfValue(args[0]);
    if (mask == nullptr) {
      // Anything else names the mask by its path from the clip's parent, "path:name" included.
      std::string path = vm.ToString(args[0]);
      std::replace(path.begin(), path.end(), ':', '.');
      // The search starts at the parent so that a plain name finds a sibling; a clip without a
      // parent searches from itself.
      mask = vm.ResolveTarget(clip->parent ? clip->parent : clip, path);
    }
    // Returned before either link is touched, so a failed call keeps the mask the clip had.
    if (mask == nullptr) return Value(false);
  }
  // The old mask is told first; otherwise it would still count as masking this clip after the clip
  // had let it go.
  if (const auto old = clip->scriptMask.lock()) old->masking.reset();
  clip->scriptMask.reset();
  if (mask != nullptr) {
    // A clip masks one clip at a time.
    if (const auto before = mask->masking.lock()) before->scriptMask.reset();
    clip->scriptMask = mask->weak_from_this();
    mask->masking = clip->weak_from_this();
  }
  return Value(true);
}

// No pointer to drag with.
Value Nothing(Vm&, const Value&, Args&) { return Value(); }

// loadVariables and getURL: a conversion opens nothing.
Value OpenNothing(Vm& vm, const Value&, Args& args) {
  vm.OpenNothing(vm.ToString(Arg(args, 0)));
  return Value();
}

// hitTest(x, y[, shapeFlag]) with a point of the root in pixels, or hitTest(target) for two clips'
// stage bounds overlapping.
Value HitTest(Vm& vm, const Value& self, Args& args) {
  // Returns false rather than undefined when there is no clip or no argument. The number of
  // arguments, not their type, picks the form: two or more mean a point.
  DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr || args.empty()) return Value(false);
  const SwfMatrix world = WorldMatrix(*clip);
  if (args.size() >= 2) {
    // The point is in the root's space, which a script may have moved.
    const SwfPoint point = vm.Stage().RootClip().matrix.Map({vm.ToNumber(args[0]) * 20, vm.ToNumber(args[1]) * 20});
    const double x = point.x;
    const double y = point.y;
    if (!std::isfinite(x) || !std::isfinite(y)) return Value(false);
    // With the flag the painted shapes decide; without it the bounding box does, its edges
    // included. Both work in stage twips through `world`, so a turned clip is tested by the
    // upright box around it.
    if (args.size() >= 3 && vm.ToBoolean(args[2])) return Value(PointOnShapes(vm.Stage(), *clip, world, {x, y}));
    const auto bounds = LocalBounds(vm.Stage(), *clip, world);
    if (!bounds || bounds->empty) return Value(false);
    return Value(x >= bounds->xMin && x <= bounds->xMax && y >= bounds->yMin && y <= bounds->yMax);
  }
  // A path names the other clip from this one ("../upper" is a sibling); an empty one names none.
  DisplayObject* other = ClipOfValue(args[0]);
  if (other == nullptr && args[0].IsString() && !args[0].string.empty()) {
    other = vm.ResolveTarget(clip, args[0].string);
  }
  // A script can still hold a clip that has left the stage, and such a clip hits nothing.
  if (other == nullptr || other->removed) return Value(false);
  const auto mine = LocalBounds(vm.Stage(), *clip, world);
  const auto theirs = LocalBounds(vm.Stage(), *other, WorldMatrix(*other));
  if (!mine || !theirs || mine->empty || theirs->empty) return Value(false);
  // Two boxes overlap when each starts no later than the other ends, on both axes. Touching
  // counts: 0 to 100 and 100 to 200 share the edge at 100 and hit.
  return Value(mine->xMin <= theirs->xMax && theirs->xMin <= mine->xMax && mine->yMin <= theirs->yMax &&
               theirs->yMin <= mine->yMax);
}

// getBounds([target]): the clip's bounds in the target's space (its own without one), in pixels.
Value GetBounds(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr) return Value();
  SwfMatrix at;
  if (!args.empty()) {
    DisplayObject* target = ClipOfValue(args[0]);
    if (target == nullptr && args[0].IsString()) target = vm.ResolveTarget(clip, args[0].string);
    if (target == nullptr) return Value();
    const SwfMatrix to = WorldMatrix(*target);
    const double determinant = to.a * to.d - to.b * to.c;
    // A target flattened to no width or height has no inverse, so its space cannot be measured in
    // and the result is undefined.
    if (determinant == 0) return Value();
    const SwfMatrix inverse{to.d / determinant,
                            -to.b / determinant,
                            -to.c / determinant,
                            to.a / determinant,
                            (to.c * to.ty - to.d * to.tx) / determinant,
                            (to.b * to.tx - to.a * to.ty) / determinant};
    // The clip's matrix applies first, to the stage, then the inverse leads into the target's
    // space. For a target scaled by 2 at tx 200, the determinant is 4, the inverse scale 0.5 and
    // its tx -100: stage x 300 becomes 50.
    at = inverse * WorldMatrix(*clip);
  }
  const auto bounds = LocalBounds(vm.Stage(), *clip, at);
  // What shows nothing has the player's empty rectangle.
  constexpr double kEmpty = 0x7FFFFFF / 20.0;
  const bool empty = !bounds || bounds->empty;
  Object* result = vm.MakeObject();
  // Whole twips, as the player keeps them.
  auto pixels = [&](double twips) { return Value(empty ? kEmpty : std::round(twips) / 20); };
  vm.SetMember(result, "xMin", pixels(empty ? 0 : bounds->xMin));
  vm.SetMember(result, "xMax", pixels(empty ? 0 : bounds->xMax));
  vm.SetMember(result, "yMin", pixels(empty ? 0 : bounds->yMin));
  vm.SetMember(result, "yMax", pixels(empty ? 0 : bounds->yMax));
  return Value(result);
}

// Changes the point object in place and returns undefined. Both members are read before either is
// written, since each result depends on both when the clip is turned. In a clip scaled by 2 and
// placed at 10 pixels, x 5 goes 100, 400 twips, then 20.
Value LocalToGlobal(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  const Value point = Arg(args, 0);
  if (clip == nullptr || !point.IsObject()) return Value();
  const SwfMatrix world = WorldMatrix(*clip);
  const SwfPoint mapped =
      world.Map({vm.ToNumber(vm.GetMember(point.object, "x")) * 20, vm.ToNumber(vm.GetMember(point.object, "y")) * 20});
  vm.SetMember(point.object, "x", Value(mapped.x / 20));
  vm.SetMember(point.object, "y", Value(mapped.y / 20));
  return Value();
}

// Undoes LocalToGlobal on the point object itself. A clip with no inverse leaves the point
// unchanged.
Value GlobalToLocal(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  const Value point = Arg(args, 0);
  if (clip == nullptr || !point.IsObject()) return Value();
  const SwfMatrix m = WorldMatrix(*clip);
  const double determinant = m.a * m.d - m.b * m.c;
  if (determinant == 0) return Value();
  // The offset comes off first, then the inverse of the other four terms is applied. In the same
  // clip, x 20 is 400 twips, less 200 is 200, and 2 * 200 / 4 gives 100, which is 5 pixels.
  const double x = vm.ToNumber(vm.GetMember(point.object, "x")) * 20 - m.tx;
  const double y = vm.ToNumber(vm.GetMember(point.object, "y")) * 20 - m.ty;
  vm.SetMember(point.object, "x", Value((m.d * x - m.c * y) / determinant / 20));
  vm.SetMember(point.object, "y", Value((-m.b * x + m.a * y) / determinant / 20));
  return Value();
}

}  // namespace

// Has to run before InstallMovieClipDrawing and InstallMovieClipLoader: those add their methods to
// the prototype that is kept here as ClipPrototype.
void InstallMovieClip(Vm& vm) {
  // getBytesLoaded and getBytesTotal share one function below, so a script waiting for the two to
  // be equal goes on at once.
  const BuiltinClass clip = DefineClass(vm, {.name = "MovieClip", .keepPrototype = BuiltinId::ClipPrototype});
  DefineMembers(vm, clip.prototype,
                {Method("play", Play),
                 Method("stop", Stop),
                 Method("gotoAndPlay", GotoAndPlay),
                 Method("gotoAndStop", GotoAndStop),
                 Method("nextFrame", NextFrame),
                 Method("prevFrame", PrevFrame),
                 Method("duplicateMovieClip", DuplicateMovieClip),
                 Method("removeMovieClip", RemoveMovieClip),
                 Method("attachMovie", AttachMovie),
                 Method("createEmptyMovieClip", CreateEmptyMovieClip),
                 Method("createTextField", CreateTextField),
                 Method("getDepth", GetDepth),
                 Method("getInstanceAtDepth", GetInstanceAtDepth),
                 Method("getSWFVersion", GetSWFVersion),
                 Method("getNextHighestDepth", GetNextHighestDepth),
                 Method("swapDepths", SwapDepths),
                 Method("getBytesLoaded", GetBytesTotal),
                 Method("getBytesTotal", GetBytesTotal),
                 Accessor("opaqueBackground", GetOpaqueBackground, SetOpaqueBackground),
                 Accessor("_lockroot", GetLockRoot, SetLockRoot),
                 Accessor("blendMode", GetBlendMode, SetBlendMode),
                 Accessor("scrollRect", GetScrollRect, SetScrollRect),
                 Method("setMask", SetMask),
                 Method("startDrag", Nothing),
                 Method("stopDrag", Nothing),
                 Method("loadVariables", OpenNothing),
                 Method("getURL", OpenNothing),
                 Method("hitTest", HitTest),
                 Method("getBounds", GetBounds),
                 Method("localToGlobal", LocalToGlobal),
                 Method("globalToLocal", GlobalToLocal)});
}

}  // namespace vela::avm1
