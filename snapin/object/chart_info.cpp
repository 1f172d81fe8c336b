// Chart and test-variable descriptions: how the host's result views draw each test's charts
// and by which variables (frame size, iteration) its results are indexed.
#include "core/test_list.h"
#include "object/wickmere_in.h"

#include <cstdio>
#include <cstdlib>

namespace wickmere {

using ibenchkit::SNAPINCHARTINFO;
using ibenchkit::SNAPINVARIANTINFO;
using tbx::com::S_FALSE;
using tbx::com::S_OK;

namespace {

constexpr const char* kSeries = "Groups & Flows";
constexpr const char* kLoadAxis = "Load (%)";
constexpr const char* kIterationAxis = "Iteration";
constexpr const char* kFrameSizeAxis = "Frame Size (bytes)";
constexpr const char* kAvgLatency = "Avg Latency (uSec)";
constexpr const char* kMaxLatency = "Max Latency (uSec)";
constexpr const char* kMinLatency = "Min Latency (uSec)";
constexpr const char* kFramesLost = "Frames Lost";
constexpr int32_t kLoadKind = 0;
constexpr int32_t kIndexKind = 2;
// XAxisKind where the test's axis is neither: 2 for the iterating tests, 0 for voice quality.
constexpr int32_t kIteratingTestAxis = 2;
constexpr int32_t kVoiceAxis = 0;
constexpr int32_t kSizeVariable = 1;
constexpr int32_t kIterationVariable = 2;
constexpr double kNoStep = 99999;

// One chart: the per-chart fields; `loadAxis` takes the load or iteration axis and its kind.
struct ChartRow {
    const char* title;
    const char* xAxis; // null: the load or iteration axis
    const char* yAxis;
    const char* yMin;
    const char* yMax;
    int32_t xKind;
    int32_t graph, styleA, styleB;
};

constexpr ChartRow kThroughputCharts[] = {
    {"Throughput vs Frame Size", kFrameSizeAxis, "Throughput (% max load)", "0", "100", kIndexKind,
     4, 3, 6},
    {"Throughput vs Load", kLoadAxis, "Throughput (% max load)", "0", "100", kLoadKind, 4, 3, 6},
    {"Frame Rate vs Frame Size", kFrameSizeAxis, "Frame Rate (fps)", "0", "-1", kIndexKind, 1, 3,
     6},
    {"Frame Rate vs Load", kLoadAxis, "Frame Rate (fps)", "0", "-1", kLoadKind, 1, 3, 6},
    {"Bit Rate vs Frame Size", kFrameSizeAxis, "Bit Rate (bps)", "0", "-1", kIndexKind, 1, 3, 6},
    {"Bit Rate vs Load", kLoadAxis, "Bit Rate (bps)", "0", "-1", kLoadKind, 1, 3, 6},
};

// Where each iterating test keeps its iteration numbers.
int32_t IterationPlace(int16_t test) {
    switch (TestIndex(test)) {
    case TestIndex::Jitter:
        return 0;
    case TestIndex::LatencySnapshot:
        return 1;
    case TestIndex::LatencyOverTime:
        return 2;
    case TestIndex::Tracking:
        return 3;
    default:
        return -1;
    }
}

} // namespace

std::string CWickmereIn::BucketLabel(double bound) {
    char text[64];
    std::snprintf(text, sizeof text, "<=%.4f", bound);
    std::string label = text;
    while (!label.empty() && label.back() == '0') {
        label.pop_back();
    }
    if (!label.empty() && label.back() == '.') {
        label.pop_back();
    }
    return label + " uSec";
}

void CWickmereIn::AppendChart(ibenchkit::SnapInChartInfoArray& charts, int16_t test,
                              const ChartText& text) const {
    SNAPINCHARTINFO c;
    c.Title = text.title;
    c.XAxisLabel = text.xAxis;
    c.YAxisLabel = text.yAxis;
    c.YMinimum = text.yMin;
    c.YMaximum = text.yMax;
    c.XAxisKind = text.xKind;
    c.GraphKind = text.graph;
    c.StyleA = text.styleA;
    c.StyleB = text.styleB;
    c.ChartStyle = setup_.Parameters().chartStyle[size_t(test)];
    // The record's order: name, telephone, e-mail, department, company, date, device, comments.
    const UserInfo& u = m_settings.userInfo;
    c.UserInfo = {u[kUserName], u[kTelephone],  u[kEmail],           u[kDepartment],
                  u[kCompany],  u[kDateOfTest], u[kDeviceUnderTest], u[kComments]};
    c.ChartSampling = m_settings.general.chartSampling;
    for (size_t i = 0; i < c.BucketLabels.size(); ++i) {
        c.BucketLabels[i] = BucketLabel(setup_.Tables().latencyBuckets[i]);
    }
    c.RateUnit = setup_.Parameters().groupRateUnit;
    c.AsymmetricTest = setup_.Parameters().perTest.throughput.testType;
    charts.push_back(std::move(c));
}

HRESULT CWickmereIn::GetChartInfo(ibenchkit::SnapInChartInfoArray* charts, int16_t test) {
    if (test < 0 || test > kLastChartTest) {
        return S_FALSE;
    }
    const bool stepped = setup_.Parameters().test.steppedLoading != 0;
    const char* loadAxis = stepped ? kLoadAxis : kIterationAxis;
    const int32_t loadKind = stepped ? kLoadKind : kIndexKind;
    const int32_t latencyType = setup_.Parameters().test.latencyResultType;
    const char* firstLatency = latencyType == 1 ? kAvgLatency : kMaxLatency;
    const char* secondLatency = latencyType != 0 ? kMaxLatency : kAvgLatency;
    const auto add = [&](const ChartText& t) { AppendChart(*charts, test, t); };
    switch (TestIndex(test)) {
    case TestIndex::FrameLoss:
        add({kSeries, loadAxis, kFramesLost, "0", "100", loadKind, 4, 3, 5});
        break;
    case TestIndex::Latency:
        for (const char* y : {firstLatency, secondLatency, kMinLatency}) {
            add({kSeries, loadAxis, y, "0", "1", loadKind, 1, 6, 6});
        }
        break;
    case TestIndex::Jitter:
        add({kSeries, "8 Buckets (uSec)", "Frames", "0", "50", kIteratingTestAxis, 1, 4, 10});
        break;
    case TestIndex::LatencySnapshot:
        add({"Streams", "Frames", "Latency (uSec)", "0", "1", kIteratingTestAxis, 1, 0, 0});
        break;
    case TestIndex::Jumbo:
        for (const char* y : {firstLatency, secondLatency, kMinLatency,
                              "Latency Standard Deviation (uSec)", kFramesLost}) {
            add({kSeries, loadAxis, y, "0", "1", loadKind, 4, 3, 5});
        }
        break;
    case TestIndex::Throughput:
        for (const ChartRow& r : kThroughputCharts) {
            add({r.title, r.xAxis, r.yAxis, r.yMin, r.yMax, r.xKind, r.graph, r.styleA, r.styleB});
        }
        break;
    case TestIndex::LatencyOverTime:
        add({"Receiving Ports", "Time (sec)",
             setup_.Parameters().lotSummaryType != 0 ? kAvgLatency : kMaxLatency, "0", "1",
             kIteratingTestAxis, 1, 6, 6});
        break;
    case TestIndex::Tracking:
        add({"Tracking Ports", "Time (sec)", "Tracking Value", "0", "1", kIteratingTestAxis, 1, 0,
             0});
        break;
    default: // voice quality
        add({kSeries, kLoadAxis, "Average PSQM", "0", "10", kVoiceAxis, 4, 3, 5});
        break;
    }
    return S_OK;
}

HRESULT CWickmereIn::SetChartInfo(ibenchkit::SnapInChartInfoArray* charts, int16_t test) {
    if (test < 0 || test > kLastChartTest || charts == nullptr || charts->empty()) {
        return S_OK;
    }
    const int32_t style = charts->front().ChartStyle;
    if (style != setup_.Parameters().chartStyle[size_t(test)]) {
        setup_.Parameters().chartStyle[size_t(test)] = style;
        if (m_pLoomhall != nullptr) {
            m_pLoomhall->SetDocumentModified(1);
        }
    }
    return S_OK;
}

HRESULT CWickmereIn::GetCurrentVariantInfo(ibenchkit::SnapInVariantInfoArray* variants,
                                           int16_t test) {
    if (setup_.Parameters().test.frameSizeAutomation != 0) {
        setup_.BuildFrameSizeList();
    }
    if (setup_.Parameters().test.frameSizeAutomation != 0 && !setup_.Tables().frameSizes.empty()) {
        SNAPINVARIANTINFO v;
        v.Kind = kSizeVariable;
        v.Name = "Frame Size";
        v.First = std::to_string(setup_.Tables().frameSizes.front());
        v.Last = std::to_string(setup_.Tables().frameSizes.back());
        v.Current = std::to_string(setup_.Parameters().test.currentFrameSize);
        for (uint32_t size : setup_.Tables().frameSizes) {
            v.Values.push_back(std::to_string(size));
        }
        v.DisplayFormat = "Frame Size %s (bytes)";
        variants->push_back(std::move(v));
    }
    if (const int32_t place = IterationPlace(test); place >= 0) {
        const IterationMark& mark = setup_.Parameters().iterationMarks[size_t(place)];
        SNAPINVARIANTINFO v;
        v.Kind = kIterationVariable;
        v.Name = "Iteration";
        v.First = "1";
        v.Step = "1";
        v.Current = std::to_string(mark.current);
        v.Last = mark.maximum != 0 ? std::to_string(mark.maximum) : "1";
        v.DisplayFormat = "Iter# %s";
        const double first = std::strtod(v.First.c_str(), nullptr);
        const double last = std::strtod(v.Last.c_str(), nullptr);
        double step = std::strtod(v.Step.c_str(), nullptr);
        step = step <= 0 ? kNoStep : step;
        for (double value = first; value <= last; value += step) {
            char text[32];
            std::snprintf(text, sizeof text, "%.0f", value);
            v.Values.emplace_back(text);
        }
        variants->push_back(std::move(v));
    }
    return S_OK;
}

HRESULT CWickmereIn::SetCurrentVariantInfo(ibenchkit::SnapInVariantInfoArray* variants,
                                           int16_t test) {
    if (test > kLastChartTest || variants == nullptr) {
        return S_OK;
    }
    size_t next = 0;
    if (setup_.Parameters().test.frameSizeAutomation != 0 && !setup_.Tables().frameSizes.empty() &&
        !variants->empty()) {
        setup_.Parameters().test.currentFrameSize =
            uint32_t(std::atoi((*variants)[0].Current.c_str()));
        next = 1;
    }
    if (const int32_t place = IterationPlace(test); place >= 0 && next < variants->size()) {
        setup_.Parameters().iterationMarks[size_t(place)].current =
            int32_t(std::strtod((*variants)[next].Current.c_str(), nullptr));
    }
    return S_OK;
}

} // namespace wickmere
