#include "ui/core/edit_filters.h"

#include "ui/core/desktop.h"

#include <algorithm>
#include <cctype>

namespace tbxui {

namespace {

bool isBackspace(const KeyPress& key) { return key.ch == '\b'; }

bool isPrintable(char ch) { return std::isprint(static_cast<unsigned char>(ch)) != 0; }

} // namespace

bool editTakesKey(KeyResult result) {
    if (result == KeyResult::Refuse || result == KeyResult::Warn) {
        desktop().beep(result == KeyResult::Refuse ? BeepKind::Default : BeepKind::Exclamation);
    }
    return result == KeyResult::Take;
}

void EditBuffer::defaultKey(const KeyPress& key) {
    const auto size = int32_t(text.size());
    selStart = std::clamp(selStart, 0, size);
    selLength = std::clamp(selLength, 0, size - selStart);
    if (isBackspace(key) || key.vk == kVkDelete) {
        if (selLength == 0) {
            if (isBackspace(key) && selStart > 0) {
                --selStart;
                selLength = 1;
            } else if (!isBackspace(key) && selStart < size) {
                selLength = 1;
            }
        }
        text.erase(size_t(selStart), size_t(selLength));
        selLength = 0;
        return;
    }
    if (!isPrintable(key.ch) || (maxLength != 0 && text.size() - size_t(selLength) >= maxLength)) {
        return;
    }
    text.replace(size_t(selStart), size_t(selLength), 1, key.ch);
    ++selStart;
    selLength = 0;
}

KeyResult CharacterFilter::key(const KeyPress& key, EditBuffer&) const {
    if (!typesCharacter(key) || rule_.anyCharacter || (rule_.ctrlPasses && key.ctrl) ||
        (rule_.shiftPasses && key.shift)) {
        return KeyResult::Take;
    }
    if (isBackspace(key)) {
        return rule_.backspacePasses ? KeyResult::Take : rule_.refusal;
    }
    return rule_.accepted.find(key.ch) != std::string_view::npos ? KeyResult::Take : rule_.refusal;
}

void IpAddressFilter::setMode(bool ipv6) {
    characters_.setRule(ipv6 ? kIpv6AddressRule : kIpv4AddressRule);
    limit_ = ipv6 ? 39 : 15;
}

KeyResult IpAddressFilter::key(const KeyPress& key, EditBuffer& edit) const {
    const KeyResult result = characters_.key(key, edit);
    if (result == KeyResult::Take && isPrintable(key.ch) &&
        edit.text.size() - size_t(std::max(edit.selLength, 0)) >= limit_) {
        return KeyResult::Drop; // the edit is full
    }
    return result;
}

KeyResult NumericFilter::key(const KeyPress& key, EditBuffer& edit) const {
    if (!isPrintable(key.ch) || kDecimalDigits.find(key.ch) != std::string_view::npos) {
        return KeyResult::Take;
    }
    return key.ch == '.' && edit.text.find('.') == std::string::npos ? KeyResult::Take
                                                                     : KeyResult::Drop;
}

KeyResult OverwriteHexFilter::key(const KeyPress& key, EditBuffer& edit) const {
    if (key.vk == kVkDelete && !isBackspace(key)) {
        return KeyResult::Drop;
    }
    if (isBackspace(key)) {
        const size_t before = edit.text.size();
        edit.selStart = std::clamp(edit.selStart + std::max(edit.selLength, 0), 0,
                                   int32_t(before)); // the selection collapses to its end
        edit.selLength = 0;
        edit.defaultKey(key);
        if (edit.text.size() < (edit.maxLength != 0 ? edit.maxLength : before)) {
            edit.text.insert(size_t(edit.selStart), 1, '0');
        }
        return KeyResult::Done;
    }
    if (!isPrintable(key.ch)) {
        return KeyResult::Take;
    }
    if (((mode_ & kHexOnly) != 0 && kHexDigits.find(key.ch) == std::string_view::npos) ||
        ((mode_ & kDecimalOnly) != 0 && kDecimalDigits.find(key.ch) == std::string_view::npos &&
         key.ch != '.')) {
        return KeyResult::Warn;
    }
    const char upper = char(std::toupper(static_cast<unsigned char>(key.ch)));
    edit.selStart = std::clamp(edit.selStart, 0, int32_t(edit.text.size()));
    edit.selLength = 0;
    if (size_t(edit.selStart) < edit.text.size()) {
        edit.text[size_t(edit.selStart)] = upper;
        ++edit.selStart;
    } else {
        edit.defaultKey(KeyPress{key.vk, upper, key.shift, key.ctrl});
    }
    return KeyResult::Done;
}

} // namespace tbxui
