/*
 * Reads and writes keys of one section in the file's text held in memory. The checked reads fetch
 * through rawText, convert, and on a value that does not fit note a fault and take the default.
 * Both writing classes keep a failure flag that never returns to true, so a caller can issue a run
 * of keys and test the result once.
 */
#include "benchgui/core/sig_keys.h"

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"
#include "tbx/settings/profile.h"

#include <algorithm>
#include <cmath>

namespace benchgui {

std::string SigReader::rawText(std::string_view key, std::string_view dflt) const {
    return doc_.getString(section_, key, dflt, kProfileTextBuffer);
}

int64_t SigReader::readInt(std::string_view key, int32_t dflt) const {
    // The integer read of the profile functions (blanks skipped, an optional minus sign, the
    // leading digits, 0 without digits), kept wide so that a value beyond 32 bits is seen as
    // not fitting instead of wrapping.
    constexpr std::string_view kMissing = "\x01";
    // The marker tells an absent key, which takes the default, from one whose text is empty or has
    // no digits, which reads as 0.
    const std::string raw = rawText(key, kMissing);
    if (raw == kMissing) {
        return dflt;
    }
    size_t pos = 0;
    const bool negative = !raw.empty() && raw[0] == '-';
    pos += negative ? 1 : 0;
    // Capping at 2^40 keeps v * 10 within 64 bits however many digits follow, yet lies outside the
    // 32-bit range. 4294967297 comes back whole, not wrapped to 1.
    constexpr int64_t kBeyond = int64_t{1} << 40;
    int64_t v = 0;
    for (; pos < raw.size() && raw[pos] >= '0' && raw[pos] <= '9'; ++pos) {
        v = std::min(kBeyond, v * 10 + (raw[pos] - '0'));
    }
    return negative ? -v : v;
}

void SigReader::fault(std::string_view key) {
    faults_.push_back({section_, std::string(key), rawText(key, {})});
}

void SigReader::text(std::string_view key, std::string_view dflt, std::string& field) const {
    field = rawText(key, dflt);
}

void SigReader::number(std::string_view key, std::string_view dflt, int16_t& field) {
    const double v = tbx::ck::valWithHex(rawText(key, dflt));
    try {
        field = tbx::ck::cInt(v);
    } catch (const tbx::ck::Error&) {
        fault(key);
        // The default must itself fit 16 bits, since an error thrown inside this handler leaves
        // the function.
        field = tbx::ck::cInt(tbx::ck::valWithHex(dflt));
    }
}

void SigReader::number(std::string_view key, std::string_view dflt, double& field) {
    const double v = tbx::ck::valWithHex(rawText(key, dflt));
    if (!std::isfinite(v)) {
        fault(key);
        field = tbx::ck::valWithHex(dflt);
        return;
    }
    field = v;
}

void SigWriter::number(std::string_view key, double value) {
    text(key, tbx::ck::numberText(value));
}

void SigWriter::text(std::string_view key, std::string_view value) {
    if (ok_) {
        ok_ = doc_.writeString(section_, key, value);
    }
}

void SigWriter::clear() {
    if (ok_) {
        ok_ = doc_.clearSection(section_);
    }
}

SigKeyLines::SigKeyLines(Document& doc, std::string section)
    : doc_(doc), section_(std::move(section)), lines_(own_) {}

SigKeyLines::SigKeyLines(Document& doc, std::string section, tbx::settings::profile::KeyLines& room)
    : doc_(doc), section_(std::move(section)), lines_(room) {
    // Keys left in the room by another section would otherwise be written into this one.
    lines_.clear();
}

void SigKeyLines::number(std::string_view key, double value) {
    text(key, tbx::ck::numberText(value));
}

void SigKeyLines::text(std::string_view key, std::string_view value) {
    if (ok_) {
        ok_ = lines_.add(key, value);
    }
}

bool SigKeyLines::replace() {
    // The short circuit keeps a partly gathered section out of the document. The lines are dropped
    // either way, while a failure stays and blocks later gatherings too.
    ok_ = ok_ && doc_.replaceKeys(section_, lines_);
    lines_.clear();
    return ok_;
}

bool SigKeyLines::write() {
    ok_ = ok_ && doc_.writeKeys(section_, lines_);
    lines_.clear();
    return ok_;
}

} // namespace benchgui
