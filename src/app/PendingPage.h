#pragma once
// Stands in for a settings page whose controls the main window does not host yet: an
// empty page with the page background, so the ribbon has all its tabs in their order.

#include "pages/BasePage.h"

namespace vellumo {

class PendingPage : public BasePage {
    Q_OBJECT
public:
    PendingPage(int templateId, QWidget* parent);

    void UpdateFromDocument() override;
};

}  // namespace vellumo
