// "Traffic Configuration": the ATM call set-up parameters of the test parameters on a private
// copy (the forward and backward traffic descriptors with their cell rates and burst sizes, the
// QoS classes and the broadband bearer capability); "OK" checks the combination against the
// signalling rules and only then copies the record back.
#pragma once

#include "benchgui/core/module_data.h"

#include "ui/core/form.h"

#include <array>

namespace benchgui {

enum CallSetupIds : tbxui::ControlId {
    IDC_CALL_OPTIONENDTOENDTIMING = 1,
    IDC_CALL_OPTIONNOENDTOENDTIMING,
    IDC_CALL_OPTIONTIMINGINFONOTPROVIDED,
    IDC_CALL_OPTIONCLASSX,
    IDC_CALL_OPTIONCLASSA,
    IDC_CALL_OPTIONCLASSC,
    IDC_CALL_CHECKSUSCEPTIBLETOCLIPPING,
    IDC_CALL_COMBOBBC,
    IDC_CALL_COMBOFWDTYPE,
    IDC_CALL_LABELFWD1,
    IDC_CALL_TEXTFWD1,
    IDC_CALL_LABELFWD2,
    IDC_CALL_TEXTFWD2,
    IDC_CALL_LABELFWD3,
    IDC_CALL_TEXTFWD3,
    IDC_CALL_COMBOBWDTYPE,
    IDC_CALL_LABELBWD1,
    IDC_CALL_TEXTBWD1,
    IDC_CALL_LABELBWD2,
    IDC_CALL_TEXTBWD2,
    IDC_CALL_LABELBWD3,
    IDC_CALL_TEXTBWD3,
    IDC_CALL_COMBOFWDQOS,
    IDC_CALL_COMBOBWDQOS,
    IDC_CALL_COMMANDOK,
    IDC_CALL_COMMANDCANCEL,
};

inline constexpr char kCallSetupCaption[] = "Traffic Configuration";
inline constexpr int32_t kDescriptorTypes = 7;
inline constexpr int32_t kRateBoxes = 3;

// Bearer-capability codes of the signalling information element.
inline constexpr uint8_t kBbcClassA = 1;
inline constexpr uint8_t kBbcClassC = 3;
inline constexpr uint8_t kBbcClassX = 16;
inline constexpr uint8_t kNoTimingInfo = 0;
inline constexpr uint8_t kEndToEndTiming = 1;
inline constexpr uint8_t kNoEndToEndTiming = 2;
inline constexpr uint8_t kTrafficNone = 0;
inline constexpr uint8_t kTrafficCbr = 4;
inline constexpr uint8_t kTrafficVbr = 8;
inline constexpr uint8_t kClipping = 32;

class CallSetupFrm : public tbxui::Form {
public:
    enum Direction : int32_t { kForward, kBackward };

    CallSetupFrm(TestSetup& setup, ConfigFile& config, const MessagePrompt& prompt);

    void UpdateDisplay();
    void ConfigFwd() { configDirection(kForward); }
    void ConfigBwd() { configDirection(kBackward); }
    // The rule check of "OK": false after its message.
    bool CheckCallSetup();
    void CommandOK();
    void CommandCancel();

    const BenchTrafficDescriptor& record() const { return record_; }

protected:
    void onLoad() override;

private:
    void declareControls();
    void declareLayout();
    void installHandlers();
    void configDirection(Direction d);
    void typeChosen(Direction d);
    void storeBox(Direction d, int32_t box);
    uint32_t* boxField(Direction d, int32_t box, int32_t type);
    bool fail(tbxui::ControlId focus, const char* message);

    TestSetup& setup_;
    ConfigFile& config_;
    const MessagePrompt& prompt_;
    BenchTrafficDescriptor record_{};
};

} // namespace benchgui
