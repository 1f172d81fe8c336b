#include "connkit/tarnbox_list.h"

#include "connkit/enumerator.h"
#include "connkit/form_connecting.h"
#include "connkit/link_book.h"
#include "connkit/qv10.h"
#include "connkit/ui_services.h"

#include "ui/core/prompt.h"

#include <array>
#include <cctype>
#include <cstring>

namespace connkit {
namespace {

constexpr char kNotAvailable[] = "(Not Available)";
constexpr size_t kVersionTextMax = 8;
constexpr size_t kVersionBuffer = 40;
constexpr int32_t kMultiUserFirmware = 650;
constexpr int32_t kFirmwareNumberModulo = 1000;
constexpr uint8_t kNoHubYet = 255;

constexpr std::array<const char*, 9> kControllerNames = {
    "Unknown", "QV 10", "TBX 30", "TBX 40", "TBX 50", "TBX 10", "TBX 20", "TBX 50C", "TBX 20C"};

// A text the library writes into a buffer of 40 bytes, up to its terminating zero.
std::string libraryText(int32_t (*read)(char*)) {
    std::array<char, kVersionBuffer> buffer{};
    read(buffer.data());
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

// Identifies the controller on the connection's link, which is current.
void identify(ITarnbox& c, int32_t position) {
    c.putControllerIdentifier(static_cast<int16_t>(qv().QVGetController()));
    const int16_t code = c.getControllerIdentifier();
    c.putControllerType(ControllerTypeName(code));
    const ControllerFacts facts = FirmwareFacts(libraryText(qv().QVGetFirmwareVersion));
    c.putFirmwareVersion(facts.firmwareText);
    const std::string serial = libraryText(qv().QVGetSerialNumber).substr(0, kVersionTextMax);
    c.putSerialNumber(serial.empty() ? kNotAvailable : serial);
    if (const std::optional<bool> shared = MultiUserSupport(code, facts.firmwareNumber)) {
        c.putIsMultiusersSupport(*shared);
    }
    qv().BKSetControllerID(position);
}

std::string lostLinkMessage(ITarnbox& c) {
    const std::string where = c.getIsIP() ? "IP: " + c.getIPAddress()
                                          : "COM" + std::to_string(int64_t{c.getCommPort()} + 1);
    return "Communication with Tarnbox (" + where +
           ") lost. Investigate and take corrective action.";
}

} // namespace

std::string ControllerTypeName(int32_t code) {
    return code >= 0 && code < static_cast<int32_t>(kControllerNames.size())
               ? kControllerNames[static_cast<size_t>(code)]
               : "Unrecognized";
}

ControllerFacts FirmwareFacts(const std::string& libraryText) {
    constexpr size_t kNumberFrom = 4; // the firmware number starts at the fifth character
    constexpr size_t kNumberDigitsMax = 9;
    if (libraryText.empty()) {
        return {kNotAvailable, 0};
    }
    ControllerFacts facts;
    int64_t number = 0;
    for (size_t i = kNumberFrom; i < libraryText.size() && i < kNumberFrom + kNumberDigitsMax &&
                                 std::isdigit(static_cast<unsigned char>(libraryText[i]));
         ++i) {
        number = number * 10 + (libraryText[i] - '0');
    }
    facts.firmwareNumber = static_cast<int16_t>(number % kFirmwareNumberModulo);
    const std::string t = libraryText.substr(0, kVersionTextMax);
    const auto c = [&t](size_t position) { // c1 to c8; empty beyond the end
        return position <= t.size() ? t.substr(position - 1, 1) : std::string();
    };
    facts.firmwareText = c(6) + "." + c(7) + c(8) + "." + c(3) + c(4) + c(5) + "." + c(2);
    if (c(1) == "A") {
        facts.firmwareText += " - Active";
    }
    return facts;
}

std::optional<bool> MultiUserSupport(int32_t code, int16_t firmwareNumber) {
    switch (code) {
    case 1:
    case 2:
    case 5:
        return false;
    case 3:
        return firmwareNumber >= kMultiUserFirmware;
    case 4:
    case 6:
    case 7:
    case 8:
        return true;
    default:
        return std::nullopt;
    }
}

com::Ref<IEnumVariant> TarnboxList::NewEnum() const { return enumerate(members_); }

bool TarnboxList::connect(Opening how, int16_t iConnectOption) {
    if (members_.count() == 0) {
        failed_ = kNoConnection;
        return false;
    }
    failed_ = kFailedAt;
    const int32_t n = members_.count();
    int32_t failures = 0;
    int32_t k = 1;
    for (int32_t i = 1; i <= n; ++i) {
        const com::Ref<ITarnbox> c = members_.item(k);
        formConnecting().ConnectingTo(c->getConnectionString());
        doEvents();
        const bool wasOpen = c->getIsOpen();
        if (!wasOpen) {
            if (how == Opening::Plain) {
                c->TBXOpen();
            } else {
                c->TBXOpenEx(iConnectOption);
            }
        }
        if (!c->getIsOpen()) {
            ++failures;
            failed_ += c->getConnectionString();
            members_.remove(k);
            continue;
        }
        // A member opened before the call is identified on its own link, or not at all.
        if (linkBook().select(c.get())) {
            identify(*c, i - 1);
        }
        ++k;
    }
    if (failures == n) {
        return false;
    }
    if (failures == 0) {
        failed_.clear();
    }
    return true;
}

bool TarnboxList::ConnectAll() {
    doEvents();
    return connect(Opening::Plain, 0);
}

bool TarnboxList::ConnectAllEx(int16_t iConnectOption) {
    return connect(Opening::WithOption, iConnectOption);
}

bool TarnboxList::ConnectAllEx2(int16_t iConnectOption, tbxui::WindowHandle window) {
    ComponentUi& ui = componentUi();
    FormConnecting& wait = formConnecting();
    if (ui.owners != nullptr) {
        if (const std::optional<tbxui::PixelRect> r = ui.owners->windowRect(window)) {
            const double tx = ui.owners->twipsPerPixelX();
            const double ty = ui.owners->twipsPerPixelY();
            const int32_t width = wait.placement().width;
            const int32_t height = wait.placement().height;
            wait.move(
                static_cast<int32_t>((r->right * tx - r->left * tx - width) / 2 + r->left * tx),
                static_cast<int32_t>((r->bottom * ty - r->top * ty - height) / 2 + r->top * ty));
        }
    }
    showModeless(wait);
    const auto restoreCaller = [&] {
        wait.unload(tbxui::UnloadMode::Code);
        if (ui.owners != nullptr) {
            ui.owners->enableWindow(window, true);
            ui.owners->activateWindow(window);
        }
    };
    if (ui.owners != nullptr) {
        ui.owners->enableWindow(window, false);
    }
    doEvents();
    bool r = false;
    try {
        r = ConnectAllEx(iConnectOption);
    } catch (...) {
        restoreCaller();
        throw;
    }
    restoreCaller();
    return r;
}

bool TarnboxList::DisconnectAll() {
    for (int32_t i = 1; i <= members_.count(); ++i) {
        members_.item(i)->TBXClose();
    }
    failed_.clear();
    return true;
}

bool TarnboxList::RemoveAll() {
    for (int32_t i = 1; i <= members_.count(); ++i) {
        if (members_.item(i)->getIsOpen()) {
            return false;
        }
    }
    for (int32_t i = members_.count(); i >= 1; --i) {
        members_.remove(i);
    }
    failed_.clear();
    return true;
}

std::string TarnboxList::IsStillLinked2() {
    for (int32_t i = 1; i <= members_.count(); ++i) {
        try {
            const com::Ref<ITarnbox> c = members_.item(i);
            // A connection without a link of its own is not asked: it is lost.
            if (linkBook().select(c.get()) && qv().QVGetLinkStatus() > 0) {
                continue;
            }
            tbxui::prompts().messageBox(lostLinkMessage(*c), {},
                                        tbxui::MB_OK | tbxui::MB_ICONINFORMATION);
            return c->getIsIP() ? c->getIPAddress() : "Com" + std::to_string(c->getCommPort());
        } catch (const std::exception&) {
            // a failing step is passed over
        }
    }
    return {};
}

int16_t TarnboxList::IsStillLinked(IPortList& portlst) {
    constexpr int32_t kHubsPerLink = 4;
    try {
        const int32_t count = portlst.getCount();
        uint8_t lastHub = kNoHubYet;
        for (int32_t i = 1; i <= count; ++i) {
            const uint8_t hub = portlst.Item(i)->getHubNum();
            if (hub == lastHub) {
                continue;
            }
            // The hub's own link (its row in the library's table) is asked.
            if (qv().QVSetCurrentLinkByIndex(hub / kHubsPerLink) < 0 ||
                qv().QVGetLinkStatus() <= 0) {
                return hub;
            }
            lastHub = hub;
        }
    } catch (const std::exception&) {
        // the result so far
    }
    return -1;
}

} // namespace connkit
