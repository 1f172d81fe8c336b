// Opens a page or address in the desktop's browser. Answers follow the shell's convention: a
// value above 32 is success, a smaller one says why it failed (2 file not found, 31 no
// application associated, 27 the association failed, 0 out of resources).
#pragma once

#include <iosfwd>
#include <string>

namespace tbx::help {

inline constexpr int kOpened = 33;
inline constexpr int kOutOfResources = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kAssociationInvalid = 27;
inline constexpr int kNoAssociation = 31;

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual int Open(const std::string& target) = 0;
};

// Starts the desktop opener with an argument vector and returns at once, so that a browser kept
// in the foreground never holds up the caller; the answer tells whether the opener started.
// Without a desktop session it prints where the page is on `out` instead and answers success.
class DesktopLauncher final : public UrlLauncher {
public:
    explicit DesktopLauncher(std::ostream& out);
    int Open(const std::string& target) override;

private:
    std::ostream& out_;
};

// The answer for the errno value that kept the desktop opener from starting (0: it started).
int AnswerForStartError(int error);

} // namespace tbx::help
