// A set-up of the snap-in's own records (ports, ATM ports, flows and a group) on the flow-test
// chassis's Delta-110 ports 2 and 3 and Iota-550A ports 0 and 1, archived and loaded again, and
// run as one frame-loss iteration at 10 % through the real flow engine in virtual time.
#pragma once

#include "support/device_network.h"
#include "support/run_folder.h"
#include "support/virtual_flow_chassis.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_test_tails.h"
#include "flowengine/rx_test_rows.h"
#include "object/wickmere_in.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tbx_examples {

inline constexpr int32_t kDelta110Model = 40;
inline constexpr int32_t kIota550AModel = 60;
inline constexpr int32_t kRecordsSpeed100Mb = 8;
inline constexpr double kRecordsLoadPercent = 10.0;
inline constexpr uint32_t kRecordsVcKbps = 20000; // room on the VC for the port's load
inline constexpr int32_t kRecordsIterationPosted = 1;
inline constexpr const char* kRecordsGroup = "A Group";

using FrameLossRows = std::map<std::string, RillwayApi::tagFrameLossResult>;

// The port list of the set-up: host records and the snap-in's port records, in step.
class RecordsSetup {
public:
    explicit RecordsSetup(wickmere::CWickmereIn& object) : object_(object) {}

    // Ports, ATM records, the four flows and their group.
    void Build() {
        AddPort("D110-2", kDelta110Model, 0, 2, 1);
        AddPort("D110-3", kDelta110Model, 0, 3, 2);
        AddPort("A0", kIota550AModel, 5, 0, 0);
        AddPort("A1", kIota550AModel, 5, 1, 0);
        for (const int32_t p : {0, 1}) {
            object_.GetSetup().Ports().atm.push_back(std::make_unique<wickmere::CATMPort>(
                p == 0 ? "A0" : "A1", 0, 5, p, kIota550AModel));
            object_.GetSetup().Ports().atm.back()->FindVc(0, 32)->entry.speed = kRecordsVcKbps;
        }
        AddFlow("ip", kFlowIp, 0, 1);
        AddFlow("udp", kFlowUdp, 1, 0);
        AddFlow("vlan", kFlowVlanIp, 0, 1);
        object_.GetSetup().Flows().flows.back()->txVlanId = 10;
        object_.GetSetup().Flows().flows.back()->rxVlanId = 10;
        AddFlow("atm", kFlowAtmUdp, 2, 3);
        auto group = std::make_unique<wickmere::CGroupData>(kRecordsGroup);
        for (uint32_t i = 0; i < object_.GetSetup().Flows().size(); ++i) {
            group->AddFlow(i, true);
        }
        object_.GetSetup().Groups().push_back(std::move(group));
    }

    // Stores flows, groups and ATM records in `path` and loads them back in their place.
    void RoundTrip(const std::filesystem::path& path) {
        {
            ibenchkit::CArchive archive(path.string(), ibenchkit::CArchive::store);
            wickmere::ArchiveCodec codec(archive);
            object_.GetSetup().Flows().Serialize(codec);
            codec.WriteObjectList(Pointers(object_.GetSetup().Groups()));
            codec.WriteObjectList(Pointers(object_.GetSetup().Ports().atm));
            archive.Close();
        }
        ibenchkit::CArchive archive(path.string(), ibenchkit::CArchive::load);
        wickmere::ArchiveCodec codec(archive);
        object_.GetSetup().Flows().Serialize(codec);
        object_.GetSetup().Groups() = codec.ReadObjectList<wickmere::CGroupData>();
        object_.GetSetup().Ports().atm = codec.ReadObjectList<wickmere::CATMPort>();
    }

    // One frame-loss iteration on the emulated chassis; false with `error` said when the
    // engine refused a record or the run failed.
    bool Run(const chassis_sim::ChassisConfig& config, FrameLossRows& rows, std::string& error) {
        const RunFolder folder("snapin-records");
        VirtualFlowChassis chassis(config);
        if (!chassis.Start(error)) {
            return false;
        }
        if (!chassis.Link()) {
            error = "the chassis does not answer";
            return false;
        }
        Rows() = &rows;
        FlowClear();
        FlowSetStatusCallBack(KeepRows);
        const bool ok = AddAll(error) && RunIteration(folder.Path(), error);
        FlowClear();
        for (auto& group : object_.GetSetup().Groups()) {
            group->FreeFlowIndexArray();
        }
        Rows() = nullptr;
        return ok;
    }

private:
    template <class T> static std::vector<T*> Pointers(const std::vector<std::unique_ptr<T>>& v) {
        std::vector<T*> list;
        for (const auto& p : v) {
            list.push_back(p.get());
        }
        return list;
    }
    static FrameLossRows*& Rows() {
        static FrameLossRows* rows = nullptr;
        return rows;
    }
    static int32_t KeepRows(FlowStatusRecord* record, void* attachment) {
        if (record->code == kRecordsIterationPosted && attachment != nullptr && Rows()) {
            const auto* posted = static_cast<const RillwayApi::tagFrameLossResult*>(attachment);
            for (int32_t i = 0; i < record->number4; ++i) {
                (*Rows())[posted[i].head.name] = posted[i];
            }
        }
        return 1;
    }

    void AddPort(const char* name, int32_t model, int32_t slot, int32_t number, uint8_t lastOctet) {
        auto vanta = std::make_unique<wickmere::VANTAPORT>();
        vanta->nSlot = slot;
        vanta->nPort = number;
        vanta->nCardModel = model;
        auto port = std::make_unique<wickmere::CPortData>(model);
        FlowPortRecord& r = port->engine;
        std::snprintf(r.portName, sizeof r.portName, "%s", name);
        r.slot = uint32_t(slot);
        r.port = uint32_t(number);
        r.startLoad = kRecordsLoadPercent;
        r.burstSize = 1;
        r.loadMode = -1;
        if (port->GetPortClass() == kFlowPortEthernet) {
            // 10.0.0.n on 10/8 through the device's gateway 10.0.0.254.
            r.speed = kRecordsSpeed100Mb;
            tbx_examples::PutDeviceNetwork(*port, lastOctet);
        }
        object_.GetSetup().Ports().records.push_back(vanta.get());
        object_.GetSetup().Ports().entries.push_back(std::move(port));
        vantas_.push_back(std::move(vanta));
    }

    void AddFlow(const char* name, int32_t type, int32_t tx, int32_t rx) {
        object_.GetSetup().Flows().AddFlow(
            std::make_unique<wickmere::CFlowData>(name, type, tx, rx));
    }

    // What the snap-in object copies into a flow's record just before the engine takes it.
    void PrepareFlow(wickmere::CFlowData& flow) {
        FlowFlowRecord& r = *flow.GetFlowRecord();
        std::snprintf(r.txPortName, sizeof r.txPortName, "%s",
                      object_.GetSetup().Ports().entries[size_t(flow.txPort)]->engine.portName);
        std::snprintf(flow.receiverNameBuffer, sizeof flow.receiverNameBuffer, "%s",
                      object_.GetSetup().Ports().entries[size_t(flow.rxPort)]->engine.portName);
        r.vlanId = uint16_t(flow.rxVlanId);
        if (wickmere::VlanView vlan = flow.GetVlanRecord()) {
            *vlan.id = uint16_t(flow.txVlanId);
        }
        flow.StoreAtmVc();
        r.automationMode = 1;
        r.frameLength = 128;
    }

    bool AddAll(std::string& error) {
        for (auto& port : object_.GetSetup().Ports().entries) {
            if (port->GetPortClass() == kFlowPortAtm) {
                wickmere::FindAtmPort(*port)->FillEngineAtmPort(port.get());
            }
            if (FlowAddPort(port->GetEnginePort()) != 1) {
                error = std::string("the engine refused port ") + port->engine.portName;
                return false;
            }
        }
        for (auto& flow : object_.GetSetup().Flows().flows) {
            PrepareFlow(*flow);
            if (FlowAddFlow(flow->GetApiRecord()) != 1) {
                error = "the engine refused flow " + flow->name;
                return false;
            }
        }
        groupRecords_.assign(object_.GetSetup().Groups().size(), FlowGroupRecord{});
        for (size_t i = 0; i < object_.GetSetup().Groups().size(); ++i) {
            if (object_.GetSetup().Groups()[i]->active != 0) {
                object_.GetSetup().Groups()[i]->FillEngineGroup(object_.GetSetup().Flows(),
                                                                groupRecords_[i]);
                FlowAddGroup(&groupRecords_[i]);
            }
        }
        return true;
    }

    bool RunIteration(const std::filesystem::path& folder, std::string& error) {
        FlowLatencySetupRecord setup{};
        FillRunSetup(setup.common, kFlowTestFrameLoss, folder);
        setup.common.reportGroupRecords = 1;
        if (FlowAddSetup(&setup.common) != 1 || FlowRunTest() != 1) {
            error = "the frame-loss run failed";
            return false;
        }
        return true;
    }

    wickmere::CWickmereIn& object_;
    std::vector<std::unique_ptr<wickmere::VANTAPORT>> vantas_;
    std::vector<FlowGroupRecord> groupRecords_;
};

} // namespace tbx_examples
