// The texts of exports: HTML escaped as the workbook writes it (ui/core/html_escape.h); a CSV field
// quoted when it holds a comma, a double quote or a line break, its double quotes doubled.
#pragma once

#include "ui/core/html_escape.h"

#include <string>

namespace host {

using tbxui::HtmlEscape;
std::string CsvField(const std::string& text);

} // namespace host
