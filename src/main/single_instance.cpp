#include "main/single_instance.h"

#include <algorithm>
#include <optional>

#include <QByteArray>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include "main/app_identity.h"

namespace molvar {

namespace {

// A request on the wire: the marker, the path's length as four big-endian bytes, the path in UTF-8. The
// answer is one byte. Anything else on the socket is not a Molvar and is dropped.
constexpr char kMarker[] = "MOLVAR\x01";
constexpr qsizetype kMarkerSize = sizeof kMarker - 1;
constexpr qsizetype kHeaderSize = kMarkerSize + 4;
constexpr quint32 kLongestPath = 32 * 1024;
constexpr char kAccepted = 'k';
constexpr char kRefused = 'r';

// A running program answers at once from its event loop; these only bound a program that hangs. The
// answer may wait while the running program is still starting, so it gets longer.
constexpr int kConnectWaitMs = 2000;
constexpr int kAnswerWaitMs = 20000;
constexpr int kClaimLockWaitMs = 5000;
// A later start writes its request the moment it is connected; a client that has said nothing for this
// long is not a Molvar.
constexpr int kClientSilenceMs = 2000;
// Connections served at once. A later start needs one; past this many, the one that has been silent the
// longest goes, so idle clients cannot crowd a real start out.
constexpr std::size_t kMostClients = 8;
// Room for connections that arrive while the window is busy (drawing, loading) and not yet accepting.
constexpr int kListenBacklog = 128;
// Connections taken in one turn of the event loop, so a flood of them cannot keep the window from drawing.
constexpr int kMostAcceptedAtOnce = 256;

QByteArray encodeRequest(const InstanceRequest& request) {
  const QByteArray path = request.sceneFile.toUtf8();
  QByteArray message(kMarker, kMarkerSize);
  const auto length = static_cast<quint32>(path.size());
  for (int shift = 24; shift >= 0; shift -= 8) message.append(static_cast<char>((length >> shift) & 0xFF));
  return message + path;
}

quint32 announcedLength(const QByteArray& header) {
  quint32 length = 0;
  for (qsizetype i = kMarkerSize; i < kHeaderSize; ++i)
    length = (length << 8) | static_cast<quint8>(header[i]);
  return length;
}

// The whole request once it has arrived; nothing while it is still coming. `malformed` is set for bytes
// that are not a request, after which the connection is dropped.
std::optional<InstanceRequest> readRequest(QLocalSocket& socket, bool& malformed) {
  if (socket.bytesAvailable() < kHeaderSize) return std::nullopt;
  const QByteArray header = socket.peek(kHeaderSize);
  const quint32 length = announcedLength(header);
  if (!header.startsWith(QByteArray(kMarker, kMarkerSize)) || length > kLongestPath) {
    malformed = true;
    return std::nullopt;
  }
  if (socket.bytesAvailable() < kHeaderSize + static_cast<qsizetype>(length)) return std::nullopt;
  socket.read(kHeaderSize);
  const QByteArray path = socket.read(length);
  InstanceRequest request{QString::fromUtf8(path)};
  // A path is handed over as an absolute one; anything else did not come from a Molvar.
  if (!request.sceneFile.isEmpty() && QDir::isRelativePath(request.sceneFile)) {
    malformed = true;
    return std::nullopt;
  }
  return request;
}

}  // namespace

QString defaultInstanceSocketPath() {
  const QString name =
      QString::fromUtf8(kApplicationId.data(), static_cast<qsizetype>(kApplicationId.size())) +
      QStringLiteral(".instance");
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // Without a runtime folder the bare name puts the socket where the platform keeps local sockets.
  return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

SingleInstance::SingleInstance(QString socketPath)
    : socketPath_(socketPath.isEmpty() ? defaultInstanceSocketPath() : std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

void SingleInstance::setRequestHandler(std::function<void(const InstanceRequest&)> handler) {
  handler_ = std::move(handler);
}

void SingleInstance::setRequestCheck(std::function<bool(const InstanceRequest&)> check) {
  check_ = std::move(check);
}

bool SingleInstance::listening() const { return server_ && server_->isListening(); }

InstanceClaim SingleInstance::claim(const InstanceRequest& request) {
  // Two programs started together would otherwise both find no one, and the second would remove the
  // first's fresh socket. The lock is held only while deciding; a crashed holder's lock counts as stale.
  QLockFile deciding(socketPath_ + QStringLiteral(".lock"));
  const bool locked = deciding.tryLock(kClaimLockWaitMs);
  QLocalSocket running;
  running.connectToServer(socketPath_);
  if (running.waitForConnected(kConnectWaitMs)) {
    if (locked) deciding.unlock();
    return handOver(running, request);
  }
  return listen();
}

InstanceClaim SingleInstance::handOver(QLocalSocket& socket, const InstanceRequest& request) {
  socket.write(encodeRequest(request));
  const bool written = socket.waitForBytesWritten(kAnswerWaitMs);
  if (written && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(kAnswerWaitMs))) {
    const QByteArray answer = socket.read(1);
    if (answer == QByteArray(1, kAccepted)) return {InstanceRole::handedOver, {}};
    if (answer == QByteArray(1, kRefused)) {
      return {InstanceRole::refused,
              QStringLiteral("the scene file '%1' does not exist").arg(request.sceneFile)};
    }
  }
  return {InstanceRole::failed, QStringLiteral("the running Molvar did not answer")};
}

InstanceClaim SingleInstance::listen() {
  // Nobody answered, so whatever is at the path is left from a program that ended without removing it.
  QLocalServer::removeServer(socketPath_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  server_->setListenBacklogSize(kListenBacklog);
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                   [this] { serveNextConnection(); });
  if (!server_->listen(socketPath_)) {
    const QString reason = server_->errorString();
    server_.reset();
    return {InstanceRole::primary, QStringLiteral("later starts cannot reach this one: ") + reason};
  }
  return {InstanceRole::primary, {}};
}

int SingleInstance::clientCount() const {
  return static_cast<int>(
      std::count_if(clients_.begin(), clients_.end(),
                    [](const QPointer<QLocalSocket>& client) { return !client.isNull(); }));
}

void SingleInstance::serveNextConnection() {
  // Every connection already waiting is taken now, not one per turn of the event loop: a start behind a
  // crowd of idle clients is then served at once.
  int accepted = 0;
  do {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      serve(socket);
      ++accepted;
    }
  } while (accepted < kMostAcceptedAtOnce && server_->waitForNewConnection(0));
}

void SingleInstance::serve(QLocalSocket* socket) {
  std::erase_if(clients_, [](const QPointer<QLocalSocket>& client) { return client.isNull(); });
  clients_.emplace_back(socket);
  while (clients_.size() > kMostClients) {
    // The oldest has been silent the longest: a real start would have been answered by now.
    if (QLocalSocket* oldest = clients_.front()) oldest->abort();
    clients_.pop_front();
  }
  {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A client that connects and then says nothing does not keep its socket for ever.
    QTimer::singleShot(kClientSilenceMs, socket, [socket] { socket->abort(); });
    auto answer = [this, socket] {
      bool malformed = false;
      const std::optional<InstanceRequest> request = readRequest(*socket, malformed);
      if (malformed) {
        socket->abort();
        return;
      }
      if (!request) return;
      const bool opens = !check_ || check_(*request);
      socket->write(QByteArray(1, opens ? kAccepted : kRefused));
      socket->flush();
      socket->disconnectFromServer();
      if (handler_) {
        // Off the socket's signal, so the handler may open dialogs or run a loop of its own.
        QTimer::singleShot(0, server_.get(), [this, request = *request] {
          if (handler_) handler_(request);
        });
      }
    };
    QObject::connect(socket, &QLocalSocket::readyRead, socket, answer);
    answer();
  }
}

}  // namespace molvar
