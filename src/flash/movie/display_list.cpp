/*
 * Keeps the tree of objects on the stage and moves it on tick by tick. NextFrame finishes delayed
 * removals, steps the live sprites and then runs queued scripts. A sprite's frames reach the tree
 * through EnterFrame, RunCommands and Apply, while scripts call the Place functions, Duplicate,
 * SwapDepth and Remove; children are put in by Attach and taken out by RemoveAt. Containers own
 * their objects and execution_ only watches sprites in the order they were made. Calls to scripts
 * can change the tree, which is why `removed` is tested again after them.
 */
#include "flash/movie/display_list.h"

#include <algorithm>

#include "flash/movie/script_runtime.h"

namespace vela {

namespace {

// The font a field's definition names by id, for the format its text starts with.
DefinitionFont FontOf(const SwfMovie& movie, const EditTextDefinition& field) {
  DefinitionFont font;
  if (!field.fontId) return font;
  // An id that is unknown or belongs to something other than a font leaves the default font, since
  // get_if passes a null pointer through.
  if (const auto* character = std::get_if<FontCharacter>(movie.Find(*field.fontId))) {
    font.name = character->font.name;
    font.bold = character->font.bold;
    font.italic = character->font.italic;
  }
  return font;
}

// Sprites that place themselves, or each other in a ring, would nest without
// end.
constexpr int kMaxNesting = 64;
// And sprites that place many copies of sprites that do the same would multiply
// without end.
constexpr std::size_t kMaxObjects = 65536;

// What an empty sprite made by a script plays: one frame with nothing in it.
const Timeline& EmptyTimeline() {
  // One constant timeline serves all script-made sprites. Containers keep only a pointer to it, so
  // it has to live as long as the program.
  static const Timeline timeline = [] {
    Timeline empty;
    empty.frames.emplace_back();
    return empty;
  }();
  return timeline;
}

// Writes only what the command carries, so a command that just moves an object leaves its colours,
// filters and the rest alone.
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

// Needed before an object is set back to an earlier frame: a property that only later frames
// changed is not in the earlier command, and would otherwise keep its later value. Name, events
// and placeFrame are not touched.
void ResetProperties(DisplayObject& object) {
  object.matrix = SwfMatrix();
  object.colourTransform = ColorTransform();
  object.ratio = 0;
  object.clipDepth = 0;
  object.visible = true;
  object.blendMode = kBlendNormal;
  object.opaqueBackground.reset();
  object.filters.clear();
}

// Later commands for a depth fold into what the depth holds at the end.
void Merge(PlaceCommand& into, const PlaceCommand& command) {
  // Covers the same properties as SetProperties, plus the character. A property added to one
  // belongs in the other too, or going back to a frame would lose it.
  if (command.characterId) into.characterId = command.characterId;
  if (command.matrix) into.matrix = command.matrix;
  if (command.colourTransform) into.colourTransform = command.colourTransform;
  if (command.ratio) into.ratio = command.ratio;
  if (command.clipDepth) into.clipDepth = command.clipDepth;
  if (command.visible) into.visible = command.visible;
  if (command.blendMode) into.blendMode = command.blendMode;
  if (command.opaqueBackground) into.opaqueBackground = command.opaqueBackground;
  if (command.filters) into.filters = command.filters;
}

}  // namespace

// With scripts attached there is no root until the owner calls Reset or Restart, so the first
// calls to the scripts come when the owner asks for them.
SwfStage::SwfStage(const SwfMovie& movie, StageScripts* scripts) : movie_(movie), scripts_(scripts) {
  if (scripts_ == nullptr) Restart();
}

// The old tree is dropped without Detach: the listener hears of each container that goes, and
// scripts get one Restarting call instead of a Removing call for each sprite. Created comes last,
// when the new root and the counters are in place.
void SwfStage::Reset() {
  if (root_) NotifyLeft(*root_);
  for (const auto& [number, level] : levels_) NotifyLeft(*level);
  levels_.clear();
  if (scripts_) scripts_->Restarting();
  root_ = std::make_shared<DisplayObject>();
  root_->children = std::make_unique<DisplayContainer>();
  root_->children->timeline = &movie_.Root();
  // Before the first frame: the first step then enters frame 0 like any other frame, with its
  // commands and scripts.
  root_->children->frame = -1;
  root_->name = "";  // the root has no name of its own: scripts reach it as _level0
  execution_.clear();
  pending_.clear();
  execution_.push_back(root_);
  liveObjects_ = 1;
  // Starting the numbers again gives objects the same automatic names on each run.
  instances_ = 0;
  tick_ = -1;
  if (scripts_) scripts_->Created(*root_);
}

void SwfStage::Restart() {
  Reset();
  NextFrame();
}

void SwfStage::GotoFrame(int frame) { GotoTick(std::clamp(frame, 0, FrameCount() - 1)); }

// The stage cannot be run backwards, so an earlier tick is reached by starting over. From tick 8
// to tick 5, Restart plays tick 0 and five more NextFrame calls follow.
void SwfStage::GotoTick(int tick) {
  tick = std::max(tick, 0);
  if (tick < tick_) Restart();
  while (tick_ < tick) NextFrame();
}

void SwfStage::NextFrame() {
  RemovePending();
  ++tick_;
  // The newest sprites step first; sprites made during the pass wait for the
  // next tick.
  for (std::size_t i = execution_.size(); i-- > 0;) {
    // The lock keeps the sprite alive while it is stepped, even if its own scripts take it off the
    // stage.
    const std::shared_ptr<DisplayObject> clip = execution_[i].lock();
    if (clip && !clip->removed) StepClip(*clip);
  }
  // Dead entries are cleared only after the pass, since erasing during it would shift the indices
  // still to be visited.
  std::erase_if(execution_, [](const std::weak_ptr<DisplayObject>& held) {
    const auto clip = held.lock();
    return !clip || clip->removed;
  });
  if (scripts_) scripts_->RunQueued();
}

// The first step of a clip sends load, later ones enterFrame, before its timeline moves. The clip
// must have a container.
void SwfStage::StepClip(DisplayObject& clip) {
  if (scripts_) {
    scripts_->Event(clip, clip.loaded ? clip_events::kEnterFrame : clip_events::kLoad);
  }
  clip.loaded = true;
  if (!clip.removed && clip.children->playing) Advance(clip);
}

// With three frames the playhead goes from -1 to 0, 1, 2 and then back to 0 through GotoClipFrame.
// With a single frame, frame 0 is entered once and the next step stops the clip, so its scripts do
// not run again each tick.
void SwfStage::Advance(DisplayObject& clip) {
  DisplayContainer& container = *clip.children;
  const int count = container.timeline->FrameCount();
  if (container.frame + 1 < count) {
    ++container.frame;
    EnterFrame(clip, true);
  } else if (count > 1) {
    GotoClipFrame(clip, 0);
  } else {
    container.playing = false;
  }
}

// The caller has already moved the playhead. Scripts normally run after the frame's commands, so
// that they find its objects in place; actionsFirst turns that order round. A goto passes
// runScripts as false for the frames it only crosses, and then just the commands are applied.
void SwfStage::EnterFrame(DisplayObject& clip, bool runScripts) {
  // Kept in a local, so the commands applied below belong to this frame even if a script moves the
  // playhead first.
  const int frame = clip.children->frame;
  // Frames a goto skips over start no sounds.
  if (runScripts && listener_ != nullptr) listener_->FrameEntered(*clip.children);
  const FrameScripts* scripts = runScripts && scripts_ != nullptr ? clip.children->timeline->ScriptsOf(frame) : nullptr;
  if (scripts != nullptr && !scripts->initActions.empty()) scripts_->InitActionsReached(clip, *scripts);
  if (scripts != nullptr && scripts->actionsFirst) {
    scripts_->FrameReached(clip, *scripts);
    // Cleared so that the same scripts do not run a second time after the commands.
    scripts = nullptr;
  }
  RunCommands(clip, frame);
  if (scripts == nullptr || clip.removed) return;
  scripts_->FrameReached(clip, *scripts);
}

void SwfStage::RunCommands(DisplayObject& clip, int frame) {
  const auto& frames = clip.children->timeline->frames;
  if (frame < 0 || static_cast<std::size_t>(frame) >= frames.size()) return;
  for (const PlaceCommand& command : frames[static_cast<std::size_t>(frame)]) {
    // An earlier command may have placed a sprite whose scripts removed this clip.
    if (clip.removed) return;
    Apply(clip, command, frame);
  }
}

void SwfStage::GotoClipFrame(DisplayObject& clip, int frame) {
  if (!clip.IsSprite() || clip.removed) return;
  DisplayContainer& container = *clip.children;
  // A frame past the last shows the last one without running its scripts.
  const bool pastEnd = frame >= container.timeline->FrameCount();
  // In a clip of ten frames, a goto to 12 becomes 9 with pastEnd set. The clamped frame is the
  // last one, so pastEnd has no bearing on the backward part below.
  frame = std::clamp(frame, 0, container.timeline->FrameCount() - 1);
  // Going to the frame already shown does nothing: its scripts are not run again.
  if (frame == container.frame) return;
  if (frame > container.frame) {
    // Frames skipped over place and remove their objects; only the last one
    // runs its scripts.
    while (container.frame < frame && !clip.removed) {
      ++container.frame;
      EnterFrame(clip, container.frame == frame && !pastEnd);
    }
    return;
  }

  // Backwards: the timeline's objects become what the frame shows when played
  // from the start; those placed at or before it stay as they are, with their
  // own playing state.
  struct Wanted {
    // The folded command and the frame that first placed the object, which becomes its placeFrame
    // if it has to be made anew.
    PlaceCommand command;
    int frame = 0;
  };
  std::map<int, Wanted> wanted;
  const auto& frames = container.timeline->frames;
  for (int f = 0; f <= frame && static_cast<std::size_t>(f) < frames.size(); ++f) {
    for (const PlaceCommand& command : frames[static_cast<std::size_t>(f)]) {
      const auto found = wanted.find(command.depth);
      if (command.kind == PlaceCommand::Kind::Remove) {
        if (found != wanted.end()) wanted.erase(found);
      } else if (command.characterId && (!command.move || found == wanted.end())) {
        wanted[command.depth] = {command, f};
      } else if (found != wanted.end()) {
        Merge(found->second.command, command);
      }
    }
  }
  container.frame = frame;
  std::vector<int> stale;
  for (const auto& [depth, object] : container.objects) {
    // A negative placeFrame marks an object that the timeline no longer governs, as SwapDepth
    // leaves it, so it is not counted as stale.
    if (object->placeFrame < 0) continue;
    const auto found = wanted.find(depth);
    // Stale are objects placed later than the target frame, at a depth that should be empty, or
    // with another character. They are collected first because RemoveAt changes the map being
    // walked.
    if (object->placeFrame > frame || found == wanted.end() ||
        found->second.command.characterId != object->characterId) {
      stale.push_back(depth);
    }
  }
  for (const int depth : stale) RemoveAt(container, depth);
  for (auto& [depth, want] : wanted) {
    if (clip.removed) return;
    const auto existing = container.objects.find(depth);
    if (existing != container.objects.end() && existing->second->characterId == want.command.characterId) {
      DisplayObject& object = *existing->second;
      // An object that scripts have moved keeps where they put it; others return to the folded
      // command's state.
      if (!object.scriptMoved) {
        ResetProperties(object);
        SetProperties(object, want.command);
      }
      continue;
    }
    // Whatever still holds the depth is to be replaced by a new object, not altered, so the
    // command must not count as a move.
    want.command.move = false;
    Apply(clip, want.command, want.frame);
  }
  // The listener and the scripts hear only of the target frame, once its objects are in place.
  if (listener_ != nullptr && !clip.removed) listener_->FrameEntered(container);
  if (scripts_ && !clip.removed) {
    if (const FrameScripts* scripts = container.timeline->ScriptsOf(frame)) scripts_->FrameReached(clip, *scripts);
  }
}

// The first matching label wins. Clips that are not sprites have no labels.
std::optional<int> SwfStage::LabelFrame(const DisplayObject& clip, const std::string& label, bool ignoreCase) const {
  if (!clip.IsSprite()) return std::nullopt;
  auto same = [&](const std::string& a) {
    if (a.size() != label.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const char x = a[i];
      const char y = label[i];
      // The casts matter: std::tolower is undefined for negative values, which bytes above 127 can
      // be where char is signed.
      if (ignoreCase ? std::tolower(static_cast<unsigned char>(x)) != std::tolower(static_cast<unsigned char>(y))
                     : x != y) {
        return false;
      }
    }
    return true;
  };
  for (const auto& [name, frame] : clip.children->timeline->labels) {
    if (same(name)) return frame;
  }
  return std::nullopt;
}

// A command removes, places, exchanges or alters. A character without `move` replaces what the
// depth holds; with `move` it takes over the place of the old object; no character means only
// properties change.
void SwfStage::Apply(DisplayObject& clip, const PlaceCommand& command, int frame) {
  DisplayContainer& container = *clip.children;
  auto& objects = container.objects;
  const auto existing = objects.find(command.depth);
  if (command.kind == PlaceCommand::Kind::Remove) {
    if (existing != objects.end()) RemoveAt(container, command.depth);
    return;
  }

  // A move that names a character but finds its depth empty places the character like a new one.
  if (command.characterId && (!command.move || existing == objects.end())) {
    std::shared_ptr<DisplayObject> object = Instantiate(clip, *command.characterId, command.depth);
    // When no object can be made the command is dropped, and what the depth held stays.
    if (!object) return;
    // Everything is set before Attach, which steps a sprite at once: its first scripts must
    // already see the right name, place and events.
    SetProperties(*object, command);
    object->placeFrame = frame;
    if (command.name) object->name = *command.name;
    object->clipEvents = command.clipEvents;
    Attach(clip, std::move(object));
    return;
  }

  if (existing == objects.end()) return;
  DisplayObject& object = *existing->second;
  if (command.characterId && *command.characterId != object.characterId) {
    // The object keeps its place and its name with the new character.
    std::shared_ptr<DisplayObject> replacement = Instantiate(clip, *command.characterId, command.depth);
    // Without a replacement the old object stays and just takes the command's properties below.
    if (replacement) {
      replacement->matrix = object.matrix;
      replacement->colourTransform = object.colourTransform;
      replacement->ratio = object.ratio;
      replacement->clipDepth = object.clipDepth;
      replacement->visible = object.visible;
      replacement->blendMode = object.blendMode;
      replacement->opaqueBackground = object.opaqueBackground;
      replacement->filters = object.filters;
      replacement->name = object.name;
      replacement->placeFrame = object.placeFrame;
      replacement->scriptMoved = object.scriptMoved;
      if (!object.scriptMoved) SetProperties(*replacement, command);
      // Attach takes the old object off its depth, so everything needed from it has been copied by
      // now.
      Attach(clip, std::move(replacement));
      return;
    }
  }
  if (!object.scriptMoved) {
    SetProperties(object, command);
  } else if (command.ratio) {
    // Scripts that move an object take it from the timeline's hands, except for the ratio, which
    // goes on following the frames.
    object.ratio = *command.ratio;
  }
}

// The root counts 0, its children 1, their children 2.
int SwfStage::Nesting(const DisplayObject& object) const {
  int nesting = 0;
  for (const DisplayObject* at = &object; at->parent != nullptr; at = at->parent) ++nesting;
  return nesting;
}

// Makes an object with its content but does not put it on the stage. It is counted in liveObjects_
// here, so the caller has to attach it for the count to come down again when it leaves.
std::shared_ptr<DisplayObject> SwfStage::Instantiate(DisplayObject& parent, std::uint16_t id, int depth) {
  const Character* character = movie_.Find(id);
  // Fonts are only used by text and cannot be shown themselves.
  if (character == nullptr || std::holds_alternative<FontCharacter>(*character)) return nullptr;
  if (liveObjects_ >= kMaxObjects) return nullptr;
  auto object = std::make_shared<DisplayObject>();
  object->characterId = id;
  object->character = character;
  object->depth = depth;
  // Only what scripts can name gets a name of its own: sprites, buttons and text fields.
  if (std::holds_alternative<SpriteCharacter>(*character) || std::holds_alternative<ButtonCharacter>(*character) ||
      std::holds_alternative<EditTextCharacter>(*character)) {
    object->name = "instance" + std::to_string(++instances_);
  }
  object->parent = &parent;  // until it is attached, for the nesting of what it holds
  ++liveObjects_;
  const int nesting = Nesting(parent) + 1;
  // At the limit the object comes back without children or text field. Having nothing to place, it
  // ends a chain of sprites that hold themselves.
  if (nesting >= kMaxNesting) return object;

  if (const auto* edit = std::get_if<EditTextCharacter>(character)) {
    object->textField = std::make_unique<TextField>(edit->field, FontOf(movie_, edit->field), movie_.Version());
  } else if (const auto* sprite = std::get_if<SpriteCharacter>(character)) {
    object->children = std::make_unique<DisplayContainer>();
    object->children->timeline = &sprite->timeline;
    object->children->characterId = id;
    object->children->frame = -1;
  } else if (const auto* button = std::get_if<ButtonCharacter>(character)) {
    object->children = std::make_unique<DisplayContainer>();
    object->children->characterId = id;
    for (const ButtonPart& part : button->upParts) {
      // The first part given for a depth is kept; attaching a second one would replace it.
      if (object->children->objects.contains(part.depth)) continue;
      // The button's own parent is already set, so nesting is counted correctly for parts that are
      // buttons or sprites too.
      std::shared_ptr<DisplayObject> child = Instantiate(*object, part.characterId, part.depth);
      if (!child) continue;
      child->matrix = part.matrix;
      child->colourTransform = part.colourTransform;
      child->filters = part.filters;
      child->blendMode = part.blendMode;
      Attach(*object, std::move(child));
    }
  }
  return object;
}

// The last step of putting any child in place. It fills the depth, emptying it first if needed,
// and returns after a sprite has taken its first step, so scripts may have run by then.
void SwfStage::Attach(DisplayObject& parent, std::shared_ptr<DisplayObject> object) {
  DisplayContainer& container = *parent.children;
  if (container.objects.contains(object->depth)) RemoveAt(container, object->depth);
  object->parent = &parent;
  DisplayObject& placed = *object;
  container.objects[placed.depth] = std::move(object);
  if (placed.textField && scripts_) scripts_->FieldPlaced(placed);
  if (!placed.IsSprite()) return;
  // Added at the end, the newest sprite will be stepped first on the next tick.
  execution_.push_back(container.objects[placed.depth]);
  // Comes before the first step, which sends the load event: scripts must know the sprite before
  // they get events for it.
  if (scripts_) scripts_->Created(placed);
  // A sprite shows its first frame as soon as it is placed.
  if (!placed.removed) StepClip(placed);
}

namespace {

// One sprite with an unload handler anywhere below is enough to hold back the whole branch, as its
// handler needs its parents still in place.
bool DelaysRemoval(StageScripts& scripts, DisplayObject& object) {
  if (object.IsSprite() && scripts.HasUnloadHandler(object)) return true;
  if (!object.children) return false;
  for (auto& [depth, child] : object.children->objects) {
    if (DelaysRemoval(scripts, *child)) return true;
  }
  return false;
}

}  // namespace

// Takes an object off at once, or leaves it in the container until the next tick when unload
// handlers are waiting. An object already waiting is not delayed again but detached.
void SwfStage::RemoveAt(DisplayContainer& container, int depth) {
  const auto found = container.objects.find(depth);
  if (found == container.objects.end()) return;
  // Shares ownership, as erasing the map entry may drop the last other owner.
  const std::shared_ptr<DisplayObject> object = found->second;
  container.objects.erase(found);
  if (scripts_ && !object->pendingRemoval && DelaysRemoval(*scripts_, *object)) {
    // Its unload handlers run while it is still on the stage, moved out of the depths that
    // timelines and scripts place at.
    object->depth = -depth - 1;
    // An object from depth 5 now has depth -6, and one from depth 0 has -1, so even 0 changes. If
    // an earlier object is still waiting there, it is detached now to make room.
    if (container.objects.contains(object->depth)) RemoveAt(container, object->depth);
    container.objects[object->depth] = object;
    pending_.push_back(object);
    QueueRemoval(*object);
    return;
  }
  Detach(*object);
}

// Marks the whole branch, children before parents, and tells the scripts while parents can still
// be reached. The mark keeps Detach from telling them a second time.
void SwfStage::QueueRemoval(DisplayObject& object) {
  if (object.children) {
    for (auto& [depth, child] : object.children->objects) QueueRemoval(*child);
  }
  object.pendingRemoval = true;
  if (object.IsSprite() && scripts_) scripts_->Removing(object);
}

void SwfStage::RemovePending() {
  // Taken into a local list, so removals queued while this runs wait for the next tick.
  std::vector<std::shared_ptr<DisplayObject>> pending = std::move(pending_);
  pending_.clear();
  for (const std::shared_ptr<DisplayObject>& object : pending) {
    // An object may have left already, for instance together with a parent that was detached.
    if (object->removed || object->parent == nullptr) continue;
    auto& objects = object->parent->children->objects;
    // The depth alone is not proof: another object may stand there now, and only this one may be
    // erased.
    if (const auto found = objects.find(object->depth); found != objects.end() && found->second == object) {
      objects.erase(found);
    }
    Detach(*object);
  }
}

// The final step for an object and all below it. Repeated calls do nothing, so a branch can be
// reached in more than one way. The children stay in their container, but each is marked removed
// and loses its parent.
void SwfStage::Detach(DisplayObject& object) {
  if (object.removed) return;
  // What is below leaves first, and tells its scripts first.
  if (object.children) {
    for (auto& [depth, child] : object.children->objects) Detach(*child);
  }
  if (object.IsSprite() && scripts_ && !object.pendingRemoval) scripts_->Removing(object);
  object.removed = true;
  object.parent = nullptr;
  // Stops at zero, since an unsigned count would wrap round to a huge number and block new
  // objects.
  liveObjects_ = liveObjects_ > 0 ? liveObjects_ - 1 : 0;
  if (object.children && listener_ != nullptr) listener_->Left(*object.children);
}

DisplayObject* SwfStage::PlaceCharacter(DisplayObject& parent, std::uint16_t characterId, int depth,
                                        const std::string& name) {
  if (!parent.IsSprite() || parent.removed) return nullptr;
  // Scripts count depths from their own zero; stored depths are higher by kScriptDepthOffset. The
  // other functions that place for scripts add it too.
  std::shared_ptr<DisplayObject> object = Instantiate(parent, characterId, depth + kScriptDepthOffset);
  if (!object) return nullptr;
  // Takes the place of the automatic name before Attach lets scripts see the object.
  object->name = name;
  DisplayObject* placed = object.get();
  Attach(parent, std::move(object));
  return placed;
}

DisplayObject* SwfStage::PlaceEmpty(DisplayObject& parent, int depth, const std::string& name) {
  // Makes the checks that Instantiate makes for characters. At the nesting limit nothing is
  // placed, as a sprite without a container would be no use to the script.
  if (!parent.IsSprite() || parent.removed || liveObjects_ >= kMaxObjects || Nesting(parent) + 1 >= kMaxNesting) {
    return nullptr;
  }
  auto object = std::make_shared<DisplayObject>();
  object->depth = depth + kScriptDepthOffset;
  object->name = name;
  object->children = std::make_unique<DisplayContainer>();
  object->children->timeline = &EmptyTimeline();
  object->children->frame = -1;
  ++liveObjects_;
  DisplayObject* placed = object.get();
  Attach(parent, std::move(object));
  return placed;
}

DisplayObject* SwfStage::PlaceTextField(DisplayObject& parent, int depth, const std::string& name,
                                        std::shared_ptr<const EditTextDefinition> definition, const SwfMatrix& at) {
  if (!parent.IsSprite() || parent.removed || liveObjects_ >= kMaxObjects) return nullptr;
  auto object = std::make_shared<DisplayObject>();
  object->depth = depth + kScriptDepthOffset;
  object->name = name;
  object->matrix = at;
  object->textField = std::make_unique<TextField>(*definition, FontOf(movie_, *definition), movie_.Version());
  // Moved only now, because the text field above is built from it. The object then shares
  // ownership of the definition.
  object->fieldDefinition = std::move(definition);
  ++liveObjects_;
  DisplayObject* placed = object.get();
  Attach(parent, std::move(object));
  return placed;
}

DisplayObject* SwfStage::PlaceBitmap(DisplayObject& parent, int depth, std::shared_ptr<const ScriptBitmap> bitmap,
                                     bool smooth) {
  if (!parent.IsSprite() || parent.removed || liveObjects_ >= kMaxObjects || !bitmap) return nullptr;
  auto object = std::make_shared<DisplayObject>();
  object->depth = depth + kScriptDepthOffset;
  object->bitmap = std::move(bitmap);
  object->smoothBitmap = smooth;
  ++liveObjects_;
  DisplayObject* placed = object.get();
  Attach(parent, std::move(object));
  return placed;
}

// The copy goes beside the original, under the same parent. It takes over the look but not the
// playhead, and starts at its own first frame.
DisplayObject* SwfStage::Duplicate(DisplayObject& original, int depth, const std::string& name) {
  DisplayObject* parent = original.parent;
  if (parent == nullptr || original.removed) return nullptr;
  auto copy = [&original](DisplayObject& object) {
    object.matrix = original.matrix;
    object.colourTransform = original.colourTransform;
    object.visible = original.visible;
    object.blendMode = original.blendMode;
    object.filters = original.filters;
    // Keeps later timeline commands from moving the copy.
    object.scriptMoved = true;
    // A drawing of its own, so lines added to one clip later do not appear in the other.
    if (original.drawing) object.drawing = std::make_unique<ClipDrawing>(*original.drawing);
  };
  // A character id of 0 stands for objects that scripts made, which have no definition to build a
  // copy from.
  if (original.characterId == 0) {
    // Fields made by scripts are not copied.
    if (original.textField) return nullptr;
    DisplayObject* placed = PlaceEmpty(*parent, depth, name);
    if (placed != nullptr) copy(*placed);
    return placed;
  }
  std::shared_ptr<DisplayObject> object = Instantiate(*parent, original.characterId, depth + kScriptDepthOffset);
  if (!object) return nullptr;
  // Done before Attach, so the first frame's scripts already see the copied state.
  copy(*object);
  object->ratio = original.ratio;
  object->clipEvents = original.clipEvents;
  object->name = name;
  DisplayObject* placed = object.get();
  Attach(*parent, std::move(object));
  return placed;
}

void SwfStage::Remove(DisplayObject& object) {
  // The root and the levels have no parent and are not removed here; RemoveLevel takes levels
  // away.
  if (object.parent == nullptr || object.removed) return;
  RemoveAt(*object.parent->children, object.depth);
}

// Empties a clip but keeps the clip itself, with its name, place and parent. A picture ends at
// stored depth 0, since PlaceBitmap adds the offset that is subtracted here.
void SwfStage::ReplaceContent(DisplayObject& clip, std::shared_ptr<const ScriptBitmap> picture) {
  // The loop below restarts from the first object each time because RemoveAt changes the map. An
  // object with unload handlers is put back at another depth and met again; being marked as
  // waiting, it is then detached, so the loop ends.
  if (!clip.children || clip.removed) return;
  while (!clip.children->objects.empty()) RemoveAt(*clip.children, clip.children->objects.begin()->first);
  clip.drawing.reset();
  // Told while the container still has the old timeline.
  if (listener_ != nullptr) listener_->Left(*clip.children);
  clip.children->timeline = &EmptyTimeline();
  clip.children->characterId = 0;
  clip.children->frame = -1;
  // Below every depth of the format and of scripts.
  if (picture) PlaceBitmap(clip, -kScriptDepthOffset, std::move(picture), false);
}

void SwfStage::LoadMovie(DisplayObject& clip, const Timeline& root) {
  if (!clip.children || clip.removed) return;
  // A movie in place of the root replaces the whole movie, the levels over it too.
  if (&clip == root_.get()) {
    while (!levels_.empty()) RemoveLevel(levels_.begin()->first);
  }
  // Leaves the playhead at -1, and the goto below relies on that: it goes forward into frame 0 and
  // runs its scripts, where a clip already at 0 would do nothing.
  ReplaceContent(clip, nullptr);
  clip.children->timeline = &root;
  // The clip may have been stopped in its former content.
  clip.children->playing = true;
  GotoClipFrame(clip, 0);
}

DisplayObject* SwfStage::Level(int number) {
  if (number == 0) return root_.get();
  const auto found = levels_.find(number);
  return found == levels_.end() ? nullptr : found->second.get();
}

// Returns an existing level unchanged. A new one has no parent and does not go through Attach, so
// it takes its first step in a later pass instead of at once.
DisplayObject& SwfStage::MakeLevel(int number) {
  if (DisplayObject* level = Level(number)) return *level;
  auto level = std::make_shared<DisplayObject>();
  level->children = std::make_unique<DisplayContainer>();
  level->children->timeline = &EmptyTimeline();
  level->children->frame = -1;
  level->depth = number;
  // Marked as loaded, so its first step sends enterFrame and not load.
  level->loaded = true;
  execution_.push_back(level);
  ++liveObjects_;
  DisplayObject& made = *level;
  levels_.emplace(number, std::move(level));
  if (scripts_) scripts_->Created(made);
  return made;
}

void SwfStage::RemoveLevel(int number) {
  const auto found = levels_.find(number);
  if (found == levels_.end()) return;
  // Keeps the level alive until Detach is done. Levels leave at once, without waiting for unload
  // handlers.
  const std::shared_ptr<DisplayObject> level = found->second;
  levels_.erase(found);
  Detach(*level);
}

std::optional<int> SwfStage::LevelOf(const DisplayObject& object) const {
  const DisplayObject* top = &object;
  while (top->parent != nullptr) top = top->parent;
  if (top == root_.get()) return 0;
  // The depth of a top object is its level number, but an object taken off the stage also has no
  // parent and may have the same number, so the level found must be this very object.
  if (!top->removed && levels_.contains(top->depth) && levels_.at(top->depth).get() == top) return top->depth;
  return std::nullopt;
}

// Moves an object to another depth of the same parent, changing places with whatever is there.
// Each object's `depth` has to agree with its key in the map, since removal finds it by that.
void SwfStage::SwapDepth(DisplayObject& object, int depth) {
  if (object.parent == nullptr || object.removed) return;
  auto& objects = object.parent->children->objects;
  const int to = depth + kScriptDepthOffset;
  const int from = object.depth;
  if (to == from) return;
  std::shared_ptr<DisplayObject> moving = objects[from];
  objects.erase(from);
  const auto other = objects.find(to);
  if (other != objects.end()) {
    std::shared_ptr<DisplayObject> swapped = other->second;
    swapped->depth = from;
    // Neither object is where the timeline put it any more, so a goto backwards must not take them
    // for stale.
    swapped->placeFrame = -1;
    objects[from] = std::move(swapped);
  }
  moving->depth = to;
  moving->placeFrame = -1;
  objects[to] = std::move(moving);
}

// Visits a child before what is below it, and not `clip` itself. `visit` must not add or remove
// children, as the maps are being walked.
void SwfStage::ForEach(DisplayObject& clip, const std::function<void(DisplayObject&)>& visit) {
  if (!clip.children) return;
  for (auto& [depth, child] : clip.children->objects) {
    visit(*child);
    ForEach(*child, visit);
  }
}

void SwfStage::ForEachSprite(const std::function<void(const DisplayObject&)>& visit) const {
  for (const std::weak_ptr<DisplayObject>& held : execution_) {
    const std::shared_ptr<DisplayObject> clip = held.lock();
    // Entries for removed sprites stay in the list until the end of the next tick, so they are
    // passed over here.
    if (clip && !clip->removed && clip->IsSprite()) visit(*clip);
  }
}

// Tells only the listener, children first. Scripts are not called and no object is marked as
// removed; Reset uses it for a tree it is about to drop.
void SwfStage::NotifyLeft(const DisplayObject& object) {
  if (listener_ == nullptr || !object.children) return;
  for (const auto& [depth, child] : object.children->objects) NotifyLeft(*child);
  listener_->Left(*object.children);
}

}  // namespace vela
