// A snap-in object with ports of the test's own, a host that records the boxes, and a flow
// sheet of the header pages under test beside a Traffic page whose choices the test sets.
#pragma once

#include "core/flow_data.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/traffic_view.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace wickmere_test {

using namespace wickmere::flow_editor;

// The Traffic page's controls as the header pages read them.
class ScriptedTraffic final : public TrafficFace, public ITrafficView {
public:
    ScriptedTraffic() : TrafficFace("Traffic") {}
    void LoadFromFlow(wickmere::CFlowData&) override {}
    int32_t SaveToFlow(wickmere::CFlowData&) override { return 1; }
    void EnableControls() override {}
    VariableBoxes GetVariableBoxes() const override { return boxes; }

    int32_t FlowTypeFromControls() override { return type; }
    bool IsCyclicChecked() const override { return cyclic; }
    bool IsSkipSubnetEnabled() const override { return skipSubnet; }
    bool IsMplsChecked() const override { return mpls; }
    bool IsMulticastChosen() const override { return multicast; }
    std::string ChosenMulticastGroup() const override { return group; }
    bool HasSourcePort() const override { return sourcePort; }
    bool HasDestinationPort() const override { return destinationPort; }
    bool TxCircuitBridged(const wickmere::CFlowData*) const override { return bridged; }
    bool IsVariableChecked(VariableBox box) const override { return boxes.at(size_t(box)); }
    void ClearVariable(VariableBox box) override { boxes.at(size_t(box)) = false; }
    int32_t SetDelivery(int32_t m) override {
        const int32_t previous = multicast ? 1 : 0;
        multicast = m != 0;
        return previous;
    }
    bool ChangeFlowType(wickmere::CFlowData* flow, int32_t newType) override {
        if (flow == nullptr) {
            return false;
        }
        flow->SetFlowType(newType);
        typeChanges.push_back(newType);
        return true;
    }
    void RefreshVlanTagLists() override { ++tagListRefreshes; }
    void UpdateControls() override { ++controlRefreshes; }

    int32_t type = 1003;
    bool cyclic = false;
    bool skipSubnet = false;
    bool mpls = false;
    bool multicast = false;
    std::string group;
    bool sourcePort = true;
    bool destinationPort = true;
    bool bridged = false;
    VariableBoxes boxes{};
    std::vector<int32_t> typeChanges;
    int32_t tagListRefreshes = 0;
    int32_t controlRefreshes = 0;
};

class SelectedFlow final : public IFlowSheetHost {
public:
    wickmere::CFlowData* GetSelectedFlow() override { return flow; }
    bool IsVoiceEdition() const override { return false; }
    int32_t SaveSelectedFlow() override { return 1; }
    void SetVlanRefreshPending() override { ++vlanRefreshes; }
    bool IsVlanRefreshPending() const override { return vlanPending; }
    void UpdateFlowIcon(int32_t /*item*/) override {}
    wickmere::CFlowData* flow = nullptr;
    int32_t vlanRefreshes = 0;
    bool vlanPending = false;
};

class HeaderPagesTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host, vantaArray);
    }
    void TearDown() override {
        sheet.reset();
        RecordsTest::TearDown();
    }
    // The sheet of the Traffic page and the given page, both made.
    void Show(PageKind kind, FlowPage& page) {
        FlowPages pages;
        pages.traffic = &traffic;
        pages.others.at(size_t(kind)) = &page;
        sheet = std::make_unique<CFlowSheet>(selection, pages);
        sheet->realiseAll();
    }
    wickmere::CFlowData& NewFlow(int32_t type, int32_t tx = 0, int32_t rx = 1, int32_t ipv6 = 0) {
        flows.push_back(std::make_unique<wickmere::CFlowData>("F", type, tx, rx, ipv6, ipv6));
        selection.flow = flows.back().get();
        traffic.type = type;
        return *flows.back();
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& [text, type] : host.boxes) {
            texts.push_back(text);
        }
        return texts;
    }

    std::string LastBox() const { return host.boxes.empty() ? "" : host.boxes.back().first; }

    RecordingHost host;
    ibenchkit::VantaPortArray vantaArray;
    ScriptedTraffic traffic;
    SelectedFlow selection;
    std::vector<std::unique_ptr<wickmere::CFlowData>> flows;
    std::unique_ptr<CFlowSheet> sheet;
};

} // namespace wickmere_test
