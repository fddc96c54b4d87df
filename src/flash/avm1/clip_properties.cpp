// The display properties of clips (_x, _alpha, _rotation ...), read and written by name or by
// the index GetProperty and SetProperty use.

#include <algorithm>
#include <cmath>

#include "flash/avm1/clip_properties.h"
#include "flash/avm1/vm.h"
#include "flash/movie/display_geometry.h"

namespace vela::avm1 {

// Maps display property names to indices, and lets scripts read and write a clip's matrix, colour,
// frame counts and stage-wide settings by those indices. Positions are held in twips and shown in
// pixels. Scales and rotation pass through ScalesOf and SetTransform, which keep the script's own
// numbers beside the matrix made from them. The setter converts a value before it uses it, and a
// conversion can run script code. Changes to place, scale, rotation, alpha, visibility or size
// also set scriptMoved on the clip.
int ClipPropertyIndex(const std::string& name) {
  // In the order of their indices.
  static const char* const kNames[] = {
      "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
      "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
      "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
      "_ymouse"};
  // The position in kNames is the result, so the list must stay in step with ClipProperty:
  // "_ALPHA" matches entry 6, which is ClipProperty::Alpha.
  for (int i = 0; i < 22; ++i) {
    const char* candidate = kNames[i];
    // Equal lengths keep candidate[j] inside the literal below, and stop a mere prefix such as
    // "_x" from matching "_xscale".
    if (name.size() != std::char_traits<char>::length(candidate)) continue;
    bool same = true;
    for (std::size_t j = 0; j < name.size() && same; ++j) {
      // Only the given name is lowered, so the entries of kNames must be in lower case themselves.
      same = std::tolower(static_cast<unsigned char>(name[j])) == candidate[j];
    }
    if (same) return i;
  }
  return -1;
}

namespace {

// The length of one transformed axis, as a percentage: (0.6, 0.8) has length 1 and gives 100.
double Scale(double x, double y) { return std::sqrt(x * x + y * y) * 100; }

double Rotation(const SwfMatrix& m) { return std::atan2(m.b, m.a) * 180 / M_PI; }

// A matrix does not tell which axis was mirrored, so a negative determinant is always put on y.
// With a = -1 and d = 1 the clip reads as xscale 100, yscale -100 and rotation 180.
double YScale(const SwfMatrix& m) {
  const double scale = Scale(m.c, m.d);
  return (m.a * m.d - m.b * m.c) < 0 ? -scale : scale;
}

// The clip's scales and rotation: as a script set them while the matrix is still the one they
// made, else read from the matrix.
DisplayObject::ScriptScales ScalesOf(const DisplayObject& clip) {
  const SwfMatrix& m = clip.matrix;
  // The comparison is exact, so any other change to a, b, c or d drops the kept values without
  // further notice. They matter where the matrix has lost them: at xscale 0 both a and b are 0,
  // and a rotation of 45 would read back as 0.
  if (const auto& kept = clip.scriptScales;
      kept && kept->a == m.a && kept->b == m.b && kept->c == m.c && kept->d == m.d) {
    return *kept;
  }
  DisplayObject::ScriptScales read;
  read.xscale = Scale(m.a, m.b);
  read.yscale = YScale(m);
  read.rotation = Rotation(m);
  return read;
}

// Builds the four matrix terms from percentages and degrees and leaves tx and ty alone. Scales of
// 200 and 100 at 90 degrees give about a = 0, b = 2, c = -1, d = 0. The record must be stored
// after the matrix, since it holds the very terms ScalesOf compares.
void SetTransform(DisplayObject& clip, double xscale, double yscale, double rotationDegrees) {
  const double angle = rotationDegrees * M_PI / 180;
  const double sx = xscale / 100;
  const double sy = yscale / 100;
  clip.matrix.a = sx * std::cos(angle);
  clip.matrix.b = sx * std::sin(angle);
  clip.matrix.c = -sy * std::sin(angle);
  clip.matrix.d = sy * std::cos(angle);
  clip.scriptScales = DisplayObject::ScriptScales{clip.matrix.a, clip.matrix.b, clip.matrix.c,  clip.matrix.d,
                                                  xscale,        yscale,        rotationDegrees};
}

}  // namespace

// A text field's place is where its box starts, its scale applied.
double FieldOffset(const DisplayObject& clip, bool x) {
  if (!clip.textField) return 0;
  const SwfBounds& box = clip.textField->Bounds();
  const DisplayObject::ScriptScales scales = ScalesOf(clip);
  // The scale is a percentage, hence the division by 100. A box starting at -40 twips under an
  // xscale of 150 gives -60; fractions are cut toward zero.
  return std::trunc((x ? scales.xscale * box.xMin : scales.yscale * box.yMin) / 100);
}

Value Vm::GetClipProperty(DisplayObject& clip, int index) {
  const SwfMatrix& m = clip.matrix;
  const bool sprite = clip.IsSprite();
  const auto property = static_cast<ClipProperty>(index);
  // Fields are settled before anything is read. As m is a reference, a change this makes to the
  // matrix shows in the cases below.
  if (clip.textField) SettleField(clip);
  switch (property) {
    case ClipProperty::X:
      // For a field with tx 260 and offset -60 this is 200 twips, or 10 pixels. The setter
      // subtracts the same offset, so the two must change together.
      return Value((m.tx + FieldOffset(clip, true)) / kTwipsPerPixel);
    case ClipProperty::Y:
      return Value((m.ty + FieldOffset(clip, false)) / kTwipsPerPixel);
    case ClipProperty::XScale:
      return Value(ScalesOf(clip).xscale);
    case ClipProperty::YScale:
      return Value(ScalesOf(clip).yscale);
    // Frames are the sprites' alone.
    case ClipProperty::CurrentFrame:
      // Frames are stored from 0 and scripts count them from 1.
      return sprite ? Value(clip.children->frame + 1) : Value();
    case ClipProperty::TotalFrames:
    case ClipProperty::FramesLoaded:
      // Both properties give the timeline's full frame count, so a script waiting for them to be
      // equal goes on at once.
      return sprite ? Value(clip.children->timeline->FrameCount()) : Value();
    case ClipProperty::Alpha:
      return Value(clip.colourTransform.mult[3] * 100);
    case ClipProperty::Visible:
      return Value(clip.visible);
    case ClipProperty::Width:
    case ClipProperty::Height: {
      // Measured through the clip's own matrix, so its scale and rotation count. Missing or empty
      // bounds give 0.
      const auto bounds = LocalBounds(stage_, clip, m);
      if (!bounds || bounds->empty) return Value(0);
      return Value((property == ClipProperty::Width ? bounds->xMax - bounds->xMin : bounds->yMax - bounds->yMin) /
                   kTwipsPerPixel);
    }
    case ClipProperty::Rotation:
      return Value(ScalesOf(clip).rotation);
    case ClipProperty::Target:
      return Value(SlashPath(clip));
    case ClipProperty::Name:
      return Value(clip.name);
    case ClipProperty::DropTarget:
      // Nothing is ever dragged.
      return version_ < 6 ? Value() : Value("");
    case ClipProperty::Url:
      return Value("");
    case ClipProperty::HighQuality:
      // MEDIUM has no number of its own here and reads as 0, just as LOW does.
      return Value(quality_ == "BEST" ? 2 : quality_ == "HIGH" ? 1 : 0);
    case ClipProperty::FocusRect: {
      // Up to version 5 and on levels it is the stage's; from 6 each clip's own, null when unset.
      if (version_ <= 5 || clip.parent == nullptr) {
        return version_ <= 5 ? Value(stageFocusRect_ ? 1 : 0) : Value(stageFocusRect_);
      }
      // What is neither a sprite nor a text field has no setting to show and gives undefined,
      // which scripts can tell from the null of an unset one.
      if (!clip.children && !clip.textField) return Value();
      const std::optional<bool> own = ClipOf(clip)->focusRect;
      return own ? Value(*own) : Value::Null();
    }
    case ClipProperty::SoundBufTime:
      return Value(soundBufferTime_);
    case ClipProperty::Quality:
      return Value(quality_);
    case ClipProperty::XMouse:
    case ClipProperty::YMouse: {
      // The pointer rests at the stage's origin.
      const SwfMatrix world = WorldMatrix(clip);
      const double determinant = world.a * world.d - world.b * world.c;
      // A clip scaled to nothing has no inverse matrix; this avoids dividing by 0.
      if (determinant == 0) return Value(0);
      // This is the inverse matrix applied to the point (0, 0). With a = d = 2, b = c = 0 and tx =
      // 100, x is -200 / 4 = -50 twips, which reads as -2.5 pixels.
      const double local = property == ClipProperty::XMouse ? (world.c * world.ty - world.d * world.tx) / determinant
                                                            : (world.b * world.tx - world.a * world.ty) / determinant;
      return Value(std::round(local) / kTwipsPerPixel);
    }
  }
  return Value();
}

// Runs the conversion a write would need and drops the result, so only its effects remain, such as
// a script's valueOf or toString being called. The cases are ClipProperty indices written as
// numbers and must follow that enum.
void Vm::CoercePropertyValue(int index, const Value& value) {
  switch (index) {
    // This group includes 4, 5 and 12, the frame properties, which SetClipProperty does not store
    // but whose values are still converted.
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
      if (!value.IsNullish()) ToNumber(value);
      break;
    case 16:
    case 18:
    case 20:
    case 21:
      ToNumber(value);
      break;
    case 13:
    case 19:
      ToString(value);
      break;
    // Indices 11, 14, 15 and 17 end here and run no script code.
    default:
      break;
  }
}

void Vm::SetClipProperty(DisplayObject& clip, int index, const Value& value) {
  SwfMatrix& m = clip.matrix;
  const auto property = static_cast<ClipProperty>(index);
  if (clip.textField) SettleField(clip);
  // Undefined, null and what is not a number leave the numeric properties as they are.
  auto number = [&]() -> std::optional<double> {
    if (value.IsNullish()) return std::nullopt;
    // Converting an object can call its valueOf, so each case calls number() once and keeps the
    // answer.
    const double n = ToNumber(value);
    if (std::isnan(n)) return std::nullopt;
    return n;
  };
  switch (property) {
    case ClipProperty::X:
    case ClipProperty::Y:
      if (const auto n = number()) {
        // An infinite position is the farthest to the left or top that twips reach.
        const double twips =
            std::isinf(*n) ? INT32_MIN : std::trunc(std::clamp(*n * kTwipsPerPixel, -2147483648.0, 2147483647.0));
        // Taking the field's offset away makes the position read back as it was written: 10 pixels
        // with an offset of -60 stores 200 + 60 = 260.
        const bool x = property == ClipProperty::X;
        (x ? m.tx : m.ty) = twips - FieldOffset(clip, x);
        clip.scriptMoved = true;
      }
      break;
    case ClipProperty::XScale:
    case ClipProperty::YScale:
      if (const auto n = number()) {
        // Read after number(), because a valueOf may itself have changed this clip. The two values
        // not being set are carried over from here.
        const DisplayObject::ScriptScales scales = ScalesOf(clip);
        if (property == ClipProperty::XScale) {
          SetTransform(clip, *n, scales.yscale, scales.rotation);
        } else {
          SetTransform(clip, scales.xscale, *n, scales.rotation);
        }
        clip.scriptMoved = true;
      }
      break;
    case ClipProperty::Alpha:
      if (const auto n = number()) {
        // Stored as a multiplier and not clamped: 50 becomes 0.5 and 150 becomes 1.5.
        clip.colourTransform.mult[3] = std::isinf(*n) ? 0 : *n / 100;
        clip.scriptMoved = true;
      }
      break;
    case ClipProperty::Visible:
      // A property of Flash 4: it takes numbers, so "false" (NaN) changes nothing.
      if (const auto n = number()) {
        clip.visible = *n != 0;
        clip.scriptMoved = true;
      }
      break;
    case ClipProperty::Width:
    case ClipProperty::Height: {
      const auto n = number();
      if (clip.textField) {
        // A field's box changes size, not its scale.
        if (!n || !std::isfinite(*n)) break;
        const double twips = std::trunc(*n * kTwipsPerPixel);
        // Only the side being set is passed; the other is nullopt.
        clip.textField->SetBoxSize(property == ClipProperty::Width ? std::optional<double>(twips) : std::nullopt,
                                   property == ClipProperty::Height ? std::optional<double>(twips) : std::nullopt);
        clip.scriptMoved = true;
        break;
      }
      // Measured through an identity matrix, so the clip's present scale stays out of it. A clip
      // 50 pixels wide by itself and set to 100 gets an xscale of 100 / 50 * 100 = 200, whatever
      // it had before.
      const auto bounds = LocalBounds(stage_, clip, SwfMatrix());
      if (!n || !std::isfinite(*n) || !bounds || bounds->empty) break;
      const double size =
          (property == ClipProperty::Width ? bounds->xMax - bounds->xMin : bounds->yMax - bounds->yMin) /
          kTwipsPerPixel;
      // A flat shape, such as a vertical line without width, cannot be stretched to a size, and
      // the division below would fail.
      if (size <= 0) break;
      const DisplayObject::ScriptScales scales = ScalesOf(clip);
      if (property == ClipProperty::Width) {
        SetTransform(clip, *n / size * 100, scales.yscale, scales.rotation);
      } else {
        SetTransform(clip, scales.xscale, *n / size * 100, scales.rotation);
      }
      clip.scriptMoved = true;
      break;
    }
    case ClipProperty::Rotation:
      if (const auto n = number()) {
        // fmod keeps the sign, so one step either way brings the angle into -180 to 180: 270
        // becomes -90, -270 becomes 90, and 540 becomes 180.
        double degrees = std::fmod(*n, 360);
        if (degrees < -180) {
          degrees += 360;
        } else if (degrees > 180) {
          degrees -= 360;
        }
        const DisplayObject::ScriptScales scales = ScalesOf(clip);
        SetTransform(clip, scales.xscale, scales.yscale, degrees);
        clip.scriptMoved = true;
      }
      break;
    case ClipProperty::Name:
      // NaN names a clip "0" from version 7 on.
      clip.name = value.IsNumber() && std::isnan(value.number) && version_ >= 7 ? "0" : ToString(value);
      break;
    case ClipProperty::HighQuality:
      if (!value.IsNullish()) {
        const double n = ToNumber(value);
        // Numbers above 1.5 mean BEST and exactly 0 means LOW; all others, negative ones included,
        // mean HIGH.
        if (!std::isnan(n)) quality_ = n > 1.5 ? "BEST" : n == 0 ? "LOW" : "HIGH";
      }
      break;
    case ClipProperty::FocusRect:
      if (version_ <= 5 || clip.parent == nullptr) {
        if (value.IsNullish()) break;
        // An object counts as 0 and turns the setting off without its valueOf being called.
        const double n = value.IsObject() ? 0 : ToNumber(value);
        if (!std::isnan(n)) stageFocusRect_ = n != 0;
      } else if (clip.children || clip.textField) {
        // Null or undefined clears the clip's own setting, while for the stage's setting above
        // they change nothing.
        ClipOf(clip)->focusRect = value.IsNullish() ? std::nullopt : std::optional<bool>(ToBoolean(value));
      }
      break;
    case ClipProperty::SoundBufTime:
      if (!value.IsNullish()) {
        const double n = ToNumber(value);
        // Infinities go to the ends of the int range; finite numbers pass through ToInt32.
        if (!std::isnan(n)) soundBufferTime_ = std::isfinite(n) ? ToInt32(n) : (n > 0 ? INT32_MAX : INT32_MIN);
      }
      break;
    case ClipProperty::Quality: {
      std::string name = ToString(value);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // Unknown names are ignored. The upper-case form is what gets stored, and the HighQuality
      // getter compares against it.
      if (name == "LOW" || name == "MEDIUM" || name == "HIGH" || name == "BEST") quality_ = name;
      break;
    }
    default:
      break;
  }
}

// Builds the path from the clip upward, putting each name and then its slash in front: "/b", then
// "/a/b". The topmost clip's name is left out, so the root is "/" and a clip on level 2 is
// "_level2/a/b". A top clip that is on no level is treated as being on level 0.
std::string Vm::SlashPath(const DisplayObject& clip) const {
  std::string path;
  const DisplayObject* top = &clip;
  for (; top->parent != nullptr; top = top->parent) path.insert(0, top->name).insert(0, 1, '/');
  // Levels above the root name themselves first.
  const int level = stage_.LevelOf(*top).value_or(0);
  if (level > 0) return "_level" + std::to_string(level) + path;
  return path.empty() ? "/" : path;
}

void Vm::RemoveScriptClip(DisplayObject& clip) {
  // The depths of scripts, short of the last few the player keeps.
  constexpr int kMaxRemoveDepth = 2130706416;
  // Clips below the script depths, clips already removed and clips without a sprite as parent are
  // passed over silently.
  if (clip.depth >= kScriptDepthOffset && clip.depth < kMaxRemoveDepth && !clip.removed && clip.parent &&
      clip.parent->IsSprite()) {
    stage_.Remove(clip);
  }
}

}  // namespace vela::avm1
