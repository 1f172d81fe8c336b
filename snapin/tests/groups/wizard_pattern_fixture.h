// A snap-in object whose dialogs run in memory and whose running group wizard has, once a test
// asks, a pair pattern between two ports of slot 1 on the link "Lab".
#pragma once

#include "recording_host.h"
#include "records_fixture.h"
#include "wizards/wiz_pattern.h"

#include "ui/core/dialog.h"

#include <cstring>
#include <memory>

namespace wickmere_test {

class WizardPatternTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
        Object().Sheet().SetDialogRunner(&runner_);
    }
    void TearDown() override {
        Object().Sheet().SetDialogRunner(nullptr);
        Object().activeGroupWizard = nullptr;
        pattern_.reset();
        RecordsTest::TearDown();
    }
    // The running wizard's pattern: one transmitter on a card of that model.
    void Transmitter(int32_t cardModel) {
        for (int32_t n = 0; n < 2; ++n) {
            AddPort({cardModel, 0, 1, n, {10, 0, uint8_t(n), 2}});
            std::strcpy(vantas_.back()->szModelName,
                        "Lab"); // the name leads with the card model text
            vantas_.back()->nController = kController;
            Object().GetSetup().Ports().state.push_back(1);
        }
        pattern_ = std::make_unique<wickmere::CWizPattern>(Object().Context());
        pattern_->OnSetActive(wickmere::kPatternPair, wickmere::kWizIPv4, wickmere::kWizUnicast);
        pattern_->AppendPair(&pattern_->EndPoints()[0], &pattern_->EndPoints()[1]);
        Object().activeGroupWizard = pattern_.get();
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbxui::MemoryDialogRunner runner_;
    std::unique_ptr<wickmere::CWizPattern> pattern_;

private:
    static constexpr int32_t kController = 6;
};

} // namespace wickmere_test
