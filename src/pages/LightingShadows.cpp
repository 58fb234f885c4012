/*
 * Edits the document's direct light, drop shadow and specular highlight through three switches and
 * six slider fields. Each field change writes one whole group (light, shadow or specular) through
 * ValueToWrite, and a switch click writes all three groups. The shadow and specular switches reach
 * the document combined with the light switch. UpdateFromDocument fills the controls inside a
 * RefreshScope so that the text changes it causes do not write back. It then applies the enabling
 * rules.
 */
#include "pages/LightingShadows.h"

#include "controls/Checkbox.h"
#include "controls/wcSliderButton.h"
#include "pages/DialogUnits.h"
#include "pages/FieldBinding.h"

#include <cmath>

namespace vellumo {

LightingShadows::LightingShadows(QWidget* parent, CoverDocument& document)
    : BasePage(kTemplateId, parent), document_(document) {
    directLight_ = new Checkbox(QStringLiteral("Enable direct light"), this);
    directLight_->setGeometry(DluRect(6, 6, 77, 10));
    specular_ = new Checkbox(QStringLiteral("Specular"), this);
    specular_->setGeometry(DluRect(168, 6, 77, 10));
    shadow_ = new Checkbox(QStringLiteral("Drop shadow"), this);
    shadow_->setGeometry(DluRect(318, 6, 77, 10));

    rotation_ = MakeField(this, {DluRect(6, 18, 96, 14), QStringLiteral("Rotation:"), 0, 359});
    // Elevation has no label area, sits beside the rotation field and takes 10..90.
    elevation_ = MakeField(this, {DluRect(108, 18, 36, 14), {}, 10, 90});
    lightLevel_ = MakeField(this, {DluRect(6, 36, 138, 14), QStringLiteral("Level:"), 0, 100});
    glossiness_ = MakeField(this, {DluRect(168, 18, 126, 14), QStringLiteral("Glossiness:"), 0, 100});
    specularLevel_ = MakeField(this, {DluRect(168, 36, 126, 14), QStringLiteral("Level:"), 0, 100});
    blur_ = MakeField(this, {DluRect(318, 18, 90, 14), QStringLiteral("Blur:"), 0, 100});

    // The light level's value area starts where the rotation's does, under it.
    const int labelWidth = int(std::lround(rotation_->width() / 2.0));
    lightLevel_->SetLabelFraction(double(labelWidth) / lightLevel_->width());

    for (wcSliderButton* field : {rotation_, elevation_, lightLevel_})
        connect(field, &QLineEdit::textChanged, this, [this] { if (!IsRefreshing()) WriteLight(); });
    connect(blur_, &QLineEdit::textChanged, this, [this] { if (!IsRefreshing()) WriteShadow(); });
    for (wcSliderButton* field : {glossiness_, specularLevel_})
        connect(field, &QLineEdit::textChanged, this, [this] { if (!IsRefreshing()) WriteSpecular(); });
    for (Checkbox* box : {directLight_, specular_, shadow_})
        connect(box, &QAbstractButton::clicked, this, &LightingShadows::SwitchClicked);
}

void LightingShadows::WriteLight() {
    // The whole light group is sent; a field not showing the document passes the document's own
    // value, so typing a rotation leaves an elevation the field could not show as it is.
    document_.SetLight(directLight_->isChecked(), ValueToWrite(*rotation_, document_.lightHorizontal),
                       ValueToWrite(*elevation_, document_.lightVertical),
                       ValueToWrite(*lightLevel_, document_.lightLevel));
}

void LightingShadows::WriteShadow() {
    // The shadow is sent as on only while the light is on as well; with the light off, it is sent
    // as off even if its box is checked.
    document_.SetShadow(directLight_->isChecked() && shadow_->isChecked(),
                        ValueToWrite(*blur_, document_.shadowBlur));
}

void LightingShadows::WriteSpecular() {
    // As with the shadow, specular is sent as on only when both the light box and its own box are
    // checked.
    document_.SetSpecular(directLight_->isChecked() && specular_->isChecked(),
                          ValueToWrite(*specularLevel_, document_.specularLevel),
                          ValueToWrite(*glossiness_, document_.glossiness));
}

// The light switch enters all three groups, so every group is rewritten whichever box was clicked.
void LightingShadows::SwitchClicked() {
    if (!IsRefreshing()) {
        WriteLight();
        WriteShadow();
        WriteSpecular();
    }
    // Runs even during a refresh, so enabling always follows the boxes' current states.
    ApplyEnablingRules();
}

void LightingShadows::ApplyEnablingRules() {
    const bool light = directLight_->isChecked();
    // The casts give the initializer list a single element type, since it mixes slider fields and
    // checkboxes.
    for (QWidget* control : {static_cast<QWidget*>(rotation_), static_cast<QWidget*>(elevation_),
                             static_cast<QWidget*>(lightLevel_), static_cast<QWidget*>(specular_),
                             static_cast<QWidget*>(shadow_)})
        control->setEnabled(light);
    // Glossiness, specular level and blur each need both the light and their own box to be on.
    const bool specular = light && specular_->isChecked();
    glossiness_->setEnabled(specular);
    specularLevel_->setEnabled(specular);
    blur_->setEnabled(light && shadow_->isChecked());
}

void LightingShadows::UpdateFromDocument() {
    {
        // The scope sets the refreshing flag for this block and restores the earlier value at its
        // end, so a nested scope keeps the outer state.
        RefreshScope scope(*this);
        directLight_->setChecked(document_.lightEnabled);
        shadow_->setChecked(document_.shadowEnabled);
        specular_->setChecked(document_.specularEnabled);
        ShowDocumentValue(*rotation_, document_.lightHorizontal);
        ShowDocumentValue(*elevation_, document_.lightVertical);
        ShowDocumentValue(*lightLevel_, document_.lightLevel);
        ShowDocumentValue(*glossiness_, document_.glossiness);
        ShowDocumentValue(*specularLevel_, document_.specularLevel);
        ShowDocumentValue(*blur_, document_.shadowBlur);
    }
    // Runs once the boxes hold the document's switches.
    ApplyEnablingRules();
}

}  // namespace vellumo
