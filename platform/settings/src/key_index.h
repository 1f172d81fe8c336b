// The key lines of one section of a profile text by their names, for texts read many keys at a
// time: a look-up then costs the key's length instead of the section's. The index is built at a
// section's second look-up since the text last changed, when the section holds more than a few
// keys (a text read for one key, or a small section, never pays for it); every edit drops it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tbx::settings::detail {

class KeyIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Whether the index holds the section whose header is line `header`.
    bool holds(std::size_t header) const { return header_ == header; }
    // Notes a look-up in the section of `header`, of `keys` key lines, that the index does not
    // hold; true when it is the second in a row there and the section holds more keys than a
    // pass over them costs (the index is then worth building).
    bool worthBuilding(std::size_t header, std::size_t keys);
    // Starts the index of the section whose header is line `header`.
    void start(std::size_t header);
    // Adds a key line in file order; the first line of each name is the one found.
    void add(std::string_view name, std::size_t line);
    // The first line of the key in the section held, npos when it has none.
    std::size_t find(std::string_view key) const;
    // After an edit: nothing is held and nothing has been looked up.
    void drop();
    // Whether a section of `keys` key lines could ever be worth an index.
    static constexpr bool mayPay(std::size_t keys) { return keys > kFewKeys; }

private:
    // Names compare and hash without regard to ASCII case, and are sought by any text.
    struct NoCaseHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct NoCaseEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    // A pass over this many keys costs less than building their index.
    static constexpr std::size_t kFewKeys = 16;

    std::size_t header_ = npos;
    std::size_t lookedUp_ = npos; // the header of the last look-up without the index
    std::unordered_map<std::string, std::size_t, NoCaseHash, NoCaseEqual> lines_;
};

} // namespace tbx::settings::detail
