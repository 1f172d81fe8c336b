// In-process observation of the card services' debug output, for tests: every debug line and
// every last-error record is handed to the observer whatever the class mask says.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace cardsvc {

using DebugObserver = std::function<void(std::uint32_t cls, const std::string& text)>;
void SetDebugObserver(DebugObserver observer); // an empty function removes it

} // namespace cardsvc
