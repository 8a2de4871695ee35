// Feeds arbitrary bytes to the reader of "Special.xml" (per-control fonts and index maps) through the file
// in a program folder, as start-up loads it, then takes every dialog entry's fonts onto a dialog of real
// controls and its index maps into a map, as the dialogs that use them do when they open.

#include "FuzzDialog.h"
#include "common/FuzzFolder.h"
#include "platform/MessageSink.h"
#include "uitext/DlgTexts.h"
#include "uitext/InterfaceFiles.h"
#include "uitext/UiDocuments.h"

#include <QFont>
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
    folder.write("Special.xml", data, size);
    std::string err;
    InterfaceFiles::Document doc;
    if (!InterfaceFiles::LoadSpecialXml(folder.dir(), err, doc)) {
        if (err.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    UiDocuments::setSpecialDoc(doc);
    const FuzzDialog dialog = BuildFuzzDialog(*doc);
    for (const int id : dialog.dialogIds) {
        QFont font;
        if (!SetDlgFontsAndMapsFromXml(dialog.widget.get(), id, &font, err) && err.empty())
            std::abort();
        err.clear();
        IndexMap maps;
        if (!SetDlgFontsAndMapsFromXml(dialog.widget.get(), id, &maps, err) && err.empty())
            std::abort();
        err.clear();
    }
    UiDocuments::setSpecialDoc(nullptr);
    messages.clear();
    return 0;
}
