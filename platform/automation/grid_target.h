// A grid window as the automation agent drives it: clicks and keys at points in the grid's
// client coordinates act on the grid model as a user's would (a click makes the cell current and
// opens its editor or toggles its check box; "<Down>" and "<Up>" step a drop-down's choice;
// "<Enter>" ends the edit; other keys are typed).
#pragma once

#include "automation/automation_agent.h"

#include <optional>
#include <utility>

namespace tbxui {
class GridModel;
}

namespace tbx::automation {

struct CellRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class GridTarget final : public InputTarget {
public:
    explicit GridTarget(tbxui::GridModel& grid);

    // The cell's rectangle laid out from the visible rows' heights and columns' widths; empty
    // for a hidden or out-of-range cell.
    std::optional<CellRect> Rect(int32_t row, int32_t col) const;
    std::optional<std::pair<int32_t, int32_t>> CellAt(Point point) const;

    bool Click(Point point, int32_t button, int32_t count) override;
    bool Keys(const std::string& keys, Point point) override;

private:
    bool Key(const std::string& key);
    bool StepChoice(int32_t step);

    tbxui::GridModel& grid_;
};

} // namespace tbx::automation
