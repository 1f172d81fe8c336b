// The groups page's windows in the UI gallery: the "Groups" tab over a snap-in object of its
// own with flows on two ports and two groups, "Delete Group(s)", the include dialog and the
// "Steps" dialog of the fill commands.
#include "flows/groups_page.h"
#include "groups/group_dialogs.h"
#include "groups/rate_steps_dialog.h"
#include "object/wickmere_in.h"
#include "qt/gallery_sample.h"
#include "wizards/cos_wizard.h"
#include "wizards/pon_wizard.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/wizard_window.h"

#include <QDialog>
#include <QVBoxLayout>

#include <array>
#include <cstdio>
#include <memory>

namespace wickmere::qt {

namespace {

constexpr int32_t kSampleCard = 49;
constexpr int32_t kSampleSpeed = 8;

// A snap-in object in a folder of its own with two ports, five flows and two groups.
struct GroupsSample {
    GroupsSample() : folder("wickmere-groups-gallery") {
        object = folder.MakeObject();
        for (int32_t p = 0; p < 2; ++p) {
            auto port = std::make_unique<CPortData>(kSampleCard);
            port->engine.speed = kSampleSpeed;
            object->GetSetup().Ports().entries.push_back(std::move(port));
            auto& host = hostPorts[size_t(p)];
            std::snprintf(host.szLinkName, sizeof host.szLinkName, "Chassis");
            std::strcpy(host.szModelName, kSampleModelText);
            host.nSlot = 1;
            host.nPort = p;
            host.nPortIndex = p;
            host.nCardModel = kSampleCard;
            object->GetSetup().Ports().records.push_back(&host);
        }
        const std::array<float, 5> rates{25, 25, -2, 40, -1};
        for (size_t f = 0; f < rates.size(); ++f) {
            object->GetSetup().Flows().AddFlow(std::make_unique<CFlowData>(
                "Flow " + std::to_string(f + 1), kFlowUdp, int32_t(f % 2), int32_t(1 - f % 2)));
            object->GetSetup().Flows().flows.back()->GetFlowRecord()->load = rates[f];
        }
        auto upstream = std::make_unique<CGroupData>("Upstream");
        upstream->AddFlow(0);
        upstream->AddFlow(2);
        object->GetSetup().Groups().push_back(std::move(upstream));
        auto downstream = std::make_unique<CGroupData>("Downstream");
        downstream->AddFlow(1);
        downstream->active = 0;
        object->GetSetup().Groups().push_back(std::move(downstream));
    }
    ~GroupsSample() {
        page.reset();
        object->GetSetup().Flows().flows.clear();
        object->GetSetup().Ports().records.clear();
        object = {};
    }

    SampleFolder folder;
    std::array<VANTAPORT, 2> hostPorts{};
    tbx::com::Ref<CWickmereIn> object;
    std::unique_ptr<CGroup> page;
};

tbxui::qt::GallerySample groupsSample(int32_t order) {
    auto sample = std::make_shared<GroupsSample>();
    sample->object->GetSetup().Parameters().groupSortOrder = order;
    sample->page = std::make_unique<CGroup>(sample->object->Context(), *sample->object,
                                            *sample->object, RateGridClipboard());
    tbxui::qt::GallerySample s = PageSample(sample, *sample->page);
    const QString grid = QStringLiteral("ctl%1").arg(IDC_GROUP_GRID);
    s.gridRows = {{grid, int(sample->object->GetSetup().Flows().size())}};
    if (order != CGrpFlows::kByGroup) { // sorted by group the grid says why it has no menu
        s.menus = {{grid, 1, CGrpFlows::kColPercent}};
    }
    // The columns fill the grid's width as it is once shown.
    s.shown = [page = sample->page.get()] {
        page->Grid().setColWidth(CGrpFlows::kColName, page->Grid().colWidth(CGrpFlows::kColName));
    };
    return s;
}

template <class D> tbxui::qt::GallerySample dialogSample(std::shared_ptr<D> dialog) {
    dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

tbxui::qt::GallerySample stepsSample(int32_t unit, bool increment, double start) {
    auto dialog = std::make_shared<CRateStepsDlg>();
    dialog->SetUnits(unit, increment);
    dialog->SetStart(start);
    return dialogSample(std::move(dialog));
}

tbxui::qt::GallerySample includeSample() {
    struct Include {
        GroupsSample sample;
        CListGroupNamesDlg dialog{sample.object->GetSetup()};
    };
    auto include = std::make_shared<Include>();
    include->dialog.SetTarget(include->sample.object->GetSetup().Groups()[0].get());
    include->dialog.begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(include->dialog);
    s.controls = &include->dialog.controls();
    s.keep = std::move(include);
    return s;
}

// The CoS wizard on one of its pages, the choices before it made.
tbxui::qt::GallerySample cosSample(int32_t pageIndex) {
    struct Cos {
        GroupsSample sample;
        CCosWizard wizard{sample.object->Context()};
    };
    auto cos = std::make_shared<Cos>();
    CosWizardState& w = cos->sample.object->GetSetup().Parameters().cosWizard;
    w.ports = {0, 1};
    w.candidateVlans = {10, 20, 4096};
    CCosWizard& wizard = cos->wizard;
    wizard.setActivePage(pageIndex);
    wizard.PortPage().Grid().SetChosen(0, true);
    wizard.RatePage().Grid().setValue(1, CGridCoSRate::kColInVlan, "60");
    wizard.RatePage().Grid().setValue(1, CGridCoSRate::kColInPort, "60");
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::WizardWindow>(wizard);
    s.controls = &wizard.page(pageIndex).controls();
    s.keep = std::move(cos);
    return s;
}

// The PON wizard on one of its pages, the demo set-up's two groups as its sides.
tbxui::qt::GallerySample ponSample(int32_t pageIndex) {
    struct Pon {
        GroupsSample sample;
        CPONWizard wizard{sample.object->Context()};
    };
    auto pon = std::make_shared<Pon>();
    pon->sample.object->GetSetup().Parameters().perTest.throughput.search[0].backoffScale = 0.5F;
    pon->sample.object->GetSetup().Parameters().perTest.throughput.search[1].backoffScale = 0.5F;
    CPONWizard& wizard = pon->wizard;
    wizard.setActivePage(0);
    if (pageIndex == 1) {
        wizard.GroupPage().controls().setText(IDC_PON_UP_GROUP, "Upstream");
        wizard.GroupPage().controls().setText(IDC_PON_DOWN_GROUP, "Downstream");
        wizard.next();
    }
    const auto factory = [](tbxui::Page&, tbxui::qt::ControlBinder& binder) {
        return binder.buildForm(nullptr, {});
    };
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::WizardWindow>(wizard, nullptr, factory);
    s.controls = &wizard.page(pageIndex).controls();
    s.keep = std::move(pon);
    return s;
}

const tbxui::qt::GalleryRegistration kPonGroups("PON Wizard", "flow groups",
                                                [] { return ponSample(0); });
const tbxui::qt::GalleryRegistration kPonRates("PON Wizard", "asymmetric throughput",
                                               [] { return ponSample(1); });
const tbxui::qt::GalleryRegistration kCosPorts("CoS Wizard", "ports", [] { return cosSample(0); });
const tbxui::qt::GalleryRegistration kCosVlans("CoS Wizard", "VLANs", [] { return cosSample(1); });
const tbxui::qt::GalleryRegistration kCosRates("CoS Wizard", "rates", [] { return cosSample(2); });
const tbxui::qt::GalleryRegistration kGroupsByGroup("Groups", "sorted by group",
                                                    [] { return groupsSample(0); });
const tbxui::qt::GalleryRegistration kGroupsByTx("Groups", "sorted by Tx port with totals",
                                                 [] { return groupsSample(1); });
const tbxui::qt::GalleryRegistration kDeleteGroups("Delete Group(s)", "flows too", [] {
    return dialogSample(std::make_shared<CDelGroup>());
});
const tbxui::qt::GalleryRegistration kIncludeGroups("Include other groups", "target Upstream",
                                                    includeSample);
const tbxui::qt::GalleryRegistration kStepsPercent("Steps", "Rate % Increment",
                                                   [] { return stepsSample(-1, true, 10); });
const tbxui::qt::GalleryRegistration kStepsMbps("Steps", "Mbps Decrement",
                                                [] { return stepsSample(1, false, 250); });

} // namespace

} // namespace wickmere::qt
