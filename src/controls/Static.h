#pragma once
// A one-line label straight on the page's gradient: left, centred or right aligned as its
// alignment says, vertically centred, grey when disabled.

#include <QLabel>

namespace vellumo {

class Static : public QLabel {
    Q_OBJECT
public:
    explicit Static(const QString& text = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vellumo
