#include "core/cos_rate_table.h"

#include "archive/archive_codec.h"

namespace wickmere {
namespace {

constexpr int32_t kV0470010 = 470010; // records carry their count of rates
// The least bytes a stored transmitter and a stored subnet record take.
constexpr uint64_t kTransmitterBytes = 8;
constexpr uint64_t kSubnetBytes = 8;
constexpr uint64_t kMaxEntries = UINT32_MAX;

} // namespace

const CosRateRecord* CosRateTable::Find(int32_t transmitter, int32_t subnet) const {
    const auto t = entries.find(transmitter);
    if (t == entries.end()) {
        return nullptr;
    }
    const auto s = t->second.find(subnet);
    return s != t->second.end() ? &s->second : nullptr;
}

CosRateRecord CosRateTable::Lookup(int32_t transmitter, int32_t subnet) const {
    const CosRateRecord* found = Find(transmitter, subnet);
    return found != nullptr ? *found : CosRateRecord{};
}

CosRateRecord& CosRateTable::Insert(int32_t transmitter, int32_t subnet) {
    return entries[transmitter][subnet];
}

void WriteCosRateTables(ArchiveCodec& codec, const CosRateTable& table) {
    codec.Write(uint32_t(table.entries.size()));
    for (const auto& [key, subnets] : table.entries) {
        codec.Write(key);
        codec.Write(uint32_t(subnets.size()));
        for (const auto& [address, record] : subnets) {
            codec.Write(address);
            codec.Write(record.vlanRate);
            codec.Write(int32_t(kCosLevels));
            for (float rate : record.tosRates) {
                codec.Write(rate);
            }
        }
    }
}

void ReadCosRateTables(ArchiveCodec& codec, CosRateTable& table) {
    table.Clear();
    const uint32_t keys = codec.CheckCount(codec.Read<uint32_t>(), kMaxEntries, kTransmitterBytes);
    for (uint32_t k = 0; k < keys; ++k) {
        const auto key = codec.Read<int32_t>();
        const uint32_t count = codec.CheckCount(codec.Read<uint32_t>(), kMaxEntries, kSubnetBytes);
        CosRateTable::Subnets subnets;
        for (uint32_t s = 0; s < count; ++s) {
            const auto address = codec.Read<int32_t>();
            CosRateRecord record;
            record.vlanRate = codec.Read<float>();
            if (codec.Version() >= kV0470010) {
                const auto levels = codec.Read<int32_t>();
                if (levels < 0 || levels > kCosLevels) {
                    throw ArchiveError("A class-of-service rate record holds more rates than it "
                                       "can hold.");
                }
                record.levelCount = levels;
            }
            for (int32_t i = 0; i < record.levelCount; ++i) {
                record.tosRates[size_t(i)] = codec.Read<float>();
            }
            // A record read back shows all its levels.
            record.levelCount = kCosLevels;
            subnets[address] = record;
        }
        table.entries[key] = std::move(subnets);
    }
}

} // namespace wickmere
