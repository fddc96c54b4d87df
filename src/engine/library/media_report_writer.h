#pragma once
// The media report the engine writes for a file (the program reads it with TFileInfo):
// file-level values, then one section per audio or video stream.
//
//   duration:<microseconds>
//   bit_rate:<bit/s>
//   start_time:<microseconds>
//   stream_count:<sections that follow>
//   [stream:<index>]
//   video:<codec>|<pixel format>|<width>|<height>|<frames per second>|<bit/s>
//   [stream:<index>]
//   audio:<codec>|<sample rate>|<channels>|<bit/s>

#include <string>

#include "core/result.h"

namespace vela::engine {

Result<std::string> BuildMediaReport(const std::string& path);

// Frames per second with "." and two to three decimals ("25.00", "29.97", "23.976").
std::string FrameRateText(double rate);

}  // namespace vela::engine
