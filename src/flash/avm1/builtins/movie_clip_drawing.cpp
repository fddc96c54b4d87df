// MovieClip's drawing methods: beginFill, beginGradientFill, lineStyle, lineGradientStyle,
// moveTo, lineTo, curveTo, endFill and clear, drawn into the clip's ClipDrawing.

#include <algorithm>
#include <cmath>

#include "flash/avm1/builtins/bitmap_data.h"

namespace vela::avm1 {

namespace {

// More gradient stops than this are no gradient; a script's "length" may be anything.
constexpr double kMostStops = 256;

ClipDrawing* DrawingOf(const Value& self) {
  DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr || !clip->children) return nullptr;
  if (!clip->drawing) clip->drawing = std::make_unique<ClipDrawing>();
  return clip->drawing.get();
}

// Pixels to twips as players store them: cut towards zero, within what 32 bits hold.
double Twips(double pixels) {
  if (std::isnan(pixels)) return 0;
  return std::trunc(std::clamp(pixels * kTwipsPerPixel, -2147483648.0, 2147483647.0));
}

SwfPoint PointOf(Vm& vm, const Value& x, const Value& y) { return {Twips(vm.ToNumber(x)), Twips(vm.ToNumber(y))}; }

// An RGB number and an alpha from 0 to 100, as a colour.
SwfRgba Colour(Vm& vm, const Value& rgb, const Value* alpha) {
  const auto bits = static_cast<std::uint32_t>(ToInt32(vm.ToNumber(rgb)));
  double opacity = alpha != nullptr ? vm.ToNumber(*alpha) : 100;
  opacity = std::isnan(opacity) ? 0 : std::clamp(opacity, 0.0, 100.0);
  return {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits),
          static_cast<std::uint8_t>(opacity / 100 * 255)};
}

// The gradient square's place in the clip: {matrixType: "box", x, y, w, h, r} in pixels and
// radians, a 3x3 matrix {a, b, d, e, g, h} that maps the unit square centred on the origin, or
// a Matrix {a, b, c, d, tx, ty} that maps the gradient square in pixels.
SwfMatrix GradientMatrix(Vm& vm, Object* object) {
  auto number = [&](const char* name) { return vm.ToNumber(vm.GetMember(object, name)); };
  constexpr double kSquare = 32768 / kTwipsPerPixel;  // the gradient square's side, in pixels
  if (vm.ToString(vm.GetMember(object, "matrixType")) == "box") {
    const double w = number("w");
    const double h = number("h");
    const double r = number("r");
    return {w / kSquare * std::cos(r),
            w / kSquare * std::sin(r),
            -h / kSquare * std::sin(r),
            h / kSquare * std::cos(r),
            (number("x") + w / 2) * kTwipsPerPixel,
            (number("y") + h / 2) * kTwipsPerPixel};
  }
  if (!vm.GetMember(object, "tx").IsUndefined() || vm.GetMember(object, "g").IsUndefined()) {
    return {number("a"),
            number("b"),
            number("c"),
            number("d"),
            number("tx") * kTwipsPerPixel,
            number("ty") * kTwipsPerPixel};
  }
  const double unit = kTwipsPerPixel / 32768;
  return {number("a") * unit, number("b") * unit,           number("d") * unit,
          number("e") * unit, number("g") * kTwipsPerPixel, number("h") * kTwipsPerPixel};
}

// beginGradientFill's and lineGradientStyle's arguments as a fill; none when they make none.
std::optional<FillStyle> GradientFill(Vm& vm, std::vector<Value>& args) {
  const std::string type = vm.ToString(Arg(args, 0));
  FillStyle fill;
  if (type == "linear") {
    fill.kind = FillKind::LinearGradient;
  } else if (type == "radial") {
    fill.kind = FillKind::RadialGradient;
  } else {
    return std::nullopt;
  }
  Object* colours = vm.ToObject(Arg(args, 1));
  Object* alphas = vm.ToObject(Arg(args, 2));
  Object* ratios = vm.ToObject(Arg(args, 3));
  Object* matrix = vm.ToObject(Arg(args, 4));
  if (colours == nullptr || alphas == nullptr || ratios == nullptr || matrix == nullptr) return std::nullopt;
  auto length = [&](Object* array) { return vm.ToNumber(vm.GetMember(array, "length")); };
  const double count = length(colours);
  if (!(count >= 0) || count > kMostStops || length(alphas) != count || length(ratios) != count) {
    return std::nullopt;
  }
  Gradient& gradient = fill.gradient;
  for (int i = 0; i < static_cast<int>(count); ++i) {
    const std::string index = std::to_string(i);
    const Value alpha = vm.GetMember(alphas, index);
    // A ratio that is no number counts as 0.
    double ratio = vm.ToNumber(vm.GetMember(ratios, index));
    if (std::isnan(ratio)) ratio = 0;
    if (!(ratio > -1 && ratio < 256)) return std::nullopt;
    gradient.stops.push_back({static_cast<double>(static_cast<std::uint8_t>(ratio)) / 255,
                              Colour(vm, vm.GetMember(colours, index), &alpha)});
  }
  gradient.matrix = GradientMatrix(vm, matrix);
  if (!gradient.matrix.IsUsable()) gradient.matrix = SwfMatrix::Scale(0, 0);
  const std::string spread = args.size() > 5 ? vm.ToString(args[5]) : "";
  gradient.spread = spread == "reflect"  ? GradientSpread::Reflect
                    : spread == "repeat" ? GradientSpread::Repeat
                                         : GradientSpread::Pad;
  gradient.linearRgb = args.size() > 6 && vm.ToString(args[6]) == "linearRGB";
  const double focal = args.size() > 7 ? vm.ToNumber(args[7]) : 0;
  if (fill.kind == FillKind::RadialGradient && focal != 0 && std::isfinite(focal)) {
    fill.kind = FillKind::FocalGradient;
    // Kept in 8.8 fixed point, as the movie's own focal points are.
    gradient.focalPoint = std::trunc(std::clamp(focal, -1.0, 1.0) * 256) / 256;
  }
  gradient.ramp = std::make_shared<const std::array<SwfRgba, 256>>(GradientRamp(gradient));
  return fill;
}

Value BeginFill(Vm& vm, const Value& self, Args& args) {
  if (ClipDrawing* drawing = DrawingOf(self)) {
    std::optional<FillStyle> fill;
    if (!args.empty()) {
      fill = FillStyle();
      fill->colour = Colour(vm, args[0], args.size() > 1 ? &args[1] : nullptr);
    }
    drawing->SetFill(std::move(fill));
  }
  return Value();
}

Value BeginGradientFill(Vm& vm, const Value& self, Args& args) {
  ClipDrawing* drawing = DrawingOf(self);
  if (drawing == nullptr) return Value();
  if (Arg(args, 0).IsUndefined()) {
    drawing->SetFill(std::nullopt);
  } else if (args.size() >= 5 && args.size() <= 8 && (args.size() == 5 || vm.Version() >= 8)) {
    // Anything else is not a gradient and leaves the drawing as it was.
    if (std::optional<FillStyle> fill = GradientFill(vm, args)) drawing->SetFill(std::move(fill));
  }
  return Value();
}

// beginBitmapFill(bitmap, matrix, repeat, smoothing): a BitmapData, shown as it is at each
// picture; anything else leaves the drawing as it was.
Value BeginBitmapFill(Vm& vm, const Value& self, Args& args) {
  ClipDrawing* drawing = DrawingOf(self);
  std::shared_ptr<const ScriptBitmap> bitmap = BitmapOfValue(Arg(args, 0));
  if (drawing == nullptr || !bitmap) return Value();
  FillStyle fill;
  fill.kind = FillKind::Bitmap;
  fill.scriptBitmap = std::move(bitmap);
  fill.bitmapMatrix = BitmapFillMatrix(vm, Arg(args, 1));
  fill.repeating = args.size() < 3 || vm.ToBoolean(args[2]);
  fill.smoothed = args.size() > 3 && vm.ToBoolean(args[3]);
  drawing->SetFill(std::move(fill));
  return Value();
}

Value EndFill(Vm&, const Value& self, Args&) {
  if (ClipDrawing* drawing = DrawingOf(self)) drawing->SetFill(std::nullopt);
  return Value();
}

// lineStyle(thickness, rgb, alpha, pixelHinting, noScale, capsStyle, jointStyle, miterLimit):
// without a thickness no lines are drawn. Hinting and scaling are left to the painter.
Value SetLineStyle(Vm& vm, const Value& self, Args& args) {
  ClipDrawing* drawing = DrawingOf(self);
  if (drawing == nullptr) return Value();
  if (args.empty()) {
    drawing->SetLine(std::nullopt);
    return Value();
  }
  LineStyle line;
  const double thickness = vm.ToNumber(args[0]);
  line.width = std::isnan(thickness) ? 0 : Twips(std::clamp(thickness, 0.0, 255.0));
  line.fill.colour = args.size() > 1 ? Colour(vm, args[1], args.size() > 2 ? &args[2] : nullptr) : SwfRgba{};
  const std::string caps = args.size() > 5 ? vm.ToString(args[5]) : "";
  line.startCap = line.endCap = caps == "square" ? CapStyle::Square : caps == "none" ? CapStyle::None : CapStyle::Round;
  const std::string joint = args.size() > 6 ? vm.ToString(args[6]) : "";
  line.join = joint == "miter" ? JoinStyle::Miter : joint == "bevel" ? JoinStyle::Bevel : JoinStyle::Round;
  if (line.join == JoinStyle::Miter && args.size() > 7) {
    const double limit = vm.ToNumber(args[7]);
    line.miterLimit = std::isnan(limit) ? 0 : std::clamp(limit, 0.0, 255.0);
  }
  line.noClose = true;
  drawing->SetLine(std::move(line));
  return Value();
}

Value LineGradientStyle(Vm& vm, const Value& self, Args& args) {
  ClipDrawing* drawing = DrawingOf(self);
  if (drawing == nullptr || args.size() < 5 || args.size() > 8 || !drawing->Line()) return Value();
  if (std::optional<FillStyle> fill = GradientFill(vm, args)) {
    LineStyle line = *drawing->Line();
    line.fill = std::move(*fill);
    drawing->SetLine(std::move(line));
  }
  return Value();
}

Value MoveTo(Vm& vm, const Value& self, Args& args) {
  ClipDrawing* drawing = DrawingOf(self);
  if (drawing != nullptr && args.size() >= 2) drawing->MoveTo(PointOf(vm, args[0], args[1]));
  return Value();
}

Value LineTo(Vm& vm, const Value& self, Args& args) {
  ClipDrawing* drawing = DrawingOf(self);
  if (drawing != nullptr && args.size() >= 2) drawing->LineTo(PointOf(vm, args[0], args[1]));
  return Value();
}

Value CurveTo(Vm& vm, const Value& self, Args& args) {
  ClipDrawing* drawing = DrawingOf(self);
  if (drawing != nullptr && args.size() >= 4) {
    drawing->CurveTo(PointOf(vm, args[0], args[1]), PointOf(vm, args[2], args[3]));
  }
  return Value();
}

Value Clear(Vm&, const Value& self, Args&) {
  if (ClipDrawing* drawing = DrawingOf(self)) drawing->Clear();
  return Value();
}

}  // namespace

void InstallMovieClipDrawing(Vm& vm) {
  DefineMembers(
      vm, vm.Builtin(BuiltinId::ClipPrototype),
      {Method("beginFill", BeginFill), Method("beginGradientFill", BeginGradientFill),
       Method("beginBitmapFill", BeginBitmapFill), Method("endFill", EndFill), Method("lineStyle", SetLineStyle),
       Method("lineGradientStyle", LineGradientStyle), Method("moveTo", MoveTo), Method("lineTo", LineTo),
       Method("curveTo", CurveTo), Method("clear", Clear)});
}

}  // namespace vela::avm1
