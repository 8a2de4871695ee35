// Feeds arbitrary bytes to the interface file's reader (captions, control texts, tabs, list and grid
// columns and rows, combo items) through the file in a program folder, as start-up loads it, then applies
// every dialog entry of the document to a dialog of real controls, as each dialog does when it opens.

#include "FuzzDialog.h"
#include "common/FuzzFolder.h"
#include "platform/MessageSink.h"
#include "uitext/DlgTexts.h"
#include "uitext/InterfaceFiles.h"
#include "uitext/UiDocuments.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzFolder folder;
    static RecordingMessageSink messages;
    static const ScopedMessageSink scoped(messages);
    folder.write("Interface.xml", data, size);
    std::string err;
    InterfaceFiles::Document doc;
    int theme = 0;
    if (!InterfaceFiles::LoadInterfaceXml(folder.dir(), "Interface.xml", err, doc, theme)) {
        if (err.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    UiDocuments::setInterfaceDoc(doc);
    const FuzzDialog dialog = BuildFuzzDialog(*doc);
    for (const int id : dialog.dialogIds) {
        if (!SetDlgCaptionFromXml(dialog.widget.get(), id, err) && err.empty())
            std::abort();
        err.clear();
        if (!SetDlgTextsFromXml(dialog.widget.get(), id, err) && err.empty())
            std::abort();
        err.clear();
    }
    UiDocuments::setInterfaceDoc(nullptr);
    messages.clear();
    return 0;
}
