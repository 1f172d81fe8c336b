// The process-wide table of up to 512 links. Rows 0..total-1 are in use and always hold a link
// object; one of them is the current link.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace qvtbx {

class LinkPort;

struct LinkRow {
    static constexpr int32_t kFree = -1, kSerial = 0, kSocket = 1;
    static constexpr int32_t kSocketComPort = 512;

    int32_t kind = kFree;
    int32_t com_port = -1;
    std::unique_ptr<std::string> host; // normalised host text of a socket link
    int32_t command_check = 1;
    int32_t baud = 0;
    std::unique_ptr<LinkPort> link;
};

inline constexpr int32_t kMaxLinks = 512;

LinkRow& Row(int32_t index);
// The link object of the current row, or null.
LinkPort* CurrentLink();

// Opens a socket link, logs in and makes it current. The result of the log-in (the number of
// open links, 0 when the controller was not recognised) or a negative code.
int32_t OpenSocketLink(const char* host, int32_t port, int32_t reservation, int32_t mapping_mode);
// Opens a serial link on the COM port index (negative: its magnitude, without log-in), logs in
// and makes it current. A debug link starts its command log first and may share a COM port.
int32_t OpenSerialLink(int32_t port, bool debug, int32_t log_flags, const char* log_file);
// Deletes the current row's link, compacts the table and makes the last row current.
void RemoveCurrentLink();
// The same for the link of that row (nothing for a row that holds no link).
void RemoveLinkRow(int32_t row);
// Drops leading zeros of the parts of a dotted decimal address; false for a malformed text.
bool NormaliseHost(const char* host, std::string& normalised);
// True when a link other than this one logs into a file of that name.
bool OtherLinkLogsTo(const LinkPort* self, const char* file_name);
// Closes every link without logging out (process end).
void CloseAllLinks();

} // namespace qvtbx
