#include "session/link_table.h"

#include "base/result_codes.h"
#include "link/link_port.h"
#include "msglink/message_link_port.h"
#include "session/call_state.h"
#include "session/process_session.h"

#include <sys/socket.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace qvtbx {
namespace {

// The rows live until the process ends; links still open then are closed (their keep-alive
// threads stopped) without logging out.
void ResetRow(LinkRow& row);

struct Rows {
    std::array<LinkRow, kMaxLinks> rows;
    ~Rows() {
        for (LinkRow& row : rows) {
            ResetRow(row);
        }
    }
};

Rows& TheRows() {
    static Rows rows;
    return rows;
}

void ResetRow(LinkRow& row) {
    row.link.reset();
    row.host.reset();
    row.kind = LinkRow::kFree;
    row.com_port = -1;
    row.baud = 0;
    row.command_check = 1;
}

// A dotted decimal address of four parts (a trailing dot allowed): the only text whose parts
// lose their leading zeros. Host names are kept as they are.
bool IsDottedDecimal(const char* host) {
    int32_t dots = 0;
    for (const char* p = host; *p != '\0'; ++p) {
        if (*p == '.') {
            ++dots;
        } else if (std::isdigit(static_cast<unsigned char>(*p)) == 0) {
            return false;
        }
    }
    const size_t length = std::strlen(host);
    const bool trailing_dot = length > 0 && host[length - 1] == '.';
    return dots - (trailing_dot ? 1 : 0) == 3;
}

// The link of a TBX-50 chassis: a message link on the same host and port; none when its
// controller could not be made.
std::unique_ptr<LinkPort> MakeMessageLink(const char* host, int32_t port) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto link =
        std::make_unique<MessageLinkPort>(ProcessSession(), host, port, AF_INET, SOCK_STREAM, 0);
    if (link->MessageController() == nullptr) {
        return nullptr;
    }
    return link;
}

} // namespace

LinkRow& Row(int32_t index) { return TheRows().rows[static_cast<size_t>(index)]; }

LinkPort* CurrentLink() {
    const int32_t current = State().current_link.load();
    if (current < 0 || current >= kMaxLinks) {
        return nullptr;
    }
    return Row(current).link.get();
}

bool NormaliseHost(const char* host, std::string& normalised) {
    normalised.clear();
    if (host == nullptr) {
        return false;
    }
    const bool strip = IsDottedDecimal(host);
    const char* p = host;
    while (*p != '\0') {
        if (*p == '.') {
            return false; // a leading dot, or two dots in a row
        }
        if (strip) {
            while (*p == '0') {
                ++p;
            }
            if (*p == '\0' || *p == '.') {
                normalised += '0';
            }
        }
        while (*p != '\0' && *p != '.') {
            normalised += *p++;
        }
        if (*p == '.') {
            normalised += '.';
            ++p;
        }
    }
    return true;
}

bool OtherLinkLogsTo(const LinkPort* self, const char* file_name) {
    const int32_t total = State().total_links.load();
    for (int32_t index = 0; index < total; ++index) {
        const LinkPort* link = Row(index).link.get();
        if (link != nullptr && link != self && link->GetCommandLogFlags() != 0 &&
            std::strncmp(link->GetCommandLogFile(), file_name, 260) == 0) {
            return true;
        }
    }
    return false;
}

void RemoveCurrentLink() { RemoveLinkRow(State().current_link.load()); }

void RemoveLinkRow(int32_t removed) {
    CallState& state = State();
    const int32_t total = state.total_links.load();
    if (removed < 0 || removed >= total) {
        return;
    }
    ResetRow(Row(removed));
    state.current_link.store(-1);
    for (int32_t index = removed; index + 1 < total; ++index) {
        LinkRow& row = Row(index);
        LinkRow& next = Row(index + 1);
        row.kind = next.kind;
        row.com_port = next.com_port;
        row.host = std::move(next.host);
        row.command_check = next.command_check;
        row.baud = next.baud;
        row.link = std::move(next.link);
    }
    state.total_links.store(total - 1);
    state.current_link.store(total - 2);
    ResetRow(Row(total - 1));
}

int32_t OpenSocketLink(const char* host, int32_t port, int32_t reservation, int32_t mapping_mode) {
    CallState& state = State();
    if (state.total_links.load() >= kMaxLinks) {
        return rc::kNoLink;
    }
    const int32_t busy = TakeBusyFlag();
    if (busy < 0) {
        return busy;
    }
    std::string normalised;
    if (!NormaliseHost(host, normalised)) {
        return EndCall(rc::kNoLink);
    }
    auto link = std::make_unique<LinkPort>(ProcessSession(), normalised.c_str(), port, AF_INET,
                                           SOCK_STREAM, 0);
    if (link->GetTransportStatus() < 0) {
        return EndCall(rc::kNoLink);
    }
    link->LogLibraryVersion();

    std::vector<char> probe(kIoBufferSize, '\0');
    const int32_t probed = link->SendAndReceive("ver\r\n", probe.data(), kIoBufferSize, kPrompt);
    const std::string probe_reply(probe.data());
    if (probed >= 0 && probe_reply.find("TBX-50") != std::string::npos) {
        link.reset();
        link = MakeMessageLink(normalised.c_str(), port);
        if (link == nullptr) {
            return EndCall(rc::kNoLink);
        }
        link->LogLibraryVersion();
    }
    link->SetReservationMode(reservation);
    if (link->GetTransportStatus() < 0) {
        return EndCall(rc::kNoLink);
    }

    const int32_t index = state.total_links.load();
    LinkRow& row = Row(index);
    row.kind = LinkRow::kSocket;
    row.host = std::make_unique<std::string>(normalised);
    row.com_port = LinkRow::kSocketComPort;
    row.command_check = 1;
    row.baud = 0;
    row.link = std::move(link);
    state.current_link.store(index);
    state.total_links.store(index + 1);

    row.link->SetPortMappingMode(mapping_mode);
    const int32_t result = row.link->Connect(probe_reply.c_str(), 0, 0);
    if (result < 0) {
        RemoveCurrentLink();
    }
    return EndCall(result);
}

int32_t OpenSerialLink(int32_t port, bool debug, int32_t log_flags, const char* log_file) {
    CallState& state = State();
    const bool no_login = port < 0;
    const int32_t com_port = no_login ? -port : port;
    const int32_t index = state.total_links.load();
    if (index >= kMaxLinks) {
        return rc::kNoLink;
    }
    if (Row(index).link != nullptr) {
        return rc::kAlreadyLinked;
    }
    for (int32_t row = 0; !debug && row < index; ++row) {
        if (Row(row).kind == LinkRow::kSerial && Row(row).com_port == com_port) {
            return rc::kAlreadyLinked;
        }
    }
    const int32_t busy = TakeBusyFlag();
    if (busy < 0) {
        return busy;
    }
    const int32_t baud = Row(index).baud != 0 ? Row(index).baud : 9600;
    auto link = std::make_unique<LinkPort>(ProcessSession(), com_port, baud);
    if (link->GetTransportStatus() < 0) {
        return EndCall(rc::kNoLink);
    }
    LinkRow& row = Row(index);
    row.kind = LinkRow::kSerial;
    row.host.reset();
    row.com_port = com_port;
    row.command_check = 1;
    row.baud = 0;
    row.link = std::move(link);
    state.current_link.store(index);
    state.total_links.store(index + 1);

    if (debug) {
        row.link->SetCommandLog(log_flags, log_file);
    }
    row.link->LogLibraryVersion();
    const int32_t result = row.link->Connect(nullptr, no_login ? 1 : 0, 0);
    if (result < 0) {
        RemoveCurrentLink();
    }
    return EndCall(result);
}

void CloseAllLinks() {
    CallState& state = State();
    for (LinkRow& row : TheRows().rows) {
        ResetRow(row);
    }
    state.total_links.store(0);
    state.current_link.store(-1);
}

} // namespace qvtbx
