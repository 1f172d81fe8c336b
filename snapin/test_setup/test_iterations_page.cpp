#include "test_setup/test_iterations_page.h"

#include "core/port_data.h"
#include "core/setup.h"
#include "core/snapin_views.h"
#include "sheet/page_host.h"
#include "sheet/vanta_wizard.h"
#include "test_setup/edit_helpers.h"
#include "test_setup/frame_size_auto_dialog.h"
#include "test_setup/loads_dialog.h"
#include "test_setup/parameters_page.h"
#include "test_setup/rate_per_flow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace wickmere {

namespace {

using tbxui::ControlEvent;
using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::Notify;

constexpr int32_t kLoadDigits = 3;
constexpr int32_t kLoadDecimals = 5;
constexpr size_t kLoadChars = 9;
constexpr double kStepTolerance = 0.00000001;
constexpr int32_t kTotalAccelAfterMs = 1000;
constexpr int64_t kTotalAccelStep = 100;
constexpr int32_t kDefaultTableRows = 10;

constexpr std::array<ControlId, 3> kLoadEditIds = {IDC_TI_MIN_LOAD, IDC_TI_STEP_LOAD,
                                                   IDC_TI_MAX_LOAD};
constexpr std::array<ControlId, 3> kSizeEditIds = {IDC_TI_MIN_SIZE, IDC_TI_STEP_SIZE,
                                                   IDC_TI_MAX_SIZE};
// The controls each test length mode enables.
constexpr std::array<ControlId, 7> kFrameCountControls = {
    IDC_TI_TOTAL_LABEL, IDC_TI_TOTAL,      IDC_TI_TOTAL_SPIN,      IDC_TI_BURST_COUNT_LABEL,
    IDC_TI_BURST_COUNT, IDC_TI_COUNT_NOTE, IDC_TI_BURST_COUNT_SPIN};
constexpr std::array<ControlId, 4> kDurationControls = {IDC_TI_TIME_LABEL, IDC_TI_TIME,
                                                        IDC_TI_TIME_SPIN, IDC_TI_TIME_NOTE};

std::string loadText(double value) {
    std::string text = FormatDecimal(value, kLoadDecimals);
    StripTrailingZeros(text);
    return text;
}

double realOf(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

uint32_t unsignedOf(const std::string& text) {
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    return v > CTestSetupGeneral::kMaxFrames ? CTestSetupGeneral::kMaxFrames : uint32_t(v);
}

std::string formatted(const char* format, const std::string& value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value.c_str());
    return text;
}

} // namespace

CTestSetupGeneral::CTestSetupGeneral(PageContext context)
    : SetupSheetPage(context, "Test Iterations", kDialog) {
    AddControls();
    AddHandlers();
    Layout();
}

void CTestSetupGeneral::AddControls() {
    tbxui::ControlSet& c = controls();
    c.add(IDC_TI_LOAD_STEPPED, ControlKind::Radio, "Step (all ports)");
    c.add(IDC_TI_MIN_LOAD, ControlKind::Edit);
    c.add(IDC_TI_STEP_LOAD, ControlKind::Edit);
    c.add(IDC_TI_MAX_LOAD, ControlKind::Edit);
    c.add(IDC_TI_LOAD_CUSTOM, ControlKind::Radio, "Custom (per port)");
    c.add(IDC_TI_PORT_TABLE, ControlKind::Button, "Custom Loads Per Port Table");
    c.addRadioGroup({IDC_TI_LOAD_STEPPED, IDC_TI_LOAD_CUSTOM});
    c.add(IDC_TI_PER_FLOW, ControlKind::Check, "Custom loads (per flow)").visible = false;
    c.add(IDC_TI_PER_FLOW_TABLE, ControlKind::Button, "Custom Loads Per Flow Table");
    c.add(IDC_TI_ITERATE, ControlKind::Check);
    c.add(IDC_TI_SIZE_AUTO, ControlKind::Radio, "Frame size automation ");
    c.add(IDC_TI_MIN_SIZE, ControlKind::Edit);
    c.add(IDC_TI_STEP_SIZE, ControlKind::Edit);
    c.add(IDC_TI_MAX_SIZE, ControlKind::Edit);
    c.add(IDC_TI_SIZE_LIST, ControlKind::Radio, "Custom (all flows, with CRC)");
    c.add(IDC_TI_SIZES_LIST, ControlKind::Button, "Custom Frame Sizes List");
    c.add(IDC_TI_SIZE_TABLE, ControlKind::Radio, "Custom frame sizes (per flow)");
    c.add(IDC_TI_SIZES_TABLE, ControlKind::Button, "Custom Frame Sizes Table");
    c.addRadioGroup({IDC_TI_SIZE_AUTO, IDC_TI_SIZE_LIST, IDC_TI_SIZE_TABLE});
    c.add(IDC_TI_DURATION, ControlKind::Radio, "Duration");
    c.add(IDC_TI_TIME_LABEL, ControlKind::Static, "Time (Sec.) :");
    c.add(IDC_TI_TIME, ControlKind::Edit);
    c.add(IDC_TI_TIME_SPIN, ControlKind::Spin);
    c.add(IDC_TI_TIME_NOTE, ControlKind::Static, "(Not for Throughput, Latency Over Time)");
    c.add(IDC_TI_FRAME_COUNT, ControlKind::Radio, "Frame count ");
    c.addRadioGroup({IDC_TI_DURATION, IDC_TI_FRAME_COUNT});
    c.add(IDC_TI_BURST_SIZE, ControlKind::Edit);
    c.add(IDC_TI_BURST_SIZE_SPIN, ControlKind::Spin);
    c.add(IDC_TI_BURST_COUNT_LABEL, ControlKind::Static, "Burst count :");
    c.add(IDC_TI_BURST_COUNT, ControlKind::Edit);
    c.add(IDC_TI_BURST_COUNT_SPIN, ControlKind::Spin);
    c.add(IDC_TI_TOTAL_LABEL, ControlKind::Static, "Total frame count :");
    c.add(IDC_TI_TOTAL, ControlKind::Edit);
    c.add(IDC_TI_TOTAL_SPIN, ControlKind::Spin);
    c.add(IDC_TI_COUNT_NOTE, ControlKind::Static, "[Burst size] x [Burst count] = [Frame count]");
    c.add(IDC_TI_OFFERED, ControlKind::Check, "Offered (Actual) load");
    c.add(IDC_TI_CONTINUOUS, ControlKind::Check, "Continuous looping");
    c.add(IDC_TI_FRAMES_TABLE, ControlKind::Button, "Custom Frames Table").enabled = false;
}

void CTestSetupGeneral::Layout() {
    using namespace tbxui;
    LayoutNode loads =
        group("Loads", column({control(IDC_TI_LOAD_STEPPED),
                               grid({field("Min. load (%) :", IDC_TI_MIN_LOAD),
                                     field("Step load (%) :", IDC_TI_STEP_LOAD),
                                     field("Max. load (%) :", IDC_TI_MAX_LOAD)}),
                               control(IDC_TI_LOAD_CUSTOM), control(IDC_TI_PORT_TABLE),
                               control(IDC_TI_PER_FLOW), control(IDC_TI_PER_FLOW_TABLE)}));
    LayoutNode sizes =
        group("Frame Sizes", column({control(IDC_TI_ITERATE), control(IDC_TI_SIZE_AUTO),
                                     grid({field("Min.  (bytes) :", IDC_TI_MIN_SIZE),
                                           field("Step  (bytes) :", IDC_TI_STEP_SIZE),
                                           field("Max.  (bytes) :", IDC_TI_MAX_SIZE)}),
                                     control(IDC_TI_SIZE_LIST), control(IDC_TI_SIZES_LIST),
                                     control(IDC_TI_SIZE_TABLE), control(IDC_TI_SIZES_TABLE),
                                     control(IDC_TI_FRAMES_TABLE)}));
    LayoutNode length =
        group("Test Length",
              column({control(IDC_TI_DURATION),
                      grid({fieldOfStatic(IDC_TI_TIME_LABEL, IDC_TI_TIME, IDC_TI_TIME_SPIN)}),
                      control(IDC_TI_TIME_NOTE), control(IDC_TI_FRAME_COUNT),
                      grid({field("Burst size :", IDC_TI_BURST_SIZE, IDC_TI_BURST_SIZE_SPIN),
                            fieldOfStatic(IDC_TI_BURST_COUNT_LABEL, IDC_TI_BURST_COUNT,
                                          IDC_TI_BURST_COUNT_SPIN),
                            fieldOfStatic(IDC_TI_TOTAL_LABEL, IDC_TI_TOTAL, IDC_TI_TOTAL_SPIN)}),
                      control(IDC_TI_COUNT_NOTE)}));
    LayoutNode options =
        group("Options", row({control(IDC_TI_OFFERED), control(IDC_TI_CONTINUOUS), stretch()}));
    controls().setLayout(
        WindowLayout{column({row({std::move(loads).stretched(1), std::move(sizes).stretched(1),
                                  std::move(length).stretched(1)}),
                             std::move(options), stretch()}),
                     kSetupSubPageSize});
}

void CTestSetupGeneral::AddHandlers() {
    tbxui::ControlSet& c = controls();
    for (const ControlId id : kLoadEditIds) {
        // A typed load changes the profile at once, not only when the edit is left: a user who
        // leaves the program right after typing is asked to save it (the save commits the page).
        c.on(id, Notify::Change, [this, id](const ControlEvent&) {
            if (!m_editInit) {
                LimitEditDigits(&controls(), id, kLoadDigits, kLoadDecimals);
                ReportChange();
            }
        });
    }
    c.on(IDC_TI_MIN_LOAD, Notify::KillFocus, [this](const ControlEvent&) { OnMinLoadLost(); });
    c.on(IDC_TI_MAX_LOAD, Notify::KillFocus, [this](const ControlEvent&) { OnMaxLoadLost(); });
    c.on(IDC_TI_STEP_LOAD, Notify::KillFocus, [this](const ControlEvent&) { OnStepLoadLost(); });
    for (const ControlId id : kSizeEditIds) {
        c.on(id, Notify::Change,
             [this, id](const ControlEvent&) { ClampAtMost(id, double(kMaxFrameSize)); });
    }
    c.on(IDC_TI_BURST_SIZE, Notify::Change,
         [this](const ControlEvent&) { ClampAtMost(IDC_TI_BURST_SIZE, double(kMaxBurst)); });
    c.on(IDC_TI_TIME, Notify::Change,
         [this](const ControlEvent&) { ClampAtMost(IDC_TI_TIME, double(kMaxTime)); });
    c.on(IDC_TI_TIME, Notify::KillFocus,
         [this](const ControlEvent&) { ClampAtLeast(IDC_TI_TIME, 1, "Duration"); });
    c.on(IDC_TI_TOTAL, Notify::Change,
         [this](const ControlEvent&) { ClampAtMost(IDC_TI_TOTAL, double(kMaxFrames)); });
    c.on(IDC_TI_TOTAL, Notify::KillFocus, [this](const ControlEvent&) {
        ClampAtLeast(IDC_TI_TOTAL, 1, "Frame count");
        ApplyFrameCountRule(FrameSource::Total);
    });
    c.on(IDC_TI_BURST_COUNT, Notify::Change,
         [this](const ControlEvent&) { ClampAtMost(IDC_TI_BURST_COUNT, double(kMaxFrames)); });
    c.on(IDC_TI_BURST_COUNT, Notify::KillFocus, [this](const ControlEvent&) {
        ClampAtLeast(IDC_TI_BURST_COUNT, 1, "Burst count");
        ApplyFrameCountRule(FrameSource::BurstCount);
    });
    c.on(IDC_TI_BURST_SIZE, Notify::KillFocus, [this](const ControlEvent&) { OnBurstSizeLost(); });
    for (const ControlId id : {IDC_TI_LOAD_STEPPED, IDC_TI_LOAD_CUSTOM}) {
        c.on(id, Notify::Click, [this](const ControlEvent&) { OnLoadMode(); });
    }
    for (const ControlId id : {IDC_TI_SIZE_AUTO, IDC_TI_SIZE_LIST, IDC_TI_SIZE_TABLE,
                               IDC_TI_CONTINUOUS, IDC_TI_OFFERED, IDC_TI_ITERATE}) {
        c.on(id, Notify::Click, [this](const ControlEvent&) { ApplyEnableRules(); });
    }
    for (const ControlId id : {IDC_TI_DURATION, IDC_TI_FRAME_COUNT}) {
        c.on(id, Notify::Click, [this](const ControlEvent&) { OnCountMode(); });
    }
    c.on(IDC_TI_PER_FLOW, Notify::Click, [this](const ControlEvent&) {
        UpdateData(true);
        controls().setEnabled(IDC_TI_PER_FLOW_TABLE, m_perFlow != 0);
    });
    c.on(IDC_TI_SIZES_LIST, Notify::Click, [this](const ControlEvent&) { OnSizesList(); });
    c.on(IDC_TI_PORT_TABLE, Notify::Click, [this](const ControlEvent&) { OnPortTable(); });
    c.on(IDC_TI_SIZES_TABLE, Notify::Click, [this](const ControlEvent&) { OnFrameTable(); });
    c.on(IDC_TI_PER_FLOW_TABLE, Notify::Click, [this](const ControlEvent&) { OnPerFlowTable(); });
    c.on(IDC_TI_FRAMES_TABLE, Notify::Click, [this](const ControlEvent&) {
        if (framesTable_) {
            framesTable_();
        }
    });
}

void CTestSetupGeneral::SetFramesTableCommand(std::function<void()> command) {
    framesTable_ = std::move(command);
    controls().setEnabled(IDC_TI_FRAMES_TABLE, framesTable_ != nullptr);
}

void CTestSetupGeneral::OnInitDialog() {
    m_editInit = true;
    const TestParameters& p = setup_.Parameters().test;
    m_minLoad = p.startLoad;
    m_stepLoad = p.stepLoad;
    m_maxLoad = p.stepLoad * (p.numberOfLoads - 1) + p.startLoad;
    m_loadIterations = p.numberOfLoads;
    m_loadMode = p.steppedLoading != 0 ? kStepLoads : kCustomLoads;
    m_sizeMode = p.steppedFrameSizes == 1 ? kSteppedSizes : kListedSizes;
    m_iterate = p.frameSizeAutomation;
    m_minSize = p.frameSizeStart;
    m_stepSize = p.frameSizeStep;
    m_maxSize = p.frameSizeEnd;
    m_offered = p.offeredLoadFlag;
    m_continuous = p.continuous;
    if (p.frameLenTabeling != 0) {
        m_sizeMode = kTabledSizes;
        m_iterate = 1;
        setup_.Parameters().test.frameSizeAutomation = 1;
    }
    m_sizes = p.frameSizeArray;
    if (m_sizes.empty()) {
        m_sizes.assign(kDefaultSizes.begin(), kDefaultSizes.end());
    }
    m_time = p.duration;
    m_burst = p.burst;
    m_countMode = p.frameCountOrDuration;
    m_burstCount = p.burstCount;
    m_perFlow = p.customLoadsPerFlow;
    m_total = uint32_t(std::min<uint64_t>(uint64_t(m_burstCount) * m_burst, kMaxFrames));
    tbxui::ControlSet& c = controls();
    for (size_t i = 0; i < kLoadEditIds.size(); ++i) {
        m_loadEdits[i].SetInputMode(CHexEdit::kDecimalText);
        m_loadEdits[i].SubclassDlgItem(c, kLoadEditIds[i]);
        c.setMaxLength(kLoadEditIds[i], kLoadChars);
    }
    UpdateData(false);
    c.setBuddy(IDC_TI_TIME_SPIN, IDC_TI_TIME);
    c.setRange(IDC_TI_TIME_SPIN, 1, kMaxTime);
    c.setBuddy(IDC_TI_BURST_SIZE_SPIN, IDC_TI_BURST_SIZE);
    c.setRange(IDC_TI_BURST_SIZE_SPIN, 1, kMaxBurst);
    c.setBuddy(IDC_TI_BURST_COUNT_SPIN, IDC_TI_BURST_COUNT);
    c.setRange(IDC_TI_BURST_COUNT_SPIN, 1, kMaxSpin);
    c.setBuddy(IDC_TI_TOTAL_SPIN, IDC_TI_TOTAL);
    c.setRange(IDC_TI_TOTAL_SPIN, 1, kMaxSpin);
    c.setAcceleration(IDC_TI_TOTAL_SPIN, {{0, 1}, {kTotalAccelAfterMs, kTotalAccelStep}});
    if (context_.host.VoiceEdition()) {
        // The voice edition keeps the burst size as it was loaded.
        c.setEnabled(IDC_TI_BURST_SIZE, false);
        c.setVisible(IDC_TI_BURST_SIZE_SPIN, false);
    }
    m_editInit = false;
    ApplyEnableRules();
    ApplyCountMode(m_countMode, true);
    CreateMissingTables();
    ApplyEnableRules();
    c.setEnabled(IDC_TI_PER_FLOW_TABLE, m_perFlow != 0);
}

void CTestSetupGeneral::DoDataExchange(tbxui::DataExchange& dx) {
    tbxui::ControlSet& c = controls();
    double* const loads[] = {&m_minLoad, &m_stepLoad, &m_maxLoad};
    for (size_t i = 0; i < kLoadEditIds.size(); ++i) {
        if (dx.toData()) {
            *loads[i] = realOf(c.text(kLoadEditIds[i]));
        } else {
            c.setText(kLoadEditIds[i], loadText(*loads[i]));
        }
    }
    dx.radio(IDC_TI_LOAD_STEPPED, m_loadMode);
    dx.check(IDC_TI_ITERATE, m_iterate);
    dx.radio(IDC_TI_SIZE_AUTO, m_sizeMode);
    dx.int32(IDC_TI_MIN_SIZE, m_minSize);
    dx.int32(IDC_TI_STEP_SIZE, m_stepSize);
    dx.int32(IDC_TI_MAX_SIZE, m_maxSize);
    dx.radio(IDC_TI_DURATION, m_countMode);
    dx.uint32(IDC_TI_TIME, m_time);
    dx.uint32(IDC_TI_BURST_SIZE, m_burst);
    dx.uint32(IDC_TI_BURST_COUNT, m_burstCount);
    dx.uint32(IDC_TI_TOTAL, m_total);
    dx.check(IDC_TI_OFFERED, m_offered);
    dx.check(IDC_TI_CONTINUOUS, m_continuous);
    dx.check(IDC_TI_PER_FLOW, m_perFlow);
    if (dx.toData() && dx.ok()) {
        m_loadIterations = m_stepLoad == 0 ? 1 : int32_t((m_maxLoad - m_minLoad) / m_stepLoad + 1);
    }
}

int32_t CTestSetupGeneral::SteppedCount(double minimum, double step, double maximum) {
    if (step == 0) {
        return 1;
    }
    int32_t count = int32_t(std::round((maximum - minimum) / step + 1));
    if ((count - 1) * step > maximum - minimum + kStepTolerance) {
        --count;
    }
    return count;
}

void CTestSetupGeneral::RecomputeNumLoads() {
    const tbxui::ControlSet& c = controls();
    const int32_t count =
        SteppedCount(realOf(c.text(IDC_TI_MIN_LOAD)), realOf(c.text(IDC_TI_STEP_LOAD)),
                     realOf(c.text(IDC_TI_MAX_LOAD)));
    if (count != setup_.Parameters().test.numberOfLoads) {
        context_.changes.loadsChanged = 1;
    }
    setup_.Parameters().test.numberOfLoads = count;
}

bool CTestSetupGeneral::FrameSizesValid() const {
    if (m_iterate == 0 || m_sizeMode != kSteppedSizes) {
        return true;
    }
    const auto inRange = [](int32_t v) { return v >= kMinFrameSize && v <= kMaxFrameSize; };
    return m_minSize <= m_maxSize && inRange(m_minSize) && inRange(m_maxSize) && m_stepSize >= 0;
}

int32_t CTestSetupGeneral::CommitToSetup() {
    if (!realised()) {
        return 1;
    }
    if (!UpdateData(true)) {
        return 0;
    }
    if (!FrameSizesValid()) {
        char text[256];
        std::snprintf(text, sizeof text, kFrameSizeRange, kMinFrameSize, kMaxFrameSize);
        ShowMessage(text);
        controls().setFocus(IDC_TI_MIN_SIZE);
        return 0;
    }
    RecomputeNumLoads();
    StoreToSetup();
    return 1;
}

bool CTestSetupGeneral::onKillActive() { return CommitToSetup() == 1; }

void CTestSetupGeneral::StoreToSetup() {
    TestParameters& p = setup_.Parameters().test;
    ChangeMarks& marks = context_.changes;
    const int32_t automation = m_iterate != 0 && m_sizeMode != kTabledSizes ? 1 : 0;
    if (automation != p.frameSizeAutomation) {
        marks.frameSizeModeChanged = 1;
    }
    if (p.startLoad != m_minLoad || p.stepLoad != m_stepLoad) {
        marks.loadsChanged = 1;
    }
    p.startLoad = m_minLoad;
    p.stepLoad = m_stepLoad;
    const int32_t stepped = m_loadMode == kStepLoads ? 1 : 0;
    if (p.steppedLoading != stepped) {
        p.steppedLoading = stepped;
        marks.loadsChanged = 1;
    }
    p.steppedFrameSizes = m_sizeMode == kSteppedSizes ? 1 : 0;
    p.frameSizeAutomation = automation;
    p.frameSizeStart = m_minSize;
    p.frameSizeStep = m_stepSize;
    p.frameSizeEnd = m_maxSize;
    p.offeredLoadFlag = m_offered;
    p.continuous = m_continuous;
    p.frameSizeArray = m_sizes;
    p.duration = m_time;
    p.burst = m_burst;
    p.burstCount = m_burstCount;
    p.frameCountOrDuration = m_countMode;
    p.customLoadsPerFlow = m_perFlow;
}

void CTestSetupGeneral::ApplyEnableRules() {
    UpdateData(true);
    tbxui::ControlSet& c = controls();
    const bool iterate = m_iterate != 0;
    for (const ControlId id : kSizeEditIds) {
        c.setEnabled(id, iterate && m_sizeMode == kSteppedSizes);
    }
    c.setEnabled(IDC_TI_SIZES_LIST, iterate && m_sizeMode == kListedSizes);
    c.setEnabled(IDC_TI_SIZES_TABLE, iterate && m_sizeMode == kTabledSizes);
    for (const ControlId id : {IDC_TI_SIZE_AUTO, IDC_TI_SIZE_LIST, IDC_TI_SIZE_TABLE}) {
        c.setEnabled(id, iterate);
    }
    for (const ControlId id : kLoadEditIds) {
        c.setEnabled(id, m_loadMode == kStepLoads);
    }
    c.setEnabled(IDC_TI_PORT_TABLE, m_loadMode == kCustomLoads);
    ReportChange();
    TestParameters& p = setup_.Parameters().test;
    if ((p.frameLenTabeling != 0) != (m_sizeMode == kTabledSizes)) {
        context_.changes.frameSizeModeChanged = 1;
    }
    p.frameLenTabeling = iterate && m_sizeMode == kTabledSizes ? 1 : 0;
    p.frameSizeAutomation = iterate && m_sizeMode != kTabledSizes ? 1 : 0;
}

void CTestSetupGeneral::ApplyCountMode(int32_t mode, bool quiet) {
    tbxui::ControlSet& c = controls();
    const bool frames = mode == kByFrameCount;
    for (const ControlId id : kFrameCountControls) {
        c.setEnabled(id, frames);
    }
    for (const ControlId id : kDurationControls) {
        c.setEnabled(id, !frames);
    }
    if (frames) {
        m_offered = 0;
        c.setCheck(IDC_TI_OFFERED, 0);
    }
    c.setEnabled(IDC_TI_OFFERED, !frames);
    if (!quiet) {
        ReportChange();
    }
}

void CTestSetupGeneral::OnCountMode() {
    UpdateData(true);
    ApplyCountMode(m_countMode, false);
    context_.changes.durationModeChanged = 1;
}

void CTestSetupGeneral::ClampAtMost(ControlId edit, double bound) {
    if (m_editInit) {
        return;
    }
    tbxui::ControlSet& c = controls();
    if (realOf(c.text(edit)) > bound) {
        const std::string text = std::to_string(uint64_t(bound));
        c.setText(edit, text);
        c.setTextSelection(edit, int32_t(text.size()), 0);
    }
    ReportChange();
}

void CTestSetupGeneral::ClampAtLeast(ControlId edit, double bound, const char* what) {
    if (m_editInit) {
        return;
    }
    tbxui::ControlSet& c = controls();
    if (!(realOf(c.text(edit)) >= bound)) {
        char text[128];
        std::snprintf(text, sizeof text, kMinimumOf, what, int(bound));
        ShowMessage(text);
        const std::string shown = std::to_string(uint64_t(bound));
        c.setText(edit, shown);
        c.setTextSelection(edit, int32_t(shown.size()), 0);
    }
    ReportChange();
}

void CTestSetupGeneral::OnMinLoadLost() { OnLoadBoundLost(LoadBound::Minimum); }

void CTestSetupGeneral::OnMaxLoadLost() { OnLoadBoundLost(LoadBound::Maximum); }

void CTestSetupGeneral::OnLoadBoundLost(LoadBound bound) {
    if (m_loadMessage || m_editInit) {
        return;
    }
    UpdateData(true);
    const bool minimum = bound == LoadBound::Minimum;
    const int32_t edit = minimum ? IDC_TI_MIN_LOAD : IDC_TI_MAX_LOAD;
    bool told = false;
    if (m_maxLoad < m_minLoad) {
        m_loadMessage = true;
        ShowMessage(minimum ? formatted(kMinAboveMax, loadText(m_maxLoad))
                            : formatted(kMaxBelowMin, loadText(m_minLoad)));
        m_loadMessage = false;
        told = true;
    }
    // The bound stays between the other bound and the page's limit on its side.
    LimitEditDouble(&controls(), edit, minimum ? m_maxLoad : kMaxLoad, 1);
    LimitEditDouble(&controls(), edit, minimum ? kMinLoad : m_minLoad, 0);
    if (told) {
        controls().setFocus(edit);
    }
    RecomputeNumLoads();
    ReportChange();
}

void CTestSetupGeneral::OnStepLoadLost() {
    if (m_editInit) {
        return;
    }
    UpdateData(true);
    LimitEditDouble(&controls(), IDC_TI_STEP_LOAD, kMaxLoad, 1);
    LimitEditDouble(&controls(), IDC_TI_STEP_LOAD, kMinLoad, 0);
    RecomputeNumLoads();
    ReportChange();
}

void CTestSetupGeneral::OnBurstSizeLost() {
    if (m_editInit) {
        return;
    }
    tbxui::ControlSet& c = controls();
    const double burst = realOf(c.text(IDC_TI_BURST_SIZE));
    if (burst < 1 || burst > double(kMaxBurst)) {
        char text[128];
        std::snprintf(text, sizeof text, kBurstRange, 1, int(kMaxBurst));
        ShowMessage(text);
        c.setText(IDC_TI_BURST_SIZE, "1");
        c.setTextSelection(IDC_TI_BURST_SIZE, 1, 0);
    }
    ApplyFrameCountRule(FrameSource::BurstSize);
    ReportChange();
}

void CTestSetupGeneral::ApplyFrameCountRule(FrameSource source) {
    if (m_editInit) {
        return;
    }
    tbxui::ControlSet& c = controls();
    // A burst size of 0 or none at all counts as 1, so that nothing divides by it.
    const uint64_t burst = std::max<uint64_t>(unsignedOf(c.text(IDC_TI_BURST_SIZE)), 1);
    m_time = unsignedOf(c.text(IDC_TI_TIME));
    m_countMode = c.radioIndex(IDC_TI_DURATION);
    uint64_t total = unsignedOf(c.text(IDC_TI_TOTAL));
    uint64_t count = unsignedOf(c.text(IDC_TI_BURST_COUNT));
    if (source == FrameSource::Total) {
        // A total below one burst still sends one burst: a burst count of 0 sends nothing.
        count = std::max<uint64_t>(total / burst, 1);
        total = burst * count;
    } else if (count * burst > kMaxFrames) {
        count = kMaxFrames / burst;
        total = burst * count;
    } else {
        total = count * burst;
    }
    m_burst = uint32_t(burst);
    m_burstCount = uint32_t(count);
    m_total = uint32_t(total);
    c.setText(IDC_TI_BURST_SIZE, std::to_string(m_burst));
    c.setText(IDC_TI_BURST_COUNT, std::to_string(m_burstCount));
    c.setText(IDC_TI_TOTAL, std::to_string(m_total));
}

void CTestSetupGeneral::MarkTestSetupChanged() {
    if (auto* parameters =
            dynamic_cast<CParameters*>(context_.host.Sheet().GetPage(kTestSetupPage))) {
        parameters->SetChanged();
    }
}

void CTestSetupGeneral::ResetPortLoads() {
    if (setup_.Ports().loadsPrepared == 0) {
        const int32_t sequence = setup_.Parameters().test.steppedLoading == 1 ? -1 : 0;
        for (const std::unique_ptr<CPortData>& port : setup_.Ports().entries) {
            port->engine.loadMode = sequence;
        }
        setup_.Ports().loadsPrepared = 1;
    }
    MarkTestSetupChanged();
}

void CTestSetupGeneral::OnLoadMode() {
    ApplyEnableRules();
    setup_.Parameters().test.steppedLoading = m_loadMode == kStepLoads ? 1 : 0;
    ResetPortLoads();
    context_.changes.loadsChanged = 1;
}

void CTestSetupGeneral::CreateMissingTables() {
    try {
        CustomLoadTable& loads = setup_.Tables().customLoads;
        if (loads.SequenceCount() == 0) {
            const int32_t rows =
                m_stepLoad == 0 ? 1 : int32_t((m_maxLoad - m_minLoad) / m_stepLoad + 1);
            std::vector<tagCustomLoadData> column(static_cast<size_t>(std::max(rows, 1)));
            for (size_t i = 0; i < column.size(); ++i) {
                const double load = m_minLoad + double(i) * m_stepLoad;
                if (load > m_maxLoad + kStepTolerance) {
                    break;
                }
                column[i].load = load;
            }
            loads.iterations = int32_t(column.size());
            loads.usedRows.assign(1, uint16_t(column.size()));
            loads.randomSequence.assign(1, 0);
            loads.sequences.clear();
            loads.sequences.push_back(std::move(column));
        }
        FrameLenTable& frames = setup_.Tables().frameLengths;
        if (frames.SequenceCount() == 0) {
            const int32_t rows = loads.iterations > 0    ? loads.iterations
                                 : frames.iterations > 0 ? frames.iterations
                                                         : kDefaultTableRows;
            std::vector<tagFrameLenData> column(static_cast<size_t>(rows));
            for (tagFrameLenData& cell : column) {
                cell.frameSize = kDefaultFrameSize;
            }
            frames.iterations = rows;
            frames.usedRows.assign(1, uint16_t(rows));
            frames.randomSequence.assign(1, 0);
            frames.sequences.clear();
            frames.sequences.push_back(std::move(column));
        }
    } catch (const std::bad_alloc&) {
        // A table that cannot be made stays missing.
    }
}

TableServices CTestSetupGeneral::Services() const {
    if (servicesSet_) {
        return services_;
    }
    return TableServices{context_.host.Loomhall(), context_.host.Sheet().DialogRunner(),
                         viewPopupMenus(), viewClipboard()};
}

void CTestSetupGeneral::OnSizesList() {
    UpdateData(true);
    tbxui::IDialogRunner* runner = Services().dialogs;
    if (runner == nullptr) {
        return;
    }
    CFrameSizeAutoDlg dialog;
    dialog.minSize = kMinFrameSize;
    dialog.maxSize = kMaxFrameSize;
    dialog.defaults.assign(kDefaultSizes.begin(), kDefaultSizes.end());
    dialog.sizes = m_sizes.empty() ? dialog.defaults : m_sizes;
    if (runner->runModal(dialog) == tbxui::IDOK) {
        m_sizes = dialog.sizes;
        ReportChange();
    }
}

void CTestSetupGeneral::OnPortTable() {
    const TableServices services = Services();
    if (services.dialogs == nullptr) {
        return;
    }
    LoadsDlg dialog(LoadsDlg::kLoadMode, context_, services, m_loadIterations, m_loadColumns);
    dialog.loadFillStep = setup_.Tables().customLoads.fillStep;
    dialog.customLoadsInUse = m_loadMode;
    if (services.dialogs->runModal(dialog) == tbxui::IDOK) {
        m_loadIterations = dialog.rows;
        m_loadColumns = dialog.columns;
        setup_.Tables().customLoads.fillStep = dialog.loadFillStep;
        MarkTestSetupChanged();
    }
}

void CTestSetupGeneral::OnFrameTable() { RunFrameSizeTable(); }

bool CTestSetupGeneral::RunFrameSizeTable() {
    const TableServices services = Services();
    if (services.dialogs == nullptr) {
        return false;
    }
    LoadsDlg dialog(LoadsDlg::kFrameSizeMode, context_, services, m_frameIterations,
                    m_frameColumns);
    dialog.frameFillStep = setup_.Tables().frameLengths.fillStep;
    dialog.customLoadsInUse = m_loadMode;
    if (services.dialogs->runModal(dialog) != tbxui::IDOK) {
        return false;
    }
    m_frameIterations = dialog.rows;
    m_frameColumns = dialog.columns;
    setup_.Tables().frameLengths.fillStep = dialog.frameFillStep;
    return true;
}

void CTestSetupGeneral::OnPerFlowTable() {
    const TableServices services = Services();
    RunRatePerFlowDialog(
        context_,
        RpfServices{services.host, services.dialogs, services.menus, services.clipboard, {}});
}

} // namespace wickmere
