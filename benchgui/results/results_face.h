// What the test run needs of the results window and of the main window around it.
#pragma once

#include "benchkit.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace benchgui {

// The results window as the run driver and the progress callback see it.
class ResultsFace {
public:
    virtual ~ResultsFace() = default;
    // Creates the window when it does not exist yet and sets its caption.
    virtual void setCaption(const std::string& caption) = 0;
    virtual bool visible() const = 0;
    virtual void ConfigSheetHeading() = 0;
    virtual void EnableResultControls() = 0;
    // Clears the values of the test's sheet from `row`, `col` to its last row and column.
    virtual void clearResults(int32_t row, int32_t col) = 0;
    virtual void WriteSheetParameters() = 0;
    virtual void WriteStepResults(int32_t row, int32_t firstPairCol) = 0;
    virtual void ReadReport(const std::string& path, bool merge, bool header) = 0;
    // Panel 0 to 5 of the status bar.
    virtual void setPanelText(int32_t panel, const std::string& text) = 0;
    virtual void WriteProgressLog(uint16_t recordType, std::string_view logData) = 0;
};

// The main window's part in a run.
class RunHostFace {
public:
    virtual ~RunHostFace() = default;
    virtual void setLinkWatchdog(bool enabled) = 0; // Timer1
    virtual bool connected() const = 0;
    virtual void SelectTestLinks() = 0;
    virtual void ReleaseAvailablePort() = 0;
    // Waits while the window goes on handling events.
    virtual void waitSeconds(int32_t seconds) = 0;
    // The card model of the listed port at hub, slot and port (0-based); empty when none.
    virtual std::string GetPortCardModel(int16_t hub, int16_t slot, int16_t port) const = 0;
};

} // namespace benchgui
