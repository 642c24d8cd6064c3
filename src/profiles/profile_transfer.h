#pragma once

#include <functional>
#include <vector>

#include "profiles/memdata.h"
#include "profiles/profile_exchange.h"

namespace quorvane {

// Profiles taken out of and put into a station's table together with their
// options, for the exchange file. The only place that moves options with them.

// Every profile of `table` in table order, with its options.
std::vector<TExchangedProfile> ExportedProfiles(const TMemData& table);

enum class TImportMode {
  Replace,  // the table becomes the file's profiles, with their IDs
  Merge,    // a profile of the same title takes the file's values (keeping its ID and counter); others are added
};

// Puts `profiles` into `table` in one step (the table is reloaded, nothing is
// posted), has `saveTable` write it, and then stores their options, so that a
// table that could not be written (saveTable throws) leaves the options too.
void ImportProfiles(TMemData& table, const std::vector<TExchangedProfile>& profiles, TImportMode mode,
                    const std::function<void()>& saveTable);

}  // namespace quorvane
