// What an emulated controller answers beyond ports and structures: GPS date, time, status and
// timed actions, synchronised start arming, hub LEDs, hub clear and receive selection (text
// commands), and the TBX-50 controller's NTP client, network configuration and IP tables
// (binary messages).
#pragma once

#include "chassis_config.h"
#include "chassis_state.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

class PortCommands;
class TrafficSim;

// The answer to a text command of upper-case words, or none when it is not one of these.
// Hub commands keep the ports' LED colours and the receive selection in the chassis state.
// With the chassis' traffic (ports), a GPS master reads its date and time on the traffic's clock
// and carries out the timed runs it is given at their time.
std::optional<std::string> AnswerSyncCommand(const ChassisConfig& config, ChassisState& state,
                                             const std::vector<std::string>& words,
                                             PortCommands* chassis_ports = nullptr);

// "MM/DD/YYYY" and "HH:MM:SS" of the emulator's GPS receiver: of the UTC time given in seconds
// since 1970, or of the machine's UTC clock.
std::string GpsDateText(int64_t utc_seconds);
std::string GpsTimeText(int64_t utc_seconds);
std::string GpsDateText();
std::string GpsTimeText();

// The TBX-50 controller's service state, shared by its sessions.
class ControllerServices {
public:
    // The reply data of a service message, or none when the code is not a service; error set
    // for a request the controller refuses.
    std::optional<std::vector<uint8_t>> Answer(uint16_t code, const std::vector<uint8_t>& data,
                                               bool& error);
    std::vector<uint32_t> Peers() const;
    int32_t ClientMode() const;
    bool InNtpMode() const;
    // A GPS text of the controller (0x860A): "SYNC START|STEP|STOP MM/DD/YYYY HH:MM:SS" arms a
    // timed action, which stays pending (0x8610) until the GPS clock reaches its time; a new
    // one takes the place of one still armed.
    void NoteGpsText(const std::string& text);
    // The controller's GPS clock runs on the traffic's clock (the machine's UTC clock until then).
    void AttachTraffic(TrafficSim& traffic);
    // The controller's GPS date and time as UTC seconds since 1970.
    int64_t UtcSeconds() const;
    // An armed action whose time has come: its word ("START", "STEP" or "STOP") and the instant
    // on the traffic's clock it was armed for.
    struct DueAction {
        std::string action;
        int64_t at;
    };
    // Takes the armed action when its time has come; none without the traffic.
    std::optional<DueAction> TakeDueAction();

private:
    struct TimedAction {
        std::string action;
        int64_t utc_seconds;
    };
    int64_t UtcSecondsLocked() const;
    std::vector<uint8_t> Ntp(const std::vector<uint8_t>& data, bool& error);

    mutable std::mutex mutex_;
    int32_t client_mode_ = 0;
    int32_t ffom_limit_ = 0;
    int32_t tfom_limit_ = 0;
    std::vector<uint32_t> peers_;
    bool ntp_mode_ = false;
    std::vector<uint8_t> ip_table_;
    std::optional<TimedAction> timed_action_;
    TrafficSim* traffic_ = nullptr;
};

} // namespace chassis_sim
