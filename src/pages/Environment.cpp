/*
 * Builds the Environment tab and writes its two groups to the document separately: the reflection
 * box and its two levels go through SetReflection, and the sky light box and its two levels go
 * through SetSkylight. Any level edit writes both groups. A box click writes only its own group
 * and then reapplies the enabling rules.
 */
#include "pages/Environment.h"

#include "controls/Checkbox.h"
#include "controls/wcSliderButton.h"
#include "pages/DialogUnits.h"
#include "pages/FieldBinding.h"

namespace vellumo {

Environment::Environment(World& world, QWidget* parent, CoverDocument& document)
    : BasePage(kTemplateId, parent), world_(world), document_(document) {
    reflection_ = new Checkbox(QStringLiteral("Enable floor reflection"), this);
    reflection_->setGeometry(DluRect(6, 6, 86, 10));
    start_ = MakeField(this, {DluRect(6, 18, 138, 14), QStringLiteral("Start level:"), 0, 100});
    distance_ = MakeField(this, {DluRect(6, 36, 138, 14), QStringLiteral("Distance visible:"), 0, 100});
    skylight_ = new Checkbox(QStringLiteral("Enable sky light"), this);
    skylight_->setGeometry(DluRect(168, 6, 65, 10));
    skylightLevel_ = MakeField(this, {DluRect(168, 18, 126, 14), QStringLiteral("Skylight:"), 0, 100});
    ambient_ = MakeField(this, {DluRect(168, 36, 126, 14), QStringLiteral("Ambient:"), 0, 100});

    // Unlike BasePage::Watch, level edits do not reapply the enabling rules, which depend only on
    // the two boxes.
    for (wcSliderButton* field : {start_, distance_, skylightLevel_, ambient_})
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (IsRefreshing()) return;
            WriteReflection();
            WriteLight();
        });
    connect(reflection_, &QAbstractButton::clicked, this, [this] {
        if (!IsRefreshing()) WriteReflection();
        ApplyEnablingRules();
    });
    connect(skylight_, &QAbstractButton::clicked, this, [this] {
        if (!IsRefreshing()) WriteLight();
        ApplyEnablingRules();
    });
}

void Environment::WriteReflection() {
    document_.SetReflection(reflection_->isChecked(), ValueToWrite(*start_, document_.reflectionStart),
                            ValueToWrite(*distance_, document_.reflectionDistance));
}

void Environment::WriteLight() {
    document_.SetSkylight(skylight_->isChecked(), ValueToWrite(*skylightLevel_, document_.skylightLevel),
                          ValueToWrite(*ambient_, document_.ambientLevel));
}

void Environment::ApplyEnablingRules() {
    start_->setEnabled(reflection_->isChecked());
    distance_->setEnabled(reflection_->isChecked());
    // Ambient stays enabled whatever the sky light box shows; the rules read the box states, not
    // the document.
    skylightLevel_->setEnabled(skylight_->isChecked());
}

void Environment::UpdateFromDocument() {
    {
        RefreshScope scope(*this);
        // setChecked does not emit clicked, so these lines write nothing; the scope also keeps the
        // level fields' textChanged from writing.
        reflection_->setChecked(document_.reflectionEnabled);
        skylight_->setChecked(document_.skylightEnabled);
        ShowDocumentValue(*start_, document_.reflectionStart);
        ShowDocumentValue(*distance_, document_.reflectionDistance);
        ShowDocumentValue(*skylightLevel_, document_.skylightLevel);
        ShowDocumentValue(*ambient_, document_.ambientLevel);
    }
    ApplyEnablingRules();
}

}  // namespace vellumo
