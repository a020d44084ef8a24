#pragma once

#include <QString>

// The one record of user options. Field names are the names of the stored values; the
// record is filled only by the options loader (and start-up's early splash switch).

struct DestinationOptions
{
    bool ptnPathAsSource = false;
    bool ptnPathSelected = false;
    QString txtDestPath;
    bool ptnFileAsSource = false;
    bool ptnFileAsTrack = false;
    bool ptnSelected = false;
    QString txtDestFile;
};

struct ConvertsOptions
{
    QString cboDefaultConvWAV;
    QString CboDefaultConvMP3;
    QString cboDefaultConvWMA;
    QString cboDefaultConvOGG;
    QString cboDefaultConvAPE;
};

struct EventsOptions
{
    bool chkOpenDestFolder = false;
    bool chkTurnOffComputer = false;
    bool chkPlaySound = false;
    QString txtPlayAtEnd; // full path of the end sound
    bool chkNoticeApp = false;
    QString txtAppNotice;
};

struct TagsOptions
{
    QString txtTagArtist;
    QString txtTagSong;
    QString txtTagAlbum;
    QString txtTagGenre;
    QString txtTagTrack;
    QString txtTagYear;
    QString txtTagComment;
};

struct Options
{
    // General and view
    bool chkOverwriteExistingFiles = false;
    bool chkLoadWhenWinStarts = false;
    bool chkEraseSourceFile = false;
    bool chkUseProgramBrowser = false;
    bool chkCloseAddWindowAfterAddingFiles = false;
    bool chkTransparentOnOnTop = false;
    bool chkDisplaySplash = false;
    bool chkDisplayPlayer = false;
    bool chkDisplayGridLine = false;
    bool chkDisplayGridHotTrack = false;
    bool chkDisplayTitle = false;
    qint32 picColor = 0;     // red in the low byte
    qint32 picTextColor = 0;

    DestinationOptions Destination;
    ConvertsOptions Converts;
    EventsOptions Events;

    // WAV
    qint32 cboBitrateWAV = 0; // sample rate in Hz
    qint16 cboSamplesWAV = 0; // bits per sample
    qint16 cboChannelsWAV = 0; // 0 mono, 1 stereo
    // MP3
    qint16 cboMP3Bit = 0;
    qint16 cboQualityMP3 = 0;
    qint16 cboMP3VBRBit = 0;
    bool chkMP3VBR = false;
    bool chkCopyTagsSourceMP3 = false;
    // WMA
    qint16 cboWMACodecs = 0;
    qint16 cboWMAFormat = 0;
    bool chkCopyTagsSourceWMA = false;
    // OGG
    bool ptnQualityOGG = false;
    qint16 sldOggQual = 0;
    bool optOggBit = false;
    qint16 cboOggBitNom = 0;
    bool chkCopyTagsSourceOGG = false;
    // APE
    qint16 cboAPELevel = 0;
    bool chkCopyTagsSourceAPE = false;

    TagsOptions Tags;
};

// The program's options, as last loaded.
extern Options tOptions;
