/*
 * Implements the public prompt calls, the back ends that answer them by policy or from a script,
 * and the helpers for button sets and file filters. A public call marks a box as in progress,
 * settles the text and caption, and passes a record or file request to the back end's matching ask
 * method. The three-button box also stays reachable through a pointer while it is shown, so its
 * hide mask can change before the answer. The scripted back end draws every kind of answer from
 * one queue, which must match the order of the prompts.
 */
#include "ui/core/prompt.h"

#include "ui/core/installed_service.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace tbxui {

namespace {

// Buttons of the box types 0..5.
constexpr std::array<std::array<int32_t, 3>, 6> kButtons{{
    {IDOK, 0, 0},
    {IDOK, IDCANCEL, 0},
    {IDABORT, IDRETRY, IDIGNORE},
    {IDYES, IDNO, IDCANCEL},
    {IDYES, IDNO, 0},
    {IDRETRY, IDCANCEL, 0},
}};

// Counts instead of setting a flag, so a box opened from within another does not clear the state
// when it closes. The destructor also counts down when a back end throws; a copy would count down
// twice, so copying is deleted.
struct DepthGuard {
    std::atomic<int>& depth;
    explicit DepthGuard(std::atomic<int>& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// Works on its own copy, so the caller's request keeps its full name.
FileRequest withNameCut(FileRequest request) {
    if (request.defaultName.size() > kFileNameMax) {
        request.defaultName.resize(kFileNameMax);
    }
    return request;
}

std::vector<std::string> splitBars(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= lets a closing bar yield a last empty part: "a|b||" gives "a", "b", "" and "". Empty
    // text gives one empty part.
    while (start <= text.size()) {
        const size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            break;
        }
        parts.emplace_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return parts;
}

} // namespace

// Reads the parts in pairs of description and patterns: "Cal|*.cal;*.ksc|All|*.*||" gives two
// entries, the first with two patterns. A last description without a partner gets an empty pattern
// list.
std::vector<FileFilter> parseFileFilter(std::string_view filter) {
    const std::vector<std::string> parts = splitBars(filter);
    std::vector<FileFilter> out;
    for (size_t i = 0; i < parts.size(); i += 2) {
        if (parts[i].empty()) {
            break; // "||" ends the list
        }
        FileFilter f{parts[i], {}};
        const std::string patterns = i + 1 < parts.size() ? parts[i + 1] : std::string();
        size_t start = 0;
        while (start < patterns.size()) {
            size_t semi = patterns.find(';', start);
            if (semi == std::string::npos) {
                semi = patterns.size();
            }
            // Skips the empty pieces that doubled or leading semicolons leave.
            if (semi > start) {
                f.patterns.push_back(patterns.substr(start, semi - start));
            }
            start = semi + 1;
        }
        out.push_back(std::move(f));
    }
    return out;
}

// Only the filter's first pattern supplies the extension.
std::string applyFilterExtension(std::string_view name, const FileFilter& filter) {
    if (name.empty() || filter.patterns.empty()) {
        return std::string(name);
    }
    const std::string& pattern = filter.patterns.front();
    const size_t dot = pattern.rfind('.');
    if (dot == std::string::npos || pattern.find_first_of("*?", dot) != std::string::npos) {
        return std::string(name); // "*.*" or "*": no extension to give
    }
    // Everything from the first dot of the file's own name goes: "test.old.ksc" gives "test".
    const size_t slash = name.find_last_of('/');
    // The search starts after the last slash so that a dot in a folder name is left alone:
    // "a.b/test.old.ksc" with "*.cal" gives "a.b/test.cal". A name without a dot is kept whole.
    const size_t nameDot = name.find('.', slash == std::string_view::npos ? 0 : slash + 1);
    return std::string(name.substr(0, nameDot)) + pattern.substr(dot);
}

// Other bits of the type, outside the mask, are ignored, and a kind beyond the table is treated as
// a plain OK box. Zeros only pad the table rows; each row starts with a real button, so the result
// is never empty.
std::vector<int32_t> buttonsOf(uint32_t type) {
    const uint32_t kind = type & MB_TYPEMASK;
    std::vector<int32_t> out;
    for (int32_t b : kButtons.at(kind < kButtons.size() ? kind : 0)) {
        if (b != 0) {
            out.push_back(b);
        }
    }
    return out;
}

std::optional<int32_t> escapeAnswer(uint32_t type) {
    const std::vector<int32_t> buttons = buttonsOf(type);
    if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end()) {
        return IDCANCEL;
    }
    // In the button table only the OK box has a single button, so Escape can answer IDOK there.
    if (buttons.size() == 1) {
        return IDOK;
    }
    return std::nullopt;
}

std::string IPromptService::captionOr(std::string_view caption) const {
    return caption.empty() ? defaultCaption_ : std::string(caption);
}

int32_t IPromptService::messageBox(std::string_view text, std::string_view caption, uint32_t type) {
    DepthGuard guard(depth_);
    return askMessage({PromptRecord::Kind::Message, std::string(text), captionOr(caption), type});
}

// Shows a local record and publishes its address in shownThree_ for as long as the back end is
// asking. The back end receives the same record by reference, so it sees mask changes made in the
// meantime.
int32_t IPromptService::threeButtonBox(std::string_view text, std::string_view caption,
                                       uint32_t hideMask) {
    DepthGuard guard(depth_);
    PromptRecord box{PromptRecord::Kind::ThreeButton,
                     std::string(text.substr(0, kThreeButtonTextMax)), captionOr(caption),
                     hideMask};
    PromptRecord* const outer = std::exchange(shownThree_, &box);
    // Puts back the enclosing box's pointer, or null, even when the back end throws. It is
    // declared after the record and so runs before the record is destroyed, leaving no dangling
    // pointer.
    struct Restore {
        PromptRecord*& shown;
        PromptRecord* outer;
        ~Restore() { shown = outer; }
    } restore{shownThree_, outer};
    return askThreeButton(box);
}

bool IPromptService::hideThreeButton(uint32_t buttons) {
    if (shownThree_ == nullptr) {
        return false;
    }
    // Bits are only added, so a hidden button stays hidden for the rest of this box. Bits other
    // than the three buttons are dropped.
    shownThree_->type |= buttons & uint32_t(kThreeYes | kThreeNo | kThreeYesToAll);
    threeButtonsHidden(*shownThree_);
    return true;
}

std::optional<std::string> IPromptService::inputBox(std::string_view prompt,
                                                    std::string_view title) {
    DepthGuard guard(depth_);
    auto answer = askInput({PromptRecord::Kind::Input, std::string(prompt), captionOr(title), 0});
    if (answer && answer->empty()) {
        return std::nullopt; // an empty answer counts as cancel
    }
    return answer;
}

std::optional<FileAnswer> IPromptService::openFile(const FileRequest& request) {
    DepthGuard guard(depth_);
    return askFile(withNameCut(request), false);
}

std::optional<FileAnswer> IPromptService::saveFile(const FileRequest& request) {
    DepthGuard guard(depth_);
    return askFile(withNameCut(request), true);
}

std::optional<std::string> IPromptService::chooseFolder(std::string_view title,
                                                        std::string_view initial) {
    DepthGuard guard(depth_);
    // The starting folder travels in the record's text field and the title in its caption.
    return askFolder({PromptRecord::Kind::Folder, std::string(initial), captionOr(title), 0});
}

namespace {

InstalledService<IPromptService, PolicyPrompt> installedPrompts;

} // namespace

IPromptService& prompts() { return installedPrompts.get(); }

void installPrompts(IPromptService* service) { installedPrompts.install(service); }

int32_t PolicyPrompt::askMessage(const PromptRecord& box) {
    asked.push_back(box);
    // A Yes/No box is thus answered IDYES, and Abort/Retry/Ignore IDABORT.
    return buttonsOf(box.type).front();
}

int32_t PolicyPrompt::askThreeButton(const PromptRecord& box) {
    asked.push_back(box);
    // The hide mask is not consulted: No stands for Escape too, so it remains an answer when its
    // button is hidden.
    return kThreeNo;
}

std::optional<std::string> PolicyPrompt::askInput(const PromptRecord& box) {
    asked.push_back(box);
    return std::nullopt;
}

std::optional<FileAnswer> PolicyPrompt::askFile(const FileRequest& request, bool save) {
    // A file request is recorded in the common form: the default name, already cut, as the text,
    // and the file flags in place of a box type.
    asked.push_back({save ? PromptRecord::Kind::SaveFile : PromptRecord::Kind::OpenFile,
                     request.defaultName, request.title, request.flags});
    return std::nullopt;
}

std::optional<std::string> PolicyPrompt::askFolder(const PromptRecord& box) {
    asked.push_back(box);
    return std::nullopt;
}

// Returns the object itself so that a script can be written as one chain of answers.
ScriptedPrompt& ScriptedPrompt::answer(int32_t code, std::function<void()> whileShown) {
    script_.push_back({code, std::nullopt, std::nullopt, std::move(whileShown)});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::answerText(std::optional<std::string> text) {
    // Serves input boxes and folder dialogs alike, since both read only the text field.
    script_.push_back({IDOK, std::move(text), std::nullopt, {}});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::answerFile(std::optional<FileAnswer> file) {
    script_.push_back({IDOK, std::nullopt, std::move(file), {}});
    return *this;
}

// Records the prompt before looking at the script, so an unexpected box is still in the list after
// the throw. The answer's kind is not checked here: an input box that meets a plain code finds no
// text and reads as cancelled.
ScriptedPrompt::Answer ScriptedPrompt::next(const PromptRecord& box) {
    asked.push_back(box);
    if (script_.empty()) {
        throw std::logic_error("unexpected prompt: " + box.text);
    }
    Answer a = std::move(script_.front());
    script_.pop_front();
    return a;
}

int32_t ScriptedPrompt::askMessage(const PromptRecord& box) {
    const int32_t code = next(box).code;
    const std::vector<int32_t> buttons = buttonsOf(box.type);
    // Catches a script out of step with the program, such as IDOK queued for a Yes/No box.
    if (std::find(buttons.begin(), buttons.end(), code) == buttons.end()) {
        throw std::logic_error("scripted answer is not a button of the box: " + box.text);
    }
    return code;
}

int32_t ScriptedPrompt::askThreeButton(const PromptRecord& box) {
    const Answer a = next(box);
    // Runs before the mask is tested below, because the callback may hide buttons through
    // hideThreeButton, which changes this same box.
    if (a.whileShown) {
        a.whileShown();
        asked.back().type = box.type; // the record keeps the mask the box was answered with
    }
    // Escape and the close box answer No even when it is hidden; the others need their button.
    if ((a.code == kThreeYes || a.code == kThreeYesToAll) && (box.type & uint32_t(a.code)) != 0) {
        // The answer codes double as bits of the hide mask, which is why the code itself can be
        // tested against it.
        throw std::logic_error("scripted answer is a hidden button: " + box.text);
    }
    return a.code;
}

std::optional<std::string> ScriptedPrompt::askInput(const PromptRecord& box) {
    return next(box).text;
}

std::optional<FileAnswer> ScriptedPrompt::askFile(const FileRequest& request, bool save) {
    // Keeps the whole request, because the prompt record has no place for the folder, extension or
    // filter.
    fileRequests.push_back(request);
    return next({save ? PromptRecord::Kind::SaveFile : PromptRecord::Kind::OpenFile,
                 request.defaultName, request.title, request.flags})
        .file;
}

std::optional<std::string> ScriptedPrompt::askFolder(const PromptRecord& box) {
    return next(box).text;
}

} // namespace tbxui
