#include "model/CDataFeedbackManager.h"
#include "model/CKorvexParaManger.h"
#include "model/CMainSampleDataManager.h"
#include "model/CVemraAlarmManager.h"
#include "model/DefinitionLoaders.h"

namespace model {

int LoadDefinitionFiles(const std::string& exeDir, const DefinitionFileNames& names, std::string& errText) {
    const bool ok = LoadParameterXml(exeDir, names.parameterFile, errText) &&
                    LoadTraceXml(exeDir, names.traceFile, errText) &&
                    LoadMonitorXml(MonitorView::Status, exeDir, names.statusFile, errText) &&
                    LoadMonitorXml(MonitorView::Motion, exeDir, names.motionFile, errText) &&
                    LoadMonitorXml(MonitorView::Input, exeDir, names.inputFile, errText) &&
                    LoadMonitorXml(MonitorView::Output, exeDir, names.outputFile, errText) &&
                    LoadAlarmXml(exeDir, names.alarmFile, errText);
    if (!ok)
        DeleteDefinitionManagers();
    return ok ? 1 : 0;
}

void DeleteDefinitionManagers() {
    CKorvexParaManger::DeleteInstance();
    CVemraAlarmManager::DeleteInstance();
    CDataFeedbackManager::DeleteInstance();
    CMainSampleDataManager::DeleteInstance();
}

} // namespace model
