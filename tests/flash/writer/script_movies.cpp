/*
 * Builds small SWF movies in memory whose bytecode scripts move, clone, draw and mask clips. A
 * shared helper defines a square as character 1 and a sprite holding it as character 2, and the
 * movies that use it place character 2 under instance names that their scripts look up. Each
 * script is assembled as stack operations, so the order of pushes decides which operand an action
 * takes. Tags go in playing order: definitions first, then placements and actions, then the
 * ShowFrame that closes the frame.
 */
#include "script_movies.h"

#include "action_writer.h"
#include "movie_writer.h"

namespace vela::test {

namespace {

// Sprite 2: a red square of three frames.
void AddSquareSprite(MovieWriter& movie) {
  // The square spans -100 to 100 on both axes, so its centre is the sprite's origin and a change
  // of _rotation turns it in place. The shape has to be defined before the sprite that places it.
  movie.Tag(SwfTag::DefineShape3, RectangleShape(1, -100, -100, 100, 100, kRed));
  std::vector<std::pair<SwfTag, Bytes>> tags;
  // One placement is enough, as the display list carries the square into the later frames. The
  // count given to SpriteBody must match the number of ShowFrame tags.
  tags.emplace_back(SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Character(1)));
  for (int i = 0; i < 3; ++i) tags.emplace_back(SwfTag::ShowFrame, Bytes());
  movie.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(2, 3, tags));
}

// function () { this._x = (this._x + 3) % 800; this._rotation = this._rotation + 5; }
ActionWriter MoveHandler() {
  // SetMember takes object, name and value from the stack, so the target and property name are
  // pushed first and stay beneath the arithmetic. An _x of 798 becomes 801 % 800 = 1, which wraps
  // the sprite to the left edge of the 800 pixel stage.
  ActionWriter body;
  body.Push({std::string("this")})
      .GetVariable()
      .Push({std::string("_x"), std::string("this")})
      .GetVariable()
      .Push({std::string("_x")})
      .GetMember()
      .Push({3.0})
      .Add2()
      .Push({800.0})
      .Modulo()
      .SetMember()
      .Push({std::string("this")})
      .GetVariable()
      .Push({std::string("_rotation"), std::string("this")})
      .GetVariable()
      .Push({std::string("_rotation")})
      .GetMember()
      .Push({5.0})
      .Add2()
      .SetMember();
  return body;
}

}  // namespace

// Returns a one-frame movie with `sprites` moving squares, named s0, s1 and so on at depths from 1
// up. The script rebuilds those names to find the clips, so both spellings must agree.
Bytes EnterFrameSprites(int sprites) {
  MovieWriter movie(16000, 12000, 24, 8);
  AddSquareSprite(movie);
  for (int i = 0; i < sprites; ++i) {
    // The remainders keep positions on the stage: sprite 41 gets x = 16277 % 16000 = 277.
    movie.Tag(SwfTag::PlaceObject2,
              NamedPlace(static_cast<std::uint16_t>(i + 1), 2, std::string("s").append(std::to_string(i)),
                         (i * 397) % 16000, (i * 211) % 12000));
  }
  // var f = function ...; for (i = 0; i < sprites; i++) this["s" + i].onEnterFrame = f; stop();
  ActionWriter frame;
  // Register 1 keeps the one function that all sprites share and register 2 the loop counter.
  // StoreRegister leaves its value on the stack, hence the Pop after each. The test comes before
  // the body, so zero sprites assigns nothing.
  frame.DefineFunction("", {}, MoveHandler())
      .StoreRegister(1)
      .Pop()
      .Push({0.0})
      .StoreRegister(2)
      .Pop()
      .Label("loop")
      .Push({Register{2}, static_cast<double>(sprites)})
      .Less2()
      .Not()
      .If("done")
      .Push({std::string("this")})
      .GetVariable()
      .Push({std::string("s"), Register{2}})
      .Add2()
      .GetMember()
      .Push({std::string("onEnterFrame"), Register{1}})
      .SetMember()
      .Push({Register{2}})
      .Increment()
      .StoreRegister(2)
      .Pop()
      .Jump("loop")
      .Label("done")
      .Stop();
  movie.Tag(SwfTag::DoAction, frame.Code());
  movie.ShowFrame();
  return movie.Build();
}

namespace {

// object.method(args); with its result dropped.
void CallDropped(ActionWriter& w, const std::string& object, const std::string& method,
                 const std::vector<PushItem>& args) {
  // CallMethod pops the method name, the object, the argument count and then the first argument,
  // so arguments go on last to first. For lineTo(110, 80) the pushes are 80, 110, 2; an empty list
  // pushes just 0.
  std::vector<PushItem> reversed(args.rbegin(), args.rend());
  reversed.emplace_back(static_cast<double>(args.size()));
  w.Push(reversed).Push({object}).GetVariable().Push({method}).CallMethod().Pop();
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> ScriptedMovies() {
  std::vector<std::pair<std::string, Bytes>> movies;
  movies.emplace_back("enterframe", EnterFrameSprites(6));

  // Frame 1 duplicates the square and jumps to the label; frame 3 counts and loops back.
  MovieWriter timeline(4000, 3000, 12, 6);
  AddSquareSprite(timeline);
  timeline.Tag(SwfTag::PlaceObject2, NamedPlace(1, 2, "a", 1000, 1000));
  // GotoLabel leaves the playhead stopped at its target, so Play must follow for the movie to run
  // on and loop.
  timeline.Tag(SwfTag::DoAction, ActionWriter()
                                     .Push({std::string("a"), std::string("b"), 16390.0})
                                     .CloneSprite()
                                     .Push({std::string("b"), 0.0, 2000.0})
                                     .SetProperty()
                                     .GotoLabel("count")
                                     .Play()
                                     .Code());
  timeline.ShowFrame();
  timeline.ShowFrame();
  timeline.Tag(SwfTag::FrameLabel, LabelBody("count"));
  // The movie is version 6, where an undefined n counts as 0, so the first visit stores 1. Visits
  // one to four branch to "more"; on the fifth, 5 < 5 fails, so b is removed and the timeline
  // stops. The empty SetTarget returns control to the main timeline, which Stop depends on.
  timeline.Tag(SwfTag::DoAction, ActionWriter()
                                     .Push({std::string("n"), std::string("n")})
                                     .GetVariable()
                                     .Increment()
                                     .SetVariable()
                                     .SetTarget("/a")
                                     .GotoFrame(2)
                                     .SetTarget("")
                                     .Push({std::string("n")})
                                     .GetVariable()
                                     .Push({5.0})
                                     .Less2()
                                     .If("more")
                                     .Push({std::string("b")})
                                     .RemoveSprite()
                                     .Stop()
                                     .Label("more")
                                     .Code());
  timeline.ShowFrame();
  movies.emplace_back("timeline-script", timeline.Build());

  // Frame 1 draws a curved fill, a line and a gradient in a clip made for them and masks a
  // second drawn clip with it; frame 2 clears the drawing.
  ActionWriter draw;
  // Both clips must exist before the calls below look them up by name.
  CallDropped(draw, "_root", "createEmptyMovieClip", {std::string("d"), 1.0});
  CallDropped(draw, "_root", "createEmptyMovieClip", {std::string("e"), 2.0});
  CallDropped(draw, "d", "lineStyle", {3.0, 255.0, 80.0});
  CallDropped(draw, "d", "beginFill", {16711680.0, 60.0});
  CallDropped(draw, "d", "moveTo", {10.0, 10.0});
  CallDropped(draw, "d", "curveTo", {60.0, -20.0, 110.0, 10.0});
  CallDropped(draw, "d", "lineTo", {110.0, 80.0});
  CallDropped(draw, "d", "endFill", {});
  // InitArray makes the first value popped element 0, so lists are written backwards: colours
  // becomes [255, 65280] and ratios [0, 255], running from blue to green.
  draw.Push({std::string("colours"), 65280.0, 255.0, 2.0}).InitArray().SetVariable();
  draw.Push({std::string("alphas"), 100.0, 50.0, 2.0}).InitArray().SetVariable();
  draw.Push({std::string("ratios"), 255.0, 0.0, 2.0}).InitArray().SetVariable();
  // The closing 6 counts name and value pairs, not stack entries, and must change with them.
  draw.Push({std::string("box"), std::string("matrixType"), std::string("box"), std::string("x"), 0.0, std::string("y"),
             0.0, std::string("w"), 100.0, std::string("h"), 60.0, std::string("r"), 0.5, 6.0})
      .InitObject()
      .SetVariable();
  // These go on in reverse parameter order, leaving "radial" to be pushed last as the first of the
  // five arguments.
  for (const char* name : {"box", "ratios", "alphas", "colours"}) draw.Push({std::string(name)}).GetVariable();
  draw.Push({std::string("radial"), 5.0, std::string("e")})
      .GetVariable()
      .Push({std::string("beginGradientFill")})
      .CallMethod()
      .Pop();
  CallDropped(draw, "e", "moveTo", {0.0, 0.0});
  CallDropped(draw, "e", "lineTo", {120.0, 0.0});
  CallDropped(draw, "e", "lineTo", {120.0, 90.0});
  CallDropped(draw, "e", "endFill", {});
  CallDropped(draw, "e", "setMask", {std::string("d")});
  // Only d's drawing is erased; the clip itself stays. Stop keeps the movie from looping into
  // frame 1 and drawing again.
  ActionWriter clear;
  CallDropped(clear, "d", "clear", {});
  clear.Stop();
  MovieWriter drawing(4000, 3000, 12, 8);
  drawing.Tag(SwfTag::DoAction, draw.Code());
  drawing.ShowFrame();
  drawing.Tag(SwfTag::DoAction, clear.Code());
  drawing.ShowFrame();
  movies.emplace_back("drawing", drawing.Build());
  return movies;
}

}  // namespace vela::test
