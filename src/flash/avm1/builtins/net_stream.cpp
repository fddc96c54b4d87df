// NetConnection, NetStream and Video: a movie that plays an FLV file beside it shows its pictures
// in the video objects the stream is attached to. The stream moves on with the movie's clock and
// tells its onStatus of starting, seeking and stopping once the tick's scripts have run, as the
// player does for files it plays from disk. Their sound goes to the movie's sound track from the
// tick the stream starts, pauses, seeks or stops at.

#include "flash/avm1/builtins/net_stream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "flash/movie/flv_file.h"
#include "flash/movie/script_runtime.h"
#include "flash/movie/video_frame_size.h"

namespace vela::avm1 {

namespace {

// Streams that play at once, each holding its file's frames.
constexpr std::size_t kMostStreams = 8;
// onMetaData values nested deeper or holding more than this are left out.
constexpr int kMostMetadataDepth = 8;
constexpr std::uint32_t kMostMetadataItems = 4096;

class NetStreamObject : public Object {
 public:
  std::shared_ptr<StreamedVideo> picture = std::make_shared<StreamedVideo>();
  std::vector<std::uint32_t> times;  // milliseconds, by frame number
  double end = 0;                    // seconds
  double time = 0;                   // seconds into the file
  double clock = 0;                  // the movie's clock when `time` was last moved on
  double bytes = 0;
  double bufferTime = 0.1;  // seconds; files play from disk, so the buffer is always full
  bool opened = false;      // a file is open, to play or seek in
  bool playing = false;
  bool paused = false;
  Bytes metadata;
  std::shared_ptr<const FlvSound> sound;
  std::vector<std::pair<std::string, std::string>> pending;  // level, code: told after the tick's scripts
  bool tellMetadata = false;
};

NetStreamObject* AsStream(const Value& value) {
  return value.IsObject() ? dynamic_cast<NetStreamObject*>(value.object) : nullptr;
}

// The frame showing `seconds` into the file: the last one that starts by then.
int FrameAt(const NetStreamObject& stream, double seconds) {
  const double ms = seconds * 1000;
  int frame = -1;
  for (std::size_t i = 0; i < stream.times.size() && stream.times[i] <= ms; ++i) frame = static_cast<int>(i);
  return frame;
}

void Show(NetStreamObject& stream) { stream.picture->frame = FrameAt(stream, stream.time); }

// The file's sound plays from the stream's time while the stream plays, and is silent otherwise.
void Sound(Vm& vm, const NetStreamObject& stream) {
  ScriptSounds* sounds = vm.Host().sounds;
  if (sounds == nullptr || !stream.sound) return;
  if (stream.playing && !stream.paused) {
    sounds->PlayVideoSound(stream.picture->key, stream.sound, stream.time);
  } else {
    sounds->StopVideoSound(stream.picture->key);
  }
}

// The video character a video object shows; none for any other value.
const VideoCharacter* CharacterOf(const DisplayObject* video) {
  return video != nullptr && video->character != nullptr ? std::get_if<VideoCharacter>(video->character) : nullptr;
}

// AMF0, as FLV files write their onMetaData values.
class MetadataReader {
 public:
  MetadataReader(Vm& vm, const Bytes& data) : vm_(vm), data_(data) {}

  Value Read(int depth) {
    if (at_ >= data_.size() || depth > kMostMetadataDepth) return Fail();
    const std::uint8_t type = data_[at_++];
    switch (type) {
      case 0:  // number
        return Has(8) ? Value(Double()) : Fail();
      case 1:  // boolean
        if (!Has(1)) return Fail();
        return Value(data_[at_++] != 0);
      case 2:  // string
        return Has(2) ? Value(Text(Number(2))) : Fail();
      case 12:  // long string
        return Has(4) ? Value(Text(Number(4))) : Fail();
      case 3:  // object
        return Members(vm_.MakeObject(), depth);
      case 8:  // ECMA array: a count that players do not trust, then members as an object's
        if (!Has(4)) return Fail();
        at_ += 4;
        return Members(vm_.MakeArray(), depth);
      case 10: {  // strict array
        if (!Has(4)) return Fail();
        const std::uint32_t count = Number(4);
        if (count > kMostMetadataItems) return Fail();
        std::vector<Value> items;
        for (std::uint32_t i = 0; i < count && !failed_; ++i) items.push_back(Read(depth + 1));
        return Value(vm_.MakeArray(std::move(items)));
      }
      case 11: {  // date: kept as its milliseconds, without its time zone
        if (!Has(10)) return Fail();
        const double ms = Double();
        at_ += 2;
        return Value(ms);
      }
      case 5:  // null
        return Value::Null();
      default:  // undefined, and kinds FLV files do not hold
        if (type != 6) failed_ = true;
        return Value();
    }
  }

  bool Failed() const { return failed_; }

 private:
  Value Fail() {
    failed_ = true;
    return Value();
  }
  bool Has(std::size_t count) const { return data_.size() - at_ >= count; }
  std::uint32_t Number(int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | data_[at_++];
    return value;
  }
  double Double() {
    const std::uint64_t high = Number(4);
    const std::uint64_t low = Number(4);
    return std::bit_cast<double>(high << 32 | low);
  }
  std::string Text(std::size_t length) {
    if (!Has(length)) {
      failed_ = true;
      return {};
    }
    std::string text(data_.begin() + static_cast<std::ptrdiff_t>(at_),
                     data_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
    at_ += length;
    return vm_.Checked(std::move(text));
  }
  // Named values up to an empty name and the end marker (9).
  Value Members(Object* object, int depth) {
    for (std::uint32_t count = 0; count < kMostMetadataItems && !failed_; ++count) {
      if (!Has(2)) return Fail();
      const std::string name = Text(Number(2));
      if (name.empty()) {
        if (Has(1) && data_[at_] == 9) ++at_;
        break;
      }
      vm_.SetMember(object, name, Read(depth + 1));
    }
    return Value(object);
  }

  Vm& vm_;
  const Bytes& data_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

void Tell(Vm& vm, NetStreamObject& stream, const std::string& level, const std::string& code) {
  Object* info = vm.MakeObject();
  vm.SetMember(info, "code", Value(code));
  vm.SetMember(info, "level", Value(level));
  vm.CallMethodNamed(Value(static_cast<Object*>(&stream)), "onStatus", {Value(info)});
}

void Play(Vm& vm, NetStreamObject& stream, const std::string& url) {
  stream.playing = false;
  stream.opened = false;
  Sound(vm, stream);
  stream.sound.reset();
  stream.picture->frame = -1;
  stream.picture->video.frames.clear();
  stream.times.clear();
  stream.metadata.clear();
  stream.tellMetadata = false;
  stream.end = 0;
  stream.time = 0;
  auto& streams = vm.Streams();
  if (std::find(streams.begin(), streams.end(), &stream) == streams.end()) {
    if (streams.size() >= kMostStreams) {
      vm.Note("The movie plays more videos at once than are shown; the later ones were left out.");
      return;
    }
    streams.push_back(&stream);
  }
  std::optional<LoadedFile> file = vm.Host().loadFile ? vm.Host().loadFile(url) : std::nullopt;
  std::optional<FlvVideo> flv = file ? ReadFlv(file->data) : std::nullopt;
  if (!flv) {
    vm.Note("A video the movie plays is not beside it, may not be read or is no FLV file; it was left out: " + url);
    stream.pending.emplace_back("error", "NetStream.Play.StreamNotFound");
    return;
  }
  // A fresh key: the decoder of the file played before must not be fed this one's frames.
  stream.picture->key = vm.NextStreamKey();
  stream.picture->video.codec = flv->video.codec;
  stream.picture->video.frames = std::move(flv->video.frames);
  stream.picture->video.frameCount = flv->video.frameCount;
  stream.times = std::move(flv->times);
  stream.metadata = std::move(flv->metadata);
  stream.sound = std::move(flv->sound);
  stream.end = flv->lastTime / 1000.0;
  stream.bytes = static_cast<double>(file->bytes);
  stream.clock = vm.ClockMilliseconds();
  stream.paused = false;
  stream.opened = true;
  stream.playing = true;
  stream.pending.emplace_back("status", "NetStream.Play.Start");
  stream.pending.emplace_back("status", "NetStream.Buffer.Full");
  stream.tellMetadata = !stream.metadata.empty();
  Show(stream);
  Sound(vm, stream);
}

void Advance(Vm& vm, NetStreamObject& stream) {
  const double now = vm.ClockMilliseconds();
  if (stream.playing && !stream.paused) {
    stream.time = std::min(stream.end, stream.time + std::max(0.0, now - stream.clock) / 1000);
    if (stream.time >= stream.end) {
      stream.playing = false;
      stream.pending.emplace_back("status", "NetStream.Buffer.Flush");
      stream.pending.emplace_back("status", "NetStream.Play.Stop");
      stream.pending.emplace_back("status", "NetStream.Buffer.Empty");
    }
  }
  stream.clock = now;
  Show(stream);
  std::vector<std::pair<std::string, std::string>> told;
  told.swap(stream.pending);
  for (const auto& [level, code] : told) Tell(vm, stream, level, code);
  if (stream.tellMetadata) {
    stream.tellMetadata = false;
    MetadataReader reader(vm, stream.metadata);
    const Value data = reader.Read(0);
    if (!reader.Failed() && data.IsObject()) {
      vm.CallMethodNamed(Value(static_cast<Object*>(&stream)), "onMetaData", {data});
    }
  }
}

Value MakeConnection(Vm& vm, const Value& self, Args&) {
  if (self.IsObject()) vm.SetMember(self.object, "isConnected", Value(false));
  return Value();
}

// Only the connection to no server is made: the one that plays files.
Value Connect(Vm& vm, const Value& self, Args& args) {
  const bool local = Arg(args, 0).IsNullish();
  if (self.IsObject()) vm.SetMember(self.object, "isConnected", Value(local));
  return Value(local);
}

Value Close(Vm& vm, const Value& self, Args&) {
  if (self.IsObject()) vm.SetMember(self.object, "isConnected", Value(false));
  return Value();
}

Value NewStream(Vm& vm, const Value&, Args&) {
  return Value(static_cast<Object*>(vm.MakeOf<NetStreamObject>(vm.Builtin(BuiltinId::NetStreamPrototype))));
}

Value Play(Vm& vm, const Value& self, Args& args) {
  if (NetStreamObject* stream = AsStream(self); stream != nullptr && !Arg(args, 0).IsNullish()) {
    Play(vm, *stream, vm.ToString(args[0]));
  }
  return Value();
}

// pause() turns pausing over; pause(true) and pause(false) set it.
Value Pause(Vm& vm, const Value& self, Args& args) {
  if (NetStreamObject* stream = AsStream(self)) {
    const bool paused = args.empty() || args[0].IsUndefined() ? !stream->paused : vm.ToBoolean(args[0]);
    stream->clock = vm.ClockMilliseconds();
    if (paused != stream->paused) {
      stream->paused = paused;
      Sound(vm, *stream);
    }
  }
  return Value();
}

Value Seek(Vm& vm, const Value& self, Args& args) {
  NetStreamObject* stream = AsStream(self);
  if (stream == nullptr || !stream->opened) return Value();
  const double to = vm.ToNumber(Arg(args, 0));
  stream->time = std::isfinite(to) ? std::clamp(to, 0.0, stream->end) : 0;
  stream->clock = vm.ClockMilliseconds();
  // A stream that ran to its end plays on from where it is sent (a video that loops).
  stream->playing = true;
  Show(*stream);
  Sound(vm, *stream);
  stream->pending.emplace_back("status", "NetStream.Seek.Notify");
  return Value();
}

Value CloseStream(Vm& vm, const Value& self, Args&) {
  if (NetStreamObject* stream = AsStream(self)) {
    stream->playing = false;
    stream->opened = false;
    stream->picture->frame = -1;
    Sound(vm, *stream);
    std::erase(vm.Streams(), stream);
  }
  return Value();
}

Value SetBufferTime(Vm& vm, const Value& self, Args& args) {
  if (NetStreamObject* stream = AsStream(self)) {
    const double seconds = vm.ToNumber(Arg(args, 0));
    stream->bufferTime = std::isfinite(seconds) ? std::max(0.0, seconds) : 0;
  }
  return Value();
}

// What is buffered ahead of the time: the rest of the file, up to the buffer's length.
Value GetBufferLength(Vm&, const Value& self, Args&) {
  const NetStreamObject* stream = AsStream(self);
  if (stream == nullptr) return Value();
  return Value(stream->opened ? std::min(stream->bufferTime, stream->end - stream->time) : 0.0);
}

template <double NetStreamObject::*Field>
Value GetStreamNumber(Vm&, const Value& self, Args&) {
  const NetStreamObject* stream = AsStream(self);
  return stream != nullptr ? Value(stream->*Field) : Value();
}

// The stream's pictures fill the video's own box; anything but a stream takes them away.
Value AttachVideo(Vm&, const Value& self, Args& args) {
  DisplayObject* video = ClipOfValue(self);
  const VideoCharacter* character = CharacterOf(video);
  if (character == nullptr) return Value();
  NetStreamObject* stream = AsStream(Arg(args, 0));
  if (stream == nullptr) {
    video->streamedVideo.reset();
    return Value();
  }
  StreamedVideo& picture = *stream->picture;
  picture.video.width = character->width;
  picture.video.height = character->height;
  picture.video.deblocking = character->deblocking;
  picture.video.smoothing = character->smoothing;
  video->streamedVideo = stream->picture;
  return Value();
}

// smoothing: whether the pictures are smoothed when the video is scaled; at first the video's own flag.
Value GetSmoothing(Vm&, const Value& self, Args&) {
  const DisplayObject* video = ClipOfValue(self);
  const VideoCharacter* character = CharacterOf(video);
  if (character == nullptr) return Value();
  return Value(video->videoSmoothing.value_or(character->smoothing));
}

Value SetSmoothing(Vm& vm, const Value& self, Args& args) {
  if (DisplayObject* video = ClipOfValue(self); video != nullptr && video->IsVideo()) {
    video->videoSmoothing = vm.ToBoolean(Arg(args, 0));
  }
  return Value();
}

// clear(): the picture showing goes until the next frame comes.
Value Clear(Vm&, const Value& self, Args&) {
  DisplayObject* video = ClipOfValue(self);
  if (CharacterOf(video) == nullptr) return Value();
  video->videoCleared = video->streamedVideo ? video->streamedVideo->frame : video->ratio;
  return Value();
}

// width and height: the size of the pictures the video shows, as their frames declare it; 0
// before the first.
template <int VideoPictureSize::*Side>
Value GetPictureSize(Vm&, const Value& self, Args&) {
  const DisplayObject* video = ClipOfValue(self);
  const VideoCharacter* character = CharacterOf(video);
  if (character == nullptr) return Value();
  std::optional<VideoPictureSize> picture;
  if (const StreamedVideo* streamed = video->streamedVideo.get()) {
    if (streamed->frame >= 0) picture = VideoSizeAt(streamed->video, static_cast<std::uint16_t>(streamed->frame));
  } else {
    picture = VideoSizeAt(*character, video->ratio);
  }
  return Value(picture ? static_cast<double>((*picture).*Side) : 0.0);
}
}  // namespace

void InstallNetStream(Vm& vm) {
  const BuiltinClass connection = DefineClass(vm, {.name = "NetConnection", .call = MakeConnection});
  DefineMembers(vm, connection.prototype, {Method("connect", Connect), Method("close", Close)});
  const BuiltinClass stream =
      DefineClass(vm, {.name = "NetStream", .construct = NewStream, .keepPrototype = BuiltinId::NetStreamPrototype});
  DefineMembers(vm, stream.prototype,
                {Method("play", Play), Method("pause", Pause), Method("seek", Seek), Method("close", CloseStream),
                 Method("setBufferTime", SetBufferTime), Accessor("bufferLength", GetBufferLength),
                 Accessor("bufferTime", GetStreamNumber<&NetStreamObject::bufferTime>),
                 Accessor("time", GetStreamNumber<&NetStreamObject::time>),
                 Accessor("bytesLoaded", GetStreamNumber<&NetStreamObject::bytes>),
                 Accessor("bytesTotal", GetStreamNumber<&NetStreamObject::bytes>)});
  const BuiltinClass video = DefineClass(vm, {.name = "Video", .keepPrototype = BuiltinId::VideoPrototype});
  DefineMembers(vm, video.prototype,
                {Method("attachVideo", AttachVideo), Accessor("smoothing", GetSmoothing, SetSmoothing),
                 Method("clear", Clear), Accessor("width", GetPictureSize<&VideoPictureSize::width>),
                 Accessor("height", GetPictureSize<&VideoPictureSize::height>)});
}

double VideoPlaysUntil(Vm& vm) {
  double until = 0;
  for (Object* object : vm.Streams()) {
    const auto* stream = static_cast<const NetStreamObject*>(object);
    if (!stream->opened || !stream->playing || stream->paused) continue;
    // The last picture shows for as long as the one before it did.
    double end = stream->end;
    if (const std::size_t count = stream->times.size(); count > 0) {
      const double last = stream->times[count - 1];
      const double step = count > 1 ? last - stream->times[count - 2] : 0;
      end = std::max(end, (last + step) / 1000);
    }
    until = std::max(until, vm.ClockMilliseconds() / 1000 + std::max(0.0, end - stream->time));
  }
  return until;
}

void AdvanceStreams(Vm& vm) {
  const std::vector<Object*> streams = vm.Streams();
  for (Object* object : streams) {
    auto* stream = static_cast<NetStreamObject*>(object);
    vm.RunGuarded([&] { Advance(vm, *stream); });
  }
}

}  // namespace vela::avm1
