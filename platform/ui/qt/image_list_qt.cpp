/*
 * Turns a list's picture file into a masked icon and puts it on a tab.
 */
#include "ui/qt/image_list_qt.h"

#include "ui/qt/qt_text.h"

#include <QBitmap>
#include <QPixmap>
#include <QTabBar>

namespace tbxui::qt {

QIcon iconOf(const ImageList& images, int32_t index) {
    QPixmap picture(toQt(images.path(index)));
    if (picture.isNull()) {
        return {};
    }
    // Scaling comes before masking: the default fast transformation blends no pixels, so the key
    // colour stays exact and the mask still matches it.
    picture = picture.scaled(images.size(), images.size());
    picture.setMask(picture.createMaskFromColor(toQColor(images.keyColour()), Qt::MaskInColor));
    return QIcon(picture);
}

void setTabPicture(QTabBar& bar, int tab, const ImageList* images, int32_t index) {
    if (images == nullptr) {
        bar.setTabIcon(tab, QIcon());
        return;
    }
    bar.setIconSize(QSize(images->size(), images->size()));
    bar.setTabIcon(tab, iconOf(*images, index));
}

} // namespace tbxui::qt
