// Pictures of an image list as Qt icons: scaled to the list's size, the key colour transparent.
#pragma once

#include "ui/core/image_list.h"

#include <QIcon>

class QTabBar;

namespace tbxui::qt {

// A null icon for an index without a readable picture.
QIcon iconOf(const ImageList& images, int32_t index);
// A tab shows picture `index` of the list at the list's size; without a list it shows none.
void setTabPicture(QTabBar& bar, int tab, const ImageList* images, int32_t index);

} // namespace tbxui::qt
