// Starts a program with an argument vector (never through a shell) and waits for it.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tbx::process {

struct RunOptions {
    const char* directory = nullptr; // working directory of the program, else ours
    bool quiet = false;              // discard its standard output and error
};

// The program's exit status, or -1 when it could not be started or did not exit normally
// (a program that cannot be executed exits 127).
inline int RunProgram(std::vector<std::string> args, RunOptions options = {}) {
    if (args.empty()) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (options.quiet) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
        }
        if (options.directory == nullptr || chdir(options.directory) == 0) {
            execvp(argv[0], argv.data());
        }
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace tbx::process
