// libFuzzer target: the bytes of one input are an MP3 file whose tags are read by both tag
// classes; the version 2 parser also sees them directly as a tag region. One input in eight
// (by its last byte) is also written back, so the writer meets whatever the reader let through;
// writing syncs the disk and is slow, so it does not run for every input.
#include "tags/Id3v2Reader.h"
#include "tags/TagError.h"
#include "tags/cMP3ID3v1.h"
#include "tags/cMP3ID3v2.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

QString scratchPath()
{
    const char* folder = std::getenv("FUZZ_SCRATCH");
    return QString::fromLocal8Bit(folder ? folder : "/tmp") + QStringLiteral("/tag-fuzz-%1.mp3").arg(::getpid());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Id3v2Reader::ParseTag(bytes);

    static const QString path = scratchPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }
    try {
        cMP3ID3v1 v1;
        v1.SetMP3File(path);
        cMP3ID3v2 v2;
        v2.SetMP3File(path);
        for (int i = 1; i <= v2.FrameCount(); ++i) {
            const QByteArray id = v2.Frame(i);
            for (int n = 1; n <= v2.TagsInFrame(id); ++n)
                v2.FrameText(id, n);
        }
        (void)v2.Comment().size();
        if (size > 0 && data[size - 1] % 8 == 0) {
            v2.SetTitle(QStringLiteral("fuzz"));
            v2.Update();
            v2.SetMP3File(path);
        }
    } catch (const TagError&) {
        // reported failures are a valid outcome
    }
    return 0;
}
