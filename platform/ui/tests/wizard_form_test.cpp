#include "ui/core/form.h"
#include "ui/core/wizard.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

struct StepPage : Page {
    explicit StepPage(std::string caption) : Page(std::move(caption)) {}
    bool ready = true;
    bool onWizardNext() override { return ready; }
    bool onWizardFinish() override { return ready; }
};

struct RunningForm : Form {
    bool testRunning = false;
    int loads = 0;
    int unloads = 0;
    RunningForm() { controls().add(1, ControlKind::Edit); }
    void onLoad() override { ++loads; }
    void queryUnload(bool& cancel, UnloadMode) override { cancel = testRunning; }
    void onUnload() override { ++unloads; }
};

} // namespace

TEST(Wizard, PagesKeepTheWizardUntilTheyAgree) {
    StepPage a("Address");
    StepPage b("Groups");
    Wizard w;
    w.addPage(a);
    w.addPage(b);
    EXPECT_TRUE(w.onFirstPage());
    EXPECT_FALSE(w.back());
    a.ready = false;
    EXPECT_FALSE(w.next());
    EXPECT_EQ(w.activePage(), 0);
    a.ready = true;
    EXPECT_TRUE(w.next());
    EXPECT_TRUE(w.onLastPage());
    EXPECT_FALSE(w.next());
    b.ready = false;
    EXPECT_EQ(w.finish(), 0);
    b.ready = true;
    EXPECT_EQ(w.finish(), ID_WIZFINISH);
    EXPECT_TRUE(w.back());
    EXPECT_EQ(w.activePage(), 0);
}

TEST(Form, StateOutlivesTheWindowAndUnloadCanBeRefused) {
    RunningForm f;
    f.show();
    EXPECT_TRUE(f.loaded());
    f.controls().setText(1, "kept");
    f.testRunning = true;
    EXPECT_FALSE(f.unload(UnloadMode::CloseBox));
    EXPECT_TRUE(f.visible());
    f.testRunning = false;
    EXPECT_TRUE(f.unload(UnloadMode::CloseBox));
    EXPECT_FALSE(f.visible());
    EXPECT_EQ(f.controls().text(1), "kept");
    EXPECT_EQ(f.unloads, 1);
    EXPECT_TRUE(f.unload(UnloadMode::Code)); // not loaded: nothing to ask
    EXPECT_EQ(f.unloads, 1);
    f.show(); // loading again runs onLoad again; the properties are still there
    EXPECT_EQ(f.loads, 2);
    EXPECT_EQ(f.controls().text(1), "kept");
}

// The forms set the pointer, they do not count it: a command that sets 11 inside another that
// did leaves one 0 enough, and the pointer is a property that survives unloading.
TEST(Form, MousePointerIsSetNotCounted) {
    RunningForm f;
    struct Count : IFormObserver {
        int32_t changes = 0;
        void formChanged() override { ++changes; }
    } seen;
    f.addObserver(&seen);
    f.setMousePointer(Form::kPointerHourglass);
    f.setMousePointer(Form::kPointerHourglass);
    EXPECT_EQ(seen.changes, 1);
    f.setMousePointer(Form::kPointerDefault);
    EXPECT_EQ(f.mousePointer(), Form::kPointerDefault);
    EXPECT_EQ(seen.changes, 2);
    f.setMousePointer(Form::kPointerHourglass);
    f.show();
    EXPECT_TRUE(f.unload(UnloadMode::Code));
    EXPECT_EQ(f.mousePointer(), Form::kPointerHourglass);
    f.removeObserver(&seen);
}

TEST(Form, ModalShowingReturnsOnceTheFormIsHiddenOrUnloaded) {
    RunningForm f;
    f.setCaption("Reservation");
    struct Watch : IFormObserver {
        int changes = 0;
        void formChanged() override { ++changes; }
    } watch;
    f.addObserver(&watch);
    MemoryFormRunner runner;
    runner.then([](Form& form) {
        form.controls().userType(1, "10.0.0.1");
        form.hide();
    });
    runner.then([](Form& form) { EXPECT_TRUE(form.unload(UnloadMode::CloseBox)); });
    runner.showModal(f);
    EXPECT_TRUE(f.loaded());
    EXPECT_FALSE(f.visible());
    runner.showModal(f);
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(f.controls().text(1), "10.0.0.1");
    EXPECT_EQ(runner.captionsShown, (std::vector<std::string>{"Reservation", "Reservation"}));
    EXPECT_EQ(watch.changes, 4); // shown, hidden, shown, unloaded
    f.removeObserver(&watch);
    runner.then([](Form&) {});
    EXPECT_THROW(runner.showModal(f), std::logic_error); // the script left it showing
}
