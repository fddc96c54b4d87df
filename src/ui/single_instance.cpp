#include "ui/single_instance.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

namespace vela {

namespace {

// One path per line: file names may hold any character but the line end and NUL.
QByteArray Encode(const std::vector<std::string>& files) {
  QByteArray message;
  for (const std::string& file : files) message += QByteArray::fromStdString(file) + '\n';
  return message;
}

std::vector<std::string> Decode(const QByteArray& message) {
  std::vector<std::string> files;
  for (const QByteArray& line : message.split('\n')) {
    if (!line.isEmpty()) files.push_back(line.toStdString());
  }
  return files;
}

}  // namespace

QString DefaultInstanceName() { return QStringLiteral("vela-converter-%1").arg(::getuid()); }

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::HandOver(const std::vector<std::string>& files, int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(Encode(files));
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return true;
}

bool SingleInstance::Listen(std::function<void(const std::vector<std::string>&)> receive) {
  receive_ = std::move(receive);
  server_ = std::make_unique<QLocalServer>();
  // Only this user may hand files over.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // Nobody answered HandOver, so the name is left over from a program that did not end cleanly.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::Accept);
  return true;
}

void SingleInstance::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // The sender closes its end after the last path; what it wrote stays readable.
    const auto finish = [this, socket] {
      const std::vector<std::string> files = Decode(socket->readAll());
      socket->deleteLater();
      if (receive_) receive_(files);
    };
    if (socket->state() == QLocalSocket::UnconnectedState) {
      finish();
    } else {
      connect(socket, &QLocalSocket::disconnected, socket, finish);
    }
  }
}

}  // namespace vela
