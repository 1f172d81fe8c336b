// The enumerator of the component's collections: a snapshot of the members in position order.
#pragma once

#include "connkit/interfaces.h"

namespace connkit {

class Enumerator final : public com::Object<IEnumVariant> {
public:
    explicit Enumerator(std::vector<ck::Variant> members) : members_(std::move(members)) {}
    bool Next(ck::Variant& item) override {
        if (next_ >= members_.size()) {
            return false;
        }
        item = members_[next_++];
        return true;
    }
    void Reset() override { next_ = 0; }

private:
    std::vector<ck::Variant> members_;
    size_t next_ = 0;
};

// An enumerator over the members of a collection of references.
template <class Members> com::Ref<IEnumVariant> enumerate(const Members& members) {
    std::vector<ck::Variant> items;
    for (const auto& member : members) {
        items.emplace_back(ck::ObjectRef(member));
    }
    return com::makeObject<Enumerator>(std::move(items));
}

} // namespace connkit
