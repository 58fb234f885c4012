/*
 * A line edit drawn as a flat white field, with an optional label taking a fraction of the width
 * on the left. ComputeLayout splits the width into label, frame and text rectangles.
 * RecalculateFrame turns the text rectangle into QLineEdit text margins and runs after every
 * label, visibility or size change. paintEvent draws the frame and label first, then lets
 * QLineEdit paint its text over them through a transparent base.
 */
#include "controls/Edit.h"

#include "controls/DrawingRoutines.h"

#include <QPainter>
#include <QRegularExpressionValidator>

#include <cmath>

namespace vellumo {

void MakeLineEditTransparent(QLineEdit& edit) {
    // Without a frame and with a transparent Base in all three groups, QLineEdit paints no
    // background over the field drawn in paintEvent.
    edit.setFrame(false);
    QPalette palette = edit.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, Qt::transparent);
    edit.setPalette(palette);
    edit.setAutoFillBackground(false);
}

Edit::Edit(QWidget* parent) : QLineEdit(parent) {
    MakeLineEditTransparent(*this);
    // The text starts at the top of its area, level with the label beside it.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    RecalculateFrame();
}

void Edit::SetLabel(const QString& text) {
    label = text;
    RecalculateFrame();
}

void Edit::SetShowLabel(bool show) {
    showLabel = show;
    RecalculateFrame();
}

void Edit::SetDigitsOnly(bool digitsOnly) {
    if (digitsOnly)
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    else
        setValidator(nullptr);
}

Edit::Layout Edit::ComputeLayout() const {
    const int w = width(), h = height();
    // The label width is rounded; with the label hidden it is 0 and the frame fills the widget.
    const int g = showLabel ? int(std::lround(w * kLabelFraction)) : 0;
    Layout layout;
    layout.label = QRect(0, 0, g, h);
    layout.frame = QRect(g, 0, w - g, h);
    layout.text = QRect(QPoint(g + 2, 4), QPoint(w - 3, h - 2));
    return layout;
}

void Edit::RecalculateFrame() {
    const Layout layout = ComputeLayout();
    // Converts the text rectangle to margins: for w 200, h 24 and no label, the margins are left
    // 2, top 4, right 2 and bottom 1.
    setTextMargins(layout.text.left(), layout.text.top(), width() - 1 - layout.text.right(),
                   height() - 1 - layout.text.bottom());
    update();
}

void Edit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // The layout depends on the size, so the margins are recomputed after QLineEdit has handled
    // the resize.
    RecalculateFrame();
}

void Edit::paintEvent(QPaintEvent* event) {
    {
        // The painter is scoped so that it ends before QLineEdit::paintEvent opens its own painter
        // on the same widget.
        QPainter painter(this);
        const Layout layout = ComputeLayout();
        DrawFlatFieldFrame(painter, layout.frame, isEnabled());
        DrawLabelText(painter, layout.label, label, isEnabled(), palette());
    }
    QLineEdit::paintEvent(event);
}

}  // namespace vellumo
