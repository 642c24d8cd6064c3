#pragma once

namespace quorvane {

// A scanned page takes tens of megabytes and a feeder brings them by the dozen.
// Memory a page gave back stays with the program for the next page (up to a
// quarter gigabyte), instead of going back to the kernel, which would have to
// clear it again: otherwise that clearing is most of what a colour page costs.
// Called once at program start.
void KeepPageMemoryForReuse();

}  // namespace quorvane
