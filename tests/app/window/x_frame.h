#pragma once

#include <QRect>
#include <QWidget>

#include <optional>

namespace quorvane::testing {

// The outer rectangle of a top-level widget as the X server sees it: the
// client window's absolute place from xwininfo, grown by the frame extents
// the window manager announces. Empty while the window is not mapped.
std::optional<QRect> XFrameRect(const QWidget& window);

// Waits until the window is mapped and its frame has kept the same place
// for a moment, so the window manager has finished placing it.
std::optional<QRect> SettledXFrameRect(const QWidget& window);

}  // namespace quorvane::testing
