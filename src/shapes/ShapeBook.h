#pragma once
// Hard and soft cover books: width and height relative to the model's own size (a width
// of `defaultWidth` and a height of 100 reproduce it), standing or lying on the back.

#include <memory>

#include "shapes/IShapeInstance.h"
#include "shapes/MeshShape.h"
#include "shapes/woMesh.h"

namespace vellumo {

class ShapeBook : public MeshShape {
public:
    ShapeBook(std::string resourceName, std::string displayName, int typeId);
    void SetDefaultSide(int index, SideImage& side) const override;
    std::unique_ptr<IShapeInstance> CreateInstance() const override;
    ShapeFamily Family() const override { return ShapeFamily::Book; }

    const Model& LyingModel() const { return lyingModel_; }
    int defaultWidth = 100;
    int defaultHeight = 100;

private:
    Model lyingModel_;
};

class ShapeBookInstance : public IShapeInstance {
public:
    explicit ShapeBookInstance(const ShapeBook& shape);

    bool Intersect(const Ray& ray, Hit& hit) const override { return mesh_->Intersect(ray, hit); }
    bool Occluded(const Ray& ray) const override { return mesh_->Occluded(ray); }
    const woMesh* TriangleMesh() const override { return mesh_.get(); }
    void ReadParameters(pugi::xml_node element) override;
    void WriteParameters(pugi::xml_node element) override;
    void CopyParameters(const IShapeInstance& other) override;
    void Rebuild();

    const woMesh& Mesh() const { return *mesh_; }

    int width;
    int height;
    bool standing = true;

private:
    const ShapeBook& book_;
    float defaultWidth_;
    float defaultHeight_;
    std::unique_ptr<woMesh> mesh_;
};

}  // namespace vellumo
