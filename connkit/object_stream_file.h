// A stream of tagged 32-bit values and tagged objects in a binary file. Each write appends one
// record: the whole content of the stream's property bag, which is never emptied, so record n
// holds every tag written up to the n-th write. Reading takes the records back in order.
#pragma once

#include "connkit/interfaces.h"

#include "tbx/ck/binary_file.h"

namespace connkit {

// The classes a stream re-creates from its records; no other class is ever created.
std::vector<ck::PersistableClass> serializableClasses();

// The interface class itself: creatable, and writing it does nothing.
class Serializable final : public com::Object<ISerializable> {
public:
    void WriteObject(IObjectStreamFile&, const std::string&) override {}
};

class ObjectStreamFile final : public com::Object<IObjectStreamFile> {
public:
    ck::PropertyBag& getPropertyBag() override { return bag_; }
    bool WriteLong(int32_t numx, const std::string& tagx) override;
    bool WriteObject(ISerializable& ser, const std::string& OjectTag) override;
    std::string getFileName() const override { return fileName_; }
    void putFileName(const std::string& name) override;
    void CloseFile() override;
    ck::Variant getOpened() const override { return ck::Variant(file_.isOpen()); }
    int32_t ReadLong(const std::string& tagx) override;
    com::Ref<ISerializable> ReadObject(const std::string& OjectTag) override;

private:
    void readRecord();

    ck::PropertyBag bag_{serializableClasses()};
    std::string fileName_;
    ck::BinaryFile file_;
};

} // namespace connkit
