#include "flowtests/load_regulator.h"

#include "core/flow_errors.h"
#include "flowengine/load_search_record.h"
#include "flowtests/loss_monitor.h"
#include "testcore/load_observers.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace RillwayApi {

namespace {

// The raised message holds at most this many characters.
constexpr size_t kValidationMessageLimit = 255;
// Back-off limits, compared in the record's own precision.
constexpr float kLargestBackOff = 0.999999F;
constexpr float kSmallestBackOff = 0.000001F;
constexpr double kMegabitsPerBit = 0.000001;
constexpr double kKilobitsPerBit = 0.001;

// The message of a validation: each failed check appends its texts.
class ValidationMessage {
public:
    explicit ValidationMessage(std::string_view name) {
        mText = "Validation failed";
        mText += " for ";
        mText += name;
        mText += ":";
    }
    void Fail(const char* text) {
        mText += ' ';
        mText += text;
        mFailed = true;
    }
    template <typename Value> void Fail(const char* text, const char* format, Value value) {
        Fail(text);
        std::string number(static_cast<size_t>(std::snprintf(nullptr, 0, format, value)), '\0');
        std::snprintf(number.data(), number.size() + 1, format, value);
        mText += ' ';
        mText += number;
    }
    bool Failed() const { return mFailed; }
    std::string Text() const { return mText.substr(0, kValidationMessageLimit); }

private:
    std::string mText;
    bool mFailed = false;
};

std::string_view RecordName(const LoadSearchRecord& record) {
    return {record.name, strnlen(record.name, sizeof record.name)};
}

// The checks of the limits; the first failing one ends them.
void CheckLimits(const LoadSearchRecord& r, const CLoadRegulator::ValidationRules& rules,
                 ValidationMessage& message);

} // namespace

CLoadRegulator::~CLoadRegulator() {
    mTestLoad = nullptr;
    mLossMonitor = nullptr;
}

int32_t CLoadRegulator::SetLoad(CTestLoad* load) {
    if (load == nullptr) {
        return -1;
    }
    mTestLoad = load;
    return 0;
}

bool CLoadRegulator::IsValidUnit(uint32_t unit) { return IsValidLoadUnit(unit); }

bool CLoadRegulator::IsValidLoad(double value, uint32_t unit) {
    return IsValidLoadValue(value, unit);
}

int32_t CLoadRegulator::ReapplyLoad() {
    return mTestLoad != nullptr ? mTestLoad->AddLoad(0.0) : -1;
}

int32_t CLoadRegulator::NextLoad() {
    double current = 0.0;
    if (!CurrentLoad(current)) {
        return -1;
    }
    if (IsDone()) {
        ReapplyLoad();
        return 0;
    }
    return mTestLoad->SetLoad(ComputeNextLoad(current), mUnit) < 0 ? -3 : 0;
}

bool CLoadRegulator::LossExceeded() const {
    return mLossMonitor != nullptr && mLossMonitor->AnyExceeded();
}

bool CLoadRegulator::CurrentLoad(double& load) const {
    if (mTestLoad == nullptr) {
        return false;
    }
    load = mTestLoad->GetValue();
    return true;
}

double CLoadRegulator::ExtendedUpperLimit() const {
    if (mLineRate != 0.0) {
        switch (mUnit) {
        case kLoadUnitBps:
            return mLineRate;
        case kLoadUnitKbps:
            return mLineRate * kKilobitsPerBit;
        case kLoadUnitMbps:
            return mLineRate * kMegabitsPerBit;
        default:
            break;
        }
    }
    return HighestValidLoad(mUnit);
}

double CLoadRegulator::BinaryRound(double current, bool loss, double& upper, double& lower,
                                   double resolution, float backOff) {
    double step = 0.0;
    if (loss) {
        upper = current;
        step = lower - current;
        if (std::fabs(current - lower) > resolution) {
            step *= 1.0 - static_cast<double>(backOff);
        }
    } else {
        lower = current;
        step = upper - current;
        if (std::fabs(step) > resolution) {
            step *= static_cast<double>(backOff);
        }
    }
    return current + step;
}

bool CLoadRegulator::Validate(const LoadSearchRecord& record) {
    return ValidateWith(record, Rules());
}

int32_t CLoadRegulator::Configure(const LoadSearchRecord& record) {
    if (mTestLoad == nullptr) {
        return -1;
    }
    if (!Validate(record)) {
        return -2;
    }
    TakeRecord(record);
    return ApplyStart(record);
}

int32_t CLoadRegulator::ApplyStart(const LoadSearchRecord& record) {
    mName = RecordName(record);
    mUnit = record.unit;
    mTestLoad->SetLoad(record.startLoad, record.unit);
    return 0;
}

bool CLoadRegulator::ValidateWith(const LoadSearchRecord& r, const ValidationRules& rules) const {
    ValidationMessage message(RecordName(r));
    CheckLimits(r, rules, message);
    const bool onePoint = r.maxLoad == r.startLoad && r.startLoad == r.minLoad;
    if (rules.checksSearchParameters && !onePoint) {
        const double resolutionLimit =
            rules.resolutionWithinRange ? r.maxLoad - r.minLoad : HUGE_VAL;
        if (rules.checksStep && !IsValidLoad(r.loadStep, r.unit)) {
            message.Fail("Invalid load step", "(%f).", r.loadStep);
        } else if (r.resolution < 0.0 || r.resolution > resolutionLimit) {
            message.Fail("Invalid resolution value.", "(%f).", r.resolution);
        } else if (r.backOff > kLargestBackOff) {
            message.Fail("Back-off is larger than 0.999999.");
        } else if (r.backOff < kSmallestBackOff) {
            message.Fail("Back-off is less than 0.000001.");
        }
    }
    if (r.acceptableLoss != 0.0 && !IsValidLoad(r.acceptableLoss, r.unit)) {
        message.Fail("Invalid accelptable loss value", "(%f).", r.acceptableLoss);
    }
    if (message.Failed()) {
        RaiseFlowError(message.Text(), kSeverityError, kErrorConfiguration, true);
    }
    return !message.Failed();
}

namespace {

void CheckLimits(const LoadSearchRecord& r, const CLoadRegulator::ValidationRules& rules,
                 ValidationMessage& message) {
    if (r.algorithm != rules.algorithm) {
        message.Fail("Search algorithm", "%s", rules.notThisAlgorithm);
    } else if (!CLoadRegulator::IsValidUnit(r.unit)) {
        message.Fail("Unexpected measurement unit type", "(%u).", static_cast<unsigned>(r.unit));
    } else if (!CLoadRegulator::IsValidLoad(r.startLoad, r.unit)) {
        message.Fail("Invalid start load value", "(%f).", r.startLoad);
    } else if (rules.checksMinimum && !CLoadRegulator::IsValidLoad(r.minLoad, r.unit)) {
        message.Fail("Invalid minimum load value", "(%f).", r.minLoad);
    } else if (rules.maximumNeedsValidStep && !CLoadRegulator::IsValidLoad(r.loadStep, r.unit)) {
        // A step outside the unit's range would never move the search.
        message.Fail("Invalid load step", "(%f).", r.loadStep);
    } else if (!CLoadRegulator::IsValidLoad(r.maxLoad, r.unit)) {
        message.Fail("Invalid maximum load value", "(%f).", r.maxLoad);
    } else if (r.maxLoad < r.startLoad) {
        message.Fail("Start load is larger than maximum load.");
    } else if (rules.checksMinimum && r.startLoad < r.minLoad) {
        message.Fail("Start load is less than minimum load.");
    }
}

} // namespace

} // namespace RillwayApi
