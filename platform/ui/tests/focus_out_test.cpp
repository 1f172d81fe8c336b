#include "ui/core/control_set.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tbxui;

namespace {

constexpr ControlId kIpBox = 1;
constexpr ControlId kNetmask = 2;
constexpr ControlId kCommandOk = 3;

struct FocusForm {
    ControlSet c{Regime::Forms};
    std::vector<std::string> log;
    FocusForm() {
        c.add(kIpBox, ControlKind::Edit);
        c.add(kNetmask, ControlKind::Edit);
        c.add(kCommandOk, ControlKind::Button, "OK").name = "CommandOK";
        for (ControlId id : {kIpBox, kNetmask}) {
            c.on(id, Notify::KillFocus, [this](const ControlEvent& e) {
                log.push_back("kill" + std::to_string(e.id) + "->" + std::to_string(e.other) + ":" +
                              e.otherName);
            });
        }
    }
};

} // namespace

TEST(FocusOut, HandlerLearnsTheNameOfWhatTakesTheFocus) {
    struct Case {
        const char* what;
        std::function<void(ControlSet&)> move;
        const char* logged;
    };
    const Case cases[] = {
        {"named control", [](ControlSet& c) { c.userFocus(kCommandOk); }, "kill1->3:CommandOK"},
        {"unnamed control", [](ControlSet& c) { c.userFocus(kNetmask); }, "kill1->2:"},
        {"window's own button", [](ControlSet& c) { c.userFocusAway("IDOK"); }, "kill1->0:IDOK"},
        {"another window", [](ControlSet& c) { c.userFocusAway(); }, "kill1->0:"},
    };
    for (const Case& k : cases) {
        FocusForm f;
        f.c.userFocus(kIpBox);
        k.move(f.c);
        EXPECT_EQ(f.log, std::vector<std::string>{k.logged}) << k.what;
    }
}

TEST(FocusOut, FocusAwayFromNoControlRaisesNothing) {
    FocusForm f;
    f.c.userFocusAway("IDOK");
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.c.focus(), 0);
}

// Two validated boxes: the message box of the first takes the focus and hands it back to the
// second as it closes, then the handler gives the focus back to the first. Without the guard
// the second box would validate in turn and the two would bounce the focus between them.
TEST(FocusOut, MessageBoxMovingTheFocusDoesNotRaiseFocusEventsAgain) {
    FocusForm f;
    int boxes = 0;
    std::vector<std::string> gained;
    f.c.on(kIpBox, Notify::KillFocus, [&](const ControlEvent&) {
        ++boxes;
        f.c.userFocusAway();     // the box is shown
        f.c.userFocus(kNetmask); // and closed: the focus comes back where it went
        f.c.setFocus(kIpBox);    // the invalid box takes it again
    });
    f.c.on(kNetmask, Notify::KillFocus, [&](const ControlEvent&) { ++boxes; });
    for (ControlId id : {kIpBox, kNetmask}) {
        f.c.on(id, Notify::SetFocus,
               [&, id](const ControlEvent&) { gained.push_back(std::to_string(id)); });
    }
    f.c.userFocus(kIpBox);
    f.c.userFocus(kNetmask);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(f.c.focus(), kIpBox);
    EXPECT_EQ(gained, std::vector<std::string>{"1"}); // only the first gain of the box
    f.c.userFocus(kIpBox);     // the view reports the focus it was given: nothing new
    f.c.userFocusAway("IDOK"); // a later move is checked again
    EXPECT_EQ(boxes, 2);
}
