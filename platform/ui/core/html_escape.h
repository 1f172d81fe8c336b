// A text as HTML shows it: <, >, & and " written as their entities, every other byte as it is.
#pragma once

#include <string>
#include <string_view>

namespace tbxui {

std::string HtmlEscape(std::string_view text);

} // namespace tbxui
