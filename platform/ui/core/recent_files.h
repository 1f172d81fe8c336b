// The File menu's recent files: one command per remembered file from 57616 on, shown as
// "&1 <path>"; an empty list shows one greyed "Recent File" item. While a run is active the
// commands are disabled. A menu's run of recent-file items is refilled each time it shows.
#pragma once

#include "ui/core/application.h"
#include "ui/core/command_table.h"

#include <functional>

namespace tbxui {

inline constexpr CommandId ID_FILE_MRU_FIRST = 57616;
inline constexpr CommandId ID_FILE_MRU_LAST = 57631;
static_assert(ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1 >= DocumentManager::kRecentFiles);

// Adds the commands for every possible entry, choosing one opens its file, and their range.
void addRecentFileCommands(CommandTable& commands, DocumentManager& documents,
                           std::function<bool()> running);
// The range alone: its fill is the list as it is when the menu shows, greyed while running.
void addRecentFileRange(CommandTable& commands, const DocumentManager& documents,
                        std::function<bool()> running);
// The menu items for the list as it is now.
MenuTemplate recentFileMenuItems(const DocumentManager& documents);

} // namespace tbxui
