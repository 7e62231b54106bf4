// The built program (DRAVLIN_BINARY) run as a person's shell starts it, offscreen, with the
// settings of a test's own, for what only the whole program shows: its exit status, and
// what it does before or without a window.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace e2e
{

// Runs the program in Folder with the configuration folder Config and the given variables
// (the test hooks DRAVLIN_TEST_KEYS and DRAVLIN_TEST_PUMP_KEYS only where given). The exit
// status, -1 when it did not end in the time a person would wait.
inline int RunProgram(const QString &Folder, const QString &Config, const QStringList &Args,
                      const std::vector<std::pair<QString, QString>> &Variables = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", Config);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("DRAVLIN_TEST_KEYS");
    env.remove("DRAVLIN_TEST_PUMP_KEYS");
    for (const auto &[name, value] : Variables)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(Folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(DRAVLIN_BINARY, Args);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "Dravlin " << Args.join(' ').toStdString() << " did not end";
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace e2e
