// One Molvar per user. The first program to start listens on a local socket in the user's runtime folder;
// a later start hands it what it was asked to open, so the running window comes to the front, and ends.
// Two processes therefore never write the per-user store at once.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include <QLocalSocket>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace molvar {

// What a later start asks of the running program: come to the front and, when a scene file was named,
// open it. The path is absolute, since the two programs need not share a working folder.
struct InstanceRequest {
  QString sceneFile;  // empty: only bring the window to the front
};

enum class InstanceRole {
  primary,     // this process is the one Molvar; it serves later starts when `listening()`
  handedOver,  // a running Molvar took the request; this process should end with status 0
  failed,      // a running Molvar was found but did not take the request
  refused,     // a running Molvar took the request and could not open its file; this process fails
};

struct InstanceClaim {
  InstanceRole role = InstanceRole::primary;
  QString error;  // why the request was not taken, or why a primary cannot serve later starts
};

class SingleInstance {
 public:
  // `socketPath` empty: the default in the user's runtime folder.
  explicit SingleInstance(QString socketPath = {});
  ~SingleInstance();

  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Hands `request` to a running Molvar, or else becomes the one that later starts reach. A socket that
  // nobody answers on (left behind by a program that crashed) is removed and taken over.
  InstanceClaim claim(const InstanceRequest& request);

  // Called on the event loop for each request a later start hands over.
  void setRequestHandler(std::function<void(const InstanceRequest&)> handler);
  // Whether a request's file can be opened, asked before the answer; a refused request still goes to the
  // handler (which says why in the window), and the later start ends with a failure.
  void setRequestCheck(std::function<bool(const InstanceRequest&)> check);

  bool listening() const;
  // Connections being served now (a request not yet complete); idle ones beyond a few are dropped.
  int clientCount() const;
  const QString& socketPath() const { return socketPath_; }

 private:
  InstanceClaim handOver(QLocalSocket& socket, const InstanceRequest& request);
  InstanceClaim listen();
  void serveNextConnection();
  void serve(QLocalSocket* socket);

  QString socketPath_;
  std::unique_ptr<QLocalServer> server_;
  std::deque<QPointer<QLocalSocket>> clients_;  // oldest first
  std::function<void(const InstanceRequest&)> handler_;
  std::function<bool(const InstanceRequest&)> check_;
};

// "<runtime folder>/app.molvar.Molvar.instance".
QString defaultInstanceSocketPath();

}  // namespace molvar
