#include "sectioned_text.h"

#include "ascii_text.h"

#include <utility>

namespace tbx::settings::detail {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string folded(std::string_view name) {
    std::string s(name);
    for (char& c : s) {
        c = asciiLower(c);
    }
    return s;
}

bool isHeaderLine(std::string_view line) {
    const std::string_view content = trimBlanks(line);
    return !content.empty() && content.front() == '[';
}

// The name a header line gives its section, read as IniText reads it.
std::string_view headerName(std::string_view line) {
    const std::string_view inner = trimBlanks(line).substr(1);
    return trimBlanks(inner.substr(0, inner.find(']')));
}

} // namespace

SectionedText::SectionedText(std::string_view text) {
    size_t pos = 0;
    size_t partBegin = 0;
    bool inSection = false;
    const auto close = [&](size_t end) {
        const std::string_view part = text.substr(partBegin, end - partBegin);
        if (!inSection) {
            preamble_.assign(part);
            return;
        }
        sections_.push_back(std::make_unique<IniText>(std::string(part)));
        const size_t nl = part.find('\n');
        index_.try_emplace(folded(headerName(part.substr(0, nl))), sections_.size() - 1);
    };
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        const size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
        if (isHeaderLine(text.substr(pos, next - pos))) {
            close(pos);
            partBegin = pos;
            inSection = true;
        }
        pos = next;
    }
    close(text.size());
}

std::string SectionedText::text() const {
    size_t size = preamble_.size();
    for (const auto& s : sections_) {
        size += s->text().size();
    }
    std::string all;
    all.reserve(size);
    all.append(preamble_);
    for (const auto& s : sections_) {
        all.append(s->text());
    }
    return all;
}

const IniText* SectionedText::find(std::string_view section) const {
    // A writer gives one section many keys in a row: its part is found again without the index.
    if (last_ < sections_.size() && equalsNoCase(section, lastName_)) {
        return sections_[last_].get();
    }
    const auto found = index_.find(folded(section));
    if (found == index_.end()) {
        return nullptr;
    }
    lastName_.assign(section);
    last_ = found->second;
    return sections_[last_].get();
}

IniText* SectionedText::find(std::string_view section) {
    return const_cast<IniText*>(std::as_const(*this).find(section));
}

IniText& SectionedText::append(std::string_view section) {
    // A new section starts on a line of its own.
    const std::string& last = sections_.empty() ? preamble_ : sections_.back()->text();
    if (!last.empty() && last.back() != '\n') {
        if (sections_.empty()) {
            preamble_.append(kLineEnd);
        } else {
            sections_.back() = std::make_unique<IniText>(last + std::string(kLineEnd));
        }
    }
    index_.try_emplace(folded(section), sections_.size());
    return *sections_.emplace_back(std::make_unique<IniText>(std::string()));
}

std::optional<std::string_view> SectionedText::value(std::string_view section,
                                                     std::string_view key) const {
    const IniText* s = find(section);
    return s == nullptr ? std::nullopt : s->value(section, key);
}

bool SectionedText::setValue(std::string_view section, std::string_view key,
                             std::string_view value) {
    IniText* s = find(section);
    return (s != nullptr ? *s : append(section)).setValue(section, key, value);
}

bool SectionedText::clearSection(std::string_view section) {
    IniText* s = find(section);
    return (s != nullptr ? *s : append(section)).clearSection(section);
}

} // namespace tbx::settings::detail
