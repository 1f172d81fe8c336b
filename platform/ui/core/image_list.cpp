#include "ui/core/image_list.h"

#include "ui/core/splash.h"

namespace tbxui {

int32_t ImageList::addFile(std::string path) {
    paths_.push_back(std::move(path));
    return count() - 1;
}

int32_t ImageList::addResource(int32_t id) { return addFile(imagePath(id)); }

std::string ImageList::path(int32_t index) const {
    return index >= 0 && index < count() ? paths_[size_t(index)] : std::string();
}

} // namespace tbxui
