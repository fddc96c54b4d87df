/*
 * Turns the bytes at a stream's position into one tag object. The code picks a maker function, or
 * the raw tag when none is registered; the object may then refuse the length, and reads its body
 * from a slice of just that length. A refusal goes through one lambda that rewinds the stream, so
 * a caller sees either a whole tag or an unmoved position. The factory is built once and shared as
 * const, while the message handler is program-wide state behind a mutex.
 */
#include "flash/format/tag_factory.h"

#include <limits>
#include <mutex>

#include "flash/format/abc_tags.h"
#include "flash/format/action_tags.h"
#include "flash/format/bitmap_tags.h"
#include "flash/format/control_tags.h"
#include "flash/format/dump_text.h"
#include "flash/format/swf_error.h"
#include "flash/format/tag_header.h"

namespace vela {

namespace {

std::mutex& HandlerMutex() {
  static std::mutex mutex;
  return mutex;
}

TagMessageHandler& Handler() {
  static TagMessageHandler handler;
  return handler;
}

void ReportTagMessage(const std::string& message) {
  TagMessageHandler handler;
  {
    // The handler is copied under the lock and called after its release, so it may call
    // SetTagMessageHandler itself without a deadlock. It can therefore run on several threads at
    // once, and once more just after being replaced.
    std::lock_guard<std::mutex> lock(HandlerMutex());
    handler = Handler();
  }
  if (handler) handler(message);
}

// Each instance is a plain function that fits TagClass, so the registrations need no captured
// state.
template <typename T>
std::unique_ptr<TSWF_TAG> Make() {
  return std::make_unique<T>();
}

using TagResult = Result<std::unique_ptr<TSWF_TAG>>;

}  // namespace

void SetTagMessageHandler(TagMessageHandler handler) {
  std::lock_guard<std::mutex> lock(HandlerMutex());
  Handler() = std::move(handler);
}

bool TSWF_TAG_Factory::Register(std::uint16_t code, TagClass tag_class) {
  registrations_.push_back({code, tag_class});
  return true;
}

// Null means that the code has no class. Register does not look for duplicates, and the first
// entry for a code wins here.
TSWF_TAG_Factory::TagClass TSWF_TAG_Factory::FindClass(std::uint16_t code) const {
  for (const Registration& entry : registrations_) {
    if (entry.code == code) return entry.tag_class;
  }
  return nullptr;
}

TagResult TSWF_TAG_Factory::ReadTag(ByteReader& stream) const {
  const std::size_t start = stream.Position();
  auto refuse = [&](std::string message) {
    stream.Seek(start);
    return TagResult::Error(std::move(message));
  };

  std::uint16_t code = 0;
  std::uint32_t length = 0;
  if (!ReadTagHeader(stream, code, length)) return refuse("Tag header cannot be read.");
  // From here on a refusal names the tag, as its dump would.
  auto refuseTag = [&](const std::string& message) {
    return refuse(Format("TagCode: %d; TagName: %s; Length: %u: ", code, TagNameOf(code), length) + message);
  };

  const TagClass tag_class = FindClass(code);
  std::unique_ptr<TSWF_TAG> tag;
  if (tag_class != nullptr) {
    tag = tag_class();
  } else {
    tag = std::make_unique<TSWF_TAG_DUMP>();
  }
  // Lengths above 2 GiB cannot be held in the tag and cannot fit in any accepted movie.
  if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    return refuseTag(kStreamReadError);
  }
  Status created = tag->Create(static_cast<std::int32_t>(length), Version);
  if (!created) return refuseTag(created.message());
  // The generic tag stands for many codes, so it has to be told which one it holds; this also sets
  // its name.
  if (tag_class == nullptr) tag->SetTagCode(code);

  // The body is checked against what remains before anything is made for it.
  if (length > stream.Remaining()) return refuseTag(kStreamReadError);
  ByteReader body = stream.Slice(length);
  bool accepted = false;
  // A body reader can refuse by throwing SwfError, whose text joins the message, or by returning
  // false. Only the second is sent to the message handler.
  try {
    accepted = tag->ReadBody(body);
  } catch (const SwfError& error) {
    return refuseTag(error.what());
  }
  if (!accepted) {
    ReportTagMessage(Format("Tag: %d %s", tag->TagCode, tag->TagName.c_str()));
    return refuseTag("its body cannot be read.");
  }
  // Moves by the header's length, however much the body reader used: if it stops after 4 of 10
  // bytes, the next header is still looked for after all 10.
  stream.Skip(length);
  return TagResult(std::move(tag));
}

// The lambda fills the factory before it becomes const. The language runs this initialisation
// once, even when several threads make the first call together.
const TSWF_TAG_Factory& TagFactory() {
  static const TSWF_TAG_Factory factory = [] {
    TSWF_TAG_Factory f;
    f.Register(CodeOf(SwfTag::DefineBitsLossless), Make<TSWF_TAG_DefineBitsLossless>);
    f.Register(CodeOf(SwfTag::DefineBitsLossless2), Make<TSWF_TAG_DefineBitsLossless2>);
    f.Register(CodeOf(SwfTag::DoAction), Make<TSWF_TAG_DoAction>);
    f.Register(CodeOf(SwfTag::DoInitAction), Make<TSWF_TAG_DoInitAction>);
    f.Register(CodeOf(SwfTag::SetBackgroundColor), Make<TSWF_TAG_SetBackgroundColor>);
    f.Register(CodeOf(SwfTag::PlaceObject), Make<TSWF_TAG_PlaceObject>);
    f.Register(CodeOf(SwfTag::PlaceObject2), Make<TSWF_TAG_PlaceObject2>);
    f.Register(CodeOf(SwfTag::RemoveObject), Make<TSWF_TAG_RemoveObject>);
    f.Register(CodeOf(SwfTag::RemoveObject2), Make<TSWF_TAG_RemoveObject2>);
    f.Register(CodeOf(SwfTag::ShowFrame), Make<TSWF_TAG_ShowFrame>);
    f.Register(CodeOf(SwfTag::End), Make<TSWF_TAG_End>);
    f.Register(TSWF_TAG_DoABC::kCode, Make<TSWF_TAG_DoABC>);
    f.Register(TSWF_TAG_DoABC2::kCode, Make<TSWF_TAG_DoABC2>);
    f.Register(TSWF_TAG_SymbolClass::kCode, Make<TSWF_TAG_SymbolClass>);
    f.Register(TSWF_TAG_Metadata::kCode, Make<TSWF_TAG_Metadata>);
    return f;
  }();
  return factory;
}

}  // namespace vela
