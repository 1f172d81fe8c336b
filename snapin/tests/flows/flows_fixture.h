// The flows page over a snap-in object of the test's own: ports of chosen card models, flows
// between them, the host that records its boxes, a fake clock for the selection timer and a
// dialog runner for the copy count and the random frame sizes.
#pragma once

#include "core/flow_data.h"
#include "core/flow_ids.h"
#include "core/port_data.h"
#include "flows/flows_page.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wickmere_test {

class FlowsPageTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
        wickmere::ResetFlowIdCounter();
        tbxui::installPrompts(&prompts_);
    }
    void TearDown() override {
        page_.reset();
        tbxui::installPrompts(nullptr);
        RecordsTest::TearDown();
    }
    // A port of the model; a tagging first network takes VLAN id `vlan`.
    wickmere::CPortData& Port(int32_t model, bool active = true, int32_t vlan = 0,
                              bool ipv6 = false) {
        const auto n = uint8_t(Object().GetSetup().Ports().entries.size());
        wickmere::CPortData& port = AddPort({model, 1, 1, n + 1, {10, 0, n, 2}});
        port.SetCardType(model);
        if (vlan != 0) {
            FlowIPv4NetworkEntry entry = port.ipv4Networks[0];
            entry.vlanListPresent = 1;
            port.ipv4Networks.Erase(0);
            port.ipv4Networks.Append(entry, {uint16_t(vlan)});
        }
        port.engine.ipv6Enable = ipv6 ? 1 : 0;
        Object().GetSetup().Ports().state.push_back(active ? 1 : 0);
        return port;
    }
    wickmere::CFlowData& Flow(int32_t type, int32_t tx = 0, int32_t rx = 1, std::string name = {}) {
        if (name.empty()) {
            name = "F" + std::to_string(Object().GetSetup().Flows().size());
        }
        Object().GetSetup().Flows().AddFlow(
            std::make_unique<wickmere::CFlowData>(name, type, tx, rx));
        return *Object().GetSetup().Flows().flows.back();
    }
    wickmere::CFlowData& At(size_t index) { return *Object().GetSetup().Flows().at(index); }
    wickmere::CFlow& Page() {
        page_ = std::make_unique<wickmere::CFlow>(Object().Context(), Object(), clock_);
        page_->SetDialogRunner(&runner_);
        page_->onCreate();
        return *page_;
    }
    tbxui::ControlSet& C() { return page_->controls(); }
    void Select(const std::vector<int32_t>& items) {
        C().userSelectItems(wickmere::IDC_FLOW_LIST, items);
    }
    void SelectAll() {
        std::vector<int32_t> all(Object().GetSetup().Flows().size());
        for (size_t i = 0; i < all.size(); ++i) {
            all[i] = int32_t(i);
        }
        Select(all);
    }
    std::vector<std::string> Items() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < page_->List().GetCount(); ++i) {
            out.push_back(page_->List().GetText(i));
        }
        return out;
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> out;
        for (const auto& box : host_.boxes) {
            out.push_back(box.first);
        }
        return out;
    }
    void Run(tbxui::CommandId id) { ASSERT_TRUE(page_->Commands().dispatch(id)) << id; }

    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbxui::FakeClock clock_;
    tbxui::MemoryDialogRunner runner_;
    tbxui::ScriptedPrompt prompts_;
    std::unique_ptr<wickmere::CFlow> page_;
};

} // namespace wickmere_test
