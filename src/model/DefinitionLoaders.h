#pragma once
// The loaders of the seven definition files. Each reads its stored file from exeDir/Database (see
// DefinitionFile.h), parses the clear text in memory and fills its process-wide manager, creating it on
// first use. They return 1 on success and 0 with the message of the first problem; what was filled before a
// failure stays until the managers are deleted. The ...Text forms take clear XML text and are what the file
// forms run after reading.

#include "model/ConfigXml.h"

#include <string>

namespace model {

enum class MonitorView { Status, Motion, Input, Output };

// Parameters: fills CKorvexParaManger with the parameter set named by the file's <ServoType>. A parameter
// number other than "Pn" + three hexadecimal digits, or a ParameterLen other than 2 or 4, fails the load with
// a message naming the file (fileName) and the parameter. Each record's value form is recorded here.
int LoadParameterXml(const std::string& exeDir, const std::string& fileName, std::string& errText);
int LoadParameterText(const std::string& clearText, std::string& errText);
int LoadParameterText(const std::string& clearText, std::string& errText, const std::string& fileName);

// Alarms: fills CVemraAlarmManager.
int LoadAlarmXml(const std::string& exeDir, const std::string& fileName, std::string& errText);
int LoadAlarmText(const std::string& clearText, std::string& errText);

// Trace signals: fills CDataFeedbackManager's data and IO lists.
int LoadTraceXml(const std::string& exeDir, const std::string& fileName, std::string& errText);
int LoadTraceText(const std::string& clearText, std::string& errText);

// Monitor items of one view: fills that view's item set of CMainSampleDataManager.
int LoadMonitorXml(MonitorView view, const std::string& exeDir, const std::string& fileName,
                   std::string& errText);
// An item's DataLen (2 or 4), DataType (1 or 2 with length 2, 3 or 4 with length 4) and ShowType (2, 10 or
// 16) are checked; one the views cannot read or show fails the load with a message naming the file
// (fileName) and the item.
int LoadMonitorText(MonitorView view, const std::string& clearText, std::string& errText);
int LoadMonitorText(MonitorView view, const std::string& clearText, std::string& errText,
                    const std::string& fileName);

// Runs the seven loaders in the start-up order: parameters, trace signals, status, motion, input and
// output items, alarms. On the first failure every definition manager is deleted and its message returned.
int LoadDefinitionFiles(const std::string& exeDir, const DefinitionFileNames& names, std::string& errText);

// Deletes the four definition managers (parameters, alarms, trace signals, monitor items).
void DeleteDefinitionManagers();

} // namespace model
