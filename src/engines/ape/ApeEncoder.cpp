/*
 * Forwards each call of the public Encoder to a StreamEncoder held behind a pointer, so the header
 * exposes none of the encoding internals. errorText() returns the stream encoder's string by
 * reference.
 */
#include "ape/ApeEncoder.h"

#include "ape/StreamEncoder.h"

namespace ape {

struct Encoder::Impl {
    StreamEncoder stream;
};

Encoder::Encoder() : d(std::make_unique<Impl>()) {}

Encoder::~Encoder() = default; // the stream encoder removes an unfinished file

bool Encoder::open(const std::string& path, const PcmFormat& format, int compressionLevel)
{
    return d->stream.open(path, format, compressionLevel);
}

bool Encoder::write(const void* pcm, std::size_t bytes)
{
    return d->stream.write(pcm, bytes);
}

bool Encoder::finish()
{
    return d->stream.finish();
}

void Encoder::abort()
{
    d->stream.abort();
}

const std::string& Encoder::errorText() const
{
    return d->stream.errorText();
}

} // namespace ape
