#pragma once
// One program per user: a second start hands its files to the running one, prints what that
// one did with them, and ends.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLocalServer;

namespace vela {

// The name the running program listens under, one per user.
QString DefaultInstanceName();

// What the running program did with the files handed to it.
struct HandOverAnswer {
  bool accepted = true;  // added, or kept to be added after the run in hand
  std::string message;   // what the second start tells its user; empty for nothing to tell
};

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QString name, QObject* parent = nullptr);
  ~SingleInstance() override;

  using Receiver = std::function<HandOverAnswer(const std::vector<std::string>&)>;

  // Sends `files` to a program already listening under the name and returns its answer;
  // nothing when none is listening. A program that takes the files but never answers counts
  // as having taken them. Not on the thread that listens: that one must answer.
  std::optional<HandOverAnswer> HandOver(const std::vector<std::string>& files, int timeoutMs = 2000) const;
  // Listens under the name (a name left behind by a program that crashed is taken over) and
  // calls `receive` with the files of every later start; its answer goes back to that start.
  bool Listen(Receiver receive);

 private:
  void Accept();

  QString name_;
  std::unique_ptr<QLocalServer> server_;
  Receiver receive_;
};

}  // namespace vela
