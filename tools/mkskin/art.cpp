/*
 * Paints the images of a window skin with QPainter: buttons in their states, the window
 * background, progress and list-header pieces, and the application icon. DrawButton and
 * DrawNamedImage choose a painter by the style name and return a null image for a name they do not
 * know. The regular buttons and the tiles take their colours from a Look, which DrawBody paints
 * and whose body rectangle then places the icon and text. DrawBackground paints from back to
 * front, so its order matters. The wizard steps are drawn twice, at rest in the background and
 * active as button images, and both go through the same helpers so that they line up.
 */
#include "art.h"

#include <algorithm>
#include <vector>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "icons.h"

namespace vela::mkskin {
namespace {

// Palette.
const QColor kAccentFrom(0x3B, 0x5B, 0xDB);
// Far end of the gradient that starts at kAccentFrom; the header, the chosen type's highlight and
// the active step number share the pair.
const QColor kAccentTo(0x67, 0x41, 0xD9);
// Same value as kAccentFrom but used for flat areas and icons, so the gradient and the flat accent
// can be changed separately.
const QColor kAccent(0x3B, 0x5B, 0xDB);
const QColor kAccentDark(0x2F, 0x3F, 0xA8);
const QColor kAccentTint(0xED, 0xF2, 0xFF);
const QColor kAccentTintStrong(0xDB, 0xE4, 0xFF);
const QColor kAccentBorder(0x91, 0xA7, 0xFF);
const QColor kFrame(0xF4, 0xF6, 0xFA);
const QColor kText(0x1F, 0x29, 0x37);
const QColor kBorder(0xCF, 0xD7, 0xE3);
const QColor kDisabledFill(0xF1, 0xF3, 0xF7);
const QColor kDisabledBorder(0xE2, 0xE6, 0xEE);
const QColor kDisabledText(0xA3, 0xAD, 0xBE);
const QColor kDanger(0xE0, 0x31, 0x31);

// The values arrive as plain ints and also index the opacity tables in DrawHeaderButton, so their
// order and the range 0 to 3 must stay.
enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

QColor Alpha(QColor color, qreal alpha) {
  color.setAlphaF(alpha);
  return color;
}

QColor White(qreal alpha) { return Alpha(Qt::white, alpha); }

// The size is in pixels, not points, so the text does not grow with the screen resolution. If the
// family is not installed Qt substitutes another, and the measured widths change with it.
QFont Font(int pixels, bool bold = false) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

// QImage leaves its pixels uninitialised, so the fill is needed. The premultiplied format matters
// to BoxBlur: averaging plain colours would let transparent pixels tint the edges.
QImage NewImage(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Render hints belong to a painter, not to the image, so a new painter on the same image needs
// this again.
void Prepare(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Three box blurs in a row approximate a Gaussian; used for the window and card shadows.
void BoxBlur(QImage& image, int radius) {
  if (radius < 1) return;
  const int w = image.width();
  const int h = image.height();
  // Long enough for a row or a column, so one buffer serves both directions.
  std::vector<QRgb> line(static_cast<std::size_t>(std::max(w, h)));
  auto pass = [&](bool horizontal) {
    const int length = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    for (int l = 0; l < lines; ++l) {
      // Pixel `i` of the current line, counted along the row or down the column, which lets one
      // loop serve both passes.
      auto at = [&](int i) -> QRgb& {
        return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(l))[i]
                          : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
      };
      // The pass writes into the image while it still needs the old values, so it reads from this
      // copy.
      for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = at(i);
      int sum[4] = {0, 0, 0, 0};
      const int window = 2 * radius + 1;
      auto add = [&](int i, int sign) {
        // Pixels beyond the edge add nothing, yet the divisor stays the full window, so the image
        // fades out towards its borders as if surrounded by transparency.
        if (i < 0 || i >= length) return;
        const QRgb p = line[static_cast<std::size_t>(i)];
        sum[0] += sign * qAlpha(p);
        sum[1] += sign * qRed(p);
        sum[2] += sign * qGreen(p);
        sum[3] += sign * qBlue(p);
      };
      // Fills the window around pixel 0. From then on each step drops one pixel and adds one, so
      // the cost per pixel does not depend on the radius.
      for (int i = -radius; i <= radius; ++i) add(i, 1);
      for (int i = 0; i < length; ++i) {
        // The sums start with alpha, but qRgba takes it last. Dividing all four by the same window
        // keeps each colour at or below alpha, as the premultiplied format requires.
        at(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
        add(i - radius, -1);
        add(i + radius + 1, 1);
      }
    }
  };
  for (int k = 0; k < 3; ++k) {
    pass(true);
    pass(false);
  }
}

// Paints the shape into a separate image, blurs that and lays it under what the caller draws next.
// `size` bounds the shadow: whatever spreads past it is cut off. The image lands at the painter's
// current origin, so a translated painter moves the shadow along.
void DrawShadow(QPainter& painter, QSize size, const QPainterPath& shape, QPointF offset, int blur, qreal alpha) {
  QImage shadow = NewImage(size);
  {
    QPainter p(&shadow);
    Prepare(p);
    p.setPen(Qt::NoPen);
    // The cast rounds down: an alpha of 0.42 gives 107 of 255.
    p.setBrush(QColor(15, 23, 42, static_cast<int>(alpha * 255)));
    p.drawPath(shape.translated(offset));
  }
  // The painter's scope has ended, so nothing else is drawing while the pixels are changed. Three
  // passes of a third of the blur reach the full distance: 18 gives a radius of 6 and a spread of
  // 18 pixels. A blur below 3 leaves the edge sharp.
  BoxBlur(shadow, blur / 3);
  painter.drawImage(0, 0, shadow);
}

QPainterPath Rounded(const QRectF& rect, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// Icon and text centred as a row; `iconRight` puts the icon after the text.
void DrawContent(QPainter& painter, const QRectF& box, const QString& icon, const QString& text, const QColor& color,
                 const QFont& font, qreal iconSize, bool iconRight = false) {
  // The gap counts only between an icon and a text, so either one alone is centred exactly.
  const qreal gap = icon.isEmpty() || text.isEmpty() ? 0 : 8;
  const qreal textWidth = text.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(text);
  const qreal iconWidth = icon.isEmpty() ? 0 : iconSize;
  const qreal total = textWidth + gap + iconWidth;
  // In a box 120 wide, a text of 60 with an icon of 18 takes 86, so the row starts 17 from the
  // left. A row wider than the box sticks out equally on both sides.
  qreal x = box.left() + (box.width() - total) / 2;
  const QRectF iconBox(iconRight ? x + textWidth + gap : x, box.center().y() - iconSize / 2, iconSize, iconSize);
  if (!icon.isEmpty()) DrawIcon(painter, icon, iconBox, color);
  if (!text.isEmpty()) {
    painter.setFont(font);
    painter.setPen(color);
    const qreal textX = iconRight ? x : x + iconWidth + gap;
    // drawText clips to its rectangle, so 2 spare pixels keep the last letter whole when the
    // measured width is slightly short.
    painter.drawText(QRectF(textX, box.top(), textWidth + 2, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
  }
}

// Colours of one button state. A fully transparent border means no outline, and a look that leaves
// out the last member is not bold.
struct Look {
  QColor fillTop;
  QColor fillBottom;
  QColor border;
  QColor content;
  bool shadow = false;
  bool bold = false;
};

// The pressed look has no shadow because DrawBody moves the body down into that space. Normal
// falls under the default case, as in the two functions below.
Look SecondaryLook(int state) {
  switch (state) {
    case Hover:
      return {kAccentTint, kAccentTint, kAccentBorder, kAccentDark, true};
    case Pressed:
      return {kAccentTintStrong, kAccentTintStrong, QColor(0x74, 0x8F, 0xFC), kAccentDark, false};
    case Disabled:
      return {kDisabledFill, kDisabledFill, kDisabledBorder, kDisabledText, false};
    default:
      return {Qt::white, QColor(0xFA, 0xFB, 0xFD), kBorder, kText, true};
  }
}

// `light` and `base` are the top and bottom of the normal gradient, and `dark` replaces the top
// while pressed. The disabled look ignores all three, so disabled filled buttons are the same grey
// whatever their colour.
Look FilledLook(int state, QColor light, QColor base, QColor dark) {
  switch (state) {
    case Hover:
      return {light.lighter(108), light, Qt::transparent, Qt::white, true, true};
    case Pressed:
      return {dark, base, Qt::transparent, Qt::white, false, true};
    case Disabled:
      return {QColor(0xC9, 0xD0, 0xDE), QColor(0xC0, 0xC8, 0xD8), Qt::transparent, White(0.95), false, true};
    default:
      return {light, base, Qt::transparent, Qt::white, true, true};
  }
}

// An outlined button with red content rather than a filled one, so it stays quieter than a primary
// button; its disabled colours equal those of SecondaryLook.
Look DangerLook(int state) {
  switch (state) {
    case Hover:
      return {QColor(0xFF, 0xF5, 0xF5), QColor(0xFF, 0xF5, 0xF5), QColor(0xFA, 0x52, 0x52), kDanger, true};
    case Pressed:
      return {QColor(0xFF, 0xE3, 0xE3), QColor(0xFF, 0xE3, 0xE3), kDanger, kDanger, false};
    case Disabled:
      return {kDisabledFill, kDisabledFill, kDisabledBorder, kDisabledText, false};
    default:
      return {Qt::white, QColor(0xFF, 0xFA, 0xFA), QColor(0xFF, 0xA8, 0xA8), kDanger, true};
  }
}

// A rounded button body with a one-pixel drop shadow; returns the body rectangle.
QRectF DrawBody(QPainter& painter, QSize size, const Look& look, qreal radius, int state) {
  // The half-pixel offset puts the one-pixel outline on whole pixels, which keeps it crisp. The
  // height leaves a pixel free below: in an image 32 high the body runs from 0.5 to 30.5, and
  // pressed from 1.5 to 31.5, still inside.
  QRectF body(0.5, 0.5, size.width() - 1.0, size.height() - 2.0);
  if (state == Pressed) body.translate(0, 1);
  // Painted before the body, so only the rim that sticks out below remains visible.
  if (look.shadow) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(15, 23, 42, 22));
    painter.drawPath(Rounded(body.translated(0, 1.2), radius));
  }
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0, look.fillTop);
  fill.setColorAt(1, look.fillBottom);
  painter.setBrush(fill);
  // The pen is set either way, because the one left from the shadow or from the caller would
  // otherwise apply.
  painter.setPen(look.border.alpha() == 0 ? QPen(Qt::NoPen) : QPen(look.border, 1));
  painter.drawPath(Rounded(body, radius));
  return body;
}

void DrawRegularButton(QPainter& painter, const ButtonDesc& button, int state, const Look& look) {
  const QSize size = button.rect.size();
  const QRectF body = DrawBody(painter, size, look, 8, state);
  // Arrows that point onwards go after the text, and this is decided by the icon's name alone. The
  // content is placed in the returned body, so it sinks with the button when pressed.
  const bool iconRight = button.icon.endsWith("-right") || button.icon == "next";
  DrawContent(painter, body, button.icon, button.text, look.content, Font(13, look.bold), 18, iconRight);
}

// `selectable` marks a tile that can be the chosen one. For such a tile Disabled means chosen, not
// unavailable, and its image has no body of its own, so the highlight below shows through.
void DrawTile(QPainter& painter, const ButtonDesc& button, int state, bool selectable) {
  const QSize size = button.rect.size();
  if (selectable && state == Disabled) {
    // The chosen output type: drawn over its highlight, light on dark.
    QRectF box(0, 0, size.width(), size.height());
    DrawIcon(painter, button.icon, QRectF(14, box.center().y() - 15, 30, 30), Qt::white);
    painter.setFont(Font(13, true));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(54, 0, size.width() - 56, size.height()), Qt::AlignLeft | Qt::AlignVCenter, button.text);
    return;
  }
  Look look = SecondaryLook(state);
  // Replaces the look's dark accent, so the text keeps its colour on hover and press while the
  // icon alone changes.
  look.content = state == Disabled ? kDisabledText : kText;
  const QRectF body = DrawBody(painter, size, look, 10, state);
  const QColor iconColor = state == Disabled ? kDisabledText : (state == Normal ? kAccent : kAccentDark);
  const qreal iconSize = selectable ? 30 : 26;
  // Both icon sizes share the centre x = 29 (14 + 15 and 16 + 13), so icons of either kind of tile
  // line up, and the text starts at 54 in both.
  DrawIcon(painter, button.icon, QRectF(selectable ? 14 : 16, body.center().y() - iconSize / 2, iconSize, iconSize),
           iconColor);
  painter.setFont(Font(13, selectable));
  painter.setPen(look.content);
  const qreal textX = 54;
  painter.drawText(QRectF(textX, body.top(), body.width() - textX, body.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   button.text);
}

void DrawHeaderButton(QPainter& painter, const ButtonDesc& button, int state) {
  const QSize size = button.rect.size();
  // Opacities of white for Normal, Hover, Pressed and Disabled, indexed by `state`, which must
  // therefore be 0 to 3. Being translucent, the button takes its hue from the header behind it.
  const qreal fills[] = {0.14, 0.26, 0.34, 0.07};
  const qreal contents[] = {1.0, 1.0, 1.0, 0.45};
  QRectF body(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
  painter.setPen(QPen(White(state == Disabled ? 0.15 : 0.32), 1));
  painter.setBrush(White(fills[state]));
  // A radius of half the height turns the rectangle into a pill.
  painter.drawPath(Rounded(body, body.height() / 2));
  DrawContent(painter, body, button.icon, button.text, White(contents[state]), Font(12, true), 16);
}

void DrawSystemButton(QPainter& painter, const ButtonDesc& button, int state, bool closeButton) {
  const QSize size = button.rect.size();
  const QRectF body(2, 2, size.width() - 4.0, size.height() - 4.0);
  painter.setPen(Qt::NoPen);
  // At rest and when disabled only the icon is painted, so the title bar shows through.
  if (state == Hover || state == Pressed) {
    painter.setBrush(closeButton ? (state == Hover ? kDanger : kDanger.darker(115))
                                 : White(state == Hover ? 0.2 : 0.3));
    painter.drawPath(Rounded(body, 8));
  }
  DrawIcon(painter, button.icon, QRectF(body.center().x() - 9, body.center().y() - 9, 18, 18),
           White(state == Disabled ? 0.38 : 1.0));
}

void DrawStepNumber(QPainter& painter, const QRectF& box, const QString& number, bool active) {
  painter.setPen(active ? QPen(Qt::NoPen) : QPen(White(0.6), 1.5));
  if (active) {
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, kAccentFrom);
    fill.setColorAt(1, kAccentTo);
    painter.setBrush(fill);
  } else {
    painter.setBrush(White(0.08));
  }
  // Drawn a pixel inside the box because the outline of the resting circle is 1.5 wide and would
  // be cut at the image edge.
  painter.drawEllipse(box.adjusted(1, 1, -1, -1));
  painter.setFont(Font(14, true));
  painter.setPen(active ? QColor(Qt::white) : White(0.85));
  painter.drawText(box, Qt::AlignCenter, number);
}

void DrawStepCaption(QPainter& painter, const QRectF& box, const QString& caption, bool active) {
  // The active caption is bold and so wider than the resting one; DrawBackground allows for that
  // when it places the connectors.
  painter.setFont(Font(14, active));
  painter.setPen(active ? kAccentDark : White(0.78));
  painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, caption);
}

void DrawCard(QPainter& painter, QSize size, bool tinted) {
  // The margins of 3 at the sides, 2 above and 4 below leave room for the shadow, which is shifted
  // down by 1.5.
  const QRectF body(3, 2, size.width() - 6.0, size.height() - 6.0);
  DrawShadow(painter, size, Rounded(body, 12), QPointF(0, 1.5), 6, 0.10);
  painter.setPen(QPen(QColor(0xDC, 0xE2, 0xEB), 1));
  painter.setBrush(tinted ? QColor(0xFC, 0xFD, 0xFF) : QColor(Qt::white));
  painter.drawPath(Rounded(body.adjusted(0.5, 0.5, -0.5, -0.5), 12));
}

}  // namespace

// The image has the size of the button's rectangle and its own origin, so the position on the form
// plays no part. Several styles, such as the cards, the step pieces and the group, look the same
// whatever `state` is.
QImage DrawButton(const ButtonDesc& button, int state) {
  QImage image = NewImage(button.rect.size());
  QPainter painter(&image);
  Prepare(painter);
  const QString& style = button.style;
  const QSize size = button.rect.size();
  if (style == "secondary" || style == "transfer" || style == "icon") {
    DrawRegularButton(painter, button, state, SecondaryLook(state));
  } else if (style == "primary") {
    DrawRegularButton(painter, button, state,
                      FilledLook(state, QColor(0x4C, 0x6E, 0xF5), kAccent, QColor(0x36, 0x4F, 0xC7)));
  } else if (style == "success") {
    DrawRegularButton(painter, button, state,
                      FilledLook(state, QColor(0x40, 0xC0, 0x57), QColor(0x2F, 0x9E, 0x44), QColor(0x2B, 0x8A, 0x3E)));
  } else if (style == "danger") {
    DrawRegularButton(painter, button, state, DangerLook(state));
  } else if (style == "tile") {
    DrawTile(painter, button, state, false);
  } else if (style == "type-tile") {
    DrawTile(painter, button, state, true);
  } else if (style == "type-bg") {
    const QRectF body(0.5, 0.5, size.width() - 1.0, size.height() - 2.0);
    painter.setPen(Qt::NoPen);
    // A faint accent-coloured shadow, later covered by the body except at its lower rim.
    painter.setBrush(QColor(47, 63, 168, 60));
    painter.drawPath(Rounded(body.translated(0, 1.5), 10));
    QLinearGradient fill(body.topLeft(), body.bottomRight());
    fill.setColorAt(0, kAccentFrom);
    fill.setColorAt(1, kAccentTo);
    painter.setBrush(fill);
    painter.drawPath(Rounded(body, 10));
  } else if (style == "header-pill") {
    DrawHeaderButton(painter, button, state);
  } else if (style == "system" || style == "system-close") {
    DrawSystemButton(painter, button, state, style == "system-close");
  } else if (style == "system-highlight" || style == "system-close-highlight") {
    // The highlight styles are the hover picture of the system buttons, so the state passed in is
    // ignored.
    DrawSystemButton(painter, button, Hover, style == "system-close-highlight");
  } else if (style == "logo") {
    const QRectF box(2, 2, size.width() - 4.0, size.height() - 4.0);
    // The halo fills the whole image while the logo stays 2 pixels inside it, so the logo does not
    // move between states.
    if (state == Hover || state == Pressed) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(White(state == Hover ? 0.35 : 0.5));
      painter.drawPath(Rounded(QRectF(0, 0, size.width(), size.height()), 9));
    }
    DrawLogo(painter, box, state == Pressed ? QColor(0xE4, 0xEA, 0xFF) : QColor(Qt::white), kAccent);
  } else if (style == "card" || style == "card-tinted") {
    DrawCard(painter, size, style == "card-tinted");
  } else if (style == "step-bg") {
    // No outline and no shadow, so the pill can use the full height, unlike the button bodies.
    const QRectF body(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(Rounded(body, body.height() / 2));
  } else if (style == "step-number") {
    // Drawn as active because DrawBackground has already painted the resting version at the same
    // place.
    DrawStepNumber(painter, QRectF(0, 0, size.width(), size.height()), button.text, true);
  } else if (style == "step-caption") {
    DrawStepCaption(painter, QRectF(0, 0, size.width(), size.height()), button.text, true);
  } else if (style == "group") {
    const QRectF body(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    painter.setPen(QPen(QColor(0xDB, 0xE4, 0xFF), 1));
    painter.setBrush(QColor(0xF1, 0xF4, 0xFF));
    painter.drawPath(Rounded(body, 12));
  } else {
    // A null image tells the caller that the style name is unknown.
    return {};
  }
  return image;
}

// `form.size` must be larger than `form.frame` for the window shadow to show, since it lies
// outside the frame. With a blur of 18 and an offset of 6 it reaches about 24 pixels below the
// frame and 12 above.
QImage DrawBackground(const FormDesc& form) {
  QImage image = NewImage(form.size);
  QPainter painter(&image);
  Prepare(painter);
  const QRectF frame = QRectF(form.frame).adjusted(0.5, 0.5, -0.5, -0.5);
  const QPainterPath shape = Rounded(frame, form.radius);
  DrawShadow(painter, form.size, shape, QPointF(0, 6), 18, 0.42);

  painter.save();
  // Header and panels are plain rectangles; the clip trims them to the rounded corners of the
  // window.
  painter.setClipPath(shape);
  painter.fillRect(frame, kFrame);
  const QRectF header(frame.left(), frame.top(), frame.width(), form.header);
  QLinearGradient headerFill(header.topLeft(), header.topRight());
  headerFill.setColorAt(0, kAccentFrom);
  headerFill.setColorAt(1, kAccentTo);
  painter.fillRect(header, headerFill);
  // A soft sheen across the header.
  QRadialGradient sheen(header.left() + header.width() * 0.25, header.top() - 30, header.width() * 0.45);
  sheen.setColorAt(0, White(0.16));
  sheen.setColorAt(1, White(0));
  painter.fillRect(header, sheen);
  // Panels are painted in list order, so a later one covers an earlier one, and a style not named
  // here draws nothing.
  for (const PanelDesc& panel : form.panels) {
    const QRectF rect(panel.rect);
    if (panel.style == "sidebar") {
      painter.fillRect(rect, QColor(0xEB, 0xEF, 0xF6));
      painter.fillRect(QRectF(rect.right() - 1, rect.top(), 1, rect.height()), QColor(0xDC, 0xE2, 0xEB));
    } else if (panel.style == "bottombar") {
      painter.fillRect(rect, Qt::white);
      painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1), QColor(0xDC, 0xE2, 0xEB));
    } else if (panel.style == "card") {
      painter.save();
      // DrawCard works from its own origin, so the painter is moved to the panel and put back
      // afterwards.
      painter.translate(rect.topLeft());
      DrawCard(painter, panel.rect.size(), false);
      painter.restore();
    } else if (panel.style == "column") {
      painter.setPen(Qt::NoPen);
      painter.setBrush(Alpha(kAccent, 0.06));
      painter.drawPath(Rounded(rect, 10));
    }
  }
  // The clip must end before the outline is drawn, or it would cut away the outer half of the
  // line.
  painter.restore();
  painter.setPen(QPen(QColor(15, 23, 42, 60), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(shape);

  // Logo and title in the title bar.
  QRectF logo(form.logo);
  // Where the logo is a button, the title is placed next to that button. The logo is painted into
  // the background only when the form gives a rectangle for it.
  for (const ButtonDesc& button : form.buttons) {
    if (button.style == "logo") logo = QRectF(button.rect);
  }
  if (!form.logo.isEmpty()) DrawLogo(painter, QRectF(form.logo).adjusted(2, 2, -2, -2), Qt::white, kAccent);
  const qreal titleCentre = frame.top() + 24;
  const QFont titleFont = Font(18, true);
  const qreal titleX = logo.right() + 12;
  // Measured so that the subtitle can start 14 pixels after the end of the title.
  const qreal titleWidth = QFontMetricsF(titleFont).horizontalAdvance(form.title);
  painter.setFont(titleFont);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(titleX, titleCentre - 14, titleWidth + 4, 28), Qt::AlignLeft | Qt::AlignVCenter, form.title);
  painter.setFont(Font(12));
  painter.setPen(White(0.75));
  painter.drawText(QRectF(titleX + titleWidth + 14, titleCentre - 12, 400, 26), Qt::AlignLeft | Qt::AlignVCenter,
                   form.subtitle);

  // Wizard steps at rest; the active step's buttons cover its place. The connectors run from
  // the end of one caption to the next number.
  std::vector<QPointF> stepStarts;
  // Numbers and captions are paired by their order of appearance, so the form must list both in
  // step order.
  std::vector<QPointF> stepEnds;
  for (const ButtonDesc& button : form.buttons) {
    const QRectF box(button.rect);
    if (button.style == "step-number") {
      DrawStepNumber(painter, box, button.text, false);
      stepStarts.push_back(QPointF(box.left(), box.center().y()));
    } else if (button.style == "step-caption") {
      DrawStepCaption(painter, box, button.text, false);
      // Measured in bold, the width the caption has while its step is active, so the connector
      // stays clear of it in both states.
      stepEnds.push_back(
          QPointF(box.left() + QFontMetricsF(Font(14, true)).horizontalAdvance(button.text), box.center().y()));
    }
  }
  painter.setPen(QPen(White(0.35), 2, Qt::SolidLine, Qt::RoundCap));
  // Starts at 1 because a connector joins a step to the one before it. Checking both lengths keeps
  // a number without a caption from reading past the end.
  for (std::size_t i = 1; i < stepStarts.size() && i < stepEnds.size(); ++i) {
    // With a caption ending at 200 and the next number starting at 300, the line runs from 222 to
    // 278.
    qreal from = stepEnds[i - 1].x() + 22;
    qreal to = stepStarts[i].x() - 22;
    // The connector that crosses the stretching column of a resizable window spans it whole, so
    // that it still joins its steps when the window grows.
    if (form.bgType != 0 && stepEnds[i - 1].x() < form.sliceLeft && stepStarts[i].x() > form.sliceRight) {
      // With slices at 300 and 310, a line from 312 to 330 becomes one from 299 to 330, so the
      // whole stretched part contains it.
      from = std::min<qreal>(from, form.sliceLeft - 1);
      to = std::max<qreal>(to, form.sliceRight + 1);
    }
    painter.drawLine(QPointF(from, stepStarts[i].y()), QPointF(to, stepStarts[i].y()));
  }
  return image;
}

QImage DrawNamedImage(const ImageDesc& desc) {
  QImage image = NewImage(desc.size);
  QPainter painter(&image);
  Prepare(painter);
  const QRectF box(0, 0, desc.size.width(), desc.size.height());
  const QColor track(0xDE, 0xE3, 0xEC);
  if (desc.style == "progress-left" || desc.style == "progress-right") {
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    const qreal h = box.height();
    const qreal x = desc.style == "progress-left" ? 0 : box.width() - h;
    painter.drawEllipse(QRectF(x, 0, h, h));
    // Together with the circle this makes a bar end that is round outside and square inside. For
    // 12 by 8 pixels on the left, the circle covers 0 to 8 and the rectangle starts at 4; its
    // surplus width is cut by the image.
    painter.fillRect(
        desc.style == "progress-left" ? QRectF(h / 2, 0, box.width(), h) : QRectF(0, 0, box.width() - h / 2, h), track);
  } else if (desc.style == "progress-track") {
    painter.fillRect(box, track);
    painter.fillRect(QRectF(0, 0, box.width(), 1), QColor(0xCC, 0xD3, 0xDF));
  } else if (desc.style == "progress-used") {
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, QColor(0x5C, 0x7C, 0xFA));
    fill.setColorAt(1, kAccent);
    painter.fillRect(box, fill);
  } else if (desc.style == "header-normal" || desc.style == "header-focus") {
    const bool focus = desc.style == "header-focus";
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, focus ? kAccentTint : QColor(0xF8, 0xFA, 0xFC));
    fill.setColorAt(1, focus ? kAccentTintStrong : QColor(0xEE, 0xF1, 0xF6));
    painter.fillRect(box, fill);
    // The line along the bottom is 2 pixels thick when focused and 1 otherwise, and lies inside
    // the image, so both versions have the same height.
    painter.fillRect(QRectF(0, box.height() - (focus ? 2 : 1), box.width(), focus ? 2 : 1),
                     focus ? kAccent : QColor(0xD5, 0xDC, 0xE6));
  } else {
    return {};
  }
  return image;
}

QImage DrawAppIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // A small margin, as icon themes expect, so the tile does not touch its neighbours.
  const qreal margin = size / 16.0;
  // The two colours are swapped compared with the title bar, since the icon has no coloured header
  // behind it.
  DrawLogo(painter, QRectF(margin, margin, size - 2 * margin, size - 2 * margin), kAccent, Qt::white);
  return image;
}

}  // namespace vela::mkskin
