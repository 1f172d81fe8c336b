#include "host/frame/run_view.h"

#include "ui/core/prompt.h"

#include <cstdint>

namespace host {

CRunView::CRunView() {
    using namespace tbxui;
    // The form is empty: the snap-in's set-up screen fills it.
    controls().setLayout(WindowLayout{column({stretch()}), kRunViewSize});
}

void CRunView::OnInitialUpdate(CLoomhallDoc& document, CShortcutListDockBar& bar,
                               tbxui::SetupHost& screen) {
    document.ResetViews();
    bar.LoadTests(document);
    CBenchkit& kit = *document.HostObject();
    const auto parent = ibenchkit::WindowRef(reinterpret_cast<std::uintptr_t>(&screen));
    tbx::com::check(kit.SnapIn().CreateSetupScreen(parent), ibenchkit::IVantaSnapIn::iid);
    document.ShowFrameTitle();
    tbxui::prompts().setDefaultCaption(kit.Property().editionName);
}

void CRunView::AddCommands(tbxui::CommandTable& commands, const tbxui::SetupHost& screen,
                           const CLoomhallDoc& document) {
    struct SetupCommand {
        tbxui::CommandId id;
        const char* text;
    };
    static constexpr SetupCommand kSetupCommands[] = {
        {ID_RESET_TAB_ORDER, "&Reset Tab Order to Default"},
        {ID_CUSTOMIZE_TABS, "  Customize &Tabs..."},
    };
    for (const SetupCommand& c : kSetupCommands) {
        const tbxui::CommandId id = c.id;
        commands.add({id,
                      c.text,
                      {},
                      [&screen, id] { screen.sendCommand(id); },
                      [&document] { return document.CurrentView() == kSetupViewIndex; },
                      {},
                      {}});
    }
}

tbxui::SetupHost::Size CRunView::LayoutSetupScreen(int32_t w, int32_t h,
                                                   tbxui::SetupHost::Size current) {
    return tbxui::SetupHost::screenSize(w, h, current);
}

} // namespace host
