#include "model/CVemraAlarmManager.h"

#include <new>
#include <utility>

std::atomic<CVemraAlarmManager*> CVemraAlarmManager::m_pInstance{nullptr};

CVemraAlarmManager* CVemraAlarmManager::CreateInstance() {
    if (!m_pInstance)
        m_pInstance = new (std::nothrow) CVemraAlarmManager();
    return m_pInstance;
}

CVemraAlarmManager* CVemraAlarmManager::GetInstance() {
    return m_pInstance;
}

void CVemraAlarmManager::DeleteInstance() {
    delete m_pInstance.exchange(nullptr);
}

int CVemraAlarmManager::AddAlarm(int code, CVemraAlarm alarm, std::string& errText) {
    if (!m_mapAlarms.try_emplace(code, std::move(alarm)).second) {
        errText = "报警编码重复定义，请检查配置文件";
        return 0;
    }
    return 1;
}

int CVemraAlarmManager::FindAlarm(int code, CVemraAlarm* out) const {
    auto it = m_mapAlarms.find(code);
    if (it == m_mapAlarms.end())
        return 0;
    *out = it->second;
    return 1;
}
