// Writing a chart as an image of a given size, whatever the size of any view showing it.
#pragma once

#include "ui/core/chart_layout.h"

#include <string>
#include <vector>

namespace tbxui {

enum class ImageFormat : uint8_t { Png, Jpeg };

class IChartImageWriter {
public:
    virtual ~IChartImageWriter() = default;
    virtual bool writeImage(const ChartModel& chart, const std::string& path, int32_t width,
                            int32_t height, ImageFormat format) = 0;
};

// Test back end: records each image as the drawing it would hold.
class MemoryChartImageWriter : public IChartImageWriter {
public:
    struct Image {
        std::string path;
        int32_t width = 0;
        int32_t height = 0;
        ImageFormat format = ImageFormat::Png;
        std::vector<DrawOp> drawing;
    };
    bool writeImage(const ChartModel& chart, const std::string& path, int32_t width, int32_t height,
                    ImageFormat format) override {
        images.push_back({path, width, height, format, layoutChart(chart, width, height)});
        return !failWrites;
    }
    std::vector<Image> images;
    bool failWrites = false;
};

} // namespace tbxui
