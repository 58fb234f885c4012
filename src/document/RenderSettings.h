#pragma once
// The ranges of the final render settings, as the Final Render page offers them. A project
// file may hold any value (its values are stored as read), so whatever starts a final
// render checks them first instead of allocating or looping by an absurd number.

namespace vellumo {

inline constexpr int kMinRenderSize = 64;
inline constexpr int kMaxRenderSize = 4000;
inline constexpr int kMinRenderQuality = 1;
inline constexpr int kMaxRenderQuality = 100;

inline bool RenderSizeAllowed(int width, int height) {
    return width >= kMinRenderSize && width <= kMaxRenderSize && height >= kMinRenderSize && height <= kMaxRenderSize;
}

inline bool RenderQualityAllowed(int quality) { return quality >= kMinRenderQuality && quality <= kMaxRenderQuality; }

}  // namespace vellumo
