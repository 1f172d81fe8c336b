#include "help/help_service.h"

#include <cstdlib>
#include <fstream>

namespace tbx::help {
namespace fs = std::filesystem;

namespace {

constexpr char kDefaultTopic[] = "index.htm";

std::optional<uint32_t> ParseContext(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (*end != '\0' || value > UINT32_MAX) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    const size_t last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// The page of `context` in the map file, or empty.
std::string MappedPage(const fs::path& mapFile, uint32_t context) {
    std::ifstream in(mapFile);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == ';' || eq == std::string::npos) {
            continue;
        }
        if (ParseContext(Trim(line.substr(0, eq))) == context) {
            return Trim(line.substr(eq + 1));
        }
    }
    return {};
}

// A page name from the map stays inside the help folder.
bool InsideFolder(const std::string& page) {
    const fs::path path(page.substr(0, page.find('#')));
    if (path.empty() || path.is_absolute()) {
        return false;
    }
    for (const fs::path& part : path) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

bool IsKeptInUrlPath(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// A path as it stands in a URL: every byte but the unreserved characters and the separator
// percent-encoded, so that "#", "%", "?" and blanks in folder names keep their meaning as letters.
std::string EncodePath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsKeptInUrlPath(c)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

// The file URL of a page of the folder; the page's "#anchor" stays the URL's fragment.
std::string PageUrl(const fs::path& folder, const std::string& page) {
    const size_t hash = page.find('#');
    const std::string anchor = hash == std::string::npos ? std::string() : page.substr(hash);
    return "file://" + EncodePath(folder.string() + "/" + page.substr(0, hash)) + anchor;
}

} // namespace

HelpService::HelpService(UrlLauncher& launcher) : launcher_(launcher) {}

std::optional<std::string> HelpService::PageFor(const std::string& helpFile,
                                                std::optional<uint32_t> context) const {
    const fs::path file(helpFile);
    const fs::path folder = file.parent_path() / file.stem();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return std::nullopt;
    }
    std::string page =
        context ? MappedPage(folder / (file.stem().string() + ".map"), *context) : std::string();
    if (page.empty() || !InsideFolder(page)) {
        page = kDefaultTopic;
    }
    return PageUrl(fs::absolute(folder, ec), page);
}

bool HelpService::ShowHelp(const std::string& helpFile, uint32_t context) {
    const auto page = PageFor(helpFile, context);
    return page && launcher_.Open(*page) > 32;
}

bool HelpService::ShowHelpTopic(const std::string& helpFile) {
    const auto page = PageFor(helpFile, std::nullopt);
    return page && launcher_.Open(*page) > 32;
}

int HelpService::OpenUrl(const std::string& url) { return launcher_.Open(url); }

} // namespace tbx::help
