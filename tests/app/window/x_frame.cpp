/*
 * Finds where a top-level widget really sits on an X11 screen, frame included, by running the
 * xwininfo and xprop tools on its native window id and parsing their text output. XFrameRect takes
 * one reading. SettledXFrameRect polls it until the value stops changing. Any failed command,
 * unmapped window or unparsable output gives an empty result rather than an error.
 */
#include "x_frame.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace quorvane::testing {
namespace {

// Gives an empty string if the tool cannot start, runs longer than five seconds or exits nonzero;
// none of the later matches can succeed on empty text, so every failure ends as std::nullopt.
QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(5000) || process.exitCode() != 0) return {};
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The name is escaped so its characters match literally, and the number may be negative because a
// window can sit partly off screen.
std::optional<int> Field(const QString& text, const QString& name) {
  const QRegularExpressionMatch match =
      QRegularExpression(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)")).match(text);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toInt();
}

}  // namespace

std::optional<QRect> XFrameRect(const QWidget& window) {
  const QString id = QString::number(window.winId());
  const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
  if (!info.contains(QStringLiteral("IsViewable"))) return std::nullopt;
  const auto x = Field(info, QStringLiteral("Absolute upper-left X"));
  const auto y = Field(info, QStringLiteral("Absolute upper-left Y"));
  const auto width = Field(info, QStringLiteral("Width"));
  const auto height = Field(info, QStringLiteral("Height"));
  if (!x || !y || !width || !height) return std::nullopt;
  // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
  const QString extents = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
  if (!match.hasMatch()) return std::nullopt;
  const int left = match.captured(1).toInt();
  const int right = match.captured(2).toInt();
  const int top = match.captured(3).toInt();
  const int bottom = match.captured(4).toInt();
  // With the client at 100,80 sized 640×480 and extents left 2, right 2, top 30, bottom 2, this
  // gives QRect(98, 50, 644, 512).
  return QRect(*x - left, *y - top, *width + left + right, *height + top + bottom);
}

std::optional<QRect> SettledXFrameRect(const QWidget& window) {
  std::optional<QRect> last;
  int steady = 0;
  // Waits at most 100 rounds of 50 ms; five equal non-empty readings in a row are needed, since
  // the first of them only sets last and leaves steady at 0.
  for (int round = 0; round < 100 && steady < 4; ++round) {
    QTest::qWait(50);
    const std::optional<QRect> now = XFrameRect(window);
    // An empty reading resets the count, so a window that is not mapped never counts as settled.
    steady = (now && now == last) ? steady + 1 : 0;
    last = now;
  }
  return steady >= 4 ? last : std::nullopt;
}

}  // namespace quorvane::testing
