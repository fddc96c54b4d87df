#include "ui/single_instance.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <memory>

namespace vela {

namespace {

// One path per line (file names may hold any character but the line end and NUL), then an
// empty line. The answer: "1" or "0" (accepted or not) on its first line, the message after it.
QByteArray Encode(const std::vector<std::string>& files) {
  QByteArray message;
  for (const std::string& file : files) message += QByteArray::fromStdString(file) + '\n';
  return message + '\n';
}

// The paths once the empty line has come; nothing before.
std::optional<std::vector<std::string>> Decode(const QByteArray& message) {
  if (!message.endsWith('\n') || !(message == "\n" || message.endsWith("\n\n"))) return std::nullopt;
  std::vector<std::string> files;
  for (const QByteArray& line : message.split('\n')) {
    if (!line.isEmpty()) files.push_back(line.toStdString());
  }
  return files;
}

QByteArray EncodeAnswer(const HandOverAnswer& answer) {
  return QByteArray(answer.accepted ? "1" : "0") + '\n' + QByteArray::fromStdString(answer.message);
}

HandOverAnswer DecodeAnswer(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  const qsizetype end = bytes.indexOf('\n');
  return {bytes.left(1) != "0", end < 0 ? std::string() : bytes.mid(end + 1).toStdString()};
}

}  // namespace

QString DefaultInstanceName() { return QStringLiteral("vela-converter-%1").arg(::getuid()); }

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

std::optional<HandOverAnswer> SingleInstance::HandOver(const std::vector<std::string>& files, int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(timeoutMs)) return std::nullopt;
  socket.write(Encode(files));
  if (!socket.waitForBytesWritten(timeoutMs)) return std::nullopt;
  // The answer ends when the running program closes the connection.
  QByteArray answer;
  while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(timeoutMs)) {
    answer += socket.readAll();
  }
  answer += socket.readAll();
  return DecodeAnswer(answer);
}

bool SingleInstance::Listen(Receiver receive) {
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
    auto received = std::make_shared<QByteArray>();
    const auto read = [this, socket, received] {
      *received += socket->readAll();
      const auto files = Decode(*received);
      if (!files) return;
      socket->disconnect(this);
      const HandOverAnswer answer = receive_ ? receive_(*files) : HandOverAnswer{};
      socket->write(EncodeAnswer(answer));
      socket->flush();
      // Closes once the answer is written; the socket goes when it has closed.
      socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    read();
  }
}

}  // namespace vela
