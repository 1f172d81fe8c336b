#include "help/url_launcher.h"

#include "process/run_program.h"

#include <cerrno>
#include <cstdlib>
#include <ostream>

namespace tbx::help {
namespace {

struct ErrorAnswer {
    int error;
    int answer;
};

// Why the opener could not start: it is missing (no application to open anything with), or the
// system has no room for another process.
constexpr ErrorAnswer kErrorAnswers[] = {
    {0, kOpened},
    {ENOENT, kNoAssociation},
    {EACCES, kNoAssociation},
    {ENOEXEC, kNoAssociation},
    {ENOMEM, kOutOfResources},
    {EAGAIN, kOutOfResources},
};

bool HasDesktop() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

} // namespace

int AnswerForStartError(int error) {
    for (const ErrorAnswer& row : kErrorAnswers) {
        if (row.error == error) {
            return row.answer;
        }
    }
    return kAssociationInvalid;
}

DesktopLauncher::DesktopLauncher(std::ostream& out) : out_(out) {}

int DesktopLauncher::Open(const std::string& target) {
    if (!HasDesktop()) {
        out_ << "Help page: " << target << '\n';
        return kOpened;
    }
    return AnswerForStartError(process::StartProgram({"xdg-open", target}));
}

} // namespace tbx::help
