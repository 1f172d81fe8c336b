// Text crosses into Qt in one fixed single-byte code page (Latin-1), never the user's locale:
// every byte maps to one character and back unchanged.
#pragma once

#include "ui/core/ui_types.h"

#include <QColor>
#include <QString>

#include <string>
#include <string_view>

namespace tbxui::qt {

inline QString toQt(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

inline std::string fromQt(const QString& text) { return text.toLatin1().toStdString(); }

inline QColor toQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

inline QString controlName(ControlId id) { return QStringLiteral("ctl%1").arg(id); }

} // namespace tbxui::qt
