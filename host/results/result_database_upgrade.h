// Upkeep of a whole result database file that nobody holds open: the size test, the compaction
// that swaps a compacted copy into the file's place, and the upgrade that brings a database of
// an older layout to the current one.
#pragma once

#include "db/compaction.h"

#include <cstdint>
#include <string>

namespace host {

// A result database larger than this is compacted.
inline constexpr int64_t kCompactionLimit = 900000000;

// Sizes compare as 64-bit numbers; a file that cannot be opened counts as size 0.
bool IsFileLargerThan(const std::string& path, int64_t limit);

// False when the compacted copy could not be written or could not take the file's place (the
// original file is then kept).
bool CompactResultDatabase(const std::string& path,
                           const tbx::db::FileOps& ops = tbx::db::systemFileOps());

// Adds the missing tables and columns, each on its own, goes on after a failed one, and
// compacts the file when it grew past the limit. `outOfSequenceAdded` tells whether tblJumbo
// got its out-of-sequence column now (its stored rows then need the column computed). False
// when anything could not be brought up to date.
bool UpgradeResultDatabase(const std::string& path, bool* outOfSequenceAdded,
                           const tbx::db::FileOps& ops = tbx::db::systemFileOps());

} // namespace host
