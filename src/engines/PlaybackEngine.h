#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Plays one audio file through the desktop's sound output. Positions are in milliseconds.
// While playing and PositionReports is true, position reports the current position a few
// times a second and Time the elapsed whole seconds whenever they change.
class PlaybackEngine : public QObject
{
    Q_OBJECT
public:
    explicit PlaybackEngine(QObject* parent = nullptr);
    ~PlaybackEngine() override;

    // Opens a file for playing (closing the one before); false when it cannot be decoded.
    bool Open(const QString& path);
    // 0 .. 100; kept across files.
    int Volume() const;
    void setVolume(int volume);
    // Length of the open file in milliseconds; 0 when nothing is open.
    qint64 Length() const;
    // Starts or resumes playing; false when nothing is open or there is no sound output.
    bool Play();
    // Stops playing and goes back to the start of the file.
    void Stop();
    // Set false while the user drags a position slider; Seek turns it on again.
    bool PositionReports() const;
    void setPositionReports(bool on);
    // Moves to a position (milliseconds) and goes on playing there if playing.
    bool Seek(qint64 position);
    void Close();

    bool IsOpen() const;
    bool IsPlaying() const;
    // Why the last Open, Play or Seek failed.
    QString ErrorText() const;

signals:
    void position(qint64 lVal);
    void Time(int Sec);
    // The file played to its end.
    void Finished();

private:
    void feedOutput();
    struct State;
    std::unique_ptr<State> m_state;
};
