// The About box in the UI gallery with one and with two chassis, its firmware table and the card
// properties of a port, over a sample scan of two links.
#include "host/frame/about_dialogs.h"

#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"

#include <cstring>

namespace host::qt {

namespace {

// Answers 0 and opens nothing, so a sample dialog starts no other program.
class NoLauncher final : public tbx::help::UrlLauncher {
public:
    int Open(const std::string&) override { return 0; }
};

// Two links and the ports of their scan, as the connect pass leaves them.
struct AboutSample {
    // Fills links, records and ports, then points the sources at them. These are pointers to this
    // object's own members, so a sample must stay where it was built.
    explicit AboutSample(size_t linkCount) {
        property.editionName = "Rillway Standard Edition";
        property.profileVersion = "135011";
        property.snapInVersion = "560005";
        property.engineVersion = "2.1";
        property.firmwareCodeA = "A0010630";
        property.firmwareCodeB = "A0040640";
        links.push_back(std::make_unique<CLinkInfo>(
            CLinkInfo{"01000000", "A0050640", "00050001", "10.10.1.20", "10.10.1.20", 3, 4}));
        links.push_back(std::make_unique<CLinkInfo>(
            CLinkInfo{"01000000", "A0012640", "00040640", "10.10.1.21", "10.10.1.21", 2, 3}));
        // Both links are made first and the list is then cut to the count asked for. A count above
        // 2 would add null links, so callers pass 1 or 2.
        links.resize(linkCount);
        AddPort("Rack 4", 4, 0, 5, 0, "Delta-310A", 3, 261, {0, 6, 4, 50, 0});
        AddPort("Rack 4", 4, 0, 5, 1, "Delta-310A", 3, 261, {0, 6, 4, 50, 0});
        AddPort("Rack 4", 4, 0, 6, 0, "Zeta490", 9, 0x100000, {1, 2, 1, 7, 0});
        if (linkCount > 1) {
            AddPort("Bench", 3, 4, 3, 0, "Omega-450", 8, 0x100f0204, {0, 99, 99, 999, 99});
            // The fifth record, at index 4, carries the negative property word that the
            // failed-read card sample shows.
            AddPort("Bench", 3, 4, 4, 0, "Kappa-420A", 3, -5, {0, 0, 0, 0, 0});
        }
        // The addresses are taken only after the last AddPort, because a growing vector moves its
        // records and would leave earlier pointers dangling.
        for (auto& record : records) {
            ports.push_back(&record);
        }
        sources.links = &links;
        sources.ports = &ports;
        sources.connected = true;
        sources.libraryVersion = "4.20.100";
        sources.property = &property;
    }
    void AddPort(const char* link, int32_t controller, int32_t hub, int32_t slot, int32_t port,
                 const char* model, int32_t type, int32_t propertyWord,
                 ibenchkit::CardFirmwareVersion firmware) {
        ibenchkit::VANTAPORT& r = records.emplace_back();
        // The copy stops one short of the array, so the last byte stays as emplace_back made it.
        std::strncpy(r.szLinkName, link, sizeof r.szLinkName - 1);
        std::strncpy(r.szModelName, model, sizeof r.szModelName - 1);
        r.nController = controller;
        r.nHub = hub;
        r.nSlot = slot;
        r.nPort = port;
        r.nPortType = type;
        r.ulProperty = propertyWord;
        r.CurFirmware = firmware;
        r.ReqFirmware = {3, 0, 0, 0, 0};
        // The size already counts the new record, so the first port gets 0 and the fifth gets 4.
        r.nPortIndex = int32_t(records.size()) - 1;
    }

    ibenchkit::SNAPINPROPERTY property;
    std::vector<std::unique_ptr<CLinkInfo>> links;
    std::vector<ibenchkit::VANTAPORT> records; // the port list points into it once filled
    ibenchkit::VantaPortArray ports;
    AboutSources sources;
    tbxui::MemoryDialogRunner runner;
    NoLauncher opener;
};

tbxui::qt::GallerySample aboutSample(size_t links) {
    struct Holder {
        explicit Holder(size_t n) : data(n) {}
        AboutSample data;
        // Declared after the data it refers to, so it is built later and destroyed earlier.
        CAboutDlg dialog{data.sources, data.runner, data.opener};
    };
    auto holder = std::make_shared<Holder>(links);
    holder->dialog.begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(holder->dialog);
    s.controls = &holder->dialog.controls();
    // Moved last, since the lines above still use the holder. The window and the controls pointer
    // refer into it, and this share keeps it alive once the function returns.
    s.keep = std::move(holder);
    return s;
}

tbxui::qt::GallerySample firmwareSample() {
    struct Holder {
        AboutSample data{2};
        // Both links are always present here, so the table covers all five ports' records.
        CAboutFirmware dialog{data.sources};
    };
    auto holder = std::make_shared<Holder>();
    holder->dialog.begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(holder->dialog);
    s.controls = &holder->dialog.controls();
    s.keep = std::move(holder);
    return s;
}

// The samples pass 0 and 4, the indexes of the first and the last record, which exist because the
// data is built with two links.
tbxui::qt::GallerySample cardSample(int32_t port) {
    struct Holder {
        // Naming only the dialog here is enough: members are built in declaration order, so the
        // data is complete before the dialog takes its sources.
        explicit Holder(int32_t p) : dialog(data.sources, p) {}
        AboutSample data{2};
        CAboutCard dialog;
    };
    auto holder = std::make_shared<Holder>(port);
    holder->dialog.begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(holder->dialog);
    s.controls = &holder->dialog.controls();
    s.keep = std::move(holder);
    return s;
}

// The lambda fixes the number of links; the dialog and its data are built when it is called, not
// when the registration is made.
const tbxui::qt::GalleryRegistration kAboutOne("About Rillway", "one chassis",
                                               [] { return aboutSample(1); });
const tbxui::qt::GalleryRegistration kAboutTwo("About Rillway", "two chassis",
                                               [] { return aboutSample(2); });
const tbxui::qt::GalleryRegistration kFirmware("About Firmware Versions", "two links",
                                               firmwareSample);
const tbxui::qt::GalleryRegistration kCard("Card Properties", "property word 261",
                                           [] { return cardSample(0); });
const tbxui::qt::GalleryRegistration kCardUnknown("Card Properties", "failed property read",
                                                  [] { return cardSample(4); });

} // namespace

} // namespace host::qt
