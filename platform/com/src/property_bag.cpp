#include "tbx/ck/property_bag.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "tbx/ck/collection.h"
#include "tbx/ck/error.h"

namespace tbx::ck {

namespace {

// Contents: "TBXB", version 1 (16 bits), entry count (32 bits), then per entry its name (16-bit
// length + bytes), its VarType (16 bits) and the value: Boolean and Int16 16 bits, Int32 32
// bits, Double 64-bit IEEE, String and ByteArray a 32-bit length + bytes, Object the class
// name (16-bit length + bytes) and the nested contents (32-bit length + bytes). Little-endian.
constexpr char magic[4] = {'T', 'B', 'X', 'B'};
constexpr uint16_t version = 1;

class Writer {
public:
    template <class U> void number(U value) {
        using Bits = std::conditional_t<sizeof(U) == 8, uint64_t,
                                        std::conditional_t<sizeof(U) == 4, uint32_t, uint16_t>>;
        const auto bits = std::bit_cast<Bits>(value);
        for (std::size_t i = 0; i < sizeof(U); ++i) {
            out_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
    }
    void raw(std::span<const uint8_t> bytes) {
        out_.insert(out_.end(), bytes.begin(), bytes.end());
    }
    void text16(std::string_view text) {
        if (text.size() > UINT16_MAX) {
            raise(InvalidPropertyValue, "name too long");
        }
        number(static_cast<uint16_t>(text.size()));
        raw({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    }
    void block32(std::span<const uint8_t> bytes) {
        if (bytes.size() > UINT32_MAX) {
            raise(InvalidPropertyValue, "value too long");
        }
        number(static_cast<uint32_t>(bytes.size()));
        raw(bytes);
    }
    Bytes take() { return std::move(out_); }

private:
    Bytes out_;
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> in) : in_(in) {}
    template <class U> U number() {
        using Bits = std::conditional_t<sizeof(U) == 8, uint64_t,
                                        std::conditional_t<sizeof(U) == 4, uint32_t, uint16_t>>;
        const auto bytes = take(sizeof(U));
        Bits bits = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i) {
            bits = static_cast<Bits>(bits | static_cast<Bits>(bytes[i]) << (8 * i));
        }
        return std::bit_cast<U>(bits);
    }
    std::span<const uint8_t> take(std::size_t count) {
        if (count > in_.size() - pos_) {
            raise(InvalidPropertyValue, "truncated property bag");
        }
        const auto part = in_.subspan(pos_, count);
        pos_ += count;
        return part;
    }
    std::string text16() { return text(take(number<uint16_t>())); }
    Bytes block32() {
        const auto part = take(number<uint32_t>());
        return Bytes(part.begin(), part.end());
    }
    bool atEnd() const { return pos_ == in_.size(); }
    static std::string text(std::span<const uint8_t> bytes) {
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

private:
    std::span<const uint8_t> in_;
    std::size_t pos_ = 0;
};

void writeValue(Writer& w, const Variant& v) {
    switch (v.type()) {
    case VarType::Empty:
        break;
    case VarType::Boolean:
        w.number(static_cast<int16_t>(v.toBool() ? -1 : 0));
        break;
    case VarType::Int16:
        w.number(v.toInt16());
        break;
    case VarType::Int32:
        w.number(v.toInt32());
        break;
    case VarType::Double:
        w.number(v.toDouble());
        break;
    case VarType::String: {
        const std::string s = v.toString();
        w.block32({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
        break;
    }
    case VarType::ByteArray:
        w.block32(v.bytes());
        break;
    default:
        raise(TypeMismatch, "value cannot be stored");
    }
}

Variant readValue(Reader& r, VarType type) {
    switch (type) {
    case VarType::Empty:
        return {};
    case VarType::Boolean:
        return Variant(r.number<int16_t>() != 0);
    case VarType::Int16:
        return Variant(r.number<int16_t>());
    case VarType::Int32:
        return Variant(r.number<int32_t>());
    case VarType::Double:
        return Variant(r.number<double>());
    case VarType::String:
        return Variant(Reader::text(r.block32()));
    case VarType::ByteArray:
        return Variant(r.block32());
    default:
        raise(InvalidPropertyValue, "unknown value type");
    }
}

} // namespace

PropertyBag::PropertyBag(std::vector<PersistableClass> allowed) : allowed_(std::move(allowed)) {}

PropertyBag::Entry* PropertyBag::find(std::string_view name) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return detail::sameKey(e.name, name); });
    return it == entries_.end() ? nullptr : &*it;
}

const PropertyBag::Entry* PropertyBag::find(std::string_view name) const {
    return const_cast<PropertyBag*>(this)->find(name);
}

void PropertyBag::writeProperty(std::string_view name, const Variant& value, const Variant& dflt) {
    Entry entry{std::string(name), {}, {}, {}, false};
    if (value.type() == VarType::Object) {
        const com::Ref<IPersistable> object = value.object().as<IPersistable>();
        if (!object) {
            raise(TypeMismatch, "object cannot save itself");
        }
        PropertyBag nested(allowed_);
        object->writeProperties(nested);
        entry.className = object->persistClassName();
        entry.objectContents = nested.contents();
        entry.isObject = true;
    } else if (!dflt.isMissing() && value == dflt) {
        std::erase_if(entries_, [&](const Entry& e) { return detail::sameKey(e.name, name); });
        return;
    } else {
        if (value.type() == VarType::Missing) {
            raise(TypeMismatch, "value cannot be stored");
        }
        entry.value = value;
    }
    if (Entry* existing = find(name)) {
        entry.name = existing->name;
        *existing = std::move(entry);
    } else {
        entries_.push_back(std::move(entry));
    }
}

Variant PropertyBag::readProperty(std::string_view name, const Variant& dflt) const {
    const Entry* entry = find(name);
    if (entry == nullptr) {
        return dflt.isMissing() ? Variant() : dflt;
    }
    if (!entry->isObject) {
        return entry->value;
    }
    const auto cls = std::find_if(allowed_.begin(), allowed_.end(),
                                  [&](const auto& c) { return c.name == entry->className; });
    if (cls == allowed_.end() || cls->create == nullptr) {
        raise(CannotCreateObject, "class not allowed here: " + entry->className);
    }
    com::Ref<IPersistable> object = cls->create();
    if (!object) {
        raise(CannotCreateObject, entry->className);
    }
    PropertyBag nested(allowed_);
    nested.setContents(entry->objectContents);
    object->readProperties(nested);
    return Variant(ObjectRef(object));
}

Bytes PropertyBag::contents() const { return encode(entries_); }

void PropertyBag::setContents(std::span<const uint8_t> bytes) { entries_ = decode(bytes); }

Bytes PropertyBag::encode(const std::vector<Entry>& entries) {
    Writer w;
    w.raw({reinterpret_cast<const uint8_t*>(magic), sizeof magic});
    w.number(version);
    w.number(static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        w.text16(e.name);
        if (e.isObject) {
            w.number(static_cast<uint16_t>(VarType::Object));
            w.text16(e.className);
            w.block32(e.objectContents);
        } else {
            w.number(static_cast<uint16_t>(e.value.type()));
            writeValue(w, e.value);
        }
    }
    return w.take();
}

std::vector<PropertyBag::Entry> PropertyBag::decode(std::span<const uint8_t> bytes) {
    Reader r(bytes);
    const auto head = r.take(sizeof magic);
    if (std::memcmp(head.data(), magic, sizeof magic) != 0 || r.number<uint16_t>() != version) {
        raise(InvalidPropertyValue, "not a property bag");
    }
    const uint32_t count = r.number<uint32_t>();
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < count; ++i) {
        Entry e;
        e.name = r.text16();
        const auto type = static_cast<VarType>(r.number<uint16_t>());
        if (type == VarType::Object) {
            e.isObject = true;
            e.className = r.text16();
            e.objectContents = r.block32();
        } else {
            e.value = readValue(r, type);
        }
        entries.push_back(std::move(e));
    }
    if (!r.atEnd()) {
        raise(InvalidPropertyValue, "bytes after the last property");
    }
    return entries;
}

} // namespace tbx::ck
