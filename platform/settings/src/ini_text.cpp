#include "ini_text.h"

#include "ascii_text.h"

namespace tbx::settings::detail {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool containsNoCase(const std::vector<std::string>& names, std::string_view name) {
    for (const std::string& n : names) {
        if (equalsNoCase(n, name)) {
            return true;
        }
    }
    return false;
}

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
        if (!content.empty() && content.front() == '[') {
            line.kind = Kind::Header;
            const std::string_view inner = content.substr(1);
            line.name = trimBlanks(inner.substr(0, inner.find(']')));
        } else if (!content.empty() && content.front() != ';') {
            const std::size_t eq = content.find('=');
            if (eq != std::string_view::npos) {
                line.kind = Kind::Key;
                line.name = trimBlanks(content.substr(0, eq));
                line.value = trimBlanks(content.substr(eq + 1));
            }
        }
        lines_.push_back(line);
        pos = line.next;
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
        if (lines_[i].kind == Kind::Key && equalsNoCase(lines_[i].name, key)) {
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
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Header && !containsNoCase(names, line.name)) {
            names.emplace_back(line.name);
        }
    }
    return names;
}

std::vector<std::string> IniText::keyNames(std::string_view section) const {
    std::vector<std::string> names;
    const std::size_t header = findSection(section);
    if (header == npos) {
        return names;
    }
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Key && !containsNoCase(names, lines_[i].name)) {
            names.emplace_back(lines_[i].name);
        }
    }
    return names;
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
    std::size_t last = header;
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Key) {
            last = i;
        }
    }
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
    std::string kept = text_.substr(0, lines_[header].next);
    bool changed = false;
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Key) {
            changed = true;
        } else {
            kept.append(text_, lines_[i].begin, lines_[i].next - lines_[i].begin);
        }
    }
    if (!changed) {
        return false;
    }
    const std::size_t to = end < lines_.size() ? lines_[end].begin : text_.size();
    kept.append(text_, to, std::string::npos);
    text_ = std::move(kept);
    parse();
    return true;
}

} // namespace tbx::settings::detail
