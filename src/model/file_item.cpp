#include "model/file_item.h"

#include <utility>

namespace vela {

TFileItem::TFileItem() { BindNode(CreateElement("FILE")); }

void TFileItem::StoreFields() {
  if (FStartPoint > FEndPoint) std::swap(FStartPoint, FEndPoint);
  WriteInteger("FFileSize", FFileSize);
  WriteText("FFileName", FFileName);
  WriteInt64("FFileDuration", FFileDuration);
  WriteText("FFileLocation", FFileLocation);
  WriteFloat("FVideoBitrate", FVideoBitrate);
  WriteFloat("FVideoFrameRate", FVideoFrameRate);
  WriteInteger("FVideoHeight", FVideoHeight);
  WriteInteger("FVideoWidth", FVideoWidth);
  WriteText("FVideoFormat", FVideoFormat);
  WriteText("FAudioFormat", FAudioFormat);
  WriteInt64("FStartPoint", FStartPoint);
  WriteInt64("FEndPoint", FEndPoint);
  WriteFloat("FAudio_KHZ", FAudio_KHZ);
  WriteFloat("FFileBitrate", FFileBitrate);
  WriteFloat("FAudioBitrate", FAudioBitrate);
  WriteInteger("FAudio_AudioChannel", FAudio_AudioChannel);
  WriteInteger("FFileState", FFileState);
}

void TFileItem::LoadFields() {
  FFileSize = ReadInteger("FFileSize", FFileSize);
  FFileName = ReadText("FFileName", FFileName);
  FFileDuration = ReadInt64("FFileDuration", 1);
  FFileLocation = ReadText("FFileLocation", FFileLocation);
  FVideoBitrate = ReadFloat("FVideoBitrate", FVideoBitrate);
  FVideoFrameRate = ReadFloat("FVideoFrameRate", FVideoFrameRate);
  FVideoHeight = ReadInteger("FVideoHeight", FVideoHeight);
  FVideoWidth = ReadInteger("FVideoWidth", FVideoWidth);
  FVideoFormat = ReadText("FVideoFormat", FVideoFormat);
  FAudioFormat = ReadText("FAudioFormat", FAudioFormat);
  FStartPoint = ReadInt64("FStartPoint", 0);
  FEndPoint = ReadInt64("FEndPoint", 0);
  FAudio_KHZ = ReadFloat("FAudio_KHZ", FAudio_KHZ);
  FFileBitrate = ReadFloat("FFileBitrate", FFileBitrate);
  FAudioBitrate = ReadFloat("FAudioBitrate", FAudioBitrate);
  FAudio_AudioChannel = ReadInteger("FAudio_AudioChannel", FAudio_AudioChannel);
  FFileState = ReadInteger("FFileState", FFileState);
}

TFileList::TFileList() : TNodeList("FILELIST"), cursor_(std::make_unique<TFileItem>()) {}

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
    case FileState::NotConverted:
      break;
  }
  return "";
}

}  // namespace vela
