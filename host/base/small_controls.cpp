#include "host/base/small_controls.h"

#include "ui/core/desktop.h"
#include "ui/core/edit_filters.h"
#include "ui/core/prompt.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <utility>

namespace host {

namespace {

// The key filter of the address edit; the mode is shared with its edit control.
class AddressKeyFilter final : public tbxui::EditFilter {
public:
    explicit AddressKeyFilter(std::shared_ptr<const bool> ipv6) : ipv6_(std::move(ipv6)) {}
    tbxui::KeyResult key(const tbxui::KeyPress& key, tbxui::EditBuffer&) const override {
        if (key.ctrl || key.ch == 0 || key.vk == tbxui::kVkBack || key.ch == '.') {
            return tbxui::KeyResult::Take;
        }
        const auto ch = static_cast<unsigned char>(key.ch);
        const bool accepted =
            *ipv6_ ? (std::isxdigit(ch) != 0 || key.ch == ':') : std::isdigit(ch) != 0;
        return accepted ? tbxui::KeyResult::Take : tbxui::KeyResult::Warn;
    }

private:
    std::shared_ptr<const bool> ipv6_;
};

struct FailureText {
    int answer;
    const char* text;
};

constexpr std::array kFailureTexts{
    FailureText{0, "The operating system is out\nof memory or resources."},
    FailureText{2, "The specified file was not found."},
    FailureText{3, "The specified path was not found."},
    FailureText{5, "The operating system denied\naccess to the specified file."},
    FailureText{8, "There was not enough memory to complete the operation."},
    FailureText{11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    FailureText{26, "A sharing violation occurred. "},
    FailureText{27, "The filename association is\nincomplete or invalid."},
    FailureText{28, "The DDE transaction could not\nbe completed because the request timed out."},
    FailureText{29, "The DDE transaction failed."},
    FailureText{30, "The DDE transaction could not\nbe completed because other DDE "
                    "transactions\nwere being processed."},
    FailureText{31, "There is no application associated\nwith the given filename extension."},
    FailureText{32, "The specified dynamic-link library was not found."},
};

// Answers above this one mean the target opened.
constexpr int kLastFailureAnswer = 32;

} // namespace

CIPEditControl::CIPEditControl(tbxui::ControlSet& controls, tbxui::ControlId id)
    : controls_(controls), id_(id), ipv6_(std::make_shared<bool>(false)) {
    controls_.setEditFilter(id_, std::make_shared<AddressKeyFilter>(ipv6_));
    SetMode(false);
}

void CIPEditControl::SetMode(bool ipv6) {
    *ipv6_ = ipv6;
    controls_.setMaxLength(id_, ipv6 ? kIpv6MaxLength : kIpv4MaxLength);
}

std::string HyperlinkFailureText(int answer) {
    for (const FailureText& f : kFailureTexts) {
        if (f.answer == answer) {
            return f.text;
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, "Unknown Error (%d) occurred.", answer);
    return text;
}

CHyperLink::CHyperLink(tbxui::ControlSet& controls, tbxui::ControlId id,
                       tbx::help::UrlLauncher& opener)
    : controls_(controls), id_(id), opener_(opener) {
    controls_.on(id_, tbxui::Notify::Click, [this](const tbxui::ControlEvent&) { Open(); });
}

void CHyperLink::SetURL(std::string target) {
    target_ = std::move(target);
    if (target_.empty()) {
        target_ = controls_.text(id_);
    } else if (controls_.text(id_).empty()) {
        controls_.setText(id_, target_);
    }
    controls_.setToolTip(id_, target_);
}

void CHyperLink::Open() {
    const int answer = opener_.Open(target_);
    if (answer > kLastFailureAnswer) {
        visited_ = true;
        return;
    }
    tbxui::desktop().beep(tbxui::BeepKind::Exclamation);
    tbxui::prompts().messageBox("Unable to open hyperlink:\n\n" + HyperlinkFailureText(answer), {},
                                tbxui::MB_ICONEXCLAMATION);
}

int CInfoZip::InitializeZip() {
    tbx::archive::ZipLoad load = provider_();
    if (!load.library) {
        error_ = load.error;
        return 0;
    }
    library_ = std::move(load.library);
    return 1;
}

int CInfoZip::GetZipDllVersion() {
    if (!library_) {
        error_ = kZipLibraryNotReady;
        return 0;
    }
    return library_->Version();
}

bool CInfoZip::AddFiles(const std::string& zipFile, const std::vector<std::string>& files) {
    if (!library_) {
        error_ = kZipLibraryNotReady;
        return false;
    }
    const auto report = [](int code, const std::string& message) {
        if (code != 0) {
            char head[32];
            std::snprintf(head, sizeof head, "Zip error %d:\n", code);
            tbxui::prompts().messageBox(head + message);
        }
    };
    return library_->Exec(zipFile, files, report) == static_cast<int>(files.size());
}

int CInfoZip::FinalizeZip() {
    library_.reset();
    return 1;
}

} // namespace host
