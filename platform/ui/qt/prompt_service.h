// Message boxes and file dialogs on Qt, answering the platform's codes.
#pragma once

#include "ui/core/prompt.h"

#include <map>
#include <memory>

class QAbstractButton;
class QFileDialog;
class QWidget;

namespace tbxui::qt {

class QtPromptService : public IPromptService {
public:
    explicit QtPromptService(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

protected:
    int32_t askMessage(const PromptRecord& box) override;
    int32_t askThreeButton(const PromptRecord& box) override;
    std::optional<std::string> askInput(const PromptRecord& box) override;
    std::optional<FileAnswer> askFile(const FileRequest& request, bool save) override;
    std::optional<std::string> askFolder(const PromptRecord& box) override;
    void threeButtonsHidden(const PromptRecord& box) override;

private:
    QWidget* owner() const;
    QWidget* owner_;
    std::map<QAbstractButton*, int32_t> threeButtons_; // the shown three-button box's buttons
};

// The file dialog a request asks for, built as askFile shows it but not yet shown (for the
// windows that show a dialog of their own in the UI gallery).
std::unique_ptr<QFileDialog> fileDialogFor(const FileRequest& request, bool save, QWidget* owner);

} // namespace tbxui::qt
