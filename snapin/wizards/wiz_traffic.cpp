#include "cards/card_tables.h"
#include "core/frame_length.h"
#include "core/imix.h"
#include "core/port_data.h"
#include "core/rand15.h"
#include "core/setup.h"
#include "core/string_table.h"
#include "core/wall_clock.h"
#include "flow_editor/icmp_tables.h"
#include "flow_editor/port_tables.h"
#include "flow_editor/traffic_protocols.h"
#include "flow_editor/vlan_stack_dlg.h"
#include "networks/subnet_data.h"
#include "sheet/page_host.h"
#include "wizards/group_wizard.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace wickmere {
namespace {

using tbxui::ControlKind;
using tbxui::Notify;
using C = CWizTraffic;

constexpr const char* kCaption = "Group Wizard - Characteristics";
constexpr const char* kTitle = "Flows & Grouping:";              // string 13
constexpr const char* kSubtitle = "Enter flow characteristics:"; // string 15
constexpr tbxui::DialogUnits kSize{340, 240};

constexpr int32_t kProtocolIcmp = 1;
constexpr int32_t kProtocolTcp = 6;
constexpr int32_t kProtocolUdp = 17;
constexpr int32_t kMaxProtocol = 255;
constexpr int32_t kMaxPort = 65535;
constexpr int32_t kMaxRtpPort = 65534;
constexpr int32_t kLeastRtpPort = 1024;
constexpr int32_t kRtpDefaultPort = 5004;
constexpr int32_t kMaxFrameLength = 65536;
constexpr int32_t kNoCustomFrameLength = 42;
constexpr uint32_t kBadPortColour = 255;
constexpr size_t kMaxStackText = 100;

// The smallest frames without CRC: IPv4 by protocol, IPv6 on packet-over-SONET and elsewhere.
constexpr int32_t kIPv4Least = 42;
constexpr int32_t kIPv4UdpLeast = 50;
constexpr int32_t kIPv4TcpLeast = 72;
constexpr int32_t kIPv6PosLeast = 62;
constexpr int32_t kIPv6PosUdpLeast = 70;
constexpr int32_t kIPv6PosTcpLeast = 82;
constexpr int32_t kIPv6Least = 72;
constexpr int32_t kIPv6UdpLeast = 80;
constexpr int32_t kIPv6TcpLeast = 92;

enum Message : int32_t {
    kFrameSizeRange = 33,
    kGroupPrefixInUse = 36,
    kFlowPrefixInUse = 37,
    kRtpSourcePort = 149,
    kRtpDestPort = 150,
    kGroupNameTooLong = 169,
};
constexpr std::array<StringEntry, 6> kStrings{{
    {kFrameSizeRange, "Please enter a frame size between %d and %d.\nIf you are using VLANs add 4 "
                      "bytes per tag to the minimum frame size."},
    {kGroupPrefixInUse, "Error: Group prefix empty or in use\n Please enter a unique group prefix"},
    {kFlowPrefixInUse, "Error: Flow prefix empty or in use.\nPlease enter a unique flow prefix"},
    {kRtpSourcePort, "Please enter an even source port number between 1024 and 65534 for RTP"},
    {kRtpDestPort, "Please enter an even destination port number between 1024 and 65534 for RTP"},
    {kGroupNameTooLong, "Error: Group name exceed maximum length of 50 characters."},
}};
constexpr std::array<const char*, 3> kEmptySelection{"\"TOS precedence\" selection is empty!",
                                                     "\"Diffserv class\" selection is empty!",
                                                     "\"VLAN priority\" selection is empty!"};
constexpr const char* kDiffservClass = "Diffserv class";
constexpr const char* kTrafficClass = "Traffic class"; // the same choice for IPv6
constexpr const char* kPriorityNeeded =
    "\"Generate multiple groups by\" needs \"Priority\" to be checked: no group would be made.";

// The controls that follow the protocol: the port side's, and the ICMP ones.
constexpr std::array<tbxui::ControlId, 12> kPortControls{
    C::IDC_TRF_SRC_LABEL,   C::IDC_TRF_SRC_RANDOM,   C::IDC_TRF_SRC_SPECIFIC,
    C::IDC_TRF_SRC_SERVICE, C::IDC_TRF_SRC_RTP_TEXT, C::IDC_TRF_SRC_PORT,
    C::IDC_TRF_DST_LABEL,   C::IDC_TRF_DST_RANDOM,   C::IDC_TRF_DST_SPECIFIC,
    C::IDC_TRF_DST_SERVICE, C::IDC_TRF_DST_RTP_TEXT, C::IDC_TRF_DST_PORT};
constexpr std::array<tbxui::ControlId, 6> kIcmpControls{
    C::IDC_TRF_TYPE_LABEL, C::IDC_TRF_ICMP_TYPE_COMBO, C::IDC_TRF_ICMP_TYPE,
    C::IDC_TRF_CODE_LABEL, C::IDC_TRF_ICMP_CODE_COMBO, C::IDC_TRF_ICMP_CODE};

struct PortSide {
    tbxui::ControlId random, specific, service, rtpText, edit;
};
constexpr PortSide kSource{C::IDC_TRF_SRC_RANDOM, C::IDC_TRF_SRC_SPECIFIC, C::IDC_TRF_SRC_SERVICE,
                           C::IDC_TRF_SRC_RTP_TEXT, C::IDC_TRF_SRC_PORT};
constexpr PortSide kDest{C::IDC_TRF_DST_RANDOM, C::IDC_TRF_DST_SPECIFIC, C::IDC_TRF_DST_SERVICE,
                         C::IDC_TRF_DST_RTP_TEXT, C::IDC_TRF_DST_PORT};

std::string Lower(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](unsigned char ch) { return char(std::tolower(ch)); });
    return text;
}

bool IsEndPointNetwork(const CSubnetData& e) {
    return e.kind == kSubnetIPv4 || e.kind == kSubnetIPv6;
}

// The end points the pattern's result names: the pairs' (receivers too unless multicast), the
// mesh classes' and the waterfall selection's.
std::vector<const CSubnetData*> PatternEndPoints(const CWizPattern& page, bool transmittersOnly) {
    std::vector<const CSubnetData*> out;
    for (const WizPair& pair : page.Pairs()) {
        out.push_back(pair.tx);
        if (!transmittersOnly && pair.rx != nullptr) {
            out.push_back(pair.rx);
        }
    }
    for (const auto& cls : page.Classes()) {
        out.insert(out.end(), cls.begin(), cls.end());
    }
    out.insert(out.end(), page.Waterfall().endPoints.begin(), page.Waterfall().endPoints.end());
    std::erase(out, nullptr);
    return out;
}

} // namespace

CWizTraffic::CWizTraffic(PageContext context, const GroupWizardHost& wizards,
                         CGroupWizOption& option, CWizPattern& pattern)
    : tbxui::Page(kCaption), context_(context), setup_(context.setup), option_(option),
      pattern_(pattern), varsTos_(context, wizards), varsDiff_(context, wizards),
      diffServ_(context, wizards), varsVlan_(context, wizards), varsCodec_(context, wizards),
      varsTosW_(context, wizards), varsDiffW_(context, wizards), varsVlanW_(context, wizards) {
    AddStrings(kStrings);
    setHeader(kTitle, kSubtitle);
    setWizardButtons(tbxui::kWizardBack | tbxui::kWizardNext);
    Declare();
    Layout();
    Bind();
}

void CWizTraffic::Declare() {
    tbxui::ControlSet& c = controls();
    c.add(IDC_TRF_GROUP_PREFIX, ControlKind::Edit);
    c.add(IDC_TRF_FLOW_PREFIX, ControlKind::Edit);
    c.add(IDC_TRF_MULTIPLE, ControlKind::Check, "Generate multiple groups by");
    c.add(IDC_TRF_PRIORITY, ControlKind::Check, "Priority");
    c.add(IDC_TRF_TOS, ControlKind::Radio, "TOS precedence");
    c.add(IDC_TRF_DIFFSERV, ControlKind::Radio, kDiffservClass);
    c.add(IDC_TRF_VLAN_PRIORITY, ControlKind::Radio, "VLAN priority");
    c.addRadioGroup({IDC_TRF_TOS, IDC_TRF_DIFFSERV, IDC_TRF_VLAN_PRIORITY});
    c.add(IDC_TRF_VARIABLES, ControlKind::Button, "Variables...");
    c.add(IDC_TRF_TRANSMITTER, ControlKind::Check, "Transmitter");
    c.add(IDC_TRF_CODEC, ControlKind::Check, "Codec").visible = false;
    c.add(IDC_TRF_CODEC_VARIABLES, ControlKind::Button, "Variables...").visible = false;
    c.add(IDC_TRF_PROTOCOL_COMBO, ControlKind::ComboList);
    for (const flow_editor::ProtocolName& p : flow_editor::ProtocolNameTable) {
        c.addItem(IDC_TRF_PROTOCOL_COMBO, p.keyword, uint32_t(p.number));
    }
    c.add(IDC_TRF_PROTOCOL, ControlKind::Edit, "0");
    c.add(IDC_TRF_RTP, ControlKind::Check, "RTP voice flow");
    c.add(IDC_TRF_NOT_ENCODED, ControlKind::Static,
          "WARNING: IP's next protocol set but not encoded");
    for (const PortSide& side : {kSource, kDest}) {
        const bool source = side.edit == IDC_TRF_SRC_PORT;
        c.add(source ? IDC_TRF_SRC_LABEL : IDC_TRF_DST_LABEL, ControlKind::Static,
              source ? "TCP/UDP source port:" : "TCP/UDP destination port:");
        c.add(side.random, ControlKind::Radio, "Random");
        c.add(side.specific, ControlKind::Radio, "Specific");
        c.addRadioGroup({side.random, side.specific});
        c.add(side.service, ControlKind::ComboList);
        for (const flow_editor::ServiceName& s : flow_editor::ServiceNameTable) {
            c.addItem(side.service, s.name, uint32_t(s.port));
        }
        c.add(side.rtpText, ControlKind::Static, "RTP").visible = false;
        c.add(side.edit, ControlKind::Edit, "0");
    }
    c.add(IDC_TRF_TYPE_LABEL, ControlKind::Static, "Type");
    c.add(IDC_TRF_ICMP_TYPE_COMBO, ControlKind::ComboList);
    for (const flow_editor::IcmpName& n : flow_editor::IcmpMessageTable) {
        c.addItem(IDC_TRF_ICMP_TYPE_COMBO, n.name, n.value);
    }
    c.add(IDC_TRF_ICMP_TYPE, ControlKind::Edit, "0");
    c.add(IDC_TRF_CODE_LABEL, ControlKind::Static, "Code");
    c.add(IDC_TRF_ICMP_CODE_COMBO, ControlKind::ComboList);
    c.add(IDC_TRF_ICMP_CODE, ControlKind::Edit, "0");
    c.add(IDC_TRF_CUSTOM_FRAME, ControlKind::ComboList);
    c.add(IDC_TRF_FRAME_LENGTH, ControlKind::Edit, std::to_string(kDefaultFrameLength));
    c.add(IDC_TRF_CODEC_LENGTH, ControlKind::Static, "Determined by CODEC type").visible = false;
    c.add(IDC_TRF_ATM_NOTE, ControlKind::Static, "Note: ATM flow has zero-byte CRC");
    c.add(IDC_TRF_IMIX, ControlKind::Check, "IMIX flow");
    c.add(IDC_TRF_IMIX_COMBO, ControlKind::ComboList);
    c.add(IDC_TRF_IMIX_NOTE, ControlKind::Static,
          "Note: IMIX will be applicable only for ports which support rates per flow.");
    c.add(IDC_TRF_STACKING, ControlKind::Check, "IPv4/IPv6 VLAN stacking");
    c.add(IDC_TRF_STACK_EDITOR, ControlKind::Button, "Editor");
    c.add(IDC_TRF_STACK_LIST, ControlKind::Edit, kBaseStackText).readOnly = true;
    c.setMaxLength(IDC_TRF_STACK_LIST, kMaxStackText);
    sourcePortEdit_.SubclassDlgItem(c, IDC_TRF_SRC_PORT);
    destPortEdit_.SubclassDlgItem(c, IDC_TRF_DST_PORT);
    sourcePortEdit_.SetInputMode(CHexEdit::kDecimalText);
    destPortEdit_.SetInputMode(CHexEdit::kDecimalText);
}

void CWizTraffic::Layout() {
    using namespace tbxui;
    auto portRow = [](const PortSide& side, ControlId labelId) {
        return row({control(labelId), control(side.random), control(side.specific),
                    control(side.service).stretched(1), control(side.rtpText), control(side.edit)});
    };
    controls().setLayout(WindowLayout{
        column({row({field("Group name/Prefix :", IDC_TRF_GROUP_PREFIX).stretched(1),
                     field("Flow prefix :", IDC_TRF_FLOW_PREFIX).stretched(1)}),
                row({control(IDC_TRF_MULTIPLE), control(IDC_TRF_PRIORITY),
                     control(IDC_TRF_TRANSMITTER), control(IDC_TRF_CODEC),
                     control(IDC_TRF_CODEC_VARIABLES), stretch()}),
                row({control(IDC_TRF_TOS), control(IDC_TRF_DIFFSERV),
                     control(IDC_TRF_VLAN_PRIORITY), control(IDC_TRF_VARIABLES), stretch()}),
                group("IP's next protocol",
                      column({row({control(IDC_TRF_PROTOCOL_COMBO).stretched(1),
                                   control(IDC_TRF_PROTOCOL), control(IDC_TRF_RTP)}),
                              control(IDC_TRF_NOT_ENCODED), portRow(kSource, IDC_TRF_SRC_LABEL),
                              portRow(kDest, IDC_TRF_DST_LABEL),
                              row({control(IDC_TRF_TYPE_LABEL),
                                   control(IDC_TRF_ICMP_TYPE_COMBO).stretched(1),
                                   control(IDC_TRF_ICMP_TYPE), control(IDC_TRF_CODE_LABEL),
                                   control(IDC_TRF_ICMP_CODE_COMBO).stretched(1),
                                   control(IDC_TRF_ICMP_CODE)})})),
                row({field("Custom frame ", IDC_TRF_CUSTOM_FRAME).stretched(1),
                     field("Frame length with CRC (bytes) ", IDC_TRF_FRAME_LENGTH),
                     control(IDC_TRF_CODEC_LENGTH)}),
                control(IDC_TRF_ATM_NOTE),
                row({control(IDC_TRF_IMIX), control(IDC_TRF_IMIX_COMBO).stretched(1)}),
                control(IDC_TRF_IMIX_NOTE).wrapped(),
                row({control(IDC_TRF_STACKING), control(IDC_TRF_STACK_EDITOR),
                     field("Stacked VLAN ID(s) :", IDC_TRF_STACK_LIST).stretched(1)}),
                stretch()}),
        kSize});
}

void CWizTraffic::Bind() {
    tbxui::ControlSet& c = controls();
    auto on = [&c](tbxui::ControlId id, Notify what, std::function<void()> act) {
        c.on(id, what, [act = std::move(act)](const tbxui::ControlEvent&) { act(); });
    };
    on(IDC_TRF_MULTIPLE, Notify::Click, [this] { OnMultipleGroups(); });
    on(IDC_TRF_PRIORITY, Notify::Click, [this] { OnPriority(); });
    on(IDC_TRF_TRANSMITTER, Notify::Click,
       [this] { groupByTransmitter = controls().check(IDC_TRF_TRANSMITTER) != 0; });
    on(IDC_TRF_CODEC, Notify::Click, [this] { codec = controls().check(IDC_TRF_CODEC) != 0; });
    on(IDC_TRF_TOS, Notify::Click, [this] { OnPriorityKind(kPriorityTos); });
    on(IDC_TRF_DIFFSERV, Notify::Click, [this] { OnPriorityKind(kPriorityDiffserv); });
    on(IDC_TRF_VLAN_PRIORITY, Notify::Click, [this] { OnPriorityKind(kPriorityVlan); });
    on(IDC_TRF_VARIABLES, Notify::Click, [this] { OpenPicker(); });
    on(IDC_TRF_CODEC_VARIABLES, Notify::Click, [this] {
        if (runner_ != nullptr) {
            runner_->runModal(varsCodec_);
        }
    });
    on(IDC_TRF_PROTOCOL, Notify::Change, [this] { OnProtocolTyped(); });
    on(IDC_TRF_PROTOCOL_COMBO, Notify::SelChange, [this] { OnProtocolChosen(); });
    for (const PortSide& side : {kSource, kDest}) {
        const bool source = side.edit == IDC_TRF_SRC_PORT;
        on(side.random, Notify::Click, [this, source] { OnPortChoice(source); });
        on(side.specific, Notify::Click, [this, source] { OnPortChoice(source); });
        on(side.service, Notify::SelChange, [this, source] { OnServiceChosen(source); });
        on(side.edit, Notify::Change, [this, source] { OnPortTyped(source); });
    }
    on(IDC_TRF_ICMP_TYPE_COMBO, Notify::SelChange, [this] { OnIcmpTypeChosen(); });
    on(IDC_TRF_ICMP_CODE_COMBO, Notify::SelChange, [this] {
        if (!updating_) {
            SetNumber(IDC_TRF_ICMP_CODE, controls().selection(IDC_TRF_ICMP_CODE_COMBO));
        }
    });
    on(IDC_TRF_ICMP_TYPE, Notify::Change, [this] { OnIcmpTyped(true); });
    on(IDC_TRF_ICMP_CODE, Notify::Change, [this] { OnIcmpTyped(false); });
    on(IDC_TRF_RTP, Notify::Click, [this] { OnRtp(); });
    on(IDC_TRF_IMIX, Notify::Click, [this] { OnImixFlow(); });
    on(IDC_TRF_STACKING, Notify::Click, [this] { OnStacking(); });
    on(IDC_TRF_STACK_EDITOR, Notify::Click, [this] { OnStackEditor(); });
}

void CWizTraffic::onCreate() {
    tbxui::ControlSet& c = controls();
    const bool voice = context_.host.VoiceEdition();
    protocol = 0;
    SetNumber(IDC_TRF_PROTOCOL, 0);
    c.setSelection(IDC_TRF_PROTOCOL_COMBO, 0);
    c.setVisible(IDC_TRF_RTP, voice);
    c.setVisible(IDC_TRF_PRIORITY, voice);
    sourcePortChoice = kPortRandom;
    destPortChoice = kPortRandom;
    c.setRadioIndex(IDC_TRF_SRC_RANDOM, kPortRandom);
    c.setRadioIndex(IDC_TRF_DST_RANDOM, kPortRandom);
    c.setSelection(IDC_TRF_SRC_SERVICE, 0);
    c.setSelection(IDC_TRF_DST_SERVICE, 0);
    c.setSelection(IDC_TRF_ICMP_TYPE_COMBO, flow_editor::IcmpTypeRow(0));
    FillIcmpCodes();
    wickmere::srand(uint32_t(context_.host.Clock().Now()));
    for (const auto& table : setup_.Tables().imix) {
        c.addItem(IDC_TRF_IMIX_COMBO, table->name);
    }
    if (!CustomFrames() && !setup_.Tables().imix.empty()) {
        c.setSelection(IDC_TRF_IMIX_COMBO, 0);
    }
    c.setEnabled(IDC_TRF_IMIX, !setup_.Tables().imix.empty() && !CustomFrames());
    c.setEnabled(IDC_TRF_IMIX_COMBO, false);
    FillCustomFrames();
    c.setText(IDC_TRF_GROUP_PREFIX, groupPrefix);
    c.setText(IDC_TRF_FLOW_PREFIX, flowPrefix);
    SetNumber(IDC_TRF_FRAME_LENGTH, frameLength);
    c.setReadOnly(IDC_TRF_FRAME_LENGTH, setup_.Parameters().test.frameLenTabeling == 1);
    c.setRadioIndex(IDC_TRF_TOS, priorityKind);
    UpdatePortControls();
}

// The set-up's custom frames, the first chosen with its length and CRC: once custom frames are
// chosen, also when they were chosen after the page was first made.
void CWizTraffic::FillCustomFrames() {
    tbxui::ControlSet& c = controls();
    if (!CustomFrames() || c.itemCount(IDC_TRF_CUSTOM_FRAME) != 0) {
        return;
    }
    for (const auto& frame : setup_.Tables().customFrames) {
        c.addItem(IDC_TRF_CUSTOM_FRAME, frame->name);
    }
    if (!setup_.Tables().customFrames.empty()) {
        c.setSelection(IDC_TRF_CUSTOM_FRAME, 0);
        frameLength = LengthWithCrc(int32_t(setup_.Tables().customFrames.front()->length),
                                    int32_t(kFlowLinkCrcSize));
        SetNumber(IDC_TRF_FRAME_LENGTH, frameLength);
    }
}

void CWizTraffic::onSetActive() {
    FillCustomFrames();
    tbxui::ControlSet& c = controls();
    const bool waterfall = Waterfall();
    setWizardButtons(tbxui::kWizardBack | tbxui::kWizardNext |
                     (waterfall ? tbxui::kWizardFinish : 0));
    c.setVisible(IDC_TRF_TRANSMITTER, waterfall);
    c.setVisible(IDC_TRF_PRIORITY, waterfall || context_.host.VoiceEdition());
    if (waterfall) {
        const int32_t t = pattern_.Waterfall().transmitters;
        varsTosW_.SetTransmitterCount(t);
        varsDiffW_.SetTransmitterCount(t);
        varsVlanW_.SetTransmitterCount(t);
        diffServ_.SetTransmitterCount(t);
    }
    const bool multicast = pattern_.Multicast();
    if (multicast) {
        protocol = kProtocolUdp;
        SetNumber(IDC_TRF_PROTOCOL, protocol);
    }
    if (CustomFrames()) {
        protocol = 0;
        SetNumber(IDC_TRF_PROTOCOL, protocol);
    }
    const bool protocolFree = !multicast && !CustomFrames();
    c.setEnabled(IDC_TRF_PROTOCOL, protocolFree);
    c.setEnabled(IDC_TRF_PROTOCOL_COMBO, protocolFree);
    c.setEnabled(IDC_TRF_MULTIPLE, !CustomFrames());
    c.setEnabled(IDC_TRF_CUSTOM_FRAME, CustomFrames());
    c.setText(IDC_TRF_DIFFSERV, Ipv6() ? kTrafficClass : kDiffservClass);
    RefreshPriority();
    varsDiff_.trafficClassMode = Ipv6() ? 1 : 0;
    varsDiffW_.trafficClassMode = Ipv6() ? 1 : 0;
    diffServ_.waterfallMode = waterfall ? 1 : 0;
    UpdateStacking();
    UpdateImix();
    UpdateProtocolControls();
}

bool CWizTraffic::onWizardNext() { return StoreAndCheck() && CheckPriorityChoice(); }

bool CWizTraffic::onWizardFinish() {
    return StoreAndCheck() && (sheet_ == nullptr || sheet_->apply());
}

int32_t CWizTraffic::GetFlowKind() const {
    switch (protocol) {
    case kProtocolTcp:
        return kFlowTcp;
    case kProtocolUdp:
        return rtpVoiceFlow ? kFlowRtp : kFlowUdp;
    case kProtocolIcmp:
        return kFlowIcmp;
    default:
        return kFlowIp;
    }
}

bool CWizTraffic::HasStackingCard() const {
    return std::ranges::any_of(PatternEndPoints(pattern_, true), [this](const CSubnetData* e) {
        return cards::IsExtFeatureCardType(pattern_.CardModelOf(*e));
    });
}

// Step 3: the grouping box.
void CWizTraffic::OnMultipleGroups() {
    tbxui::ControlSet& c = controls();
    multipleGroups = c.check(IDC_TRF_MULTIPLE) != 0;
    if (context_.host.VoiceEdition()) {
        if (!multipleGroups) {
            groupByPriority = false;
            codec = false;
            c.setCheck(IDC_TRF_PRIORITY, 0);
            c.setCheck(IDC_TRF_CODEC, 0);
        }
    } else {
        groupByPriority = multipleGroups;
        c.setCheck(IDC_TRF_PRIORITY, multipleGroups ? 1 : 0);
    }
    RefreshPriority();
}

void CWizTraffic::OnPriority() {
    groupByPriority = controls().check(IDC_TRF_PRIORITY) != 0;
    RefreshPriority();
}

// Steps 3 and 4: what the grouping and priority boxes enable.
void CWizTraffic::RefreshPriority() {
    tbxui::ControlSet& c = controls();
    c.setCheck(IDC_TRF_MULTIPLE, multipleGroups ? 1 : 0);
    c.setCheck(IDC_TRF_PRIORITY, groupByPriority ? 1 : 0);
    c.setCheck(IDC_TRF_TRANSMITTER, groupByTransmitter ? 1 : 0);
    const bool grouping = multipleGroups && !CustomFrames();
    c.setEnabled(IDC_TRF_PRIORITY, grouping);
    c.setEnabled(IDC_TRF_TRANSMITTER, grouping && Waterfall());
    c.setEnabled(IDC_TRF_CODEC, grouping && rtpVoiceFlow);
    if (Ipv6() && priorityKind == kPriorityTos) {
        priorityKind = kPriorityDiffserv;
    }
    c.setRadioIndex(IDC_TRF_TOS, priorityKind);
    const bool on = grouping && groupByPriority;
    const auto points = PatternEndPoints(pattern_, false);
    const bool networksOnly =
        std::ranges::all_of(points, [](const CSubnetData* e) { return IsEndPointNetwork(*e); });
    c.setEnabled(IDC_TRF_DIFFSERV, on);
    c.setEnabled(IDC_TRF_VARIABLES, on);
    c.setEnabled(IDC_TRF_VLAN_PRIORITY, on && networksOnly);
    c.setEnabled(IDC_TRF_TOS, on && !Ipv6());
}

void CWizTraffic::OnPriorityKind(int32_t kind) {
    priorityKind = kind;
    OpenPicker();
}

// Step 5: the picker of the kind, in its waterfall form for the waterfall.
void CWizTraffic::OpenPicker() {
    if (runner_ != nullptr) {
        const bool waterfall = Waterfall();
        tbxui::Dialog* picker = nullptr;
        switch (priorityKind) {
        case kPriorityTos:
            picker = waterfall ? static_cast<tbxui::Dialog*>(&varsTosW_) : &varsTos_;
            break;
        case kPriorityDiffserv:
            if (Ipv6()) {
                picker = waterfall ? static_cast<tbxui::Dialog*>(&varsDiffW_) : &varsDiff_;
            } else {
                diffServ_.waterfallMode = waterfall ? 1 : 0;
                picker = &diffServ_;
            }
            break;
        default:
            picker = waterfall ? static_cast<tbxui::Dialog*>(&varsVlanW_) : &varsVlan_;
            break;
        }
        runner_->runModal(*picker);
    }
    UpdateImix();
}

// Whether the picker of the grouping's kind sets rates of its own.
bool CWizTraffic::PickerRatesOn() const {
    const bool grouped = Waterfall() || multipleGroups;
    if (!grouped) {
        return false;
    }
    const bool waterfall = Waterfall();
    switch (priorityKind) {
    case kPriorityTos:
        return (waterfall ? varsTosW_.rateEnabled : varsTos_.rateEnabled) != 0;
    case kPriorityDiffserv:
        if (Ipv6()) {
            return (waterfall ? varsDiffW_.rateEnabled : varsDiff_.rateEnabled) != 0;
        }
        return diffServ_.rateEnabled != 0;
    default:
        return false;
    }
}

// "IMIX flow" without custom frames, with IMIX definitions, for a pattern with a port whose card
// sets rates per flow.
bool CWizTraffic::ImixOffered() const {
    if (CustomFrames() || setup_.Tables().imix.empty()) {
        return false;
    }
    std::vector<int32_t> ports;
    pattern_.CollectUsedPorts(ports);
    return std::ranges::any_of(ports, [this](int32_t p) {
        const CPortData* port = setup_.GetPort(p);
        return port != nullptr && cards::IsExtFeatureCardType(port->CardModel());
    });
}

void CWizTraffic::UpdateImix() {
    tbxui::ControlSet& c = controls();
    const bool offered = ImixOffered() && !PickerRatesOn();
    if (!offered) {
        imixFlow = false;
        c.setCheck(IDC_TRF_IMIX, 0);
    }
    c.setEnabled(IDC_TRF_IMIX, offered);
    c.setEnabled(IDC_TRF_IMIX_COMBO, imixFlow);
    c.setEnabled(IDC_TRF_FRAME_LENGTH, !imixFlow && !rtpVoiceFlow);
}

// Step 6: the protocol number as typed, at most 255.
void CWizTraffic::OnProtocolTyped() {
    if (updating_) {
        return;
    }
    int32_t number = Number(IDC_TRF_PROTOCOL);
    if (number > kMaxProtocol) {
        number = kMaxProtocol;
        SetNumber(IDC_TRF_PROTOCOL, number);
    }
    protocol = number;
    if (protocol != kProtocolUdp && rtpVoiceFlow) {
        rtpVoiceFlow = false;
        controls().setCheck(IDC_TRF_RTP, 0);
        OnRtp();
    }
    UpdateProtocolControls();
}

void CWizTraffic::OnProtocolChosen() {
    const int32_t row = controls().selection(IDC_TRF_PROTOCOL_COMBO);
    if (row < 0 || updating_) {
        return;
    }
    SetNumber(IDC_TRF_PROTOCOL, flow_editor::ProtocolNameTable[size_t(row)].number);
    OnProtocolTyped();
}

void CWizTraffic::UpdateProtocolControls() {
    tbxui::ControlSet& c = controls();
    updating_ = true;
    const std::optional<size_t> row =
        flow_editor::FindProtocol(flow_editor::ProtocolNameTable, protocol);
    c.setSelection(IDC_TRF_PROTOCOL_COMBO, int32_t(row.value_or(0)));
    updating_ = false;
    const bool icmp = protocol == kProtocolIcmp;
    const bool encoded =
        protocol == 0 || protocol == kProtocolTcp || protocol == kProtocolUdp || (icmp && !Ipv6());
    c.setVisible(IDC_TRF_NOT_ENCODED, !encoded);
    for (tbxui::ControlId id : kPortControls) {
        c.setVisible(id, !icmp);
    }
    for (tbxui::ControlId id : kIcmpControls) {
        c.setVisible(id, icmp && !Ipv6());
    }
    UpdatePortControls();
}

void CWizTraffic::OnPortChoice(bool source) {
    const PortSide& side = source ? kSource : kDest;
    (source ? sourcePortChoice : destPortChoice) = controls().radioIndex(side.random);
    UpdatePortControls();
}

void CWizTraffic::OnServiceChosen(bool source) {
    const PortSide& side = source ? kSource : kDest;
    const int32_t row = controls().selection(side.service);
    if (row < 0 || updating_) {
        return;
    }
    SetNumber(side.edit, flow_editor::ServiceNameTable[size_t(row)].port);
    OnPortTyped(source);
}

// Step 7: a typed port number selects its service; RTP keeps it within 65534 and colours it.
void CWizTraffic::OnPortTyped(bool source) {
    if (updating_) {
        return;
    }
    const PortSide& side = source ? kSource : kDest;
    const int32_t most = rtpVoiceFlow ? kMaxRtpPort : kMaxPort;
    int32_t number = Number(side.edit);
    if (number > most) {
        number = most;
        SetNumber(side.edit, number);
    }
    (source ? sourcePort : destPort) = number;
    updating_ = true;
    controls().setSelection(
        side.service, flow_editor::ServiceRowOf(flow_editor::ServiceNameTable, uint32_t(number)));
    updating_ = false;
    ColourPort(source);
}

void CWizTraffic::ColourPort(bool source) {
    const int32_t number = source ? sourcePort : destPort;
    const bool bad =
        rtpVoiceFlow && (number < kLeastRtpPort || number > kMaxRtpPort || number % 2 != 0);
    (source ? sourcePortEdit_ : destPortEdit_).SetTextColour(bad ? kBadPortColour : kNoTextColour);
}

void CWizTraffic::UpdatePortControls() {
    tbxui::ControlSet& c = controls();
    const bool ports = protocol == kProtocolTcp || protocol == kProtocolUdp;
    for (const PortSide& side : {kSource, kDest}) {
        const bool source = side.edit == IDC_TRF_SRC_PORT;
        const bool specific = (source ? sourcePortChoice : destPortChoice) == kPortSpecific;
        const bool visible = protocol != kProtocolIcmp;
        c.setRadioIndex(side.random, source ? sourcePortChoice : destPortChoice);
        c.setEnabled(side.random, ports);
        c.setEnabled(side.specific, ports);
        c.setEnabled(side.edit, ports && specific);
        c.setEnabled(side.service, ports && specific);
        c.setVisible(side.service, visible && !rtpVoiceFlow);
        c.setVisible(side.rtpText, visible && rtpVoiceFlow);
        ColourPort(source);
    }
}

void CWizTraffic::FillIcmpCodes() {
    tbxui::ControlSet& c = controls();
    updating_ = true;
    c.clearItems(IDC_TRF_ICMP_CODE_COMBO);
    for (std::string_view code : flow_editor::IcmpCodesOf(uint32_t(icmpType))) {
        c.addItem(IDC_TRF_ICMP_CODE_COMBO, code);
    }
    c.setSelection(IDC_TRF_ICMP_CODE_COMBO,
                   flow_editor::IcmpCodeRow(uint32_t(icmpType), uint32_t(icmpCode)));
    updating_ = false;
}

// Step 8: a chosen type fills the code list and writes its number.
void CWizTraffic::OnIcmpTypeChosen() {
    const int32_t row = controls().selection(IDC_TRF_ICMP_TYPE_COMBO);
    if (row < 0 || updating_) {
        return;
    }
    icmpType = flow_editor::IcmpMessageTable[size_t(row)].value;
    updating_ = true;
    SetNumber(IDC_TRF_ICMP_TYPE, icmpType);
    updating_ = false;
    FillIcmpCodes();
}

void CWizTraffic::OnIcmpTyped(bool type) {
    if (updating_) {
        return;
    }
    tbxui::ControlSet& c = controls();
    const int32_t number =
        std::min(Number(type ? IDC_TRF_ICMP_TYPE : IDC_TRF_ICMP_CODE), kMaxProtocol);
    updating_ = true;
    if (type) {
        icmpType = number;
        c.setSelection(IDC_TRF_ICMP_TYPE_COMBO, flow_editor::IcmpTypeRow(uint32_t(number)));
        updating_ = false;
        FillIcmpCodes();
    } else {
        icmpCode = number;
        c.setSelection(IDC_TRF_ICMP_CODE_COMBO,
                       flow_editor::IcmpCodeRow(uint32_t(icmpType), uint32_t(number)));
    }
    updating_ = false;
}

// Step 9: an RTP voice flow is UDP with the codec's frame length.
void CWizTraffic::OnRtp() {
    tbxui::ControlSet& c = controls();
    rtpVoiceFlow = c.check(IDC_TRF_RTP) != 0;
    if (rtpVoiceFlow) {
        if (protocol != kProtocolUdp) {
            protocol = kProtocolUdp;
            updating_ = true;
            SetNumber(IDC_TRF_PROTOCOL, protocol);
            updating_ = false;
        }
        for (const PortSide& side : {kSource, kDest}) {
            updating_ = true;
            SetNumber(side.edit, kRtpDefaultPort);
            updating_ = false;
        }
        sourcePort = kRtpDefaultPort;
        destPort = kRtpDefaultPort;
    } else {
        frameLength = kDefaultFrameLength;
        SetNumber(IDC_TRF_FRAME_LENGTH, frameLength);
    }
    c.setVisible(IDC_TRF_FRAME_LENGTH, !rtpVoiceFlow);
    c.setVisible(IDC_TRF_CODEC_LENGTH, rtpVoiceFlow);
    RefreshPriority();
    UpdateImix();
    UpdateProtocolControls();
}

// Step 10.
void CWizTraffic::OnImixFlow() {
    imixFlow = controls().check(IDC_TRF_IMIX) != 0;
    UpdateImix();
}

void CWizTraffic::OnStacking() {
    vlanStacking = controls().check(IDC_TRF_STACKING) != 0;
    controls().setEnabled(IDC_TRF_STACK_EDITOR, vlanStacking);
}

// Step 11: the stack editor edits the list and its base priority.
void CWizTraffic::OnStackEditor() {
    if (runner_ == nullptr || !vlanStacking) {
        return;
    }
    flow_editor::VlanStackDlg editor(1, [this](const std::string& text) {
        int32_t answer = 0;
        if (context_.host.Loomhall() != nullptr) {
            context_.host.Loomhall()->ShowMessageBox(text.c_str(), &answer,
                                                     flow_editor::VlanStackDlg::kNoticeType);
        }
    });
    editor.basePriority = uint8_t(stackTagType);
    std::array<VlanTag, kMaxStackedVlans> tags = stackedVlans;
    int32_t count = stackedVlanCount;
    editor.ExchangeTags(count, tags.data(), 1);
    if (runner_->runModal(editor) == tbxui::IDOK) {
        editor.ExchangeTags(count, tags.data(), 0);
        stackedVlanCount = std::clamp(count, 0, int32_t(kMaxStackedVlans));
        stackedVlans = tags;
        stackTagType = editor.basePriority;
        UpdateStackText();
    }
}

void CWizTraffic::UpdateStackText() {
    std::string text;
    for (int32_t k = 0; k < stackedVlanCount; ++k) {
        text += std::to_string(stackedVlans[size_t(k)].id) + "; ";
    }
    text += kBaseStackText;
    if (text.size() > kMaxStackText) {
        text.resize(kMaxStackText);
    }
    stackText = text;
    controls().setText(IDC_TRF_STACK_LIST, stackText);
}

// Step 2: stacking only for unicast without custom frames on a pattern with a stacking card.
void CWizTraffic::UpdateStacking() {
    tbxui::ControlSet& c = controls();
    const bool available = !pattern_.Multicast() && !CustomFrames() && HasStackingCard();
    if (!available) {
        vlanStacking = false;
        stackedVlanCount = 0;
        c.setCheck(IDC_TRF_STACKING, 0);
        UpdateStackText();
    }
    c.setEnabled(IDC_TRF_STACKING, available);
    c.setEnabled(IDC_TRF_STACK_EDITOR, available && vlanStacking);
    c.setEnabled(IDC_TRF_STACK_LIST, available);
}

int32_t CWizTraffic::MinimumFrameLength() const {
    if (CustomFrames()) {
        if (customFrameIndex >= 0 &&
            size_t(customFrameIndex) < setup_.Tables().customFrames.size()) {
            return int32_t(setup_.Tables().customFrames[size_t(customFrameIndex)]->length);
        }
        return kNoCustomFrameLength;
    }
    if (Ipv6()) {
        const bool pos = pattern_.HasPosPort();
        if (protocol == kProtocolTcp) {
            return pos ? kIPv6PosTcpLeast : kIPv6TcpLeast;
        }
        if (protocol == kProtocolUdp) {
            return pos ? kIPv6PosUdpLeast : kIPv6UdpLeast;
        }
        return pos ? kIPv6PosLeast : kIPv6Least;
    }
    if (protocol == kProtocolTcp) {
        return kIPv4TcpLeast;
    }
    return protocol == kProtocolUdp || protocol == kProtocolIcmp ? kIPv4UdpLeast : kIPv4Least;
}

bool CWizTraffic::Refuse(const std::string& text, tbxui::ControlId focus) {
    controls().setFocus(focus);
    context_.host.Ask(text, int32_t(tbxui::MB_ICONEXCLAMATION));
    return false;
}

// Step 12: the answers stored and checked in order, each refusal on its edit.
bool CWizTraffic::StoreAndCheck() {
    tbxui::ControlSet& c = controls();
    groupPrefix = c.text(IDC_TRF_GROUP_PREFIX);
    flowPrefix = c.text(IDC_TRF_FLOW_PREFIX);
    frameLength = Number(IDC_TRF_FRAME_LENGTH);
    sourcePort = Number(IDC_TRF_SRC_PORT);
    destPort = Number(IDC_TRF_DST_PORT);
    icmpType = Number(IDC_TRF_ICMP_TYPE);
    icmpCode = Number(IDC_TRF_ICMP_CODE);
    if (CustomFrames()) {
        customFrameIndex = c.selection(IDC_TRF_CUSTOM_FRAME);
    }
    const int32_t least = LengthWithCrc(MinimumFrameLength(), int32_t(kFlowLinkCrcSize));
    if (frameLength < least || frameLength > kMaxFrameLength) {
        return Refuse(LoadFormattedString(kFrameSizeRange, least, kMaxFrameLength),
                      IDC_TRF_FRAME_LENGTH);
    }
    auto badRtpPort = [](int32_t port) {
        return port != 0 && (port < kLeastRtpPort || port % 2 != 0);
    };
    if (rtpVoiceFlow && sourcePortChoice == kPortSpecific && badRtpPort(sourcePort)) {
        return Refuse(LoadString(kRtpSourcePort), IDC_TRF_SRC_PORT);
    }
    if (rtpVoiceFlow && destPortChoice == kPortSpecific && badRtpPort(destPort)) {
        return Refuse(LoadString(kRtpDestPort), IDC_TRF_DST_PORT);
    }
    const std::string groupStart = Lower(groupPrefix + " ");
    const bool groupInUse = std::ranges::any_of(setup_.Groups(), [&](const auto& group) {
        return Lower(group->name).starts_with(groupStart);
    });
    if (groupPrefix.empty() || groupInUse) {
        return Refuse(LoadString(kGroupPrefixInUse), IDC_TRF_GROUP_PREFIX);
    }
    if (groupPrefix.size() > size_t(kMaxPrefix)) {
        return Refuse(LoadString(kGroupNameTooLong), IDC_TRF_GROUP_PREFIX);
    }
    const std::string flowPart = flowPrefix + " ";
    const bool flowInUse = std::ranges::any_of(setup_.Flows().flows, [&](const auto& flow) {
        return flow->name.find(flowPart) != std::string::npos;
    });
    if (flowInUse) {
        return Refuse(LoadString(kFlowPrefixInUse), IDC_TRF_FLOW_PREFIX);
    }
    imixTable = nullptr;
    if (imixFlow) {
        const int32_t chosen = c.selection(IDC_TRF_IMIX_COMBO);
        if (chosen >= 0 && size_t(chosen) < setup_.Tables().imix.size()) {
            imixTable = setup_.Tables().imix[size_t(chosen)].get();
        }
    }
    return true;
}

// Step 13: grouping by priority needs a choice in the picker of the kind. Grouping without
// "Priority" would make nothing on these patterns, so it is refused too.
bool CWizTraffic::CheckPriorityChoice() {
    if (!multipleGroups || Waterfall() || CustomFrames()) {
        return true;
    }
    if (!groupByPriority) {
        return Refuse(kPriorityNeeded, IDC_TRF_PRIORITY);
    }
    bool empty = false;
    switch (priorityKind) {
    case kPriorityTos:
        empty = varsTos_.NoLevelSelected();
        break;
    case kPriorityDiffserv:
        empty = Ipv6() ? varsDiff_.NoLevelSelected() : diffServ_.codePoints.empty();
        break;
    default:
        empty = varsVlan_.NoLevelSelected();
        break;
    }
    if (empty) {
        return Refuse(kEmptySelection[size_t(priorityKind)], IDC_TRF_VARIABLES);
    }
    return true;
}

int32_t CWizTraffic::Number(tbxui::ControlId id) const {
    return std::atoi(controls().text(id).c_str());
}

void CWizTraffic::SetNumber(tbxui::ControlId id, int32_t value) {
    controls().setText(id, std::to_string(value));
}

} // namespace wickmere
