// The faces the Qt tests lay text out with: the project's own alone, whatever the machine's font
// configuration offers. The program runs these once more under a configuration that offers
// other faces first (this folder's CMakeLists.txt).
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ProjectFonts, QtKnowsTheProjectsOwnFacesAlone) {
    std::vector<std::string> families;
    for (const QString& family : QFontDatabase::families()) {
        families.push_back(family.toStdString());
    }
    // Beside the faces, the generic families Qt itself names.
    EXPECT_EQ(families, (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif",
                                                  "Monospace", "Sans Serif", "Serif"}));
}

TEST(ProjectFonts, EveryFamilyTheWindowsNameIsDrawnWithItsProjectFace) {
    struct Case {
        const char* asked;
        const char* drawn;
    };
    constexpr Case kCases[] = {
        {"Arial", "DejaVu Sans"},         {"MS Sans Serif", "DejaVu Sans"},
        {"DejaVu Sans", "DejaVu Sans"},   {"Courier New", "DejaVu Sans Mono"},
        {"Courier", "DejaVu Sans Mono"},  {"DejaVu Sans Mono", "DejaVu Sans Mono"},
        {"DejaVu Serif", "DejaVu Serif"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(c.asked))).family().toStdString(), c.drawn);
    }
    EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), "DejaVu Sans");
}
