#pragma once

// Prompts for the fuzz targets: nothing is shown, every question gets the
// answer that changes nothing and every dialog is cancelled.

#include "services/prompts.h"

class SilentPrompts : public Prompts
{
public:
    int message(const QString &, int style, const QString &) override { return CancellingButton(style); }
    std::optional<QString> openFileName(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<FileChoice> saveFileName(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<int32_t> chooseColor(int32_t) override { return std::nullopt; }
};
