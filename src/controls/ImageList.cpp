/*
 * Keeps pictures as ready icons. Each added picture is converted, scaled to the list's icon size
 * and appended, and its position is the index that galleries draw it by.
 */
#include "controls/ImageList.h"

#include "controls/DrawingRoutines.h"

namespace vellumo {

int ImageList::Add(const QImage& image) {
    QImage icon = MagentaToTransparent(image);
    // KeepAspectRatio may leave a non-square picture smaller than the icon size in one direction.
    if (!icon.isNull() && icon.size() != iconSize)
        icon = icon.scaled(iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    images.push_back(std::move(icon));
    return Count() - 1;
}

int ImageList::AddResource(std::string_view type, std::string_view name) {
    return Add(LoadResourceImage(type, name));
}

const QImage& ImageList::At(int index) const {
    static const QImage none;
    // Out-of-range indices get a static null image, so the returned reference stays valid.
    if (index < 0 || index >= Count()) return none;
    return images[size_t(index)];
}

}  // namespace vellumo
