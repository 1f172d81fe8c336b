// The Token Ring properties dialog on the working copy: the flags it shows and stores, the
// routing field's designators with their length, the bits its option buttons and list set, the
// two length messages and the system offset that OK stores into the port's record.
#include "bench_fixture.h"

#include "benchgui/core/card_types.h"
#include "benchgui/lansetup/frm_prop.h"

#include <cstring>

namespace benchgui {
namespace {

using testing::BenchFixture;

const PortInfoList kPorts = {{0, 2, 0, kCtTokenRing, 1, "Tau-440", 0}};

class TokenRingDialog : public BenchFixture {
protected:
    TokenRingDialog() {
        rec().iSpeedLevel = 1;
        work().bUseSRA = 1;
        sra(0x02, 0x70); // length 2, largest frame "Broadcast"
    }
    PortStructure& rec() { return data.PortTable[0]; }
    SCTokenRing& work() { return data.WorkTokenRing; }
    void sra(uint8_t b0, uint8_t b1) {
        std::memset(work().cSRA, 0, sizeof work().cSRA);
        work().cSRA[0] = b0;
        work().cSRA[1] = b1;
    }
    FrmProp& open() {
        data.CurrentPortIndex = 1;
        form = std::make_unique<FrmProp>(data.ports(), data.config(), data.prompt(),
                                         [] { return kPorts; });
        form->load();
        form->show();
        return *form;
    }
    tbxui::ControlSet& c() { return form->controls(); }
    void typeInto(tbxui::ControlId box, const std::string& text) {
        c().userFocus(box);
        c().userType(box, text);
    }
    void leave() { c().userFocus(IDC_PROP_COMMANDCANCEL); }
    std::string designators() { return c().text(IDC_PROP_TEXTSRA); }
    std::string length() { return c().text(IDC_PROP_TEXTSRALEN); }
    std::unique_ptr<FrmProp> form;
};

TEST_F(TokenRingDialog, LowerCaseDesignatorsOverLengthTwoTakeTheLengthTheyCarry) {
    open();
    typeInto(IDC_PROP_TEXTSRA, "c6 f0 12 34");
    leave();
    EXPECT_EQ(designators(), "C6 F0 12 34 00 00");
    EXPECT_EQ(length(), "6");
    EXPECT_EQ(c().check(IDC_PROP_OPTIONBROADCAST), 1);
    EXPECT_EQ(c().check(IDC_PROP_OPTIONALLROUTESRETURN), 1);
    EXPECT_EQ(c().check(IDC_PROP_OPTIONRETURNSRA), 1);
    EXPECT_EQ(c().text(IDC_PROP_COMBOLARGEST), "Broadcast");
    EXPECT_TRUE(c().isEnabled(IDC_PROP_TEXTSYSTEMOFFSET));
}

TEST_F(TokenRingDialog, DesignatorsBeyondTheLengthAreDroppedOnOk) {
    rec().iTRSourceRouteOffset = 0;
    open();
    typeInto(IDC_PROP_TEXTSRA, "C2F01234");
    leave();
    EXPECT_EQ(length(), "2");
    typeInto(IDC_PROP_TEXTSYSTEMOFFSET, "12");
    form->CommandOK();
    EXPECT_EQ(work().cSRA[0], 0xC2);
    EXPECT_EQ(work().cSRA[1], 0xF0);
    EXPECT_EQ(std::vector<uint8_t>(work().cSRA + 2, work().cSRA + 32), std::vector<uint8_t>(30, 0));
    EXPECT_EQ(rec().iTRSourceRouteOffset, 12);
    EXPECT_EQ(data.DialogAccepted, kTrue);
    EXPECT_EQ(data.ConfigModified, kTrue);
}

TEST_F(TokenRingDialog, TheLargestFrameListSetsItsBitsAndTheLengthMessagesShow) {
    const char* frames[] = {"516", "1500", "2052", "4472", "8144", "11407", "17800", "Broadcast"};
    open();
    for (int32_t i = 0; i < 8; ++i) {
        c().userSelect(IDC_PROP_COMBOLARGEST, i);
        EXPECT_EQ(c().text(IDC_PROP_COMBOLARGEST), frames[i]);
        EXPECT_EQ(work().cSRA[1], uint8_t(i << 4));
    }
    ASSERT_TRUE(shown.empty());
    sra(0x00, 0x00);
    open();
    sra(0x03, 0x00);
    open();
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0].text, "The SRA length must be 2 or greater!");
    EXPECT_EQ(shown[1].text, "The SRA length must be an even number of bytes!");
    EXPECT_EQ(shown[1].type, kMbOk | kMbCritical);
}

TEST_F(TokenRingDialog, TheLengthBoxAndSpinHoldAnEvenLengthFromTwoToThirty) {
    open();
    typeInto(IDC_PROP_TEXTSRALEN, "7");
    EXPECT_EQ(length(), "6");
    typeInto(IDC_PROP_TEXTSRALEN, "1");
    EXPECT_EQ(length(), "0");
    leave();
    EXPECT_EQ(length(), "2");
    for (int32_t i = 0; i < 20; ++i) {
        c().userSpin(IDC_PROP_SPINBUTTONSRA, 1);
    }
    EXPECT_EQ(length(), "30");
    EXPECT_EQ(work().cSRA[0] & 0x1F, 30);
    for (int32_t i = 0; i < 20; ++i) {
        c().userSpin(IDC_PROP_SPINBUTTONSRA, -1);
    }
    EXPECT_EQ(length(), "2");
    EXPECT_EQ(designators(), "02 70");
}

TEST_F(TokenRingDialog, SpeedProtocolAndFlagsDecideTheBoxes) {
    rec().iSpeedLevel = 0;
    rec().iProtocol = 5;
    work().iTR_EarlyTokenRelease = 1;
    work().bUseSNAPFrames = 1;
    work().bTR_MSAU_Port = 1;
    open();
    EXPECT_EQ(form->caption(), "Token Ring Properties  -  (01,03,01)  ( Tau-440 )");
    EXPECT_FALSE(c().isEnabled(IDC_PROP_CHECKEARLYTOKENRELEASE));
    EXPECT_FALSE(c().isEnabled(IDC_PROP_OPTIONLLC));
    EXPECT_EQ(c().check(IDC_PROP_OPTIONSNAP), 1);
    EXPECT_FALSE(c().isEnabled(IDC_PROP_TEXTSYSTEMOFFSET)); // non-broadcast
    c().userClick(IDC_PROP_CHECKUSESRA);
    EXPECT_FALSE(c().isEnabled(IDC_PROP_TEXTSRA));
    form->CommandOK();
    EXPECT_EQ(work().iTR_EarlyTokenRelease, 0);
    EXPECT_EQ(work().bUseSNAPFrames, -1);
    EXPECT_EQ(work().bTR_MSAU_Port, -1);
    EXPECT_EQ(work().bUseSRA, 0);
}

TEST_F(TokenRingDialog, CancelAcceptsNothing) {
    open();
    c().userClick(IDC_PROP_CHECKSENDMONITORPOLLS);
    form->CommandCancel();
    EXPECT_EQ(data.DialogAccepted, kFalse);
    EXPECT_EQ(work().bSendMonitorPolls, 0);
}

} // namespace
} // namespace benchgui
