// A group wizard on a port list of the test's own: the wizard's answers set as its pages leave
// them, its traffic pattern's pairs named by end-point position, the groups page that runs it,
// and the flows and message boxes that come out.
#pragma once

#include "core/flow_ids.h"
#include "core/group_data.h"
#include "flows/groups_page.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "wizards/group_wizard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wickmere_test {

class GroupWizardTest : public RecordsTest {
protected:
    static constexpr int32_t kEthernetCard = 49;

    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
        wickmere::ResetFlowIdCounter();
    }
    void TearDown() override {
        wizard_.reset();
        page_.reset();
        Object().GetSetup().Groups().clear();
        RecordsTest::TearDown();
    }
    // A port at slot n of its own with one untagged network 10.0.n.0/24 (address .2).
    wickmere::CPortData& Port(int32_t model = kEthernetCard) {
        const auto n = int32_t(Object().GetSetup().Ports().entries.size());
        wickmere::CPortData& port = AddPort({model, 0, n, 0, {10, 0, uint8_t(n), 2}});
        vantas_.back()->nPortIndex = n; // "Port n + 1"
        Object().GetSetup().Ports().state.push_back(1);
        return port;
    }
    void Ports(int32_t count, int32_t model = kEthernetCard) {
        for (int32_t i = 0; i < count; ++i) {
            Port(model);
        }
    }
    // The wizard with its first page's choices; the end points built for them.
    wickmere::CFlowWizard& Wizard(int32_t pattern = wickmere::kPatternPair,
                                  int32_t ipVersion = wickmere::kWizIPv4,
                                  int32_t cast = wickmere::kWizUnicast) {
        wizard_ = std::make_unique<wickmere::CFlowWizard>(Object().Context(), Object());
        wickmere::CGroupWizOption& option = wizard_->Option();
        option.pattern = pattern;
        option.ipVersion = ipVersion;
        option.cast = cast;
        wizard_->Pattern().OnSetActive(pattern, ipVersion, cast);
        wizard_->Traffic().groupPrefix = "A";
        wizard_->Traffic().flowPrefix = "A";
        return *wizard_;
    }
    const wickmere::CSubnetData* EndPoint(size_t k) const {
        return &wizard_->Pattern().EndPoints().at(k);
    }
    // Pairs by end-point position, in order.
    void Pairs(const std::vector<std::pair<size_t, size_t>>& pairs) {
        wickmere::WizPairList& list = wizard_->Pattern().Pairs();
        list.clear();
        for (const auto& [tx, rx] : pairs) {
            list.push_back({EndPoint(tx), EndPoint(rx), -1});
        }
    }
    wickmere::CGroup& Page() {
        if (!page_) {
            page_ = std::make_unique<wickmere::CGroup>(Object().Context(), Object(), Object(),
                                                       clipboard_);
            page_->SetDialogRunner(&runner_);
        }
        return *page_;
    }
    // One group of the wizard's answers, as the run makes the whole pattern's.
    void Generate(const std::string& group = "A Group", std::string prefix = "A", uint8_t tos = 0,
                  uint8_t vlanPriority = 0, int32_t codecType = 1) {
        Page().GenerateGroup(group, prefix, tos, vlanPriority, codecType, *wizard_);
    }
    wickmere::CFlowData& Flow(size_t k) { return *Object().GetSetup().Flows().flows.at(k); }
    std::vector<std::string> FlowNames() const {
        std::vector<std::string> names;
        for (const auto& flow : object_->GetSetup().Flows().flows) {
            names.push_back(flow->name);
        }
        return names;
    }
    std::vector<std::string> GroupNames() const {
        std::vector<std::string> names;
        for (const auto& group : object_->GetSetup().Groups()) {
            names.push_back(group->name);
        }
        return names;
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : host_.boxes) {
            texts.push_back(box.first);
        }
        return texts;
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbxui::MemoryClipboard clipboard_;
    tbxui::MemoryDialogRunner runner_;
    std::unique_ptr<wickmere::CFlowWizard> wizard_;
    std::unique_ptr<wickmere::CGroup> page_;
};

} // namespace wickmere_test
