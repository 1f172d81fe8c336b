// The snap-in's windows on a Qt screen: the splash as the platform's splash view, its display
// time on Qt timers, the set-up screen's dialogs run modally, the pop-up menus and clipboard of
// its pages' grids and lists, the flows list drawn in its own way in the pages the sheet view
// makes, and the custom frames table with its grid and byte editor. Installed while the library is
// loaded; in a program without a Qt application (the examples' in-memory user interface)
// nothing is shown.
#include "core/snapin_views.h"
#include "flow_editor/custom_frame_table.h"
#include "flows/flows_page.h"
#include "qt/check_list_view.h"
#include "qt/custom_frames_window.h"
#include "tbxctrls/qt/control_widgets.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/menus.h"
#include "ui/qt/page_factory.h"
#include "ui/qt/services.h"
#include "ui/qt/slot_views.h"
#include "ui/qt/windows.h"

#include <QApplication>

namespace wickmere::qt {

namespace {

bool HasScreen() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

class QtSnapInViews final : public SnapInViews {
public:
    tbxui::TimerService& Timers() override {
        if (!HasScreen()) {
            return noScreen_;
        }
        if (!timers_) {
            timers_ = std::make_unique<tbxui::qt::QtTimerService>();
        }
        return *timers_;
    }
    std::shared_ptr<void> ShowSplash(tbxui::SplashScreen& splash) override {
        if (!HasScreen()) {
            return nullptr;
        }
        return std::make_shared<tbxui::qt::SplashView>(splash);
    }
    tbxui::IDialogRunner* Dialogs() override { return HasScreen() ? &dialogs_ : nullptr; }
    tbxui::IPopupMenus* PopupMenus() override { return HasScreen() ? &popups_ : nullptr; }
    tbxui::IClipboard* Clipboard() override {
        return HasScreen() ? &tbxui::qt::screenClipboard() : nullptr;
    }
    std::function<void()> CustomFramesTable(PageContext context) override {
        if (!HasScreen()) {
            return {};
        }
        return [this, context] {
            tbxctrls::qt::HexEditorWidget editor; // kept until the table is gone
            flow_editor::CustomFrameTbl table(context, editor.editor(), dialogs_);
            table.begin();
            if (table.isOpen()) {
                CustomFramesWindow window(table, &editor, QApplication::activeWindow());
                window.exec();
            }
        };
    }

private:
    tbxui::qt::QtDialogRunner dialogs_;
    tbxui::qt::QtPopupMenus popups_; // the presenters set their menus' item states
    std::unique_ptr<tbxui::qt::QtTimerService> timers_;
    tbxui::FakeClock noScreen_; // no event loop: the window stays until it is dismissed
};

// The flows page's list drawn as the snap-in draws it, in whichever sheet view shows the page.
void DecorateSetupPage(tbxui::Page& page, tbxui::qt::ControlBinder& binder) {
    if (auto* flows = dynamic_cast<CFlow*>(&page)) {
        ShowCheckList(binder, flows->List(), &flows->List());
    }
}

struct Installed {
    Installed() {
        installSnapInViews(&views);
        tbxui::qt::addPageDecorator(this, DecorateSetupPage);
    }
    ~Installed() {
        tbxui::qt::removePageDecorator(this);
        installSnapInViews(nullptr);
    }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
    QtSnapInViews views;
};
const Installed installed;

} // namespace

} // namespace wickmere::qt
