#pragma once
// The opened book and the two book stacks: one uniform scale in hundredths. Their sides
// (Cover, Paper, Leaves) take the soft cover book's defaults.

#include <memory>

#include "shapes/IShapeInstance.h"
#include "shapes/MeshShape.h"
#include "shapes/woMesh.h"

namespace vellumo {

class ShapeScaleOnly : public MeshShape {
public:
    using MeshShape::MeshShape;
    void SetDefaultSide(int index, SideImage& side) const override;
    std::unique_ptr<IShapeInstance> CreateInstance() const override;
    ShapeFamily Family() const override { return ShapeFamily::ScaleOnly; }

    // The catalogue entry whose side defaults these shapes share.
    void SetSideDefaults(const IShape* shape) { sideDefaults_ = shape; }

private:
    const IShape* sideDefaults_ = nullptr;
};

class ShapeScaleOnlyInstance : public IShapeInstance {
public:
    explicit ShapeScaleOnlyInstance(const ShapeScaleOnly& shape);

    bool Intersect(const Ray& ray, Hit& hit) const override { return mesh_.Intersect(ray, hit); }
    bool Occluded(const Ray& ray) const override { return mesh_.Occluded(ray); }
    const woMesh* TriangleMesh() const override { return &mesh_; }
    void ReadParameters(pugi::xml_node element) override;
    void WriteParameters(pugi::xml_node element) override;
    void CopyParameters(const IShapeInstance& other) override;
    void Rebuild();

    const woMesh& Mesh() const { return mesh_; }

    int scale = 100;

private:
    woMesh mesh_;
};

}  // namespace vellumo
