// Every window registered for the gallery, shown offscreen in each of its states, against its
// layout description; and the gallery's pictures and index page.
#include "ui/qt/gallery.h"
#include "ui/qt/qt_text.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

using namespace tbxui::qt;

TEST(Gallery, EveryWindowInEveryStateIsLaidOutWithoutFaults) {
    ASSERT_FALSE(galleryEntries().empty());
    for (const GalleryEntry& entry : galleryEntries()) {
        SCOPED_TRACE(entry.window + " [" + entry.state + "]");
        GallerySample sample = entry.make();
        showForGallery(sample);
        for (const std::string& fault : layoutFaults(sample)) {
            ADD_FAILURE() << fault;
        }
        for (const std::string& fault : menuFaults(sample)) {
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
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ui-gallery-" + std::to_string(getpid()));
    const std::vector<GalleryShot> shots = renderGallery(toQt(dir.string()));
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
    std::filesystem::remove_all(dir);
}
