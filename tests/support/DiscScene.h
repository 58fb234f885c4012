#pragma once
// A scene with a real disc or panel shape: a document over a two-entry catalogue (the CD
// and the screenshot panel), its World and its own light sampler.

#include <memory>
#include <vector>

#include "document/CoverDocument.h"
#include "render/LightSampler.h"
#include "render/Random.h"
#include "render/World.h"
#include "shapes/ShapeCD.h"
#include "shapes/ShapeCatalogue.h"
#include "shapes/ShapeScreenshot.h"

namespace vellumo::testing {

struct DiscScene {
    static std::unique_ptr<ShapeCatalogue> MakeCatalogue() {
        std::vector<std::unique_ptr<IShape>> entries;
        entries.push_back(std::make_unique<ShapeCD>());
        entries.push_back(std::make_unique<ShapeScreenshot>());
        return std::make_unique<ShapeCatalogue>(std::move(entries));
    }

    DiscScene() {
        SetRandomSeed(1234);
        doc.Reset();
        doc.Reset();
    }

    // Ambient light only and no reflection: every object point shows its side colour.
    void AmbientOnly() {
        doc.SetLight(false, doc.lightHorizontal, doc.lightVertical, doc.lightLevel);
        doc.SetSkylight(false, doc.skylightLevel, doc.ambientLevel);
        doc.SetReflection(false, doc.reflectionStart, doc.reflectionDistance);
    }

    std::unique_ptr<ShapeCatalogue> catalogue = MakeCatalogue();
    CoverDocument doc{catalogue.get()};
    std::unique_ptr<LightSampler> sampler = std::make_unique<LightSampler>();
    World world{doc, *sampler};
};

}  // namespace vellumo::testing
