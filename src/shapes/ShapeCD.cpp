/*
 * The CD shape gives its side one fixed image. Its instance holds a CD disc that is rebuilt only
 * when hole or radius changes. The constructor builds the disc at 15 and 25, ReadParameters
 * rebuilds it from XML, and WriteParameters stores the values last built.
 */
#include "shapes/ShapeCD.h"

#include "document/SideImage.h"
#include "document/XmlAttributes.h"
#include "render/SceneLock.h"

namespace vellumo {

void ShapeCD::SetDefaultSide(int, SideImage& side) const {
    side.SetFile("%ROOT%\\Images\\CD.png");
    // The default side counts as unmodified.
    side.modified = false;
}

std::unique_ptr<IShapeInstance> ShapeCD::CreateInstance() const { return std::make_unique<ShapeCDInstance>(*this); }

ShapeCDInstance::ShapeCDInstance(const ShapeCD& shape) : IShapeInstance(shape) { RebuildDisc(15, 25); }

void ShapeCDInstance::RebuildDisc(int hole, int radius) {
    // The rebuild and the flag changes are skipped when a disc already exists with the same
    // values.
    if (disc_ && hole == hole_ && radius == radius_) return;
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    radius_ = radius;
    hole_ = hole;
    float r = static_cast<float>(radius) / 50.0f;
    // Radius 25 gives r = 0.5. The centre is raised by r so the disc's lowest point sits at z = 0,
    // and hole 15 is passed as 0.15.
    disc_ = std::make_unique<CD>(Vec3{0, 0, r}, r, static_cast<float>(hole) / 100.0f);
    modified = true;
    changed = true;
}

void ShapeCDInstance::ReadParameters(pugi::xml_node element) {
    int radius = ReadIntAttribute(element, "radius", 25);
    int hole = ReadIntAttribute(element, "hole", 15);
    RebuildDisc(hole, radius);
    // This overrides the modified flag that RebuildDisc set, because loaded values are not an
    // edit.
    modified = false;
    changed = true;
}

void ShapeCDInstance::WriteParameters(pugi::xml_node element) {
    WriteIntAttribute(element, "radius", radius_);
    WriteIntAttribute(element, "hole", hole_);
}

}  // namespace vellumo
