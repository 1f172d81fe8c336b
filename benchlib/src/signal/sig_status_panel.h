// The status panel of a signalling test run without a progress callback: "DefaultSigStatusPanel"
// with its labelled fields; its button and close box stop the test of the current type.
#pragma once

#include "benchkit.h"

#include <cstdint>

namespace benchlib {

// Opens the panel unless one is open; false when one was open already.
bool SigOpenStatusPanel();
bool SigStatusPanelOpen();
// Closed by the library: no handler runs.
void SigCloseStatusPanel();
// Writes a progress record into the panel (nothing without a panel).
void SigShowProgress(const TestProgressStruct& progress);
// The panel's button reads "Close" while results are received (status 7) and "Abort"
// otherwise; nothing without a panel.
void SigShowPanelButton(int32_t status);

// The result the running signalling start will return; the panel sets it to -100.
void SigSetPendingResult(int32_t result);

} // namespace benchlib
