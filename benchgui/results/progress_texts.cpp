#include "benchgui/results/progress_texts.h"

#include "benchgui/core/module_data.h"

#include "tbx/ck/conversions.h"

#include <cstring>
#include <string_view>

namespace benchgui {

namespace {

constexpr double kThousandths = 1000.0;
constexpr double kRateSlack = 0.0001;
constexpr char kValuePattern[] = "##0.00";

std::string shown(double value) { return tbx::ck::format(value, kValuePattern); }

// The status text before its first NUL; nothing when the field holds none.
std::optional<std::string> statusText(const TestProgressStruct& record) {
    const void* end = std::memchr(record.Text, 0, sizeof(record.Text));
    if (end == nullptr) {
        return std::nullopt;
    }
    return std::string(record.Text, size_t(static_cast<const char*>(end) - record.Text));
}

void throughputValues(const TestProgressStruct& r, const ProgressLimits& limits, PanelTexts& out) {
    const double passed = r.Value1 / kThousandths;
    out[kPanelPassed] =
        passed < limits.minRate + kRateSlack ? "Passed: " : "Passed: " + shown(passed);
    const double failed = r.Value2 / kThousandths;
    const bool showFailed =
        failed <= limits.maxRate + kRateSlack && r.Value2 != 0 && r.Value2 != r.Value3;
    out[kPanelFailed] = showFailed ? "Failed: " + shown(failed) : "Failed: ";
}

void backToBackValues(const TestProgressStruct& r, const ProgressLimits& limits, PanelTexts& out) {
    const double passed = r.Value1 / kThousandths;
    out[kPanelPassed] = passed > 0 ? "Passed: " + shown(passed) + "sec" : "Passed: ";
    const double failed = r.Value2 / kThousandths;
    const bool showFailed = failed < limits.trialLength && r.Value2 != r.Value3;
    out[kPanelFailed] = showFailed ? "Failed: " + shown(failed) + "sec" : "Failed: ";
}

} // namespace

PanelTexts ProgressPanelTexts(const TestProgressStruct& record, const ProgressLimits& limits) {
    PanelTexts out;
    out[kPanelStatus] = statusText(record);
    out[kPanelFrameSize] = "Frame size: " + std::to_string(record.FrameSize);
    if (record.Status != kProgressFinished) {
        out[kPanelTrial] = "Trial: " + std::to_string(record.Trial) + " of " +
                           std::to_string(record.Trials) +
                           "  Rep: " + std::to_string(record.Repetition);
    }
    if (record.Status == kProgressSetup) {
        return out;
    }
    const double current = record.Value3 / kThousandths;
    if (record.Status == kProgressFinished) {
        out[kPanelCurrent] = "Current: ";
    } else {
        out[kPanelCurrent] =
            "Current: " + shown(current) + (limits.testType == kBack2Back ? "sec" : "%");
    }
    if (limits.testType == kThroughput) {
        throughputValues(record, limits, out);
    } else if (limits.testType == kBack2Back) {
        backToBackValues(record, limits, out);
    } else {
        out[kPanelPassed] = "Passed: ";
        out[kPanelFailed] = "Failed: ";
    }
    return out;
}

bool IsLogRecord(const TestProgressStruct& record) {
    return record.Status >= kProgressLogFirst && record.Status <= kProgressLogLast;
}

} // namespace benchgui
