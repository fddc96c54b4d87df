// Clips and frames as scripts name them: target paths ("/a/b", "_root.a", "../a", "_level1"),
// _root with _lockroot, the movie a clip belongs to, and frames by number, label or "path:frame".

#include <cctype>
#include <cmath>
#include <string_view>

#include "flash/avm1/frame.h"

namespace vela::avm1 {

std::optional<int> LevelNumber(const std::string& name) {
  constexpr std::string_view kLevel = "_level";
  if (name.size() <= kLevel.size() || name.size() > kLevel.size() + 9 || name.compare(0, kLevel.size(), kLevel) != 0) {
    return std::nullopt;
  }
  int number = 0;
  for (std::size_t i = kLevel.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

std::string Vm::TargetPath(const DisplayObject& clip) const {
  std::string path;
  const DisplayObject* top = &clip;
  for (; top->parent != nullptr; top = top->parent) {
    if (!path.empty()) path.insert(0, 1, '.');
    path.insert(0, top->name);
  }
  const std::string level = "_level" + std::to_string(stage_.LevelOf(*top).value_or(0));
  return path.empty() ? level : level + "." + path;
}

const Timeline* Vm::MovieRootOf(const DisplayObject& clip) const {
  for (const DisplayObject* at = &clip; at != nullptr; at = at->parent) {
    if (at->children && stage_.Movie().IsLoadedRoot(at->children->timeline)) return at->children->timeline;
  }
  return nullptr;
}

std::uint16_t Vm::ExportedToScript(const std::string& name) const {
  const Frame* running = frames_.empty() ? nullptr : frames_.back();
  const Timeline* root = running != nullptr && running->base ? MovieRootOf(*running->base) : nullptr;
  return stage_.Movie().Exported(name, root);
}

DisplayObject& Vm::RootOf(DisplayObject* clip) {
  if (clip == nullptr) return stage_.RootClip();
  for (DisplayObject* at = clip; at->parent != nullptr; at = at->parent) {
    if (at->lockRoot) return *at;
  }
  const std::optional<int> level = stage_.LevelOf(*clip);
  return level ? *stage_.Level(*level) : stage_.RootClip();
}

DisplayObject* Vm::ResolveTarget(DisplayObject* base, const std::string& path) {
  DisplayObject* at = base;
  if (at == nullptr) return nullptr;
  std::size_t i = 0;
  if (path.empty()) return at;
  if (path[0] == '/') {
    at = &RootOf(base);
    i = 1;
  }
  while (i < path.size()) {
    std::size_t end = path.find_first_of("/.", i);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(i, end - i);
    // ".." in slash paths is the parent.
    if (part.empty() && end < path.size() && path[end] == '.' && end + 1 < path.size() && path[end + 1] == '.') {
      at = at->parent;
      if (at == nullptr) return nullptr;
      i = end + 2;
      if (i < path.size() && path[i] == '/') ++i;
      continue;
    }
    i = end + 1;
    if (part.empty()) continue;
    const std::string key = Key(part);
    if (key == Key("_root")) {
      at = &RootOf(at);
    } else if (key == Key("_parent")) {
      at = at->parent;
    } else if (key == "this") {
    } else if (key.rfind("_level", 0) == 0) {
      const std::optional<int> level = LevelNumber(key);
      at = level ? stage_.Level(*level) : nullptr;
    } else {
      DisplayObject* found = nullptr;
      if (at->children) {
        for (auto& [depth, child] : at->children->objects) {
          if (Key(child->name) == key) {
            found = child.get();
            break;
          }
        }
      }
      if (found == nullptr && ScriptObjectOf(*at) != nullptr) {
        // A variable of the timeline that holds a clip.
        Property* property = ScriptObjectOf(*at)->Own(key);
        if (property && property->value.IsObject() && property->value.object->kind == ObjectKind::Clip) {
          found = static_cast<ClipObject*>(property->value.object)->clip.get();
        }
      }
      at = found;
    }
    if (at == nullptr || at->removed) return nullptr;
  }
  return at;
}

namespace {

// A frame number from 1 as a frame from 0, in 32-bit integers that wrap round, as the player's do.
int FrameFromOne(double number) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(ToInt32(number)) - 1u); }

}  // namespace

std::optional<std::string> HostCommandOf(const std::string& url) {
  constexpr std::string_view kScheme = "fscommand:";
  if (url.size() < kScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return std::nullopt;
  }
  return url.substr(kScheme.size());
}

bool Vm::ResolveFrame(DisplayObject*& clip, const Value& frame, int& result) {
  if (clip == nullptr) return false;
  std::optional<int> number;
  if (frame.IsString()) {
    std::string text = frame.string;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
      clip = ResolveTarget(clip, text.substr(0, colon));
      text = text.substr(colon + 1);
      if (clip == nullptr) return false;
    }
    const double parsed = StringNumber(text, 7);
    if (!std::isnan(parsed)) {
      number = FrameFromOne(parsed);
    } else {
      number = stage_.LabelFrame(*clip, text, true);
    }
  } else {
    // Numbers wrap as 32-bit integers; frames before the first are no frame.
    const double parsed = ToNumber(frame);
    if (std::isfinite(parsed)) number = FrameFromOne(parsed);
  }
  if (!number || *number < 0 || !clip->IsSprite()) return false;
  result = *number;
  return true;
}

}  // namespace vela::avm1
