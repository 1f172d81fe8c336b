#include "ini_text.h"

#include "ascii_text.h"

#include <unordered_set>

namespace tbx::settings::detail {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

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

IniText::IniText(std::string text) : text_(std::move(text)) { parse(); }

void IniText::parse() {
    lines_.clear();
    const std::string_view all(text_);
    std::size_t pos = 0;
    while (pos < all.size()) {
        const std::size_t nl = all.find('\n', pos);
        Line line;
        line.begin = pos;
        line.next = nl == std::string_view::npos ? all.size() : nl + 1;
        const std::string_view content =
            trimBlanks(all.substr(pos, line.next - pos - (nl == std::string_view::npos ? 0 : 1)));
        pos = line.next;
        if (!content.empty() && content.front() == '[') {
            line.kind = Kind::Header;
            const std::string_view inner = content.substr(1);
            line.name = trimBlanks(inner.substr(0, inner.find(']')));
        } else if (!content.empty() && content.front() != ';') {
            const std::size_t eq = content.find('=');
            if (eq == std::string_view::npos) {
                continue; // neither header nor key: kept as text, not indexed
            }
            line.kind = Kind::Key;
            line.name = trimBlanks(content.substr(0, eq));
            line.value = trimBlanks(content.substr(eq + 1));
        } else {
            continue;
        }
        lines_.push_back(line);
    }
}

std::size_t IniText::findSection(std::string_view name) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Header && equalsNoCase(lines_[i].name, name)) {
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

std::size_t IniText::findKey(std::size_t header, std::string_view key) const {
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (equalsNoCase(lines_[i].name, key)) {
            return i;
        }
    }
    return npos;
}

bool IniText::terminated(std::size_t line) const { return text_[lines_[line].next - 1] == '\n'; }

void IniText::splice(std::size_t from, std::size_t to, std::string_view insert) {
    text_.replace(from, to - from, insert);
    parse();
}

void IniText::appendSection(std::string_view section, std::string_view body) {
    std::string tail;
    if (!text_.empty() && text_.back() != '\n') {
        tail.append(kLineEnd);
    }
    tail.append("[").append(section).append("]").append(kLineEnd).append(body);
    splice(text_.size(), text_.size(), tail);
}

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
    return lines_[line].value;
}

std::vector<std::string> IniText::sectionNames() const {
    NameList names;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Header) {
            names.add(line.name);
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
        names.add(lines_[i].name);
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
        const std::string replacement = keyLine(lines_[line].name, value);
        splice(lines_[line].begin, lines_[line].next, replacement);
        return true;
    }
    // A new key goes behind the section's last key (or its header), ahead of any blank or
    // comment lines that precede the next section.
    const std::size_t last = sectionEnd(header) - 1; // the last key, or the header itself
    std::string insert = terminated(last) ? std::string() : std::string(kLineEnd);
    insert.append(keyLine(key, value));
    const std::size_t at = lines_[last].next;
    splice(at, at, insert);
    return true;
}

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
    const std::size_t to = end < lines_.size() ? lines_[end].begin : text_.size();
    splice(lines_[header].begin, to, {});
    return true;
}

bool IniText::clearSection(std::string_view section) {
    const std::size_t header = findSection(section);
    if (header == npos) {
        appendSection(section, {});
        return true;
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
        kept.append(text_, from, lines_[i].begin - from);
        from = lines_[i].next;
    }
    kept.append(text_, from, std::string::npos);
    text_ = std::move(kept);
    parse();
    return true;
}

} // namespace tbx::settings::detail
