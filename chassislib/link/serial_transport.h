// The serial transport of a link: one serial port, owned for the life of the link. `RS232`
// implements the blocking operations once (read one byte, read a counted block, read until a
// terminator, write a text with an optional second text), with millisecond time-outs on the
// link clock, on top of a few non-blocking primitives; `TermiosPort` gives those primitives on
// a terminal device. COM port n (index n - 1) is the device "/dev/ttyS<n-1>" unless the
// settings file maps it elsewhere ([SerialPorts] COM<n>=path).
#pragma once

#include <cstdint>
#include <string>

struct termios;

namespace qvtbx {

// Status codes of the transport.
inline constexpr int32_t kSerialOk = 0;
inline constexpr int32_t kSerialTimeoutCode = -98;
inline constexpr int32_t kSerialNoDevice = -190;
inline constexpr int32_t kSerialGeneralError = -200;

// Device error codes (the pending error of the device).
inline constexpr int32_t kDeviceCallFailed = -801;
inline constexpr int32_t kDeviceShortWrite = -805;
inline constexpr int32_t kDeviceAlreadyOpen = -838;
inline constexpr int32_t kDeviceBadParity = -840;
inline constexpr int32_t kDeviceBadStopBits = -841;
inline constexpr int32_t kDeviceBadDataBits = -842;

// The nine settings of a port; -1 in an update keeps a field.
struct PortSettings {
    int32_t baud = 9600;
    char parity = 'N';
    int32_t word_length = 8;
    int32_t stop_bits = 1;
    int32_t dtr = 1;
    int32_t rts = 1;
    int32_t xon_xoff = 0;
    int32_t rts_cts = 0;
    int32_t dtr_dsr = 0;

    void Update(int32_t new_baud, int32_t new_parity, int32_t new_word_length,
                int32_t new_stop_bits, int32_t new_dtr, int32_t new_rts, int32_t new_xon_xoff,
                int32_t new_rts_cts, int32_t new_dtr_dsr);
};

class RS232 {
public:
    virtual ~RS232() = default;
    RS232(const RS232&) = delete;
    RS232& operator=(const RS232&) = delete;

    // One byte 0..127; bytes of 0x80 and above are skipped; -98 when none came in time
    // (-1: no limit).
    int32_t ReadByte(int32_t timeout_ms);
    // count bytes of text (0: up to its NUL), then the second text when given: 0, or -98 when
    // not everything could be handed over in time.
    int32_t Write(const char* text, int32_t count, int32_t timeout_ms, const char* second);
    // count bytes into a buffer of count + 1 (NUL after them): 0, or -98.
    int32_t Read(char* buffer, int32_t count, int32_t timeout_ms);
    // Reads until the terminator (removed) or until capacity bytes are stored; the buffer holds
    // capacity + 1. 0, -98 on time-out, or the negative value of a byte of 0x80 and above,
    // which ends the read without being stored.
    int32_t ReadUntil(char* buffer, int32_t capacity, int32_t timeout_ms, const char* terminator);

    int32_t GetStatus() const { return status_; }
    int32_t GetBaud() const { return current_.baud; }
    int32_t ByteCount() const { return byte_count_; }
    const PortSettings& Current() const { return current_; }
    // A new baud rate, parity letter, data bits and stop bits (-1 keeps each): 0 or -200.
    virtual int32_t Set(int32_t baud, int32_t parity, int32_t data_bits, int32_t stop_bits);
    // -1 only asks; 0 switches XON/XOFF off, anything else on. The XON/XOFF setting.
    virtual int32_t XonXoff(int32_t flag);
    // Bytes waiting to go out.
    virtual int32_t TransmitCount() = 0;
    virtual int32_t FlushReceive() = 0;
    virtual int32_t FlushTransmit() = 0;
    // Dispatches the calling thread's events when idle is enabled; 0.
    virtual int32_t Idle();
    int32_t SetIdle(int32_t flag);
    virtual void Sleep(int32_t milliseconds);

protected:
    RS232(int32_t receive_queue, int32_t transmit_queue)
        : receive_queue_(receive_queue), transmit_queue_(transmit_queue) {}

    // What is waiting, at most count bytes, NUL-terminated: 0 when all came, else -98.
    virtual int32_t ReadBlock(char* buffer, int32_t count) = 0;
    // Hands over what the transmit queue has room for: 0 when all went, else -98.
    virtual int32_t WriteBlock(const char* buffer, int32_t count) = 0;
    // One byte as a signed 8-bit value, or -98 when none is waiting.
    virtual int32_t PollByte() = 0;
    virtual int32_t ReceiveSpaceFree() = 0;
    // Sends the current settings to the device: 0 or -200.
    virtual int32_t ApplySettings() = 0;
    // Waits on the link clock until input (or room for output) may be there.
    virtual void WaitReady(bool writable, int32_t milliseconds) = 0;

    int32_t status_ = kSerialOk;
    int32_t byte_count_ = 0;
    PortSettings saved_;
    PortSettings current_;
    int32_t idle_enabled_ = 0;
    int32_t receive_queue_;
    int32_t transmit_queue_;

private:
    // Milliseconds left of a time-out begun at start; -1 when it has no limit.
    static int32_t Remaining(int64_t start, int32_t timeout_ms);
};

// A serial port on a terminal device.
class TermiosPort final : public RS232 {
public:
    TermiosPort(int32_t port_index, int32_t baud, char parity, int32_t data_bits, int32_t stop_bits,
                int32_t dtr, int32_t rts, int32_t xon_xoff, int32_t rts_cts, int32_t dtr_dsr,
                int32_t receive_queue, int32_t transmit_queue);
    ~TermiosPort() override;

    int32_t TransmitCount() override;
    int32_t FlushReceive() override;
    int32_t FlushTransmit() override;
    // The pending device error, cleared as it is taken (0 when none).
    int32_t TakeDeviceError();
    const std::string& DevicePath() const { return path_; }

protected:
    int32_t ReadBlock(char* buffer, int32_t count) override;
    int32_t WriteBlock(const char* buffer, int32_t count) override;
    int32_t PollByte() override;
    int32_t ReceiveSpaceFree() override;
    int32_t ApplySettings() override;
    void WaitReady(bool writable, int32_t milliseconds) override;

private:
    bool Open();
    int32_t WaitingInput() const;
    void SetFlowOff();
    // Takes the current line settings into the line, field by field, on top of the attributes
    // (which end as the line holds them): 0, or the device error of the last field refused.
    int32_t TakeLineSettings(termios& attributes);
    void SetModemLine(int bit, bool raised);

    int32_t port_index_;
    std::string path_;
    int fd_ = -1;
    bool counted_ = false;
    int32_t device_error_ = 0;
    bool send_flow_xon_ = false;
    // Baud rate, parity, data bits and stop bits in force on the line.
    PortSettings line_;
};

// The device path of a 0-based serial port index.
std::string SerialDevicePath(int32_t port_index);

} // namespace qvtbx
