#include "ini_text.h"

#include "ascii_text.h"

#include <algorithm>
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

void IniText::parse() { lines_ = parseLines(0, text_.size()); }

std::vector<IniText::Line> IniText::parseLines(std::size_t from, std::size_t to) const {
    std::vector<Line> lines;
    const std::string_view all(text_);
    const auto offset = [&all](std::string_view part) {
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
        pos = line.next;
        std::string_view name;
        std::string_view value;
        if (!content.empty() && content.front() == '[') {
            line.kind = Kind::Header;
            const std::string_view inner = content.substr(1);
            name = trimBlanks(inner.substr(0, inner.find(']')));
        } else if (!content.empty() && content.front() != ';') {
            const std::size_t eq = content.find('=');
            if (eq == std::string_view::npos) {
                continue; // neither header nor key: kept as text, not indexed
            }
            line.kind = Kind::Key;
            name = trimBlanks(content.substr(0, eq));
            value = trimBlanks(content.substr(eq + 1));
            line.valueAt = offset(value);
            line.valueSize = value.size();
        } else {
            continue;
        }
        line.nameAt = offset(name);
        line.nameSize = name.size();
        lines.push_back(line);
    }
    return lines;
}

std::size_t IniText::findSection(std::string_view name) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Header && equalsNoCase(nameOf(lines_[i]), name)) {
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
        if (equalsNoCase(nameOf(lines_[i]), key)) {
            return i;
        }
    }
    return npos;
}

bool IniText::terminated(std::size_t line) const { return text_[lines_[line].next - 1] == '\n'; }

// Only the lines the edit touches are read again (from the start of the line holding `from` to
// the end of the one holding `to`); the lines after them move by the edit's length.
void IniText::splice(std::size_t from, std::size_t to, std::string_view insert) {
    const std::size_t start = from == 0 ? 0 : text_.rfind('\n', from - 1) + 1; // npos + 1 is 0
    const std::size_t lineEnd = to < text_.size() ? text_.find('\n', to) : npos;
    const std::size_t oldEnd = lineEnd == npos ? text_.size() : lineEnd + 1;
    text_.replace(from, to - from, insert);
    const std::size_t newEnd = oldEnd - (to - from) + insert.size();
    const auto startsAtOrAfter = [](std::size_t at) {
        return [at](const Line& line) { return line.begin >= at; };
    };
    const auto first = std::find_if(lines_.begin(), lines_.end(), startsAtOrAfter(start));
    const auto last = std::find_if(first, lines_.end(), startsAtOrAfter(oldEnd));
    const auto moved = [oldEnd, newEnd](std::size_t at) { return at - oldEnd + newEnd; };
    for (auto it = last; it != lines_.end(); ++it) {
        it->begin = moved(it->begin);
        it->next = moved(it->next);
        it->nameAt = moved(it->nameAt);
        if (it->kind == Kind::Key) {
            it->valueAt = moved(it->valueAt);
        }
    }
    std::vector<Line> fresh = parseLines(start, newEnd);
    const auto at = lines_.erase(first, last);
    lines_.insert(at, fresh.begin(), fresh.end());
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
        const std::string replacement = keyLine(nameOf(lines_[line]), value);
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
