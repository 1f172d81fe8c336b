#include "networks/ipv6_route_grid.h"

#include "ibenchkit/vanta_snapin.h"
#include "networks/ipv6_address_text.h"
#include "sheet/page_host.h"

#include <algorithm>

namespace wickmere {

namespace {

constexpr tbxui::Rgb kShade{100, 255, 255};
constexpr uint8_t kMulticastFirstByte = 0xFF;

} // namespace

IPv6RouteGrid::IPv6RouteGrid(PageContext context, uint8_t* record, int32_t addressCount)
    : context_(context), record_(record), addressCount_(addressCount) {}

void IPv6RouteGrid::OnGridInitialUpdate() {
    setColCount(kColAddress);
    setColHidden(0, true);
    setValue(0, kColAddress, "IPv6 Address");
    tbxui::CellStyle address;
    address.control = tbxui::kCellIpv6;
    setColStyle(kColAddress, address);
    tbxui::CellStyle heading;
    heading.control = tbxui::kCellStatic;
    heading.readOnly = true;
    setRowStyle(0, heading);
    setFillLastColumn(true);
    LoadAddresses();
}

void IPv6RouteGrid::LoadAddresses() {
    setRowCount(0);
    setRowCount(kRows);
    const int32_t count = std::clamp(addressCount_, 0, kRows);
    for (int32_t i = 0; i < count && record_ != nullptr; ++i) {
        IPv6Words words{};
        IPv6BytesToWords(words.data(), record_ + kFirstAddressOffset + size_t(i) * kAddressSize,
                         kAddressSize);
        setValue(i + 1, kColAddress, FormatIPv6Address(IPv6DisplayFormat::FullHex, words));
    }
}

int32_t IPv6RouteGrid::CountAddresses() const {
    int32_t count = 0;
    for (int32_t r = 1; r <= rowCount(); ++r) {
        count += value(r, kColAddress).empty() ? 0 : 1;
    }
    return count;
}

bool IPv6RouteGrid::CheckAddresses() const {
    for (int32_t r = 1; r <= rowCount(); ++r) {
        const std::string text = value(r, kColAddress);
        if (text.empty()) {
            continue;
        }
        uint8_t bytes[kAddressSize];
        IPv6WordsToBytes(bytes, ParseIPv6AddressByMode(text, IPv6DisplayFormat::FullHex));
        if (bytes[0] == kMulticastFirstByte) {
            return false;
        }
    }
    return true;
}

int32_t IPv6RouteGrid::StoreAddresses() {
    int32_t written = 0;
    for (int32_t r = 1; r <= rowCount() && written < kRows && record_ != nullptr; ++r) {
        const std::string text = value(r, kColAddress);
        if (text.empty()) {
            continue;
        }
        IPv6WordsToBytes(record_ + kFirstAddressOffset + size_t(written) * kAddressSize,
                         ParseIPv6AddressByMode(text, IPv6DisplayFormat::FullHex));
        ++written;
    }
    return written;
}

void IPv6RouteGrid::FocusInvalidCell() {
    if (invalid_) {
        setCurrentCell(invalidRow_, invalidCol_);
    }
}

bool IPv6RouteGrid::validateCell(int32_t r, int32_t c) {
    std::string text = editorActive() ? editorText() : value(r, c);
    if (text.empty()) {
        return true;
    }
    if (c == kColAddress) {
        if (!NormalizeIPv6Text(text, IPv6DisplayFormat::FullHex, true)) {
            invalid_ = true;
            invalidRow_ = r;
            invalidCol_ = c;
            return false;
        }
        invalid_ = false;
        editorTyped(text);
    }
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
    return true;
}

void IPv6RouteGrid::composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const {
    if (r == 0 || c < kColAddress) {
        return;
    }
    if (r % 2 == 0 && !style.isReadOnly()) {
        style.interior = kShade;
    }
    if (value(r, c) == "-1") {
        style.label = "";
    }
}

} // namespace wickmere
