// Key access of the configuration file, on the file's text read once: reads that check a value
// fits its field (a value that does not fit takes the key's default and is noted as a fault) and
// writes in the program's number text that remember their first failure.
#pragma once

#include "tbx/settings/profile.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace benchgui {

// Texts are read into a 255-character buffer: at most 254 characters arrive.
inline constexpr size_t kProfileTextBuffer = 255;

struct LoadFault {
    std::string section;
    std::string key;
    std::string value;
};

class SigReader {
public:
    using Document = tbx::settings::profile::Document;
    SigReader(const Document& doc, std::string section, std::vector<LoadFault>& faults)
        : doc_(doc), section_(std::move(section)), faults_(faults) {}

    // The integer read into a field of type T; a value outside T takes `dflt`.
    template <class T> void integer(std::string_view key, int32_t dflt, T& field) {
        const int64_t v = readInt(key, dflt);
        if (v < int64_t(std::numeric_limits<T>::min()) ||
            v > int64_t(std::numeric_limits<T>::max())) {
            fault(key);
            field = static_cast<T>(dflt);
            return;
        }
        field = static_cast<T>(v);
    }
    // A 0/1 flag: 1 when the value read is not zero.
    template <class T> void flag(std::string_view key, int32_t dflt, T& field) {
        field = readInt(key, dflt) != 0 ? T{1} : T{0};
    }
    void text(std::string_view key, std::string_view dflt, std::string& field) const;
    // Text converted by the number parse: into a 16-bit field (nearest, halves to even) or a
    // double.
    void number(std::string_view key, std::string_view dflt, int16_t& field);
    void number(std::string_view key, std::string_view dflt, double& field);
    std::string rawText(std::string_view key, std::string_view dflt) const;
    int64_t readInt(std::string_view key, int32_t dflt) const;
    void fault(std::string_view key);

    const std::string& section() const { return section_; }

private:
    const Document& doc_;
    std::string section_;
    std::vector<LoadFault>& faults_;
};

class SigWriter {
public:
    using Document = tbx::settings::profile::Document;
    SigWriter(Document& doc, std::string section) : doc_(doc), section_(std::move(section)) {}
    // Number text: a blank before a value of zero or more.
    void number(std::string_view key, double value);
    void text(std::string_view key, std::string_view value);
    void clear(); // empties the section
    bool ok() const { return ok_; }

private:
    Document& doc_;
    std::string section_;
    bool ok_ = true;
};

// Keys of one section gathered in the program's number text and written together: replace()
// makes them the section's only keys (the text SigWriter's clear and then each key written with
// it give), write() writes each over or behind the section's keys (as SigWriter writes them).
// Both start the gathering again. Once a key could not be taken, nothing more is written.
class SigKeyLines {
public:
    using Document = tbx::settings::profile::Document;
    SigKeyLines(Document& doc, std::string section);
    // Gathering in `room`, which keeps what it took from one section's keys to the next.
    SigKeyLines(Document& doc, std::string section, tbx::settings::profile::KeyLines& room);
    SigKeyLines(const SigKeyLines&) = delete;
    SigKeyLines& operator=(const SigKeyLines&) = delete;
    void number(std::string_view key, double value);
    void text(std::string_view key, std::string_view value);
    bool replace();
    bool write();
    bool ok() const { return ok_; } // every key so far taken (and written)
    const std::string& section() const { return section_; }

private:
    Document& doc_;
    std::string section_;
    tbx::settings::profile::KeyLines own_;
    tbx::settings::profile::KeyLines& lines_;
    bool ok_ = true;
};

} // namespace benchgui
