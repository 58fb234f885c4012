/*
 * Turns the document's camera settings into an eye point and a viewing direction, and turns that
 * view plus a picture size into primary rays. The camera basis comes from the world z axis, and
 * the image window spans tan(fov/2) scaled by the view fractions.
 */
#include "render/PixelCamera.h"

#include <cmath>

#include "document/CoverDocument.h"

namespace vellumo {

float FieldOfView(int cameraPerspective) { return 20.0f + 70.0f * static_cast<float>(cameraPerspective) / 100.0f; }

PixelCamera::PixelCamera(Vec3 eye_, Vec3 forward_, float fov, int w, int h, const ViewFractions& f)
    : fieldOfView(fov), width(w), height(h), eye(eye_), forward(Normalize(forward_)) {
    sideAxis = Normalize(Cross(kZAxis, forward));
    upAxis = Normalize(Cross(forward, sideAxis));
    // For a 55-degree field, half is about 0.52, so column 0 sits at +0.52 and the right edge at
    // -0.52, because sideAxis points left.
    float half = std::tan(fieldOfView * 3.14159265f / 360.0f);
    windowLeft = half * f.frameWidth;
    windowRight = -half * f.frameWidth;
    windowTop = half * f.aspect * f.frameHeight;
    windowBottom = -half * f.aspect * f.frameHeight;
}

Ray PixelCamera::PrimaryRay(float x, float y) const {
    float s = windowLeft + (windowRight - windowLeft) * (x / static_cast<float>(width));
    float w = windowTop + (windowBottom - windowTop) * (y / static_cast<float>(height));
    Vec3 dir = Normalize(forward + sideAxis * s + upAxis * w);
    return MakeRay(eye, dir, 0);
}

CameraView ComputeView(const CoverDocument& doc) {
    const float rad = kDegreesToRadians;
    float d = 2.0f + 18.0f * static_cast<float>(doc.cameraDistance) / 100.0f;
    Vec3 e{d, 0, 0};
    e = Rotate(e, kYAxis, static_cast<float>(doc.cameraVertical) * rad);
    e = Rotate(e, kZAxis, static_cast<float>(doc.cameraHorizontal) * rad);
    e.z += 0.5f + static_cast<float>(doc.cameraOffsetV) / 100.0f;

    CameraView view;
    view.fieldOfView = FieldOfView(doc.cameraPerspective);
    float length = Length(e);
    // The distance is scaled by 0.25 / tan(fov/2): a quarter of it at 90 degrees and about 1.42
    // times it at 20 degrees, so a wider field brings the eye closer.
    e = Normalize(e) * (0.25f * length / std::tan(view.fieldOfView * rad / 2.0f));

    // Eye and target shift by the same vector, so the horizontal offset pans the view without
    // turning it.
    Vec3 sideways = Rotate({static_cast<float>(doc.cameraOffsetH) / 100.0f, 0, 0}, kZAxis,
                           (static_cast<float>(doc.cameraHorizontal) + 90.0f) * rad);
    view.eye = e + sideways;
    Vec3 target = sideways + Vec3{0, 0, 0.5f - 0.5f * static_cast<float>(doc.cameraOffsetV) / 100.0f};
    view.forward = Normalize(target - view.eye);
    return view;
}

}  // namespace vellumo
