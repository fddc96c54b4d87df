#pragma once
// One program per user: a second start hands its files to the running one and ends.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;

namespace vela {

// The name the running program listens under, one per user.
QString DefaultInstanceName();

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QString name, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Sends `files` to a program already listening under the name; false when none answers.
  bool HandOver(const std::vector<std::string>& files, int timeoutMs = 2000) const;
  // Listens under the name (a name left behind by a program that crashed is taken over) and
  // calls `receive` with the files of every later start.
  bool Listen(std::function<void(const std::vector<std::string>&)> receive);

 private:
  void Accept();

  QString name_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void(const std::vector<std::string>&)> receive_;
};

}  // namespace vela
