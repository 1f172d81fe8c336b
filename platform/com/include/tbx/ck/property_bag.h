// Property bags: named values that objects save themselves into, kept in writing order, and
// their contents as one byte array in a self-describing encoding.
//
// An object value is stored as its class name plus the nested bag the object writes when
// asked to save itself. Reading it back re-creates the object by class, and only a class the
// reader named in the bag's allow-list is ever created.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tbx/ck/variant.h"

namespace tbx::ck {

class PropertyBag;

// An object that saves its properties into a bag and loads them from one.
class IPersistable : public com::IUnknownLike {
public:
    static constexpr com::Guid iid = com::Guid::literal("{3F0B5C21-8E4D-4A7B-B1C6-5D2E9F7A0C14}");

    // The class name stored with the object; the reader re-creates the object by it.
    virtual std::string persistClassName() const = 0;
    virtual void writeProperties(PropertyBag& bag) = 0;
    virtual void readProperties(const PropertyBag& bag) = 0;

protected:
    ~IPersistable() = default;
};

// A class the reader of a bag accepts, with the function that creates a fresh object of it.
struct PersistableClass {
    std::string name;
    com::Ref<IPersistable> (*create)() = nullptr;
};

class PropertyBag {
public:
    // `allowed`: the classes readProperty may create from this bag's contents.
    explicit PropertyBag(std::vector<PersistableClass> allowed = {});

    // Stores `value` under `name` (names compare without regard to ASCII case; a rewritten
    // name keeps its place). A value equal to `dflt` is not stored, and an older value under
    // the name is dropped, so that reading gives the default. An object value must implement
    // IPersistable (Error 13 otherwise) and is saved now.
    void writeProperty(std::string_view name, const Variant& value,
                       const Variant& dflt = Variant::missing());

    // The value under `name`, else `dflt` (Empty when no default is given). An object is
    // re-created by class: Error 429 when its class is not in the allow-list.
    Variant readProperty(std::string_view name, const Variant& dflt = Variant::missing()) const;

    // The whole content as bytes, and its replacement (Error 380 for bytes that are not a
    // bag's content; the bag is then unchanged).
    Bytes contents() const;
    void setContents(std::span<const uint8_t> bytes);

    const std::vector<PersistableClass>& allowedClasses() const { return allowed_; }

private:
    struct Entry {
        std::string name;
        Variant value;         // any value but an object
        std::string className; // an object: its class and its own bag's contents
        Bytes objectContents;
        bool isObject = false;
    };

    Entry* find(std::string_view name);
    const Entry* find(std::string_view name) const;
    static Bytes encode(const std::vector<Entry>& entries);
    static std::vector<Entry> decode(std::span<const uint8_t> bytes);

    std::vector<PersistableClass> allowed_;
    std::vector<Entry> entries_;
};

} // namespace tbx::ck
