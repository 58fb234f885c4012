/*
 * Implements the shared page behaviour: a cached gradient pixmap sized to the widget, key handling
 * that swallows Enter and Escape, and Watch hooks that route every control change through
 * ControlsChanged. Subclasses supply WriteToDocument and ApplyEnablingRules, and the refreshing
 * flag set by RefreshScope decides whether a change is written.
 */
#include "pages/BasePage.h"

#include "controls/Checkbox.h"
#include "controls/DrawingRoutines.h"
#include "controls/Edit.h"
#include "controls/wcSliderButton.h"
#include "pages/DialogUnits.h"

#include <QKeyEvent>
#include <QPainter>

namespace vellumo {

void PaintPageBackground(QPainter& painter, const QSize& size) {
    DrawTwoBandGradient(painter, QRect(QPoint(0, 0), size), BasePage::kTopBandFraction, BasePage::kTopBandTop,
                        BasePage::kTopBandBottom, BasePage::kLowerBandTop, BasePage::kLowerBandBottom);
}

BasePage::BasePage(int id, QWidget* parent) : QWidget(parent), templateId(id) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Positions are in dialog units of this font; texts fit where the layouts put them.
    setFont(DialogFont());
}

int BasePage::TopBandHeight(int height) {
    return UpperBandHeight(height, kTopBandFraction);
}

void BasePage::RebuildBackground() {
    // An empty size cannot back a pixmap, so the cache is dropped and an empty widget paints
    // nothing.
    if (size().isEmpty()) {
        background = QPixmap();
        return;
    }
    background = QPixmap(size());
    QPainter painter(&background);
    PaintPageBackground(painter, size());
}

void BasePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The gradient is rebuilt only when the size really differs, so repeated resizes to the same
    // size reuse the cached pixmap.
    if (background.size() != size()) RebuildBackground();
}

void BasePage::paintEvent(QPaintEvent* event) {
    if (background.size() != size()) RebuildBackground();
    QPainter painter(this);
    // Only the exposed rectangle is copied; with the opaque-paint attribute set, this copy must
    // cover every pixel of it.
    painter.drawPixmap(event->rect(), background, event->rect());
}

void BasePage::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event->accept(); return;  // a page is never closed from the keyboard
    default: QWidget::keyPressEvent(event);
    }
}

void BasePage::ControlsChanged() {
    if (!refreshing) WriteToDocument();
    ApplyEnablingRules();
}

void BasePage::Watch(wcSliderButton* field) {
    connect(field, &QLineEdit::textChanged, this, &BasePage::ControlsChanged);
}

void BasePage::Watch(Checkbox* box) {
    connect(box, &QAbstractButton::clicked, this, &BasePage::ControlsChanged);
}

void BasePage::Watch(Edit* field) {
    connect(field, &QLineEdit::textChanged, this, &BasePage::ControlsChanged);
}

}  // namespace vellumo
