/*
 * Sets up an editable table of ports, one per row, with headings in row 0 and column 0. The
 * constructor gives whole columns their control and format, and composeStyle adds what depends on
 * a cell's position or on the row's enabled box. Input passes two gates: validateCell judges the
 * text in the editor, and storeValue can refuse or rewrite a value on its way into the grid.
 */
#include "samples/sample_grid.h"

#include "ui/core/number_text.h"
#include "ui/core/prompt.h"

namespace samples {

using namespace tbxui;

namespace {

bool isIpv4(const std::string& text) {
    int32_t parts = 0;
    size_t start = 0;
    // The <= lets the loop run once more after a trailing dot, where it finds an empty part. With
    // < the text "1.2.3.4." would count four parts and pass.
    while (start <= text.size()) {
        size_t dot = text.find('.', start);
        if (dot == std::string::npos) {
            dot = text.size();
        }
        auto v = parseInt(std::string_view(text).substr(start, dot - start));
        if (!v || *v < 0 || *v > 255 || dot == start) {
            return false;
        }
        ++parts;
        start = dot + 1;
    }
    return parts == 4;
}

} // namespace

PortGrid::PortGrid(int32_t ports) {
    GridUpdateLock lock(*this);
    setRowCount(ports);
    // The speed column is the last, so its index is also the column count, and headings needs
    // kColSpeed + 1 entries.
    setColCount(kColSpeed);
    const char* headings[] = {"", "Name", "Rate", "Enabled", "Address", "Speed"};
    for (int32_t c = 0; c <= kColSpeed; ++c) {
        setValue(0, c, headings[c]);
    }
    CellStyle heading;
    heading.interior = Rgb{0, 0, 128};
    heading.textColour = Rgb{255, 255, 255};
    heading.readOnly = true;
    setRowStyle(0, heading);
    CellStyle check;
    check.control = kCellCheckBox;
    setColStyle(kColEnabled, check);
    CellStyle address;
    address.control = kCellIpv4;
    setColStyle(kColAddress, address);
    CellStyle speed;
    speed.control = kCellDropList;
    speed.choices = "10 Mb\n100 Mb\n1000 Mb\n";
    setColStyle(kColSpeed, speed);
    CellStyle rate;
    rate.format = NumberFormat{true, 2};
    rate.align = Align::Right;
    setColStyle(kColRate, rate);
    for (int32_t r = 1; r <= ports; ++r) {
        setValue(r, 0, formatInt(r));
        setValue(r, kColName, "Port " + formatInt(r));
        setValue(r, kColRate, "100");
        setValue(r, kColEnabled, "1");
        setValue(r, kColAddress, "10.0.0." + formatInt(r));
        setValue(r, kColSpeed, "100 Mb");
    }
}

void PortGrid::composeStyle(int32_t r, int32_t c, CellStyle& s) const {
    if (c == 0 && r > 0) {
        s.readOnly = true;
    }
    // A disabled port's cells are greyed and cannot be edited.
    if (r > 0 && c > kColEnabled && value(r, kColEnabled) == "0") {
        s.enabled = false;
        s.interior = Rgb{192, 192, 192};
    }
}

bool PortGrid::validateCell(int32_t r, int32_t c) {
    if (c != kColRate) {
        return true;
    }
    // Reads the editor's text, not the stored value. Empty or non-numeric text is refused; 0 and
    // 1000 pass.
    auto rate = parseDouble(editorText());
    if (!rate || *rate < 0 || *rate > 1000) {
        prompts().messageBox("Rate of row " + formatInt(r) + " must be from 0 to 1000.", {},
                             MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool PortGrid::storeValue(int32_t, int32_t c, std::string& value, int32_t storeType) {
    // Only typed addresses are checked; stores of another type skip this test.
    if (c == kColAddress && storeType == kStoreTyped && !isIpv4(value)) {
        ++refusedStores_;
        return false;
    }
    if (c == kColName) {
        // value is a reference, so the trimmed name is what the caller gets back.
        value = std::string(trimBlanks(value));
    }
    return true;
}

void PortGrid::onEndEditing(int32_t, int32_t) { ++endedEdits_; }

} // namespace samples
