#pragma once
// What the uitext fuzz targets share: the offscreen application the widgets need, and a dialog built for a
// document, with a real control for every control id the document names (of the kind its <ControlType>
// names, a label otherwise), so that the program's own walk runs as far as the document lets it.

#include <QWidget>
#include <memory>
#include <tinyxml2.h>
#include <vector>

// Creates the application once (offscreen platform); call from LLVMFuzzerInitialize.
void StartFuzzApplication();

struct FuzzDialog {
    std::unique_ptr<QWidget> widget; // the dialog, its controls as children
    std::vector<int> dialogIds;      // the ids of the document's <Dialog> entries, each once
};

// At most a few dozen dialogs and controls: what is beyond is the same walk again.
FuzzDialog BuildFuzzDialog(const tinyxml2::XMLDocument& doc);
