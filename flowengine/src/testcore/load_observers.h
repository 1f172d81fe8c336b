// The observer objects of a load search: the measurement units of a load, subjects that tell
// their observers when their value changes, the offered test load, and the monitor through which
// each port follows that load. Everything runs on the caller's thread, inside one test run.
#pragma once

#include <cstdint>
#include <iterator>
#include <set>

namespace RillwayApi {

class RW_CPort;

// Measurement units of a load; codes above 4 are invalid.
enum LoadUnit : uint16_t {
    kLoadUnitPercent = 0, // percent of the port's line rate
    kLoadUnitMbps = 1,
    kLoadUnitKbps = 2,
    kLoadUnitBps = 3,
    kLoadUnitFramesPerSecond = 4,
};
inline constexpr uint32_t kHighestLoadUnit = kLoadUnitFramesPerSecond;

struct LoadUnitRange {
    double lowest;
    double highest;
};
// The lowest and highest valid load of each unit, by unit code.
inline constexpr LoadUnitRange kLoadUnitRanges[] = {
    {0.00001, 100.0}, {1.0, 10000.0}, {1.0, 10000000.0}, {672.0, 10000000000.0}, {1.0, 14880952.0},
};
static_assert(std::size(kLoadUnitRanges) == kHighestLoadUnit + 1);

inline bool IsValidLoadUnit(uint32_t unit) { return unit <= kHighestLoadUnit; }
// 0 for an invalid unit.
inline double LowestValidLoad(uint32_t unit) {
    return IsValidLoadUnit(unit) ? kLoadUnitRanges[unit].lowest : 0.0;
}
inline double HighestValidLoad(uint32_t unit) {
    return IsValidLoadUnit(unit) ? kLoadUnitRanges[unit].highest : 0.0;
}
// The value lies in the unit's valid range, both ends included; false for an invalid unit.
inline bool IsValidLoadValue(double value, uint32_t unit) {
    return IsValidLoadUnit(unit) && value >= LowestValidLoad(unit) &&
           value <= HighestValidLoad(unit);
}

class CObservedSubject;

class CObserver {
public:
    virtual ~CObserver() = default;
    // Reacts to a change of the subject; an integer status.
    virtual int32_t Update(CObservedSubject* subject) = 0;
};

// A value that observers follow. Each observer is held once; the order in which they are told
// follows their identity and carries no meaning.
class CObservedSubject {
public:
    CObservedSubject() = default;
    CObservedSubject(const CObservedSubject&) = delete;
    CObservedSubject& operator=(const CObservedSubject&) = delete;
    // Detaches every observer.
    virtual ~CObservedSubject();

    // -1 for null; otherwise enters the observer (once) and answers 0.
    virtual int32_t Attach(CObserver* observer);
    // -1 for null; otherwise removes the observer when present and answers 0.
    virtual int32_t Detach(CObserver* observer);
    // Updates every observer once, ignoring their answers; answers how many there are.
    virtual int32_t Notify();
    // Removes every observer; answers 0.
    virtual int32_t DetachAll();

private:
    std::set<CObserver*> mObservers;
};

// The offered test load and its unit; every change reaches every observer.
class CTestLoad : public CObservedSubject {
public:
    // -1 for an invalid unit (nothing changes); otherwise stores both and notifies: 0, or -2 when
    // the notification answered a negative count.
    int32_t SetLoad(double load, uint32_t unit);
    // Copies both out; 0.
    int32_t GetLoad(double& load, uint16_t& unit) const;
    // -1 for a negative delta; otherwise adds it and notifies (a delta of 0 sends the unchanged
    // load again); 0.
    int32_t AddLoad(double delta);
    // The highest and lowest valid load of the current unit.
    double MaxLoad() const { return HighestValidLoad(mUnit); }
    double MinLoad() const { return LowestValidLoad(mUnit); }
    double GetValue() const { return mLoad; }
    uint16_t GetUnit() const { return mUnit; }

private:
    double mLoad = 0.0;
    uint16_t mUnit = kLoadUnitPercent;
};

// The observer through which a port follows the test load: each new load becomes the port's own
// load in percent of its line rate.
class CPortLoadMonitor : public CObserver {
public:
    // -1 for no port, -2 when a port is already bound, else binds it and answers 0.
    int32_t SetPort(RW_CPort* port);
    // Forgets the port.
    void Clear();
    // -1 for no subject, -2 without a port, -3 when the subject's load cannot be read (it is no
    // test load), -4 when the port cannot convert it; else the port's load becomes the converted
    // percent, limited to 0 to 100, and 0.
    int32_t Update(CObservedSubject* subject) override;

private:
    RW_CPort* mBoundPort = nullptr;
};

} // namespace RillwayApi
