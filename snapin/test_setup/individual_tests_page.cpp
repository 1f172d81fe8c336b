#include "test_setup/individual_tests_page.h"

#include "core/flow_data.h"
#include "core/group_data.h"
#include "core/setup.h"
#include "sheet/page_host.h"
#include "test_setup/edit_helpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace wickmere {

namespace {

using tbxui::ControlEvent;
using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::Notify;
using Page = CTestSetupIndividualTests;

constexpr int32_t kRateDecimals = 5;
constexpr size_t kRateChars = 12;
constexpr int32_t kMaxIntegerDigits = 20;
constexpr double kStepTolerance = 0.00000001;
constexpr double kBoundRounding = 0.05;
constexpr double kTenths = 10.0;
constexpr double kPercent = 100.0;

struct UnitLimits {
    const char* name;
    int32_t decimals;
    double minimum;
    double maximum;
};
constexpr std::array<UnitLimits, 5> kUnitLimits = {{
    {"%", 5, 0.00001, 100},
    {"Mbps", 3, 1, 10000},
    {"Kbps", 3, 1, 10000000},
    {"bps", 0, 672, 10000000000.0},
    {"fps", 0, 1, 14880952},
}};
constexpr std::array<const char*, 3> kBases = {"Constant", "Independent", "Dependent"};
constexpr std::array<const char*, Page::kRateCount> kRateLabels = {
    "Initial rate ", "Minimum rate ",  "Maximum rate ",         "Step rate ",
    "Resolution ",   "Backoff (%) : ", "Acceptable frame loss "};
// The edits the unit rule reformats, in its order.
constexpr std::array<int32_t, 6> kUnitOrder = {Page::kStepRate, Page::kMinimum,    Page::kMaximum,
                                               Page::kInitial,  Page::kResolution, Page::kLoss};
// The edits a "Constant" backoff basis disables.
constexpr std::array<int32_t, 6> kConstantDisables = {Page::kMinimum, Page::kResolution,
                                                      Page::kBackoff, Page::kStepRate,
                                                      Page::kLoss,    Page::kMaximum};

std::string fixed5(double v) {
    char text[400];
    std::snprintf(text, sizeof text, "%.5f", v);
    return text;
}

double realOf(const std::string& text) { return std::strtod(text.c_str(), nullptr); }
uint64_t wholeOf(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); }

double& setupRate(ThroughputSettings::Search& s, int32_t rate) {
    switch (rate) {
    case Page::kInitial:
        return s.startRate;
    case Page::kMinimum:
        return s.minRate;
    case Page::kMaximum:
        return s.maxRate;
    case Page::kStepRate:
        return s.stepRate;
    case Page::kResolution:
        return s.resolution;
    default:
        return s.acceptableLoss;
    }
}

} // namespace

CTestSetupIndividualTests::CTestSetupIndividualTests(PageContext context)
    : SetupSheetPage(context, "Individual Tests", kDialog) {
    AddControls();
    AddHandlers();
    Layout();
}

void CTestSetupIndividualTests::AddControls() {
    tbxui::ControlSet& c = controls();
    c.add(IDC_IT_BUCKETS, ControlKind::List);
    c.add(IDC_IT_BOUND_EDIT, ControlKind::Edit).enabled = false;
    c.add(IDC_IT_CAPTURE_COUNT, ControlKind::Edit);
    c.add(IDC_IT_CAPTURE_START, ControlKind::Edit);
    c.add(IDC_IT_INTERVAL, ControlKind::Edit);
    c.add(IDC_IT_MIN_MAX, ControlKind::Radio, "Min, Max, Sequencing");
    c.add(IDC_IT_AVG_MAX, ControlKind::Radio, "Average, Max");
    c.addRadioGroup({IDC_IT_MIN_MAX, IDC_IT_AVG_MAX});
    c.add(IDC_IT_STANDARD, ControlKind::Radio, "Standard");
    c.add(IDC_IT_ASYMMETRIC, ControlKind::Radio, "Asymmetric");
    c.add(IDC_IT_UP_THEN_DOWN, ControlKind::Radio, "Upstream then Downstream");
    c.addRadioGroup({IDC_IT_STANDARD, IDC_IT_ASYMMETRIC, IDC_IT_UP_THEN_DOWN});
    c.add(IDC_IT_BINARY, ControlKind::Radio, "Binary");
    c.add(IDC_IT_STEP, ControlKind::Radio, "Step");
    c.add(IDC_IT_COMBO, ControlKind::Radio, "Combo");
    c.addRadioGroup({IDC_IT_BINARY, IDC_IT_STEP, IDC_IT_COMBO});
    c.add(IDC_IT_CONTINUE, ControlKind::Check, "Continue beyond min or max");
    c.add(IDC_IT_GROUP_LABEL, ControlKind::Static, "Group name");
    c.add(IDC_IT_UP_GROUP, ControlKind::ComboList);
    c.add(IDC_IT_DOWN_GROUP, ControlKind::ComboList);
    for (int32_t d = 0; d < 2; ++d) {
        c.add(d == 0 ? IDC_IT_UP_TITLE : IDC_IT_DOWN_TITLE, ControlKind::Static,
              d == 0 ? "Parameters" : "DownStream");
        for (int32_t r = 0; r < kRateCount; ++r) {
            if (d == 0) {
                c.add(RateLabel(r), ControlKind::Static, kRateLabels[size_t(r)]);
            }
            c.add(RateEdit(d, r), ControlKind::Edit);
        }
    }
    c.add(IDC_IT_UNITS_TITLE, ControlKind::Static, "Units");
    c.add(IDC_IT_UNITS, ControlKind::ComboList);
    for (const UnitLimits& u : kUnitLimits) {
        c.addItem(IDC_IT_UNITS, u.name);
    }
    c.add(IDC_IT_BACKGROUND_LABEL, ControlKind::Static, "Background traffic (%)");
    c.add(IDC_IT_BACKGROUND, ControlKind::Edit);
    c.add(IDC_IT_BASIS_LABEL, ControlKind::Static, "Backoff basis");
    for (const ControlId id : {IDC_IT_UP_BASIS, IDC_IT_DOWN_BASIS}) {
        c.add(id, ControlKind::ComboList);
        for (const char* basis : kBases) {
            c.addItem(id, basis);
        }
    }
}

void CTestSetupIndividualTests::Layout() {
    using namespace tbxui;
    // One label a rate, the upstream (or only) edit beside it, the downstream one after that.
    std::vector<LayoutNode> rates = {control(IDC_IT_UP_TITLE).at(0, 1),
                                     control(IDC_IT_DOWN_TITLE).at(0, 2)};
    for (int32_t r = 0; r < kRateCount; ++r) {
        rates.push_back(control(RateLabel(r)).at(r + 1, 0));
        rates.push_back(control(RateEdit(0, r)).at(r + 1, 1));
        rates.push_back(control(RateEdit(1, r)).at(r + 1, 2));
    }
    LayoutNode latency = column(
        {group("8 Intervals (uSecs)", column({control(IDC_IT_BUCKETS).stretched(1),
                                              grid({field("Bound :", IDC_IT_BOUND_EDIT)})}))
             .stretched(1),
         group("Latency Snapshot", grid({field("Capture frames per flow :", IDC_IT_CAPTURE_COUNT),
                                         field("Capture start (Sec) :", IDC_IT_CAPTURE_START)})),
         group("Latency Over Time", column({grid({field("Time interval (Sec) :", IDC_IT_INTERVAL)}),
                                            control(IDC_IT_MIN_MAX), control(IDC_IT_AVG_MAX)}))});
    LayoutNode throughput =
        group("Throughput",
              column({row({control(IDC_IT_STANDARD), control(IDC_IT_ASYMMETRIC),
                           control(IDC_IT_UP_THEN_DOWN), stretch()}),
                      row({control(IDC_IT_BINARY), control(IDC_IT_STEP), control(IDC_IT_COMBO),
                           control(IDC_IT_CONTINUE), stretch()}),
                      row({control(IDC_IT_GROUP_LABEL), control(IDC_IT_UP_GROUP),
                           control(IDC_IT_DOWN_GROUP)}),
                      grid(std::move(rates)),
                      row({column({control(IDC_IT_UNITS_TITLE), control(IDC_IT_UNITS)}),
                           column({control(IDC_IT_BACKGROUND_LABEL), control(IDC_IT_BACKGROUND)}),
                           column({control(IDC_IT_BASIS_LABEL),
                                   row({control(IDC_IT_UP_BASIS), control(IDC_IT_DOWN_BASIS)})})}),
                      stretch()}));
    controls().setLayout(
        WindowLayout{row({std::move(latency).stretched(1), std::move(throughput).stretched(3)}),
                     kSetupSubPageSize});
}

void CTestSetupIndividualTests::AddHandlers() {
    tbxui::ControlSet& c = controls();
    for (int32_t d = 0; d < 2; ++d) {
        for (int32_t r = 0; r < kRateCount; ++r) {
            const ControlId id = RateEdit(d, r);
            c.on(id, Notify::Change, [this, id](const ControlEvent&) {
                if (!Initialising()) {
                    ApplyUnitLimits(id, false);
                }
            });
            c.on(id, Notify::KillFocus, [this, id](const ControlEvent&) {
                if (!Initialising()) {
                    ApplyUnitLimits(id, true);
                }
            });
        }
    }
    c.on(IDC_IT_BACKGROUND, Notify::Change, [this](const ControlEvent&) {
        if (Initialising()) {
            return;
        }
        tbxui::ControlSet& cs = controls();
        const double v = realOf(cs.text(IDC_IT_BACKGROUND));
        if (v > kPercent || v < 0) {
            cs.setText(IDC_IT_BACKGROUND, fixed5(std::clamp(v, 0.0, kPercent)));
        }
        LimitEditDigits(&cs, IDC_IT_BACKGROUND, kMaxIntegerDigits, kRateDecimals);
        ReportChange();
    });
    c.on(IDC_IT_CAPTURE_COUNT, Notify::Change,
         [this](const ControlEvent&) { ClampWhole(IDC_IT_CAPTURE_COUNT, 0, kMaxCapture); });
    c.on(IDC_IT_CAPTURE_START, Notify::Change,
         [this](const ControlEvent&) { ClampWhole(IDC_IT_CAPTURE_START, 0, kMaxCaptureStart); });
    c.on(IDC_IT_INTERVAL, Notify::Change, [this](const ControlEvent&) {
        ClampWhole(IDC_IT_INTERVAL, 0, setup_.Parameters().test.duration);
    });
    c.on(IDC_IT_INTERVAL, Notify::KillFocus, [this](const ControlEvent&) {
        tbxui::ControlSet& cs = controls();
        if (Initialising() || realOf(cs.text(IDC_IT_INTERVAL)) >= kMinInterval) {
            return;
        }
        char text[256];
        std::snprintf(text, sizeof text, kIntervalRaised, "0.001", "0.001");
        ShowMessage(text);
        initialising_ = true;
        cs.setText(IDC_IT_INTERVAL, "0.001");
        initialising_ = false;
        m_interval = kMinInterval;
        ReportChange();
    });
    for (const ControlId id : {IDC_IT_STANDARD, IDC_IT_ASYMMETRIC, IDC_IT_UP_THEN_DOWN,
                               IDC_IT_BINARY, IDC_IT_STEP, IDC_IT_COMBO}) {
        c.on(id, Notify::Click, [this](const ControlEvent&) {
            ReadChoices();
            ApplyShowRules();
        });
    }
    c.on(IDC_IT_CONTINUE, Notify::Click, [this](const ControlEvent&) {
        ReadChoices();
        ApplyShowRules();
        ReportChange();
    });
    for (const ControlId id : {IDC_IT_MIN_MAX, IDC_IT_AVG_MAX}) {
        c.on(id, Notify::Click, [this](const ControlEvent&) { ReportChange(); });
    }
    c.on(IDC_IT_UNITS, Notify::SelChange, [this](const ControlEvent&) { ApplyUnitRule(); });
    for (const ControlId id : {IDC_IT_UP_BASIS, IDC_IT_DOWN_BASIS}) {
        c.on(id, Notify::SelChange, [this](const ControlEvent&) { ApplyShowRules(); });
    }
    c.on(IDC_IT_UP_GROUP, Notify::SelChange, [this](const ControlEvent&) { OnGroupChosen(true); });
    c.on(IDC_IT_DOWN_GROUP, Notify::SelChange,
         [this](const ControlEvent&) { OnGroupChosen(false); });
    c.on(IDC_IT_BUCKETS, Notify::SelChange, [this](const ControlEvent&) {
        tbxui::ControlSet& cs = controls();
        m_editing = cs.selection(IDC_IT_BUCKETS);
        cs.setEnabled(IDC_IT_BOUND_EDIT, m_editing >= 0);
        if (m_editing >= 0) {
            cs.setText(IDC_IT_BOUND_EDIT, cs.itemText(IDC_IT_BUCKETS, m_editing));
        }
    });
    c.on(IDC_IT_BOUND_EDIT, Notify::KillFocus, [this](const ControlEvent&) {
        if (m_editing >= 0) {
            const int32_t index = m_editing;
            EditBound(index, controls().text(IDC_IT_BOUND_EDIT));
        }
    });
}

void CTestSetupIndividualTests::CopyThroughputFromSetup() {
    const ThroughputSettings& t = setup_.Parameters().perTest.throughput;
    m_continue = t.exceedsLimits != 0 ? 1 : 0;
    m_searchMode = t.searchMode == 1 ? kBinary : t.searchMode == 2 ? kStep : kCombo;
    for (int32_t d = 0; d < 2; ++d) {
        ThroughputSettings::Search s = t.search[size_t(d)];
        for (int32_t r = 0; r < kRateCount; ++r) {
            m_rates[size_t(d)][size_t(r)] =
                r == kBackoff ? double(s.backoffScale) * kPercent : setupRate(s, r);
        }
    }
    m_background = t.background;
    m_testType = t.testType;
}

void CTestSetupIndividualTests::WriteBounds() {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_IT_BUCKETS);
    CSortStringArray sorted(std::vector<std::string>(m_bounds.begin(), m_bounds.end()));
    sorted.Sort();
    for (size_t i = 0; i < m_bounds.size(); ++i) {
        m_bounds[i] = sorted[i];
        c.addItem(IDC_IT_BUCKETS, m_bounds[i]);
    }
}

void CTestSetupIndividualTests::OnInitDialog() {
    tbxui::ControlSet& c = controls();
    for (size_t i = 0; i < m_bounds.size(); ++i) {
        m_bounds[i] = FormatDecimal(setup_.Tables().latencyBuckets[i], kRateDecimals);
    }
    WriteBounds();
    m_captureCount = uint32_t(std::max(setup_.Parameters().perTest.snapCount, 0));
    m_captureStart = setup_.Parameters().perTest.snapStart;
    m_interval = setup_.Parameters().perTest.latencyOverTimeInterval;
    CopyThroughputFromSetup();
    for (int32_t d = 0; d < 2; ++d) {
        for (int32_t r = 0; r < kRateCount; ++r) {
            CHexEdit& edit = m_rateEdits[size_t(d * kRateCount + r)];
            edit.SetInputMode(CHexEdit::kDecimalText);
            edit.SubclassDlgItem(c, RateEdit(d, r));
            c.setMaxLength(RateEdit(d, r), kRateChars);
        }
    }
    m_latencyKind = setup_.Parameters().test.latencyResultType;
    UpdateData(false);
    const ThroughputSettings& t = setup_.Parameters().perTest.throughput;
    c.setSelection(IDC_IT_UNITS, t.units);
    ApplyUnitRule();
    c.setSelection(IDC_IT_UP_BASIS, t.search[0].asymMethod);
    c.setSelection(IDC_IT_DOWN_BASIS, t.search[1].asymMethod);
    m_lastGroups = {t.upstreamGroup, t.downstreamGroup};
    CheckMulticast();
    ApplyShowRules();
    FillAsymGroups(std::pair{t.upstreamGroup, t.downstreamGroup});
}

void CTestSetupIndividualTests::onSetActive() {
    if (!realised()) {
        return;
    }
    initialising_ = true;
    CopyThroughputFromSetup();
    UpdateData(false);
    tbxui::ControlSet& c = controls();
    const ThroughputSettings& t = setup_.Parameters().perTest.throughput;
    c.setSelection(IDC_IT_UNITS, t.units);
    ApplyUnitRule();
    c.setSelection(IDC_IT_UP_BASIS, t.search[0].asymMethod);
    c.setSelection(IDC_IT_DOWN_BASIS, t.search[1].asymMethod);
    m_lastGroups = {t.upstreamGroup, t.downstreamGroup};
    FillAsymGroups(std::pair{t.upstreamGroup, t.downstreamGroup});
    CheckMulticast();
    ApplyShowRules();
    initialising_ = false;
}

void CTestSetupIndividualTests::ReadChoices() {
    tbxui::ControlSet& c = controls();
    m_searchMode = std::max(c.radioIndex(IDC_IT_BINARY), 0);
    m_testType = std::max(c.radioIndex(IDC_IT_STANDARD), 0);
    m_continue = c.check(IDC_IT_CONTINUE);
    m_latencyKind = std::max(c.radioIndex(IDC_IT_MIN_MAX), 0);
}

void CTestSetupIndividualTests::DoDataExchange(tbxui::DataExchange& dx) {
    tbxui::ControlSet& c = controls();
    dx.uint32(IDC_IT_CAPTURE_COUNT, m_captureCount);
    dx.real(IDC_IT_CAPTURE_START, m_captureStart);
    dx.real(IDC_IT_INTERVAL, m_interval);
    dx.radio(IDC_IT_MIN_MAX, m_latencyKind);
    dx.radio(IDC_IT_BINARY, m_searchMode);
    dx.check(IDC_IT_CONTINUE, m_continue);
    dx.radio(IDC_IT_STANDARD, m_testType);
    for (int32_t d = 0; d < 2; ++d) {
        for (int32_t r = 0; r < kRateCount; ++r) {
            const ControlId id = RateEdit(d, r);
            double& v = m_rates[size_t(d)][size_t(r)];
            if (!dx.toData()) {
                c.setText(id, FormatDecimal(v, kRateDecimals));
            } else if (r == kBackoff && c.isEnabled(id) && c.isVisible(id)) {
                // Only a backoff the user can reach is held to its range.
                dx.real(id, v, kMinBackoff, kMaxBackoff);
            } else {
                v = realOf(c.text(id));
            }
        }
    }
    dx.real(IDC_IT_BACKGROUND, m_background);
}

std::string CTestSetupIndividualTests::UnitText() {
    tbxui::ControlSet& c = controls();
    const int32_t unit = c.selection(IDC_IT_UNITS);
    return unit >= 0 ? c.itemText(IDC_IT_UNITS, unit) : std::string("%");
}

int32_t CTestSetupIndividualTests::UnitOfEdit(ControlId edit) {
    const int32_t rate = (edit - IDC_IT_RATE_EDITS) % kDownstreamOffset;
    if (rate == kBackoff || (rate == kLoss && m_testType != kStandard && m_multicast != 0)) {
        return 0;
    }
    return std::max(controls().selection(IDC_IT_UNITS), 0);
}

void CTestSetupIndividualTests::ClampWhole(ControlId edit, uint64_t minimum, uint64_t maximum) {
    if (Initialising()) {
        return;
    }
    ClampWholeNow(edit, minimum, maximum);
    ReportChange();
}

void CTestSetupIndividualTests::ClampWholeNow(ControlId edit, uint64_t minimum, uint64_t maximum) {
    tbxui::ControlSet& c = controls();
    const uint64_t v = wholeOf(c.text(edit));
    if (v > maximum || v < minimum) {
        c.setText(edit, std::to_string(v > maximum ? maximum : minimum));
    }
}

void CTestSetupIndividualTests::ApplyUnitLimits(ControlId edit, bool reformat) {
    tbxui::ControlSet& c = controls();
    const UnitLimits& unit = kUnitLimits[size_t(UnitOfEdit(edit))];
    const int32_t rate = (edit - IDC_IT_RATE_EDITS) % kDownstreamOffset;
    double minimum = 0;
    if (reformat) {
        const bool saved = initialising_;
        initialising_ = true;
        c.setText(edit, unit.decimals > 0 ? fixed5(realOf(c.text(edit)))
                                          : std::to_string(wholeOf(c.text(edit))));
        initialising_ = saved;
        minimum = rate == kResolution || rate == kLoss ? 0 : unit.minimum;
    }
    if (unit.decimals > 0) {
        const double v = realOf(c.text(edit));
        if (v > unit.maximum || v < minimum) {
            c.setText(edit, fixed5(v > unit.maximum ? unit.maximum : minimum));
        }
        LimitEditDigits(&c, edit, kMaxIntegerDigits, unit.decimals);
        ReportChange();
    } else {
        ClampWholeNow(edit, uint64_t(minimum), uint64_t(unit.maximum));
        ReportChange();
    }
}

void CTestSetupIndividualTests::ApplyUnitRule() {
    tbxui::ControlSet& c = controls();
    const std::string unit = "(" + UnitText() + "):";
    for (int32_t r = 0; r < kRateCount; ++r) {
        if (r == kBackoff) {
            continue;
        }
        std::string label = std::string(kRateLabels[size_t(r)]) + unit;
        if (r == kLoss && m_testType != kStandard && m_multicast != 0) {
            label = "Acceptable frame loss (%)";
        }
        c.setText(RateLabel(r), label);
    }
    for (int32_t d = 0; d < 2; ++d) {
        for (const int32_t r : kUnitOrder) {
            ApplyUnitLimits(RateEdit(d, r), true);
        }
    }
    ReportChange();
}

void CTestSetupIndividualTests::ApplyShowRules() {
    tbxui::ControlSet& c = controls();
    const bool standard = m_testType == kStandard;
    for (int32_t r = 0; r < kRateCount; ++r) {
        c.setVisible(RateEdit(1, r), !standard);
    }
    for (const ControlId id :
         {IDC_IT_DOWN_TITLE, IDC_IT_GROUP_LABEL, IDC_IT_UP_GROUP, IDC_IT_DOWN_GROUP,
          IDC_IT_UNITS_TITLE, IDC_IT_UNITS, IDC_IT_BACKGROUND_LABEL, IDC_IT_BACKGROUND,
          IDC_IT_BASIS_LABEL, IDC_IT_UP_BASIS, IDC_IT_DOWN_BASIS}) {
        c.setVisible(id, !standard);
    }
    c.setText(IDC_IT_UP_TITLE, standard ? "Parameters" : "Upstream");

    setup_.Parameters().perTest.throughput.searchMode = m_searchMode + 1;
    for (int32_t d = 0; d < 2; ++d) {
        for (int32_t r = 0; r < kRateCount; ++r) {
            c.setEnabled(RateEdit(d, r), true);
            c.setEnabled(RateLabel(r), true);
        }
        const bool binary = m_searchMode == kBinary;
        const bool step = m_searchMode == kStep;
        c.setEnabled(RateEdit(d, kMinimum), binary);
        c.setEnabled(RateEdit(d, kResolution), !step);
        c.setEnabled(RateEdit(d, kBackoff), !step);
        c.setEnabled(RateEdit(d, kStepRate), !binary);
        if (!binary && m_continue != 0) {
            c.setEnabled(RateEdit(d, kMaximum), false);
            c.setEnabled(RateLabel(kMaximum), false);
        }
    }

    if (standard) {
        if (c.selection(IDC_IT_UNITS) != 0) {
            c.setSelection(IDC_IT_UNITS, 0);
        }
        c.setEnabled(IDC_IT_UP_BASIS, true);
    } else if (m_testType == kUpThenDown) {
        c.setSelection(IDC_IT_UP_BASIS, kIndependent);
        c.setSelection(IDC_IT_DOWN_BASIS, kIndependent);
        c.setEnabled(IDC_IT_UP_BASIS, false);
    } else {
        c.setEnabled(IDC_IT_UP_BASIS, true);
    }
    c.setEnabled(IDC_IT_DOWN_BASIS, m_testType != kUpThenDown);
    ApplyUnitRule();

    const bool upConstant = c.selection(IDC_IT_UP_BASIS) == kConstant;
    const bool downConstant = c.selection(IDC_IT_DOWN_BASIS) == kConstant;
    if (!standard) {
        for (const int32_t r : kConstantDisables) {
            if (upConstant) {
                c.setEnabled(RateEdit(0, r), false);
            }
            if (downConstant) {
                c.setEnabled(RateEdit(1, r), false);
            }
        }
    }
    if (!standard && upConstant && downConstant) {
        for (int32_t r = 0; r < kRateCount; ++r) {
            if (r != kBackoff) {
                c.setEnabled(RateLabel(r), false);
            }
        }
        m_continue = 0;
        c.setCheck(IDC_IT_CONTINUE, 0);
        c.setEnabled(IDC_IT_CONTINUE, false);
    } else {
        c.setEnabled(IDC_IT_CONTINUE, true);
    }
    ReadChoices();
    ReportChange();
}

bool CTestSetupIndividualTests::GroupHasMulticastFlow(const std::string& name) const {
    if (name.empty()) {
        return false;
    }
    const CGroupData* group = setup_.FindGroup(name);
    if (group == nullptr) {
        return false;
    }
    return std::any_of(group->flowIndexes.begin(), group->flowIndexes.end(), [this](uint32_t i) {
        return i < setup_.Flows().size() && setup_.Flows().at(i)->IsMulticast();
    });
}

void CTestSetupIndividualTests::CheckMulticast() {
    tbxui::ControlSet& c = controls();
    m_multicast = GroupHasMulticastFlow(c.text(IDC_IT_UP_GROUP)) ||
                          GroupHasMulticastFlow(c.text(IDC_IT_DOWN_GROUP))
                      ? 1
                      : 0;
}

bool CTestSetupIndividualTests::CheckGroupPair(const std::string& up, const std::string& down,
                                               bool messages) {
    if (up.empty() || down.empty()) {
        return true;
    }
    if (up == down) {
        if (messages) {
            ShowMessage(kSameGroups);
        }
        return false;
    }
    std::unordered_map<int32_t, int32_t> upPorts;
    std::unordered_map<int32_t, int32_t> downPorts;
    const CGroupData* upGroup = setup_.FindGroup(up);
    const CGroupData* downGroup = setup_.FindGroup(down);
    if (upGroup == nullptr || downGroup == nullptr) {
        return false;
    }
    upGroup->CollectTxPorts(setup_.Flows(), upPorts);
    downGroup->CollectTxPorts(setup_.Flows(), downPorts);
    if (upPorts.empty() || downPorts.empty()) {
        return false;
    }
    for (const auto& [port, unused] : upPorts) {
        if (downPorts.contains(port)) {
            if (messages) {
                ShowMessage(kSharedPorts);
            }
            return false;
        }
    }
    return true;
}

void CTestSetupIndividualTests::FillAsymGroups(
    const std::optional<std::pair<std::string, std::string>>& names) {
    if (!realised()) {
        return;
    }
    tbxui::ControlSet& c = controls();
    const std::array<std::string, 2> wanted =
        names ? std::array<std::string, 2>{names->first, names->second}
              : std::array<std::string, 2>{c.text(IDC_IT_UP_GROUP), c.text(IDC_IT_DOWN_GROUP)};
    const std::array<ControlId, 2> lists = {IDC_IT_UP_GROUP, IDC_IT_DOWN_GROUP};
    for (size_t i = 0; i < lists.size(); ++i) {
        const ControlId list = lists[i];
        // The downstream list is filled after the upstream one, and pairs with what it shows.
        const std::string other = i == 0 ? wanted[1] : c.text(IDC_IT_UP_GROUP);
        c.clearItems(list);
        for (const std::unique_ptr<CGroupData>& group : setup_.Groups()) {
            c.addItem(list, group->name);
        }
        if (c.itemCount(list) == 0) {
            continue;
        }
        c.setSelection(list, -1);
        const int32_t match = wanted[i].empty() ? -1 : c.findPrefix(list, wanted[i]);
        if (match >= 0) {
            c.setSelection(list, match);
        } else if (!other.empty()) {
            for (int32_t k = 0; k < c.itemCount(list); ++k) {
                const std::string& candidate = c.itemText(list, k);
                if (i == 0 ? CheckGroupPair(candidate, other, false)
                           : CheckGroupPair(other, candidate, false)) {
                    c.setSelection(list, k);
                    break;
                }
            }
        } else if (c.itemCount(list) > int32_t(i)) {
            c.setSelection(list, int32_t(i));
        }
    }
    m_lastGroups = {c.text(IDC_IT_UP_GROUP), c.text(IDC_IT_DOWN_GROUP)};
    CheckMulticast();
}

void CTestSetupIndividualTests::OnGroupChosen(bool upstream) {
    tbxui::ControlSet& c = controls();
    const std::string up = c.text(IDC_IT_UP_GROUP);
    const std::string down = c.text(IDC_IT_DOWN_GROUP);
    const size_t side = upstream ? 0 : 1;
    if (CheckGroupPair(up, down, true)) {
        m_lastGroups[side] = upstream ? up : down;
    } else {
        c.selectText(upstream ? IDC_IT_UP_GROUP : IDC_IT_DOWN_GROUP, m_lastGroups[side]);
    }
    CheckMulticast();
    ApplyShowRules();
    ReportChange();
}

int32_t CTestSetupIndividualTests::CheckAsymGroups() {
    const ThroughputSettings& t = setup_.Parameters().perTest.throughput;
    if (!t.upstreamGroup.empty() && !t.downstreamGroup.empty()) {
        return CheckGroupPair(t.upstreamGroup, t.downstreamGroup, true) ? 1 : 0;
    }
    ShowMessage(kEmptyNames);
    return 0;
}

bool CTestSetupIndividualTests::EditBound(int32_t index, const std::string& typed) {
    if (index < 0 || index >= kBounds) {
        return false;
    }
    const std::string text = typed.substr(std::min(typed.find_first_not_of(" \t"), typed.size()));
    const bool valid =
        std::all_of(text.begin(), text.end(),
                    [](char ch) { return std::isdigit(uint8_t(ch)) || ch == '.'; }) &&
        std::count(text.begin(), text.end(), '.') <= 1;
    if (!valid) {
        ShowMessage(kBadBucket);
        return false;
    }
    const double value =
        double(int64_t((std::strtod(text.c_str(), nullptr) + kBoundRounding) * kTenths)) / kTenths;
    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%.1f", value);
    bool duplicate = text.empty();
    for (int32_t i = 0; i < kBounds && !duplicate; ++i) {
        duplicate = i != index && realOf(m_bounds[size_t(i)]) == value;
    }
    if (duplicate) {
        ShowMessage(kDuplicate);
        return false;
    }
    if (value < kMinBound || value > kMaxBound) {
        ShowMessage(kBadBucket);
        return false;
    }
    m_bounds[size_t(index)] = rounded;
    WriteBounds();
    tbxui::ControlSet& c = controls();
    const int32_t at = c.findExact(IDC_IT_BUCKETS, rounded);
    c.setSelection(IDC_IT_BUCKETS, at);
    m_editing = -1;
    c.setEnabled(IDC_IT_BOUND_EDIT, false);
    ReportChange();
    return true;
}

int32_t CTestSetupIndividualTests::StepSearchCount(double initial, double maximum, double step) {
    if (step == 0) {
        return 1;
    }
    int32_t count = int32_t(std::round((maximum - initial) / step + 1));
    if (std::trunc(std::abs((count - 1) * step)) >
        std::trunc(std::abs(maximum - initial + kStepTolerance))) {
        --count;
    }
    return count;
}

bool CTestSetupIndividualTests::ValidRates() {
    tbxui::ControlSet& c = controls();
    if (m_captureCount == 0 || m_captureCount > kMaxCapture) {
        char text[128];
        std::snprintf(text, sizeof text, kCaptureRange, 1, int(kMaxCapture));
        ShowMessage(text);
        c.setFocus(IDC_IT_CAPTURE_COUNT);
        return false;
    }
    for (int32_t d = 0; d < (m_testType == kStandard ? 1 : 2); ++d) {
        const auto& v = m_rates[size_t(d)];
        const auto enabled = [&](int32_t r) { return c.isEnabled(RateEdit(d, r)); };
        if (m_searchMode == kBinary) {
            if (enabled(kMinimum) && enabled(kMaximum) && v[kMinimum] > v[kMaximum]) {
                ShowMessage(kMaxNotAbove);
                c.setFocus(RateEdit(d, kMaximum));
                return false;
            }
            if (enabled(kMinimum) && enabled(kInitial) && v[kInitial] < v[kMinimum]) {
                ShowMessage(kInitialBelowMin);
                c.setFocus(RateEdit(d, kInitial));
                return false;
            }
        }
        if (enabled(kInitial) && enabled(kMaximum) && v[kInitial] > v[kMaximum]) {
            ShowMessage(kMaxNotAbove);
            c.setFocus(RateEdit(d, kMaximum));
            return false;
        }
    }
    if (m_interval > double(setup_.Parameters().test.duration)) {
        ShowMessage(kIntervalTooLong);
    }
    return true;
}

int32_t CTestSetupIndividualTests::CommitToSetup() {
    if (!realised()) {
        return 1;
    }
    if (!UpdateData(true) || !ValidRates()) {
        return 0;
    }
    StoreToSetup();
    return 1;
}

void CTestSetupIndividualTests::StoreToSetup() {
    for (size_t i = 0; i < m_bounds.size(); ++i) {
        setup_.Tables().latencyBuckets[i] = realOf(controls().itemText(IDC_IT_BUCKETS, int32_t(i)));
    }
    PerTestSettings& perTest = setup_.Parameters().perTest;
    perTest.snapStart = m_captureStart;
    perTest.snapCount = int32_t(m_captureCount);
    ThroughputSettings& t = perTest.throughput;
    t.exceedsLimits = uint8_t(m_continue != 0 ? 1 : 0);
    for (int32_t d = 0; d < 2; ++d) {
        ThroughputSettings::Search& s = t.search[size_t(d)];
        const auto& v = m_rates[size_t(d)];
        for (int32_t r = 0; r < kRateCount; ++r) {
            if (r == kBackoff) {
                s.backoffScale = float(v[size_t(r)] / kPercent);
            } else {
                setupRate(s, r) = v[size_t(r)];
            }
        }
        s.stepCount = StepSearchCount(v[kInitial], v[kMaximum], v[kStepRate]);
    }
    t.testType = m_testType;
    if (m_testType != kStandard) {
        tbxui::ControlSet& c = controls();
        const std::string up = c.text(IDC_IT_UP_GROUP);
        const std::string down = c.text(IDC_IT_DOWN_GROUP);
        if (CheckGroupPair(up, down, false)) {
            t.upstreamGroup = up;
            t.downstreamGroup = down;
        }
        t.background = m_background;
        t.units = std::max(c.selection(IDC_IT_UNITS), 0);
        t.search[0].asymMethod = std::max(c.selection(IDC_IT_UP_BASIS), 0);
        t.search[1].asymMethod = std::max(c.selection(IDC_IT_DOWN_BASIS), 0);
    }
    perTest.latencyOverTimeInterval = m_interval;
    setup_.Parameters().test.latencyResultType = m_latencyKind;
}

} // namespace wickmere
