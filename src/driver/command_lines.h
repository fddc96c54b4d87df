#pragma once
// The engine command lines of the batch run, in the old ffmpeg option dialect the engine reads.

#include <cstdint>
#include <string>

#include "core/quoting.h"  // CanQuoteInCommandLine: which paths these lines can carry
#include "model/profile_out.h"

namespace vela {

// Video and sound: input, range, the settings' video and audio groups, format, target.
std::string VideoCommandLine(const std::string& source, std::int64_t startMicroseconds, std::int64_t rangeMicroseconds,
                             const TProfileOout& settings, const std::string& fileFormat, const std::string& target);

// Sound only: as the video command line without the video group.
std::string AudioOnlyCommandLine(const std::string& source, std::int64_t startMicroseconds,
                                 std::int64_t rangeMicroseconds, const TProfileOout& settings,
                                 const std::string& fileFormat, const std::string& target);

// A captured Flash movie: the numbered frames read at the movie's rate, with the extracted sound
// when `soundFile` is not empty.
std::string FlashCommandLine(const std::string& soundFile, double frameRate, const std::string& framePattern,
                             const TProfileOout& settings, const std::string& target);

}  // namespace vela
