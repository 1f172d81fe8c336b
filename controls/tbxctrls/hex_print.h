// Printing the byte editor: the lines of a range (offsets, bytes and characters in bold and grey
// runs by the highlights), pages of one-inch margins at the printer's resolution, and the
// printer service that shows the print dialog and the printing-status box.
#pragma once

#include "tbxctrls/hex_editor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tbxctrls {

struct PrintRun {
    std::string text;
    bool bold = false;
    bool grey = false;
    friend bool operator==(const PrintRun&, const PrintRun&) = default;
};
using PrintLine = std::vector<PrintRun>;

// The lines that print offsets first..last (16 bytes a line from `first`).
std::vector<PrintLine> hexPrintLines(const HexEditor& editor, uint32_t first, uint32_t last);
// Lines per page: from y = dpiY, each line advances by the font height and a page ends when
// y + fontHeight exceeds vertRes − dpiY. At least one line.
int32_t hexLinesPerPage(int32_t fontHeight, int32_t dpiY, int32_t vertRes);
// Ten points at the printer's vertical resolution.
inline int32_t hexPrintFontHeight(int32_t dpiY) { return dpiY * 10 / 72; }

// A print request as the print dialog answers it.
struct PrintRequest {
    bool selectionOnly = false; // PD_SELECTION
    std::string printer;        // at most 32 characters
    std::string port;
};

enum class PrintOutcome { Printed, Cancelled, Failed };

class IHexPrinter {
public:
    virtual ~IHexPrinter() = default;
    // The print dialog (shown or the default printer taken); nothing when cancelled.
    virtual std::optional<PrintRequest> choose(bool showDialog, bool allowSelection) = 0;
    // Prints the pages under the document title with the status box.
    virtual PrintOutcome print(const PrintRequest& request, const std::string& docTitle,
                               const std::vector<PrintLine>& lines) = 0;
};

// The whole print of the editor: 1 printed or cancelled by the user, 0 for an empty range or
// a failure. "There is no data to print" when the range is empty.
int32_t printHexData(HexEditor& editor, IHexPrinter* printer, bool showDialog);
int32_t printHexRequest(HexEditor& editor, IHexPrinter* printer, const PrintRequest& request);

} // namespace tbxctrls
