/*
 * Paints a strip of tabs above a framed page area and shows the page of the selected tab. Each
 * tab's rectangle is fixed when it is added, just right of the previous one. pageArea is set on
 * resize and given to whichever page is shown. SelectTab is the single path to a new tab for
 * clicks and arrow keys: it swaps the visible page, repaints the strip and emits currentChanged.
 * Tab presses move the focus into the current page.
 */
#include "controls/TabControl.h"

#include "controls/DrawingRoutines.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vellumo {

namespace {
const QColor kInnerLine(0xF0, 0xF0, 0xF0);
}

TabControl::TabControl(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The paint event fills every pixel itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int TabControl::TabWidth(int textWidth) {
    // A minimum of 50 pixels; e.g. a 30-pixel title gives 50, and a 60-pixel one gives 70.
    return textWidth >= 40 ? textWidth + 10 : 50;
}

int TabControl::AddTab(QWidget* page, const QString& title) {
    // Positions are fixed at insertion, so a later font change does not move existing tabs.
    const int left = tabs.empty() ? kFirstTabLeft : tabs.back().rect.left() + tabs.back().rect.width() + kTabGap;
    const int width = TabWidth(fontMetrics().horizontalAdvance(title));
    tabs.push_back({page, title, QRect(left, 0, width, kTabHeight)});
    // Pages stay hidden until their tab is selected.
    if (page) page->hide();
    update();
    return int(tabs.size()) - 1;
}

int TabControl::TabIndexAt(const QPoint& point) const {
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].rect.contains(point)) return int(i);
    return -1;
}

void TabControl::SelectTab(int index) {
    if (index == selected || index < 0 || index >= Count()) return;
    // Paint events that arrive while one page is shown and the other hidden are skipped, so the
    // control is not drawn between the two states.
    switching = true;
    QWidget* page = tabs[size_t(index)].page;
    if (page) {
        page->setGeometry(pageArea);
        page->show();
    }
    if (selected >= 0 && tabs[size_t(selected)].page) tabs[size_t(selected)].page->hide();
    selected = index;
    switching = false;
    UpdateStrip();
    // Paints the new page at once rather than waiting for a queued update.
    if (page) page->repaint();
    emit currentChanged(index);
}

void TabControl::UpdateStrip() {
    if (tabs.empty()) return;
    const int left = tabs.front().rect.left();
    const int right = tabs.back().rect.left() + tabs.back().rect.width();
    // Only the strip above the page is invalidated, from the first tab's left edge to the last
    // tab's right edge inclusive.
    update(QRect(left, 0, right - left + 1, kPageTop + 1));
}

void TabControl::SetHot(int index) {
    if (index == hot) return;
    hot = index;
    UpdateStrip();
}

void TabControl::FocusSelectedPage() {
    if (selected < 0) return;
    QWidget* page = tabs[size_t(selected)].page;
    if (!page) return;
    // The page's first control that takes the focus by Tab, like a dialog's first tab stop.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        // The focus chain can run past the page's last child; widgets outside the page are skipped
        // until the chain wraps back to the page.
        if (!page->isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // A page with no such control takes the focus itself.
    page->setFocus(Qt::TabFocusReason);
}

bool TabControl::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Caught in event() because Qt's default handling uses Tab to move the focus before
        // keyPressEvent is called; Ctrl+Tab goes on to the base class.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ControlModifier)) {
            FocusSelectedPage();
            return true;
        }
    }
    return QWidget::event(event);
}

void TabControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // One pixel of frame on the left, right and bottom, with the page starting at kPageTop.
    pageArea = QRect(1, kPageTop, width() - 2, height() - kPageTop - 1);
    if (selected >= 0 && tabs[size_t(selected)].page) tabs[size_t(selected)].page->setGeometry(pageArea);
}

void TabControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int index = TabIndexAt(event->position().toPoint());
        if (index >= 0) SelectTab(index);
    }
    QWidget::mousePressEvent(event);
}

void TabControl::mouseMoveEvent(QMouseEvent* event) {
    SetHot(TabIndexAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void TabControl::leaveEvent(QEvent* event) {
    // Rechecks the cursor at leave time; when it lies outside every tab rectangle, this clears the
    // hot mark.
    SetHot(TabIndexAt(mapFromGlobal(QCursor::pos())));
    QWidget::leaveEvent(event);
}

void TabControl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        if (selected > 0) SelectTab(selected - 1);
        break;
    case Qt::Key_Right:
        if (selected + 1 < Count()) SelectTab(selected + 1);
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TabControl::paintEvent(QPaintEvent*) {
    // Skips any paint that arrives while SelectTab is swapping pages.
    if (switching) return;
    QPainter painter(this);
    const int w = width(), h = height();
    painter.fillRect(rect(), kStripColour);

    // The white page frame with its corners knocked out, and a light line inside it.
    painter.fillRect(QRect(0, kTabHeight - 1, w, h - kTabHeight + 1), Qt::white);
    for (const QPoint corner : {QPoint(0, kTabHeight - 1), QPoint(w - 1, kTabHeight - 1), QPoint(0, h - 1),
                                QPoint(w - 1, h - 1)})
        painter.fillRect(QRect(corner, QSize(1, 1)), kStripColour);
    painter.setPen(kInnerLine);
    painter.drawRect(QRect(1, kTabHeight, w - 3, h - kTabHeight - 2));

    for (int i = 0; i < Count(); ++i) {
        const Tab& tab = tabs[size_t(i)];
        const int left = tab.rect.left(), top = tab.rect.top();
        const int right = left + tab.rect.width(), bottom = top + tab.rect.height();
        QColor lineColour;
        if (i == selected) {
            // Reaches down over the frame's top lines so that it merges with the page.
            FillVerticalGradient(painter, QRect(left + 1, top + 1, right - left, bottom - top + 2), kSelectedTop,
                                 kSelectedBottom);
            lineColour = Qt::white;
        } else if (i == hot) {
            FillVerticalGradient(painter, QRect(left + 1, top + 1, right - left, bottom - top - 1), kHotTop,
                                 kHotBottom);
            // A hot tab's outline takes the gradient's top colour, while the selected tab's
            // outline is white.
            lineColour = kHotTop;
        }
        // Tabs that are neither selected nor hot get no gradient and no outline, only their title.
        if (lineColour.isValid()) {
            painter.setPen(lineColour);
            painter.drawLine(left, bottom - 1, left, top + 1);
            painter.drawLine(right, bottom - 1, right, top + 1);
            painter.drawLine(left + 1, top, right - 1, top);
        }
        painter.setPen(i == selected ? QColor(Qt::black) : QColor(Qt::white));
        // The text box is one pixel wider than the tab, so the title centres between the two
        // outline columns.
        painter.drawText(QRect(left, top, right - left + 1, bottom - top), Qt::AlignCenter | Qt::TextSingleLine,
                         tab.title);
    }
}

}  // namespace vellumo
