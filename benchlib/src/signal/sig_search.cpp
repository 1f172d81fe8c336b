#include "signal/sig_search.h"

#include <algorithm>
#include <cmath>

namespace benchlib {

namespace {

constexpr double kMicrosecondsPerSecond = 1000000.0;

int32_t WholePart(double value) { return static_cast<int32_t>(value); }

int32_t Step(int32_t span, double factor) {
    return WholePart(static_cast<double>(span) * factor + 0.5);
}

} // namespace

bool SigBackToBackStep(BenchSigRateRange& r, bool passed, double resolution, double factor,
                       bool runFailed) {
    if (static_cast<double>(r.LastFailed - r.Current) <= resolution ||
        static_cast<double>(r.Current - r.LastPassed) <= resolution) {
        return true;
    }
    if (passed) {
        r.LastPassed = r.Current;
        r.Current += Step(r.LastFailed - r.Current, factor);
        if (r.Current == r.LastPassed) {
            ++r.Current;
        }
    } else {
        const int32_t span = r.Current - r.LastPassed;
        r.LastFailed = r.Current;
        r.Current = r.LastPassed + Step(span, factor);
        if (r.Current == r.LastFailed) {
            --r.Current;
        }
    }
    if (r.Current > r.LastFailed) {
        r.Current = r.LastFailed;
        return true;
    }
    if (r.Current < r.LastPassed) {
        r.Current = r.LastPassed;
        return true;
    }
    return runFailed;
}

bool SigPeakStep(BenchSigRateRange& r, bool passed, const SigPeakSearch& s, bool runFailed) {
    const bool done = s.Bisection
                          ? static_cast<double>(passed ? r.LastFailed - r.Current
                                                       : r.Current - r.LastPassed) <= s.Resolution
                          : static_cast<double>(r.Current) >= s.MaxRate;
    if (passed) {
        r.LastPassed = r.Current;
        r.Current += s.Bisection ? Step(r.LastFailed - r.Current, s.Factor) : WholePart(s.Step);
        if (r.Current == r.LastPassed) {
            ++r.Current;
        }
        if (done) {
            return true;
        }
    } else if (!s.Bisection) {
        r.LastFailed = r.Current;
        return true;
    } else {
        const int32_t span = r.Current - r.LastPassed;
        r.LastFailed = r.Current;
        r.Current = r.LastPassed + Step(span, s.Factor);
        if (r.Current == r.LastFailed) {
            --r.Current;
        }
        if (r.Current < WholePart(s.MinRate)) {
            r.Current = WholePart(s.MinRate);
            if (done) {
                return true;
            }
        }
    }
    if (!s.Bisection) {
        r.Current = std::min(r.Current, WholePart(s.MaxRate));
    } else if (r.Current > r.LastFailed) {
        r.Current = r.LastFailed;
        return true;
    } else if (r.Current < r.LastPassed) {
        r.Current = r.LastPassed;
        return true;
    }
    return runFailed;
}

SigRateShare SigDivideRate(std::span<const uint32_t> limits, uint32_t target, uint32_t mode) {
    SigRateShare share;
    uint32_t high = 0;
    for (size_t i = 0; i < limits.size(); ++i) {
        const uint32_t m = limits[i];
        if (i == 0) {
            share.Low = m;
            share.LowCount = 1;
        } else if (m < share.Low) {
            high = share.Low;
            if (mode == 0) {
                share.HighCount += share.LowCount;
                share.LowCount = 1;
            } else {
                ++share.LowCount;
            }
            share.Low = m;
        } else if (m == share.Low || mode != 0) {
            ++share.LowCount;
        } else {
            ++share.HighCount;
            if (high == 0 || m < high) {
                high = m;
            }
        }
    }
    if (share.LowCount == 0) {
        return share;
    }
    const double c = target;
    const uint32_t nL = share.LowCount;
    const uint32_t nH = share.HighCount;
    const double weights = static_cast<double>(share.Low) * nL + static_cast<double>(high) * nH;
    if (nH > 0 && weights > 0) {
        share.LowRate = c * share.Low / weights;
    } else if (nH > 0) {
        share.LowRate = c / (nL + nH); // no limits to weigh by: an even split
    } else {
        share.LowRate = c / nL;
    }
    const uint32_t lowWhole = static_cast<uint32_t>(share.LowRate);
    share.LowExtra = static_cast<uint32_t>(nL * share.LowRate) - nL * lowWhole;
    if (nH > 0) {
        const uint32_t left = target - nL * lowWhole - share.LowExtra;
        share.HighRate = static_cast<double>(left / nH);
    }
    const uint32_t highWhole = static_cast<uint32_t>(share.HighRate);
    share.HighExtra = target - nH * highWhole - nL * lowWhole - share.LowExtra;
    return share;
}

SigSourceCalls SigPeakSourceCalls(double rate, double groupRate, uint32_t groupSize,
                                  uint32_t groupIndex, bool lowGroup, uint32_t& extrasLeft,
                                  uint32_t seconds, uint32_t gap) {
    SigSourceCalls calls;
    if (rate >= 1) {
        calls.Connections = static_cast<uint32_t>(rate);
        if (extrasLeft > 0) {
            ++calls.Connections;
            --extrasLeft;
        }
        calls.CallLength = static_cast<uint32_t>(kMicrosecondsPerSecond) - gap;
        calls.CallCountLimit = seconds;
        return calls;
    }
    const double total = seconds * static_cast<double>(groupSize) * groupRate;
    const uint32_t trialCalls = static_cast<uint32_t>(lowGroup ? total + 0.5 : total);
    const uint32_t base = static_cast<uint32_t>(seconds * rate);
    const uint32_t placed = groupSize > 0 && groupIndex < trialCalls % groupSize ? base + 1 : base;
    if (placed == 0) {
        return calls;
    }
    calls.Connections = 1;
    calls.CallCountLimit = placed;
    calls.CallLength = static_cast<uint32_t>(seconds * kMicrosecondsPerSecond / placed) - gap;
    return calls;
}

} // namespace benchlib
