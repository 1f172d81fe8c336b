// What a link does only on a serial line: dropping unread input, line rate and flow control,
// waiting for the line to fall quiet, and the log-in's wake-up script and rate cycle.
#include "base/result_codes.h"
#include "link/link_clock.h"
#include "link/link_port.h"
#include "link/serial_transport.h"
#include "link/socket_transport.h"

namespace qvtbx {
namespace {

constexpr int32_t kQuietMs = 125;
constexpr int32_t kQuietLimitMs = 10000;

// The rates the log-in tries in turn; a rate outside the cycle goes on with 9600.
struct RateStep {
    int32_t from;
    int32_t to;
};
constexpr RateStep kLoginRateCycle[] = {
    {9600, 19200}, {19200, 38400}, {38400, 2400}, {2400, 4800}, {4800, 9600},
};

int32_t NextLoginRate(int32_t baud) {
    for (const RateStep& step : kLoginRateCycle) {
        if (step.from == baud) {
            return step.to;
        }
    }
    return 9600;
}

} // namespace

int32_t LinkPort::ClearUnreadInput() {
    return serial_ != nullptr ? serial_->FlushReceive() : rc::kNoTransport;
}

void LinkPort::IdleWait(int32_t milliseconds) {
    if (serial_ != nullptr) {
        serial_->Sleep(milliseconds);
    } else if (socket_ != nullptr) {
        socket_->IdleWait(milliseconds);
    }
}

int32_t LinkPort::XonXoff(int32_t flag) {
    if (serial_ != nullptr) {
        return serial_->XonXoff(flag);
    }
    return socket_ != nullptr ? 0 : kSerialGeneralError;
}

int32_t LinkPort::SetLineRate(int32_t baud) {
    if (serial_ != nullptr) {
        return serial_->Set(baud, -1, -1, -1);
    }
    return socket_ != nullptr ? 0 : kSerialGeneralError;
}

int32_t LinkPort::LastTransferCount() const {
    if (serial_ != nullptr) {
        return serial_->ByteCount();
    }
    return socket_ != nullptr ? socket_->LastCount() : 0;
}

int32_t LinkPort::ReceiveChar(int32_t timeout_ms) {
    const int32_t read = serial_ != nullptr   ? serial_->ReadByte(timeout_ms)
                         : socket_ != nullptr ? socket_->ReadChar(timeout_ms)
                                              : rc::kNoTransport;
    if (read >= 0 && log_flags_ != 0) {
        const char text[2] = {static_cast<char>(read), '\0'};
        WriteLog(kLogReceived, text);
    }
    return read;
}

int32_t LinkPort::WaitQuiet(int32_t quiet_ms, int32_t limit_ms) {
    // A socket delivers in bursts, so it is allowed twice the limit.
    const int32_t limit = kind_ == kKindTcp ? 2 * limit_ms : limit_ms;
    const int64_t start = GetLinkClock().NowMs();
    for (;;) {
        const int32_t read = serial_ != nullptr   ? serial_->ReadByte(quiet_ms)
                             : socket_ != nullptr ? socket_->ReadChar(quiet_ms)
                                                  : rc::kNoTransport;
        if (read == kSerialTimeoutCode || read == rc::kSocketTimeout) {
            return 1;
        }
        if (read < 0) {
            return read;
        }
        if (ElapsedMs(start) >= limit) {
            return 0;
        }
    }
}

int32_t LinkPort::SerialWakeUp() {
    ClearUnreadInput();
    ClearPendingOutput();
    if (WaitQuiet(kQuietMs, kQuietLimitMs) == 0) {
        return rc::kLineNotQuiet;
    }
    // A controller in the middle of a line first gets a line of its own to end it.
    for (const char* line : {"  Garbage", "sr", "echo off"}) {
        const int32_t sent = SendLineTimed(transmit_timeout_, -1, "%s", line);
        if (sent < 0) {
            return sent;
        }
    }
    if (WaitQuiet(kQuietMs, kQuietLimitMs) == 0) {
        return rc::kLineNotQuiet;
    }
    ClearUnreadInput();
    if (WaitQuiet(kQuietMs, kQuietLimitMs) == 0) {
        return rc::kLineNotQuiet;
    }
    last_error_ = 0;
    return 0;
}

bool LinkPort::StepLoginRate(int32_t first_baud) {
    const int32_t next = NextLoginRate(GetBaud());
    if (next == first_baud) {
        return false;
    }
    SetLineRate(next);
    ScaleTimeouts(next);
    return true;
}

} // namespace qvtbx
