// The IPv6 network windows in the UI gallery: the "IPv6" page in the compact format with its
// first port expanded to three networks, the "IPv6 Network Wizard" on an Ethernet port and on a
// port without VLANs, and "Fill Pattern" in its step and random modes.
#include "networks/ipv6_dialogs.h"
#include "networks/ipv6_setup_page.h"
#include "object/wickmere_in.h"
#include "qt/gallery_sample.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"

#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

namespace wickmere::qt {

namespace {

constexpr int32_t kSampleCard = 23; // an Ethernet card
constexpr int32_t kSamplePorts = 3;
constexpr int32_t kSampleController = 6;
constexpr int32_t kCompactRadio = 2;

struct Ipv6Sample {
    Ipv6Sample() : folder("wickmere-ipv6-gallery") {
        object = folder.MakeObject();
        for (int32_t p = 0; p < kSamplePorts; ++p) {
            ports.Add(*object, p, std::make_unique<CPortData>(kSampleCard),
                      object->GetSetup().Ports().active);
        }
        Ipv6NetworkList& first = object->GetSetup().Ports().entries[0]->ipv6Networks;
        first.SetVlanEnabled(0, true);
        for (int32_t n = 1; n <= 2; ++n) {
            first.Append(kDefaultIPv6Prefix, {}, {uint16_t(100 + n)}, n == 1);
        }
    }
    ~Ipv6Sample() { object = {}; }

    SampleFolder folder;
    tbx::com::Ref<CWickmereIn> object;
    SamplePorts ports{kSampleCard, kSampleController};
};

tbxui::qt::GallerySample dialogSample(std::shared_ptr<tbxui::Dialog> dialog) {
    dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

tbxui::qt::GallerySample pageSample() {
    auto sample = std::make_shared<Ipv6Sample>();
    auto page = std::make_shared<Ipv6Setup>(sample->object->Context());
    auto keep =
        std::make_shared<std::pair<std::shared_ptr<Ipv6Sample>, std::shared_ptr<Ipv6Setup>>>(sample,
                                                                                             page);
    tbxui::qt::GallerySample s = PageSample(keep, *page, [&page] {
        page->controls().setRadioIndex(Ipv6Setup::IDC_FULL_HEX, kCompactRadio);
        page->OnAddressFormat();
        page->Grid().ExpandPort(1);
    });
    s.horizontalScrollAllowed = true;
    s.shown = [page = page.get()] { page->Grid().FitColumns(); };
    const QString grid = QStringLiteral("ctl%1").arg(Ipv6Setup::IDC_IPV6_GRID);
    s.gridRows = {{grid, int(sample->object->GetSetup().Ports().records.size())}};
    s.menus = {{grid, 1, 1}};
    return s;
}

tbxui::qt::GallerySample wizardSample(bool ethernet) {
    auto wizard = std::make_shared<CIPv6NetworkWiz>(ethernet, nullptr);
    wizard->prefixLength = kDefaultIPv6Prefix;
    wizard->interfaceAddress = {0x0A, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2};
    wizard->wizardAddress = {0x0A, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3};
    wizard->routerAddress = {0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    wizard->vlanEnabled = ethernet ? 1 : 0;
    return dialogSample(wizard);
}

tbxui::qt::GallerySample fillSample(bool random) {
    auto dialog = std::make_shared<ipv6filldlg>(nullptr);
    dialog->randomMode = random ? 1 : 0;
    return dialogSample(dialog);
}

const tbxui::qt::GalleryRegistration
    kPage("IPv6", "compact format, a port expanded to three networks", pageSample);
const tbxui::qt::GalleryRegistration kWizardVlan("IPv6 Network Wizard", "VLAN on",
                                                 [] { return wizardSample(true); });
const tbxui::qt::GalleryRegistration kWizardPlain("IPv6 Network Wizard", "without VLAN",
                                                  [] { return wizardSample(false); });
const tbxui::qt::GalleryRegistration kFillStep("Fill Pattern", "step",
                                               [] { return fillSample(false); });
const tbxui::qt::GalleryRegistration kFillRandom("Fill Pattern", "random",
                                                 [] { return fillSample(true); });

} // namespace

} // namespace wickmere::qt
