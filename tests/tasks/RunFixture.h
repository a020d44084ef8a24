#pragma once

#include "tasks/TaskWindow.h"

#include "settings/Options.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// Stands in for the main window: remembers what the pipeline showed on it.
class RecordingWindow : public TaskWindow
{
public:
    // Every row the pipeline selected, in call order.
    QList<int> selected;
    QStringList captions;
    // The last text per status panel; earlier texts for the same panel are overwritten.
    QMap<int, QString> status;
    bool totalVisible = false;
    int totalMaximum = 0;
    // Every total-progress value in call order, whereas totalText keeps only the latest text.
    QList<int> totalValues;
    QString totalText;
    int restores = 0;
    int ended = 0;
    bool endedWithFailure = false;
    int stopped = 0;
    bool emptyListShown = false;
    QStringList asked;
    // The answer AskOverwrite gives; false by default, so existing outputs are kept unless a test
    // says otherwise.
    bool overwriteAnswer = false;
    // Called after the counters are updated, so the callback already sees finished() as true.
    std::function<void(bool)> onEnded;
    std::function<void(int)> onTotalProgress;

    void SelectTaskRow(int row) override { selected << row; }
    void ShowEmptyList(bool show) override { emptyListShown = show; }
    void SetStatusText(int panel, const QString& text) override { status[panel] = text; }
    void ShowTotalProgress(bool visible, int maximum) override
    {
        totalVisible = visible;
        totalMaximum = maximum;
    }
    void SetTotalProgress(int value, const QString& text) override
    {
        totalValues << value;
        totalText = text;
        if (onTotalProgress)
            onTotalProgress(value);
    }
    void SetCaption(const QString& caption) override { captions << caption; }
    void RestoreWindow() override { ++restores; }
    bool AskOverwrite(const QString& path) override
    {
        asked << path;
        return overwriteAnswer;
    }
    void RunEnded(bool anyTaskFailed) override
    {
        ++ended;
        endedWithFailure = anyTaskFailed;
        if (onEnded)
            onEnded(anyTaskFailed);
    }
    void RunStopped() override { ++stopped; }

    // True once the run has either ended or been stopped.
    bool finished() const { return ended > 0 || stopped > 0; }
};

// Options a run starts from: WAV sources become MP3 (128 kbit/s CBR) in the output folder,
// named as their source; everything else stays at rest. The previous options come back
// afterwards.
class PipelineTest : public ::testing::Test
{
protected:
    // Creates in/ and out/ under the temporary folder and replaces the global options; each step
    // asserts, so a fixture that cannot be set up stops the test early.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("in")));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("out")));
        // tOptions is global and shared with the code under test, so it is saved before being
        // replaced and restored in TearDown.
        m_saved = tOptions;
        // Starting from defaults keeps settings changed by earlier tests out of this one.
        tOptions = Options();
        tOptions.Converts.cboDefaultConvWAV = QStringLiteral("MP3");
        tOptions.Converts.CboDefaultConvMP3 = QStringLiteral("MP3");
        tOptions.cboMP3Bit = 128;
        tOptions.cboMP3VBRBit = 256;
        tOptions.cboQualityMP3 = 2;
        tOptions.cboBitrateWAV = 44100;
        tOptions.cboChannelsWAV = 1;
        tOptions.cboSamplesWAV = 16;
        tOptions.Destination.ptnPathSelected = true;
        // out(QString()) gives the out folder path with its trailing "/", since out() appends the
        // name after "out/".
        tOptions.Destination.txtDestPath = out(QString());
        tOptions.Destination.ptnFileAsSource = true;
    }
    void TearDown() override { tOptions = m_saved; }

    QString in(const QString& name) const { return m_dir.filePath(QStringLiteral("in/") + name); }
    // Unlike in(), the name is appended to the "out/" path as plain text, so an empty name yields
    // the folder itself.
    QString out(const QString& name) const { return m_dir.filePath(QStringLiteral("out/")) + name; }
    QString folder() const { return m_dir.path(); }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
    Options m_saved;
};
