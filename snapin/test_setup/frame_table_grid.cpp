#include "test_setup/frame_table_grid.h"

#include "core/wickmere_in.h"
#include "flows/flow_collection.h"
#include "flows/flow_data.h"
#include "test_setup/rand_dialogs.h"
#include "test_setup/rand_generator.h"
#include "ui/core/desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace wickmere {

namespace {

std::string sizeText(uint32_t size) {
    char text[24];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(size));
    return text;
}

uint32_t readSize(const std::string& text) {
    return uint32_t(std::strtoul(text.c_str(), nullptr, 10));
}

} // namespace

FrameTblGrid::FrameTblGrid(CWickmereIn& setup, TableServices services)
    : TableGridBase(kFrameSizeKind, setup, services, kFormatName, IDR_FRAME_SIZE_MENU) {}

void FrameTblGrid::FilterKindText(int32_t row, int32_t column, std::string& text) {
    if (column != 0 && text != value(row, column) && text != kRandomText &&
        CellNumber(text) > kMaxSize) {
        text = std::to_string(kMaxSize);
    }
}

void FrameTblGrid::CheckCellLimits(int32_t row, int32_t column) {
    const std::string text = GetCellText(row, column);
    if (!text.empty() && text != kRandomText && CellNumber(text) < kMinSize) {
        Tell(kTooSmall);
        WriteCell(row, column, std::to_string(kMinSize));
    }
}

void FrameTblGrid::CheckTrueRandomColumn(int32_t column) {
    int32_t numbers = 0;
    int32_t randoms = 0;
    for (int32_t r = 1; r <= Rows(); ++r) {
        const std::string text = GetCellText(r, column);
        if (text.empty()) {
            continue;
        }
        (text == kRandomText ? randoms : numbers) += 1;
        if (numbers == 0 || randoms == 0) {
            continue;
        }
        if (AskYes(kFillQuestion)) {
            for (int32_t each = 1; each <= Rows(); ++each) {
                if (GetCellText(each, column) != kRandomText) {
                    AddRandomCell(DefaultRandomCell(each, column));
                    WriteCell(each, column, kRandomText);
                }
            }
            RaiseUsedRows(column, Rows());
        } else if (AskYes(kStopQuestion)) {
            checkTrueRandomColumns = 0;
        }
        return;
    }
}

std::string FrameTblGrid::FormatNumber(double value) const {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

std::optional<double> FrameTblGrid::PastedNumber(double value) const {
    return std::clamp(value, double(kMinSize), double(kMaxSize));
}

bool FrameTblGrid::RunKindCommand(tbxui::CommandId id) {
    if (id != ID_FRAME_FILL_RANDOM) {
        return false;
    }
    FillRandom();
    return true;
}

void FrameTblGrid::FillRandom() {
    if (services_.dialogs == nullptr) {
        return;
    }
    randtype dialog(services_.host, kFillRandomMin, kFillRandomMax);
    if (services_.dialogs->runModal(dialog) != tbxui::IDOK) {
        return;
    }
    // Bounds outside the sizes a cell holds would build a list of billions of values.
    const auto bound = [](const std::string& text) {
        return int32_t(
            std::clamp<unsigned long>(std::strtoul(text.c_str(), nullptr, 10), kMinSize, kMaxSize));
    };
    RandGenerator sizes(bound(dialog.minText), bound(dialog.maxText), false, 1, 1, setup_.Clock());
    beginTransaction("Fill");
    for (const tbxui::CellRange& range : BuildSelection()) {
        for (int32_t r = range.top; r <= range.bottom; ++r) {
            for (int32_t c = range.left; c <= range.right; ++c) {
                if (IsRandomText(r, c)) {
                    RemoveRandomCell(r, c);
                }
                WriteCell(r, c, std::to_string(sizes.NextReshuffled()));
                RaiseUsedRows(c, r);
            }
        }
    }
    commitTransaction();
    redraw();
    MarkModified();
}

int32_t FrameTblGrid::OrphanedSequence() const {
    for (size_t i = 0; i < setup_.m_flows.size(); ++i) {
        const CFlowData* flow = setup_.m_flows.at(i);
        const FlowFlowRecord* record = flow != nullptr ? flow->GetFlowRecord() : nullptr;
        if (record == nullptr || record->automationGroupIndex < 0) {
            continue;
        }
        const int32_t column = record->automationGroupIndex + 1;
        bool filled = false;
        for (int32_t r = 1; column <= Columns() && r <= UsedRows(column) && !filled; ++r) {
            filled = !GetCellText(r, column).empty();
        }
        if (!filled) {
            return column;
        }
    }
    return 0;
}

int32_t FrameTblGrid::SaveToSetup() {
    if (const int32_t orphan = OrphanedSequence(); orphan != 0) {
        char text[128];
        std::snprintf(text, sizeof text, kUsedByFlows, int(orphan));
        Tell(text);
        return 0;
    }
    FrameLenTable& table = setup_.m_frameLengths;
    FreeSetupTable();
    table.sequences.resize(size_t(Columns()));
    table.randomSequence.assign(size_t(Columns()), 0);
    bool anyRandom = false;
    for (int32_t c = 1; c <= Columns(); ++c) {
        if (UsedRows(c) == 0) {
            continue;
        }
        std::vector<tagFrameLenData> block(static_cast<size_t>(Rows()));
        bool filled = false;
        bool random = false;
        for (int32_t r = 1; r <= Rows(); ++r) {
            tagFrameLenData& cell = block[size_t(r - 1)];
            const std::string text = GetCellText(r, c);
            if (text.empty()) {
                cell.frameSize = tagFrameLenData::kEmptySize;
                continue;
            }
            filled = true;
            if (text == kRandomText) {
                random = true;
                cell.frameSize = tagFrameLenData::kRandomSize;
                cell.random = std::make_unique<RandomRange>();
                if (const tagRandomCell* own = RandomCell(r, c)) {
                    *cell.random = RandomRange{own->min, own->max, own->unit, {}, own->seed};
                }
            } else {
                cell.frameSize = readSize(text);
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

void FrameTblGrid::FreeSetupTable() { setup_.m_frameLengths.sequences.clear(); }

void FrameTblGrid::LoadFromSetup() {
    tbxui::WaitCursor wait;
    FrameLenTable& table = setup_.m_frameLengths;
    if (table.SequenceCount() == 0) {
        std::vector<tagFrameLenData> block(static_cast<size_t>(Rows()));
        for (tagFrameLenData& cell : block) {
            cell.frameSize = kDefaultSize;
        }
        table.sequences.push_back(std::move(block));
        table.randomSequence.assign(1, 0);
        if (table.iterations == 0) {
            table.iterations = Rows();
        }
    }
    ResetUsedRows();
    ClearRandomCells();
    const int32_t rows = std::min(table.iterations, Rows());
    for (int32_t i = 0; i < table.SequenceCount() && i < Columns(); ++i) {
        const std::vector<tagFrameLenData>& block = table.sequences[size_t(i)];
        if (block.empty()) {
            continue;
        }
        const int32_t column = i + 1;
        for (int32_t r = 1; r <= rows && size_t(r) <= block.size(); ++r) {
            const tagFrameLenData& cell = block[size_t(r - 1)];
            if (cell.frameSize == tagFrameLenData::kEmptySize) {
                setValue(r, column, "");
            } else if (cell.frameSize == tagFrameLenData::kRandomSize && cell.random != nullptr) {
                setValue(r, column, kRandomText);
                const RandomRange& range = *cell.random;
                AddRandomCell(
                    tagRandomCell{r, column, 1, range.min, range.max, range.unit, range.seed});
            } else {
                setValue(r, column, sizeText(cell.frameSize));
            }
        }
        SetUsedRows(column, rows);
    }
    modified = 0;
}

} // namespace wickmere
