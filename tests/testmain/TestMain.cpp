#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing a test does may touch the user's real program home.
    QTemporaryDir home;
    qputenv("TREMOLUX_HOME", home.path().toUtf8());
    // Qt's own dialogs keep their state under the configuration folder: test mode moves it out
    // of the user's (the environment stays as it is, so the sound server is still found).
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
