/*
 * Moves profiles between a station's table and the exchange format: export pairs each row with its
 * options, and import either replaces the table with the file's profiles or merges them in by
 * title. Both import paths build the whole row list and collect one ID per incoming profile, in
 * file order. ImportProfiles writes each profile's options under that ID only after the table has
 * been saved.
 */
#include "profiles/profile_transfer.h"

#include <QSet>

#include <algorithm>
#include <limits>

#include "profiles/profile_options.h"

namespace quorvane {

namespace {

// The next number above every ID in use; past the largest number, the smallest free one.
class TFreeIds {
 public:
  // Rows without a valid ID are skipped, and highest_ starts at 0, so an empty table hands out 1
  // first.
  explicit TFreeIds(const std::vector<TProfileValues>& rows) {
    for (const TProfileValues& row : rows) {
      if (!row[pfID].isValid()) continue;
      used_.insert(row[pfID].toInt());
      highest_ = std::max(highest_, row[pfID].toInt());
    }
  }
  int Take() {
    // IDs 3 and 7 give 8, then 9. Only once the int maximum is in use does the search restart at 1
    // and skip the taken IDs.
    int id = highest_ < std::numeric_limits<int>::max() ? ++highest_ : 1;
    while (used_.contains(id)) ++id;
    used_.insert(id);
    return id;
  }

 private:
  QSet<int> used_;
  int highest_ = 0;
};

std::vector<TProfileValues> Merged(std::vector<TProfileValues> rows, const std::vector<TExchangedProfile>& profiles,
                                   std::vector<int>& ids) {
  TFreeIds freeIds(rows);
  for (const TExchangedProfile& profile : profiles) {
    // Rows added for earlier profiles of the same file are searched too, so a repeated title
    // updates that row. Untitled rows never match.
    const auto same = std::find_if(rows.begin(), rows.end(), [&](const TProfileValues& row) {
      return row[pfVantelTitel].isValid() && row[pfVantelTitel] == profile.values[pfVantelTitel];
    });
    TProfileValues values = profile.values;
    if (same != rows.end()) {
      // The station's own number and counter: its tiles link to the one, its file names continue the other.
      values[pfID] = (*same)[pfID];
      values[pfFileCount] = (*same)[pfFileCount];
      *same = values;
    } else {
      values[pfID] = freeIds.Take();
      rows.push_back(values);
    }
    // ImportProfiles pairs ids[i] with profiles[i].
    ids.push_back(values[pfID].toInt());
  }
  return rows;
}

std::vector<TProfileValues> Replaced(const std::vector<TExchangedProfile>& profiles, std::vector<int>& ids) {
  std::vector<TProfileValues> rows;
  for (const TExchangedProfile& profile : profiles) rows.push_back(profile.values);
  TFreeIds freeIds(rows);
  for (TProfileValues& row : rows) {
    if (!row[pfID].isValid()) row[pfID] = freeIds.Take();
    ids.push_back(row[pfID].toInt());
  }
  return rows;
}

}  // namespace

std::vector<TExchangedProfile> ExportedProfiles(const TMemData& table) {
  std::vector<TExchangedProfile> profiles;
  for (const TProfileValues& row : table.Rows()) profiles.push_back({row, ReadProfileOptions(row[pfID].toInt())});
  return profiles;
}

void ImportProfiles(TMemData& table, const std::vector<TExchangedProfile>& profiles, TImportMode mode,
                    const std::function<void()>& saveTable) {
  std::vector<int> ids;
  const std::vector<TProfileValues> rows =
      mode == TImportMode::Merge ? Merged(table.Rows(), profiles, ids) : Replaced(profiles, ids);
  table.LoadRows(rows);
  saveTable();
  for (std::size_t i = 0; i < profiles.size(); ++i) WriteProfileOptions(ids[i], profiles[i].options);
}

}  // namespace quorvane
