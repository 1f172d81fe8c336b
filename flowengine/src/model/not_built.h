// Operations whose behaviour arrives with a later part of the engine raise an internal error
// until then, so that a run that reaches one stops with a message instead of doing nothing.
#pragma once

#include <string_view>

namespace RillwayApi {

// Raises "Internal Error: <operation> not built" (-502, severity 1, with throw); returns when the
// answer lets the caller go on.
void RaiseOperationNotBuilt(std::string_view operation);

} // namespace RillwayApi
