// The signalling pages of the port configuration dialog: the SSCOP counts and timers, the UNI
// version and call-control timers and the ILMI address registration (dynamic, with its timers
// and end-system identifier, or a static address). Timers are shown in milliseconds and kept in
// ticks of 10 ms.
#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/elan_sections.h"
#include "benchgui/mainwin/input_filters.h"
#include "benchgui/wanatmsetup/adv_frm.h"
#include "benchgui/wanatmsetup/wan_fields.h"

#include "tbx/ck/conversions.h"

#include <cmath>
#include <span>

namespace benchgui {

using tbxui::ControlEvent;
using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::ControlSet;
using tbxui::Notify;

namespace {

constexpr int64_t kMsPerTick = 10;
constexpr double kSmallestTimer = 10;
constexpr size_t kNumberBox = 6;
constexpr size_t kByteBox = 2;
constexpr size_t kPrefixBytes = 13;
constexpr size_t kPrefixDigits = 2 * kPrefixBytes;
constexpr int32_t kSelectorByte = 19;
constexpr int32_t kDynamicEsi = 0;
constexpr int32_t kStaticEsi = 6;
constexpr int32_t kReadOnlyEsi = 5; // the library numbers the sixth byte itself
constexpr int32_t kAdvancingEsi = 4;
constexpr uint32_t kUni30Net = 0x80000030;
constexpr uint32_t kUni31Net = 0x80000031;
constexpr int32_t kMethodDynamic = 0;
constexpr char kMilliseconds[] = "(In Milliseconds)";

struct SscopBox {
    const char* label;
    const char* tip;
    uint32_t ATMSSCOPParams::*field;
    bool timer;
    const char* dflt;
};
constexpr SscopBox kSscop[kSscopBoxes] = {
    {"Max. CC:", "Maximum number of transmissions of a BGN, END, ER, or RS PDU",
     &ATMSSCOPParams::ulMaxCC, false, "4"},
    {"Max. PD:", "Maximum number of SD PDU's that may be sent before sending a POLL PDU",
     &ATMSSCOPParams::ulMaxPD, false, "25"},
    {"Max. STAT:", "Maximum number of list elements placed in a STAT PDU",
     &ATMSSCOPParams::ulMaxStat, false, "67"},
    {"Max. Reseq:", "Maximum receive resequencing queue depth", &ATMSSCOPParams::ulMaxReseq, false,
     "16"},
    {"Max. Rx. Windows:", "Maximum number of unacknowledged SD PDU's that may be received",
     &ATMSSCOPParams::ulRxWindow, false, "32"},
    {"Timer CC:",
     "Interval between transmission of BGN, END, RS, and ER PDU's as long as acknowledgement to "
     "these PDU's has not been received",
     &ATMSSCOPParams::ulTmrCC, true, "1000"},
    {"Timer Keep Alive:",
     "Maximum time spent in the transient phase where POLL or STAT PDU's may be lost",
     &ATMSSCOPParams::ulTmrKeepAlive, true, "2000"},
    {"Timer Idle:", "Maximum time spent in IDLE phase before reverting to transient phase",
     &ATMSSCOPParams::ulTmrIdle, true, "15000"},
    {"Timer No Response:",
     "Maximum time interval during which at least one STAT PDU must be received",
     &ATMSSCOPParams::ulTmrNoResp, true, "7000"},
    {"Timer Poll:", "Interval between transmission of POLL PDU's", &ATMSSCOPParams::ulTmrPoll, true,
     "750"},
};

// The five counts' checks, in the order they are made.
struct CountRule {
    double low;
    double high;
    bool odd;
    const char* message;
};
constexpr CountRule kCountRules[kSscopCounts] = {
    {1, 1e300, false, "MAX_CC must be greater than 0!"},
    {1, 25, false, "MAX_PD must be greater than 0 and less than 26!"},
    {3, 67, true, "MAX_STAT must be odd number between 3 and 67!"},
    {1, 16, false, "MAX_RESEQ must be greater than 0 and less than 17!"},
    {1, 32, false, "RX_WINDOW must be greater than 0 and less than 33!"},
};

struct UniBox {
    const char* label;
    uint32_t ATMUNIParams::*field;
    const char* dflt;
    int32_t row;
    int32_t column;
};
constexpr UniBox kUni[kUniTimers] = {
    {"T303:", &ATMUNIParams::ulTmrT303, "4000", 0, 1},
    {"T308:", &ATMUNIParams::ulTmrT308, "30000", 0, 2},
    {"T310:", &ATMUNIParams::ulTmrT310, "10000", 1, 0},
    {"T313:", &ATMUNIParams::ulTmrT313, "4000", 1, 1},
    {"T322:", &ATMUNIParams::ulTmrT322, "4000", 1, 2},
    {"T398:", &ATMUNIParams::ulTmrT398, "4000", 2, 0},
    {"T399:", &ATMUNIParams::ulTmrT399, "14000", 2, 1},
    {"T316:", &ATMUNIParams::ulTmrT316, "120000", 2, 2},
    {"T317:", &ATMUNIParams::ulTmrT317, "180000", 3, 0},
    {"T309:", &ATMUNIParams::ulTmrT309, "10000", 3, 1},
    {"Teardown:", &ATMUNIParams::ulTmrTeardown, "10", 3, 2},
};
constexpr int32_t kUniDefaultVersion = 1; // "3.1 User"
constexpr char kIlmiDefaultTimer[] = "5000";

constexpr const char* kEsiTips[kEsiBytes] = {"1st byte of ESI", "2nd byte of ESI",
                                             "3rd byte of ESI", "4th byte of ESI",
                                             "5th byte of ESI", "6th byte of ESI"};

ControlId sscopBox(int32_t i) { return ControlId(IDC_ADV_TEXT1 + i); }
ControlId uniBox(int32_t i) { return ControlId(IDC_ADV_TEXT2 + i); }
ControlId esiBox(int32_t i) { return ControlId(IDC_ADV_TEXTESI + i); }

std::string timerText(uint32_t ticks) { return NumberText(int64_t(int32_t(ticks)) * kMsPerTick); }

// The rounded value of the box divided into ticks; a value that does not fit keeps the field.
void storeTimer(std::string_view text, uint32_t& field) {
    if (const std::optional<uint32_t> ms = TextTo32(text)) {
        field = uint32_t(int32_t(*ms) / int32_t(kMsPerTick));
    }
}

std::span<uint8_t> addressBytes(ATMAddress& a) {
    return {reinterpret_cast<uint8_t*>(&a), sizeof a};
}
std::span<const uint8_t> addressBytes(const ATMAddress& a) {
    return {reinterpret_cast<const uint8_t*>(&a), sizeof a};
}

void hexByte(std::string_view text, uint8_t& field) {
    ReadHexBytes(text, std::span<uint8_t>(&field, 1));
}

} // namespace

void AdvFrm::declareSscopPage() {
    ControlSet& c = page(kPageSscop);
    std::vector<tbxui::LayoutNode> cells;
    for (int32_t i = 0; i < kSscopBoxes; ++i) {
        c.add(sscopBox(i), ControlKind::Edit);
        c.setMaxLength(sscopBox(i), kNumberBox);
        c.setToolTip(sscopBox(i), kSscop[i].tip);
        const int32_t column = kSscop[i].timer ? 2 : 0;
        cells.push_back(tbxui::field(kSscop[i].label, sscopBox(i)).at(i % kSscopCounts, column));
    }
    c.add(IDC_ADV_LABELSSCOPMS, ControlKind::Static, kMilliseconds);
    c.add(IDC_ADV_COMMAND4, ControlKind::Button, "Default");
    c.setToolTip(IDC_ADV_COMMAND4, "Use default SSCOP values");
    using namespace tbxui;
    c.setLayout({column({grid(std::move(cells)),
                         row({control(IDC_ADV_LABELSSCOPMS), stretch(), control(IDC_ADV_COMMAND4)}),
                         stretch()}),
                 std::nullopt});
}

void AdvFrm::declareUniPage() {
    ControlSet& c = page(kPageUni);
    c.add(IDC_ADV_COMBOVERSION, ControlKind::ComboList);
    c.addItem(IDC_ADV_COMBOVERSION, "3.0 User");
    c.addItem(IDC_ADV_COMBOVERSION, "3.1 User");
    std::vector<tbxui::LayoutNode> cells{tbxui::field("Version:", IDC_ADV_COMBOVERSION).at(0, 0)};
    for (int32_t i = 0; i < kUniTimers; ++i) {
        c.add(uniBox(i), ControlKind::Edit);
        c.setMaxLength(uniBox(i), kNumberBox);
        cells.push_back(tbxui::field(kUni[i].label, uniBox(i)).at(kUni[i].row, 2 * kUni[i].column));
    }
    c.add(IDC_ADV_LABELUNIMS, ControlKind::Static, kMilliseconds);
    c.add(IDC_ADV_COMMANDDEFUNI, ControlKind::Button, "Default");
    c.setToolTip(IDC_ADV_COMMANDDEFUNI, "Use default UNI values");
    using namespace tbxui;
    c.setLayout(
        {column({grid(std::move(cells)),
                 row({control(IDC_ADV_LABELUNIMS), stretch(), control(IDC_ADV_COMMANDDEFUNI)}),
                 stretch()}),
         std::nullopt});
}

void AdvFrm::declareIlmiPage() {
    ControlSet& c = page(kPageIlmi);
    c.add(IDC_ADV_COMBOILMIMETHOD, ControlKind::ComboList);
    c.addItem(IDC_ADV_COMBOILMIMETHOD, "Dynamic registration");
    c.addItem(IDC_ADV_COMBOILMIMETHOD, "Static assignment");
    c.add(IDC_ADV_TEXT3, ControlKind::Edit);
    c.setToolTip(IDC_ADV_TEXT3, "Cold start timer(1-999999)");
    c.add(IDC_ADV_TEXT4, ControlKind::Edit);
    c.setToolTip(IDC_ADV_TEXT4, "Register timout timer(1-999999)");
    for (const ControlId box : {IDC_ADV_TEXT3, IDC_ADV_TEXT4}) {
        c.setMaxLength(box, kNumberBox);
    }
    c.add(IDC_ADV_LABELESI, ControlKind::Static, "End System Identifier(ESI):");
    c.add(IDC_ADV_LABELSTATIC, ControlKind::Static, "ATM Address Assignment:");
    c.add(IDC_ADV_LABELSTATICESI, ControlKind::Static, "ESI:");
    c.add(IDC_ADV_LABELSEL, ControlKind::Static, "Sel:");
    c.add(IDC_ADV_TEXTPREFIX, ControlKind::Edit, std::string(kPrefixDigits, '0'));
    c.setMaxLength(IDC_ADV_TEXTPREFIX, kPrefixDigits);
    c.setToolTip(IDC_ADV_TEXTPREFIX, "First 13 bytes of ATM address");
    for (int32_t i = 0; i < kEsiBoxes; ++i) {
        c.add(esiBox(i), ControlKind::Edit, "00");
        c.setMaxLength(esiBox(i), kByteBox);
        c.setToolTip(esiBox(i), kEsiTips[i % kEsiBytes]);
    }
    c.setEnabled(esiBox(kReadOnlyEsi), false);
    c.add(IDC_ADV_TEXTSEL, ControlKind::Edit, "00");
    c.setMaxLength(IDC_ADV_TEXTSEL, kByteBox);
    c.setToolTip(IDC_ADV_TEXTSEL, "Last byte of ATM address");
    c.setEnabled(IDC_ADV_TEXTSEL, false);
    c.add(IDC_ADV_LABELILMIMS, ControlKind::Static, kMilliseconds);
    c.add(IDC_ADV_COMMAND3, ControlKind::Button, "Default");
    c.setToolTip(IDC_ADV_COMMAND3, "Use default ILMI values");
    c.defineGroup("FrameIlmiDynamic",
                  {IDC_ADV_TEXT3, IDC_ADV_TEXT4, IDC_ADV_LABELESI, esiBox(0), esiBox(1), esiBox(2),
                   esiBox(3), esiBox(4), esiBox(5), IDC_ADV_LABELILMIMS});
    c.defineGroup("FrameILMIStatic",
                  {IDC_ADV_LABELSTATIC, IDC_ADV_TEXTPREFIX, esiBox(6), esiBox(7), esiBox(8),
                   esiBox(9), esiBox(10), esiBox(11), IDC_ADV_TEXTSEL});
    using namespace tbxui;
    const auto bytes = [](ControlId label, int32_t first, std::vector<LayoutNode> after) {
        std::vector<LayoutNode> line{control(label)};
        for (int32_t i = first; i < first + kEsiBytes; ++i) {
            line.push_back(control(esiBox(i)));
        }
        for (LayoutNode& n : after) {
            line.push_back(std::move(n));
        }
        line.push_back(stretch());
        return row(std::move(line));
    };
    LayoutNode dynamic =
        group("", column({row({grid({field("Cold Start Timer:", IDC_ADV_TEXT3),
                                     field("Register Timeout Timer:", IDC_ADV_TEXT4)}),
                               stretch()}),
                          bytes(IDC_ADV_LABELESI, kDynamicEsi, {}), control(IDC_ADV_LABELILMIMS)}));
    dynamic.control = IDC_ADV_TEXT3;
    LayoutNode fixed =
        group("", column({control(IDC_ADV_LABELSTATIC),
                          row({grid({field("Prefix:", IDC_ADV_TEXTPREFIX)}), stretch()}),
                          bytes(IDC_ADV_LABELSTATICESI, kStaticEsi,
                                {control(IDC_ADV_LABELSEL), control(IDC_ADV_TEXTSEL)})}));
    fixed.control = IDC_ADV_TEXTPREFIX;
    c.setLayout({column({row({grid({field("Method:", IDC_ADV_COMBOILMIMETHOD)}), stretch()}),
                         dynamic, fixed, row({stretch(), control(IDC_ADV_COMMAND3)}), stretch()}),
                 std::nullopt});
}

void AdvFrm::installSignallingHandlers() {
    const auto box = [this](ControlId id, bool hex) {
        ControlSet& c = set(id);
        c.on(id, Notify::SetFocus, [&c, id](const ControlEvent&) { SelectAllText(c, id); });
        c.setKeyFilter(id, [&c, hex](ControlId b, const tbxui::KeyPress& key) {
            // The filter locks the box for a refused key; its answer is not used here.
            (hex ? FilterHexKey : FilterDigitKey)(key.vk, key.shift ? 1 : 0, c, b);
            return true;
        });
    };
    const auto timer = [this, &box](ControlId id) {
        box(id, false);
        set(id).on(id, Notify::KillFocus, [this, id](const ControlEvent&) { TimerLostFocus(id); });
    };
    for (int32_t i = 0; i < kSscopBoxes; ++i) {
        if (kSscop[i].timer) {
            timer(sscopBox(i));
        } else {
            box(sscopBox(i), false);
        }
    }
    for (int32_t i = 0; i < kUniTimers; ++i) {
        timer(uniBox(i));
    }
    timer(IDC_ADV_TEXT3);
    timer(IDC_ADV_TEXT4);
    box(IDC_ADV_TEXTPREFIX, true);
    ControlSet& ilmi = page(kPageIlmi);
    for (int32_t i = 0; i < kEsiBoxes; ++i) {
        box(esiBox(i), true);
        if (i % kEsiBytes < kAdvancingEsi) {
            ilmi.on(esiBox(i), Notify::Change,
                    [this, i](const ControlEvent&) { AdvanceAfterTwo(esiBox(i), esiBox(i + 1)); });
        }
    }
    ilmi.on(IDC_ADV_COMBOILMIMETHOD, Notify::Click,
            [this](const ControlEvent&) { IlmiMethodChosen(); });
    page(kPageSscop).on(IDC_ADV_COMMAND4, Notify::Click, [this](const ControlEvent&) {
        SscopDefaults();
    });
    page(kPageUni).on(IDC_ADV_COMMANDDEFUNI, Notify::Click,
                      [this](const ControlEvent&) { UniDefaults(); });
    ilmi.on(IDC_ADV_COMMAND3, Notify::Click, [this](const ControlEvent&) { IlmiDefaults(); });
}

void AdvFrm::loadSignalling(const SCConfigureDUT& r) {
    for (int32_t i = 0; i < kSscopBoxes; ++i) {
        const uint32_t v = r.SSCOP.*kSscop[i].field;
        setText(sscopBox(i), kSscop[i].timer ? timerText(v) : NumberText(int32_t(v)));
    }
    const uint32_t ver = r.UNI.ulVer;
    select(IDC_ADV_COMBOVERSION, ver == kUni31User                      ? 1
                                 : ver == kUni30Net || ver == kUni31Net ? -1
                                                                        : 0);
    for (int32_t i = 0; i < kUniTimers; ++i) {
        setText(uniBox(i), timerText(r.UNI.*kUni[i].field));
    }
    // Both frames show the record, so the method not chosen keeps its values through "OK".
    setText(IDC_ADV_TEXT3, timerText(r.ILMI.ulColdStartTimer));
    setText(IDC_ADV_TEXT4, timerText(r.ILMI.ulRegTimeoutTimer));
    for (int32_t i = 0; i < kEsiBytes; ++i) {
        setText(esiBox(kDynamicEsi + i), ByteToHex2(r.ILMI.ucESI[i]));
    }
    const std::span<const uint8_t> address = addressBytes(r.ILMIStatic.atmAddress);
    std::string prefix;
    for (size_t i = 0; i < kPrefixBytes; ++i) {
        prefix += ByteToHex2(address[i]);
    }
    setText(IDC_ADV_TEXTPREFIX, prefix);
    for (int32_t i = 0; i < kEsiBytes; ++i) {
        setText(esiBox(kStaticEsi + i), ByteToHex2(address[kPrefixBytes + size_t(i)]));
    }
    setText(IDC_ADV_TEXTSEL, ByteToHex2(address[kSelectorByte]));
    select(IDC_ADV_COMBOILMIMETHOD, r.iIlmiMethod);
    IlmiMethodChosen(); // also when the list showed the method already
}

void AdvFrm::IlmiMethodChosen() {
    ControlSet& c = page(kPageIlmi);
    const bool dynamic = c.selection(IDC_ADV_COMBOILMIMETHOD) == kMethodDynamic;
    c.setGroupVisible("FrameIlmiDynamic", dynamic);
    c.setGroupVisible("FrameILMIStatic", !dynamic);
}

bool AdvFrm::ValidateSscop() {
    for (int32_t i = 0; i < kSscopCounts; ++i) {
        const CountRule& rule = kCountRules[i];
        const double v = tbx::ck::val(text(sscopBox(i)));
        const bool inRange = v >= rule.low && v <= rule.high;
        const bool odd = !rule.odd || std::fmod(std::nearbyint(v), 2.0) == 1.0;
        if (!inRange || !odd) {
            controls().setSelection(IDC_ADV_SSTAB1, kPageSscop);
            page(kPageSscop).setFocus(sscopBox(i));
            prompt_.message(rule.message, kMbCritical);
            return false;
        }
    }
    return true;
}

void AdvFrm::TimerLostFocus(ControlId box) {
    if (tbx::ck::val(text(box)) >= kSmallestTimer) {
        return;
    }
    prompt_.message(kMinimumValueIsTen, kMbOk);
    setText(box, "10");
    set(box).setFocus(box);
}

void AdvFrm::storeSignalling(SCConfigureDUT& r) {
    for (int32_t i = 0; i < kSscopBoxes; ++i) {
        uint32_t& field = r.SSCOP.*kSscop[i].field;
        if (kSscop[i].timer) {
            storeTimer(text(sscopBox(i)), field);
        } else {
            Store32(text(sscopBox(i)), field);
        }
    }
    // No entry selected (a network-side version): the code stays.
    if (const int32_t v = selected(IDC_ADV_COMBOVERSION); v >= 0) {
        r.UNI.ulVer = v == 0 ? kUni30User : kUni31User;
    }
    for (int32_t i = 0; i < kUniTimers; ++i) {
        storeTimer(text(uniBox(i)), r.UNI.*kUni[i].field);
    }
    storeTimer(text(IDC_ADV_TEXT3), r.ILMI.ulColdStartTimer);
    storeTimer(text(IDC_ADV_TEXT4), r.ILMI.ulRegTimeoutTimer);
    ControlSet& c = page(kPageIlmi);
    for (int32_t i = 0; i < kEsiBytes; ++i) {
        if (c.isEnabled(esiBox(kDynamicEsi + i))) {
            hexByte(text(esiBox(kDynamicEsi + i)), r.ILMI.ucESI[i]);
        }
    }
    if (const int32_t m = selected(IDC_ADV_COMBOILMIMETHOD); m >= 0) {
        r.iIlmiMethod = int16_t(m);
    }
    const std::span<uint8_t> address = addressBytes(r.ILMIStatic.atmAddress);
    ReadHexBytes(text(IDC_ADV_TEXTPREFIX), address.first(kPrefixBytes));
    for (int32_t i = 0; i < kEsiBytes; ++i) {
        if (c.isEnabled(esiBox(kStaticEsi + i))) {
            hexByte(text(esiBox(kStaticEsi + i)), address[kPrefixBytes + size_t(i)]);
        }
    }
    if (c.isEnabled(IDC_ADV_TEXTSEL)) {
        hexByte(text(IDC_ADV_TEXTSEL), address[kSelectorByte]);
    }
}

void AdvFrm::SscopDefaults() {
    for (int32_t i = 0; i < kSscopBoxes; ++i) {
        setText(sscopBox(i), kSscop[i].dflt);
    }
}

void AdvFrm::UniDefaults() {
    select(IDC_ADV_COMBOVERSION, kUniDefaultVersion);
    for (int32_t i = 0; i < kUniTimers; ++i) {
        setText(uniBox(i), kUni[i].dflt);
    }
}

void AdvFrm::IlmiDefaults() {
    setText(IDC_ADV_TEXT3, kIlmiDefaultTimer);
    setText(IDC_ADV_TEXT4, kIlmiDefaultTimer);
    for (int32_t i = 0; i < kEsiBytes; ++i) {
        setText(esiBox(kDynamicEsi + i), "00");
    }
}

} // namespace benchgui
