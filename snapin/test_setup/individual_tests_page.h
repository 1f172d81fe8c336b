// The "Individual Tests" page of the test set-up sheet: the latency distribution's bounds, the
// snapshot capture, the latency-over-time interval, the kind of latency results and the
// throughput search, standard or over an upstream and a downstream group of flows at once.
#pragma once

#include "controls/edit_controls.h"
#include "test_setup/setup_sheet_page.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace wickmere {

enum : tbxui::ControlId {
    IDC_IT_BUCKETS = 5291,
    IDC_IT_BOUND_EDIT,
    IDC_IT_CAPTURE_COUNT,
    IDC_IT_CAPTURE_START,
    IDC_IT_INTERVAL,
    IDC_IT_MIN_MAX,
    IDC_IT_AVG_MAX,
    IDC_IT_BINARY,
    IDC_IT_STEP,
    IDC_IT_COMBO,
    IDC_IT_CONTINUE,
    IDC_IT_STANDARD,
    IDC_IT_ASYMMETRIC,
    IDC_IT_UP_THEN_DOWN,
    IDC_IT_UP_TITLE,
    IDC_IT_DOWN_TITLE,
    IDC_IT_GROUP_LABEL,
    IDC_IT_UP_GROUP,
    IDC_IT_DOWN_GROUP,
    IDC_IT_UNITS_TITLE,
    IDC_IT_UNITS,
    IDC_IT_BACKGROUND_LABEL,
    IDC_IT_BACKGROUND,
    IDC_IT_BASIS_LABEL,
    IDC_IT_UP_BASIS,
    IDC_IT_DOWN_BASIS,
    // The seven edits of a direction: upstream from here, downstream from kDownstreamOffset
    // further on; one label a rate, beside both.
    IDC_IT_RATE_EDITS = 5330,
    IDC_IT_RATE_LABELS = 5340,
};

class CTestSetupIndividualTests final : public SetupSheetPage {
public:
    static constexpr int32_t kDialog = 529;
    static constexpr int32_t kDownstreamOffset = 20;
    enum TestType : int32_t { kStandard = 0, kAsymmetric = 1, kUpThenDown = 2 };
    enum SearchMode : int32_t { kBinary = 0, kStep = 1, kCombo = 2 };
    enum Basis : int32_t { kConstant = 0, kIndependent = 1, kDependent = 2 };
    // The seven values of a direction, in the order of their edits.
    enum Rate : int32_t {
        kInitial = 0,
        kMinimum,
        kMaximum,
        kStepRate,
        kResolution,
        kBackoff,
        kLoss,
        kRateCount
    };
    static constexpr int32_t kBounds = 8;
    static constexpr uint32_t kMaxCapture = 120000;
    static constexpr uint32_t kMaxCaptureStart = 42949672;
    static constexpr double kMinInterval = 0.001;
    static constexpr double kMinBackoff = 0.000001;
    static constexpr double kMaxBackoff = 99.9999;
    static constexpr double kMinBound = 0.1;
    static constexpr double kMaxBound = 429496728;

    static constexpr const char* kSameGroups = "Group names must be different";
    static constexpr const char* kSharedPorts =
        "Upstream and downstream groups may not share the same Tx port(s)";
    static constexpr const char* kEmptyNames =
        "One or more of the Asymmetric Throughput group names is empty. These names define the "
        "groups of upstream or downstream flows.";
    static constexpr const char* kBadBucket =
        "Error: Buckets must be floating point values between 0.1 and 429496728";
    static constexpr const char* kDuplicate = "Error: Invalid or Duplicate Entry!";
    static constexpr const char* kIntervalRaised =
        "Latency over time interval must be equal to or greater than %s seconds. \nIt is changed "
        "to %s.";
    static constexpr const char* kIntervalTooLong =
        "Latency over time interval must be less than test duration.";
    static constexpr const char* kCaptureRange = "Please enter a capture count between %d and %d";
    static constexpr const char* kMaxNotAbove =
        "Error: The maximum rate must be greater than the minimum and initial rate.";
    static constexpr const char* kInitialBelowMin =
        "Error: The initial rate must be greater than the minimum rate.";

    explicit CTestSetupIndividualTests(PageContext context);

    int32_t CommitToSetup() override;
    void onSetActive() override;
    // Refills both group lists (with these names, else the lists' own texts); nothing without
    // a window.
    void FillAsymGroups(const std::optional<std::pair<std::string, std::string>>& names = {});
    // Before a throughput run of a non-standard type: 0 refuses it, after its message.
    int32_t CheckAsymGroups();
    // True when a flow of the named group is multicast; false for an empty or unknown name.
    bool GroupHasMulticastFlow(const std::string& name) const;
    // The pair of groups an asymmetric test may run: different names whose Tx ports do not meet.
    bool CheckGroupPair(const std::string& up, const std::string& down, bool messages);
    // The user finished editing bound `index` with this text; false when it was refused.
    bool EditBound(int32_t index, const std::string& text);
    // The step search's iterations from initial to maximum.
    static int32_t StepSearchCount(double initial, double maximum, double step);
    static tbxui::ControlId RateEdit(int32_t direction, int32_t rate) {
        return IDC_IT_RATE_EDITS + direction * kDownstreamOffset + rate;
    }
    static tbxui::ControlId RateLabel(int32_t rate) { return IDC_IT_RATE_LABELS + rate; }

    std::array<std::string, kBounds> m_bounds;
    uint32_t m_captureCount = 0;
    double m_captureStart = 0;
    double m_interval = 0;
    int32_t m_latencyKind = 1;
    int32_t m_searchMode = kBinary;
    int32_t m_continue = 0;
    int32_t m_testType = kStandard;
    std::array<std::array<double, kRateCount>, 2> m_rates{};
    double m_background = 0;
    int32_t m_multicast = 0;

protected:
    void OnInitDialog() override;
    void DoDataExchange(tbxui::DataExchange& dx) override;
    void StoreToSetup() override;

private:
    void AddControls();
    void AddHandlers();
    void Layout();
    void CopyThroughputFromSetup();
    void WriteBounds();
    void ReadChoices();
    void ApplyShowRules();
    void ApplyUnitRule();
    // The unit limits of one rate edit: while typing (minimum 0) or on leaving it.
    void ApplyUnitLimits(tbxui::ControlId edit, bool reformat);
    int32_t UnitOfEdit(tbxui::ControlId edit);
    // The integer clamps: the handlers' (not while initialising, a change reported) and the
    // bare one.
    void ClampWhole(tbxui::ControlId edit, uint64_t minimum, uint64_t maximum);
    void ClampWholeNow(tbxui::ControlId edit, uint64_t minimum, uint64_t maximum);
    void OnGroupChosen(bool upstream);
    void CheckMulticast();
    bool ValidRates();
    std::string UnitText();

    std::array<CHexEdit, 2 * kRateCount> m_rateEdits;
    std::array<std::string, 2> m_lastGroups;
    int32_t m_editing = -1; // the bound being edited
};

} // namespace wickmere
