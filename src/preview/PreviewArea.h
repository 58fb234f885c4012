#pragma once
// The main window's preview area, whose framing the final render reproduces. The window
// is 700 x 650 pixels and cannot be resized; the ribbon (21-pixel tab row, 121-pixel page
// area, 1-pixel frame) sits 3 pixels from the top and the preview fills the rest with
// 3-pixel margins. The command-line renderer frames its pictures with the same numbers.

#include "preview/Compose.h"
#include "render/ViewFractions.h"

namespace vellumo {

inline constexpr int kMainWindowWidth = 700;
inline constexpr int kMainWindowHeight = 650;
inline constexpr int kRibbonHeight = 143;
inline constexpr int kPreviewAreaWidth = kMainWindowWidth - 6;
inline constexpr int kPreviewAreaHeight = kMainWindowHeight - kRibbonHeight - 9;

// The view fractions of a preview area: its aspect and the share the output frame of a
// final picture of outputWidth x outputHeight takes of it.
ViewFractions FramedViewFractions(int areaWidth, int areaHeight, int outputWidth, int outputHeight);

// The framing of a final render of the given size, as the main window's preview shows it.
inline ViewFractions FinalRenderFractions(int renderWidth, int renderHeight) {
    return FramedViewFractions(kPreviewAreaWidth, kPreviewAreaHeight, renderWidth, renderHeight);
}

}  // namespace vellumo
