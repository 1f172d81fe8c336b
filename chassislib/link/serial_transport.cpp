/*
 * Drives a serial port through a POSIX terminal device. RS232 holds the timed loops: they try a
 * non-blocking step (PollByte, ReadBlock or WriteBlock, which TermiosPort supplies), check what is
 * left of the timeout, then wait and idle before the next try. Line settings exist three times:
 * current_ is what was asked for, line_ what the device accepted, saved_ what is put back at
 * closing. A negative status_ makes the operations return it at once, byte_count_ tells how much
 * the last transfer moved, and device_error_ keeps a device failure until it is taken.
 */
#include "link/serial_transport.h"

#include "catalogue/library_settings.h"
#include "catalogue/profile_file.h"
#include "link/host_hooks.h"
#include "link/link_clock.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace qvtbx {
namespace {

// As a timeout, -1 means wait without end; Remaining hands it through unchanged.
constexpr int32_t kNoLimit = -1;
// Without a limit the loops still wait in steps of this length, so that Idle keeps getting its
// turn.
constexpr int32_t kUnlimitedStepMs = 100;
// How long ReadBlock waits for its block to fill, counted from its start and not from the last
// byte.
constexpr int32_t kReadBlockWaitMs = 100;

// How many ports the process may have open, and their open counters.
constexpr size_t kPortIndexes = 256;
// Guards the counters, which all ports of the process share.
std::mutex g_open_lock;
std::array<uint16_t, kPortIndexes> g_open_count{};

struct BaudRate {
    int32_t baud;
    speed_t speed;
};
constexpr BaudRate kBaudRates[] = {
    {300, B300},     {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},   {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
};

// Only exact table entries count: 14400, for example, gives false and leaves speed untouched, and
// PutLine then refuses the setting.
bool SpeedOfBaud(int32_t baud, speed_t& speed) {
    for (const BaudRate& rate : kBaudRates) {
        if (rate.baud == baud) {
            speed = rate.speed;
            return true;
        }
    }
    return false;
}

// The character size, parity and stop-bit flags of a line setting; the device error of a
// setting it cannot take, else 0.
int32_t LineFlags(const PortSettings& settings, tcflag_t& flags) {
    constexpr tcflag_t kSizes[] = {CS5, CS5, CS6, CS7, CS8}; // 4 data bits go as 5
    // This check also keeps the index into kSizes in range: 4 maps to entry 0 and 8 to entry 4.
    if (settings.word_length < 4 || settings.word_length > 8) {
        return kDeviceBadDataBits;
    }
    if (settings.stop_bits != 1 && settings.stop_bits != 2) {
        return kDeviceBadStopBits;
    }
    flags = kSizes[settings.word_length - 4];
    switch (settings.parity) {
    case 'N':
        break;
    case 'O':
        flags |= PARENB | PARODD;
        break;
    case 'E':
        flags |= PARENB;
        break;
    case 'M':
        // CMSPAR makes the parity bit a constant: 1 together with PARODD (mark), 0 without it
        // (space).
        flags |= PARENB | PARODD | CMSPAR;
        break;
    case 'S':
        flags |= PARENB | CMSPAR;
        break;
    default:
        return kDeviceBadParity;
    }
    // Five data bits always go with one and a half stop bits, which the line marks as two.
    if (settings.stop_bits == 2 || settings.word_length == 5) {
        flags |= CSTOPB;
    }
    return 0;
}

// Puts a line setting into the attributes: 0, or the device error of a setting the line cannot
// take (the attributes are then unchanged).
int32_t PutLine(const PortSettings& line, termios& attributes) {
    tcflag_t flags = 0;
    speed_t speed = B9600;
    if (!SpeedOfBaud(line.baud, speed)) {
        return kDeviceCallFailed;
    }
    const int32_t refused = LineFlags(line, flags);
    if (refused != 0) {
        return refused;
    }
    // The old bits must go first, since the character size is a field of several bits: or-ing a
    // new size over CS8 could never make it smaller.
    attributes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    attributes.c_cflag |= flags;
    cfsetispeed(&attributes, speed);
    cfsetospeed(&attributes, speed);
    return 0;
}

} // namespace

// Overwrites the fields whose new value is not -1. Nothing is checked here; a value the line
// cannot take is refused later, when the settings are applied.
void PortSettings::Update(int32_t new_baud, int32_t new_parity, int32_t new_word_length,
                          int32_t new_stop_bits, int32_t new_dtr, int32_t new_rts,
                          int32_t new_xon_xoff, int32_t new_rts_cts, int32_t new_dtr_dsr) {
    const auto keep = [](int32_t& field, int32_t value) {
        if (value != -1) {
            field = value;
        }
    };
    keep(baud, new_baud);
    if (new_parity != -1) {
        // LineFlags knows only capital letters, so 'e' has to become 'E' here.
        parity = static_cast<char>(std::toupper(new_parity));
    }
    keep(word_length, new_word_length);
    keep(stop_bits, new_stop_bits);
    keep(dtr, new_dtr);
    keep(rts, new_rts);
    keep(xon_xoff, new_xon_xoff);
    keep(rts_cts, new_rts_cts);
    keep(dtr_dsr, new_dtr_dsr);
}

// Port indexes count from 0 and the setting names from 1: index 0 looks up "COM1" in the settings
// file and falls back to "/dev/ttyS0" when the file or the entry is absent.
std::string SerialDevicePath(int32_t port_index) {
    const std::string key = "COM" + std::to_string(port_index + 1);
    std::string fallback = "/dev/ttyS" + std::to_string(port_index);
    int32_t found = 0;
    const ProfileFile settings(kLibrarySettingsFile, &found);
    return found != 0 ? settings.GetString("SerialPorts", key.c_str(), fallback) : fallback;
}

// --- Blocking operations ------------------------------------------------------------------

int32_t RS232::Remaining(int64_t start, int32_t timeout_ms) {
    // No limit has to be told apart before the subtraction, because a negative rest means "no
    // limit" to the callers.
    if (timeout_ms == kNoLimit) {
        return kNoLimit;
    }
    // The floor of 0 matters: with a timeout of 500 and 501 ms gone, the plain difference would be
    // -1 and the wait would never end.
    return static_cast<int32_t>(std::max<int64_t>(0, timeout_ms - ElapsedMs(start)));
}

// Returns the byte, or the timeout code once the time is up. The device is polled before the clock
// is looked at, so a timeout of 0 still takes a byte that is already waiting.
int32_t RS232::ReadByte(int32_t timeout_ms) {
    if (status_ < 0) {
        return status_;
    }
    byte_count_ = 0;
    const int64_t start = GetLinkClock().NowMs();
    for (;;) {
        const int32_t byte = PollByte();
        if (byte >= 0) {
            byte_count_ = 1;
            return byte;
        }
        // A byte of 0x80 or above counts as nothing received.
        const int32_t left = Remaining(start, timeout_ms);
        if (left == 0) {
            return kSerialTimeoutCode;
        }
        // The uncounted byte has left the queue and more may follow it, so the next poll comes
        // without a wait.
        if (byte != kSerialTimeoutCode) {
            continue;
        }
        WaitReady(false, left == kNoLimit ? kUnlimitedStepMs : left);
        Idle();
    }
}

// Sends text, then second if given, under one common timeout. A count of 0 means text is
// NUL-terminated and its length is measured; second is always measured that way.
int32_t RS232::Write(const char* text, int32_t count, int32_t timeout_ms, const char* second) {
    if (status_ < 0) {
        return status_;
    }
    const char* next = text;
    int32_t left = count != 0 ? count : static_cast<int32_t>(std::strlen(text));
    bool second_pending = second != nullptr;
    int32_t total = 0;
    int32_t answer = 0;
    const int64_t start = GetLinkClock().NowMs();
    for (;;) {
        byte_count_ = 0;
        answer = left > 0 ? WriteBlock(next, left) : 0;
        const int32_t moved = byte_count_;
        next += moved;
        left -= moved;
        total += moved;
        // The second text follows at once, without a look at the clock, so a line and its ending
        // go out back to back: 5 characters and a 1-character ending give a total of 6.
        if (left == 0 && second_pending) {
            second_pending = false;
            next = second;
            left = static_cast<int32_t>(std::strlen(second));
            continue;
        }
        const int32_t remaining = Remaining(start, timeout_ms);
        // A short write is no failure as long as time remains: the loop waits for room and sends
        // the rest from next on.
        if ((answer != 0 && answer != kSerialTimeoutCode) || left == 0 || remaining == 0) {
            break;
        }
        WaitReady(true, remaining == kNoLimit ? kUnlimitedStepMs : remaining);
        Idle();
    }
    // WriteBlock counts only its own piece, so the sum over both texts is put in place at the end,
    // also after a timeout.
    byte_count_ = total;
    if (answer < 0 && answer != kSerialTimeoutCode) {
        return answer;
    }
    return left > 0 ? kSerialTimeoutCode : 0;
}

// Collects count bytes, block by block, until they are complete or the time is up. The buffer
// needs count + 1 places for the closing NUL. As ReadBlock does its own waiting, even a timeout of
// 0 can take about kReadBlockWaitMs.
int32_t RS232::Read(char* buffer, int32_t count, int32_t timeout_ms) {
    if (status_ < 0) {
        return status_;
    }
    int32_t got = 0;
    int32_t answer = 0;
    const int64_t start = GetLinkClock().NowMs();
    for (;;) {
        answer = ReadBlock(buffer + got, count - got);
        got += byte_count_;
        const int32_t remaining = Remaining(start, timeout_ms);
        if (answer != kSerialTimeoutCode || got >= count || remaining == 0) {
            break;
        }
        WaitReady(false, remaining == kNoLimit ? kUnlimitedStepMs : remaining);
        const int32_t idle = Idle();
        if (idle < 0) {
            answer = idle;
            break;
        }
    }
    // What arrived before a timeout stays usable: the buffer is terminated after it and
    // byte_count_ gives its length.
    buffer[got] = '\0';
    byte_count_ = got;
    return answer;
}

// Reads byte by byte up to the terminator, which is not kept. The buffer needs capacity + 1 places
// for the NUL. The clock is checked only when nothing is waiting, so a steady stream is not cut
// off by the timeout.
int32_t RS232::ReadUntil(char* buffer, int32_t capacity, int32_t timeout_ms,
                         const char* terminator) {
    if (status_ < 0) {
        return status_;
    }
    const size_t term_length = terminator != nullptr ? std::strlen(terminator) : 0;
    int32_t stored = 0;
    int32_t result = 0;
    const int64_t start = GetLinkClock().NowMs();
    for (;;) {
        const int32_t byte = PollByte();
        if (byte >= 0) {
            buffer[stored++] = static_cast<char>(byte);
            // Tested before the capacity, so a terminator that ends exactly on the last place is
            // still removed. With "\r\n", the input "ok\r\n" brings stored to 4 and then back to
            // 2. An empty terminator matches after the first byte.
            if (static_cast<size_t>(stored) >= term_length &&
                std::memcmp(buffer + stored - term_length, terminator, term_length) == 0) {
                stored -= static_cast<int32_t>(term_length);
                break;
            }
            // A full buffer ends the read with result 0, just as a terminator does.
            if (stored >= capacity) {
                break;
            }
            continue;
        }
        if (byte != kSerialTimeoutCode) {
            result = byte; // a byte of 0x80 or above ends the read unstored
            break;
        }
        const int32_t remaining = Remaining(start, timeout_ms);
        if (remaining == 0) {
            result = kSerialTimeoutCode;
            break;
        }
        WaitReady(false, remaining == kNoLimit ? kUnlimitedStepMs : remaining);
        Idle();
    }
    buffer[stored] = '\0';
    byte_count_ = stored;
    return result;
}

// Changes the fields that are not -1 and applies the lot. A refused value gives an error but stays
// in current_, so it is offered again the next time settings are applied.
int32_t RS232::Set(int32_t baud, int32_t parity, int32_t data_bits, int32_t stop_bits) {
    if (status_ < 0) {
        return status_;
    }
    current_.Update(baud, parity, data_bits, stop_bits, -1, -1, -1, -1, -1);
    return ApplySettings();
}

// With -1 this only asks. The answer is the stored wish, not the state of the device:
// ApplySettings lets RTS/CTS and DTR/DSR go before XON/XOFF.
int32_t RS232::XonXoff(int32_t flag) {
    if (status_ < 0) {
        return status_;
    }
    if (flag != -1) {
        current_.xon_xoff = flag != 0 ? 1 : 0;
        ApplySettings();
    }
    return current_.xon_xoff;
}

int32_t RS232::Idle() {
    if (idle_enabled_ != 0) {
        RunMessagePump();
    }
    return 0;
}

// Hands back the old flag so that a caller can restore it.
int32_t RS232::SetIdle(int32_t flag) {
    const int32_t previous = idle_enabled_;
    idle_enabled_ = flag;
    return previous;
}

void RS232::Sleep(int32_t milliseconds) {
    // The wait runs on the link clock, so a test clock can let it pass at once.
    LinkClock& clock = GetLinkClock();
    const int64_t start = clock.NowMs();
    while (ElapsedMs(start) < milliseconds) {
        WaitReady(false, static_cast<int32_t>(milliseconds - ElapsedMs(start)));
        // Should WaitReady return early, for instance because unread input is waiting, this pause
        // keeps the loop from spinning.
        if (ElapsedMs(start) < milliseconds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// --- Terminal device ----------------------------------------------------------------------

TermiosPort::TermiosPort(int32_t port_index, int32_t baud, char parity, int32_t data_bits,
                         int32_t stop_bits, int32_t dtr, int32_t rts, int32_t xon_xoff,
                         int32_t rts_cts, int32_t dtr_dsr, int32_t receive_queue,
                         int32_t transmit_queue)
    : RS232(receive_queue, transmit_queue), port_index_(port_index) {
    if (!Open()) {
        status_ = kSerialGeneralError;
        return;
    }
    // The line layer starts at 9600 baud, no parity, 8 data bits, 1 stop bit, with DTR and RTS
    // raised and no flow control; the caller's line settings come first, and what the device
    // then holds is put back at closing. The caller's nine values are applied last.
    line_ = PortSettings{};
    current_ = line_;
    current_.Update(baud, parity, data_bits, stop_bits, -1, -1, -1, -1, -1);
    ApplySettings();
    // Refused values drop out here: if 9 data bits were asked for, line_ still has 8, and 8 is
    // what saved_ keeps.
    current_ = line_;
    saved_ = current_;
    current_.Update(baud, parity, data_bits, stop_bits, dtr, rts, xon_xoff, rts_cts, dtr_dsr);
    ApplySettings();
}

// Restores the line only if the port was set up fully, but closes the descriptor even when Open
// failed after getting one.
TermiosPort::~TermiosPort() {
    if (fd_ < 0) {
        return;
    }
    if (status_ == kSerialOk) {
        current_ = saved_;
        ApplySettings();
    }
    // Drops unread input and output not yet sent.
    tcflush(fd_, TCIOFLUSH);
    SetModemLine(TIOCM_DTR, false);
    SetModemLine(TIOCM_RTS, false);
    close(fd_);
    // The index is released after the close, so no other link can take it while the device is
    // still held.
    if (counted_) {
        std::lock_guard lock(g_open_lock);
        --g_open_count[static_cast<size_t>(port_index_)];
    }
}

bool TermiosPort::Open() {
    // The index counts as open only once its device opened; the lock is held until then so
    // that two links cannot both take it.
    std::lock_guard lock(g_open_lock);
    // An index outside 0 to 255 is answered like a port already open.
    if (port_index_ < 0 || static_cast<size_t>(port_index_) >= kPortIndexes ||
        g_open_count[static_cast<size_t>(port_index_)] != 0) {
        device_error_ = kDeviceAlreadyOpen;
        return false;
    }
    path_ = SerialDevicePath(port_index_);
    fd_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        device_error_ = kDeviceCallFailed;
        return false;
    }
    ++g_open_count[static_cast<size_t>(port_index_)];
    counted_ = true;
    termios attributes{};
    if (tcgetattr(fd_, &attributes) != 0) {
        device_error_ = kDeviceCallFailed;
        return false;
    }
    return true;
}

// Brings the device to current_, starting from the attributes it has now. A refused field makes
// the result an error, yet the remaining fields, flow control and modem lines are still set.
int32_t TermiosPort::ApplySettings() {
    termios attributes{};
    if (tcgetattr(fd_, &attributes) != 0) {
        device_error_ = kDeviceCallFailed;
        return kSerialGeneralError;
    }
    int32_t result = 0;
    // Raw bytes both ways: no line editing, echo, signals or newline translation.
    attributes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                                 ICRNL | IXON | IXOFF | IXANY);
    attributes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    attributes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // With both at 0 a read returns at once with whatever is there, which the polling loops rely
    // on.
    attributes.c_cc[VMIN] = 0;
    attributes.c_cc[VTIME] = 0;
    attributes.c_cc[VSTART] = 0x11;
    attributes.c_cc[VSTOP] = 0x13;
    attributes.c_cflag |= CREAD | CLOCAL;
    // Starts from the settings last accepted, so that each offer below changes a single field of a
    // valid line.
    PutLine(line_, attributes);
    if (TakeLineSettings(attributes) != 0) {
        result = kSerialGeneralError;
    }
    // Flow control, first match wins: RTS/CTS, then DTR/DSR (which the line cannot do in
    // hardware, so none), then XON/XOFF.
    attributes.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    send_flow_xon_ = false;
    if (current_.rts_cts != 0) {
        attributes.c_cflag |= CRTSCTS;
    } else if (current_.dtr_dsr == 0 && current_.xon_xoff != 0) {
        attributes.c_iflag |= IXON | IXOFF;
        send_flow_xon_ = true;
    }
    if (tcsetattr(fd_, TCSANOW, &attributes) != 0) {
        device_error_ = kDeviceCallFailed;
        result = kSerialGeneralError;
    }
    SetModemLine(TIOCM_RTS, current_.rts != 0);
    SetModemLine(TIOCM_DTR, current_.dtr != 0);
    return result;
}

// Returns 0 or the error of the last refusal. From 9600 N 8 1, a wish for 19200 X 7 2 ends as
// 19200 N 7 2 with kDeviceBadParity.
int32_t TermiosPort::TakeLineSettings(termios& attributes) {
    // Baud rate, parity, stop bits and data bits go to the line one after another, each with
    // the others in force; a value the line refuses leaves that field as it was.
    const auto offer = [&](const PortSettings& trial) {
        termios changed = attributes;
        const int32_t refused = PutLine(trial, changed);
        if (refused != 0) {
            device_error_ = refused;
        } else if (tcsetattr(fd_, TCSANOW, &changed) != 0) {
            device_error_ = kDeviceCallFailed;
        } else {
            line_ = trial;
            attributes = changed;
        }
    };
    const int32_t before = device_error_;
    device_error_ = 0;
    PortSettings trial = line_;
    trial.baud = current_.baud;
    offer(trial);
    trial = line_;
    trial.parity = current_.parity;
    offer(trial);
    trial = line_;
    trial.stop_bits = current_.stop_bits;
    offer(trial);
    trial = line_;
    trial.word_length = current_.word_length;
    offer(trial);
    const int32_t refused = device_error_;
    // Without a refusal, an error that was pending before the call is put back and not lost.
    if (refused == 0) {
        device_error_ = before;
    }
    return refused;
}

void TermiosPort::SetModemLine(int bit, bool raised) {
    // A device without modem lines (a pseudo-terminal) refuses; that is no error of the line.
    ioctl(fd_, raised ? TIOCMBIS : TIOCMBIC, &bit);
}

// Touches the device only: current_ keeps its flags, so the next ApplySettings turns flow control
// on again.
void TermiosPort::SetFlowOff() {
    termios attributes{};
    if (tcgetattr(fd_, &attributes) == 0) {
        attributes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        attributes.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
        tcsetattr(fd_, TCSANOW, &attributes);
    }
    send_flow_xon_ = false;
}

int32_t TermiosPort::WaitingInput() const {
    int waiting = 0;
    return ioctl(fd_, FIONREAD, &waiting) == 0 ? waiting : 0;
}

int32_t TermiosPort::TakeDeviceError() {
    const int32_t error = device_error_;
    device_error_ = 0;
    return error;
}

// Returns how many bytes still wait to be sent, 0 if the device cannot tell. A pending device
// error is cleared instead of checking the receive queue, which then waits for the next call.
int32_t TermiosPort::TransmitCount() {
    if (status_ < 0) {
        return status_;
    }
    if (device_error_ == 0) {
        // A receive queue more than three quarters full under XON/XOFF would hold the line
        // stopped: it is emptied and flow control switched off on the device.
        if (ReceiveSpaceFree() < receive_queue_ / 4 && send_flow_xon_) {
            FlushReceive();
            SetFlowOff();
        }
    } else {
        TakeDeviceError();
    }
    int waiting = 0;
    return ioctl(fd_, TIOCOUTQ, &waiting) == 0 ? waiting : 0;
}

int32_t TermiosPort::FlushReceive() {
    if (status_ < 0) {
        return status_;
    }
    tcflush(fd_, TCIFLUSH);
    return 0;
}

int32_t TermiosPort::FlushTransmit() {
    if (status_ < 0) {
        return status_;
    }
    tcflush(fd_, TCOFLUSH);
    return 0;
}

// Turns negative when more input waits than receive_queue_ allows for.
int32_t TermiosPort::ReceiveSpaceFree() { return receive_queue_ - WaitingInput(); }

// Takes one byte without waiting; a read error looks the same as an empty queue.
int32_t TermiosPort::PollByte() {
    unsigned char byte = 0;
    if (read(fd_, &byte, 1) != 1) {
        return kSerialTimeoutCode;
    }
    // The sign is extended: 0x41 gives 65, but 0x80 gives -128, which callers see as no byte.
    return static_cast<int8_t>(byte);
}

// Fills the block or gives up after kReadBlockWaitMs, leaving the part received in place. It
// writes a NUL behind the data, so the buffer needs count + 1 places.
int32_t TermiosPort::ReadBlock(char* buffer, int32_t count) {
    byte_count_ = 0;
    const int64_t start = GetLinkClock().NowMs();
    while (byte_count_ < count) {
        const ssize_t got =
            read(fd_, buffer + byte_count_, static_cast<size_t>(count - byte_count_));
        if (got > 0) {
            byte_count_ += static_cast<int32_t>(got);
            continue;
        }
        if (ElapsedMs(start) >= kReadBlockWaitMs) {
            break;
        }
        WaitReady(false, kReadBlockWaitMs - static_cast<int32_t>(ElapsedMs(start)));
    }
    buffer[byte_count_] = '\0';
    return byte_count_ == count ? 0 : kSerialTimeoutCode;
}

// Writes no more than fits under transmit_queue_. With a queue of 1024, 1000 bytes waiting and a
// count of 50, at most 24 go out and the timeout code tells Write to come back for the rest.
int32_t TermiosPort::WriteBlock(const char* buffer, int32_t count) {
    byte_count_ = 0;
    // Stays 0 if the query fails, in which case the whole queue counts as free.
    int waiting = 0;
    ioctl(fd_, TIOCOUTQ, &waiting);
    const int32_t room = std::max(0, transmit_queue_ - waiting);
    const ssize_t written = write(fd_, buffer, static_cast<size_t>(std::min(room, count)));
    if (written > 0) {
        byte_count_ = static_cast<int32_t>(written);
    }
    if (byte_count_ < count) {
        device_error_ = kDeviceShortWrite;
        return kSerialTimeoutCode;
    }
    return 0;
}

void TermiosPort::WaitReady(bool writable, int32_t milliseconds) {
    GetLinkClock().WaitReady(fd_, writable, milliseconds);
}

} // namespace qvtbx
