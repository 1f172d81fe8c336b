#include "benchgui/wanatmsetup/call_setup_frm.h"

#include "benchgui/mainwin/input_filters.h"
#include "benchgui/wanatmsetup/wan_fields.h"

#include <initializer_list>

namespace benchgui {

using tbxui::ControlEvent;
using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::ControlSet;
using tbxui::Notify;

namespace {

using D = BenchTrafficDescriptor;

// The values a rate box can show.
enum Rate : uint8_t { kNoRate, kPcr0, kPcr01, kScr0, kScr01, kMbs0, kMbs01, kRateCount };

struct RateText {
    const char* label;
    const char* tip;
};
constexpr RateText kRateTexts[kRateCount] = {
    {"", ""},
    {"PCR 0:", "Peak Cell Rate with CLP=0"},
    {"PCR 0+1:", "Peak Cell Rate with CLP=0+1"},
    {"SCR 0:", "Sustainable Cell Rate with CLP=0"},
    {"SCR 0+1:", "Sustainable Cell Rate with CLP=0+1"},
    {"MBS 0:", "Maximum Burst Size with CLP=0"},
    {"MBS 0+1:", "Maximum Burst Size with CLP=0+1"},
};

struct DescriptorType {
    const char* text;
    Rate boxes[kRateBoxes];
};
constexpr DescriptorType kTypes[kDescriptorTypes] = {
    {"PCR0, PCR0+1", {kPcr0, kPcr01, kNoRate}},
    {"PCR0, PCR0+1 with Tag", {kPcr0, kPcr01, kNoRate}},
    {"PCR0+1, SCR0, MBS0", {kPcr01, kScr0, kMbs0}},
    {"PCR0+1, SCR0, MBS0 with Tag", {kPcr01, kScr0, kMbs0}},
    {"PCR0+1", {kPcr01, kNoRate, kNoRate}},
    {"PCR0+1, SCR0+1, MBS0+1", {kPcr01, kScr01, kMbs01}},
    {"(Best Effort) PCR0+1 (fwd), PCR0+1 (bwd)", {kPcr01, kNoRate, kNoRate}},
};
constexpr int32_t kBestEffort = 6;

// A direction's controls and fields.
struct DirectionMap {
    ControlId type;
    ControlId labels[kRateBoxes];
    ControlId boxes[kRateBoxes];
    ControlId qos;
    uint32_t D::*typeField;
    uint32_t D::*rates[kRateCount];
    uint8_t D::*qosField;
    const char* title;
    const char* typeTip;
    const char* qosLabel;
    const char* qosTip;
};
const DirectionMap kDirections[2] = {
    {IDC_CALL_COMBOFWDTYPE,
     {IDC_CALL_LABELFWD1, IDC_CALL_LABELFWD2, IDC_CALL_LABELFWD3},
     {IDC_CALL_TEXTFWD1, IDC_CALL_TEXTFWD2, IDC_CALL_TEXTFWD3},
     IDC_CALL_COMBOFWDQOS,
     &D::FwdTrafficDesc,
     {nullptr, &D::FwdPCR0, &D::FwdPCR01, &D::FwdSCR0, &D::FwdSCR01, &D::FwdMBS0, &D::FwdMBS01},
     &D::FwdQOS,
     "Forward Traffic Descriptor",
     "Forward traffic descriptor type",
     "Forward:",
     "Forward quality of service"},
    {IDC_CALL_COMBOBWDTYPE,
     {IDC_CALL_LABELBWD1, IDC_CALL_LABELBWD2, IDC_CALL_LABELBWD3},
     {IDC_CALL_TEXTBWD1, IDC_CALL_TEXTBWD2, IDC_CALL_TEXTBWD3},
     IDC_CALL_COMBOBWDQOS,
     &D::BwdTrafficDesc,
     {nullptr, &D::BwdPCR0, &D::BwdPCR01, &D::BwdSCR0, &D::BwdSCR01, &D::BwdMBS0, &D::BwdMBS01},
     &D::BwdQOS,
     "Backward Traffic Descriptor",
     "Backward traffic descriptor type",
     "Backward:",
     "Backward quality of service"},
};

// An option of a group and the code it stores.
struct CodeOption {
    ControlId id;
    const char* text;
    const char* tip;
    uint8_t code;
};
constexpr CodeOption kTimings[] = {
    {IDC_CALL_OPTIONENDTOENDTIMING, "End to End Timing", "Broadband carrier end to end timing",
     kEndToEndTiming},
    {IDC_CALL_OPTIONNOENDTOENDTIMING, "No End to End Timing",
     "No broadband carrier end to end timing", kNoEndToEndTiming},
    {IDC_CALL_OPTIONTIMINGINFONOTPROVIDED, "Timing info not provided",
     "No timing information provided", kNoTimingInfo},
};
constexpr CodeOption kClasses[] = {
    {IDC_CALL_OPTIONCLASSX, "X", "Broadband bearer capability class X", kBbcClassX},
    {IDC_CALL_OPTIONCLASSA, "A", "Broadband bearer capability class A", kBbcClassA},
    {IDC_CALL_OPTIONCLASSC, "C", "Broadband bearer capability class C", kBbcClassC},
};
constexpr const char* kTrafficTypes[] = {"None", "Constant Bit Rate(CBR)",
                                         "Variable Bit Rate(VBR)"};
constexpr uint8_t kTrafficCodes[] = {kTrafficNone, kTrafficCbr, kTrafficVbr};
enum TrafficEntry : int32_t { kEntryNone, kEntryCbr, kEntryVbr };
constexpr int32_t kQosClasses = 5;
constexpr size_t kRateBoxLength = 6;

bool typeIn(int32_t type, std::initializer_list<int32_t> types) {
    for (const int32_t t : types) {
        if (t == type) {
            return true;
        }
    }
    return false;
}

} // namespace

CallSetupFrm::CallSetupFrm(TestSetup& setup, ConfigFile& config, const MessagePrompt& prompt)
    : setup_(setup), config_(config), prompt_(prompt) {
    setCaption(kCallSetupCaption);
    setBorder(tbxui::FormBorder::Fixed);
    declareControls();
    declareLayout();
    installHandlers();
}

void CallSetupFrm::declareControls() {
    ControlSet& c = controls();
    const auto options = [&c](std::span<const CodeOption> group) {
        std::vector<ControlId> ids;
        for (const CodeOption& o : group) {
            c.add(o.id, ControlKind::Radio, o.text);
            c.setToolTip(o.id, o.tip);
            ids.push_back(o.id);
        }
        c.addRadioGroup(ids);
    };
    options(kTimings);
    options(kClasses);
    c.add(IDC_CALL_CHECKSUSCEPTIBLETOCLIPPING, ControlKind::Check, "Susceptible to Clipping");
    c.setToolTip(IDC_CALL_CHECKSUSCEPTIBLETOCLIPPING, "Clipping susceptibility");
    c.add(IDC_CALL_COMBOBBC, ControlKind::ComboList);
    c.setToolTip(IDC_CALL_COMBOBBC, "Broadband carrier capability traffic type");
    for (const char* t : kTrafficTypes) {
        c.addItem(IDC_CALL_COMBOBBC, t);
    }
    for (const DirectionMap& d : kDirections) {
        c.add(d.type, ControlKind::ComboList);
        c.setToolTip(d.type, d.typeTip);
        for (const DescriptorType& t : kTypes) {
            c.addItem(d.type, t.text);
        }
        for (int32_t b = 0; b < kRateBoxes; ++b) {
            c.add(d.labels[b], ControlKind::Static, kRateTexts[kTypes[0].boxes[b]].label);
            c.add(d.boxes[b], ControlKind::Edit);
            c.setMaxLength(d.boxes[b], kRateBoxLength);
        }
    }
    for (const DirectionMap& d : kDirections) {
        c.add(d.qos, ControlKind::ComboList);
        c.setToolTip(d.qos, d.qosTip);
        for (int32_t q = 0; q < kQosClasses; ++q) {
            c.addItem(d.qos, "Class " + std::to_string(q));
        }
    }
    c.add(IDC_CALL_COMMANDOK, ControlKind::Button, "&OK").name = "CommandOK";
    c.setToolTip(IDC_CALL_COMMANDOK, "Validate the change and close window");
    c.add(IDC_CALL_COMMANDCANCEL, ControlKind::Button, "&Cancel").name = "CommandCancel";
    c.setToolTip(IDC_CALL_COMMANDCANCEL, "Discard the change and close window");
    c.setDefaultButton(IDC_CALL_COMMANDOK);
    c.setCancelButton(IDC_CALL_COMMANDCANCEL);
}

void CallSetupFrm::declareLayout() {
    using namespace tbxui;
    const auto descriptor = [](const DirectionMap& d) {
        std::vector<LayoutNode> rows{field("Type:", d.type)};
        for (int32_t b = 0; b < kRateBoxes; ++b) {
            rows.push_back(fieldOfStatic(d.labels[b], d.boxes[b]));
        }
        return group(d.title, grid(std::move(rows)));
    };
    const LayoutNode bearer = group(
        "Broadband bearer capabilities",
        column({control(IDC_CALL_OPTIONENDTOENDTIMING), control(IDC_CALL_OPTIONNOENDTOENDTIMING),
                control(IDC_CALL_OPTIONTIMINGINFONOTPROVIDED),
                group("Class", row({control(IDC_CALL_OPTIONCLASSX), control(IDC_CALL_OPTIONCLASSA),
                                    control(IDC_CALL_OPTIONCLASSC)})),
                control(IDC_CALL_CHECKSUSCEPTIBLETOCLIPPING),
                group("Traffic type", column({control(IDC_CALL_COMBOBBC)})), stretch()}));
    const LayoutNode qos = group(
        "Quality Of Service", grid({field(kDirections[kForward].qosLabel, IDC_CALL_COMBOFWDQOS),
                                    field(kDirections[kBackward].qosLabel, IDC_CALL_COMBOBWDQOS)}));
    controls().setLayout(
        {column(
             {group("Call Setup", row({bearer, column({descriptor(kDirections[kForward]),
                                                       descriptor(kDirections[kBackward]), qos})})),
              buttonRow({IDC_CALL_COMMANDOK, IDC_CALL_COMMANDCANCEL})}),
         std::nullopt});
}

void CallSetupFrm::installHandlers() {
    ControlSet& c = controls();
    const auto on = [&c](ControlId id, Notify what, std::function<void()> act) {
        c.on(id, what, [act = std::move(act)](const ControlEvent&) { act(); });
    };
    on(IDC_CALL_COMMANDOK, Notify::Click, [this] { CommandOK(); });
    on(IDC_CALL_COMMANDCANCEL, Notify::Click, [this] { CommandCancel(); });
    for (const CodeOption& o : kTimings) {
        on(o.id, Notify::Click, [this, code = o.code] { record_.TimingReq = code; });
    }
    for (const CodeOption& o : kClasses) {
        on(o.id, Notify::Click, [this, code = o.code] { record_.BbcClass = code; });
    }
    on(IDC_CALL_CHECKSUSCEPTIBLETOCLIPPING, Notify::Click, [this, &c] {
        record_.BbcSusceptibleToClipping =
            c.check(IDC_CALL_CHECKSUSCEPTIBLETOCLIPPING) != 0 ? kClipping : 0;
    });
    on(IDC_CALL_COMBOBBC, Notify::Click, [this, &c] {
        if (const int32_t i = c.selection(IDC_CALL_COMBOBBC); i >= 0) {
            record_.BbcTrafficType = kTrafficCodes[i];
        }
    });
    for (const Direction d : {kForward, kBackward}) {
        const DirectionMap& m = kDirections[d];
        on(m.type, Notify::Click, [this, d] { typeChosen(d); });
        on(m.qos, Notify::Click, [this, &c, &m] {
            if (const int32_t i = c.selection(m.qos); i >= 0) {
                record_.*m.qosField = uint8_t(i);
            }
        });
        for (int32_t b = 0; b < kRateBoxes; ++b) {
            const ControlId box = m.boxes[b];
            on(box, Notify::SetFocus, [&c, box] { SelectAllText(c, box); });
            on(box, Notify::KillFocus, [this, d, b] { storeBox(d, b); });
            c.setKeyFilter(box, [&c](ControlId id, const tbxui::KeyPress& key) {
                FilterDigitKey(key.vk, key.shift ? 1 : 0, c, id); // locks the box on a refusal
                return true;
            });
        }
    }
}

void CallSetupFrm::onLoad() {
    centreOnScreen();
    record_ = setup_.TestParams.TrafficDescriptor;
    UpdateDisplay();
}

void CallSetupFrm::UpdateDisplay() {
    ControlSet& c = controls();
    // Each selection runs its handler: the frames are laid out and the codes normalised.
    for (const DirectionMap& m : kDirections) {
        c.setSelection(m.type, int32_t(record_.*m.typeField));
    }
    for (const DirectionMap& m : kDirections) {
        c.setSelection(m.qos, record_.*m.qosField);
    }
    ConfigFwd();
    ConfigBwd();
    const ControlId timing =
        record_.TimingReq == kNoTimingInfo     ? IDC_CALL_OPTIONTIMINGINFONOTPROVIDED
        : record_.TimingReq == kEndToEndTiming ? IDC_CALL_OPTIONENDTOENDTIMING
                                               : IDC_CALL_OPTIONNOENDTOENDTIMING;
    const ControlId bearerClass = record_.BbcClass == kBbcClassX   ? IDC_CALL_OPTIONCLASSX
                                  : record_.BbcClass == kBbcClassA ? IDC_CALL_OPTIONCLASSA
                                                                   : IDC_CALL_OPTIONCLASSC;
    const int32_t traffic = record_.BbcTrafficType == kTrafficNone  ? kEntryNone
                            : record_.BbcTrafficType == kTrafficCbr ? kEntryCbr
                                                                    : kEntryVbr;
    c.setCheck(timing, 1);
    c.setCheck(bearerClass, 1);
    c.setCheck(IDC_CALL_CHECKSUSCEPTIBLETOCLIPPING, record_.BbcSusceptibleToClipping != 0 ? 1 : 0);
    c.setSelection(IDC_CALL_COMBOBBC, traffic);
    // A control already showing the entry raised nothing: the shown codes are stored.
    for (const CodeOption& o : kTimings) {
        if (o.id == timing) {
            record_.TimingReq = o.code;
        }
    }
    for (const CodeOption& o : kClasses) {
        if (o.id == bearerClass) {
            record_.BbcClass = o.code;
        }
    }
    record_.BbcSusceptibleToClipping = record_.BbcSusceptibleToClipping != 0 ? kClipping : 0;
    record_.BbcTrafficType = kTrafficCodes[traffic];
}

void CallSetupFrm::typeChosen(Direction d) {
    const DirectionMap& m = kDirections[d];
    const int32_t type = controls().selection(m.type);
    if (type < 0) {
        return;
    }
    record_.*m.typeField = uint32_t(type);
    configDirection(d);
    if (d == kForward) {
        controls().setEnabled(IDC_CALL_OPTIONCLASSA, !typeIn(type, {2, 3, 5, kBestEffort}));
    }
}

void CallSetupFrm::configDirection(Direction d) {
    ControlSet& c = controls();
    const DirectionMap& m = kDirections[d];
    const int32_t type = c.selection(m.type);
    if (type < 0 || type >= kDescriptorTypes) {
        return; // no type selected: the frame stays as it is
    }
    for (int32_t b = 0; b < kRateBoxes; ++b) {
        const Rate rate = kTypes[type].boxes[b];
        const bool shown = rate != kNoRate;
        c.setVisible(m.labels[b], shown);
        c.setVisible(m.boxes[b], shown);
        if (shown) {
            c.setText(m.labels[b], kRateTexts[rate].label);
            c.setToolTip(m.boxes[b], kRateTexts[rate].tip);
            c.setText(m.boxes[b], NumberText(int32_t(record_.*m.rates[rate])));
        }
    }
    if (type == kBestEffort) {
        c.setSelection(m.qos, 0);
        record_.*m.qosField = 0;
    }
}

uint32_t* CallSetupFrm::boxField(Direction d, int32_t box, int32_t type) {
    if (type < 0 || type >= kDescriptorTypes) {
        return nullptr;
    }
    const Rate rate = kTypes[type].boxes[box];
    return rate == kNoRate ? nullptr : &(record_.*kDirections[d].rates[rate]);
}

void CallSetupFrm::storeBox(Direction d, int32_t box) {
    const DirectionMap& m = kDirections[d];
    if (uint32_t* field = boxField(d, box, controls().selection(m.type))) {
        Store32(controls().text(m.boxes[box]), *field); // a value that does not fit: kept
    }
}

bool CallSetupFrm::fail(ControlId focus, const char* message) {
    if (focus != 0) {
        controls().setFocus(focus);
    }
    prompt_.message(message, kMbCritical);
    return false;
}

bool CallSetupFrm::CheckCallSetup() {
    const ControlSet& c = controls();
    const int32_t f = c.selection(IDC_CALL_COMBOFWDTYPE);
    const int32_t b = c.selection(IDC_CALL_COMBOBWDTYPE);
    const auto either = [f, b](std::initializer_list<int32_t> types) {
        return typeIn(f, types) || typeIn(b, types);
    };
    const bool classX = c.check(IDC_CALL_OPTIONCLASSX) != 0;
    const bool classA = c.check(IDC_CALL_OPTIONCLASSA) != 0;
    const bool classC = c.check(IDC_CALL_OPTIONCLASSC) != 0;
    const int32_t traffic = c.selection(IDC_CALL_COMBOBBC);
    const bool endToEnd = c.check(IDC_CALL_OPTIONENDTOENDTIMING) != 0;
    const bool fwdQos0 = c.selection(IDC_CALL_COMBOFWDQOS) == 0;
    const bool bwdQos0 = c.selection(IDC_CALL_COMBOBWDQOS) == 0;
    constexpr char kTrafficMustBeNone[] = "Traffic Type must be None!";
    constexpr char kTimingNotRequired[] = "Timing is not required!";
    if (either({0, 1, 4})) {
        if ((classA || classC) && traffic != kEntryNone) {
            return fail(IDC_CALL_COMBOBBC, kTrafficMustBeNone);
        }
        if ((classA || classC) && endToEnd) {
            return fail(IDC_CALL_OPTIONENDTOENDTIMING, kTimingNotRequired);
        }
        if (classX && traffic == kEntryCbr && !endToEnd) {
            return fail(IDC_CALL_OPTIONENDTOENDTIMING, "Timing is required!");
        }
        if (classX && traffic != kEntryCbr && endToEnd) {
            return fail(IDC_CALL_OPTIONENDTOENDTIMING, kTimingNotRequired);
        }
    }
    // Best effort and the sustainable-rate types share the bearer rules.
    const auto bearerRules = [&]() {
        if (classA) {
            return fail(IDC_CALL_OPTIONCLASSX, "Broadband Bearer can not be Class A!");
        }
        if (classC && traffic != kEntryNone) {
            return fail(IDC_CALL_COMBOBBC, kTrafficMustBeNone);
        }
        if (classC && endToEnd) {
            return fail(IDC_CALL_OPTIONENDTOENDTIMING, kTimingNotRequired);
        }
        if (classX && traffic == kEntryCbr) {
            return fail(IDC_CALL_COMBOBBC, "Traffic type can not be CBR!");
        }
        if (classX && endToEnd) {
            return fail(IDC_CALL_OPTIONENDTOENDTIMING, kTimingNotRequired);
        }
        return true;
    };
    if (either({kBestEffort})) {
        constexpr char kQosClass0[] = "Quality Of Service has to be Class 0!";
        if (!fwdQos0) {
            return fail(IDC_CALL_COMBOFWDQOS, kQosClass0);
        }
        if (!bwdQos0) {
            return fail(IDC_CALL_COMBOBWDQOS, kQosClass0);
        }
        if (!bearerRules()) {
            return false;
        }
    }
    if (either({2, 3, 5}) && !bearerRules()) {
        return false;
    }
    if (fwdQos0 && !bwdQos0) {
        return fail(0, "Quality Of Service must be all 0!");
    }
    if (!fwdQos0 && bwdQos0) {
        return fail(0, "Backward Quality Of Service can not be 0!");
    }
    return true;
}

void CallSetupFrm::CommandOK() {
    if (!CheckCallSetup()) {
        return;
    }
    config_.ConfigModified = kTrue;
    setup_.TestParams.TrafficDescriptor = record_;
    unload(tbxui::UnloadMode::Code);
}

void CallSetupFrm::CommandCancel() { unload(tbxui::UnloadMode::Code); }

} // namespace benchgui
