/*
 * Declares the DVD box shape, which adds a lying model to MeshShape, and its instance, which
 * answers ray queries through a heap-held woMesh that Rebuild replaces. Mesh and the ray methods
 * dereference mesh_, which the constructor's Rebuild always sets.
 */
#pragma once
// DVD boxes and the CD jewel case: a fixed-size model, standing or lying on its back.

#include <memory>

#include "shapes/IShapeInstance.h"
#include "shapes/MeshShape.h"
#include "shapes/woMesh.h"

namespace vellumo {

class ShapeDVDBox : public MeshShape {
public:
    ShapeDVDBox(std::string resourceName, std::string displayName, int typeId);
    void SetDefaultSide(int index, SideImage& side) const override;
    std::unique_ptr<IShapeInstance> CreateInstance() const override;
    ShapeFamily Family() const override { return ShapeFamily::DVDBox; }

    // Filled by the constructor, and read by instances when standing is false.
    const Model& LyingModel() const { return lyingModel_; }

private:
    Model lyingModel_;
};

class ShapeDVDBoxInstance : public IShapeInstance {
public:
    explicit ShapeDVDBoxInstance(const ShapeDVDBox& shape);

    bool Intersect(const Ray& ray, Hit& hit) const override { return mesh_->Intersect(ray, hit); }
    bool Occluded(const Ray& ray) const override { return mesh_->Occluded(ray); }
    const woMesh* TriangleMesh() const override { return mesh_.get(); }
    void ReadParameters(pugi::xml_node element) override;
    void WriteParameters(pugi::xml_node element) override;
    void CopyParameters(const IShapeInstance& other) override;
    void Rebuild();

    const woMesh& Mesh() const { return *mesh_; }

    // This flag is public, so setting it directly needs a Rebuild afterwards for the mesh to
    // follow.
    bool standing = true;

private:
    // A reference to the creating shape, so the shape must outlive every instance made from it.
    const ShapeDVDBox& box_;
    std::unique_ptr<woMesh> mesh_;
};

}  // namespace vellumo
