// Files that scripts load into clips: MovieClipLoader, loadMovie and unloadMovie. Pictures (PNG,
// JPEG, GIF) beside the movie take the place of the clip's content; other movies are not played,
// and the log says so.

#include <algorithm>

#include "flash/script/vm.h"

namespace vela::script {

namespace {

// The clip a loader method or global function names: a clip, or a path from the root.
DisplayObject* TargetOf(Vm& vm, const Value& value) {
  // A clip value is taken as it is. A non-empty string is resolved from the root clip, not from
  // the clip whose script is running; any other value names nothing and gives null.
  if (DisplayObject* clip = ClipOfValue(value)) return clip;
  if (!value.IsString() || value.string.empty()) return nullptr;
  return vm.ResolveTarget(&vm.Stage().RootClip(), value.string);
}

// The event name goes in front of the arguments because broadcastMessage takes it first. A load
// asked for without a loader object has nobody to tell, so the call does nothing.
void Tell(Vm& vm, const Value& loader, const char* event, std::vector<Value> args) {
  if (!loader.IsObject()) return;
  args.insert(args.begin(), Value(event));
  vm.CallMethodNamed(loader, "broadcastMessage", std::move(args));
}

// Carries out one load that CompleteLoads found due. The queue holds its clip only weakly, so a
// clip that has died or left the stage since the request drops the load without any event. The
// locked pointer then keeps the clip alive while the listeners' scripts run below.
void Complete(Vm& vm, const Vm::Load& load) {
  const std::shared_ptr<DisplayObject> target = load.target.lock();
  if (!target || target->removed) return;
  // An empty url is how an unload is queued: the content is taken away and no event is told.
  if (load.url.empty()) {
    vm.Stage().ReplaceContent(*target, nullptr);
    return;
  }
  const Value clip(static_cast<Object*>(vm.ClipOf(*target)));
  // A host that has no file loading counts as a file not found, so the loader still hears
  // onLoadError.
  std::optional<LoadedFile> file = vm.Host().loadFile ? vm.Host().loadFile(load.url) : std::nullopt;
  if (!file) {
    vm.Note("A file the movie loads is not beside it or may not be read; it was left out: " + load.url);
    Tell(vm, load.loader, "onLoadError", {clip, Value("URLNotFound"), Value(0.0)});
    return;
  }
  if (!file->picture) {
    vm.Note("Left out of the pictures: movies that the movie's scripts load (" + load.url + ").");
    return;
  }
  if (target.get() == &vm.Stage().RootClip()) {
    vm.Note("Left out of the pictures: a picture loaded in place of the whole movie (" + load.url + ").");
    return;
  }
  DecodedBitmap& decoded = *file->picture;
  std::shared_ptr<ScriptBitmap> picture = vm.MakeBitmap(decoded.width, decoded.height);
  // The decoded pixels replace the bitmap's buffer whole, so the two sizes must agree first;
  // otherwise the buffer would no longer fit the bitmap's width and height.
  if (!picture || picture->pixels.size() != decoded.pixels.size()) return;
  picture->pixels = std::move(decoded.pixels);
  const auto bytes = static_cast<double>(file->bytes);
  // Listeners hear the start before the clip changes and the rest after it, so a script in
  // onLoadInit finds the picture in place. The file is already read whole, so there is one
  // progress event with equal counts: 5000 of 5000 for a file of 5000 bytes.
  Tell(vm, load.loader, "onLoadStart", {clip});
  vm.Stage().ReplaceContent(*target, std::move(picture));
  Tell(vm, load.loader, "onLoadProgress", {clip, Value(bytes), Value(bytes)});
  Tell(vm, load.loader, "onLoadComplete", {clip, Value(0.0)});
  Tell(vm, load.loader, "onLoadInit", {clip});
}

// MovieClipLoader: tells its listeners, itself first, how each load went.
void InstallClipLoader(Vm& vm) {
  Object* proto = vm.MakeObject();
  FunctionObject* constructor = vm.MakeNative([](Vm& vm, Value self, std::vector<Value>&) {
    // The new object is made a broadcaster before it is added as its own listener, as addListener
    // is called on it by name.
    if (self.IsObject()) {
      MakeBroadcaster(vm, self.object);
      vm.CallMethodNamed(self, "addListener", {self});
    }
    return Value();
  });
  constructor->Define(vm.Key("prototype"), "prototype", Value(proto), kDontEnum | kDontDelete);
  proto->Define(vm.Key("constructor"), "constructor", Value(constructor), kDontEnum);
  DefineMethod(vm, proto, "loadClip", [](Vm& vm, Value self, std::vector<Value>& args) {
    DisplayObject* target = TargetOf(vm, Arg(args, 1));
    // An undefined url becomes an empty one instead of being converted to text, and is refused
    // below together with a url that is empty itself.
    const std::string url = Arg(args, 0).IsUndefined() ? std::string() : vm.ToString(args[0]);
    if (target == nullptr || url.empty()) return Value(false);
    // The true returned after this says only that the load was asked for; how it went comes later
    // through the events.
    RequestLoad(vm, *target, url, self);
    return Value(true);
  });
  DefineMethod(vm, proto, "unloadClip", [](Vm& vm, Value, std::vector<Value>& args) {
    DisplayObject* target = TargetOf(vm, Arg(args, 0));
    if (target == nullptr) return Value(false);
    RequestLoad(vm, *target, std::string());
    return Value(true);
  });
  vm.Global()->Define(vm.Key("MovieClipLoader"), "MovieClipLoader", Value(constructor), kDontEnum);
}

}  // namespace

void RequestLoad(Vm& vm, DisplayObject& target, const std::string& url, const Value& loader) {
  // A script that asks again and again does not queue without end.
  constexpr std::size_t kMostPendingLoads = 1000;
  // With 1000 loads waiting, a further request is dropped without a note or an event.
  if (vm.Loads().size() >= kMostPendingLoads) return;
  vm.Loads().push_back({target.weak_from_this(), url, loader, vm.Stage().Tick()});
}

// Due loads are moved out of the queue before the first one runs, because their events call
// scripts that may request more loads and so change the queue. A load asked for in tick 7 stays
// queued during tick 7 and is carried out at the first call in a later tick.
void CompleteLoads(Vm& vm) {
  std::vector<Vm::Load> due;
  const int tick = vm.Stage().Tick();
  std::erase_if(vm.Loads(), [&](Vm::Load& load) {
    if (load.tick >= tick) return false;
    due.push_back(std::move(load));
    return true;
  });
  for (const Vm::Load& load : due) vm.RunGuarded([&] { Complete(vm, load); });
}

void InstallMovieLoader(Vm& vm) {
  InstallClipLoader(vm);
  // clip.loadMovie(url) and clip.unloadMovie()
  DefineMethod(vm, vm.ClipPrototype(), "loadMovie", [](Vm& vm, Value self, std::vector<Value>& args) {
    DisplayObject* clip = ClipOfValue(self);
    if (clip != nullptr && !Arg(args, 0).IsUndefined()) RequestLoad(vm, *clip, vm.ToString(args[0]));
    return Value();
  });
  DefineMethod(vm, vm.ClipPrototype(), "unloadMovie", [](Vm& vm, Value self, std::vector<Value>&) {
    if (DisplayObject* clip = ClipOfValue(self)) RequestLoad(vm, *clip, std::string());
    return Value();
  });
  // loadMovie(url, target) and unloadMovie(target) called as functions.
  DefineMethod(vm, vm.Global(), "loadMovie", [](Vm& vm, Value, std::vector<Value>& args) {
    // The function form has no clip of its own to act on, so the target comes as the second
    // argument, and a missing one means nothing is loaded.
    DisplayObject* target = TargetOf(vm, Arg(args, 1));
    if (target != nullptr && !Arg(args, 0).IsUndefined()) RequestLoad(vm, *target, vm.ToString(args[0]));
    return Value();
  });
  DefineMethod(vm, vm.Global(), "unloadMovie", [](Vm& vm, Value, std::vector<Value>& args) {
    if (DisplayObject* target = TargetOf(vm, Arg(args, 0))) RequestLoad(vm, *target, std::string());
    return Value();
  });
}

}  // namespace vela::script
