// The calculator's texts.
#pragma once

namespace ratecalc {

inline constexpr const char* kFrameSizeRange = "Frame Size should be between %d and %d !";
inline constexpr const char* kUtilizationRange = "Utilization should be between 0 and 100 !";
inline constexpr const char* kShrinkTable = "Are you sure you want to shrink the size of table?";
inline constexpr const char* kOversubscribed =
    "The total utilization is : %f (Oversubscribed), do you want to continue?";
// By printf rules %f gives six decimals and %% a single percent sign, so 45.5 reads "45.500000 %".
inline constexpr const char* kTotalFormat = "%f %%";
inline constexpr const char* kFramesRange = "Frames per second should be between 0 and %f !";
inline constexpr const char* kBitsRange = "Bits per second should be between 0 and %f !";
inline constexpr const char* kClearAll =
    "Are you sure you want to clear all data in the calculator?";
inline constexpr const char* kNumericEditName = "Numeric Edit Control";
inline constexpr const char* kNumericSpinName = "Numeric Spin Edit";
inline constexpr const char* kCellsRange = "Cells per second should be between 0 and %f !";
// Each banner line must contain an asterisk: on loading, the calculator window skips lines that
// have one. A line added here without it would be taken for a setting or passed to the table. The
// line ends are converted when the file is saved, so plain \n is right here.
inline constexpr const char* kFileBanner =
    "*** This is the flow calculator file. ***\n*** Rillway Version 5.50 ***\n";
inline constexpr const char* kFileNotFound = "The file \"%s\" not found ! ";
inline constexpr const char* kFileNotCreated = "The file \"%s\" cannot be created or opened.";

} // namespace ratecalc
