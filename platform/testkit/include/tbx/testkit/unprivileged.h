// Work done as a user who is not root. Root may write into any folder whatever its permission
// bits say, so a test that needs a folder its user cannot write runs that part in a child
// process which, when the test runs as root, takes the identity of "nobody"; a test run by any
// other user keeps its own identity, for which a folder without write permission is just that.
// Folders the child works in must let it in (see OpenToEveryone).
#pragma once

#include <filesystem>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tbx::testkit {

// The unprivileged user and group a root test's child becomes.
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNogroup = 65534;
// The child's status when it could not give up root.
inline constexpr int kCannotDropRoot = 125;

// Runs `work` in a child process, as "nobody" when this process is root; answers the child's
// exit status (`work`'s answer), or -1 when it did not end normally. The child leaves by _exit:
// nothing of the parent's (its buffers, its exit handlers) runs twice.
inline int RunAsUnprivileged(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(kCannotDropRoot);
        }
        ::_exit(work());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Lets every user in and write (a scratch home, the temporary folder of a test), so that the
// child of RunAsUnprivileged can work there whoever it is.
inline void OpenToEveryone(const std::filesystem::path& folder) {
    std::filesystem::permissions(folder, std::filesystem::perms::all);
}

// Lets every user in and read, and none write (a program folder a user cannot write).
inline void CloseToWriting(const std::filesystem::path& folder) {
    using std::filesystem::perms;
    std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec | perms::group_read |
                                             perms::group_exec | perms::others_read |
                                             perms::others_exec);
}

} // namespace tbx::testkit
