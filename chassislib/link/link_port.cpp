#include "link/link_port.h"

#include "base/result_codes.h"
#include "catalogue/library_settings.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structure_defaults.h"
#include "link/card_model_table.h"
#include "link/link_clock.h"
#include "link/serial_transport.h"
#include "link/socket_transport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

namespace qvtbx {
namespace {

constexpr int32_t kKeepAliveStepMs = 500;
// The longest single wait for pending output before the link looks again.
constexpr int32_t kOutputWaitStepMs = 100;
constexpr int32_t kNoLimit = 2147483647;

} // namespace

int32_t TransferTimeMs(int32_t characters, int32_t baud) {
    int32_t tenth = baud / 10;
    if (tenth <= 0) {
        tenth = 480;
    }
    return static_cast<int32_t>(static_cast<double>(characters) / tenth * 1000.0);
}

LinkPort::IoStorage LinkPort::MakeZeroedIoStorage() {
    IoStorage storage(static_cast<char*>(std::calloc(kIoBufferSize, 1)));
    if (storage == nullptr) {
        throw std::bad_alloc();
    }
    return storage;
}

LinkPort::LinkPort(LinkSession& session, const char* host, int32_t tcp_port, int32_t family,
                   int32_t type, int32_t protocol)
    : reply_storage_(MakeZeroedIoStorage()), send_storage_(MakeZeroedIoStorage()),
      session_(session) {
    card_table_.SetLink(this);
    socket_ = std::make_unique<ClientSocketTransport>(host, tcp_port, family, type, protocol);
    kind_ = kKindTcp;
    reply_ = reply_storage_.get();
    send_ = send_storage_.get();
    if (socket_->GetStatus() < 0) {
        return; // not connected: the caller sees the state and destroys the link
    }
    std::snprintf(host_name_.data(), host_name_.size(), "%s", host != nullptr ? host : "");
    com_port_ = -1;
    InitSettings(-1);
    command_mode_ = 0;
    try {
        halt_ = false;
        keep_alive_thread_ = std::thread([this] { KeepAliveLoop(); });
        keep_alive_started_ = true;
    } catch (const std::system_error&) {
        halt_ = true; // a link without its keep-alive thread still works
    }
}

LinkPort::LinkPort(LinkSession& session, int32_t com_port, int32_t baud)
    : reply_storage_(MakeZeroedIoStorage()), send_storage_(MakeZeroedIoStorage()),
      session_(session) {
    card_table_.SetLink(this);
    serial_ = std::make_unique<TermiosPort>(com_port, baud, 'N', 8, 1, 1, 1, 1, 0, 0, 4096, 2048);
    kind_ = kKindSerial;
    com_port_ = com_port;
    reply_ = reply_storage_.get();
    send_ = send_storage_.get();
    command_mode_ = 0;
    InitSettings(com_port);
}

LinkPort::~LinkPort() {
    StopKeepAlive();
    SetCommandLog(0, nullptr);
    port_set_.reset();
    current_group_.reset();
    defaults_.reset();
    serial_.reset();
    socket_.reset();
    card_table_.Clear();
}

void LinkPort::InitSettings(int32_t status_port) {
    multi_user_ = 0;
    reservation_mode_ = 1;
    last_error_ = 0;
    logged_in_ = 0;
    status_port_ = status_port;
    hardware_version_.fill('\0');
    firmware_version_.fill('\0');
    flash_version_.fill('\0');
    serial_number_.fill('\0');

    transmit_timeout_ = 2000;
    receive_timeout_ = 12000;
    base_transmit_timeout_ = transmit_timeout_;
    base_receive_timeout_ = receive_timeout_;
    if (kind_ == kKindTcp) {
        transmit_timeout_ = 15000;
        receive_timeout_ = 15000;
        keep_alive_interval_ = 900;
    }

    remote_ = 0;
    command_check_mode_ = 1;
    discovery_state_ = kDiscoveryNone;
    cards_identified_ = 0;
    sync_capability_ = 0;
    l3_no_data_copy_ = 0;
    gps_mode_override_ = 0;
    controller_model_ = 0;
    product_family_ = 0;
    port_mapping_mode_ = 0;

    // A link without a defaults file works; filling a structure from defaults then reports it.
    defaults_ = std::make_unique<StructureDefaults>();
    defaults_->SetFile(kStructureDefaultsFileName);

    log_flags_ = 0;
    log_file_.fill('\0');
    log_window_ = 0;
    log_window_message_ = 0;

    // Both I/O buffers are zero: their storage came zeroed from the allocator.
    reply_buffer_busy_ = 0;
    send_buffer_busy_ = 0;

    ApplySettingsFile();
}

void LinkPort::ApplySettingsFile() {
    const bool tcp = kind_ == kKindTcp;
    const std::optional<LibrarySettings> settings =
        ReadLibrarySettings(tcp ? SettingsLinkKind::Tcp : SettingsLinkKind::Serial);
    if (!settings) {
        return;
    }
    if (settings->ioLoggingType > 0) {
        SetCommandLog(settings->ioLoggingType, settings->ioLoggingFilename.c_str());
    }
    SetGigabitPacing({settings->gigabitDelayMs, settings->gigabitV3BDelayMs});
    transmit_timeout_ = settings->transmitTimeoutMs;
    receive_timeout_ = settings->receiveTimeoutMs;
    if (tcp && settings->keepAliveIntervalSec) {
        SetKeepAliveInterval(*settings->keepAliveIntervalSec);
    }
    base_transmit_timeout_ = transmit_timeout_;
    base_receive_timeout_ = receive_timeout_;
    l3_no_data_copy_ = settings->l3NoDataCopy;
    gps_mode_override_ = settings->gpsModeCmd;
}

int32_t LinkPort::SetTimeouts(int32_t milliseconds) {
    const int32_t value = milliseconds == 0 ? kNoLimit : milliseconds;
    SetTransmitTimeout(value);
    SetReceiveTimeout(value);
    return 0;
}

int32_t LinkPort::ScaleTimeouts(int32_t baud) {
    const double factor = 9600.0 / baud;
    transmit_timeout_ = static_cast<int32_t>(factor * base_transmit_timeout_);
    receive_timeout_ = static_cast<int32_t>(factor * base_receive_timeout_);
    return 0;
}

int32_t LinkPort::SetKeepAliveInterval(int32_t seconds) {
    int32_t interval = 0;
    {
        std::lock_guard lock(interval_lock_);
        if (seconds != 0) {
            keep_alive_interval_ = seconds;
        }
        interval = keep_alive_interval_;
    }
    halt_signal_.notify_all();
    return interval;
}

int32_t LinkPort::GetKeepAliveInterval() {
    std::lock_guard lock(interval_lock_);
    return keep_alive_interval_;
}

int32_t LinkPort::SetPortMappingMode(int32_t mode) {
    if (mode != 0 && mode != 1) {
        return rc::kBadArgument;
    }
    port_mapping_mode_ = mode;
    return mode;
}

int32_t LinkPort::SetCommandMode(int32_t mode) {
    if (mode < 0 || mode > 2) {
        return rc::kBadArgument;
    }
    command_mode_ = mode;
    return mode;
}

int32_t LinkPort::SetReservationMode(int32_t mode) {
    reservation_mode_ = mode;
    return 0;
}

int32_t LinkPort::GetFirmwareNumber() const {
    if (std::strlen(firmware_version_.data()) != 8) {
        return 0;
    }
    int32_t number = 0;
    return std::sscanf(firmware_version_.data() + 5, "%03d", &number) == 1 ? number : 0;
}

int32_t LinkPort::RemoteState() const {
    if (logged_in_ == 0) {
        return rc::kNoLink;
    }
    return remote_ != 0 ? 0 : rc::kLocalOperation;
}

int32_t LinkPort::CheckRemote() {
    const int32_t remote = RemoteState();
    if (remote == 0) {
        ClearUnreadInput(); // -30 on a socket link, which has nothing to drop
    }
    return remote;
}

// --- Buffers ------------------------------------------------------------------------------

char* LinkPort::GetIoBuffer(int32_t length, int32_t which, int32_t* embedded) {
    if (which != 0 && which != 1) {
        return nullptr;
    }
    const bool reply = which == 1;
    (reply ? requested_reply_length_ : requested_send_length_) = length;
    int32_t& busy = reply ? reply_buffer_busy_ : send_buffer_busy_;
    if (length < 0) {
        return nullptr;
    }
    if (length > kIoBufferSize || busy != 0) {
        char* buffer = new (std::nothrow) char[static_cast<size_t>(length) + 50];
        if (buffer != nullptr) {
            std::memset(buffer, 0, static_cast<size_t>(length));
        }
        *embedded = 0;
        return buffer;
    }
    char* buffer = reply ? reply_storage_.get() : send_storage_.get();
    std::memset(buffer, 0, static_cast<size_t>(length));
    busy = 1;
    *embedded = 1;
    return buffer;
}

void LinkPort::ReleaseIoBuffer(char* buffer, int32_t which, int32_t embedded) {
    if (which != 0 && which != 1) {
        return;
    }
    if (embedded == 0) {
        delete[] buffer;
        return;
    }
    if (which == 1) {
        reply_buffer_busy_ = 0;
        reply_ = reply_storage_.get();
    } else {
        send_buffer_busy_ = 0;
        send_ = send_storage_.get();
    }
}

int32_t LinkPort::GetWorkBufferSize(int32_t n) {
    const double digits = n > 0 ? std::floor(std::log10(static_cast<double>(n))) : 0.0;
    return n + static_cast<int32_t>(std::floor(std::pow(10.0, digits + 1.9)));
}

// --- Transport ----------------------------------------------------------------------------

int32_t LinkPort::TakeSocketHandle() {
    if (socket_ == nullptr) {
        return -1;
    }
    return socket_->ReleaseSocketHandle();
}

int32_t LinkPort::GetTransportStatus() const {
    if (serial_ != nullptr) {
        return serial_->GetStatus();
    }
    return socket_ != nullptr ? socket_->GetStatus() : rc::kNoTransport;
}

int32_t LinkPort::GetBaud() const {
    if (serial_ != nullptr) {
        return serial_->GetBaud();
    }
    return socket_ != nullptr ? socket_->GetBaud() : rc::kNoTransport;
}

int32_t LinkPort::EnableBackgroundProcessing(int32_t on) {
    if (serial_ != nullptr) {
        return serial_->SetIdle(on);
    }
    return socket_ != nullptr ? socket_->SetBackgroundProcessing(on) : 0;
}

int32_t LinkPort::ClearPendingOutput() {
    if (serial_ != nullptr) {
        return serial_->FlushTransmit();
    }
    return socket_ != nullptr ? socket_->WaitWritable() : rc::kNoTransport;
}

int32_t LinkPort::PendingOutput() {
    if (serial_ != nullptr) {
        return serial_->TransmitCount() > 0 ? 1 : 0;
    }
    return socket_ != nullptr ? socket_->OutputPending() : 0;
}

int32_t LinkPort::WaitForPendingOutput() {
    const int64_t start = GetLinkClock().NowMs();
    while (PendingOutput() != 0) {
        const int64_t left = transmit_timeout_ - ElapsedMs(start);
        if (transmit_timeout_ >= 0 && left <= 0) {
            return serial_ != nullptr ? rc::kSerialTimeout : rc::kSocketTimeout;
        }
        const int32_t step = static_cast<int32_t>(
            transmit_timeout_ < 0 ? kOutputWaitStepMs : std::min<int64_t>(left, kOutputWaitStepMs));
        if (socket_ != nullptr) {
            socket_->WaitOutputRoom(step);
        } else {
            IdleWait(step);
        }
    }
    return 0;
}

// --- Port geometry ------------------------------------------------------------------------

int32_t LinkPort::GetNumHubs() { return controller_model_ == CONTROLLER_TBX10 ? 1 : 4; }

int32_t LinkPort::GetNumSlots(int32_t /*hub*/) {
    return controller_model_ == CONTROLLER_TBX10 ? 4 : 20;
}

int32_t LinkPort::GetNumPorts(int32_t hub, int32_t slot) {
    int32_t model = 0;
    card_table_.PortInfo().GetCardModel(&model, hub, slot, 0);
    return PortsOfModel(model);
}

int32_t LinkPort::GetPortCountOfType(int32_t /*hub*/, int32_t /*slot*/, int32_t model_code) {
    return PortsOfModel(model_code);
}

int32_t LinkPort::MapUserToNative(int32_t hub, int32_t slot, int32_t port, int32_t* native_hub,
                                  int32_t* native_slot, int32_t* native_port) {
    *native_hub = hub;
    *native_slot = slot;
    *native_port = port;
    if (hub < 0 || slot < 0 || port < 0 || hub >= GetNumHubs() || slot >= GetNumSlots(hub) ||
        port >= GetNumPorts(hub, slot) || port_set_ == nullptr ||
        port_set_->Contains(hub, slot, port) == 0) {
        return rc::kNoSuchPort;
    }
    return 0;
}

int32_t LinkPort::LookupCardType(int32_t model_code) { return CardTypeOfModel(model_code); }

char LinkPort::GetPortTypeLetterOfModel(int32_t model_code) {
    return PortLetterOfModel(model_code);
}

int32_t LinkPort::SetDefaultsFile(const char* file_name) {
    const int32_t result = defaults_->SetFile(file_name);
    return result < 0 ? result : 0;
}

// --- Cards --------------------------------------------------------------------------------

int32_t LinkPort::CreatePortGroups() {
    port_set_ = std::make_unique<PortGroup>(GetMaxHubs(), GetMaxSlots(), GetMaxPorts());
    current_group_ = std::make_unique<PortGroup>(GetMaxHubs(), GetMaxSlots(), GetMaxPorts());
    group_committed_ = 0;
    return 0;
}

int32_t LinkPort::CommitPortSettings(int32_t hub, int32_t slot, int32_t port) {
    CardDriver* card = card_table_.FindCard(hub, slot);
    if (card == nullptr || card->GetStatus() != 0) {
        return 0;
    }
    return card->CommitPortSettings(port);
}

int32_t LinkPort::CommitPendingSettings() {
    // Only slots with a card can hold settings back, so the walk goes card by card.
    for (const auto& card : card_table_.Cards()) {
        const int32_t ports = std::min(card->GetPortCount(), GetMaxPorts());
        for (int32_t port = 0; port < ports; ++port) {
            const int32_t result = CommitPortSettings(card->GetHub(), card->GetSlot(), port);
            if (result < 0) {
                return result;
            }
        }
    }
    return 0;
}

int32_t LinkPort::GetHWVersion(uint8_t* record, int32_t hub, int32_t slot, int32_t port) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    if (record == nullptr || hub < 0 || slot < 0 || port < 0) {
        return rc::kBadArgument;
    }
    CardDriver* card = card_table_.FindCard(hub, slot);
    return card != nullptr ? card->GetHWVersion(record) : rc::kNoSuchPort;
}

int32_t LinkPort::GetCardHWVersionRecord(int32_t* record, int32_t hub, int32_t slot) {
    // Room for the largest hardware version record a card writes (the twelve 32-bit words of
    // an ATM card's information).
    std::array<uint8_t, 48> hardware{};
    if (GetHWVersion(hardware.data(), hub, slot, 0) < 0) {
        std::fill_n(record, 5, 0);
        return rc::kCardUnusable;
    }
    uint16_t word = 0;
    std::memcpy(&word, hardware.data(), sizeof word);
    const int32_t value = word & 0x7FFF;
    record[0] = (word & 0x8000) != 0 ? 0 : 3;
    record[1] = (value / 100) % 10;
    record[2] = value % 100;
    record[3] = value / 1000;
    record[4] = 0;
    return 0;
}

// --- Keep-alive ---------------------------------------------------------------------------

namespace {
// Set on a keep-alive thread while it queries its controller under the API lock.
thread_local bool t_keep_alive_query = false;
} // namespace

bool LinkPort::KeepAliveHalted() {
    std::lock_guard lock(halt_lock_);
    return halt_;
}

bool LinkPort::WaitKeepAliveInterval() {
    LinkClock& clock = GetLinkClock();
    const int32_t interval = GetKeepAliveInterval();
    const int64_t start = clock.NowMs();
    const int64_t length = int64_t{interval} * 1000;
    std::unique_lock lock(halt_lock_);
    for (;;) {
        if (halt_) {
            return false;
        }
        const int64_t left = length - ElapsedMs(start);
        if (left <= 0) {
            return true;
        }
        clock.WaitCondition(halt_signal_, lock,
                            static_cast<int32_t>(std::min<int64_t>(left, kKeepAliveStepMs)));
        if (halt_) {
            return false;
        }
        lock.unlock();
        const bool changed = GetKeepAliveInterval() != interval;
        lock.lock();
        if (changed) {
            return true;
        }
    }
}

void LinkPort::KeepAliveLoop() {
    for (;;) {
        try {
            while (!KeepAliveHalted()) {
                if (!WaitKeepAliveInterval()) {
                    return;
                }
                std::unique_lock api(session_.ApiLock());
                while (session_.CallInside()) {
                    api.unlock();
                    if (KeepAliveHalted()) {
                        return;
                    }
                    std::this_thread::yield();
                    api.lock();
                }
                t_keep_alive_query = true;
                GetLinkStatus();
                t_keep_alive_query = false;
                api.unlock();
                // Texts mirrored to a window go out only now, without the API lock, so that a
                // window that calls the library while it handles them cannot deadlock.
                DeliverDeferredMirror();
            }
            return;
        } catch (...) {
            t_keep_alive_query = false;
        }
    }
}

int32_t LinkPort::StopKeepAlive() {
    {
        std::lock_guard lock(halt_lock_);
        if (halt_) {
            return 0;
        }
        halt_ = true;
    }
    halt_signal_.notify_all();
    if (keep_alive_started_ && keep_alive_thread_.joinable()) {
        keep_alive_thread_.join();
    }
    return 0;
}

int32_t LinkPort::GetLinkStatus() {
    std::array<int32_t, 32> words{};
    if (GetHubLEDs(0, words.data()) < 0) {
        return 0;
    }
    return kind_ == kKindTcp ? 32000 : status_port_ + 1;
}

bool InKeepAliveQuery() { return t_keep_alive_query; }

} // namespace qvtbx
