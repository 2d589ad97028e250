#pragma once

// The prompts of the windowed program: standard message boxes, file dialogs
// and the colour dialog, each modal over the active window.

#include "services/prompts.h"

class WidgetPrompts : public Prompts
{
public:
    int message(const QString &prompt, int style, const QString &title) override;
    std::optional<QString> openFileName(const FileDialogRequest &request) override;
    std::optional<FileChoice> saveFileName(const FileDialogRequest &request) override;
    std::optional<int32_t> chooseColor(int32_t initial) override;
};
