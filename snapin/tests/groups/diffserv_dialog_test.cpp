// The Diffserv class dialog: the value typed in hexadecimal or binary and the per-hop behaviour
// lists following each other, the code point list with its duplicate and illegal-value
// messages, Shift-adding, and one code point per transmitter in waterfall mode.
#include "wizard_pattern_fixture.h"
#include "wizards/diffserv_dialog.h"
#include "wizards/group_wizard_rate_grids.h"
#include "wizards/traffic_class_pickers.h"
#include "wizards/wiz_pattern.h"

#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace wickmere_test {
namespace {

using namespace wickmere;

// Opens the Diffserv class dialog in memory and works its controls as a user would, comparing the
// dialog's fields with what the controls show. Queued scripts act while the dialog is open, and
// one dialog object serves all openings within a test, so its fields carry over from one to the
// next. Questions and warnings are recorded in prompts_, while message boxes go to the host's
// list. A test has to queue an answer for each prompt it expects before the prompt appears.
constexpr int32_t kExtCard = 42;

// The dialog object lives from SetUp to TearDown; a test may set its public fields before opening
// it.
class DiffServ : public WizardPatternTest {
protected:
    void SetUp() override {
        WizardPatternTest::SetUp();
        // The prompts are installed globally, so TearDown has to remove them before the fixture
        // and its prompts_ are gone.
        tbxui::installPrompts(&prompts_);
        // Built here and not with the fixture, because Object() is used only after the base SetUp
        // has run.
        dialog_.emplace(Object().Context(), Object());
    }
    void TearDown() override {
        // The dialog goes while prompts and object are still in place.
        dialog_.reset();
        tbxui::installPrompts(nullptr);
        WizardPatternTest::TearDown();
    }
    // Opens the dialog; the script acts while it is open and leaves it open.
    void Open(tbxui::MemoryDialogRunner::Script script) {
        runner_.then([script = std::move(script)](tbxui::Dialog& d) {
            script(d);
            // A script that ended with a successful OK has closed the dialog already; any other
            // opening ends as a cancel.
            if (d.isOpen()) {
                d.pressCancel();
            }
        });
        runner_.runModal(*dialog_);
    }
    tbxui::ControlSet& C() { return dialog_->controls(); }
    std::vector<std::string> Entries() {
        std::vector<std::string> out;
        out.reserve(static_cast<size_t>(C().itemCount(IDC_DS_LIST)));
        for (int32_t k = 0; k < C().itemCount(IDC_DS_LIST); ++k) {
            out.push_back(C().itemText(IDC_DS_LIST, k));
        }
        return out;
    }
    // The text of the behaviour selected now, not its index.
    std::string Behaviour() {
        return C().itemText(IDC_DS_BEHAVIOUR, C().selection(IDC_DS_BEHAVIOUR));
    }
    // Texts of the prompts so far, over all openings of the test; message boxes are not among
    // them.
    std::vector<std::string> Asked() const {
        std::vector<std::string> out;
        for (const tbxui::PromptRecord& r : prompts_.asked) {
            out.push_back(r.text);
        }
        return out;
    }

    tbxui::ScriptedPrompt prompts_;
    std::optional<CDiffServDlg> dialog_;
};

TEST_F(DiffServ, TypedValuesSelectTheirBehaviourAndClass) {
    struct Case {
        tbxui::ControlId edit;
        const char* typed;
        uint32_t value;
        const char* hex;
        const char* binary;
        const char* behaviour;
        const char* klass; // nullptr: the class list is empty and disabled
    };
    // The class is the upper six bits: 0x28 is 00101000, which gives 001010 or AF11. In 0x2e the
    // two lowest bits are 10, so no behaviour fits. The field typed into keeps its text, while the
    // other is rewritten at full width: "101" gives "05", and "9" gives "00001001".
    const Case cases[] = {
        {IDC_DS_HEX, "b8", 184, "b8", "10111000", "Expedited Forwarding", nullptr},
        {IDC_DS_HEX, "2e", 0x2e, "2e", "00101110", "Unknown", nullptr},
        {IDC_DS_HEX, "28", 40, "28", "00101000", "Assured Forwarding - Low", "AF11 - 001010"},
        {IDC_DS_HEX, "A0", 160, "A0", "10100000", "Class Selector", "CS5 - 101000"},
        {IDC_DS_HEX, "9", 9, "9", "00001001", "Unknown", nullptr},
        {IDC_DS_BINARY, "101", 5, "05", "101", "Unknown", nullptr},
        {IDC_DS_BINARY, "1x1", 5, "05", "1x1", "Unknown", nullptr}, // other characters count as 0
        {IDC_DS_BINARY, "0", 0, "00", "0", "Default (Best Effort)", nullptr},
        {IDC_DS_BINARY, "10011000", 152, "98", "10011000", "Assured Forwarding - High",
         "AF43 - 100110"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        Open([&](tbxui::Dialog&) {
            C().userType(k.edit, k.typed);
            EXPECT_EQ(dialog_->currentValue, k.value);
            EXPECT_EQ(C().text(IDC_DS_HEX), k.hex);
            EXPECT_EQ(C().text(IDC_DS_BINARY), k.binary);
            EXPECT_EQ(Behaviour(), k.behaviour);
            // The class list is enabled exactly when the behaviour has classes to choose from.
            EXPECT_EQ(C().isEnabled(IDC_DS_CLASS), k.klass != nullptr);
            if (k.klass != nullptr) {
                EXPECT_EQ(C().itemText(IDC_DS_CLASS, C().selection(IDC_DS_CLASS)), k.klass);
            } else {
                EXPECT_EQ(C().itemCount(IDC_DS_CLASS), 0);
            }
        });
    }
}

TEST_F(DiffServ, UnparsableHexKeepsTheValue) {
    Open([&](tbxui::Dialog&) {
        C().userType(IDC_DS_HEX, "48");
        // An empty text is no number, so 0x48 and everything derived from it stay.
        C().userType(IDC_DS_HEX, "");
        EXPECT_EQ(dialog_->currentValue, 0x48u);
        EXPECT_EQ(C().text(IDC_DS_BINARY), "01001000");
        EXPECT_EQ(Behaviour(), "Assured Forwarding - Low");
    });
}

TEST_F(DiffServ, ChoosingFromTheListsSetsTheValue) {
    Open([&](tbxui::Dialog&) {
        EXPECT_EQ(Behaviour(), "Default (Best Effort)") << "the first opening shows 0";
        EXPECT_EQ(C().text(IDC_DS_BINARY), "00000000");
        C().userSelect(IDC_DS_BEHAVIOUR, 4);
        // 0x30 is 00110000, and its upper six bits 001100 are AF12.
        EXPECT_EQ(C().text(IDC_DS_HEX), "30") << "AF12, the first class";
        C().userSelect(IDC_DS_CLASS, 3);
        // 144 is 10010000, which gives 100100 or AF42, the fourth class of this behaviour.
        EXPECT_EQ(dialog_->currentValue, 144u);
        EXPECT_EQ(C().text(IDC_DS_BINARY), "10010000");
        C().userSelect(IDC_DS_BEHAVIOUR, CDiffServDlg::kUnknownBehaviour);
        EXPECT_EQ(dialog_->currentValue, CDiffServDlg::kUnknownValue);
        EXPECT_EQ(C().text(IDC_DS_HEX), "ff");
        EXPECT_FALSE(C().isEnabled(IDC_DS_CLASS));
    });
}

TEST_F(DiffServ, AddingWarnsOfIllegalValuesAndRefusesDuplicates) {
    // One answer for the illegal value and one for the duplicate.
    prompts_.answer(tbxui::IDOK).answer(tbxui::IDOK);
    Open([&](tbxui::Dialog&) {
        C().userType(IDC_DS_HEX, "2e");
        C().userClick(IDC_DS_ADD);
        EXPECT_EQ(Asked(), std::vector<std::string>{CDiffServDlg::kIllegal});
        C().userType(IDC_DS_HEX, "28");
        C().userClick(IDC_DS_ADD);
        C().userClick(IDC_DS_ADD);
        // The illegal 2e is added after its warning, while the second 28 is refused.
        EXPECT_EQ(Entries(), (std::vector<std::string>{"2e", "28"}));
        EXPECT_EQ(dialog_->entryCount, 2);
        C().userClick(tbxui::IDOK);
    });
    EXPECT_EQ(Asked(),
              (std::vector<std::string>{CDiffServDlg::kIllegal, CDiffServDlg::kDuplicate}));
    // OK copies the list into codePoints in the order of adding.
    EXPECT_EQ(dialog_->codePoints, (std::vector<uint32_t>{0x2e, 0x28}));
    EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(DiffServ, ShiftAddSteps) {
    struct Case {
        uint32_t from;
        std::vector<std::string> entries;
        uint32_t next;
        size_t warnings;
    };
    // Shift-adding steps the value by 4 within one byte: 252 is added, 256 wraps to 0, and 4 comes
    // next. From 1 the values 1 and 5 are both illegal, so each one warns.
    const Case cases[] = {
        {252, {"fc", "00"}, 4, 0},
        {1, {"01", "05"}, 9, 2},
        {184, {"b8", "bc"}, 192, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.from);
        prompts_.asked.clear();
        for (size_t n = 0; n < k.warnings; ++n) {
            prompts_.answer(tbxui::IDOK);
        }
        Open([&](tbxui::Dialog&) {
            // Set after opening, because opening the dialog chooses the current value itself.
            dialog_->currentValue = k.from;
            C().userClick(IDC_DS_ADD, true);
            C().userClick(IDC_DS_ADD, true);
            EXPECT_EQ(Entries(), k.entries);
            EXPECT_EQ(dialog_->currentValue, k.next);
            char hex[8];
            std::snprintf(hex, sizeof hex, "%2.2x", k.next);
            EXPECT_EQ(C().text(IDC_DS_HEX), hex);
        });
        EXPECT_EQ(prompts_.asked.size(), k.warnings);
    }
}

TEST_F(DiffServ, ShiftAddOfADuplicateDoesNotStep) {
    prompts_.answer(tbxui::IDOK);
    dialog_->codePoints = {0x40};
    Open([&](tbxui::Dialog&) {
        EXPECT_EQ(Entries(), std::vector<std::string>{"40"});
        EXPECT_EQ(C().text(IDC_DS_HEX), "40") << "the last code point is shown";
        C().userClick(IDC_DS_ADD, true);
        // A successful add would have moved on to 0x44.
        EXPECT_EQ(dialog_->currentValue, 0x40u);
    });
    EXPECT_EQ(Asked(), std::vector<std::string>{CDiffServDlg::kDuplicate});
}

TEST_F(DiffServ, OpeningShowsTheListAndAnUnknownValueAsUnknown) {
    // Adding 2e by the button would warn; filling the list on opening must not.
    dialog_->codePoints = {0xb8, 0x2e};
    Open([&](tbxui::Dialog&) {
        EXPECT_EQ(Entries(), (std::vector<std::string>{"b8", "2e"})) << "added without warnings";
        EXPECT_EQ(dialog_->entryCount, 2);
        EXPECT_FALSE(C().isVisible(IDC_DS_TRANSMITTER));
        C().userSelect(IDC_DS_LIST, 0);
        EXPECT_EQ(Behaviour(), "Expedited Forwarding");
        EXPECT_EQ(C().text(IDC_DS_BINARY), "10111000");
    });
    dialog_->currentValue = 0x2e; // the value being edited when the dialog closed
    Open([&](tbxui::Dialog&) {
        EXPECT_EQ(dialog_->currentValue, 0x2eu) << "the last code point";
        // Selecting the other entry first makes the selection of the last one a real change.
        C().userSelect(IDC_DS_LIST, 0);
        C().userSelect(IDC_DS_LIST, 1);
        EXPECT_EQ(Behaviour(), "Unknown");
    });
    // A new dialog has no code points to show, so its own value decides, and 0x2e matches no
    // behaviour.
    CDiffServDlg fresh(Object().Context(), Object());
    fresh.currentValue = 0x2e;
    runner_.then([](tbxui::Dialog& d) {
        EXPECT_EQ(static_cast<CDiffServDlg&>(d).currentValue, CDiffServDlg::kUnknownValue);
        EXPECT_EQ(d.controls().text(IDC_DS_HEX), "ff");
        d.pressCancel();
    });
    runner_.runModal(fresh);
    EXPECT_TRUE(prompts_.asked.empty());
}

TEST_F(DiffServ, DeletingAndTheEmptyListOnOk) {
    dialog_->codePoints = {0x20, 0x40, 0x60};
    Open([&](tbxui::Dialog& d) {
        // With several entries the button needs a selection to know which one to remove.
        C().userClick(IDC_DS_DELETE);
        EXPECT_EQ(Entries().size(), 3u) << "several entries and none selected";
        C().userSelect(IDC_DS_LIST, 1);
        C().userClick(IDC_DS_DELETE);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"20", "60"}));
        C().userClick(IDC_DS_DELETE_ALL);
        EXPECT_EQ(dialog_->entryCount, 0);
        // An empty list is refused with a message box, and the dialog stays open.
        C().userClick(tbxui::IDOK);
        EXPECT_TRUE(d.isOpen());
        C().userType(IDC_DS_HEX, "60");
        C().userClick(IDC_DS_ADD);
        C().userClick(IDC_DS_DELETE);
        EXPECT_TRUE(Entries().empty()) << "the only entry goes unselected";
        // The deleted value is still in the edit field, so it can be added again without typing.
        C().userClick(IDC_DS_ADD);
        C().userClick(tbxui::IDOK);
        EXPECT_FALSE(d.isOpen());
    });
    EXPECT_EQ(host_.boxes, (std::vector<std::pair<std::string, int32_t>>{{kCheckOneValue, 48}}));
    EXPECT_EQ(dialog_->codePoints, std::vector<uint32_t>{0x60});
}

TEST_F(DiffServ, WaterfallKeepsOneCodePointPerTransmitter) {
    // From here the list shows the single code point of the edited transmitter.
    dialog_->waterfallMode = 1;
    dialog_->SetTransmitterCount(3);
    // Transmitter i starts with i x 4.
    EXPECT_EQ(dialog_->transmitterCodePoints, (std::vector<uint32_t>{0, 4, 8}));
    // For the warning about the emptied transmitter further down.
    prompts_.answer(tbxui::IDOK);
    Open([&](tbxui::Dialog& d) {
        EXPECT_TRUE(C().isVisible(IDC_DS_TRANSMITTER));
        EXPECT_EQ(C().itemText(IDC_DS_TRANSMITTER, 2), "Transmitter3");
        EXPECT_EQ(Entries(), std::vector<std::string>{"00"});
        C().userSelect(IDC_DS_TRANSMITTER, 1);
        EXPECT_EQ(Entries(), std::vector<std::string>{"04"});
        C().userType(IDC_DS_HEX, "b8");
        C().userClick(IDC_DS_ADD);
        EXPECT_EQ(Entries(), std::vector<std::string>{"b8"}) << "the one entry replaced";
        C().userSelect(IDC_DS_TRANSMITTER, 2);
        C().userClick(IDC_DS_DELETE_ALL);
        // Leaving a transmitter without a code point is not allowed: the prompt appears and the
        // selection returns.
        C().userSelect(IDC_DS_TRANSMITTER, 0);
        EXPECT_EQ(C().selection(IDC_DS_TRANSMITTER), 2) << "back to the emptied transmitter";
        EXPECT_EQ(dialog_->editedTransmitter, 2);
        C().userType(IDC_DS_HEX, "28");
        C().userClick(IDC_DS_ADD);
        C().userClick(tbxui::IDOK);
        EXPECT_FALSE(d.isOpen());
    });
    EXPECT_EQ(Asked(), std::vector<std::string>{CDiffServDlg::kTransmitterEmpty});
    // Transmitter 1 kept the value entered before the switch, and transmitter 2 has the one
    // entered just before OK.
    EXPECT_EQ(dialog_->transmitterCodePoints, (std::vector<uint32_t>{0, 0xb8, 0x28}));
    // codePoints holds only the list shown at OK, that of the edited transmitter.
    EXPECT_EQ(dialog_->codePoints, std::vector<uint32_t>{0x28});
}

TEST_F(DiffServ, TransmitterCountCutsOrExtendsTheValues) {
    dialog_->SetTransmitterCount(5);
    dialog_->transmitterCodePoints[1] = 0xb8;
    dialog_->editedTransmitter = 3;
    // Transmitter 3 no longer exists after the cut, so editing goes back to 0.
    dialog_->SetTransmitterCount(2);
    EXPECT_EQ(dialog_->transmitterCodePoints, (std::vector<uint32_t>{0, 0xb8}));
    EXPECT_EQ(dialog_->editedTransmitter, 0);
    dialog_->SetTransmitterCount(4);
    // The surviving 0xb8 is kept; the new places 2 and 3 get 2 x 4 and 3 x 4.
    EXPECT_EQ(dialog_->transmitterCodePoints, (std::vector<uint32_t>{0, 0xb8, 8, 12}));
    dialog_->editedTransmitter = 2;
    dialog_->SetTransmitterCount(4);
    EXPECT_EQ(dialog_->editedTransmitter, 2) << "the same length keeps the transmitter";
    // 64 steps of 4 use up the byte's range, so transmitter 64 starts again at 0.
    dialog_->SetTransmitterCount(66);
    EXPECT_EQ(dialog_->transmitterCodePoints[64], 0u) << "(i mod 64) x 4";
    EXPECT_EQ(dialog_->transmitterCodePoints[65], 4u);
}

TEST_F(DiffServ, RateSettingAndTheCodePointRateDialog) {
    dialog_->codePoints = {0x28, 0xb8};
    Object().GetSetup().Parameters().cosWizard.rateSettingEnabled = 0;
    std::vector<uint32_t> handedIn;
    Open([&](tbxui::Dialog&) {
        EXPECT_FALSE(C().isEnabled(IDC_DS_RATE_ENABLE)) << "no group wizard";
        EXPECT_FALSE(C().isEnabled(IDC_DS_RATE));
    });
    // With this transmitter in place the rate controls become available at the next opening.
    Transmitter(kExtCard);
    Open([&](tbxui::Dialog&) {
        EXPECT_TRUE(C().isEnabled(IDC_DS_RATE_ENABLE));
        C().userClick(IDC_DS_RATE_ENABLE);
        EXPECT_TRUE(C().isEnabled(IDC_DS_RATE));
        EXPECT_EQ(Object().GetSetup().Parameters().cosWizard.rateSettingEnabled, 1);
        C().userType(IDC_DS_HEX, "48");
        C().userClick(IDC_DS_ADD);
        // Queued before the click, because the click opens the rate dialog and returns only once
        // that has closed.
        runner_.then([&](tbxui::Dialog& rate) {
            handedIn = static_cast<CGrpWizRateDiffservDlg64&>(rate).Grid().CodePoints();
            rate.pressCancel();
        });
        C().userClick(IDC_DS_RATE);
    });
    // The 48 is in the list but not yet confirmed by OK, and the rate dialog receives it all the
    // same.
    EXPECT_EQ(handedIn, (std::vector<uint32_t>{0x28, 0xb8, 0x48}));
    EXPECT_EQ(dialog_->codePoints, handedIn) << "kept though the dialog was cancelled";
}

} // namespace
} // namespace wickmere_test
