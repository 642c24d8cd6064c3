/*
 * Runs a small eSCL scanner over HTTP/1.1 on the loopback address for tests. Bytes from each
 * connection collect in buffers_ until CompleteRequestLength finds a whole request. ReadFrom then
 * cuts that request out, and Answer sends it to capabilities, status, job creation, next page or
 * job deletion. Jobs live in jobs_ under their decimal id. ServeNextDocument checks for a jam or
 * an exhausted job and schedules SendPage after a delay set by the behaviour. jammed_ and
 * feederEmpty_ hold the feeder state that Status reports.
 */
#include "escl_server.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace quorvane::testing {
namespace {

// Limits both an unterminated header and a declared body. Anything larger gets 413 and the
// connection is closed.
constexpr qsizetype kMaxRequestBytes = 64 * 1024;

const char kCapabilitiesHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<scan:ScannerCapabilities "
    "xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
    "xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\">\n"
    "<pwg:Version>2.63</pwg:Version>\n"
    "<pwg:MakeAndModel>Kestrow NetScan 300</pwg:MakeAndModel>\n"
    "<pwg:SerialNumber>QV0000021</pwg:SerialNumber>\n";

// One source: up to Legal size, three colour modes, 150/300/600 dpi; pages as
// JPEG, and as PNG too when `png`.
QByteArray InputCaps(const char* element, bool png) {
  QByteArray formats =
      "<pwg:DocumentFormat>image/jpeg</pwg:DocumentFormat>"
      "<scan:DocumentFormatExt>image/jpeg</scan:DocumentFormatExt>";
  if (png) {
    formats +=
        "<pwg:DocumentFormat>image/png</pwg:DocumentFormat>"
        "<scan:DocumentFormatExt>image/png</scan:DocumentFormatExt>";
  }
  // element names the wrapper, such as PlatenInputCaps, so the same block serves the platen and
  // both feeder modes.
  QByteArray caps = QByteArray("<scan:") + element + ">\n";
  caps +=
      "<scan:MinWidth>16</scan:MinWidth><scan:MaxWidth>2550</scan:MaxWidth>\n"
      "<scan:MinHeight>16</scan:MinHeight><scan:MaxHeight>4200</scan:MaxHeight>\n"
      "<scan:MaxScanRegions>1</scan:MaxScanRegions>\n"
      "<scan:SettingProfiles><scan:SettingProfile>\n"
      "<scan:ColorModes><scan:ColorMode>BlackAndWhite1</scan:ColorMode>"
      "<scan:ColorMode>Grayscale8</scan:ColorMode><scan:ColorMode>RGB24</scan:ColorMode></scan:ColorModes>\n"
      "<scan:DocumentFormats>" +
      formats +
      "</scan:DocumentFormats>\n"
      "<scan:SupportedResolutions><scan:DiscreteResolutions>\n";
  for (int dpi : {150, 300, 600}) {
    caps += QByteArray("<scan:DiscreteResolution><scan:XResolution>") + QByteArray::number(dpi) +
            "</scan:XResolution><scan:YResolution>" + QByteArray::number(dpi) +
            "</scan:YResolution></scan:DiscreteResolution>\n";
  }
  caps +=
      "</scan:DiscreteResolutions></scan:SupportedResolutions>\n"
      "</scan:SettingProfile></scan:SettingProfiles>\n"
      "<scan:SupportedIntents><scan:Intent>Document</scan:Intent><scan:Intent>Photo</scan:Intent>"
      "</scan:SupportedIntents>\n";
  caps += QByteArray("</scan:") + element + ">\n";
  return caps;
}

QByteArray Response(const QByteArray& status, const QByteArray& type, const QByteArray& body,
                    const QByteArray& extraHeaders = {}) {
  QByteArray head = "HTTP/1.1 " + status + "\r\n";
  if (!type.isEmpty()) head += "Content-Type: " + type + "\r\n";
  head += extraHeaders;
  // Content-Length is always sent, even when it is 0, so the client knows where each response ends
  // on a connection that stays open.
  head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
  return head + body;
}

// The length a complete request takes in `buffer`, 0 while it is incomplete, -1
// when it is malformed.
qsizetype CompleteRequestLength(const QByteArray& buffer, qsizetype* headerEnd, qsizetype* bodyLength) {
  *headerEnd = buffer.indexOf("\r\n\r\n");
  // Without the blank line the header is unfinished. More than kMaxRequestBytes of it counts as
  // malformed, so the server does not wait forever.
  if (*headerEnd < 0) return buffer.size() > kMaxRequestBytes ? -1 : 0;
  *bodyLength = 0;
  for (const QByteArray& line : buffer.left(*headerEnd).split('\n')) {
    const QByteArray trimmed = line.trimmed();
    // Header names are matched without regard to case, and 15 is the length of "content-length:".
    // The last such header wins, and a missing one leaves the body empty.
    if (trimmed.toLower().startsWith("content-length:")) *bodyLength = trimmed.mid(15).trimmed().toLongLong();
  }
  if (*bodyLength < 0 || *bodyLength > kMaxRequestBytes) return -1;
  // The 4 covers the CRLFCRLF separator. For example, headers ending at 100 with a 50-byte body
  // need 154 bytes.
  const qsizetype total = *headerEnd + 4 + *bodyLength;
  return buffer.size() >= total ? total : 0;
}

}  // namespace

TEsclServer::TEsclServer(const TEsclBehaviour& behaviour) : behaviour_(behaviour) {
  connect(&server_, &QTcpServer::newConnection, this, &TEsclServer::Accept);
}

TEsclServer::~TEsclServer() {
  // Connections still open (a stalled page leaves one) belong to server_ and
  // would close, and report it to this object, only after buffers_ is gone.
  for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) {
    // This removes only the connections whose receiver is this server, which are the lambdas made
    // in Accept.
    socket->disconnect(this);
    delete socket;
  }
}

// Port 0 lets the system choose the port. A failed listen is reported as 0, which is never a real
// listening port.
quint16 TEsclServer::Listen() { return server_.listen(QHostAddress::LocalHost, 0) ? server_.serverPort() : 0; }

void TEsclServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      // Dropping the buffer on disconnect keeps buffers_ from growing with closed sockets.
      // deleteLater avoids deleting the sender inside its own signal.
      buffers_.remove(socket);
      socket->deleteLater();
    });
  }
}

void TEsclServer::ReadFrom(QTcpSocket* socket) {
  QByteArray& buffer = buffers_[socket];
  buffer += socket->readAll();
  // The loop is needed because one read may hold several pipelined requests, and each pass
  // consumes exactly one.
  for (;;) {
    qsizetype headerEnd = 0;
    qsizetype bodyLength = 0;
    const qsizetype length = CompleteRequestLength(buffer, &headerEnd, &bodyLength);
    if (length < 0) {
      socket->write(Response("413 Payload Too Large", {}, {}));
      socket->disconnectFromHost();
      return;
    }
    if (length == 0) return;
    // The request line is the text before the first CRLF. A line with fewer than two fields leaves
    // Method and Path empty, and Answer replies 404 to that.
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    TRequest request;
    if (requestLine.size() >= 2) {
      request.Method = requestLine[0];
      // Clients may send the absolute form.
      request.Path = requestLine[1].mid(requestLine[1].indexOf("/eSCL"));
    }
    request.Body = buffer.mid(headerEnd + 4, bodyLength);
    buffer.remove(0, length);
    Answer(socket, request);
  }
}

void TEsclServer::Answer(QTcpSocket* socket, const TRequest& request) {
  const QByteArray jobsPath = "/eSCL/ScanJobs/";
  if (request.Method == "GET" && request.Path == "/eSCL/ScannerCapabilities") {
    socket->write(Response("200 OK", "text/xml", Capabilities()));
  } else if (request.Method == "GET" && request.Path == "/eSCL/ScannerStatus") {
    socket->write(Response("200 OK", "text/xml", Status()));
  } else if (request.Method == "POST" && request.Path == "/eSCL/ScanJobs") {
    const std::optional<TEsclScanRequest> settings = ParseScanSettings(request.Body);
    if (!settings) {
      socket->write(Response("400 Bad Request", {}, {}));
      return;
    }
    // Every job finds the stack put back into the feeder.
    TJob job{*settings, 0, settings->Feeder ? behaviour_.Sheets * (settings->Duplex ? 2 : 1) : 1};
    // With the default 12 sheets, a duplex feeder job holds 24 pages, a simplex one 12 and a
    // platen job 1. Ids count up from 1 and are never reused, so a deleted job's id cannot reach a
    // later job.
    const QByteArray id = QByteArray::number(nextJob_++);
    jobs_.insert(id, job);
    // A new job clears the jam. It also clears the empty state, unless the feeder starts with no
    // sheets.
    jammed_ = false;
    feederEmpty_ = settings->Feeder && job.Remaining == 0;
    const QByteArray location = "http://127.0.0.1:" + QByteArray::number(server_.serverPort()) + jobsPath + id;
    socket->write(Response("201 Created", {}, {}, "Location: " + location + "\r\n"));
  } else if (request.Method == "GET" && request.Path.startsWith(jobsPath) && request.Path.endsWith("/NextDocument")) {
    // The job id is the text between the jobs path and /NextDocument, and subtracting 1 from
    // sizeof drops the terminating NUL.
    ServeNextDocument(socket, request.Path.mid(jobsPath.size()).chopped(int(sizeof("/NextDocument") - 1)));
  } else if (request.Method == "DELETE" && request.Path.startsWith(jobsPath)) {
    // QHash::remove returns how many entries it removed, so an unknown or already deleted id gets
    // 404.
    const bool known = jobs_.remove(request.Path.mid(jobsPath.size())) > 0;
    socket->write(known ? Response("200 OK", {}, {}) : Response("404 Not Found", {}, {}));
  } else {
    socket->write(Response("404 Not Found", {}, {}));
  }
}

void TEsclServer::ServeNextDocument(QTcpSocket* socket, const QByteArray& jobId) {
  const auto job = jobs_.find(jobId);
  if (job == jobs_.end()) {
    socket->write(Response("404 Not Found", {}, {}));
    return;
  }
  // JamAfter counts the pages already served and applies only to feeder jobs. Once jammed_ is set,
  // every job's next page fails until a new job is posted.
  if (jammed_ || (job->Settings.Feeder && job->Served == behaviour_.JamAfter)) {
    // A jammed feeder: the page does not come and the status says why.
    jammed_ = true;
    socket->write(Response("503 Service Unavailable", {}, {}));
    return;
  }
  // A 404 after the last page ends the job. For a feeder job it also makes the next status read
  // empty.
  if (job->Remaining == 0) {
    feederEmpty_ = job->Settings.Feeder;
    socket->write(Response("404 Not Found", {}, {}));
    return;
  }
  // Each sheet takes a moment, as in any real feeder: a device that hands over
  // the whole stack before sane_start() has returned makes sane-airscan report
  // an empty feeder and keep the pages to itself.
  const int delay = job->Served == 0 ? std::max(behaviour_.SlowFirstMs, behaviour_.PageMs) : behaviour_.PageMs;
  // The QPointer covers a socket that closed during the delay. SendPage looks the job up again,
  // since the job may have been deleted in the meantime.
  QTimer::singleShot(delay, this, [this, guarded = QPointer<QTcpSocket>(socket), jobId] {
    if (guarded) SendPage(guarded, jobId);
  });
}

void TEsclServer::SendPage(QTcpSocket* socket, const QByteArray& jobId) {
  const auto job = jobs_.find(jobId);
  if (job == jobs_.end()) {
    socket->write(Response("404 Not Found", {}, {}));
    return;
  }
  const QByteArray& page = Page(job->Settings, job->Served);
  // StallAt counts sheets from 1 while Served counts from 0, so StallAt 1 stalls the first page.
  // Served is not advanced, which leaves the job as if the page had never come.
  if (job->Served + 1 == behaviour_.StallAt) {
    // Fallen silent in the middle of the sheet: the rest never comes, and the connection stays open.
    const QByteArray response = Response("200 OK", job->Settings.Format.toLatin1(), page);
    socket->write(response.left(response.size() / 2));
    return;
  }
  ++job->Served;
  --job->Remaining;
  socket->write(Response("200 OK", job->Settings.Format.toLatin1(), page));
  if (job->Served == behaviour_.VanishAfter) {
    // Gone from the network once the page is out: the port closes, nothing answers.
    server_.close();
    // When the last client connection closes, the application's event loop quits.
    connect(socket, &QTcpSocket::disconnected, qApp, &QCoreApplication::quit);
    socket->disconnectFromHost();  // after the page's last byte
  }
}

// The platen offers one block of capabilities, and the feeder offers simplex and duplex blocks
// with the same content.
QByteArray TEsclServer::Capabilities() const {
  return QByteArray(kCapabilitiesHead) + "<scan:Platen>\n" + InputCaps("PlatenInputCaps", behaviour_.Png) +
         "</scan:Platen>\n" + "<scan:Adf>\n" + InputCaps("AdfSimplexInputCaps", behaviour_.Png) +
         InputCaps("AdfDuplexInputCaps", behaviour_.Png) +
         "<scan:FeederCapacity>50</scan:FeederCapacity>\n"
         "<scan:AdfOptions><scan:AdfOption>DetectPaperLoaded</scan:AdfOption>"
         "<scan:AdfOption>Duplex</scan:AdfOption></scan:AdfOptions>\n"
         "</scan:Adf>\n</scan:ScannerCapabilities>\n";
}

QByteArray TEsclServer::Status() {
  // With Sheets at 0, every status reports an empty feeder. Otherwise the feeder reads empty only
  // right after a feeder job ran out.
  const bool empty = feederEmpty_ || behaviour_.Sheets == 0;
  // Told once that the stack ran out, the user puts it back for the next job.
  feederEmpty_ = false;
  const char* adf = jammed_ ? "ScannerAdfJam" : empty ? "ScannerAdfEmpty" : "ScannerAdfLoaded";
  return QByteArray(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<scan:ScannerStatus "
             "xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
             "xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\">\n"
             "<pwg:Version>2.63</pwg:Version>\n<pwg:State>Idle</"
             "pwg:State>\n<scan:AdfState>") +
         adf + "</scan:AdfState>\n</scan:ScannerStatus>\n";
}

const QByteArray& TEsclServer::Page(const TEsclScanRequest& settings, int index) {
  // The key holds every setting that changes the encoded bytes plus the index, for example "RGB24
  // image/jpeg 300 2480 3508 0".
  const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6")
                          .arg(settings.ColorMode, settings.Format)
                          .arg(settings.Dpi)
                          .arg(settings.Width)
                          .arg(settings.Height)
                          .arg(index);
  auto cached = pages_.find(key);
  if (cached == pages_.end()) cached = pages_.insert(key, EncodePage(settings, index));
  return *cached;
}

}  // namespace quorvane::testing
