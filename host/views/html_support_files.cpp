#include "host/views/html_support_files.h"

#include "ui/core/application.h"

#include <system_error>

namespace host {

std::filesystem::path HtmlSupportFolder() {
    return std::filesystem::path(tbxui::programDir()) / "HTML_Files";
}

bool CopyHtmlSupportFiles(const std::string& destination, const std::filesystem::path& source) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(source, ec);
    if (ec) {
        return false;
    }
    bool copied = true;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) {
            continue;
        }
        const fs::path target = fs::path(destination) / it->path().filename();
        if (!fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec)) {
            copied = false;
        }
    }
    return copied && !ec;
}

} // namespace host
