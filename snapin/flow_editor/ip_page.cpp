#include "flow_editor/ip_page.h"

#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "flow_editor/flow_sheet.h"
#include "networks/ipv4_address_text.h"
#include "networks/ipv6_address_text.h"
#include "sheet/flow_edit_host.h"
#include "sheet/page_host.h"

#include "ui/core/address_text.h"
#include "ui/core/edit_filters.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlKind;
using tbxui::ControlSet;
using tbxui::Notify;

constexpr int32_t kSource = CIp::kSourceSide;
constexpr int32_t kDestination = CIp::kDestinationSide;
constexpr int32_t kIPv6PosType = 2008;
constexpr size_t kIPv6Bytes = 16;
constexpr size_t kIPv4Bytes = 4;
constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;
constexpr int32_t kTosBits = 8;
constexpr size_t kHexadecimalMode = 1; // the digit-filtering edits' modes
constexpr size_t kBinaryMode = 3;
constexpr IPv6DisplayFormat kDisplayFormat = IPv6DisplayFormat::FullHex;

// Bits of the ToS byte.
constexpr int kPrecedenceShift = 5;
constexpr int kDelayShift = 4;
constexpr int kThroughputShift = 3;
constexpr int kReliabilityShift = 2;
constexpr int kDscpLowShift = 2;
constexpr uint8_t kThreeBits = 7;

constexpr std::array<const char*, 8> kPrecedences = {"Routine - 0",
                                                     "Priority - 1",
                                                     "Immediate - 2",
                                                     "Flash - 3",
                                                     "Flash override - 4",
                                                     "CRITIC/ECP - 5",
                                                     "Internetwork control - 6",
                                                     "Network control - 7"};
constexpr std::array<const char*, 2> kDelays = {"Normal", "Low"};
constexpr std::array<const char*, 2> kLevels = {"Normal", "High"};

// The controls of one side.
struct SideIds {
    tbxui::ControlId address, ipv6, stepLabel, step, maskLabel, mask, maskNote, offsetLabel, offset,
        offsetNote, dhcp;
    VariableBox box;
};
constexpr SideIds kSourceIds{
    IDC_IP_SRC_ADDR,       IDC_IP_SRC_V6,          IDC_IP_SRC_STEP_LABEL, IDC_IP_SRC_STEP,
    IDC_IP_SRC_MASK_LABEL, IDC_IP_SRC_MASK,        IDC_IP_SRC_MASK_NOTE,  IDC_IP_SRC_OFFSET_LABEL,
    IDC_IP_SRC_OFFSET,     IDC_IP_SRC_OFFSET_NOTE, IDC_IP_SRC_DHCP,       VariableBox::SourceIp};
constexpr SideIds kDestinationIds{
    IDC_IP_DST_ADDR,        IDC_IP_DST_V6,           IDC_IP_DST_STEP_LABEL,
    IDC_IP_DST_STEP,        IDC_IP_DST_MASK_LABEL,   IDC_IP_DST_MASK,
    IDC_IP_DST_MASK_NOTE,   IDC_IP_DST_OFFSET_LABEL, IDC_IP_DST_OFFSET,
    IDC_IP_DST_OFFSET_NOTE, IDC_IP_DST_DHCP,         VariableBox::DestinationIp};

const SideIds& IdsOf(int32_t side) { return side == kSource ? kSourceIds : kDestinationIds; }

// The ToS group, hidden for an IPv6 source.
constexpr std::array<tbxui::ControlId, 19> kTosGroup = {IDC_IP_TOS,
                                                        IDC_IP_DIFFSERV,
                                                        IDC_IP_PREC_LABEL,
                                                        IDC_IP_PREC,
                                                        IDC_IP_DELAY_LABEL,
                                                        IDC_IP_DELAY,
                                                        IDC_IP_THRU_LABEL,
                                                        IDC_IP_THRU,
                                                        IDC_IP_REL_LABEL,
                                                        IDC_IP_REL,
                                                        IDC_IP_DSCP_HI_LABEL,
                                                        IDC_IP_DSCP_HI,
                                                        IDC_IP_DSCP_LO_LABEL,
                                                        IDC_IP_DSCP_LO,
                                                        IDC_IP_BIN,
                                                        IDC_IP_BIN_NOTE,
                                                        IDC_IP_HEX,
                                                        IDC_IP_HEX_NOTE,
                                                        IDC_IP_TTL};
constexpr std::array<tbxui::ControlId, 5> kHeaderGroup = {
    IDC_IP_VERSION, IDC_IP_CLASS, IDC_IP_FLOW_LABEL, IDC_IP_NEXT, IDC_IP_HOP};

uint32_t Number(const std::string& text) {
    return uint32_t(std::strtoul(text.c_str(), nullptr, kDecimalBase));
}

bool SameAddress(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kIPv4Bytes) == 0; }

} // namespace

std::string ByteToBinaryText(uint8_t value) {
    std::string text;
    for (int32_t bit = kTosBits - 1; bit >= 0; --bit) {
        text += ((value >> bit) & 1) != 0 ? '1' : '0';
    }
    return text;
}

uint8_t BinaryTextToByte(const std::string& text) {
    uint32_t value = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '1' && n - 1 - i < kTosBits) {
            value |= 1u << (n - 1 - i);
        }
    }
    return uint8_t(value);
}

CIp::CIp(PageContext context, FlowEditHost& flowEdits)
    : HeaderPage(kCaption, context), flowEdits_(flowEdits) {
    AddControls();
    AddHandlers();
    Layout();
}

void CIp::AddSide(bool source) {
    const SideIds& s = source ? kSourceIds : kDestinationIds;
    ControlSet& c = controls();
    c.add(s.address, ControlKind::IpAddress);
    c.add(s.ipv6, ControlKind::Edit);
    c.setEditFilter(s.ipv6, std::make_shared<tbxui::CharacterFilter>(tbxui::kIpv6Rule));
    c.add(s.stepLabel, ControlKind::Static, "Variable step :");
    c.add(s.step, ControlKind::Edit, "1");
    c.add(s.maskLabel, ControlKind::Static, "Bitmask size :");
    c.add(s.mask, ControlKind::Edit, "2");
    c.add(s.maskNote, ControlKind::Static, "(used if greater than subnet mask size)");
    c.add(s.offsetLabel, ControlKind::Static, "Offset (bits) :");
    c.add(s.offset, ControlKind::Edit, "0");
    c.add(s.offsetNote, ControlKind::Static, "(From rightmost address bit)");
    c.add(s.dhcp, ControlKind::Check, "DHCP");
}

void CIp::AddControls() {
    AddSide(true);
    AddSide(false);
    ControlSet& c = controls();
    c.add(IDC_IP_TOS, ControlKind::Radio, "TOS");
    c.add(IDC_IP_DIFFSERV, ControlKind::Radio, "Diffserv");
    c.addRadioGroup({IDC_IP_TOS, IDC_IP_DIFFSERV});
    auto combo = [&c](tbxui::ControlId label, const char* caption, tbxui::ControlId id,
                      std::span<const char* const> items) {
        c.add(label, ControlKind::Static, caption);
        c.add(id, ControlKind::ComboList);
        for (const char* item : items) {
            c.addItem(id, item);
        }
    };
    static constexpr std::array<const char*, 8> kDigits = {"0", "1", "2", "3", "4", "5", "6", "7"};
    combo(IDC_IP_PREC_LABEL, "Precedence :", IDC_IP_PREC, kPrecedences);
    combo(IDC_IP_DELAY_LABEL, "Delay :", IDC_IP_DELAY, kDelays);
    combo(IDC_IP_THRU_LABEL, "Throughput :", IDC_IP_THRU, kLevels);
    combo(IDC_IP_REL_LABEL, "Reliability :", IDC_IP_REL, kLevels);
    combo(IDC_IP_DSCP_HI_LABEL, "DSCP (High 3 bits) :", IDC_IP_DSCP_HI, kDigits);
    combo(IDC_IP_DSCP_LO_LABEL, "DSCP (Low 3 bits) :", IDC_IP_DSCP_LO, kDigits);
    c.add(IDC_IP_BIN, ControlKind::Edit).maxLength = kTosBits;
    c.setEditFilter(IDC_IP_BIN,
                    std::make_shared<tbxui::CharacterFilter>(tbxui::kHexEditModes[kBinaryMode]));
    c.add(IDC_IP_BIN_NOTE, ControlKind::Static, "(Bin)");
    c.add(IDC_IP_HEX, ControlKind::Edit).maxLength = 2;
    c.setEditFilter(IDC_IP_HEX, std::make_shared<tbxui::CharacterFilter>(
                                    tbxui::kHexEditModes[kHexadecimalMode]));
    c.add(IDC_IP_HEX_NOTE, ControlKind::Static, "(Hex)");
    c.add(IDC_IP_TTL, ControlKind::Edit, "0");
    c.add(IDC_IP_VERSION, ControlKind::Edit, "6").readOnly = true;
    c.add(IDC_IP_CLASS, ControlKind::Edit, "0");
    c.add(IDC_IP_FLOW_LABEL, ControlKind::Edit, "0");
    c.add(IDC_IP_NEXT, ControlKind::Edit, "59").readOnly = true;
    c.add(IDC_IP_HOP, ControlKind::Edit, "0");
}

void CIp::AddHandlers() {
    ControlSet& c = controls();
    for (const SideIds* s : {&kSourceIds, &kDestinationIds}) {
        c.on(s->step, Notify::Change, [this, id = s->step](const auto&) { OnStep(id); });
        c.on(s->mask, Notify::Change, [this, id = s->mask](const auto&) { OnBitmaskTyped(id); });
        c.on(s->mask, Notify::KillFocus, [this, id = s->mask](const auto&) { OnBitmaskLeft(id); });
        c.on(s->offset, Notify::Change, [this, id = s->offset](const auto&) { OnOffsetTyped(id); });
        c.on(s->ipv6, Notify::Change, [this, id = s->ipv6](const auto&) { OnIPv6Typed(id); });
        c.on(s->ipv6, Notify::KillFocus, [this, id = s->ipv6](const auto&) { OnIPv6Left(id); });
        c.on(s->address, Notify::Change, [this](const auto&) { MarkModified(); });
    }
    c.on(IDC_IP_SRC_DHCP, Notify::Click, [this](const auto&) { OnDhcp(kSource); });
    c.on(IDC_IP_DST_DHCP, Notify::Click, [this](const auto&) { OnDhcp(kDestination); });
    for (const tbxui::ControlId id :
         {IDC_IP_PREC, IDC_IP_DELAY, IDC_IP_THRU, IDC_IP_REL, IDC_IP_DSCP_HI, IDC_IP_DSCP_LO}) {
        c.on(id, Notify::SelChange, [this](const auto&) { OnTosCombo(); });
    }
    c.on(IDC_IP_BIN, Notify::Change, [this](const auto&) { OnBinary(); });
    c.on(IDC_IP_HEX, Notify::Change, [this](const auto&) { OnHex(); });
    c.on(IDC_IP_TOS, Notify::Click, [this](const auto&) { OnTosMode(); });
    c.on(IDC_IP_DIFFSERV, Notify::Click, [this](const auto&) { OnTosMode(); });
    c.on(IDC_IP_TTL, Notify::Change, [this](const auto&) { OnTtl(); });
    const std::pair<tbxui::ControlId, uint32_t> fields[] = {
        {IDC_IP_CLASS, kMaxByte}, {IDC_IP_FLOW_LABEL, kMaxFlowLabel}, {IDC_IP_HOP, kMaxByte}};
    for (const auto& field : fields) {
        const tbxui::ControlId id = field.first;
        const uint32_t limit = field.second;
        c.on(id, Notify::Change, [this, id, limit](const auto&) { OnHeaderField(id, limit); });
        c.on(id, Notify::KillFocus, [this, id](const auto&) { OnHeaderFieldLeft(id); });
    }
}

void CIp::Layout() {
    using namespace tbxui;
    // Only one of a side's two "Start :" fields shows: the IPv4 control or the IPv6 text.
    auto side = [](const char* title, const SideIds& s) {
        return group(title,
                     grid({field("Start :", s.address), field("Start :", s.ipv6),
                           fieldOfStatic(s.stepLabel, s.step), fieldOfStatic(s.maskLabel, s.mask),
                           control(s.maskNote).wrapped().at(-1, 0, 1, 2),
                           fieldOfStatic(s.offsetLabel, s.offset),
                           control(s.offsetNote).wrapped().at(-1, 0, 1, 2), control(s.dhcp)}));
    };
    // The ToS group and the IPv6 header fields share one place: each shows with its controls.
    LayoutNode tos = group("Type of service",
                           column({row({control(IDC_IP_TOS), control(IDC_IP_DIFFSERV), stretch()}),
                                   row({grid({fieldOfStatic(IDC_IP_PREC_LABEL, IDC_IP_PREC),
                                              fieldOfStatic(IDC_IP_THRU_LABEL, IDC_IP_THRU),
                                              fieldOfStatic(IDC_IP_DSCP_HI_LABEL, IDC_IP_DSCP_HI),
                                              field("TTL :", IDC_IP_TTL)})
                                            .stretched(1),
                                        grid({fieldOfStatic(IDC_IP_DELAY_LABEL, IDC_IP_DELAY),
                                              fieldOfStatic(IDC_IP_REL_LABEL, IDC_IP_REL),
                                              fieldOfStatic(IDC_IP_DSCP_LO_LABEL, IDC_IP_DSCP_LO),
                                              row({control(IDC_IP_BIN), control(IDC_IP_BIN_NOTE),
                                                   control(IDC_IP_HEX), control(IDC_IP_HEX_NOTE)})
                                                  .at(-1, 0, 1, 2)})
                                            .stretched(1)})}));
    tos.control = IDC_IP_TOS;
    LayoutNode header = group(
        "Header ", grid({field("Version :", IDC_IP_VERSION), field("Traffic class :", IDC_IP_CLASS),
                         field("Flow label :", IDC_IP_FLOW_LABEL),
                         field("Next header :", IDC_IP_NEXT), field("Hop limit :", IDC_IP_HOP)}));
    header.control = IDC_IP_VERSION;
    controls().setLayout(
        WindowLayout{column({row({side("Source", kSourceIds).stretched(1),
                                  side("Destination", kDestinationIds).stretched(1)}),
                             std::move(tos), std::move(header), stretch()}),
                     kPageSize});
}

void CIp::DoDataExchange(tbxui::DataExchange& dx) {
    dx.uint32(IDC_IP_SRC_STEP, m_srcStep);
    dx.uint32(IDC_IP_DST_STEP, m_dstStep);
    dx.uint32(IDC_IP_SRC_MASK, m_srcBitmask, kMinBitmask, kMaxBitmask);
    dx.uint32(IDC_IP_DST_MASK, m_dstBitmask, kMinBitmask, kMaxBitmask);
    dx.uint32(IDC_IP_SRC_OFFSET, m_srcOffset, 0, kMaxOffset);
    dx.uint32(IDC_IP_DST_OFFSET, m_dstOffset, 0, kMaxOffset);
    dx.text(IDC_IP_SRC_V6, m_srcIPv6, kIPv6TextLimit);
    dx.text(IDC_IP_DST_V6, m_dstIPv6, kIPv6TextLimit);
    dx.ip4(IDC_IP_SRC_ADDR, m_srcAddress);
    dx.ip4(IDC_IP_DST_ADDR, m_dstAddress);
    dx.radio(IDC_IP_TOS, m_tosMode);
    dx.comboIndex(IDC_IP_PREC, m_precedence);
    dx.comboIndex(IDC_IP_DELAY, m_delay);
    dx.comboIndex(IDC_IP_THRU, m_throughput);
    dx.comboIndex(IDC_IP_REL, m_reliability);
    dx.comboIndex(IDC_IP_DSCP_HI, m_dscpHigh);
    dx.comboIndex(IDC_IP_DSCP_LO, m_dscpLow);
    dx.text(IDC_IP_BIN, m_binary);
    dx.text(IDC_IP_HEX, m_hex);
    dx.uint32(IDC_IP_TTL, m_ttl, 0, kMaxByte);
    dx.uint32(IDC_IP_CLASS, m_trafficClass, 0, kMaxByte);
    dx.uint32(IDC_IP_FLOW_LABEL, m_flowLabel, 0, kMaxFlowLabel);
    dx.uint32(IDC_IP_NEXT, m_nextHeader, 0, kMaxByte);
    dx.uint32(IDC_IP_VERSION, m_version, 0, kMaxByte);
    dx.uint32(IDC_IP_HOP, m_hopLimit, 0, kMaxByte);
    dx.check(IDC_IP_SRC_DHCP, m_srcDhcp);
    dx.check(IDC_IP_DST_DHCP, m_dstDhcp);
}

bool CIp::SourceIsIPv6(const CFlowData& flow) { return flow.IsIPv6() && flow.txIPv6 == 1; }

bool CIp::DestinationIsIPv6(const CFlowData& flow) { return flow.IsIPv6() && flow.rxIPv6 == 1; }

bool CIp::IsIPv4Flow(const CFlowData& flow) const {
    return !flow.IsIPv6() && !flow.IsCustomFrame();
}

// ---- ToS ----

void CIp::SplitTos(uint8_t tos) {
    m_precedence = tos >> kPrecedenceShift;
    m_delay = (tos >> kDelayShift) & 1;
    m_throughput = (tos >> kThroughputShift) & 1;
    m_reliability = (tos >> kReliabilityShift) & 1;
    m_dscpHigh = tos >> kPrecedenceShift;
    m_dscpLow = (tos >> kDscpLowShift) & kThreeBits;
}

uint8_t CIp::ComposeTos() const {
    if (m_tosMode == 1) {
        return uint8_t((m_dscpHigh << kPrecedenceShift) | (m_dscpLow << kDscpLowShift));
    }
    return uint8_t((m_precedence << kPrecedenceShift) | (m_delay << kDelayShift) |
                   (m_throughput << kThroughputShift) | (m_reliability << kReliabilityShift));
}

void CIp::ShowTosTexts(uint8_t tos) {
    m_binary = ByteToBinaryText(tos);
    m_hex = FormatText("%2.2x", tos);
    SplitTos(tos);
}

void CIp::LoadTos(uint8_t tos) { ShowTosTexts(tos); }

void CIp::OnTosCombo() {
    if (loading_) {
        return;
    }
    UpdateData(true);
    loading_ = true;
    ShowTosTexts(ComposeTos());
    UpdateData(false);
    loading_ = false;
    MarkModified();
}

void CIp::OnBinary() {
    if (loading_) {
        return;
    }
    const uint8_t tos = BinaryTextToByte(controls().text(IDC_IP_BIN));
    UpdateData(true);
    loading_ = true;
    SplitTos(tos);
    m_hex = FormatText("%2.2x", tos);
    UpdateData(false);
    loading_ = false;
    MarkModified();
}

void CIp::OnHex() {
    if (loading_) {
        return;
    }
    const auto tos = uint8_t(std::strtoul(controls().text(IDC_IP_HEX).c_str(), nullptr, kHexBase));
    UpdateData(true);
    loading_ = true;
    SplitTos(tos);
    m_binary = ByteToBinaryText(tos);
    UpdateData(false);
    loading_ = false;
    MarkModified();
}

void CIp::EnableTosMode() {
    ControlSet& c = controls();
    const bool diffserv = c.radioIndex(IDC_IP_TOS) == 1;
    for (const tbxui::ControlId id : c.idsFromTo(IDC_IP_PREC_LABEL, IDC_IP_REL)) {
        c.setEnabled(id, !diffserv);
    }
    for (const tbxui::ControlId id : c.idsFromTo(IDC_IP_DSCP_HI_LABEL, IDC_IP_DSCP_LO)) {
        c.setEnabled(id, diffserv);
    }
}

void CIp::OnTosMode() {
    EnableTosMode();
    MarkModified();
}

// ---- Typing rules ----

void CIp::OnStep(tbxui::ControlId id) {
    if (loading_) {
        return;
    }
    MarkModified();
    CFlowData* flow = GetEditedFlow();
    const bool cyclic = flow != nullptr && flow->GetFlowRecord()->highDensity != 0;
    const uint32_t limit = cyclic ? kCyclicStepLimit : kStepLimit;
    const unsigned long long value =
        std::strtoull(controls().text(id).c_str(), nullptr, kDecimalBase);
    if (value > limit) {
        Notice(FormatText(kStepTooLarge, limit));
        PutBack(id, std::to_string(limit));
    } else if (value < 1) {
        Notice(FormatText(kStepTooSmall, 1));
        PutBack(id, "1");
    }
}

void CIp::OnBitmaskTyped(tbxui::ControlId id) {
    if (loading_) {
        return;
    }
    if (Number(controls().text(id)) > kMaxBitmask) {
        PutBack(id, std::to_string(kMaxBitmask));
    }
    MarkModified();
}

void CIp::OnBitmaskLeft(tbxui::ControlId id) {
    if (Number(controls().text(id)) < kMinBitmask) {
        Notice(kBitmaskRange);
        PutBack(id, std::to_string(kMinBitmask));
    }
}

void CIp::OnOffsetTyped(tbxui::ControlId id) {
    if (loading_) {
        return;
    }
    if (Number(controls().text(id)) > kMaxOffset) {
        PutBack(id, std::to_string(kMaxOffset));
    }
    MarkModified();
}

void CIp::OnTtl() {
    if (Number(controls().text(IDC_IP_TTL)) > kMaxByte) {
        PutBack(IDC_IP_TTL, std::to_string(kMaxByte));
    }
    MarkModified();
}

void CIp::OnHeaderField(tbxui::ControlId id, uint32_t limit) {
    std::string text = controls().text(id);
    if (!text.empty() && std::strtoull(text.c_str(), nullptr, kDecimalBase) > limit) {
        text.pop_back();
        PutBack(id, text);
        controls().setTextSelection(id, int32_t(text.size()), 0);
    }
    MarkModified();
}

void CIp::OnHeaderFieldLeft(tbxui::ControlId id) {
    if (controls().text(id).empty()) {
        PutBack(id, "0");
    }
}

void CIp::OnIPv6Typed(tbxui::ControlId id) {
    std::string text = controls().text(id);
    if (!text.empty() && !tbxui::IsValidIPv6Text(text)) {
        text.pop_back();
        PutBack(id, text);
        controls().setTextSelection(id, int32_t(text.size()), 0);
        return;
    }
    MarkModified();
}

void CIp::OnIPv6Left(tbxui::ControlId id) {
    std::string text = controls().text(id);
    if (text.empty()) {
        return;
    }
    if (NormalizeIPv6Text(text, kDisplayFormat, false)) {
        controls().setText(id, text);
    } else {
        UpdateData(true);
    }
}

// ---- DHCP ----

void CIp::SetDhcpCheck(int32_t side, int32_t state) {
    (side == kSource ? m_srcDhcp : m_dstDhcp) = state;
    const tbxui::ControlId id = IdsOf(side).dhcp;
    if (realised() && controls().isEnabled(id)) {
        controls().setCheck(id, state);
    }
}

void CIp::ShowDhcpSourceAddress(const Ipv4Address& address) {
    if (realised() && m_srcDhcp != 0) {
        controls().setIpAddress(IDC_IP_SRC_ADDR, address);
    }
}

void CIp::ShowDhcpDestinationAddress(const Ipv4Address& address) {
    if (realised() && m_dstDhcp != 0) {
        controls().setIpAddress(IDC_IP_DST_ADDR, address);
    }
}

void CIp::OnDhcp(int32_t side) {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return;
    }
    int32_t& value = side == kSource ? m_srcDhcp : m_dstDhcp;
    const int32_t before = value;
    UpdateData(true);
    if (!flow->SetDhcpAddressing(side, value != 0)) {
        value = 0;
        controls().setCheck(IdsOf(side).dhcp, 0);
    } else if (value != 0 && TrafficBox(IdsOf(side).box)) {
        Notice(kDhcpCycled);
        Traffic()->ClearVariable(IdsOf(side).box);
    }
    UpdateDhcpCaption(side);
    if (value != before) {
        flowEdits_.RecountDhcpUse();
    }
}

void CIp::UpdateDhcpCaption(int32_t side) {
    const tbxui::ControlId id = IdsOf(side).dhcp;
    const CFlowData* flow = GetEditedFlow();
    std::string caption = "DHCP";
    if (flow != nullptr && controls().isEnabled(id) && controls().check(id) != 0 &&
        flowEdits_.DhcpResultsInEffect()) {
        const int32_t resolved = side == kSource ? flow->sourceLearned : flow->destinationLearned;
        caption = resolved != 0 ? "DHCP (Resolved)" : "DHCP (Unresolved)";
    }
    controls().setText(id, caption);
}

// ---- Enable and visibility rules ----

void CIp::UpdateVariableSteps() {
    CFlowData* flow = GetEditedFlow();
    const ITrafficView* traffic = Traffic();
    ControlSet& c = controls();
    if (flow != nullptr && traffic != nullptr && traffic->IsSkipSubnetEnabled() &&
        IsIPv4Flow(*flow)) {
        const bool was = loading_;
        loading_ = true;
        for (const SideIds* s : {&kSourceIds, &kDestinationIds}) {
            c.setText(s->step, "1");
            c.setEnabled(s->step, false);
            c.setEnabled(s->stepLabel, false);
        }
        loading_ = was;
        m_srcStep = m_dstStep = 1;
        return;
    }
    for (const SideIds* s : {&kSourceIds, &kDestinationIds}) {
        const bool on = TrafficBox(s->box);
        if (on) {
            uint32_t& step = s == &kSourceIds ? m_srcStep : m_dstStep;
            const uint32_t before = step;
            if (step == 0) {
                step = 1;
            }
            if (step > kCyclicStepLimit && CyclicChecked()) {
                step = kCyclicStepLimit;
            }
            if (Number(c.text(s->step)) == 0 || step != before) {
                const bool was = loading_;
                loading_ = true;
                c.setText(s->step, FormatText("%d", step));
                loading_ = was;
            }
        }
        c.setEnabled(s->step, on);
        c.setEnabled(s->stepLabel, on);
    }
}

void CIp::UpdateBitmaskControls() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr || !IsIPv4Flow(*flow)) {
        return;
    }
    for (const int32_t side : {kSource, kDestination}) {
        const SideIds& s = IdsOf(side);
        const CPortData* port = side == kSource ? flow->GetTxPortData() : flow->GetRxPortData();
        const bool on =
            port != nullptr && port->AllowsCyclic() && CyclicChecked() && TrafficBox(s.box);
        for (const tbxui::ControlId id : {s.mask, s.maskLabel, s.maskNote}) {
            controls().setEnabled(id, on);
        }
    }
}

void CIp::ShowAddressControls() {
    const CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return;
    }
    ControlSet& c = controls();
    for (const int32_t side : {kSource, kDestination}) {
        const SideIds& s = IdsOf(side);
        const bool ipv6 = side == kSource ? SourceIsIPv6(*flow) : DestinationIsIPv6(*flow);
        c.setVisible(s.ipv6, ipv6);
        if (ipv6) {
            c.setEnabled(s.ipv6, true);
        }
        for (const tbxui::ControlId id : {s.address, s.mask, s.maskLabel, s.maskNote}) {
            c.setVisible(id, !ipv6);
        }
        const CPortData* port = side == kSource ? flow->GetTxPortData() : flow->GetRxPortData();
        c.setVisible(s.dhcp,
                     !ipv6 && !SourceIsIPv6(*flow) && port != nullptr && port->SupportsDhcp());
        const bool offsets =
            (flow->GetFlowType() == kFlowIPv6 || flow->GetFlowType() == kIPv6PosType) &&
            CyclicChecked();
        for (const tbxui::ControlId id : {s.offset, s.offsetLabel, s.offsetNote}) {
            c.setVisible(id, offsets);
            c.setEnabled(id, offsets && TrafficBox(s.box));
        }
    }
}

void CIp::ShowHeaderFields() {
    const CFlowData* flow = GetEditedFlow();
    const bool ipv6Source = flow != nullptr && SourceIsIPv6(*flow);
    for (const tbxui::ControlId id : kHeaderGroup) {
        controls().setVisible(id, ipv6Source);
    }
    for (const tbxui::ControlId id : kTosGroup) {
        controls().setVisible(id, !ipv6Source);
    }
}

bool CIp::IsMulticastDelivery() const {
    const ITrafficView* traffic = Traffic();
    const CFlowData* flow = GetEditedFlow();
    return traffic != nullptr ? traffic->IsMulticastChosen()
                              : flow != nullptr && flow->IsMulticast();
}

void CIp::EnableDestination() {
    const bool multicast = IsMulticastDelivery();
    controls().setEnabled(IDC_IP_DST_ADDR, !multicast);
    controls().setEnabled(IDC_IP_DST_DHCP, !multicast);
    if (multicast) {
        m_dstDhcp = 0;
        controls().setCheck(IDC_IP_DST_DHCP, 0);
    }
}

void CIp::SetMulticastDestination(const CFlowData& flow) {
    std::string group = flow.GetMulticastGroupName();
    if (group.empty() && Traffic() != nullptr) {
        group = Traffic()->ChosenMulticastGroup();
    }
    TextToIPv4Bytes(group, m_dstAddress.data());
    controls().setIpAddress(IDC_IP_DST_ADDR, m_dstAddress);
}

void CIp::EnableControls() {
    CFlowData* flow = GetEditedFlow();
    if (!realised() || flow == nullptr || flow->IsCustomFrame()) {
        return;
    }
    UpdateVariableSteps();
    ShowAddressControls();
    ShowHeaderFields();
    UpdateBitmaskControls();
    EnableTosMode();
    EnableDestination();
    if (IsMulticastDelivery()) {
        SetMulticastDestination(*flow);
    }
}

// ---- Load ----

void CIp::onCreate() {
    if (CFlowData* flow = GetEditedFlow()) {
        LoadFromFlow(*flow);
    }
}

void CIp::onSetActive() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr || flow->IsCustomFrame()) {
        return;
    }
    EnableDestination();
    if (IsMulticastDelivery()) {
        SetMulticastDestination(*flow);
    }
    if (!firstActivation_) {
        LoadFromFlow(*flow);
    }
    firstActivation_ = false;
}

bool CIp::onKillActive() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr || flow->IsCustomFrame()) {
        return true;
    }
    return UpdateData(true) && SaveToFlow(*flow) != 0;
}

void CIp::LoadRecord(const CFlowData& flow) {
    const FlowFlowRecord& r = *flow.GetFlowRecord();
    m_srcStep = uint32_t(r.variableSteps[kVariableModeWord[size_t(VariableBox::SourceIp)]]);
    m_dstStep = uint32_t(r.variableSteps[kVariableModeWord[size_t(VariableBox::DestinationIp)]]);
    m_srcBitmask = std::max<uint32_t>(r.keptValue1, kMinBitmask);
    m_dstBitmask = std::max<uint32_t>(r.keptValue2, kMinBitmask);
    m_srcOffset = r.stepBitOffset;
    m_dstOffset = r.highDensityParameter1;
    m_srcDhcp = r.sourceByDhcp != 0 ? 1 : 0;
    m_dstDhcp = r.destinationByDhcp != 0 ? 1 : 0;
}

void CIp::LoadFromFlow(CFlowData& flow) {
    if (!realised()) {
        return;
    }
    if (flow.IsCustomFrame()) {
        EnablePageControls(*this, false);
        return;
    }
    EnablePageControls(*this, true);
    loading_ = true;
    LoadRecord(flow);
    if (IsIPv4Flow(flow)) {
        const Ipv4View ip = flow.GetIPv4Header();
        if (!ip) {
            loading_ = false;
            return;
        }
        std::copy_n(ip.destination, kIPv4Bytes, m_dstAddress.begin());
        std::copy_n(ip.source, kIPv4Bytes, m_srcAddress.begin());
        m_tosMode = flow.tosStyle;
        m_ttl = *ip.timeToLive;
        LoadTos(*ip.typeOfService);
    } else {
        const IPv6ShortHead* shortHead = flow.IPv6ShortHeadRecord();
        const IPv6HeaderBlock* fullHead = flow.IPv6FullHead();
        for (const int32_t side : {kSource, kDestination}) {
            const bool source = side == kSource;
            const uint8_t length = source ? flow.IPv6SourceLength() : flow.IPv6DestinationLength();
            const uint8_t* bytes = source ? flow.IPv6Source() : flow.IPv6Destination();
            const int32_t family = source ? flow.txIPv6 : flow.rxIPv6;
            if (length == kIPv4Bytes && family == 0) {
                std::copy_n(bytes, kIPv4Bytes, (source ? m_srcAddress : m_dstAddress).begin());
                if (source && shortHead != nullptr) {
                    m_ttl = shortHead->timeToLive;
                    m_tosMode = flow.tosStyle;
                    LoadTos(shortHead->typeOfService);
                }
            } else if (length == kIPv6Bytes && family == 1) {
                IPv6Words words{};
                IPv6BytesToWords(words.data(), bytes, kIPv6Bytes);
                (source ? m_srcIPv6 : m_dstIPv6) = FormatIPv6Address(kDisplayFormat, words);
                if (source && fullHead != nullptr) {
                    m_trafficClass = fullHead->trafficClass;
                    m_flowLabel = fullHead->flowLabel;
                    m_hopLimit = fullHead->hopLimit;
                    m_nextHeader = fullHead->firstNode.nextHeader;
                }
            }
        }
    }
    UpdateData(false);
    UpdateDhcpCaption(kSource);
    UpdateDhcpCaption(kDestination);
    ITrafficView* traffic = Traffic();
    if (traffic != nullptr && traffic->IsMulticastChosen() != flow.IsMulticast()) {
        traffic->SetDelivery(flow.IsMulticast() ? 1 : 0);
    }
    if (flow.IsMulticast()) {
        SetMulticastDestination(flow);
    }
    EnableControls();
    loading_ = false;
}

// ---- Store ----

bool CIp::CheckSide(int32_t side) {
    CFlowData* flow = GetEditedFlow();
    const SideIds& s = IdsOf(side);
    const bool ipv6 = side == kSource ? SourceIsIPv6(*flow) : DestinationIsIPv6(*flow);
    ControlSet& c = controls();
    if (ipv6 && c.isEnabled(s.ipv6)) {
        if (!ValidateIPv6Text(c.text(s.ipv6), true)) {
            c.setFocus(s.ipv6);
            return false;
        }
        return true;
    }
    const ITrafficView* traffic = Traffic();
    const bool hasPort = traffic != nullptr ? (side == kSource ? traffic->HasSourcePort()
                                                               : traffic->HasDestinationPort())
                                            : true;
    const CPortData* port = side == kSource ? flow->GetTxPortData() : flow->GetRxPortData();
    if (!hasPort || port == nullptr) {
        return true;
    }
    if (!CheckSubnet(side == kSource ? m_srcAddress : m_dstAddress, *port, side)) {
        c.setFocus(s.address);
        return false;
    }
    return true;
}

bool CIp::CheckAddresses() {
    if (!controls().windowEnabled() || !enabled()) {
        return true;
    }
    if (!CheckSide(kSource)) {
        return false;
    }
    if (!IsMulticastDelivery() && !CheckSide(kDestination)) {
        return false;
    }
    if (ITrafficView* traffic = Traffic()) {
        traffic->UpdateControls();
    }
    return true;
}

bool CIp::CheckSubnet(const Ipv4Address& address, const CPortData& port, int32_t side) {
    switch (JudgeSubnet(address, port)) {
    case SubnetVerdict::Accepted:
        return true;
    case SubnetVerdict::SpecialAddress:
        Notice(side == kSource ? kSourceSpecial : kDestinationSpecial);
        return false;
    case SubnetVerdict::NoNetwork:
        break;
    }
    CRestrictIp dialog(port, address);
    tbxui::IDialogRunner* runner = Runner();
    if (runner != nullptr && runner->runModal(dialog) == tbxui::IDOK) {
        (side == kSource ? m_srcAddress : m_dstAddress) = dialog.Corrected();
        controls().setIpAddress(IdsOf(side).address, dialog.Corrected());
    }
    return false;
}

void CIp::FollowSubnetIndex(CFlowData& flow, int32_t side) {
    const bool source = side == kSource;
    const CPortData* port = source ? flow.GetTxPortData() : flow.GetRxPortData();
    if (port == nullptr || port->GetPortClass() == kFlowPortAtm) {
        return;
    }
    FlowIPv4NetworkEntry entry{};
    int32_t index = 0;
    const Ipv4Address& address = source ? m_srcAddress : m_dstAddress;
    if (!port->FindNetworkIndex(address.data(), &entry, &index)) {
        index = 0;
    }
    (source ? flow.txAddressIndex : flow.rxAddressIndex) = index;
    flowEdits_.FixFlowVlanQuietly(flow, source);
    // The VLAN page shows the transmit network's ids: the flows page reloads it.
    if (source && GetSheet() != nullptr) {
        GetSheet()->Host().SetVlanRefreshPending();
    }
}

void CIp::StoreIPv4(CFlowData& flow) {
    const Ipv4View ip = flow.GetIPv4Header();
    std::array<uint8_t, kIPv4Bytes> oldSource{};
    std::array<uint8_t, kIPv4Bytes> oldDestination{};
    std::copy_n(ip.source, kIPv4Bytes, oldSource.begin());
    std::copy_n(ip.destination, kIPv4Bytes, oldDestination.begin());
    std::copy_n(m_srcAddress.begin(), kIPv4Bytes, ip.source);
    std::copy_n(m_dstAddress.begin(), kIPv4Bytes, ip.destination);
    const uint8_t tos = BinaryTextToByte(m_binary);
    if (tos != *ip.typeOfService) {
        context_.changes.flowRatesStale = 1;
    }
    *ip.typeOfService = tos;
    *ip.timeToLive = uint8_t(m_ttl);
    flow.tosStyle = m_tosMode;
    if (!SameAddress(oldSource.data(), m_srcAddress.data())) {
        FollowSubnetIndex(flow, kSource);
    }
    if (!SameAddress(oldDestination.data(), m_dstAddress.data())) {
        FollowSubnetIndex(flow, kDestination);
    }
}

void CIp::StoreIPv6Side(CFlowData& flow, int32_t side, bool ipv6) {
    std::array<uint8_t, kIPv6Bytes> bytes{};
    if (ipv6) {
        const IPv6Words words =
            ParseIPv6AddressByMode(side == kSource ? m_srcIPv6 : m_dstIPv6, kDisplayFormat);
        IPv6WordsToBytes(bytes.data(), words);
    } else {
        const Ipv4Address& address = side == kSource ? m_srcAddress : m_dstAddress;
        std::copy(address.begin(), address.end(), bytes.begin());
    }
    flow.SetIPv6Address(side, bytes.data(), uint8_t(ipv6 ? kIPv6Bytes : kIPv4Bytes));
}

void CIp::StoreIPv6(CFlowData& flow) {
    const bool ipv6Source = SourceIsIPv6(flow);
    StoreIPv6Side(flow, kSource, ipv6Source);
    StoreIPv6Side(flow, kDestination, DestinationIsIPv6(flow));
    if (ipv6Source) {
        if (IPv6HeaderBlock* head = flow.IPv6FullHead()) {
            if (head->trafficClass != m_trafficClass) {
                context_.changes.flowRatesStale = 1;
            }
            flow.SetIPv6TrafficClass(uint8_t(m_trafficClass));
            head->flowLabel = m_flowLabel;
            head->hopLimit = uint8_t(m_hopLimit);
        }
    } else if (IPv6ShortHead* head = flow.IPv6ShortHeadRecord()) {
        const uint8_t tos = BinaryTextToByte(m_binary);
        if (tos != head->typeOfService) {
            context_.changes.flowRatesStale = 1;
        }
        head->typeOfService = tos;
        head->timeToLive = uint8_t(m_ttl);
        flow.tosStyle = m_tosMode;
    }
}

int32_t CIp::SaveToFlow(CFlowData& flow) {
    if (!realised() || flow.IsCustomFrame()) {
        return 1;
    }
    if (!UpdateData(true) || !CheckAddresses()) {
        return 0;
    }
    if (IsIPv4Flow(flow) && !flow.GetIPv4Header()) {
        return 0;
    }
    FlowFlowRecord& r = *flow.GetFlowRecord();
    // The step shares its word with the Traffic page's variable-field mode: it is stored only
    // for a field that varies, or it would read back as that field's mode turned on.
    const auto stepOf = [this](VariableBox box, uint32_t step) {
        return TrafficBox(box) ? int32_t(step) : 0;
    };
    r.variableSteps[kVariableModeWord[size_t(VariableBox::SourceIp)]] =
        stepOf(VariableBox::SourceIp, m_srcStep);
    r.variableSteps[kVariableModeWord[size_t(VariableBox::DestinationIp)]] =
        stepOf(VariableBox::DestinationIp, m_dstStep);
    r.keptValue1 = uint8_t(m_srcBitmask);
    r.keptValue2 = uint8_t(m_dstBitmask);
    r.stepBitOffset = uint8_t(m_srcOffset);
    r.highDensityParameter1 = uint8_t(m_dstOffset);
    r.sourceByDhcp = m_srcDhcp != 0 ? 1 : 0;
    r.destinationByDhcp = m_dstDhcp != 0 ? 1 : 0;
    if (IsIPv4Flow(flow)) {
        StoreIPv4(flow);
    } else {
        StoreIPv6(flow);
    }
    return 1;
}

} // namespace wickmere::flow_editor
