#pragma once
// A movie written by our writer, played with its scripts; what it traces and notes is kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "action_writer.h"
#include "flash/avm1/movie_scripts.h"
#include "movie_writer.h"

namespace vela::test {

// A movie played with its scripts; what it traces and notes is kept.
class Played {
 public:
  // `loadFile` reads the files the scripts load; without it there are none.
  explicit Played(const Bytes& data, ScriptLimits limits = {}, FileLoader loadFile = {}) {
    EXPECT_TRUE(movie_.LoadFromMemory(data));
    ScriptHost host;
    host.trace = [this](const std::string& line) { traces.push_back(line); };
    host.note = [this](const std::string& note) { notes.push_back(note); };
    host.loadFile = std::move(loadFile);
    scripts_ = std::make_unique<avm1::MovieScripts>(movie_, host, limits);
  }
  // Ticks in all, counting the first one.
  void PlayTo(int ticks) {
    while (Stage().Tick() + 1 < ticks) Stage().NextFrame();
  }
  SwfStage& Stage() { return scripts_->Stage(); }
  DisplayObject* Child(const std::string& name) {
    for (auto& [depth, object] : Stage().RootClip().children->objects) {
      if (object->name == name) return object.get();
    }
    return nullptr;
  }
  bool Noted(const std::string& part) const {
    return std::any_of(notes.begin(), notes.end(), [&](const std::string& n) { return n.find(part) != n.npos; });
  }

  std::vector<std::string> traces;
  std::vector<std::string> notes;

 private:
  SwfMovie movie_;
  std::unique_ptr<avm1::MovieScripts> scripts_;
};

inline std::vector<std::string> Strings(std::initializer_list<const char*> items) {
  return {items.begin(), items.end()};
}

// A movie whose frames run the given scripts.
inline Bytes FramesMovie(const std::vector<ActionWriter>& frames, std::uint8_t version = 8, double rate = 10) {
  MovieWriter movie(4000, 3000, rate, version);
  for (const ActionWriter& frame : frames) {
    movie.Tag(SwfTag::DoAction, frame.Code());
    movie.ShowFrame();
  }
  return movie.Build();
}

// object.method(args) with its result left on the stack; `object` is a variable's name.
inline ActionWriter& CallOn(ActionWriter& w, const std::string& object, const std::string& method,
                            std::vector<PushItem> args = {}) {
  std::reverse(args.begin(), args.end());
  // Built in place: moving a temporary variant in makes GCC 12 warn of its inactive string.
  args.emplace_back(std::in_place_type<double>, static_cast<double>(args.size()));
  return w.Push(args).Push({object}).GetVariable().Push({method}).CallMethod();
}
// Pushes new flash.<package>.<type>(args).
inline ActionWriter& NewFlash(ActionWriter& w, const std::string& package, const std::string& type,
                              std::vector<PushItem> args) {
  std::reverse(args.begin(), args.end());
  // Built in place: moving a temporary variant in makes GCC 12 warn of its inactive string.
  args.emplace_back(std::in_place_type<double>, static_cast<double>(args.size()));
  return w.Push(args).Push({std::string("flash")}).GetVariable().Push({package}).GetMember().Push({type}).NewMethod();
}
// Pushes new flash.geom.<type>(args).
inline ActionWriter& NewGeom(ActionWriter& w, const std::string& type, std::vector<PushItem> args) {
  return NewFlash(w, "geom", type, std::move(args));
}
// Pushes the value a dotted path names: "xml.firstChild.attributes.id".
inline ActionWriter& PushPath(ActionWriter& w, const std::string& path) {
  std::size_t dot = path.find('.');
  w.Push({path.substr(0, dot)}).GetVariable();
  while (dot != std::string::npos) {
    const std::size_t next = path.find('.', dot + 1);
    w.Push({path.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1)}).GetMember();
    dot = next;
  }
  return w;
}
// trace(object.member)
inline ActionWriter& TraceMember(ActionWriter& w, const std::string& object, const std::string& member) {
  return w.Push({object}).GetVariable().Push({member}).GetMember().Trace();
}

}  // namespace vela::test
