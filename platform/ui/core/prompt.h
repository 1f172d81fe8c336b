// Message boxes and file dialogs go through one replaceable prompt service, so tests answer them
// from a script and libraries without a GUI answer by policy.
#pragma once

#include "ui/core/ui_types.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

enum FileFlags : uint32_t {
    kOverwritePrompt = 1u << 0,
    kHideReadOnly = 1u << 1,
    kFileMustExist = 1u << 2,
    kPathMustExist = 1u << 3,
};

struct FileRequest {
    std::string title;
    std::string initialDir; // empty: the current directory
    std::string defaultName;
    std::string defaultExt;
    std::string filter; // "desc|pat|desc|pat||" or "desc|pat"
    int32_t filterIndex = 1;
    uint32_t flags = 0;
};

struct FileAnswer {
    std::string path;
    int32_t filterIndex = 1;
};

struct FileFilter {
    std::string description;
    std::vector<std::string> patterns; // empty: every file
};

// "desc|pat;pat|desc|pat||" into its entries; an empty pattern shows all files.
std::vector<FileFilter> parseFileFilter(std::string_view filter);
// The typed name with the extension of the newly chosen file type ("*.cal" gives ".cal"): the
// name up to its first dot, then the extension; an empty name stays empty (the user types into
// the box: a pattern left there would stand before the name typed).
std::string applyFilterExtension(std::string_view name, const FileFilter& filter);

// The answers a box of this type offers, in button order.
std::vector<int32_t> buttonsOf(uint32_t type);
// What Escape answers on a box of this type; nothing on Yes/No and Abort/Retry/Ignore boxes.
std::optional<int32_t> escapeAnswer(uint32_t type);
// The three-button box shows at most this many characters of its text.
inline constexpr size_t kThreeButtonTextMax = 200;
// A file dialog starts with at most this many bytes of its default name (the rest of a
// 256-byte name buffer holds the terminator).
inline constexpr size_t kFileNameMax = 255;

struct PromptRecord {
    enum class Kind : uint8_t { Message, ThreeButton, Input, OpenFile, SaveFile, Folder };
    Kind kind = Kind::Message;
    std::string text;
    std::string caption;
    uint32_t type = 0; // box type, or the hide mask of the three-button box
};

class IPromptService {
public:
    virtual ~IPromptService() = default;

    int32_t messageBox(std::string_view text, std::string_view caption = {}, uint32_t type = MB_OK);
    int32_t threeButtonBox(std::string_view text, std::string_view caption = {},
                           uint32_t hideMask = 0);
    std::optional<std::string> inputBox(std::string_view prompt, std::string_view title = {});
    std::optional<FileAnswer> openFile(const FileRequest& request);
    std::optional<FileAnswer> saveFile(const FileRequest& request);
    std::optional<std::string> chooseFolder(std::string_view title, std::string_view initial);

    // Hides buttons (kThreeYes, kThreeNo, kThreeYesToAll) of the three-button box being shown,
    // at once; false when none is shown (a box yet to show takes its hide mask when asked).
    bool hideThreeButton(uint32_t buttons);

    // Used when a box is given no caption: the program's title.
    void setDefaultCaption(std::string_view caption) { defaultCaption_ = caption; }
    const std::string& defaultCaption() const { return defaultCaption_; }
    // Set while a box is shown: other threads may read it.
    bool boxInProgress() const { return depth_ > 0; }

protected:
    // Back ends answer with the caption and the text already settled.
    virtual int32_t askMessage(const PromptRecord& box) = 0;
    virtual int32_t askThreeButton(const PromptRecord& box) = 0;
    virtual std::optional<std::string> askInput(const PromptRecord& box) = 0;
    virtual std::optional<FileAnswer> askFile(const FileRequest& request, bool save) = 0;
    virtual std::optional<std::string> askFolder(const PromptRecord& box) = 0;
    // The hide mask of the shown three-button box changed; back ends with a view update it.
    virtual void threeButtonsHidden(const PromptRecord& box) { (void)box; }

private:
    std::string captionOr(std::string_view caption) const;

    PromptRecord* shownThree_ = nullptr;

    std::string defaultCaption_;
    std::atomic<int> depth_{0};
};

// The process's prompt service. Without one installed, a policy service answers.
IPromptService& prompts();
void installPrompts(IPromptService* service); // nullptr: back to the policy service

// Answers without asking anybody: the first button of every box, cancel for the rest.
class PolicyPrompt : public IPromptService {
public:
    std::vector<PromptRecord> asked;

protected:
    int32_t askMessage(const PromptRecord& box) override;
    int32_t askThreeButton(const PromptRecord& box) override;
    std::optional<std::string> askInput(const PromptRecord& box) override;
    std::optional<FileAnswer> askFile(const FileRequest& request, bool save) override;
    std::optional<std::string> askFolder(const PromptRecord& box) override;
};

// Test back end: answers come from a script in order; every prompt is recorded. A prompt the
// script did not expect throws, so a test sees the unexpected box instead of a made-up answer.
class ScriptedPrompt : public IPromptService {
public:
    struct Answer {
        int32_t code = IDOK;              // message and three-button boxes
        std::optional<std::string> text;  // input boxes and folders; nullopt = cancel
        std::optional<FileAnswer> file;   // file dialogs; nullopt = cancel
        std::function<void()> whileShown; // three-button boxes: runs before the answer
    };

    ScriptedPrompt& answer(int32_t code, std::function<void()> whileShown = {});
    ScriptedPrompt& answerText(std::optional<std::string> text);
    ScriptedPrompt& answerFile(std::optional<FileAnswer> file);
    bool scriptDone() const { return script_.empty(); }

    std::vector<PromptRecord> asked;
    std::vector<FileRequest> fileRequests;

protected:
    int32_t askMessage(const PromptRecord& box) override;
    int32_t askThreeButton(const PromptRecord& box) override;
    std::optional<std::string> askInput(const PromptRecord& box) override;
    std::optional<FileAnswer> askFile(const FileRequest& request, bool save) override;
    std::optional<std::string> askFolder(const PromptRecord& box) override;

private:
    Answer next(const PromptRecord& box);
    std::deque<Answer> script_;
};

} // namespace tbxui
