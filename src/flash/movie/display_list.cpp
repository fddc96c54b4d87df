#include "flash/movie/display_list.h"

#include <algorithm>

namespace vela {

namespace {

// Sprites that place themselves, or each other in a ring, would nest without end.
constexpr int kMaxNesting = 64;
// And sprites that place many copies of sprites that do the same would multiply without end.
constexpr std::size_t kMaxObjects = 65536;

void SetProperties(DisplayObject& object, const PlaceCommand& command) {
  if (command.matrix) object.matrix = *command.matrix;
  if (command.colourTransform) object.colourTransform = *command.colourTransform;
  if (command.ratio) object.ratio = *command.ratio;
  if (command.clipDepth) object.clipDepth = *command.clipDepth;
  if (command.visible) object.visible = *command.visible;
  if (command.blendMode) object.blendMode = *command.blendMode;
  if (command.opaqueBackground) object.opaqueBackground = *command.opaqueBackground;
  if (command.filters) object.filters = *command.filters;
}

std::size_t CountObjects(const DisplayObject& object) {
  std::size_t count = 1;
  if (object.children) {
    for (const auto& [depth, child] : object.children->objects) count += CountObjects(child);
  }
  return count;
}

}  // namespace

SwfStage::SwfStage(const SwfMovie& movie) : movie_(movie) { Restart(); }

void SwfStage::Restart() {
  for (const auto& [depth, object] : root_.objects) NotifyLeft(object);
  root_.objects.clear();
  liveObjects_ = 0;
  root_.timeline = &movie_.Root();
  root_.frame = 0;
  RunFrame(root_, 0, nullptr);
}

void SwfStage::GotoFrame(int frame) {
  frame = std::clamp(frame, 0, FrameCount() - 1);
  if (frame < root_.frame) Restart();
  while (root_.frame < frame) Advance(root_, 0);
}

void SwfStage::NextFrame() { Advance(root_, 0); }

void SwfStage::Advance(DisplayContainer& container, int nesting) {
  // Objects already shown move on first; those the new frame places show their first frame.
  for (auto& [depth, object] : container.objects) {
    if (object.children) Advance(*object.children, nesting + 1);
  }
  if (container.timeline == nullptr) return;
  const int count = container.timeline->FrameCount();
  if (count <= 1) return;
  if (container.frame + 1 < count) {
    ++container.frame;
    RunFrame(container, nesting, nullptr);
    return;
  }
  std::map<std::uint16_t, DisplayObject> previous = std::move(container.objects);
  container.objects.clear();
  container.frame = 0;
  RunFrame(container, nesting, &previous);
  for (const auto& [depth, object] : previous) Forget(object);
}

void SwfStage::RunFrame(DisplayContainer& container, int nesting, std::map<std::uint16_t, DisplayObject>* reusable) {
  const auto& frames = container.timeline->frames;
  if (container.frame < 0 || static_cast<std::size_t>(container.frame) >= frames.size()) return;
  if (listener_ != nullptr) listener_->FrameEntered(container);
  for (const PlaceCommand& command : frames[static_cast<std::size_t>(container.frame)]) {
    Apply(container, command, nesting, reusable);
  }
}

void SwfStage::Apply(DisplayContainer& container, const PlaceCommand& command, int nesting,
                     std::map<std::uint16_t, DisplayObject>* reusable) {
  auto& objects = container.objects;
  const auto existing = objects.find(command.depth);
  if (command.kind == PlaceCommand::Kind::Remove) {
    if (existing != objects.end()) {
      Forget(existing->second);
      objects.erase(existing);
    }
    return;
  }

  if (command.characterId && (!command.move || existing == objects.end())) {
    DisplayObject object;
    bool ready = false;
    // On a loop back to the first frame, an object placed again with the same character keeps
    // its own playing state; only its placement is renewed.
    if (reusable != nullptr) {
      const auto old = reusable->find(command.depth);
      if (old != reusable->end() && old->second.characterId == *command.characterId) {
        object = std::move(old->second);
        reusable->erase(old);
        object.matrix = SwfMatrix();
        object.colourTransform = ColorTransform();
        object.ratio = 0;
        object.clipDepth = 0;
        object.visible = true;
        object.blendMode = kBlendNormal;
        object.opaqueBackground.reset();
        object.filters.clear();
        ready = true;
      }
    }
    if (!ready && !Instantiate(object, *command.characterId, nesting)) return;
    SetProperties(object, command);
    if (existing != objects.end()) {
      Forget(existing->second);
      existing->second = std::move(object);
    } else {
      objects.emplace(command.depth, std::move(object));
    }
    return;
  }

  if (existing == objects.end()) return;
  DisplayObject& object = existing->second;
  if (command.characterId && *command.characterId != object.characterId) {
    DisplayObject replacement;
    if (Instantiate(replacement, *command.characterId, nesting)) {
      replacement.matrix = object.matrix;
      replacement.colourTransform = object.colourTransform;
      replacement.ratio = object.ratio;
      replacement.clipDepth = object.clipDepth;
      replacement.visible = object.visible;
      replacement.blendMode = object.blendMode;
      replacement.opaqueBackground = object.opaqueBackground;
      replacement.filters = object.filters;
      Forget(object);
      object = std::move(replacement);
    }
  }
  SetProperties(object, command);
}

bool SwfStage::Instantiate(DisplayObject& object, std::uint16_t id, int nesting) {
  const Character* character = movie_.Find(id);
  if (character == nullptr || std::holds_alternative<FontCharacter>(*character)) return false;
  if (liveObjects_ >= kMaxObjects) return false;
  object.characterId = id;
  object.character = character;
  ++liveObjects_;
  if (nesting >= kMaxNesting) return true;

  if (const auto* edit = std::get_if<EditTextCharacter>(character)) {
    object.textField = std::make_unique<TextField>(edit->field);
  } else if (const auto* sprite = std::get_if<SpriteCharacter>(character)) {
    object.children = std::make_unique<DisplayContainer>();
    object.children->timeline = &sprite->timeline;
    object.children->characterId = id;
    RunFrame(*object.children, nesting + 1, nullptr);
  } else if (const auto* button = std::get_if<ButtonCharacter>(character)) {
    object.children = std::make_unique<DisplayContainer>();
    object.children->characterId = id;
    for (const ButtonPart& part : button->upParts) {
      if (object.children->objects.contains(part.depth)) continue;
      DisplayObject child;
      if (!Instantiate(child, part.characterId, nesting + 1)) continue;
      child.matrix = part.matrix;
      child.colourTransform = part.colourTransform;
      child.filters = part.filters;
      child.blendMode = part.blendMode;
      object.children->objects.emplace(part.depth, std::move(child));
    }
  }
  return true;
}

void SwfStage::NotifyLeft(const DisplayObject& object) {
  if (listener_ == nullptr || !object.children) return;
  for (const auto& [depth, child] : object.children->objects) NotifyLeft(child);
  listener_->Left(*object.children);
}

void SwfStage::Forget(const DisplayObject& object) {
  NotifyLeft(object);
  const std::size_t count = CountObjects(object);
  liveObjects_ = liveObjects_ > count ? liveObjects_ - count : 0;
}

}  // namespace vela
