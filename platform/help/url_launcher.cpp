#include "help/url_launcher.h"

#include "process/run_program.h"

#include <cstdlib>
#include <ostream>

namespace tbx::help {
namespace {

struct StatusAnswer {
    int status;
    int answer;
};

// Exit statuses of the desktop opener: 0 done, 1 bad arguments, 2 no such file, 3 no tool
// for the kind of file, 4 the action failed; 127 the opener itself is missing.
constexpr StatusAnswer kStatusAnswers[] = {
    {0, kOpened},          {1, kAssociationInvalid}, {2, kFileNotFound},
    {3, kNoAssociation},   {4, kAssociationInvalid}, {127, kNoAssociation},
    {-1, kOutOfResources},
};

bool HasDesktop() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

} // namespace

int AnswerForOpenerStatus(int status) {
    for (const StatusAnswer& row : kStatusAnswers) {
        if (row.status == status) {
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
    return AnswerForOpenerStatus(process::RunProgram({"xdg-open", target}));
}

} // namespace tbx::help
