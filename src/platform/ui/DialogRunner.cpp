#include "platform/ui/DialogRunner.h"

namespace {
DialogRunner::Hook& hook() {
    static DialogRunner::Hook h;
    return h;
}
} // namespace

namespace DialogRunner {

int run(QDialog& dialog) {
    if (hook())
        return hook()(dialog);
    return dialog.exec();
}

void setHook(Hook h) {
    hook() = std::move(h);
}

} // namespace DialogRunner
