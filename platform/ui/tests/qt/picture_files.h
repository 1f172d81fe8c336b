// Pictures for the view tests, written as files into a temporary folder and added to an image
// list the way a program's picture files are.
#pragma once

#include "ui/core/image_list.h"
#include "ui/qt/qt_text.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

namespace tbxui::test {

// A size × size picture of one colour.
inline QImage solidPicture(int size, const QColor& colour) {
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Saves the picture in the folder and adds its file to the list: the picture's number in the
// list, -1 when it could not be written.
inline int32_t addPictureFile(ImageList& images, const QTemporaryDir& dir, const QImage& picture) {
    const QString file = dir.filePath(QString::number(images.count()) + QStringLiteral(".png"));
    return picture.save(file) ? images.addFile(tbxui::qt::fromQt(file)) : -1;
}

} // namespace tbxui::test
