// A snap-in object bound to a recording host, with a fake calendar clock, the change codes it
// is told of and the platform's message boxes recorded; pages opened in a sheet of their own.
#pragma once

#include "object/wickmere_in.h"
#include "records/recording_host.h"
#include "snapin_fixture.h"
#include "ui/core/prompt.h"
#include "ui/core/sheet.h"

#include <type_traits>

namespace wickmere_test {

class SetupPagesTest : public SnapInTest {
protected:
    void SetUp() override {
        SnapInTest::SetUp();
        object = MakeObject();
        BindHost(*object, *host, ports);
        object->SetClock(clock);
        listening = object->Bus().Listen([this](int32_t code) { codes.push_back(code); });
        tbxui::installPrompts(&prompts);
    }
    void TearDown() override {
        tbxui::installPrompts(nullptr);
        listening.End();
        SnapInTest::TearDown();
    }
    // The texts of the platform's message boxes so far.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const tbxui::PromptRecord& r : prompts.asked) {
            texts.push_back(r.text);
        }
        return texts;
    }

    tbx::com::Ref<RecordingHost> hostRef = tbx::com::Ref<RecordingHost>::adopt(new RecordingHost);
    RecordingHost* host = hostRef.get();
    ibenchkit::VantaPortArray ports;
    wickmere::FakeWallClock clock{1'700'000'000}; // 14 November 2023, 22:13:20 UTC
    tbx::com::Ref<wickmere::CWickmereIn> object;
    std::vector<int32_t> codes;
    wickmere::Subscription listening; // the change codes into `codes`
    tbxui::PolicyPrompt prompts;
};

// A page of the test set-up over the object, handed what the object hands it: the page context,
// and the settings and the runs where the page takes them.
template <class P> P PageOver(wickmere::CWickmereIn& object) {
    using wickmere::PageContext;
    using wickmere::RunHost;
    using wickmere::SnapInSettings;
    if constexpr (std::is_constructible_v<P, PageContext, SnapInSettings&, RunHost&>) {
        return P(object.Context(), object.Settings(), object);
    } else if constexpr (std::is_constructible_v<P, PageContext, SnapInSettings&>) {
        return P(object.Context(), object.Settings());
    } else if constexpr (std::is_constructible_v<P, PageContext, const RunHost&>) {
        return P(object.Context(), object);
    } else {
        return P(object.Context());
    }
}

// A page whose window was made: shown as the first page of a sheet of its own.
template <class P> struct Opened {
    explicit Opened(wickmere::CWickmereIn& snapin) : page(PageOver<P>(snapin)) {
        sheet.addPage(page);
    }
    P page;
    tbxui::Sheet sheet;
    tbxui::ControlSet& c() { return page.controls(); }
};

} // namespace wickmere_test
