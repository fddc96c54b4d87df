#include "flash/avm2/movie_runner.h"

#include "flash/format/utf16_text.h"

namespace vela::avm2 {

namespace {

constexpr double kDefaultFrameRate = 12;

}  // namespace

Limits MovieRunner::ForMovie(const MovieAbc& abc, Limits limits) {
  if (abc.maxRecursion && *abc.maxRecursion > 0) limits.callDepth = std::min<int>(limits.callDepth, *abc.maxRecursion);
  if (abc.timeoutSeconds && *abc.timeoutSeconds > 0) {
    limits.instructionsPerTick =
        std::min(limits.instructionsPerTick, std::uint64_t{*abc.timeoutSeconds} * kInstructionsPerScriptSecond);
  }
  return limits;
}

MovieRunner::MovieRunner(MovieAbc abc, int swfVersion, double frameRate, Host host, Limits limits)
    : abc_(std::move(abc)),
      frameRate_(frameRate > 0 ? frameRate : kDefaultFrameRate),
      vm_(std::move(host), ForMovie(abc_, limits)) {
  vm_.SetSwfVersion(swfVersion);
}

void MovieRunner::EnterFrame(int frame, int tick) {
  vm_.SetClock(tick * 1000.0 / frameRate_);
  vm_.StartTick();
  if (frame < 0 || frame >= FrameCount() || !entered_.insert(frame).second) return;
  for (const FrameAbcItem& item : abc_.frames[static_cast<std::size_t>(frame)]) {
    if (item.kind == FrameAbcItem::Kind::kAbc) {
      vm_.LoadAbc(item.abc.data, item.abc.lazy);
    } else {
      LinkSymbols(item);
    }
  }
  vm_.Collect();
}

void MovieRunner::LinkSymbols(const FrameAbcItem& item) {
  for (const auto& [id, name] : item.symbols) {
    if (id == 0 && !documentMade_) ConstructDocument(name);
  }
}

void MovieRunner::ConstructDocument(const std::string& className) {
  documentMade_ = true;
  vm_.RunGuarded([&] {
    ClassObject* klass = vm_.FindClass(Utf16(className));
    if (klass == nullptr) return;
    ClassObject* sprite = vm_.LibraryClass(u"flash.display.Sprite");
    if (sprite != nullptr && !klass->IsSubclassOf(sprite)) {
      vm_.Throw(ErrorType::kTypeError, 2023, {klass->QualifiedName() + u"$"});
    }
    document_ = vm_.ConstructClass(klass, {});
    vm_.Pin(document_.AsObject());
  });
}

}  // namespace vela::avm2
