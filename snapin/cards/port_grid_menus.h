// The Cards grid's context menus, by the names of their resources ("Speed", "Common", ...): the
// items of each, and the menu a right click shows with the items its column does not offer
// removed.
#pragma once

#include "ui/core/command_table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wickmere {

// The first pop-up of the named menu resource; nothing for a name that has none.
std::optional<tbxui::MenuTemplate> PortGridMenu(std::string_view name);
// The same without the items of the given texts.
std::optional<tbxui::MenuTemplate> PortGridMenu(std::string_view name,
                                                const std::vector<std::string>& removed);

} // namespace wickmere
