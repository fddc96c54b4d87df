/*
 * Builds movies in memory for tests that write, read and compare them. EveryRegisteredTag fills
 * one tag after another, taking its matrix, picture and action list from the helpers above it;
 * MovieWithEveryTag puts a header around the tags and MovieBytes saves the result. The version is
 * handed down to the tags and clip action records because the layout of clip actions depends on
 * it. Values are chosen near the limits of their fields, so a wrong width or sign shows up as a
 * difference after reading back.
 */
#include "sample_movies.h"

#include "flash/format/action_tags.h"
#include "flash/format/bitmap_tags.h"
#include "flash/format/compression.h"
#include "flash/format/control_tags.h"

namespace vela::samples {

namespace {

// The bit widths must hold the values, since they are written as given. ScaleX is 98304 (1.5),
// which needs 17 bits and a sign, so 18 is the least; skews of 16384 and a shift of 1000 fit their
// 17 and 12 bits with room to spare.
TSWF_MATRIX ScaledMatrix() {
  TSWF_MATRIX m;
  m.HasScale = true;
  m.NScaleBits = 18;
  m.ScaleX = 0x18000;
  m.ScaleY = -0x8000;
  m.HasRotate = true;
  m.NRotateBits = 17;
  m.RotateSkew0 = 0x4000;
  m.RotateSkew1 = -0x4000;
  m.NTranslateBits = 12;
  m.TranslateX = 1000;
  m.TranslateY = -20;
  return m;
}

// For tags whose class already fixes the tag code.
template <typename T>
std::unique_ptr<T> Versioned(std::uint8_t version) {
  auto tag = std::make_unique<T>();
  tag->SetVersion(version);
  return tag;
}

// Code and name are filled in here, as records built directly do not pass through a reader. The
// code must belong to the record's class.
std::unique_ptr<TSWF_ActionRecord> Action(std::unique_ptr<TSWF_ActionRecord> action, std::uint8_t code) {
  action->ActionCode = code;
  action->ActionName = ActionNameOf(code);
  return action;
}

// Holds no closing action of code 0; a caller that wants one appends it, as the clip action
// records below do.
ActionList EveryAction() {
  ActionList list;
  auto goto_frame = std::make_unique<TSWF_Action_GotoFrame>();
  goto_frame->Frame = 7;
  list.push_back(Action(std::move(goto_frame), 0x81));
  auto get_url = std::make_unique<TSWF_Action_GetURL>();
  get_url->UrlString.Value = "http://example.com/";
  get_url->TargetString.Value = "_blank";
  list.push_back(Action(std::move(get_url), 0x83));
  auto wait = std::make_unique<TSWF_Action_WaitForFrame>();
  wait->Frame = 3;
  wait->SkipCount = 2;
  list.push_back(Action(std::move(wait), 0x8A));
  auto target = std::make_unique<TSWF_Action_SetTarget>();
  target->TargetName.Value = "/clip";
  list.push_back(Action(std::move(target), 0x8B));
  auto label = std::make_unique<TSWF_Action_GoToLabel>();
  label->Label.Value = "intro";
  list.push_back(Action(std::move(label), 0x8C));
  auto wait2 = std::make_unique<TSWF_Action_WaitForFrame2>();
  wait2->SkipCount = 4;
  list.push_back(Action(std::move(wait2), 0x8D));
  auto push = std::make_unique<TSWF_Action_Push>();
  // Each type uses one of the three value fields; the others are passed as zero or empty.
  const auto value = [](std::uint8_t type, std::string text, double number, std::int32_t integer) {
    TSWF_PushValue v;
    v.Type = type;
    v.String = std::move(text);
    v.Number = number;
    v.Integer = integer;
    return v;
  };
  // 1.5 and -2.25 are exact in binary, so they come back unchanged even from a 32-bit float.
  // -70000 does not fit in 16 bits, and 200 and 60000 would turn negative if their one and two
  // bytes were read as signed.
  push->Values = {value(TSWF_PushValue::kString, "hello", 0, 0), value(TSWF_PushValue::kFloat, "", 1.5, 0),
                  value(TSWF_PushValue::kRegister, "", 0, 3),    value(TSWF_PushValue::kBoolean, "", 0, 1),
                  value(TSWF_PushValue::kDouble, "", -2.25, 0),  value(TSWF_PushValue::kInteger, "", 0, -70000),
                  value(TSWF_PushValue::kConstant8, "", 0, 200), value(TSWF_PushValue::kConstant16, "", 0, 60000)};
  list.push_back(Action(std::move(push), 0x96));
  auto jump = std::make_unique<TSWF_Action_Jump>();
  // A backward jump, so the offset must be read as signed.
  jump->BranchOffset = -2;
  list.push_back(Action(std::move(jump), 0x99));
  auto branch = std::make_unique<TSWF_Action_If>();
  branch->BranchOffset = 12;
  list.push_back(Action(std::move(branch), 0x9D));
  auto url2 = std::make_unique<TSWF_Action_GetURL2>();
  url2->SendVarsMethod = 2;
  url2->LoadTarget = 1;
  url2->LoadVariables = 1;
  list.push_back(Action(std::move(url2), 0x9A));
  auto goto2 = std::make_unique<TSWF_Action_GotoFrame2>();
  // The flag goes with SceneBias: the format stores the bias when the flag is 1.
  goto2->SceneBiasFlag = 1;
  goto2->PlayFlag = 1;
  goto2->SceneBias = 5;
  list.push_back(Action(std::move(goto2), 0x9F));
  list.push_back(Action(std::make_unique<TSWF_ActionRecord>(), 0x07));  // Stop
  auto pool = std::make_unique<TSWF_ActionRecord>();                    // an argument layout we keep as bytes
  // A 16-bit count of 1, low byte first, then the string "a" with its zero.
  pool->Payload = {1, 0, 'a', 0};
  list.push_back(Action(std::move(pool), 0x88));
  return list;
}

// An odd width and height keep the pattern from lining up with the rows. Even sums are blue, the
// transparent colour, so 8 of the 15 pixels are transparent for the tag class that stores alpha.
SwfPicture Checkerboard() {
  SwfPicture picture(5, 3);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 5; ++column) {
      picture.SetPixel(column, row, (row + column) % 2 ? MakeColor(255, 128, 0) : MakeColor(0, 0, 255));
    }
  }
  picture.TransparentColor = MakeColor(0, 0, 255);
  return picture;
}

}  // namespace

std::vector<std::unique_ptr<TSWF_TAG>> EveryRegisteredTag(std::uint8_t version) {
  std::vector<std::unique_ptr<TSWF_TAG>> tags;

  auto background = Versioned<TSWF_TAG_SetBackgroundColor>(version);
  background->BackgroundColor.Red = 0x33;
  background->BackgroundColor.Green = 0x66;
  background->BackgroundColor.Blue = 0x99;
  tags.push_back(std::move(background));

  auto lossless = Versioned<TSWF_TAG_DefineBitsLossless>(version);
  lossless->CharacterId = 1;
  lossless->FromBitmap(Checkerboard());
  tags.push_back(std::move(lossless));

  auto lossless2 = Versioned<TSWF_TAG_DefineBitsLossless2>(version);
  lossless2->CharacterId = 2;
  lossless2->FromBitmap(Checkerboard());
  tags.push_back(std::move(lossless2));

  auto mapped = Versioned<TSWF_TAG_DefineBitsLossless>(version);
  mapped->CharacterId = 3;
  mapped->BitmapFormat = TSWF_TAG_DefineBitsLossless::kColormapped;
  mapped->BitmapWidth = 3;
  mapped->BitmapHeight = 2;
  mapped->BitmapColorTableSize = 1;
  // Two entries, red and green, then two rows of three indices and one padding byte: 6 + 2 * 4 =
  // 14 bytes. Index 9 is outside the table on purpose.
  mapped->ZlibBitmapData = Deflate(Bytes{255, 0, 0, 0, 255, 0, 0, 1, 9, 0, 1, 0, 1, 0});
  tags.push_back(std::move(mapped));

  // This class has no code or length of its own, so both are set by hand. The body's first two
  // bytes make it character 4, the one placed below.
  auto shape = std::make_unique<TSWF_TAG_DUMP>();  // DefineShape, kept as bytes
  shape->SetVersion(version);
  shape->SetTagCode(CodeOf(SwfTag::DefineShape));
  shape->Body = {4, 0, 0, 0, 0, 0, 0, 0, 0};
  shape->SetLength(static_cast<std::int32_t>(shape->Body.size()));
  tags.push_back(std::move(shape));

  auto place = Versioned<TSWF_TAG_PlaceObject>(version);
  place->CharacterId = 4;
  place->Depth = 1;
  place->Matrix = ScaledMatrix();
  place->HasColorTransform = true;
  place->ColorTransform.HasMultTerms = true;
  place->ColorTransform.HasAddTerms = true;
  // Ten signed bits reach 511. Nine would stop at 255, one short of the 256 used for red.
  place->ColorTransform.NBits = 10;
  place->ColorTransform.RedMultTerm = 256;
  place->ColorTransform.GreenMultTerm = -128;
  place->ColorTransform.BlueMultTerm = 0;
  place->ColorTransform.RedAddTerm = -255;
  place->ColorTransform.GreenAddTerm = 10;
  place->ColorTransform.BlueAddTerm = 255;
  tags.push_back(std::move(place));

  auto place2 = Versioned<TSWF_TAG_PlaceObject2>(version);
  place2->PlaceFlagHasClipActions = true;
  place2->PlaceFlagHasClipDepth = true;
  place2->PlaceFlagHasName = true;
  place2->PlaceFlagHasRatio = true;
  place2->PlaceFlagHasColorTransform = true;
  place2->PlaceFlagHasMatrix = true;
  place2->PlaceFlagHasCharacter = true;
  place2->Depth = 2;
  place2->CharacterId = 4;
  place2->Matrix = ScaledMatrix();
  place2->ColorTransform.HasMultTerms = true;
  place2->ColorTransform.NBits = 9;
  place2->ColorTransform.RedMultTerm = 255;
  place2->ColorTransform.GreenMultTerm = 128;
  place2->ColorTransform.BlueMultTerm = -1;
  place2->ColorTransform.AlphaMultTerm = 64;
  place2->Ratio = 300;
  place2->Name.Value = "button";
  place2->ClipDepth = 9;
  place2->ClipActions.AllEventFlags.ClipEventLoad = true;
  // Key presses need the wider event flags that start at version 6, so version 5 leaves them out.
  place2->ClipActions.AllEventFlags.ClipEventKeyPress = version > 5;
  // From version 6 on this makes a load record and a key press record with key code 13. At version
  // 5 both rounds give false, so there are two load records.
  for (bool key_press : {false, version > 5}) {
    auto record = std::make_unique<TSWF_ClipActionRecord>();
    record->SetVersion(version);
    record->EventFlags.ClipEventLoad = !key_press;
    record->EventFlags.ClipEventKeyPress = key_press;
    record->KeyCode = key_press ? 13 : 0;
    record->Actions = EveryAction();
    // Closes the record's action list, which EveryAction leaves open.
    record->Actions.push_back(Action(std::make_unique<TSWF_ActionRecord>(), 0));
    place2->ClipActions.ClipActionRecords.push_back(std::move(record));
  }
  tags.push_back(std::move(place2));

  // The opposite of the tag before it: Move is set and no optional part is present.
  auto move = Versioned<TSWF_TAG_PlaceObject2>(version);
  move->PlaceFlagMove = true;
  move->Depth = 2;
  tags.push_back(std::move(move));

  auto action = Versioned<TSWF_TAG_DoAction>(version);
  action->Actions = EveryAction();
  tags.push_back(std::move(action));

  auto init = Versioned<TSWF_TAG_DoInitAction>(version);
  init->SpriteID = 4;
  init->Actions = EveryAction();
  tags.push_back(std::move(init));

  tags.push_back(Versioned<TSWF_TAG_ShowFrame>(version));

  auto remove = Versioned<TSWF_TAG_RemoveObject>(version);
  remove->CharacterId = 4;
  remove->Depth = 1;
  tags.push_back(std::move(remove));

  auto remove2 = Versioned<TSWF_TAG_RemoveObject2>(version);
  remove2->Depth = 2;
  tags.push_back(std::move(remove2));

  tags.push_back(Versioned<TSWF_TAG_ShowFrame>(version));
  tags.push_back(Versioned<TSWF_TAG_End>(version));
  return tags;
}

TSWFFile MovieWithEveryTag(char compression, std::uint8_t version) {
  TSWFFile movie;
  movie.Signature = {compression, 'W', 'S'};
  movie.Version = version;
  movie.FrameInfo.FrameSize.NBits = 15;
  movie.FrameInfo.FrameSize.XMax = 11000;
  movie.FrameInfo.FrameSize.YMax = 8000;
  // The rate is 8.8 fixed point, so 12 * 256 means 12.00. The frame count of 2 matches the two
  // ShowFrame tags.
  movie.FrameInfo.FrameRate = 12 * 256;
  movie.FrameInfo.FrameCount = 2;
  movie.Tags = EveryRegisteredTag(version);
  return movie;
}

// A failed save gives empty bytes, so a caller should check for them before reading.
Bytes MovieBytes(char compression, std::uint8_t version) {
  TSWFFile movie = MovieWithEveryTag(compression, version);
  Result<Bytes> bytes = movie.SaveToMemory();
  return bytes.ok() ? std::move(bytes).value() : Bytes();
}

}  // namespace vela::samples
