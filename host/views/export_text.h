// The texts of exports: HTML with <, >, & and " escaped; a CSV field quoted when it holds a
// comma, a double quote or a line break, its double quotes doubled.
#pragma once

#include <string>

namespace host {

std::string HtmlEscape(const std::string& text);
std::string CsvField(const std::string& text);

} // namespace host
