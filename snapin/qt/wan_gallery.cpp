// The WAN dialogs in the UI gallery: adding T1 channels, adding frame-relay PVCs and the common
// PPP parameters, over a snap-in object of their own in a temporary folder.
#include "core/wickmere_in.h"
#include "ports/wan_dialogs.h"
#include "ports/wan_port.h"

#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace wickmere::qt {

namespace {

namespace fs = std::filesystem;

std::atomic<int> sampleCount{0};

// A snap-in object and a new WAN port of the T1 card.
struct WanSample {
    WanSample()
        : dir(fs::temp_directory_path() / ("wickmere-wan-gallery-" + std::to_string(getpid()) +
                                           "-" + std::to_string(sampleCount++))) {
        fs::create_directories(dir / "bin");
        object = tbx::com::Ref<CWickmereIn>::adopt(
            new CWickmereIn(hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
        port = std::make_unique<CWANPort>("WAN", 0, 5, 0, kLambda630A);
        port->RebuildChannelList();
    }
    ~WanSample() {
        port.reset();
        object = {};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    tbx::com::Ref<CWickmereIn> object;
    std::unique_ptr<CWANPort> port;
};

template <class Dialog, class Make> tbxui::qt::GallerySample dialogSample(Make make) {
    struct Keep {
        WanSample sample;
        std::unique_ptr<Dialog> dialog;
    };
    auto keep = std::make_shared<Keep>();
    keep->dialog = make(keep->sample);
    keep->dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*keep->dialog, nullptr, false);
    s.controls = &keep->dialog->controls();
    s.keep = std::move(keep);
    return s;
}

tbxui::qt::GallerySample channelAddSample() {
    return dialogSample<CChannelAddDlg>(
        [](WanSample& sample) { return std::make_unique<CChannelAddDlg>(sample.port.get(), 1); });
}

tbxui::qt::GallerySample pvcAddSample() {
    return dialogSample<CFRAddDlg>([](WanSample&) {
        AddPvcsRequest request;
        request.firstDlci = 17;
        return std::make_unique<CFRAddDlg>(request);
    });
}

tbxui::qt::GallerySample commonPppSample() {
    return dialogSample<CWANPPPSetupDlg>([](WanSample& sample) {
        return std::make_unique<CWANPPPSetupDlg>(sample.port->GetChannel(0), sample.port.get());
    });
}

tbxui::qt::GallerySample t1SetupSample() {
    return dialogSample<CT1SetupDlg>([](WanSample& sample) {
        return std::make_unique<CT1SetupDlg>(sample.port->lines.front().get(), sample.port.get());
    });
}

const tbxui::qt::GalleryRegistration kT1Setup("T1 Setup", "a line of the T1 card", t1SetupSample);
const tbxui::qt::GalleryRegistration kChannelAdd("Add T1 Channels", "from T1 1", channelAddSample);
const tbxui::qt::GalleryRegistration kPvcAdd("Add Frame Relay PVCs", "from DLCI 17", pvcAddSample);
const tbxui::qt::GalleryRegistration kCommonPpp("Common PPP Port Parameters",
                                                "a port's first channel", commonPppSample);

} // namespace

} // namespace wickmere::qt
