#include "app/form_placement.h"

#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <array>
#include <optional>

#include "shell/settings_store.h"

namespace quorvane {
namespace {

// What a window manager's frame usually adds: borders and a title bar.
const QSize kFrameAllowance(16, 40);

constexpr int kMaximised = 2;
constexpr int kNormal = 0;
// The strip along the top of the outer rectangle that holds the title bar;
// a window whose strip lies on no screen cannot be grabbed any more.
constexpr int kTitleStrip = 24;

QString PlacementKey(const QWidget& form) {
  return QStringLiteral("Software\\Kestrow\\Quorvane\\FormStore\\") + form.objectName();
}

std::optional<int> ReadStoredInteger(const QString& key, const QString& name) {
  bool ok = false;
  const int value = ReadStoredSetting(key, name).toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

void WriteStoredInteger(const QString& key, const QString& name, int value) {
  WriteStoredSetting(key, name, QString::number(value));
}

std::optional<QRect> ReadOuterRect(const QString& key) {
  const std::array<std::optional<int>, 4> sides = {
      ReadStoredInteger(key, QStringLiteral("Left")), ReadStoredInteger(key, QStringLiteral("Top")),
      ReadStoredInteger(key, QStringLiteral("Right")), ReadStoredInteger(key, QStringLiteral("Bottom"))};
  for (const std::optional<int>& side : sides) {
    if (!side) return std::nullopt;
  }
  return QRect(*sides[0], *sides[1], *sides[2] - *sides[0], *sides[3] - *sides[1]);
}

// A rectangle whose title bar lies on no present screen (a monitor that was
// unplugged, a smaller resolution) is centred on the primary screen instead.
QRect OnPresentScreen(const QRect& outer) {
  const QRect titleStrip(outer.left(), outer.top(), outer.width(), std::min(outer.height(), kTitleStrip));
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(titleStrip)) return outer;
  }
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return outer;
  const QRect available = primary->availableGeometry();
  QRect placed(QPoint(), outer.size().boundedTo(available.size()));
  placed.moveCenter(available.center());
  return placed;
}

// The window manager's frame is known only once the window has been mapped
// and framed: then the client size is set so that the frame fills the
// stored rectangle exactly. A window shown maximised gets its normal
// rectangle when it first leaves that state.
class OuterRectKeeper : public QObject {
 public:
  OuterRectKeeper(QWidget& form, const QRect& outer) : QObject(&form), form_(form), outer_(outer) {
    form.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &form_) return false;
    switch (event->type()) {
      case QEvent::WindowStateChange:
        // The window manager restores its own idea of the normal size
        // after this event; the rectangle follows once it has.
        if (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized) leavingMaximised_ = true;
        break;
      case QEvent::Resize:
        leavingMaximised_ = false;
        ApplyWhenFramed();
        break;
      case QEvent::UpdateRequest:
      case QEvent::Paint:
        if (!leavingMaximised_) ApplyWhenFramed();
        break;
      default: break;
    }
    return false;
  }

 private:
  void ApplyWhenFramed() {
    if (!form_.isVisible() || (form_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const QWindow* window = form_.windowHandle();
    if (!window || !window->isExposed()) return;
    const QMargins frame = window->frameMargins();
    form_.removeEventFilter(this);
    const QSize client = outer_.size().shrunkBy(frame);
    if (form_.size() != client) form_.resize(client);
    if (form_.frameGeometry().topLeft() != outer_.topLeft()) form_.move(outer_.topLeft());
    deleteLater();
  }

  QWidget& form_;
  QRect outer_;
  bool leavingMaximised_ = false;
};

void ApplyOuterRect(QWidget& form, const QRect& outer) {
  form.move(outer.topLeft());
  form.resize(outer.size());
  new OuterRectKeeper(form, outer);
}

// The first start has no stored rectangle: the design size, unless it and a
// window manager's frame would not fit the screen's free area (a laptop with
// a panel); then as much as fits, centred there.
void FitFirstStart(QWidget& form) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  const QSize framed = form.size() + kFrameAllowance;
  if (available.width() >= framed.width() && available.height() >= framed.height()) return;
  QRect outer(QPoint(), framed.boundedTo(available.size()));
  outer.moveCenter(available.center());
  ApplyOuterRect(form, outer);
}

}  // namespace

void StoreFormPlacement(const QWidget& form) {
  const QString key = PlacementKey(form);
  if (form.isMaximized()) {
    WriteStoredInteger(key, QStringLiteral("WindowState"), kMaximised);
    return;
  }
  const QRect outer = form.frameGeometry();
  WriteStoredInteger(key, QStringLiteral("Left"), outer.left());
  WriteStoredInteger(key, QStringLiteral("Top"), outer.top());
  WriteStoredInteger(key, QStringLiteral("Right"), outer.left() + outer.width());
  WriteStoredInteger(key, QStringLiteral("Bottom"), outer.top() + outer.height());
  WriteStoredInteger(key, QStringLiteral("WindowState"), kNormal);
}

void RestoreFormPlacement(QWidget& form) {
  const QString key = PlacementKey(form);
  const std::optional<int> state = ReadStoredInteger(key, QStringLiteral("WindowState"));
  if (!state) {
    FitFirstStart(form);
    return;
  }
  const std::optional<QRect> outer = ReadOuterRect(key);
  if ((*state & 0xFF) == kMaximised) {
    if (outer) ApplyOuterRect(form, OnPresentScreen(*outer));
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    return;
  }
  if (!outer) return;
  form.setWindowState(form.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
  ApplyOuterRect(form, OnPresentScreen(*outer));
}

}  // namespace quorvane
