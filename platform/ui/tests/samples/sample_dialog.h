// A small port settings dialog that exercises every binding kind of the layer.
#pragma once

#include "ui/core/dialog.h"

#include <array>
#include <string>

namespace samples {

enum : tbxui::ControlId {
    IDC_NAME = 1001,
    IDC_RATE = 1002,
    IDC_SPEED = 1003,
    IDC_ENABLED = 1004,
    IDC_MODE_A = 1005,
    IDC_MODE_B = 1006,
    IDC_ADDRESS = 1007,
    IDC_GAP = 1008,
};

// The dialog's values in the form its controls use: speed is a position in the speed list, so 1 is
// "100 Mb", and mode is a position in the radio group, so 0 is Mode A.
struct PortSettings {
    std::string name = "port";
    uint32_t rate = 100;
    int32_t speed = 1;
    int32_t enabled = 1;
    int32_t mode = 0;
    std::array<uint8_t, 4> address{192, 168, 0, 1};
    double gap = 9.6;
};

// Keeps a reference to the caller's settings, which must outlive the dialog.
class PortSettingsDialog : public tbxui::Dialog {
public:
    explicit PortSettingsDialog(PortSettings& settings);
    // Counts Change notifications of the rate box alone.
    int32_t changeCount() const { return changes_; }

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    PortSettings& settings_;
    int32_t changes_ = 0;
};

} // namespace samples
