#include "test_setup/options_general_page.h"

#include "core/setup.h"
#include "core/string_table.h"
#include "core/test_list.h"
#include "sheet/page_host.h"
#include "sheet/vanta_wizard.h"
#include "ui/core/desktop.h"
#include "ui/core/dispatch.h"
#include "ui/core/edit_filters.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace wickmere {

namespace {

using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::ControlSet;

constexpr int32_t kMsPerSecond = 1000;
constexpr double kSecondsPerMs = 0.001;
constexpr int64_t kMaxUnsigned = std::numeric_limits<uint32_t>::max();
// The longest delay and timer in seconds whose milliseconds the set-up's int keeps.
constexpr int32_t kMaxMsSeconds = std::numeric_limits<int32_t>::max() / kMsPerSecond;
constexpr size_t kSamplingTextMax = 19;
constexpr int32_t kRunActive = 1;
constexpr int32_t kLearnNone = 1;
constexpr int32_t kButtonPictureSize = 16;
constexpr tbxui::Rgb kButtonPictureKey{255, 0, 255};

struct PreTestButton {
    ControlId id;
    const char* text;
    int32_t bitmap;
};
constexpr std::array<PreTestButton, 3> kPreTestButtons = {{
    {IDC_OPT_SETUP_PORTS, "Set Up Ports", kSetUpPortsBitmap},
    {IDC_OPT_LEARN, "Learn", kLearnBitmap},
    {IDC_OPT_SETUP_FLOWS, "Set Up Flows", kSetUpFlowsBitmap},
}};
constexpr StringEntry kOptionsStrings[] = {
    {kStringNoLearning, "No learning/address resolution was selected."},
};

struct Check {
    ControlId id;
    const char* text;
};
constexpr std::array<Check, 15> kChecks = {{
    {IDC_OPT_STOP_ON_ERROR, "Stop on error"},
    {IDC_OPT_JUMBO, "Allow jumbo frame transmission"},
    {IDC_OPT_DATA_INTEGRITY, "Check receive data integrity error"},
    {IDC_OPT_TRACK_PADDED, "Track DUT padded frames"},
    {IDC_OPT_ALTERNATE_KEY, "Full-mesh/Port pair test with > 64K streams "},
    {IDC_OPT_STRAY_FRAMES, "Record stray frames"},
    {IDC_OPT_LSP_RETRY, "Allow retry"},
    {IDC_OPT_PACKET_RATE, "Display Tx/Rx packet rate per port"},
    {IDC_OPT_SKIP_PORT, "Port setup"},
    {IDC_OPT_SKIP_LEARN, "Learning"},
    {IDC_OPT_SKIP_SETUP, "Flow setup"},
    {IDC_OPT_ADJUST_STOP, "Adjust stop automatically"},
    {IDC_OPT_LOG, "Log file"},
    {IDC_OPT_REPORT, "Report file"},
    {IDC_OPT_COLLECT_ALL, "Collect results on unused ports"},
}};

// Clicks that mark the document modified even while the page fills itself, and those that do
// only after.
constexpr std::array<ControlId, 5> kAlwaysModifies = {
    IDC_OPT_STOP_ON_ERROR, IDC_OPT_LOG, IDC_OPT_REPORT, IDC_OPT_COLLECT_ALL, IDC_OPT_ALTERNATE_KEY};
constexpr std::array<ControlId, 2> kModifiesAfterInit = {IDC_OPT_ADJUST_STOP, IDC_OPT_LSP_RETRY};
constexpr std::array<ControlId, 3> kChangedTexts = {IDC_OPT_DELAY_BEFORE, IDC_OPT_COUNTER_DELAY,
                                                    IDC_OPT_SEED};

// Kept on the page but never shown.
constexpr std::array<ControlId, 4> kHidden = {IDC_OPT_ADJUST_STOP, IDC_OPT_LOG, IDC_OPT_REPORT,
                                              IDC_OPT_COLLECT_ALL};

tbxui::LayoutNode FlatFileOutputs() {
    tbxui::LayoutNode box =
        tbxui::group("Flat file outputs",
                     tbxui::column({tbxui::control(IDC_OPT_LOG), tbxui::control(IDC_OPT_REPORT)}));
    box.control = IDC_OPT_LOG; // hidden with its boxes
    return box;
}

std::string Formatted(const char* format, uint32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

COptions::COptions(PageContext context, SnapInSettings& settings, RunHost& runs)
    : SetupSheetPage(context, "General", kDialog), settings_(settings), runs_(runs),
      buttonPictures_(kButtonPictureSize, kButtonPictureKey) {
    AddStrings(kOptionsStrings);
    ControlSet& c = controls();
    for (const PreTestButton& b : kPreTestButtons) {
        c.add(b.id, ControlKind::Button, b.text);
    }
    for (const ControlId id : {IDC_OPT_ARROW_TO_LEARN, IDC_OPT_ARROW_TO_FLOWS}) {
        c.add(id, ControlKind::Static);
    }
    for (const Check& k : kChecks) {
        c.add(k.id, ControlKind::Check, k.text).visible =
            std::find(kHidden.begin(), kHidden.end(), k.id) == kHidden.end();
    }
    c.add(IDC_OPT_ALTERNATE_KEY_LINE, ControlKind::Static, "streams (Gigaloft-based cards)");
    c.add(IDC_OPT_DELAY_BEFORE_NOTE, ControlKind::Static, "(first iteration only)");
    c.add(IDC_OPT_COUNTER_DELAY_LABEL, ControlKind::Static, "Delay between end of transmission ");
    for (const ControlId id : {IDC_OPT_STAGGER, IDC_OPT_DELAY_BEFORE, IDC_OPT_COUNTER_DELAY,
                               IDC_OPT_SEED, IDC_OPT_LSP_TIMER, IDC_OPT_SAMPLING_INTERVAL}) {
        c.add(id, ControlKind::Edit);
    }
    for (const ControlId id :
         {IDC_OPT_STAGGER, IDC_OPT_LSP_TIMER, IDC_OPT_SAMPLING_INTERVAL, IDC_OPT_DELAY_BEFORE}) {
        c.setEditFilter(id, std::make_shared<tbxui::CharacterFilter>(
                                tbxui::CharacterRule{tbxui::kDecimalDigits}));
    }
    c.add(IDC_OPT_VOICE_CALCULATOR, ControlKind::Button, "Voice Flow Calculator").visible = false;
    c.add(IDC_OPT_STANDARD_SCHEDULER, ControlKind::Radio, "Standard Gigaloft Scheduler");
    c.add(IDC_OPT_ADVANCED_SCHEDULER, ControlKind::Radio, "Advanced Gigaloft Scheduler");
    c.addRadioGroup({IDC_OPT_STANDARD_SCHEDULER, IDC_OPT_ADVANCED_SCHEDULER});

    const auto on = [&c](ControlId id, tbxui::Notify what, std::function<void()> run) {
        c.on(id, what, [run = std::move(run)](const tbxui::ControlEvent&) { run(); });
    };
    for (const ControlId id : kAlwaysModifies) {
        on(id, tbxui::Notify::Click, [this] { MarkModified(); });
    }
    for (const ControlId id : kModifiesAfterInit) {
        on(id, tbxui::Notify::Click, [this] { ReportChange(); });
    }
    on(IDC_OPT_JUMBO, tbxui::Notify::Click, [this] {
        setup_.Parameters().test.allowJumboFrame = controls().check(IDC_OPT_JUMBO) != 0 ? 1 : 0;
        ReportChange();
    });
    on(IDC_OPT_DATA_INTEGRITY, tbxui::Notify::Click, [this] {
        setup_.Parameters().options.dataIntegrity =
            controls().check(IDC_OPT_DATA_INTEGRITY) != 0 ? 1 : 0;
        ReportChange();
    });
    on(IDC_OPT_PACKET_RATE, tbxui::Notify::Click, [this] {
        controls().setEnabled(IDC_OPT_SAMPLING_INTERVAL,
                              controls().check(IDC_OPT_PACKET_RATE) != 0);
        MarkModified();
    });
    for (const ControlId id : {IDC_OPT_SKIP_PORT, IDC_OPT_SKIP_LEARN, IDC_OPT_SKIP_SETUP}) {
        on(id, tbxui::Notify::Click, [this, id] { OnSkipClick(id); });
    }
    for (const ControlId id : kChangedTexts) {
        on(id, tbxui::Notify::Change, [this] { ReportChange(); });
    }
    on(IDC_OPT_LSP_TIMER, tbxui::Notify::Change, [this] {
        ReportChange();
        ClampEditText(IDC_OPT_LSP_TIMER, 1, kMaxMsSeconds);
    });
    on(IDC_OPT_STAGGER, tbxui::Notify::Change, [this] {
        ReportChange();
        ClampEditText(IDC_OPT_STAGGER, 0, kMaxUnsigned);
    });
    on(IDC_OPT_VOICE_CALCULATOR, tbxui::Notify::Click, [this] { OnVoiceCalculator(); });
    on(IDC_OPT_SETUP_PORTS, tbxui::Notify::Click, [this] { OnSetUpPorts(); });
    on(IDC_OPT_LEARN, tbxui::Notify::Click, [this] { OnLearn(); });
    on(IDC_OPT_SETUP_FLOWS, tbxui::Notify::Click, [this] { OnSetUpFlows(); });
    on(IDC_OPT_SAMPLING_INTERVAL, tbxui::Notify::KillFocus, [this] { OnSamplingKillFocus(); });

    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({group("Global test options ",
                      column({grid({control(IDC_OPT_STOP_ON_ERROR).at(0, 0),
                                    control(IDC_OPT_STRAY_FRAMES).at(0, 1),
                                    control(IDC_OPT_JUMBO).at(1, 0),
                                    control(IDC_OPT_TRACK_PADDED).at(1, 1),
                                    control(IDC_OPT_DATA_INTEGRITY).at(2, 0)}),
                              control(IDC_OPT_ALTERNATE_KEY), control(IDC_OPT_ALTERNATE_KEY_LINE),
                              grid({field("Stagger start (mSec) :", IDC_OPT_STAGGER),
                                    field("Delay before transmit (Sec) :", IDC_OPT_DELAY_BEFORE),
                                    control(IDC_OPT_COUNTER_DELAY_LABEL).at(2, 0),
                                    control(IDC_OPT_DELAY_BEFORE_NOTE).at(2, 1),
                                    field("and counter read (Sec) :", IDC_OPT_COUNTER_DELAY),
                                    field("Random seed :", IDC_OPT_SEED)}),
                              row({control(IDC_OPT_STANDARD_SCHEDULER),
                                   control(IDC_OPT_ADVANCED_SCHEDULER)})})),
                group("MPLS testing ", row({field("LSP setup timer (Sec) :", IDC_OPT_LSP_TIMER),
                                            control(IDC_OPT_LSP_RETRY)})),
                group("Packet rate ",
                      row({control(IDC_OPT_PACKET_RATE),
                           field("Sampling interval (Sec):", IDC_OPT_SAMPLING_INTERVAL)})),
                group("Stepwise execution and debugging",
                      column({row({control(IDC_OPT_SETUP_PORTS), control(IDC_OPT_ARROW_TO_LEARN),
                                   control(IDC_OPT_LEARN), control(IDC_OPT_ARROW_TO_FLOWS),
                                   control(IDC_OPT_SETUP_FLOWS), stretch()}),
                              group("On Run, Skip",
                                    row({control(IDC_OPT_SKIP_PORT), control(IDC_OPT_SKIP_LEARN),
                                         control(IDC_OPT_SKIP_SETUP), stretch()}))})),
                FlatFileOutputs(), control(IDC_OPT_VOICE_CALCULATOR), control(IDC_OPT_ADJUST_STOP),
                control(IDC_OPT_COLLECT_ALL), stretch()}),
        kSize});
}

uint32_t COptions::SamplingBound() const {
    const uint32_t bound = setup_.Parameters().test.duration - 1u;
    return bound < kMinSamplingInterval ? kMinSamplingInterval : bound;
}

void COptions::LoadFromSetup() {
    const GlobalOptions& o = setup_.Parameters().options;
    m_stopOnError = o.stopOnError;
    m_jumbo = setup_.Parameters().test.allowJumboFrame;
    m_dataIntegrity = o.dataIntegrity;
    m_trackPadded = o.trackPaddedFrames;
    m_stagger = uint32_t(o.staggerStartMs);
    m_alternateKey = o.alternateKey;
    m_strayFrames = o.displayStrayFrames;
    m_delayBefore = o.delayBeforeTransmitMs / kMsPerSecond;
    m_counterDelay = o.txToCounterDelayMs * kSecondsPerMs;
    m_seed = o.randomSeed;
    m_scheduler = settings_.advancedScheduler == 1 ? 1 : 0;
    m_lspTimer = uint32_t(o.mplsSetupTimerMs) / kMsPerSecond;
    m_lspRetry = o.mplsRetry;
    m_packetRate = setup_.Parameters().sampleIteration.packetRateEnabled != 0 ? 1 : 0;
    m_samplingInterval = uint32_t(setup_.Parameters().sampleIteration.packetRateInterval);
    m_skipPort = o.skipPort;
    m_skipLearn = o.skipLearn;
    m_skipSetup = o.skipSetup;
    m_log = settings_.general.log;
    m_report = settings_.general.report;
    m_collectAll = o.collectAllPorts;
}

void COptions::OnInitDialog() {
    LoadFromSetup();
    UpdateData(false);
    AttachButtonPictures();
    ApplySkipRules();
    controls().setEnabled(IDC_OPT_VOICE_CALCULATOR, context_.host.VoiceEdition());
    controls().setEnabled(IDC_OPT_SAMPLING_INTERVAL, m_packetRate != 0);
}

COptions::~COptions() {
    WaitForPreTest();
    *alive_ = false;
    if (m_calc != nullptr && modeless_ != nullptr && modeless_->exists(*m_calc)) {
        modeless_->destroy(*m_calc);
    }
}

void COptions::OnVoiceCalculator() {
    if (modeless_ == nullptr) {
        return;
    }
    if (m_calc != nullptr && modeless_->exists(*m_calc)) {
        modeless_->destroy(*m_calc);
    }
    m_calc = std::make_unique<CVoipCalc>();
    modeless_->show(*m_calc);
}

void COptions::DoDataExchange(tbxui::DataExchange& dx) {
    ControlSet& c = controls();
    dx.check(IDC_OPT_STOP_ON_ERROR, m_stopOnError);
    dx.check(IDC_OPT_JUMBO, m_jumbo);
    dx.check(IDC_OPT_DATA_INTEGRITY, m_dataIntegrity);
    dx.check(IDC_OPT_TRACK_PADDED, m_trackPadded);
    dx.uint32(IDC_OPT_STAGGER, m_stagger);
    dx.check(IDC_OPT_ALTERNATE_KEY, m_alternateKey);
    dx.check(IDC_OPT_STRAY_FRAMES, m_strayFrames);
    dx.int32(IDC_OPT_DELAY_BEFORE, m_delayBefore, 0, kMaxMsSeconds);
    dx.real(IDC_OPT_COUNTER_DELAY, m_counterDelay, 0,
            std::numeric_limits<int32_t>::max() * kSecondsPerMs);
    dx.int32(IDC_OPT_SEED, m_seed);
    dx.radio(IDC_OPT_STANDARD_SCHEDULER, m_scheduler);
    dx.uint32(IDC_OPT_LSP_TIMER, m_lspTimer, 1, uint32_t(kMaxMsSeconds));
    dx.check(IDC_OPT_LSP_RETRY, m_lspRetry);
    dx.check(IDC_OPT_PACKET_RATE, m_packetRate);
    // The sampling interval within 3 .. the test duration less a second, both ways.
    const uint32_t bound = SamplingBound();
    if (dx.toData() && dx.ok()) {
        m_samplingInterval =
            uint32_t(std::strtoul(c.text(IDC_OPT_SAMPLING_INTERVAL).c_str(), nullptr, 10));
    }
    const uint32_t kept = std::clamp(m_samplingInterval, kMinSamplingInterval, bound);
    if (kept != m_samplingInterval && dx.ok()) {
        m_samplingInterval = kept;
        c.setText(IDC_OPT_SAMPLING_INTERVAL, std::to_string(kept));
    }
    dx.uint32(IDC_OPT_SAMPLING_INTERVAL, m_samplingInterval, 1, bound);
    dx.check(IDC_OPT_SKIP_PORT, m_skipPort);
    dx.check(IDC_OPT_SKIP_LEARN, m_skipLearn);
    dx.check(IDC_OPT_SKIP_SETUP, m_skipSetup);
    dx.check(IDC_OPT_LOG, m_log);
    dx.check(IDC_OPT_REPORT, m_report);
    dx.check(IDC_OPT_COLLECT_ALL, m_collectAll);
}

void COptions::StoreToSetup() {
    SampleIteration& s = setup_.Parameters().sampleIteration;
    if (s.packetRateInterval != int32_t(m_samplingInterval) ||
        s.packetRateEnabled != uint8_t(m_packetRate != 0 ? 1 : 0)) {
        MarkModified();
    }
    GlobalOptions& o = setup_.Parameters().options;
    o.stopOnError = m_stopOnError;
    setup_.Parameters().test.allowJumboFrame = m_jumbo;
    o.dataIntegrity = m_dataIntegrity;
    o.trackPaddedFrames = m_trackPadded;
    o.staggerStartMs = int32_t(m_stagger);
    o.alternateKey = m_alternateKey;
    o.displayStrayFrames = m_strayFrames;
    o.delayBeforeTransmitMs = m_delayBefore * kMsPerSecond;
    // Rounded to the millisecond: 1.001 s is 1000.9999... ms in binary.
    o.txToCounterDelayMs = int32_t(std::lround(m_counterDelay * kMsPerSecond));
    o.randomSeed = m_seed;
    settings_.advancedScheduler = m_scheduler == 1 ? 1 : 0;
    o.mplsSetupTimerMs = int32_t(m_lspTimer * uint32_t(kMsPerSecond));
    o.mplsRetry = m_lspRetry;
    s.packetRateEnabled = uint8_t(m_packetRate != 0 ? 1 : 0);
    s.packetRateInterval = int32_t(m_samplingInterval);
    o.skipPort = m_skipPort;
    o.skipLearn = m_skipLearn;
    o.skipSetup = m_skipSetup;
    o.adjustStop = 0;
    settings_.general.log = m_log;
    settings_.general.report = m_report;
    o.collectAllPorts = m_collectAll;
}

void COptions::ApplySkipRules() {
    ControlSet& c = controls();
    if (c.check(IDC_OPT_SKIP_PORT) == 0) {
        c.setCheck(IDC_OPT_SKIP_LEARN, 0);
    }
    if (c.check(IDC_OPT_SKIP_LEARN) == 0) {
        c.setCheck(IDC_OPT_SKIP_SETUP, 0);
    }
    const bool port = c.check(IDC_OPT_SKIP_PORT) != 0;
    c.setEnabled(IDC_OPT_SKIP_LEARN, port);
    c.setEnabled(IDC_OPT_SKIP_SETUP, port && c.check(IDC_OPT_SKIP_LEARN) != 0);
}

void COptions::OnSkipClick(tbxui::ControlId clicked) {
    ApplySkipRules();
    if (clicked == IDC_OPT_SKIP_SETUP) {
        MarkModified();
    } else {
        ReportChange();
    }
}

void COptions::ClampEditText(tbxui::ControlId id, int64_t min, int64_t max) {
    ControlSet& c = controls();
    const long long typed = std::strtoll(c.text(id).c_str(), nullptr, 10);
    std::string rewritten;
    if (typed > max) {
        rewritten = Formatted("%u", uint32_t(max));
    } else if (typed < min) {
        rewritten = std::to_string(min);
    } else {
        return;
    }
    c.setText(id, rewritten);
    c.setTextSelection(id, int32_t(rewritten.size()), 0);
}

void COptions::OnSamplingKillFocus() {
    ControlSet& c = controls();
    const std::string text = c.text(IDC_OPT_SAMPLING_INTERVAL).substr(0, kSamplingTextMax);
    if (text.empty() || std::strtol(text.c_str(), nullptr, 10) >= long(kMinSamplingInterval)) {
        return;
    }
    char message[160];
    std::snprintf(message, sizeof message, kSamplingWarning, int(kMinSamplingInterval));
    tbxui::prompts().messageBox(message, "Warning", tbxui::MB_OK);
    c.setText(IDC_OPT_SAMPLING_INTERVAL, std::to_string(kMinSamplingInterval));
}

void COptions::AttachButtonPictures() {
    ControlSet& c = controls();
    buttonPictures_.clear();
    for (const PreTestButton& b : kPreTestButtons) {
        c.setButtonImage(b.id, &buttonPictures_,
                         buttonPictures_.addResource(kImageBase + b.bitmap));
    }
    for (const ControlId id : {IDC_OPT_ARROW_TO_LEARN, IDC_OPT_ARROW_TO_FLOWS}) {
        c.setPicture(id, kImageBase + kStepArrowIcon);
    }
}

void COptions::StartPreTest(PreTestStep step) {
    const tbxui::WaitCursor wait;
    const PreTestVariant& variant = PreTestVariantOf(step);
    EnablePreTestButtons(false);
    const bool valid = runs_.ReserveForRun(variant.validationTest);
    if (step == PreTestStep::Learn && setup_.Parameters().learning.mode == kLearnNone) {
        ShowMessage(LoadString(kStringNoLearning), kNoticeBox);
        if (valid) {
            runs_.ReleaseRunSlots(); // reserved by the check, and no run to hold them
        }
        EnablePreTestButtons(true);
        return;
    }
    if (!valid) {
        EnablePreTestButtons(true);
        return;
    }
    // Locked until the worker's end: the worker reads the set-up while this thread stays live.
    context_.host.Sheet().EnableSetup(0);
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetRunState(kRunActive);
    }
    const std::lock_guard guard(workerLock_);
    if (worker_.joinable()) {
        worker_.join();
    }
    worker_ = std::thread([this, step] { PreTestThread(*this, step); });
}

void COptions::EnablePreTestButtons(bool enable) {
    tbxui::UiDispatcher& ui = tbxui::uiDispatcher();
    if (!ui.isUiThread()) {
        PostToPage([this, enable] { EnablePreTestButtons(enable); });
        return;
    }
    for (const PreTestButton& b : kPreTestButtons) {
        controls().setEnabled(b.id, enable);
    }
}

void COptions::WaitForPreTest() {
    const std::lock_guard guard(workerLock_);
    if (worker_.joinable()) {
        worker_.join();
    }
}

void COptions::PostToPage(std::function<void()> work) {
    tbxui::uiDispatcher().post([work = std::move(work), alive = alive_] {
        if (*alive) {
            work();
        }
    });
}

void COptions::PostToHost(std::function<void(ibenchkit::ILoomhall&)> work) {
    PostToPage([this, work = std::move(work)] {
        if (context_.host.Loomhall() != nullptr) {
            work(*context_.host.Loomhall());
        }
    });
}

void COptions::MarkModified() {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

} // namespace wickmere
