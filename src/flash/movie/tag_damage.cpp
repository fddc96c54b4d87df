/*
 * Counts the tags that could not be read but keeps details of the first one alone, then turns both
 * into one sentence for a log. Note adds to the state, and Text reads it without changing it.
 */
#include "flash/movie/tag_damage.h"

#include <cctype>

#include "flash/format/swf_error.h"

namespace vela {

namespace {

// The reader's message as a reason in a sentence.
std::string Reason(const std::string& why) {
  if (why == kStreamReadError || why == "Not enough bits.") return "its body ends early";
  std::string reason = why;
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  // Without the cast, a char above 0x7F could be negative, which tolower does not accept.
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return reason;
}

}  // namespace

void TagDamage::Note(SwfTag code, int frame, std::uint16_t spriteId, const std::string& why) {
  if (count_++ == 0) first_ = First{CodeOf(code), frame, spriteId, why};
}

std::string TagDamage::Text() const {
  if (!first_) return {};
  const char* name = TagNameOf(first_->code);
  std::string text = "a tag could not be read: ";
  // A tag with an empty name is shown by its number, as in "tag 777".
  text += *name != '\0' ? std::string(name) : "tag " + std::to_string(first_->code);
  text += " in frame " + std::to_string(first_->frame + 1);
  if (first_->spriteId != 0) text += " of sprite " + std::to_string(first_->spriteId);
  if (const std::string reason = Reason(first_->why); !reason.empty()) text += " (" + reason + ")";
  // The count includes the tag just described, so three notes end in ", and 2 more".
  if (count_ > 1) text += ", and " + std::to_string(count_ - 1) + " more";
  return text;
}

}  // namespace vela
