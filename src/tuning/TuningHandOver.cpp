#include "tuning/TuningHandOver.h"

void PostUpdate(std::function<void()> fn) {
    GuiThread::post(std::move(fn));
}
