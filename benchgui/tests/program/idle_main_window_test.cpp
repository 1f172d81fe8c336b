// The idle main window: connected, a port on its tabs, left alone for a second of the program's
// event loop, it paints no more than once or twice. Its paint handling leaves the port tabs be
// when they show the port already; rewriting them asked for the next paint, without end.
#include "program_fixture.h"

#include "benchgui/mainwin/frm_main.h"

#include <QEvent>
#include <QWidget>

#include <atomic>
#include <thread>

namespace benchgui::testing {
namespace {

using namespace std::chrono_literals;

// Counts the paints of a window.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget& window, std::atomic<int>& count) : QObject(&window), count_(count) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count_;
        }
        return false;
    }

private:
    std::atomic<int>& count_;
};

// The connected main window left alone repaints only when something changes: its paint
// handling does not rewrite the port tabs it already shows, which would ask for the next paint.
TEST_F(BenchkitProgramTest, TheIdleMainWindowDoesNotRepaintItself) {
    constexpr auto kIdle = 1s; // of the program's event loop
    constexpr int kMostPaints = 2;
    std::atomic<int> paints = 0;
    int idlePaints = -1;
    const int status = runProgram([&](GuiDriver& d) {
        d.waitForWindow(kMainWindow);
        AddAndConnect(d, emulatorPort());
        d.clickListRow(kMainWindow, IDC_MAIN_LISTFROM, 0); // a port on the tabs
        d.ask([&paints] {
            new PaintCounter(*GuiDriver::window(kMainWindow), paints);
            return true;
        });
        std::this_thread::sleep_for(kIdle);
        idlePaints = d.ask([&paints] { return paints.load(); });
        d.chooseMenu(kMainWindow, "mnuFileExit");
        // Whatever the port's display left changed is not saved.
        d.waitUntil("the end or the save question",
                    [this] { return ended_ || GuiDriver::messageOnShow(); });
        if (!ended_) {
            d.answerMessage("No");
        }
        waitForEnd(d);
    });
    EXPECT_EQ(status, 0);
    EXPECT_GE(idlePaints, 0);
    EXPECT_LE(idlePaints, kMostPaints);
}

} // namespace
} // namespace benchgui::testing
