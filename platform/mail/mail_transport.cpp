#include "mail/mail_transport.h"

#include "folders/user_folders.h"
#include "process/run_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace tbx::mail {
namespace fs = std::filesystem;

namespace {

constexpr mode_t kSharedFileMode = 0666; // the umask decides, as for any saved file
constexpr mode_t kPrivateFileMode = 0600;

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes a new file (never an existing one, never through a link) with `mode`; a file that could
// not be written whole is removed.
int WriteMessage(const fs::path& path, const std::string& bytes, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        return errno == ENOSPC ? kMailDiskFull : kMailFailure;
    }
    int error = WriteAll(fd, bytes) ? 0 : errno;
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0) {
        return kMailSent;
    }
    ::unlink(path.c_str());
    return error == ENOSPC ? kMailDiskFull : kMailFailure;
}

std::string UniqueName() {
    static int counter = 0;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) +
           "-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".eml";
}

class OutboxTransport final : public MailTransport {
public:
    explicit OutboxTransport(fs::path folder) : folder_(std::move(folder)) {}
    int Logon() override {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        return 0;
    }
    int Send(const std::string& bytes) override {
        return WriteMessage(folder_ / UniqueName(), bytes, kSharedFileMode);
    }
    void Logoff() override {}

private:
    fs::path folder_;
};

// Where a mail command finds its message file: a folder the user chose, where the file is kept,
// or the private spool, where it lives only while the command runs.
struct Spool {
    fs::path folder;
    bool isPrivate = false;
};

class CommandTransport final : public MailTransport {
public:
    CommandTransport(std::vector<std::string> command, Spool spool)
        : command_(std::move(command)), spool_(std::move(spool)) {}
    int Logon() override { return 0; }

    int Send(const std::string& bytes) override {
        if (!PrepareFolder()) {
            return kMailFailure;
        }
        const fs::path file = spool_.folder / UniqueName();
        const int written =
            WriteMessage(file, bytes, spool_.isPrivate ? kPrivateFileMode : kSharedFileMode);
        if (written != kMailSent) {
            return written;
        }
        std::vector<std::string> args = command_;
        args.push_back(file.string());
        const int status = process::RunProgram(args);
        if (spool_.isPrivate) {
            std::error_code ec;
            fs::remove(file, ec); // handed over: the command has read it
        }
        if (status == 0) {
            return kMailSent;
        }
        return status == kCommandCancelStatus ? kMailCancelled : kMailFailure;
    }
    void Logoff() override {}

private:
    bool PrepareFolder() const {
        if (spool_.isPrivate) {
            return folders::MakePrivateFolder(spool_.folder);
        }
        std::error_code ec;
        fs::create_directories(spool_.folder, ec);
        return true;
    }

    std::vector<std::string> command_;
    Spool spool_;
};

} // namespace

fs::path PrivateSpoolFolder() { return folders::DataHome() / "BrannockSystems" / "mailspool"; }

std::unique_ptr<MailTransport> OpenMailTransport(const MailSettings& settings) {
    if (!settings.command.empty()) {
        const Spool spool = settings.outbox.empty() ? Spool{PrivateSpoolFolder(), true}
                                                    : Spool{settings.outbox, false};
        return std::make_unique<CommandTransport>(settings.command, spool);
    }
    if (!settings.outbox.empty()) {
        return std::make_unique<OutboxTransport>(settings.outbox);
    }
    return nullptr;
}

} // namespace tbx::mail
