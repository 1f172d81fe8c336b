#include "controls/file_export_dialog.h"

#include <algorithm>
#include <cstring>

namespace wickmere {

namespace {

// The text between the first `open` and the next `close` after it; empty when there is none.
std::string_view between(std::string_view text, char open, char close) {
    const size_t start = text.find(open);
    if (start == std::string_view::npos) {
        return {};
    }
    const size_t end = text.find(close, start + 1);
    return end == std::string_view::npos ? std::string_view{}
                                         : text.substr(start + 1, end - start - 1);
}

} // namespace

int32_t SplitText(char* text, char** tokens, int32_t maxCount, char separator) {
    int32_t count = 0;
    char* p = text;
    while (count < maxCount && *p != '\0') {
        while (*p == separator) {
            ++p; // separators before a token are skipped
        }
        if (*p == '\0') {
            break;
        }
        char* end = nullptr;
        if (*p == '"' || *p == '\'') {
            const char quote = *p++;
            tokens[count++] = p;
            end = std::strchr(p, quote);
            if (end == nullptr) {
                break; // the quoted token runs to the end of the text
            }
            *end++ = '\0';
            if (*end != separator) {
                p = end;
                continue;
            }
        } else {
            tokens[count++] = p;
            end = std::strchr(p, separator);
            if (end == nullptr) {
                break;
            }
        }
        if (count < maxCount) {
            *end = '\0';
            p = end + 1;
        } else {
            break; // the last token allowed keeps the rest
        }
    }
    return count;
}

CFileExportDialog::CFileExportDialog(std::string initialDir, std::string_view filterList,
                                     std::string_view defaultName)
    : m_initialDir(std::move(initialDir)) {
    std::string list(filterList);
    std::vector<char*> entries(kMaxFilters);
    const int32_t count = SplitText(list.data(), entries.data(), kMaxFilters, '|');
    for (int32_t i = 0; i < count; ++i) {
        const std::string_view entry(entries[size_t(i)]);
        const std::string_view pattern = between(entry, '(', ')');
        if (!m_filter.empty()) {
            m_filter += '|';
        }
        m_filter.append(entry).append("|").append(pattern);
        m_extensions.emplace_back(pattern.empty() ? pattern : pattern.substr(1));
    }
    SetFileName(defaultName.empty() && !m_extensions.empty() ? "*" + m_extensions.front()
                                                             : std::string(defaultName));
    if (const size_t dot = defaultName.find('.'); dot != std::string_view::npos) {
        const auto match = std::ranges::find(m_extensions, defaultName.substr(dot));
        if (match != m_extensions.end()) {
            m_filterIndex = int32_t(match - m_extensions.begin()) + 1;
        }
    }
}

void CFileExportDialog::SetFileName(std::string name) {
    name.resize(std::min(name.size(), kFileNameBuffer - 1)); // the buffer keeps its terminator
    m_fileName = std::move(name);
}

void CFileExportDialog::OnTypeChange(std::string_view typeText, int32_t position) {
    const std::string extension(between(typeText, '*', ')'));
    if (m_fileName.empty()) {
        SetFileName("*" + extension);
    } else {
        SetFileName(m_fileName.substr(0, m_fileName.find('.')) + extension);
    }
    m_filterIndex = position + 1;
}

tbxui::FileRequest CFileExportDialog::Request() const {
    tbxui::FileRequest request;
    request.title = m_title;
    request.initialDir = m_initialDir;
    request.defaultName = m_fileName;
    request.filter = m_filter;
    request.filterIndex = m_filterIndex;
    request.flags = tbxui::kOverwritePrompt | tbxui::kHideReadOnly;
    return request;
}

std::optional<std::string> CFileExportDialog::DoModal(tbxui::IPromptService& prompts) {
    const std::optional<tbxui::FileAnswer> answer = prompts.saveFile(Request());
    if (!answer) {
        return std::nullopt;
    }
    m_filterIndex = answer->filterIndex;
    return answer->path;
}

} // namespace wickmere
