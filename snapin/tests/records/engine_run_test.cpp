// A set-up of the snap-in's records, archived and loaded again, run through the real flow
// engine against the emulated flow-test chassis in virtual time.
#include "records_fixture.h"
#include "support/virtual_flow_chassis.h"
#include "test_paths.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_test_tails.h"
#include "flowtests/rx_test_rows.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using wickmere::CATMPort;
using wickmere::CFlowData;
using wickmere::CGroupData;
using wickmere_test::ArchiveFile;
using wickmere_test::Bytes;

constexpr int32_t kDelta110 = 40;
constexpr int32_t kIota550A = 60;
constexpr int32_t kSpeed100Mb = 8;
constexpr double kLoadPercent = 10.0;
constexpr int32_t kIterationPosted = 1;
constexpr uint32_t kVcKbps = 20000;

std::map<std::string, RillwayApi::tagFrameLossResult> g_rows;

int32_t KeepRows(FlowStatusRecord* record, void* attachment) {
    if (record->code == kIterationPosted && attachment != nullptr) {
        const auto* rows = static_cast<const RillwayApi::tagFrameLossResult*>(attachment);
        for (int32_t i = 0; i < record->number4; ++i) {
            g_rows[rows[i].head.name] = rows[i];
        }
    }
    return 1;
}

class EngineRun : public wickmere_test::RecordsTest {
protected:
    void Name(wickmere::CPortData& port, const char* name) {
        std::snprintf(port.engine.portName, sizeof port.engine.portName, "%s", name);
        port.engine.startLoad = kLoadPercent;
        port.engine.burstSize = 1;
        port.engine.loadMode = -1;
    }
    // What the snap-in object copies into a flow's record just before the engine gets it.
    void PrepareFlow(CFlowData& flow) {
        FlowFlowRecord& r = *flow.GetFlowRecord();
        const auto& tx = Object().m_portEntries[size_t(flow.txPort)]->engine;
        const auto& rx = Object().m_portEntries[size_t(flow.rxPort)]->engine;
        std::snprintf(r.txPortName, sizeof r.txPortName, "%s", tx.portName);
        std::snprintf(flow.receiverNameBuffer, sizeof flow.receiverNameBuffer, "%s", rx.portName);
        r.vlanId = uint16_t(flow.rxVlanId);
        if (wickmere::VlanView vlan = flow.GetVlanRecord()) {
            *vlan.id = uint16_t(flow.txVlanId);
        }
        flow.StoreAtmVc();
        r.automationMode = 1;
        r.frameLength = 128;
    }
};

TEST_F(EngineRun, ArchivedSetupRunsAFrameLossIterationWithoutLoss) {
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(tbx_examples::FileText(FLOWTEST_CHASSIS), error);
    ASSERT_TRUE(config) << error;
    // The Delta-110's ports 2 and 3 through the device, the Iota-550A's two ports back to back.
    auto& p2 = AddPort({kDelta110, 0, 0, 2, {10, 0, 0, 1}, {255, 0, 0, 0}});
    auto& p3 = AddPort({kDelta110, 0, 0, 3, {10, 0, 0, 2}, {255, 0, 0, 0}});
    auto& a0 = AddPort({kIota550A, 0, 5, 0, {0, 0, 0, 0}});
    auto& a1 = AddPort({kIota550A, 0, 5, 1, {0, 0, 0, 0}});
    Name(p2, "D110-2");
    Name(p3, "D110-3");
    Name(a0, "A0");
    Name(a1, "A1");
    for (auto* p : {&p2, &p3}) {
        p->engine.speed = kSpeed100Mb;
        FlowIPv4NetworkEntry e = p->ipv4Networks[0];
        e.gateway[0] = 10;
        e.gateway[1] = e.gateway[2] = 0;
        e.gateway[3] = 254;
        auto vlans = p->ipv4Networks.VlanIds(0);
        p->ipv4Networks.Clear();
        p->ipv4Networks.Append(e, vlans);
        std::memcpy(p->engine.ipAddress, e.address, 4);
    }
    Object().m_atmPorts.push_back(std::make_unique<CATMPort>("A0", 0, 5, 0, kIota550A));
    Object().m_atmPorts.push_back(std::make_unique<CATMPort>("A1", 0, 5, 1, kIota550A));
    for (auto& atm : Object().m_atmPorts) {
        atm->FindVc(0, 32)->entry.speed = kVcKbps; // room for the port's load
    }

    auto add = [this](const char* name, int32_t type, int32_t tx, int32_t rx) -> CFlowData& {
        Object().m_flows.AddFlow(std::make_unique<CFlowData>(name, type, tx, rx));
        return *Object().m_flows.flows.back();
    };
    add("ip", 1002, 0, 1);
    add("udp", 1003, 1, 0);
    add("vlan", 1005, 0, 1).txVlanId = 10;
    Object().m_flows.flows.back()->rxVlanId = 10;
    add("atm", 4002, 2, 3);
    auto group = std::make_unique<CGroupData>("A Group");
    for (uint32_t i = 0; i < 4; ++i) {
        group->AddFlow(i, true);
    }
    Object().m_groups.push_back(std::move(group));

    // Through the archive and back.
    ArchiveFile file(dir_ / "setup.arc");
    const Bytes stored = file.Store([this](wickmere::ArchiveCodec& c) {
        Object().m_flows.Serialize(c);
        std::vector<CGroupData*> groups;
        for (auto& g : Object().m_groups) {
            groups.push_back(g.get());
        }
        c.WriteObjectList(groups);
        std::vector<CATMPort*> atm;
        for (auto& a : Object().m_atmPorts) {
            atm.push_back(a.get());
        }
        c.WriteObjectList(atm);
    });
    Object().m_flows.RemoveAllFlows();
    Object().m_groups.clear();
    Object().m_atmPorts.clear();
    file.Load(stored, wickmere::ArchiveCodec::kNewestVersion, [this](wickmere::ArchiveCodec& c) {
        Object().m_flows.Serialize(c);
        Object().m_groups = c.ReadObjectList<CGroupData>();
        Object().m_atmPorts = c.ReadObjectList<CATMPort>();
    });
    ASSERT_EQ(Object().m_flows.size(), 4u);
    ASSERT_EQ(Object().m_groups.size(), 1u);
    ASSERT_EQ(Object().m_atmPorts.size(), 2u);
    EXPECT_EQ(Object().m_flows.at(2)->txVlanId, 10);

    const tbx_examples::RunFolder folder("snapin-records");
    tbx_examples::VirtualFlowChassis chassis(*config);
    ASSERT_TRUE(chassis.Start(error)) << error;
    ASSERT_TRUE(chassis.Link());
    FlowClear();
    FlowSetStatusCallBack(KeepRows);
    for (size_t i = 0; i < Object().m_portEntries.size(); ++i) {
        auto& port = *Object().m_portEntries[i];
        if (port.GetPortClass() == kFlowPortAtm) {
            ASSERT_TRUE(wickmere::FindAtmPort(port)->FillEngineAtmPort(&port));
        }
        ASSERT_EQ(FlowAddPort(port.GetEnginePort()), 1) << port.engine.portName;
    }
    for (auto& flow : Object().m_flows.flows) {
        PrepareFlow(*flow);
        ASSERT_EQ(FlowAddFlow(flow->GetApiRecord()), 1) << flow->name;
    }
    FlowGroupRecord record{};
    Object().m_groups[0]->FillEngineGroup(Object().m_flows, record);
    ASSERT_EQ(record.flowNameCount, 4);
    EXPECT_EQ(FlowAddGroup(&record), 1);
    FlowLatencySetupRecord setup{};
    tbx_examples::FillRunSetup(setup.common, kFlowTestFrameLoss, folder.Path());
    setup.common.reportGroupRecords = 1;
    g_rows.clear();
    ASSERT_EQ(FlowAddSetup(&setup.common), 1);
    EXPECT_EQ(FlowRunTest(), 1);
    FlowClear();
    Object().m_groups[0]->FreeFlowIndexArray();
    for (const char* name : {"ip", "udp", "vlan", "atm"}) {
        ASSERT_TRUE(g_rows.contains(name)) << name;
        const auto& row = g_rows[name];
        EXPECT_GT(row.head.txFrames, 0u) << name;
        EXPECT_EQ(row.rxFrames, row.head.txFrames) << name;
        EXPECT_EQ(row.lostFrames, 0u) << name;
    }
    ASSERT_TRUE(g_rows.contains("A Group"));
    EXPECT_EQ(g_rows["A Group"].lostFrames, 0u);
}

} // namespace
