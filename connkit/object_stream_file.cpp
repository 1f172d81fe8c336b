#include "connkit/object_stream_file.h"

#include "connkit/layer3.h"
#include "connkit/port.h"
#include "connkit/tarnbox.h"

#include "tbx/ck/error.h"

namespace connkit {
namespace {

template <class T> com::Ref<ck::IPersistable> createPersistable() {
    return com::Ref<ck::IPersistable>(com::makeObject<T>());
}

} // namespace

std::vector<ck::PersistableClass> serializableClasses() {
    return {{Tarnbox::kClassName, &createPersistable<Tarnbox>},
            {Port::kClassName, &createPersistable<Port>},
            {Layer3::kClassName, &createPersistable<Layer3>}};
}

void ObjectStreamFile::putFileName(const std::string& name) {
    CloseFile();
    if (file_.open(name)) {
        fileName_ = name;
    }
}

void ObjectStreamFile::CloseFile() { file_.close(); }

bool ObjectStreamFile::WriteLong(int32_t numx, const std::string& tagx) {
    if (!file_.isOpen()) {
        return false;
    }
    bag_.writeProperty(tagx, numx);
    file_.putByteArray(bag_.contents());
    return true;
}

bool ObjectStreamFile::WriteObject(ISerializable& ser, const std::string& OjectTag) {
    if (!file_.isOpen()) {
        return false;
    }
    ser.WriteObject(*this, OjectTag);
    file_.putByteArray(bag_.contents());
    return true;
}

void ObjectStreamFile::readRecord() { bag_.setContents(file_.getByteArray()); }

int32_t ObjectStreamFile::ReadLong(const std::string& tagx) {
    if (!file_.isOpen()) {
        return 0;
    }
    readRecord();
    return bag_.readProperty(tagx).toInt32();
}

com::Ref<ISerializable> ObjectStreamFile::ReadObject(const std::string& OjectTag) {
    if (!file_.isOpen()) {
        return nullptr;
    }
    readRecord();
    const ck::Variant value = bag_.readProperty(OjectTag);
    if (value.isEmpty()) {
        return nullptr; // nothing under the tag
    }
    return value.object().as<ISerializable>();
}

} // namespace connkit
