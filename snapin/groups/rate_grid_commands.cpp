// The rate grid's context menu, its fill commands and the rates copied through the clipboard
// as a block of little-endian doubles ended by -10.
#include "core/snapin_views.h"
#include "groups/rate_grid.h"

#include <bit>
#include <cmath>

namespace wickmere {
namespace {

constexpr size_t kValueBytes = 8;
constexpr int32_t kByteBits = 8;

void AppendValue(tbxui::Bytes& block, double v) {
    const auto bits = std::bit_cast<uint64_t>(v);
    for (size_t i = 0; i < kValueBytes; ++i) {
        block.push_back(uint8_t(bits >> (i * kByteBits)));
    }
}

double ValueAt(const tbxui::Bytes& block, size_t index) {
    uint64_t bits = 0;
    for (size_t i = 0; i < kValueBytes; ++i) {
        bits |= uint64_t(block[index * kValueBytes + i]) << (i * kByteBits);
    }
    return std::bit_cast<double>(bits);
}

int32_t UnitOfColumn(int32_t col) {
    for (int32_t unit = 0; unit < kUnitCount; ++unit) {
        if (CGrpFlows::ColumnOfUnit(unit) == col) {
            return unit;
        }
    }
    return -1;
}

} // namespace

std::optional<std::pair<int32_t, std::vector<tbxui::CellRange>>> CGrpFlows::SingleColumn() const {
    std::vector<tbxui::CellRange> ranges = effectiveSelection();
    if (ranges.empty()) {
        return std::nullopt;
    }
    const int32_t col = ranges.front().left;
    for (tbxui::CellRange& range : ranges) {
        if (range.left != col || range.right != col) {
            return std::nullopt;
        }
        if (range.top <= 0) {
            range.top = 1;
            range.bottom = rowCount();
        }
        range.bottom = std::min(range.bottom, rowCount());
    }
    return std::make_pair(col, ranges);
}

bool CGrpFlows::Eligible(int32_t row) const {
    return row > 0 && row <= rowCount() && !value(row, kColName).empty() && !IsTotalsRow(row) &&
           RateEnabled(row);
}

void CGrpFlows::ShowContextMenu(int32_t /*row*/, int32_t col) {
    const auto selected = SingleColumn();
    if (!selected || UnitOfColumn(col) < 0) {
        return;
    }
    int32_t rows = 0;
    std::optional<int32_t> firstCode;
    for (const tbxui::CellRange& range : selected->second) {
        rows += range.bottom - range.top + 1;
        for (int32_t r = range.top; r <= range.bottom && !firstCode; ++r) {
            if (Eligible(r)) {
                firstCode = RateCodeFromText(value(r, selected->first));
            }
        }
    }
    const bool several = rows >= 2;
    const bool fills = several && firstCode && *firstCode >= kRateEven;
    const std::array<bool, 5> enabled{several, fills, fills, true,
                                      clipboard_.hasText() || CanPasteRates()};
    uint32_t command = 0;
    if (hooks_.contextMenu) {
        command = hooks_.contextMenu(enabled);
    } else {
        command = ScreenMenu(enabled);
    }
    switch (command) {
    case kCmdCopyDown:
        OnCopyDown();
        break;
    case kCmdFillIncrement:
        OnFillIncrement();
        break;
    case kCmdFillDecrement:
        OnFillDecrement();
        break;
    case kCmdCopy:
        CopyRates();
        break;
    case kCmdPaste:
        PasteRates();
        break;
    default:
        break;
    }
}

bool CGrpFlows::onRightClick(int32_t r, int32_t c, bool /*fromEditor*/) {
    if (order_ == kByGroup) {
        Message(kSortRefusal, tbxui::MB_ICONEXCLAMATION);
        return true;
    }
    const auto selected = SingleColumn();
    if (!selected || UnitOfColumn(c) < 0) {
        return false;
    }
    ShowContextMenu(r, c);
    return true;
}

void CGrpFlows::AfterWrite(int32_t row, int32_t unit, bool wasNa) {
    ConvertRowRate(row, unit, true);
    modified_ = true;
    if (wasNa && value(row, kColPercent) != kNaText) {
        ReleasePortNa(row);
    }
}

void CGrpFlows::OnCopyDown() {
    const auto selected = SingleColumn();
    if (!selected) {
        return;
    }
    const int32_t unit = UnitOfColumn(selected->first);
    if (unit < 0) {
        return;
    }
    std::optional<double> source;
    for (const tbxui::CellRange& range : selected->second) {
        for (int32_t r = range.top; r <= range.bottom; ++r) {
            if (!Eligible(r)) {
                continue;
            }
            if (!source) {
                source = GetRateValue(r, unit);
                continue;
            }
            const bool wasNa = value(r, kColPercent) == kNaText;
            SetRateValue(r, unit, *source);
            AfterWrite(r, unit, wasNa);
        }
    }
}

void CGrpFlows::Fill(bool increment) {
    const auto selected = SingleColumn();
    if (!selected || !hooks_.steps) {
        return;
    }
    const int32_t unit = UnitOfColumn(selected->first);
    if (unit < 0) {
        return;
    }
    std::optional<double> start;
    for (const tbxui::CellRange& range : selected->second) {
        for (int32_t r = range.top; r <= range.bottom && !start; ++r) {
            if (Eligible(r)) {
                start = RateNumber(value(r, selected->first));
            }
        }
    }
    if (!start) {
        return;
    }
    const std::optional<RateSteps> steps = hooks_.steps(unit, increment, *start);
    if (!steps) {
        return;
    }
    const double step = increment ? std::fabs(steps->step) : -std::fabs(steps->step);
    double current = steps->start;
    for (const tbxui::CellRange& range : selected->second) {
        for (int32_t r = range.top; r <= range.bottom; ++r) {
            if (!Eligible(r)) {
                continue;
            }
            const bool wasNa = value(r, kColPercent) == kNaText;
            SetRateValue(r, unit, current);
            AfterWrite(r, unit, wasNa);
            current = std::max(current + step, 0.0);
        }
    }
}

tbxui::MenuTemplate CGrpFlows::ContextMenu(const std::array<bool, 5>& enabled) {
    tbxui::MenuTemplate items{tbxui::menuCommand(kCmdCopyDown, "Copy Down"),
                              tbxui::menuCommand(kCmdFillIncrement, "Fill Increment"),
                              tbxui::menuCommand(kCmdFillDecrement, "Fill Decrement"),
                              tbxui::menuSeparator(),
                              tbxui::menuCommand(kCmdCopy, "Copy\tCtrl+C"),
                              tbxui::menuCommand(kCmdPaste, "Paste\tCtrl+V")};
    constexpr std::array<size_t, 5> kItemOfFlag{0, 1, 2, 4, 5};
    for (size_t i = 0; i < enabled.size(); ++i) {
        items[kItemOfFlag[i]].greyed = !enabled[i];
    }
    return items;
}

uint32_t CGrpFlows::ScreenMenu(const std::array<bool, 5>& enabled) {
    tbxui::IPopupMenus* menus = viewPopupMenus();
    return menus != nullptr ? uint32_t(menus->popup(ContextMenu(enabled))) : 0;
}

bool CGrpFlows::RunTextClipboardCommand(tbxui::GridModel& grid, uint32_t command) {
    tbxui::IClipboard* clipboard = viewClipboard();
    if (command == kCmdCopy) {
        if (clipboard != nullptr && !grid.effectiveSelection().empty()) {
            clipboard->setText(grid.copyText(grid.effectiveSelection().front()));
        }
        return true;
    }
    if (command == kCmdPaste) {
        if (clipboard != nullptr && grid.canPaste(clipboard->hasText())) {
            grid.pasteAtCurrent(clipboard->text());
        }
        return true;
    }
    return false;
}

bool CGrpFlows::ScreenHasText() {
    const tbxui::IClipboard* clipboard = viewClipboard();
    return clipboard != nullptr && clipboard->hasText();
}

bool CGrpFlows::onCopyKey() {
    CopyRates(true);
    return true;
}

bool CGrpFlows::onPasteKey() {
    PasteRates(true);
    return true;
}

void CGrpFlows::CopyRates(bool fromKeys) {
    if (order_ == kByGroup) {
        if (!fromKeys) {
            Message(kSortRefusal, tbxui::MB_ICONEXCLAMATION);
        }
        return;
    }
    const auto selected = SingleColumn();
    if (!selected ||
        (fromKeys ? selected->first != kColPercent : UnitOfColumn(selected->first) < 0)) {
        return;
    }
    tbxui::Bytes block;
    for (const tbxui::CellRange& range : selected->second) {
        for (int32_t r = range.top; r <= range.bottom; ++r) {
            const std::string text = value(r, kColPercent);
            if (!IsFlowRow(r) || text.empty()) {
                continue;
            }
            const int32_t code = RateCodeFromText(text);
            AppendValue(block,
                        code == kRateNa || code == kRateEven ? double(code) : RateNumber(text));
        }
    }
    AppendValue(block, kRateEndMarker);
    clipboard_.set({{format_, block}});
}

void CGrpFlows::PasteRates(bool fromKeys) {
    if (order_ == kByGroup) {
        Message(kSortRefusal, tbxui::MB_ICONEXCLAMATION);
        return;
    }
    const auto selected = SingleColumn();
    if (!selected ||
        (fromKeys ? selected->first != kColPercent : UnitOfColumn(selected->first) < 0)) {
        return;
    }
    const std::optional<tbxui::Bytes> block = clipboard_.get(format_);
    if (!block) {
        return;
    }
    // The block holds no more values than its size gives, whether or not its marker comes.
    const size_t count = block->size() / kValueBytes;
    size_t next = 0;
    beginTransaction("Paste");
    bool done = false;
    for (const tbxui::CellRange& range : selected->second) {
        std::optional<double> fillWith;
        for (int32_t r = range.top; r <= range.bottom && !done; ++r) {
            if (IsTotalsRow(r)) {
                done = true;
                break;
            }
            double v = 0;
            if (fillWith) {
                v = *fillWith;
            } else {
                if (next >= count) {
                    done = true;
                    break;
                }
                v = ValueAt(*block, next++);
                if (v == kRateEndMarker) {
                    if (next != 2) {
                        done = true;
                        break;
                    }
                    fillWith = ValueAt(*block, 0);
                    v = *fillWith;
                }
            }
            if (!IsFlowRow(r) || !RateEnabled(r)) {
                continue;
            }
            const bool wasNa = value(r, kColPercent) == kNaText;
            if (v == kRateNa) {
                setValue(r, kColPercent, kNaText);
            } else if (v == kRateEven) {
                setValue(r, kColPercent, kEvenText);
            } else {
                setValue(r, kColPercent, FormatRateFixed(v));
            }
            AfterWrite(r, kUnitPercent, wasNa);
        }
        if (fillWith) {
            done = true;
        }
        if (done) {
            break;
        }
    }
    commitTransaction();
    redraw();
    modified_ = true;
}

} // namespace wickmere
