// The channel selection dialog, opened from the WAN port dialog's own button: the channels
// listed per line, what OK and Cancel store, and the acceptance it leaves behind.
#include "wanatmsetup/wan_subdialog_fixture.h"

#include "benchgui/core/wan_sections.h"
#include "benchgui/wanatmsetup/channel_frm.h"

#include <array>
#include <cstring>

namespace benchgui {
namespace {

using tbxui::ControlSet;
using testing::WanSubDialogTest;

// Each test opens the WAN port dialog on a prepared record, then hands through() the channel
// button and a callback that works the channel form. What the form stored is read afterwards from
// the working copy in data.
class ChannelDialog : public WanSubDialogTest {
protected:
    // Returns the check states in list order, so index i belongs to channel i + 1: checks(c)[3] is
    // channel 4.
    static std::vector<int32_t> checks(ControlSet& c) {
        std::vector<int32_t> out;
        for (const tbxui::ListItem& item : c.state(IDC_CHANNEL_LISTCHANNEL).items) {
            out.push_back(item.check);
        }
        return out;
    }
};

TEST_F(ChannelDialog, ASectionWithoutTheChannelKeyShowsEveryChannelChecked) {
    const tbx::settings::profile::Document empty(path("none.sig").string());
    SCFrameRelay record{};
    int16_t echo = 0;
    tbx::secret::ForeignKeyNotice notice;
    // The record starts as zeros, so the 32 checks expected below must come from what this call
    // fills in for the missing key.
    ReadWanPortSettings(empty, record, "000001000", std::string_view("Lambda-600"), echo, notice);
    open(false, record);
    through<ChannelFrm>(IDC_WAN_BUTTONCHANNELT1E1, [](ChannelFrm& f) {
        EXPECT_EQ(checks(f.controls()), std::vector<int32_t>(32, 1));
        f.controls().userClick(IDC_CHANNEL_CANCEL);
    });
}

TEST_F(ChannelDialog, ChannelsListPerLineAndStoreOnOk) {
    SCFrameRelay record{};
    std::memset(record.T1E1Line.ucChannels, 1, 32);
    record.T1E1Line.ucChannels[3] = 0;
    // 7 is neither of the values 0 and 1, so after the T1 pass it shows that the byte was left
    // alone and not rewritten as a plain "on". In the E1 pass index 30 is a listed channel and is
    // cleared.
    record.T1E1Line.ucChannels[30] = 7;
    for (const bool t1 : {true, false}) {
        SCOPED_TRACE(t1 ? "T1" : "E1");
        open(t1, record);
        // Cleared after opening, so that the kTrue expected below comes from the steps that
        // follow.
        data.ConfigModified = kFalse;
        through<ChannelFrm>(IDC_WAN_BUTTONCHANNELT1E1, [t1](ChannelFrm& f) {
            ControlSet& c = f.controls();
            EXPECT_EQ(f.caption(), kChannelCaption);
            ASSERT_EQ(c.itemCount(IDC_CHANNEL_LISTCHANNEL), t1 ? 24 : 32);
            EXPECT_EQ(c.itemText(IDC_CHANNEL_LISTCHANNEL, 0), " 1");
            EXPECT_EQ(checks(c)[3], 0);
            EXPECT_EQ(checks(c)[2], 1);
            c.userClick(IDC_CHANNEL_CLEARALL);
            c.userClick(IDC_CHANNEL_OK);
        });
        const uint8_t* ch = data.WorkFrameRelay.T1E1Line.ucChannels;
        const size_t count = t1 ? 24 : 32;
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(ch[i], 0) << i;
        }
        // A T1 line stores indices 0 to 23; index 24 is the first byte OK must not touch, even
        // after Clear All.
        if (t1) {
            EXPECT_EQ(ch[24], 1);
            EXPECT_EQ(ch[30], 7) << "bytes behind the 24 channels keep their values";
        }
        EXPECT_EQ(data.DialogAccepted, kTrue);
        EXPECT_EQ(data.ConfigModified, kTrue);
        // An accepted channel selection stays accepted when the WAN dialog is cancelled.
        wan->set(IDC_WAN_COMMANDCANCEL).userClick(IDC_WAN_COMMANDCANCEL);
        EXPECT_EQ(data.DialogAccepted, kTrue);
    }
}

TEST_F(ChannelDialog, ChannelCancelStoresNothing) {
    SCFrameRelay record{};
    // With one channel set out of 24, Select All changes the other 23, so a store on Escape would
    // show in the comparison below.
    record.T1E1Line.ucChannels[5] = 1;
    open(true, record);
    through<ChannelFrm>(IDC_WAN_BUTTONCHANNELT1E1, [](ChannelFrm& f) {
        f.controls().userClick(IDC_CHANNEL_SELECTALL);
        EXPECT_EQ(checks(f.controls()), std::vector<int32_t>(24, 1));
        EXPECT_TRUE(f.controls().userEscape());
    });
    // Compares the full 32 bytes, which also covers the eight a T1 list does not show.
    EXPECT_EQ(std::memcmp(data.WorkFrameRelay.T1E1Line.ucChannels, record.T1E1Line.ucChannels, 32),
              0);
    EXPECT_EQ(data.DialogAccepted, kFalse);
    // OK without a change still accepts.
    through<ChannelFrm>(IDC_WAN_BUTTONCHANNELT1E1,
                        [](ChannelFrm& f) { f.controls().userClick(IDC_CHANNEL_OK); });
    EXPECT_EQ(data.DialogAccepted, kTrue);
}

} // namespace
} // namespace benchgui
