#pragma once
// Page 1 of the wizard: the conversion list, the details of the selected source, the preview
// panel with its position slider, and the begin and end times.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/file_item.h"
#include "ui/growing_layout.h"
#include "ui/list_look.h"
#include "ui/range_track_bar.h"

class QLabel;
class QLineEdit;
class QTreeView;

namespace vela {

class CommandLabel;
class FileListModel;

class SourcesPage : public QWidget {
  Q_OBJECT

 public:
  SourcesPage(QWidget* parent, TFileList& list);

  void SetListLook(const ListColors& colors, const QImage& headerNormal, const QImage& headerPressed, int headerHeight);
  void SetRangeBarImages(const RangeBarImages& images);

  // The list changed: every row is shown again, the selection kept where its rows remain; with
  // rows and none selected, the last becomes selected. Then the details are shown.
  void RefreshList();
  // The lengths of movies changed (measured): the rows, the duration, the slider's span and the
  // times show them; the selection and the position stay.
  void RefreshLengths();
  // Fills the details, times and range bar from the selection; tells SelectionShown first.
  void ShowDetails();
  void UpdateTimeLabels();
  // The position the picture shows, in microseconds: "Current" shows it and the slider stands
  // at its whole seconds; Set begin and Set end take it. Moved by the preview, or by the user
  // through the slider (to its whole seconds).
  std::int64_t CurrentPosition() const { return currentPosition_; }
  void SetCurrentPosition(std::int64_t microseconds);
  void ShowCurrentTime();
  void RedrawRangeBar();

  // Selected rows, top to bottom.
  std::vector<int> SelectedRows() const;
  // The row most recently made current (clicked or selected); -1 for none.
  int ChangedRow() const { return changedRow_; }
  void ClearSelection();
  // Selects exactly `rows` (the last one becomes the changed row) and shows the details.
  void SelectRows(const std::vector<int>& rows);

  // Called whenever the details are shown for a click or selection change.
  std::function<void()> SelectionShown;

  QTreeView* tvFileList;
  FileListModel* fileModel;
  SkinListDelegate* fileDelegate;
  SkinHeaderView* fileHeader;
  QLineEdit* edtFileName;
  QLineEdit* edtFileLocation;
  QLineEdit* edtFileDuration;
  QLineEdit* edtFIleBitrate;
  QLineEdit* edtVideoFormat;
  QLineEdit* edtVideoSize;
  QLineEdit* edtVideoFrameRate;
  QLineEdit* edtVideoBitrate;
  QLineEdit* edtAudioFormat;
  QLineEdit* edtAudioChannel;
  QLineEdit* edtAudioBitrate;
  QLineEdit* edtAudioSample;
  CommandLabel* Label1;
  CommandLabel* Label2;
  CommandLabel* Label3;
  QWidget* pnlTime;
  QLabel* labTotal;
  QLabel* labCurrent;
  QLabel* labBegin;
  QLabel* labEnd;
  QLabel* labPreview;
  QWidget* pnlPreview;
  TRangeTrackBar* trkProgress;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildControls();
  QLineEdit* DetailBox(const char* name, const char* caption, int x, int y, int captionWidth, int boxWidth);
  // A time and its caption in the panel of times, in reading order; LayoutTimes places them.
  QLabel* TimeLabel(const char* name, const char* caption);
  void LayoutTimes();
  void SelectionChanged();
  std::vector<QLineEdit*> DetailBoxes() const;

  TFileList& list_;
  std::vector<QLabel*> timeCaptions_;  // Begin, End, Current, Total
  RangeBarImages barImages_;
  int changedRow_ = -1;
  bool refreshing_ = false;
  std::int64_t currentPosition_ = 0;
  std::unique_ptr<GrowingLayout> layout_;
};

}  // namespace vela
