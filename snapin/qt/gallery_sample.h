// What the gallery samples over a snap-in object of their own share: a folder of the sample's in
// the temporary directory with the host program's folder, removed with it, and the snap-in object
// of the host program there; the host's records of the sample's ports.
#pragma once

#include "core/host_program.h"
#include "core/port_data.h"
#include "object/wickmere_in.h"

#include "ibenchkit/snapin_records.h"
#include "ui/core/sheet.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/sheet_view.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace wickmere::qt {

class SampleFolder {
public:
    // `<gallery>-<process>-<n>`: a gallery makes several samples at once.
    explicit SampleFolder(const std::string& gallery)
        : dir_(std::filesystem::temp_directory_path() /
               (gallery + "-" + std::to_string(getpid()) + "-" + std::to_string(count_++))) {
        std::filesystem::create_directories(dir_ / "bin");
    }
    ~SampleFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SampleFolder(const SampleFolder&) = delete;
    SampleFolder& operator=(const SampleFolder&) = delete;

    // A snap-in object loaded by the host program rillwy in the folder.
    tbx::com::Ref<CWickmereIn> MakeObject() const {
        return tbx::com::Ref<CWickmereIn>::adopt(
            new CWickmereIn(hostProgramAt((dir_ / "bin" / "rillwy").string()), dir_.string()));
    }

private:
    static inline std::atomic<int> count_{0};
    std::filesystem::path dir_;
};

// The card model text the samples' host port records carry, as the host's card scan fills it.
inline constexpr const char* kSampleModelText = "Eta";

// The host's records of a sample's ports, kept while its snap-in object lives: ports of slot 1 on
// the link "Lab", of one card model behind one controller.
class SamplePorts {
public:
    SamplePorts(int32_t card, int32_t controller) : card_(card), controller_(controller) {}

    // Port `number` added to `object` with its data `entry`, marked 1 in `flags` (the object's
    // port states or active marks).
    void Add(CWickmereIn& object, int32_t number, std::unique_ptr<CPortData> entry,
             std::vector<int32_t>& flags) {
        auto vanta = std::make_unique<VANTAPORT>();
        vanta->nSlot = 1;
        vanta->nPort = number;
        vanta->nController = controller_;
        vanta->nCardModel = card_;
        std::strcpy(vanta->szLinkName, "Lab");
        std::strcpy(vanta->szModelName, kSampleModelText);
        object.GetSetup().Ports().records.push_back(vanta.get());
        object.GetSetup().Ports().entries.push_back(std::move(entry));
        flags.push_back(1);
        vantas_.push_back(std::move(vanta));
    }

private:
    int32_t card_;
    int32_t controller_;
    std::vector<std::unique_ptr<VANTAPORT>> vantas_;
};

// A page of the set-up sheet as the host shows it: in the sheet view with the default page
// factory (which makes the grids, nested sheets and panels the page declares), alone in a
// sheet of the sample's. The page is created as the sheet shows it; `state` then brings the
// sample's state about.
template <typename Sample>
tbxui::qt::GallerySample PageSample(std::shared_ptr<Sample> sample, tbxui::Page& page,
                                    const std::function<void()>& state = {}) {
    struct Held {
        std::shared_ptr<Sample> sample;
        tbxui::Sheet holder; // goes before the sample that owns the page
    };
    auto held = std::make_shared<Held>();
    held->sample = std::move(sample);
    held->holder.addPage(page);
    auto view = std::make_unique<tbxui::qt::SheetView>(held->holder);
    if (state) {
        state();
    }
    tbxui::qt::GallerySample s;
    s.controls = &page.controls();
    s.sized = view->pageWidget(0);
    s.window = std::move(view);
    s.keep = std::move(held);
    return s;
}

// A dialog as the module's dialog runner shows it (its declared grids in their slots), begun.
template <typename Sample>
tbxui::qt::GallerySample ModalSample(std::shared_ptr<Sample> sample, tbxui::Dialog& dialog) {
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(dialog);
    s.controls = &dialog.controls();
    s.keep = std::move(sample);
    return s;
}

} // namespace wickmere::qt
