/*
 * Quotes a CSV field only where needed: a"b comes out as "a""b", while plain text is returned
 * unchanged.
 */
#include "host/views/export_text.h"

namespace host {

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

} // namespace host
