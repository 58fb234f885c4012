// Renders the pictures the galleries show with the engine itself: one 52 x 52 icon per
// shape ("shape-img", named after the shape's resource name, plus "tagged-box" and
// "sphere") and one 128 x 128 picture per preset ("preset-img", "image01".."image12"),
// all with a transparent background and the shapes' sample pictures.
//
//   render_gallery_pictures <folder with Images/> <resources folder>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "document/CoverDocument.h"
#include "document/Presets.h"
#include "preview/Compose.h"
#include "preview/ImageWriter.h"
#include "render/FinalRenderJob.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/Random.h"
#include "render/SceneLock.h"
#include "render/World.h"
#include "shapes/ShapeBox.h"
#include "shapes/ShapeCatalogue.h"
#include "shapes/woMesh.h"

using namespace vellumo;

namespace {

// A smooth sphere standing on the floor, for the icon of the sphere type that has no
// catalogue entry.
class SphereShape : public IShape {
public:
    SphereShape() : IShape("Sphere", 17) { BuildModel(); }
    std::string GetResourceName() const override { return "sphere"; }
    int GetSideCount() const override { return 1; }
    std::string GetSideName(int) const override { return "Surface"; }
    void SetDefaultSide(int, SideImage& side) const override {
        side.SetFile("%ROOT%\\Images\\CD.png");
        side.modified = false;
    }
    std::unique_ptr<IShapeInstance> CreateInstance() const override;
    ShapeFamily Family() const override { return ShapeFamily::ScaleOnly; }
    const Model& SphereModel() const { return model_; }

private:
    // Builds a sphere of diameter 1 resting on z = 0, with its centre at z = 0.5, as one object
    // named like its only side. There are 25 rings of 49 vertices each (1225 in all) and 24 x 48 x
    // 2 = 2304 triangles, so every index fits the 16-bit type.
    void BuildModel() {
        auto object = std::make_unique<ModelObject>();
        object->name = "Surface";
        const int rings = 24, segments = 48;
        for (int r = 0; r <= rings; ++r) {
            // theta runs from 0 to pi, so ring 0 is the top pole (n.z = 1, z = 1) and ring 24 is
            // the bottom pole touching the floor.
            float theta = 3.14159265f * static_cast<float>(r) / rings;
            for (int s = 0; s <= segments; ++s) {
                float phi = 2 * 3.14159265f * static_cast<float>(s) / segments;
                Vec3 n{std::sin(theta) * std::cos(phi), -std::sin(theta) * std::sin(phi), std::cos(theta)};
                object->positions.push_back(Vec3{n.x * 0.5f, n.y * 0.5f, n.z * 0.5f + 0.5f});
                object->normals.push_back(n);
                // u follows the segment and v runs from 1 at the top pole to 0 at the bottom. The
                // extra column s = segments repeats the positions of s = 0, so u can reach 1
                // across the seam.
                object->texCoords[0].push_back({static_cast<float>(s) / segments, 1 - static_cast<float>(r) / rings});
            }
        }
        auto index = [&](int r, int s) { return static_cast<uint16_t>(r * (segments + 1) + s); };
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                // Wound so that (P0 - P1) x (P2 - P1) points outwards.
                object->triangles.push_back({index(r, s), index(r + 1, s), index(r + 1, s + 1)});
                object->triangles.push_back({index(r, s), index(r + 1, s + 1), index(r, s + 1)});
            }
        // The counts are set from the vectors after they are filled, so they always match them.
        object->triangleCount = static_cast<uint32_t>(object->triangles.size());
        object->vertexCount = static_cast<uint32_t>(object->positions.size());
        // The bounds match the sphere's extent exactly and are copied to the object as well.
        model_.boxMin = {-0.5f, -0.5f, 0};
        model_.boxMax = {0.5f, 0.5f, 1};
        object->boxMin = model_.boxMin;
        object->boxMax = model_.boxMax;
        model_.objects.push_back(std::move(object));
    }
    Model model_;
};

class SphereInstance : public IShapeInstance {
public:
    explicit SphereInstance(const SphereShape& shape) : IShapeInstance(shape), mesh_(shape.SphereModel()) {
        mesh_.Build(1, 1, 1);
    }
    bool Intersect(const Ray& ray, Hit& hit) const override { return mesh_.Intersect(ray, hit); }
    bool Occluded(const Ray& ray) const override { return mesh_.Occluded(ray); }
    // The sphere has no parameters, so reading, writing and copying them do nothing.
    void ReadParameters(pugi::xml_node) override {}
    void WriteParameters(pugi::xml_node) override {}
    void CopyParameters(const IShapeInstance&) override {}

private:
    woMesh mesh_;
};

std::unique_ptr<IShapeInstance> SphereShape::CreateInstance() const { return std::make_unique<SphereInstance>(*this); }

// Another catalogue's entry lent to a one-entry catalogue, so that a document can show
// one shape under the document's own rules (sides, defaults).
class BorrowedShape : public IShape {
public:
    // Holds only a reference, so the lent shape must outlive this entry and every document that
    // uses it.
    explicit BorrowedShape(const IShape& shape) : IShape(shape.displayName, shape.typeId), shape_(shape) {}
    std::string GetResourceName() const override { return shape_.GetResourceName(); }
    int GetSideCount() const override { return shape_.GetSideCount(); }
    std::string GetSideName(int i) const override { return shape_.GetSideName(i); }
    void SetDefaultSide(int i, SideImage& side) const override { shape_.SetDefaultSide(i, side); }
    // Instances come from the lent shape itself, so they render exactly as they would in the full
    // catalogue.
    std::unique_ptr<IShapeInstance> CreateInstance() const override { return shape_.CreateInstance(); }
    ShapeFamily Family() const override { return shape_.Family(); }

private:
    const IShape& shape_;
};

// Renders the document at final quality over a transparent background, framed so that
// the object fills most of a square picture.
Picture RenderSquare(CoverDocument& doc, World& world, int size, float frame) {
    // The lock and quality flag are handled as in the contact sheet. The framing value is 0.5 for
    // the 52-pixel shape icons and 0.72 for the preset pictures.
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    Sampler().finalQuality = true;
    CameraView view = ComputeView(doc);
    FinalRenderJob job(world, view.eye, view.forward, ViewFractions{1.0f, frame, frame}, size, size);
    job.Start();
    job.WaitUntilFinished();
    job.Stop();
    Sampler().finalQuality = false;
    Picture picture(size, size);
    std::memcpy(picture.Row(0), job.Image().buffer.data(), job.Image().buffer.size());
    return picture;
}

// Creates any missing folders, then writes a PNG. On failure it prints the path and message and
// returns false; the callers carry on with the next picture.
bool Save(const Picture& picture, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::string error;
    if (WriteImageFile(path.string(), picture, {ImageFormat::Png, true, kDefaultJpegQuality}, error)) return true;
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
}

// `extras` owns the two shapes that are not in the catalogue. `shapes` holds raw pointers to them,
// so `extras` must stay alive until the loop ends.
void RenderShapeIcons(const std::filesystem::path& out) {
    std::vector<std::unique_ptr<IShape>> extras;
    extras.push_back(std::make_unique<ShapeBox>("tagged-box", "Tagged Box", 16));
    extras.push_back(std::make_unique<SphereShape>());
    std::vector<const IShape*> shapes;
    for (std::size_t i = 0; i < Catalogue().Size(); ++i) shapes.push_back(&Catalogue().At(i));
    for (const auto& e : extras) shapes.push_back(e.get());

    for (const IShape* shape : shapes) {
        std::vector<std::unique_ptr<IShape>> entries;
        entries.push_back(std::make_unique<BorrowedShape>(*shape));
        // Each shape gets its own one-entry catalogue, document and world. They are declared in
        // this order because the document points at the catalogue and the world is built from the
        // document.
        ShapeCatalogue single(std::move(entries));
        CoverDocument doc(&single);
        World world(doc, Sampler());
        doc.Reset();
        doc.Reset();
        doc.ApplyDefaultSidesIfBlank();
        doc.SetRenderSettings(52, 52, 40, false);
        doc.SetReflection(true, 20, 10);
        Picture icon = RenderSquare(doc, world, 52, 0.5f);
        // The file is named after the shape's resource name, for example "sphere.png" for the
        // shape above.
        Save(icon, out / "shape-img" / (shape->GetResourceName() + ".png"));
        std::fprintf(stderr, "shape-img %s\n", shape->GetResourceName().c_str());
    }
}

void RenderPresetPictures(const std::filesystem::path& out) {
    // Presets are numbered 1 to 12 in the file names but loaded by zero-based index n - 1.
    for (int n = 1; n <= 12; ++n) {
        CoverDocument doc(&Catalogue());
        World world(doc, Sampler());
        doc.Reset();
        doc.Reset();
        FileResult applied = LoadPreset(doc, n - 1);
        // A preset that fails to load is reported and skipped, so the other presets are still
        // rendered.
        if (!applied) {
            std::fprintf(stderr, "preset %d: %s\n", n, applied.message.c_str());
            continue;
        }
        doc.ApplyDefaultSidesIfBlank();
        doc.SetRenderSettings(128, 128, 40, false);
        Picture picture = RenderSquare(doc, world, 128, 0.72f);
        // "image12.png" is 11 characters plus the terminator, which fits the 16-byte buffer.
        char name[16];
        std::snprintf(name, sizeof name, "image%02d.png", n);
        Save(picture, out / "preset-img" / name);
        std::fprintf(stderr, "preset-img %s\n", name);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder with Images/> <resources folder>\n", argv[0]);
        return 2;
    }
    // argv[1] is the folder whose Images/ subfolder holds the shapes' sample pictures.
    OverrideExecutableFolder(argv[1]);
    SetRandomSeed(1);
    std::filesystem::path out = argv[2];
    RenderShapeIcons(out);
    RenderPresetPictures(out);
    return 0;
}
