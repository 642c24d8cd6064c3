#include "app/update_check.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "shell/client_routines.h"
#include "shell/ini_text.h"

namespace quorvane {
namespace {

constexpr int kTransferTimeoutMs = 15000;
// Qt takes header lines without limit and without counting them as progress;
// a server whose headers do not end in this time is no update server.
constexpr int kHeaderTimeoutMs = 5000;

struct TReplyDeleter {
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

QUrl UpdateFileUrl(QString server) {
  if (!server.contains(QStringLiteral("://"))) server.prepend(QStringLiteral("http://"));
  while (server.endsWith(u'/')) server.chop(1);
  return QUrl(server + QStringLiteral("/info/quorvane.info"));
}

}  // namespace

TUpdateCheck::TUpdateCheck(QString serverUrl, QObject* parent)
    : QObject(parent), serverUrl_(std::move(serverUrl)), httpClient_(new QNetworkAccessManager(this)) {}

void TUpdateCheck::CheckForUpdate() {
  if (serverUrl_.isEmpty()) return;
  const QString localFile = GetTempFolder() + QStringLiteral("/Quorvane.ini");
  if (!FetchUpdateFile(localFile)) return;
  QFile file(localFile);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QString text = QString::fromUtf8(file.readAll());
  file.close();
  newUpdateExist_ = ReadIniInteger(text, QStringLiteral("Quorvane 3.0"), QStringLiteral("Build"), 0) > kRunningBuild;
  file.remove();
}

bool TUpdateCheck::FetchUpdateFile(const QString& localFile) {
  const QUrl url = UpdateFileUrl(serverUrl_);
  if (!url.isValid() || url.scheme() != QStringLiteral("http")) return false;
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quorvane Update Agent "));
  request.setTransferTimeout(kTransferTimeoutMs);

  const std::unique_ptr<QNetworkReply, TReplyDeleter> reply(httpClient_->get(request));
  // The network thread holds no more than this for us, so a server that sends
  // without end (chunked or not) fills nothing while the window waits.
  reply->setReadBufferSize(kUpdateResponseLimit + 1);
  QByteArray body;
  bool refused = false;
  const auto refuse = [&] {
    if (refused) return;
    refused = true;
    reply->abort();
  };
  connect(reply.get(), &QNetworkReply::readyRead, this, [&] {
    body += reply->read(kUpdateResponseLimit + 1 - body.size());
    if (body.size() > kUpdateResponseLimit) refuse();
  });
  // Every byte that arrives counts, whatever the transfer encoding.
  connect(reply.get(), &QNetworkReply::downloadProgress, this, [&](qint64 received, qint64 total) {
    if (received > kUpdateResponseLimit || total > kUpdateResponseLimit) refuse();
  });
  QTimer headerDeadline;
  headerDeadline.setSingleShot(true);
  connect(&headerDeadline, &QTimer::timeout, this, refuse);
  connect(reply.get(), &QNetworkReply::metaDataChanged, &headerDeadline, &QTimer::stop);
  headerDeadline.start(kHeaderTimeoutMs);
  // The window goes on while the server answers.
  pending_ = reply.get();
  while (!reply->isFinished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  pending_ = nullptr;
  reply->disconnect(this);
  if (refused || reply->error() != QNetworkReply::NoError) return false;
  body += reply->readAll();
  if (body.size() > kUpdateResponseLimit) return false;

  QFile file(localFile);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const bool written = file.write(body) == body.size();
  file.close();
  if (!written) file.remove();
  return written;
}

void TUpdateCheck::Abort() {
  if (pending_) pending_->abort();
}

QString ReadUpdateServerUrl() {
  QFile file(DataFolder() + QStringLiteral("/Vantel.ini"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ReadIniString(QString::fromUtf8(file.readAll()), QStringLiteral("UPDATE"), QStringLiteral("Url"));
}

}  // namespace quorvane
