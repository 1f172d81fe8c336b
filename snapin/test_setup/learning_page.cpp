/*
 * Moves the learning settings between the setup and the page's controls, and keeps dependent
 * controls consistent while the user edits. The constructor adds the controls, hooks up their
 * handlers and sets the layout. OnInitDialog copies the settings into the members and
 * UpdateData(false) shows them; handlers that depend on a current choice call UpdateData(true)
 * first to read the controls back. StoreToSetup writes from the members, so they must hold the
 * controls' values by then. Both directions translate the learning mode and pack or unpack the two
 * frequency checks.
 */
#include "test_setup/learning_page.h"

#include "core/setup.h"
#include "sheet/page_host.h"
#include "test_setup/edit_helpers.h"
#include "ui/core/edit_filters.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace wickmere {

namespace {

using tbxui::ControlEvent;
using tbxui::ControlKind;
using tbxui::Notify;

constexpr uint32_t kMaxRate = std::numeric_limits<uint32_t>::max();
// LearnMode by the option's index, and back.
constexpr int32_t kModeFull = 3;
constexpr int32_t kModePartial = 2;
constexpr int32_t kModeNone = 1;
// Bits of one stored value: with both checks set it is 3, with neither it is 0.
constexpr int32_t kFrequencyBetweenLoads = 1;
constexpr int32_t kFrequencyBetweenSizes = 2;

// Stored modes run from 3 for full down to 1 for none, while the list's indexes run up from 0. A
// mode outside 1 to 3, say 0, shows as Full and is stored as 3 if the user leaves it so.
int32_t optionOfMode(int32_t mode) {
    switch (mode) {
    case kModeNone:
        return CTestSetupLearning::kNone;
    case kModePartial:
        return CTestSetupLearning::kPartial;
    default:
        return CTestSetupLearning::kFull;
    }
}

int32_t modeOfOption(int32_t option) {
    switch (option) {
    case CTestSetupLearning::kNone:
        return kModeNone;
    case CTestSetupLearning::kPartial:
        return kModePartial;
    default:
        return kModeFull;
    }
}

// The controls of address resolution that follow the learning option.
constexpr tbxui::ControlId kResolutionControls[] = {
    IDC_LEARN_BETWEEN_LOADS, IDC_LEARN_BETWEEN_SIZES, IDC_LEARN_TX_RX, IDC_LEARN_RX_ONLY};

} // namespace

CTestSetupLearning::CTestSetupLearning(PageContext context)
    : SetupSheetPage(context, "Learning", kDialog) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_LEARN_RATE, ControlKind::Edit);
    c.setEditFilter(IDC_LEARN_RATE, std::make_shared<tbxui::CharacterFilter>(
                                        tbxui::CharacterRule{tbxui::kDecimalDigits}));
    c.add(IDC_LEARN_COUNT, ControlKind::Edit);
    c.add(IDC_LEARN_COUNT_SPIN, ControlKind::Spin);
    c.add(IDC_LEARN_OPTIONS, ControlKind::ComboList);
    // The order must match the Option enum, because the exchange carries the list's index straight
    // into m_option.
    for (const char* option : {"Full (Tx+Rx)", "Partial (Rx)", "None"}) {
        c.addItem(IDC_LEARN_OPTIONS, option);
    }
    c.add(IDC_LEARN_SAME_SIZE, ControlKind::Radio, "Same as flow");
    c.add(IDC_LEARN_FIXED_SIZE, ControlKind::Radio, "Fixed");
    // The group's value is the position of the chosen button, so this order gives 0 for "Same as
    // flow" and 1 for "Fixed", the value the frame size edit depends on.
    c.addRadioGroup({IDC_LEARN_SAME_SIZE, IDC_LEARN_FIXED_SIZE});
    c.add(IDC_LEARN_FRAME_SIZE, ControlKind::Edit);
    // Hidden, but still in the exchange, so the stored state passes through m_arpState and back.
    c.add(IDC_LEARN_ARP_STATE, ControlKind::Radio, "Respond to ARP's on receive ports").visible =
        false;
    c.addRadioGroup({IDC_LEARN_ARP_STATE});
    c.add(IDC_LEARN_BETWEEN_LOADS, ControlKind::Check, "Between load iterations");
    c.add(IDC_LEARN_BETWEEN_SIZES, ControlKind::Check, "Between frame size iterations");
    c.add(IDC_LEARN_ARP_DELAY, ControlKind::Edit);
    c.add(IDC_LEARN_TX_RX, ControlKind::Check, "Use Tx and Rx addresses");
    c.add(IDC_LEARN_RX_ONLY, ControlKind::Check, "Use Rx addresses only");
    c.add(IDC_LEARN_CYCLIC_DELAY, ControlKind::Edit);
    c.add(IDC_LEARN_WAIT, ControlKind::Edit);
    c.add(IDC_LEARN_UNIQUE_MAC, ControlKind::Check,
          "Reply with unique MAC address (Do not use for online testing )");
    c.add(IDC_LEARN_NOTE, ControlKind::Static,
          "Note: the option None applies to layer 3 address resolution as well; the port still "
          "learns on its transmit side.");
    AddHandlers();

    using namespace tbxui;
    LayoutNode learning = group(
        "Layer 2 Learning",
        column(
            {grid({field("Rate (Packets/Sec) :", IDC_LEARN_RATE),
                   field("Learning packets sent per SRC address :", IDC_LEARN_COUNT,
                         IDC_LEARN_COUNT_SPIN),
                   field("Learning options :", IDC_LEARN_OPTIONS)}),
             group("Frame Size", row({control(IDC_LEARN_SAME_SIZE), control(IDC_LEARN_FIXED_SIZE),
                                      control(IDC_LEARN_FRAME_SIZE), stretch()})),
             grid({field("Wait time before learning (Sec.) : ", IDC_LEARN_WAIT)}), stretch()}));
    LayoutNode resolution = group(
        "Layer 3 Address Resolution",
        column({control(IDC_LEARN_ARP_STATE),
                group("Address Resolution frequency",
                      column({control(IDC_LEARN_BETWEEN_LOADS), control(IDC_LEARN_BETWEEN_SIZES),
                              grid({field("Delay per test :", IDC_LEARN_ARP_DELAY)})})),
                group("Cyclic Address Resolution",
                      column({control(IDC_LEARN_TX_RX), control(IDC_LEARN_RX_ONLY),
                              grid({field("Cyclic delay :", IDC_LEARN_CYCLIC_DELAY)})})),
                control(IDC_LEARN_UNIQUE_MAC), stretch()}));
    c.setLayout(WindowLayout{
        column({row({std::move(learning).stretched(1), std::move(resolution).stretched(1)}),
                control(IDC_LEARN_NOTE).wrapped(), stretch()}),
        kSetupSubPageSize});
}

void CTestSetupLearning::AddHandlers() {
    tbxui::ControlSet& c = controls();
    c.on(IDC_LEARN_RATE, Notify::Change, [this](const ControlEvent&) { OnRateChange(); });
    c.on(IDC_LEARN_COUNT, Notify::Change, [this](const ControlEvent&) { OnCountChange(); });
    c.on(IDC_LEARN_FRAME_SIZE, Notify::Change, [this](const ControlEvent&) { ReportChange(); });
    c.on(IDC_LEARN_FRAME_SIZE, Notify::KillFocus,
         [this](const ControlEvent&) { OnFrameSizeFocusLost(); });
    c.on(IDC_LEARN_WAIT, Notify::Change, [this](const ControlEvent&) { ReportChange(); });
    for (const tbxui::ControlId radio : {IDC_LEARN_SAME_SIZE, IDC_LEARN_FIXED_SIZE}) {
        c.on(radio, Notify::Click, [this](const ControlEvent&) { OnFrameSizeChoice(); });
    }
    for (const tbxui::ControlId check : {IDC_LEARN_BETWEEN_LOADS, IDC_LEARN_BETWEEN_SIZES}) {
        c.on(check, Notify::Click, [this](const ControlEvent&) { ReportChange(); });
    }
    c.on(IDC_LEARN_OPTIONS, Notify::SelChange, [this](const ControlEvent&) {
        if (!Initialising()) {
            ApplyOptionRule();
        }
    });
    for (const tbxui::ControlId delay : {IDC_LEARN_ARP_DELAY, IDC_LEARN_CYCLIC_DELAY}) {
        // The id is captured by value because the loop variable is gone by the time the edit sends
        // a notice.
        c.on(delay, Notify::Change, [this, delay](const ControlEvent&) {
            LimitEditValue(&controls(), delay, kMaxDelay, 1);
            ReportChange();
        });
    }
    for (const tbxui::ControlId check : {IDC_LEARN_TX_RX, IDC_LEARN_RX_ONLY}) {
        c.on(check, Notify::Click, [this, check](const ControlEvent&) { OnCyclicCheck(check); });
    }
}

void CTestSetupLearning::OnInitDialog() {
    const LearningSettings& s = setup_.Parameters().learning;
    m_option = optionOfMode(s.mode);
    m_count = s.count;
    m_rate = s.delta;
    m_frameSizeChoice = s.frameSizeState;
    m_arpState = s.arpState;
    m_frameSize = s.frameSize;
    m_betweenSizes = (s.arpFrequency & kFrequencyBetweenSizes) != 0 ? 1 : 0;
    m_betweenLoads = (s.arpFrequency & kFrequencyBetweenLoads) != 0 ? 1 : 0;
    m_txRx = s.cyclicArp != 0 ? 1 : 0;
    m_arpDelay = s.arpDelay;
    m_cyclicDelay = s.cyclicArpDelay;
    m_rxOnly = s.fastArp != 0 ? 1 : 0;
    // StoreToSetup sets both cyclicArp and fastArp for "Rx only", so fastArp decides here;
    // otherwise such a setup would show both boxes checked.
    if (m_rxOnly != 0) {
        m_txRx = 0;
    }
    m_wait = s.preLearningDelay;
    m_uniqueMac = s.uniqueMacInArp != 0 ? 1 : 0;
    tbxui::ControlSet& c = controls();
    c.setEnabled(IDC_LEARN_FRAME_SIZE, m_frameSizeChoice == 1);
    if (m_option == kNone) {
        EnableResolution(false);
        m_rxOnly = 0;
    }
    UpdateData(false);
    // Cleared after the controls are filled, so that a notice raised by the filling is ignored by
    // the handlers that ask Initialising(). Cleared earlier, ApplyOptionRule could read a
    // half-filled page back into the members.
    initialising_ = false;
    c.setRange(IDC_LEARN_COUNT_SPIN, 1, kMaxCount);
    c.setBuddy(IDC_LEARN_COUNT_SPIN, IDC_LEARN_COUNT);
    // Ten characters are just enough for 4294967295, but 9999999999 fits as well, so OnRateChange
    // still has to check the value.
    c.setMaxLength(IDC_LEARN_RATE, kRateChars);
}

void CTestSetupLearning::DoDataExchange(tbxui::DataExchange& dx) {
    dx.uint32(IDC_LEARN_RATE, m_rate, 0, kMaxRate);
    dx.int32(IDC_LEARN_COUNT, m_count);
    dx.comboIndex(IDC_LEARN_OPTIONS, m_option);
    dx.radio(IDC_LEARN_SAME_SIZE, m_frameSizeChoice);
    // No range is given here, unlike for the rate and the wait: the size is limited when the edit
    // loses focus and again in StoreToSetup.
    dx.int32(IDC_LEARN_FRAME_SIZE, m_frameSize);
    dx.radio(IDC_LEARN_ARP_STATE, m_arpState);
    dx.check(IDC_LEARN_BETWEEN_SIZES, m_betweenSizes);
    dx.check(IDC_LEARN_BETWEEN_LOADS, m_betweenLoads);
    dx.check(IDC_LEARN_TX_RX, m_txRx);
    dx.check(IDC_LEARN_RX_ONLY, m_rxOnly);
    dx.uint32(IDC_LEARN_ARP_DELAY, m_arpDelay);
    dx.uint32(IDC_LEARN_CYCLIC_DELAY, m_cyclicDelay);
    dx.uint32(IDC_LEARN_WAIT, m_wait, 0, kMaxWait);
    dx.check(IDC_LEARN_UNIQUE_MAC, m_uniqueMac);
}

void CTestSetupLearning::StoreToSetup() {
    LearningSettings& s = setup_.Parameters().learning;
    s.mode = modeOfOption(m_option);
    s.count = m_count;
    s.delta = m_rate;
    s.frameSizeState = m_frameSizeChoice;
    s.arpState = m_arpState;
    s.arpDelay = m_arpDelay;
    s.cyclicArpDelay = m_cyclicDelay;
    s.preLearningDelay = m_wait;
    // Covers a size that did not pass through the focus handler: 20 is stored as 38, 70000 as
    // 65536. The member is changed too, so the page and the setup agree.
    m_frameSize = std::clamp(m_frameSize, kMinFrameSize, kMaxFrameSize);
    s.frameSize = m_frameSize;
    s.arpFrequency = int16_t((m_betweenSizes != 0 ? kFrequencyBetweenSizes : 0) +
                             (m_betweenLoads != 0 ? kFrequencyBetweenLoads : 0));
    // "Rx only" is a variant of cyclic resolution, so it needs both flags; "Tx and Rx" sets
    // cyclicArp alone. OnInitDialog relies on this pairing to tell the two apart.
    if (m_rxOnly != 0) {
        s.cyclicArp = 1;
        s.fastArp = 1;
    } else {
        s.cyclicArp = m_txRx != 0 ? 1 : 0;
        s.fastArp = 0;
    }
    const bool fixed = m_frameSizeChoice == 1;
    s.useCustomized = fixed ? 1 : 0;
    // With "Same as flow" the earlier frameLength stays in the setup and useCustomized is 0; the
    // edit's value is still kept in frameSize.
    if (fixed) {
        s.frameLength = m_frameSize;
    }
    s.uniqueMacInArp = m_uniqueMac;
}

// Changes the enabled state and leaves the check marks alone; callers clear the cyclic choices
// themselves.
void CTestSetupLearning::EnableResolution(bool enabled) {
    for (const tbxui::ControlId id : kResolutionControls) {
        controls().setEnabled(id, enabled);
    }
}

void CTestSetupLearning::ApplyOptionRule() {
    UpdateData(true);
    const bool enabled = m_option != kNone;
    EnableResolution(enabled);
    if (enabled) {
        // If both boxes are checked, "Tx and Rx" wins, because clearing m_rxOnly first makes the
        // next test fail. On opening the page the preference is the other way round.
        if (m_txRx != 0) {
            m_rxOnly = 0;
        }
        if (m_rxOnly != 0) {
            m_txRx = 0;
        }
    } else {
        m_txRx = 0;
        m_rxOnly = 0;
    }
    // The members were changed after UpdateData(true), so the boxes must be set to match, or the
    // next read would bring the old choices back.
    controls().setCheck(IDC_LEARN_TX_RX, m_txRx);
    controls().setCheck(IDC_LEARN_RX_ONLY, m_rxOnly);
    ReportChange();
}

void CTestSetupLearning::OnRateChange() {
    tbxui::ControlSet& c = controls();
    // Compared as a double because ten typed digits can exceed 32 bits: 5000000000 is replaced by
    // 4294967295. An empty edit reads as 0 and is left alone.
    if (std::strtod(c.text(IDC_LEARN_RATE).c_str(), nullptr) > double(kMaxRate)) {
        c.setText(IDC_LEARN_RATE, std::to_string(kMaxRate));
    }
    ReportChange();
}

void CTestSetupLearning::OnCountChange() {
    if (Initialising()) {
        return;
    }
    ReportChange();
    // The last argument picks the side: 0 applies a lower limit, 1 an upper one. A count of 40000
    // is thus brought down to 32767.
    LimitEditValue(&controls(), IDC_LEARN_COUNT, 0, 0);
    LimitEditValue(&controls(), IDC_LEARN_COUNT, kMaxCount, 1);
}

// The limits wait until the user leaves the edit, because a valid size starts out too small:
// typing 128 passes through 1 and 12, both below 38.
void CTestSetupLearning::OnFrameSizeFocusLost() {
    if (!Initialising()) {
        LimitEditValue(&controls(), IDC_LEARN_FRAME_SIZE, uint32_t(kMinFrameSize), 0);
        LimitEditValue(&controls(), IDC_LEARN_FRAME_SIZE, uint32_t(kMaxFrameSize), 1);
    }
    ReportChange();
}

void CTestSetupLearning::OnFrameSizeChoice() {
    // Reads the clicked button into m_frameSizeChoice first; the next line would otherwise act on
    // the previous choice.
    UpdateData(true);
    controls().setEnabled(IDC_LEARN_FRAME_SIZE, m_frameSizeChoice == 1);
    ReportChange();
}

void CTestSetupLearning::OnCyclicCheck(tbxui::ControlId clicked) {
    UpdateData(true);
    const bool txRx = clicked == IDC_LEARN_TX_RX;
    // The box just checked wins and the other is cleared. Unchecking a box clears nothing else, so
    // both may be off, which a radio group would not allow.
    if ((txRx ? m_txRx : m_rxOnly) != 0) {
        (txRx ? m_rxOnly : m_txRx) = 0;
        controls().setCheck(txRx ? IDC_LEARN_RX_ONLY : IDC_LEARN_TX_RX, 0);
    }
    ReportChange();
}

} // namespace wickmere
