// "Channel Selection": which time slots of the T1 (24) or E1 (32) line the WAN port uses, as the
// channel bytes of FrameRelayWork, edited while the WAN dialog stays open underneath.
#pragma once

#include "benchgui/core/module_data.h"

#include "ui/core/form.h"

namespace benchgui {

class WanFrm;

enum ChannelFrmIds : tbxui::ControlId {
    IDC_CHANNEL_LABEL1 = 1,
    IDC_CHANNEL_LISTCHANNEL,
    IDC_CHANNEL_SELECTALL,
    IDC_CHANNEL_CLEARALL,
    IDC_CHANNEL_OK,
    IDC_CHANNEL_CANCEL,
};

inline constexpr char kChannelCaption[] = "Channel Selection";
inline constexpr int16_t kT1Channels = 24;
inline constexpr int16_t kE1Channels = 32;

class ChannelFrm : public tbxui::Form {
public:
    ChannelFrm(PortSetup& portSetup, ConfigFile& config, const WanFrm& wan);
    int16_t ChannelCount() const { return channelCount_; }

    void SelectAll() { checkAll(1); }
    void ClearAll() { checkAll(0); }
    void CommandOK();
    void CommandCancel();

protected:
    void onLoad() override;

private:
    void checkAll(int32_t check);

    PortSetup& portSetup_;
    ConfigFile& config_;
    const WanFrm& wan_;
    int16_t channelCount_ = 0;
};

} // namespace benchgui
