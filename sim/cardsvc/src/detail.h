// Pieces shared by the two card-services libraries and their host side.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cardsvc::detail {

void SetRoot(const std::string& root);
std::string Root(); // the override, else TBX_CARD_ROOT, else ""
std::string UnderRoot(const std::string& cardPath);

// One stream table file: a slot per stream, each a big-endian length and 128 payload bytes.
std::optional<std::vector<std::uint8_t>> ReadStreamSlot(const std::string& file,
                                                        std::uint32_t stream);
bool WriteStreamSlot(const std::string& file, std::uint32_t stream,
                     std::span<const std::uint8_t> payload);
bool CreateStreamTable(const std::string& file, std::uint32_t streams);

// "eth3" with prefix "eth" and fewer than portCount ports gives 3.
std::optional<std::uint32_t> PortOfInterfaceName(const std::string& name, const std::string& prefix,
                                                 std::uint32_t portCount);

// Whole-buffer socket transfers; RecvAll waits at most timeoutMs for each piece (-1: no limit).
bool SendAll(int fd, const std::uint8_t* p, std::size_t n);
bool RecvAll(int fd, std::uint8_t* p, std::size_t n, int timeoutMs);

} // namespace cardsvc::detail
