#include "host/chassis/connection_list.h"

namespace host {

namespace {

constexpr const char* kGeneral = "GENERAL";
constexpr const char* kNumConnections = "NumConnections";
constexpr const char* kIpv6Connections = "IPV6Connections";
constexpr const char* kSectionKey = "Section";
constexpr const char* kSectionPrefix = "CONNECTION_";
constexpr const char* kSectionV6Prefix = "CONNECTIONV6_";
constexpr const char* kComPrefix = "COM-";
constexpr const char* kDefaultNamePrefix = "TBX ";

std::string SectionKey(size_t i) { return kSectionKey + std::to_string(i); }

} // namespace

std::string ChassisConnectionStruct::GetDisplayName() const {
    return !ConName.empty() ? ConName : GetLinkLabel();
}

std::string ChassisConnectionStruct::GetLinkLabel() const {
    return Serial != 0 ? kComPrefix + ComOrIP : ComOrIP;
}

std::string DefaultConnectionName(const ConnectionArray& entries, int32_t first) {
    for (int32_t m = first;; ++m) {
        const std::string name = kDefaultNamePrefix + std::to_string(m);
        bool taken = false;
        for (const ChassisConnectionStruct& entry : entries) {
            if (entry.GetDisplayName() == name) {
                taken = true;
                break;
            }
        }
        if (!taken) {
            return name;
        }
    }
}

ConnectionArray LoadConnections(const tbx::settings::AppProfile& profile) {
    ConnectionArray entries;
    const int64_t count = int64_t{profile.getInt(kGeneral, kNumConnections, 0)} +
                          profile.getInt(kGeneral, kIpv6Connections, 0);
    for (int64_t i = 0; i < count; ++i) {
        std::string section = profile.getString(kGeneral, SectionKey(size_t(i)), "");
        if (section.empty()) {
            section = kSectionPrefix + std::to_string(i);
        }
        ChassisConnectionStruct entry;
        entry.ComOrIP = profile.getString(section, "ComOrIP", "");
        entry.BaudOrPort = profile.getString(section, "BaudOrPort", "");
        entry.ConName = profile.getString(section, "ConName", "");
        entry.Check = profile.getInt(section, "Check", 1);
        entry.Serial = profile.getInt(section, "Serial", 0);
        entry.IPV6_Addr = profile.getInt(section, "IPV6_Addr", 0);
        if (entry.ConName.empty()) {
            entry.ConName = DefaultConnectionName(entries, int32_t(i + 1));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void SaveConnections(tbx::settings::AppProfile& profile, ConnectionArray& entries) {
    int32_t others = 0;
    int32_t ipv6 = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        ChassisConnectionStruct& entry = entries[i];
        const std::string section = entry.IPV6_Addr != 0
                                        ? kSectionV6Prefix + std::to_string(ipv6++)
                                        : kSectionPrefix + std::to_string(others++);
        profile.writeString(section, "ComOrIP", entry.ComOrIP);
        profile.writeString(section, "BaudOrPort", entry.BaudOrPort);
        if (entry.ConName.empty()) {
            entry.ConName = DefaultConnectionName(entries, int32_t(i + 1));
        }
        profile.writeString(section, "ConName", entry.ConName);
        profile.writeInt(section, "Check", entry.Check);
        profile.writeInt(section, "Serial", entry.Serial);
        profile.writeInt(section, "IPV6_Addr", entry.IPV6_Addr);
        profile.writeString(kGeneral, SectionKey(i), section);
    }
    profile.writeInt(kGeneral, kNumConnections, others);
    profile.writeInt(kGeneral, kIpv6Connections, ipv6);
}

} // namespace host
