#pragma once
// Two light samplers built alike (same document, light position, quality and generator
// seed), for tests that take the same samples from both in two different ways.

#include <cstdint>
#include <memory>

#include "document/CoverDocument.h"
#include "render/LightSampler.h"
#include "render/Random.h"

namespace vellumo {

struct TwinSamplers {
    std::unique_ptr<LightSampler> first = std::make_unique<LightSampler>();
    std::unique_ptr<LightSampler> second = std::make_unique<LightSampler>();

    TwinSamplers(const CoverDocument& doc, bool finalQuality, uint32_t seed, Vec3 light = {1, -2, 8}) {
        for (LightSampler* sampler : {first.get(), second.get()}) {
            sampler->finalQuality = finalQuality;
            SetRandomSeed(seed);
            sampler->Build(light, doc);
        }
    }
};

}  // namespace vellumo
