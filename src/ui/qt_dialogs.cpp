/*
 * Answers the program's dialog requests with Qt's modal dialogs and hands files and addresses to
 * the desktop. Titles and texts are converted as UTF-8, while the paths of the choosers go through
 * QFile's encodeName and decodeName to match the local file name encoding. A cancelled chooser or
 * input box gives nullopt or an empty list, so an empty text that was confirmed stays distinct
 * from a cancel. Both desktop functions build their URL in one helper, so the reported location is
 * the one that would be opened.
 */
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace vela {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Line ends written for Windows ("\n\r") shown as plain line feeds.
QString MessageText(const std::string& text) { return Text(text).remove(QLatin1Char('\r')); }

QString BoxTitle() { return QGuiApplication::applicationDisplayName(); }

}  // namespace

QStringList QtFileFilters(const std::string& filter) {
  const QStringList parts = Text(filter).split(QLatin1Char('|'));
  QStringList filters;
  static const QRegularExpression trailingBrackets(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  // Steps through pairs of description and patterns. The bound i + 1 drops a last part without a
  // partner: "All|*.*|" splits into three parts and gives one filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern :
         parts[i + 1].split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
      patterns << pattern;
    }
    if (patterns.isEmpty()) continue;
    QString description = parts[i];
    description.remove(trailingBrackets);
    description = description.trimmed();
    // A description that was only a bracketed list, such as "(*.srt)", is empty by now, so the
    // patterns stand in: "*.srt (*.srt)".
    if (description.isEmpty()) description = patterns.join(QLatin1Char(' '));
    filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

// A dialog owned by a window behind the modal one could open out of reach. owner_ turns null when
// its widget is destroyed, and the dialog then has no parent.
QWidget* QtUserDialogs::Owner() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return owner_;
}

std::optional<std::string> QtUserDialogs::ChooseFolder(const std::string& title) { return ChooseFolderFrom(title, {}); }

std::optional<std::string> QtUserDialogs::ChooseFolderFrom(const std::string& title, const std::string& startFolder) {
  const QString folder = QFileDialog::getExistingDirectory(
      Owner(), Text(title), QFile::decodeName(QByteArray::fromStdString(startFolder)), QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return std::nullopt;
  return QFile::encodeName(folder).toStdString();
}

std::vector<std::string> QtUserDialogs::OpenFiles(const std::string& filter, int filterIndex) {
  const QStringList filters = QtFileFilters(filter);
  QFileDialog dialog(Owner());
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // filterIndex counts from 1 among the filters that were kept; a value outside them leaves the
    // dialog's own preselection.
    if (filterIndex >= 1 && filterIndex <= filters.size()) dialog.selectNameFilter(filters[filterIndex - 1]);
  }
  std::vector<std::string> files;
  if (dialog.exec() != QDialog::Accepted) return files;
  for (const QString& file : dialog.selectedFiles()) files.push_back(QFile::encodeName(file).toStdString());
  return files;
}

std::optional<std::string> QtUserDialogs::InputText(const std::string& title, const std::string& prompt,
                                                    const std::string& initial) {
  bool accepted = false;
  const QString text =
      QInputDialog::getText(Owner(), Text(title), Text(prompt), QLineEdit::Normal, Text(initial), &accepted);
  if (!accepted) return std::nullopt;
  return text.toStdString();
}

void QtUserDialogs::ShowInformation(const std::string& text) {
  QMessageBox::information(Owner(), BoxTitle(), MessageText(text));
}

// Closing the box with Escape counts as No.
bool QtUserDialogs::AskYesNo(const std::string& text) {
  return QMessageBox::question(Owner(), BoxTitle(), MessageText(text), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

namespace {

QUrl DesktopUrl(const std::string& location, const std::string& baseFolder) {
  // AssumeLocalFile makes a name without a scheme a path in baseFolder even when no such file
  // exists; otherwise a missing "readme.txt" would be taken for a web host.
  return QUrl::fromUserInput(QString::fromStdString(location), QString::fromStdString(baseFolder),
                             QUrl::AssumeLocalFile);
}

}  // namespace

bool OpenWithDesktop(const std::string& location, const std::string& baseFolder) {
  return QDesktopServices::openUrl(DesktopUrl(location, baseFolder));
}

std::string DesktopLocation(const std::string& location, const std::string& baseFolder) {
  const QUrl url = DesktopUrl(location, baseFolder);
  return (url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString();
}

}  // namespace vela
