/*
 * Implements the document: each setter stores a value only when it differs, raises `changed` and
 * `modified`, then recomputes the derived floats the renderer reads. SelectShape builds a new
 * shape instance under the scene lock and copies parameters from the old one when the types are
 * compatible. It then calls SyncSides, which rebuilds the side list and reuses old sides by
 * case-insensitive name unless told to recreate them. The dirty queries OR the flags of the
 * document, the instance and every side, and the Clear calls reset all three levels. Notifications
 * walk copies of the listener lists, and Document() hands out one lazily built static instance.
 */
#include "document/CoverDocument.h"

#include <algorithm>
#include <strings.h>

#include "render/SceneLock.h"
#include "shapes/ShapeCatalogue.h"

namespace vellumo {
namespace {

// Turns integer percentages into fractions, e.g. a blur of 75 becomes 0.75.
constexpr float kPercent = 0.01f;

// Stores `value` into `field` when they differ and reports whether they did.
template <typename T>
bool Store(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

bool StoreBool(bool& field, bool value) { return Store(field, value); }

// Sums of a stored value and a mouse step are taken in 64 bits: a project file may have
// stored any int, and the sum must not overflow.
int WrapDegrees(long long degrees) {
    // C++ `%` keeps the sign of the dividend, so -30 % 360 is -30 and becomes 330; 350 + 20 gives
    // 370 % 360 = 10.
    int h = static_cast<int>(degrees % 360);
    return h < 0 ? h + 360 : h;
}

// Example: cameraVertical 85 with step 10 sums to 95 and clamps to the high bound 89.
int ClampedSum(int value, int step, int low, int high) {
    return static_cast<int>(std::clamp(static_cast<long long>(value) + step, static_cast<long long>(low),
                                       static_cast<long long>(high)));
}

}  // namespace

CoverDocument::CoverDocument(const ShapeCatalogue* catalogue) : catalogue_(catalogue) {}

CoverDocument::~CoverDocument() {
    shapeInstance.reset();
    sides.clear();
}

void CoverDocument::Reset() {
    // Selects the first shape with fresh sides and no notification; if shape 0 is already current
    // and `changed` is false, SelectShape returns at once and nothing is rebuilt.
    SelectShape(0, false, true);
    ClearModified();
    ClearChanged();

    lightEnabled = true;
    lightHorizontal = 92;
    lightVertical = 50;
    lightLevel = 50;
    SetShadow(true, 75);
    SetSpecular(false, 50, 50);

    cameraOffsetH = 0;
    cameraOffsetV = 0;
    cameraHorizontal = 130;
    cameraVertical = 30;
    cameraPerspective = 20;
    cameraDistance = 20;

    skylightEnabled = true;
    skylightLevel = 50;
    ambientLevel = 10;
    SetReflection(true, 30, 20);

    backgroundColor = 0xFFFFFF;
    SetRenderSettings(320, 240, 50, false);
    backgroundImage.clear();
    backgroundMode = 2;

    // The light fields above were assigned directly rather than through SetLight, so their weights
    // must be recomputed here.
    UpdateLightWeights();
    UpdateBackgroundColor();
    NotifyCoverChanged();
    NotifyBackgroundChanged();
    // Leaves the preview due for a render while the freshly reset document counts as unsaved-free.
    changed = true;
    modified = false;
}

void CoverDocument::SelectShape(unsigned position, bool notify, bool recreate) {
    // Reselecting the current shape is ignored unless the document is already marked changed; with
    // no catalogue, or a position past its end, the call does nothing.
    if (position == shapeIndex && !changed) return;
    if (!catalogue_ || position >= catalogue_->Size()) return;

    // The recursive scene lock is held for the whole swap of the instance and of the side list.
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    // The old instance stays alive until its parameters have been copied into the new one.
    std::unique_ptr<IShapeInstance> old = std::move(shapeInstance);
    const IShape& shape = catalogue_->At(position);
    shapeInstance = shape.CreateInstance();
    shapeInstance->document = this;
    if (old) {
        // Fresh sides are forced when there was no previous instance, the types are incompatible,
        // or the side count differs.
        if (ShapeCatalogue::Compatible(old->shape.typeId, shape.typeId)) {
            shapeInstance->CopyParameters(*old);
            if (old->shape.GetSideCount() != shape.GetSideCount()) recreate = true;
        } else {
            recreate = true;
        }
        old.reset();
    } else {
        recreate = true;
    }
    // Must be set before SyncSides, which reads side names from the catalogue at shapeIndex.
    shapeIndex = position;
    SyncSides(shape.GetSideCount(), recreate);
    changed = true;
    modified = true;
    if (notify) NotifyCoverChanged();
}

void CoverDocument::SyncSides(int count, bool recreate) {
    std::vector<std::unique_ptr<SideImage>> next;
    // A negative count reserves nothing and the loop below creates no sides.
    next.reserve(static_cast<std::size_t>(std::max(count, 0)));
    const IShape* shape = catalogue_ && shapeIndex < catalogue_->Size() ? &catalogue_->At(shapeIndex) : nullptr;
    for (int i = 0; i < count; ++i) {
        // Without a catalogue or a valid shapeIndex every side gets an empty name.
        std::string name = shape ? shape->GetSideName(i) : std::string();
        std::unique_ptr<SideImage> side;
        // The first old side whose name matches is moved out. The null it leaves is skipped by the
        // `old &&` test, so each old side is reused at most once. Example: old "Front", "Back" and
        // new "front", "Spine" reuse Front, create Spine, and drop Back when `sides` is replaced.
        if (!recreate) {
            for (auto& old : sides) {
                if (old && strcasecmp(old->name.c_str(), name.c_str()) == 0) {
                    side = std::move(old);
                    break;
                }
            }
        }
        if (!side) side = std::make_unique<SideImage>(name);
        // Reused sides get their owner set again as well.
        side->owner = this;
        next.push_back(std::move(side));
    }
    sides = std::move(next);
}

void CoverDocument::SetLight(bool enabled, int horizontal, int vertical, int level) {
    // The setters OR into the document-wide `changed`. Once it is set, any later setter call sets
    // `modified` and recomputes its factors even when its own values are equal.
    changed |= StoreBool(lightEnabled, enabled);
    changed |= Store(lightHorizontal, horizontal);
    changed |= Store(lightVertical, vertical);
    changed |= Store(lightLevel, level);
    if (changed) {
        modified = true;
        UpdateLightWeights();
    }
}

void CoverDocument::SetShadow(bool enabled, int blur) {
    changed |= StoreBool(shadowEnabled, enabled);
    changed |= Store(shadowBlur, blur);
    if (changed) {
        modified = true;
        UpdateShadowFactor();
    }
}

void CoverDocument::SetSpecular(bool enabled, int level, int gloss) {
    changed |= StoreBool(specularEnabled, enabled);
    changed |= Store(specularLevel, level);
    changed |= Store(glossiness, gloss);
    if (changed) {
        modified = true;
        UpdateSpecularFactors();
    }
}

void CoverDocument::SetReflection(bool enabled, int start, int distance) {
    changed |= StoreBool(reflectionEnabled, enabled);
    changed |= Store(reflectionStart, start);
    changed |= Store(reflectionDistance, distance);
    if (changed) {
        modified = true;
        UpdateReflectionFactors();
    }
}

void CoverDocument::SetSkylight(bool enabled, int level, int ambient) {
    changed |= StoreBool(skylightEnabled, enabled);
    changed |= Store(skylightLevel, level);
    changed |= Store(ambientLevel, ambient);
    if (changed) {
        modified = true;
        UpdateLightWeights();
    }
}

void CoverDocument::SetCamera(int horizontal, int vertical, int perspective, int distance, int offsetH, int offsetV) {
    changed |= Store(cameraHorizontal, horizontal);
    changed |= Store(cameraVertical, vertical);
    changed |= Store(cameraPerspective, perspective);
    changed |= Store(cameraDistance, distance);
    changed |= Store(cameraOffsetH, offsetH);
    changed |= Store(cameraOffsetV, offsetV);
    // Camera values have no derived floats, and this setter notifies no one.
    if (changed) modified = true;
}

void CoverDocument::OrbitCamera(int dh, int dv, int dd) {
    // Horizontal wraps to 0..359, vertical clamps to 0..89 and distance clamps to 0..100.
    int h = WrapDegrees(static_cast<long long>(cameraHorizontal) + dh);
    int v = ClampedSum(cameraVertical, dv, 0, 89);
    int d = ClampedSum(cameraDistance, dd, 0, 100);
    // A drag that wraps or clamps back to the same values, e.g. further up at vertical 89, changes
    // no flags and sends no notice.
    if (h == cameraHorizontal && v == cameraVertical && d == cameraDistance) return;
    cameraHorizontal = h;
    cameraVertical = v;
    cameraDistance = d;
    // Only the single param listener is told; the cover listeners are not.
    if (paramListener) paramListener->OnParamChanged();
    modified = true;
    changed = true;
}

void CoverDocument::PanCamera(int dx, int dy) {
    // Both offsets clamp to -100..100.
    int h = ClampedSum(cameraOffsetH, dx, -100, 100);
    int v = ClampedSum(cameraOffsetV, dy, -100, 100);
    if (h == cameraOffsetH && v == cameraOffsetV) return;
    cameraOffsetH = h;
    cameraOffsetV = v;
    modified = true;
    changed = true;
    if (paramListener) paramListener->OnParamChanged();
}

void CoverDocument::SetBackgroundMode(int mode) {
    // Unlike the light setters, this one tests only its own value, so an already raised `changed`
    // does not make it run.
    if (!Store(backgroundMode, mode)) return;
    modified = true;
    changed = true;
    NotifyBackgroundChanged();
}

void CoverDocument::SetBackgroundColor(uint32_t color) {
    if (!Store(backgroundColor, color)) return;
    modified = true;
    changed = true;
    UpdateBackgroundColor();
    NotifyBackgroundChanged();
}

void CoverDocument::SetBackgroundImage(const std::string& path) {
    // The comparison ignores case, so a path that differs only in letter case counts as the same
    // and is ignored.
    if (strcasecmp(path.c_str(), backgroundImage.c_str()) == 0) return;
    backgroundImage = path;
    NotifyBackgroundChanged();
    changed = true;
    modified = true;
}

void CoverDocument::SetRenderSettings(int width, int height, int quality, bool border) {
    // Raises only `modified`, not `changed`, and notifies no one.
    if (width == renderWidth && height == renderHeight && quality == renderQuality && border == renderBorder) return;
    renderWidth = width;
    renderHeight = height;
    renderQuality = quality;
    renderBorder = border;
    modified = true;
}

bool CoverDocument::IsModified() const {
    if (modified) return true;
    if (shapeInstance && shapeInstance->modified) return true;
    // Relies on `sides` holding no nulls, which SyncSides ensures.
    return std::any_of(sides.begin(), sides.end(), [](const auto& s) { return s->modified; });
}

void CoverDocument::ClearModified() {
    modified = false;
    if (shapeInstance) shapeInstance->modified = false;
    for (auto& s : sides) s->modified = false;
}

bool CoverDocument::HasChanged() const {
    if (changed) return true;
    if (shapeInstance && shapeInstance->changed) return true;
    return std::any_of(sides.begin(), sides.end(), [](const auto& s) { return s->changed; });
}

void CoverDocument::ClearChanged() {
    changed = false;
    if (shapeInstance) shapeInstance->changed = false;
    for (auto& s : sides) s->changed = false;
}

void CoverDocument::NotifyCoverChanged() {
    // A listener may remove itself while being told, so walk a copy.
    std::vector<ICoverNotify*> listeners = coverListeners;
    for (ICoverNotify* l : listeners) l->OnCoverChanged();
}

void CoverDocument::NotifyBackgroundChanged() {
    std::vector<IBackgroundNotify*> listeners = backgroundListeners;
    for (IBackgroundNotify* l : listeners) l->OnBackgroundChanged();
}

void CoverDocument::AddCoverListener(ICoverNotify* listener) { coverListeners.push_back(listener); }

// Removes only the first occurrence; a listener added twice stays registered once.
void CoverDocument::RemoveCoverListener(ICoverNotify* listener) {
    auto it = std::find(coverListeners.begin(), coverListeners.end(), listener);
    if (it != coverListeners.end()) coverListeners.erase(it);
}

void CoverDocument::AddBackgroundListener(IBackgroundNotify* listener) { backgroundListeners.push_back(listener); }

void CoverDocument::RemoveBackgroundListener(IBackgroundNotify* listener) {
    auto it = std::find(backgroundListeners.begin(), backgroundListeners.end(), listener);
    if (it != backgroundListeners.end()) backgroundListeners.erase(it);
}

void CoverDocument::UpdateLightWeights() {
    // The three weights are normalised to sum 1. Defaults ambient 10, light 50, sky 50 give 0.1 +
    // 0.5 + 0.5 = 1.1, so the weights are about 0.091, 0.455 and 0.455. Ambient 0 becomes 0.001 so
    // the sum is not zero when light and sky are off.
    float a = static_cast<float>(ambientLevel) * kPercent;
    if (a == 0.0f) a = 0.001f;
    float b = lightEnabled ? static_cast<float>(lightLevel) * kPercent : 0.0f;
    float k = skylightEnabled ? static_cast<float>(skylightLevel) * kPercent : 0.0f;
    float s = a + b + k;
    ambientWeight = a / s;
    lightWeight = b / s;
    skylightWeight = k / s;
}

void CoverDocument::UpdateBackgroundColor() {
    // Splits 0xRRGGBB into fractions, e.g. 0xFF8000 gives {1, about 0.502, 0, 0}; the fourth
    // component is always 0.
    backgroundColorVector = {static_cast<float>((backgroundColor >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((backgroundColor >> 8) & 0xFF) / 255.0f,
                             static_cast<float>(backgroundColor & 0xFF) / 255.0f, 0.0f};
}

void CoverDocument::UpdateShadowFactor() { shadowBlurFactor = static_cast<float>(shadowBlur) * kPercent; }

void CoverDocument::UpdateSpecularFactors() {
    specularFactor = static_cast<float>(specularLevel) * kPercent;
    // Glossiness 0..100 maps to exponents 1..8, so 50 gives 4.5.
    specularExponent = static_cast<float>(glossiness) * kPercent * 7.0f + 1.0f;
}

void CoverDocument::UpdateReflectionFactors() {
    reflectionStartFactor = static_cast<float>(reflectionStart) * kPercent;
    reflectionDistanceFactor = static_cast<float>(reflectionDistance) * kPercent;
}

bool CoverDocument::ApplyDefaultSidesIfBlank() {
    if (!catalogue_ || shapeIndex >= catalogue_->Size()) return false;
    // all_of is true for an empty side list, so a shape with no sides counts as blank and the
    // function returns true having changed nothing.
    bool blank = std::all_of(sides.begin(), sides.end(),
                             [](const auto& s) { return s->file.empty() && s->GetColorValue() == 0xFFFFFF; });
    if (!blank) return false;
    const IShape& shape = catalogue_->At(shapeIndex);
    for (std::size_t i = 0; i < sides.size(); ++i) shape.SetDefaultSide(static_cast<int>(i), *sides[i]);
    return true;
}

CoverDocument& Document() {
    // A function-local static, built once on the first call, which C++ initialises thread-safely,
    // and destroyed at process exit.
    static CoverDocument document(&Catalogue());
    return document;
}

}  // namespace vellumo
