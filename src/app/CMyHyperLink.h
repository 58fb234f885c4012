#pragma once
// A text that behaves like a web link: underlined, a hand cursor and the address as its
// tooltip; blue, red while the mouse is over it, dark blue once it was clicked (which
// wins over the hover colour). A click opens the address, or only reports the click when
// the parent is to be told instead.

#include <QColor>
#include <QLabel>
#include <QString>

#include <functional>

class QUrl;

namespace vellumo {

class CMyHyperLink : public QLabel {
    Q_OBJECT
public:
    inline static const QColor kNormalColour{0, 0, 255};
    inline static const QColor kHoverColour{255, 0, 0};
    inline static const QColor kVisitedColour{5, 34, 143};

    explicit CMyHyperLink(const QString& text = {}, QWidget* parent = nullptr);

    void SetAddress(const QString& address);
    const QString& Address() const { return address_; }

    // On: a click only emits linkClicked; off (the default): a click opens the address.
    void SetNotifyParent(bool notify) { notifyParent_ = notify; }
    // How the address is opened; the desktop's default handler unless replaced.
    void SetOpener(std::function<void(const QUrl&)> opener) { opener_ = std::move(opener); }

    bool IsHovering() const { return hovering_; }
    bool IsVisited() const { return visited_; }
    QColor CurrentColour() const;

signals:
    void linkClicked(CMyHyperLink* link);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString address_;
    bool hovering_ = false;
    bool visited_ = false;
    bool notifyParent_ = false;
    std::function<void(const QUrl&)> opener_;
};

}  // namespace vellumo
