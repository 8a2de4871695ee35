#include "model/AlarmText.h"

#include "model/CVemraAlarmManager.h"
#include "textconv/textconv.h"

int FormatAlarmText(int code, std::string* text, std::string& errText) {
    if (code == 0) {
        *text = "Normal";
        return 1;
    }
    std::string hex;
    if (!api_uint_to_hexchar(static_cast<unsigned int>(code), hex, errText))
        return 0;
    std::string description = "Unknown Alarm";
    CVemraAlarm alarm;
    // The manager exists once start-up has finished; without it every code is simply undefined.
    if (const CVemraAlarmManager* manager = CVemraAlarmManager::GetInstance())
        if (manager->FindAlarm(code, &alarm))
            description = alarm.Des;
    *text = "A." + hex + ":" + description;
    return 1;
}
