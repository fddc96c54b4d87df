/*
 * Turns a JSON skin description into FormDesc structures and checks them on the way.
 * ReadDescription parses the file, then passes one Reader down through ReadForm, ReadButton and
 * ReadTypeButtons, so they share a single error slot. These functions return no status: on a bad
 * value the Reader notes the problem, hands back a fallback and reading goes on. ReadDescription
 * must therefore ask failed() at the end, before it gives out a skin that may hold such fallbacks.
 */
#include "description.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <set>

namespace vela::mkskin {
namespace {

// Collects the first problem met while reading; later reads are skipped once one is found.
class Reader {
 public:
  explicit Reader(QString file) : file_(std::move(file)) {}

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  void Fail(const QString& where, const QString& what) {
    // The first message wins, because later ones may just follow from a fallback value the first
    // problem left behind.
    if (error_.empty()) error_ = (file_ + ": " + where + ": " + what).toStdString();
  }

  QString Text(const QJsonObject& object, const char* key, const QString& where, bool required) {
    const QJsonValue value = object.value(key);
    // Only an absent key counts as left out; a JSON null is present, is no string and so fails
    // even for an optional text.
    if (value.isUndefined() && !required) return {};
    if (!value.isString()) Fail(where, QString("\"%1\" must be a text").arg(key));
    return value.toString();
  }

  int Integer(const QJsonObject& object, const char* key, const QString& where, int fallback, bool required) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() && !required) return fallback;
    // JSON has one number type, so whole numbers are found by a round trip through int: 12 passes,
    // while 2.5 becomes 2, differs and is refused.
    if (!value.isDouble() || value.toDouble() != static_cast<int>(value.toDouble())) {
      Fail(where, QString("\"%1\" must be a whole number").arg(key));
      return fallback;
    }
    return value.toInt();
  }

  std::vector<int> Numbers(const QJsonValue& value, std::size_t count, const QString& where, const char* key) {
    const QJsonArray array = value.toArray();
    std::vector<int> numbers;
    if (!value.isArray() || static_cast<std::size_t>(array.size()) != count) {
      Fail(where, QString("\"%1\" must be a list of %2 numbers").arg(key).arg(count));
      // The fallback still has `count` entries, so Rect and Size can index the result without
      // looking at the error first.
      return std::vector<int>(count, 0);
    }
    for (const QJsonValue item : array) numbers.push_back(item.toInt());
    return numbers;
  }

  QRect Rect(const QJsonObject& object, const char* key, const QString& where, bool required = true) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() && !required) return {};
    const auto n = Numbers(value, 4, where, key);
    // The list is left, top, width, height, not two corners: [10, 20, 100, 30] gives a rectangle
    // whose right() is 109.
    return QRect(n[0], n[1], n[2], n[3]);
  }

  QSize Size(const QJsonObject& object, const char* key, const QString& where) {
    const auto n = Numbers(object.value(key), 2, where, key);
    return QSize(n[0], n[1]);
  }

 private:
  QString file_;
  std::string error_;
};

ButtonDesc ReadButton(Reader& reader, const QJsonObject& object, const QString& form) {
  ButtonDesc button;
  button.name = reader.Text(object, "name", form + " button", true).toStdString();
  // From here on messages carry the button's name, which is why the name is read before the other
  // fields.
  const QString where = form + " button " + QString::fromStdString(button.name);
  button.rect = reader.Rect(object, "rect", where);
  button.style = reader.Text(object, "style", where, true);
  button.icon = reader.Text(object, "icon", where, false);
  button.text = reader.Text(object, "text", where, false);
  button.hint = reader.Text(object, "hint", where, false).toStdString();
  const QJsonValue hit = object.value("hit");
  // A missing "hit" means true, so a button is clickable unless the description says false.
  // toBool() gives false for a value that is no boolean, so something like 1 falls through to the
  // check below and is reported there instead of silently making the button decorative.
  if (hit.isUndefined() || hit.toBool()) {
    button.polygons.push_back(HitPolygon(button.rect));
  } else if (!hit.isBool()) {
    reader.Fail(where, "\"hit\" must be true or false");
  }
  if (button.rect.width() <= 0 || button.rect.height() <= 0) reader.Fail(where, "the button has no size");
  return button;
}

TypeButtonsDesc ReadTypeButtons(Reader& reader, const QJsonObject& object, const QString& form) {
  const QString where = form + " output types";
  TypeButtonsDesc types;
  types.first = reader.Rect(object, "first", where);
  types.step = reader.Integer(object, "step", where, 0, true);
  types.room = reader.Rect(object, "room", where);
  types.style = reader.Text(object, "style", where, true);
  types.backgroundStyle = reader.Text(object, "background", where, true);
  if (types.first.width() <= 0 || types.first.height() <= 0) reader.Fail(where, "the buttons have no size");
  // A step equal to the height makes neighbouring buttons touch, which is allowed; one pixel less
  // would make them overlap. With a height of 40, a step of 40 passes and 39 fails.
  if (types.step < types.first.height()) reader.Fail(where, "the step is smaller than a button");
  return types;
}

FormDesc ReadForm(Reader& reader, const QJsonObject& object) {
  FormDesc form;
  form.name = reader.Text(object, "name", "form", true).toStdString();
  const QString where = "form " + QString::fromStdString(form.name);
  form.size = reader.Size(object, "size", where);
  form.bgType = reader.Integer(object, "bgType", where, 0, false);
  // A form of type 0 needs no slices, and its four slice fields stay 0.
  if (form.bgType != 0) {
    const auto slices = reader.Numbers(object.value("slices"), 4, where, "slices");
    form.sliceLeft = slices[0];
    form.sliceRight = slices[1];
    form.sliceTop = slices[2];
    form.sliceBottom = slices[3];
    // The strict comparisons leave at least one pixel before, between and after the lines in both
    // directions. In a form of 400 by 300, [20, 380, 60, 280] passes, but a right line at 400
    // fails because it would leave no right part.
    if (!(0 < form.sliceLeft && form.sliceLeft < form.sliceRight && form.sliceRight < form.size.width() &&
          0 < form.sliceTop && form.sliceTop < form.sliceBottom && form.sliceBottom < form.size.height())) {
      reader.Fail(where, "\"slices\" must lie inside the form, left before right and top before bottom");
    }
  }
  // A missing "content" becomes an empty object here, and the required rectangle below then
  // reports it. The same holds for "art" and its frame.
  const QJsonObject content = object.value("content").toObject();
  form.content = reader.Rect(content, "rect", where + " content");
  form.contentType = reader.Integer(content, "type", where + " content", 0, false);
  form.contentColor = reader.Integer(content, "color", where + " content", 0xFFFFFF, false);
  form.contentDrawType = reader.Integer(content, "drawType", where + " content", 1, false);

  const QJsonObject art = object.value("art").toObject();
  form.frame = reader.Rect(art, "frame", where + " art");
  form.radius = reader.Integer(art, "radius", where + " art", 0, false);
  form.header = reader.Integer(art, "header", where + " art", 0, false);
  form.title = reader.Text(art, "title", where + " art", false);
  form.subtitle = reader.Text(art, "subtitle", where + " art", false);
  form.logo = reader.Rect(art, "logo", where + " art", false);
  // Panels are optional: toArray() gives an empty list when the key is absent, so the loop does
  // nothing. Buttons, images and variables work the same way.
  for (const QJsonValue panel : art.value("panels").toArray()) {
    form.panels.push_back({reader.Rect(panel.toObject(), "rect", where + " panel"),
                           reader.Text(panel.toObject(), "style", where + " panel", true)});
  }

  std::set<std::string> names;
  for (const QJsonValue value : object.value("buttons").toArray()) {
    // An entry with "outputTypes" is no button itself but marks the place in the list where the
    // type buttons go.
    if (const QJsonValue types = value.toObject().value("outputTypes"); !types.isUndefined()) {
      if (form.typeButtons) reader.Fail(where, "the output types are placed twice");
      form.typeButtons = ReadTypeButtons(reader, types.toObject(), where);
      // The position counts the buttons read so far: a marker after two buttons stores 2, which
      // puts the pairs before the button that follows. The marker itself takes no index, because
      // `continue` skips the push below.
      form.typeButtons->position = form.buttons.size();
      continue;
    }
    form.buttons.push_back(ReadButton(reader, value.toObject(), where));
    // insert() reports false in `second` when the name is already in the set, which is how a
    // duplicate shows.
    if (!names.insert(form.buttons.back().name).second) {
      reader.Fail(where,
                  QString("button \"%1\" is listed twice").arg(QString::fromStdString(form.buttons.back().name)));
    }
  }
  for (const QJsonValue value : object.value("images").toArray()) {
    const QJsonObject image = value.toObject();
    ImageDesc desc;
    desc.name = reader.Text(image, "name", where + " image", true).toStdString();
    desc.style = reader.Text(image, "style", where + " image", true);
    desc.size = reader.Size(image, "size", where + " image " + QString::fromStdString(desc.name));
    form.images.push_back(desc);
  }
  // The set is reused for the variables, so it is emptied first; a variable may then bear the same
  // name as a button.
  names.clear();
  for (const QJsonValue value : object.value("variables").toArray()) {
    const QJsonObject variable = value.toObject();
    VariableDesc desc;
    desc.name = reader.Text(variable, "name", where + " variable", true).toStdString();
    const QString at = where + " variable " + QString::fromStdString(desc.name);
    const QJsonValue raw = variable.value("value");
    if (raw.isString()) {
      desc.value = raw.toString().toStdString();
    } else if (raw.isDouble() && raw.toDouble() == static_cast<int>(raw.toDouble())) {
      // Numbers are stored as decimal text, so 12 and "12" in the description give the same value.
      // A fraction, a boolean or a missing value is refused.
      desc.value = std::to_string(raw.toInt());
    } else {
      reader.Fail(at, "\"value\" must be a text or a whole number");
    }
    desc.memo = reader.Text(variable, "memo", at, false).toStdString();
    if (!names.insert(desc.name).second)
      reader.Fail(where, "a variable is listed twice: " + QString::fromStdString(desc.name));
    form.variables.push_back(desc);
  }
  // right() and bottom() name the last pixel inside the rectangle, hence >=. In a form 400 wide, a
  // content window at 10 with width 390 ends at 399 and fits; with width 391 it ends at 400 and
  // fails.
  if (form.content.right() >= form.size.width() || form.content.bottom() >= form.size.height()) {
    reader.Fail(where, "the content window lies outside the form");
  }
  return form;
}

}  // namespace

// adjusted() moves the right and bottom edges out by one, so a button of 30 by 40 yields a polygon
// built from 31 by 41. The `false` leaves the outline open, giving four corners without a repeat
// of the first.
QPolygon HitPolygon(const QRect& rect) { return QPolygon(rect.adjusted(0, 0, 1, 1), false); }

Result<SkinDesc> ReadDescription(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Result<SkinDesc>::Error(path.toStdString() + ": cannot be read");
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
  // A null document is the sign of a parse error; valid JSON of an unexpected shape gets past this
  // and is caught by the checks that follow.
  if (document.isNull()) {
    return Result<SkinDesc>::Error(QString("%1: not valid JSON at offset %2: %3")
                                       .arg(path)
                                       .arg(parseError.offset)
                                       .arg(parseError.errorString())
                                       .toStdString());
  }
  Reader reader(path);
  SkinDesc skin;
  for (const QJsonValue form : document.object().value("forms").toArray()) {
    skin.forms.push_back(ReadForm(reader, form.toObject()));
  }
  // Also catches a "forms" key that is missing or no list, and a top level that is no object,
  // since each of these ends up as an empty list above.
  if (skin.forms.empty()) reader.Fail("skin", "it describes no form");
  if (reader.failed()) return Result<SkinDesc>::Error(reader.error());
  return skin;
}

}  // namespace vela::mkskin
