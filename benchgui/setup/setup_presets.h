// The two test set-up presets: trials after the benchmarking recommendation (60 to 120
// seconds, many trials for latency and back-to-back, custom sizes) and quick single trials of
// ten seconds. They overwrite the test parameters only; the configuration is not marked
// modified and no window is refreshed.
#pragma once

#include "benchgui/core/module_data.h"

namespace benchgui {

void LoadRFCSetup(TestSetup& data);
void LoadQuickSetup(TestSetup& data);

} // namespace benchgui
