// The traffic configuration dialog on its copy of the test parameters' call set-up: the frames
// laid out per descriptor type, the codes normalised at opening, the rule check of OK in its
// order with its focus, the boxes' fields across type switches, and what OK and Cancel keep.
#include "bench_fixture.h"

#include "benchgui/core/traffic_descriptor.h"
#include "benchgui/wanatmsetup/call_setup_frm.h"

#include "tbx/settings/profile.h"

namespace benchgui {
namespace {

using tbxui::ControlId;
using tbxui::ControlSet;

// Drives the real CallSetupFrm over the fixture's test parameters and checks its layout, its rule
// check and what it stores. defaults() reads a document that does not exist, so the descriptor
// gets the reader's fallback values: best effort (type 6) both ways and rates of 350. A test
// adjusts that descriptor, open() puts it into the test parameters and builds the dialog on it,
// and the controls are then worked as a user would. Until OK is accepted the edits live in the
// dialog's own record, read through form->record(); afterwards they are found in the test
// parameters.
BenchTrafficDescriptor defaults() {
    BenchTrafficDescriptor d{};
    const tbx::settings::profile::Document none("/nonexistent/none.sig");
    ReadTrafficDescriptor(none, d);
    return d;
}

class TrafficDialog : public testing::BenchFixture {
protected:
    // Overwrites the descriptor in the shared data on each call, so a case starts from its own
    // values whatever the previous one stored. The returned reference belongs to the current
    // dialog and ends with the next open().
    ControlSet& open(const BenchTrafficDescriptor& d) {
        data.TestParams.TrafficDescriptor = d;
        form = std::make_unique<CallSetupFrm>(data.setup(), data.config(), data.prompt());
        form->load();
        form->show();
        return form->controls();
    }
    // Types a rate into a box and leaves it.
    void typeRate(ControlId box, const char* text) {
        ControlSet& c = form->controls();
        c.userFocus(box);
        c.userType(box, text);
        // The focus ends on the traffic type list, so the box's leave handling has run before the
        // test goes on.
        c.userFocus(IDC_CALL_COMBOBBC);
    }
    std::string lastMessage() const { return shown.empty() ? "" : shown.back().text; }
    std::unique_ptr<CallSetupFrm> form;
};

TEST_F(TrafficDialog, BestEffortDefaultsShowOnePeakRateAndClassZero) {
    BenchTrafficDescriptor d = defaults();
    // A class that best effort does not allow: the dialog shows 0 on opening, and OK stores 0
    // without any edit by the user.
    d.FwdQOS = 3;
    ControlSet& c = open(d);
    EXPECT_EQ(form->caption(), kCallSetupCaption);
    // Both directions must look alike, so each array lists the same four controls, once forward
    // and once backward.
    for (const auto& [label, box, hidden2, hidden3] :
         {std::array<ControlId, 4>{IDC_CALL_LABELFWD1, IDC_CALL_TEXTFWD1, IDC_CALL_TEXTFWD2,
                                   IDC_CALL_TEXTFWD3},
          std::array<ControlId, 4>{IDC_CALL_LABELBWD1, IDC_CALL_TEXTBWD1, IDC_CALL_TEXTBWD2,
                                   IDC_CALL_TEXTBWD3}}) {
        EXPECT_EQ(c.text(label), "PCR 0+1:");
        EXPECT_EQ(c.text(box), "350");
        EXPECT_EQ(c.state(box).toolTip, "Peak Cell Rate with CLP=0+1");
        EXPECT_FALSE(c.isVisible(hidden2));
        EXPECT_FALSE(c.isVisible(hidden3));
    }
    EXPECT_FALSE(c.isVisible(IDC_CALL_LABELFWD2));
    EXPECT_EQ(c.selection(IDC_CALL_COMBOFWDQOS), 0);
    EXPECT_EQ(c.selection(IDC_CALL_COMBOBWDQOS), 0);
    EXPECT_EQ(c.check(IDC_CALL_OPTIONCLASSX), 1);
    EXPECT_FALSE(c.isEnabled(IDC_CALL_OPTIONCLASSA));
    c.userClick(IDC_CALL_COMMANDOK);
    EXPECT_TRUE(shown.empty()) << lastMessage();
    EXPECT_FALSE(form->visible());
    EXPECT_EQ(data.TestParams.TrafficDescriptor.FwdQOS, 0);
    EXPECT_EQ(data.ConfigModified, kTrue);
}

TEST_F(TrafficDialog, TypesLayOutTheirBoxesAndSustainableRateTwoSurvivesASwitch) {
    BenchTrafficDescriptor d = defaults();
    d.FwdTrafficDesc = 2;
    // A value different from the 350 of the other rates, so that the box shows which field it is
    // tied to.
    d.FwdSCR01 = 777;
    ControlSet& c = open(d);
    EXPECT_EQ(c.text(IDC_CALL_LABELFWD2), "SCR 0:");
    EXPECT_EQ(c.text(IDC_CALL_LABELFWD3), "MBS 0:");
    typeRate(IDC_CALL_TEXTFWD2, "1000");
    // The second box stands for different fields: SCR 0 under type 2, SCR 0+1 under type 5 and PCR
    // 0+1 under type 0. The 1000 typed under type 2 must therefore give way to 777 here and return
    // on the way back.
    c.userSelect(IDC_CALL_COMBOFWDTYPE, 5);
    EXPECT_EQ(c.text(IDC_CALL_LABELFWD2), "SCR 0+1:");
    EXPECT_EQ(c.text(IDC_CALL_TEXTFWD2), "777");
    c.userSelect(IDC_CALL_COMBOFWDTYPE, 2);
    EXPECT_EQ(c.text(IDC_CALL_TEXTFWD2), "1000");
    c.userSelect(IDC_CALL_COMBOFWDTYPE, 0);
    EXPECT_EQ(c.text(IDC_CALL_LABELFWD1), "PCR 0:");
    EXPECT_EQ(c.text(IDC_CALL_LABELFWD2), "PCR 0+1:");
    EXPECT_FALSE(c.isVisible(IDC_CALL_TEXTFWD3));
    EXPECT_TRUE(c.isEnabled(IDC_CALL_OPTIONCLASSA));
    // Type 0 shows neither sustainable rate, yet both stay in the record.
    EXPECT_EQ(form->record().FwdSCR0, 1000u);
    EXPECT_EQ(form->record().FwdSCR01, 777u);
}

TEST_F(TrafficDialog, StoredCodesWithoutAnEntryAreNormalised) {
    struct Case {
        uint8_t bbcClass, traffic, timing;
        ControlId classShown;
        int32_t trafficShown;
        uint8_t classStored, trafficStored, timingStored;
    } cases[] = {
        {16, 12, 0, IDC_CALL_OPTIONCLASSX, 2, 16, 8, 0},
        {0, 0, 0, IDC_CALL_OPTIONCLASSC, 0, 3, 0, 0},
        {16, 8, 7, IDC_CALL_OPTIONCLASSX, 2, 16, 8, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.bbcClass) * 1000 + k.traffic);
        BenchTrafficDescriptor d = defaults();
        // Type 2 in both directions accepts all three normalised sets, so OK closes the dialog and
        // the stored codes can be read.
        d.FwdTrafficDesc = d.BwdTrafficDesc = 2;
        d.BbcClass = k.bbcClass;
        d.BbcTrafficType = k.traffic;
        d.TimingReq = k.timing;
        ControlSet& c = open(d);
        EXPECT_EQ(c.check(k.classShown), 1);
        EXPECT_EQ(c.selection(IDC_CALL_COMBOBBC), k.trafficShown);
        shown.clear();
        c.userClick(IDC_CALL_COMMANDOK);
        ASSERT_TRUE(shown.empty()) << lastMessage();
        const BenchTrafficDescriptor& t = data.TestParams.TrafficDescriptor;
        EXPECT_EQ(t.BbcClass, k.classStored);
        EXPECT_EQ(t.BbcTrafficType, k.trafficStored);
        EXPECT_EQ(t.TimingReq, k.timingStored);
    }
}

// The rules of OK: the set-up each case makes from the dialog's controls and the message and
// focus of the first rule that fails (an empty message: accepted).
TEST_F(TrafficDialog, TheCheckReportsTheFirstFailingRule) {
    // The values index the arrays classes and timings below, so the order here and there must stay
    // the same.
    enum Bearer : int32_t { X, A, C };
    enum Timing : int32_t { EndToEnd, NoEndToEnd, NotProvided };
    struct Case {
        const char* name;
        int32_t classBefore; // chosen while the forward type is 0
        int32_t fwd, bwd;
        int32_t traffic;
        Timing timing;
        int32_t fwdQos, bwdQos;
        const char* message;
        ControlId focus;
    } cases[] = {
        {"cbr needs timing", X, 0, 0, 1, NoEndToEnd, 0, 0, "Timing is required!",
         IDC_CALL_OPTIONENDTOENDTIMING},
        {"vbr without timing", X, 0, 0, 2, EndToEnd, 0, 0, "Timing is not required!",
         IDC_CALL_OPTIONENDTOENDTIMING},
        {"class a with a traffic type", A, 0, 4, 1, NotProvided, 0, 0, "Traffic Type must be None!",
         IDC_CALL_COMBOBBC},
        {"class a kept under type 2", A, 2, 2, 0, NotProvided, 0, 0,
         "Broadband Bearer can not be Class A!", IDC_CALL_OPTIONCLASSX},
        {"backward type 5 refuses class a", A, 0, 5, 0, NotProvided, 0, 0,
         "Broadband Bearer can not be Class A!", IDC_CALL_OPTIONCLASSX},
        {"best effort qos", X, 6, 0, 0, NotProvided, 2, 0, "Quality Of Service has to be Class 0!",
         IDC_CALL_COMBOFWDQOS},
        {"class c under type 3", C, 3, 3, 2, NotProvided, 0, 0, "Traffic Type must be None!",
         IDC_CALL_COMBOBBC},
        {"no cbr under type 5", X, 5, 5, 1, NotProvided, 0, 0, "Traffic type can not be CBR!",
         IDC_CALL_COMBOBBC},
        {"forward qos alone", X, 0, 0, 0, NotProvided, 2, 0,
         "Backward Quality Of Service can not be 0!", 0},
        {"backward qos alone", X, 0, 0, 0, NotProvided, 0, 1, "Quality Of Service must be all 0!",
         0},
        {"both qos", X, 0, 0, 0, NotProvided, 2, 4, "", 0},
        {"class c best effort", C, 6, 6, 0, NoEndToEnd, 0, 0, "", 0},
    };
    const ControlId classes[] = {IDC_CALL_OPTIONCLASSX, IDC_CALL_OPTIONCLASSA,
                                 IDC_CALL_OPTIONCLASSC};
    const ControlId timings[] = {IDC_CALL_OPTIONENDTOENDTIMING, IDC_CALL_OPTIONNOENDTOENDTIMING,
                                 IDC_CALL_OPTIONTIMINGINFONOTPROVIDED};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BenchTrafficDescriptor d = defaults();
        // Under the default type 6 the class A option is disabled. Starting from type 0 lets a
        // case choose class A first and change the type afterwards, which is how class A comes to
        // stand under type 2.
        d.FwdTrafficDesc = d.BwdTrafficDesc = 0;
        ControlSet& c = open(d);
        c.userClick(classes[k.classBefore]);
        c.userSelect(IDC_CALL_COMBOFWDTYPE, k.fwd);
        c.userSelect(IDC_CALL_COMBOBWDTYPE, k.bwd);
        c.userSelect(IDC_CALL_COMBOBBC, k.traffic);
        c.userClick(timings[k.timing]);
        c.userSelect(IDC_CALL_COMBOFWDQOS, k.fwdQos);
        c.userSelect(IDC_CALL_COMBOBWDQOS, k.bwdQos);
        // Gives the focus a known place before the click: a rule whose focus is 0 moves nothing,
        // so the focus must still be on OK afterwards.
        c.userFocus(IDC_CALL_COMMANDOK);
        shown.clear();
        data.ConfigModified = kFalse;
        c.userClick(IDC_CALL_COMMANDOK);
        if (*k.message == '\0') {
            EXPECT_TRUE(shown.empty()) << lastMessage();
            EXPECT_FALSE(form->visible());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, k.message);
        EXPECT_EQ(shown[0].type, kMbCritical);
        EXPECT_EQ(c.focus(), k.focus != 0 ? k.focus : ControlId(IDC_CALL_COMMANDOK));
        EXPECT_TRUE(form->visible());
        EXPECT_EQ(data.ConfigModified, kFalse);
        // A refused OK copies nothing. The test parameters still hold type 0 even in the cases
        // that chose 2, 3, 5 or 6 in the dialog.
        EXPECT_EQ(data.TestParams.TrafficDescriptor.FwdTrafficDesc, 0u);
    }
}

TEST_F(TrafficDialog, OkCopiesTheWholeRecordAndCancelNothing) {
    BenchTrafficDescriptor d = defaults();
    // No control is touched for this field, so finding it after OK shows that the record is copied
    // whole and not rebuilt from the boxes.
    d.Reserved = 0x1234;
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ControlSet& c = open(d);
        data.ConfigModified = kFalse;
        typeRate(IDC_CALL_TEXTFWD1, "1000");
        // Type 2 comes before the rates, because under best effort the second and third boxes are
        // hidden. They then stand for BwdSCR0 and BwdMBS0.
        c.userSelect(IDC_CALL_COMBOBWDTYPE, 2);
        typeRate(IDC_CALL_TEXTBWD2, "500");
        typeRate(IDC_CALL_TEXTBWD3, "99999999"); // six characters at most
        c.userClick(ok ? IDC_CALL_COMMANDOK : IDC_CALL_COMMANDCANCEL);
        EXPECT_FALSE(form->visible());
        const BenchTrafficDescriptor& t = data.TestParams.TrafficDescriptor;
        EXPECT_EQ(data.ConfigModified, ok ? kTrue : kFalse);
        EXPECT_EQ(t.FwdPCR01, ok ? 1000u : 350u);
        EXPECT_EQ(t.BwdTrafficDesc, ok ? 2u : 6u);
        EXPECT_EQ(t.BwdSCR0, ok ? 500u : 350u);
        // The box takes the first six of the eight digits typed, so OK stores 999999.
        EXPECT_EQ(t.BwdMBS0, ok ? 999999u : 350u);
        EXPECT_EQ(t.Reserved, 0x1234u);
    }
}

} // namespace
} // namespace benchgui
