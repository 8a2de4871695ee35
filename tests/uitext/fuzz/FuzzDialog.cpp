#include "FuzzDialog.h"

#include "platform/ui/DialogTemplate.h"
#include "uitext/GridWidget.h"
#include "uitext/XmlConventions.h"

#include <QApplication>
#include <QTabWidget>
#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

namespace {

constexpr std::size_t kMaxDialogs = 32;
constexpr std::size_t kMaxControls = 64;

CtlKind KindOf(const tinyxml2::XMLElement* control) {
    const tinyxml2::XMLElement* type = control->FirstChildElement("ControlType");
    const std::string_view name = type && type->GetText() ? type->GetText() : "";
    if (name == "TabWnd")
        return CtlKind::TabWnd;
    if (name == "ListCtrl")
        return CtlKind::ListCtrl;
    if (name == "GridCtrl")
        return CtlKind::GridCtrl;
    if (name == "Comb")
        return CtlKind::ComboBox;
    if (name == "Button")
        return CtlKind::Button;
    return CtlKind::Static;
}

// Every <Control id> anywhere in the document (tab pages' controls included); the first kind named wins.
void Collect(const tinyxml2::XMLElement* e, std::map<int, CtlKind>& controls, std::vector<int>& dialogs) {
    for (; e; e = e->NextSiblingElement()) {
        const char* id = e->Attribute("id");
        if (id && std::strcmp(e->Name(), "Control") == 0 && controls.size() < kMaxControls)
            controls.emplace(XmlConventions::ReadDecimal(id), KindOf(e));
        if (id && std::strcmp(e->Name(), "Dialog") == 0 && dialogs.size() < kMaxDialogs) {
            const int dlg = XmlConventions::ReadDecimal(id);
            if (std::find(dialogs.begin(), dialogs.end(), dlg) == dialogs.end())
                dialogs.push_back(dlg);
        }
        Collect(e->FirstChildElement(), controls, dialogs);
    }
}

} // namespace

void StartFuzzApplication() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    // Grids in dialogs are the program's grid widget, as at start-up.
    GridWidget::registerControlFactory();
}

FuzzDialog BuildFuzzDialog(const tinyxml2::XMLDocument& doc) {
    FuzzDialog d;
    std::map<int, CtlKind> controls;
    Collect(doc.FirstChildElement(), controls, d.dialogIds);
    std::vector<CtlTemplate> table;
    for (const auto& [id, kind] : controls)
        table.push_back({id, kind, 0, 0, 40, 12});
    d.widget = std::make_unique<QWidget>();
    BuildFromTemplate(d.widget.get(), table, 0, 0, QFont());
    for (auto* tabs : d.widget->findChildren<QTabWidget*>())
        for (int i = 0; i < 3; ++i)
            tabs->addTab(new QWidget, QString());
    return d;
}
