#pragma once
// The pinhole camera of one frame: turns pixel positions (with fractions) into primary
// rays. Column 0 is the left edge and row 0 the top edge of the picture.

#include <cstdint>

#include "render/Ray.h"
#include "render/ViewFractions.h"

namespace vellumo {

struct PixelCamera {
    float fieldOfView = 0;
    float windowLeft = 0, windowRight = 0, windowTop = 0, windowBottom = 0;
    int32_t width = 0, height = 0;
    Vec3 eye;
    Vec3 forward;
    Vec3 upReference = kZAxis;
    Vec3 sideAxis;  // points to the viewer's left
    Vec3 upAxis;

    PixelCamera() = default;
    PixelCamera(Vec3 eye, Vec3 forward, float fieldOfView, int width, int height, const ViewFractions& fractions);

    Ray PrimaryRay(float x, float y) const;
};

// The eye point and viewing direction that the document's camera settings give.
struct CameraView {
    Vec3 eye;
    Vec3 forward;
    float fieldOfView = 0;
};

class CoverDocument;
CameraView ComputeView(const CoverDocument& document);

// 20 to 90 degrees for a perspective of 0 to 100.
float FieldOfView(int cameraPerspective);

}  // namespace vellumo
