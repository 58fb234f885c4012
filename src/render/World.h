#pragma once
// The scene: the mirror floor (entry 0) and the document's current shape (entry 1), lit
// by one area light whose position follows the document's light angles. Trace decides
// the colour and coverage of one ray; the floor is black with an alpha that says how much
// shadow and sky occlusion darken it, so pictures can be laid over any background.

#include <array>
#include <cstdint>

#include "document/CoverListeners.h"
#include "render/Color4.h"
#include "render/FloorSampleGrid.h"
#include "render/Hit.h"
#include "render/Plane.h"
#include "render/Ray.h"
#include "render/RayBatch.h"

namespace vellumo {

class CoverDocument;
class LightSampler;
class SideImage;
struct SampleCone;

class World : public ICoverNotify {
public:
    struct Entry {
        const WorldObject* object = nullptr;
        bool mirror = false;
    };
    static constexpr int kMaxEntries = 3;

    World(CoverDocument& document, LightSampler& sampler);
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void OnCoverChanged() override;

    // Places the light and rebuilds the sample tables; once before every picture, under
    // the scene lock.
    void PrepareFrame();

    // Shades one ray; false (and a transparent black colour) when nothing is hit.
    bool Trace(const Ray& ray, Color4& colour, Hit* hit = nullptr) const;
    // The nearest hits of rays that share their origin (camera rays), found for all of
    // them at once: rays[lane] is MakeRay(batch.origin, direction of that lane, 0), for
    // lanes [0, count). nearest[lane] and hits[lane] as Trace finds them.
    void NearestOfBatch(const RayBatch& batch, const Ray* rays, int count, Hit* hits, int* nearest) const;
    // Trace for a ray whose nearest hit NearestOfBatch found.
    bool TraceFound(const Ray& ray, const Hit& hit, int nearest, Color4& colour) const;

    // Whether any object except the floor blocks the ray.
    bool InShadow(const Ray& ray) const;
    // InShadow for the rays of a batch: the lanes among `lanes` that are blocked.
    LaneMask InShadow(const RayBatch& rays, LaneMask lanes) const;

    int EntryCount() const { return entryCount_; }
    const Entry& EntryAt(int i) const { return entries_[i]; }
    Vec3 LightPosition() const { return lightPosition_; }
    const CoverDocument& Document() const { return document_; }
    LightSampler& Sampler() const { return sampler_; }

private:
    // The entry of the nearest object the ray hits and the hit, or -1.
    int Nearest(const Ray& ray, Hit& hit) const;
    // The floor, asked after the objects: takes the hit when it is nearer or ties.
    void MeetFloor(const Ray& ray, Hit& hit, int& nearest) const;
    // The colour of a hit: lighting, the surface and the mirror image.
    void Shade(const Ray& ray, const Hit& hit, int entry, Color4& colour) const;
    // Takes the samples shading a point takes, without tracing them.
    void TakeShadingSamples() const;
    // The side of the object a hit lies on, or null (the floor, or a surface without one).
    const SideImage* SideOf(int entry, const Hit& hit) const;
    // The colour of a point of the object; the light's direction is only needed for the
    // highlight, so it is worked out there.
    Color4 ShadeObject(const Ray& ray, const Hit& hit, const SideImage* side, float light, float intensity) const;
    // Whether a shading point's light or sky samples can be settled without tracing them:
    // `clear` when no object can block any of them, `allUnblocked` when besides every one
    // faces the surface.
    struct SampleOutlook {
        bool clear = false;
        bool allUnblocked = false;
    };
    SampleOutlook LightOutlook(Vec3 P, Vec3 N, Vec3 origin, int samples) const;
    SampleOutlook SkyOutlook(Vec3 N, Vec3 origin, int samples) const;
    bool ConeIsClear(const SampleCone& cone, Vec3 origin) const;
    float DirectLight(int entry, Vec3 P, Vec3 N) const;
    float SkyLight(Vec3 P, Vec3 N) const;
    // Whether a point's n light and m sky samples are traced as one batch.
    bool LightAndSkyFitTogether(int n, int m) const;
    // `onFloor`: P is a point of the floor.
    bool LightAndSkyTogether(Vec3 P, Vec3 N, bool onFloor, float& light, float& sky) const;
    // Of the rays of the batch that face the surface (the lanes in `facing`), how many reach
    // the sky or the light unblocked; `clear` when no object can block them.
    int CountUnblocked(const RayBatch& rays, LaneMask facing, bool clear) const;

    CoverDocument& document_;
    LightSampler& sampler_;
    Plane floor_;
    std::array<Entry, kMaxEntries> entries_{};
    int entryCount_ = 0;
    Vec3 lightPosition_;
    // For the preview's samples.
    FloorSampleGrid skyGrid_{FloorSampleGrid::Samples::SkyDirections};
    FloorSampleGrid lightGrid_{FloorSampleGrid::Samples::LightPoints};
};

// Every ray this thread has traced (camera, reflected, shadow and sky rays), for
// measuring the renderer's throughput.
uint64_t& TracedRayCounter();

// Every ray traced by the rows rendered so far, all threads together (RenderRows adds its
// rays when it returns).
uint64_t TotalTracedRays();
void AddToTotalTracedRays(uint64_t rays);

// Where the light stands for the document's light angles: 10 units from the origin.
Vec3 LightPositionFor(int lightHorizontal, int lightVertical);

}  // namespace vellumo
