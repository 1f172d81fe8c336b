// An ordered collection of the forms run time: members at positions 1..count in insertion
// order, each with an optional unique text key. Keys compare without regard to ASCII case.
//
// An index is a position (any number, rounded half to even) or a key (a text). Errors leave
// the collection unchanged: an unknown key raises Error 5, a position outside 1..count
// Error 9, a key already in use Error 457, `before` and `after` given together Error 5.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tbx/ck/error.h"
#include "tbx/ck/variant.h"

namespace tbx::ck {

namespace detail {
bool sameKey(std::string_view a, std::string_view b);
} // namespace detail

template <class T> class Collection {
    struct Member {
        T item;
        std::optional<std::string> key;
    };

public:
    // Adds `item` with the arguments given (a Missing argument is one left out): under `key`
    // when given; before or after the member that `before` or `after` names; else at the end.
    void add(T item, const Variant& key = Variant::missing(),
             const Variant& before = Variant::missing(),
             const Variant& after = Variant::missing()) {
        if (!before.isMissing() && !after.isMissing()) {
            raise(InvalidCall, "Before and After given together");
        }
        std::optional<std::string> newKey;
        if (!key.isMissing()) {
            if (!key.isText()) {
                raise(TypeMismatch);
            }
            newKey = key.toString();
            if (findKey(*newKey)) {
                raise(DuplicateKey, *newKey);
            }
        }
        std::size_t at = members_.size();
        if (!before.isMissing()) {
            at = indexOf(before);
        } else if (!after.isMissing()) {
            at = indexOf(after) + 1;
        }
        members_.insert(members_.begin() + static_cast<std::ptrdiff_t>(at),
                        Member{std::move(item), std::move(newKey)});
    }

    T& item(const Variant& index) { return members_[indexOf(index)].item; }
    const T& item(const Variant& index) const { return members_[indexOf(index)].item; }
    void remove(const Variant& index) {
        members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(indexOf(index)));
    }
    int32_t count() const { return static_cast<int32_t>(members_.size()); }
    void clear() { members_.clear(); }

    // Members in position order (the enumerator of for-each loops).
    class iterator {
    public:
        using Base = typename std::vector<Member>::const_iterator;
        explicit iterator(Base it) : it_(it) {}
        const T& operator*() const { return it_->item; }
        const T* operator->() const { return &it_->item; }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        friend bool operator==(const iterator&, const iterator&) = default;

    private:
        Base it_;
    };
    iterator begin() const { return iterator(members_.begin()); }
    iterator end() const { return iterator(members_.end()); }

private:
    std::optional<std::size_t> findKey(std::string_view key) const {
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (members_[i].key && detail::sameKey(*members_[i].key, key)) {
                return i;
            }
        }
        return std::nullopt;
    }

    // The 0-based index of the member an index names.
    std::size_t indexOf(const Variant& index) const {
        if (index.isText()) {
            const std::string key = index.toString();
            const auto found = findKey(key);
            if (!found) {
                raise(InvalidCall, key);
            }
            return *found;
        }
        if (!index.isNumeric()) {
            raise(TypeMismatch);
        }
        const int32_t position = index.toInt32();
        if (position < 1 || position > count()) {
            raise(SubscriptOutOfRange);
        }
        return static_cast<std::size_t>(position - 1);
    }

    std::vector<Member> members_;
};

} // namespace tbx::ck
