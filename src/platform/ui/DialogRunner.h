#pragma once
// Runs a dialog modally. Tests install a hook that decides the result (and may fill the dialog's controls)
// instead of opening a modal loop.

#include <QDialog>
#include <functional>

namespace DialogRunner {
using Hook = std::function<int(QDialog& dialog)>;
int run(QDialog& dialog);
void setHook(Hook hook); // an empty hook restores exec()
} // namespace DialogRunner
