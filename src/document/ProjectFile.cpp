#include "document/ProjectFile.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "document/CoverDocument.h"
#include "document/ProjectPaths.h"
#include "document/ReplaceFile.h"
#include "document/SideImage.h"
#include "document/XmlAttributes.h"
#include "document/XmlErrorCode.h"
#include "render/SceneLock.h"
#include "shapes/IShape.h"
#include "shapes/ShapeCatalogue.h"
#include "shapes/ShapeTypeNames.h"

// Project file layout. UTF-8; the declaration, CR LF, the root `cover` with its whole
// tree on one line, CR LF. Children and their attributes are written in table order;
// reading takes the first element of each name below the root, in any order.
//
// | element      | attributes (written order)                      | form                     |
// |--------------|-------------------------------------------------|--------------------------|
// | cover        | type, then the shape instance's own             | text (ShapeTypeNames)    |
// | sides        | count                                           | unsigned                 |
// |   side       | name, file, color                               | text, text (relative),   |
// |              |                                                 | unsigned 0xAARRGGBB      |
// | camera       | horizontal, vertical, perspective, distance,    | int each                 |
// |              | offset-h, offset-v                              |                          |
// | light        | enabled, horizontal, vertical, level            | bool, int, int, int      |
// | specular     | enabled, specular, glossiness                   | bool, int, int           |
// | shadow       | enabled, blur                                   | bool, int                |
// | reflection   | enabled, start, dist                            | bool, int, int           |
// | ambient      | skylight-enabled, skylight-level, ambient-level | bool, int, int           |
// | background   | mode, color, image                              | int, unsigned 0x00BBGGRR,|
// |              |                                                 | text (relative)          |
// | render       | width, height, border, quality                  | int, int, bool, int      |
//
// Booleans are written "-1" / "0". Missing values keep the document's current value
// unless noted. Older form (presets and early projects), read but never written:
//
// | when                          | rule                                                  |
// |-------------------------------|-------------------------------------------------------|
// | camera without `perspective`  | perspective = 100 - zoom, offset-h - 100, offset-v - 150 |
// | no `ambient`                  | `skylight` enabled -> skylight on/off; ambient level 50 |
// | no `background`               | `environment` floor-color, background-image; mode 2   |
// | background without `mode`     | mode 2; without `image` the image is cleared          |
// | sides not matching the shape  | every side empty (also with an empty base folder)     |

namespace vellumo {
namespace {

constexpr const char* kRootName = "cover";
constexpr float kChannelScale = 255.0f;

// Older-form offsets were stored with a bias.
constexpr long long kOldPerspectiveBase = 100;
constexpr long long kOldOffsetHBias = 100;
constexpr long long kOldOffsetVBias = 150;
constexpr int kOldAmbientLevel = 50;
constexpr int kDefaultBackgroundMode = 2;

// The older form's bias arithmetic on values as read: any 32-bit value may stand in a
// file, and a result beyond the int range sticks to its nearest end.
int Saturated(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string LoadFailureText(const std::string& path) { return "Error loading project\n" + path; }

const IShape* CurrentShape(const CoverDocument& document) {
    const ShapeCatalogue* catalogue = document.Catalogue();
    if (!catalogue || document.shapeIndex >= catalogue->Size()) return nullptr;
    return &catalogue->At(document.shapeIndex);
}

// pugixml reports a failed allocation by an empty node; a file missing elements must
// never be saved, so that becomes the out-of-memory failure.
pugi::xml_node AppendElement(pugi::xml_node parent, const char* name) {
    pugi::xml_node node = parent.append_child(name);
    if (!node) throw std::bad_alloc();
    return node;
}

// Reads a regular file whole. Returns 0 or the errno of the failing step; a folder or a
// special file is unreadable as a project (EISDIR, EINVAL).
int ReadWholeFile(const std::string& path, std::string& text) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat info {};
    int error = ::fstat(fd, &info) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(info.st_mode)) error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    char buffer[65536];
    while (error == 0) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return error;
}

// ---- reading ----------------------------------------------------------------------

void ReadShape(CoverDocument& document, pugi::xml_node element) {
    if (!element) return;
    std::string typeName = ReadTextAttribute(element, "type", "0");
    const ShapeCatalogue* catalogue = document.Catalogue();
    unsigned position = ShapePositionFromTypeName(typeName, catalogue ? catalogue->Size() : 0);
    document.SelectShape(position, false, true);
    if (document.shapeInstance) document.shapeInstance->ReadParameters(element);
}

std::vector<pugi::xml_node> SideElements(pugi::xml_node sides) {
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node side = sides.child("side"); side; side = side.next_sibling("side")) elements.push_back(side);
    return elements;
}

void ReadSides(CoverDocument& document, pugi::xml_node element, const std::string& baseFolder) {
    const IShape* shape = CurrentShape(document);
    const int count = shape ? shape->GetSideCount() : 0;
    document.SyncSides(count, true);
    if (!element || baseFolder.empty()) return;
    if (ReadUnsignedAttribute(element, "count") != static_cast<uint32_t>(count)) return;
    std::vector<pugi::xml_node> elements = SideElements(element);
    if (elements.size() != static_cast<std::size_t>(count) || document.sides.size() != elements.size()) return;
    for (std::size_t i = 0; i < elements.size(); ++i) ReadSide(*document.sides[i], elements[i], baseFolder);
}

void ReadCamera(CoverDocument& d, pugi::xml_node e) {
    d.cameraHorizontal = ReadIntAttribute(e, "horizontal", d.cameraHorizontal);
    d.cameraVertical = ReadIntAttribute(e, "vertical", d.cameraVertical);
    d.cameraDistance = ReadIntAttribute(e, "distance", d.cameraDistance);
    if (e.attribute("perspective")) {
        d.cameraPerspective = ReadIntAttribute(e, "perspective", d.cameraPerspective);
        d.cameraOffsetH = ReadIntAttribute(e, "offset-h", d.cameraOffsetH);
        d.cameraOffsetV = ReadIntAttribute(e, "offset-v", d.cameraOffsetV);
        return;
    }
    const int zoom = ReadIntAttribute(e, "zoom", Saturated(kOldPerspectiveBase - d.cameraPerspective));
    const int offsetH = ReadIntAttribute(e, "offset-h", Saturated(d.cameraOffsetH + kOldOffsetHBias));
    const int offsetV = ReadIntAttribute(e, "offset-v", Saturated(d.cameraOffsetV + kOldOffsetVBias));
    d.cameraPerspective = Saturated(kOldPerspectiveBase - zoom);
    d.cameraOffsetH = Saturated(offsetH - kOldOffsetHBias);
    d.cameraOffsetV = Saturated(offsetV - kOldOffsetVBias);
}

void ReadLight(CoverDocument& d, pugi::xml_node e) {
    d.lightEnabled = ReadBoolAttribute(e, "enabled", d.lightEnabled);
    d.lightHorizontal = ReadIntAttribute(e, "horizontal", d.lightHorizontal);
    d.lightVertical = ReadIntAttribute(e, "vertical", d.lightVertical);
    d.lightLevel = ReadIntAttribute(e, "level", d.lightLevel);
}

void ReadEffects(CoverDocument& d, pugi::xml_node root) {
    pugi::xml_node specular = root.child("specular");
    d.SetSpecular(ReadBoolAttribute(specular, "enabled", d.specularEnabled),
                  ReadIntAttribute(specular, "specular", d.specularLevel),
                  ReadIntAttribute(specular, "glossiness", d.glossiness));
    pugi::xml_node shadow = root.child("shadow");
    d.SetShadow(ReadBoolAttribute(shadow, "enabled", d.shadowEnabled), ReadIntAttribute(shadow, "blur", d.shadowBlur));
    pugi::xml_node reflection = root.child("reflection");
    d.SetReflection(ReadBoolAttribute(reflection, "enabled", d.reflectionEnabled),
                    ReadIntAttribute(reflection, "start", d.reflectionStart),
                    ReadIntAttribute(reflection, "dist", d.reflectionDistance));
}

void ReadAmbient(CoverDocument& d, pugi::xml_node root) {
    if (pugi::xml_node e = root.child("ambient")) {
        d.skylightEnabled = ReadBoolAttribute(e, "skylight-enabled", d.skylightEnabled);
        d.skylightLevel = ReadIntAttribute(e, "skylight-level", d.skylightLevel);
        d.ambientLevel = ReadIntAttribute(e, "ambient-level", d.ambientLevel);
        return;
    }
    if (pugi::xml_node skylight = root.child("skylight"))
        d.skylightEnabled = ReadBoolAttribute(skylight, "enabled", d.skylightEnabled);
    d.ambientLevel = kOldAmbientLevel;
}

void ReadBackground(CoverDocument& d, pugi::xml_node root, const std::string& baseFolder) {
    if (pugi::xml_node e = root.child("background")) {
        d.backgroundColor = static_cast<uint32_t>(ReadIntAttribute(e, "color", static_cast<int>(d.backgroundColor)));
        d.backgroundImage = ResolveProjectPath(baseFolder, ReadTextAttribute(e, "image", ""));
        d.backgroundMode = ReadIntAttribute(e, "mode", kDefaultBackgroundMode);
        return;
    }
    if (pugi::xml_node environment = root.child("environment")) {
        d.backgroundColor =
            static_cast<uint32_t>(ReadIntAttribute(environment, "floor-color", static_cast<int>(d.backgroundColor)));
        d.backgroundImage = ResolveProjectPath(baseFolder, ReadTextAttribute(environment, "background-image", ""));
    }
    d.backgroundMode = kDefaultBackgroundMode;
}

void ReadRender(CoverDocument& d, pugi::xml_node e) {
    d.renderWidth = ReadIntAttribute(e, "width", d.renderWidth);
    d.renderHeight = ReadIntAttribute(e, "height", d.renderHeight);
    d.renderBorder = ReadBoolAttribute(e, "border", d.renderBorder);
    d.renderQuality = ReadIntAttribute(e, "quality", d.renderQuality);
}

// ---- writing ----------------------------------------------------------------------

uint32_t PackChannel(float value, int shift) {
    float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return static_cast<uint32_t>(clamped * kChannelScale) << shift;
}

// Side colours are stored with blue in the low byte and alpha on top.
uint32_t PackSideColor(const Color4& c) {
    return PackChannel(c.b, 0) | PackChannel(c.g, 8) | PackChannel(c.r, 16) | PackChannel(c.a, 24);
}

void WriteShapeAndSides(CoverDocument& d, pugi::xml_node root, const std::string& baseFolder) {
    pugi::xml_node shape = AppendElement(root, "cover");
    WriteTextAttribute(shape, "type", ShapeTypeName(d.shapeIndex));
    if (d.shapeInstance) d.shapeInstance->WriteParameters(shape);

    pugi::xml_node sides = AppendElement(root, "sides");
    WriteUnsignedAttribute(sides, "count", static_cast<uint32_t>(d.sides.size()));
    const IShape* current = CurrentShape(d);
    for (std::size_t i = 0; i < d.sides.size(); ++i) {
        SideImage& side = *d.sides[i];
        pugi::xml_node element = AppendElement(sides, "side");
        const int index = static_cast<int>(i);
        WriteTextAttribute(element, "name",
                           current && index < current->GetSideCount() ? current->GetSideName(index) : side.name);
        WriteSide(side, element, baseFolder);
    }
}

void WriteSettings(const CoverDocument& d, pugi::xml_node root, const std::string& baseFolder) {
    pugi::xml_node camera = AppendElement(root, "camera");
    WriteIntAttribute(camera, "horizontal", d.cameraHorizontal);
    WriteIntAttribute(camera, "vertical", d.cameraVertical);
    WriteIntAttribute(camera, "perspective", d.cameraPerspective);
    WriteIntAttribute(camera, "distance", d.cameraDistance);
    WriteIntAttribute(camera, "offset-h", d.cameraOffsetH);
    WriteIntAttribute(camera, "offset-v", d.cameraOffsetV);

    pugi::xml_node light = AppendElement(root, "light");
    WriteBoolAttribute(light, "enabled", d.lightEnabled);
    WriteIntAttribute(light, "horizontal", d.lightHorizontal);
    WriteIntAttribute(light, "vertical", d.lightVertical);
    WriteIntAttribute(light, "level", d.lightLevel);

    pugi::xml_node specular = AppendElement(root, "specular");
    WriteBoolAttribute(specular, "enabled", d.specularEnabled);
    WriteIntAttribute(specular, "specular", d.specularLevel);
    WriteIntAttribute(specular, "glossiness", d.glossiness);

    pugi::xml_node shadow = AppendElement(root, "shadow");
    WriteBoolAttribute(shadow, "enabled", d.shadowEnabled);
    WriteIntAttribute(shadow, "blur", d.shadowBlur);

    pugi::xml_node reflection = AppendElement(root, "reflection");
    WriteBoolAttribute(reflection, "enabled", d.reflectionEnabled);
    WriteIntAttribute(reflection, "start", d.reflectionStart);
    WriteIntAttribute(reflection, "dist", d.reflectionDistance);

    pugi::xml_node ambient = AppendElement(root, "ambient");
    WriteBoolAttribute(ambient, "skylight-enabled", d.skylightEnabled);
    WriteIntAttribute(ambient, "skylight-level", d.skylightLevel);
    WriteIntAttribute(ambient, "ambient-level", d.ambientLevel);

    pugi::xml_node background = AppendElement(root, "background");
    WriteIntAttribute(background, "mode", d.backgroundMode);
    WriteUnsignedAttribute(background, "color", d.backgroundColor);
    WriteTextAttribute(background, "image", RelativeProjectPath(baseFolder, d.backgroundImage));

    pugi::xml_node render = AppendElement(root, "render");
    WriteIntAttribute(render, "width", d.renderWidth);
    WriteIntAttribute(render, "height", d.renderHeight);
    WriteBoolAttribute(render, "border", d.renderBorder);
    WriteIntAttribute(render, "quality", d.renderQuality);
}

void BuildProject(CoverDocument& document, pugi::xml_document& xml, const std::string& baseFolder) {
    pugi::xml_node declaration = xml.append_child(pugi::node_declaration);
    if (!declaration) throw std::bad_alloc();
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("utf-8");
    pugi::xml_node root = AppendElement(xml, kRootName);
    WriteShapeAndSides(document, root, baseFolder);
    WriteSettings(document, root, baseFolder);
}

struct StringWriter : pugi::xml_writer {
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

// Each top-level node (the declaration, the root) on a line of its own ending in CR LF.
std::string ProjectText(const pugi::xml_document& xml) {
    StringWriter writer;
    for (pugi::xml_node node : xml.children()) {
        node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        writer.text += "\r\n";
    }
    return writer.text;
}

// The flags that building the file clears (the instance's and the sides' `modified`),
// put back when the save fails so that the document stays exactly as it was.
class ModifiedFlags {
public:
    explicit ModifiedFlags(const CoverDocument& d) : document_(d.modified) {
        instance_ = d.shapeInstance && d.shapeInstance->modified;
        for (const auto& side : d.sides) sides_.push_back(side->modified);
    }
    void Restore(CoverDocument& d) const {
        d.modified = document_;
        if (d.shapeInstance) d.shapeInstance->modified = instance_;
        for (std::size_t i = 0; i < d.sides.size() && i < sides_.size(); ++i) d.sides[i]->modified = sides_[i];
    }

private:
    bool document_;
    bool instance_ = false;
    std::vector<bool> sides_;
};

}  // namespace

std::unique_ptr<pugi::xml_document> CreateXmlDocument(std::string& failure) {
    std::unique_ptr<pugi::xml_document> xml(new (std::nothrow) pugi::xml_document);
    if (!xml) failure = kCreateXmlDocumentFailure;
    return xml;
}

FileResult LoadProject(CoverDocument& document, const std::string& path) {
    // One hold for the reset and the reading, so that no frame sees the document between.
    SceneChange sceneChange;
    try {
        document.Reset();
        const std::string baseFolder = ProjectBaseFolder(path);
        std::string failure;
        std::unique_ptr<pugi::xml_document> xml = CreateXmlDocument(failure);
        if (!xml) return FileResult::Failure(failure);
        std::string text;
        if (ReadWholeFile(path, text) != 0) return FileResult::Failure(LoadFailureText(path));
        pugi::xml_parse_result parsed = xml->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
        if (IsUnreadableOrMalformed(parsed.status)) return FileResult::Failure(LoadFailureText(path));
        if (!parsed) return FileResult::Failure(ErrorCodeText(ErrorCodeFromParseStatus(parsed.status)));
        ReadDocument(document, *xml, baseFolder);
        return FileResult::Success();
    } catch (const std::bad_alloc&) {
        return FileResult::Failure(ErrorCodeText(kErrorOutOfMemory));
    } catch (const std::exception&) {
        return FileResult::Failure(ErrorCodeText(kErrorUnspecified));
    }
}

FileResult SaveProject(CoverDocument& document, const std::string& path) {
    std::string failure;
    std::unique_ptr<pugi::xml_document> xml = CreateXmlDocument(failure);
    if (!xml) return FileResult::Failure(failure);

    const ModifiedFlags flags(document);
    uint32_t code = 0;
    try {
        BuildProject(document, *xml, ProjectBaseFolder(path));
        if (int error = ReplaceFileContents(path, ProjectText(*xml))) code = ErrorCodeFromErrno(error);
    } catch (const std::bad_alloc&) {
        code = kErrorOutOfMemory;
    } catch (const std::exception&) {
        code = kErrorUnspecified;
    }
    if (code != 0) {
        flags.Restore(document);
        return FileResult::Failure(ErrorCodeText(code));
    }
    document.ClearModified();
    return FileResult::Success();
}

void ReadDocument(CoverDocument& document, const pugi::xml_document& xml, const std::string& baseFolder) {
    SceneChange sceneChange;
    pugi::xml_node root = xml.child(kRootName);

    // 1. The shape first: the side count and the instance's parameters depend on it.
    ReadShape(document, root.child("cover"));
    ReadSides(document, root.child("sides"), baseFolder);

    // 2. Plain values are stored as read; the effect groups go through their setters so
    //    that their derived factors follow.
    ReadCamera(document, root.child("camera"));
    ReadLight(document, root.child("light"));
    ReadEffects(document, root);
    ReadAmbient(document, root);
    ReadBackground(document, root, baseFolder);
    ReadRender(document, root.child("render"));

    // 3. A freshly read document has nothing to save and everything to draw.
    document.modified = false;
    document.UpdateLightWeights();
    document.UpdateBackgroundColor();
    document.ClearModified();
    document.NotifyCoverChanged();
    document.NotifyBackgroundChanged();
    document.changed = true;
}

void ReadSide(SideImage& side, pugi::xml_node element, const std::string& baseFolder) {
    side.SetFile(ResolveProjectPath(baseFolder, ReadTextAttribute(element, "file", "")));
    uint32_t color = ReadUnsignedAttribute(element, "color");
    side.color = {static_cast<float>(color & 0xFF) / kChannelScale, static_cast<float>((color >> 8) & 0xFF) / kChannelScale,
                  static_cast<float>((color >> 16) & 0xFF) / kChannelScale, 1.0f};
    side.modified = false;
    side.changed = false;
}

void WriteSide(SideImage& side, pugi::xml_node element, const std::string& baseFolder) {
    WriteTextAttribute(element, "file", RelativeProjectPath(baseFolder, side.file));
    WriteUnsignedAttribute(element, "color", PackSideColor(side.color));
    side.modified = false;
}

}  // namespace vellumo
