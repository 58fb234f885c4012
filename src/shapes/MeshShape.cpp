/*
 * Loads the shape's model at construction and provides helpers for default side contents and a
 * lying copy of the model.
 */
#include "shapes/MeshShape.h"

#include "document/SideImage.h"
#include "render/Matrix4.h"
#include "shapes/ModelFile.h"

namespace vellumo {

MeshShape::MeshShape(std::string resourceName, std::string displayName, int typeId)
    : IShape(std::move(displayName), typeId), resourceName_(std::move(resourceName)) {
    LoadModel(resourceName_, model_);
}

std::string MeshShape::GetSideName(int index) const {
    // An index out of range gives an empty name instead of reading past the vector.
    if (index < 0 || static_cast<std::size_t>(index) >= model_.objects.size()) return {};
    return model_.objects[static_cast<std::size_t>(index)]->name;
}

std::string MeshShape::DefaultImagePath(const char* prefix, const std::string& suffix) {
    return std::string("%ROOT%\\Images\\") + prefix + suffix + ".png";
}

void MeshShape::SetDefaultImage(SideImage& side, const char* prefix, const std::string& suffix) {
    side.SetFile(DefaultImagePath(prefix, suffix));
    side.modified = false;
}

void MeshShape::SetDefaultColor(SideImage& side, float r, float g, float b) {
    // Stored in b, g, r order, with alpha 1.
    side.color = {b, g, r, 1.0f};
    side.changed = true;
    side.modified = false;
}

void MakeLyingModel(const Model& standing, Model& lying) {
    Copy(lying, standing);
    Transform(lying, RotationMatrix(kXAxis, kOrigin, -1.5707964f));
    // The shift is read from the standing box, because Transform has already recomputed lying's
    // box from rotated positions: minus half the top height in y, plus the largest y in z.
    Transform(lying, TranslationMatrix({0, -standing.boxMax.z / 2.0f, standing.boxMax.y}));
}

}  // namespace vellumo
