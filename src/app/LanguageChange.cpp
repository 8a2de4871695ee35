#include "app/LanguageChange.h"

#include "app/CLanguageSettingDLg.h"
#include "shell/Globals.h"
#include "platform/AppPaths.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>
#include <QSaveFile>
#include <QWidget>

bool StartProgramCopy() {
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

Relauncher ProgramRelauncher(std::function<void()> releaseInstanceLock, std::function<bool()> startCopy) {
    return [release = std::move(releaseInstanceLock), start = std::move(startCopy)] {
        if (release)
            release();
        return start();
    };
}

bool WriteLanguageFile(const std::string& language) {
    QSaveFile file(QString::fromStdString(AppPaths::exeFile("lan.set")));
    // A file that may be written in a folder that may not (no room for the temporary file) is replaced in
    // place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(language.data(), static_cast<qint64>(language.size()));
    return file.commit();
}

void RunLanguageCommand(QWidget* mainWindow, const Relauncher& relaunch) {
    CLanguageSettingDLg dlg;
    if (DialogRunner::run(dlg) != QDialog::Accepted)
        return;
    // A choice that cannot be kept is said, and the program goes on as it is: a restart would bring the old
    // language back.
    if (!WriteLanguageFile(dlg.Result())) {
        const std::string path = AppPaths::exeFile("lan.set");
        ShowMessage(IsEnglish() ? "The language could not be changed: the file " + path +
                                      " cannot be written. The program keeps its language."
                                : "语言无法更改：文件" + path + "无法写入，程序保持当前语言。",
                    MsgIcon::Error);
        return;
    }
    if (IsEnglish())
        ShowMessage("Language is changed. It will be efficient after restarting software.", MsgIcon::Warning,
                    MsgButtons::Ok, "Message");
    else
        ShowMessage("语言环境已设置，软件重启后生效!", MsgIcon::Warning);
    if (mainWindow)
        QMetaObject::invokeMethod(mainWindow, &QWidget::close, Qt::QueuedConnection);
    if (relaunch && !relaunch())
        ShowMessage(Tr("程序无法重新启动，请手动启动!",
                       "The program could not be started again. Please start it yourself."),
                    MsgIcon::Error);
}
