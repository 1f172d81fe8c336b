#pragma once

#include <string>
#include <string_view>

namespace wickmere::ksc {

// The text a script is written into: every line feed becomes a carriage return and a line
// feed, as the script interpreter expects on every platform.
class KscSink {
public:
    void Write(std::string_view text);
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace wickmere::ksc
