// "IP Parameters": the time to live and the four type-of-service fields of one port's IP test
// frames, written into the port's record as they change; Cancel puts back what the dialog found.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include "ui/core/form.h"

#include <array>
#include <functional>

namespace benchgui {

enum FrmIPIds : tbxui::ControlId {
    IDC_IP_LABELTIMETOLIVE = 1,
    IDC_IP_TEXTTIMETOLIVE,
    IDC_IP_LABELPRECEDENCE,
    IDC_IP_COMBOPRECEDENCE,
    IDC_IP_LABELDELAY,
    IDC_IP_COMBODELAY,
    IDC_IP_LABELTHROUGHPUT,
    IDC_IP_COMBOTHROUGHPUT,
    IDC_IP_LABELRELIABILITY,
    IDC_IP_COMBORELIABILITY,
    IDC_IP_COMMANDOK,
    IDC_IP_COMMANDCANCEL,
};

inline constexpr char kIPCaption[] = "IP Parameters";
inline constexpr uint8_t kDefaultTimeToLive = 64;

class FrmIP : public tbxui::Form {
public:
    FrmIP(PortSetup& portSetup, ConfigFile& config, std::function<PortInfoList()> ports);

    void CommandOK();
    void CommandCancel();

protected:
    void onLoad() override;
    void queryUnload(bool& cancel, tbxui::UnloadMode mode) override;

private:
    // The five bytes, time to live first, of the port's record; nullptr outside PortTable.
    uint8_t* fields();
    void storeTimeToLive();
    void markChanged();

    PortSetup& portSetup_;
    ConfigFile& config_;
    std::function<PortInfoList()> ports_;
    std::array<uint8_t, 5> saved_{};
    bool loading_ = false;
};

} // namespace benchgui
