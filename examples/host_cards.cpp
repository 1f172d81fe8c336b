// Runs the host program's application object (with an in-memory user interface) with the
// flow-test snap-in installed, against a multi-user chassis emulator started here; prints the
// rows of the snap-in's Cards page, ticks the free card's Multiuser cell and prints its rows
// again.
//   host-cards WICKMERE-MODULE CHASSIS-FILE RESULT-TEMPLATE
#include "support/snapin_host.h"

#include "cards/card_page.h"
#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "host/hostobject/benchkit.h"
#include "object/wickmere_in.h"

#include "api/qvtbxw32.h"
#include "tbx/com/creation.h"
#include "ui/core/dialog.h"
#include "ui/core/modeless.h"
#include "ui/core/prompt.h"

#include <cstdio>
#include <string>

namespace {

namespace com = tbx::com;
using namespace wickmere::cards;

constexpr const char* kProgram = "host-cards";

void PrintRow(const wickmere::CPortGrid& grid, int32_t r) {
    std::printf("row %d  %-10s %-12s %-6s %-5s %s %s\n", r, grid.value(r, kColPort).c_str(),
                grid.value(r, kColModel).c_str(), grid.value(r, kColSpeed).c_str(),
                grid.value(r, kColDuplex).c_str(),
                grid.style(r, kColMultiuser).label.value_or("").c_str(),
                grid.value(r, kColMultiuser).c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WICKMERE-MODULE CHASSIS-FILE RESULT-TEMPLATE\n", kProgram);
        return 2;
    }
    auto emulator = tbx_examples::StartEmulator(kProgram, argv[2], tbx_examples::FileText(argv[2]));
    if (!emulator) {
        return 1;
    }
    const tbx_examples::DemoInstallation installation(kProgram, tbx_examples::kSnapInModule);
    tbx_examples::InstallSnapIn(installation, argv[1], argv[3]);
    auto factory = com::Ref<tbx_examples::SnapInObjects>::adopt(
        new tbx_examples::SnapInObjects(installation.Lib().string()));
    const uint32_t cookie = com::registerClassObject(wickmere::CLSID_WickmereIn, factory.get());

    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    tbxui::MemoryDialogRunner runner;
    tbxui::MemoryModelessDialogs boxes;
    tbxui::FakeClock clock;
    int status = 1;
    {
        host::CLoomhallApp app(
            {installation.Bin().string(), "rillwy", installation.Lib().string()}, {},
            [] { return true; }, runner);
        tbx_examples::QuietFrame frame;
        host::DocumentServices services;
        services.connect = [] { return true; };
        services.startThread = [](const std::function<void()>&) { return std::thread(); };
        host::CLoomhallDoc doc(app, frame, std::move(services));
        if (app.InitInstance() && doc.OnNewDocument() && !factory->made.empty()) {
            app.SetActiveDocumentKit([&doc] { return doc.HostObject(); });
            host::ConnectServices connect;
            connect.boxes = &boxes;
            connect.timers = &clock;
            app.SetConnectServices(connect);
            app.Connections() = {{"127.0.0.1", std::to_string(emulator->Port()), "Lab", 0, 1, 0}};
            app.ConnectChassis();
            wickmere::CWickmereIn& object = *factory->made.back();
            auto& page =
                dynamic_cast<wickmere::CCard&>(*object.Sheet().GetPage(wickmere::kCardsPage));
            page.onCreate();
            wickmere::CPortGrid& grid = page.Grid();
            int32_t free = 0;
            for (int32_t r = 1; r <= grid.PortCount(); ++r) {
                PrintRow(grid, r);
                if (free == 0 && grid.value(r, kColMultiuser) == "0" &&
                    grid.IsCellEnabled(r, kColMultiuser)) {
                    free = r;
                }
            }
            if (free != 0) {
                grid.clickCell(free, kColMultiuser);
                const ibenchkit::VANTAPORT* card =
                    object.GetSetup().Ports().records[size_t(free - 1)];
                std::printf("ticked the card in hub %d slot %d:\n", card->nHub, card->nSlot);
                for (int32_t r = 1; r <= grid.PortCount(); ++r) {
                    const ibenchkit::VANTAPORT* p =
                        object.GetSetup().Ports().records[size_t(r - 1)];
                    if (p->nHub == card->nHub && p->nSlot == card->nSlot) {
                        PrintRow(grid, r);
                    }
                }
                status = grid.value(free, kColMultiuser) == "1" ? 0 : 1;
            }
            app.SetActiveDocumentKit([] { return nullptr; });
            app.DisconnectChassis();
        }
        app.ExitInstance();
    }
    for (const tbxui::PromptRecord& box : prompts.asked) {
        std::printf("message: %s\n", box.text.c_str());
    }
    tbxui::installPrompts(nullptr);
    QVUnLinkAll();
    com::revokeClassObject(cookie);
    factory = {};
    return status;
}
