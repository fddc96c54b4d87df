/*
 * Builds the command line a conversion test runs by importing the source, loading a preset row,
 * turning it into run settings and fitting those to the source.
 */
#include "preset_line.h"

#include <gtest/gtest.h>

#include <cmath>

#include "driver/command_lines.h"
#include "driver/source_import.h"
#include "model/preset.h"
#include "temp_dir.h"

namespace vela::test {

PresetLine LineFor(const std::string& source, int type, int row, const std::string& target, double startSeconds,
                   double seconds, const std::function<void(TProfileOout&)>& adjust) {
  PresetLine line;
  TFileList sources;
  const Status imported = ImportSourceFile(AppFolder(), source, sources, nullptr);
  EXPECT_TRUE(imported) << imported.message();
  // EXPECT_TRUE records the failure but does not leave the function, so this returns with source
  // null and commandLine empty.
  if (!imported) return line;
  line.source = std::make_unique<TFileItem>();
  line.source->BindNode(sources.ItemNode(0));
  line.source->LoadFields();

  TProFileList list;
  EXPECT_TRUE(list.LoadFromFile(AppFolder() + "Preset/type" + std::to_string(type) + ".pre"));
  const auto settings = list.Settings();
  const auto preset = list.Item(row);
  auto run = MakeRunSettings(ChoicesShowing(*preset), preset->FProfileName, true, 100);
  EXPECT_TRUE(run) << run.message();
  if (!run) return line;
  TProfileOout& out = *run.value();
  // Runs before the type settings and the letterbox, so both steps work on the adjusted values.
  if (adjust) adjust(out);
  UseTypeSettings(*settings, out);
  // The source's size and rate must be in place before ComputeLetterbox, which takes no arguments
  // and works from out.
  out.SourceWidth = line.source->FVideoWidth;
  out.SourceHeight = line.source->FVideoHeight;
  out.SourceFrameRate = line.source->FVideoFrameRate;
  out.ComputeLetterbox();
  // Seconds become whole microseconds, rounded: 0.5 gives 500000.
  line.commandLine = VideoCommandLine(source, std::llround(startSeconds * 1e6), std::llround(seconds * 1e6), out,
                                      settings->FileFormat(), target);
  return line;
}

}  // namespace vela::test
