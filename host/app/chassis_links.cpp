// Connecting, scanning and disconnecting the chassis of the connection list.
#include "host/app/loomhall_app.h"
#include "host/base/version_texts.h"

#include "api/group_command_exports.h"
#include "api/info_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "api/service_exports.h"
#include "api/structure_exports.h"
#include "tbx/com/hresult.h"
#include "ui/core/desktop.h"
#include "ui/core/prompt.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace host {

std::atomic<int32_t> g_nConnectStatus{-1};
std::atomic<bool> g_bConnectCancelled{false};

namespace {

namespace com = tbx::com;

constexpr int32_t kStatusNone = -1;
constexpr int32_t kStatusAnswered = 1;
constexpr int32_t kStatusLinked = 2;

constexpr int32_t kSeparateHubCommands = 3;
constexpr size_t kLibraryTextSize = 80;
constexpr size_t kHwVersionSize = 128;
constexpr int32_t kNoCard = -17;
constexpr int32_t kMillisecondsPerSecond = 1000;

// Slot ownership codes.
constexpr int32_t kOwnedByMe = 1;
constexpr int32_t kOwnedByOther = 0;
constexpr int32_t kSlotFree = 2;

// Card model substitutions of the scan.
constexpr int32_t kDelta120Code = 120;
constexpr int32_t kDelta130Code = 130;
constexpr int32_t kDelta350Code = 9876;
constexpr int32_t kDelta160Attribute = 39;
constexpr uint32_t kPropertyBit0 = 1u << 0;
constexpr uint32_t kPropertyBit3 = 1u << 3;

// The firmware of a card whose standard firmware query finds no card.
constexpr ibenchkit::CardFirmwareVersion kNoCardFirmware{0, 99, 99, 999, 99};

constexpr const char* kComPrefix = "COM-";
constexpr int32_t kResetPartial = 2;
constexpr uint32_t kFileSaveCommand = 57603;
constexpr const char* kSaveBeforeDisconnectText =
    "Rillway configuration has been modified. Changes you wish to save should be made before "
    "disconnecting. Would you like to save the current configuration?";
// Port types the card reset leaves out.
constexpr std::array kPortTypesNotReset{7, 9, 10};
constexpr const char* kFamilyLarge = "TBX-20/50";
constexpr const char* kFamilySmall = "TBX-10/40";

bool InLargeFamily(int32_t controller) {
    return controller == 4 || controller == 6 || controller == 7 || controller == 9;
}

std::string Format(const char* format, int32_t number, const std::string& text) {
    std::vector<char> buffer(std::strlen(format) + text.size() + 32);
    std::snprintf(buffer.data(), buffer.size(), format, number, text.c_str());
    return buffer.data();
}

// Copies a text into a fixed field, cut to leave room for the terminator.
template <size_t N> void CopyBounded(char (&field)[N], const std::string& text) {
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

std::string LibraryText(int32_t (*read)(char*)) {
    std::array<char, kLibraryTextSize> text{};
    read(text.data());
    text.back() = '\0';
    return text.data();
}

} // namespace

bool ProbeHost(const std::string& address, const std::string& port) {
    addrinfo hints{};
    hints.ai_family = address.find(':') == std::string::npos ? AF_INET : AF_INET6;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    const int fd = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    const bool connected = fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) == 0;
    if (fd >= 0) {
        close(fd);
    }
    freeaddrinfo(found);
    return connected;
}

void CLoomhallApp::SetStatusText(const std::string& text) {
    if (frame_ != nullptr) {
        frame_->SetStatusBarText(text);
    }
}

bool CLoomhallApp::CheckConnectCancel(ConnectMsg& box) {
    connect_.pumpOne();
    if (box.cancelled) {
        g_bConnectCancelled = true;
    }
    return g_bConnectCancelled;
}

void CLoomhallApp::ConnectChassis() {
    const auto anyChecked = [this] {
        return std::ranges::any_of(connection_->Connections(),
                                   [](const ChassisConnectionStruct& e) { return e.Check != 0; });
    };
    while (!anyChecked()) {
        if (connection_->DoModal() != tbxui::IDOK) {
            return;
        }
    }
    CBenchkit* kit = documentKit_();
    if (kit != nullptr) {
        com::check(kit->SnapIn().OnBeforeConnect(), IVantaSnapIn::iid);
    }
    links_.clear();

    tbxui::WaitCursor wait;
    ConnectMsg box(*connect_.boxes);
    box.Show();
    box.SetText("Connecting to Tarnbox...");
    SetStatusText("Connecting to Tarnbox...");

    portCount_ = 0;
    g_bConnectCancelled = false;
    connecting_ = true;
    int32_t hubBase = 0;
    bool linkMade = false;
    for (const ChassisConnectionStruct& entry : connection_->Connections()) {
        if (entry.Check == 0) {
            continue;
        }
        // A link of an earlier entry is listed by now: nothing of this entry is being made.
        g_nConnectStatus = kStatusNone;
        box.SetText("Connecting to Tarnbox on\r\n " + entry.GetLinkLabel());
        if (CheckConnectCancel(box) || !ConnectEntry(entry, box, hubBase, linkMade)) {
            break;
        }
    }
    SetStatusText("");

    if (g_bConnectCancelled && linkMade &&
        tbxui::prompts().messageBox("Connecting was cancelled! Disconnect all connections?",
                                    "Warning", tbxui::MB_YESNO) == tbxui::IDYES) {
        DisconnectChassis();
        linkMade = false;
    }
    connected_ = linkMade;
    if (connected_) {
        if (frame_ != nullptr) {
            frame_->UpdateLinkIndicator();
        }
        if (kit != nullptr) {
            com::check(kit->SnapIn().OnConnect(), IVantaSnapIn::iid);
        }
    } else if (ports_.empty()) {
        BuildOfflinePorts();
    }
    connecting_ = false;
}

bool CLoomhallApp::WaitForProbe(const ChassisConnectionStruct& entry, ConnectMsg& box) {
    // A probe that answers after the pass gave up on it (time-out, cancel) is abandoned: its
    // answer must not reach the status of a later entry.
    struct Probe {
        std::mutex mutex;
        bool abandoned = false;
        std::atomic<bool> done{false};
    };
    auto probe = std::make_shared<Probe>();
    connectTimedOut_ = false;
    std::thread([probe, run = connect_.probe, address = entry.ComOrIP, port = entry.BaudOrPort] {
        const bool answered = run(address, port);
        const std::lock_guard lock(probe->mutex);
        if (answered && !probe->abandoned) {
            g_nConnectStatus = kStatusAnswered;
        }
        probe->done = true;
    }).detach();
    connect_.timers->start(kConnectTimeOutTimer, connectionTimeOut_ * kMillisecondsPerSecond, false,
                           [this] {
                               connect_.timers->stop(kConnectTimeOutTimer);
                               connectTimedOut_ = true;
                           });
    while (!probe->done && !connectTimedOut_) {
        if (CheckConnectCancel(box)) {
            break;
        }
        std::this_thread::yield();
    }
    connect_.timers->stop(kConnectTimeOutTimer);
    const std::lock_guard lock(probe->mutex);
    probe->abandoned = true;
    return probe->done;
}

bool CLoomhallApp::ConnectEntry(const ChassisConnectionStruct& entry, ConnectMsg& box,
                                int32_t& hubBase, bool& linkMade) {
    if (entry.Serial != 0) {
        box.ShowCancel(false);
        if (QVLink(std::atoi(entry.ComOrIP.c_str()) - 1) > 0) {
            g_nConnectStatus = kStatusLinked;
        }
    } else {
        box.ShowCancel(true);
        const bool answered = WaitForProbe(entry, box);
        if (g_bConnectCancelled) {
            return false;
        }
        g_nConnectStatus = kStatusNone;
        if (answered) {
            BKSetSocketLinkTimeOut(connectionTimeOut_);
            if (BKSocketLink(entry.ComOrIP.c_str(), std::atoi(entry.BaudOrPort.c_str()), 0) >= 0) {
                g_nConnectStatus = kStatusLinked;
            }
        }
    }
    if (g_nConnectStatus != kStatusLinked) {
        tbxui::prompts().messageBox(Format("Error %d: Connect to Tarnbox failed on link: %s",
                                           g_nConnectStatus, entry.GetLinkLabel()),
                                    {}, tbxui::MB_ICONEXCLAMATION);
        return true;
    }

    BKSetControllerID(int32_t(links_.size()));
    HTSeparateHubCommands(kSeparateHubCommands);
    if (queueCommands_ == 0) {
        HTSendCommand(0);
    }
    if (!linkMade) {
        for (ibenchkit::VANTAPORT* port : ports_) {
            delete port;
        }
        ports_.clear();
        linkMade = true;
    }
    auto link = std::make_unique<CLinkInfo>();
    link->m_strLinkLabel = entry.GetLinkLabel();
    const int32_t before = portCount_;
    ReadCardInfo(entry.GetDisplayName(), hubBase);
    link->m_nPortCount = portCount_ - before;
    link->m_strFirmwareVersion = LibraryText(QVGetFirmwareVersion);
    link->m_strFlashVersion = LibraryText(QVGetFlashVersion);
    link->m_strSerialNumber = LibraryText(QVGetSerialNumber);
    link->m_strAddress = entry.ComOrIP;
    link->m_nController = QVGetController();
    if (FirmwareAccepted(*link)) {
        links_.push_back(std::move(link));
        return true;
    }
    // The message says the connections are closed: this one and every one made before it.
    QVUnLink();
    CloseLinks(false);
    linkMade = false;
    BuildOfflinePorts();
    return false;
}

bool CLoomhallApp::FirmwareAccepted(const CLinkInfo& link) {
    CBenchkit* kit = documentKit_();
    if (kit == nullptr && !snapIns_.empty()) {
        kit = snapIns_.front().get();
    }
    if (kit == nullptr) {
        return true;
    }
    const bool large = InLargeFamily(link.m_nController);
    const std::string& minimum =
        large ? kit->Property().firmwareCodeB : kit->Property().firmwareCodeA;
    if (FirmwareCodeKey(link.m_strFirmwareVersion) >= FirmwareCodeKey(minimum)) {
        return true;
    }
    const std::string text =
        std::string("Error: A ") + (large ? kFamilyLarge : kFamilySmall) + " chassis at IP " +
        link.m_strLinkLabel + " lacks the minimum firmware required. \nFirmware " +
        FormatFirmwareVersion(link.m_strFirmwareVersion) + " was detected. Firmware " +
        FormatFirmwareVersion(minimum) + " or higher is required. \nClosing connection(s).";
    tbxui::prompts().messageBox(text, {}, tbxui::MB_ICONSTOP);
    return false;
}

void CLoomhallApp::ReadCardInfo(const std::string& linkName, int32_t& hubBase) {
    const int32_t controller = QVGetController();
    const int32_t hubs = BKGetMaxHubs();
    const int32_t slots = BKGetNumSlots(hubBase);
    for (int32_t h = 0; h < hubs; ++h, ++hubBase) {
        const int32_t hub = hubBase;
        for (int32_t slot = 0; slot < slots; ++slot) {
            const int32_t own = HTSlotOwnership(hub, slot);
            // Reserving makes the library read the slot's card (for a slot of this user it only
            // does that); only a slot that was free is released after the scan, so this user's
            // own reservation stays.
            const bool reserved =
                own != kOwnedByOther && HTSlotReserve(hub, slot) >= 0 && own == kSlotFree;
            const int32_t ports = BKGetNumPorts(hub, slot);
            for (int32_t port = 0; port < ports; ++port) {
                std::array<uint8_t, kHwVersionSize> hw{};
                if (HTGetHWVersion(hw.data(), hub, slot, port) < 0 && own != kOwnedByOther) {
                    continue;
                }
                std::array<char, kLibraryTextSize> model{};
                int32_t code = HTGetCardModel(model.data(), hub, slot, port);
                model.back() = '\0';
                std::string modelName = model.data();
                if (code < 0 || modelName == "No Card Present") {
                    continue;
                }
                auto* record = new ibenchkit::VANTAPORT{};
                uint32_t prop = 0;
                const int32_t propResult = HTPortProperty(&prop, hub, slot, port);
                record->ulProperty = propResult < 0 ? propResult : static_cast<int32_t>(prop);
                record->nPortType = HTPortType(hub, slot, port);
                // A failed property read leaves the substitutions out.
                const bool delta = propResult >= 0 && modelName.find("Delta-") != std::string::npos;
                if (delta && modelName.find("110") != std::string::npos) {
                    if (ports == 2) {
                        modelName = "Delta-120A";
                        code = kDelta120Code;
                    } else if ((prop & (kPropertyBit0 | kPropertyBit3)) == 0) {
                        modelName = "Delta-130A";
                        code = kDelta130Code;
                    }
                } else if (delta && modelName.find("160") != std::string::npos &&
                           HTPortAttribute(kDelta160Attribute, hub, slot, port) != 0) {
                    modelName = "Delta-350C/160C";
                    code = kDelta350Code;
                }
                record->nHub = hub;
                record->nSlot = slot;
                record->nPort = port;
                CopyBounded(record->szLinkName, linkName);
                record->nLinkIndex = int32_t(links_.size());
                record->nController = controller;
                const int32_t fw = HTGetStandardFWVersion(&record->CurFirmware, hub, slot, port);
                if (fw == kNoCard) {
                    record->CurFirmware = kNoCardFirmware;
                } else if (fw < 0) {
                    record->CurFirmware = {};
                }
                record->nCardModel = code;
                CopyBounded(record->szModelName, modelName);
                record->bReservedByMe = own == kOwnedByMe ? 1 : 0;
                record->nPortIndex = portCount_++;
                record->ReqFirmware = {kPlaceholderPreRelease, 0, 0, 0, 0};
                ports_.push_back(record);
            }
            if (reserved) {
                HTSlotRelease(hub, slot);
            }
        }
    }
}

int32_t CLoomhallApp::MakeCurrent(const CLinkInfo& link) {
    return link.m_strLinkLabel.rfind(kComPrefix, 0) == 0
               ? QVSetCurrentLink(std::atoi(link.m_strAddress.c_str()) - 1)
               : QVSetCurrentSockLink(link.m_strAddress.c_str());
}

void CLoomhallApp::CheckLinks() {
    if (!connected_) {
        return;
    }
    // The check moves the library's current link about; the one it found is put back after.
    const int32_t current = QVGetCurrentLink();
    std::vector<std::string> lost;
    for (const auto& link : links_) {
        if (MakeCurrent(*link) >= 0 && QVGetLinkStatus() == 0) {
            lost.push_back(link->m_strLinkLabel);
        }
    }
    if (lost.empty()) {
        QVSetCurrentLinkByIndex(current);
        return;
    }
    connected_ = false;
    tbxui::WaitCursor wait;
    // A running test is stopped before the boxes, so that the status bar tells it while they
    // are shown.
    const CBenchkit* kit = documentKit_();
    const IBenchkitDocument* document = kit != nullptr ? kit->Document() : nullptr;
    offlineAfterRun_ = document != nullptr && document->IsRunActive();
    connect_.stopTestForLostLink();
    if (frame_ != nullptr) {
        frame_->UpdateLinkIndicator();
    }
    for (const std::string& label : lost) {
        tbxui::prompts().messageBox("Error: Tarnbox link on " + label + " is down", {},
                                    tbxui::MB_ICONSTOP);
    }
    if (!offlineAfterRun_) {
        GoOffline();
    }
}

void CLoomhallApp::RunEnded() {
    if (offlineAfterRun_) {
        tbxui::WaitCursor wait;
        GoOffline();
    }
}

void CLoomhallApp::GoOffline() {
    offlineAfterRun_ = false;
    CBenchkit* kit = documentKit_();
    if (kit != nullptr) {
        com::check(kit->SnapIn().OnBeforeConnect(), IVantaSnapIn::iid);
    }
    CloseLinks(false);
    BuildOfflinePorts();
    if (kit != nullptr) {
        com::check(kit->SnapIn().OnConnect(), IVantaSnapIn::iid);
    }
    if (frame_ != nullptr) {
        frame_->UpdateLinkIndicator();
    }
}

void CLoomhallApp::CloseLinks(bool report) {
    for (const auto& link : links_) {
        const int32_t selected = MakeCurrent(*link);
        const int32_t result = selected < 0 ? selected : BKUnLink();
        if (result < 0 && report) {
            tbxui::prompts().messageBox(
                Format("Error %d: Disconnect from Tarnbox failed on link: %s", result,
                       link->m_strLinkLabel),
                {}, tbxui::MB_ICONEXCLAMATION);
        }
    }
    links_.clear();
}

void CLoomhallApp::DisconnectChassis() {
    CBenchkit* kit = documentKit_();
    if (kit != nullptr) {
        com::check(kit->SnapIn().OnBeforeConnect(), IVantaSnapIn::iid);
        if (IBenchkitDocument* document = kit->Document(); document != nullptr) {
            document->ClearDhcpLeaseFlag();
        }
        OfferToSaveBeforeDisconnect(*kit);
    }
    CloseLinks(true);
    connected_ = false;
    if (frame_ != nullptr) {
        frame_->UpdateLinkIndicator();
    }
}

void CLoomhallApp::OfferToSaveBeforeDisconnect(CBenchkit& kit) {
    IBenchkitDocument* document = kit.Document();
    if (document == nullptr || !document->IsModified()) {
        return;
    }
    int32_t multiportFlows = 0;
    com::check(kit.SnapIn().GetMultiportFlowsFlag(&multiportFlows), IVantaSnapIn::iid);
    if (multiportFlows == 0) {
        return;
    }
    if (tbxui::prompts().messageBox(kSaveBeforeDisconnectText, {},
                                    tbxui::MB_YESNO | tbxui::MB_ICONEXCLAMATION) == tbxui::IDYES) {
        if (frame_ != nullptr) {
            frame_->SendCommand(kFileSaveCommand);
        }
    } else {
        document->SetModifiedFlag(false);
    }
}

void CLoomhallApp::ResetCards() {
    tbxui::WaitCursor wait;
    SetStatusText("Resetting cards...");
    if (!ports_.empty()) {
        HGSetGroup(nullptr);
        for (const ibenchkit::VANTAPORT* port : ports_) {
            if (std::ranges::find(kPortTypesNotReset, port->nPortType) ==
                kPortTypesNotReset.end()) {
                HGAddtoGroup(port->nHub, port->nSlot, port->nPort);
            }
        }
        HGResetPort(kResetPartial);
        HGSetGroup(nullptr);
    }
    SetStatusText("");
}

void CLoomhallApp::ReconnectAndReset() {
    DisconnectChassis();
    ConnectChassis();
    if (connected_) {
        ResetCards();
        DisconnectChassis();
    }
}

} // namespace host
