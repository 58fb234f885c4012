#pragma once
// What the application shell tests share: a ShellUi that answers from a script and
// records what it was asked, a settings store and a folder of their own per test.

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ShellUi.h"
#include "app/VellumoDlg.h"

namespace vellumo::test {

struct ShownMessage {
    QString title;
    QString text;
};

// Scripted answers and a record of every question. Owned by the test; the ShellUi it
// makes refers to it, so it must outlive the window.
struct ScriptedUi {
    std::deque<QMessageBox::StandardButton> answers;  // for the Yes/No/Cancel question
    std::deque<QString> openChoices;                  // empty string: cancelled
    std::deque<QString> saveChoices;
    int presetChoice = -1;

    std::vector<ShownMessage> questions;
    std::vector<ShownMessage> errors;
    std::vector<QString> openDialogLastNames;
    std::vector<QString> saveDialogLastNames;
    std::vector<QUrl> openedUrls;
    int aboutRuns = 0;
    int presetRuns = 0;
    int finalRenders = 0;
    std::function<void(World&)> onFinalRender;

    ShellUi Ui() {
        ShellUi ui;
        ui.askYesNoCancel = [this](QWidget*, const QString& title, const QString& text) {
            questions.push_back({title, text});
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question: " << text.toStdString();
                return QMessageBox::Cancel;
            }
            const QMessageBox::StandardButton answer = answers.front();
            answers.pop_front();
            return answer;
        };
        ui.showError = [this](QWidget*, const QString& title, const QString& text) { errors.push_back({title, text}); };
        ui.chooseOpenFile = [this](QWidget*, const QString& lastName) {
            openDialogLastNames.push_back(lastName);
            return Take(openChoices);
        };
        ui.chooseSaveFile = [this](QWidget*, const QString& lastName) {
            saveDialogLastNames.push_back(lastName);
            return Take(saveChoices);
        };
        ui.choosePreset = [this](QWidget*) {
            ++presetRuns;
            return presetChoice;
        };
        ui.runAbout = [this](QWidget*) { ++aboutRuns; };
        ui.openUrl = [this](const QUrl& url) { openedUrls.push_back(url); };
        ui.runFinalRender = [this](QWidget*, World& world, Vec3, Vec3, ViewFractions) {
            ++finalRenders;
            if (onFinalRender) onFinalRender(world);
        };
        return ui;
    }

private:
    static QString Take(std::deque<QString>& choices) {
        if (choices.empty()) return {};
        QString choice = choices.front();
        choices.pop_front();
        return choice;
    }
};

// A settings store and a working folder of the test's own.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath(QStringLiteral("settings")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.filePath(QStringLiteral("settings")));
    }

    QString PathIn(const QString& name) const { return folder.filePath(name); }

    std::unique_ptr<VellumoDlg> MakeWindow(const QString& startupPath = {}) {
        return std::make_unique<VellumoDlg>(startupPath, script.Ui());
    }

    QTemporaryDir folder;
    ScriptedUi script;
};

}  // namespace vellumo::test
