#pragma once
// The media report the engine writes for a file (the program reads it with TFileInfo):
// file-level values, then one section per audio, video or subtitle stream.
//
//   duration:<microseconds>
//   bit_rate:<bit/s>
//   start_time:<microseconds>
//   title:<text>                   the lines up to stream_count that the file has
//   artist:<text>
//   date:<text>
//   chapters:<count>
//   cover:1                        a cover picture
//   stream_count:<sections that follow>
//   [stream:<index>]
//   video:<codec>|<pixel format>|<width>|<height>|<frames per second>|<bit/s>
//   coded_size:<width>x<height>    the stored picture; width and height above are as shown:
//   rotation:<0, 90, 180, 270>     turned clockwise upright and made of square pixels
//   pixel_aspect:<width>:<height>
//   field_order:<progressive|tt|bb|tb|bt|unknown>
//   language:<code>                when the stream is tagged with one
//   [stream:<index>]
//   audio:<codec>|<sample rate>|<channels>|<bit/s>
//   language:<code>
//   [stream:<index>]
//   subtitle:<codec>|<language or empty>
//
// The lines after a section's first one are skipped by readers that know only the first.

#include <string>

#include "core/result.h"

namespace vela::engine {

Result<std::string> BuildMediaReport(const std::string& path);

// Frames per second with "." and two to three decimals ("25.00", "29.97", "23.976").
std::string FrameRateText(double rate);

}  // namespace vela::engine
