#pragma once
// The about box: the product logo, name and version with the maker's notice, and two
// links, the product's web site and the support mail address.

#include <QDialog>

class QLabel;

namespace vellumo {

class CMyHyperLink;
class TextButton;

class AboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 100;
    static constexpr const char* kCaption = "About Vellumo";
    static constexpr const char* kSiteText = "Latest version, news and tips at Vellumo site:";
    static constexpr const char* kSupportText = "Send your questions, requests and bug-reports to:";

    explicit AboutDlg(QWidget* parent = nullptr);

    QLabel& Logo() const { return *logo_; }
    QLabel& VersionText() const { return *version_; }
    CMyHyperLink& SiteLink() const { return *siteLink_; }
    CMyHyperLink& MailLink() const { return *mailLink_; }
    TextButton& OkButton() const { return *okButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* logo_ = nullptr;
    QLabel* version_ = nullptr;
    CMyHyperLink* siteLink_ = nullptr;
    CMyHyperLink* mailLink_ = nullptr;
    TextButton* okButton_ = nullptr;
};

}  // namespace vellumo
