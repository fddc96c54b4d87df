/*
 * Presents the conversion list to a Qt table view without keeping a copy of it. Row counts and
 * cell texts are read from the list at each call, so the view only has to be told that something
 * changed: a full reset when rows came or went, a range signal when only texts did. Captions and
 * widths sit in two tables that share one column order.
 */
#include "ui/file_list_model.h"

#include <QFile>

#include "ui/source_details.h"

namespace vela {
namespace {

constexpr const char* kCaptions[kFileListColumns] = {"", "Name", "Duration", "Size", "Start", "End", "Status"};
// Start and End show milliseconds.
constexpr int kWidths[kFileListColumns] = {30, 270, 55, 55, 96, 96, 70};

}  // namespace

FileListModel::FileListModel(TFileList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}

// The list has already changed when this is called, so the insert and remove signals, which must
// bracket a change, cannot be used. A reset also makes the view forget its selection.
void FileListModel::Refresh() {
  beginResetModel();
  endResetModel();
}

void FileListModel::RowsChanged() {
  // An empty list has no last row, so there is no valid range to report.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kFileListColumns - 1));
}

// A valid parent is a cell, and cells of a table have no children.
int FileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.Count(); }

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kFileListColumns; }

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  // The list can shrink before the view hears of it; a row past the end then gives an empty value
  // instead of a read outside the list.
  if (!index.isValid() || index.row() >= list_.Count()) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    if (role == Qt::ToolTipRole && index.column() != kColumnName) return {};
    const TFileItem& item = list_.Item(index.row());
    if (role == Qt::ToolTipRole) return QFile::decodeName(QByteArray::fromStdString(item.FFileLocation));
    const std::string text = FileListCellText(item, index.row(), index.column());
    // File names are bytes; shown decoded as the file system encodes them.
    return index.column() == kColumnName ? QFile::decodeName(QByteArray::fromStdString(text))
                                         : QString::fromStdString(text);
  }
  if (role == Qt::TextAlignmentRole) {
    return index.column() == kColumnName || index.column() == kColumnStatus ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                                            : QVariant(Qt::AlignCenter);
  }
  return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kFileListColumns) return {};
  return QString::fromLatin1(kCaptions[section]);
}

int FileListModel::ColumnWidth(int column) { return column >= 0 && column < kFileListColumns ? kWidths[column] : 0; }

}  // namespace vela
