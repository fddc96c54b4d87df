/*
 * Keeps the record of a source file in a "FILE" node and turns its stored numbers into states,
 * texts and seconds of work. Storing and loading go through one field table, so both use the same
 * names. The list hands out its records through a single cursor item, which is bound to another
 * node on each valid request.
 */
#include "model/file_item.h"

#include <algorithm>
#include <utility>

#include "core/stored_fields.h"

namespace vela {
namespace {

// A field missing here is neither stored nor loaded by this class. The texts are the names in
// saved lists, so renaming one loses the values stored under the old name.
const StoredField<TFileItem> kFileItemFields[] = {
    {"FFileSize", &TFileItem::FFileSize},
    {"FFileName", &TFileItem::FFileName},
    {"FFileDuration", &TFileItem::FFileDuration, 1},
    {"FFileLocation", &TFileItem::FFileLocation},
    {"FVideoBitrate", &TFileItem::FVideoBitrate},
    {"FVideoFrameRate", &TFileItem::FVideoFrameRate},
    {"FVideoHeight", &TFileItem::FVideoHeight},
    {"FVideoWidth", &TFileItem::FVideoWidth},
    {"FVideoFormat", &TFileItem::FVideoFormat},
    {"FAudioFormat", &TFileItem::FAudioFormat},
    {"FStartPoint", &TFileItem::FStartPoint, 0},
    {"FEndPoint", &TFileItem::FEndPoint, 0},
    {"FAudio_KHZ", &TFileItem::FAudio_KHZ},
    {"FFileBitrate", &TFileItem::FFileBitrate},
    {"FAudioBitrate", &TFileItem::FAudioBitrate},
    {"FAudio_AudioChannel", &TFileItem::FAudio_AudioChannel},
    {"FFileState", &TFileItem::FFileState},
    {"FTitle", &TFileItem::FTitle},
    {"FVideoRotation", &TFileItem::FVideoRotation},
    {"FVideoCodedSize", &TFileItem::FVideoCodedSize},
    {"FVideoPixelAspect", &TFileItem::FVideoPixelAspect},
    {"FVideoFieldOrder", &TFileItem::FVideoFieldOrder},
    {"FAudioTracks", &TFileItem::FAudioTracks},
    {"FSubtitleTracks", &TFileItem::FSubtitleTracks},
    {"FChapterCount", &TFileItem::FChapterCount},
    {"FHasCover", &TFileItem::FHasCover},
    {"FLengthPending", &TFileItem::FLengthPending},
    {"FLengthCut", &TFileItem::FLengthCut},
};

}  // namespace

TFileItem::TFileItem() { BindNode(CreateElement("FILE")); }

// The points are in microseconds: 2000000 to 5500000 gives 3.5 seconds, while 0 to 0 gives 1.
double WorkSeconds(const TFileItem& item) {
  return std::max(1.0, static_cast<double>(item.FEndPoint - item.FStartPoint) / 1e6);
}

void TFileItem::StoreFields() {
  if (FStartPoint > FEndPoint) std::swap(FStartPoint, FEndPoint);
  StoreFieldTable(*this, kFileItemFields);
}

void TFileItem::LoadFields() { LoadFieldTable(*this, kFileItemFields); }

TFileList::TFileList() : TNodeList("FILELIST"), cursor_(std::make_unique<TFileItem>()) {}

// Binding comes before loading, because the fields are read from the bound node. A reference kept
// from an earlier call shows the new record afterwards, so copy out what must last.
TFileItem& TFileList::Item(int index) {
  if (index >= 0 && index < Count()) {
    cursor_->BindNode(ItemNode(index));
    cursor_->LoadFields();
  }
  return *cursor_;
}

FileState FileStateOf(const TFileItem& item) {
  switch (item.FFileState) {
    case 1:
      return FileState::Done;
    case 2:
      return FileState::Failed;
    case 3:
      return FileState::Stopped;
    // Zero and numbers that FileState does not have, such as 7, end up here instead of being cast
    // to a state that does not exist.
    default:
      return FileState::NotConverted;
  }
}

const char* FileStateText(FileState state) {
  switch (state) {
    case FileState::Done:
      return "Done";
    case FileState::Failed:
      return "Failed";
    case FileState::Stopped:
      return "Stopped";
    // Named rather than left to a default, so that a compiler checking switches can point out a
    // new state not handled here.
    case FileState::NotConverted:
      break;
  }
  return "";
}

}  // namespace vela
