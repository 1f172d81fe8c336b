// Every window registered for the gallery, shown offscreen in each of its states, against its
// layout description; and the gallery's pictures and index page.
#include "test_paths.h"
#include "ui/qt/gallery.h"
#include "ui/qt/qt_text.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace tbxui::qt;

namespace {

// The gallery rendered once in this test program, into a folder of its own that goes when the
// program ends.
struct RenderedGallery {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ui-gallery-" + std::to_string(getpid()));
    std::vector<GalleryShot> shots = renderGallery(toQt(dir.string()));

    RenderedGallery() = default;
    RenderedGallery(const RenderedGallery&) = delete;
    RenderedGallery& operator=(const RenderedGallery&) = delete;
    ~RenderedGallery() { std::filesystem::remove_all(dir); }
};

const RenderedGallery& renderedGallery() {
    static const RenderedGallery gallery;
    return gallery;
}

// Runs a shell command; its standard output, and its exit status in `status`.
std::string commandOutput(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    const int waited = ::pclose(pipe);
    status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    return out;
}

} // namespace

TEST(Gallery, EveryWindowInEveryStateIsLaidOutWithoutFaults) {
    ASSERT_FALSE(galleryEntries().empty());
    for (const GalleryEntry& entry : galleryEntries()) {
        SCOPED_TRACE(entry.window + " [" + entry.state + "]");
        GallerySample sample = entry.make();
        showForGallery(sample);
        for (const std::string& fault : layoutFaults(sample)) {
            ADD_FAILURE() << fault;
        }
    }
}

TEST(Gallery, EveryEntryHasAPictureFileOfItsOwn) {
    std::set<QString> files;
    for (const GalleryEntry& entry : galleryEntries()) {
        EXPECT_TRUE(files.insert(galleryFileName(entry)).second)
            << entry.window << " [" << entry.state << "] is registered twice";
    }
}

TEST(Gallery, WritesAPictureOfEachWindowAndAnIndex) {
    const std::filesystem::path& dir = renderedGallery().dir;
    const std::vector<GalleryShot>& shots = renderedGallery().shots;
    ASSERT_EQ(shots.size(), galleryEntries().size());
    QFile index(toQt((dir / "index.html").string()));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    for (const GalleryShot& shot : shots) {
        SCOPED_TRACE(shot.window + " [" + shot.state + "]");
        const QImage picture(QDir(toQt(dir.string())).filePath(shot.file));
        EXPECT_EQ(picture.size(), QSize(shot.width, shot.height));
        EXPECT_TRUE(html.contains(toQt(shot.window).toHtmlEscaped()));
        EXPECT_TRUE(html.contains(shot.file));
        EXPECT_TRUE(html.contains(QStringLiteral("%1 x %2").arg(shot.width).arg(shot.height)));
    }
}

// The gallery program on a machine whose font configuration, its own and the user's, offers
// other faces first for every family the windows name (cmake/TbxFonts.cmake): it lays every
// window out with the project's own faces all the same, to the sizes of this program, without
// faults.
TEST(Gallery, ProgramLaysOutAlikeWhenTheMachineOffersOtherFacesFirst) {
    const std::string otherFaces = TBX_OTHER_FACES_DIR;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("ui-gallery-other-faces-" + std::to_string(getpid()));
    int status = 0;
    const std::string listing = commandOutput(
        "FONTCONFIG_FILE='" + otherFaces + "/machine.conf' XDG_CONFIG_HOME='" + otherFaces + "' '" +
            TBX_UI_GALLERY + "' --check --out '" + dir.string() + "' 2>/dev/null",
        status);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(status, 0);
    std::string expected;
    for (const GalleryShot& shot : renderedGallery().shots) {
        expected += galleryListing(shot);
    }
    EXPECT_EQ(listing, expected);
}
