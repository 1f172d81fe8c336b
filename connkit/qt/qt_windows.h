// The component's forms as Qt windows in the program that loads it: each form gets its window
// when it first shows, the caller's windows are found by their handles, and pending events run
// where the component lets window messages run.
#pragma once

namespace connkit::qt {

void useQtWindows();

} // namespace connkit::qt
