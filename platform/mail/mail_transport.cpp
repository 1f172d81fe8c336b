#include "mail/mail_transport.h"

#include "process/run_program.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>

namespace tbx::mail {
namespace fs = std::filesystem;

namespace {

int WriteMessage(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (out) {
        return kMailSent;
    }
    return errno == ENOSPC ? kMailDiskFull : kMailFailure;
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
        return WriteMessage(folder_ / UniqueName(), bytes);
    }
    void Logoff() override {}

private:
    fs::path folder_;
};

class CommandTransport final : public MailTransport {
public:
    CommandTransport(std::vector<std::string> command, fs::path spool)
        : command_(std::move(command)), spool_(std::move(spool)) {}
    int Logon() override { return 0; }

    int Send(const std::string& bytes) override {
        std::error_code ec;
        fs::create_directories(spool_, ec);
        const fs::path file = spool_ / UniqueName();
        const int written = WriteMessage(file, bytes);
        if (written != kMailSent) {
            fs::remove(file);
            return written;
        }
        std::vector<std::string> args = command_;
        args.push_back(file.string());
        // The file stays: a mail client may read it after the command has returned.
        const int status = process::RunProgram(args);
        if (status == 0) {
            return kMailSent;
        }
        return status == kCommandCancelStatus ? kMailCancelled : kMailFailure;
    }
    void Logoff() override {}

private:
    std::vector<std::string> command_;
    fs::path spool_;
};

} // namespace

std::unique_ptr<MailTransport> OpenMailTransport(const MailSettings& settings) {
    if (!settings.command.empty()) {
        const fs::path spool =
            settings.outbox.empty() ? fs::temp_directory_path() : settings.outbox;
        return std::make_unique<CommandTransport>(settings.command, spool);
    }
    if (!settings.outbox.empty()) {
        return std::make_unique<OutboxTransport>(settings.outbox);
    }
    return nullptr;
}

} // namespace tbx::mail
