// The chassis emulator: one emulated chassis controller listening on a loopback TCP port,
// answering every connection with the text command protocol of the chassis it describes.
// Several emulators can run at once, each on its own port. Tests can make it misbehave:
// replace or silence the answer to a command, or start connections in local operation.
#pragma once

#include "chassis_config.h"
#include "tbx50_controller.h"
#include "text_controller.h"
#include "traffic.h"
#include "unknown_commands.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace chassis_sim {

// The TCP ports that the host's connection dialog accepts for a chassis, and the one it offers
// first.
inline constexpr uint16_t kFirstHostPort = 2048;
inline constexpr uint16_t kLastHostPort = 32767;
inline constexpr uint16_t kDefaultHostPort = 16385;

class ChassisEmulator {
public:
    explicit ChassisEmulator(ChassisConfig config = DefaultChassis());
    ~ChassisEmulator();
    ChassisEmulator(const ChassisEmulator&) = delete;
    ChassisEmulator& operator=(const ChassisEmulator&) = delete;

    // Listens on 127.0.0.1 at the port (0: the system chooses); false with error set when the
    // port cannot be had.
    bool Start(uint16_t port, std::string& error);
    // Listens on 127.0.0.1 at a free port from `first` to `last` (tried from a place the process
    // id chooses, so that emulators of programs running side by side seldom try the same ports);
    // false with error set when every one is taken.
    bool StartInRange(uint16_t first, uint16_t last, std::string& error);
    // The same on another loopback address (127.x.y.z).
    bool StartOn(const std::string& host, uint16_t port, std::string& error);
    void Stop();
    uint16_t Port() const { return port_; }
    const ChassisConfig& Config() const { return config_; }

    // Answers a command (as NormaliseCommand names it, or its first word) with these exact
    // bytes; no value keeps the controller silent. Applies to lines received from now on.
    void SetReply(const std::string& command, std::optional<std::string> reply);
    // A reply that ends in this marker is sent up to the marker, then the controller hangs up.
    static constexpr char kHangUp[] = "\x04<hang up>";
    void ClearReplies();
    // New connections start in local operation (the banner answers all but "sr" and "st").
    void SetStartInLocalMode(bool local);
    // Every command line received so far, in order, without CR LF.
    std::vector<std::string> ReceivedLines() const;
    int32_t ConnectionCount() const { return connections_.load(); }
    // The traffic of the chassis, shared by every connection; tests install its clock.
    TrafficSim& Traffic() { return traffic_; }
    PortCommands& Ports() { return port_commands_; }
    // Slot owners and stored structures, shared by every connection (each one a user).
    ChassisState& State() { return state_; }
    // The Ethernet cards' port state, shared by every connection.
    EthernetCardSim& Ethernet() { return ethernet_; }

    // The text commands and message codes this chassis did not understand, each with its count,
    // in the order first met. The controller answers such a text command "UNKNOWN COMMAND" and
    // such a message with an error list.
    std::vector<UnknownCommand> UnknownCommands() const { return unknown_.List(); }
    // The test means to send this chassis what it does not understand: the check made when the
    // emulator ends lets its unknown commands pass.
    void ExpectUnknownCommands() { expect_unknown_ = true; }
    // Called (on the destroying thread) by every emulator that ends with unknown commands it was
    // not told to expect; the test programs fail the running test from it. Null: no check.
    // Returns the check it replaces.
    using UnknownCommandCheck = std::function<void(const std::vector<UnknownCommand>&)>;
    static UnknownCommandCheck SetUnknownCommandCheck(UnknownCommandCheck check);

    // A TBX-50 chassis (controller TBX-50CC) answers a connection whose first bytes are a
    // binary message ("BIN ") with its message controller; the state all such sessions share.
    Tbx50State& Tbx50() { return tbx50_; }
    // Sends every reply that a Hold fault kept back.
    void ReleaseHeldReplies();

    // The controller's serial line (serial_line.cpp): a pseudo-terminal whose device path the
    // library opens as its COM port. The controller understands only bytes sent at its own
    // rate (9600 at start; "mode a4" changes it); the rest is line noise it ignores.
    bool StartSerial(std::string& device_path, std::string& error);
    void SetSerialBaud(int32_t baud);
    int32_t SerialBaud() const;
    // The rates the library sent at, each change once, in order.
    std::vector<int32_t> SerialRatesSeen() const;
    // The single-port controller of the serial line's session (QV-10 chassis only).
    Qv10Controller* SerialQv10();

private:
    struct Session;
    struct SerialLine;
    void ServeSerial(SerialLine& line);
    void StopSerial();
    std::unique_ptr<SerialLine> serial_;
    void AcceptLoop();
    void Serve(Session& session);
    // A binary session until its connection closes; then the controller ends the user's session.
    void ServeBinary(Session& session);
    void ServeBinaryRequests(Session& session);
    // A connection made just after another closed must not find the closed one's session still
    // holding its slots: before a new connection is served, the binary sessions whose peer has
    // closed end, whether or not their own thread has seen it yet.
    void EndClosedSessions();
    // Waits for the first bytes of a connection; true when they are a binary message.
    bool StartsBinary(int fd) const;

    ChassisConfig config_;
    TrafficSim traffic_;
    PortCommands port_commands_;
    EthernetCardSim ethernet_{config_, traffic_};
    int listener_ = -1;
    int wake_pipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread accept_thread_;
    mutable std::mutex mutex_;
    std::list<std::unique_ptr<Session>> sessions_;
    ReplyOverrides overrides_;
    bool start_local_ = false;
    std::vector<std::string> received_;
    std::atomic<int32_t> connections_{0};
    ChassisState state_;
    std::atomic<bool> stopping_{false};
    UnknownCommandLog unknown_;
    std::atomic<bool> expect_unknown_{false};
    Tbx50State tbx50_{config_};
};

} // namespace chassis_sim
