// flash.display.BitmapData of Flash 8 movies, MovieClip.attachBitmap and beginBitmapFill's
// bitmaps. Pixels are kept premultiplied, as the player keeps them, so colours read back from
// translucent pixels come out rounded as they do there. Methods given a bitmap that is not one
// (or one disposed) answer -1, as the player's do.

#include "flash/avm1/builtins/bitmap_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#include "flash/avm1/builtins/bitmap_noise.h"
#include "flash/avm1/builtins/bitmap_pixels.h"
#include "flash/avm1/builtins/filters.h"
#include "flash/avm1/builtins/geom.h"
#include "flash/avm1/builtins/movie_clip.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

namespace {

class BitmapDataObject : public Object {
 public:
  std::shared_ptr<ScriptBitmap> bitmap;  // none when the constructor refused its size
};

BitmapDataObject* AsBitmapData(const Value& value) {
  return value.IsObject() ? dynamic_cast<BitmapDataObject*>(value.object) : nullptr;
}

// The pixels of a bitmap that can be used: made with a valid size and not disposed.
ScriptBitmap* Pixels(const Value& value) {
  BitmapDataObject* object = AsBitmapData(value);
  if (object == nullptr || !object->bitmap || object->bitmap->width <= 0) return nullptr;
  return object->bitmap.get();
}

std::uint32_t ToUint32(Vm& vm, const Value& value) { return static_cast<std::uint32_t>(ToInt32(vm.ToNumber(value))); }

// A destination point's x or y, as the whole number the player takes.
std::int64_t Coordinate(Vm& vm, const Value& point, const char* name) {
  return ToInt32(vm.ToNumber(vm.Get(point, name)));
}

// Players before version 10 take at most 2880 pixels a side; later ones 8191 and 16777215 in all.
bool ValidSize(int version, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return false;
  if (version <= 9) return width <= 2880 && height <= 2880;
  return width <= 8191 && height <= 8191 && std::uint64_t{width} * height <= 16777215;
}

// An area of a bitmap: x, y, width and height of any object, cut to the bitmap; none when the
// object lacks one of them.
struct Area {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

std::optional<Area> ReadArea(Vm& vm, const Value& value) {
  Object* object = vm.ToObject(value);
  if (object == nullptr) return std::nullopt;
  double parts[4];
  const char* names[] = {"x", "y", "width", "height"};
  for (int i = 0; i < 4; ++i) {
    if (!vm.HasProperty(object, names[i])) return std::nullopt;
    parts[i] = ToInt32(vm.ToNumber(vm.GetMember(object, names[i])));
  }
  return Area{static_cast<int>(parts[0]), static_cast<int>(parts[1]),
              static_cast<int>(std::clamp(parts[0] + parts[2], -2147483648.0, 2147483647.0)),
              static_cast<int>(std::clamp(parts[1] + parts[3], -2147483648.0, 2147483647.0))};
}

Area Clipped(Area area, const ScriptBitmap& bitmap) {
  area.x0 = std::clamp(area.x0, 0, bitmap.width);
  area.y0 = std::clamp(area.y0, 0, bitmap.height);
  area.x1 = std::clamp(area.x1, area.x0, bitmap.width);
  area.y1 = std::clamp(area.y1, area.y0, bitmap.height);
  return area;
}

std::uint32_t& At(ScriptBitmap& bitmap, int x, int y) {
  return bitmap
      .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) + static_cast<std::size_t>(x)];
}

Value NewBitmapData(Vm& vm, std::shared_ptr<ScriptBitmap> bitmap) {
  auto* made = AsBitmapData(vm.Construct(Value(vm.Builtin(BuiltinId::BitmapData)), {}));
  if (made == nullptr) return Value();
  made->bitmap = std::move(bitmap);
  return Value(static_cast<Object*>(made));
}

// Where `area` of `source` lands from toX, toY of `target`: the target's pixels x0..x1, y0..y1,
// whose source pixel is x and y less.
struct Landing {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int x = 0, y = 0;
  std::size_t Pixels() const { return static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0); }
};

std::optional<Landing> Land(const ScriptBitmap& target, const ScriptBitmap& source, Area area, std::int64_t toX,
                            std::int64_t toY) {
  // Cut the area to the source, then to the target, moving the destination along. Places are
  // 64-bit: a script's numbers may be anywhere in the 32-bit range.
  const Area inSource = Clipped(area, source);
  toX += std::int64_t{inSource.x0} - area.x0;
  toY += std::int64_t{inSource.y0} - area.y0;
  Landing landing;
  landing.x0 = static_cast<int>(std::clamp<std::int64_t>(toX, 0, target.width));
  landing.y0 = static_cast<int>(std::clamp<std::int64_t>(toY, 0, target.height));
  landing.x1 = static_cast<int>(std::clamp<std::int64_t>(toX + inSource.x1 - inSource.x0, landing.x0, target.width));
  landing.y1 = static_cast<int>(std::clamp<std::int64_t>(toY + inSource.y1 - inSource.y0, landing.y0, target.height));
  if (landing.x0 >= landing.x1 || landing.y0 >= landing.y1) return std::nullopt;
  // Inside the target, the source's column and row are within 32 bits again.
  landing.x = static_cast<int>(toX - inSource.x0);
  landing.y = static_cast<int>(toY - inSource.y0);
  return landing;
}

// `area` of `source` onto the pixels from toX, toY of `target`: `combine(from, to)` sets each
// target pixel from its source pixel, both premultiplied.
template <typename Combine>
void CombinePixels(ScriptBitmap& target, const ScriptBitmap& source, Area area, std::int64_t toX, std::int64_t toY,
                   Combine&& combine) {
  const std::optional<Landing> landing = Land(target, source, area, toX, toY);
  if (!landing) return;
  const auto [x0, y0, x1, y1, x, y] = *landing;
  // A copy of the rows first: source and target may be the same bitmap.
  std::vector<std::uint32_t> rows;
  rows.reserve(landing->Pixels());
  for (int row = y0; row < y1; ++row) {
    for (int column = x0; column < x1; ++column) {
      rows.push_back(source.pixels[static_cast<std::size_t>(row - y) * static_cast<std::size_t>(source.width) +
                                   static_cast<std::size_t>(column - x)]);
    }
  }
  std::size_t next = 0;
  for (int row = y0; row < y1; ++row) {
    for (int column = x0; column < x1; ++column) {
      std::uint32_t& to = At(target, column, row);
      combine(rows[next++], to);
      if (!target.transparent) to = Unmultiplied(to) | 0xFF000000u;
    }
  }
}

// pixelDissolve: the landing's first pixel and `count` more, in an order that visits each pixel
// once before any again, take the source's pixel, or `fill` when the source is the target.
// Gives the state to go on from. The player writes the first pixel on every call, as here; its
// order of the others is not known, so ours is our own.
std::uint32_t Dissolve(ScriptBitmap& target, const ScriptBitmap& source, const Landing& landing, std::uint32_t state,
                       std::size_t count, std::uint32_t fill) {
  const std::size_t pixels = landing.Pixels();
  const int width = landing.x1 - landing.x0;
  auto write = [&](std::uint32_t index) {
    const int column = landing.x0 + static_cast<int>(index % static_cast<std::uint32_t>(width));
    const int row = landing.y0 + static_cast<int>(index / static_cast<std::uint32_t>(width));
    std::uint32_t& to = At(target, column, row);
    to = &source == &target
             ? PixelOf(target, fill)
             : source.pixels[static_cast<std::size_t>(row - landing.y) * static_cast<std::size_t>(source.width) +
                             static_cast<std::size_t>(column - landing.x)];
    if (!target.transparent) to = Unmultiplied(to) | 0xFF000000u;
  };
  write(0);
  std::uint32_t mask = 0;
  while (mask < pixels - 1) mask = mask << 1 | 1;
  state &= mask;
  for (std::size_t done = 0; done < std::min(count, pixels - 1); ++done) {
    // A full-period step modulo a power of two; the first pixel and places past the landing are
    // passed over.
    do {
      state = (state * 5 + 1) & mask;
    } while (state == 0 || state >= pixels);
    write(state);
  }
  return state;
}

// copyPixels: `area` of `source` in place of what is there, or over it when `merge`.
void CopyPixels(ScriptBitmap& target, const ScriptBitmap& source, Area area, std::int64_t toX, std::int64_t toY,
                bool merge) {
  CombinePixels(target, source, area, toX, toY, [merge](std::uint32_t from, std::uint32_t& to) {
    if (!merge) {
      to = from;
      return;
    }
    // Source over target, premultiplied.
    const std::uint32_t keep = 255 - (from >> 24);
    auto channel = [&](int shift) {
      return std::min<std::uint32_t>(255, ((from >> shift) & 0xFF) + (((to >> shift) & 0xFF) * keep + 127) / 255)
             << shift;
    };
    to = channel(24) | channel(16) | channel(8) | channel(0);
  });
}

// The bit of a channel number of copyChannel (1 red, 2 green, 4 blue, 8 alpha); -1 for others.
int ChannelShift(double channel) {
  if (channel == 1) return 16;
  if (channel == 2) return 8;
  if (channel == 4) return 0;
  if (channel == 8) return 24;
  return -1;
}

// floodFill: the pixels of the colour at x, y that touch it, side by side, take `colour`.
void FloodFill(ScriptBitmap& bitmap, int x, int y, std::uint32_t colour) {
  if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return;
  const std::uint32_t from = At(bitmap, x, y);
  if (from == colour) return;
  std::deque<std::pair<int, int>> pending{{x, y}};
  while (!pending.empty()) {
    const auto [px, py] = pending.front();
    pending.pop_front();
    if (px < 0 || py < 0 || px >= bitmap.width || py >= bitmap.height || At(bitmap, px, py) != from) continue;
    At(bitmap, px, py) = colour;
    pending.insert(pending.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
  }
}

Value Width(Vm&, const ScriptBitmap& bitmap) { return Value(static_cast<double>(bitmap.width)); }
Value Height(Vm&, const ScriptBitmap& bitmap) { return Value(static_cast<double>(bitmap.height)); }
Value Transparent(Vm&, const ScriptBitmap& bitmap) { return Value(bitmap.transparent); }
Value RectangleOf(Vm& vm, const ScriptBitmap& bitmap) {
  return vm.Construct(
      Value(vm.Builtin(BuiltinId::Rectangle)),
      {Value(0.0), Value(0.0), Value(static_cast<double>(bitmap.width)), Value(static_cast<double>(bitmap.height))});
}

// A property of the pixels; -1 for a bitmap never made.
template <Value (*Read)(Vm&, const ScriptBitmap&)>
Value GetBitmap(Vm& vm, const Value& self, Args&) {
  const ScriptBitmap* bitmap = Pixels(self);
  return bitmap ? Read(vm, *bitmap) : Value(-1.0);
}

// getPixel and getPixel32 give signed numbers, as the player does; outside the bitmap, 0.
template <std::uint32_t Mask>
Value GetPixel(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 2) return Value(-1.0);
  const std::uint32_t x = ToUint32(vm, args[0]);
  const std::uint32_t y = ToUint32(vm, args[1]);
  if (x >= static_cast<std::uint32_t>(bitmap->width) || y >= static_cast<std::uint32_t>(bitmap->height)) {
    return Value(0.0);
  }
  const std::uint32_t colour = Unmultiplied(At(*bitmap, static_cast<int>(x), static_cast<int>(y))) & Mask;
  return Value(static_cast<double>(static_cast<std::int32_t>(colour)));
}

// setPixel keeps the pixel's alpha; setPixel32 sets it too.
template <bool WithAlpha>
Value SetPixel(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 3) return Value(-1.0);
  const std::uint32_t x = ToUint32(vm, args[0]);
  const std::uint32_t y = ToUint32(vm, args[1]);
  std::uint32_t colour = ToUint32(vm, args[2]);
  if (x >= static_cast<std::uint32_t>(bitmap->width) || y >= static_cast<std::uint32_t>(bitmap->height)) {
    return Value(0.0);
  }
  std::uint32_t& pixel = At(*bitmap, static_cast<int>(x), static_cast<int>(y));
  if (!WithAlpha) colour = (colour & 0x00FFFFFF) | (pixel & 0xFF000000u);
  pixel = PixelOf(*bitmap, colour);
  return Value(0.0);
}

Value FillRect(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 2) return Value(-1.0);
  const std::optional<Area> area = ReadArea(vm, args[0]);
  if (!area) return Value(-1.0);
  const Area cut = Clipped(*area, *bitmap);
  const std::uint32_t colour = PixelOf(*bitmap, ToUint32(vm, args[1]));
  for (int y = cut.y0; y < cut.y1; ++y) {
    for (int x = cut.x0; x < cut.x1; ++x) At(*bitmap, x, y) = colour;
  }
  return Value(0.0);
}

Value FloodFill(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 3) return Value(-1.0);
  FloodFill(*bitmap, ToInt32(vm.ToNumber(args[0])), ToInt32(vm.ToNumber(args[1])),
            PixelOf(*bitmap, ToUint32(vm, args[2])));
  return Value(0.0);
}

// copyPixels(source, sourceRect, destPoint, alphaBitmap, alphaPoint, mergeAlpha)
Value CopyPixels(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 3) return Value(-1.0);
  const ScriptBitmap* source = Pixels(args[0]);
  const std::optional<Area> area = ReadArea(vm, args[1]);
  if (source == nullptr || !area) return Value(-1.0);
  if (!Arg(args, 3).IsNullish()) {
    vm.Note("Left out of the pictures: the alpha bitmaps that scripts give to BitmapData.copyPixels.");
  }
  CopyPixels(*bitmap, *source, *area, Coordinate(vm, args[2], "x"), Coordinate(vm, args[2], "y"),
             vm.ToBoolean(Arg(args, 5)));
  return Value(0.0);
}

Value ColorTransformPixels(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 2) return Value(-1.0);
  const std::optional<Area> area = ReadArea(vm, args[0]);
  const ColorTransform* colours = ColorTransformOf(args[1]);
  if (!area || colours == nullptr) return Value(-1.0);
  const Area cut = Clipped(*area, *bitmap);
  for (int y = cut.y0; y < cut.y1; ++y) {
    for (int x = cut.x0; x < cut.x1; ++x) {
      std::uint32_t& pixel = At(*bitmap, x, y);
      const std::uint32_t plain = Unmultiplied(pixel);
      const SwfRgba changed =
          colours->Apply({static_cast<std::uint8_t>(plain >> 16), static_cast<std::uint8_t>(plain >> 8),
                          static_cast<std::uint8_t>(plain), static_cast<std::uint8_t>(plain >> 24)});
      pixel = PixelOf(*bitmap, std::uint32_t{changed.a} << 24 | std::uint32_t{changed.r} << 16 |
                                   std::uint32_t{changed.g} << 8 | changed.b);
    }
  }
  return Value(0.0);
}

// scroll(x, y): the pixels move; what they leave stays as it was.
Value Scroll(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 2) return Value(-1.0);
  const int dx = ToInt32(vm.ToNumber(args[0]));
  const int dy = ToInt32(vm.ToNumber(args[1]));
  CopyPixels(*bitmap, *bitmap, {0, 0, bitmap->width, bitmap->height}, dx, dy, false);
  return Value();
}

Value Clone(Vm& vm, const Value& self, Args&) {
  const ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr) return Value(-1.0);
  std::shared_ptr<ScriptBitmap> copy = vm.MakeBitmap(bitmap->width, bitmap->height);
  copy->transparent = bitmap->transparent;
  copy->pixels = bitmap->pixels;
  return NewBitmapData(vm, std::move(copy));
}

// Clips and fills that show the bitmap show nothing from now on.
Value Dispose(Vm&, const Value& self, Args&) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr) return Value(-1.0);
  *bitmap = ScriptBitmap();
  return Value();
}

// draw(source, matrix, colorTransform, blendMode, clipRect, smoothing): a clip's content or
// another bitmap over these pixels. Blend modes are not applied.
Value Draw(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr) return Value(-1.0);
  BitmapDrawing drawing;
  drawing.bitmap = Pixels(Arg(args, 0));
  drawing.clip = drawing.bitmap ? nullptr : ClipOfValue(Arg(args, 0));
  if (drawing.bitmap == nullptr && drawing.clip == nullptr) return Value();
  if (!vm.Host().drawIntoBitmap) {
    vm.Note("Left out of the pictures: what scripts draw into bitmaps with BitmapData.draw.");
    return Value();
  }
  const Value matrix = Arg(args, 1);
  if (matrix.IsObject()) {
    auto number = [&](const char* name) { return vm.ToNumber(vm.Get(matrix, name)); };
    drawing.matrix = {number("a"), number("b"), number("c"), number("d"), number("tx"), number("ty")};
  }
  if (drawing.clip) drawing.matrix = drawing.matrix * SwfMatrix::Scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
  if (const ColorTransform* colours = ColorTransformOf(Arg(args, 2))) drawing.colour = *colours;
  if (const std::optional<Area> area = args.size() > 4 ? ReadArea(vm, args[4]) : std::nullopt) {
    SwfBounds bounds;
    bounds.Add({static_cast<double>(area->x0), static_cast<double>(area->y0)});
    bounds.Add({static_cast<double>(area->x1), static_cast<double>(area->y1)});
    drawing.area = bounds;
  }
  drawing.smooth = vm.ToBoolean(Arg(args, 5));
  if (!drawing.matrix.IsUsable()) return Value();
  // Drawn over opaque pixels, what is drawn stays opaque.
  vm.Host().drawIntoBitmap(vm.Stage(), *bitmap, drawing);
  return Value();
}

// applyFilter(source, sourceRect, destPoint, filter): the source's area, filtered on its own
// (what the filter reaches beyond the area is cut), in place of the pixels at destPoint.
Value ApplyFilter(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 4) return Value(-1.0);
  const ScriptBitmap* source = Pixels(args[0]);
  const std::optional<Area> area = ReadArea(vm, args[1]);
  const std::optional<Filter> filter = FilterOfValue(vm, args[3]);
  if (source == nullptr || !area || !filter) return Value(-1.0);
  const Area cut = Clipped(*area, *source);
  ScriptBitmap filtered;
  filtered.width = cut.x1 - cut.x0;
  filtered.height = cut.y1 - cut.y0;
  if (filtered.width <= 0 || filtered.height <= 0) return Value(0.0);
  for (int y = cut.y0; y < cut.y1; ++y) {
    const auto row = source->pixels.begin() + static_cast<std::ptrdiff_t>(y) * source->width;
    filtered.pixels.insert(filtered.pixels.end(), row + cut.x0, row + cut.x1);
  }
  ApplyFilters(filtered.pixels.data(), filtered.width, filtered.height, filtered.width, {*filter}, 1);
  CopyPixels(*bitmap, filtered, {0, 0, filtered.width, filtered.height},
             Coordinate(vm, args[2], "x") + cut.x0 - area->x0, Coordinate(vm, args[2], "y") + cut.y0 - area->y0, false);
  return Value(0.0);
}

// merge(source, sourceRect, destPoint, red, green, blue, alpha): each channel mixed with the
// source's by its multiplier out of 256.
Value Merge(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 7) return Value(-1.0);
  const ScriptBitmap* source = Pixels(args[0]);
  const std::optional<Area> area = ReadArea(vm, args[1]);
  if (source == nullptr || !area) return Value(-1.0);
  std::uint32_t multipliers[4];  // alpha, red, green, blue
  for (int i = 0; i < 4; ++i) multipliers[i] = std::min<std::uint32_t>(256, ToUint32(vm, args[i == 0 ? 6 : 2 + i]));
  const bool opaque = !bitmap->transparent;
  CombinePixels(*bitmap, *source, *area, Coordinate(vm, args[2], "x"), Coordinate(vm, args[2], "y"),
                [&](std::uint32_t from, std::uint32_t& to) {
                  const std::uint32_t a = Unmultiplied(from);
                  const std::uint32_t b = Unmultiplied(to);
                  std::uint32_t mixed = 0;
                  for (int i = 0; i < 4; ++i) {
                    const int shift = 24 - 8 * i;
                    const std::uint32_t m = multipliers[i];
                    mixed |= ((((a >> shift) & 0xFF) * m + ((b >> shift) & 0xFF) * (256 - m)) / 256) << shift;
                  }
                  to = opaque ? (mixed | 0xFF000000u) : Premultiplied(mixed);
                });
  return Value();
}

// copyChannel(source, sourceRect, destPoint, sourceChannel, destChannel)
Value CopyChannel(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 5) return Value(-1.0);
  const ScriptBitmap* source = Pixels(args[0]);
  const std::optional<Area> area = ReadArea(vm, args[1]);
  const int from = ChannelShift(vm.ToNumber(args[3]));
  const int to = ChannelShift(vm.ToNumber(args[4]));
  if (source == nullptr || !area || from < 0 || to < 0) return Value(-1.0);
  // An opaque bitmap keeps its alpha.
  if (to == 24 && !bitmap->transparent) return Value();
  CombinePixels(*bitmap, *source, *area, Coordinate(vm, args[2], "x"), Coordinate(vm, args[2], "y"),
                [&](std::uint32_t pixel, std::uint32_t& target) {
                  const std::uint32_t value = (Unmultiplied(pixel) >> from) & 0xFF;
                  const std::uint32_t plain = (Unmultiplied(target) & ~(0xFFu << to)) | (value << to);
                  target = bitmap->transparent ? Premultiplied(plain) : plain;
                });
  return Value();
}

// threshold(source, sourceRect, destPoint, operation, threshold, colour, mask, copySource): the
// pixels whose masked colour passes the test take `colour`; the others take the source's when
// copySource, else stay. Gives how many passed.
Value Threshold(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 5) return Value(-1.0);
  const ScriptBitmap* source = Pixels(args[0]);
  const std::optional<Area> area = ReadArea(vm, args[1]);
  const std::string operation = vm.ToString(args[3]);
  const std::uint32_t mask = args.size() > 6 ? ToUint32(vm, args[6]) : 0xFFFFFFFFu;
  const std::uint32_t limit = ToUint32(vm, args[4]) & mask;
  const std::uint32_t colour = args.size() > 5 ? ToUint32(vm, args[5]) : 0;
  const bool copySource = args.size() > 7 && vm.ToBoolean(args[7]);
  static const char* const kOperations[] = {"<", "<=", ">", ">=", "==", "!="};
  const auto known =
      std::find_if(std::begin(kOperations), std::end(kOperations), [&](const char* name) { return operation == name; });
  if (source == nullptr || !area || known == std::end(kOperations)) return Value(0.0);
  const auto test = [&, which = known - std::begin(kOperations)](std::uint32_t value) {
    switch (which) {
      case 0:
        return value < limit;
      case 1:
        return value <= limit;
      case 2:
        return value > limit;
      case 3:
        return value >= limit;
      case 4:
        return value == limit;
      default:
        return value != limit;
    }
  };
  double passed = 0;
  CombinePixels(*bitmap, *source, *area, Coordinate(vm, args[2], "x"), Coordinate(vm, args[2], "y"),
                [&](std::uint32_t from, std::uint32_t& to) {
                  if (test(Unmultiplied(from) & mask)) {
                    to = PixelOf(*bitmap, colour);
                    ++passed;
                  } else if (copySource) {
                    to = from;
                  }
                });
  return Value(passed);
}

// paletteMap(source, sourceRect, destPoint, reds, greens, blues, alphas): each channel's value
// picks a colour number from its array, and the four numbers are added; a channel without an
// array keeps its value.
Value PaletteMap(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 3) return Value(-1.0);
  const ScriptBitmap* source = Pixels(args[0]);
  const std::optional<Area> area = ReadArea(vm, args[1]);
  if (source == nullptr || !area) return Value(-1.0);
  // Tables for red, green, blue and alpha, by the channel's value.
  std::array<std::array<std::uint32_t, 256>, 4> tables{};
  const int shifts[] = {16, 8, 0, 24};
  for (int channel = 0; channel < 4; ++channel) {
    const Value given = Arg(args, 3 + static_cast<std::size_t>(channel));
    Object* array = given.IsObject() && given.object->kind == ObjectKind::Array ? given.object : nullptr;
    for (std::uint32_t value = 0; value < 256; ++value) {
      tables[channel][value] =
          array ? ToUint32(vm, vm.GetMember(array, std::to_string(value))) : value << shifts[channel];
    }
  }
  CombinePixels(*bitmap, *source, *area, Coordinate(vm, args[2], "x"), Coordinate(vm, args[2], "y"),
                [&](std::uint32_t from, std::uint32_t& to) {
                  const std::uint32_t plain = Unmultiplied(from);
                  std::uint32_t mapped = 0;
                  for (int channel = 0; channel < 4; ++channel) {
                    mapped += tables[channel][(plain >> shifts[channel]) & 0xFF];
                  }
                  to = PixelOf(*bitmap, mapped);
                });
  return Value();
}

// noise(randomSeed, low, high, channelOptions, grayScale)
Value Noise(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.empty()) return Value(-1.0);
  RandomNoiseOptions options;
  options.seed = ToInt32(vm.ToNumber(args[0]));
  options.low = std::clamp(ToInt32(vm.ToNumber(Arg(args, 1))), 0, 255);
  options.high = Arg(args, 2).IsUndefined() ? 255 : std::clamp(ToInt32(vm.ToNumber(args[2])), 0, 255);
  options.high = std::max(options.high, options.low);
  if (!Arg(args, 3).IsUndefined()) options.channels = ToUint32(vm, args[3]) & 0x0F;
  options.grayScale = vm.ToBoolean(Arg(args, 4));
  FillWithRandomNoise(*bitmap, options);
  return Value(0.0);
}

// perlinNoise(baseX, baseY, numOctaves, randomSeed, stitch, fractalNoise, channelOptions,
//             grayScale, offsets)
Value PerlinNoise(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 6) return Value(-1.0);
  PerlinNoiseOptions options;
  options.baseX = vm.ToNumber(args[0]);
  options.baseY = vm.ToNumber(args[1]);
  options.octaves = std::max(0, ToInt32(vm.ToNumber(args[2])));
  options.seed = ToInt32(vm.ToNumber(args[3]));
  options.stitch = vm.ToBoolean(args[4]);
  options.fractalNoise = vm.ToBoolean(args[5]);
  if (!Arg(args, 6).IsUndefined()) options.channels = ToUint32(vm, args[6]) & 0x0F;
  options.grayScale = vm.ToBoolean(Arg(args, 7));
  if (Arg(args, 8).IsObject()) {
    for (int octave = 0; octave < std::min(options.octaves, kMostPerlinOctaves); ++octave) {
      const Value point = vm.GetMember(args[8].object, std::to_string(octave));
      options.offsets.emplace_back(point.IsObject() ? vm.ToNumber(vm.Get(point, "x")) : 0.0,
                                   point.IsObject() ? vm.ToNumber(vm.Get(point, "y")) : 0.0);
    }
  }
  FillWithPerlinNoise(*bitmap, options);
  return Value(0.0);
}

// pixelDissolve(source, sourceRect, destPoint, randomSeed, numPixels, fillColor)
Value PixelDissolve(Vm& vm, const Value& self, Args& args) {
  ScriptBitmap* bitmap = Pixels(self);
  if (bitmap == nullptr || args.size() < 4) return Value(-1.0);
  const ScriptBitmap* source = Pixels(args[0]);
  const std::optional<Area> area = ReadArea(vm, args[1]);
  if (source == nullptr || !area) return Value(-1.0);
  const std::uint32_t seed = ToUint32(vm, args[3]);
  if (args.size() < 5) return Value(0.0);
  const std::int32_t count = std::max(0, ToInt32(vm.ToNumber(args[4])));
  const std::optional<Landing> landing =
      Land(*bitmap, *source, *area, Coordinate(vm, args[2], "x"), Coordinate(vm, args[2], "y"));
  if (!landing) return Value(static_cast<double>(seed));
  const std::uint32_t next =
      Dissolve(*bitmap, *source, *landing, seed, static_cast<std::size_t>(count), ToUint32(vm, Arg(args, 5)));
  return Value(static_cast<double>(next));
}

// MovieClip.attachBitmap(bitmap, depth, pixelSnapping, smoothing)
Value AttachBitmap(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  BitmapDataObject* bitmap = AsBitmapData(Arg(args, 0));
  const double depth = vm.ToNumber(Arg(args, 1));
  if (clip == nullptr || bitmap == nullptr || !bitmap->bitmap || !ValidScriptDepth(depth)) return Value();
  vm.Stage().PlaceBitmap(*clip, static_cast<int>(depth), bitmap->bitmap, vm.ToBoolean(Arg(args, 3)));
  return Value();
}

// new BitmapData(width, height, transparent, fillColor): white unless told, transparent
// unless told. A size the player refuses makes an object that is no bitmap.
Value NewBitmapDataObject(Vm& vm, const Value&, Args& args) {
  auto* made = vm.MakeOf<BitmapDataObject>(vm.Builtin(BuiltinId::BitmapDataPrototype));
  if (args.size() < 2) return Value(static_cast<Object*>(made));
  const std::uint32_t width = ToUint32(vm, args[0]);
  const std::uint32_t height = ToUint32(vm, args[1]);
  if (!ValidSize(vm.Version(), width, height)) return Value(static_cast<Object*>(made));
  const bool transparent = args.size() < 3 || vm.ToBoolean(args[2]);
  const std::uint32_t fill = args.size() < 4 ? 0xFFFFFFFFu : ToUint32(vm, args[3]);
  std::shared_ptr<ScriptBitmap> bitmap = vm.MakeBitmap(static_cast<int>(width), static_cast<int>(height));
  bitmap->transparent = transparent;
  std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), PixelOf(*bitmap, fill));
  made->bitmap = std::move(bitmap);
  return Value(static_cast<Object*>(made));
}

// BitmapData.loadBitmap(linkageName): a bitmap the movie exports, as new pixels.
Value LoadBitmap(Vm& vm, const Value&, Args& args) {
  const std::uint16_t id = vm.ExportedToScript(vm.ToString(Arg(args, 0)));
  if (id == 0) return Value();
  // Without the platform's decoder, only the bitmaps that decode without it (JPEG, lossless).
  std::optional<DecodedBitmap> decoded =
      vm.Host().decodeBitmap ? vm.Host().decodeBitmap(id) : vm.Stage().Movie().DecodeBitmap(id).pixels;
  if (!decoded || decoded->width <= 0 || decoded->height <= 0 ||
      decoded->pixels.size() != static_cast<std::size_t>(decoded->width) * static_cast<std::size_t>(decoded->height)) {
    return Value();
  }
  std::shared_ptr<ScriptBitmap> bitmap = vm.MakeBitmap(decoded->width, decoded->height);
  bitmap->pixels = std::move(decoded->pixels);
  return NewBitmapData(vm, std::move(bitmap));
}

}  // namespace

std::shared_ptr<const ScriptBitmap> BitmapOfValue(const Value& value) {
  const BitmapDataObject* object = AsBitmapData(value);
  return object ? object->bitmap : nullptr;
}

SwfMatrix BitmapFillMatrix(Vm& vm, const Value& matrix) {
  if (!matrix.IsObject()) return SwfMatrix::Scale(kTwipsPerPixel, kTwipsPerPixel);
  auto number = [&](const char* name) { return vm.ToNumber(vm.Get(matrix, name)); };
  return {number("a") * kTwipsPerPixel, number("b") * kTwipsPerPixel,  number("c") * kTwipsPerPixel,
          number("d") * kTwipsPerPixel, number("tx") * kTwipsPerPixel, number("ty") * kTwipsPerPixel};
}

void InstallBitmapData(Vm& vm) {
  Object* display = vm.MakeObject();
  DefineMembers(vm, vm.Builtin(BuiltinId::Flash), {Constant("display", Value(display), kDontEnum)});
  const BuiltinClass bitmap = DefineClass(vm, {.name = "BitmapData",
                                               .construct = NewBitmapDataObject,
                                               .home = display,
                                               .keepConstructor = BuiltinId::BitmapData,
                                               .keepPrototype = BuiltinId::BitmapDataPrototype});
  // What would take the player's renderer or its noise generators is left out, and said so.
  DefineMembers(vm, bitmap.prototype,
                {Accessor("width", GetBitmap<Width>),
                 Accessor("height", GetBitmap<Height>),
                 Accessor("transparent", GetBitmap<Transparent>),
                 Accessor("rectangle", GetBitmap<RectangleOf>),
                 Method("getPixel", GetPixel<0x00FFFFFF>),
                 Method("getPixel32", GetPixel<0xFFFFFFFF>),
                 Method("setPixel", SetPixel<false>),
                 Method("setPixel32", SetPixel<true>),
                 Method("fillRect", FillRect),
                 Method("floodFill", FloodFill),
                 Method("copyPixels", CopyPixels),
                 Method("colorTransform", ColorTransformPixels),
                 Method("scroll", Scroll),
                 Method("clone", Clone),
                 Method("dispose", Dispose),
                 Method("draw", Draw),
                 Method("applyFilter", ApplyFilter),
                 Method("merge", Merge),
                 Method("copyChannel", CopyChannel),
                 Method("threshold", Threshold),
                 Method("paletteMap", PaletteMap),
                 Method("noise", Noise),
                 Method("perlinNoise", PerlinNoise),
                 Method("pixelDissolve", PixelDissolve)});
  DefineMembers(vm, bitmap.constructor, {Method("loadBitmap", LoadBitmap)});
  DefineMembers(vm, vm.Builtin(BuiltinId::ClipPrototype), {Method("attachBitmap", AttachBitmap)});
}

}  // namespace vela::avm1
