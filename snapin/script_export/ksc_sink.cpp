#include "script_export/ksc_sink.h"

namespace wickmere::ksc {

void KscSink::Write(std::string_view text) {
    for (char c : text) {
        if (c == '\n')
            m_text += '\r';
        m_text += c;
    }
}

} // namespace wickmere::ksc
