// What windows remember between runs (their place on the screen, the state of their bars),
// behind a small interface: the programs give it their settings profile, tests a map.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

class IWindowSettings {
public:
    virtual ~IWindowSettings() = default;
    virtual std::optional<int32_t> getInt(std::string_view section,
                                          std::string_view entry) const = 0;
    virtual bool writeInt(std::string_view section, std::string_view entry, int32_t value) = 0;
    virtual std::optional<std::string> getText(std::string_view section,
                                               std::string_view entry) const = 0;
    virtual bool writeText(std::string_view section, std::string_view entry,
                           std::string_view value) = 0;
    virtual std::optional<std::vector<uint8_t>> getBinary(std::string_view section,
                                                          std::string_view entry) const = 0;
    virtual bool writeBinary(std::string_view section, std::string_view entry,
                             const std::vector<uint8_t>& value) = 0;
};

class MemoryWindowSettings : public IWindowSettings {
public:
    std::optional<int32_t> getInt(std::string_view section, std::string_view entry) const override;
    bool writeInt(std::string_view section, std::string_view entry, int32_t value) override;
    std::optional<std::string> getText(std::string_view section,
                                       std::string_view entry) const override;
    bool writeText(std::string_view section, std::string_view entry,
                   std::string_view value) override;
    std::optional<std::vector<uint8_t>> getBinary(std::string_view section,
                                                  std::string_view entry) const override;
    bool writeBinary(std::string_view section, std::string_view entry,
                     const std::vector<uint8_t>& value) override;

private:
    using Name = std::pair<std::string, std::string>;
    std::map<Name, int32_t> ints_;
    std::map<Name, std::string> texts_;
    std::map<Name, std::vector<uint8_t>> blobs_;
};

struct WindowPos {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const WindowPos&, const WindowPos&) = default;
};

// PosX and PosY of the section, when both are stored.
std::optional<WindowPos> restorePosition(const IWindowSettings& settings, std::string_view section);
// Stores PosX and PosY, except for a minimised window (its place is not a real one).
bool savePosition(IWindowSettings& settings, std::string_view section, WindowPos pos,
                  bool minimised);

} // namespace tbxui
