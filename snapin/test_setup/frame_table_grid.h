// FrameTblGrid: the custom frame sizes per flow table. Sizes in bytes with the CRC, whole
// numbers from 46 to 65536, or "R"; a sequence holds either numbers or "R" throughout unless the
// user turns the check off. Stored in the set-up's frame-length table.
#pragma once

#include "sheet/page_context.h"
#include "test_setup/table_grid.h"

namespace wickmere {

class FrameTblGrid final : public TableGridBase {
public:
    static constexpr const char* kFormatName = "Frame Table cell List";
    static constexpr int32_t kMinSize = 46;
    static constexpr int32_t kMaxSize = 65536;
    static constexpr uint32_t kDefaultSize = 128;
    static constexpr int32_t kFillRandomMin = 64;
    static constexpr int32_t kFillRandomMax = 1518;
    static constexpr const char* kTooSmall = "Frame Size cannot be less than 46!";
    static constexpr const char* kFillQuestion =
        "If one iteration uses True Random, then all other\niterations for that sequence have to "
        "use True Random.\n\nPlease fill column for True Random (R)?";
    static constexpr const char* kStopQuestion =
        "If one iteration uses True Random, then all other\niterations for that sequence have to "
        "use True Random.\n\nDo you want to turn off this checking?";
    static constexpr const char* kUsedByFlows =
        "Sequence %d is used in the flows. Please delete flow first!";

    FrameTblGrid(PageContext context, TableServices services);

    int32_t SaveToSetup() override;
    void FreeSetupTable() override;
    void LoadFromSetup() override;
    void SetDefault() override { EditTableWideRange(); }
    void FillRandom();

protected:
    void FilterKindText(int32_t row, int32_t column, std::string& text) override;
    void CheckCellLimits(int32_t row, int32_t column) override;
    void CheckTrueRandomColumn(int32_t column) override;
    std::string FormatNumber(double value) const override;
    std::optional<double> PastedNumber(double value) const override;
    bool RunKindCommand(tbxui::CommandId id) override;

private:
    // The first sequence a flow uses that this table would drop or leave empty (0 for none).
    int32_t OrphanedSequence() const;
};

} // namespace wickmere
