#pragma once

#include "EncoderProperties.h"
#include "JobThread.h"
#include "PcmSource.h"
#include "TagSet.h"

// Reads a source to its end through the encoder the properties choose into a temporary file
// beside DestinationFile, writes the tags, and only then puts the file in place. Stops
// between blocks when asked. Whatever happens, no partial file is left behind.
JobOutcome Transcode(PcmSource& source, const EncoderProperties& properties, const TagSet& tags, JobControl& control);
