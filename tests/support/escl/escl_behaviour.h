#pragma once

namespace quorvane::testing {

// How the eSCL test device behaves; -1 = never.
struct TEsclBehaviour {
  int Sheets = 12;       // in the feeder at the start of every job
  int JamAfter = -1;     // the feeder jams after this many pages
  int VanishAfter = -1;  // the device leaves the network after this many pages
  int PageMs = 25;       // every page takes this long (2400 pages a minute)
  int SlowFirstMs = 0;   // the first page of a job takes this long
  int StallAt = -1;      // sends half of this sheet (1 = the first), then nothing, the connection left open
  bool Png = false;      // offers PNG pages beside JPEG
};

}  // namespace quorvane::testing
