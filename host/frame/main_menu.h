// The menu bar of the host's main window: File, Edit, View, Setup, Action, Run (the sixth, the
// tests), Results, Tools and Help, with the commands of the application, the document and the
// frame. The recent files and the tests' items are made each time their menu shows.
#pragma once

#include "host/base/command_ids.h"
#include "ui/core/command_table.h"

namespace host {

// Commands of the menu bar that no other window of the host defines a constant for.
inline constexpr tbxui::CommandId ID_APP_ABOUT = 57664;

// The menu bar's template. Items whose command no table in `commands` handles are greyed, as
// the class library greys a menu item without a handler.
tbxui::MenuTemplate MainMenu(const tbxui::CommandTable& commands);

} // namespace host
