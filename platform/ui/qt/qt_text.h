// Text crosses into Qt in the one fixed single-byte code page of stored texts, never the user's
// locale: every byte maps to one character and back unchanged; a character the code page lacks
// comes back as '?'.
#pragma once

#include "ui/core/code_page.h"
#include "ui/core/path_text.h"
#include "ui/core/ui_types.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace tbxui::qt {

inline QString toQt(std::string_view text) {
    QString out(qsizetype(text.size()), Qt::Uninitialized);
    QChar* to = out.data();
    for (char c : text) {
        *to++ = QChar(codePageToUnicode(uint8_t(c)));
    }
    return out;
}

// A pair of surrogates is one character outside the code page: one '?'.
inline std::string fromQt(const QString& text) {
    std::string out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            out += '?';
            continue;
        }
        out += char(unicodeToCodePage(c.unicode()));
    }
    return out;
}

// File paths cross in the file system's encoding (UTF-8), so that any name opens.
inline QString pathToQt(std::string_view path) {
    return QString::fromUtf8(path.data(), qsizetype(path.size()));
}

inline std::string pathFromQt(const QString& path) { return path.toUtf8().toStdString(); }

// A proposed file name: made from a path (UTF-8) or from a stored text (code page); a name that
// is not well-formed UTF-8 is a code-page text.
inline QString fileNameToQt(std::string_view name) {
    return isUtf8(name) ? pathToQt(name) : toQt(name);
}

// One typed character as its code-page byte; nothing for a character the code page lacks.
inline std::optional<char> codePageCharOf(QChar c) {
    const uint8_t byte = unicodeToCodePage(c.unicode());
    if (byte == '?' && c != QLatin1Char('?')) {
        return std::nullopt;
    }
    return char(byte);
}

inline QColor toQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

inline QString controlName(ControlId id) { return QStringLiteral("ctl%1").arg(id); }

// Overwrites the characters of a text's buffer, and so those of every copy that shares it (a
// line edit's text shares its buffer with the copies it hands out).
inline void WipeSharedText(const QString& text) {
    auto* chars = const_cast<QChar*>(text.constData());
    std::fill(chars, chars + text.size(), QChar(u'\0'));
}

} // namespace tbxui::qt
