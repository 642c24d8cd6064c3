#pragma once

namespace quorvane {

// A scanned page takes tens of megabytes and a feeder brings them by the dozen.
// Memory a page gave back stays with the program for the next page (up to a
// quarter gigabyte), instead of going back to the kernel, which would have to
// clear it again: otherwise that clearing is most of what a colour page costs.
// Called once at program start.
void KeepPageMemoryForReuse();
// Once a job is over, the memory kept for its pages goes back to the system:
// a window left open all day should not hold a stack's worth of it.
void GivePageMemoryBack();

}  // namespace quorvane
