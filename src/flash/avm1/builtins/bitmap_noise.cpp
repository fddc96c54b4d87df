// Perlin noise follows the reference code of the SVG turbulence filter, which the player's
// perlinNoise uses too; the player adds per-octave offsets and its own way of numbering
// channels and of turning noise into levels.

#include "flash/avm1/builtins/bitmap_noise.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "flash/avm1/builtins/bitmap_pixels.h"

namespace vela::avm1 {

namespace {

constexpr std::int64_t kRandomModulus = 2147483647;  // 2^31 - 1
constexpr std::int64_t kRandomMultiplier = 16807;

// Park and Miller's "minimal standard" generator, in Schrage's form so that nothing overflows.
std::int64_t NextRandom(std::int64_t seed) {
  constexpr std::int64_t kQuotient = kRandomModulus / kRandomMultiplier;
  constexpr std::int64_t kRemainder = kRandomModulus % kRandomMultiplier;
  std::int64_t result = kRandomMultiplier * (seed % kQuotient) - kRemainder * (seed / kQuotient);
  if (result <= 0) result += kRandomModulus;
  return result;
}

// Levels 0 to 255 as the player makes them from a number: cut towards zero, NaN as 0.
std::uint32_t Level(double value) {
  if (!(value > 0)) return 0;
  return value >= 255 ? 255 : static_cast<std::uint32_t>(value);
}

constexpr int kLatticeSize = 256;
constexpr int kLatticeMask = 255;
constexpr double kLatticeOrigin = 4096;  // keeps the lattice coordinates of small negatives positive

// Where a point falls on the lattice: the whole part, cut towards zero, and what is left.
// Coordinates beyond the lattice's range (huge frequencies) wrap instead of overflowing.
struct LatticePoint {
  std::int64_t cell;
  double fraction;
};

LatticePoint OnLattice(double coordinate) {
  const double t = coordinate + kLatticeOrigin;
  if (!std::isfinite(t) || std::abs(t) >= 9.0e15) return {0, 0.0};
  const double whole = std::trunc(t);
  return {static_cast<std::int64_t>(whole), t - whole};
}

struct Stitch {
  std::int64_t width = 0, height = 0;  // of the tile in lattice cells
  std::int64_t wrapX = 0, wrapY = 0;   // cells from which the lattice wraps
};

class Turbulence {
 public:
  explicit Turbulence(std::int64_t seed) {
    if (seed <= 0) seed = -(seed % (kRandomModulus - 1)) + 1;
    if (seed > kRandomModulus - 1) seed = kRandomModulus - 1;
    for (auto& gradients : gradient_) {
      for (int i = 0; i < kLatticeSize; ++i) {
        lattice_[i] = i;
        for (double& part : gradients[i]) {
          seed = NextRandom(seed);
          part = static_cast<double>(seed % (std::int64_t{2} * kLatticeSize) - kLatticeSize) / kLatticeSize;
        }
        const double length = std::sqrt(gradients[i][0] * gradients[i][0] + gradients[i][1] * gradients[i][1]);
        gradients[i][0] /= length;
        gradients[i][1] /= length;
      }
    }
    for (int i = kLatticeSize - 1; i > 0; --i) {
      seed = NextRandom(seed);
      std::swap(lattice_[i], lattice_[seed % kLatticeSize]);
    }
    for (int i = 0; i < kLatticeSize + 2; ++i) {
      lattice_[kLatticeSize + i] = lattice_[i];
      for (auto& gradients : gradient_) gradients[kLatticeSize + i] = gradients[i];
    }
  }

  // The noise of one octave at `x`, `y` in lattice units, for one of the four gradient sets.
  double Noise(int set, double x, double y, const Stitch* stitch) const {
    const LatticePoint px = OnLattice(x);
    const LatticePoint py = OnLattice(y);
    std::int64_t bx0 = px.cell, bx1 = px.cell + 1, by0 = py.cell, by1 = py.cell + 1;
    const double rx0 = px.fraction, rx1 = rx0 - 1, ry0 = py.fraction, ry1 = ry0 - 1;
    if (stitch != nullptr) {
      if (bx0 >= stitch->wrapX) bx0 -= stitch->width;
      if (bx1 >= stitch->wrapX) bx1 -= stitch->width;
      if (by0 >= stitch->wrapY) by0 -= stitch->height;
      if (by1 >= stitch->wrapY) by1 -= stitch->height;
    }
    const int i = lattice_[bx0 & kLatticeMask];
    const int j = lattice_[bx1 & kLatticeMask];
    const auto& gradients = gradient_[set];
    const auto corner = [&](int cell, double rx, double ry) {
      return rx * gradients[cell][0] + ry * gradients[cell][1];
    };
    const double sx = SCurve(rx0);
    const double sy = SCurve(ry0);
    const double a = Lerp(sx, corner(lattice_[i + (by0 & kLatticeMask)], rx0, ry0),
                          corner(lattice_[j + (by0 & kLatticeMask)], rx1, ry0));
    const double b = Lerp(sx, corner(lattice_[i + (by1 & kLatticeMask)], rx0, ry1),
                          corner(lattice_[j + (by1 & kLatticeMask)], rx1, ry1));
    return Lerp(sy, a, b);
  }

 private:
  static double SCurve(double t) { return t * t * (3 - 2 * t); }
  static double Lerp(double t, double a, double b) { return a + t * (b - a); }

  std::array<int, 2 * kLatticeSize + 2> lattice_{};
  std::array<std::array<std::array<double, 2>, 2 * kLatticeSize + 2>, 4> gradient_{};
};

// A base frequency moved to the nearest one that fits a whole number of cells in the tile.
double StitchedFrequency(double frequency, double tileSize) {
  if (frequency == 0) return 0;
  const double lower = std::floor(tileSize * frequency) / tileSize;
  const double higher = std::ceil(tileSize * frequency) / tileSize;
  return frequency / lower < higher / frequency ? lower : higher;
}

std::int64_t WholeCells(double cells) {
  const double rounded = cells + 0.5;
  return std::isfinite(rounded) && std::abs(rounded) < 9.0e15 ? static_cast<std::int64_t>(rounded) : 0;
}

class PerlinPicture {
 public:
  PerlinPicture(const ScriptBitmap& bitmap, const PerlinNoiseOptions& options)
      : options_(options), turbulence_(options.seed), octaves_(std::clamp(options.octaves, 0, kMostPerlinOctaves)) {
    frequencyX_ = options.baseX == 0 ? 0 : 1 / options.baseX;
    frequencyY_ = options.baseY == 0 ? 0 : 1 / options.baseY;
    if (options.stitch) {
      frequencyX_ = StitchedFrequency(frequencyX_, bitmap.width);
      frequencyY_ = StitchedFrequency(frequencyY_, bitmap.height);
      stitch_.width = WholeCells(bitmap.width * frequencyX_);
      stitch_.height = WholeCells(bitmap.height * frequencyY_);
      stitch_.wrapX = static_cast<std::int64_t>(kLatticeOrigin) + stitch_.width;
      stitch_.wrapY = static_cast<std::int64_t>(kLatticeOrigin) + stitch_.height;
    }
  }

  // The sum of the octaves at pixel x, y for one gradient set.
  double At(int set, int x, int y) const {
    Stitch stitch = stitch_;
    double sum = 0;
    double ratio = 1;
    for (int octave = 0; octave < octaves_; ++octave) {
      const auto offset = static_cast<std::size_t>(octave) < options_.offsets.size()
                              ? options_.offsets[static_cast<std::size_t>(octave)]
                              : std::pair<double, double>{0, 0};
      const double noise =
          turbulence_.Noise(set, (x + offset.first) * frequencyX_ * ratio, (y + offset.second) * frequencyY_ * ratio,
                            options_.stitch ? &stitch : nullptr);
      sum += (options_.fractalNoise ? noise : std::abs(noise)) / ratio;
      ratio *= 2;
      if (options_.stitch) {
        // The next octave's tile is twice as many cells. Past 2^60 cells nothing wraps anyway.
        const auto doubled = [](std::int64_t cells, std::int64_t less) {
          return std::abs(cells) > (std::int64_t{1} << 60) ? cells : 2 * cells - less;
        };
        const auto origin = static_cast<std::int64_t>(kLatticeOrigin);
        stitch.width = doubled(stitch.width, 0);
        stitch.height = doubled(stitch.height, 0);
        stitch.wrapX = doubled(stitch.wrapX, origin);
        stitch.wrapY = doubled(stitch.wrapY, origin);
      }
    }
    return sum;
  }

  // Noise from -1 to 1 (a fractal sum) or 0 to 1 (turbulence) as a level; the player rounds the
  // fractal sum before halving it.
  std::uint32_t ToLevel(double noise) const {
    return options_.fractalNoise ? Level((noise * 255 + 255 + 0.5) / 2) : Level(noise * 255 + 0.5);
  }

 private:
  const PerlinNoiseOptions& options_;
  Turbulence turbulence_;
  int octaves_;
  double frequencyX_ = 0, frequencyY_ = 0;
  Stitch stitch_;
};

}  // namespace

void FillWithRandomNoise(ScriptBitmap& bitmap, const RandomNoiseOptions& options) {
  // Seeds of 0 and below count from 1 upwards; the generator then multiplies by 16807.
  std::uint64_t state = options.seed <= 0 ? static_cast<std::uint64_t>(1 - std::int64_t{options.seed})
                                          : static_cast<std::uint64_t>(options.seed);
  const std::uint32_t span = static_cast<std::uint32_t>(options.high - options.low) + 1;
  auto next = [&]() {
    state = state * kRandomMultiplier % kRandomModulus;
    return static_cast<std::uint32_t>(options.low) + static_cast<std::uint32_t>(state % span);
  };
  const bool alpha = bitmap.transparent && (options.channels & kNoiseAlpha) != 0;
  for (std::uint32_t& pixel : bitmap.pixels) {
    std::uint32_t argb = 0;
    if (options.grayScale) {
      const std::uint32_t gray = next();
      argb = (gray << 16) | (gray << 8) | gray;
    } else {
      for (const auto& [bit, shift] : {std::pair{kNoiseRed, 16}, {kNoiseGreen, 8}, {kNoiseBlue, 0}}) {
        if ((options.channels & bit) != 0) argb |= next() << shift;
      }
    }
    argb |= (alpha ? next() : 255u) << 24;
    pixel = PixelOf(bitmap, argb);
  }
}

void FillWithPerlinNoise(ScriptBitmap& bitmap, const PerlinNoiseOptions& options) {
  const PerlinPicture picture(bitmap, options);
  const std::array<unsigned, 4> bits = {kNoiseRed, kNoiseGreen, kNoiseBlue, kNoiseAlpha};
  const std::array<int, 3> shifts = {16, 8, 0};
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      std::array<double, 4> noise{};
      if (options.grayScale) {
        noise[0] = noise[1] = noise[2] = picture.At(0, x, y);
        noise[3] = (options.channels & kNoiseAlpha) != 0 ? picture.At(1, x, y) : 1;
      } else {
        // Each channel that gets noise takes the next gradient set; the others are at their
        // lowest, alpha at its highest.
        int set = 0;
        for (std::size_t c = 0; c < 4; ++c) {
          noise[c] = (options.channels & bits[c]) != 0 ? picture.At(set++, x, y) : (c == 3 ? 1 : -1);
        }
      }
      // The player stores the levels as premultiplied ones even where a colour level is above
      // alpha; cut to alpha, such pixels read back and show over white just as they do there.
      const std::uint32_t alpha = bitmap.transparent ? picture.ToLevel(noise[3]) : 255;
      std::uint32_t pixel = alpha << 24;
      for (std::size_t c = 0; c < 3; ++c) pixel |= std::min(picture.ToLevel(noise[c]), alpha) << shifts[c];
      bitmap
          .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) + static_cast<std::size_t>(x)] =
          pixel;
    }
  }
}

}  // namespace vela::avm1
