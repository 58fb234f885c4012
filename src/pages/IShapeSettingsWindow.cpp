/*
 * Builds the shape panel base, which keeps its page for ParentPage and accepts Return, Enter and
 * Escape so they go no further.
 */
#include "pages/IShapeSettingsWindow.h"

#include "pages/BasePage.h"

#include <QKeyEvent>

namespace vellumo {

IShapeSettingsWindow::IShapeSettingsWindow(BasePage* page) : QWidget(page), parentPage(page) {}

void IShapeSettingsWindow::keyPressEvent(QKeyEvent* event) {
    // Accepted key events do not travel on to the parent page; every other key takes the ordinary
    // QWidget path.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event->accept(); return;
    default: QWidget::keyPressEvent(event);
    }
}

}  // namespace vellumo
