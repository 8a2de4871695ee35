#pragma once
// The process-wide alarm definitions, loaded once at start-up (the last of the definition files).

#include "model/CVemraAlarm.h"

#include <atomic>
#include <map>
#include <string>

class CVemraAlarmManager {
public:
    virtual ~CVemraAlarmManager() = default;

    static CVemraAlarmManager* CreateInstance();
    static CVemraAlarmManager* GetInstance();
    static void DeleteInstance();

    void ClearAlarms() { m_mapAlarms.clear(); }
    // 1 when the code was new; 0 with the duplicate message when it is already defined (the first stays).
    int AddAlarm(int code, CVemraAlarm alarm, std::string& errText);
    // 1 with the definition copied into *out; 0 with *out untouched when the code is not defined.
    int FindAlarm(int code, CVemraAlarm* out) const;

    std::map<int, CVemraAlarm> m_mapAlarms;

private:
    CVemraAlarmManager() = default;

    static std::atomic<CVemraAlarmManager*> m_pInstance;
};
