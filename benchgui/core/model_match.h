// Card model tests: a model name is found in the port's model text by a case-sensitive search
// ("Delta-110" holds for Delta-110A and Delta-110B); a bare number, as some callers give, is
// found as a whole number of the text, not as part of a longer one.
#pragma once

#include <span>
#include <string_view>

namespace benchgui {

bool ModelContains(std::string_view cardModel, std::string_view name);
bool ModelContainsAny(std::string_view cardModel, std::span<const std::string_view> names);
// True when `number` stands in the text with no digit right before or after it.
bool ModelHasNumber(std::string_view cardModel, std::string_view number);

} // namespace benchgui
