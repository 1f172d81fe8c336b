/*
 * Keeps the text of an INI file unchanged apart from the lines edited, with lines_ as an index of
 * byte offsets to its headers and keys. Blank lines, comments and lines without '=' stay in text_
 * but have no entry in lines_. Lookups find a header first and then a key behind it, and the first
 * match in the file wins. Edits go through splice, which repairs lines_ around the change, except
 * clearSection, which parses everything again. Two caches, foundHeaderAt_ and keys_, are filled
 * even by const lookups, so threads sharing one object need a lock around reads too.
 */
#include "ini_text.h"

#include "ascii_text.h"

#include <algorithm>
#include <unordered_set>

namespace tbx::settings::detail {

namespace {

// Names in first-seen order, each spelling of a name listed once whatever its case.
class NameList {
public:
    void add(std::string_view name) {
        std::string folded(name);
        for (char& c : folded) {
            c = asciiLower(c);
        }
        if (seen_.insert(std::move(folded)).second) {
            names_.emplace_back(name);
        }
    }
    // Ends the list's use: names_ is moved out while seen_ still remembers the names.
    std::vector<std::string> take() { return std::move(names_); }

private:
    std::unordered_set<std::string> seen_;
    std::vector<std::string> names_;
};

std::string keyLine(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + value.size() + 3);
    line.append(key).append("=").append(value).append(kLineEnd);
    return line;
}

} // namespace

IniText::IniText(std::string text) : text_(std::move(text)) { lines_ = parse(0, text_.size()); }

// Indexes the lines that start in [from, to); `from` must be the start of a line. Offsets count
// from the start of text_, so splice can put the result straight into lines_. For "[A]\r\nx =
// 1\r\n" the header has begin 0, next 5 and nameAt 1; the key has begin 5, next 12, nameAt 5 and
// valueAt 9.
std::vector<IniText::Line> IniText::parse(std::size_t from, std::size_t to) const {
    std::vector<Line> lines;
    const std::string_view all(text_);
    const auto placeOf = [&](std::string_view part) {
        return static_cast<std::size_t>(part.data() - all.data());
    };
    std::size_t pos = from;
    while (pos < to) {
        const std::size_t nl = all.find('\n', pos);
        Line line;
        line.begin = pos;
        line.next = nl == std::string_view::npos ? all.size() : nl + 1;
        const std::string_view content =
            trimBlanks(all.substr(pos, line.next - pos - (nl == std::string_view::npos ? 0 : 1)));
        // Moved on before the branches below, whose `continue` would otherwise read the same line
        // for ever.
        pos = line.next;
        std::string_view name;
        std::string_view value;
        if (!content.empty() && content.front() == '[') {
            line.kind = Kind::Header;
            const std::string_view inner = content.substr(1);
            // Text after ']' is ignored, and without a ']' the rest of the line is the name.
            name = trimBlanks(inner.substr(0, inner.find(']')));
        } else if (!content.empty() && content.front() != ';') {
            // The first '=' divides the line, so "a=b=c" is key "a" with value "b=c".
            const std::size_t eq = content.find('=');
            if (eq == std::string_view::npos) {
                continue; // neither header nor key: kept as text, not indexed
            }
            line.kind = Kind::Key;
            name = trimBlanks(content.substr(0, eq));
            value = trimBlanks(content.substr(eq + 1));
        } else {
            continue;
        }
        // An empty part gets the line's start with length 0. A header never sets `value`, whose
        // null pointer would make placeOf meaningless.
        line.nameAt = name.empty() ? line.begin : placeOf(name);
        line.nameLength = name.size();
        line.valueAt = value.empty() ? line.begin : placeOf(value);
        line.valueLength = value.size();
        lines.push_back(line);
    }
    return lines;
}

std::string_view IniText::nameOf(const Line& line) const {
    return std::string_view(text_).substr(line.nameAt, line.nameLength);
}

std::string_view IniText::valueOf(const Line& line) const {
    return std::string_view(text_).substr(line.valueAt, line.valueLength);
}

// Index of the first entry starting at or after `at`, or lines_.size() when there is none. The
// binary search relies on lines_ being sorted by begin.
std::size_t IniText::firstLineFrom(std::size_t at) const {
    const auto found = std::ranges::lower_bound(lines_, at, {}, &Line::begin);
    return static_cast<std::size_t>(found - lines_.begin());
}

// The header found last is tried first, then all lines are scanned. It is remembered by offset,
// not by index, and checked again for position, kind and name, since the caller may want another
// section.
std::size_t IniText::findSection(std::string_view name) const {
    if (foundHeaderAt_ != npos) {
        const std::size_t i = firstLineFrom(foundHeaderAt_);
        if (i < lines_.size() && lines_[i].begin == foundHeaderAt_ &&
            lines_[i].kind == Kind::Header && equalsNoCase(nameOf(lines_[i]), name)) {
            return i;
        }
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Header && equalsNoCase(nameOf(lines_[i]), name)) {
            foundHeaderAt_ = lines_[i].begin;
            return i;
        }
    }
    return npos;
}

std::size_t IniText::sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Header) {
        ++i;
    }
    return i;
}

// Uses the key index when it covers this header, builds it when keys_ judges the number of keys
// worth it, and otherwise compares line by line.
std::size_t IniText::findKey(std::size_t header, std::string_view key) const {
    if (keys_.holds(header)) {
        return keys_.find(key);
    }
    const std::size_t end = sectionEnd(header);
    if (keys_.worthBuilding(header, end - header - 1)) {
        indexKeys(header, end);
        return keys_.find(key);
    }
    for (std::size_t i = header + 1; i < end; ++i) {
        if (equalsNoCase(nameOf(lines_[i]), key)) {
            return i;
        }
    }
    return npos;
}

void IniText::indexKeys(std::size_t header, std::size_t end) const {
    keys_.start(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        keys_.add(nameOf(lines_[i]), i);
    }
}

// A line holds at least one byte, so next - 1 is a valid place; only the last line of the text can
// lack its '\n'.
bool IniText::terminated(std::size_t line) const { return text_[lines_[line].next - 1] == '\n'; }

std::size_t IniText::lineStart(std::size_t at) const {
    if (at == 0) {
        return 0;
    }
    // Searching from at - 1 makes a line start its own answer: in "[A]\r\nx=1" offset 5 gives 5,
    // and so does 7.
    const std::size_t nl = text_.rfind('\n', at - 1);
    return nl == std::string::npos ? 0 : nl + 1;
}

// Every edit replaces whole lines, or appends at the end, with text that ends a line (or none).
void IniText::splice(std::size_t from, std::size_t to, std::string_view insert) {
    // keys_ refers to entries by their index in lines_, which the edit may shift.
    keys_.drop();
    // The lines the edit touches: from the start of the line holding `from` to the end of the
    // line holding `to` (`to` itself when a line starts there).
    const std::size_t first = lineStart(from);
    std::size_t end = to;
    if (to < text_.size() && to > 0 && text_[to - 1] != '\n') {
        const std::size_t nl = text_.find('\n', to);
        end = nl == std::string::npos ? text_.size() : nl + 1;
    } else if (to == text_.size()) {
        end = text_.size();
    }
    // Replacing "x=1\r\n" by "x=100\r\n" gives 2, the distance every later line moves.
    const std::ptrdiff_t delta =
        static_cast<std::ptrdiff_t>(insert.size()) - static_cast<std::ptrdiff_t>(to - from);
    // Both indexes are looked up while lines_ still matches the old text; entries from `gone` up
    // to `kept` are replaced.
    const std::size_t gone = firstLineFrom(first);
    const std::size_t kept = firstLineFrom(end);
    const bool headersChange =
        std::any_of(lines_.begin() + static_cast<std::ptrdiff_t>(gone),
                    lines_.begin() + static_cast<std::ptrdiff_t>(kept),
                    [](const Line& line) { return line.kind == Kind::Header; });
    text_.replace(from, to - from, insert);
    // Appending "\r\ny=2\r\n" to "[A]\r\nx=1" has first 5, end 8 and delta 7, so 5 to 15 is
    // parsed: the x line is read again because its `next` grows from 8 to 10.
    std::vector<Line> made = parse(first, end + static_cast<std::size_t>(delta));
    const auto move = [delta](std::size_t& place) {
        place = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(place) + delta);
    };
    for (std::size_t i = kept; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        move(line.begin);
        move(line.next);
        move(line.nameAt);
        move(line.valueAt);
    }
    const bool madeHeaders =
        std::ranges::any_of(made, [](const Line& line) { return line.kind == Kind::Header; });
    if (headersChange || madeHeaders) {
        foundHeaderAt_ = npos; // which header comes first for a name may have changed
    } else if (foundHeaderAt_ != npos && foundHeaderAt_ >= end) {
        // A header ahead of the edit keeps its offset, and none can lie inside it here, as
        // headersChange would then be true.
        move(foundHeaderAt_);
    }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(gone),
                 lines_.begin() + static_cast<std::ptrdiff_t>(kept));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(gone), made.begin(), made.end());
}

void IniText::appendSection(std::string_view section, std::string_view body) {
    std::string tail;
    if (!text_.empty() && text_.back() != '\n') {
        tail.append(kLineEnd);
    }
    // Taken before splice lengthens text_. splice forgets foundHeaderAt_ because a header was
    // made, so it is set only afterwards.
    const std::size_t header = text_.size() + tail.size();
    tail.append("[").append(section).append("]").append(kLineEnd).append(body);
    splice(text_.size(), text_.size(), tail);
    // Only a section that is not there yet is appended: its header is the first of its name.
    foundHeaderAt_ = header;
}

// The view points into text_ and holds only until the next edit. A key with nothing behind its '='
// gives an empty view, not nullopt.
std::optional<std::string_view> IniText::value(std::string_view section,
                                               std::string_view key) const {
    const std::size_t header = findSection(section);
    if (header == npos) {
        return std::nullopt;
    }
    const std::size_t line = findKey(header, key);
    if (line == npos) {
        return std::nullopt;
    }
    return valueOf(lines_[line]);
}

std::vector<std::string> IniText::sectionNames() const {
    NameList names;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Header) {
            names.add(nameOf(line));
        }
    }
    return names.take();
}

std::vector<std::string> IniText::keyNames(std::string_view section) const {
    NameList names;
    const std::size_t header = findSection(section);
    if (header == npos) {
        return names.take();
    }
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        names.add(nameOf(lines_[i]));
    }
    return names.take();
}

bool IniText::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::size_t header = findSection(section);
    if (header == npos) {
        appendSection(section, keyLine(key, value));
        return true;
    }
    const std::size_t line = findKey(header, key);
    if (line != npos) {
        // Copied out before splice changes the text that nameOf points into. The key keeps its
        // spelling, but blanks around it go: " Name = 1" set to 2 becomes "Name=2".
        const std::string replacement = keyLine(nameOf(lines_[line]), value);
        splice(lines_[line].begin, lines_[line].next, replacement);
        return true;
    }
    // A new key goes behind the section's last key (or its header), ahead of any blank or
    // comment lines that precede the next section.
    const std::size_t last = sectionEnd(header) - 1; // the last key, or the header itself
    // An unterminated last line must be ended first, or the new key would run on into it.
    std::string insert = terminated(last) ? std::string() : std::string(kLineEnd);
    insert.append(keyLine(key, value));
    const std::size_t at = lines_[last].next;
    splice(at, at, insert);
    return true;
}

// Removes the first match only; a later line with the same key in the section then becomes the one
// found.
bool IniText::removeKey(std::string_view section, std::string_view key) {
    const std::size_t header = findSection(section);
    const std::size_t line = header == npos ? npos : findKey(header, key);
    if (line == npos) {
        return false;
    }
    splice(lines_[line].begin, lines_[line].next, {});
    return true;
}

bool IniText::removeSection(std::string_view section) {
    const std::size_t header = findSection(section);
    if (header == npos) {
        return false;
    }
    const std::size_t end = sectionEnd(header);
    // Cuts up to the next header, so comments and blank lines in between go with the section.
    const std::size_t to = end < lines_.size() ? lines_[end].begin : text_.size();
    splice(lines_[header].begin, to, {});
    return true;
}

// Removes the key lines but keeps the header and the section's comments; false means that the text
// did not change.
bool IniText::clearSection(std::string_view section) {
    const std::size_t header = findSection(section);
    if (header == npos) {
        return false; // a missing section stays missing
    }
    // Rebuild the text with the section's key lines left out; every other line stays as is.
    const std::size_t end = sectionEnd(header);
    if (end == header + 1) {
        return false;
    }
    std::string kept;
    kept.reserve(text_.size());
    std::size_t from = 0;
    for (std::size_t i = header + 1; i < end; ++i) {
        // Copies what lies between the previous key line and this one, so unindexed lines survive.
        kept.append(text_, from, lines_[i].begin - from);
        from = lines_[i].next;
    }
    kept.append(text_, from, std::string::npos);
    text_ = std::move(kept);
    lines_ = parse(0, text_.size());
    foundHeaderAt_ = npos;
    keys_.drop();
    return true;
}

} // namespace tbx::settings::detail
