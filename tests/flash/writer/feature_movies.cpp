/*
 * Builds complete test movies in memory. Small helpers produce tag bodies such as pictures, a
 * many-styled shape and encoded video, and the two movie functions feed them to a `MovieWriter` in
 * playing order: definitions first, then placements, then a frame end. Character ids tie these
 * together within one movie, so an id must be defined before a fill, sprite, text or placement
 * uses it. Depths identify the placed instances that later frames move or remove. `Build` then
 * turns the collected tags into the file's bytes.
 */
#include "feature_movies.h"

#include <turbojpeg.h>

#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "engine/ffmpeg_owners.h"

#include "flash/format/compression.h"
#include "flash/movie/movie_timeline.h"
#include "movie_writer.h"

namespace vela::test {

namespace {

constexpr SwfRgba kYellow{255, 220, 0, 255};
constexpr SwfRgba kHalfWhite{255, 255, 255, 128};

// Suits tags whose body is a character id followed directly by the picture data.
Bytes WithId(std::uint16_t id, const Bytes& data) {
  ByteWriter body;
  body.WriteU16(id);
  body.Write(data);
  return body.Take();
}

Bytes LosslessBody(std::uint16_t id, bool withAlpha) {
  SwfPicture picture(4, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      // The largest products are 3 * 80 = 240 and 2 * 120 = 240, so the casts lose nothing and all
      // twelve pixels differ.
      picture.SetPixel(x, y, MakeColor(static_cast<std::uint8_t>(x * 80), static_cast<std::uint8_t>(y * 120), 90));
    }
  }
  return LosslessBitmapBody(id, picture, withAlpha);
}

Bytes Jpeg3Body(std::uint16_t id) {
  const Bytes jpeg = JpegPicture(8, 8, kYellow, kBlue);
  ByteWriter body;
  body.WriteU16(id);
  // The JPEG's size comes first because the alpha data follows it with no marker between them.
  body.WriteU32(static_cast<std::uint32_t>(jpeg.size()));
  body.Write(jpeg);
  Bytes alpha;
  // One alpha byte for each of the 8 x 8 pixels, row by row, from 0 up to 63 * 4 = 252. The count
  // must match the JPEG's dimensions.
  for (int i = 0; i < 64; ++i) alpha.push_back(static_cast<std::uint8_t>(i * 4));
  body.Write(Deflate(alpha));
  return body.Take();
}

ShapeWriter StyledShape() {
  // Version 4 is needed for the `Line2` styles, and the body must go into a DefineShape4 tag.
  ShapeWriter shape(4);
  const int solid = shape.SolidFill(kHalfWhite);
  const int linear =
      shape.GradientFill(0x10, {0.05, 0.02, -0.02, 0.05, 1000, 1000}, {{0, kRed}, {128, kGreen}, {255, kBlue}}, 1);
  const int radial = shape.GradientFill(0x12, {0.04, 0, 0, 0.04, 3000, 1000}, {{0, kYellow}, {255, kBlack}}, 2, true);
  const int focal =
      shape.GradientFill(0x13, {0.03, 0, 0, 0.05, 5000, 1000}, {{0, kBlue}, {40, kRed}, {255, kGreen}}, 0, false, -0.6);
  // This fill refers to character 1, so a movie using the shape must define that bitmap first.
  const int bitmap = shape.BitmapFill(1, SwfMatrix::Scale(100, 100), true, true);
  const int round = shape.Line2(60, kBlack, 0, 0);
  const int square = shape.Line2(120, kRed, 2, 2, 1.5);
  const int flat = shape.Line2(40, kBlue, 1, 1);
  // `Rectangle` runs clockwise on screen, which puts its inside on the right of the path, the side
  // that the second fill paints. The 0 leaves the left side unfilled.
  shape.Styles(0, linear, round);
  shape.Rectangle(0, 0, 2000, 2000);
  shape.Styles(0, radial, square);
  shape.MoveTo(2200, 0);
  shape.CurveTo(4000, 0, 4000, 2000);
  shape.CurveTo(2200, 2000, 2200, 0);
  // This outline sets a fill on both sides of its edges, unlike the others.
  shape.Styles(focal, solid, flat);
  shape.MoveTo(4200, 0);
  shape.LineTo(6000, 1000);
  shape.LineTo(4200, 2000);
  shape.LineTo(4200, 0);
  // The last 0 switches off the line style that the previous outline left active; a -1 would keep
  // it.
  shape.Styles(0, bitmap, 0);
  shape.Rectangle(0, 2200, 6000, 3000);
  return shape;
}

// `count` frames of a `width` x `height` picture going from dark to light, encoded by FFmpeg's
// encoder `codec` as a movie's VideoFrame tags hold them; empty without that encoder.
std::vector<Bytes> EncodedVideo(AVCodecID codec, int width, int height, int count) {
  std::vector<Bytes> frames;
  const AVCodec* encoder = avcodec_find_encoder(codec);
  // A missing encoder or a failed setup step gives an empty list, and callers go on without video
  // frames.
  if (encoder == nullptr) return frames;
  CodecContextPtr context(avcodec_alloc_context3(encoder));
  FramePtr picture(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  if (!context || !picture || !packet) return frames;
  context->width = width;
  context->height = height;
  // One tick is one frame, so `pts` below can simply count the pictures.
  context->time_base = {1, 12};
  // The screen video encoder takes packed BGR in a single plane, the other one planar YUV with
  // halved colour planes.
  context->pix_fmt = codec == AV_CODEC_ID_FLASHSV ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUV420P;
  // Asks for a key frame at least every fourth picture, so a run of six has key frames as well as
  // frames that build on earlier ones.
  context->gop_size = 4;
  if (avcodec_open2(context.get(), encoder, nullptr) < 0) return frames;
  picture->format = context->pix_fmt;
  picture->width = width;
  picture->height = height;
  if (av_frame_get_buffer(picture.get(), 0) < 0) return frames;
  for (int i = 0; i < count; ++i) {
    // The encoder may still hold a reference to the buffer of the previous picture, so it must not
    // be overwritten before this call has made it exclusive.
    if (av_frame_make_writable(picture.get()) < 0) return frames;
    // Packed BGR has only plane 0, and the null pointer ends the loop there.
    for (int plane = 0; plane < 3 && picture->data[plane] != nullptr; ++plane) {
      // Colour planes have half the rows, 12 for a height of 24, so an even height is expected.
      const int rows = plane == 0 || codec == AV_CODEC_ID_FLASHSV ? height : height / 2;
      for (int y = 0; y < rows; ++y) {
        // Runs over the whole stride, padding included, and counts bytes, not pixels.
        for (int x = 0; x < picture->linesize[plane]; ++x) {
          // Plane 0 is a ramp that starts 50 higher in each picture. The cast wraps: picture 5
          // starts at 40 + 250 = 290, stored as 34. In the colour planes 128 is neutral, which
          // gives grey.
          picture->data[plane][y * picture->linesize[plane] + x] =
              static_cast<std::uint8_t>(plane == 0 ? 40 + i * 50 + x : 128);
        }
      }
    }
    picture->pts = i;
    if (avcodec_send_frame(context.get(), picture.get()) < 0) return frames;
    // One picture may yield no packet or several, so this drains the encoder until it asks for
    // more input.
    while (avcodec_receive_packet(context.get(), packet.get()) == 0) {
      // The bytes are copied because the unref below releases the packet's data.
      frames.emplace_back(packet->data, packet->data + packet->size);
      av_packet_unref(packet.get());
    }
  }
  return frames;
}

}  // namespace

Bytes JpegPicture(int width, int height, SwfRgba left, SwfRgba right) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // With an odd width the right part is the larger: of 5 columns, 2 are left and 3 right. The
      // alpha of both colours is dropped.
      const SwfRgba c = x < width / 2 ? left : right;
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  }
  tjhandle encoder = tjInitCompress();
  unsigned char* data = nullptr;
  unsigned long size = 0;
  // A pitch of 0 means tightly packed rows. As `data` starts null the library allocates the
  // output, so it is copied and then released with `tjFree`. Without chroma subsampling the edge
  // between the two colours stays sharp.
  tjCompress2(encoder, rgb.data(), width, 0, height, TJPF_RGB, &data, &size, TJSAMP_444, 95, 0);
  Bytes jpeg(data, data + size);
  tjFree(data);
  tjDestroy(encoder);
  return jpeg;
}

std::vector<std::pair<std::string, Bytes>> FeatureMovies() {
  std::vector<std::pair<std::string, Bytes>> movies;

  MovieWriter shapes(8000, 6000, 24, 10);
  shapes.Background({30, 30, 60, 255});
  // Must come before the shape, whose bitmap fill uses character 1.
  shapes.Tag(SwfTag::DefineBitsLossless2, LosslessBody(1, true));
  shapes.Shape(2, StyledShape(), SwfTag::DefineShape4);
  shapes.Place(PlaceSpec(1).Character(2).At(SwfMatrix::Translation(500, 500)));
  ColorTransform tint;
  // The indices are red, green, blue, alpha: this halves green, adds 60 to blue and leaves 70
  // percent of the opacity.
  tint.mult[1] = 0.5;
  tint.add[2] = 60;
  tint.mult[3] = 0.7;
  shapes.Place(PlaceSpec(2).Character(2).At(SwfMatrix{0.7, 0.3, -0.3, 0.7, 1500, 3000}).Colour(tint));
  shapes.ShowFrame();
  // A move without a character keeps the instance at depth 2 and its tint, and replaces only the
  // matrix. The negative first term mirrors it.
  shapes.Place(PlaceSpec(2).Move().At(SwfMatrix{-0.5, 0.2, 0.2, 0.9, 6000, 2000}));
  shapes.Remove(1);
  shapes.ShowFrame();
  // One writer serves all three files because `Build` takes its end tag off again. 'F' is
  // uncompressed, 'C' is zlib and 'Z' is LZMA.
  for (const char compression : {'F', 'C', 'Z'}) {
    movies.emplace_back(std::string("shapes-") + compression, shapes.Build(compression));
  }

  MovieWriter bitmaps(8000, 6000, 12, 8);
  bitmaps.Tag(SwfTag::DefineBitsLossless, LosslessBody(1, false));
  bitmaps.Tag(SwfTag::DefineBitsLossless2, LosslessBody(2, true));
  const Bytes jpeg = JpegPicture(16, 16, kRed, kGreen);
  bitmaps.Tag(SwfTag::DefineBitsJPEG2, WithId(3, jpeg));
  bitmaps.Tag(SwfTag::DefineBitsJPEG3, Jpeg3Body(4));
  // Only the start and end markers, so these shared tables are empty. The DefineBits picture after
  // them is a complete JPEG and brings its own.
  bitmaps.Tag(SwfTag::JPEGTables, {0xFF, 0xD8, 0xFF, 0xD9});
  bitmaps.Tag(SwfTag::DefineBits, WithId(5, jpeg));
  for (std::uint16_t id = 1; id <= 5; ++id) {
    ShapeWriter shape;
    // The writer is fresh, so the fill's index is 1. Ids 2 and 4 repeat, id 3 is smoothed, and 1
    // and 5 are neither.
    shape.Styles(-1, shape.BitmapFill(id, SwfMatrix{40, 5, -5, 40, 0, 0}, id % 2 == 0, id % 3 == 0), -1);
    shape.Rectangle(0, 0, 1400, 1400);
    bitmaps.Shape(static_cast<std::uint16_t>(10 + id), shape);
    // The squares stand at x = 100, 1600, 3100, 4600 and 6100, which leaves 100 twips between
    // them.
    bitmaps.Place(PlaceSpec(id)
                      .Character(static_cast<std::uint16_t>(10 + id))
                      .At(SwfMatrix::Translation(id * 1500 - 1400, 1000)));
  }
  bitmaps.Place(PlaceSpec(9).Character(3).At(SwfMatrix::Translation(500, 4000)));  // a bitmap placed on its own
  bitmaps.ShowFrame();
  movies.emplace_back("bitmaps", bitmaps.Build('C'));

  MovieWriter timeline(8000, 6000, 30, 9);
  timeline.Background({250, 250, 240, 255});
  timeline.Tag(SwfTag::DefineShape3, RectangleShape(1, 0, 0, 800, 800, kRed));
  timeline.Tag(SwfTag::DefineShape3, RectangleShape(2, -400, -400, 400, 400, kBlue));
  std::vector<std::pair<SwfTag, Bytes>> spin;
  // Each frame turns the shape by half a radian. Only the first names the character; the rest move
  // that same instance. Shape 2 is centred on its origin, so it spins in place.
  for (int frame = 0; frame < 6; ++frame) {
    const double turn = frame * 0.5;
    PlaceSpec place(1);
    if (frame == 0) {
      place.Character(2);
    } else {
      place.Move();
    }
    spin.emplace_back(
        SwfTag::PlaceObject2,
        MovieWriter::PlaceBody(place.At({std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn), 0, 0})));
    spin.emplace_back(SwfTag::ShowFrame, Bytes());
  }
  // The 6 must equal the number of ShowFrame tags in `spin`.
  timeline.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(3, 6, spin));
  std::vector<std::pair<SwfTag, Bytes>> nested{
      {SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Character(3))},
      {SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(2).Character(1).At(SwfMatrix::Translation(600, 0)))},
      {SwfTag::ShowFrame, Bytes()}};
  // Sprite 4 has a single frame, while sprite 3 inside it keeps spinning on its own timeline.
  timeline.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(4, 1, nested));
  ShapeWriter start;
  start.Styles(-1, 1, -1);
  start.Rectangle(0, 0, 1000, 1000);
  ShapeWriter end;
  // Morph edges pair up in order, so both outlines need the same number: four lines at the start,
  // a curve and three lines here. The end sets no styles because `MorphShapeBody` gives it no bits
  // for them.
  end.MoveTo(500, 0);
  end.CurveTo(1500, 500, 500, 1000);
  end.LineTo(0, 500);
  end.LineTo(300, 200);
  end.LineTo(500, 0);
  timeline.Tag(SwfTag::DefineMorphShape, MorphShapeBody(5, kGreen, kYellow, start, end));
  ShapeWriter glyph(1);
  glyph.Styles(-1, 1, -1);
  // Glyph coordinates have the baseline at y = 0 and go negative upwards, in an em square of 1024
  // units.
  glyph.MoveTo(0, -1024);
  glyph.CurveTo(1024, -1024, 1024, 0);
  glyph.LineTo(0, 0);
  glyph.LineTo(0, -1024);
  timeline.Tag(SwfTag::DefineFont2, FontBody(6, {glyph, glyph}));
  timeline.Tag(SwfTag::DefineText2, TextBody(7, 6, kBlack, 100, 5000, 600, {{0, 700}, {1, 700}, {0, 700}}));
  // The id, a flag byte and a 16-bit action offset, where 0 means that the button has no actions.
  Bytes button{8, 0, 0, 0, 0};
  for (const std::uint8_t states : {0x01, 0x06}) {
    // State mask, character, depth. The up state (1) shows shape 1 at depth 1; over and down (2 |
    // 4) show shape 2 at depth 6.
    button.insert(button.end(), {states, static_cast<std::uint8_t>(states == 1 ? 1 : 2), 0, states, 0});
    const Bytes m = MatrixBytes(SwfMatrix::Translation(100, 100));
    button.insert(button.end(), m.begin(), m.end());
    const Bytes c = CxformBytes(ColorTransform());
    button.insert(button.end(), c.begin(), c.end());
  }
  // A zero in place of a state mask ends the list of records.
  button.push_back(0);
  timeline.Tag(SwfTag::DefineButton2, button);
  timeline.Place(PlaceSpec(1).Character(1).At(SwfMatrix::Scale(4, 3)).Clip(4));  // a mask over depths 2..4
  timeline.Place(PlaceSpec(2).Character(4).At(SwfMatrix::Translation(1500, 1500)));
  timeline.Place(PlaceSpec(3).Character(5).At(SwfMatrix::Translation(2500, 500)).Ratio(0));
  timeline.Place(PlaceSpec(5).Character(7));
  timeline.Place(PlaceSpec(6).Character(8).At(SwfMatrix::Translation(6000, 4000)));
  // Groups: a blend mode, filters (a blur, a glow and a colour matrix) and an opaque background.
  ByteWriter filters;
  filters.WriteU8(3);
  filters.Write(Bytes{1, 0, 0, 4, 0, 0, 0, 4, 0, 2 << 3});                          // blur 4 x 4
  filters.Write(Bytes{2, 255, 0, 0, 200, 0, 0, 6, 0, 0, 0, 6, 0, 0, 2, 0x20 | 1});  // red glow
  filters.WriteU8(6);
  // Four rows of five floats: entries 0, 6, 12 and 18 are the diagonal and hold 1.0, the rest are
  // 0.
  for (int i = 0; i < 20; ++i) filters.WriteU32(i % 6 == 0 ? 0x3F800000u : 0u);  // identity
  timeline.Place(
      PlaceSpec(7).Character(4).At(SwfMatrix::Translation(4000, 3000)).Blend(kBlendMultiply).Filters(filters.Take()));
  timeline.Place(
      PlaceSpec(8).Character(5).At(SwfMatrix::Translation(500, 4000)).Blend(kBlendLayer).Background(kYellow));
  timeline.ShowFrame();
  for (int frame = 1; frame < 8; ++frame) {
    // The ratio ends at 7 * 9000 = 63000, just inside the 16-bit range, so the morph gets nearly
    // to its end shape.
    timeline.Place(PlaceSpec(3).Move().Ratio(static_cast<std::uint16_t>(frame * 9000)));
    if (frame == 4) timeline.Remove(5);
    timeline.ShowFrame();
  }
  movies.emplace_back("timeline", timeline.Build('F'));

  // Text fields in embedded and device fonts, plain and HTML, and embedded video streams.
  MovieWriter text(8000, 6000, 12, 10);
  ShapeWriter block(1);
  block.Styles(-1, 1, -1);
  block.Rectangle(0, -800, 500, 0);
  LayoutFontSpec font;
  // Glyphs, codes and advances run in parallel, one entry each for a, b and c, so their lengths
  // must agree.
  font.glyphs = {block, block, block};
  font.codes = u"abc";
  font.advances = {600, 700, 800};
  font.kerning = {{u'a', u'b', -100}};
  text.Tag(SwfTag::DefineFont2, LayoutFontBody(1, font));
  font.fontVersion = 3;
  font.bold = true;
  text.Tag(SwfTag::DefineFont3, LayoutFontBody(2, font));
  text.Tag(SwfTag::DefineFont2, DeviceFontBody(3, "_serif"));
  // One spec serves all three fields, so each keeps what the previous one set unless it is changed
  // back: the password field is still multiline, bordered and auto-sized.
  EditTextSpec field;
  field.fontId = 1;
  field.useOutlines = true;
  field.text = "abc cab\rbca";
  field.multiline = true;
  field.wordWrap = true;
  field.leading = 40;
  field.indent = 100;
  text.Tag(SwfTag::DefineEditText, EditTextBody(4, field));
  field.html = true;
  field.text =
      "<p align='right'><b>abc</b> <font face='_typewriter' size='+4' color='#ff0000'>x&amp;y</font></p>"
      "<li>one</li><li><u>two</u></li><a href='u'>link</a><br>&#x263A;";
  field.autoSize = true;
  field.border = true;
  text.Tag(SwfTag::DefineEditText, EditTextBody(5, field));
  field.html = false;
  field.fontId = 3;
  // Font 3 has no glyphs of its own, so this field can't draw with embedded outlines.
  field.useOutlines = false;
  field.password = true;
  field.variable = "pass";
  field.text = "secret";
  text.Tag(SwfTag::DefineEditText, EditTextBody(6, field));
  text.Place(PlaceSpec(1).Character(4).At(SwfMatrix::Translation(200, 200)));
  text.Place(PlaceSpec(2).Character(5).At(SwfMatrix::Translation(200, 2200)));
  text.Place(PlaceSpec(3).Character(6).At(SwfMatrix::Translation(4200, 200)));
  const std::vector<std::pair<std::uint8_t, std::vector<Bytes>>> streams = {
      {2, EncodedVideo(AV_CODEC_ID_FLV1, 40, 24, 6)},
      {3, EncodedVideo(AV_CODEC_ID_FLASHSV, 40, 24, 6)},
      {4, {Bytes{0x00, 0x08, 0x10, 0x20, 0x40, 0x80}}},  // a damaged VP6 frame
  };
  std::uint16_t id = 10;
  std::uint16_t depth = 10;
  for (const auto& [codec, frames] : streams) {
    const std::uint16_t count = static_cast<std::uint16_t>(frames.size());
    text.Tag(SwfTag::DefineVideoStream,
             Bytes{static_cast<std::uint8_t>(id), 0, static_cast<std::uint8_t>(count), 0, 40, 0, 24, 0, 0x03, codec});
    text.Place(PlaceSpec(depth).Character(id).At(SwfMatrix::Translation(4000 + (depth - 10) * 1000, 4000)).Ratio(0));
    ++id;
    ++depth;
  }
  // Frame data goes in before the frame is shown, and the placement's ratio then selects the
  // picture to draw. The damaged stream has data for frame 0 only, but its ratio moves on like the
  // others.
  for (std::uint16_t frame = 0; frame < 6; ++frame) {
    id = 10;
    depth = 10;
    for (const auto& [codec, frames] : streams) {
      if (frame < frames.size()) {
        ByteWriter body;
        body.WriteU16(id);
        body.WriteU16(frame);
        body.Write(frames[frame]);
        text.Tag(SwfTag::DefineVideoFrame, body.Take());
      }
      if (frame > 0) text.Place(PlaceSpec(depth).Move().Ratio(frame));
      ++id;
      ++depth;
    }
    text.ShowFrame();
  }
  movies.emplace_back("text-video", text.Build('C'));
  return movies;
}

Bytes VectorAnimation(int frames, int widthPixels, int heightPixels,
                      const std::function<void(MovieWriter&, int frame)>& eachFrame) {
  // Shapes and placements are in twips, 20 to a pixel.
  const int width = widthPixels * 20;
  const int height = heightPixels * 20;
  MovieWriter movie(width, height, 25, 10);
  movie.Background({240, 244, 250, 255});
  constexpr int kShapes = 20;
  for (int i = 0; i < kShapes; ++i) {
    ShapeWriter shape(3);
    // At i = 19 the channels are 230 and 59, and the later ones 105 and 228, so no cast wraps for
    // the 20 shapes.
    const SwfRgba from{static_cast<std::uint8_t>(40 + i * 10), 90, static_cast<std::uint8_t>(230 - i * 9), 255};
    const SwfRgba to{250, static_cast<std::uint8_t>(200 - i * 5), 60, 230};
    const int fill = shape.GradientFill(i % 2 == 0 ? 0x10 : 0x12, SwfMatrix::Scale(0.06, 0.06), {{0, from}, {255, to}});
    const int edge = shape.SolidFill({static_cast<std::uint8_t>(i * 12), 40, 80, 255});
    const int line = shape.Line(40, {20, 20, 40, 255});
    shape.Styles(0, fill, line);
    // The outline surrounds the origin, so turning and scaling below happen about its middle.
    shape.MoveTo(-1000, 0);
    shape.CurveTo(-1000, -1000, 0, -1000);
    shape.CurveTo(1000, -1000, 1000, 0);
    shape.LineTo(0, 1000);
    shape.LineTo(-1000, 0);
    shape.Styles(0, edge, 0);
    shape.MoveTo(-300, -300);
    shape.LineTo(300, -300);
    shape.LineTo(300, 300);
    shape.LineTo(-300, 300);
    shape.LineTo(-300, -300);
    movie.Shape(static_cast<std::uint16_t>(i + 1), shape);
  }
  for (int frame = 0; frame < frames; ++frame) {
    for (int i = 0; i < kShapes; ++i) {
      // Seconds at the movie's 25 frames per second, plus 0.7 for each shape so that they don't
      // move in step.
      const double t = frame / 25.0 + i * 0.7;
      const double scale = 0.6 + 0.3 * std::sin(t * 1.3);
      const SwfMatrix at{scale * std::cos(t),
                         scale * std::sin(t),
                         -scale * std::sin(t),
                         scale * std::cos(t),
                         width * (0.1 + 0.8 * (0.5 + 0.5 * std::sin(t * 0.7 + i))),
                         height * (0.1 + 0.8 * (0.5 + 0.5 * std::cos(t * 0.9 + i * 2)))};
      ColorTransform colour;
      colour.mult[0] = 0.7 + 0.3 * std::sin(t);
      PlaceSpec place(static_cast<std::uint16_t>(i + 1));
      if (frame == 0) {
        place.Character(static_cast<std::uint16_t>(i + 1));
      } else {
        place.Move();
      }
      movie.Place(place.At(at).Colour(colour));
    }
    // Runs before the frame is shown, so its tags belong to this frame. Depths 1 to 20 and
    // character ids 1 to 20 are taken. The check is needed because calling an empty
    // `std::function` throws.
    if (eachFrame) eachFrame(movie, frame);
    movie.ShowFrame();
  }
  return movie.Build('C');
}

}  // namespace vela::test
