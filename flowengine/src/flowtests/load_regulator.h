// The search policy of one load component: a load regulator sets the offered load before each
// trial, takes the next load from the loss monitor's verdict, says when the search is over and,
// once, widens its range for a continued search. The step, binary and combo regulators derive
// from it and validate their parameters from one load search record.
#pragma once

#include <cstdint>
#include <string>

namespace RillwayApi {

class CTestLoad;
class CLossMonitor;
struct LoadSearchRecord;

class CLoadRegulator {
public:
    CLoadRegulator() = default;
    CLoadRegulator(const CLoadRegulator&) = delete;
    CLoadRegulator& operator=(const CLoadRegulator&) = delete;
    virtual ~CLoadRegulator();

    // Checks the record; one error of severity 1, code -504, lists every failed check.
    bool Validate(const LoadSearchRecord& record);
    // -1 without a test load, -2 when the record fails validation; otherwise takes the record
    // and applies its start load to every port; 0.
    int32_t Configure(const LoadSearchRecord& record);
    // Sets the next load (or, when the search is done, the current one again); 0, or negative
    // without a test load or when the load is refused.
    virtual int32_t NextLoad();
    virtual bool IsDone() = 0;
    // Sends the unchanged load to every port again.
    virtual int32_t ReapplyLoad();
    // Widens the range once per object after a search that ended at its edge; 0.
    virtual int32_t ExtendLimits() = 0;

    // -1 for null, else 0.
    int32_t SetLoad(CTestLoad* load);
    void ClearLoad() { mTestLoad = nullptr; }
    void SetLossMonitor(CLossMonitor* monitor) { mLossMonitor = monitor; }
    void ClearLossMonitor() { mLossMonitor = nullptr; }
    // The port's line rate in bit/s (0: unknown).
    void SetLineRate(double bitsPerSecond) { mLineRate = bitsPerSecond; }
    static bool IsValidUnit(uint32_t unit);
    static bool IsValidLoad(double value, uint32_t unit);

    // The checks a regulator makes of its record.
    struct ValidationRules {
        int32_t algorithm;
        const char* notThisAlgorithm; // "... is not <kind> search algorithm."
        bool checksMinimum;           // binary: the minimum load and start >= minimum
        bool maximumNeedsValidStep;   // step: the maximum is checked only with a valid step
        bool checksStep;              // combo: the step is a valid load
        bool resolutionWithinRange;   // binary: resolution <= maximum - minimum
        bool checksSearchParameters;  // binary and combo: resolution and back-off
    };

protected:
    // The checks this kind of search makes of its record.
    virtual const ValidationRules& Rules() const = 0;
    // Takes the search parameters of a record that passed validation.
    virtual void TakeRecord(const LoadSearchRecord& record) = 0;
    bool ValidateWith(const LoadSearchRecord& record, const ValidationRules& rules) const;
    // The next load from the current one.
    virtual double ComputeNextLoad(double current) = 0;
    // The monitor reports a result over its limit (never without a monitor).
    bool LossExceeded() const;
    // Reads the current load; false without a test load.
    bool CurrentLoad(double& load) const;
    // The upper limit of an extended search: the line rate in the unit when known and the unit
    // is a bit rate, else the unit's highest valid load.
    double ExtendedUpperLimit() const;
    // One round of the binary search with back-off on the bounds; answers the next load.
    static double BinaryRound(double current, bool loss, double& upper, double& lower,
                              double resolution, float backOff);
    // Takes the name and the unit of the record and applies the start load.
    int32_t ApplyStart(const LoadSearchRecord& record);

    CTestLoad* mTestLoad = nullptr;
    CLossMonitor* mLossMonitor = nullptr;
    double mLineRate = 0.0;
    std::string mName;
    uint16_t mUnit = 0;
};

} // namespace RillwayApi
