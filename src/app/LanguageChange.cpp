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
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(language.data(), static_cast<qint64>(language.size()));
    return file.commit();
}

void RunLanguageCommand(QWidget* mainWindow, const Relauncher& relaunch) {
    CLanguageSettingDLg dlg;
    if (DialogRunner::run(dlg) != QDialog::Accepted)
        return;
    WriteLanguageFile(dlg.Result());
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
