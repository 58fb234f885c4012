/*
 * Lays out a fixed-size about dialog by hand. The logo sits in a square at the top left, and a
 * column of text and links stands to its right, stacked downward with a running y. The OK button
 * goes at the bottom right, and the dialog's size is taken from where that column ends. Return or
 * Enter accept the dialog, and every paint fills it with the page background, which the
 * translucent labels let show through.
 */
#include "app/AboutDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "app/CMyHyperLink.h"
#include "app/ProductInfo.h"
#include "controls/DrawingRoutines.h"
#include "controls/TextButton.h"
#include "pages/BasePage.h"

namespace vellumo {

namespace {

constexpr int kMargin = 14;
constexpr int kLogoSize = 96;
// The text column starts after the margin, the 96-pixel logo and another margin: 14 + 96 + 14 =
// 124.
constexpr int kTextLeft = kMargin + kLogoSize + kMargin;
constexpr int kTextWidth = 330;
constexpr int kLineHeight = 20;
constexpr QSize kButtonSize(88, 26);

QLabel* MakeText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

}  // namespace

AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    logo_ = new QLabel(this);
    logo_->setAlignment(Qt::AlignCenter);
    const QImage logo = LoadResourceImage("images", "logo");
    // A missing image leaves the label empty; only an image larger than 96 in either side is
    // shrunk, keeping its aspect, and smaller ones stay at their own size, centred.
    if (!logo.isNull())
        logo_->setPixmap(QPixmap::fromImage(
            logo.width() > kLogoSize || logo.height() > kLogoSize
                ? logo.scaled(kLogoSize, kLogoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                : logo));
    logo_->setGeometry(kMargin, kMargin, kLogoSize, kLogoSize);

    version_ = MakeText(QStringLiteral("<b>%1</b><br>%2").arg(QString::fromLatin1(product::kAboutVersion),
                                                              QString::fromLatin1(product::kMakerNotice)),
                        this);
    version_->setGeometry(kTextLeft, kMargin, kTextWidth, 2 * kLineHeight);

    // Below the two-line version text plus a gap of 8: 14 + 40 + 8 = 62; after the four rows and
    // their gaps the column ends at y = 164.
    int y = kMargin + 2 * kLineHeight + 8;
    MakeText(QString::fromLatin1(kSiteText), this)->setGeometry(kTextLeft, y, kTextWidth, kLineHeight);
    y += kLineHeight;
    siteLink_ = new CMyHyperLink(QString::fromLatin1(product::kHomepage), this);
    siteLink_->SetAddress(QString::fromLatin1(product::kHomepage));
    siteLink_->setGeometry(kTextLeft, y, kTextWidth, kLineHeight);
    y += kLineHeight + 8;
    MakeText(QString::fromLatin1(kSupportText), this)->setGeometry(kTextLeft, y, kTextWidth, kLineHeight);
    y += kLineHeight;
    mailLink_ = new CMyHyperLink(QString::fromLatin1(product::kSupportAddress), this);
    mailLink_->SetAddress(QStringLiteral("mailto:") + QString::fromLatin1(product::kSupportAddress));
    mailLink_->setGeometry(kTextLeft, y, kTextWidth, kLineHeight);
    y += kLineHeight + kMargin;

    // 124 + 330 + 14 = 468 wide, so the button sits at x = 468 - 14 - 88 = 366, y = 164, and the
    // dialog is 164 + 26 + 14 = 204 high.
    const int width = kTextLeft + kTextWidth + kMargin;
    okButton_ = new TextButton(QStringLiteral("OK"), this);
    okButton_->setGeometry(QRect(QPoint(width - kMargin - kButtonSize.width(), y), kButtonSize));
    okButton_->setFocus();
    connect(okButton_, &TextButton::clicked, this, &AboutDlg::accept);
    setFixedSize(width, y + kButtonSize.height() + kMargin);
}

void AboutDlg::keyPressEvent(QKeyEvent* event) {
    // "OK" is the default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPageBackground(painter, size());
}

}  // namespace vellumo
