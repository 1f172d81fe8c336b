// The text of one profile file held section by section, for documents that read and edit many
// keys before one save. The text read stays one block; each section keeps its place in it until
// an edit gives the section bytes of its own, so an edit copies no other section's text. A
// look-up finds its section through an index and its key among that section's key lines,
// which are indexed when the section is first looked at; in a section of many keys, by name
// through a key index from its second look-up on (KeyIndex). Keys handed over together are
// written in one pass over their section's bytes, and a section that already holds exactly the
// keys it is given keeps its bytes. The text it gives back is byte for byte what the same edits
// made on the whole text one by one give (IniText).
#pragma once

#include "key_index.h"
#include "tbx/settings/profile.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::settings::detail {

class SectionedText {
public:
    explicit SectionedText(std::string text);

    std::string text() const;
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
    // Each edit answers whether the text changed; clearing a missing section changes nothing.
    // Names and values are those the profile functions let through: no line breaks, no ']' in
    // a section's name, no '=' in a key's, no key that starts with '[' or ';'.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    bool clearSection(std::string_view section);
    // The text clearSection and then setValue of each key in turn give: the section's key
    // lines replaced by `keys`, ahead of its other lines, in one edit of the section's bytes.
    bool replaceKeys(std::string_view section, const profile::KeyLines& keys);
    // The text setValue of each key in turn gives.
    bool writeKeys(std::string_view section, const profile::KeyLines& keys);
    // Each header's name, in text order.
    template <typename Visit> void forEachSectionName(Visit visit) const {
        for (std::size_t part = 1; part < parts_.size(); ++part) {
            visit(nameOf(parts_[part]));
        }
    }

private:
    // A key line by its places in its section's bytes.
    struct Key {
        std::size_t begin = 0;
        std::size_t next = 0; // first byte of the following line
        std::size_t nameAt = 0;
        std::size_t nameLength = 0;
        std::size_t valueAt = 0;
        std::size_t valueLength = 0;
    };
    // The lines before the first header (the first part, never looked up), then one part per
    // header with the lines up to the next header.
    struct Part {
        std::size_t begin = 0; // its bytes in source_, while it has none of its own
        std::size_t end = 0;
        std::size_t nameAt = 0; // the header's name in the part's bytes, which edits keep
        std::size_t nameLength = 0;
        bool owned = false;
        bool firstOfName = false; // the part a look-up of its name finds
        std::string own;
        mutable bool indexed = false;
        mutable std::vector<Key> keys; // in line order
        // Of `keys`, from the part's second look-up on; made for a section that may pay for it.
        mutable std::unique_ptr<KeyIndex> names;
    };
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // The section a part's key index serves: the part's own, as each part has one.
    static constexpr std::size_t kOwnSection = 0;

    static Key keyAt(std::string_view bytes, std::size_t begin, std::size_t next,
                     std::string_view name, std::string_view value);
    void setKeyLine(std::string_view name, std::string_view value);
    Key writtenKey(std::size_t at, std::size_t length) const; // line_ placed at `at`
    std::string_view bytesOf(const Part& part) const;
    const std::vector<Key>& keysOf(const Part& part) const;
    std::size_t placeOf(const Part& part, std::string_view key) const; // in keys, npos if none
    std::string& ownBytes(Part& part);
    std::size_t find(std::string_view section) const; // the part, npos when missing
    Part& append(std::string_view section);

    // The first part of each section name, in a table of open addressing: the names hashed and
    // compared without regard to ASCII case, looked up as they come, a slot's part npos when the
    // slot is free. Never more than half the slots are taken.
    struct Slot {
        std::size_t hash = 0;
        std::size_t part = npos;
    };
    std::string_view nameOf(const Part& part) const;
    // Calls `each(begin, next, name)` for every key line of the part, in line order.
    template <typename Each> void forEachHeldKey(const Part& part, Each each) const;
    // Gives the part these bytes as its own, its key lines to be found again.
    static void giveBytes(Part& part, std::string bytes);
    void makeSlots(std::size_t names);
    void enter(std::size_t part); // unless its name has a part already

    std::string source_;
    std::vector<Part> parts_;
    std::vector<Slot> slots_;
    std::size_t named_ = 0; // slots taken
    // The part the last look-up found (always the first of its name).
    mutable std::size_t last_ = npos;
    // The key line an edit writes, with the places of its name and value.
    std::string line_;
    std::size_t lineName_ = 0;
    std::size_t lineNameLength_ = 0;
    std::size_t lineValue_ = 0;
    std::size_t lineValueLength_ = 0;
};

} // namespace tbx::settings::detail
