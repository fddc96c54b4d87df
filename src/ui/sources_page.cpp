/*
 * Builds the wizard's source page and keeps its parts in step with the file list. Signals from the
 * list view lead through SelectionChanged to ShowDetails, which fills the boxes, the slider's
 * span, the times and the range bar. The boxes and the slider's span follow the topmost selected
 * row, while the times and the range bar follow changedRow_, so the two can differ when several
 * rows are selected. The position is held in microseconds in currentPosition_; the slider carries
 * just its whole seconds. While refreshing_ is set, selection signals are ignored, so that a
 * programmed change shows the details once, at its end.
 */
#include "ui/sources_page.h"

#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeView>
#include <algorithm>
#include <array>

#include "core/time_text.h"
#include "ui/command_label.h"
#include "ui/file_list_model.h"
#include "ui/source_details.h"

namespace vela {
namespace {

constexpr int kMargin = 8;
constexpr int kListHeight = 188;
constexpr int kDetailsTop = 206;
constexpr int kDetailsWidth = 492;
constexpr int kBoxHeight = 22;
constexpr int kRowStep = 26;
constexpr int kPreviewLeft = 513;  // where the skin places the preview window
constexpr int kPreviewTop = 222;
constexpr int kPreviewWidth = 227;
constexpr int kPreviewHeight = 127;
// 8 + 492 + 4 = 504, nine pixels left of the preview; LayoutTimes uses that difference as the
// largest indent of the times.
constexpr int kTimesLeft = kMargin + kDetailsWidth + 4;
constexpr const char* kZeroTime = "00:00:00";

// For file names and locations, whose bytes are in the file system's encoding; the other texts go
// through QString::fromStdString, which expects UTF-8.
QString Display(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

// Plain text keeps Qt from reading markup in a caption. The role is a dynamic property, which a
// style sheet can select on.
QLabel* Caption(QWidget* parent, const QString& text, const QRect& place, const char* role = "caption") {
  auto* label = new QLabel(text, parent);
  label->setProperty("role", role);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(place);
  return label;
}

}  // namespace

// The list is held by reference and must outlive the page. The control pointers have no value
// until BuildControls has run, so it comes before the layout rules that name them.
SourcesPage::SourcesPage(QWidget* parent, TFileList& list) : QWidget(parent), list_(list) {
  setObjectName("pnlStep1");
  BuildControls();
  // In a larger window the list takes the room; the details keep to the bottom edge and the
  // preview to the bottom right corner.
  layout_ = std::make_unique<GrowingLayout>(*this, QSize(748, 412));
  layout_->SetRule(tvFileList, GrowingLayout::Rule::Grow);
  for (QWidget* corner : {static_cast<QWidget*>(labPreview), pnlPreview, static_cast<QWidget*>(trkProgress), pnlTime}) {
    layout_->SetRule(corner, GrowingLayout::Rule::MoveToCorner);
  }
}

// Apply comes first: LayoutTimes measures pnlTime and RedrawRangeBar draws to the slider's width,
// so both need the new geometry.
void SourcesPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layout_->Apply();
  LayoutTimes();
  RedrawRangeBar();
}

// The times are placed by font metrics, so a new font or style places them again. LayoutTimes sets
// fonts on the labels and not on the page, so it does not bring this event back.
void SourcesPage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) LayoutTimes();
}

void SourcesPage::BuildControls() {
  tvFileList = new QTreeView(this);
  tvFileList->setObjectName("tvFileList");
  tvFileList->setAccessibleName("Files to convert");
  tvFileList->setGeometry(kMargin, kMargin, 748 - 2 * kMargin, kListHeight);
  fileModel = new FileListModel(list_, this);
  fileDelegate = new SkinListDelegate(this);
  fileHeader = new SkinHeaderView(tvFileList);
  tvFileList->setHeader(fileHeader);
  // setModel gives the view a new selection model, so the connections to selectionModel() further
  // down must be made after it.
  tvFileList->setModel(fileModel);
  tvFileList->setItemDelegate(fileDelegate);
  tvFileList->setRootIsDecorated(false);
  tvFileList->setItemsExpandable(false);
  tvFileList->setUniformRowHeights(true);
  tvFileList->setAllColumnsShowFocus(true);
  tvFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tvFileList->setSelectionBehavior(QAbstractItemView::SelectRows);
  tvFileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvFileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  fileHeader->setStretchLastSection(false);
  fileHeader->setSectionsMovable(false);
  // The name takes what the other columns leave; they are widened to what their texts need.
  const QFontMetrics metrics(tvFileList->font());
  const int timeWidth = metrics.horizontalAdvance(QStringLiteral("00:00:00")) + 14;
  const int sizeWidth = metrics.horizontalAdvance(QStringLiteral("1920x1080")) + 14;
  for (int column = 0; column < kFileListColumns; ++column) {
    int width = FileListModel::ColumnWidth(column);
    if (column == kColumnDuration || column == kColumnStart || column == kColumnEnd) width = std::max(width, timeWidth);
    if (column == kColumnSize) width = std::max(width, sizeWidth);
    fileHeader->resizeSection(column, width);
  }
  fileHeader->setSectionResizeMode(kColumnName, QHeaderView::Stretch);
  connect(tvFileList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });
  // The current row moves after the selection (a click, or the arrow keys): its times are shown
  // once it has.
  connect(tvFileList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    // An invalid index leaves changedRow_ alone, and a row already recorded there is not shown a
    // second time. During SelectRows this still records the row, but SelectionChanged then returns
    // at once.
    if (!current.isValid() || current.row() == changedRow_) return;
    changedRow_ = current.row();
    SelectionChanged();
  });
  // Clicking a row that is already current and selected raises neither signal above; this one
  // still shows its details again, which puts the position back to zero.
  connect(tvFileList, &QTreeView::clicked, this, [this] { SelectionChanged(); });

  edtFileName = new QLineEdit(this);
  edtFileName->setObjectName("edtFileName");
  edtFileName->setAccessibleName("File name");
  edtFileName->setReadOnly(true);
  edtFileName->setFocusPolicy(Qt::ClickFocus);
  edtFileName->setGeometry(kMargin, kDetailsTop, kDetailsWidth, kBoxHeight + 2);
  edtFileLocation = DetailBox("edtFileLocation", "Location:", kMargin, kDetailsTop + 28, 72, kDetailsWidth - 72);

  // The five rows start at 262 and step by 26, so the last one, at 366, ends at 388. The left
  // column ends at 8 + 88 + 150 = 246, and the right one runs from 256 to 500, the right edge of
  // the name box.
  const int rowsTop = kDetailsTop + 28 + kRowStep + 2;
  const int left = kMargin;
  const int right = kMargin + 248;
  edtFileDuration = DetailBox("edtFileDuration", "Duration:", left, rowsTop, 88, 150);
  edtVideoFormat = DetailBox("edtVideoFormat", "Video Format:", left, rowsTop + kRowStep, 88, 150);
  edtVideoSize = DetailBox("edtVideoSize", "Size:", left, rowsTop + 2 * kRowStep, 88, 150);
  edtVideoFrameRate = DetailBox("edtVideoFrameRate", "FrameRate:", left, rowsTop + 3 * kRowStep, 88, 150);
  edtVideoBitrate = DetailBox("edtVideoBitrate", "Video Bitrate:", left, rowsTop + 4 * kRowStep, 88, 150);
  edtFIleBitrate = DetailBox("edtFIleBitrate", "File Bitrate:", right, rowsTop, 94, 150);
  edtAudioFormat = DetailBox("edtAudioFormat", "Audio Format:", right, rowsTop + kRowStep, 94, 150);
  edtAudioChannel = DetailBox("edtAudioChannel", "Audio Channel:", right, rowsTop + 2 * kRowStep, 94, 150);
  edtAudioSample = DetailBox("edtAudioSample", "Sample Rate:", right, rowsTop + 3 * kRowStep, 94, 150);
  edtAudioBitrate = DetailBox("edtAudioBitrate", "Audio Bitrate:", right, rowsTop + 4 * kRowStep, 94, 150);

  // The skin's own buttons carry these commands and their captions.
  Label1 = new CommandLabel("Add", "BtnAdd", this);
  Label1->setObjectName("Label1");
  Label2 = new CommandLabel("Clear", "BtnClear", this);
  Label2->setObjectName("Label2");
  Label3 = new CommandLabel("Remove", "BtnDelSel", this);
  Label3->setObjectName("Label3");
  for (CommandLabel* label : {Label1, Label2, Label3}) label->hide();

  labPreview = Caption(this, "Preview", QRect(kPreviewLeft, kDetailsTop - 2, kPreviewWidth, 16), "heading");
  labPreview->setObjectName("labPreview");
  pnlPreview = new QWidget(this);
  pnlPreview->setObjectName("pnlPreview");
  pnlPreview->setAttribute(Qt::WA_StyledBackground);
  pnlPreview->setGeometry(kPreviewLeft, kPreviewTop, kPreviewWidth, kPreviewHeight);
  auto* previewCaption = new QLabel("Click Play to Preview", pnlPreview);
  previewCaption->setObjectName("labPreviewHint");
  previewCaption->setAlignment(Qt::AlignCenter);
  previewCaption->setGeometry(pnlPreview->rect());

  trkProgress = new TRangeTrackBar(this);
  trkProgress->setObjectName("trkProgress");
  trkProgress->setAccessibleName("Preview position");
  trkProgress->setGeometry(kPreviewLeft, kPreviewTop + kPreviewHeight + 4, kPreviewWidth, 16);

  pnlTime = new QWidget(this);
  pnlTime->setObjectName("pnlTime");
  // From just past the details to the preview's right edge: room for times to the millisecond.
  pnlTime->setGeometry(kTimesLeft, kPreviewTop + kPreviewHeight + 24, kPreviewLeft + kPreviewWidth - kTimesLeft, 36);
  // The order of these four calls is the order of timeCaptions_. LayoutTimes finds both captions
  // and values at row * 2 + column: Begin and End on the first row, Current and Total on the
  // second.
  labBegin = TimeLabel("labBegin", "Begin");
  labEnd = TimeLabel("labEnd", "End");
  labCurrent = TimeLabel("labCurrent", "Current");
  labTotal = TimeLabel("labTotal", "Total");
  LayoutTimes();
  // Reached when the slider moves with its signals unblocked, as when the user drags it; the
  // position then loses its milliseconds. The seconds are widened before the multiplication, since
  // a 32-bit int would overflow past 2147 seconds.
  connect(trkProgress, &QSlider::valueChanged, this, [this](int seconds) {
    currentPosition_ = static_cast<std::int64_t>(seconds) * 1000000;
    ShowCurrentTime();
  });
}

// The caption takes captionWidth less a gap of 4 pixels, and the box starts at x + captionWidth,
// so the two together span captionWidth + boxWidth. The accessible name is the caption without its
// colon.
QLineEdit* SourcesPage::DetailBox(const char* name, const char* caption, int x, int y, int captionWidth, int boxWidth) {
  Caption(this, caption, QRect(x, y, captionWidth - 4, kBoxHeight));
  auto* box = new QLineEdit(this);
  box->setObjectName(name);
  box->setAccessibleName(QString(caption).remove(':'));
  box->setReadOnly(true);
  // Tab goes from the list to the slider; the details are read, or clicked to copy from.
  box->setFocusPolicy(Qt::ClickFocus);
  box->setGeometry(x + captionWidth, y, boxWidth, kBoxHeight);
  return box;
}

QLabel* SourcesPage::TimeLabel(const char* name, const char* caption) {
  timeCaptions_.push_back(Caption(pnlTime, caption, QRect()));
  auto* label = new QLabel(kZeroTime, pnlTime);
  label->setObjectName(name);
  label->setAccessibleName(QString(caption) + " time");
  label->setProperty("role", "time");
  return label;
}

// Starts from the page's own font each time, so an earlier shrinking is undone when there is room
// again. All four captions and values must exist already.
void SourcesPage::LayoutTimes() {
  // Placed by what the font needs, so that a time never runs into the next caption; a font too
  // large for the room is made smaller.
  const std::array<QLabel*, 4> values = {labBegin, labEnd, labCurrent, labTotal};
  const QSize room = pnlTime->size();
  QFont font = this->font();
  // pointSizeF is -1 for a font set in pixels; the loop below then works in whole pixels.
  const bool inPoints = font.pointSizeF() > 0;
  struct Widths {
    int captions[2];
    int value, gap, column, needed, height;
  } widths{};
  // Each round measures both columns at one size and stops when width and height fit. From 9
  // points it tries 9, 8.5, 8 and so on; 6 points or 8 pixels ends the loop even if the texts do
  // not fit, and the last font and widths tried are the ones used.
  for (double size = inPoints ? font.pointSizeF() : font.pixelSize();; size -= inPoints ? 0.5 : 1) {
    if (inPoints) {
      font.setPointSizeF(size);
    } else {
      font.setPixelSize(static_cast<int>(size));
    }
    const QFontMetrics metrics(font);
    for (int column = 0; column < 2; ++column) {
      // Captions one above the other share a column, so its width is the wider of Begin and
      // Current, or of End and Total.
      widths.captions[column] = std::max(metrics.horizontalAdvance(timeCaptions_[column]->text()),
                                         metrics.horizontalAdvance(timeCaptions_[column + 2]->text()));
    }
    widths.value = metrics.horizontalAdvance(QStringLiteral("00:00:00.000")) + 1;
    widths.gap = metrics.horizontalAdvance(QLatin1Char(' '));
    widths.column = 3 * widths.gap;
    widths.needed =
        widths.captions[0] + widths.gap + widths.value + widths.column + widths.captions[1] + widths.gap + widths.value;
    widths.height = metrics.height();
    if ((widths.needed <= room.width() && 2 * widths.height <= room.height()) || size <= (inPoints ? 6 : 8)) break;
  }
  // In line with the preview's left edge when there is room.
  int x = std::clamp(room.width() - widths.needed, 0, kPreviewLeft - kTimesLeft);
  const int rowHeight = room.height() / 2;
  for (std::size_t column = 0; column < 2; ++column) {
    for (std::size_t row = 0; row < 2; ++row) {
      QLabel* caption = timeCaptions_[row * 2 + column];
      QLabel* value = values[row * 2 + column];
      caption->setFont(font);
      value->setFont(font);
      const int y = static_cast<int>(row) * rowHeight;
      caption->setGeometry(x, y, widths.captions[column], rowHeight);
      value->setGeometry(x + widths.captions[column] + widths.gap, y, widths.value, rowHeight);
    }
    x += widths.captions[column] + widths.gap + widths.value + widths.column;
  }
}

// The delegate and the header are changed without the view's knowledge, so it is told to lay out
// its rows again at the end.
void SourcesPage::SetListLook(const ListColors& colors, const QImage& headerNormal, const QImage& headerPressed,
                              int headerHeight) {
  fileDelegate->SetColors(colors);
  fileHeader->SetImages(headerNormal, headerPressed);
  fileHeader->SetGridColor(colors.gridLines);
  fileHeader->SetHeight(headerHeight);
  tvFileList->doItemsLayout();
}

void SourcesPage::SetRangeBarImages(const RangeBarImages& images) {
  // Kept, because the bar is drawn anew from these images at each resize and each change of source
  // or cut.
  barImages_ = images;
  RedrawRangeBar();
}

// ShowDetails clears the boxes and sets their tool tips through this list; a box left out of it
// would keep the previous source's text once nothing is selected.
std::vector<QLineEdit*> SourcesPage::DetailBoxes() const {
  return {edtFileName,       edtFileLocation, edtFileDuration, edtFIleBitrate,  edtVideoFormat,  edtVideoSize,
          edtVideoFrameRate, edtVideoBitrate, edtAudioFormat,  edtAudioChannel, edtAudioBitrate, edtAudioSample};
}

// The selection model promises no order, so the rows are sorted; ShowDetails and RefreshLengths
// rely on the front being the topmost.
std::vector<int> SourcesPage::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : tvFileList->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void SourcesPage::ClearSelection() {
  tvFileList->selectionModel()->clearSelection();
  // With -1, UpdateTimeLabels leaves the labels alone and RedrawRangeBar draws for a zero cut and
  // duration.
  changedRow_ = -1;
}

// Rows outside the model are skipped: {5, 1, 3} in a list of four selects 1 and 3 and leaves 3 as
// the changed row. If no row is valid, changedRow_ keeps its value, so RefreshList resets it
// beforehand.
void SourcesPage::SelectRows(const std::vector<int>& rows) {
  refreshing_ = true;
  QItemSelectionModel* selection = tvFileList->selectionModel();
  selection->clearSelection();
  for (int row : rows) {
    if (row < 0 || row >= fileModel->rowCount()) continue;
    const QModelIndex index = fileModel->index(row, 0);
    selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection just built. The assignment
    // after it is still needed, as no signal comes when that index is already current.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    changedRow_ = row;
  }
  refreshing_ = false;
  ShowDetails();
}

// The selection is kept by row number, not by source, and is read before the model is refreshed.
// With rows 1 and 4 selected and three rows left, 1 stays selected; with 4 alone, the last row, 2,
// is selected instead.
void SourcesPage::RefreshList() {
  const std::vector<int> kept = SelectedRows();
  const int changed = changedRow_;
  refreshing_ = true;
  fileModel->Refresh();
  changedRow_ = -1;
  refreshing_ = false;
  const int count = fileModel->rowCount();
  std::vector<int> rows;
  for (int row : kept) {
    if (row < count) rows.push_back(row);
  }
  if (rows.empty() && count > 0) rows.push_back(count - 1);
  // The changed row stays when it is still selected.
  if (std::find(rows.begin(), rows.end(), changed) != rows.end()) {
    // Moved to the end because SelectRows makes its last row the changed one: {1, 2, 3} with 1
    // changed becomes {2, 3, 1}.
    rows.erase(std::find(rows.begin(), rows.end(), changed));
    rows.push_back(changed);
  }
  SelectRows(rows);
}

void SourcesPage::SelectionChanged() {
  if (refreshing_) return;
  ShowDetails();
}

// Everything is blanked first, so an empty selection leaves no text of the previous source. The
// position goes back to zero on each call, even for the same source.
void SourcesPage::ShowDetails() {
  if (SelectionShown) SelectionShown();
  for (QLineEdit* box : DetailBoxes()) {
    box->clear();
    box->setToolTip({});
  }
  labTotal->setText(kZeroTime);
  for (QLabel* label : {labBegin, labEnd}) label->setText(QString::fromStdString(PositionText(0)));
  currentPosition_ = 0;
  ShowCurrentTime();
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) {
    RedrawRangeBar();
    return;
  }
  const TFileItem& item = list_.Item(rows.front());
  const SourceDetails details = DetailsOf(item);
  const std::int64_t duration = item.FFileDuration;
  edtFileName->setText(Display(details.fileName));
  edtFileLocation->setText(Display(details.location));
  edtFileDuration->setText(QString::fromStdString(details.duration));
  edtFIleBitrate->setText(QString::fromStdString(details.fileBitrate));
  edtVideoFormat->setText(QString::fromStdString(details.videoFormat));
  edtVideoSize->setText(QString::fromStdString(details.videoSize));
  edtVideoFrameRate->setText(QString::fromStdString(details.videoFrameRate));
  edtVideoBitrate->setText(QString::fromStdString(details.videoBitrate));
  edtAudioFormat->setText(QString::fromStdString(details.audioFormat));
  edtAudioChannel->setText(QString::fromStdString(details.audioChannel));
  edtAudioBitrate->setText(QString::fromStdString(details.audioBitrate));
  edtAudioSample->setText(QString::fromStdString(details.audioSample));
  for (QLineEdit* box : DetailBoxes()) {
    // setText leaves the cursor at the end, which would scroll a long text to its tail; this shows
    // its beginning.
    box->setCursorPosition(0);
    // The boxes are narrow: the whole text shows when the pointer rests on one.
    box->setToolTip(box->text());
  }
  // Lowering the maximum can clamp the slider and raise valueChanged: going from 90 seconds to a
  // source of 60 sets currentPosition_ to 60 seconds. SetCurrentPosition(0) must therefore come
  // after it.
  trkProgress->setMaximum(static_cast<int>(duration / 1000000));
  SetCurrentPosition(0);
  UpdateTimeLabels();
  RedrawRangeBar();
}

void SourcesPage::RefreshLengths() {
  fileModel->RowsChanged();
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  const TFileItem& item = list_.Item(rows.front());
  edtFileDuration->setText(QString::fromStdString(DetailsOf(item).duration));
  {
    // Unblocked, either call could raise valueChanged and cut a position of 5.3 seconds to 5. The
    // maximum goes first, since the slider would clamp the value to the old, perhaps shorter,
    // span.
    const QSignalBlocker blocker(trkProgress);
    trkProgress->setMaximum(static_cast<int>(item.FFileDuration / 1000000));
    trkProgress->setValue(static_cast<int>(currentPosition_ / 1000000));
  }
  UpdateTimeLabels();
  RedrawRangeBar();
}

void SourcesPage::UpdateTimeLabels() {
  // The list may have shrunk since the row was recorded, so the index is checked before Item is
  // called; the labels then stay as they are.
  if (changedRow_ < 0 || changedRow_ >= list_.Count()) return;
  const SourceTimes times = TimesOf(list_.Item(changedRow_));
  labTotal->setText(QString::fromStdString(times.total));
  ShowCurrentTime();
  labBegin->setText(QString::fromStdString(times.begin));
  labEnd->setText(QString::fromStdString(times.end));
}

// Negative positions count as zero. For 5300000 the slider stands at 5 while the label reads
// 00:00:05.300.
void SourcesPage::SetCurrentPosition(std::int64_t microseconds) {
  currentPosition_ = std::max<std::int64_t>(microseconds, 0);
  {
    // Moved by the preview, not by the user: no seek, and the milliseconds stay.
    const QSignalBlocker blocker(trkProgress);
    trkProgress->setValue(static_cast<int>(currentPosition_ / 1000000));
  }
  trkProgress->update();
  ShowCurrentTime();
}

void SourcesPage::ShowCurrentTime() { labCurrent->setText(QString::fromStdString(PositionText(currentPosition_))); }

// Start, end and duration go on in microseconds, unlike the slider's own range in seconds. Without
// a valid changed row all three are zero, and the bar is still given an image.
void SourcesPage::RedrawRangeBar() {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t duration = 0;
  if (changedRow_ >= 0 && changedRow_ < list_.Count()) {
    const TFileItem& item = list_.Item(changedRow_);
    start = item.FStartPoint;
    end = item.FEndPoint;
    duration = item.FFileDuration;
  }
  trkProgress->SetBarImage(RangeBarImage(trkProgress->width(), barImages_, start, end, duration));
}

}  // namespace vela
