#include "ui/qt/image_list_qt.h"

#include "ui/qt/qt_text.h"

#include <QBitmap>
#include <QPixmap>

namespace tbxui::qt {

QIcon iconOf(const ImageList& images, int32_t index) {
    QPixmap picture(toQt(images.path(index)));
    if (picture.isNull()) {
        return {};
    }
    picture = picture.scaled(images.size(), images.size());
    picture.setMask(picture.createMaskFromColor(toQColor(images.keyColour()), Qt::MaskInColor));
    return QIcon(picture);
}

} // namespace tbxui::qt
