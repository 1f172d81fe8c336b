// The resource numbers of the program's pictures (the Qt side draws and registers them).
#pragma once

#include <cstdint>

namespace benchgui {

inline constexpr int32_t kPictureProduct = 100; // splash and about box
inline constexpr int32_t kPictureInformation = 64;
inline constexpr int32_t kPictureConnected = 151;
inline constexpr int32_t kPictureThroughput = 152;
inline constexpr int32_t kPictureDisconnected = 153;
inline constexpr int32_t kPictureThroughputLoss = 154;
inline constexpr int32_t kPictureLatency = 155;
inline constexpr int32_t kPicturePacketLoss = 156;
inline constexpr int32_t kPictureBack2Back = 157;
// The direction arrows of the one-to-many frame: from the single port to the list, and back.
inline constexpr int32_t kPictureArrowsToList = 160;
inline constexpr int32_t kPictureArrowsToSinglePort = 161;
// The tool bar's images (ImageListMain), in the order of its buttons.
inline constexpr int32_t kPictureToolFirst = 201;
inline constexpr int32_t kToolPictures = 10;
// The test buttons' pictures are 32 pixels square, the tool bar's 16.
inline constexpr int32_t kTestPictureSize = 32;
inline constexpr int32_t kToolPictureSize = 16;

} // namespace benchgui
