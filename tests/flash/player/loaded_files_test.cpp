// Files that movies' scripts load into clips: only files beside the movie are read, and pictures
// and movies take the place of the clip's content.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "action_writer.h"
#include "flash/player/movie_files.h"
#include "flash/player/swf_player.h"
#include "flash/runtimes/script_runtimes.h"
#include "movie_writer.h"
#include "temp_dir.h"

namespace vela {
namespace {

using test::ActionWriter;

// The fixture builds one folder tree per test: a "movie" folder holding what scripts may load, and
// outside.png next to that folder, which they must not reach. Only the path of movie.swf is set
// here. Tests that play it write it themselves, and the first one needs no more than the path.
class LoadedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.path() / "movie" / "pictures");
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 40));
    // PNG keeps the colour exactly, so tests compare its pixels for equality. The JPEG below is
    // lossy and is compared within a tolerance.
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.File("movie/pic.png"))));
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.File("movie/pictures/in folder.jpg")), "JPEG"));
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.File("outside.png"))));
    // The link's name lies inside the movie's folder but its target does not, so a check of the
    // path's text alone would let it through.
    std::filesystem::create_symlink(folder.path() / "outside.png", folder.path() / "movie" / "link.png");
    // Three bytes are enough for the file to be read as a movie but not to play as one. Reading
    // and playing fail at different points, and tests below rely on that difference.
    test::WriteFile(folder.File("movie/other.swf"), "FWS");
    test::WriteFile(folder.File("movie/broken.png"), "\x89PNG but not really");
    movie = folder.File("movie/movie.swf");
  }

  test::TempDir folder;
  std::string movie;
};

TEST_F(LoadedFiles, OnlyFilesInsideTheMoviesFolderAreRead) {
  // The accepted spellings show that a query and fragment are dropped, percent escapes are decoded
  // and backslashes separate folders. The refused ones include climbing out with the dots written
  // as escapes, so the check has to follow the decoding. A folder, a damaged picture and an empty
  // address give no file either.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"pic.png", true},
      {"./pic.png?version=2#top", true},
      {"pictures/in%20folder.jpg", true},
      {"pictures\\in folder.jpg", true},
      {"other.swf", true},
      {"../outside.png", false},
      {"pictures/../../outside.png", false},
      {"%2e%2e/outside.png", false},
      {"link.png", false},
      {folder.File("outside.png"), false},
      {"file:///" + folder.File("outside.png"), false},
      {"http://example.com/pic.png", false},
      {"missing.png", false},
      {"pictures", false},
      {"broken.png", false},
      {"", false},
  };
  for (const auto& [url, read] : cases) {
    EXPECT_EQ(LoadFileBesideMovie(movie, url).has_value(), read) << url;
  }
  EXPECT_FALSE(LoadFileBesideMovie("", "pic.png")) << "a movie from memory has no folder";

  const std::optional<LoadedFile> png = LoadFileBesideMovie(movie, "pic.png");
  ASSERT_TRUE(png && png->picture);
  // The count is the size of the file on disk, not of the decoded pixels, which for 8 by 6 at four
  // bytes each would be 192.
  EXPECT_EQ(png->bytes, std::filesystem::file_size(folder.path() / "movie" / "pic.png"));
  EXPECT_EQ(png->picture->width, 8);
  EXPECT_EQ(png->picture->height, 6);
  // Pixels are held as alpha, red, green, blue from the high byte down: 200, 30, 40 is C8, 1E, 28
  // under an opaque FF.
  EXPECT_EQ(png->picture->pixels.at(0), 0xFFC81E28u);
  const std::optional<LoadedFile> swf = LoadFileBesideMovie(movie, "other.swf");
  ASSERT_TRUE(swf);
  // A movie file comes back without a picture, which is how a caller tells the two kinds apart.
  EXPECT_FALSE(swf->picture);
}

// _root.createEmptyMovieClip(name, depth)
ActionWriter& MakeClip(ActionWriter& w, const std::string& name, double depth) {
  // Call arguments go on the stack last one first, then their count, the object and the method
  // name. So depth is pushed before name, though the script call has name first. Pop drops the
  // returned clip to leave the stack as it was.
  return w.Push({depth, name, 2.0, std::string("_root")})
      .GetVariable()
      .Push({std::string("createEmptyMovieClip")})
      .CallMethod()
      .Pop();
}
// object.method(args), its result dropped
ActionWriter& Call(ActionWriter& w, const std::string& object, const std::string& method, std::vector<double> args) {
  // Walking the arguments backwards leaves the first one nearest the count, where the call expects
  // it, so callers can list them in script order.
  for (auto arg = args.rbegin(); arg != args.rend(); ++arg) w.Push({*arg});
  return w.Push({static_cast<double>(args.size()), object}).GetVariable().Push({method}).CallMethod().Pop();
}
// loader.<event> = function(target, more) { trace(<event> + " " + target._name + " " + more); }
ActionWriter& TraceEvent(ActionWriter& w, const std::string& event) {
  ActionWriter body;
  // The sum is built in two halves. This line leaves "onLoadStart a" on the stack, the next makes
  // " undefined" from the second argument and joins both. An event that passes no second argument
  // therefore ends in "undefined", while onLoadError ends in its error code.
  body.Push({event + " ", std::string("target")}).GetVariable().Push({std::string("_name")}).GetMember().Add2();
  body.Push({std::string(" "), std::string("more")}).GetVariable().Add2().Add2().Trace();
  // The object, the member name and the function are pushed in the order SetMember needs, so the
  // loader variable must exist before this code runs.
  return w.Push({std::string("loader")})
      .GetVariable()
      .Push({event})
      .DefineFunction("", {"target", "more"}, body)
      .SetMember();
}

TEST_F(LoadedFiles, PicturesTakeTheClipsPlaceAndItsLoaderHears) {
  ActionWriter w;
  MakeClip(w, "a", 1);
  MakeClip(w, "b", 2);
  MakeClip(w, "c", 3);
  // The clips are moved apart so that each can be checked at pixels of its own: a starts at x 50,
  // c at y 100, and b stays at the origin.
  w.Push({std::string("a")}).GetVariable().Push({std::string("_x"), 50.0}).SetMember();
  w.Push({std::string("c")}).GetVariable().Push({std::string("_y"), 100.0}).SetMember();
  // a holds a blue square that the picture replaces.
  Call(w, "a", "beginFill", {255});
  Call(w, "a", "moveTo", {0, 0});
  // With moveTo these corners outline a 30 by 30 square, larger than the 8 by 6 picture. A part of
  // it that survived the load would show beyond the picture's edges.
  for (const auto& [x, y] : {std::pair{30.0, 0.0}, {30.0, 30.0}, {0.0, 30.0}}) Call(w, "a", "lineTo", {x, y});
  Call(w, "a", "endFill", {});
  // "loader" stays under the new object on the stack, ready to be the name SetVariable stores it
  // by.
  w.Push({std::string("loader"), 0.0, std::string("MovieClipLoader")}).NewObject().SetVariable();
  for (const char* event : {"onLoadStart", "onLoadInit", "onLoadError"}) TraceEvent(w, event);
  // loader.loadClip("pic.png", a); loader.loadClip("../outside.png", b)
  for (const auto& [url, clip] : {std::pair{"pic.png", "a"}, {"../outside.png", "b"}}) {
    w.Push({std::string(clip)}).GetVariable().Push({std::string(url), 2.0, std::string("loader")}).GetVariable();
    // The result is traced instead of dropped. It is true for the refused address too, because it
    // only says that the load was asked for; the failure arrives later through onLoadError.
    w.Push({std::string("loadClip")}).CallMethod().Trace();
  }
  // loadMovie("pictures/in folder.jpg", "c"), as the action the player's compiler writes
  w.Push({std::string("pictures/in folder.jpg"), std::string("c")}).GetUrl2(get_url2_flags::kLoadTarget);
  w.Trace("asked");
  test::MovieWriter writer(4000, 3000, 10, 8);
  writer.Background(test::kWhite);
  writer.Tag(SwfTag::DoAction, w.Code());
  writer.ShowFrame();
  writer.ShowFrame();
  ASSERT_TRUE(writer.Save(movie));

  SwfMovie loaded;
  ASSERT_TRUE(loaded.LoadFromFile(movie));
  std::vector<std::string> traces;
  std::vector<std::string> notes;
  ScriptHost host;
  host.trace = [&](const std::string& line) { traces.push_back(line); };
  host.note = [&](const std::string& note) { notes.push_back(note); };
  host.loadFile = [this](const std::string& url) { return LoadFileBesideMovie(movie, url); };
  const std::unique_ptr<ScriptRuntime> scripts = StartScriptRuntime(loaded, host);
  // Starting the runtime already plays the first frame, so these lines are there before NextFrame
  // is called. The clip c has no lines because its load was not asked through the loader.
  const std::vector<std::string> asked = {
      "true", "true", "asked", "onLoadStart a undefined", "onLoadInit a undefined", "onLoadError b URLNotFound"};
  EXPECT_EQ(traces, asked) << "loads finish at the end of the asking tick, after its scripts";
  scripts->Stage().NextFrame();
  EXPECT_EQ(traces, asked) << "and only once";
  // Only the refused address leaves a note; the two pictures that loaded leave none.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("../outside.png"), std::string::npos);

  // The pictures show where their clips are, with nothing of the drawing left.
  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovie(movie));
  player.GotoFrame(1);
  const QImage image = player.Render({200, 150});
  // The picture covers x 50 to 58 and y 0 to 6 at a's position, so (53, 3) lies in it. The next
  // point, (70, 20), lies in the old square, which reached x 80 and y 30, but outside the picture.
  EXPECT_EQ(image.pixel(53, 3), qRgb(200, 30, 40));
  EXPECT_EQ(image.pixel(70, 20), qRgb(255, 255, 255)) << "a's square is gone";
  EXPECT_EQ(image.pixel(2, 3), qRgb(255, 255, 255)) << "b kept nothing";
  EXPECT_NEAR(qRed(image.pixel(3, 103)), 200, 8) << "c shows the JPEG";
  EXPECT_NEAR(qBlue(image.pixel(3, 103)), 40, 8);

  // A conversion plays a copy in the temporary folder: the files are the ones beside the original.
  const std::string copy = folder.File("copy.swf");
  std::filesystem::copy_file(movie, copy);
  // With an empty origin the address is looked up beside the copy, where there is no pic.png, so
  // the clip stays empty. Given the original's path, the same copy finds the picture.
  for (const auto& [origin, shown] : {std::pair{std::string(), false}, {movie, true}}) {
    ASSERT_TRUE(player.LoadMovie(copy, origin));
    player.GotoFrame(1);
    EXPECT_EQ(player.Render({200, 150}).pixel(53, 3) == qRgb(200, 30, 40), shown) << origin;
  }
}

// A two by two bitmap of one colour, so that whichever of its pixels a fill samples, the result is
// the same. Only red, green and blue are used; the alpha of the argument is ignored.
SwfPicture Plain(SwfRgba colour) {
  SwfPicture picture(2, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) picture.SetPixel(x, y, MakeColor(colour.r, colour.g, colour.b));
  }
  return picture;
}

// A movie to load: a green square and a yellow bitmap-filled one in a sprite, numbered as the
// loading movies number their own characters. Its frames trace "child " with what _root is, then
// "child 2". Its first frame registers a class for the sprite, exported as "square", that traces
// "made " and the clip's name, and attaches another copy of it 60 pixels right of and below the
// first.
void WriteChildMovie(const std::string& path) {
  // ASSERT_TRUE at the end leaves only this function, not the test that called it, so a failed
  // save shows up again as failures further on.
  test::MovieWriter child(4000, 3000, 10, 8);
  child.Tag(SwfTag::DefineBitsLossless, test::LosslessBitmapBody(3, Plain(SwfRgba{255, 255, 0, 255}), false));
  child.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 400, 400, test::kGreen));
  test::ShapeWriter filled;
  // The fill's matrix takes bitmap pixels to twips, and 20 twips are one pixel on screen. The
  // square spans 400 to 800 twips, that is x 20 to 40, right beside the green one at 0 to 20.
  filled.Styles(-1, filled.BitmapFill(3, SwfMatrix{20, 0, 0, 20, 0, 0}, true, false), -1);
  filled.Rectangle(400, 0, 800, 400);
  child.Shape(4, filled);
  // Id 2 is a sprite here and a red shape in the loading movie, and both export it as "square". A
  // lookup by id or by name in the wrong movie would therefore draw red instead of green and
  // yellow.
  child.Tag(SwfTag::DefineSprite,
            test::MovieWriter::SpriteBody(
                2, 1,
                {{SwfTag::PlaceObject2, test::MovieWriter::PlaceBody(test::PlaceSpec(1).Character(1))},
                 {SwfTag::PlaceObject2, test::MovieWriter::PlaceBody(test::PlaceSpec(2).Character(4))},
                 {SwfTag::ShowFrame, {}}}));
  child.Tag(SwfTag::ExportAssets, test::ExportAssetsBody(2, "square"));
  child.Place(test::PlaceSpec(1).Character(2));
  ActionWriter root;
  // _target is "/" for the main root and "_level2" for a movie on level 2, so the traced line
  // shows which root the child's scripts see.
  root.Push({std::string("child "), std::string("_root")}).GetVariable().Push({std::string("_target")}).GetMember();
  root.Add2().Trace();
  // Object.registerClass("square", function () { trace("made " + this._name); })
  ActionWriter made;
  made.Push({std::string("made "), std::string("this")}).GetVariable().Push({std::string("_name")}).GetMember();
  made.Add2().Trace();
  // The function is the second argument of registerClass and so is pushed first. The sprite placed
  // by the timeline already exists when this script runs, so on a first play only the attached
  // copy traces "made".
  root.DefineFunction("", {}, made).Push({std::string("square"), 2.0, std::string("Object")}).GetVariable();
  root.Push({std::string("registerClass")}).CallMethod().Pop();
  // In script order this is this.attachMovie("square", "copy", 10). The name "copy" is what the
  // registered function then traces.
  root.Push({10.0, std::string("copy"), std::string("square"), 3.0, std::string("this")}).GetVariable();
  root.Push({std::string("attachMovie")}).CallMethod().Pop();
  for (const char* property : {"_x", "_y"}) {
    root.Push({std::string("copy")}).GetVariable().Push({std::string(property), 60.0}).SetMember();
  }
  child.Tag(SwfTag::DoAction, root.Code());
  child.ShowFrame();
  child.Tag(SwfTag::DoAction, ActionWriter().Trace("child 2").Code());
  child.ShowFrame();
  ASSERT_TRUE(child.Save(path));
}

// The loading movie's own characters under the same ids: a blue square at the origin, a red one
// below it (exported as "square" too), a bitmap of another colour.
void WriteLoadingMovie(test::MovieWriter& writer) {
  writer.Background(test::kWhite);
  // Nothing places this bitmap. It is there to hold id 3, so that a child's fill resolved against
  // the wrong movie would come out magenta instead of yellow.
  writer.Tag(SwfTag::DefineBitsLossless, test::LosslessBitmapBody(3, Plain(SwfRgba{255, 0, 255, 255}), false));
  writer.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 400, 400, test::kBlue));
  writer.Tag(SwfTag::DefineShape3, test::RectangleShape(2, 0, 0, 400, 400, test::kRed));
  writer.Tag(SwfTag::ExportAssets, test::ExportAssetsBody(2, "square"));
  writer.Place(test::PlaceSpec(1).Character(1));
  // 1000 twips move the red square 50 pixels down, so it covers y 50 to 70 and stays clear of the
  // child's first row of squares.
  writer.Place(test::PlaceSpec(2).Character(2).At(SwfMatrix{1, 0, 0, 1, 0, 1000}));
}

// The scripts of `path` played, with what they trace and note, loading movies beside it.
struct PlayedWithLoads {
  explicit PlayedWithLoads(const std::string& path) {
    EXPECT_TRUE(movie.LoadFromFile(path));
    ScriptHost host;
    host.trace = [this](const std::string& line) { traces.push_back(line); };
    host.note = [this](const std::string& note) { notes.push_back(note); };
    host.loadFile = [path](const std::string& url) { return LoadFileBesideMovie(path, url); };
    // Loaded movies are added to the same SwfMovie that is playing, which is how their characters
    // come to sit beside its own.
    host.addMovie = AddingMoviesTo(movie);
    scripts = StartScriptRuntime(movie, host);
  }
  // What the next tick traces.
  std::vector<std::string> Tick() {
    // Clearing first makes the returned lines those of this tick alone. Notes are not cleared and
    // gather over the whole run.
    traces.clear();
    scripts->Stage().NextFrame();
    return traces;
  }

  // Declared before the runtime so that it is destroyed after it, as the runtime is started on
  // this movie.
  SwfMovie movie;
  std::unique_ptr<ScriptRuntime> scripts;
  std::vector<std::string> traces;
  std::vector<std::string> notes;
};

// The loaded movie numbers its characters as the loading one does, so every id it uses is
// taken there by something else: a red shape, a bitmap of another colour.
TEST_F(LoadedFiles, MoviesPlayInTheirClipsWithTheirOwnCharacters) {
  WriteChildMovie(folder.File("movie/child.swf"));
  ActionWriter w;
  MakeClip(w, "holder", 5);
  MakeClip(w, "other", 6);
  w.Push({std::string("holder")}).GetVariable().Push({std::string("_x"), 100.0}).SetMember();
  // A variable on the clip from before the load. The third frame reads it back to show that the
  // load cleared it along with the clip's content.
  w.Push({std::string("holder")}).GetVariable().Push({std::string("stale"), 1.0}).SetMember();
  w.Push({std::string("loader"), 0.0, std::string("MovieClipLoader")}).NewObject().SetVariable();
  for (const char* event : {"onLoadStart", "onLoadInit", "onLoadError"}) TraceEvent(w, event);
  // other.swf holds no more than a signature.
  for (const auto& [url, clip] : {std::pair{"child.swf", "holder"}, {"other.swf", "other"}}) {
    w.Push({std::string(clip)}).GetVariable().Push({std::string(url), 2.0, std::string("loader")}).GetVariable();
    w.Push({std::string("loadClip")}).CallMethod().Pop();
  }
  ActionWriter stale;
  stale.Push({std::string("holder")}).GetVariable().Push({std::string("stale")}).GetMember().Trace();
  test::MovieWriter writer(4000, 3000, 10, 8);
  WriteLoadingMovie(writer);
  writer.Tag(SwfTag::DoAction, w.Code());
  writer.ShowFrame();
  writer.ShowFrame();
  writer.Tag(SwfTag::DoAction, stale.Code());
  writer.ShowFrame();
  ASSERT_TRUE(writer.Save(movie));

  PlayedWithLoads played(movie);
  // The child's first frame runs between onLoadStart and onLoadInit, so a handler for onLoadInit
  // finds the child's clips made. The file with a bare signature was found, so its error is
  // LoadNeverCompleted and not the URLNotFound of an address that gives no file.
  EXPECT_EQ(played.traces,
            std::vector<std::string>({"onLoadStart holder undefined", "onLoadError other LoadNeverCompleted", "child /",
                                      "made copy", "onLoadInit holder undefined"}));
  ASSERT_EQ(played.notes.size(), 1u);
  EXPECT_NE(played.notes[0].find("(other.swf)"), std::string::npos) << played.notes[0];
  EXPECT_EQ(played.Tick(), std::vector<std::string>({"child 2"}));
  // The child has two frames and has looped to its first by now, so its lines come again, ahead of
  // the root's own script in the same tick.
  EXPECT_EQ(played.Tick(), std::vector<std::string>({"child /", "made copy", "undefined"}))
      << "what was stored on the clip went";
  // The empty bytes could not be parsed as a movie. Getting a root at all shows that the name
  // alone finds the earlier load.
  EXPECT_EQ(played.movie.AddLoadedMovie("child.swf", {})->root, played.movie.AddLoadedMovie("child.swf", {})->root)
      << "a movie loaded again is the one loaded before";

  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovie(movie));
  player.GotoFrame(1);
  const QImage image = player.Render({200, 150});
  // The clip starts at x 100, so the child's green square covers 100 to 120 and its yellow one 120
  // to 140. The points at x 10 belong to the loading movie and must keep its colours; (170, 70) is
  // the attached copy, 60 further on both ways.
  EXPECT_EQ(image.pixel(110, 10), qRgb(0, 255, 0)) << "the child's own shape in its sprite";
  EXPECT_EQ(image.pixel(130, 10), qRgb(255, 255, 0)) << "the child's own bitmap";
  EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(10, 60), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(150, 10), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(170, 70), qRgb(0, 255, 0)) << "attachMovie finds the child's own library";
}

// The query of a loaded movie's address sets variables on its root before its first frame runs.
TEST_F(LoadedFiles, TheQueryOfALoadedMoviesAddressGivesItsVariables) {
  test::MovieWriter child(4000, 3000, 10, 8);
  ActionWriter read;
  read.Push({std::string("this")}).GetVariable().Push({std::string("v1")}).GetMember();
  // "|" waits under the second value, so two additions give v1 + ("|" + v2).
  read.Push({std::string("|"), std::string("this")}).GetVariable().Push({std::string("v2")}).GetMember().Add2().Add2();
  child.Tag(SwfTag::DoAction, read.Trace().Stop().Code());
  child.ShowFrame();
  ASSERT_TRUE(child.Save(folder.File("movie/vars.swf")));

  ActionWriter w;
  MakeClip(w, "holder", 1);
  // The value of v1 must arrive decoded, as "a b", and the fragment must not become part of v2.
  // The load is a method of the clip here, so it takes the address as its only argument.
  w.Push({std::string("vars.swf?v1=a%20b&v2=2#top"), 1.0, std::string("holder")}).GetVariable();
  w.Push({std::string("loadMovie")}).CallMethod().Pop();
  test::MovieWriter writer(4000, 3000, 10, 8);
  writer.Tag(SwfTag::DoAction, w.Stop().Code());
  writer.ShowFrame();
  ASSERT_TRUE(writer.Save(movie));

  PlayedWithLoads played(movie);
  EXPECT_EQ(played.traces, std::vector<std::string>({"a b|2"}));
}

// Movies that cannot join the loading one are refused with a reason, and nothing of them stays.
TEST_F(LoadedFiles, LoadedMoviesThatCannotJoinAreRefused) {
  test::MovieWriter writer(4000, 3000, 10, 8);
  WriteLoadingMovie(writer);
  writer.ShowFrame();
  const Bytes loading = writer.Build();
  SwfMovie movie;
  ASSERT_TRUE(movie.LoadFromMemory(loading));

  const std::string junk = "FWS but no more";
  EXPECT_FALSE(movie.AddLoadedMovie("junk.swf", Bytes(junk.begin(), junk.end())));
  test::MovieWriter actionScript3(4000, 3000, 10, 9);
  actionScript3.Tag(SwfTag::FileAttributes, {0x08, 0, 0, 0});
  actionScript3.ShowFrame();
  // This movie is well formed, unlike the one before it, so the refusal has to come from the
  // attributes and its message has to say why.
  const Result<LoadedMovie> refused = movie.AddLoadedMovie("as3.swf", actionScript3.Build());
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.message().find("ActionScript 3"), std::string::npos);

  // 40,000 characters fit once beside the loading movie's; the ids run out before they fit twice.
  test::MovieWriter many(4000, 3000, 10, 8);
  // Character ids have 16 bits. 40,000 beside the loading movie's three fit under 65,535, but
  // another 40,000 would need more than 80,000.
  for (std::uint16_t id = 1; id <= 40000; ++id)
    many.Tag(SwfTag::DefineShape3, test::RectangleShape(id, 0, 0, 20, 20, test::kRed));
  many.ShowFrame();
  const Bytes manyBytes = many.Build();
  ASSERT_TRUE(movie.AddLoadedMovie("many.swf", manyBytes));
  // The new name matters: under the old one the earlier load would be returned and no ids would be
  // needed.
  const Result<LoadedMovie> again = movie.AddLoadedMovie("many again.swf", manyBytes);
  ASSERT_FALSE(again);
  EXPECT_NE(again.message().find("more characters"), std::string::npos);
  EXPECT_TRUE(movie.AddLoadedMovie("many.swf", {})) << "the movie loaded before";
  // A refused movie must leave the characters already there untouched, and those of the loading
  // movie must keep their ids through every load.
  const auto* own = std::get_if<ShapeCharacter>(movie.Find(1));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->geometry->layers.at(0).styles.fills.at(0).colour.b, 255) << "id 1 is still the blue square";

  // Sixty-four movies in all.
  for (int i = 0; i < 63; ++i) EXPECT_TRUE(movie.AddLoadedMovie(std::to_string(i) + ".swf", loading)) << i;
  EXPECT_FALSE(movie.AddLoadedMovie("one more.swf", loading));
}

// loadMovieNum puts a movie on a level of its own over the root, whose _root it is, until
// unloadMovieNum takes the level away.
TEST_F(LoadedFiles, LevelsPlayMoviesOverTheRoot) {
  WriteChildMovie(folder.File("movie/child.swf"));
  test::MovieWriter writer(4000, 3000, 10, 8);
  WriteLoadingMovie(writer);
  // Unlike Call, this pushes the arguments as they are given, so callers list them last one first:
  // {2.0, "child.swf"} is loadMovieNum("child.swf", 2).
  auto call = [](const std::string& function, std::vector<test::PushItem> args) {
    ActionWriter w;
    w.Push(args).Push({static_cast<double>(args.size()), function}).CallFunction().Pop();
    return w;
  };
  // loadMovieNum("child.swf", 2); then trace(_level2._target), a handler for the level's
  // unloading, and unloadMovieNum(2); then trace(typeof _level2), once the level has gone.
  writer.Tag(SwfTag::DoAction, call("loadMovieNum", {2.0, std::string("child.swf")}).Code());
  writer.ShowFrame();
  writer.ShowFrame();
  ActionWriter unload = call("unloadMovieNum", {2.0});
  ActionWriter target;
  target.Push({std::string("_level2")}).GetVariable().Push({std::string("_target")}).GetMember().Trace();
  target.Push({std::string("_level2")}).GetVariable().Push({std::string("onUnload")});
  target.DefineFunction("", {}, ActionWriter().Trace("unloaded")).SetMember();
  writer.Tag(SwfTag::DoAction, target.Code());
  // Written after the handler's code, so onUnload is set by the time the unload is asked for in
  // the same frame.
  writer.Tag(SwfTag::DoAction, unload.Code());
  writer.ShowFrame();
  writer.ShowFrame();
  writer.Tag(SwfTag::DoAction, ActionWriter().Push({std::string("_level2")}).GetVariable().TypeOf().Trace().Code());
  writer.ShowFrame();
  ASSERT_TRUE(writer.Save(movie));

  PlayedWithLoads played(movie);
  EXPECT_EQ(played.traces, std::vector<std::string>({"child _level2", "made copy"}));
  EXPECT_EQ(played.Tick(), std::vector<std::string>({"child 2"}));
  // The level has looped to its first frame and plays it before the root's script. "_level2" shows
  // that the level can still be reached in the tick that unloads it, and "unloaded" comes from its
  // handler at the end.
  EXPECT_EQ(played.Tick(), std::vector<std::string>({"child _level2", "made copy", "_level2", "unloaded"}));
  EXPECT_EQ(played.Tick(), std::vector<std::string>()) << "told once";
  EXPECT_EQ(played.Tick(), std::vector<std::string>({"undefined"}));
  EXPECT_TRUE(played.notes.empty());

  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovie(movie));
  player.GotoFrame(1);
  QImage image = player.Render({200, 150});
  EXPECT_EQ(image.pixel(10, 10), qRgb(0, 255, 0)) << "the level is drawn over the root";
  EXPECT_EQ(image.pixel(30, 10), qRgb(255, 255, 0));
  // The level covers the root only where it draws, so the root's red square still shows through.
  EXPECT_EQ(image.pixel(10, 60), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(70, 70), qRgb(0, 255, 0));
  player.GotoFrame(4);
  image = player.Render({200, 150});
  EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 255)) << "the level went";
  EXPECT_EQ(image.pixel(30, 10), qRgb(255, 255, 255));
}

// A movie loaded into level 0 replaces the whole movie, with the levels over it.
TEST_F(LoadedFiles, MoviesInPlaceOfTheRootReplaceTheWholeMovie) {
  WriteChildMovie(folder.File("movie/child.swf"));
  test::MovieWriter writer(4000, 3000, 10, 8);
  WriteLoadingMovie(writer);
  ActionWriter load;
  // The level is the second argument and so is pushed first: level 1 here, then level 0 in the
  // next frame for the replacement.
  load.Push({1.0, std::string("child.swf"), 2.0, std::string("loadMovieNum")}).CallFunction().Pop();
  writer.Tag(SwfTag::DoAction, load.Code());
  writer.ShowFrame();
  ActionWriter replace;
  replace.Push({0.0, std::string("child.swf"), 2.0, std::string("loadMovieNum")}).CallFunction().Pop();
  writer.Tag(SwfTag::DoAction, replace.Code());
  writer.ShowFrame();
  writer.ShowFrame();
  writer.ShowFrame();
  ASSERT_TRUE(writer.Save(movie));

  PlayedWithLoads played(movie);
  EXPECT_EQ(played.traces, std::vector<std::string>({"child _level1", "made copy"}));
  // The class registered the first time the movie played now makes its sprite on the root too.
  EXPECT_EQ(played.Tick(), std::vector<std::string>({"child 2", "made instance3", "child /", "made copy"}));
  EXPECT_EQ(played.Tick(), std::vector<std::string>({"child 2"}));
  EXPECT_TRUE(played.scripts->Stage().Levels().empty());

  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovie(movie));
  player.GotoFrame(2);
  const QImage image = player.Render({200, 150});
  EXPECT_EQ(image.pixel(10, 10), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(30, 10), qRgb(255, 255, 0));
  EXPECT_EQ(image.pixel(10, 60), qRgb(255, 255, 255)) << "nothing of the first movie stays";
}

// Stage reports the frame of the movie at the root, so a movie loaded in its place brings its own.
TEST_F(LoadedFiles, TheStageIsTheFrameOfTheMovieAtTheRoot) {
  ActionWriter size;
  size.Push({std::string("Stage")}).GetVariable().Push({std::string("width")}).GetMember();
  size.Push({std::string("x"), std::string("Stage")}).GetVariable().Push({std::string("height")}).GetMember();
  size.Add2().Add2().Trace();
  test::MovieWriter wide(6000, 2000, 10, 8);
  // Stop is added to a copy, because size is used again below as the start of the loading movie's
  // script.
  wide.Tag(SwfTag::DoAction, ActionWriter(size).Stop().Code());
  wide.ShowFrame();
  ASSERT_TRUE(wide.Save(folder.File("movie/wide.swf")));

  ActionWriter load = size;
  load.Push({0.0, std::string("wide.swf"), 2.0, std::string("loadMovieNum")}).CallFunction().Pop();
  test::MovieWriter writer(4000, 3000, 10, 8);
  writer.Tag(SwfTag::DoAction, load.Code());
  writer.ShowFrame();
  writer.ShowFrame();
  ASSERT_TRUE(writer.Save(movie));

  PlayedWithLoads played(movie);
  // Stage gives pixels, 20 twips each: 4000 by 3000 is 200x150 and 6000 by 2000 is 300x100. The
  // second line comes in the same tick, so the new size already holds when the loaded movie's
  // first frame runs.
  EXPECT_EQ(played.traces, std::vector<std::string>({"200x150", "300x100"}));
}

// ImportAssets: symbols of another movie, drawn under the ids the importing movie gives them.
TEST_F(LoadedFiles, ImportedSymbolsAreDrawnUnderTheirIdsHere) {
  WriteChildMovie(folder.File("movie/child.swf"));
  auto importBody = [](const std::string& url, const std::vector<std::pair<std::uint16_t, std::string>>& symbols) {
    Bytes body(url.begin(), url.end());
    // The address is closed by a zero byte, and the number of symbols is written low byte first
    // with its high byte fixed at zero, so this helper serves fewer than 256 symbols. The ids
    // below are also low byte first, and each name ends in a zero.
    for (const int byte : {0, 1, 0, static_cast<int>(symbols.size()), 0})
      body.push_back(static_cast<std::uint8_t>(byte));
    for (const auto& [id, name] : symbols) {
      for (const int byte : {id & 0xFF, id >> 8}) body.push_back(static_cast<std::uint8_t>(byte));
      for (const char c : name) body.push_back(static_cast<std::uint8_t>(c));
      body.push_back(0);
    }
    return body;
  };
  test::MovieWriter writer(4000, 3000, 10, 8);
  WriteLoadingMovie(writer);
  // child.swf exports no symbol called "nothing", and gone.swf does not exist. Neither may keep
  // the movie from loading or "square" from being drawn.
  writer.Tag(SwfTag::ImportAssets2, importBody("child.swf", {{7, "square"}, {8, "nothing"}}));
  writer.Tag(SwfTag::ImportAssets2, importBody("gone.swf", {{9, "square"}}));
  writer.Place(test::PlaceSpec(3).Character(7).At(SwfMatrix{1, 0, 0, 1, 2000, 0}));
  writer.ShowFrame();
  ASSERT_TRUE(writer.Save(movie));

  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovie(movie));
  const QImage image = player.Render({200, 150});
  EXPECT_EQ(image.pixel(110, 10), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(130, 10), qRgb(255, 255, 0)) << "the symbol's own bitmap, not the importer's";
  EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 255));
  const std::vector<std::string> leftOut = player.LeftOutContent();
  // Id 9 is never placed, yet its missing file is reported: what was left out is listed by what
  // the movie imports, not by what it shows.
  for (const char* part : {"(nothing)", "(gone.swf)"}) {
    EXPECT_TRUE(std::any_of(leftOut.begin(), leftOut.end(), [&](const std::string& line) {
      return line.find(part) != std::string::npos;
    })) << part;
  }
}

}  // namespace
}  // namespace vela
