#pragma once
// A worker that hands a whole command line to the engine's "ConvertFileEx".

#include <string>

#include "engine/convert_worker.h"

namespace vela {

class TFileConvertExThread final : public TConvertWorker {
 public:
  TFileConvertExThread(std::string appFolder, std::string commandLine)
      : TConvertWorker(std::move(appFolder)), CommandLine(std::move(commandLine)) {}
  ~TFileConvertExThread() override { StopAndJoin(); }

  Status Run() override;

  const std::string CommandLine;
};

}  // namespace vela
