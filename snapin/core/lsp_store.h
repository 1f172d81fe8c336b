// A label-switched path of the set-up and the explicit-route hops it owns, as the set-up archive
// keeps them.
#pragma once

#include "archive/archive_codec.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wickmere {

// The name of the path that flows use unless they name another, and its ingress placeholder.
inline constexpr std::string_view kDefaultLspName = "Default LSP";
inline constexpr std::string_view kTxPortPlaceholder = "Tx Port";

// Session flag bits of a path's session attribute.
inline constexpr uint8_t kLocalProtectionFlag = 0x01;
inline constexpr uint8_t kLabelRecordingFlag = 0x02;
inline constexpr uint8_t kSeStyleFlag = 0x04;
inline constexpr uint8_t kEndToEndReroutingFlag = 0x08;
inline constexpr uint8_t kHierarchicalReroutingFlag = 0x10;
inline constexpr uint8_t kDefaultSessionFlags = 0x30;

// The lowest priority of a session attribute (0 is the highest).
inline constexpr int32_t kLowestPriority = 7;

// One hop of a path's explicit route.
class CHop : public Persistent {
public:
    static constexpr std::string_view kClassName = "CHop";
    static constexpr uint16_t kSchema = 1;
    static constexpr int32_t kHostPrefix = 32;
    // The fewest bytes a hop after the first takes in an archive: its tag, an empty text, the
    // prefix, the strict word and the reserved byte.
    static constexpr uint64_t kMinArchivedBytes = 2 + 1 + 4 + 4 + 1;

    // The hop IP, the prefix, strict and the reserved byte.
    void Serialize(ArchiveCodec& codec) override;

    std::string hopIp; // dotted IPv4 as typed
    int32_t networkPrefix = kHostPrefix;
    int32_t strict = 1; // 1 strict, 0 loose
    uint8_t reserved = 0;
};

class CLSPStore : public Persistent {
public:
    static constexpr std::string_view kClassName = "CLSPStore";
    static constexpr uint16_t kSchema = 1;

    CLSPStore() : sessionName(labelName) {}
    // Copies every field and every hop.
    CLSPStore(const CLSPStore& other);
    CLSPStore& operator=(const CLSPStore& other);
    CLSPStore(CLSPStore&&) noexcept = default;
    CLSPStore& operator=(CLSPStore&&) noexcept = default;
    ~CLSPStore() override = default;

    // The fields in the archive's order; a load replaces the record only once the whole record
    // was read, so a record the bytes cannot hold (ArchiveError) leaves it as it was. Where a
    // value is written twice the later copy is the one that stays.
    void Serialize(ArchiveCodec& codec) override;

    // True for the set-up's default path (its name compared without regard to case).
    bool IsDefault() const;

    std::string labelName;
    std::string ingressPort; // a port display name, or the placeholder on the default path
    std::array<uint8_t, 4> egressIp{};
    // Words the archive carries and nothing else reads.
    int32_t archiveWord1 = 1;
    int32_t archiveWord2 = 0;
    int32_t archiveWord3 = 0;
    int32_t archiveWord4 = 64;
    std::vector<std::unique_ptr<CHop>> hops; // first hop first
    // The TSpec: the traffic the path reserves for.
    float tokenBucketRate = 1000.0F;  // bytes per second
    float tokenBucketSize = 15000.0F; // bytes
    float peakDataRate = 10000.0F;    // bytes per second
    int32_t minPolicedUnit = 1;
    int32_t maxPacketSize = 255;
    // The session attribute.
    int32_t setupPriority = kLowestPriority;
    int32_t holdingPriority = kLowestPriority;
    std::string sessionName;
    uint8_t sessionFlags = kDefaultSessionFlags;
    int32_t tspecEnabled = 1;
    int32_t sessionAttributeEnabled = 0;
    int32_t explicitRouteEnabled = 0;
    // Run-time only, never archived: set while a run hands the path to the flow engine.
    int32_t addedToEngine = 0;
    int32_t engineLspReference = 0;
};

// The default path as the LSP grid and the MPLS page make it when the set-up has none.
std::unique_ptr<CLSPStore> MakeDefaultLsp();

} // namespace wickmere
