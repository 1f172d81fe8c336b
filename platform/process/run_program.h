// Starts programs with an argument vector (never through a shell): either waits for the program
// or lets it run on its own.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace tbx::process {

struct RunOptions {
    const char* directory = nullptr; // working directory of the program, else ours
    bool quiet = false;              // discard its standard output and error
};

// The argument vector exec expects, pointing into `args` (which must outlive it).
inline std::vector<char*> ExecArguments(std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// The program's exit status, or -1 when it could not be started or did not exit normally
// (a program that cannot be executed exits 127).
inline int RunProgram(std::vector<std::string> args, RunOptions options = {}) {
    if (args.empty()) {
        return -1;
    }
    // Everything the child needs is made here: after fork a threaded program's child may only
    // make async-signal-safe calls.
    const std::vector<char*> argv = ExecArguments(args);
    const pid_t pid = fork();
    if (pid == 0) {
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

// Starts a program and returns at once; a thread of its own collects the program's end, so none
// is left as a zombie. 0 when it was started, else the errno value that kept it from starting
// (ENOENT: no such program).
inline int StartProgram(std::vector<std::string> args) {
    if (args.empty() || args[0].empty()) {
        return ENOENT;
    }
    const std::vector<char*> argv = ExecArguments(args);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        return error;
    }
    try {
        std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
        // The program runs all the same; only its end is not collected before ours.
    }
    return 0;
}

} // namespace tbx::process
