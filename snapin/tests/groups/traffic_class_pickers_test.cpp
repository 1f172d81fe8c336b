// The group wizard's class-of-service pickers: the codec choice kept in the settings file, the
// level pickers' refusal of an empty choice and their rate setting, and the waterfall pickers'
// level per transmitter with what OK and Cancel leave behind.
#include "wizard_pattern_fixture.h"
#include "wizards/group_wizard_rate_grids.h"
#include "wizards/traffic_class_pickers.h"
#include "wizards/wiz_pattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace wickmere_test {
namespace {

using namespace wickmere;
namespace profile = tbx::settings::profile;

constexpr int32_t kExtCard = 42;
constexpr int32_t kPlainCard = 41;
constexpr int32_t kExclamationOk = 48;

class Pickers : public WizardPatternTest {
protected:
    int32_t Run(tbxui::Dialog& dialog, tbxui::MemoryDialogRunner::Script script) {
        runner_.then(std::move(script));
        return runner_.runModal(dialog);
    }
    static std::array<int32_t, 4> Boxes(const tbxui::ControlSet& c) {
        std::array<int32_t, 4> checks{};
        for (size_t k = 0; k < checks.size(); ++k) {
            checks[k] = c.check(kCodecBoxes[k]);
        }
        return checks;
    }
    std::string StoredCodecs() const {
        return profile::getString(Object().SettingsFile(), CVarsCodec::kSection, CVarsCodec::kKey,
                                  "<missing>", 64);
    }
    const CWickmereIn& Object() const { return *object_; }
    using RecordsTest::Object;
};

TEST_F(Pickers, CodecBoxesFollowTheStoredSetting) {
    struct Case {
        const char* stored; // nullptr: no setting
        std::array<int32_t, 4> boxes;
        int32_t flag4;
    };
    const Case cases[] = {
        {nullptr, {1, 1, 0, 0}, 0},
        {"0,0,0,1", {0, 0, 0, 1}, 0},
        {"10,01,1", {1, 0, 1, 0}, 0}, // the first character decides; a missing item keeps its flag
        {"0,0,0,0,1,0,0,0,0", {0, 0, 0, 0}, 1},
        {"0", {0, 1, 0, 0}, 0},
    };
    for (const Case& k : cases) {
        profile::deleteKey(Object().SettingsFile(), CVarsCodec::kSection, CVarsCodec::kKey);
        if (k.stored != nullptr) {
            profile::writeString(Object().SettingsFile(), CVarsCodec::kSection, CVarsCodec::kKey,
                                 k.stored);
        }
        CVarsCodec codec(Object().Context(), Object());
        std::array<int32_t, 4> shown{};
        Run(codec, [&](tbxui::Dialog& d) {
            shown = Boxes(d.controls());
            d.pressCancel();
        });
        EXPECT_EQ(shown, k.boxes) << (k.stored != nullptr ? k.stored : "none");
        EXPECT_EQ(codec.codecSelected[4], k.flag4) << (k.stored != nullptr ? k.stored : "none");
    }
}

TEST_F(Pickers, CodecOkStoresAllEightFlagsAndRefusesNoCodec) {
    const auto onlyG729 = [](tbxui::Dialog& d) {
        tbxui::ControlSet& c = d.controls();
        c.userClick(IDC_CODEC_G711A);
        c.userClick(IDC_CODEC_G711U);
        c.userClick(tbxui::IDOK);
        EXPECT_TRUE(d.isOpen()) << "no codec checked";
        c.userClick(IDC_CODEC_G729);
        c.userClick(tbxui::IDOK);
    };
    CVarsCodec codec(Object().Context(), Object());
    EXPECT_EQ(Run(codec, onlyG729), tbxui::IDOK);
    EXPECT_EQ(host_.boxes,
              (std::vector<std::pair<std::string, int32_t>>{{kCheckOneValue, kExclamationOk}}));
    EXPECT_EQ(StoredCodecs(), "0,0,0,1,0,0,0,0");

    profile::writeString(Object().SettingsFile(), CVarsCodec::kSection, CVarsCodec::kKey,
                         "1,1,0,0,0,1");
    CVarsCodec kept(Object().Context(), Object());
    Run(kept, onlyG729);
    EXPECT_EQ(StoredCodecs(), "0,0,0,1,0,1,0,0") << "flag 5 has no box and is kept";

    CVarsCodec again(Object().Context(), Object());
    EXPECT_EQ(again.codecSelected, (std::array<int32_t, 8>{0, 0, 0, 1, 0, 1, 0, 0}));
    Run(again, [](tbxui::Dialog& d) {
        d.controls().userClick(IDC_CODEC_G711A);
        d.pressCancel();
    });
    EXPECT_EQ(StoredCodecs(), "0,0,0,1,0,1,0,0") << "Cancel stores nothing";
}

TEST_F(Pickers, LevelPickersNeedOneLevel) {
    CVarsTos tos(Object().Context(), Object());
    CVarsDiff diff(Object().Context(), Object());
    CVarsVlan vlan(Object().Context(), Object());
    for (CVarsLevels* picker : {static_cast<CVarsLevels*>(&tos), static_cast<CVarsLevels*>(&diff),
                                static_cast<CVarsLevels*>(&vlan)}) {
        host_.boxes.clear();
        EXPECT_TRUE(picker->NoLevelSelected());
        Run(*picker, [](tbxui::Dialog& d) {
            d.controls().userClick(tbxui::IDOK);
            ASSERT_TRUE(d.isOpen());
            d.controls().userClick(kLevelBoxes[1]);
            d.controls().userClick(kLevelBoxes[5]);
            d.controls().userClick(tbxui::IDOK);
        });
        EXPECT_EQ(host_.boxes.size(), 1u) << picker->title();
        EXPECT_EQ(picker->levelSelected, (std::array<int32_t, 8>{0, 1, 0, 0, 0, 1, 0, 0}))
            << picker->title();
        EXPECT_FALSE(picker->NoLevelSelected());
    }
    EXPECT_EQ(tos.title(), "Tos Precedences");
    EXPECT_EQ(tos.controls().text(kLevelBoxes[5]), "5 - CRITIC/ECP");
    EXPECT_EQ(vlan.title(), "VLAN Priorities");
    EXPECT_EQ(vlan.controls().text(kLevelBoxes[6]), "6 - 110");
    EXPECT_FALSE(vlan.controls().has(IDC_RATE_ENABLE));
    EXPECT_FALSE(tos.controls().has(tbxui::IDCANCEL)) << "dialogs 232 to 234 have no Cancel";
}

TEST_F(Pickers, CancelKeepsWhatWasReadBackAndNothingElse) {
    Transmitter(kExtCard);
    CVarsTos tos(Object().Context(), Object());
    tos.levelSelected[0] = 1;
    Run(tos, [](tbxui::Dialog& d) {
        d.controls().userClick(kLevelBoxes[2]);
        d.controls().userClick(IDC_RATE_ENABLE); // reads the boxes back
        d.controls().userClick(kLevelBoxes[7]);
        d.pressCancel();
    });
    EXPECT_EQ(tos.levelSelected, (std::array<int32_t, 8>{1, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tos.rateEnabled, 1);
}

TEST_F(Pickers, RateSettingOnlyWithARateCapableTransmitterAndNeverForTrafficClasses) {
    struct Case {
        int32_t card;
        bool diffserv;
        int32_t trafficClassMode;
        bool enabled;
        const char* caption;
        const char* waterfallCaption;
    };
    const Case cases[] = {
        {kExtCard, false, 0, true, "Tos Precedences", "Priority"},
        {kPlainCard, false, 0, false, "Tos Precedences", "Priority"},
        {kExtCard, true, 0, true, "Diffserv Precedence", "Diffserv Precedence"},
        {kExtCard, true, 1, false, "Traffic Class", "Traffic Class"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.caption + std::string(k.card == kExtCard ? " ext" : " plain"));
        Object().GetSetup().Ports().entries.clear();
        Object().GetSetup().Ports().records.clear();
        Object().GetSetup().Ports().state.clear();
        Transmitter(k.card);
        std::unique_ptr<CVarsLevels> picker;
        std::unique_ptr<CVarsWaterfall> waterfall;
        if (k.diffserv) {
            auto d = std::make_unique<CVarsDiff>(Object().Context(), Object());
            d->trafficClassMode = k.trafficClassMode;
            picker = std::move(d);
            auto w = std::make_unique<CVarsDiffW>(Object().Context(), Object());
            w->trafficClassMode = k.trafficClassMode;
            waterfall = std::move(w);
        } else {
            picker = std::make_unique<CVarsTos>(Object().Context(), Object());
            waterfall = std::make_unique<CVarsTosW>(Object().Context(), Object());
        }
        picker->rateEnabled = 1; // a check made earlier stays, disabled or not
        for (tbxui::Dialog* d : {static_cast<tbxui::Dialog*>(picker.get()),
                                 static_cast<tbxui::Dialog*>(waterfall.get())}) {
            Run(*d, [&](tbxui::Dialog& shown) {
                const tbxui::ControlSet& c = shown.controls();
                EXPECT_EQ(shown.title(), d == waterfall.get() ? k.waterfallCaption : k.caption);
                EXPECT_EQ(c.isEnabled(IDC_RATE_ENABLE), k.enabled);
                EXPECT_EQ(c.isEnabled(IDC_RATE_BUTTON), c.check(IDC_RATE_ENABLE) == 1);
                shown.pressCancel();
            });
        }
        EXPECT_EQ(picker->controls().check(IDC_RATE_ENABLE), 1);
    }
}

TEST_F(Pickers, OnlyTheMultipleChoicePickersSetTheSnapInsRateSetting) {
    Transmitter(kExtCard);
    Object().GetSetup().Parameters().cosWizard.rateSettingEnabled = 0;
    CVarsTosW waterfall(Object().Context(), Object());
    waterfall.SetTransmitterCount(2);
    Run(waterfall, [](tbxui::Dialog& d) {
        d.controls().userClick(IDC_RATE_ENABLE);
        EXPECT_TRUE(d.controls().isEnabled(IDC_RATE_BUTTON));
        d.pressOk();
    });
    EXPECT_EQ(waterfall.rateEnabled, 1);
    EXPECT_EQ(Object().GetSetup().Parameters().cosWizard.rateSettingEnabled, 0);

    CVarsDiff diff(Object().Context(), Object());
    Run(diff, [&](tbxui::Dialog& d) {
        d.controls().userClick(IDC_RATE_ENABLE);
        EXPECT_EQ(Object().GetSetup().Parameters().cosWizard.rateSettingEnabled, 1);
        d.controls().userClick(IDC_RATE_ENABLE);
        EXPECT_FALSE(d.controls().isEnabled(IDC_RATE_BUTTON));
        d.pressCancel();
    });
    EXPECT_EQ(Object().GetSetup().Parameters().cosWizard.rateSettingEnabled, 0);
}

TEST_F(Pickers, RateDialogTakesAndGivesBackTheLevels) {
    Transmitter(kExtCard);
    CVarsTos tos(Object().Context(), Object());
    tos.levelSelected = {0, 1, 0, 0, 0, 0, 0, 0};
    tos.rateEnabled = 1;
    std::array<bool, 8> handedIn{};
    Run(tos, [&](tbxui::Dialog& d) {
        d.controls().userClick(kLevelBoxes[4]);
        runner_.then([&](tbxui::Dialog& rate) {
            auto& grid = static_cast<CGrpWizRateToSDlg&>(rate).Grid();
            handedIn = grid.levels;
            EXPECT_FALSE(grid.SingleSelection());
            grid.clickCell(0, CWizRateGrid::kColFirstLevel + 2 * 6);
            rate.pressOk();
        });
        d.controls().userClick(IDC_RATE_BUTTON);
        EXPECT_EQ(d.controls().check(kLevelBoxes[6]), 1) << "shown at once";
        d.controls().userClick(tbxui::IDOK);
    });
    EXPECT_EQ(handedIn, (std::array<bool, 8>{false, true, false, false, true}));
    EXPECT_EQ(tos.levelSelected, (std::array<int32_t, 8>{0, 1, 0, 0, 1, 0, 1, 0}));
}

TEST_F(Pickers, WaterfallLevelsPerTransmitter) {
    CVarsVlanW vlan(Object().Context(), Object());
    vlan.SetTransmitterCount(10);
    Run(vlan, [](tbxui::Dialog& d) {
        const tbxui::ControlSet& c = d.controls();
        EXPECT_EQ(c.itemCount(IDC_PICKER_TRANSMITTER), 10);
        EXPECT_EQ(c.itemText(IDC_PICKER_TRANSMITTER, 9), "Transmitter10");
        EXPECT_EQ(c.selection(IDC_PICKER_TRANSMITTER), 0);
        d.pressOk();
    });
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(vlan.levelByTransmitter.at(i), i % 8) << i;
    }

    // Level 5 for Transmitter2, away to Transmitter3 and back.
    const auto chooseFiveForTheSecond = [](tbxui::Dialog& d) {
        tbxui::ControlSet& c = d.controls();
        c.userFocus(IDC_PICKER_TRANSMITTER);
        c.userSelect(IDC_PICKER_TRANSMITTER, 1);
        EXPECT_EQ(c.radioIndex(kLevelRadios[0]), 1);
        c.userFocus(kLevelRadios[5]);
        c.userClick(kLevelRadios[5]);
        c.userFocus(IDC_PICKER_TRANSMITTER);
        c.userSelect(IDC_PICKER_TRANSMITTER, 2);
        EXPECT_EQ(c.radioIndex(kLevelRadios[0]), 2);
        c.userFocus(kLevelRadios[2]);
        c.userFocus(IDC_PICKER_TRANSMITTER);
        c.userSelect(IDC_PICKER_TRANSMITTER, 1);
        EXPECT_EQ(c.radioIndex(kLevelRadios[0]), 5);
    };
    Run(vlan, [&](tbxui::Dialog& d) {
        chooseFiveForTheSecond(d);
        d.pressCancel();
    });
    EXPECT_EQ(vlan.levelByTransmitter.at(1), 1) << "Cancel keeps the earlier result";
    Run(vlan, [](tbxui::Dialog& d) {
        d.controls().userFocus(IDC_PICKER_TRANSMITTER);
        d.controls().userSelect(IDC_PICKER_TRANSMITTER, 1);
        EXPECT_EQ(d.controls().radioIndex(kLevelRadios[0]), 1) << "the cancelled choice is gone";
        d.pressOk();
    });
    EXPECT_EQ(vlan.levelByTransmitter.at(1), 1);
    Run(vlan, [&](tbxui::Dialog& d) {
        chooseFiveForTheSecond(d);
        d.pressOk();
    });
    EXPECT_EQ(vlan.levelByTransmitter.at(1), 5);
    EXPECT_EQ(vlan.levelByTransmitter.at(2), 2);

    vlan.SetTransmitterCount(2);
    EXPECT_EQ(vlan.levelByTransmitter.at(1), 1) << "a new count replaces earlier choices";
    EXPECT_EQ(vlan.levelByTransmitter.at(9), 1) << "entries above the count stay";
    vlan.SetTransmitterCount(0);
    EXPECT_EQ(vlan.transmitterCount, 0);
    EXPECT_EQ(vlan.levelByTransmitter.size(), 10u);
}

TEST_F(Pickers, WaterfallOkFillsTransmittersWithoutAChoiceFromTheOneBefore) {
    CVarsTosW tos(Object().Context(), Object());
    tos.transmitterCount = 3; // no SetTransmitterCount: no entries at all
    Run(tos, [](tbxui::Dialog& d) {
        EXPECT_EQ(d.controls().text(kLevelRadios[7]), "7 - Network control");
        d.controls().userClick(kLevelRadios[4]);
        d.pressOk();
    });
    EXPECT_EQ(tos.levelByTransmitter,
              (std::unordered_map<int32_t, int32_t>{{0, 4}, {1, 4}, {2, 4}}));
}

TEST_F(Pickers, WaterfallRateDialogChoosesOneLevel) {
    Transmitter(kExtCard);
    CVarsDiffW diff(Object().Context(), Object());
    diff.SetTransmitterCount(4);
    diff.rateEnabled = 1;
    std::array<int32_t, 8> handedIn{};
    Run(diff, [&](tbxui::Dialog& d) {
        d.controls().userFocus(IDC_PICKER_TRANSMITTER);
        d.controls().userSelect(IDC_PICKER_TRANSMITTER, 3);
        runner_.then([&](tbxui::Dialog& rate) {
            auto& dialog = static_cast<CGrpWizRateDiffservDlg&>(rate);
            dialog.GetSelectedLevels(handedIn);
            EXPECT_TRUE(dialog.Grid().SingleSelection());
            dialog.Grid().clickCell(0, CWizRateGrid::kColFirstLevel + 2 * 6);
            rate.pressOk();
        });
        d.controls().userClick(IDC_RATE_BUTTON);
        EXPECT_EQ(d.controls().radioIndex(kLevelRadios[0]), 6);
        d.pressOk();
    });
    EXPECT_EQ(handedIn, (std::array<int32_t, 8>{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(diff.levelByTransmitter.at(3), 6);
    EXPECT_EQ(diff.levelByTransmitter.at(2), 2);
}

} // namespace
} // namespace wickmere_test
