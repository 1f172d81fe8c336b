// Reading the class registration keys (HKCR of the per-user settings store).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tbx::com {

// The text of a value of the key at `path` under HKCR ("" names the default value); nothing
// when the key or the value is missing or the value is not a text.
std::optional<std::string> classesText(std::string_view path, std::string_view name = {});

} // namespace tbx::com
