// The display properties of clips (_x, _alpha, _rotation ...), read and written by name or by
// the index GetProperty and SetProperty use.

#include <cmath>

#include "flash/avm1/clip_properties.h"
#include "flash/avm1/vm.h"
#include "flash/movie/display_geometry.h"

namespace vela::avm1 {

int ClipPropertyIndex(const std::string& name) {
  // In the order of their indices.
  static const char* const kNames[] = {
      "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
      "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
      "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
      "_ymouse"};
  for (int i = 0; i < 22; ++i) {
    const char* candidate = kNames[i];
    if (name.size() != std::char_traits<char>::length(candidate)) continue;
    bool same = true;
    for (std::size_t j = 0; j < name.size() && same; ++j) {
      same = std::tolower(static_cast<unsigned char>(name[j])) == candidate[j];
    }
    if (same) return i;
  }
  return -1;
}

namespace {

double Scale(double x, double y) { return std::sqrt(x * x + y * y) * 100; }

double Rotation(const SwfMatrix& m) { return std::atan2(m.b, m.a) * 180 / M_PI; }

double YScale(const SwfMatrix& m) {
  const double scale = Scale(m.c, m.d);
  return (m.a * m.d - m.b * m.c) < 0 ? -scale : scale;
}

// The clip's scales and rotation: as a script set them while the matrix is still the one they
// made, else read from the matrix.
DisplayObject::ScriptScales ScalesOf(const DisplayObject& clip) {
  const SwfMatrix& m = clip.matrix;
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
  return std::trunc((x ? scales.xscale * box.xMin : scales.yscale * box.yMin) / 100);
}

Value Vm::GetClipProperty(DisplayObject& clip, int index) {
  const SwfMatrix& m = clip.matrix;
  const bool sprite = clip.IsSprite();
  const auto property = static_cast<ClipProperty>(index);
  if (clip.textField) SettleField(clip);
  switch (property) {
    case ClipProperty::X:
      return Value((m.tx + FieldOffset(clip, true)) / kTwipsPerPixel);
    case ClipProperty::Y:
      return Value((m.ty + FieldOffset(clip, false)) / kTwipsPerPixel);
    case ClipProperty::XScale:
      return Value(ScalesOf(clip).xscale);
    case ClipProperty::YScale:
      return Value(ScalesOf(clip).yscale);
    case ClipProperty::CurrentFrame:
      return Value(sprite ? clip.children->frame + 1 : 1);
    case ClipProperty::TotalFrames:
    case ClipProperty::FramesLoaded:
      return Value(sprite ? clip.children->timeline->FrameCount() : 1);
    case ClipProperty::Alpha:
      return Value(clip.colourTransform.mult[3] * 100);
    case ClipProperty::Visible:
      return Value(clip.visible);
    case ClipProperty::Width:
    case ClipProperty::Height: {
      const auto bounds = LocalBounds(stage_, clip, m);
      if (!bounds || bounds->empty) return Value(0);
      return Value((property == ClipProperty::Width ? bounds->xMax - bounds->xMin : bounds->yMax - bounds->yMin) /
                   kTwipsPerPixel);
    }
    case ClipProperty::Rotation:
      return Value(ScalesOf(clip).rotation);
    case ClipProperty::Target: {
      std::string path;
      const DisplayObject* top = &clip;
      for (; top->parent != nullptr; top = top->parent) path.insert(0, top->name).insert(0, 1, '/');
      // Levels above the root name themselves first.
      const int level = stage_.LevelOf(*top).value_or(0);
      if (level > 0) return Value("_level" + std::to_string(level) + path);
      return Value(path.empty() ? "/" : path);
    }
    case ClipProperty::Name:
      return Value(clip.name);
    case ClipProperty::DropTarget:
    case ClipProperty::Url:
      return Value("");
    case ClipProperty::HighQuality:
      return Value(1);
    case ClipProperty::FocusRect:
      return Value(true);
    case ClipProperty::SoundBufTime:
      return Value(5);
    case ClipProperty::Quality:
      return Value("HIGH");
    default:
      return Value(0);
  }
}

void Vm::SetClipProperty(DisplayObject& clip, int index, const Value& value) {
  const double number = ToNumber(value);
  SwfMatrix& m = clip.matrix;
  const DisplayObject::ScriptScales scales = ScalesOf(clip);
  auto finite = [&] { return std::isfinite(number); };
  const auto property = static_cast<ClipProperty>(index);
  if (clip.textField) SettleField(clip);
  switch (property) {
    case ClipProperty::X:
      if (finite()) m.tx = std::trunc(number * kTwipsPerPixel) - FieldOffset(clip, true);
      clip.scriptMoved = true;
      break;
    case ClipProperty::Y:
      if (finite()) m.ty = std::trunc(number * kTwipsPerPixel) - FieldOffset(clip, false);
      clip.scriptMoved = true;
      break;
    case ClipProperty::XScale:
      if (finite()) SetTransform(clip, number, scales.yscale, scales.rotation);
      clip.scriptMoved = true;
      break;
    case ClipProperty::YScale:
      if (finite()) SetTransform(clip, scales.xscale, number, scales.rotation);
      clip.scriptMoved = true;
      break;
    case ClipProperty::Alpha:
      if (finite()) clip.colourTransform.mult[3] = number / 100;
      clip.scriptMoved = true;
      break;
    case ClipProperty::Visible:
      clip.visible = ToBoolean(value);
      clip.scriptMoved = true;
      break;
    case ClipProperty::Width:
    case ClipProperty::Height: {
      if (clip.textField) {
        // A field's box changes size, not its scale.
        if (!finite()) break;
        const double twips = std::trunc(number * kTwipsPerPixel);
        clip.textField->SetBoxSize(property == ClipProperty::Width ? std::optional<double>(twips) : std::nullopt,
                                   property == ClipProperty::Height ? std::optional<double>(twips) : std::nullopt);
        clip.scriptMoved = true;
        break;
      }
      const auto bounds = LocalBounds(stage_, clip, SwfMatrix());
      if (!finite() || !bounds || bounds->empty) break;
      const double size =
          (property == ClipProperty::Width ? bounds->xMax - bounds->xMin : bounds->yMax - bounds->yMin) /
          kTwipsPerPixel;
      if (size <= 0) break;
      if (property == ClipProperty::Width) {
        SetTransform(clip, number / size * 100, scales.yscale, scales.rotation);
      } else {
        SetTransform(clip, scales.xscale, number / size * 100, scales.rotation);
      }
      clip.scriptMoved = true;
      break;
    }
    case ClipProperty::Rotation:
      if (finite()) {
        double degrees = std::fmod(number, 360);
        if (degrees > 180) degrees -= 360;
        if (degrees < -180) degrees += 360;
        SetTransform(clip, scales.xscale, scales.yscale, degrees);
      }
      clip.scriptMoved = true;
      break;
    case ClipProperty::Name:
      clip.name = ToString(value);
      break;
    default:
      break;
  }
}

}  // namespace vela::avm1
