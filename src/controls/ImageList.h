#pragma once
// A list of equally sized pictures (the 52 x 52 icons of a gallery) referred to by index.
// Pictures from resources are read as picture-list images: magenta is transparent.
// A page owns its list; galleries only refer to it.

#include <QImage>
#include <QSize>

#include <string_view>
#include <vector>

namespace vellumo {

class ImageList {
public:
    explicit ImageList(QSize iconSize = QSize(52, 52)) : iconSize(iconSize) {}

    // Appends a picture (scaled to the icon size when it differs); returns its index.
    int Add(const QImage& image);
    // Appends a resource picture; a missing one still takes its index and draws nothing.
    int AddResource(std::string_view type, std::string_view name);

    int Count() const { return int(images.size()); }
    // The picture at `index`, or a null image.
    const QImage& At(int index) const;
    QSize IconSize() const { return iconSize; }

private:
    QSize iconSize;
    std::vector<QImage> images;
};

}  // namespace vellumo
