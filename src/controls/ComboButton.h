#pragma once
// A big button split in two: the upper two thirds run the button's own command (an
// ordinary click), the lower third opens a ComboButtonPopup listing the entries of an
// IComboItems source under the button. Choosing an entry reports its index.

#include "controls/BaseButton.h"

#include <QImage>
#include <QPointer>

namespace vellumo {

class ComboButtonPopup;
class IComboItems;

class ComboButton : public BaseButton {
    Q_OBJECT
public:
    explicit ComboButton(const QString& text = {}, const QString& iconName = QStringLiteral("open"),
                         QWidget* parent = nullptr);

    void SetItems(const IComboItems* source) { items = source; }
    void SetIcon(const QString& iconName);

    QRect MainPart() const { return mainPart; }
    QRect DropDownPart() const { return dropDownPart; }
    bool IsArrowHot() const { return hotArrow; }
    bool IsDropDownPressed() const { return pressed; }
    ComboButtonPopup* Popup() const;

signals:
    // An entry of the drop-down list was chosen.
    void itemChosen(int index);

protected:
    void DrawButton(QPainter& painter, const QRect& rect) override;
    bool OnClickUp(const QPoint& point) override;
    void OnHover(const QPoint& point) override;
    void LayoutButton(int width, int height) override;

private:
    void OpenPopup();
    void ClosePopup(bool chosen, int index);

    const IComboItems* items = nullptr;
    QImage iconImage;
    QRect mainPart;
    QRect dropDownPart;
    bool hotArrow = false;
    bool pressed = false;
    QPointer<ComboButtonPopup> popup;
};

}  // namespace vellumo
