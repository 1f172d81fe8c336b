#include "serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace chassis_sim {
namespace {

constexpr int32_t kSerialUser = 1000;

struct LineRate {
    speed_t speed;
    int32_t baud;
};
constexpr LineRate kLineRates[] = {
    {B1200, 1200},   {B2400, 2400},   {B4800, 4800},   {B9600, 9600},
    {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200},
};

// The rate the other end of the line set on the device; 0 when unknown.
int32_t DeviceBaud(int slave) {
    termios attributes{};
    if (tcgetattr(slave, &attributes) != 0) {
        return 0;
    }
    const speed_t speed = cfgetospeed(&attributes);
    for (const LineRate& rate : kLineRates) {
        if (rate.speed == speed) {
            return rate.baud;
        }
    }
    return 0;
}

bool WriteAll(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EAGAIN) {
            pollfd ready{fd, POLLOUT, 0};
            ::poll(&ready, 1, 100);
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool ChassisEmulator::StartSerial(std::string& device_path, std::string& error) {
    auto line = std::make_unique<SerialLine>();
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    if (::openpty(&line->master, &line->slave, name, &raw, nullptr) != 0) {
        error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    ::fcntl(line->master, F_SETFD, FD_CLOEXEC);
    ::fcntl(line->slave, F_SETFD, FD_CLOEXEC);
    ::fcntl(line->master, F_SETFL, ::fcntl(line->master, F_GETFL) | O_NONBLOCK);
    line->path = name;
    device_path = name;
    line->session = std::make_unique<TextSession>(config_, &line->overrides, false, &state_,
                                                  kSerialUser, &port_commands_, &ethernet_);
    line->session->SetUnknownCommandLog(&unknown_);
    serial_ = std::move(line);
    serial_->thread = std::thread([this] { ServeSerial(*serial_); });
    return true;
}

void ChassisEmulator::StopSerial() {
    if (serial_ == nullptr) {
        return;
    }
    serial_->stop = true;
    serial_->thread.join();
    ::close(serial_->master);
    ::close(serial_->slave);
    serial_.reset();
}

void ChassisEmulator::SetSerialBaud(int32_t baud) {
    if (serial_ != nullptr) {
        serial_->baud = baud;
    }
}

std::vector<int32_t> ChassisEmulator::SerialRatesSeen() const {
    if (serial_ == nullptr) {
        return {};
    }
    std::lock_guard lock(serial_->rates_lock);
    return serial_->rates_seen;
}

Qv10Controller* ChassisEmulator::SerialQv10() {
    return serial_ != nullptr ? serial_->session->Qv10() : nullptr;
}

int32_t ChassisEmulator::SerialBaud() const {
    return serial_ != nullptr ? serial_->baud.load() : 0;
}

void ChassisEmulator::ServeSerial(SerialLine& line) {
    TextSession& text = *line.session;
    char buffer[4096];
    while (!line.stop) {
        pollfd ready{line.master, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0) {
            continue;
        }
        const ssize_t got = ::read(line.master, buffer, sizeof buffer);
        if (got <= 0) {
            continue;
        }
        const int32_t sent_at = DeviceBaud(line.slave);
        {
            std::lock_guard lock(line.rates_lock);
            if (line.rates_seen.empty() || line.rates_seen.back() != sent_at) {
                line.rates_seen.push_back(sent_at);
            }
        }
        // Bytes sent at another rate reach the controller as noise it does not answer.
        if (sent_at != line.baud) {
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            line.overrides = overrides_;
        }
        const std::string out =
            text.Receive(buffer, static_cast<size_t>(got), [this](const std::string& received) {
                std::lock_guard lock(mutex_);
                received_.push_back(received);
            });
        WriteAll(line.master, out);
        if (const std::optional<int32_t> baud = text.TakeBaudChange()) {
            line.baud = *baud;
        }
    }
}

} // namespace chassis_sim
