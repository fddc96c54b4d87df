/*
 * Builds small named movies in memory that between them hold many kinds of SWF record, for the
 * fuzz code to use. Each builder below covers one subject: it puts together tag bodies with Body
 * or the tests' writers, and most then hand the list to Movie, which wraps it into a whole file of
 * one frame. RecordMovies calls the builders in turn and joins their lists. The builders share no
 * state, but inside a movie the character ids and the order of the tags tie the records together:
 * a definition has to stand before the tag that draws it.
 */
#include "record_movies.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <string>
#include <variant>
#include <tuple>

#include "feature_movies.h"
#include "flash/format/compression.h"
#include "flash/movie/movie_timeline.h"
#include "action_writer.h"
#include "movie_writer.h"

namespace vela::fuzz {

namespace {

using test::kBlue;
using test::kGreen;
using test::kRed;
using test::MovieWriter;
using test::PlaceSpec;
using test::ShapeWriter;
using Tags = std::vector<std::pair<SwfTag, Bytes>>;

// Small byte builders; bodies are written by hand where no writer exists, so
// that every field of the record is present once.
struct Body {
  // The methods append here and return the Body itself, so that a record reads as one chain in
  // field order. Nothing checks lengths or counts: a size field is right only if the caller writes
  // the matching number of bytes after it.
  ByteWriter out;
  Body& U8(std::uint8_t v) {
    out.WriteU8(v);
    return *this;
  }
  Body& U16(std::uint16_t v) {
    out.WriteU16(v);
    return *this;
  }
  Body& U32(std::uint32_t v) {
    out.WriteU32(v);
    return *this;
  }
  Body& Str(const std::string& s) {
    out.Write(s.data(), s.size());
    out.WriteU8(0);
    return *this;
  }
  Body& Raw(const Bytes& b) {
    out.Write(b);
    return *this;
  }
  Bytes Take() { return out.Take(); }
};

// A movie of 40 x 30 pixels: the tags, then one frame shown.
Bytes Movie(const Tags& tags, std::uint8_t version = 10) {
  // The size is in twips, 20 to a pixel: 800 / 20 = 40 and 600 / 20 = 30. 'F' asks for the
  // uncompressed form, so the records stay readable as plain bytes in the file.
  MovieWriter movie(800, 600, 12, version);
  for (const auto& [code, body] : tags) movie.Tag(code, body);
  movie.ShowFrame();
  return movie.Build('F');
}

// A rectangle filled with bitmap 1, placed: the bitmap is decoded when the
// frame is drawn.
Tags Drawn(Tags tags) {
  // The shape takes character id 2 and fills itself with character 1, so the tags passed in must
  // define their bitmap as 1 and leave 2 free. They stay in front because the shape refers back to
  // the bitmap. The scale of 20 makes one bitmap pixel 20 twips, which is one pixel of the movie.
  ShapeWriter shape;
  shape.Styles(-1, shape.BitmapFill(1, SwfMatrix::Scale(20, 20), true, false), -1);
  shape.Rectangle(0, 0, 600, 400);
  tags.emplace_back(SwfTag::DefineShape3, shape.Body(2));
  tags.emplace_back(SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Character(2)));
  return tags;
}

// Body of DefineBitsLossless or DefineBitsLossless2 for character 1. The pixels come uncompressed,
// with any colour table in front, and are deflated here; they are not compared with width and
// height, so the caller has to pad each row to a multiple of 4 bytes.
Bytes Lossless(std::uint8_t format, int width, int height, std::uint8_t tableSize, const Bytes& pixels) {
  Body body;
  body.U16(1).U8(format).U16(static_cast<std::uint16_t>(width)).U16(static_cast<std::uint16_t>(height));
  // Only format 3 has a colour table, and the byte holds the number of colours less one: 2 stands
  // for three colours. Writing it for another format would shift the compressed data by a byte.
  if (format == 3) body.U8(tableSize);
  return body.Raw(Deflate(pixels)).Take();
}

// A square picture; Bitmaps() uses a side of 8, and its alpha data is sized to match.
Bytes JpegOf(int size) { return test::JpegPicture(size, size, kRed, kBlue); }

// The table segments (quantisation and Huffman) of a JPEG as a JPEGTables body,
// and the rest as the abbreviated image of DefineBits.
std::pair<Bytes, Bytes> SplitJpeg(const Bytes& jpeg) {
  // Both halves need their own start marker, since each is read as a JPEG stream of its own. The
  // input has to be a well-formed JPEG, because the walk below relies on its segment lengths.
  Bytes tables{0xFF, 0xD8};
  Bytes image{0xFF, 0xD8};
  std::size_t pos = 2;
  // Stops at the start-of-scan marker (0xDA): what follows is compressed picture data, which
  // cannot be walked segment by segment.
  while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF && jpeg[pos + 1] != 0xDA) {
    // The length is big-endian and counts its own two bytes but not the marker. A segment with
    // length bytes 0x00 0x43 has length 67, so 69 bytes are copied and pos moves on by 69.
    const std::size_t length = (static_cast<std::size_t>(jpeg[pos + 2]) << 8) | jpeg[pos + 3];
    Bytes& to = (jpeg[pos + 1] == 0xDB || jpeg[pos + 1] == 0xC4) ? tables : image;
    to.insert(to.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(pos),
              jpeg.begin() + static_cast<std::ptrdiff_t>(pos + 2 + length));
    pos += 2 + length;
  }
  // The scan and the end marker go over as they are, so only the tables still need an end marker
  // of their own.
  image.insert(image.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(pos), jpeg.end());
  tables.insert(tables.end(), {0xFF, 0xD9});
  return {tables, image};
}

// A PNG of 3 x 2 pixels, all in one half-transparent colour, to stand where a JPEG is expected.
// QBuffer writes straight into bytes, which is complete once save returns.
Bytes Png() {
  QImage image(3, 2, QImage::Format_ARGB32);
  image.fill(QColor(10, 200, 30, 128));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return Bytes(bytes.begin(), bytes.end());
}

// A GIF of one pixel, written by hand (Qt writes no GIF).
Bytes Gif() {
  return {'G', 'I', 'F', '8', '9', 'a',  1, 0, 1, 0, 0x80, 0, 0, 255, 0, 0, 0, 0,    255,  0x21, 0xF9, 4,
          1,   0,   0,   0,   0,   0x2C, 0, 0, 0, 0, 1,    0, 1, 0,   0, 2, 2, 0x44, 0x01, 0,    0x3B};
}

// One movie for each bitmap tag and pixel format. Every bitmap is character 1, as Drawn needs, and
// the movie's name tells which case it is.
std::vector<std::pair<std::string, Bytes>> Bitmaps() {
  std::vector<std::pair<std::string, Bytes>> movies;
  const Bytes rgbTable{255, 0, 0, 0, 255, 0, 0, 0, 255};
  Bytes mapped = rgbTable;
  mapped.insert(mapped.end(), {0, 1, 2, 0, 2, 1, 0, 0});  // rows of 3 indices padded to 4
  movies.emplace_back("lossless-mapped", Movie(Drawn({{SwfTag::DefineBitsLossless, Lossless(3, 3, 2, 2, mapped)}})));
  // Two rows of three 16-bit pixels: 6 bytes a row, padded to 8, which makes the 16 bytes given.
  movies.emplace_back(
      "lossless-15",
      Movie(Drawn(
          {{SwfTag::DefineBitsLossless,
            Lossless(4, 3, 2, 0, Bytes{0x7C, 0, 0x03, 0xE0, 0, 0x1F, 0, 0, 0x7F, 0xFF, 0, 0, 0x42, 0x10, 0, 0})}})));
  Bytes xrgb;
  // Four bytes a pixel, so rows need no padding. The first byte is not a colour in this tag; the
  // red after it runs from 0 to 200 in steps of 40, so that the six pixels differ.
  for (int i = 0; i < 6; ++i) xrgb.insert(xrgb.end(), {0xFF, static_cast<std::uint8_t>(i * 40), 90, 200});
  movies.emplace_back("lossless-24", Movie(Drawn({{SwfTag::DefineBitsLossless, Lossless(5, 3, 2, 0, xrgb)}})));
  Bytes rgbaMapped{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 0, 0};
  rgbaMapped.insert(rgbaMapped.end(), {0, 1, 2, 0, 2, 1, 0, 0});
  movies.emplace_back("lossless2-mapped",
                      Movie(Drawn({{SwfTag::DefineBitsLossless2, Lossless(3, 3, 2, 2, rgbaMapped)}})));
  Bytes argb;
  // Here the first byte is the alpha, from 0 to 250 in steps of 50, over a constant colour. The
  // first pixel is thus fully transparent although its colour bytes are not zero.
  for (int i = 0; i < 6; ++i) argb.insert(argb.end(), {static_cast<std::uint8_t>(i * 50), 40, 30, 20});
  movies.emplace_back("lossless2-argb", Movie(Drawn({{SwfTag::DefineBitsLossless2, Lossless(5, 3, 2, 0, argb)}})));

  const Bytes jpeg = JpegOf(8);
  const auto [tables, image] = SplitJpeg(jpeg);
  // The tables tag has to come first: the image in DefineBits has lost its quantisation and
  // Huffman tables and cannot be decoded without them.
  movies.emplace_back(
      "jpeg-tables",
      Movie(Drawn({{SwfTag::JPEGTables, tables}, {SwfTag::DefineBits, Body().U16(1).Raw(image).Take()}})));
  // The opposite case: the tables tag is empty and DefineBits holds a whole JPEG with its own
  // tables.
  movies.emplace_back("jpeg-no-tables",
                      Movie(Drawn({{SwfTag::JPEGTables, {}}, {SwfTag::DefineBits, Body().U16(1).Raw(jpeg).Take()}})));
  movies.emplace_back("jpeg2", Movie(Drawn({{SwfTag::DefineBitsJPEG2, Body().U16(1).Raw(jpeg).Take()}})));
  // An end marker and a second start marker stand before the real JPEG, so a decoder that stopped
  // at the first end marker would find no picture.
  movies.emplace_back(
      "jpeg2-stray-markers",
      Movie(Drawn({{SwfTag::DefineBitsJPEG2, Body().U16(1).Raw({0xFF, 0xD9, 0xFF, 0xD8}).Raw(jpeg).Take()}})));
  movies.emplace_back("jpeg2-png", Movie(Drawn({{SwfTag::DefineBitsJPEG2, Body().U16(1).Raw(Png()).Take()}})));
  movies.emplace_back("jpeg2-gif", Movie(Drawn({{SwfTag::DefineBitsJPEG2, Body().U16(1).Raw(Gif()).Take()}})));
  // One alpha byte for each pixel of the 8 x 8 JPEG: 8 * 8 = 64. A change to the size given to
  // JpegOf has to be made here too.
  const Bytes alpha = Deflate(Bytes(64, 0x80));
  // The 32-bit field is the length of the JPEG and so tells where the deflated alpha begins.
  movies.emplace_back(
      "jpeg3",
      Movie(Drawn({{SwfTag::DefineBitsJPEG3,
                    Body().U16(1).U32(static_cast<std::uint32_t>(jpeg.size())).Raw(jpeg).Raw(alpha).Take()}})));
  // No alpha data follows, as a PNG carries its own. Png() is called once for the length and once
  // for the bytes, which works because it gives the same bytes each time.
  movies.emplace_back("jpeg3-png",
                      Movie(Drawn({{SwfTag::DefineBitsJPEG3,
                                    Body().U16(1).U32(static_cast<std::uint32_t>(Png().size())).Raw(Png()).Take()}})));
  // DefineBitsJPEG4 has one more 16-bit field between the length and the picture; the length does
  // not count it.
  movies.emplace_back(
      "jpeg4",
      Movie(Drawn(
          {{SwfTag::DefineBitsJPEG4,
            Body().U16(1).U32(static_cast<std::uint32_t>(jpeg.size())).U16(0x0100).Raw(jpeg).Raw(alpha).Take()}})));
  return movies;
}

// Every shape version with a solid fill, a gradient, a line and a curve.
std::vector<std::pair<std::string, Bytes>> Shapes() {
  std::vector<std::pair<std::string, Bytes>> movies;
  const std::pair<int, SwfTag> versions[] = {
      {1, SwfTag::DefineShape}, {2, SwfTag::DefineShape2}, {3, SwfTag::DefineShape3}, {4, SwfTag::DefineShape4}};
  for (const auto& [version, code] : versions) {
    // The writer's version has to agree with the tag, since the layout of the styles depends on
    // it. Version 4 also takes its own gradient type and line style in the lines below, which the
    // older tags cannot hold.
    ShapeWriter shape(version);
    const int solid = shape.SolidFill(kRed);
    // A gradient is defined over a square 32768 twips wide, so a scale of 0.02 brings it to about
    // 655 twips, near the size of the shapes drawn.
    const int gradient = shape.GradientFill(version == 4 ? 0x13 : 0x12, SwfMatrix::Scale(0.02, 0.02),
                                            {{0, kGreen}, {255, kBlue}}, version == 4 ? 1 : 0, false, 0.5);
    const int line = version == 4 ? shape.Line2(40, kBlue, 2, 2, 2) : shape.Line(40, kBlue);
    shape.Styles(0, solid, line);
    shape.Rectangle(0, 0, 300, 300);
    // The index 0 means no style. The rectangle had its fill on one side of the edge; this path
    // uses the other side, so both fill fields are exercised. The last LineTo returns to (400, 0)
    // and closes the path.
    shape.Styles(gradient, 0, 0);
    shape.MoveTo(400, 0);
    shape.CurveTo(700, 0, 700, 300);
    shape.LineTo(400, 0);
    MovieWriter movie(800, 600, 12);
    movie.Shape(1, shape, code);
    movie.Place(PlaceSpec(1).Character(1));
    movie.ShowFrame();
    movies.emplace_back("shape" + std::to_string(version), movie.Build('F'));
  }
  return movies;
}

std::vector<std::pair<std::string, Bytes>> Morphs() {
  // Only the start outline selects a fill; the end outline supplies edges alone, because a morph
  // takes its styles from the start.
  ShapeWriter start;
  start.Styles(-1, 1, -1);
  start.Rectangle(0, 0, 400, 400);
  ShapeWriter end;
  // A curve meets a straight edge of the rectangle here, so the two kinds have to be blended. The
  // outline is closed again at (200, 0), and the last two lines have no length.
  end.MoveTo(200, 0);
  end.CurveTo(600, 200, 200, 400);
  end.LineTo(0, 200);
  end.LineTo(200, 0);
  end.LineTo(200, 0);
  end.LineTo(200, 0);
  const Bytes morph = test::MorphShapeBody(1, kRed, kGreen, start, end);
  // DefineMorphShape2: edge bounds and a flags byte after the two bounds.
  Bytes morph2(morph.begin(), morph.begin() + 4);
  // The offset 4 is the two-byte id plus two bounds of one byte each, as an empty rectangle takes
  // only one byte. The three bytes are the two edge bounds and the flags. Other bounds from
  // MorphShapeBody would move this place.
  morph2.insert(morph2.end(), {0, 0, 0});
  morph2.insert(morph2.end(), morph.begin() + 4, morph.end());
  std::vector<std::pair<std::string, Bytes>> movies;
  for (const auto& [name, code, body] : {std::tuple{"morph", SwfTag::DefineMorphShape, morph},
                                         std::tuple{"morph2", SwfTag::DefineMorphShape2, morph2}}) {
    MovieWriter movie(800, 600, 12);
    movie.Tag(code, body);
    // The first frame shows the start shape. The second moves the same object to ratio 40000 of
    // 65535, about 61 percent of the way, so that an in-between outline has to be computed.
    movie.Place(PlaceSpec(1).Character(1).Ratio(0));
    movie.ShowFrame();
    movie.Place(PlaceSpec(1).Move().Ratio(40000));
    movie.ShowFrame();
    movies.emplace_back(name, movie.Build('F'));
  }
  return movies;
}

// A closed outline in the 1024-unit square of a font. Its y values are negative or zero because y
// grows downwards and the baseline is at 0.
ShapeWriter Glyph() {
  ShapeWriter glyph(1);
  glyph.Styles(-1, 1, -1);
  glyph.MoveTo(0, -1024);
  glyph.LineTo(1024, -1024);
  glyph.CurveTo(1024, 0, 0, 0);
  glyph.LineTo(0, -1024);
  return glyph;
}

// DefineText (RGB) or DefineText2 (RGBA) of one run of two glyphs.
Bytes Text(SwfTag code) {
  // The text is character 3 and uses font 1. The widths of 8 and 16 bits give each glyph entry
  // exactly three bytes, an index and an advance, so it can be written with whole bytes. The final
  // 0 ends the list of runs.
  Body body;
  body.U16(3).U8(0).Raw(test::MatrixBytes(SwfMatrix())).U8(8).U8(16).U8(0x8F).U16(1);
  body.U8(0).U8(0).U8(0);
  // DefineText2 has a fourth colour byte, the alpha; without it the fields after it would be read
  // one byte early.
  if (code == SwfTag::DefineText2) body.U8(255);
  body.U16(20).U16(400).U16(300).U8(2).U8(0).U16(500).U8(1).U16(500);
  return body.U8(0).Take();
}

std::vector<std::pair<std::string, Bytes>> FontsAndTexts() {
  const ShapeWriter glyph = Glyph();
  const Bytes record = glyph.ShapeRecord(1, 0);
  // DefineFont: the offset table, then the glyphs.
  Body font;
  // Offsets count from the start of the table, which is itself 2 * 2 = 4 bytes long. With a record
  // of 20 bytes the glyphs start at 4 and 24.
  font.U16(1).U16(4).U16(static_cast<std::uint16_t>(4 + record.size())).Raw(record).Raw(record);
  const Bytes font2 = test::FontBody(1, {glyph, glyph});
  // The same layout with the layout flag: ascent, descent, leading, advances,
  // bounds, kerning.
  Bytes font2Layout = font2;
  // The flags byte follows the two-byte id. The layout data is the last part of the record, so it
  // can simply be appended once the flag announces it.
  font2Layout[2] |= 0x80;
  font2Layout.insert(font2Layout.end(), {0x00, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04,
                                         0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 'A',  'B',  0x10, 0x00});
  Bytes font3 = font2;
  font3[2] |= 0x04;  // wide codes
  // The name is preceded by its length and has no zero at the end, hence Raw and not Str. The
  // number of codes is not written: it follows from the font's two glyphs. The second form adds a
  // language byte and uses codes of two bytes.
  const Bytes fontInfo = Body().U16(1).U8(4).Raw({'S', 'a', 'n', 's'}).U8(0x04).Raw({'A', 'B'}).Take();
  const Bytes fontInfo2 = Body().U16(1).U8(4).Raw({'S', 'a', 'n', 's'}).U8(0x05).U8(1).U16('A').U16('B').Take();
  // DefineEditText with every optional part.
  Body edit;
  // The optional parts have a fixed order and no markers of their own; only the flags tell which
  // are there. Dropping a part without clearing its flag would make the reader take the next field
  // for it.
  edit.U16(4).Raw({0x50, 0x00, 0x10, 0x00, 0x0C, 0x80}).U16(0xBFBD).U16(1).U16(240).Raw({0, 0, 0, 255}).U16(30);
  edit.U8(1).U16(0).U16(0).U16(20).U16(0).Str("field").Str("AB");
  std::vector<std::pair<std::string, Bytes>> movies;
  // The id serves as depth and as character, so texts 3 and 4 never share a depth.
  const auto placeText = [](std::uint16_t id) {
    return std::pair<SwfTag, Bytes>{SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(id).Character(id))};
  };
  movies.emplace_back("font-text", Movie({{SwfTag::DefineFont, font.Take()},
                                          {SwfTag::DefineFontInfo, fontInfo},
                                          {SwfTag::DefineText, Text(SwfTag::DefineText)},
                                          placeText(3)}));
  movies.emplace_back("font2-text2", Movie({{SwfTag::DefineFont2, font2Layout},
                                            {SwfTag::DefineFontInfo2, fontInfo2},
                                            {SwfTag::DefineText2, Text(SwfTag::DefineText2)},
                                            placeText(3)}));
  movies.emplace_back("font3-edittext",
                      Movie({{SwfTag::DefineFont3, font3},
                             {SwfTag::DefineFontAlignZones,
                              Body().U16(1).U8(0).U8(2).U16(0).U16(0).U8(3).U8(2).U16(0).U16(0).U8(3).Take()},
                             {SwfTag::DefineFontName, Body().U16(1).Str("Sans").Str("(c)").Take()},
                             {SwfTag::CSMTextSettings, Body().U16(3).U8(0x48).U32(0).U32(0).U8(0).Take()},
                             {SwfTag::DefineEditText, edit.Take()},
                             {SwfTag::DefineText2, Text(SwfTag::DefineText2)},
                             placeText(3),
                             placeText(4)}));
  return movies;
}

// The colour transform belongs only to records of DefineButton2. DefineButton has no place for it,
// and its bytes would be read as the next record.
Bytes ButtonRecord(std::uint8_t states, std::uint16_t character, bool withCxform) {
  Body record;
  record.U8(states).U16(character).U16(1).Raw(test::MatrixBytes(SwfMatrix::Translation(20, 20)));
  if (withCxform) record.Raw(test::CxformBytes(ColorTransform()));
  return record.Take();
}

std::vector<std::pair<std::string, Bytes>> Buttons() {
  const Bytes shape = test::RectangleShape(1, 0, 0, 300, 300, kRed);
  Body button;
  button.U16(2).Raw(ButtonRecord(0x0F, 1, false)).U8(0).Raw(test::ActionWriter().Play().Stop().Code());
  Body button2;
  button2.U16(3).U8(1).U16(0);
  // Filters and blend mode come after the colour transform, so they can be appended to a finished
  // record.
  Bytes filtered = ButtonRecord(0x31, 1, true);  // filters and a blend mode
  filtered.insert(filtered.end(), {1, 0, 0, 4, 0, 0, 0, 4, 0, 0x10, 3});
  const Bytes plain = ButtonRecord(0x0E, 1, true);
  Bytes records = filtered;
  records.insert(records.end(), plain.begin(), plain.end());
  records.push_back(0);
  // The offset counts from its own field, which is 2 bytes long. With 40 bytes of records it is
  // 42; the field is at byte 3, so the actions start at 45, right after the 5 bytes of header and
  // the 40 of records.
  const auto actionOffset = static_cast<std::uint16_t>(records.size() + 2);
  Bytes patched = button2.Take();
  // Low byte first, over the zero left as a placeholder when the size of the records was not yet
  // known.
  patched[3] = static_cast<std::uint8_t>(actionOffset);
  patched[4] = static_cast<std::uint8_t>(actionOffset >> 8);
  patched.insert(patched.end(), records.begin(), records.end());
  patched.insert(patched.end(), {0x07, 0x00, 0x08, 0x00, 0x06, 0x00});  // over-up: Play; next: none
  patched.insert(patched.end(), {0x00, 0x00, 0x00, 0x01, 0x07, 0x00});  // key press: Stop
  const Bytes cxform = Body().U16(2).Raw(test::CxformBytes(ColorTransform())).Take();
  const Bytes sound = Body().U16(2).U16(9).U8(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).Take();
  return {{"button", Movie({{SwfTag::DefineShape, shape},
                            {SwfTag::DefineButton, button.Take()},
                            {SwfTag::DefineButtonCxform, cxform},
                            {SwfTag::DefineSound, Body().U16(9).U8(0x0E).U32(4).Raw({0, 0, 0, 0, 0, 0, 0, 0}).Take()},
                            {SwfTag::DefineButtonSound, sound},
                            {SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Character(2))}})},
          {"button2", Movie({{SwfTag::DefineShape, shape},
                             {SwfTag::DefineButton2, patched},
                             {SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Character(3))}})}};
}

// An MPEG-1 layer III frame: 32 kbit/s, 32 kHz, mono, 144 bytes.
Bytes Mp3Frame() {
  // The length follows from the header: 144 * 32000 bit/s / 32000 Hz = 144 bytes. All after the
  // four header bytes is zero.
  Bytes frame{0xFF, 0xFB, 0x18, 0xC0};
  frame.resize(144, 0);
  return frame;
}

// One movie of defined sounds that are started, one of streamed sound. The ramp of 64 bytes is
// reused as the payload of several formats.
std::vector<std::pair<std::string, Bytes>> Sounds() {
  Bytes pcm;
  for (int i = 0; i < 64; ++i) pcm.push_back(static_cast<std::uint8_t>(i * 4));
  const Bytes mp3 = Mp3Frame();
  // SOUNDINFO with in and out points, loops and an envelope.
  const Bytes info =
      Body().U8(0x0F).U32(10).U32(40).U16(2).U8(2).U32(0).U16(0).U16(32768).U32(40).U16(32768).U16(0).Take();
  const auto define = [](std::uint16_t id, std::uint8_t flags, std::uint32_t samples, const Bytes& data) {
    return Body().U16(id).U8(flags).U32(samples).Raw(data).Take();
  };
  Bytes mp3Data = Body().U16(0).Raw(mp3).Take();
  Bytes adpcm{0x40, 0, 0, 0};
  adpcm.resize(40, 0x11);
  // The sample counts fit the raw data: 64 samples of one byte for the first, and 16 samples * 2
  // channels * 2 bytes = 64 for the second. The Nellymoser sound gets the same ramp, which was not
  // encoded for that format. StartSound2 names a class where StartSound gives an id.
  Tags tags{{SwfTag::DefineSound, define(1, 0x02, 64, pcm)},       // raw, 5.5 kHz, 8-bit, mono
            {SwfTag::DefineSound, define(2, 0x3F, 16, pcm)},       // little-endian PCM, 44 kHz,
                                                                   // 16-bit, stereo
            {SwfTag::DefineSound, define(3, 0x2E, 576, mp3Data)},  // MP3
            {SwfTag::DefineSound, define(4, 0x16, 64, adpcm)},     // ADPCM
            {SwfTag::DefineSound, define(5, 0x62, 64, pcm)},       // Nellymoser
            {SwfTag::StartSound, Body().U16(1).U8(0).Take()},
            {SwfTag::StartSound, Body().U16(3).Raw(info).Take()},
            {SwfTag::StartSound2, Body().Str("Sound").U8(0x20).Take()}};
  // Each head is followed by a block in the format it announces, so the format changes within the
  // stream. An MP3 block begins with its own sample count and seek value before the frame.
  Tags stream{{SwfTag::SoundStreamHead, Body().U8(0x0A).U8(0x02).U16(16).Take()},
              {SwfTag::SoundStreamBlock, pcm},
              {SwfTag::SoundStreamHead2, Body().U8(0x0A).U8(0x2E).U16(576).U16(0).Take()},
              {SwfTag::SoundStreamBlock, Body().U16(576).U16(0).Raw(mp3).Take()}};
  return {{"sounds", Movie(tags)}, {"sound-stream", Movie(stream)}};
}

std::vector<std::pair<std::string, Bytes>> Videos() {
  std::vector<std::pair<std::string, Bytes>> movies;
  // All codecs get the same eight bytes, which ScriptVideo() also uses as a Sorenson H.263 frame
  // (codec 2). The other decoders thus meet data of a foreign format. The stream announces two
  // frames but only frame 0 is there.
  for (const std::uint8_t codec : {2, 3, 4, 5, 6, 7}) {
    Tags tags{
        {SwfTag::DefineVideoStream, Body().U16(1).U16(2).U16(16).U16(16).U8(0x03).U8(codec).Take()},
        {SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Character(1).Ratio(0))},
        {SwfTag::DefineVideoFrame, Body().U16(1).U16(0).Raw({0x00, 0x00, 0x84, 0x00, 0x08, 0x00, 0x40, 0x10}).Take()}};
    movies.emplace_back("video-codec" + std::to_string(codec), Movie(tags));
  }
  return movies;
}

// Every action once, each with a payload of the right shape, ending with End.
Bytes EveryActionBytes() {
  // Codes below 0x80 are a single byte. They come before the Push action, so they are not given
  // operands of their own.
  Body a;
  for (int code : {0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14,
                   0x15, 0x17, 0x18, 0x1C, 0x1D, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B,
                   0x2C, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41,
                   0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52,
                   0x53, 0x54, 0x55, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69}) {
    a.U8(static_cast<std::uint8_t>(code));
  }
  // Codes from 0x80 up carry a 16-bit length, taken here from the payload: 0x81 with U16(3)
  // becomes 81 02 00 03 00.
  const auto withPayload = [&a](std::uint8_t code, const Bytes& payload) {
    a.U8(code).U16(static_cast<std::uint16_t>(payload.size())).Raw(payload);
  };
  withPayload(0x81, Body().U16(3).Take());
  withPayload(0x83, Body().Str("http://example.com/").Str("_self").Take());
  withPayload(0x87, {1});
  withPayload(0x88, Body().U16(3).Str("a").Str("").Str("long name").Take());
  withPayload(0x89, {1});
  withPayload(0x8A, Body().U16(2).U8(1).Take());
  withPayload(0x8B, Body().Str("/clip").Take());
  withPayload(0x8C, Body().Str("intro").Take());
  withPayload(0x8D, {1});
  // The last field, 2, is the length of the function's body, which follows the action and is not
  // counted in its payload. The field and the bytes after it have to change together, here and for
  // the other actions that own a block of code.
  withPayload(0x8E, Body().Str("f").U16(2).U8(4).U16(0xFF01).U8(1).Str("x").U8(0).Str("y").U16(2).Take());
  a.Raw({0x17, 0x3E});  // the function's body
  // The three sizes of 1 are the try, catch and finally blocks, one byte each, written next. The
  // second try has sizes 0, 1 and 0, so one byte follows, and it names its catch variable where
  // this one gives a register.
  withPayload(0x8F, Body().U8(0x07).U16(1).U16(1).U16(1).U8(2).Take());
  a.Raw({0x17, 0x17, 0x17});
  withPayload(0x8F, Body().U8(0x00).U16(0).U16(1).U16(0).Str("e").Take());
  a.U8(0x17);
  withPayload(0x94, Body().U16(1).Take());
  a.U8(0x17);
  // The value 1.0. A pushed double has its high 32-bit word first, each word low byte first, so
  // these are not the eight bytes of a plain little-endian double.
  Bytes double_{0, 0, 0xF0, 0x3F, 0, 0, 0, 0};
  // A single Push with several values, each led by a type byte. Type 1 is a float, and 0x3FC00000
  // is 1.5; type 7 is a 32-bit integer, and 0xFFFEEE90 is -70000.
  withPayload(0x96, Body()
                        .U8(0)
                        .Str("text")
                        .U8(1)
                        .U32(0x3FC00000)
                        .U8(2)
                        .U8(3)
                        .U8(4)
                        .U8(2)
                        .U8(5)
                        .U8(1)
                        .U8(6)
                        .Raw(double_)
                        .U8(7)
                        .U32(0xFFFEEE90)
                        .U8(8)
                        .U8(200)
                        .U16(60000)
                        .Take());
  // A jump of 0 bytes leads to the next action. The conditional one (0x9D) below also has offset
  // 0, so both of its outcomes go on at the same place.
  withPayload(0x99, Body().U16(0).Take());
  withPayload(0x9A, {0xC2});
  withPayload(0x9B, Body().Str("g").U16(1).Str("p").U16(1).Take());
  a.U8(0x3E);
  withPayload(0x9D, Body().U16(0).Take());
  withPayload(0x9E, {});
  withPayload(0x9F, Body().U8(3).U16(2).Take());
  withPayload(0x9F, {0});
  return a.U8(0).Take();
}

std::vector<std::pair<std::string, Bytes>> Actions() {
  const Bytes actions = EveryActionBytes();
  // Clip actions of PlaceObject2 for version 6 and later: flags of 32 bits, a
  // key press code.
  Body place;
  // The last field gathers the events of all handlers: 0x00020001 is 0x00020000 | 0x00000001, the
  // two that follow.
  place.U8(0x82).U16(1).U16(1).U16(0).U32(0x00020001);
  place.U32(0x00000001).U32(static_cast<std::uint32_t>(actions.size())).Raw(actions);
  // The key code is a byte of the handler's data, so the size is one more than the actions alone.
  place.U32(0x00020000).U32(static_cast<std::uint32_t>(actions.size() + 1)).U8(13).Raw(actions);
  place.U32(0);
  Tags tags{{SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 100, 100, kGreen)},
            {SwfTag::DoAction, actions},
            {SwfTag::DoInitAction, Body().U16(1).Raw(actions).Take()},
            {SwfTag::PlaceObject2, place.Take()}};
  // Two ShowFrame tags, matching the frame count of 2 given to SpriteBody. The second frame's
  // action, 0x07, stops the sprite there.
  Tags sprite{{SwfTag::DoAction, actions},
              {SwfTag::ShowFrame, {}},
              {SwfTag::FrameLabel, Body().Str("two").Take()},
              {SwfTag::DoAction, Body().U8(0x07).U8(0).Take()},
              {SwfTag::ShowFrame, {}}};
  tags.emplace_back(SwfTag::DefineSprite, MovieWriter::SpriteBody(5, 2, sprite));
  tags.emplace_back(SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(2).Character(5)));
  // The version 5 movie has the plain action tag only, since the clip actions above are laid out
  // for version 6 and later.
  return {{"actions", Movie(tags)}, {"actions-v5", Movie({{SwfTag::DoAction, actions}}, 5)}};
}

// Scripts that make pictures: BitmapData and its methods, attachBitmap, beginBitmapFill, draw,
// filters given to a clip and to a bitmap, and a timeout.
std::vector<std::pair<std::string, Bytes>> ScriptPictures() {
  using test::ActionWriter;
  using test::PushItem;
  ActionWriter w;
  // name = new flash.<package>.<type>(args)
  auto make = [&w](const char* name, const char* package, const char* type, std::vector<PushItem> args) {
    // The name goes deepest because SetVariable takes it last, under the new object. Arguments are
    // pushed in reverse so that the first is on top, then their count: for Point(10, 10) the stack
    // gets "p", 10, 10, 2, then flash.geom and "Point".
    w.Push({std::string(name)});
    std::reverse(args.begin(), args.end());
    args.push_back(static_cast<double>(args.size()));
    w.Push(args).Push({std::string("flash")}).GetVariable().Push({std::string(package)}).GetMember();
    w.Push({std::string(type)}).NewMethod().SetVariable();
  };
  // object.method(args), where strings starting with '$' are variables
  auto call = [&w](const char* object, const char* method, std::vector<PushItem> args) {
    // Arguments are pushed one by one, last first, because a variable has to be fetched in
    // between: "$r" pushes "r" and reads it, while ">=" is pushed as it is.
    for (auto arg = args.rbegin(); arg != args.rend(); ++arg) {
      const auto* text = std::get_if<std::string>(&*arg);
      if (text != nullptr && !text->empty() && (*text)[0] == '$') {
        w.Push({text->substr(1)}).GetVariable();
      } else {
        w.Push({*arg});
      }
    }
    w.Push({static_cast<double>(args.size()), std::string(object)})
        .GetVariable()
        .Push({std::string(method)})
        .CallMethod();
    // Drops the method's result, which would otherwise pile up on the stack with every call.
    w.Pop();
  };
  // These variables are the operands of the calls below and have to exist first. Colours are
  // written as double because a pushed number is one here.
  make("b", "display", "BitmapData", {64.0, 48.0, true, double(0x80FF8040)});
  make("r", "geom", "Rectangle", {4.0, 4.0, 30.0, 20.0});
  make("p", "geom", "Point", {10.0, 10.0});
  make("m", "geom", "Matrix", {1.0, 0.5, -0.5, 1.0, 20.0, 10.0});
  make("t", "geom", "ColorTransform", {0.5, 1.0, 1.0, 1.0, 40.0, 0.0, 0.0, 0.0});
  make("g", "filters", "GlowFilter", {double(0x00FF00), 0.8, 8.0, 8.0, 2.0, 2.0});
  make("s", "filters", "DropShadowFilter", {4.0, 45.0, 0.0, 0.5, 4.0, 4.0, 1.0, 1.0, true});
  make("x", "filters", "ConvolutionFilter", {3.0, 3.0});
  call("b", "fillRect", {"$r", double(0xFF0000FF)});
  call("b", "setPixel32", {1.0, 1.0, double(0x7F00FF00)});
  // b is source and target at once, and the areas overlap: columns 4 to 33 and rows 4 to 23 go to
  // columns 10 to 39 and rows 10 to 29. Several calls below repeat this pattern.
  call("b", "copyPixels", {"$b", "$r", "$p", PushItem(test::Null{}), PushItem(test::Null{}), true});
  call("b", "colorTransform", {"$r", "$t"});
  call("b", "floodFill", {0.0, 0.0, double(0xFFFFFF00)});
  call("b", "scroll", {3.0, -2.0});
  call("b", "applyFilter", {"$b", "$r", "$p", "$g"});
  call("b", "merge", {"$b", "$r", "$p", 64.0, 128.0, 192.0, 256.0});
  call("b", "copyChannel", {"$b", "$r", "$p", 1.0, 8.0});
  call("b", "threshold",
       {"$b", "$r", "$p", std::string(">="), double(0x80000000), double(0xFF00FF00), double(0xFF000000), true});
  // The last argument is a Rectangle where a table of colours is expected, and the one before it
  // is null.
  call("b", "paletteMap", {"$b", "$r", "$p", PushItem(test::Null{}), "$r"});
  call("_root", "createEmptyMovieClip", {std::string("c"), 1.0});
  call("c", "attachBitmap", {"$b", 1.0, std::string("auto"), true});
  make("n", "display", "BitmapData", {24.0, 16.0, true, 0.0});
  call("n", "noise", {7.0, 16.0, 240.0, 15.0, false});
  // a = [p, p]: the octaves' offsets
  w.Push({std::string("a"), std::string("p")})
      .GetVariable()
      .Push({std::string("p")})
      .GetVariable()
      .Push({2.0})
      .InitArray()
      .SetVariable();
  // Three octaves are asked for, but a holds only two offsets.
  call("n", "perlinNoise", {12.0, 6.0, 3.0, 42.0, true, true, 15.0, false, "$a"});
  call("c", "attachBitmap", {"$n", 2.0});
  call("n", "pixelDissolve", {"$b", "$r", "$p", 5.0, 40.0, double(0x80FF0000)});
  // n is its own source here, and 400 is more than the 24 * 16 = 384 pixels it has.
  call("n", "pixelDissolve", {"$n", "$r", "$p", 9.0, 400.0, double(0x8000FF00)});
  call("_root", "createEmptyMovieClip", {std::string("d"), 2.0});
  call("d", "beginBitmapFill", {"$b", "$m", false, true});
  call("d", "moveTo", {0.0, 0.0});
  call("d", "lineTo", {80.0, 0.0});
  call("d", "lineTo", {40.0, 60.0});
  call("d", "endFill", {});
  // d is filled with b, so the bitmap is drawn into itself by way of the clip.
  call("b", "draw", {"$d", "$m", "$t", PushItem(test::Null{}), "$r", true});
  w.Push({std::string("d")}).GetVariable().Push({std::string("filters")});
  w.Push({std::string("s")}).GetVariable().Push({std::string("g")}).GetVariable().Push({2.0}).InitArray().SetMember();
  w.Push({std::string("c")}).GetVariable().Push({std::string("_xscale"), -100.0}).SetMember();
  w.Push({std::string("b")}).GetVariable().Push({std::string("dispose")}).GetMember();
  // Amounts to setTimeout(d.stop, 10): the delay is pushed first so that the function lies on top
  // as the first argument.
  w.Push({10.0, std::string("d")}).GetVariable().Push({std::string("stop")}).GetMember();
  w.Push({2.0, std::string("setTimeout")}).CallFunction().Pop();
  call("x", "clone", {});
  return {{"script-pictures", Movie({{SwfTag::DoAction, w.Code()}}, 8)}};
}

// A script that plays a video file in a named video object: NetConnection, NetStream, attachVideo.
std::vector<std::pair<std::string, Bytes>> ScriptVideo() {
  using test::ActionWriter;
  ActionWriter w;
  w.Push({std::string("nc"), 0.0, std::string("NetConnection")}).NewObject().SetVariable();
  w.Push({test::Null{}, 1.0, std::string("nc")}).GetVariable().Push({std::string("connect")}).CallMethod().Pop();
  w.Push({std::string("ns"), std::string("nc")})
      .GetVariable()
      .Push({1.0, std::string("NetStream")})
      .NewObject()
      .SetVariable();
  w.Push({std::string("ns")}).GetVariable().Push({1.0, std::string("v")}).GetVariable();
  w.Push({std::string("attachVideo")}).CallMethod().Pop();
  const std::vector<std::pair<const char*, std::vector<test::PushItem>>> calls = {
      {"play", {std::string("clip.flv")}}, {"seek", {1.5}}, {"pause", {}}, {"pause", {false}}, {"close", {}}};
  for (const auto& [method, args] : calls) {
    // An empty list is skipped and only the count 0 is pushed. No list has more than one argument,
    // so unlike in ScriptPictures() no reversal is needed.
    if (!args.empty()) w.Push(args);
    w.Push({static_cast<double>(args.size()), std::string("ns")}).GetVariable();
    w.Push({std::string(method)}).CallMethod().Pop();
  }
  w.Push({std::string("ns")}).GetVariable().Push({std::string("time")}).GetMember().Trace();
  Body place;
  // The instance name "v" is how the script finds the video object for attachVideo. The stream
  // defined below has no frames of its own; its pictures would come from the attached NetStream.
  place.U8(0x22).U16(1).U16(1).Str("v");  // a name and a character
  const Tags tags{{SwfTag::DefineVideoStream, Body().U16(1).U16(0).U16(32).U16(24).U8(0).U8(2).Take()},
                  {SwfTag::PlaceObject2, place.Take()},
                  {SwfTag::DoAction, w.Code()}};
  // The file it would play: an FLV with its onMetaData values and one Sorenson H.263 frame. FLV
  // and its AMF0 values are big-endian.
  const auto big = [](std::uint32_t value, int bytes) {
    // Highest byte first, cut to the given number of bytes: big(9, 4) gives 0, 0, 0, 9.
    Bytes out;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
  };
  const auto name = [&big](const std::string& text) {
    Bytes out = big(static_cast<std::uint32_t>(text.size()), 2);
    for (const char c : text) out.push_back(static_cast<std::uint8_t>(c));
    return out;
  };
  Body metadata;
  // Each value has a type byte before it: 2 is a string, 8 an array with named entries, here two,
  // 0 a number, 10 a plain array and 1 a boolean. Names in the array have a length but no type
  // byte.
  metadata.U8(2).Raw(name("onMetaData")).U8(8).Raw(big(2, 4));
  metadata.Raw(name("width")).U8(0).Raw({0x40, 0x40, 0, 0, 0, 0, 0, 0});  // 32
  metadata.Raw(name("tags")).U8(10).Raw(big(2, 4)).U8(1).U8(1).U8(2).Raw(name("a"));
  metadata.Raw(name("")).U8(9);
  const Bytes frame = Body().U8(0x12).Raw({0x00, 0x00, 0x84, 0x00, 0x08, 0x00, 0x40, 0x10}).Take();
  Body flv;
  // The header size 9 covers the five bytes before it and its own four. The next four bytes are
  // the size of the previous tag, 0 because there is none.
  flv.Raw(Bytes{'F', 'L', 'V', 1, 1}).Raw(big(9, 4)).Raw(big(0, 4));
  for (const auto& [type, body] : {std::pair<std::uint8_t, Bytes>{18, metadata.Take()}, {9, frame}}) {
    flv.U8(type).Raw(big(static_cast<std::uint32_t>(body.size()), 3)).Raw(big(0, 4)).Raw(big(0, 3)).Raw(body);
    // The size of the tag just written, with its header of 1 + 3 + 4 + 3 = 11 bytes. The video
    // frame has 9 bytes, so 20 is written.
    flv.Raw(big(static_cast<std::uint32_t>(body.size() + 11), 4));
  }
  // The second entry is the FLV file itself, not wrapped in a movie, so users of the list cannot
  // assume that each entry is a SWF.
  return {{"script-video", Movie(tags, 8)}, {"flv-file", flv.Take()}};
}

std::vector<std::pair<std::string, Bytes>> Control() {
  // Shape 1 comes before the tags that refer to it. It is placed at depths 1 and 2, and the two
  // remove tags take away depth 2 and then depth 1, so nothing placed here is left when the frame
  // is shown. RemoveObject names character and depth, RemoveObject2 the depth alone.
  const Tags tags{
      {SwfTag::FileAttributes, Body().U32(0x19).Take()},
      {SwfTag::Metadata, Body().Str("<rdf/>").Take()},
      {SwfTag::ScriptLimits, Body().U16(256).U16(15).Take()},
      {SwfTag::Protect, {}},
      {SwfTag::EnableDebugger, Body().Str("pw").Take()},
      {SwfTag::EnableDebugger2, Body().U16(0).Str("pw").Take()},
      {SwfTag::SetBackgroundColor, {0x10, 0x20, 0x30}},
      {SwfTag::DefineSceneAndFrameLabelData, Body().U8(1).U8(0).Str("Scene 1").U8(1).U8(0).Str("start").Take()},
      {SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 200, 200, kBlue)},
      {SwfTag::DefineScalingGrid, Body().U16(1).Raw({0x50, 0x00, 0x10, 0x00, 0x0C, 0x80}).Take()},
      {SwfTag::ExportAssets, Body().U16(1).U16(1).Str("box").Take()},
      {SwfTag::ImportAssets, Body().Str("lib.swf").U16(1).U16(7).Str("other").Take()},
      {SwfTag::SymbolClass, Body().U16(1).U16(1).Str("Box").Take()},
      {SwfTag::DoABC2, Body().U32(1).Str("abc").Raw({0x10, 0x00, 0x2E, 0x00}).Take()},
      {SwfTag::DefineBinaryData, Body().U16(8).U32(0).Raw({1, 2, 3}).Take()},
      {SwfTag::FrameLabel, Body().Str("first").U8(1).Take()},
      {SwfTag::PlaceObject3, MovieWriter::PlaceBody(PlaceSpec(1)
                                                        .Character(1)
                                                        .Blend(kBlendScreen)
                                                        .Background(kRed)
                                                        .Colour(ColorTransform())
                                                        .At(SwfMatrix::Translation(40, 40))
                                                        .Clip(3))},
      {SwfTag::SetTabIndex, Body().U16(1).U16(2).Take()},
      {SwfTag::PlaceObject, Body().U16(1).U16(2).Raw(test::MatrixBytes(SwfMatrix::Scale(2, 2))).Take()},
      {SwfTag::RemoveObject, Body().U16(1).U16(2).Take()},
      {SwfTag::RemoveObject2, Body().U16(1).Take()}};
  return {{"control", Movie(tags)}};
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> RecordMovies() {
  std::vector<std::pair<std::string, Bytes>> movies;
  // Each part is taken by value because the elements of an initializer list are const: moving from
  // a reference to them would copy. The names differ across all parts, and a new movie should keep
  // that so that entries can be told apart.
  for (auto part : {Bitmaps(), Shapes(), Morphs(), FontsAndTexts(), Buttons(), Sounds(), Videos(), Actions(),
                    ScriptPictures(), ScriptVideo(), Control()}) {
    for (auto& movie : part) movies.push_back(std::move(movie));
  }
  return movies;
}

}  // namespace vela::fuzz
