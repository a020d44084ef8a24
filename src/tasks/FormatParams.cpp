/*
 * Builds and reads the parameter string described in the header. Every field is written by
 * addNumber or addBool, and each appends its value followed by CR LF, so the text always ends in a
 * line end. For that reason FormatFields drops the empty last piece. The readers index into the
 * split list and return false or the fallback for any index outside it.
 */
#include "FormatParams.h"

#include "settings/Options.h"

namespace {

const QString lineEnd = QStringLiteral("\r\n");

void addNumber(QString& text, qint64 value)
{
    text += QString::number(value);
    text += lineEnd;
}

void addBool(QString& text, bool value)
{
    text += value ? QStringLiteral("True") : QStringLiteral("False");
    text += lineEnd;
}

} // namespace

QString FormatParams(const QString& formatName)
{
    return FormatParams(formatName, tOptions);
}

QString FormatParams(const QString& formatName, const Options& o)
{
    // Checked before lowering: "mp" or "" gives "" without looking at the options.
    if (formatName.size() <= 2)
        return {};
    // Matched in lower case, so "MP3" and "mp3" take the same branch; an unknown name leaves text
    // empty.
    const QString name = formatName.toLower();
    QString text;
    if (name == QLatin1String("wav")) {
        // With 44100, 1 and 16 in these options the text is "44100\r\n1\r\n16\r\n".
        addNumber(text, o.cboBitrateWAV);
        addNumber(text, o.cboChannelsWAV);
        addNumber(text, o.cboSamplesWAV);
    } else if (name == QLatin1String("mp3")) {
        addBool(text, o.chkCopyTagsSourceMP3);
        addBool(text, o.chkMP3VBR);
        addNumber(text, o.cboMP3VBRBit);
        addNumber(text, o.cboQualityMP3);
        addNumber(text, o.cboMP3Bit);
    } else if (name == QLatin1String("wma")) {
        addNumber(text, o.cboWMAFormat);
        addBool(text, o.chkCopyTagsSourceWMA);
        addNumber(text, o.cboWMACodecs);
    } else if (name == QLatin1String("ogg")) {
        addBool(text, o.optOggBit);
        addBool(text, o.ptnQualityOGG);
        addBool(text, o.chkCopyTagsSourceOGG);
        addNumber(text, o.cboOggBitNom);
        addNumber(text, o.sldOggQual);
    } else if (name == QLatin1String("ape")) {
        addBool(text, o.chkCopyTagsSourceAPE);
        addNumber(text, o.cboAPELevel);
    }
    return text;
}

QStringList FormatFields(const QString& params)
{
    // "True\r\n5\r\n" splits into "True", "5", "" and the last piece is removed; "" splits into
    // one empty piece, so the result is an empty list.
    QStringList fields = params.split(lineEnd);
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

bool FormatFieldIsTrue(const QStringList& fields, int index)
{
    if (index < 0 || index >= fields.size())
        return false;
    const QString field = fields.at(index).trimmed();
    // Trimmed and without case: "true", "1", "-1" and "0.5" count as true; "0", "False" and "yes"
    // do not, because "yes" is not a number.
    if (field.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    const double number = field.toDouble(&isNumber);
    return isNumber && number != 0.0;
}

bool FormatFieldIsExactlyTrue(const QStringList& fields, int index)
{
    // No trimming and case matters: "true" and "True " are false here.
    return index >= 0 && index < fields.size() && fields.at(index) == QLatin1String("True");
}

int FormatFieldNumber(const QStringList& fields, int index, int fallback)
{
    if (index < 0 || index >= fields.size())
        return fallback;
    bool ok = false;
    // " 12" gives 12; "1.5" and "" give the fallback because toInt fails on them.
    const int value = fields.at(index).trimmed().toInt(&ok);
    return ok ? value : fallback;
}
