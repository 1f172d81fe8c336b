/*
 * Keeps a table of traffic flows in which one value column, the source, is typed and the other
 * value columns are computed from it and the frame size. An edit passes validateCell, which checks
 * the text and records an undo snapshot, then onEndEditing, which recomputes the row and reports
 * the total. Cells are stored as text and parsed on use, while the members hold the rates, medium
 * and unit. A row without a valid frame size is skipped by recalculation, total and saved section.
 */
#include "ratecalc/utilization_grid.h"

#include "ratecalc/calc_strings.h"
#include "ratecalc/text_format.h"
#include "ui/core/number_text.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

namespace ratecalc {

namespace {

// Shared by the whole process; smallestFrame reads it on each call, so a change applies to
// existing ATM tables at once.
std::atomic<int32_t> gSmallestAtmFrame{46};

constexpr tbxui::Rgb kWhite{255, 255, 255};
constexpr tbxui::Rgb kEvenRow = tbxui::Rgb::fromPacked(0xFFFF64);
constexpr tbxui::Rgb kButtonFace{240, 240, 240};
// Limits are computed as full doubles but shown with fewer digits, so a limit typed as displayed
// can lie slightly above the computed one and must still pass.
constexpr double kLimitSlack = 0.000001;

// Indexed by column minus kBits. The digit after "No." is the Column value that readLine parses
// back to pick the source, so text and enum must change together.
constexpr std::array<const char*, 4> kSourceLabels{
    "BitsPerSec (Col No.2)", "Utilization (Col No.3)", "FramesPerSec (Col No.4)",
    "CellPerSec (Col No.5)"};

Source sourceOfColumn(int32_t col) {
    switch (col) {
    case UtilizationGrid::kUtil:
        return Source::Utilization;
    case UtilizationGrid::kFrames:
        return Source::FrameRate;
    case UtilizationGrid::kCells:
        return Source::CellRate;
    default:
        return Source::BitRate;
    }
}

// "%-17d": the number left-aligned in 17 characters.
std::string leftAligned(int32_t v) {
    std::string s = tbxui::formatInt(v);
    // An int32 needs at most 11 characters, so at least six blanks follow; readLine relies on a
    // blank between size and value.
    if (s.size() < 17) {
        s.append(17 - s.size(), ' ');
    }
    return s;
}

// Shifting the bits out gives the same byte order on any host, lowest byte first.
void appendLittleEndian(tbxui::Bytes& out, double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
}

} // namespace

int32_t smallestAtmFrame() { return gSmallestAtmFrame.load(); }
void setSmallestAtmFrame(int32_t size) { gSmallestAtmFrame.store(size); }

UtilizationGrid::UtilizationGrid(tbxui::IClipboard& clipboard)
    : clipboard_(clipboard), format_(clipboard.registerFormat(kUtilizationFormat)) {
    setColCount(kCells);
    // Starting from 0 makes the resize below a growth, so the flows get their numbers without the
    // shrink question.
    setRowCount(0);
    setValue(0, kFlows, "Flows");
    setValue(0, kFrameSize, "Frame Size");
    setColHidden(kCells, true);
    resize(kMinRows);
    restyle();
}

int32_t UtilizationGrid::columnOf(Source s) {
    switch (s) {
    case Source::Utilization:
        return kUtil;
    case Source::FrameRate:
        return kFrames;
    case Source::CellRate:
        return kCells;
    case Source::BitRate:
        break;
    }
    return kBits;
}

int32_t UtilizationGrid::smallestFrame() const {
    return medium_ == Medium::Atm ? smallestAtmFrame() : kEthernetMinFrame;
}

int32_t UtilizationGrid::largestFrame() const {
    return medium_ == Medium::Atm ? kAtmMaxFrame : kEthernetMaxFrame;
}

bool UtilizationGrid::sizeValid(int32_t size) const {
    // The test for 0 matters if the smallest ATM frame is set to 0 or less: frameSize returns 0
    // for a blank cell, which must not pass.
    return size != 0 && size >= smallestFrame() && size <= largestFrame();
}

double UtilizationGrid::number(int32_t row, int32_t col) const {
    return readNumber(value(row, col));
}

int32_t UtilizationGrid::frameSize(int32_t row) const {
    const double v = number(row, kFrameSize);
    // Tested before the cast because converting a double outside the int32 range is undefined.
    // Such values, and NaN, become 0, which sizeValid rejects.
    return std::abs(v) < 2147483647.0 ? static_cast<int32_t>(v) : 0;
}

bool UtilizationGrid::rowValid(int32_t row) const { return sizeValid(frameSize(row)); }

double UtilizationGrid::total() const {
    double sum = 0;
    for (int32_t r = 1; r <= rowCount(); ++r) {
        if (rowValid(r)) {
            sum += number(r, kUtil);
        }
    }
    return sum;
}

void UtilizationGrid::sendTotal() {
    if (onTotal) {
        // A total of 12.5 percent is sent as 12500000.
        onTotal(static_cast<int64_t>(total() * 1000000.0));
    }
}

void UtilizationGrid::recomputeRow(int32_t row) {
    if (!rowValid(row)) {
        return;
    }
    const int32_t size = frameSize(row);
    const int32_t sourceCol = columnOf(source_);
    double v = number(row, sourceCol);
    // The cell holds the displayed unit, the formulas take bits per second: 512 with a divisor of
    // 1000 goes in as 512000.
    if (source_ == Source::BitRate) {
        v *= unitDivisor_;
    }
    const RowRates r = medium_ == Medium::Atm
                           ? atmRow({rate_, overhead_, maxCellRate_}, size, source_, v)
                           : ethernetRow({rate_, ifgBits_, overhead_}, size, source_, v);
    const std::array<std::pair<int32_t, double>, 4> out{{{kUtil, r.utilization},
                                                         {kFrames, r.framesPerSec},
                                                         {kBits, r.bitsPerSec / unitDivisor_},
                                                         {kCells, r.cellsPerSec}}};
    // The source cell is skipped so that the user's own text stays and repeated recalculation
    // cannot round it.
    for (const auto& [col, value] : out) {
        if (col != sourceCol) {
            setValue(row, col, tableNumber(value));
        }
    }
}

void UtilizationGrid::recomputeAll() {
    for (int32_t r = 1; r <= rowCount(); ++r) {
        recomputeRow(r);
    }
}

// Ethernet: the bit rate follows the utilisation; the utilisation and frame rate stay.
void UtilizationGrid::recomputeBitsFromUtilization() {
    for (int32_t r = 1; r <= rowCount(); ++r) {
        // With no rate the bit-rate cells keep their text instead of turning into 0.
        if (!rowValid(r) || rate_ == 0) {
            continue;
        }
        const int32_t size = frameSize(r);
        const double W = ethernetWireBits(size, ifgBits_);
        const double C = 8.0 * size + overhead_;
        // Utilisation times rate gives wire bits per second, dividing by W gives frames per
        // second, and C, the counted bits of a frame, turns that into the bit rate. The cell is
        // written even when it is the source.
        const double bits = number(r, kUtil) * rate_ * 0.01 / W * C / unitDivisor_;
        setValue(r, kBits, tableNumber(bits));
    }
}

// The unit of overhead_ depends on the medium: an overhead of 64 bits is kept as 8 on ATM and as
// 64 on Ethernet. ATM leaves ifgBits_ unchanged, Ethernet maxCellRate_.
void UtilizationGrid::calculate(double availableRate, uint32_t ifgBits, int32_t overheadBits,
                                uint32_t maxCellRate, Medium medium) {
    medium_ = medium;
    // medium_ must be set before this loop because the size limits depend on it. A size too large
    // as well as one too small becomes the smallest frame; blank sizes stay blank.
    for (int32_t r = 1; r <= rowCount(); ++r) {
        if (!value(r, kFrameSize).empty() && !rowValid(r)) {
            setValue(r, kFrameSize, tbxui::formatInt(smallestFrame()));
        }
    }
    if (medium == Medium::Atm) {
        rate_ = availableRate;
        overhead_ = overheadBits / 8;
        maxCellRate_ = maxCellRate;
        recomputeAll();
    } else if (availableRate != rate_ || ifgBits != ifgBits_) {
        rate_ = availableRate;
        ifgBits_ = ifgBits;
        overhead_ = overheadBits;
        recomputeAll();
    } else if (overheadBits != overhead_) {
        // ethernetWireBits takes no overhead, so a new overhead alone moves the bit rate and
        // nothing else.
        overhead_ = overheadBits;
        recomputeBitsFromUtilization();
    }
    sendTotal();
}

// On ATM a typed bit rate keeps its digits and is read in the new unit, so the computed columns
// move. On Ethernet the bit rate is derived again from the utilisation and divided by the new
// divisor.
void UtilizationGrid::setRateUnit(bool megabits) {
    unitDivisor_ = megabits ? 1000000 : 1000;
    restyle();
    if (medium_ == Medium::Atm) {
        recomputeAll();
    } else {
        recomputeBitsFromUtilization();
    }
    sendTotal();
}

bool UtilizationGrid::resize(int32_t rows) {
    if (rows < kMinRows || rows > kMaxRows || rows == rowCount()) {
        return false;
    }
    // Growing loses no values, so the question comes only before rows are dropped; an answer other
    // than Yes leaves the table as it was.
    if (rows < rowCount() &&
        tbxui::prompts().messageBox(kShrinkTable, {}, tbxui::MB_YESNO) != tbxui::IDYES) {
        return false;
    }
    setRows(rows);
    sendTotal();
    return true;
}

// Neither asks nor checks the range, so callers must pass a count within the limits. Growing from
// 16 to 20 writes the flow numbers 17 to 20 and leaves older rows alone.
void UtilizationGrid::setRows(int32_t rows) {
    const int32_t old = rowCount();
    setRowCount(rows);
    for (int32_t r = old + 1; r <= rows; ++r) {
        setValue(r, kFlows, tbxui::formatInt(r));
    }
    restyle();
}

void UtilizationGrid::clearAll() {
    for (int32_t r = 1; r <= rowCount(); ++r) {
        for (int32_t c = kFrameSize; c <= kCells; ++c) {
            setValue(r, c, "");
        }
    }
    sendTotal();
}

void UtilizationGrid::setSource(Source s) {
    // The cell column is hidden on Ethernet, so as the source it would leave no visible value
    // column to type in.
    if (medium_ == Medium::Ethernet && s == Source::CellRate) {
        s = Source::BitRate;
    }
    source_ = s;
    restyle();
}

void UtilizationGrid::setMedium(Medium medium) {
    medium_ = medium;
    setColHidden(kCells, medium != Medium::Atm);
    if (medium == Medium::Ethernet && source_ == Source::CellRate) {
        setSource(Source::BitRate);
    }
}

void UtilizationGrid::restyle() {
    // The header cells hold the check state, "1" for the source and "0" for the others, so the
    // boxes act as one choice.
    for (int32_t c = kBits; c <= kCells; ++c) {
        setValue(0, c, c == columnOf(source_) ? "1" : "0");
    }
    // A current cell in the cell-rate column moves to the source column, since the cell-rate
    // column may be hidden below.
    if (currentCol() > kFrames) {
        setCurrentCell(currentRow(), columnOf(source_));
    }
    setColHidden(kCells, medium_ != Medium::Atm); // tells the view to restyle
}

std::string UtilizationGrid::headerText(int32_t col) const {
    static constexpr std::array<const char*, 6> kHeaders{"Flows",    "Frame Size", "",
                                                         "Util(%) ", "Frames/Sec", "Cells/Sec"};
    if (col == kBits) {
        return unitDivisor_ == 1000000 ? "Mbps" : "Kbps";
    }
    return col >= 0 && col <= kCells ? kHeaders[static_cast<size_t>(col)] : "";
}

void UtilizationGrid::composeStyle(int32_t r, int32_t c, tbxui::CellStyle& s) const {
    if (r == 0) {
        s.label = headerText(c);
        if (c >= kBits) {
            s.control = tbxui::kCellCheckBox;
        }
        return;
    }
    if (c == kFlows) {
        return;
    }
    s.control = tbxui::kCellNumericEdit;
    // Computed cells are read-only because the next recalculation overwrites them.
    const bool editable = c == kFrameSize || c == columnOf(source_);
    s.readOnly = !editable;
    s.interior = !editable ? kButtonFace : (r % 2 == 1 ? kWhite : kEvenRow);
}

double UtilizationGrid::rowLimit(int32_t row, int32_t col) const {
    // An invalid row is measured with the smallest frame, the size onEndEditing gives it once the
    // value is accepted.
    const int32_t size = rowValid(row) ? frameSize(row) : smallestFrame();
    const bool atm = medium_ == Medium::Atm;
    switch (col) {
    case kBits:
        if (atm) {
            return rate_ / unitDivisor_;
        }
        return rate_ / ethernetWireBits(size, ifgBits_) * (8.0 * size + overhead_) / unitDivisor_;
    case kFrames:
        if (atm) {
            const int32_t t = atmCellsPerFrame(size, overhead_);
            // Integer division allows whole frames only: 1000 cells a second at 3 cells a frame
            // give 333. The test for 0 avoids a division by zero.
            return t == 0 ? 0 : static_cast<double>(maxCellRate_ / static_cast<uint32_t>(t));
        }
        return rate_ / ethernetWireBits(size, ifgBits_);
    default:
        return maxCellRate_;
    }
}

// Returns false so that a check can show its message and fail in one statement.
bool UtilizationGrid::refuse(const std::string& text) {
    tbxui::prompts().messageBox(text, {}, tbxui::MB_OK | tbxui::MB_ICONSTOP);
    return false;
}

bool UtilizationGrid::checkValue(int32_t r, int32_t c, std::string_view text) {
    const double v = readNumber(text);
    if (c == kFrameSize) {
        // Truncated as in frameSize, so 64.9 is judged as 64. Empty text passes, which lets the
        // user clear a size.
        const double size = std::trunc(v);
        if (text.empty() || (size >= smallestFrame() && size <= largestFrame())) {
            return true;
        }
        return refuse(
            formatText(kFrameSizeRange, {int64_t{smallestFrame()}, int64_t{largestFrame()}}));
    }
    if (c == kUtil) {
        if (v < 0 || v > 100) {
            return refuse(kUtilizationRange);
        }
        // The cell still holds its old value here, and that share is taken out first: with a total
        // of 90 and 30 in this row, typing 50 gives 110 and asks. An invalid row was not in the
        // total, so nothing is subtracted.
        const double old = rowValid(r) ? number(r, kUtil) : 0;
        const double newTotal = total() - old + v;
        if (newTotal > 100 &&
            tbxui::prompts().messageBox(formatText(kOversubscribed, {newTotal}), {},
                                        tbxui::MB_YESNO | tbxui::MB_ICONQUESTION) != tbxui::IDYES) {
            return false;
        }
        return true;
    }
    const double limit = rowLimit(r, c);
    if (v >= 0 && v <= limit + kLimitSlack) {
        return true;
    }
    const char* message = c == kBits ? kBitsRange : c == kFrames ? kFramesRange : kCellsRange;
    return refuse(formatText(message, {limit}));
}

bool UtilizationGrid::validateCell(int32_t r, int32_t c) {
    // The header and the flow numbers pass unchecked; a refused value records no undo step.
    const bool ok = r < 1 || c < kFrameSize || checkValue(r, c, editorText());
    if (ok) {
        rememberForUndo(); // the value is about to be stored
    }
    return ok;
}

void UtilizationGrid::onEndEditing(int32_t r, int32_t c) {
    // Without a usable size recomputeRow would skip the row and the typed value would have no
    // effect on the others.
    if (c > kFrameSize && !rowValid(r)) {
        setValue(r, kFrameSize, tbxui::formatInt(smallestFrame()));
    }
    recomputeRow(r);
    sendTotal();
}

void UtilizationGrid::onButtonClicked(int32_t r, int32_t c) {
    if (r == 0 && c >= kBits) {
        // Checking another box selects its column. Unchecking the current source applies the same
        // source again, and restyle puts the check back.
        setSource(value(0, c) == "1" ? sourceOfColumn(c) : source_);
    }
}

bool UtilizationGrid::onKeyDown(int32_t vk, bool) {
    return vk == tbxui::VK_DELETE && !selection().empty();
}

std::vector<int32_t> UtilizationGrid::selectedRows() const {
    std::vector<int32_t> rows;
    for (const tbxui::CellRange& range : effectiveSelection()) {
        const tbxui::CellRange d = clipToData(range);
        // Row 0 is left out because it holds check states, not data. A row covered by two ranges
        // is listed twice.
        for (int32_t r = std::max(d.top, 1); r <= d.bottom; ++r) {
            rows.push_back(r);
        }
    }
    return rows;
}

// Several ranges count as one column when they all lie in it; -1 means no selection or a mixed
// one, which the commands reject.
int32_t UtilizationGrid::singleSelectedColumn() const {
    const auto ranges = effectiveSelection();
    if (ranges.empty()) {
        return -1;
    }
    const int32_t col = ranges.front().left;
    for (const tbxui::CellRange& range : ranges) {
        if (range.left != col || range.right != col) {
            return -1;
        }
    }
    return col;
}

void UtilizationGrid::recomputeSelected() {
    for (int32_t r : selectedRows()) {
        recomputeRow(r);
    }
    sendTotal();
}

void UtilizationGrid::copy() {
    const auto ranges = effectiveSelection();
    if (ranges.empty()) {
        return;
    }
    copiedColumn_ = ranges.front().left;
    std::string text;
    for (const tbxui::CellRange& range : ranges) {
        text += copyText(clipToData(range));
    }
    std::map<uint32_t, tbxui::Bytes> formats;
    const int32_t col = singleSelectedColumn();
    // Whichever of these columns is selected, the private format carries the utilisation of the
    // selected rows, without blanks. Cells of 25, blank and 50 give 25, 50 and the terminator, 24
    // bytes in all. The negative terminator cannot be confused with a typed utilisation, which
    // lies between 0 and 100.
    if (col >= kFrameSize && col <= kUtil) {
        tbxui::Bytes data;
        for (int32_t r : selectedRows()) {
            if (!value(r, kUtil).empty()) {
                appendLittleEndian(data, number(r, kUtil));
            }
        }
        appendLittleEndian(data, kUtilizationTerminator);
        formats[format_] = std::move(data);
    }
    clipboard_.set(formats, text);
}

void UtilizationGrid::cut() {
    const auto ranges = effectiveSelection();
    if (ranges.empty()) {
        return;
    }
    // Must precede the loop, because cutCells empties the cells while it collects their text.
    rememberForUndo();
    std::string text;
    for (const tbxui::CellRange& range : ranges) {
        text += cutCells(clipToData(range));
    }
    clipboard_.set({}, text);
}

bool UtilizationGrid::canPaste(int32_t col) const {
    return clipboard_.hasText() && col == copiedColumn_;
}

bool UtilizationGrid::paste() {
    if (singleSelectedColumn() < 0 || !clipboard_.hasText()) {
        return false;
    }
    // Taken after the early exit, so a paste that does nothing adds no undo step.
    rememberForUndo();
    pasteAtCurrent(clipboard_.text());
    recomputeSelected();
    return true;
}

void UtilizationGrid::copyDown() {
    const int32_t col = singleSelectedColumn();
    if (col < kFrameSize) {
        return;
    }
    rememberForUndo();
    // Each range repeats its own first data row: with 128 in row 3, a range over rows 3 to 6 gets
    // 128 in rows 4 to 6.
    for (const tbxui::CellRange& range : effectiveSelection()) {
        const tbxui::CellRange d = clipToData(range);
        const int32_t top = std::max(d.top, 1);
        const std::string first = value(top, col);
        for (int32_t r = top + 1; r <= d.bottom; ++r) {
            setValue(r, col, first);
        }
    }
    recomputeSelected();
}

void UtilizationGrid::fillIncrement(int32_t step) {
    const int32_t col = singleSelectedColumn();
    if (col < kFrameSize) {
        return;
    }
    rememberForUndo();
    const bool real = col == kBits || col == kUtil;
    // These two outlive a single range, so the series runs on across ranges: rows 2, 3, 6 and 7
    // with 100 in row 2 and a step of 10 become 100, 110, 120 and 130.
    bool first = true;
    double previous = 0;
    for (const tbxui::CellRange& range : effectiveSelection()) {
        const tbxui::CellRange d = clipToData(range);
        for (int32_t r = std::max(d.top, 1); r <= d.bottom; ++r) {
            if (first) {
                previous = number(r, col);
                first = false;
                continue;
            }
            previous += step;
            const std::string text = real ? tbxui::formatFixed(previous, 6)
                                          : tbxui::formatInt(static_cast<int64_t>(previous));
            // Rows filled so far already count in the total. In an otherwise empty table with
            // valid sizes, utilisations of 10, 20, 30 and 40 reach 100, and the next value, 50,
            // brings the oversubscription question.
            if (!checkValue(r, col, text)) {
                // A refused value resets its row and ends this range. Earlier rows keep their new
                // values, and a following range continues counting from the refused value.
                for (int32_t c = kFrameSize; c <= kCells; ++c) {
                    setValue(r, c, "0");
                }
                setValue(r, kFrameSize, tbxui::formatInt(smallestFrame()));
                break;
            }
            setValue(r, col, text);
        }
    }
    recomputeSelected();
}

StepDialog::StepDialog() {
    setTitle("Step Value");
    controls().add(1003, tbxui::ControlKind::Static, "Enter the Step Value :");
    controls().add(kStepEdit, tbxui::ControlKind::Edit);
}

void StepDialog::doExchange(tbxui::DataExchange& dx) { dx.int32(kStepEdit, step, 1, 256); }

void UtilizationGrid::fillIncrementAsked() {
    StepDialog dialog;
    // With no runner set the command does nothing.
    if (runner_ != nullptr && runner_->runModal(dialog) == tbxui::IDOK) {
        fillIncrement(dialog.step);
    }
}

// Stores five cells a row and leaves out the flow numbers, so row 2, column kBits is at index 6.
// The row count is not stored.
UtilizationGrid::Snapshot UtilizationGrid::snapshot() const {
    Snapshot values;
    for (int32_t r = 1; r <= rowCount(); ++r) {
        for (int32_t c = kFrameSize; c <= kCells; ++c) {
            values.push_back(value(r, c));
        }
    }
    return values;
}

void UtilizationGrid::restore(const Snapshot& values) {
    size_t i = 0;
    for (int32_t r = 1; r <= rowCount(); ++r) {
        for (int32_t c = kFrameSize; c <= kCells; ++c, ++i) {
            // The table may have been resized since the snapshot: cells beyond it become empty,
            // and surplus values are dropped.
            setValue(r, c, i < values.size() ? values[i] : std::string());
        }
    }
}

// Must run before the change, since it stores the current values. Past 32 steps the oldest is
// dropped. A new change also ends the redo chain, whose snapshots no longer follow from the table.
void UtilizationGrid::rememberForUndo() {
    constexpr size_t kUndoDepth = 32;
    undo_.push_back(snapshot());
    if (undo_.size() > kUndoDepth) {
        undo_.erase(undo_.begin());
    }
    redo_.clear();
}

void UtilizationGrid::undo() {
    if (undo_.empty()) {
        return;
    }
    // The current values must be saved before restore overwrites them. The pop comes after
    // restore, which reads the entry by reference.
    redo_.push_back(snapshot());
    restore(undo_.back());
    undo_.pop_back();
    recomputeSelected();
}

void UtilizationGrid::redo() {
    if (redo_.empty()) {
        return;
    }
    // Pushed directly because rememberForUndo would clear redo_, including the snapshot about to
    // be restored.
    undo_.push_back(snapshot());
    restore(redo_.back());
    redo_.pop_back();
    recomputeSelected();
}

tbxui::MenuTemplate UtilizationGrid::contextMenu(int32_t col) const {
    const size_t rows = selectedRows().size();
    tbxui::MenuTemplate menu{tbxui::menuCommand(ID_COPYDOWN, "Copy D&own"),
                             tbxui::menuCommand(ID_EDIT_COPY, "&Copy\tCtrl+C"),
                             tbxui::menuCommand(ID_EDIT_PASTE, "&Paste\tCtrl+V"),
                             tbxui::menuCommand(ID_EDIT_UNDO, "&Undo\tCtrl+Z"),
                             tbxui::menuCommand(ID_EDIT_REDO, "R&edo\tCtrl+Y"),
                             tbxui::menuCommand(ID_FILLINCREMENT, "&Fill Increament")};
    // Both commands start from the first selected row, so they need a second one to fill.
    tbxui::greyMenuItem(menu, ID_COPYDOWN, rows < 2);
    tbxui::greyMenuItem(menu, ID_FILLINCREMENT, rows < 2);
    tbxui::greyMenuItem(menu, ID_EDIT_PASTE, !canPaste(col));
    tbxui::greyMenuItem(menu, ID_EDIT_UNDO, !canUndo());
    tbxui::greyMenuItem(menu, ID_EDIT_REDO, !canRedo());
    return menu;
}

// Also serves cut, which the context menu does not list; unknown commands are ignored.
void UtilizationGrid::runCommand(tbxui::CommandId id) {
    switch (id) {
    case ID_COPYDOWN:
        copyDown();
        break;
    case ID_FILLINCREMENT:
        fillIncrementAsked();
        break;
    case ID_EDIT_COPY:
        copy();
        break;
    case ID_EDIT_CUT:
        cut();
        break;
    case ID_EDIT_PASTE:
        paste();
        break;
    case ID_EDIT_UNDO:
        undo();
        break;
    case ID_EDIT_REDO:
        redo();
        break;
    default:
        break;
    }
}

bool UtilizationGrid::onRightClick(int32_t, int32_t c, bool) {
    if (menus_ == nullptr || singleSelectedColumn() < 0) {
        return false;
    }
    const tbxui::MenuTemplate menu = contextMenu(c);
    // An id of 0 means that there is no command to run; the click is still answered with true.
    if (const tbxui::CommandId id = menus_->popup(menu); id != 0) {
        runCommand(id);
    }
    return true;
}

std::string UtilizationGrid::section() const {
    std::vector<int32_t> valid;
    for (int32_t r = 1; r <= rowCount(); ++r) {
        // Skipped rows leave no gap in the output, so valid rows 1 and 3 are read back as rows 1
        // and 2.
        if (rowValid(r)) {
            valid.push_back(r);
        }
    }
    std::string out = "No. Of Valid Rows = " + tbxui::formatInt(int64_t(valid.size())) + "\r\n";
    out += std::string("Frame Sizes      ") +
           kSourceLabels[static_cast<size_t>(columnOf(source_) - kBits)] + "\r\n";
    for (int32_t r : valid) {
        // The value is written as displayed; the section does not name the unit of a bit rate.
        out += leftAligned(frameSize(r)) + tbxui::formatFixed(number(r, columnOf(source_)), 6) +
               "\r\n";
    }
    return out;
}

// Works as a small state machine over the order section writes: the count line restarts the
// filling, the column line sets the source, and each data line fills the next row.
void UtilizationGrid::readLine(std::string_view line) {
    if (line.find("No. Of Valid Rows") != std::string_view::npos) {
        // Without blanks the number directly follows the equals sign: "No. Of Valid Rows = 12"
        // yields 12.
        std::string packed;
        for (char c : line) {
            if (c != ' ') {
                packed += c;
            }
        }
        const size_t eq = packed.find('=');
        const double n = eq == std::string::npos ? 0 : readNumber(packed.substr(eq + 1));
        // A file cannot make the table grow past its limit.
        announced_ = static_cast<int32_t>(std::clamp(n, 0.0, double(kMaxRows)));
        // The table grows here but never shrinks; rows past the announced count keep their
        // contents.
        if (rowCount() < announced_) {
            setRows(announced_);
        }
        readRow_ = 1;
        return;
    }
    if (rowCount() < announced_) {
        return;
    }
    if (line.find("Col No.") != std::string_view::npos) {
        // The first point is the one in "Col No.", so "2)" follows it and reads as 2. The source
        // must be known before the data lines, which store their value in its column.
        const size_t dot = line.find('.');
        setSource(sourceOfColumn(static_cast<int32_t>(readNumber(line.substr(dot + 1)))));
        return;
    }
    // Reading stops at the blank after the size, so a line with 64, padding and 12.500000 gives 64
    // and 12.5. Lines without a leading number or without a blank are skipped.
    const int32_t size = static_cast<int32_t>(readNumber(line));
    const size_t blank = line.find(' ');
    if (size == 0 || blank == std::string_view::npos) {
        return;
    }
    const double v = readNumber(line.substr(blank));
    if (readRow_ > rowCount()) {
        readRow_ = 1;
    }
    setValue(readRow_, kFrameSize, tbxui::formatInt(size));
    setValue(readRow_, columnOf(source_), tbxui::formatFixed(v, 6));
    // After the last announced row the filling returns to row 1, so surplus lines overwrite from
    // the top.
    readRow_ = readRow_ >= announced_ ? 1 : readRow_ + 1;
}

} // namespace ratecalc
