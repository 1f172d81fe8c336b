// The full set-up of the script export on the script-export chassis: every table of the index
// and every kind of flow the script carries. Ethernet ports 2 and 3 of slot 0, the POS ports of
// slot 1, the ATM ports of slot 2 and ports 0 and 1 of the gigabit card in slot 3 take part; custom
// loads per port with a random cell, a frame-size table, two rate sequences, the default IMIX used
// by two flows, a multicast group received in VLAN 100, a custom-frame flow, an IPv6 flow with
// routing and fragment headers, a flow on the POS ports and one on the ATM ports; Frame Loss with
// the loss filter, the sample iteration on.
#pragma once

#include "core/atm_port.h"
#include "core/flow_data.h"
#include "core/group_data.h"
#include "core/imix.h"
#include "core/multicast_group.h"
#include "flow_editor/ipv6_ext_records.h"
#include "object/wickmere_in.h"
#include "table_cells.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tbx_examples {

struct KscFullPorts {
    int32_t ethA = -1; // 0:0:2
    int32_t ethB = -1; // 0:0:3
    int32_t posA = -1; // 0:1:0
    int32_t posB = -1; // 0:1:1
    int32_t atmA = -1; // 0:2:0
    int32_t atmB = -1; // 0:2:1
    int32_t v6A = -1;  // 0:3:0, a gigabit port whose streams carry IPv6
    int32_t v6B = -1;  // 0:3:1
};

inline constexpr const char* kKscMulticastGroup = "225.0.0.1";
inline constexpr uint16_t kKscReceiverVlan = 100;
inline constexpr int16_t kKscFrameLength = 124; // without the CRC
inline constexpr int32_t kKscCrcLength = 4;
inline constexpr std::size_t kKscCustomFrameBytes = 64;

namespace ksc_full_detail {

inline wickmere::CFlowData& AddFlow(wickmere::CWickmereIn& o, const char* name, int32_t type,
                                    int32_t tx, int32_t rx) {
    auto flow = std::make_unique<wickmere::CFlowData>(name, type, tx, rx);
    flow->LoadMacsFromPorts();
    flow->LoadIPv4FromPorts();
    flow->GetFlowRecord()->frameLength = kKscFrameLength;
    flow->crcLength = kKscCrcLength;
    wickmere::CFlowData& made = *flow;
    o.GetSetup().Flows().AddFlow(std::move(flow));
    return made;
}

// The flow on the ATM ports: the first VC of each side's port.
inline bool AtmFlow(wickmere::CWickmereIn& o, const KscFullPorts& p) {
    const wickmere::CATMPort* a =
        wickmere::FindAtmPort(*o.GetSetup().Ports().entries[size_t(p.atmA)]);
    const wickmere::CATMPort* b =
        wickmere::FindAtmPort(*o.GetSetup().Ports().entries[size_t(p.atmB)]);
    if (a == nullptr || b == nullptr || a->VcCount() == 0 || b->VcCount() == 0) {
        return false;
    }
    wickmere::CFlowData& flow = AddFlow(o, "ATM1", kFlowAtmUdp, p.atmA, p.atmB);
    a->GetFirstVc(&flow.txVpi, &flow.txVci);
    b->GetFirstVc(&flow.rxVpi, &flow.rxVci);
    return true;
}

} // namespace ksc_full_detail

// Finds the six ports and lets only them take part; false when the chassis lacks one.
inline bool KscFullPortsOf(wickmere::CWickmereIn& o, KscFullPorts& p) {
    o.GetSetup().Ports().state.assign(o.GetSetup().Ports().entries.size(), 0);
    const struct {
        int32_t slot;
        int32_t port;
        int32_t* index;
    } places[] = {{0, 2, &p.ethA}, {0, 3, &p.ethB}, {1, 0, &p.posA}, {1, 1, &p.posB},
                  {2, 0, &p.atmA}, {2, 1, &p.atmB}, {3, 0, &p.v6A},  {3, 1, &p.v6B}};
    for (const auto& place : places) {
        o.GetSetup().FindPort(0, place.slot, place.port, nullptr, place.index);
        if (*place.index < 0) {
            return false;
        }
        o.GetSetup().Ports().state[size_t(*place.index)] = 1;
    }
    for (int32_t atm : {p.atmA, p.atmB}) {
        const wickmere::CPortData& port = *o.GetSetup().Ports().entries[size_t(atm)];
        if (wickmere::FindAtmPort(port) == nullptr) {
            o.GetSetup().Ports().atm.push_back(std::make_unique<wickmere::CATMPort>(
                port.engine.portName, 0, int32_t(port.engine.slot), int32_t(port.engine.port),
                port.CardModel()));
        }
    }
    return true;
}

// The full set-up; `atmFlow` false leaves the ATM ports without a flow (the tracking test
// refuses ATM flows).
inline bool KscFullSetUp(wickmere::CWickmereIn& o, bool atmFlow) {
    using namespace ksc_full_detail;
    KscFullPorts p;
    if (!KscFullPortsOf(o, p)) {
        return false;
    }
    // Loads per port: the first Ethernet port's list holds a random cell.
    o.GetSetup().Parameters().test.steppedLoading = 0;
    auto& loads = o.GetSetup().Tables().customLoads;
    loads.iterations = 2;
    loads.sequences.resize(2);
    AddLoadCell(loads.sequences[0], 50.0);
    AddLoadCell(loads.sequences[0], wickmere::tagCustomLoadData::kRandomLoad, 10, 90);
    AddLoadCell(loads.sequences[1], 30.0);
    AddLoadCell(loads.sequences[1], 60.0);
    for (const auto& port : o.GetSetup().Ports().entries) {
        port->engine.loadMode = -1;
    }
    o.GetSetup().Ports().entries[size_t(p.ethA)]->engine.loadMode = 0;
    o.GetSetup().Ports().entries[size_t(p.ethB)]->engine.loadMode = 1;
    o.GetSetup().Ports().entries[size_t(p.posA)]->engine.loadMode = 1;
    o.GetSetup().Ports().entries[size_t(p.atmA)]->engine.loadMode = 1;
    // Frame sizes per flow: row 1 for most flows, row 2 with a random cell for the IMIX flows.
    o.GetSetup().Parameters().test.frameLenTabeling = 1;
    auto& sizes = o.GetSetup().Tables().frameLengths;
    sizes.iterations = 2;
    sizes.sequences.resize(2);
    AddSizeCell(sizes.sequences[0], 128);
    AddSizeCell(sizes.sequences[0], 512);
    AddSizeCell(sizes.sequences[1], 256);
    AddSizeCell(sizes.sequences[1], wickmere::tagFrameLenData::kRandomSize, 64, 1518);
    // Two rate sequences, in Mbit/s and in percent.
    o.GetSetup().Tables().rateRows.sequences = {{1, 10, 20}, {0, 25, 50}};

    AddFlow(o, "F1", kFlowUdp, p.ethA, p.ethB);
    AddFlow(o, "F2", kFlowUdp, p.ethB, p.ethA);
    // The default IMIX, used by two flows on the first Ethernet port.
    o.GetSetup().Tables().imix.push_back(std::make_unique<wickmere::ImixTable>(true));
    wickmere::ImixTable& imix = *o.GetSetup().Tables().imix.back();
    for (const auto& [name, step] : {std::pair{"I1", 0}, std::pair{"I2", 3}}) {
        wickmere::CFlowData& flow = AddFlow(o, name, kFlowUdp, p.ethA, p.ethB);
        flow.imixFlag = 1;
        flow.imixStep = imix.steps[size_t(step)].get();
        ++flow.imixStep->useCounts[p.ethA];
        flow.frameTableRow = 1;
    }
    // A multicast flow to a group the second Ethernet port receives in VLAN 100.
    wickmere::CFlowData& multicast = AddFlow(o, "M1", kFlowUdp, p.ethA, p.ethB);
    multicast.SetDestinationMode(wickmere::kDestinationMulticast);
    multicast.SetMulticastGroup(kKscMulticastGroup);
    auto group = std::make_unique<wickmere::CMulticastIPGroup>();
    group->SetAddress(kKscMulticastGroup);
    group->SetPorts({p.ethB});
    group->SetVlanLists({{p.ethB, kKscReceiverVlan}});
    o.GetSetup().MulticastGroups().push_back(std::move(group));
    // A custom-frame flow on its own frame.
    auto frame = std::make_unique<wickmere::tagCustomFrameHdr>();
    frame->name = "frame0";
    frame->length = uint32_t(kKscCustomFrameBytes);
    frame->bytes.assign(kKscCustomFrameBytes, 0);
    for (std::size_t k = 0; k < kKscCustomFrameBytes; ++k) {
        frame->bytes[k] = uint8_t(k);
    }
    o.GetSetup().Tables().customFrames.push_back(std::move(frame));
    wickmere::CFlowData& custom = AddFlow(o, "C1", kFlowCustomFrame, p.ethB, p.ethA);
    custom.GetFlowRecord()->load = -1.0f;
    custom.GetCustomFrameRecord()->headerIndex = 0;
    // An IPv6 flow with a routing and a fragment header on the gigabit ports.
    for (int32_t port : {p.v6A, p.v6B}) {
        o.GetSetup().Ports().entries[size_t(port)]->engine.ipv6Enable = 1;
    }
    auto v6 = std::make_unique<wickmere::CFlowData>("V6", kFlowIPv6, p.v6A, p.v6B, 1, 1);
    v6->GetFlowRecord()->tagField = 1;
    v6->GetFlowRecord()->frameLength = kKscFrameLength;
    v6->crcLength = kKscCrcLength;
    // Headers made as the page makes them: the routing header with its default address.
    wickmere::flow_editor::ExtHeaderChain chain(v6.get());
    if (!chain.InsertHeader(0, kIPv6Routing) || !chain.InsertHeader(1, kIPv6Fragment)) {
        return false;
    }
    o.GetSetup().Flows().AddFlow(std::move(v6));
    // One flow each on the POS ports and, when asked, the ATM ports.
    AddFlow(o, "P1", kFlowPosIp, p.posA, p.posB);
    if (atmFlow && !AtmFlow(o, p)) {
        return false;
    }
    auto g1 = std::make_unique<wickmere::CGroupData>("G1");
    for (uint32_t f = 0; f < uint32_t(o.GetSetup().Flows().flows.size()); ++f) {
        g1->AddFlow(f, true);
    }
    o.GetSetup().Groups().push_back(std::move(g1));

    o.GetSetup().Parameters().frameLossFilter = {1, 0, 0, 5};
    o.GetSetup().Parameters().sampleIteration.enabled = 1;
    return true;
}

// The tracking test's custom field and custom traffic filter.
inline void KscTrackingSettings(wickmere::CWickmereIn& o) {
    auto& fields = o.GetSetup().Parameters().trackerFields;
    fields.index = 0;
    fields.filterOn = 1;
    fields.filterIndex = 0;
    o.GetSetup().Parameters().tracker = {" my field ", 14, 0x0E00};
    o.GetSetup().Parameters().trafficFilter = {1, 100, 2, "0800", "11111111 11111111"};
}

} // namespace tbx_examples
