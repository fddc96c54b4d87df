/*
 * Builds a timeline from a movie's or sprite's tags, fed one at a time and in order. Display list
 * commands and scripts gather in a pending frame, which ShowFrame closes; Finish then hands the
 * whole timeline over. Damaged tags do not stop the build: reader errors are caught, noted if
 * there is somewhere to note them, and whatever could be read is kept.
 */
#include "flash/movie/movie_timeline.h"

#include "flash/format/swf_error.h"

namespace vela {

namespace {

// The scripts a sprite runs on its events, copied out of the tag body.
std::shared_ptr<const ClipEventScripts> ScriptsOf(const ClipActionList& list) {
  if (list.handlers.empty()) return nullptr;
  auto scripts = std::make_shared<ClipEventScripts>();
  for (const ClipEventActions& handler : list.handlers) {
    scripts->push_back({handler.events, Bytes(handler.actions.begin(), handler.actions.end())});
  }
  return scripts;
}

// `place.depth` must be set, as it is dereferenced unchecked; ReadCommand makes sure of it.
PlaceCommand PlaceCommandOf(const PlaceObjectFields& place) {
  PlaceCommand command;
  command.depth = *place.depth;
  command.move = place.move;
  command.characterId = place.characterId;
  if (place.matrix) command.matrix = SwfMatrix::From(*place.matrix);
  if (place.colourTransform) command.colourTransform = ColorTransform::From(*place.colourTransform);
  command.ratio = place.ratio;
  command.clipDepth = place.clipDepth;
  command.visible = place.visible;
  command.blendMode = place.blendMode;
  command.opaqueBackground = place.background;
  command.filters = place.filters;
  command.name = place.name;
  if (place.clipActions) command.clipEvents = ScriptsOf(*place.clipActions);
  return command;
}

// A command, or none when the tag is not a display list command or too damaged to say where. The
// parts read before any damage still apply; `damage` is then the reader's message.
std::optional<PlaceCommand> ReadCommand(const RawTag& tag, std::uint8_t swfVersion, std::string& damage) {
  ByteReader bytes(tag.body);
  FieldReader in(bytes, swfVersion);
  switch (tag.code) {
    case SwfTag::PlaceObject:
    case SwfTag::PlaceObject2:
    case SwfTag::PlaceObject3:
    case SwfTag::PlaceObject4: {
      // Declared outside the try block so that fields filled before a throw survive it. A tag that
      // breaks after its depth and matrix still places its character there.
      PlaceObjectFields place;
      try {
        ReadPlaceObject(in, tag.code, place);
      } catch (const SwfError& error) {
        damage = error.what();
      }
      if (!place.depth) return std::nullopt;
      return PlaceCommandOf(place);
    }
    case SwfTag::RemoveObject:
    case SwfTag::RemoveObject2: {
      PlaceCommand command;
      command.kind = PlaceCommand::Kind::Remove;
      try {
        command.depth = ReadRemoveObject(in, tag.code).depth;
      } catch (const SwfError& error) {
        damage = error.what();
        // Unlike a placement, a removal that fails to read is dropped whole.
        return std::nullopt;
      }
      return command;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

bool TimelineBuilder::Add(const RawTag& tag) {
  switch (tag.code) {
    case SwfTag::End:
      return false;
    case SwfTag::ShowFrame:
      // Frames and scripts are pushed together, so the same index fits both lists.
      timeline_.frames.push_back(std::move(frame_));
      timeline_.scripts.push_back(std::move(scripts_));
      frame_.clear();
      scripts_ = FrameScripts();
      return true;
    case SwfTag::DoAction:
      // True only if the frame's first DoAction precedes all its display commands: DoAction,
      // PlaceObject2 sets it, PlaceObject2, DoAction does not.
      if (scripts_.actions.empty() && frame_.empty()) scripts_.actionsFirst = true;
      scripts_.actions.emplace_back(tag.body.begin(), tag.body.end());
      anyScripts_ = true;
      return true;
    case SwfTag::DoInitAction:
      if (tag.body.size() >= 2) {
        InitActions init;
        // Low byte first: 0x05, 0x01 gives 5 + 256 = 261.
        init.spriteId = static_cast<std::uint16_t>(tag.body[0] | (tag.body[1] << 8));
        init.actions.assign(tag.body.begin() + 2, tag.body.end());
        scripts_.initActions.push_back(std::move(init));
        anyScripts_ = true;
      } else if (damage_ != nullptr) {
        damage_->Note(tag.code, ShownFrames(), spriteId_, kStreamReadError);
      }
      return true;
    case SwfTag::FrameLabel: {
      std::string label;
      // Ends at the first zero byte or at the end of the body, so an unterminated label is still
      // taken.
      for (std::uint8_t c : tag.body) {
        if (c == 0) break;
        label.push_back(static_cast<char>(c));
      }
      // The open frame is not in the list yet, so its size is that frame's zero-based index: 2
      // after two ShowFrame tags.
      timeline_.labels.emplace_back(std::move(label), static_cast<int>(timeline_.frames.size()));
      return true;
    }
    default:
      break;
  }
  std::string damage;
  // A command and a damage message can both come from one tag.
  if (std::optional<PlaceCommand> command = ReadCommand(tag, swfVersion_, damage)) {
    frame_.push_back(std::move(*command));
  }
  if (!damage.empty() && damage_ != nullptr) damage_->Note(tag.code, ShownFrames(), spriteId_, damage);
  return true;
}

Timeline TimelineBuilder::Finish() {
  // Without any ShowFrame, what was gathered becomes the only frame, even if empty, so a timeline
  // has at least one. Otherwise commands and scripts after the last ShowFrame are dropped.
  if (timeline_.frames.empty()) {
    timeline_.frames.push_back(std::move(frame_));
    timeline_.scripts.push_back(std::move(scripts_));
  }
  // The script list is thus either empty or as long as the frame list; check before indexing it by
  // frame.
  if (!anyScripts_) timeline_.scripts.clear();
  frame_.clear();
  scripts_ = FrameScripts();
  return std::move(timeline_);
}

}  // namespace vela
