/*
 * Edits the custom load table, one load sequence to a column, and moves it between the grid and
 * the setup. LoadFromSetup builds a sequence from the test's stepped loads when the table has
 * none, then shows it. Typed text has its fraction cut and its range checked, and SaveToSetup
 * stores the grid once the sequences used by ports prove filled.
 */
#include "test_setup/load_grid.h"

#include "core/setup.h"
#include "test_setup/edit_helpers.h"
#include "ui/core/desktop.h"

#include <algorithm>
#include <cstdio>

namespace wickmere {

namespace {

// Stepped loads summed in binary fractions may pass the maximum by a rounding error.
constexpr double kStepTolerance = 0.00000001;
// Shared by saving and showing, so both agree on the field and on the values that mark empty and
// random cells.
constexpr TableCellValue<tagCustomLoadData, double> kLoad{
    &tagCustomLoadData::load, tagCustomLoadData::kEmptyLoad, tagCustomLoadData::kRandomLoad};

} // namespace

std::string FormatLoad(double load) {
    std::string text = FormatDecimal(load, LoadGrid::kDecimals);
    // Without this test a whole number would lose digits: "100" could become "1".
    if (text.find('.') != std::string::npos) {
        StripTrailingZeros(text);
    }
    return text;
}

bool CutLoadFraction(std::string& text) {
    const size_t point = text.find('.');
    if (point == std::string::npos) {
        return false;
    }
    size_t end = text.find('.', point + 1);
    if (end == std::string::npos) {
        end = text.size();
    }
    // Cuts at the second point or after the allowed decimals, whichever comes first, so "1.2.3"
    // keeps nothing from its second point on.
    end = std::min(end, point + 1 + size_t(LoadGrid::kDecimals));
    if (end == text.size()) {
        return false;
    }
    text.erase(end);
    return true;
}

LoadGrid::LoadGrid(PageContext context, TableServices services)
    : TableGridBase(kLoadKind, context, services, kFormatName) {}

void LoadGrid::FilterKindText(int32_t, int32_t, std::string& text) { CutLoadFraction(text); }

void LoadGrid::CheckCellLimits(int32_t row, int32_t column) {
    const std::string text = GetCellText(row, column);
    if (text.empty() || text == kRandomText) {
        return;
    }
    const double load = CellNumber(text);
    // Zero is refused and kMaxLoad itself accepted; PastedNumber keeps the same range. A refused
    // cell is emptied after the message.
    if (load > 0 && load <= kMaxLoad) {
        return;
    }
    Tell(load > kMaxLoad ? kAboveHundred : kNotAboveZero);
    WriteCell(row, column, "");
}

std::optional<double> LoadGrid::PastedNumber(double value) const {
    if (value > 0 && value <= kMaxLoad) {
        return value;
    }
    return std::nullopt;
}

bool LoadGrid::KeepsPortSequences() const {
    for (const auto& port : setup_.Ports().entries) {
        if (port == nullptr) {
            continue;
        }
        const FlowPortRecord& record = *port->GetEnginePort();
        if (record.loadMode < 0) {
            continue;
        }
        // Sequences count from 0 and grid columns from 1, so loadMode 2 needs column 3. A column
        // beyond the grid skips the loop and is refused as unfilled.
        const int32_t column = record.loadMode + 1;
        bool filled = false;
        for (int32_t r = 1; column <= Columns() && r <= UsedRows(column) && !filled; ++r) {
            filled = !GetCellText(r, column).empty();
        }
        if (!filled) {
            char text[256];
            std::snprintf(text, sizeof text, kUsedByPort, int(column), record.portName);
            Tell(text);
            return false;
        }
    }
    return true;
}

int32_t LoadGrid::SaveToSetup() {
    // Checked before storing, so a refused save leaves the setup's table as it was.
    if (!KeepsPortSequences()) {
        return 0;
    }
    StoreTable(setup_.Tables().customLoads, kLoad, CellNumber);
    return 1;
}

void LoadGrid::FreeSetupTable() { setup_.Tables().customLoads.sequences.clear(); }

void LoadGrid::StoreSteppedLoads() {
    CustomLoadTable& table = setup_.Tables().customLoads;
    const TestParameters& p = setup_.Parameters().test;
    const double maximum = p.stepLoad * (p.numberOfLoads - 1) + p.startLoad;
    std::vector<tagCustomLoadData> block(static_cast<size_t>(Rows()));
    int32_t count = 0;
    for (tagCustomLoadData& cell : block) {
        cell.load = 0.0;
    }
    for (int32_t i = 0; i < p.numberOfLoads && i < Rows(); ++i) {
        // Start 10, step 10 and 5 loads give 10 to 50. Multiplying by i avoids adding up rounding
        // errors, and the tolerance keeps the last load if it lands just above the maximum.
        const double load = p.startLoad + i * p.stepLoad;
        if (load > maximum + kStepTolerance) {
            break;
        }
        block[size_t(i)].load = load;
        ++count;
    }
    table.sequences.push_back(std::move(block));
    table.randomSequence.assign(1, 0);
    // An iteration count already set is kept.
    if (table.iterations == 0) {
        table.iterations = count;
    }
}

void LoadGrid::LoadFromSetup() {
    tbxui::WaitCursor wait;
    CustomLoadTable& table = setup_.Tables().customLoads;
    if (table.SequenceCount() == 0) {
        StoreSteppedLoads();
    }
    ShowTable(table, kLoad, FormatLoad);
    // Copied last, because StoreSteppedLoads may have just set the count.
    setup_.Tables().iterationsUsed = table.iterations;
}

} // namespace wickmere
