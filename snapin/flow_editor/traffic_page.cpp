/*
 * Runs the Traffic page: it shows a flow's ports, length, protocol and variable fields, and works
 * out the flow type from the controls. LoadFromFlow fills members from the flow record and
 * UpdateData passes them on to the controls; SaveToFlow goes the other way, changes the flow's
 * type if needed and then writes the values. m_loading and m_showing tell the page's own writes
 * from the user's edits, and UpdateData moves nothing while m_loading is set. Ports are read from
 * the combos rather than from the flow, so the lists must be filled and selected before a rule
 * asks for the card or port class.
 */
#include "flow_editor/traffic_page.h"

#include "core/atm_port.h"
#include "core/card_models.h"
#include "core/flow_data.h"
#include "core/frame_length.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/frame_size_area.h"
#include "flow_editor/wan_channel_lists.h"
#include "sheet/flow_edit_host.h"
#include "sheet/page_host.h"

#include "ui/core/prompt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlId;
using tbxui::ControlKind;

using tbxui::kWhite;
constexpr tbxui::Rgb kRed{255, 0, 0};
// Typed counts above this are lowered without a message: 70000 is stored as 65535.
constexpr uint32_t kMaxVariableCount = 65535;

constexpr int32_t kHighestVlanId = 4095;

// Types a flow may keep "RTP voice flow" checked on.
constexpr std::array<int32_t, 5> kRtpCapableTypes = {kFlowUdp, kFlowVlanUdp, kFlowRtp, kFlowVlanRtp,
                                                     kFlowMplsUdp};

// Types on which the warning about the next protocol stays hidden.
constexpr std::array<int32_t, 14> kEncodedProtocolTypes = {
    kFlowUdp,     kFlowTcp,    kFlowVlanUdp, kFlowVlanTcp, kFlowRtp,    kFlowVlanRtp, kFlowIcmp,
    kFlowMplsUdp, kFlowPosUdp, kFlowPosTcp,  kFlowPosIcmp, kFlowAtmUdp, kFlowAtmTcp,  kFlowAtmIcmp};

template <size_t N> bool InTypes(const std::array<int32_t, N>& types, int32_t type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// A bridged circuit carries whole Ethernet frames in its cells, so a flow on it has MAC addresses;
// a routed one carries the IP packet without them.
bool IsBridgedEncapsulation(int32_t code) {
    constexpr int32_t kLlcBridged = 9;
    constexpr int32_t kVcMuxBridged = 4;
    return code == kLlcBridged || code == kVcMuxBridged;
}

} // namespace

CTraffic::CTraffic(PageContext context, FlowEditHost& flowEdits)
    : TrafficFace(kCaption), context_(context), setup_(context.setup), flowEdits_(flowEdits) {
    AddControls();
    AddHandlers();
    Layout();
}

CTraffic::~CTraffic() = default;

void CTraffic::AddControls() {
    tbxui::ControlSet& c = controls();
    c.add(IDC_TR_PORT_HEAD, ControlKind::Static, "Port");
    c.add(IDC_TR_SRC_LABEL, ControlKind::Static, "SRC :");
    c.add(IDC_TR_SRC_PORT, ControlKind::ComboList);
    c.add(IDC_TR_SRC_CHANNEL_HEAD, ControlKind::Static, kChannelHeading);
    c.add(IDC_TR_SRC_CHANNEL, ControlKind::ComboList);
    c.add(IDC_TR_SRC_PVC_HEAD, ControlKind::Static, kPvcHeading);
    c.add(IDC_TR_SRC_PVC, ControlKind::ComboList);
    c.add(IDC_TR_DST_LABEL, ControlKind::Static, "DST :");
    c.add(IDC_TR_DST_PORT, ControlKind::ComboList);
    c.add(IDC_TR_MC_HEAD, ControlKind::Static, "/ MC").visible = false;
    c.add(IDC_TR_MC_GROUP, ControlKind::ComboList).visible = false;
    c.add(IDC_TR_DST_CHANNEL_HEAD, ControlKind::Static, kChannelHeading);
    c.add(IDC_TR_DST_CHANNEL, ControlKind::ComboList);
    c.add(IDC_TR_DST_PVC_HEAD, ControlKind::Static, kPvcHeading);
    c.add(IDC_TR_DST_PVC, ControlKind::ComboList);
    c.add(IDC_TR_UNICAST, ControlKind::Radio, "&Unicast");
    c.add(IDC_TR_MULTICAST, ControlKind::Radio, "&Multicast");
    // The order sets the meaning of m_delivery, which the exchange keeps as the index in this
    // group: 0 for unicast, 1 for multicast.
    c.addRadioGroup({IDC_TR_UNICAST, IDC_TR_MULTICAST});
    c.add(IDC_TR_IP_PROTOCOLS, ControlKind::ComboList);
    c.add(IDC_TR_MPLS_PROTOCOLS, ControlKind::ComboList).visible = false;
    c.add(IDC_TR_EQUALS, ControlKind::Static, "=");
    c.add(IDC_TR_PROTOCOL, ControlKind::Edit);
    c.add(IDC_TR_WARNING, ControlKind::Static, kWarning).visible = false;
    c.add(IDC_TR_RTP_VOICE, ControlKind::Check, "RTP voice flow");
    c.add(IDC_TR_FRAME_LENGTH, ControlKind::Edit);
    c.add(IDC_TR_AUTOMATION_LABEL, ControlKind::Static, "Frame size automation :").visible = false;
    c.add(IDC_TR_AUTOMATION_NOTE, ControlKind::Static, AutomationNote(true)).visible = false;
    c.add(IDC_TR_SEQ_LABEL, ControlKind::Static, "Seq. :").visible = false;
    c.add(IDC_TR_SEQUENCE, ControlKind::ComboList).visible = false;
    c.add(IDC_TR_EDIT_TABLE, ControlKind::Button, "Edit &Table").visible = false;
    c.add(IDC_TR_IMIX_LABEL, ControlKind::Static, "IMIX :").visible = false;
    c.add(IDC_TR_IMIX, ControlKind::ComboList).visible = false;
    c.add(IDC_TR_FRAME_LABEL, ControlKind::Static, "Frame :").visible = false;
    c.add(IDC_TR_IMIX_FRAME, ControlKind::ComboList).visible = false;
    c.add(IDC_TR_VARIABLE_COUNT, ControlKind::Edit);
    c.add(IDC_TR_CYCLIC, ControlKind::Check, "Cyclic");
    c.add(IDC_TR_SKIP_SUBNET, ControlKind::Check, "Skip subnet and broadcast");
    c.add(IDC_TR_SRC_MAC, ControlKind::Check, "MAC address");
    c.add(IDC_TR_SRC_IP, ControlKind::Check, "IP address");
    c.add(IDC_TR_SRC_TCP_UDP, ControlKind::Check, "TCP/UDP Port");
    c.add(IDC_TR_DST_MAC, ControlKind::Check, "MAC address");
    c.add(IDC_TR_DST_IP, ControlKind::Check, "IP address");
    c.add(IDC_TR_DST_TCP_UDP, ControlKind::Check, "TCP/UDP Port");
    c.add(IDC_TR_INC_SRC, ControlKind::Static, "SRC");
    c.add(IDC_TR_INC_DST, ControlKind::Static, "DST");
    c.add(IDC_TR_SRC_STUTTER, ControlKind::Edit);
    c.add(IDC_TR_DST_STUTTER, ControlKind::Edit);
    c.add(IDC_TR_SRC_VARIABLE, ControlKind::Edit);
    c.add(IDC_TR_DST_VARIABLE, ControlKind::Edit);
    c.add(IDC_TR_TAG1_LIST, ControlKind::ComboList);
    c.add(IDC_TR_TAG1_ID, ControlKind::Check, "ID");
    c.add(IDC_TR_TAG1_PRIORITY, ControlKind::Check, "Priority");
    c.add(IDC_TR_TAG2_LIST, ControlKind::ComboList);
    c.add(IDC_TR_TAG2_ID, ControlKind::Check, "ID");
    c.add(IDC_TR_TAG2_PRIORITY, ControlKind::Check, "Priority");
    c.add(IDC_TR_IPV6, ControlKind::Check, "IPv6 flow");
    c.add(IDC_TR_IMIX_FLOW, ControlKind::Check, "IMIX flow");
    c.add(IDC_TR_MPLS, ControlKind::Check, "Enable MPLS");
    c.add(IDC_TR_CELL_LOSS, ControlKind::Check, "ATM flow cell loss priority");
    c.add(IDC_TR_SIGNATURE, ControlKind::Check, "Include Rillway signature");
}

void CTraffic::Layout() {
    using namespace tbxui;
    // The destination port list and the multicast group list share row 3, column 1, because a flow
    // goes to one or the other. Only one of them should be visible at a time; the group list is
    // created hidden.
    LayoutNode ports = grid({
        control(IDC_TR_PORT_HEAD).at(0, 1),
        control(IDC_TR_SRC_CHANNEL_HEAD).at(0, 2),
        control(IDC_TR_SRC_PVC_HEAD).at(0, 3),
        control(IDC_TR_SRC_LABEL).at(1, 0),
        control(IDC_TR_SRC_PORT).at(1, 1),
        control(IDC_TR_SRC_CHANNEL).at(1, 2),
        control(IDC_TR_SRC_PVC).at(1, 3),
        control(IDC_TR_DST_CHANNEL_HEAD).at(2, 2),
        control(IDC_TR_DST_PVC_HEAD).at(2, 3),
        row({control(IDC_TR_DST_LABEL), control(IDC_TR_MC_HEAD)}).at(3, 0),
        control(IDC_TR_DST_PORT).at(3, 1),
        control(IDC_TR_MC_GROUP).at(3, 1),
        control(IDC_TR_DST_CHANNEL).at(3, 2),
        control(IDC_TR_DST_PVC).at(3, 3),
    });
    LayoutNode delivery = row(
        {control(IDC_TR_UNICAST), control(IDC_TR_MULTICAST), stretch(), control(IDC_TR_RTP_VOICE)});
    LayoutNode protocol =
        row({field("Next protocol :", IDC_TR_IP_PROTOCOLS), control(IDC_TR_MPLS_PROTOCOLS),
             control(IDC_TR_EQUALS), control(IDC_TR_PROTOCOL), control(IDC_TR_WARNING), stretch()});
    LayoutNode length =
        group("Frame length (with CRC) ",
              column({control(IDC_TR_FRAME_LENGTH),
                      grid({fieldOfStatic(IDC_TR_AUTOMATION_LABEL, IDC_TR_AUTOMATION_NOTE),
                            fieldOfStatic(IDC_TR_SEQ_LABEL, IDC_TR_SEQUENCE),
                            fieldOfStatic(IDC_TR_IMIX_LABEL, IDC_TR_IMIX),
                            fieldOfStatic(IDC_TR_FRAME_LABEL, IDC_TR_IMIX_FRAME)}),
                      control(IDC_TR_EDIT_TABLE)}));
    LayoutNode properties = column(
        {std::move(length), control(IDC_TR_IPV6), control(IDC_TR_IMIX_FLOW), control(IDC_TR_MPLS),
         control(IDC_TR_CELL_LOSS), group("Measurant", control(IDC_TR_SIGNATURE)), stretch()});
    LayoutNode sides = row({group("SRC", column({control(IDC_TR_SRC_MAC), control(IDC_TR_SRC_IP),
                                                 control(IDC_TR_SRC_TCP_UDP)})),
                            group("DST", column({control(IDC_TR_DST_MAC), control(IDC_TR_DST_IP),
                                                 control(IDC_TR_DST_TCP_UDP)}))});
    LayoutNode increment =
        group("Increment", grid({control(IDC_TR_INC_SRC).at(0, 1), control(IDC_TR_INC_DST).at(0, 2),
                                 field("Stutter count", IDC_TR_SRC_STUTTER).at(1, 0),
                                 control(IDC_TR_DST_STUTTER).at(1, 2),
                                 field("Variable count", IDC_TR_SRC_VARIABLE).at(2, 0),
                                 control(IDC_TR_DST_VARIABLE).at(2, 2)}));
    LayoutNode tags =
        row({group("VLAN tag field 1", column({control(IDC_TR_TAG1_LIST), control(IDC_TR_TAG1_ID),
                                               control(IDC_TR_TAG1_PRIORITY)})),
             group("VLAN tag field 2", column({control(IDC_TR_TAG2_LIST), control(IDC_TR_TAG2_ID),
                                               control(IDC_TR_TAG2_PRIORITY)}))});
    LayoutNode variable = group("Variable field(s) within flow  ",
                                column({grid({field("Variable count", IDC_TR_VARIABLE_COUNT)}),
                                        row({control(IDC_TR_CYCLIC), control(IDC_TR_SKIP_SUBNET)}),
                                        std::move(sides), std::move(increment), std::move(tags)}));
    controls().setLayout(WindowLayout{
        column({row({std::move(ports).stretched(1), stretch()}), std::move(delivery),
                std::move(protocol), row({std::move(properties), std::move(variable).stretched(1)}),
                stretch()}),
        kPageSize});
}

// Window and data exchange.

void CTraffic::onCreate() {
    m_loading = true;
    m_srcVariableCount = kLoadedVariableCountMinimum;
    m_dstVariableCount = kLoadedVariableCountMinimum;
    m_variableCount = kLoadedVariableCountMinimum;
    UpdateData(false);
    m_loading = false;
    lengthEdit_.SubclassDlgItem(controls(), IDC_TR_FRAME_LENGTH);
    // The protocol and port lists are filled before the flow is loaded, since LoadFromFlow selects
    // rows in them and TxPort() finds no port in an empty list.
    FillProtocolLists();
    controls().setVisible(IDC_TR_RTP_VOICE, context_.host.VoiceEdition());
    // The page owns the image list and the combos get a bare pointer, so portImages_ must live as
    // long as they draw from it.
    portImages_ = std::make_unique<tbxui::ImageList>(kPortImageSize, kWhite);
    portImages_->addResource(kPortBitmap);
    controls().setImages(IDC_TR_SRC_PORT, portImages_.get());
    controls().setImages(IDC_TR_DST_PORT, portImages_.get());
    controls().setVisible(IDC_TR_WARNING, true);
    FillPortCombos();
    if (CFlowData* flow = GetEditedFlow()) {
        LoadFromFlow(*flow);
    }
    m_initialised = true;
}

bool CTraffic::UpdateData(bool toData) {
    // Returns true without moving anything while the page loads or while the source port list is
    // disabled, as the page's controls are for a custom frame. A true result is therefore no proof
    // that the members are fresh, and the loading code clears m_loading around the calls that must
    // reach the controls.
    if (m_loading || !controls().isEnabled(IDC_TR_SRC_PORT)) {
        return true;
    }
    tbxui::DataExchange dx(controls(), tbxui::prompts(), toData);
    const bool wasShowing = m_showing;
    // m_showing is raised while members go to the controls, so that change notices set off by this
    // do not reach the document's modified mark. The old value is put back for the sake of nested
    // calls.
    m_showing = wasShowing || !toData;
    DoDataExchange(dx);
    m_showing = wasShowing;
    if (!dx.ok()) {
        return false;
    }
    if (toData) {
        return CheckLengthOnStore();
    }
    ColourFrameLength();
    return true;
}

void CTraffic::DoDataExchange(tbxui::DataExchange& dx) {
    tbxui::ControlSet& c = controls();
    // Empty port lists have no selection to read, so the exchange leaves m_txPort and m_rxPort as
    // they are.
    if (c.itemCount(IDC_TR_SRC_PORT) > 0) {
        dx.comboIndex(IDC_TR_SRC_PORT, m_txPort);
        dx.comboIndex(IDC_TR_DST_PORT, m_rxPort);
    }
    dx.int32(IDC_TR_FRAME_LENGTH, m_frameLength);
    // kBoxIds and m_boxes run in the same order. The boxes must be exchanged before the variable
    // count below, as BoxesOn() reads the members that a store fills here.
    for (size_t box = 0; box < kVariableBoxes; ++box) {
        dx.check(kBoxIds.at(box), m_boxes.at(box));
    }
    dx.check(IDC_TR_CYCLIC, m_cyclic);
    dx.check(IDC_TR_SKIP_SUBNET, m_skipSubnet);
    dx.check(IDC_TR_MPLS, m_mpls);
    dx.radio(IDC_TR_UNICAST, m_delivery);
    dx.check(IDC_TR_IPV6, m_ipv6);
    dx.check(IDC_TR_CELL_LOSS, m_cellLoss);
    dx.uint32(IDC_TR_DST_VARIABLE, m_dstVariableCount);
    dx.uint32(IDC_TR_DST_STUTTER, m_dstStutter);
    dx.uint32(IDC_TR_SRC_STUTTER, m_srcStutter);
    dx.uint32(IDC_TR_SRC_VARIABLE, m_srcVariableCount);
    dx.check(IDC_TR_SIGNATURE, m_signature);
    // A store reads the count only with a variable box checked. Otherwise the edit's text is
    // ignored, so text left in it cannot fail the store, and the member returns to its minimum.
    if (!dx.toData()) {
        dx.uint32(IDC_TR_VARIABLE_COUNT, m_variableCount);
    } else if (BoxesOn() > 0) {
        // Text that is not a number fails the exchange with the platform's message.
        uint32_t count = 0;
        dx.uint32(IDC_TR_VARIABLE_COUNT, count);
        m_variableCount = std::min(count, kMaxVariableCount);
    } else {
        m_variableCount = kLoadedVariableCountMinimum;
    }
}

bool CTraffic::CheckLengthOnStore() {
    const int32_t smallest = GetMinFrameLength();
    const int32_t largest = GetMaxFrameLength();
    tbxui::ControlSet& c = controls();
    // An IMIX flow takes its sizes from the frames of its mix, so the single length in the edit is
    // not checked here.
    if (c.isEnabled(IDC_TR_IMIX_FLOW) && c.check(IDC_TR_IMIX_FLOW) != 0) {
        return CheckImixFrameSizes(smallest, largest) != 0;
    }
    const std::optional<LengthReset> reset = CheckFrameLength(m_frameLength, smallest, largest);
    if (!reset) {
        return true;
    }
    PlatformBox(reset->message, tbxui::MB_OK);
    // The reset length goes to both the member and the edit, and the store still fails. The user
    // thus sees the new value before a second attempt can take it.
    m_frameLength = reset->length;
    c.setText(IDC_TR_FRAME_LENGTH, std::to_string(m_frameLength));
    return false;
}

void CTraffic::ColourFrameLength() {
    const bool marked = FrameLengthMarked(m_frameLength, GetMinFrameLength(), GetMaxFrameLength());
    // Remembered so that ApplyLengthTypingRule repaints the edit only when the mark changes.
    lengthMarked_ = marked;
    controls().setColours(IDC_TR_FRAME_LENGTH, std::nullopt, marked ? kRed : kWhite);
}

void CTraffic::MarkModified() {
    // Only an edit by the user marks the document: loading and showing are kept quiet, and a page
    // without a host object has no document to mark.
    if (!m_loading && !m_showing && context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

int32_t CTraffic::ShowMessage(const std::string& text) {
    int32_t answer = 0;
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->ShowMessageBox(text.c_str(), &answer, kNoticeBoxType);
    }
    return answer;
}

int32_t CTraffic::PlatformBox(const std::string& text, uint32_t type) {
    return tbxui::prompts().messageBox(text, {}, type);
}

// The flow's ports and sides.

CPortData* CTraffic::PortAt(int32_t index) const {
    // Accepts -1, the answer of ListedPortIndex for no selection, and returns null for it. Callers
    // of TxPort() and RxPort() must expect null.
    return index >= 0 && size_t(index) < setup_.Ports().entries.size()
               ? setup_.Ports().entries[size_t(index)].get()
               : nullptr;
}

int32_t CTraffic::ListedPortIndex(ControlId combo) const {
    const tbxui::ControlSet& c = const_cast<CTraffic*>(this)->controls();
    const int32_t selection = c.selection(combo);
    // A row's position need not match the port table, so each row carries the port's table index
    // as item data. Row 0 with item data 3 gives port 3.
    return selection >= 0 && selection < c.itemCount(combo) ? int32_t(c.itemData(combo, selection))
                                                            : -1;
}

// These are the ports selected on the page now, which can differ from those stored in the flow
// until SaveToFlow runs.
CPortData* CTraffic::TxPort() const { return PortAt(ListedPortIndex(IDC_TR_SRC_PORT)); }
CPortData* CTraffic::RxPort() const { return PortAt(ListedPortIndex(IDC_TR_DST_PORT)); }

int32_t CTraffic::TxModel() const {
    const CPortData* port = TxPort();
    return port != nullptr ? port->CardModel() : 0;
}

int32_t CTraffic::TxClass() const {
    const CPortData* port = TxPort();
    return port != nullptr ? port->GetPortClass() : kNoTxClass;
}

bool CTraffic::TxVoiceCapable() const {
    return TxPort() != nullptr && cards::In(cards::kVoiceModels, TxModel());
}

bool CTraffic::TxIPv6On() const {
    const CPortData* port = TxPort();
    return port != nullptr && port->engine.ipv6Enable != 0;
}

bool CTraffic::RxSupportsIPv6() const {
    const CPortData* port = RxPort();
    return port != nullptr && cards::IsRxCapableCardType(port->CardModel());
}

bool CTraffic::TxCircuitBridged(const CFlowData* flow) const {
    const CPortData* tx = TxPort();
    const CATMPort* atm = tx != nullptr ? FindAtmPort(*tx) : nullptr;
    if (atm == nullptr || flow == nullptr) {
        return false;
    }
    int32_t vpi = -1;
    int32_t vci = -1;
    flow->GetAtmVc(&vpi, &vci, 1);
    const AtmVcRecord* vc = atm->FindVc(vpi, vci);
    return vc != nullptr && IsBridgedEncapsulation(vc->entry.encapsulation);
}

bool CTraffic::CyclicStutter() const { return AllowsCyclicStutter(TxPort()); }

size_t CTraffic::BoxesOn() const {
    return size_t(std::count_if(m_boxes.begin(), m_boxes.end(), [](int32_t b) { return b != 0; }));
}

VariableBoxes CTraffic::GetVariableBoxes() const {
    VariableBoxes boxes{};
    for (size_t box = 0; box < kVariableBoxes; ++box) {
        boxes.at(box) = m_boxes.at(box) != 0;
    }
    return boxes;
}

// Takes the members, not the controls, so an UpdateData(true) must have succeeded first, as it has
// in SaveToFlow.
TrafficPageValues CTraffic::PageValues() const {
    TrafficPageValues v;
    v.boxes = GetVariableBoxes();
    v.variableCount = m_variableCount;
    v.sourceVariableCount = m_srcVariableCount;
    v.destinationVariableCount = m_dstVariableCount;
    v.sourceStutter = m_srcStutter;
    v.destinationStutter = m_dstStutter;
    v.cyclic = m_cyclic != 0;
    v.skipSubnet = m_skipSubnet != 0;
    v.mpls = m_mpls != 0;
    v.ipv6 = m_ipv6 != 0;
    v.signature = m_signature != 0;
    v.cellLossPriority = m_cellLoss != 0;
    v.frameLength = m_frameLength;
    return v;
}

// m_ipv6 is not taken from the values: LoadFromFlow sets it from the flow itself afterwards.
void CTraffic::TakeValues(const TrafficPageValues& v) {
    for (size_t box = 0; box < kVariableBoxes; ++box) {
        m_boxes.at(box) = v.boxes.at(box) ? 1 : 0;
    }
    m_variableCount = v.variableCount;
    m_srcVariableCount = v.sourceVariableCount;
    m_dstVariableCount = v.destinationVariableCount;
    m_srcStutter = v.sourceStutter;
    m_dstStutter = v.destinationStutter;
    m_cyclic = v.cyclic ? 1 : 0;
    m_skipSubnet = v.skipSubnet ? 1 : 0;
    m_mpls = v.mpls ? 1 : 0;
    m_signature = v.signature ? 1 : 0;
    m_cellLoss = v.cellLossPriority ? 1 : 0;
    m_frameLength = v.frameLength;
}

// Gathers what a type change needs from the page as it stands: channels, addresses, field values
// and the voice choice. It must be called before the flow is altered, because the start of the
// context and the port addresses come from the flow in its old type.
TypeChangeContext CTraffic::ContextFor(const CFlowData& flow) {
    TypeChangeContext context = TypeChangeContextFor(flow);
    context.txChannel = m_txChannel;
    context.rxChannel = m_rxChannel;
    context.txDlci = m_txPvc;
    context.rxDlci = m_rxPvc;
    uint8_t address[4] = {};
    // The buffer serves both sides in turn, and its bytes count only after a non-zero return.
    // Without a channel or an address, the context's field stays as TypeChangeContextFor left it.
    if (m_txChannel != nullptr && m_txChannel->GetPvcAddressBytes(address, m_txPvc) != 0) {
        context.txPvcAddress =
            std::array<uint8_t, 4>{address[0], address[1], address[2], address[3]};
    }
    if (m_rxChannel != nullptr && m_rxChannel->GetPvcAddressBytes(address, m_rxPvc) != 0) {
        context.rxPvcAddress =
            std::array<uint8_t, 4>{address[0], address[1], address[2], address[3]};
    }
    context.txPortAddress = PortSideAddress(flow, 1, context.txPvcAddress);
    context.rxPortAddress = PortSideAddress(flow, 0, context.rxPvcAddress);
    const int32_t crc = GetLineCrcSize();
    context.values.variableCount = int32_t(m_variableCount);
    context.values.cyclic = m_cyclic != 0;
    context.values.skipSubnet = m_skipSubnet != 0;
    context.values.mpls = m_mpls != 0;
    context.values.frameLength = m_frameLength;
    context.values.crcSize = crc;
    // The sequence list counts only while frameLenTabeling is 1. A missing selection is passed on
    // as nullopt, since there is then no row whose text could be read.
    if (setup_.Parameters().test.frameLenTabeling == 1) {
        const int32_t selection = controls().selection(IDC_TR_SEQUENCE);
        context.values.sequenceIndex = SequenceIndexOf(
            selection >= 0
                ? std::optional<std::string_view>(controls().itemText(IDC_TR_SEQUENCE, selection))
                : std::nullopt);
    }
    context.voiceEdition = context_.host.VoiceEdition();
    context.rtpVoice = controls().check(IDC_TR_RTP_VOICE) != 0;
    return context;
}

// The flow type and the line.

int32_t CTraffic::FlowTypeFromControls() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return kFlowIp;
    }
    TypeChoices choices;
    choices.ipv6Flow = flow->IsIPv6();
    // Before the window exists there is no text to read, so TCP is assumed. atoi turns blank or
    // non-numeric text into 0.
    choices.protocol =
        realised() ? std::atoi(controls().text(IDC_TR_PROTOCOL).c_str()) : kProtocolTcp;
    choices.txClass = TxClass();
    choices.txModel = TxModel();
    const CPortData* tx = TxPort();
    // The VLAN choice comes from the network behind the flow's transmit address on an Ethernet
    // port, not from a control on this page.
    choices.vlanNetwork = tx != nullptr && tx->GetPortClass() == kFlowPortEthernet &&
                          NetworkVlansOf(tx, flow->txAddressIndex, flow->IsIPv6()).tagging;
    // A checked voice box counts only if the transmit card can carry voice, so a box left checked
    // after a port change does not yield an RTP type.
    choices.rtp = TxVoiceCapable() && controls().check(IDC_TR_RTP_VOICE) != 0;
    choices.mpls = m_mpls != 0;
    return FlowTypeFromChoices(choices);
}

int32_t CTraffic::GetLineCrcSize() {
    const CPortData* tx = TxPort();
    const int32_t txClass = tx != nullptr ? tx->GetPortClass() : kNoTxClass;
    const int32_t posCrc = tx != nullptr ? int32_t(tx->engine.medium.pos.crcSize) : 0;
    // The port class, the POS setting and the channel's CRC are all handed over; nullopt says that
    // no channel is selected, which differs from a channel with a CRC of 0.
    return LineCrcSize(txClass, posCrc,
                       m_txChannel != nullptr ? std::optional<int32_t>(m_txChannel->crc)
                                              : std::nullopt);
}

int32_t CTraffic::GetMinFrameLength() {
    const CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return 0;
    }
    // Only TCP, UDP and ICMP are passed on as themselves; another number, such as 89, is counted
    // with the overhead of plain IP. The CRC is added because the page shows lengths with it.
    const int32_t protocol = std::atoi(controls().text(IDC_TR_PROTOCOL).c_str());
    const int32_t kind =
        protocol == kProtocolTcp || protocol == kProtocolUdp || protocol == kProtocolIcmp
            ? protocol
            : kProtocolIp;
    return flow->GetFrameOverhead(kind) + GetLineCrcSize();
}

int32_t CTraffic::GetMaxFrameLength() {
    const CPortData* tx = TxPort();
    const CFlowData* flow = GetEditedFlow();
    if (tx == nullptr) {
        return kNoPortMaxFrameLength;
    }
    return MaxFrameLengthFor(tx->GetPortClass(), tx->CardModel(),
                             flow != nullptr && flow->UsesVlan(),
                             setup_.Parameters().test.allowJumboFrame != 0);
}

// Load and store.

void CTraffic::EnableControls() {
    if (!realised()) {
        return;
    }
    const CFlowData* flow = GetEditedFlow();
    EnablePageControls(*this, flow == nullptr || !flow->IsCustomFrame());
}

void CTraffic::EnableSiblingPages() {
    if (CFlowSheet* sheet = GetSheet()) {
        sheet->EnableSiblingPages();
    }
}

void CTraffic::LoadFromFlow(CFlowData& flow) {
    if (!realised() || flow.GetFlowRecord() == nullptr) {
        return;
    }
    EnablePageControls(*this, !flow.IsCustomFrame());
    if (flow.IsCustomFrame()) {
        return;
    }
    // The modified mark is read here and written back at the end, because steps of the loading may
    // raise it although the user has changed nothing.
    int32_t modified = 0;
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->IsDocumentModified(&modified);
    }
    const bool wasLoading = m_loading;
    m_loading = true;
    ShowProtocol(flow);
    // The ports are selected first: the CRC size, the flow type and the enable rules below all ask
    // for TxPort(), which reads the combo.
    SelectFlowPorts(flow);
    TakeValues(LoadRecordValues(flow, 0));
    FillChannelCombos(flow, Side::Transmit);
    FillChannelCombos(flow, Side::Receive);
    const int32_t crc = GetLineCrcSize();
    // The record holds the length without CRC, while the page shows it with CRC. This replaces the
    // length TakeValues set above, once the line's CRC size can be asked for.
    m_frameLength = LengthWithCrc(flow.GetFlowRecord()->frameLength, crc);
    LoadVlanTagFields(flow);
    const int32_t type = FlowTypeFromControls();
    if (context_.host.VoiceEdition()) {
        const bool rtp = flow.IsRtpFlow();
        controls().setCheck(IDC_TR_RTP_VOICE, rtp ? 1 : 0);
        controls().setEnabled(IDC_TR_RTP_VOICE, TxVoiceCapable()); // as the enable rules say
        controls().setEnabled(IDC_TR_FRAME_LENGTH, !rtp);
        // A voice frame's length follows from the codec of the transmit port, so the edit is
        // disabled above and the computed length is shown instead of the record's.
        if (rtp && TxPort() != nullptr) {
            const int32_t codec = TxPort()->engine.medium.ethernet.codecType;
            m_frameLength = RtpVoiceFrameLength(flow.GetFlowType(), codec, crc);
        }
    }
    m_ipv6 = flow.IsIPv6() ? 1 : 0;
    // UpdateData moves nothing under m_loading, so the flag is dropped for this one call.
    // m_showing then keeps change notices from marking the document.
    m_loading = false;
    UpdateData(false);
    m_loading = true;
    EnableSiblingPages();
    LoadEnableRules(flow, type);
    LoadPropertyBoxes(flow);
    m_loading = wasLoading;
    EnableCountEdits(true);
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(modified);
    }
}

void CTraffic::LoadEnableRules(CFlowData& flow, int32_t type) {
    tbxui::ControlSet& c = controls();
    const bool anyBox = BoxesOn() > 0;
    c.setEnabled(IDC_TR_VARIABLE_COUNT, anyBox);
    c.setEnabled(IDC_TR_CYCLIC, anyBox && m_cyclicUnavailable == 0);
    EnablePortBoxes(type);
    EnableMacBoxes(nullptr);
    if (TxPort() != nullptr) {
        RefreshCyclicUnavailable(flow);
        // m_cyclicUnavailable follows the card and the flow's IP version, so it is refreshed
        // before this test. Clearing both the member and the box keeps the next exchange from
        // bringing the setting back.
        if (m_cyclicUnavailable != 0) {
            m_cyclic = 0;
            c.setCheck(IDC_TR_CYCLIC, 0);
            c.setEnabled(IDC_TR_CYCLIC, false);
        }
        const bool mplsCard = cards::IsMplsFlowCardModel(TxModel());
        c.setEnabled(IDC_TR_MPLS, mplsCard && flow.txVlanId > kHighestVlanId);
        ShowMplsList(m_mpls != 0 && c.isEnabled(IDC_TR_MPLS));
        SelectNextProtocol(flow, MplsListShown());
        EnableFlowSwitches(flow);
    }
    // Comes last, since it reads the state and check of the Cyclic box, which the lines above may
    // have changed.
    EnableSkipSubnet(&flow);
}

void CTraffic::LoadPropertyBoxes(CFlowData& flow) {
    tbxui::ControlSet& c = controls();
    // A flow that is already IMIX keeps an enabled box whatever the card and tables say, so it can
    // still be switched off. Another flow needs a card with the feature and at least one IMIX
    // entry.
    if (flow.imixFlag != 0) {
        c.setCheck(IDC_TR_IMIX_FLOW, 1);
        c.setEnabled(IDC_TR_IMIX_FLOW, true);
    } else {
        c.setCheck(IDC_TR_IMIX_FLOW, 0);
        c.setEnabled(IDC_TR_IMIX_FLOW,
                     Setup::IsExtFeatureCardKind(TxModel()) && !setup_.Tables().imix.empty());
    }
    ArrangeFrameSizeArea(flow);
    if (context_.changes.multicastGroupsChanged != 0 || c.itemCount(IDC_TR_MC_GROUP) == 0) {
        FillMulticastGroups();
    }
    EnableFlowSwitches(flow);
    m_delivery = flow.IsMulticast() ? 1 : 0;
    m_loading = false;
    UpdateData(false);
    m_loading = true;
    ShowMulticastControls(m_delivery != 0);
    if (flow.IsMulticast()) {
        // A group name that is not in the list falls back to the first row.
        const int32_t found = c.findExact(IDC_TR_MC_GROUP, flow.GetMulticastGroupName());
        c.setSelection(IDC_TR_MC_GROUP, found >= 0 ? found : 0);
    } else {
        ShowProtocol(flow);
        if (m_cyclic != 0 && m_cyclicUnavailable != 0) {
            m_cyclic = 0;
            // Loading writes to the record here: a flow with Cyclic set on a card that cannot do
            // it loses highDensity along with the box, so page and record agree.
            flow.GetFlowRecord()->highDensity = 0;
            c.setCheck(IDC_TR_CYCLIC, 0);
            OnCyclic();
        }
    }
    if (m_cyclicUnavailable != 0) {
        c.setEnabled(IDC_TR_CYCLIC, false);
    }
    c.setEnabled(IDC_TR_CELL_LOSS, flow.IsAtmFlow());
    c.setCheck(IDC_TR_CELL_LOSS, flow.IsAtmFlow() && flow.cellLossPriority != 0 ? 1 : 0);
}

// "&Multicast", "Enable MPLS" and "IPv6 flow" by their rules.
void CTraffic::EnableFlowSwitches(CFlowData& flow) {
    tbxui::ControlSet& c = controls();
    const bool ipv6 = flow.IsIPv6();
    c.setEnabled(IDC_TR_MULTICAST, !setup_.MulticastGroups().empty() && !ipv6);
    c.setEnabled(IDC_TR_MPLS, !ipv6 && cards::IsMplsFlowCardModel(TxModel()));
    // IPv6 excludes MPLS and multicast, and it needs both ports: IPv6 switched on at the transmit
    // port and a receive card that can take it.
    const bool ipv6Allowed = TxIPv6On() && RxSupportsIPv6() && m_mpls == 0 && !flow.IsMulticast();
    c.setEnabled(IDC_TR_IPV6, ipv6Allowed);
    if (!ipv6Allowed) {
        c.setCheck(IDC_TR_IPV6, 0);
        m_ipv6 = 0;
        // A flow that was IPv6 is converted at once, even during loading, since the cleared box
        // would otherwise disagree with its type. ReloadIpPage then brings the result to the IP
        // page.
        if (ipv6) {
            TakeOutOfIPv6(flow);
        }
    }
}

int32_t CTraffic::SaveToFlow(CFlowData& flow, int32_t type) {
    // Returns 1 when there is nothing to store and 0 when a check refuses; callers must treat 0 as
    // a store that did not finish.
    if (flow.GetFlowRecord() == nullptr || flow.IsCustomFrame() || !realised()) {
        return 1;
    }
    if (CheckIcmpSupport() == 0) {
        return 0;
    }
    if (!UpdateData(true)) {
        return 0;
    }
    SyncNextProtocol(false);
    // A type of -1 asks for the one the controls imply; a caller may pass a type of its own
    // instead.
    if (type == -1) {
        type =
            KeepUntaggedType(flow.GetFlowType(), FlowTypeFromControls(), uint16_t(flow.txVlanId));
    }
    flow.txIPv6 = m_ipv6;
    flow.rxIPv6 = m_ipv6;
    // The type changes before the values are stored, so that StoreRecordValues writes into a
    // record already laid out for the new type.
    if (type != flow.GetFlowType() && !ChangeFlowType(&flow, type)) {
        return 0;
    }
    const int32_t crc = GetLineCrcSize();
    if (StoreRecordValues(PageValues(), CyclicStutter(), crc, flow)) {
        context_.changes.flowRatesStale = 1;
    }
    // A WAN flow takes its circuit data from the channels selected on each side. Any other flow
    // keeps the name of the receiving port as listed, which snprintf cuts to the buffer's size,
    // terminator included.
    if (FlowWanCircuit* wan = flow.GetWanHeader()) {
        if (m_txChannel != nullptr) {
            m_txChannel->FillFlowWanHeader(wan, 1, m_txPvc);
        }
        if (m_rxChannel != nullptr) {
            m_rxChannel->FillFlowWanHeader(wan, 0, m_rxPvc);
        }
    } else if (const int32_t rx = controls().selection(IDC_TR_DST_PORT); rx >= 0) {
        std::snprintf(flow.receiverNameBuffer, sizeof flow.receiverNameBuffer, "%s",
                      controls().itemText(IDC_TR_DST_PORT, rx).c_str());
    }
    // A voice flow with extraValue2 at 0 is given an id here, by the same test as in
    // CRtp::EnableControls, so it does not depend on the RTP page being opened.
    if (flow.IsRtpFlow() && flow.extraValue2 == 0) {
        *flow.GetRtpHeader() = int32_t(flow.AllocateStreamId());
    }
    if (setup_.Parameters().test.frameLenTabeling == 1) {
        const int32_t selection = controls().selection(IDC_TR_SEQUENCE);
        flow.GetFlowRecord()->automationGroupIndex = SequenceIndexOf(
            selection >= 0
                ? std::optional<std::string_view>(controls().itemText(IDC_TR_SEQUENCE, selection))
                : std::nullopt);
    }
    StoreVoiceAndGroup(flow);
    StoreVlanTagFields(flow);
    EnableSiblingPages();
    return 1;
}

void CTraffic::StoreVoiceAndGroup(CFlowData& flow) {
    tbxui::ControlSet& c = controls();
    if (context_.host.VoiceEdition()) {
        flow.extraValue1 = c.check(IDC_TR_RTP_VOICE) != 0 ? 1 : 0;
    }
    // A group counts only while the list is enabled, visible and has a selection. A hidden list
    // can keep its old row, so testing the selection alone could give a unicast flow a group.
    const int32_t group = c.selection(IDC_TR_MC_GROUP);
    flow.SetMulticastGroup(c.isEnabled(IDC_TR_MC_GROUP) && c.isVisible(IDC_TR_MC_GROUP) &&
                                   group >= 0
                               ? c.itemText(IDC_TR_MC_GROUP, group)
                               : std::string());
    if (flow.IsAtmFlow()) {
        flow.cellLossPriority = m_cellLoss != 0 ? 1 : 0;
    }
}

bool CTraffic::ChangeFlowType(CFlowData* flow, int32_t newType) {
    if (flow == nullptr) {
        return false;
    }
    const TypeChangeContext context = ContextFor(*flow);
    // The qualifier is needed: the member of the same name hides the free function, which does the
    // conversion.
    if (!flow_editor::ChangeFlowType(flow, newType, context)) {
        return false;
    }
    if (context.voiceEdition) {
        flow->extraValue1 = context.rtpVoice ? 1 : 0;
    }
    ReloadIpPage(*flow);
    return true;
}

void CTraffic::SetFlowMpls(CFlowData& flow, bool on) {
    flow_editor::SetFlowMpls(flow, on, TxModel(), ContextFor(flow));
}

void CTraffic::TakeOutOfIPv6(CFlowData& flow) {
    if (flow.IsIPv6()) {
        SetFlowIPv6(flow, false, ContextFor(flow));
        ReloadIpPage(flow);
    }
}

void CTraffic::ReloadIpPage(CFlowData& flow) {
    CFlowSheet* sheet = GetSheet();
    if (sheet == nullptr) {
        return;
    }
    const int32_t index = sheet->PageIndex(PageKind::Ip);
    if (index >= 0 && sheet->pageRealised(index)) {
        sheet->GetPage(PageKind::Ip)->LoadFromFlow(flow);
    }
}

// Enable rules.

void CTraffic::UpdateControls() {
    if (!realised()) {
        return;
    }
    tbxui::ControlSet& c = controls();
    CFlowData* flow = GetEditedFlow();
    const int32_t type = FlowTypeFromControls();
    EnablePortBoxes(type);
    const int32_t protocol = std::atoi(c.text(IDC_TR_PROTOCOL).c_str());
    // The table above lists no IPv6 type, so IPv6 flows are judged by the protocol number as well.
    // With UDP in the edit, an IPv6 flow gets no warning, and a protocol of 0 brings none for any
    // type.
    const bool ipv6Encoded = (type == kFlowIPv6 || type == kFlowPosIPv6) &&
                             (protocol == kProtocolTcp || protocol == kProtocolUdp);
    c.setVisible(IDC_TR_WARNING,
                 !(InTypes(kEncodedProtocolTypes, type) || ipv6Encoded || protocol == 0));
    if (context_.host.VoiceEdition()) {
        c.setEnabled(IDC_TR_RTP_VOICE, TxVoiceCapable());
        if (!InTypes(kRtpCapableTypes, type)) {
            c.setCheck(IDC_TR_RTP_VOICE, 0);
        }
    }
    EnableMacBoxes(flow);
    if (BoxesOn() == 0 || m_cyclicUnavailable != 0) {
        c.setCheck(IDC_TR_CYCLIC, 0);
        m_cyclic = 0;
    }
    c.setEnabled(IDC_TR_CYCLIC, m_cyclicUnavailable == 0);
    EnableSkipSubnet(flow);
    EnableCountEdits(true);
    EnableSiblingPages();
    const bool wasLoading = m_loading;
    // ApplyLengthTypingRule ends in MarkModified; m_loading keeps a mere refresh of the rules from
    // marking the document.
    m_loading = true;
    ApplyLengthTypingRule();
    m_loading = wasLoading;
}

void CTraffic::EnablePortBoxes(int32_t type) {
    tbxui::ControlSet& c = controls();
    const int32_t protocol = std::atoi(c.text(IDC_TR_PROTOCOL).c_str());
    const bool cyclicOn = c.isEnabled(IDC_TR_CYCLIC) && c.check(IDC_TR_CYCLIC) != 0;
    // The port boxes need a TCP or UDP flow. Cyclic rules them out as well unless the transmit
    // card is in model list 0.
    const bool off =
        !IsTcpUdpType(type, protocol) || (cyclicOn && !cards::IsCardInModelList(TxModel(), 0));
    for (const VariableBox box : {VariableBox::SourcePort, VariableBox::DestinationPort}) {
        if (off) {
            // Member and control are cleared together: a box cleared in one place only would
            // return with the next exchange from the other.
            SetBox(box, false);
            c.setCheck(kBoxIds.at(size_t(box)), 0);
        }
        c.setEnabled(kBoxIds.at(size_t(box)), !off);
    }
}

void CTraffic::EnableMacBoxes(const CFlowData* flow) {
    tbxui::ControlSet& c = controls();
    const CPortData* tx = TxPort();
    bool macOff = false;
    if (tx != nullptr) {
        const int32_t txClass = tx->GetPortClass();
        macOff = txClass == kFlowPortPos || txClass == kFlowPortWan;
        if (txClass == kFlowPortAtm) {
            macOff = !TxCircuitBridged(flow);
        }
    }
    for (const VariableBox box : {VariableBox::SourceMac, VariableBox::DestinationMac}) {
        if (macOff) {
            SetBox(box, false);
            c.setCheck(kBoxIds.at(size_t(box)), 0);
        }
        c.setEnabled(kBoxIds.at(size_t(box)), !macOff);
    }
    if (flow == nullptr) {
        return;
    }
    const bool multicast = flow->IsMulticast();
    for (const VariableBox box : {VariableBox::DestinationMac, VariableBox::DestinationIp}) {
        if (multicast) {
            SetBox(box, false);
            c.setCheck(kBoxIds.at(size_t(box)), 0);
        }
        c.setEnabled(kBoxIds.at(size_t(box)), !multicast);
    }
}

void CTraffic::EnableSkipSubnet(const CFlowData* flow) {
    tbxui::ControlSet& c = controls();
    // Needs Cyclic enabled and checked, a card of model list 0 and an IPv4 flow; without a flow it
    // is refused.
    const bool allowed = c.isEnabled(IDC_TR_CYCLIC) && c.check(IDC_TR_CYCLIC) != 0 &&
                         cards::IsCardInModelList(TxModel(), 0) && flow != nullptr &&
                         !flow->IsIPv6();
    c.setEnabled(IDC_TR_SKIP_SUBNET, allowed);
    if (!allowed) {
        c.setCheck(IDC_TR_SKIP_SUBNET, 0);
        m_skipSubnet = 0;
    }
}

void CTraffic::EnableCountEdits(bool toData) {
    // With toData the typed values are read first, and a failed read leaves the enable states as
    // they were. With false the members are shown instead, and a failure there does not stop the
    // rules below.
    if (!UpdateData(toData) && toData) {
        return;
    }
    tbxui::ControlSet& c = controls();
    // The two ways to count exclude each other. With cyclic stutter in force and only the source
    // MAC box on, the source stutter and variable edits open while the destination edits and the
    // single variable count close. Without it, only the single count opens, and only if a box is
    // on.
    const bool cyclic = c.check(IDC_TR_CYCLIC) != 0 && CyclicStutter();
    const VariableBoxes boxes = GetVariableBoxes();
    const bool source = AnySourceBox(boxes);
    const bool destination = AnyDestinationBox(boxes);
    c.setEnabled(IDC_TR_SRC_STUTTER, cyclic && source);
    c.setEnabled(IDC_TR_SRC_VARIABLE, cyclic && source);
    c.setEnabled(IDC_TR_DST_STUTTER, cyclic && destination);
    c.setEnabled(IDC_TR_DST_VARIABLE, cyclic && destination);
    c.setEnabled(IDC_TR_VARIABLE_COUNT, !cyclic && BoxesOn() > 0);
}

void CTraffic::RefreshCyclicUnavailable(const CFlowData& flow) {
    m_cyclicUnavailable =
        TxPort() != nullptr && cards::CyclicUnavailable(TxModel(), flow.IsIPv6()) ? 1 : 0;
}

void CTraffic::ApplyLengthTypingRule() {
    if (!realised()) {
        return;
    }
    tbxui::ControlSet& c = controls();
    const int32_t typed = std::atoi(c.text(IDC_TR_FRAME_LENGTH).c_str());
    const int32_t largest = GetMaxFrameLength();
    const int32_t length = TypedFrameLength(typed, largest);
    if (length != typed) {
        const bool wasLoading = m_loading;
        m_loading = true;
        c.setText(IDC_TR_FRAME_LENGTH, std::to_string(length));
        c.setTextSelection(IDC_TR_FRAME_LENGTH, int32_t(c.text(IDC_TR_FRAME_LENGTH).size()), 0);
        m_loading = wasLoading;
    }
    const bool marked = FrameLengthMarked(length, GetMinFrameLength(), largest);
    if (marked != lengthMarked_) {
        lengthMarked_ = marked;
        c.setColours(IDC_TR_FRAME_LENGTH, std::nullopt, marked ? kRed : kWhite);
    }
    // m_loading is back to the caller's value here, so a typed length marks the document while a
    // call from UpdateControls stays quiet.
    MarkModified();
}

int32_t CTraffic::SetDelivery(int32_t multicast) {
    // The earlier choice is returned so that a caller can put it back. UpdateData(false) rewrites
    // the exchanged controls from the members, so typed text not yet read is lost.
    const int32_t previous = m_delivery;
    m_delivery = multicast;
    UpdateData(false);
    return previous;
}

bool CTraffic::IsSourceIpVariable() const { return BoxOn(VariableBox::SourceIp); }
bool CTraffic::IsDestinationIpVariable() const { return BoxOn(VariableBox::DestinationIp); }

void CTraffic::ClearSourceIpVariable() {
    SetBox(VariableBox::SourceIp, false);
    controls().setCheck(IDC_TR_SRC_IP, 0);
}

void CTraffic::ClearDestinationIpVariable() {
    SetBox(VariableBox::DestinationIp, false);
    controls().setCheck(IDC_TR_DST_IP, 0);
}

int32_t CTraffic::CanUseSequence(int32_t position, const CFlowData& flow) const {
    return flow_editor::CanUseSequence(setup_.Tables().frameLengths, position, flow.GetTxPortData())
               ? 1
               : 0;
}

// Tab changes.

bool CTraffic::onKillActive() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr || flow->IsCustomFrame()) {
        return true;
    }
    // Leaving the tab stores the page, with -1 letting the controls decide the type. A refused
    // store is reported as false, to refuse the change of tab.
    return SaveToFlow(*flow, -1) != 0;
}

void CTraffic::onSetActive() {
    const CFlowData* flow = GetEditedFlow();
    if (flow != nullptr && !flow->IsCustomFrame()) {
        // Shows the members again, since they can change while another tab is in front, for
        // instance through ClearSourceIpVariable.
        EnableCountEdits(false);
    }
}

} // namespace wickmere::flow_editor
