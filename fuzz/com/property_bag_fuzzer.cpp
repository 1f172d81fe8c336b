// Binary object files of the forms run time and the property bags saved in them, over arbitrary
// bytes: every byte-array record is read or refused with the run time's error, every bag is
// read or refused whole, objects are re-created only by allowed class, and what was read writes
// out and reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tbx/ck/binary_file.h"
#include "tbx/ck/error.h"
#include "tbx/ck/property_bag.h"
#include "tbx/com/object.h"

namespace {

namespace ck = tbx::ck;
namespace com = tbx::com;

// A file holds a few records; the fuzzer's inputs are small, so this bounds nothing real.
constexpr std::size_t kMaxRecords = 16;
constexpr std::size_t kMaxNames = 8;

// An address set as the snap-ins save theirs: a text, a number and a nested set.
class Address final : public com::Object<ck::IPersistable> {
public:
    std::string persistClassName() const override { return "Address"; }
    void writeProperties(ck::PropertyBag& bag) override {
        bag.writeProperty("IP", ip, "0.0.0.0");
        bag.writeProperty("Period", period, 0);
    }
    void readProperties(const ck::PropertyBag& bag) override {
        ip = bag.readProperty("IP", "0.0.0.0").toString();
        period = bag.readProperty("Period", 0).toInt32();
        (void)bag.readProperty("Gateway"); // a nested set, when the bag holds one
    }
    std::string ip = "0.0.0.0";
    int32_t period = 0;
};

com::Ref<ck::IPersistable> NewAddress() { return com::makeObject<Address>(); }

bool IsRunTimeError(int32_t code) {
    return code == ck::TypeMismatch || code == ck::InputPastEndOfFile ||
           code == ck::InvalidPropertyValue || code == ck::CannotCreateObject ||
           code == ck::Overflow;
}

// Reads the names given from a bag; an object value only of the allowed class.
void ReadNames(const ck::PropertyBag& bag, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        try {
            (void)bag.readProperty(name);
        } catch (const ck::Error& error) {
            fuzz::Check(IsRunTimeError(error.code()), "a property is refused with its error");
        }
    }
}

void CheckBag(const ck::Bytes& record, const std::vector<std::string>& names) {
    ck::PropertyBag bag({{"Address", NewAddress}});
    try {
        bag.setContents(record);
    } catch (const ck::Error& error) {
        fuzz::Check(error.code() == ck::InvalidPropertyValue, "a bag is refused as invalid");
        fuzz::Check(bag.contents() == ck::PropertyBag().contents(), "a refused bag stays empty");
        return;
    }
    ReadNames(bag, names);
    const ck::Bytes written = bag.contents();
    ck::PropertyBag again({{"Address", NewAddress}});
    again.setContents(written);
    fuzz::Check(again.contents() == written, "a bag writes out and reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    static fuzz::InputFile copy;
    file.Write(data, size);
    copy.Write(nullptr, 0);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> names = fuzz::Words(input, "", kMaxNames, 32);

    // The whole input as one bag, as a snap-in hands its saved contents over.
    CheckBag(ck::Bytes(data, data + size), names);

    // The input as a binary object file: records up to the first one refused.
    ck::BinaryFile binary;
    fuzz::Check(binary.open(file.Path()), "the input file opens");
    ck::BinaryFile out;
    fuzz::Check(out.open(copy.Path()), "the copy opens");
    std::vector<ck::Bytes> records;
    while (records.size() < kMaxRecords) {
        try {
            records.push_back(binary.getByteArray());
        } catch (const ck::Error& error) {
            fuzz::Check(error.code() == ck::InputPastEndOfFile || error.code() == ck::TypeMismatch,
                        "a record is refused with the run time's error");
            break;
        }
        fuzz::Check(records.back().size() <= size, "a record is never larger than its file");
        CheckBag(records.back(), names);
        out.putByteArray(records.back());
    }
    out.close();
    fuzz::Check(out.open(copy.Path()), "the copy opens again");
    for (const ck::Bytes& record : records) {
        fuzz::Check(out.getByteArray() == record, "a record written reads back the same");
    }
    return 0;
}
