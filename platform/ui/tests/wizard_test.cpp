#include "ui/core/wizard.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

struct CheckedPage : Page {
    CheckedPage(std::string caption, uint32_t buttons) : Page(std::move(caption)) {
        setWizardButtons(buttons);
    }
    bool ready = true;
    bool finishReady = true;
    std::vector<std::string> calls;
    bool onWizardNext() override {
        calls.push_back("next");
        return ready;
    }
    bool onWizardBack() override {
        calls.push_back("back");
        return true;
    }
    bool onWizardFinish() override {
        calls.push_back("finish");
        return finishReady;
    }
};

struct WizardRun : ::testing::Test {
    CheckedPage port{"CoS Wizard - Port", kWizardNext};
    CheckedPage vlan{"CoS Wizard - VLAN", kWizardBack | kWizardNext};
    CheckedPage rate{"CoS Wizard - Rate", kWizardBack | kWizardFinish};
    Wizard wizard;
    MemoryDialogRunner runner;
    void SetUp() override {
        wizard.setTitle("CoS Wizard");
        wizard.setPictures(21, 14);
        wizard.addPage(port);
        wizard.addPage(vlan);
        wizard.addPage(rate);
    }
    static Wizard& as(Dialog& d) { return dynamic_cast<Wizard&>(d); }
};

} // namespace

TEST_F(WizardRun, FinishAnswers12325AfterThePageChecksLetThrough) {
    port.ready = false;
    runner.then([&](Dialog& d) {
        Wizard& w = as(d);
        EXPECT_FALSE(w.next()); // "Please select ports..." and the page stays
        EXPECT_EQ(w.activePage(), 0);
        port.ready = true;
        EXPECT_TRUE(w.next());
        EXPECT_TRUE(w.next());
        rate.finishReady = false;
        EXPECT_EQ(w.finish(), 0);
        EXPECT_TRUE(w.isOpen());
        rate.finishReady = true;
        EXPECT_EQ(w.finish(), ID_WIZFINISH);
    });
    EXPECT_EQ(runner.runModal(wizard), ID_WIZFINISH);
    EXPECT_EQ(runner.titlesShown, std::vector<std::string>{"CoS Wizard"});
    EXPECT_EQ(port.calls, (std::vector<std::string>{"next", "next"}));
    EXPECT_EQ(rate.calls, (std::vector<std::string>{"finish", "finish"}));
    EXPECT_EQ(wizard.watermark(), 21);
    EXPECT_EQ(wizard.headerPicture(), 14);
}

TEST_F(WizardRun, OnlyCancelOrFinishEndsTheRun) {
    runner.then([&](Dialog& d) {
        d.pressOk(); // Enter is no answer of its own
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(as(d).next());
        d.pressCancel();
    });
    EXPECT_EQ(runner.runModal(wizard), IDCANCEL);
    EXPECT_EQ(wizard.activePage(), 1);
    EXPECT_TRUE(rate.calls.empty());
}

TEST_F(WizardRun, ButtonsThePageOffersAreTheOnlyOnesThatWork) {
    EXPECT_EQ(wizard.buttons(), kWizardNext);
    EXPECT_FALSE(wizard.finalPage());
    EXPECT_EQ(wizard.finish(), 0); // no Finish offered: the page is not asked
    EXPECT_TRUE(port.calls.empty());
    EXPECT_TRUE(wizard.next());
    // A page may offer Finish before the last page (the waterfall characteristics page).
    vlan.setWizardButtons(kWizardBack | kWizardNext | kWizardFinish);
    EXPECT_TRUE(wizard.finalPage());
    EXPECT_EQ(wizard.finish(), ID_WIZFINISH);
    EXPECT_TRUE(wizard.next());
    EXPECT_FALSE(wizard.next()); // the rate page offers Back and Finish
    EXPECT_TRUE(wizard.back());
    EXPECT_EQ(vlan.calls, (std::vector<std::string>{"finish", "next"}));
    EXPECT_EQ(rate.calls, std::vector<std::string>{"back"});
}

TEST(Wizard, PagesWithoutTheirOwnButtonsGetThoseOfTheirPlace) {
    Page a("a"), b("b"), c("c");
    Wizard w;
    EXPECT_EQ(w.buttons(), 0u);
    w.addPage(a);
    EXPECT_EQ(w.buttons(), kWizardFinish); // a single page is first and last
    w.addPage(b);
    w.addPage(c);
    struct Row {
        int32_t page;
        uint32_t buttons;
    };
    for (const Row& r : {Row{0, kWizardNext}, Row{1, kWizardBack | kWizardNext},
                         Row{2, kWizardBack | kWizardFinish}}) {
        w.setActivePage(r.page);
        EXPECT_EQ(w.buttons(), r.buttons) << r.page;
    }
}

TEST(Wizard, SiblingsHearThePagesMessageOnceTheyExist) {
    struct Sibling : Page {
        explicit Sibling(int32_t reply) : Page("p"), answer(reply) {}
        int32_t answer;
        std::vector<int64_t> heard;
        int32_t onQuerySiblings(int64_t wParam, int64_t) override {
            heard.push_back(wParam);
            return answer;
        }
    };
    Sibling port(0), vlan(0), rate(7), last(0);
    Wizard w;
    for (Page* p : {static_cast<Page*>(&port), static_cast<Page*>(&vlan), static_cast<Page*>(&rate),
                    static_cast<Page*>(&last)}) {
        w.addPage(*p);
    }
    EXPECT_EQ(w.querySiblings(1, 0), 0); // only the first page exists yet
    EXPECT_EQ(port.heard, std::vector<int64_t>{1});
    EXPECT_TRUE(vlan.heard.empty());
    w.realiseAll();
    EXPECT_EQ(w.querySiblings(1, 0), 7); // the rate page's answer ends the round
    EXPECT_EQ(vlan.heard, (std::vector<int64_t>{1}));
    EXPECT_TRUE(last.heard.empty());
}
