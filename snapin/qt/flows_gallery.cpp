// The "Rillways" tab in the UI gallery over a snap-in object of its own with two gigabit ports
// and three flows (UDP, IPv6, a custom frame): one flow selected with its editor, and two
// selected with the editor hidden.
#include "core/flow_data.h"
#include "flows/flows_page.h"
#include "object/wickmere_in.h"

#include "ui/qt/gallery.h"
#include "ui/qt/sheet_view.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace wickmere::qt {

namespace {

namespace fs = std::filesystem;

std::atomic<int> sampleCount{0};

constexpr int32_t kSampleCard = 42;
constexpr int32_t kSampleSlot = 2;

struct FlowsSample {
    FlowsSample()
        : dir(fs::temp_directory_path() / ("wickmere-flows-gallery-" + std::to_string(getpid()) +
                                           "-" + std::to_string(sampleCount++))) {
        fs::create_directories(dir / "bin");
        object = tbx::com::Ref<CWickmereIn>::adopt(
            new CWickmereIn(hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
        for (int32_t p = 0; p < 2; ++p) {
            auto vanta = std::make_unique<VANTAPORT>();
            vanta->nSlot = kSampleSlot;
            vanta->nPort = p;
            vanta->nCardModel = kSampleCard;
            std::strcpy(vanta->szLinkName, "Lab");
            std::strcpy(vanta->szModelName, "Eta-660"); // the card scan's model text
            auto data = std::make_unique<CPortData>(kSampleCard);
            data->engine.slot = uint32_t(kSampleSlot);
            data->engine.port = uint32_t(p);
            data->engine.ipv6Enable = 1;
            object->GetSetup().Ports().records.push_back(vanta.get());
            object->GetSetup().Ports().entries.push_back(std::move(data));
            object->GetSetup().Ports().state.push_back(1);
            object->GetSetup().Ports().active.push_back(1);
            vantas.push_back(std::move(vanta));
        }
        object->GetSetup().Flows().AddFlow(
            std::make_unique<CFlowData>("Voice to lab", kFlowUdp, 0, 1));
        object->GetSetup().Flows().AddFlow(
            std::make_unique<CFlowData>("IPv6 back", kFlowIPv6, 1, 0, 1, 1));
        object->GetSetup().Flows().AddFlow(
            std::make_unique<CFlowData>("Raw frame", kFlowCustomFrame, 0, 1));
        object->GetSetup().Flows().flows.back()->active = 0;
    }
    ~FlowsSample() {
        holder.reset();
        object->GetSetup().Flows().flows.clear();
        object->GetSetup().Ports().records.clear();
        object = {};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    CFlow& Page() { return dynamic_cast<CFlow&>(*object->Sheet().GetPage(kFlowsPage)); }

    fs::path dir;
    std::vector<std::unique_ptr<VANTAPORT>> vantas;
    tbx::com::Ref<CWickmereIn> object;
    std::unique_ptr<tbxui::Sheet> holder = std::make_unique<tbxui::Sheet>();
};

tbxui::qt::GallerySample flowsSample(const std::vector<int32_t>& selected) {
    auto sample = std::make_shared<FlowsSample>();
    CFlow& page = sample->Page();
    sample->holder->addPage(page);
    auto view = std::make_unique<tbxui::qt::SheetView>(*sample->holder);
    page.controls().userSelectItems(IDC_FLOW_LIST, selected);
    page.OnTimer();
    tbxui::qt::GallerySample s;
    s.controls = &page.controls();
    s.sized = view->pageWidget(0);
    s.window = std::move(view);
    if (selected.size() > 1) { // menu 232 is for several flows
        s.menus = {{QStringLiteral("ctl%1").arg(IDC_FLOW_LIST), selected.front(), 0}};
    }
    s.keep = std::move(sample);
    return s;
}

const tbxui::qt::GalleryRegistration kFlowsOne("Rillways", "one flow selected",
                                               [] { return flowsSample({0}); });
const tbxui::qt::GalleryRegistration kFlowsTwo("Rillways", "two flows selected", [] {
    return flowsSample({0, 1});
});

} // namespace

} // namespace wickmere::qt
