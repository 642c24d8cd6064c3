/*
 * Test helpers that write a folder of large PPM sheets and run the command-line scan on it as a
 * child process. The helper polls the job folders and kills the scan with SIGKILL once enough page
 * files exist, so a test can inspect what an abruptly ended scan leaves behind.
 */
#include "killed_scan.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace quorvane::testing {

namespace {

// Counts the *.qvp files one level below jobsRoot, inside each job subfolder; files lying directly
// in jobsRoot are not counted.
int StoredPages(const QString& jobsRoot) {
  int pages = 0;
  const QDir root(jobsRoot);
  for (const QString& job : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    pages += static_cast<int>(QDir(root.filePath(job)).entryList({"*.qvp"}, QDir::Files).size());
  return pages;
}

}  // namespace

void WriteSlowStack(const QString& folder, int sheets) {
  QDir().mkpath(folder);
  for (int i = 0; i < sheets; ++i) {
    // Numbering starts at 10, so the names sort in sheet order for up to 90 sheets.
    QFile file(QDir(folder).filePath(QStringLiteral("sheet%1.ppm").arg(i + 10)));
    if (!file.open(QIODevice::WriteOnly)) return;
    const int width = 900 + i;
    file.write(QStringLiteral("P6\n%1 1200\n255\n").arg(width).toLatin1());
    QByteArray pixels(width * 1200 * 3, '\0');
    for (qsizetype p = 0; p < pixels.size(); ++p) pixels[p] = static_cast<char>((p * 31 + i * 7) % 251);
    file.write(pixels);
  }
}

int KillScanAfterStoredPages(const QString& cli, const QProcessEnvironment& environment, const QString& profile,
                             const QString& stack, const QString& jobsRoot, int minPages) {
  QProcess scan;
  scan.setProcessEnvironment(environment);
  scan.start(cli, {"scan", "--profile", profile, "--source", "folder:" + stack});
  if (!scan.waitForStarted()) return -1;
  QElapsedTimer waited;
  waited.start();
  // Polls every 2 ms and gives up waiting after 30 s, so the count returned can be below minPages.
  while (StoredPages(jobsRoot) < minPages && scan.state() == QProcess::Running && waited.elapsed() < 30000)
    QThread::msleep(2);
  // Read before the kill, which ends the process in any case; false means the scan had already
  // exited.
  const bool running = scan.state() == QProcess::Running;
  ::kill(static_cast<pid_t>(scan.processId()), SIGKILL);
  scan.waitForFinished();
  return running ? StoredPages(jobsRoot) : -1;
}

}  // namespace quorvane::testing
