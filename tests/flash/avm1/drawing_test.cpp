// What scripts draw with the MovieClip drawing methods: painted beneath the clip's children
// under its place, counted by its bounds and hit by hitTest, gone after clear().

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "flash/player/qpainter_backend.h"
#include "flash/player/swf_player.h"
#include "movie_writer.h"
#include "played_movie.h"

namespace vela {
namespace {

using test::ActionWriter;
using test::CallOn;
using test::MovieWriter;
using test::NewGeom;
using test::Played;
using test::TraceMember;

// `name = [items]`
ActionWriter& SetArray(ActionWriter& w, const std::string& name, std::vector<test::PushItem> items) {
  std::reverse(items.begin(), items.end());
  items.emplace_back(std::in_place_type<double>, static_cast<double>(items.size()));
  return w.Push({name}).Push(items).InitArray().SetVariable();
}
// `name = {key: value, ...}` from key, value pairs.
ActionWriter& SetObject(ActionWriter& w, const std::string& name, std::vector<test::PushItem> pairs) {
  pairs.emplace_back(std::in_place_type<double>, static_cast<double>(pairs.size() / 2));
  return w.Push({name}).Push(pairs).InitObject().SetVariable();
}
// object.method(colours, alphas, ratios, matrix) with arguments held in those variables.
ActionWriter& CallWithVariables(ActionWriter& w, const std::string& object, const std::string& method,
                                const std::vector<test::PushItem>& first, std::vector<std::string> variables) {
  std::reverse(variables.begin(), variables.end());
  for (const std::string& variable : variables) w.Push({variable}).GetVariable();
  std::vector<test::PushItem> leading(first.rbegin(), first.rend());
  leading.emplace_back(std::in_place_type<double>, static_cast<double>(first.size() + variables.size()));
  return w.Push(leading).Push({object}).GetVariable().Push({method}).CallMethod();
}
ActionWriter& Pop(ActionWriter& w) { return w.Pop(); }

// A 200 x 150 pixel movie on white, whose frames run `frames`.
Bytes Movie(const std::vector<ActionWriter>& frames, std::uint8_t version = 8) {
  MovieWriter movie(4000, 3000, 10, version);
  movie.Background(test::kWhite);
  for (const ActionWriter& frame : frames) {
    movie.Tag(SwfTag::DoAction, frame.Code());
    movie.ShowFrame();
  }
  return movie.Build();
}

QImage Picture(SwfStage& stage) {
  PaintCache cache;
  QImage image(200, 150, QImage::Format_ARGB32_Premultiplied);
  PaintStage(stage, image, ScaleMode::NoScale, cache);
  return image.convertToFormat(QImage::Format_RGB32);
}

::testing::AssertionResult Near(const QImage& image, int x, int y, SwfRgba want, int tolerance = 40) {
  const QRgb got = image.pixel(x, y);
  if (std::abs(qRed(got) - want.r) <= tolerance && std::abs(qGreen(got) - want.g) <= tolerance &&
      std::abs(qBlue(got) - want.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << qRed(got) << "," << qGreen(got) << ","
                                       << qBlue(got);
}

// createEmptyMovieClip(name, depth)
ActionWriter& MakeClip(ActionWriter& w, const std::string& name, double depth) {
  return Pop(CallOn(w, "_root", "createEmptyMovieClip", {name, depth}));
}

// clip.beginFill(colour), a moveTo the first corner and lineTo the others, then endFill().
ActionWriter& FilledPolygon(ActionWriter& w, const std::string& clip, double colour,
                            const std::vector<std::pair<double, double>>& corners) {
  Pop(CallOn(w, clip, "beginFill", {colour}));
  for (std::size_t i = 0; i < corners.size(); ++i) {
    Pop(CallOn(w, clip, i == 0 ? "moveTo" : "lineTo", {corners[i].first, corners[i].second}));
  }
  return Pop(CallOn(w, clip, "endFill"));
}

// An open red square (closed by endFill) and a blue line on "d"; a green one on "m", which is
// moved right by 100 pixels and faded; the next frame clears "d".
TEST(Drawing, FillsAndLinesArePaintedUnderTheClipsPlaceAndClearGoesAway) {
  ActionWriter draw;
  MakeClip(draw, "d", 1);
  MakeClip(draw, "m", 2);
  FilledPolygon(draw, "d", double(0xFF0000), {{10, 10}, {60, 10}, {60, 60}, {10, 60}});
  Pop(CallOn(draw, "d", "lineStyle", {4.0, double(0x0000FF), 100.0}));
  Pop(CallOn(draw, "d", "moveTo", {10.0, 100.0}));
  Pop(CallOn(draw, "d", "lineTo", {80.0, 100.0}));
  // A curved fill on m, closed by the next beginFill rather than endFill.
  Pop(CallOn(draw, "m", "beginFill", {double(0x00FF00), 50.0}));
  Pop(CallOn(draw, "m", "moveTo", {0.0, 10.0}));
  Pop(CallOn(draw, "m", "curveTo", {25.0, -10.0, 50.0, 10.0}));
  Pop(CallOn(draw, "m", "lineTo", {50.0, 60.0}));
  Pop(CallOn(draw, "m", "lineTo", {0.0, 60.0}));
  Pop(CallOn(draw, "m", "beginFill", {double(0x000000)}));
  draw.Push({std::string("m")}).GetVariable().Push({std::string("_x"), 100.0}).SetMember();
  draw.Push({std::string("m")}).GetVariable().Push({std::string("_alpha"), 50.0}).SetMember();
  ActionWriter clear;
  Pop(CallOn(clear, "d", "clear"));
  clear.Stop();
  Played played(Movie({draw, clear}));

  const QImage drawn = Picture(played.Stage());
  EXPECT_TRUE(Near(drawn, 35, 35, test::kRed));
  EXPECT_TRUE(Near(drawn, 5, 35, test::kWhite));
  EXPECT_TRUE(Near(drawn, 65, 35, test::kWhite));
  EXPECT_TRUE(Near(drawn, 40, 100, test::kBlue));
  EXPECT_TRUE(Near(drawn, 40, 104, test::kWhite));
  EXPECT_TRUE(Near(drawn, 90, 100, test::kWhite));
  // Green at half its own alpha and half the clip's: a quarter over white.
  EXPECT_TRUE(Near(drawn, 125, 40, {191, 255, 191, 255}, 12));
  // The curve bulges up to y = 0 in its middle, not at its ends.
  EXPECT_TRUE(Near(drawn, 125, 3, {191, 255, 191, 255}, 12));
  EXPECT_TRUE(Near(drawn, 102, 3, test::kWhite));
  EXPECT_TRUE(Near(drawn, 25, 40, test::kRed));  // nothing of m where it was drawn

  played.PlayTo(2);
  const QImage cleared = Picture(played.Stage());
  EXPECT_TRUE(Near(cleared, 35, 35, test::kWhite));
  EXPECT_TRUE(Near(cleared, 40, 100, test::kWhite));
  EXPECT_TRUE(Near(cleared, 125, 40, {191, 255, 191, 255}, 12));
}

// name(args) as a function call, resolved along the scope chain.
ActionWriter& CallFunction(ActionWriter& w, const std::string& name, std::vector<test::PushItem> args = {}) {
  std::reverse(args.begin(), args.end());
  args.emplace_back(std::in_place_type<double>, static_cast<double>(args.size()));
  return Pop(w.Push(args).Push({name}).CallFunction());
}

// The two ends of a linear gradient over 100 x 50 pixels take its two colours, with the matrix
// given as a box, as the 3x3 matrix that means the same, and as a flash.geom.Matrix from
// createGradientBox. The last one is drawn inside with (g), whose functions are g's methods. The
// box's first ratio is NaN, which counts as 0.
TEST(Drawing, GradientFillsSpanTheirMatrix) {
  enum class Form { Box, ThreeByThree, GeomMatrix };
  for (const Form form : {Form::Box, Form::ThreeByThree, Form::GeomMatrix}) {
    ActionWriter w;
    MakeClip(w, "g", 1);
    SetArray(w, "colours", {double(0xFF0000), double(0x0000FF)});
    SetArray(w, "alphas", {100.0, 100.0});
    SetArray(w, "ratios", {form == Form::Box ? std::nan("") : 0.0, 255.0});
    if (form == Form::Box) {
      SetObject(w, "matrix",
                {std::string("matrixType"), std::string("box"), std::string("x"), 20.0, std::string("y"), 20.0,
                 std::string("w"), 100.0, std::string("h"), 50.0, std::string("r"), 0.0});
    } else if (form == Form::ThreeByThree) {
      SetObject(w, "matrix",
                {std::string("a"), 100.0, std::string("b"), 0.0, std::string("c"), 0.0, std::string("d"), 0.0,
                 std::string("e"), 50.0, std::string("f"), 0.0, std::string("g"), 70.0, std::string("h"), 45.0,
                 std::string("i"), 1.0});
    } else {
      // matrix = new flash.geom.Matrix(); matrix.createGradientBox(100, 50, 0, 20, 20)
      w.Push({std::string("matrix"), 0.0, std::string("flash")}).GetVariable();
      w.Push({std::string("geom")}).GetMember().Push({std::string("Matrix")}).NewMethod().SetVariable();
      Pop(CallOn(w, "matrix", "createGradientBox", {100.0, 50.0, 0.0, 20.0, 20.0}));
    }
    Pop(CallWithVariables(w, "g", "beginGradientFill", {std::string("linear")},
                          {"colours", "alphas", "ratios", "matrix"}));
    if (form == Form::GeomMatrix) {
      ActionWriter square;
      CallFunction(square, "moveTo", {20.0, 20.0});
      CallFunction(square, "lineTo", {120.0, 20.0});
      CallFunction(square, "lineTo", {120.0, 70.0});
      CallFunction(square, "lineTo", {20.0, 70.0});
      CallFunction(square, "endFill");
      w.Push({std::string("g")}).GetVariable().With(square);
    } else {
      Pop(CallOn(w, "g", "moveTo", {20.0, 20.0}));
      Pop(CallOn(w, "g", "lineTo", {120.0, 20.0}));
      Pop(CallOn(w, "g", "lineTo", {120.0, 70.0}));
      Pop(CallOn(w, "g", "lineTo", {20.0, 70.0}));
      Pop(CallOn(w, "g", "endFill"));
    }
    w.Stop();
    Played played(Movie({w}));
    const QImage picture = Picture(played.Stage());
    SCOPED_TRACE(static_cast<int>(form));
    EXPECT_TRUE(Near(picture, 22, 45, test::kRed, 20));
    EXPECT_TRUE(Near(picture, 118, 45, test::kBlue, 20));
    EXPECT_TRUE(Near(picture, 70, 45, {128, 0, 128, 255}, 20));
    EXPECT_TRUE(Near(picture, 130, 45, test::kWhite));
  }
}

// Focal points nearer the edge than 0.98 of the radius all draw alike; nearer the centre they
// move the gradient's focus.
TEST(Drawing, FocalPointsNearTheEdgeDrawAsAt098) {
  auto picture = [](double focal) {
    ActionWriter w;
    MakeClip(w, "g", 1);
    SetArray(w, "colours", {double(0xFF0000), double(0x0000FF)});
    SetArray(w, "alphas", {100.0, 100.0});
    SetArray(w, "ratios", {0.0, 255.0});
    SetObject(w, "matrix",
              {std::string("matrixType"), std::string("box"), std::string("x"), 0.0, std::string("y"), 0.0,
               std::string("w"), 200.0, std::string("h"), 150.0, std::string("r"), 0.0});
    w.Push({std::string("spread"), std::string("pad")}).SetVariable();
    w.Push({std::string("interpolation"), std::string("RGB")}).SetVariable();
    w.Push({std::string("focal"), focal}).SetVariable();
    Pop(CallWithVariables(w, "g", "beginGradientFill", {std::string("radial")},
                          {"colours", "alphas", "ratios", "matrix", "spread", "interpolation", "focal"}));
    Pop(CallOn(w, "g", "moveTo", {0.0, 0.0}));
    Pop(CallOn(w, "g", "lineTo", {200.0, 0.0}));
    Pop(CallOn(w, "g", "lineTo", {200.0, 150.0}));
    Pop(CallOn(w, "g", "lineTo", {0.0, 150.0}));
    Pop(CallOn(w, "g", "endFill"));
    Played played(Movie({w.Stop()}));
    return Picture(played.Stage());
  };
  const QImage edge = picture(0.985);
  EXPECT_EQ(edge, picture(0.995));
  EXPECT_NE(edge, picture(0.97));
}

// A Transform moves and recolours its clip; what it gives is a copy, so changing that changes
// nothing until it is given back.
TEST(Drawing, TransformsPlaceAndColourTheirClip) {
  ActionWriter w;
  MakeClip(w, "t", 1);
  FilledPolygon(w, "t", 0, {{10, 10}, {60, 10}, {60, 60}, {10, 60}});
  // t.transform.matrix.tx = 50 changes a copy; t.transform.matrix = new Matrix(1, 0, 0, 1, 100, 0)
  w.Push({std::string("t")})
      .GetVariable()
      .Push({std::string("transform")})
      .GetMember()
      .Push({std::string("matrix")})
      .GetMember();
  w.Push({std::string("tx"), 50.0}).SetMember();
  w.Push({std::string("t")}).GetVariable().Push({std::string("transform")}).GetMember().Push({std::string("matrix")});
  NewGeom(w, "Matrix", {1.0, 0.0, 0.0, 1.0, 100.0, 0.0}).SetMember();
  // t.transform.colorTransform = new ColorTransform(0, 0, 0, 1, 0, 255, 0, 0): green
  w.Push({std::string("t")})
      .GetVariable()
      .Push({std::string("transform")})
      .GetMember()
      .Push({std::string("colorTransform")});
  NewGeom(w, "ColorTransform", {0.0, 0.0, 0.0, 1.0, 0.0, 255.0, 0.0, 0.0}).SetMember();
  TraceMember(w, "t", "_x");
  // The clip keeps colour transforms in 16 bits: NaN is 0 and 70000 wraps round to 4464.
  ActionWriter odd;
  odd.Push({std::string("t")}).GetVariable().Push({std::string("transform")}).GetMember();
  odd.Push({std::string("colorTransform")});
  NewGeom(odd, "ColorTransform", {std::nan(""), 1.0, 1.0, 1.0, 0.0, 70000.0, 0.0, 0.0}).SetMember().Stop();
  Played played(Movie({w, odd}));
  EXPECT_EQ(played.traces, std::vector<std::string>({"100"}));
  const QImage picture = Picture(played.Stage());
  EXPECT_TRUE(Near(picture, 135, 35, test::kGreen));
  EXPECT_TRUE(Near(picture, 35, 35, test::kWhite));
  EXPECT_TRUE(Near(picture, 85, 35, test::kWhite));
  played.PlayTo(2);
  const ColorTransform& kept = played.Stage().RootClip().children->objects.begin()->second->colourTransform;
  EXPECT_EQ(kept.mult[0], 0);
  EXPECT_EQ(kept.add[1], 4464);
}

// opaqueBackground fills the clip's box behind what it draws; null takes it away.
TEST(Drawing, OpaqueBackgroundFillsTheClipsBox) {
  ActionWriter w;
  MakeClip(w, "o", 1);
  FilledPolygon(w, "o", 0, {{10, 10}, {60, 10}, {10, 60}});
  w.Push({std::string("o")}).GetVariable().Push({std::string("opaqueBackground"), double(0x0000FF)}).SetMember();
  TraceMember(w, "o", "opaqueBackground");
  ActionWriter clear;
  clear.Push({std::string("o")}).GetVariable().Push({std::string("opaqueBackground"), test::Null{}}).SetMember();
  TraceMember(clear, "o", "opaqueBackground");
  clear.Stop();
  Played played(Movie({w, clear}));
  const QImage filled = Picture(played.Stage());
  EXPECT_TRUE(Near(filled, 20, 20, {0, 0, 0, 255}));
  EXPECT_TRUE(Near(filled, 50, 50, test::kBlue));  // in the box, off the triangle
  EXPECT_TRUE(Near(filled, 70, 70, test::kWhite));
  played.PlayTo(2);
  EXPECT_TRUE(Near(Picture(played.Stage()), 50, 50, test::kWhite));
  EXPECT_EQ(played.traces, std::vector<std::string>({"255", "undefined"}));
}

// A square ring (a hole by the even-odd rule) and a line: bounds, sizes and hits on what is
// painted; a clip that draws nothing has the player's empty bounds.
TEST(Drawing, DrawnShapesCountInBoundsAndHitTests) {
  ActionWriter w;
  MakeClip(w, "r", 1);
  MakeClip(w, "e", 2);
  w.Push({std::string("r")}).GetVariable().Push({std::string("_x"), 50.0}).SetMember();
  Pop(CallOn(w, "r", "beginFill", {double(0x00FF00)}));
  for (const auto& [x, y, move] : std::vector<std::tuple<double, double, bool>>{{0, 0, true},
                                                                                {60, 0, false},
                                                                                {60, 60, false},
                                                                                {0, 60, false},
                                                                                {20, 20, true},
                                                                                {40, 20, false},
                                                                                {40, 40, false},
                                                                                {20, 40, false}}) {
    Pop(CallOn(w, "r", move ? "moveTo" : "lineTo", {x, y}));
  }
  Pop(CallOn(w, "r", "endFill"));
  Pop(CallOn(w, "r", "lineStyle", {10.0, 0.0}));
  Pop(CallOn(w, "r", "moveTo", {0.0, 100.0}));
  Pop(CallOn(w, "r", "lineTo", {100.0, 100.0}));
  w.Push({std::string("b")});
  CallOn(w, "r", "getBounds", {std::string("_root")}).SetVariable();
  for (const char* member : {"xMin", "xMax", "yMin", "yMax"}) TraceMember(w, "b", member);
  TraceMember(w, "r", "_width");
  TraceMember(w, "r", "_height");
  // Stage points: on the ring, in its hole, on the line, beside the line, outside everything.
  for (const auto& [x, y] :
       std::vector<std::pair<double, double>>{{60, 10}, {80, 30}, {100, 103}, {100, 80}, {10, 10}}) {
    CallOn(w, "r", "hitTest", {x, y, true}).Trace();
    CallOn(w, "r", "hitTest", {x, y, false}).Trace();
  }
  w.Push({std::string("b")});
  CallOn(w, "e", "getBounds").SetVariable();
  TraceMember(w, "b", "xMin");
  TraceMember(w, "e", "_width");
  w.Stop();
  Played played(Movie({w}));
  EXPECT_EQ(played.traces, std::vector<std::string>({"45", "155", "0", "105", "110", "105",  //
                                                     "true", "true", "false", "true", "true", "true", "false", "true",
                                                     "false", "false",  //
                                                     "6710886.35", "0"}));
}

// hitTest takes points in the root's space, which may be moved. A clip's box holds the boxes of
// its children turned into its space, as the player builds it.
TEST(Drawing, HitTestPointsAreTheRootsAndBoundsTurnAsBoxes) {
  ActionWriter w;
  MakeClip(w, "p", 1);
  // q = p.createEmptyMovieClip("q", 1); r = q.createEmptyMovieClip("r", 1)
  w.Push({std::string("q")});
  CallOn(w, "p", "createEmptyMovieClip", {std::string("q"), 1.0}).SetVariable();
  w.Push({std::string("r")});
  CallOn(w, "q", "createEmptyMovieClip", {std::string("r"), 1.0}).SetVariable();
  // A 20-pixel square in r, turned by -45 degrees in q, which is turned back by 45 in p.
  FilledPolygon(w, "r", 0, {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
  w.Push({std::string("r")}).GetVariable().Push({std::string("_rotation"), -45.0}).SetMember();
  w.Push({std::string("q")}).GetVariable().Push({std::string("_rotation"), 45.0}).SetMember();
  // r's box in q reaches 14.14; that box turned into p reaches 20, though the square is upright.
  w.Push({std::string("b")});
  CallOn(w, "p", "getBounds").SetVariable();
  TraceMember(w, "b", "xMax");
  w.Push({std::string("b")});
  CallOn(w, "r", "getBounds", {std::string("_root")}).SetVariable();
  TraceMember(w, "b", "xMax");
  w.Push({std::string("_root")}).GetVariable().Push({std::string("_x"), 100.0}).SetMember();
  CallOn(w, "r", "hitTest", {5.0, 5.0, true}).Trace();
  CallOn(w, "r", "hitTest", {105.0, 5.0, true}).Trace().Stop();
  Played played(Movie({w}));
  EXPECT_EQ(played.traces, std::vector<std::string>({"20", "10", "true", "false"}));
}

// square(clip, colour, size): a filled square from the clip's origin.
ActionWriter& Square(ActionWriter& w, const std::string& clip, double colour, double size) {
  return FilledPolygon(w, clip, colour, {{0, 0}, {size, 0}, {size, size}, {0, size}});
}

// setMask: a red clip shows only through the green mask's fills and the mask is not drawn;
// setMask(null) shows both again. Moving the root moves everything.
TEST(Drawing, SetMaskShowsAClipThroughTheMaskAndTheRootMoves) {
  ActionWriter masked;
  MakeClip(masked, "c", 1);
  MakeClip(masked, "m", 2);
  Square(masked, "c", double(0xFF0000), 100);
  Square(masked, "m", double(0x00FF00), 50);
  // A mask named by a path that names nothing, by "path:name", and by a number naming a variable
  // of the root that holds it (_root[7] = m).
  CallOn(masked, "c", "setMask", {std::string("nowhere")}).Trace();
  CallOn(masked, "c", "setMask", {std::string("_level0:m")}).Trace();
  masked.Push({std::string("_root")})
      .GetVariable()
      .Push({std::string("7"), std::string("m")})
      .GetVariable()
      .SetMember();
  CallOn(masked, "c", "setMask", {7.0}).Trace();
  ActionWriter unmasked;
  CallOn(unmasked, "c", "setMask", {test::Null{}}).Trace();
  unmasked.Push({std::string("_root")}).GetVariable().Push({std::string("_x"), 20.0}).SetMember().Stop();
  Played played(Movie({masked, unmasked}));

  const QImage first = Picture(played.Stage());
  EXPECT_TRUE(Near(first, 25, 25, test::kRed));
  EXPECT_TRUE(Near(first, 75, 75, test::kWhite));
  played.PlayTo(2);
  const QImage second = Picture(played.Stage());
  EXPECT_TRUE(Near(second, 45, 45, test::kGreen));
  EXPECT_TRUE(Near(second, 95, 95, test::kRed));
  EXPECT_TRUE(Near(second, 10, 90, test::kWhite));  // left of the moved root
  EXPECT_EQ(played.traces, std::vector<std::string>({"false", "true", "true", "true"}));
}

// A text field as a mask shows what it masks through its text.
TEST(Drawing, TextFieldsMaskThroughTheirText) {
  ActionWriter w;
  MakeClip(w, "c", 1);
  Square(w, "c", double(0xFF0000), 100);
  Pop(CallOn(w, "_root", "createTextField", {std::string("t"), 2.0, 0.0, 0.0, 100.0, 40.0}));
  w.Push({std::string("t")}).GetVariable().Push({std::string("text"), std::string("WWWWWWWW")}).SetMember();
  w.Push({std::string("t")}).GetVariable();
  w.Push({1.0, std::string("c")}).GetVariable().Push({std::string("setMask")}).CallMethod().Pop().Stop();
  Played played(Movie({w}));
  const QImage picture = Picture(played.Stage());
  int inText = 0, below = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (qRed(picture.pixel(x, y)) > 200 && qGreen(picture.pixel(x, y)) < 100) (y < 40 ? inText : below) += 1;
    }
  }
  EXPECT_GT(inText, 30) << "the glyphs show the square";
  EXPECT_LT(inText, 100 * 40 / 2) << "only the glyphs do";
  EXPECT_EQ(below, 0);
}

// A variable's value as an argument of CallWith.
struct Var {
  std::string name;
};
using CallArg = std::variant<test::PushItem, Var>;
// object.method(args), its result left on the stack.
ActionWriter& CallWith(ActionWriter& w, const std::string& object, const std::string& method,
                       const std::vector<CallArg>& args) {
  for (auto arg = args.rbegin(); arg != args.rend(); ++arg) {
    if (const Var* variable = std::get_if<Var>(&*arg)) {
      w.Push({variable->name}).GetVariable();
    } else {
      w.Push({std::get<test::PushItem>(*arg)});
    }
  }
  return w.Push({static_cast<double>(args.size()), object}).GetVariable().Push({method}).CallMethod();
}
// name = new flash.<package>.<type>(args)
ActionWriter& SetNew(ActionWriter& w, const std::string& name, const std::string& package, const std::string& type,
                     std::vector<test::PushItem> args) {
  w.Push({name});
  return test::NewFlash(w, package, type, std::move(args)).SetVariable();
}

// A bitmap as a mask shows what it masks through its whole box, transparent pixels too.
TEST(Drawing, BitmapsMaskWithTheirBox) {
  ActionWriter w;
  MakeClip(w, "c", 1);
  Square(w, "c", double(0xFF0000), 100);
  MakeClip(w, "m", 2);
  SetNew(w, "b", "display", "BitmapData", {30.0, 20.0, true, 0.0});
  Pop(CallWith(w, "m", "attachBitmap", {Var{"b"}, 1.0}));
  w.Push({std::string("m")}).GetVariable();
  w.Push({1.0, std::string("c")}).GetVariable().Push({std::string("setMask")}).CallMethod().Pop().Stop();
  Played played(Movie({w}));
  const QImage picture = Picture(played.Stage());
  EXPECT_TRUE(Near(picture, 15, 10, test::kRed));
  EXPECT_TRUE(Near(picture, 40, 10, test::kWhite));
  EXPECT_TRUE(Near(picture, 15, 30, test::kWhite));
}

// A bitmap a script made, shown by a clip it is attached to and by a fill that does not repeat
// (its edge pixels reach on), changes in both when the script changes it and goes when disposed.
TEST(Drawing, BitmapsOfScriptsShowAsTheyAreNow) {
  ActionWriter w;
  SetNew(w, "b", "display", "BitmapData", {40.0, 30.0, false, double(0xFF0000)});
  SetNew(w, "r", "geom", "Rectangle", {0.0, 0.0, 20.0, 30.0});
  Pop(CallWith(w, "b", "fillRect", {Var{"r"}, double(0x0000FF)}));
  MakeClip(w, "c", 1);
  Pop(CallWith(w, "c", "attachBitmap", {Var{"b"}, 1.0}));
  w.Push({std::string("c")}).GetVariable().Push({std::string("_x"), 10.0}).SetMember();
  w.Push({std::string("c")}).GetVariable().Push({std::string("_y"), 10.0}).SetMember();
  MakeClip(w, "d", 2);
  SetNew(w, "m", "geom", "Matrix", {1.0, 0.0, 0.0, 1.0, 100.0, 60.0});
  Pop(CallWith(w, "d", "beginBitmapFill", {Var{"b"}, Var{"m"}, false}));
  Pop(CallOn(w, "d", "moveTo", {100.0, 60.0}));
  Pop(CallOn(w, "d", "lineTo", {160.0, 60.0}));
  Pop(CallOn(w, "d", "lineTo", {160.0, 100.0}));
  Pop(CallOn(w, "d", "lineTo", {100.0, 100.0}));
  Pop(CallOn(w, "d", "endFill"));
  CallOn(w, "b", "getPixel", {5.0, 5.0}).Trace();
  CallOn(w, "b", "getPixel32", {30.0, 5.0}).Trace();
  TraceMember(w, "b", "width");
  TraceMember(w, "c", "_width");
  // A size the player refuses makes no bitmap.
  test::NewFlash(w, "display", "BitmapData", {0.0, 10.0}).Push({std::string("width")}).GetMember().Trace();
  ActionWriter green;
  SetNew(green, "r", "geom", "Rectangle", {0.0, 0.0, 40.0, 30.0});
  Pop(CallWith(green, "b", "fillRect", {Var{"r"}, double(0x00FF00)}));
  ActionWriter gone;
  Pop(CallOn(gone, "b", "dispose"));
  TraceMember(gone, "b", "width");
  gone.Stop();
  Played played(Movie({w, green, gone}));
  EXPECT_EQ(played.traces, std::vector<std::string>({"255", "-65536", "40", "40", "-1"}));

  const QImage first = Picture(played.Stage());
  EXPECT_TRUE(Near(first, 15, 15, test::kBlue));
  EXPECT_TRUE(Near(first, 45, 15, test::kRed));
  EXPECT_TRUE(Near(first, 55, 15, test::kWhite));
  EXPECT_TRUE(Near(first, 110, 70, test::kBlue));
  EXPECT_TRUE(Near(first, 130, 70, test::kRed));
  EXPECT_TRUE(Near(first, 155, 70, test::kRed));  // the edge column, not the blue left side again
  played.PlayTo(2);
  const QImage second = Picture(played.Stage());
  EXPECT_TRUE(Near(second, 15, 15, test::kGreen));
  EXPECT_TRUE(Near(second, 110, 70, test::kGreen));
  played.PlayTo(3);
  const QImage disposed = Picture(played.Stage());
  EXPECT_TRUE(Near(disposed, 15, 15, test::kWhite));
  EXPECT_TRUE(Near(disposed, 110, 70, test::kWhite));
  EXPECT_EQ(played.traces.back(), "-1");
}

// copyPixels cut to both bitmaps and merged over what is there, colorTransform, floodFill,
// merge, copyChannel, threshold and paletteMap, read back through getPixel32 as the player's signed numbers; pixels
// are kept premultiplied.
TEST(Drawing, BitmapPixelOperations) {
  ActionWriter w;
  SetNew(w, "a", "display", "BitmapData", {4.0, 4.0, true, 0.0});
  SetNew(w, "s", "display", "BitmapData", {2.0, 2.0, true, double(0x80FF0000)});
  SetNew(w, "r", "geom", "Rectangle", {0.0, 0.0, 2.0, 2.0});
  SetNew(w, "p", "geom", "Point", {3.0, 3.0});
  Pop(CallWith(w, "a", "copyPixels", {Var{"s"}, Var{"r"}, Var{"p"}}));
  CallOn(w, "a", "getPixel32", {3.0, 3.0}).Trace();
  CallOn(w, "a", "getPixel32", {2.0, 2.0}).Trace();
  SetNew(w, "q", "geom", "Rectangle", {0.0, 0.0, 1.0, 1.0});
  SetNew(w, "o", "geom", "Point", {0.0, 0.0});
  Pop(CallWith(w, "a", "fillRect", {Var{"q"}, double(0xFF0000FF)}));
  Pop(CallWith(w, "a", "copyPixels", {Var{"s"}, Var{"q"}, Var{"o"}, test::Null{}, test::Null{}, true}));
  CallOn(w, "a", "getPixel32", {0.0, 0.0}).Trace();
  SetNew(w, "t", "geom", "ColorTransform", {0.0, 1.0, 1.0, 1.0, 255.0, 0.0, 0.0, 0.0});
  Pop(CallWith(w, "a", "colorTransform", {Var{"q"}, Var{"t"}}));
  CallOn(w, "a", "getPixel32", {0.0, 0.0}).Trace();
  // A black column splits a white square: the fill stays on its side.
  SetNew(w, "f", "display", "BitmapData", {3.0, 3.0, false, double(0xFFFFFF)});
  for (double y : {0.0, 1.0, 2.0}) Pop(CallOn(w, "f", "setPixel", {1.0, y, 0.0}));
  Pop(CallOn(w, "f", "floodFill", {0.0, 0.0, double(0x00FF00)}));
  CallOn(w, "f", "getPixel", {0.0, 2.0}).Trace();
  CallOn(w, "f", "getPixel", {2.0, 2.0}).Trace();
  CallOn(w, "f", "getPixel", {9.0, 9.0}).Trace();
  CallWith(w, "f", "fillRect", {Var{"q"}}).Trace();
  // merge half of blue into red; copy blue's blue channel into black's green.
  SetNew(w, "red", "display", "BitmapData", {1.0, 1.0, false, double(0xFF0000)});
  SetNew(w, "blue", "display", "BitmapData", {1.0, 1.0, false, double(0x0000FF)});
  SetNew(w, "black", "display", "BitmapData", {1.0, 1.0, false, 0.0});
  Pop(CallWith(w, "red", "merge", {Var{"blue"}, Var{"q"}, Var{"o"}, 128.0, 128.0, 128.0, 128.0}));
  CallOn(w, "red", "getPixel", {0.0, 0.0}).Trace();
  Pop(CallWith(w, "black", "copyChannel", {Var{"blue"}, Var{"q"}, Var{"o"}, 4.0, 2.0}));
  CallOn(w, "black", "getPixel", {0.0, 0.0}).Trace();
  // f is green on its left, black in the middle and white on its right: what is darker than
  // half green in the green channel turns red.
  SetNew(w, "all", "geom", "Rectangle", {0.0, 0.0, 3.0, 3.0});
  CallWith(w, "f", "threshold",
           {Var{"f"}, Var{"all"}, Var{"o"}, std::string("<"), double(0x8000), double(0xFFFF0000), double(0xFF00)})
      .Trace();
  CallOn(w, "f", "getPixel", {1.0, 1.0}).Trace();
  CallOn(w, "f", "getPixel", {2.0, 1.0}).Trace();
  // A palette that turns the merged pixel's red of 127 into green, added to its blue of 127.
  w.Push({std::string("reds")}).Push({0.0, std::string("Array")}).NewObject().SetVariable();
  w.Push({std::string("reds")}).GetVariable().Push({127.0, double(0x00FF00)}).SetMember();
  Pop(CallWith(w, "red", "paletteMap", {Var{"red"}, Var{"q"}, Var{"o"}, Var{"reds"}}));
  CallOn(w, "red", "getPixel", {0.0, 0.0}).Trace();
  w.Stop();
  Played played(Movie({w}));
  EXPECT_EQ(played.traces, std::vector<std::string>({"-2130771968", "0", "-8388481", "-65409", "65280", "16777215", "0",
                                                     "-1", "8323199", "65280", "3", "16711680", "16777215", "65407"}));

  // Bitmaps count against their own limit: past it the script stops and the movie goes on.
  ScriptLimits limits;
  limits.bitmapPixels = 100;
  ActionWriter big;
  SetNew(big, "b", "display", "BitmapData", {20.0, 20.0});
  big.Trace("not reached").Stop();
  Played limited(Movie({big}), limits);
  EXPECT_TRUE(limited.traces.empty());
  EXPECT_TRUE(limited.Noted("bitmaps larger than the limit"));
}

// pixelDissolve changes the first pixel and as many more as asked, and goes on from the state it
// gives back without visiting a pixel twice; dissolving a bitmap into itself fills with the colour.
TEST(Drawing, PixelDissolveVisitsEachPixelOnce) {
  ActionWriter w;
  SetNew(w, "red", "display", "BitmapData", {10.0, 10.0, false, double(0xFF0000)});
  SetNew(w, "b", "display", "BitmapData", {10.0, 10.0, false, double(0xFFFFFF)});
  SetNew(w, "all", "geom", "Rectangle", {0.0, 0.0, 10.0, 10.0});
  SetNew(w, "o", "geom", "Point", {0.0, 0.0});
  // count(): how many pixels of b are red, in variable n
  ActionWriter body;
  body.Push({std::string("n"), 0.0}).SetVariable();
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      body.Push({std::string("n"), std::string("n")}).GetVariable();
      CallOn(body, "b", "getPixel", {double(x), double(y)}).Push({double(0xFF0000)}).Equals2().Add2().SetVariable();
    }
  }
  body.Push({std::string("n")}).GetVariable().Trace();
  w.DefineFunction("count", {}, body);
  w.Push({std::string("s")});
  CallWith(w, "b", "pixelDissolve", {Var{"red"}, Var{"all"}, Var{"o"}, 7.0, 30.0}).SetVariable();
  CallFunction(w, "count");
  Pop(CallWith(w, "b", "pixelDissolve", {Var{"red"}, Var{"all"}, Var{"o"}, Var{"s"}, 70.0}));
  CallFunction(w, "count");
  Pop(CallWith(w, "b", "pixelDissolve", {Var{"b"}, Var{"all"}, Var{"o"}, 0.0, 25.0, double(0xFF00FF00)}));
  CallFunction(w, "count");
  w.Stop();
  Played played(Movie({w}));
  EXPECT_EQ(played.traces, std::vector<std::string>({"31", "100", "74"}));
}

// BitmapData.draw paints a clip's content, without the clip's own place, and another bitmap
// into the pixels, each under its matrix; what is drawn stays in the bitmap.
TEST(Drawing, DrawPaintsClipsAndBitmapsIntoABitmap) {
  ActionWriter w;
  MakeClip(w, "c", 1);
  FilledPolygon(w, "c", double(0xFF0000), {{0, 0}, {20, 0}, {20, 20}, {0, 20}});
  w.Push({std::string("c")}).GetVariable().Push({std::string("_x"), 50.0}).SetMember();
  SetNew(w, "b", "display", "BitmapData", {40.0, 40.0, false, double(0xFFFFFF)});
  SetNew(w, "m", "geom", "Matrix", {1.0, 0.0, 0.0, 1.0, 10.0, 10.0});
  Pop(CallWith(w, "b", "draw", {Var{"c"}, Var{"m"}}));
  SetNew(w, "blue", "display", "BitmapData", {10.0, 10.0, false, double(0x0000FF)});
  SetNew(w, "n", "geom", "Matrix", {1.0, 0.0, 0.0, 1.0, 30.0, 30.0});
  Pop(CallWith(w, "b", "draw", {Var{"blue"}, Var{"n"}}));
  MakeClip(w, "e", 2);
  Pop(CallWith(w, "e", "attachBitmap", {Var{"b"}, 1.0}));
  w.Push({std::string("e")}).GetVariable().Push({std::string("_x"), 100.0}).SetMember();
  // The clip goes; what was drawn of it stays.
  Pop(CallOn(w, "c", "removeMovieClip"));
  w.Stop();
  TSwfPlayer player;
  std::vector<std::string> notes;
  player.SetOnScriptNote([&notes](const std::string& note) { notes.push_back(note); });
  ASSERT_TRUE(player.LoadMovieFromMemory(Movie({w})));
  player.SetScaleMode(TSwfPlayer::kNoScale);
  QImage picture(200, 150, QImage::Format_RGB32);
  player.RenderInto(picture);
  EXPECT_TRUE(Near(picture, 115, 15, test::kRed));
  EXPECT_TRUE(Near(picture, 105, 5, test::kWhite));
  EXPECT_TRUE(Near(picture, 125, 15, test::kRed));
  EXPECT_TRUE(Near(picture, 133, 15, test::kWhite));
  EXPECT_TRUE(Near(picture, 135, 35, test::kBlue));
  EXPECT_TRUE(Near(picture, 60, 10, test::kWhite));  // the clip itself is gone
  EXPECT_TRUE(notes.empty());
}

// Filters given by a script are drawn; reading them gives copies, so changing those changes
// nothing. A colour matrix also works on a bitmap's pixels through applyFilter.
TEST(Drawing, FiltersOfScriptsAreDrawnAndReadAsCopies) {
  ActionWriter w;
  MakeClip(w, "c", 1);
  FilledPolygon(w, "c", double(0xFF0000), {{40, 40}, {80, 40}, {80, 80}, {40, 80}});
  w.Push({std::string("c")}).GetVariable().Push({std::string("filters")});
  test::NewFlash(w, "filters", "GlowFilter", {double(0x0000FF), 1.0, 10.0, 10.0, 2.0, 1.0});
  w.Push({1.0}).InitArray().SetMember();
  auto traceFirst = [&w](const char* member) {
    w.Push({std::string("c")}).GetVariable().Push({std::string("filters")}).GetMember().Push({0.0}).GetMember();
    w.Push({std::string(member)}).GetMember().Trace();
  };
  traceFirst("color");
  traceFirst("blurX");
  // f = c.filters; f[0].color = 0
  w.Push({std::string("f")});
  w.Push({std::string("c")}).GetVariable().Push({std::string("filters")}).GetMember().SetVariable();
  w.Push({std::string("f")}).GetVariable().Push({0.0}).GetMember().Push({std::string("color"), 0.0}).SetMember();
  traceFirst("color");
  // The red and blue of a pixel swapped by a colour matrix.
  SetNew(w, "b", "display", "BitmapData", {1.0, 1.0, false, double(0x112233)});
  w.Push({std::string("swap")});
  test::NewFlash(w, "filters", "ColorMatrixFilter", {});
  w.SetVariable();
  std::vector<test::PushItem> matrix = {0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0,
                                        1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0};
  SetArray(w, "m", matrix);
  w.Push({std::string("swap")}).GetVariable().Push({std::string("matrix"), std::string("m")}).GetVariable().SetMember();
  w.Push({std::string("r")});
  w.Push({std::string("b")}).GetVariable().Push({std::string("rectangle")}).GetMember().SetVariable();
  SetNew(w, "o", "geom", "Point", {0.0, 0.0});
  Pop(CallWith(w, "b", "applyFilter", {Var{"b"}, Var{"r"}, Var{"o"}, Var{"swap"}}));
  CallOn(w, "b", "getPixel", {0.0, 0.0}).Trace().Stop();
  Played played(Movie({w}));
  EXPECT_EQ(played.traces, std::vector<std::string>({"255", "10", "255", "3351057"}));
  const QImage picture = Picture(played.Stage());
  EXPECT_TRUE(Near(picture, 60, 60, test::kRed));
  // A blue glow round the square, fading out.
  const QRgb near = picture.pixel(83, 60);
  EXPECT_GT(qBlue(near) - qRed(near), 60) << qRed(near) << "," << qGreen(near) << "," << qBlue(near);
  EXPECT_TRUE(Near(picture, 120, 60, test::kWhite));
}

// scrollRect shows only its rectangle of the clip's content, moved to the clip's origin; the
// clip's size is the rectangle's. null shows everything again.
TEST(Drawing, ScrollRectShowsAWindowOfTheContent) {
  ActionWriter w;
  MakeClip(w, "s", 1);
  FilledPolygon(w, "s", double(0xFF0000), {{0, 0}, {50, 0}, {50, 50}, {0, 50}});
  FilledPolygon(w, "s", double(0x0000FF), {{50, 0}, {100, 0}, {100, 50}, {50, 50}});
  w.Push({std::string("s")}).GetVariable().Push({std::string("_x"), 20.0}).SetMember();
  w.Push({std::string("s")}).GetVariable().Push({std::string("_y"), 20.0}).SetMember();
  w.Push({std::string("s")}).GetVariable().Push({std::string("scrollRect")});
  test::NewGeom(w, "Rectangle", {50.0, 0.0, 40.0, 50.0}).SetMember();
  TraceMember(w, "s", "_width");
  w.Push({std::string("s")})
      .GetVariable()
      .Push({std::string("scrollRect")})
      .GetMember()
      .Push({std::string("x")})
      .GetMember();
  w.Trace();
  ActionWriter whole;
  whole.Push({std::string("s")}).GetVariable().Push({std::string("scrollRect"), test::Null{}}).SetMember();
  TraceMember(whole, "s", "_width");
  whole.Stop();
  Played played(Movie({w, whole}));
  const QImage window = Picture(played.Stage());
  EXPECT_TRUE(Near(window, 30, 40, test::kBlue));   // content x 60
  EXPECT_TRUE(Near(window, 55, 40, test::kBlue));   // content x 85
  EXPECT_TRUE(Near(window, 65, 40, test::kWhite));  // beyond the rectangle's 40 pixels
  EXPECT_TRUE(Near(window, 100, 40, test::kWhite));
  played.PlayTo(2);
  const QImage all = Picture(played.Stage());
  EXPECT_TRUE(Near(all, 30, 40, test::kRed));
  EXPECT_TRUE(Near(all, 100, 40, test::kBlue));
  EXPECT_EQ(played.traces, std::vector<std::string>({"40", "50", "100"}));
}

// blendMode set by name or by number, on clips and text fields; a name it does not know leaves
// it as it was.
TEST(Drawing, BlendModesOfScripts) {
  ActionWriter w;
  MakeClip(w, "c", 1);
  FilledPolygon(w, "c", double(0xFF0000), {{20, 20}, {80, 20}, {80, 80}, {20, 80}});
  MakeClip(w, "d", 2);
  FilledPolygon(w, "d", double(0x0000FF), {{50, 20}, {110, 20}, {110, 80}, {50, 80}});
  w.Push({std::string("d")}).GetVariable().Push({std::string("blendMode"), std::string("multiply")}).SetMember();
  TraceMember(w, "d", "blendMode");
  MakeClip(w, "e", 3);
  w.Push({std::string("e")}).GetVariable().Push({std::string("blendMode"), 4.0}).SetMember();
  w.Push({std::string("e")}).GetVariable().Push({std::string("blendMode"), std::string("sideways")}).SetMember();
  TraceMember(w, "e", "blendMode");
  // Numbers count modulo 256 and lose their fraction; other kinds and numbers of no mode change
  // nothing; null is normal.
  for (const test::PushItem& value : std::vector<test::PushItem>{259.5, true, -1.0}) {
    w.Push({std::string("e")}).GetVariable().Push({std::string("blendMode"), value}).SetMember();
  }
  TraceMember(w, "e", "blendMode");
  w.Push({std::string("e")}).GetVariable().Push({std::string("blendMode"), test::Null{}}).SetMember();
  TraceMember(w, "e", "blendMode");
  TraceMember(w, "c", "blendMode");
  // Text fields take blend modes and filters too.
  Pop(CallOn(w, "_root", "createTextField", {std::string("t"), 4.0, 0.0, 0.0, 10.0, 10.0}));
  w.Push({std::string("t")}).GetVariable().Push({std::string("blendMode"), std::string("add")}).SetMember();
  TraceMember(w, "t", "blendMode");
  w.Push({std::string("t")}).GetVariable().Push({std::string("filters")});
  test::NewFlash(w, "filters", "BlurFilter", {});
  w.Push({1.0}).InitArray().SetMember();
  w.Push({std::string("t")})
      .GetVariable()
      .Push({std::string("filters")})
      .GetMember()
      .Push({std::string("length")})
      .GetMember();
  w.Trace().Stop();
  Played played(Movie({w}));
  EXPECT_EQ(played.traces,
            std::vector<std::string>({"multiply", "screen", "multiply", "normal", "normal", "add", "1"}));
  const QImage picture = Picture(played.Stage());
  EXPECT_TRUE(Near(picture, 30, 50, test::kRed));
  EXPECT_TRUE(Near(picture, 65, 50, {0, 0, 0, 255}));  // red times blue
  EXPECT_TRUE(Near(picture, 100, 50, test::kBlue));    // white times blue
}

}  // namespace
}  // namespace vela
