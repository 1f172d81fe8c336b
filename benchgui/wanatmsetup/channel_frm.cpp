#include "benchgui/wanatmsetup/channel_frm.h"

#include "benchgui/wanatmsetup/wan_frm.h"

namespace benchgui {

using tbxui::ControlEvent;
using tbxui::ControlKind;
using tbxui::Notify;

ChannelFrm::ChannelFrm(PortSetup& portSetup, ConfigFile& config, const WanFrm& wan)
    : portSetup_(portSetup), config_(config), wan_(wan) {
    setCaption(kChannelCaption);
    setBorder(tbxui::FormBorder::Fixed);
    tbxui::ControlSet& c = controls();
    c.add(IDC_CHANNEL_LABEL1, ControlKind::Static, "Channel");
    c.add(IDC_CHANNEL_LISTCHANNEL, ControlKind::List).checkList = true;
    c.add(IDC_CHANNEL_SELECTALL, ControlKind::Button, "Select All");
    c.add(IDC_CHANNEL_CLEARALL, ControlKind::Button, "Clear All");
    c.add(IDC_CHANNEL_OK, ControlKind::Button, "OK");
    c.add(IDC_CHANNEL_CANCEL, ControlKind::Button, "Cancel");
    c.setDefaultButton(IDC_CHANNEL_OK);
    c.setCancelButton(IDC_CHANNEL_CANCEL);
    using namespace tbxui;
    c.setLayout(
        {row({column({control(IDC_CHANNEL_LABEL1), control(IDC_CHANNEL_LISTCHANNEL).stretched(1)})
                  .stretched(1),
              column({control(IDC_CHANNEL_SELECTALL), control(IDC_CHANNEL_CLEARALL), stretch(),
                      control(IDC_CHANNEL_OK), control(IDC_CHANNEL_CANCEL)})}),
         std::nullopt});
    c.on(IDC_CHANNEL_SELECTALL, Notify::Click, [this](const ControlEvent&) { SelectAll(); });
    c.on(IDC_CHANNEL_CLEARALL, Notify::Click, [this](const ControlEvent&) { ClearAll(); });
    c.on(IDC_CHANNEL_OK, Notify::Click, [this](const ControlEvent&) { CommandOK(); });
    c.on(IDC_CHANNEL_CANCEL, Notify::Click, [this](const ControlEvent&) { CommandCancel(); });
}

void ChannelFrm::onLoad() {
    channelCount_ = wan_.T1() ? kT1Channels : (wan_.E1() ? kE1Channels : 0);
    centreOnScreen();
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_CHANNEL_LISTCHANNEL);
    const uint8_t* channels = portSetup_.WorkFrameRelay.T1E1Line.ucChannels;
    for (int32_t i = 0; i < channelCount_; ++i) {
        c.addItem(IDC_CHANNEL_LISTCHANNEL, " " + std::to_string(i + 1));
        c.setItemCheck(IDC_CHANNEL_LISTCHANNEL, i, channels[i] != 0 ? 1 : 0);
    }
}

void ChannelFrm::checkAll(int32_t check) {
    tbxui::ControlSet& c = controls();
    for (int32_t i = 0; i < c.itemCount(IDC_CHANNEL_LISTCHANNEL); ++i) {
        c.setItemCheck(IDC_CHANNEL_LISTCHANNEL, i, check);
    }
}

void ChannelFrm::CommandOK() {
    const tbxui::ControlSet& c = controls();
    uint8_t* channels = portSetup_.WorkFrameRelay.T1E1Line.ucChannels;
    for (int32_t i = 0; i < channelCount_ && i < c.itemCount(IDC_CHANNEL_LISTCHANNEL); ++i) {
        channels[i] = c.state(IDC_CHANNEL_LISTCHANNEL).items[size_t(i)].check != 0 ? 1 : 0;
    }
    portSetup_.DialogAccepted = kTrue;
    config_.ConfigModified = kTrue;
    unload(tbxui::UnloadMode::Code);
}

void ChannelFrm::CommandCancel() { unload(tbxui::UnloadMode::Code); }

} // namespace benchgui
