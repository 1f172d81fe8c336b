// A flow sheet over a snap-in object with ports of the test's own, for the header pages' tests:
// the page under test is shown once, as the user would open its tab, and driven through its
// controls; the Traffic page's controls choose the flow type.
#pragma once

#include "core/flow_data.h"
#include "core/port_data.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/traffic_page.h"
#include "records/recording_host.h"
#include "records/records_fixture.h"

#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace wickmere_test {

class PageSheetHost : public wickmere::flow_editor::IFlowSheetHost {
public:
    wickmere::CFlowData* GetSelectedFlow() override { return selected; }
    bool IsVoiceEdition() const override { return voice; }
    int32_t SaveSelectedFlow() override {
        return selected != nullptr && sheet != nullptr ? sheet->SaveFlow(*selected) : 1;
    }
    void SetVlanRefreshPending() override {}
    void UpdateFlowIcon(int32_t /*item*/) override {}
    wickmere::CFlowData* selected = nullptr;
    wickmere::flow_editor::CFlowSheet* sheet = nullptr;
    bool voice = false;
};

class ProtocolPageTest : public RecordsTest {
protected:
    static constexpr int32_t kNamedController = 6;

    void SetUp() override {
        RecordsTest::SetUp();
        tbxui::installPrompts(&prompts_);
        Attach();
    }
    void Attach() {
        ibenchkit::SNAPINPROPERTY p;
        p.pLoomhall = &loomhall_;
        p.pPorts = &hostPorts_;
        Object().Initialize(&p);
    }
    // The voice edition's snap-in object, before any port is added.
    void VoiceEdition() {
        object_ = MakeObject("Parlan");
        Attach();
        host_.voice = true;
    }
    void TearDown() override {
        sheet_.reset();
        Object().GetSetup().Flows().flows.clear();
        tbxui::installPrompts(nullptr);
        RecordsTest::TearDown();
    }
    // A port of a card model; its number within the card is the place's port.
    wickmere::CPortData& Port(int32_t model, int32_t portNumber = -1) {
        const auto n = uint8_t(Object().GetSetup().Ports().entries.size());
        const int32_t number = portNumber >= 0 ? portNumber : n + 1;
        wickmere::CPortData& port = AddPort({model, 1, 1, number, {10, 0, n, 2}});
        port.SetCardType(model);
        vantas_.back()->nController = kNamedController;
        std::strcpy(vantas_.back()->szModelName, "Lab"); // the name leads with the card model text
        Object().GetSetup().Ports().state.push_back(1);
        return port;
    }
    wickmere::CFlowData& Flow(int32_t type, int32_t tx = 0, int32_t rx = 1) {
        Object().GetSetup().Flows().flows.push_back(
            std::make_unique<wickmere::CFlowData>("F1", type, tx, rx));
        return *Object().GetSetup().Flows().flows.back();
    }
    // Opens the sheet on the flow and shows one of its pages.
    wickmere::flow_editor::FlowPage& Open(wickmere::CFlowData& flow,
                                          wickmere::flow_editor::PageKind kind) {
        host_.selected = &flow;
        sheet_ = std::make_unique<wickmere::flow_editor::CFlowSheet>(host_, Object().Context(),
                                                                     Object());
        host_.sheet = sheet_.get();
        sheet_->setActivePage(sheet_->PageIndex(kind));
        page_ = sheet_->GetPage(kind);
        return *page_;
    }
    tbxui::ControlSet& C() { return page_->controls(); }
    tbxui::ControlSet& Traffic() { return sheet_->Traffic().controls(); }
    void Type(tbxui::ControlId id, const std::string& text) {
        C().userFocus(id);
        C().userType(id, text);
    }
    std::string Selected(tbxui::ControlId id) {
        const int32_t s = C().selection(id);
        return s >= 0 ? C().itemText(id, s) : std::string();
    }
    int32_t Store() { return sheet_->SaveFlow(*host_.selected); }
    std::vector<std::string> Notices() const {
        std::vector<std::string> texts;
        for (const auto& box : loomhall_.boxes) {
            texts.push_back(box.first);
        }
        return texts;
    }

    PageSheetHost host_;
    RecordingHost loomhall_;
    ibenchkit::VantaPortArray hostPorts_;
    tbxui::ScriptedPrompt prompts_;
    std::unique_ptr<wickmere::flow_editor::CFlowSheet> sheet_;
    wickmere::flow_editor::FlowPage* page_ = nullptr;
};

} // namespace wickmere_test
