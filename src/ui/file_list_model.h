#pragma once
// The conversion list as the rows of the file list view. The list is the model's data: after
// any change to it, Refresh() makes the view ask for every row again.

#include <QAbstractTableModel>

#include "model/file_item.h"

namespace vela {

class FileListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  FileListModel(TFileList& list, QObject* parent);

  void Refresh();
  // The rows are the same but their texts changed (a length measured): they are drawn again.
  void RowsChanged();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  static int ColumnWidth(int column);

 private:
  TFileList& list_;
};

}  // namespace vela
