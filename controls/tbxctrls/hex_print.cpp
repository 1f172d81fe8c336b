#include "tbxctrls/hex_print.h"

#include "ui/core/prompt.h"

#include <algorithm>
#include <cstdio>

namespace tbxctrls {

namespace {

struct Look {
    bool bold = false;
    bool grey = false;
    friend bool operator==(const Look&, const Look&) = default;
};

Look lookOf(const HexEditor& editor, uint32_t offset) {
    for (const HexHighlight& h : editor.highlights()) {
        if (h.contains(offset)) {
            const uint32_t flags = h.palette.normal.flags;
            return {(flags & kPrintNoBold) == 0, (flags & kPrintGrey) != 0};
        }
    }
    return {};
}

void append(PrintLine& line, const std::string& text, Look look) {
    if (!line.empty() && line.back().bold == look.bold && line.back().grey == look.grey) {
        line.back().text += text;
    } else {
        line.push_back({text, look.bold, look.grey});
    }
}

std::string hexByte(uint8_t b, bool lower) {
    char buf[4];
    std::snprintf(buf, sizeof buf, lower ? "%02x" : "%02X", b);
    return buf;
}

} // namespace

std::vector<PrintLine> hexPrintLines(const HexEditor& editor, uint32_t first, uint32_t last) {
    std::vector<PrintLine> lines;
    const bool lower = editor.lowerCase();
    const auto& data = editor.data();
    for (uint64_t start = first; start <= last; start += 16) {
        PrintLine line;
        if (editor.showOffset()) {
            char buf[16];
            std::snprintf(buf, sizeof buf,
                          lower ? "%04x: " : "%04X: ", static_cast<unsigned>(start));
            append(line, buf, {});
        }
        Look previous;
        for (uint32_t i = 0; i < 16; ++i) {
            const uint64_t offset = start + i;
            const bool inRange = offset <= last;
            const Look look = inRange ? lookOf(editor, uint32_t(offset)) : Look{};
            if (i > 0) {
                const std::string gap = editor.spaceOctets() && i == 8 ? "  " : " ";
                append(line, gap, look == previous ? look : Look{});
            }
            append(line, inRange ? hexByte(data[size_t(offset)], lower) : "  ", look);
            previous = look;
        }
        if (editor.showAscii()) {
            append(line, "  ", {});
            for (uint32_t i = 0; i < 16 && start + i <= last; ++i) {
                const uint8_t b = data[size_t(start + i)];
                append(line, std::string(1, b < 32 ? '.' : char(b)),
                       lookOf(editor, uint32_t(start + i)));
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

int32_t hexLinesPerPage(int32_t fontHeight, int32_t dpiY, int32_t vertRes) {
    int32_t lines = 0;
    int32_t y = dpiY;
    while (true) {
        y += fontHeight;
        if (y + fontHeight > vertRes - dpiY || fontHeight <= 0) {
            break;
        }
        ++lines;
    }
    return std::max(lines, 1);
}

int32_t printHexRequest(HexEditor& editor, IHexPrinter* printer, const PrintRequest& request) {
    uint32_t first = 0;
    uint32_t last = editor.size() == 0 ? kNone : editor.size() - 1;
    if (request.selectionOnly && editor.hasSelection()) {
        first = editor.selStart();
        last = std::min(editor.selEnd(), editor.size() - 1);
    }
    if (editor.size() == 0 || last == kNone) {
        tbxui::prompts().messageBox("There is no data to print");
        return 0;
    }
    if (printer == nullptr) {
        return 0;
    }
    PrintRequest r = request;
    r.printer = r.printer.substr(0, 32);
    const PrintOutcome outcome =
        printer->print(r, editor.docTitle(), hexPrintLines(editor, first, last));
    return outcome == PrintOutcome::Failed ? 0 : 1;
}

int32_t printHexData(HexEditor& editor, IHexPrinter* printer, bool showDialog) {
    if (printer == nullptr) {
        return 0;
    }
    const std::optional<PrintRequest> request = printer->choose(showDialog, editor.hasSelection());
    if (!request) {
        return 1; // the user cancelled the dialog
    }
    return printHexRequest(editor, printer, *request);
}

} // namespace tbxctrls
