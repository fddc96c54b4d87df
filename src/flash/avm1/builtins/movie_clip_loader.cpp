// Files that scripts load into clips: MovieClipLoader, loadMovie and unloadMovie. Pictures (PNG,
// JPEG, GIF) and movies beside the movie take the place of the clip's content.

#include "flash/avm1/builtins/movie_clip_loader.h"

#include <algorithm>
#include <cmath>

#include "flash/avm1/builtins/broadcaster.h"
#include "flash/avm1/builtins/data_loads.h"
#include "flash/format/swf_file.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

namespace {

// The clip a loader method or global function names: a clip, or a path from the root.
DisplayObject* TargetOf(Vm& vm, const Value& value) {
  if (DisplayObject* clip = ClipOfValue(value)) return clip;
  if (!value.IsString() || value.string.empty()) return nullptr;
  return vm.ResolveTarget(&vm.Stage().RootClip(), value.string);
}

// A level that a loader's target names by number; fractions are cut off.
std::optional<int> LevelNumberOf(const Value& value) {
  if (!value.IsNumber() || !(value.number >= 0) || value.number > 1e9) return std::nullopt;
  return static_cast<int>(value.number);
}

void Tell(Vm& vm, const Value& loader, const char* event, std::vector<Value> args) {
  if (!loader.IsObject()) return;
  args.insert(args.begin(), Value(event));
  vm.CallMethodNamed(loader, "broadcastMessage", std::move(args));
}

// The clip becomes the loaded movie's root: what scripts stored on it before goes, as the player
// makes a new clip of it; its place, name and clip events stay. In place of the root, the movie
// replaces the whole movie.
void StartMovie(Vm& vm, const Vm::Load& load, DisplayObject& target, const LoadedFile& file) {
  const Value clip(static_cast<Object*>(vm.ClipOf(target)));
  if (!vm.Host().addMovie) {
    vm.Note("Left out of the pictures: movies that the movie's scripts load (" + load.url + ").");
    return;
  }
  // The player takes a file that is no movie as an empty one: the clip is emptied.
  Result<LoadedMovie> movie = LoadedMovie{};
  if (TSWFFile::HasMovieSignature(file.data)) {
    movie = vm.Host().addMovie(load.url, file.data);
  } else {
    vm.Note("A file the movie loads is neither a movie nor a picture; the clip it loads into shows nothing: " +
            load.url);
  }
  if (!movie) {
    std::string why = movie.message();
    if (!why.empty() && why.back() == '.') why.pop_back();
    vm.Note("Left out of the pictures: a movie that the movie's scripts load (" + load.url + "): " + why + ".");
    Tell(vm, load.loader, "onLoadError", {clip, Value("LoadNeverCompleted"), Value(0.0)});
    return;
  }
  // What scripts stored on the clip goes before the loader's handlers run: what they store stays
  // for the movie's scripts.
  ClipObject* object = vm.ClipOf(target);
  std::vector<std::string> keys;
  object->ForEachOwn([&](const Property& property) { keys.push_back(property.key); });
  for (const std::string& key : keys) object->Remove(key);
  // The query of the movie's address gives its root variables, as a page's parameters do.
  if (const std::size_t query = load.url.find('?'); query != std::string::npos) {
    const std::string_view rest = std::string_view(load.url).substr(query + 1);
    DecodeVariables(vm, object, rest.substr(0, rest.find('#')));
  }
  const auto bytes = static_cast<double>(movie->bytes);
  Tell(vm, load.loader, "onLoadStart", {clip});
  Tell(vm, load.loader, "onLoadProgress", {clip, Value(bytes), Value(bytes)});
  Tell(vm, load.loader, "onLoadComplete", {clip, Value(0.0)});
  if (target.removed) return;
  if (movie->root != nullptr) {
    vm.Stage().LoadMovie(target, *movie->root);
  } else {
    vm.Stage().ReplaceContent(target, nullptr);
  }
  Vm::Load init = load;
  init.target = target.weak_from_this();
  init.level = -1;
  init.initDue = true;
  vm.Loads().push_back(std::move(init));
}

void Complete(Vm& vm, const Vm::Load& load) {
  // A level is made when its file comes, and goes when it is unloaded.
  DisplayObject* level = load.level > 0 ? vm.Stage().Level(load.level) : nullptr;
  std::shared_ptr<DisplayObject> target = level ? level->shared_from_this() : load.target.lock();
  if (load.level <= 0 && (!target || target->removed)) return;
  if (load.url.empty()) {
    if (!target) return;
    // A level leaves the stage, which tells it; a clip stays and is told here.
    if (level) {
      vm.Stage().RemoveLevel(load.level);
    } else {
      vm.RunMethod(*target, "onUnload");
      vm.Stage().ReplaceContent(*target, nullptr);
    }
    return;
  }
  std::optional<LoadedFile> file = vm.Host().loadFile ? vm.Host().loadFile(load.url) : std::nullopt;
  if (!file) {
    vm.Note("A file the movie loads is not beside it or may not be read; it was left out: " + load.url);
    const Value clip = target ? Value(static_cast<Object*>(vm.ClipOf(*target))) : Value();
    Tell(vm, load.loader, "onLoadError", {clip, Value("URLNotFound"), Value(0.0)});
    return;
  }
  if (!target) target = vm.Stage().MakeLevel(load.level).shared_from_this();
  const Value clip(static_cast<Object*>(vm.ClipOf(*target)));
  if (!file->picture) {
    StartMovie(vm, load, *target, *file);
    return;
  }
  if (target.get() == &vm.Stage().RootClip()) {
    vm.Note("Left out of the pictures: a picture loaded in place of the whole movie (" + load.url + ").");
    return;
  }
  DecodedBitmap& decoded = *file->picture;
  std::shared_ptr<ScriptBitmap> picture = vm.MakeBitmap(decoded.width, decoded.height);
  if (!picture || picture->pixels.size() != decoded.pixels.size()) return;
  picture->pixels = std::move(decoded.pixels);
  const auto bytes = static_cast<double>(file->bytes);
  Tell(vm, load.loader, "onLoadStart", {clip});
  vm.Stage().ReplaceContent(*target, std::move(picture));
  Tell(vm, load.loader, "onLoadProgress", {clip, Value(bytes), Value(bytes)});
  Tell(vm, load.loader, "onLoadComplete", {clip, Value(0.0)});
  Tell(vm, load.loader, "onLoadInit", {clip});
}

// MovieClipLoader: tells its listeners, itself first, how each load went.
Value MakeLoader(Vm& vm, const Value& self, Args&) {
  if (self.IsObject()) {
    MakeBroadcaster(vm, self.object);
    vm.CallMethodNamed(self, "addListener", {self});
  }
  return Value();
}

Value LoadClip(Vm& vm, const Value& self, Args& args) {
  if (args.size() < 2) return Value();
  // The url is not read when there is no clip to load into.
  // Level 0 by number is refused: the root is not replaced that way.
  const std::optional<int> level = LevelNumberOf(args[1]);
  DisplayObject* target = level ? nullptr : TargetOf(vm, args[1]);
  if (level == 0 || (!level && target == nullptr)) return Value(false);
  const std::string url = args[0].IsUndefined() ? std::string() : vm.ToString(args[0]);
  if (url.empty()) return Value(false);
  if (level) {
    RequestLevelLoad(vm, *level, url, self);
  } else {
    RequestLoad(vm, *target, url, self);
  }
  return Value(true);
}

// How much of the movie a clip belongs to has come, counted in the file's stored bytes: all of it,
// once it plays. A target that names nothing reports neither count.
Value GetProgress(Vm& vm, const Value&, Args& args) {
  const Value target = Arg(args, 0);
  DisplayObject* clip = nullptr;
  if (target.IsString()) {
    clip = vm.ResolveTarget(&vm.Stage().RootClip(), target.string);
  } else if (target.IsNumber()) {
    const double level = std::isfinite(target.number) ? std::trunc(target.number) : 0;
    clip = level >= 0 && level < 1e9 ? vm.Stage().Level(static_cast<int>(level)) : nullptr;
  } else if (target.IsObject() && target.object->kind == ObjectKind::Clip) {
    clip = ClipOfValue(target);
  } else {
    return Value();
  }
  Object* progress = vm.MakeObject();
  progress->proto = nullptr;
  if (clip != nullptr) {
    const Timeline* root = vm.MovieRootOf(*clip);
    const auto bytes = static_cast<double>((root ? *root : vm.Stage().Movie().Root()).storedBytes);
    progress->Define(vm.Key("bytesLoaded"), "bytesLoaded", Value(bytes));
    progress->Define(vm.Key("bytesTotal"), "bytesTotal", Value(bytes));
  }
  return Value(progress);
}

Value UnloadClip(Vm& vm, const Value&, Args& args) {
  if (const std::optional<int> level = LevelNumberOf(Arg(args, 0))) {
    RequestLevelLoad(vm, *level, std::string());
    return Value(true);
  }
  DisplayObject* target = TargetOf(vm, Arg(args, 0));
  if (target == nullptr) return Value(false);
  RequestLoad(vm, *target, std::string());
  return Value(true);
}

// clip.loadMovie(url) and clip.unloadMovie()
Value LoadMovie(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  if (clip != nullptr && !Arg(args, 0).IsUndefined()) RequestLoad(vm, *clip, vm.ToString(args[0]));
  return Value();
}

Value UnloadMovie(Vm& vm, const Value& self, Args&) {
  if (DisplayObject* clip = ClipOfValue(self)) RequestLoad(vm, *clip, std::string());
  return Value();
}

// loadMovie(url, target) and unloadMovie(target) called as functions.
Value LoadMovieInto(Vm& vm, const Value&, Args& args) {
  DisplayObject* target = TargetOf(vm, Arg(args, 1));
  if (target != nullptr && !Arg(args, 0).IsUndefined()) RequestLoad(vm, *target, vm.ToString(args[0]));
  return Value();
}

Value UnloadMovieFrom(Vm& vm, const Value&, Args& args) {
  if (DisplayObject* target = TargetOf(vm, Arg(args, 0))) RequestLoad(vm, *target, std::string());
  return Value();
}

// loadMovieNum(url, level) and unloadMovieNum(level)
Value LoadMovieNum(Vm& vm, const Value&, Args& args) {
  const std::optional<int> level = LevelNumberOf(Value(vm.ToNumber(Arg(args, 1))));
  if (level && !Arg(args, 0).IsUndefined()) RequestLevelLoad(vm, *level, vm.ToString(args[0]));
  return Value();
}

Value UnloadMovieNum(Vm& vm, const Value&, Args& args) {
  if (const std::optional<int> level = LevelNumberOf(Value(vm.ToNumber(Arg(args, 0))))) {
    RequestLevelLoad(vm, *level, std::string());
  }
  return Value();
}

// A script that asks again and again does not queue without end.
constexpr std::size_t kMostPendingLoads = 1000;

}  // namespace

void RequestLoad(Vm& vm, DisplayObject& target, const std::string& url, const Value& loader) {
  if (vm.Loads().size() >= kMostPendingLoads) return;
  vm.Loads().push_back({target.weak_from_this(), url, loader, vm.Stage().Tick()});
}

void RequestLevelLoad(Vm& vm, int level, const std::string& url, const Value& loader) {
  if (level == 0) {
    RequestLoad(vm, vm.Stage().RootClip(), url, loader);
    return;
  }
  if (level < 0 || vm.Loads().size() >= kMostPendingLoads) return;
  vm.Loads().push_back({{}, url, loader, vm.Stage().Tick(), false, level});
}

void CompleteLoads(Vm& vm) {
  std::vector<Vm::Load> due;
  const int tick = vm.Stage().Tick();
  std::erase_if(vm.Loads(), [&](Vm::Load& load) {
    if (load.tick > tick || load.initDue) return false;
    due.push_back(std::move(load));
    return true;
  });
  for (const Vm::Load& load : due) vm.RunGuarded([&] { Complete(vm, load); });
}

void FinishLoads(Vm& vm) {
  std::vector<Vm::Load> due;
  std::erase_if(vm.Loads(), [&](Vm::Load& load) {
    if (!load.initDue) return false;
    due.push_back(std::move(load));
    return true;
  });
  // The newest clip runs its frame first, so its loader hears first.
  for (auto load = due.rbegin(); load != due.rend(); ++load) {
    const std::shared_ptr<DisplayObject> target = load->target.lock();
    if (!target || target->removed) continue;
    vm.RunGuarded([&] { Tell(vm, load->loader, "onLoadInit", {Value(static_cast<Object*>(vm.ClipOf(*target)))}); });
  }
}

void InstallMovieClipLoader(Vm& vm) {
  const BuiltinClass loader = DefineClass(vm, {.name = "MovieClipLoader", .call = MakeLoader});
  DefineMembers(vm, loader.prototype,
                {Method("loadClip", LoadClip), Method("unloadClip", UnloadClip), Method("getProgress", GetProgress)});
  DefineMembers(vm, vm.Builtin(BuiltinId::ClipPrototype),
                {Method("loadMovie", LoadMovie), Method("unloadMovie", UnloadMovie)});
  DefineMembers(vm, vm.Global(),
                {Method("loadMovie", LoadMovieInto), Method("unloadMovie", UnloadMovieFrom),
                 Method("loadMovieNum", LoadMovieNum), Method("unloadMovieNum", UnloadMovieNum)});
}

}  // namespace vela::avm1
