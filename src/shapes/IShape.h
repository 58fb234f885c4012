#pragma once
// One entry of the shape catalogue: its names, its sides, their default contents, and
// the factory of its instances. Settings panels are chosen by the GUI from Family().

#include <memory>
#include <string>

namespace vellumo {

class IShapeInstance;
class SideImage;

enum class ShapeFamily { Box, Book, DVDBox, ScaleOnly, CD, Screenshot };

class IShape {
public:
    IShape(std::string displayName, int typeId) : displayName(std::move(displayName)), typeId(typeId) {}
    virtual ~IShape() = default;

    virtual std::string GetResourceName() const = 0;
    virtual int GetSideCount() const = 0;
    virtual std::string GetSideName(int index) const = 0;
    virtual void SetDefaultSide(int index, SideImage& side) const = 0;
    virtual std::unique_ptr<IShapeInstance> CreateInstance() const = 0;
    virtual ShapeFamily Family() const = 0;

    const std::string displayName;
    const int typeId;
};

}  // namespace vellumo
