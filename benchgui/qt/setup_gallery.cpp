// The test set-up dialogs in the UI gallery: the test configuration dialog on each test page
// and on its preferences, the custom frame sizes of throughput and of latency, and the HTML
// report dialog with its output on and off.
#include "benchgui/qt/sizes_window_view.h"
#include "benchgui/setup/frm_html.h"
#include "benchgui/setup/frm_setup.h"

#include "ui/qt/form_window.h"
#include "ui/qt/gallery.h"

#include <memory>

namespace benchgui::qt {

namespace {

using tbxui::qt::GallerySample;

// A configuration of one-second trials with a comment, a router test and its report names.
void sampleSettings(ModuleData& data) {
    data.MinPacketSize = 64;
    data.MaxPacketSize = 1518;
    data.StepPacketSize = 64;
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        data.TestDuration[size_t(t)] = 1;
        data.TestNoOfTrials[size_t(t)] = 1;
        data.TestInitialRate[size_t(t)] = t == kLatency ? 50 : 100;
        data.TestStepPercent[size_t(t)] = 10;
        data.TestMinRate[size_t(t)] = 1;
        data.TestMaxRate[size_t(t)] = 100;
    }
    data.TestTolerance = 0.5;
    data.TestAcceptableLoss = 0.1;
    data.TestParams.LearningMode = 1;
    data.TestParams.LearningRetries = 3;
    data.TestParams.RouterTest = 1;
    data.TestParams.DelayAfterTransmit = 2;
    data.ReportFilenameThroughput = "Throughp";
    data.ReportFilenameLatency = "Latency";
    data.ReportFilenamePacketLoss = "PktLoss";
    data.ReportFilenameBack2Back = "Back2Bck";
    data.TestComment = "Router under test: lab core 2";
}

// The gallery's sample of the form that `sample` keeps, in its window.
template <class Sample>
GallerySample formSample(std::shared_ptr<Sample> sample, std::unique_ptr<QWidget> window) {
    GallerySample s;
    s.window = std::move(window);
    s.controls = &sample->form.controls();
    s.shown = [f = &sample->form] { f->show(); };
    s.keep = std::move(sample);
    return s;
}

struct SetupSample {
    ModuleData data;
    FrmSetup form{data.setup(), data.config()};
};

GallerySample setupSample(int32_t page, int32_t testPage) {
    auto sample = std::make_shared<SetupSample>();
    sampleSettings(sample->data);
    sample->form.load();
    sample->form.showPage(page);
    sample->form.showTestPage(testPage);
    return formSample(sample, std::make_unique<tbxui::qt::FormWindow>(sample->form));
}

// The seven default sizes, the throughput rows with an acceptable loss from 512 bytes on.
struct SizesSample {
    ModuleData data;
    FrmSizes form{data.setup(), data.config()};
};

GallerySample sizesSample(int32_t test) {
    auto sample = std::make_shared<SizesSample>();
    constexpr int16_t kSizes[] = {64, 128, 256, 512, 1024, 1280, 1518};
    sample->data.CustomNumberSizes = 7;
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        for (int32_t r = 0; r < 7; ++r) {
            CustomSizeEntry& e = sample->data.customTable(t)[size_t(r)];
            e = {kSizes[r], t == kLatency ? 50.0 : 100.0, 1, 100, 10, 0.5, r >= 3 ? 0.1 : 0};
        }
    }
    sample->form.load();
    sample->form.controls().setSelection(IDC_SIZES_COMBOTESTTYPE, test - kThroughput);
    return formSample(sample, makeSizesWindow(sample->form));
}

struct HtmlSample {
    ModuleData data;
    FrmHTML form{data.setup(), data.config()};
};

GallerySample htmlSample(bool enabled) {
    auto sample = std::make_shared<HtmlSample>();
    sample->data.TestParams.EnableHTMLOutput = enabled ? 1 : 0;
    sample->data.HTMLOutputPath = enabled ? "/home/lab/reports/html" : "html";
    sample->data.HTMLIndexFile = "index.html";
    sample->data.TestComment = enabled ? "Router under test: lab core 2" : "";
    sample->form.load();
    return formSample(sample, std::make_unique<tbxui::qt::FormWindow>(sample->form));
}

const tbxui::qt::GalleryRegistration registrations[] = {
    {"Setup Test Configuration", "Throughput", [] { return setupSample(0, 0); }},
    {"Setup Test Configuration", "Latency", [] { return setupSample(0, 1); }},
    {"Setup Test Configuration", "Packet Loss", [] { return setupSample(0, 2); }},
    {"Setup Test Configuration", "Back-to-Back", [] { return setupSample(0, 3); }},
    {"Setup Test Configuration", "Preference", [] { return setupSample(1, 0); }},
    {"Custom Packet Sizes", "Throughput", [] { return sizesSample(kThroughput); }},
    {"Custom Packet Sizes", "Latency", [] { return sizesSample(kLatency); }},
    {"HTML Report Setup", "output on", [] { return htmlSample(true); }},
    {"HTML Report Setup", "output off", [] { return htmlSample(false); }},
};

} // namespace

} // namespace benchgui::qt
