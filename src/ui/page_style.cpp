/*
 * Paints two small glyphs into PNG files and returns the style sheet text that points at them.
 * MainPagesStyleSheet makes the folder, WriteGlyph paints a glyph at two scales through a drawing
 * function, and the paths it returns take the places of @ARROW@ and @CHECK@ in the sheet. The
 * scroll bar rules are appended last. Qt loads the pictures by path, so the files must stay where
 * they are while the sheet is in use.
 */
#include "ui/page_style.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <filesystem>

#include "skin/widgets/scroll_bar_style.h"

namespace vela {
namespace {

// The same colour as #3B5BDB in the sheet below; a change here needs the same change there, or the
// arrow no longer matches the borders.
const QColor kAccent(0x3B, 0x5B, 0xDB);

// A glyph drawn at 1x and 2x (the "@2x" file is taken on high-density screens). `draw` paints in
// 1x units.
template <typename Draw>
QString WriteGlyph(const std::string& folder, const char* name, QSize size, Draw draw) {
  // The name is joined to the folder as it stands, so the folder has to bring its own "/".
  const QString path = QFile::decodeName(QByteArray::fromStdString(folder)) + name;
  for (const int scale : {1, 2}) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling the painter keeps the drawing code in 1x units: at scale 2 the 22 x 12 arrow fills
    // 44 x 24 pixels and its 1.6 pen becomes 3.2 wide.
    painter.scale(scale, scale);
    draw(painter);
    painter.end();
    image.save(scale == 1 ? path + ".png" : path + "@2x.png");
  }
  return path + ".png";
}

void Polyline(QPainter& painter, const QColor& color, std::initializer_list<QPointF> points) {
  painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygonF(points));
}

}  // namespace

QString MainPagesStyleSheet(const std::string& glyphFolder) {
  // This overload reports through `error` instead of throwing, and a folder that exists already is
  // no error.
  std::error_code error;
  std::filesystem::create_directories(glyphFolder, error);
  // The 22 x 12 size matches the width and height given to the down-arrow in the sheet, and the
  // points lie centred on (11, 6).
  const QString arrow = WriteGlyph(glyphFolder, "page-arrow", QSize(22, 12), [](QPainter& painter) {
    Polyline(painter, kAccent, {QPointF(7, 4), QPointF(11, 8), QPointF(15, 4)});
  });
  // White, because the checked indicator is filled with the accent colour.
  const QString check = WriteGlyph(glyphFolder, "page-check", QSize(12, 12), [](QPainter& painter) {
    Polyline(painter, Qt::white, {QPointF(2.5, 6.2), QPointF(5, 8.6), QPointF(9.5, 3.4)});
  });
  QString sheet = QStringLiteral(R"(
QLabel { color: #1F2937; }
QLabel[role="caption"] { color: #64748B; }
QLabel[role="heading"] { color: #2F3FA8; font-weight: bold; }
QLabel[role="time"] { color: #1F2937; font-weight: normal; }
QLineEdit {
  border: 1px solid #DCE2EB; border-radius: 5px; padding: 0px 6px;
  background: #F8FAFC; color: #1F2937; selection-background-color: #DBE4FF; selection-color: #2F3FA8;
}
QLineEdit#edtFileName { border: none; background: transparent; padding: 0px; font-weight: bold; color: #2F3FA8; }
QLineEdit#edtOutPath, QLineEdit#edtProfileName { border-color: #CFD7E3; background: #FFFFFF; }
QComboBox {
  border: 1px solid #CFD7E3; border-radius: 6px; padding: 1px 8px;
  background: #FFFFFF; color: #1F2937;
}
QComboBox:hover { border-color: #91A7FF; }
QComboBox:on { border-color: #3B5BDB; }
QComboBox::drop-down { border: none; width: 22px; }
QComboBox::down-arrow { image: url(@ARROW@); width: 22px; height: 12px; }
QComboBox QAbstractItemView {
  border: 1px solid #CFD7E3; background: #FFFFFF; color: #1F2937; outline: none;
  selection-background-color: #DBE4FF; selection-color: #2F3FA8;
}
QTreeView {
  border: 1px solid #CFD7E3; border-radius: 8px; background: #FFFFFF; color: #1F2937; outline: none;
}
QPlainTextEdit#edtLog {
  border: none; border-radius: 8px; padding: 4px; background: #F8FAFC; color: #1F2937;
  selection-background-color: #DBE4FF; selection-color: #2F3FA8;
}
QCheckBox { color: #1F2937; spacing: 6px; }
QCheckBox::indicator {
  width: 14px; height: 14px; border: 1px solid #CFD7E3; border-radius: 4px; background: #FFFFFF;
}
QCheckBox::indicator:hover { border-color: #91A7FF; }
QCheckBox::indicator:checked { border-color: #3B5BDB; background: #3B5BDB; image: url(@CHECK@); }
QWidget#pnlPreview { background: #0F172A; border-radius: 8px; }
QLabel#labPreviewHint { color: #A3ADBE; background: transparent; }
QProgressBar { border: none; border-radius: 4px; background: #E5E9F0; }
QProgressBar::chunk {
  border-radius: 4px;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3B5BDB, stop:1 #6741D9);
}
)");
  return sheet.replace(QStringLiteral("@ARROW@"), arrow).replace(QStringLiteral("@CHECK@"), check) +
         ScrollBarStyleSheet();
}

}  // namespace vela
