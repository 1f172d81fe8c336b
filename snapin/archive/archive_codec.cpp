#include "archive/archive_codec.h"

namespace wickmere {

void ArchiveCodec::ReadBytes(void* data, size_t size) {
    if (archive_.Read(data, size) != size) {
        throw ArchiveError("The set-up archive ends too early.");
    }
}

void ArchiveCodec::WriteText(std::string_view text) {
    const size_t length = text.size();
    if (length < kShortTextLimit) {
        Write(uint8_t(length));
    } else {
        Write(kShortTextLimit);
        if (length < kWordTextLimit) {
            Write(uint16_t(length));
        } else {
            Write(uint16_t(0xFFFF));
            Write(uint32_t(length));
        }
    }
    WriteBytes(text.data(), length);
}

std::string ArchiveCodec::ReadText() {
    uint32_t length = Read<uint8_t>();
    if (length == kShortTextLimit) {
        length = Read<uint16_t>();
        if (length == 0xFFFF) {
            length = Read<uint32_t>();
        }
    }
    // Read in slices, so that a length the file does not hold never claims its memory first.
    constexpr size_t kSlice = 4096;
    std::string text;
    char buffer[kSlice];
    for (size_t left = length; left > 0;) {
        const size_t n = left < kSlice ? left : kSlice;
        ReadBytes(buffer, n);
        text.append(buffer, n);
        left -= n;
    }
    return text;
}

void ArchiveCodec::WriteCount(uint32_t count) {
    if (count < kWordCountLimit) {
        Write(uint16_t(count));
    } else {
        Write(kWordCountLimit);
        Write(count);
    }
}

uint32_t ArchiveCodec::ReadCount() {
    const uint16_t word = Read<uint16_t>();
    return word == kWordCountLimit ? Read<uint32_t>() : word;
}

void ArchiveCodec::WriteClassTag(std::string_view className, uint16_t schema) {
    if (const auto known = classIndex_.find(className); known != classIndex_.end()) {
        if (known->second < kBigObjectTag) {
            Write(uint16_t(kClassTag | known->second));
        } else {
            Write(kBigObjectTag);
            Write(uint32_t(kBigClassTag | known->second));
        }
    } else {
        Write(kNewClassTag);
        Write(schema);
        Write(uint16_t(className.size()));
        WriteBytes(className.data(), className.size());
        classIndex_.emplace(std::string(className), NextMapIndex());
    }
    NextMapIndex(); // the object that follows
}

void ArchiveCodec::ReadClassTag(std::string_view className, uint16_t schema) {
    const uint16_t tag = Read<uint16_t>();
    uint32_t classNumber = 0;
    if (tag == kNewClassTag) {
        const uint16_t readSchema = Read<uint16_t>();
        const uint16_t length = Read<uint16_t>();
        std::string name(length, '\0');
        ReadBytes(name.data(), length);
        if (name != className || readSchema != schema) {
            throw ArchiveError("The set-up archive holds an object of class " + name +
                               " where it should hold " + std::string(className) + ".");
        }
        classNumber = NextMapIndex();
        classIndex_.emplace(name, classNumber);
    } else {
        uint32_t full = tag;
        if (tag == kBigObjectTag) {
            full = Read<uint32_t>();
            if ((full & kBigClassTag) == 0) {
                throw ArchiveError("The set-up archive repeats an object in a list.");
            }
            full &= ~kBigClassTag;
        } else if ((tag & kClassTag) == 0) {
            throw ArchiveError(tag == kNullTag ? "The set-up archive holds an empty list element."
                                               : "The set-up archive repeats an object in a list.");
        } else {
            full = tag & ~uint32_t(kClassTag);
        }
        const auto known = classIndex_.find(className);
        if (known == classIndex_.end() || known->second != full) {
            throw ArchiveError("The set-up archive names an unknown class where it should hold " +
                               std::string(className) + ".");
        }
    }
    NextMapIndex(); // the object that follows
}

} // namespace wickmere
