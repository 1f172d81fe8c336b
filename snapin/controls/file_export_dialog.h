// CFileExportDialog: the save dialog of the library's exports. It builds the dialog's filter from
// a readable list ("KSC File (*.ksc)|..."), preselects the type the default name's extension
// names, and keeps the name's extension in step with the chosen type.
#pragma once

#include "ui/core/prompt.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wickmere {

// Splits `text` in place at `separator` into at most maxCount tokens whose starts go into
// `tokens`; a token that begins with a double or single quote runs to the matching quote (the
// quotes are not part of it). The last token the maximum allows keeps the rest of the text.
// Answers the number of tokens found.
int32_t SplitText(char* text, char** tokens, int32_t maxCount, char separator);

class CFileExportDialog {
public:
    static constexpr int32_t kMaxFilters = 20;
    static constexpr size_t kFileNameBuffer = 256; // the terminator included

    CFileExportDialog(std::string initialDir, std::string_view filterList,
                      std::string_view defaultName);

    // The user chose the type whose entry in the type list reads `typeText`, at 0-based
    // position `position`.
    void OnTypeChange(std::string_view typeText, int32_t position);

    // Runs the platform's save dialog; the chosen path, or nothing on Cancel.
    std::optional<std::string> DoModal(tbxui::IPromptService& prompts);

    // The dialog's caption; empty: the platform's own.
    void SetTitle(std::string title) { m_title = std::move(title); }
    const std::string& InitialDir() const { return m_initialDir; }
    // "desc|pattern|desc|pattern".
    const std::string& Filter() const { return m_filter; }
    const std::string& FileName() const { return m_fileName; }
    int32_t FilterIndex() const { return m_filterIndex; }
    const std::vector<std::string>& Extensions() const { return m_extensions; }
    // What the dialog is asked with.
    tbxui::FileRequest Request() const;

private:
    void SetFileName(std::string name);

    std::string m_title;
    std::string m_initialDir;
    std::string m_filter;
    std::string m_fileName;
    int32_t m_filterIndex = 1;
    std::vector<std::string> m_extensions;
};

} // namespace wickmere
