// Image lists: pictures of one size drawn with a key colour left transparent (magenta for the
// large pictures, grey for the small ones in the programs), growing as pictures are added.
// Items of bars, lists and combos name their picture by its index here.
#pragma once

#include "ui/core/ui_types.h"

#include <string>
#include <vector>

namespace tbxui {

class ImageList {
public:
    ImageList(int32_t size, Rgb keyColour) : size_(size), key_(keyColour) {}

    int32_t size() const { return size_; } // width and height in pixels
    Rgb keyColour() const { return key_; }
    // Answers the new picture's index.
    int32_t addFile(std::string path);
    int32_t addResource(int32_t id); // a picture of the resource table
    int32_t count() const { return int32_t(paths_.size()); }
    // Empty for an index out of range or a picture that has no file.
    std::string path(int32_t index) const;
    void clear() { paths_.clear(); }

private:
    int32_t size_;
    Rgb key_;
    std::vector<std::string> paths_;
};

} // namespace tbxui
