#include "test_setup/frame_table_grid.h"

#include "core/flow_collection.h"
#include "core/flow_data.h"
#include "core/setup.h"
#include "sheet/page_host.h"
#include "test_setup/rand_dialogs.h"
#include "test_setup/rand_generator.h"
#include "ui/core/desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace wickmere {

namespace {

constexpr TableCellValue<tagFrameLenData, uint32_t> kFrameSize{
    &tagFrameLenData::frameSize, tagFrameLenData::kEmptySize, tagFrameLenData::kRandomSize};

std::string sizeText(uint32_t size) {
    char text[24];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(size));
    return text;
}

uint32_t readSize(const std::string& text) {
    return uint32_t(std::strtoul(text.c_str(), nullptr, 10));
}

} // namespace

FrameTblGrid::FrameTblGrid(PageContext context, TableServices services)
    : TableGridBase(kFrameSizeKind, context, services, kFormatName) {}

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
    RandGenerator sizes(bound(dialog.minText), bound(dialog.maxText), false, 1, 1,
                        context_.host.Clock());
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
    for (size_t i = 0; i < setup_.Flows().size(); ++i) {
        const CFlowData* flow = setup_.Flows().at(i);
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
    StoreTable(setup_.Tables().frameLengths, kFrameSize, readSize);
    return 1;
}

void FrameTblGrid::FreeSetupTable() { setup_.Tables().frameLengths.sequences.clear(); }

void FrameTblGrid::LoadFromSetup() {
    tbxui::WaitCursor wait;
    FrameLenTable& table = setup_.Tables().frameLengths;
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
    ShowTable(table, kFrameSize, sizeText);
}

} // namespace wickmere
