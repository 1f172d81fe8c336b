// LoadGrid: the custom test loads per port table. Loads in percent of the line rate, above 0 and
// at most 100 with up to five decimals, or "R" for a true random load between a minimum and a
// maximum inter-frame gap. Stored in the set-up's custom load table.
#pragma once

#include "sheet/page_context.h"
#include "test_setup/table_grid.h"

namespace wickmere {

// A load as the table shows it: five decimals, a zero fraction cut off with its point, then
// trailing zeros dropped (12.5, 12, 0 for 0.000004).
std::string FormatLoad(double load);
// Cuts a typed decimal text at a second point and after five decimals; true when it cut.
bool CutLoadFraction(std::string& text);

class LoadGrid final : public TableGridBase {
public:
    static constexpr const char* kFormatName = "Load Table cell List";
    static constexpr int32_t kDecimals = 5;
    static constexpr double kMaxLoad = 100.0;
    static constexpr const char* kNotAboveZero =
        "Load percentage should not be less than or equal to zero.";
    static constexpr const char* kAboveHundred = "Load percentage should not be greater than 100.";
    static constexpr const char* kUsedByPort =
        "Sequence %d is the test load of port %s. Please give the port another sequence first!";

    LoadGrid(PageContext context, TableServices services);

    int32_t SaveToSetup() override;
    void FreeSetupTable() override;
    void LoadFromSetup() override;
    void SetDefault() override { EditTableWideRange(); }

protected:
    void FilterKindText(int32_t row, int32_t column, std::string& text) override;
    void CheckCellLimits(int32_t row, int32_t column) override;
    std::string FormatNumber(double value) const override { return FormatLoad(value); }
    std::optional<double> PastedNumber(double value) const override;

private:
    // Builds sequence 1 from the stepped loads when the set-up has no sequence yet.
    void StoreSteppedLoads();
    // Answers false after naming a sequence that a port uses and this table would lose.
    bool KeepsPortSequences() const;
};

} // namespace wickmere
