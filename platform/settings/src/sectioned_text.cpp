#include "sectioned_text.h"

#include "ascii_text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tbx::settings::detail {

namespace {

bool terminated(std::string_view bytes) { return !bytes.empty() && bytes.back() == '\n'; }

// One line as IniText reads it: a header's name up to its ']', a key's name and value either
// side of its first '=', each trimmed of blanks; comments and other text are neither.
enum class LineKind { Header, Key, Other };
struct LineRead {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

LineRead readLine(std::string_view line) {
    const std::string_view content =
        trimBlanks(terminated(line) ? line.substr(0, line.size() - 1) : line);
    if (!content.empty() && content.front() == '[') {
        const std::string_view inner = content.substr(1);
        return {LineKind::Header, trimBlanks(inner.substr(0, inner.find(']'))), {}};
    }
    const std::size_t eq = content.find('=');
    if (content.empty() || content.front() == ';' || eq == std::string_view::npos) {
        return {};
    }
    return {LineKind::Key, trimBlanks(content.substr(0, eq)), trimBlanks(content.substr(eq + 1))};
}

std::size_t lineEnd(std::string_view bytes, std::size_t pos) {
    const std::size_t nl = bytes.find('\n', pos);
    return nl == std::string_view::npos ? bytes.size() : nl + 1;
}

// Calls `each(begin, next, line)` for every key line of a section's bytes, behind its header.
template <typename Each> void forEachKeyLine(std::string_view bytes, Each each) {
    for (std::size_t pos = lineEnd(bytes, 0); pos < bytes.size();) {
        const std::size_t next = lineEnd(bytes, pos);
        const LineRead line = readLine(bytes.substr(pos, next - pos));
        if (line.kind == LineKind::Key) {
            each(pos, next, line);
        }
        pos = next;
    }
}

// The names of keys handed over together, for a pass over a section's key lines that looks
// each one up. A few are passed over; more go into a table of open addressing, by a signature of
// the name (its length and first and last bytes, without regard to ASCII case) that costs no
// pass over the name and tells most names apart, the names themselves compared on a match.
class HandedNames {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit HandedNames(const profile::KeyLines& keys) : keys_(keys) {
        if (keys.size() <= kFew) {
            // Names of one length alone are compared.
            std::array<std::size_t, kFew> lengths{};
            for (std::size_t i = 0; i < keys.size() && !repeated_; ++i) {
                const std::string_view name = keys.name(i);
                lengths[i] = name.size();
                for (std::size_t j = 0; j < i && !repeated_; ++j) {
                    repeated_ = lengths[j] == name.size() && equalsNoCase(keys.name(j), name);
                }
            }
            return;
        }
        std::size_t size = 2 * kFew;
        while (size < 2 * keys.size()) {
            size *= 2;
        }
        slots_.assign(size, {0, npos});
        for (std::size_t i = 0; i < keys.size() && !repeated_; ++i) {
            enter(i);
        }
    }
    // Whether two of the names are the same but for ASCII case.
    bool repeated() const { return repeated_; }
    // The key of the name, npos when none has it.
    std::size_t find(std::string_view name) const {
        if (slots_.empty()) {
            return passOver(name, keys_.size());
        }
        const std::size_t sign = signature(name);
        for (std::size_t i = first(sign); slots_[i].key != npos; i = next(i)) {
            if (slots_[i].sign == sign && equalsNoCase(keys_.name(slots_[i].key), name)) {
                return slots_[i].key;
            }
        }
        return npos;
    }

private:
    struct Slot {
        std::size_t sign;
        std::size_t key;
    };
    // Up to this many keys a pass over them costs less than a table.
    static constexpr std::size_t kFew = 8;

    // The first of the keys before `end` with the name.
    std::size_t passOver(std::string_view name, std::size_t end) const {
        for (std::size_t i = 0; i < end; ++i) {
            const std::string_view other = keys_.name(i);
            if (other.size() == name.size() && equalsNoCase(other, name)) {
                return i;
            }
        }
        return npos;
    }
    static std::size_t signature(std::string_view name) {
        constexpr int kByte = 8;
        if (name.empty()) {
            return 0;
        }
        const auto folded = [](char c) {
            return static_cast<std::size_t>(static_cast<unsigned char>(asciiLower(c)));
        };
        return name.size() << (2 * kByte) | folded(name.front()) << kByte | folded(name.back());
    }
    std::size_t first(std::size_t sign) const {
        constexpr std::size_t kSpread = 0x9E3779B97F4A7C15ULL; // scatters near signatures
        return (sign * kSpread >> 32) & (slots_.size() - 1);
    }
    std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
    void enter(std::size_t key) {
        const std::string_view name = keys_.name(key);
        const std::size_t sign = signature(name);
        std::size_t i = first(sign);
        for (; slots_[i].key != npos; i = next(i)) {
            if (slots_[i].sign == sign && equalsNoCase(keys_.name(slots_[i].key), name)) {
                repeated_ = true;
                return;
            }
        }
        slots_[i] = {sign, key};
    }

    const profile::KeyLines& keys_;
    std::vector<Slot> slots_; // none for a few keys
    bool repeated_ = false;
};

} // namespace

std::string_view SectionedText::nameOf(const Part& part) const {
    return bytesOf(part).substr(part.nameAt, part.nameLength);
}

void SectionedText::makeSlots(std::size_t names) {
    constexpr std::size_t kFewestSlots = 16;
    std::size_t size = kFewestSlots;
    while (size < 2 * names) {
        size *= 2;
    }
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
    for (const Slot& slot : old) {
        if (slot.part != npos) {
            std::size_t i = slot.hash & (size - 1);
            while (slots_[i].part != npos) {
                i = (i + 1) & (size - 1);
            }
            slots_[i] = slot;
        }
    }
}

void SectionedText::enter(std::size_t part) {
    if (2 * (named_ + 1) > slots_.size()) {
        makeSlots(named_ + 1);
    }
    const std::string_view name = nameOf(parts_[part]);
    const std::size_t hash = foldedHash(name);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    for (; slots_[i].part != npos; i = (i + 1) & mask) {
        if (slots_[i].hash == hash && equalsNoCase(nameOf(parts_[slots_[i].part]), name)) {
            return; // the first part of the name stays the one found
        }
    }
    slots_[i] = {hash, part};
    parts_[part].firstOfName = true;
    ++named_;
}

SectionedText::SectionedText(std::string text) : source_(std::move(text)) {
    // Only the headers are read here; the keys wait until their section is looked at. The
    // headers' places are found first, so that the parts and their index are made at once.
    const std::string_view all(source_);
    std::vector<std::size_t> headers;
    for (std::size_t pos = all.find('['); pos != std::string_view::npos; pos = all.find('[', pos)) {
        // A header's line holds nothing but blanks before its '['.
        std::size_t begin = pos;
        while (begin > 0 && isBlank(all[begin - 1])) {
            --begin;
        }
        if (begin == 0 || all[begin - 1] == '\n') {
            headers.push_back(begin);
            pos = lineEnd(all, pos);
        } else {
            ++pos;
        }
    }
    parts_.reserve(headers.size() + 1);
    makeSlots(headers.size());
    parts_.emplace_back(); // the lines before the first header
    for (const std::size_t begin : headers) {
        parts_.back().end = begin;
        Part& part = parts_.emplace_back();
        part.begin = begin;
        const LineRead header = readLine(all.substr(begin, lineEnd(all, begin) - begin));
        part.nameAt = static_cast<std::size_t>(header.name.data() - all.data()) - begin;
        part.nameLength = header.name.size();
    }
    parts_.back().end = all.size();
    for (std::size_t part = 1; part < parts_.size(); ++part) {
        enter(part);
    }
}

std::string_view SectionedText::bytesOf(const Part& part) const {
    return part.owned ? std::string_view(part.own)
                      : std::string_view(source_).substr(part.begin, part.end - part.begin);
}

SectionedText::Key SectionedText::keyAt(std::string_view bytes, std::size_t begin, std::size_t next,
                                        std::string_view name, std::string_view value) {
    const auto placeOf = [&](std::string_view s) {
        return static_cast<std::size_t>(s.data() - bytes.data());
    };
    return {begin, next, placeOf(name), name.size(), placeOf(value), value.size()};
}

const std::vector<SectionedText::Key>& SectionedText::keysOf(const Part& part) const {
    if (!part.indexed) {
        const std::string_view bytes = bytesOf(part);
        forEachKeyLine(bytes, [&](std::size_t begin, std::size_t next, const LineRead& line) {
            part.keys.push_back(keyAt(bytes, begin, next, line.name, line.value));
        });
        part.indexed = true;
    }
    return part.keys;
}

std::size_t SectionedText::placeOf(const Part& part, std::string_view key) const {
    const std::vector<Key>& keys = keysOf(part);
    const std::string_view bytes = bytesOf(part);
    const auto nameOf = [&](const Key& k) { return bytes.substr(k.nameAt, k.nameLength); };
    if (KeyIndex::mayPay(keys.size())) {
        if (!part.names) {
            part.names = std::make_unique<KeyIndex>();
        }
        KeyIndex& names = *part.names;
        if (!names.holds(kOwnSection) && names.worthBuilding(kOwnSection, keys.size())) {
            names.start(kOwnSection);
            for (std::size_t i = 0; i < keys.size(); ++i) {
                names.add(nameOf(keys[i]), i);
            }
        }
        if (names.holds(kOwnSection)) {
            return names.find(key);
        }
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (equalsNoCase(nameOf(keys[i]), key)) {
            return i;
        }
    }
    return npos;
}

std::string& SectionedText::ownBytes(Part& part) {
    if (!part.owned) {
        part.own.assign(source_, part.begin, part.end - part.begin);
        part.owned = true;
    }
    return part.own;
}

std::string SectionedText::text() const {
    std::size_t size = 0;
    for (const Part& part : parts_) {
        size += bytesOf(part).size();
    }
    std::string all;
    all.reserve(size);
    for (const Part& part : parts_) {
        all.append(bytesOf(part));
    }
    return all;
}

std::size_t SectionedText::find(std::string_view section) const {
    // A writer gives one section many keys in a row, and its sections mostly in the text's
    // order: the part found last and the one behind it are tried without the table.
    if (last_ != npos) {
        if (equalsNoCase(section, nameOf(parts_[last_]))) {
            return last_;
        }
        const std::size_t behind = last_ + 1;
        if (behind < parts_.size() && parts_[behind].firstOfName &&
            equalsNoCase(section, nameOf(parts_[behind]))) {
            last_ = behind;
            return last_;
        }
    }
    const std::size_t hash = foldedHash(section);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].part != npos; i = (i + 1) & mask) {
        if (slots_[i].hash == hash && equalsNoCase(nameOf(parts_[slots_[i].part]), section)) {
            last_ = slots_[i].part;
            return last_;
        }
    }
    return npos;
}

SectionedText::Part& SectionedText::append(std::string_view section) {
    // A new section starts on a line of its own. The line end joins the previous part's last
    // line, and with it that line's key: the part's keys are read again.
    if (const std::string_view before = bytesOf(parts_.back());
        !before.empty() && !terminated(before)) {
        std::string ended(before);
        ended.append(kLineEnd);
        giveBytes(parts_.back(), std::move(ended));
    }
    Part& part = parts_.emplace_back();
    part.owned = true;
    part.indexed = true;
    part.own.reserve(section.size() + 2 + kLineEnd.size());
    part.own.append("[").append(section).append("]").append(kLineEnd);
    part.nameAt = 1;
    part.nameLength = section.size();
    enter(parts_.size() - 1);
    return parts_.back();
}

std::optional<std::string_view> SectionedText::value(std::string_view section,
                                                     std::string_view key) const {
    const std::size_t at = find(section);
    if (at == npos) {
        return std::nullopt;
    }
    const Part& part = parts_[at];
    const std::size_t i = placeOf(part, key);
    if (i == npos) {
        return std::nullopt;
    }
    const Key& k = part.keys[i];
    return bytesOf(part).substr(k.valueAt, k.valueLength);
}

bool SectionedText::setValue(std::string_view section, std::string_view key,
                             std::string_view value) {
    const std::size_t at = find(section);
    Part& part = at == npos ? append(section) : parts_[at];
    const std::size_t found = placeOf(part, key);
    std::vector<Key>& keys = part.keys;
    std::string& bytes = ownBytes(part);
    const auto nameOf = [&](const Key& k) {
        return std::string_view(bytes).substr(k.nameAt, k.nameLength);
    };
    std::size_t i = found == npos ? keys.size() : found;
    std::size_t from = 0;
    if (i < keys.size()) {
        // The key's line is written anew with the spelling of its name that the text has.
        from = keys[i].begin;
        const std::size_t to = keys[i].next;
        setKeyLine(nameOf(keys[i]), value);
        bytes.replace(from, to - from, line_);
        const std::ptrdiff_t delta =
            static_cast<std::ptrdiff_t>(line_.size()) - static_cast<std::ptrdiff_t>(to - from);
        for (std::size_t k = i + 1; delta != 0 && k < keys.size(); ++k) {
            for (std::size_t* place :
                 {&keys[k].begin, &keys[k].next, &keys[k].nameAt, &keys[k].valueAt}) {
                *place = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*place) + delta);
            }
        }
    } else {
        // A new key goes behind the section's last key (or its header), ahead of any blank or
        // comment lines that precede the next section.
        from = keys.empty() ? lineEnd(bytes, 0) : keys.back().next;
        if (!terminated(std::string_view(bytes).substr(0, from))) {
            // The line end ends the last key's line: a later write of that key replaces it too.
            bytes.insert(from, kLineEnd);
            from += kLineEnd.size();
            if (!keys.empty()) {
                keys.back().next = from;
            }
        }
        setKeyLine(key, value);
        bytes.insert(from, line_);
        keys.emplace_back();
        if (part.names && part.names->holds(kOwnSection)) {
            part.names->add(key, i);
        }
    }
    keys[i] = writtenKey(from, line_.size());
    return true;
}

// The line "name=value" and its line end, into line_, with the places of its name and value
// (as a reading of the line finds them: trimmed of blanks).
void SectionedText::setKeyLine(std::string_view name, std::string_view value) {
    line_.clear();
    line_.append(name).append("=").append(value).append(kLineEnd);
    const std::string_view trimmedName = trimBlanks(name);
    const std::string_view trimmedValue = trimBlanks(value);
    lineName_ = static_cast<std::size_t>(trimmedName.data() - name.data());
    lineNameLength_ = trimmedName.size();
    lineValue_ = name.size() + 1 + static_cast<std::size_t>(trimmedValue.data() - value.data());
    lineValueLength_ = trimmedValue.size();
}

void SectionedText::giveBytes(Part& part, std::string bytes) {
    part.own = std::move(bytes);
    part.owned = true;
    part.keys.clear();
    part.indexed = false;
    part.names.reset();
}

SectionedText::Key SectionedText::writtenKey(std::size_t at, std::size_t length) const {
    return {at, at + length, at + lineName_, lineNameLength_, at + lineValue_, lineValueLength_};
}

template <typename Each> void SectionedText::forEachHeldKey(const Part& part, Each each) const {
    const std::string_view bytes = bytesOf(part);
    if (part.indexed) {
        for (const Key& k : part.keys) {
            each(k.begin, k.next, bytes.substr(k.nameAt, k.nameLength));
        }
    } else {
        forEachKeyLine(bytes, [&](std::size_t begin, std::size_t next, const LineRead& line) {
            each(begin, next, line.name);
        });
    }
}

bool SectionedText::writeKeys(std::string_view section, const profile::KeyLines& keys) {
    if (keys.empty()) {
        return false;
    }
    const std::size_t at = find(section);
    const HandedNames handed(keys);
    if (at == npos || handed.repeated()) {
        // A new section, or a name written twice (which keeps its first place and spelling):
        // the keys go one by one, each behind the one before.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            setValue(section, keys.name(i), keys.value(i));
        }
        return true;
    }
    // In one pass over the section's key lines: the first line of each key's name is written
    // anew in its place, with the spelling the text has; the keys it does not hold go behind
    // its last key line (or its header).
    Part& part = parts_[at];
    const std::string_view bytes = bytesOf(part);
    std::vector<bool> placed(keys.size(), false);
    std::string made;
    made.reserve(bytes.size() + keys.text().size() + kLineEnd.size());
    std::size_t from = 0;
    std::size_t behind = lineEnd(bytes, 0);
    forEachHeldKey(part, [&](std::size_t begin, std::size_t next, std::string_view name) {
        behind = next;
        const std::size_t i = handed.find(name);
        if (i == HandedNames::npos || placed[i]) {
            return;
        }
        placed[i] = true;
        made.append(bytes.substr(from, begin - from));
        made.append(name).append("=").append(keys.value(i)).append(kLineEnd);
        from = next;
    });
    made.append(bytes.substr(from, behind - from));
    if (std::find(placed.begin(), placed.end(), false) != placed.end()) {
        if (!terminated(made)) {
            made.append(kLineEnd); // ends the last key's line (or the header's)
        }
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (!placed[i]) {
                made.append(keys.name(i)).append("=").append(keys.value(i)).append(kLineEnd);
            }
        }
    }
    made.append(bytes.substr(behind));
    giveBytes(part, std::move(made));
    return true;
}

bool SectionedText::replaceKeys(std::string_view section, const profile::KeyLines& keys) {
    if (keys.empty() || HandedNames(keys).repeated()) {
        // A name written twice keeps its first place and spelling: the edits one by one.
        const bool cleared = clearSection(section);
        return writeKeys(section, keys) || cleared;
    }
    const std::size_t at = find(section);
    if (at == npos) {
        Part& part = append(section);
        part.own.append(keys.text());
        part.indexed = false; // its keys are indexed when first looked up
        return true;
    }
    Part& part = parts_[at];
    const std::string_view bytes = bytesOf(part);
    const std::size_t body = lineEnd(bytes, 0);
    if (bytes.substr(body) == keys.text()) {
        return true; // the section holds these lines and nothing else: what the edits give
    }
    // The header; the keys behind it, as the first key written after a clear goes there;
    // then every line of the section that is no key.
    std::string made;
    made.reserve(bytes.size() + kLineEnd.size() + keys.text().size());
    made.append(bytes.substr(0, body));
    if (!terminated(made)) {
        made.append(kLineEnd);
    }
    made.append(keys.text());
    std::size_t from = body;
    const auto skip = [&](std::size_t begin, std::size_t next) {
        made.append(bytes.substr(from, begin - from));
        from = next;
    };
    forEachHeldKey(
        part, [&](std::size_t begin, std::size_t next, std::string_view) { skip(begin, next); });
    made.append(bytes.substr(from));
    giveBytes(part, std::move(made));
    return true;
}

bool SectionedText::clearSection(std::string_view section) {
    const std::size_t at = find(section);
    if (at == npos) {
        return false;
    }
    // The header and every line that is no key stay as they are.
    Part& part = parts_[at];
    const std::string_view bytes = bytesOf(part);
    std::string kept;
    std::size_t from = 0;
    std::size_t cleared = 0;
    const auto drop = [&](std::size_t begin, std::size_t next) {
        if (cleared++ == 0) {
            kept.reserve(bytes.size()); // room for as many keys again
        }
        kept.append(bytes.substr(from, begin - from));
        from = next;
    };
    forEachHeldKey(
        part, [&](std::size_t begin, std::size_t next, std::string_view) { drop(begin, next); });
    if (cleared == 0) {
        part.indexed = true; // a section without keys
        return false;
    }
    kept.append(bytes.substr(from));
    giveBytes(part, std::move(kept));
    part.keys.reserve(cleared);
    part.indexed = true; // none left
    return true;
}

} // namespace tbx::settings::detail
