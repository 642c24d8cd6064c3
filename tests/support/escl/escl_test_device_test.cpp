// The eSCL test device itself: however a client leaves it (a connection still
// open, a page stalled half-way), it ends cleanly once its test is over, so
// that a fault in it cannot hide behind the tests that use it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QTcpSocket>

#include "escl_test_device.h"

namespace quorvane::testing {
namespace {

constexpr int kWaitMs = 30000;

const QByteArray kScanSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<scan:ScanSettings xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
    "xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\">"
    "<pwg:ScanRegions><pwg:ScanRegion><pwg:Height>300</pwg:Height><pwg:Width>300</pwg:Width>"
    "</pwg:ScanRegion></pwg:ScanRegions>"
    "<pwg:InputSource>Platen</pwg:InputSource><scan:ColorMode>Grayscale8</scan:ColorMode>"
    "<scan:DocumentFormatExt>image/jpeg</scan:DocumentFormatExt>"
    "<scan:XResolution>150</scan:XResolution><scan:YResolution>150</scan:YResolution>"
    "</scan:ScanSettings>";

// Reads from `socket` until `response` holds `wanted` bytes or the connection ends.
void ReadAtLeast(QTcpSocket& socket, QByteArray& response, qsizetype wanted) {
  while (response.size() < wanted && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(kWaitMs)))
    response += socket.readAll();
}

// Reads the head of a response; its status line and, through `bodyLength`, the
// length its body announces.
QByteArray ReadHead(QTcpSocket& socket, QByteArray& response, qsizetype* bodyLength) {
  while (!response.contains("\r\n\r\n") && socket.waitForReadyRead(kWaitMs)) response += socket.readAll();
  const qsizetype headEnd = response.indexOf("\r\n\r\n");
  if (headEnd < 0) return {};
  *bodyLength = 0;
  for (const QByteArray& line : response.left(headEnd).split('\n')) {
    if (line.toLower().startsWith("content-length:")) *bodyLength = line.mid(15).trimmed().toLongLong();
  }
  const QByteArray status = response.left(response.indexOf("\r\n"));
  response.remove(0, headEnd + 4);
  return status;
}

struct TLeftOpenCase {
  const char* name;
  TEsclBehaviour device;
  bool askForPage;  // a scan job is made and its first page asked for
  bool wholePage;   // the page comes whole; otherwise it stops half-way
};

void PrintTo(const TLeftOpenCase& c, std::ostream* out) { *out << c.name; }

class EsclTestDeviceEnd : public ::testing::TestWithParam<TLeftOpenCase> {};

TEST_P(EsclTestDeviceEnd, ExitsWithStatusZeroWhileAClientStillHoldsItsConnection) {
  const TLeftOpenCase& c = GetParam();
  TEsclTestDevice device(c.device);
  ASSERT_TRUE(device.IsReady()) << device.Error().toStdString();
  QTcpSocket client;
  client.connectToHost(QStringLiteral("127.0.0.1"), device.Port());
  ASSERT_TRUE(client.waitForConnected(kWaitMs)) << client.errorString().toStdString();
  if (c.askForPage) {
    client.write("POST /eSCL/ScanJobs HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nContent-Length: " +
                 QByteArray::number(kScanSettings.size()) + "\r\n\r\n" + kScanSettings);
    QByteArray response;
    qsizetype bodyLength = 0;
    ASSERT_EQ(ReadHead(client, response, &bodyLength), "HTTP/1.1 201 Created");
    client.write("GET /eSCL/ScanJobs/1/NextDocument HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    response.clear();
    ASSERT_EQ(ReadHead(client, response, &bodyLength), "HTTP/1.1 200 OK");
    ASSERT_GT(bodyLength, 0);
    // A stalled page: its head came in the one write that sends half of the page, so the device is now silent.
    if (c.wholePage) {
      ReadAtLeast(client, response, bodyLength);
      EXPECT_EQ(response.size(), bodyLength);
    }
  }
  ASSERT_EQ(client.state(), QAbstractSocket::ConnectedState);
  EXPECT_TRUE(device.Stop()) << "the device crashed or hung as it ended";
}

INSTANTIATE_TEST_SUITE_P(LeftOpen, EsclTestDeviceEnd,
                         ::testing::Values(TLeftOpenCase{"Idle", {}, false, false},
                                           TLeftOpenCase{"AfterAWholePage", {}, true, true},
                                           TLeftOpenCase{"InAStalledPage", {.StallAt = 1}, true, false}),
                         [](const ::testing::TestParamInfo<TLeftOpenCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace quorvane::testing
