#include "help/url_launcher.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>

namespace tbx::help {
namespace {

struct StatusAnswer {
    int status;
    int answer;
};

// Exit statuses of the desktop opener: 0 done, 1 bad arguments, 2 no such file, 3 no tool
// for the kind of file, 4 the action failed.
constexpr StatusAnswer kStatusAnswers[] = {
    {0, kOpened},        {1, kAssociationInvalid}, {2, kFileNotFound},
    {3, kNoAssociation}, {4, kAssociationInvalid}, {-1, kOutOfResources},
};

bool HasDesktop() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

int RunOpener(const std::string& target) {
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("xdg-open", "xdg-open", target.c_str(), static_cast<char*>(nullptr));
        _exit(3);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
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
    return AnswerForOpenerStatus(RunOpener(target));
}

} // namespace tbx::help
