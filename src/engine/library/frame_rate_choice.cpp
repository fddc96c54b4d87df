#include "engine/library/frame_rate_choice.h"

#include <cmath>

namespace vela::engine {
namespace {

// "23.97" is 23.976 and "29.97" is 30000/1001 to a player; a source is at a listed rate when
// it is this close.
constexpr double kSameRate = 0.002;

bool Near(double a, double b) { return std::abs(a - b) <= b * kSameRate; }

}  // namespace

AVRational ChooseFrameRate(AVRational source, std::optional<AVRational> asked,
                           const std::vector<AVRational>& deviceRates) {
  if (!asked) return source;
  if (deviceRates.empty() || source.num <= 0 || source.den <= 0) return *asked;
  const double rate = av_q2d(source);
  if (rate > av_q2d(*asked) * (1 + kSameRate)) return *asked;
  for (const AVRational listed : deviceRates) {
    if (Near(rate, av_q2d(listed))) return source;
  }
  return *asked;
}

}  // namespace vela::engine
