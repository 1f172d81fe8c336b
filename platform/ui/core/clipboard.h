// The clipboard: private formats registered by name, plus plain text, set in one transaction.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

using Bytes = std::vector<uint8_t>;

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // The same name always answers the same id, in every back end of the process.
    uint32_t registerFormat(std::string_view name);
    std::string formatName(uint32_t id) const;

    // Empties the clipboard, then puts every format (and the text, when given).
    virtual void set(const std::map<uint32_t, Bytes>& formats,
                     const std::optional<std::string>& text = std::nullopt) = 0;
    virtual bool has(uint32_t format) const = 0;
    // A paste does not consume: the same data can be read again.
    virtual std::optional<Bytes> get(uint32_t format) const = 0;
    virtual bool hasText() const = 0;
    virtual std::string text() const = 0;
    void setText(std::string_view text) { set({}, std::string(text)); }
};

class MemoryClipboard : public IClipboard {
public:
    void set(const std::map<uint32_t, Bytes>& formats,
             const std::optional<std::string>& text = std::nullopt) override;
    bool has(uint32_t format) const override { return formats_.contains(format); }
    std::optional<Bytes> get(uint32_t format) const override;
    bool hasText() const override { return text_.has_value(); }
    std::string text() const override { return text_.value_or(std::string()); }

private:
    std::map<uint32_t, Bytes> formats_;
    std::optional<std::string> text_;
};

} // namespace tbxui
