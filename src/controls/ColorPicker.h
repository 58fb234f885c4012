#pragma once
// The colour button of the Background and Images pages: shows the current colour (or the
// default text while the colour is kDefaultColour) with a drop-down arrow and opens a
// CColourPopupXP under itself when clicked. Colours are 24-bit values with red in the low
// byte. The page acts on colorChosen; the other signals follow the pop-up.

#include "controls/BaseButton.h"

#include <QPointer>

#include <cstdint>

namespace vellumo {

class CColourPopupXP;

class ColorPicker : public BaseButton {
    Q_OBJECT
public:
    // The system's application-workspace grey until the page sets its own default.
    static constexpr std::uint32_t kInitialDefaultColour = 0xABABAB;

    explicit ColorPicker(QWidget* parent = nullptr);

    void SetColor(std::uint32_t colour);
    std::uint32_t Color() const { return colour; }
    // The colour itself, or the default colour while the colour is kDefaultColour.
    std::uint32_t ResolvedColor() const;
    void SetDefaultColor(std::uint32_t value) { defaultColour = value; update(); }
    std::uint32_t DefaultColor() const { return defaultColour; }
    void SetDefaultText(const QString& text) { defaultText = text; update(); }
    QString DefaultText() const { return defaultText; }
    void SetCustomText(const QString& text) { customText = text; }
    QString CustomText() const { return customText; }
    // Settings group in which the colour dialog's custom colours are kept; none by default.
    void SetSettingsSection(const QString& section) { settingsSection = section; }
    void SetTrackSelection(bool track) { trackSelection = track; }

    bool IsPopupOpen() const;
    CColourPopupXP* Popup() const;
    void OpenPopup();

    QSize sizeHint() const override;

    struct Layout {
        QRect swatch;
        QRect arrow;
    };
    Layout ComputeLayout() const;

signals:
    void selectionChanged(std::uint32_t colour);
    void popupOpened(std::uint32_t colour);
    void popupClosed(std::uint32_t colour);
    void colorChosen(std::uint32_t colour);
    void choiceCancelled(std::uint32_t colour);

protected:
    void DrawButton(QPainter& painter, const QRect& rect) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FitHeightToFont();
    void TakeChoice(std::uint32_t chosen);
    void TakeCancel(std::uint32_t restored);
    void TakeHighlight(std::uint32_t highlighted);

    std::uint32_t colour = kDefaultColour;
    std::uint32_t colourAtOpen = kDefaultColour;
    std::uint32_t defaultColour = kInitialDefaultColour;
    QString defaultText = QStringLiteral("Automatic");
    QString customText = QStringLiteral("More Colors...");
    QString settingsSection;
    bool trackSelection = false;
    bool fittedOnShow = false;
    QPointer<CColourPopupXP> popup;
};

}  // namespace vellumo
