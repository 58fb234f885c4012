#pragma once
// The entries a ComboButton lists in its drop-down: how many there are, the label of each,
// how one is drawn, the height of one entry in pixels and the list's title.

#include <QString>

class QPainter;
class QRect;

namespace vellumo {

class IComboItems {
public:
    virtual ~IComboItems() = default;

    virtual int Count() const = 0;
    virtual QString EntryLabel(int index) const = 0;
    virtual void DrawEntry(QPainter& painter, int index, bool selected, const QRect& rect) const = 0;
    virtual int EntryHeight() const = 0;
    virtual QString Title() const = 0;
};

}  // namespace vellumo
