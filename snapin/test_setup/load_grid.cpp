#include "test_setup/load_grid.h"

#include "core/wickmere_in.h"
#include "test_setup/edit_helpers.h"
#include "ui/core/desktop.h"

#include <algorithm>
#include <cstdio>

namespace wickmere {

namespace {

// Stepped loads summed in binary fractions may pass the maximum by a rounding error.
constexpr double kStepTolerance = 0.00000001;

} // namespace

std::string FormatLoad(double load) {
    std::string text = FormatDecimal(load, LoadGrid::kDecimals);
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
    end = std::min(end, point + 1 + size_t(LoadGrid::kDecimals));
    if (end == text.size()) {
        return false;
    }
    text.erase(end);
    return true;
}

LoadGrid::LoadGrid(CWickmereIn& setup, TableServices services)
    : TableGridBase(kLoadKind, setup, services, kFormatName, IDR_LOAD_MENU) {}

void LoadGrid::FilterKindText(int32_t, int32_t, std::string& text) { CutLoadFraction(text); }

void LoadGrid::CheckCellLimits(int32_t row, int32_t column) {
    const std::string text = GetCellText(row, column);
    if (text.empty() || text == kRandomText) {
        return;
    }
    const double load = CellNumber(text);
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
    for (const auto& port : setup_.m_portEntries) {
        if (port == nullptr) {
            continue;
        }
        const FlowPortRecord& record = *port->GetEnginePort();
        if (record.loadMode < 0) {
            continue;
        }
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
    if (!KeepsPortSequences()) {
        return 0;
    }
    CustomLoadTable& table = setup_.m_customLoads;
    FreeSetupTable();
    table.sequences.resize(size_t(Columns()));
    table.randomSequence.assign(size_t(Columns()), 0);
    bool anyRandom = false;
    for (int32_t c = 1; c <= Columns(); ++c) {
        if (UsedRows(c) == 0) {
            continue;
        }
        std::vector<tagCustomLoadData> block(static_cast<size_t>(Rows()));
        bool filled = false;
        bool random = false;
        for (int32_t r = 1; r <= Rows(); ++r) {
            tagCustomLoadData& cell = block[size_t(r - 1)];
            const std::string text = GetCellText(r, c);
            if (text.empty()) {
                cell.load = tagCustomLoadData::kEmptyLoad;
                continue;
            }
            filled = true;
            if (text == kRandomText) {
                random = true;
                cell.load = tagCustomLoadData::kRandomLoad;
                cell.random = std::make_unique<RandomRange>();
                if (const tagRandomCell* own = RandomCell(r, c)) {
                    *cell.random = RandomRange{own->min, own->max, own->unit, {}, own->seed};
                }
            } else {
                cell.load = CellNumber(text);
            }
        }
        if (filled) {
            table.sequences[size_t(c - 1)] = std::move(block);
            table.randomSequence[size_t(c - 1)] = random ? 1 : 0;
            anyRandom = anyRandom || random;
        }
    }
    if (uint8_t(anyRandom) != table.anyRandom) {
        table.changed = 1;
    }
    table.anyRandom = uint8_t(anyRandom);
    table.iterations = Rows();
    return 1;
}

void LoadGrid::FreeSetupTable() { setup_.m_customLoads.sequences.clear(); }

void LoadGrid::StoreSteppedLoads() {
    CustomLoadTable& table = setup_.m_customLoads;
    const TestParameters& p = setup_.m_params;
    const double maximum = p.stepLoad * (p.numberOfLoads - 1) + p.startLoad;
    std::vector<tagCustomLoadData> block(static_cast<size_t>(Rows()));
    int32_t count = 0;
    for (tagCustomLoadData& cell : block) {
        cell.load = 0.0;
    }
    for (int32_t i = 0; i < p.numberOfLoads && i < Rows(); ++i) {
        const double load = p.startLoad + i * p.stepLoad;
        if (load > maximum + kStepTolerance) {
            break;
        }
        block[size_t(i)].load = load;
        ++count;
    }
    table.sequences.push_back(std::move(block));
    table.randomSequence.assign(1, 0);
    if (table.iterations == 0) {
        table.iterations = count;
    }
}

void LoadGrid::LoadFromSetup() {
    tbxui::WaitCursor wait;
    CustomLoadTable& table = setup_.m_customLoads;
    if (table.SequenceCount() == 0) {
        StoreSteppedLoads();
    }
    ResetUsedRows();
    ClearRandomCells();
    const int32_t rows = std::min(table.iterations, Rows());
    for (int32_t i = 0; i < table.SequenceCount() && i < Columns(); ++i) {
        const std::vector<tagCustomLoadData>& block = table.sequences[size_t(i)];
        if (block.empty()) {
            continue;
        }
        const int32_t column = i + 1;
        for (int32_t r = 1; r <= rows && size_t(r) <= block.size(); ++r) {
            const tagCustomLoadData& cell = block[size_t(r - 1)];
            if (cell.load == tagCustomLoadData::kEmptyLoad) {
                setValue(r, column, "");
            } else if (cell.load == tagCustomLoadData::kRandomLoad && cell.random != nullptr) {
                setValue(r, column, kRandomText);
                const RandomRange& range = *cell.random;
                AddRandomCell(
                    tagRandomCell{r, column, 1, range.min, range.max, range.unit, range.seed});
            } else {
                setValue(r, column, FormatLoad(cell.load));
            }
        }
        SetUsedRows(column, rows);
    }
    modified = 0;
    setup_.m_iterationsUsed = table.iterations;
}

} // namespace wickmere
