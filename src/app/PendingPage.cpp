#include "app/PendingPage.h"

namespace vellumo {

PendingPage::PendingPage(int templateId, QWidget* parent) : BasePage(templateId, parent) {}

// It shows nothing of the document.
void PendingPage::UpdateFromDocument() {}

}  // namespace vellumo
