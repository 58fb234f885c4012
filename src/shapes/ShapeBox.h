#pragma once
// Boxes (simple, beveled, chamfer, vista): a unit-cube model stretched to width, height
// and depth given in hundredths of a model unit.

#include <memory>

#include "shapes/IShapeInstance.h"
#include "shapes/MeshShape.h"
#include "shapes/woMesh.h"

namespace vellumo {

class ShapeBox : public MeshShape {
public:
    using MeshShape::MeshShape;
    void SetDefaultSide(int index, SideImage& side) const override;
    std::unique_ptr<IShapeInstance> CreateInstance() const override;
    ShapeFamily Family() const override { return ShapeFamily::Box; }
};

class ShapeBoxInstance : public IShapeInstance {
public:
    explicit ShapeBoxInstance(const ShapeBox& shape);

    bool Intersect(const Ray& ray, Hit& hit) const override { return mesh_.Intersect(ray, hit); }
    bool Occluded(const Ray& ray) const override { return mesh_.Occluded(ray); }
    const woMesh* TriangleMesh() const override { return &mesh_; }
    void ReadParameters(pugi::xml_node element) override;
    void WriteParameters(pugi::xml_node element) override;
    void CopyParameters(const IShapeInstance& other) override;
    void Rebuild();

    const woMesh& Mesh() const { return mesh_; }

    int width = 100;
    int height = 120;
    int depth = 40;

private:
    woMesh mesh_;
};

}  // namespace vellumo
