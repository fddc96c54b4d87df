// Text fields: the HTML subset, line setting, and fields drawn in embedded and device fonts in
// movies written by our own writer, where the right pixels are known.
#include <gtest/gtest.h>

#include <QImage>

#include "flash/movie/display_list.h"
#include "flash/movie/text_layout.h"
#include "flash/player/qpainter_backend.h"
#include "action_writer.h"
#include "flash/player/swf_player.h"
#include "flash/player/text_painter.h"
#include "flash/runtimes/script_runtimes.h"
#include "movie_writer.h"

namespace vela {
namespace {

using test::EditTextSpec;
using test::MovieWriter;
using test::PlaceSpec;
using test::ShapeWriter;

using test::kBlack;
using test::kBlue;
using test::kRed;
using test::kWhite;

// Every character half an em wide, ascent 0.8 em, descent 0.2 em.
class FixedFace final : public TextFace {
 public:
  bool HasGlyph(char32_t) const override { return true; }
  double UnitsPerEm() const override { return 1000; }
  double Advance(char32_t) const override { return 500; }
  double Ascent() const override { return 800; }
  double Descent() const override { return 200; }
};

class FixedFaces final : public TextFaces {
 public:
  const TextFace* Face(const TextFormat&) override { return &face_; }

 private:
  FixedFace face_;
};

std::u32string U(const std::string& text) { return DecodeSwfText(text, 6); }

std::vector<std::string> LineTexts(const TextLayout& layout) {
  std::vector<std::string> lines;
  for (const LaidLine& line : layout.lines) {
    std::u32string text;
    for (const LaidGlyph& glyph : line.glyphs) text.push_back(glyph.code);
    lines.push_back(EncodeUtf8(text));
  }
  return lines;
}

TEST(TextFormat, HtmlSubsetGivesTextAndFormats) {
  TextFormatSetting base;
  base.face = "Times New Roman";
  base.size = 12;
  HtmlReading reading;
  reading.multiline = true;
  struct Case {
    std::string html;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"<p>one</p><p>two</p>", "one\rtwo\r"},
      {"a<br>b<br/>c", "a\rb\rc"},
      {"&lt;b&gt; &amp; &quot;&apos;&#65;&#x42;&nbsp;&bogus;", "<b> & \"'AB\xC2\xA0&bogus;"},
      {"<b>bold</b> <i>it</i> <u>under</u> <a href='x'>link</a>", "bold it under link"},
      {"<li>first</li><li>second</li>", "first\rsecond\r"},
      {"<textformat leading='2'><font face='Arial'>x</font></textformat><unknown>y</unknown>", "xy"},
      {"text<p align='right'>para</p>", "textpara\r"},  // only a closing tag ends a paragraph
      {"<p>cut <b>short", "cut short"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeUtf8(FormattedText::FromHtml(U(c.html), base, reading).Text()), c.text) << c.html;
  }

  const FormattedText sized = FormattedText::FromHtml(
      U("<p align=\"center\"><font size='+2' color='#00FF00'><b>G</b></font>n</p>"), base, reading);
  ASSERT_GE(sized.Runs().size(), 2u);
  const TextFormat& first = sized.Runs()[0].format;
  const TextFormat& second = sized.Runs()[1].format;
  EXPECT_EQ(first.align, TextAlign::Center);
  EXPECT_DOUBLE_EQ(first.size, 12 + 2);
  EXPECT_EQ(first.colour.g, 255);
  EXPECT_EQ(first.colour.r, 0);
  EXPECT_TRUE(first.bold);
  EXPECT_FALSE(second.bold);
  EXPECT_DOUBLE_EQ(second.size, 12);

  const FormattedText face = FormattedText::FromHtml(U("<font face='Serif' size='30'>s</font>"), base, reading);
  EXPECT_EQ(face.Runs()[0].format.face, "Serif");
  EXPECT_FALSE(face.Runs()[0].format.fontId.has_value());
  EXPECT_DOUBLE_EQ(face.Runs()[0].format.size, 30);
}

TEST(TextLayout, WrapsMarginsIndentLeadingAndAlignment) {
  FixedFaces faces;
  TextFormatSetting format;
  format.size = 10;  // characters of 100 twips, lines of 200 plus leading
  auto lay = [&](const std::string& text, double width, bool wrap, TextAlign align = TextAlign::Left, double left = 0,
                 double right = 0, double indent = 0, double leading = 0) {
    TextFormatSetting f = format;
    f.align = align;
    f.leftMargin = left;
    f.rightMargin = right;
    f.indent = indent;
    f.leading = leading;
    const FormattedText formatted = FormattedText::Plain(U(text), f);
    TextBox box;
    box.width = width;
    box.wordWrap = wrap;
    return LayOutText(formatted, formatted.Text(), box, faces);
  };

  // 1000 twips: ten characters a line.
  const TextLayout wrapped = lay("one two three four five", 1000, true);
  // The space where a line wraps ends that line.
  EXPECT_EQ(LineTexts(wrapped), (std::vector<std::string>{"one two ", "three four ", "five"}));
  EXPECT_DOUBLE_EQ(wrapped.lines[1].glyphs[0].x, 0);
  EXPECT_DOUBLE_EQ(wrapped.lines[1].baseline, 200 + 160);

  // Without wrapping, one line however long; each '\r' and '\n' starts a new line.
  EXPECT_EQ(LineTexts(lay("one two three four five", 1000, false)).size(), 1u);
  EXPECT_EQ(LineTexts(lay("a\rb\r\nc\nd", 1000, false)), (std::vector<std::string>{"a", "b", "", "c", "d"}));

  // A word wider than the line is broken inside.
  EXPECT_EQ(LineTexts(lay("abcdefghijkl", 500, true)), (std::vector<std::string>{"abcde", "fghij", "kl"}));

  // Margins and the first line's indent narrow the lines; leading spaces them.
  const TextLayout indented = lay("aaa bbb ccc", 1000, true, TextAlign::Left, 5, 5, 10, 5);
  EXPECT_EQ(LineTexts(indented), (std::vector<std::string>{"aaa ", "bbb ccc"}));
  EXPECT_DOUBLE_EQ(indented.lines[0].glyphs[0].x, 300);
  EXPECT_DOUBLE_EQ(indented.lines[1].glyphs[0].x, 100);
  EXPECT_DOUBLE_EQ(indented.lines[1].top, 200 + 100);
  // A first line indented out past the left edge starts at the edge.
  EXPECT_DOUBLE_EQ(lay("aaa bbb", 1000, true, TextAlign::Left, 0, 0, -1638).lines[0].glyphs[0].x, 0);

  EXPECT_DOUBLE_EQ(lay("ab", 1000, false, TextAlign::Right).lines[0].glyphs[0].x, 800);
  EXPECT_DOUBLE_EQ(lay("ab", 1000, false, TextAlign::Center).lines[0].glyphs[0].x, 400);
  EXPECT_DOUBLE_EQ(lay("ab", 1000, false, TextAlign::Right, 0, 5).lines[0].glyphs[0].x, 700);

  // Justified: a wrapped line's spaces share its spare room, so its last word ends at the right
  // edge; the paragraph's last line and a line without spaces keep their natural spacing.
  const TextLayout justified = lay("a bb cc dddd e f gg\rh i", 1000, true, TextAlign::Justify);
  ASSERT_EQ(LineTexts(justified), (std::vector<std::string>{"a bb cc ", "dddd e f ", "gg", "h i"}));
  const auto& first = justified.lines[0].glyphs;  // 700 twips of 1000: 150 more for each space
  EXPECT_DOUBLE_EQ(first[2].x, 350);
  EXPECT_DOUBLE_EQ(first[first.size() - 2].x + 100, 1000);
  const auto& second = justified.lines[1].glyphs;
  EXPECT_DOUBLE_EQ(second[second.size() - 2].x + 100, 1000);
  EXPECT_DOUBLE_EQ(justified.lines[3].glyphs.back().x, 200) << "a paragraph's last line is not stretched";
  EXPECT_DOUBLE_EQ(lay("abcdefghijkl", 500, true, TextAlign::Justify).lines[0].glyphs[4].x, 400);
}

TEST(TextField, PasswordMasksAndScriptsSetTextAndHtml) {
  EditTextDefinition definition;
  definition.password = true;
  definition.html = true;
  definition.initialText = "secret";
  definition.variableName = "score";
  TextField field(definition, {}, 8);
  EXPECT_EQ(field.VariableName(), "score");
  EXPECT_EQ(EncodeUtf8(field.ShownText()), "******");
  EXPECT_EQ(field.Text(), "secret");

  const std::uint64_t before = field.Revision();
  field.SetHtmlText("<b>b&amp;w</b>");
  EXPECT_NE(field.Revision(), before);
  EXPECT_EQ(field.Text(), "b&w");
  EXPECT_NE(field.HtmlText().find("<B>b&amp;w</B>"), std::string::npos) << field.HtmlText();
  field.SetText("<b>");
  EXPECT_EQ(field.Text(), "<b>");
  field.SetScroll(0);
  EXPECT_EQ(field.Scroll(), 1);
}

// A font of two glyphs: 'A' a 512 x 1024 block advancing 768, 'B' a 1024 x 512 block advancing
// 1024, 256 units further apart when 'B' follows 'A'. At 400 twips a unit is 1/51.2 pixel.
Bytes BlockFont(std::uint16_t id) {
  ShapeWriter a(1);
  a.Styles(-1, 1, -1);
  a.Rectangle(0, -1024, 512, 0);
  ShapeWriter b(1);
  b.Styles(-1, 1, -1);
  b.Rectangle(0, -512, 1024, 0);
  test::LayoutFontSpec font;
  font.glyphs = {a, b};
  font.codes = u"AB";
  font.advances = {768, 1024};
  font.kerning = {{u'A', u'B', 256}};
  return test::LayoutFontBody(id, font);
}

QImage RenderField(const EditTextSpec& field, const Bytes& font, QSize size = {240, 120},
                   const SwfMatrix& at = SwfMatrix::Translation(400, 400)) {
  MovieWriter movie(size.width() * 20, size.height() * 20, 12);
  movie.Background(kWhite);
  movie.Tag(SwfTag::DefineFont2, font);
  movie.Tag(SwfTag::DefineEditText, test::EditTextBody(2, field));
  movie.Place(PlaceSpec(1).Character(2).At(at));
  movie.ShowFrame();
  TSwfPlayer player;
  EXPECT_TRUE(player.LoadMovieFromMemory(movie.Build()).ok());
  return player.Render(size).convertToFormat(QImage::Format_RGB32);
}

int CountExactly(const QImage& image, SwfRgba colour, QRect area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) == qRgb(colour.r, colour.g, colour.b);
  }
  return count;
}

int CountDark(const QImage& image, QRect area, bool inside) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (area.contains(x, y) == inside && qGray(image.pixel(x, y)) < 128) ++count;
    }
  }
  return count;
}

TEST(TextFieldRender, EmbeddedGlyphsAtTheirExactPixels) {
  EditTextSpec field;
  field.right = 4000;
  field.bottom = 2000;
  field.fontId = 1;
  field.fontHeight = 400;
  field.colour = kRed;
  field.useOutlines = true;
  field.multiline = true;
  field.leading = 100;
  field.text = "AB\nA";
  const QImage image = RenderField(field, BlockFont(1));
  // The field's text starts 2 pixels in from (20, 20): 'A' over 22..31 x 22..41, 'B' (after 15
  // pixels; the font's kerning is not used unless the format asks for it) over 37..56 x 32..41;
  // the second line's baseline is 5 (descent) + 5 (leading) + 20 (ascent) further down: 'A' over
  // 22..31 x 52..71.
  EXPECT_EQ(CountExactly(image, kRed, QRect(22, 22, 10, 20)), 200);
  EXPECT_EQ(CountExactly(image, kRed, QRect(37, 32, 20, 10)), 200);
  EXPECT_EQ(CountExactly(image, kRed, QRect(22, 52, 10, 20)), 200);
  EXPECT_EQ(CountExactly(image, kRed, image.rect()), 600);

  // Right aligned: the 35-pixel line ends at the text area's right edge, 2 pixels inside 220.
  field.align = 1;
  field.text = "AB";
  const QImage right = RenderField(field, BlockFont(1));
  EXPECT_EQ(CountExactly(right, kRed, QRect(183, 22, 10, 20)), 200);
  EXPECT_EQ(CountExactly(right, kRed, right.rect()), 400);

  // HTML text: a colour of its own, centred: the line's 35 pixels in the middle of 196, from 80.5
  // pixels in, so 'A' covers 103..111 wholly.
  field.align = 0;
  field.html = true;
  field.text = "<p align='center'><font color='#0000ff'>AB</font></p>";
  const QImage html = RenderField(field, BlockFont(1));
  EXPECT_EQ(CountExactly(html, kBlue, QRect(103, 22, 9, 20)), 180);
  EXPECT_EQ(CountExactly(html, kRed, html.rect()), 0);
}

TEST(TextFieldRender, DeviceFontTextStaysInsideItsBox) {
  EditTextSpec field;
  field.right = 2000;  // a 100 x 40 pixel box at (20, 20)
  field.bottom = 800;
  field.fontId = 1;
  field.fontHeight = 360;
  field.text = "Device text longer than the box it is in";
  const QRect box(20, 20, 100, 40);
  for (const char* name : {"_sans", "_serif", "_typewriter", "No Such Font"}) {
    const QImage image = RenderField(field, test::DeviceFontBody(1, name));
    EXPECT_GT(CountDark(image, box, true), 60) << name;
    EXPECT_EQ(CountDark(image, box, false), 0) << name;
  }

  // Wrapped over lines, with a border and background of its own.
  field.wordWrap = true;
  field.multiline = true;
  field.bottom = 2000;
  field.border = true;
  const QImage wrapped = RenderField(field, test::DeviceFontBody(1, "_sans"));
  EXPECT_GT(CountDark(wrapped, QRect(24, 45, 92, 20), true), 20);  // the second line
  EXPECT_TRUE(qGray(wrapped.pixel(20, 60)) < 128);                 // the border
  EXPECT_EQ(CountDark(wrapped, QRect(20, 20, 101, 101), false), 0);

  // The password field shows stars, not the letters: fewer dark pixels than the text.
  field.password = true;
  field.wordWrap = false;
  field.border = false;
  field.text = "WWWW";
  const int stars = CountDark(RenderField(field, test::DeviceFontBody(1, "_sans")), box, true);
  field.password = false;
  EXPECT_LT(stars * 2, CountDark(RenderField(field, test::DeviceFontBody(1, "_sans")), box, true));
}

// A turn or slant too small to move a corner by half a pixel leaves the box and its border on
// whole pixels, as if unturned; a real turn does not.
TEST(TextFieldRender, BarelyTurnedBoxesStayOnWholePixels) {
  EditTextSpec field;
  field.right = 2000;
  field.bottom = 800;
  field.fontId = 1;
  field.fontHeight = 240;
  field.border = true;
  field.text = "";
  const Bytes font = test::DeviceFontBody(1, "_sans");
  const QImage straight = RenderField(field, font);
  EXPECT_EQ(CountExactly(straight, kBlack, QRect(20, 20, 1, 41)), 41);
  const double turn = 0.2 * 3.14159265358979 / 180;
  const std::vector<std::pair<SwfMatrix, bool>> cases = {
      {{std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn), 400, 400}, true},
      {{1, 0, 0.003, 1, 400, 400}, true},
      {{std::cos(0.5), std::sin(0.5), -std::sin(0.5), std::cos(0.5), 400, 400}, false},
  };
  for (const auto& [at, same] : cases) {
    EXPECT_EQ(RenderField(field, font, {240, 120}, at) == straight, same) << at.b << " " << at.c;
  }
}

TEST(TextFieldRender, AutoSizeGrowsTheBox) {
  EditTextSpec field;
  field.right = 400;  // 20 pixels: too narrow for the text
  field.bottom = 400;
  field.fontId = 1;
  field.fontHeight = 400;
  field.useOutlines = true;
  field.colour = kRed;
  field.text = "ABAB";
  EXPECT_LT(CountExactly(RenderField(field, BlockFont(1)), kRed, QRect(0, 0, 240, 120)), 400);
  field.autoSize = true;
  EXPECT_EQ(CountExactly(RenderField(field, BlockFont(1)), kRed, QRect(0, 0, 240, 120)), 800);
}

// A field in the block font bound to "score", first showing "A".
EditTextSpec ScoreField() {
  EditTextSpec spec;
  spec.right = 4000;
  spec.bottom = 1000;
  spec.fontId = 1;
  spec.fontHeight = 400;
  spec.useOutlines = true;
  spec.colour = kBlack;
  spec.variable = "score";
  spec.text = "A";
  return spec;
}

TEST(TextFieldRender, TextSetByScriptShowsInTheNextPicture) {
  const EditTextSpec spec = ScoreField();
  MovieWriter writer(4800, 2400, 12);
  writer.Background(kWhite);
  writer.Tag(SwfTag::DefineFont2, BlockFont(1));
  writer.Tag(SwfTag::DefineEditText, test::EditTextBody(2, spec));
  writer.Place(PlaceSpec(1).Character(2));
  writer.ShowFrame();
  SwfMovie movie;
  ASSERT_TRUE(movie.LoadFromMemory(writer.Build()).ok());
  SwfStage stage(movie);
  PaintCache cache;
  QImage image(240, 120, QImage::Format_ARGB32_Premultiplied);
  PaintStage(stage, image, ScaleMode::NoScale, cache);
  EXPECT_EQ(CountExactly(image.convertToFormat(QImage::Format_RGB32), kBlack, image.rect()), 200);

  TextField* field = stage.Root().objects.at(1)->textField.get();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->VariableName(), "score");
  field->SetText("BBB");
  PaintStage(stage, image, ScaleMode::NoScale, cache);
  EXPECT_EQ(CountExactly(image.convertToFormat(QImage::Format_RGB32), kBlack, image.rect()), 600);

  // Scrolled to its second line, the field shows that line where the first was.
  field->SetText("A\rB");
  field->SetScroll(2);
  PaintStage(stage, image, ScaleMode::NoScale, cache);
  const QImage scrolled = image.convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(CountExactly(scrolled, kBlack, QRect(2, 12, 20, 10)), 200);
  EXPECT_EQ(CountExactly(scrolled, kBlack, scrolled.rect()), 200);

  // Scrolled a pixel sideways, the text moves a pixel left.
  field->SetText("B");
  field->SetScroll(1);
  field->SetHorizontalScroll(1);
  PaintStage(stage, image, ScaleMode::NoScale, cache);
  EXPECT_EQ(CountExactly(image.convertToFormat(QImage::Format_RGB32), kBlack, QRect(1, 12, 20, 10)), 200);
}

TEST(TextFieldRender, ScriptsReachFieldsByNameAndThroughTheirVariable) {
  // A field "f" bound to "score", first showing "A", and a frame script; each glyph of the block
  // font is 200 black pixels, so the count says how many letters the player shows.
  using test::ActionWriter;
  const auto set = [](const char* variable, const char* text) {
    return ActionWriter().Push({std::string(variable), std::string(text)}).SetVariable();
  };
  const auto setMember = [](ActionWriter code, const char* member, const char* text) {
    return code.Push({std::string("f")}).GetVariable().Push({std::string(member), std::string(text)}).SetMember();
  };
  // score = score + "B": the variable was given the field's text when the field was placed.
  const auto appendB = [](ActionWriter code) {
    return code.Push({std::string("score"), std::string("score")})
        .GetVariable()
        .Push({std::string("B")})
        .Add2()
        .SetVariable();
  };
  struct Case {
    const char* name;
    ActionWriter script;
    int letters;
  };
  const std::vector<Case> cases = {
      {"no script", ActionWriter(), 1},
      {"the variable set", set("score", "BBB"), 3},
      {"the variable starts as the field's text", appendB(ActionWriter()), 2},
      {"text set by name", setMember(ActionWriter(), "text", "BB"), 2},
      {"text set by name writes the variable", appendB(setMember(ActionWriter(), "text", "BB")), 3},
      {"bound to another variable",
       set("other", "ABAB")
           .Push({std::string("f")})
           .GetVariable()
           .Push({std::string("variable"), std::string("other")})
           .SetMember(),
       4},
  };
  for (const Case& c : cases) {
    const EditTextSpec spec = ScoreField();
    MovieWriter writer(4800, 2400, 12, 8);
    writer.Background(kWhite);
    writer.Tag(SwfTag::DefineFont2, BlockFont(1));
    writer.Tag(SwfTag::DefineEditText, test::EditTextBody(2, spec));
    writer.Tag(SwfTag::PlaceObject2, test::NamedPlace(1, 2, "f"));
    writer.Tag(SwfTag::DoAction, c.script.Code());
    writer.ShowFrame();
    TSwfPlayer player;
    ASSERT_TRUE(player.LoadMovieFromMemory(writer.Build()).ok());
    const QImage image = player.Render({240, 120}).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(CountExactly(image, kBlack, image.rect()), 200 * c.letters) << c.name;
  }
}

// Scripts read the size of the laid-out text and how far a field can scroll. With the block font
// at 20 pixels a line is 25 pixels high and the next starts 30 pixels down; the 71 pixels of text
// area hold two lines, so four lines scroll as far as the third. The first line, six "AB" of 35
// pixels (unkerned), is 14 pixels wider than the 196 pixels of text area, and an input field
// scrolls a quarter of its width further.
TEST(TextFieldRender, ScriptsReadTheTextsSizeAndScrollWithinIt) {
  using test::ActionWriter;
  EditTextSpec spec = ScoreField();
  spec.variable.clear();
  spec.multiline = true;
  spec.leading = 100;
  spec.bottom = 1500;
  spec.text = "ABABABABABAB\nA\nA\nA";
  ActionWriter code;
  const auto traceMember = [&code](const char* member) {
    code.Push({std::string("f")}).GetVariable().Push({std::string(member)}).GetMember().Trace();
  };
  for (const char* member : {"maxscroll", "bottomScroll", "textWidth", "textHeight", "maxhscroll"}) {
    traceMember(member);
  }
  for (const char* member : {"scroll", "hscroll"}) {
    code.Push({std::string("f")}).GetVariable().Push({std::string(member), 100.0}).SetMember();
    traceMember(member);
  }
  traceMember("bottomScroll");
  MovieWriter writer(4800, 2400, 12, 8);
  writer.Tag(SwfTag::DefineFont2, BlockFont(1));
  writer.Tag(SwfTag::DefineEditText, test::EditTextBody(2, spec));
  writer.Tag(SwfTag::PlaceObject2, test::NamedPlace(1, 2, "f"));
  writer.Tag(SwfTag::DoAction, code.Code());
  writer.ShowFrame();
  SwfMovie movie;
  ASSERT_TRUE(movie.LoadFromMemory(writer.Build()).ok());
  std::vector<std::string> traces;
  TextPainter texts;
  ScriptHost host;
  host.trace = [&traces](const std::string& line) { traces.push_back(line); };
  host.measureText = [&](const TextField& field) { return texts.Measure(movie, field); };
  const std::unique_ptr<ScriptRuntime> scripts = StartScriptRuntime(movie, host);
  EXPECT_EQ(traces, std::vector<std::string>({"3", "2", "210", "115", "63", "3", "63", "4"}));
}

TEST(TextFieldRender, FieldMadeByAScriptShowsItsTextInsideItsBox) {
  // _root.createTextField("t", 1, 20, 20, 200, 40); t.text = <text>
  using test::ActionWriter;
  const auto dark = [](const std::string& text, QRect area) {
    ActionWriter code;
    code.Push({40.0, 200.0, 20.0, 20.0, 1.0, std::string("t"), 6.0, std::string("_root")})
        .GetVariable()
        .Push({std::string("createTextField")})
        .CallMethod()
        .Pop()
        .Push({std::string("t")})
        .GetVariable()
        .Push({std::string("text"), text})
        .SetMember();
    MovieWriter writer(4800, 2400, 12, 8);
    writer.Background(kWhite);
    writer.Tag(SwfTag::DoAction, code.Code());
    writer.ShowFrame();
    TSwfPlayer player;
    EXPECT_TRUE(player.LoadMovieFromMemory(writer.Build()).ok());
    const QImage image = player.Render({240, 120}).convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) count += area.contains(x, y) && qGray(image.pixel(x, y)) < 128;
    }
    return count;
  };
  const QRect box(20, 20, 200, 40);
  EXPECT_GT(dark("Hello", box), 40);
  EXPECT_EQ(dark("Hello", QRect(0, 0, 240, 120)), dark("Hello", box)) << "nothing outside the box";
  EXPECT_EQ(dark("", QRect(0, 0, 240, 120)), 0);
}

}  // namespace
}  // namespace vela
