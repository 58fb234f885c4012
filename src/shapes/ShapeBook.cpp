/*
 * Book shapes and their instances. The shape works out a default width from its model's x/z
 * proportions and keeps a lying copy of the model. Each instance rebuilds a woMesh from the
 * standing or lying model whenever its width, height or standing flag changes. Width and height
 * are divided by the shape's defaults, so the default values build the model at scale 1.
 * ReadParameters always ends with a Rebuild, CopyParameters only when the values differ, and
 * WriteParameters stores values without rebuilding.
 */
#include "shapes/ShapeBook.h"

#include "document/SideImage.h"
#include "document/XmlAttributes.h"
#include "render/SceneLock.h"

namespace vellumo {

ShapeBook::ShapeBook(std::string resourceName, std::string displayName, int typeId)
    : MeshShape(std::move(resourceName), std::move(displayName), typeId) {
    // The model's proportions decide the default width (80 for the hard covers, 71 for
    // the soft ones).
    float xExtent = model_.boxMax.x - model_.boxMin.x;
    float zExtent = model_.boxMax.z - model_.boxMin.z;
    // Worked example: a model 0.8 across in x and 1.0 in z gives 100 / (1.0 / 0.8) + 0.5 = 80.5,
    // truncated to 80. A zero or negative extent leaves the default of 100.
    if (xExtent > 0 && zExtent > 0) defaultWidth = static_cast<int>(100.0f / (zExtent / xExtent) + 0.5f);
    defaultHeight = 100;
    // lyingModel_ is filled here, so LyingModel is ready before any instance's Rebuild reads it.
    MakeLyingModel(model_, lyingModel_);
}

void ShapeBook::SetDefaultSide(int index, SideImage& side) const {
    std::string name = GetSideName(index);
    // The side named Leaves gets a plain off-white colour, and every other side takes the image of
    // its own name from the Book set.
    if (name == "Leaves") SetDefaultColor(side, 1.0f, 1.0f, 230.0f / 255.0f);
    else SetDefaultImage(side, "Book", name);
}

std::unique_ptr<IShapeInstance> ShapeBook::CreateInstance() const { return std::make_unique<ShapeBookInstance>(*this); }

ShapeBookInstance::ShapeBookInstance(const ShapeBook& shape)
    : IShapeInstance(shape), width(shape.defaultWidth), height(shape.defaultHeight), book_(shape),
      defaultWidth_(static_cast<float>(shape.defaultWidth)), defaultHeight_(static_cast<float>(shape.defaultHeight)) {
    Rebuild();
}

void ShapeBookInstance::Rebuild() {
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    // Each scale is relative to the shape's defaults: width 160 on a default of 80 gives w = 2.0.
    float w = static_cast<float>(width) / defaultWidth_;
    float h = static_cast<float>(height) / defaultHeight_;
    // Lying on its back, the book's height runs along y.
    mesh_ = std::make_unique<woMesh>(standing ? book_.StandingModel() : book_.LyingModel());
    // The standing model has its height along z, so y keeps scale 1 there.
    if (standing) mesh_->Build(w, 1.0f, h);
    else mesh_->Build(w, h, 1.0f);
}

void ShapeBookInstance::ReadParameters(pugi::xml_node element) {
    width = ReadIntAttribute(element, "width", width);
    height = ReadIntAttribute(element, "height", height);
    // stand falls back to true when it is absent, while width and height keep their current
    // values.
    standing = ReadBoolAttribute(element, "stand", true);
    Rebuild();
    // A freshly read instance counts as unmodified but changed.
    modified = false;
    changed = true;
}

void ShapeBookInstance::WriteParameters(pugi::xml_node element) {
    WriteIntAttribute(element, "width", width);
    WriteIntAttribute(element, "height", height);
    WriteBoolAttribute(element, "stand", standing);
    modified = false;
}

void ShapeBookInstance::CopyParameters(const IShapeInstance& other) {
    const auto* book = dynamic_cast<const ShapeBookInstance*>(&other);
    // Only another book instance is copied from. Equal values skip the rebuild and leave both
    // flags untouched.
    if (!book || (book->width == width && book->height == height && book->standing == standing)) return;
    width = book->width;
    height = book->height;
    standing = book->standing;
    Rebuild();
    modified = true;
    changed = true;
}

}  // namespace vellumo
