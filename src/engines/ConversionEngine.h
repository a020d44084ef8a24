#pragma once

#include "EncoderProperties.h"

#include "settings/OptionsControls.h" // WmaCatalog

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// Converts one file into another. Set the properties, call Convert(); it returns at once and
// the job runs on a worker thread. Its events arrive queued on the thread that owns the
// engine: any number of Progress (0..100, rising), then exactly one of Done, Stopped or Failed.
// The output is written under a temporary name beside the destination and takes the
// destination's name only when the job succeeds, so a failed or stopped job leaves nothing
// behind and an existing file at the destination untouched.
class ConversionEngine : public QObject, public EncoderProperties, public WmaCatalog
{
    Q_OBJECT
public:
    explicit ConversionEngine(QObject* parent = nullptr);
    ~ConversionEngine() override;

    QString SourceFile;
    // True: the source's own tags go into the output; false: the Tag* texts below.
    bool CopySourceTags = false;
    QString TagTitle, TagArtist, TagAlbum, TagTrack, TagYear, TagGenre, TagComment;

    void Convert();
    void Stop();
    // 0 when the file can be read as audio, non-zero otherwise; then Duration() is its length.
    int OpenSource(const QString& path);
    // Length in milliseconds of the file last opened with OpenSource.
    qint64 Duration() const;
    QStringList WmaCodecs() const override;
    QStringList WmaFormats(int codecIndex) const override;
    // Releases what the engine holds open (a running job is stopped first).
    void Close();
    bool IsBusy() const;

signals:
    void Progress(int percent);
    void Done();
    void Stopped();
    void Failed(int code, const QString& description);

private:
    struct Job;
    std::unique_ptr<Job> m_job;
    qint64 m_duration = 0;
};
