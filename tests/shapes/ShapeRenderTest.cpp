#include <gtest/gtest.h>

#include <memory>

#include "document/CoverDocument.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/RenderImage.h"
#include "render/RenderRows.h"
#include "render/World.h"
#include "shapes/ShapeCatalogue.h"

namespace vellumo {
namespace {

// Every catalogue shape, with its sample pictures, rendered as the quick preview at the
// default camera: the object must cover a plausible part of the picture and face the
// camera (an inside-out mesh would show its far side through the near one).
TEST(ShapeRender, EveryShapeShowsItsFrontAtTheDefaultCamera) {
    OverrideExecutableFolder(VELLUMO_BIN_DIR);
    CoverDocument doc(&Catalogue());
    auto sampler = std::make_unique<LightSampler>();
    World world(doc, *sampler);
    doc.Reset();
    doc.Reset();
    ViewFractions fractions{0.75f, 1, 1};
    RenderImage image;
    image.viewFractions = &fractions;
    image.Resize(96, 72);

    for (unsigned position = 0; position < Catalogue().Size(); ++position) {
        const IShape& shape = Catalogue().At(position);
        SCOPED_TRACE(shape.displayName);
        doc.SelectShape(position, true, false);
        doc.ApplyDefaultSidesIfBlank();
        for (const auto& side : doc.sides)
            if (!side->file.empty()) EXPECT_FALSE(side->picture.Empty()) << side->file;

        world.PrepareFrame();
        CameraView view = ComputeView(doc);
        ASSERT_TRUE(RenderRows(image, world, view.eye, view.forward, {}));
        int opaque = 0;
        for (std::size_t i = 3; i < image.buffer.size(); i += 4) opaque += image.buffer[i] == 255;
        double coverage = static_cast<double>(opaque) / (96.0 * 72.0);
        EXPECT_GT(coverage, 0.03);
        EXPECT_LT(coverage, 0.7);

        // The rays nearest the picture's centre that meet the object (the disc has a hole
        // there) meet it on a face turned to the eye.
        PixelCamera camera(view.eye, view.forward, view.fieldOfView, 96, 72, fractions);
        int hits = 0;
        for (int dx = 0; dx < 40 && hits < 2; ++dx) {
            for (int x : {48 + dx, 48 - dx}) {
                Ray ray = camera.PrimaryRay(static_cast<float>(x), 36);
                Hit hit;
                if (!doc.shapeInstance->Intersect(ray, hit)) continue;
                EXPECT_LT(Dot(hit.normal, ray.direction), 0.0f) << "column " << x;
                ++hits;
            }
        }
        EXPECT_GT(hits, 0);
    }
    OverrideExecutableFolder("");
}

}  // namespace
}  // namespace vellumo
