#include "tasks/WmaLists.h"

#include "engines/ConversionEngine.h"

#include <gtest/gtest.h>

#include <QComboBox>

namespace {

QStringList items(const QComboBox& box)
{
    QStringList list;
    for (int i = 0; i < box.count(); ++i)
        list << box.itemText(i);
    return list;
}

} // namespace

TEST(WmaLists, ListsFollowTheEnginesCodecsAndFormatsByPosition)
{
    ConversionEngine engine;
    QComboBox codecs;
    AddWMACodec(&codecs, engine);
    AddWMACodec(&codecs, engine); // filling again does not repeat the names
    ASSERT_FALSE(engine.WmaCodecs().isEmpty());
    EXPECT_EQ(items(codecs), engine.WmaCodecs());
    EXPECT_EQ(codecs.currentIndex(), 0);

    QComboBox formats;
    formats.addItem(QStringLiteral("stale"));
    for (int codec = 0; codec < engine.WmaCodecs().size(); ++codec) {
        AddWMAFormat(&formats, engine, codec);
        EXPECT_EQ(items(formats), engine.WmaFormats(codec)) << codec;
        EXPECT_EQ(formats.currentIndex(), formats.count() > 0 ? 0 : -1);
    }
    // A codec the engine does not have leaves an empty list with nothing selected.
    AddWMAFormat(&formats, engine, 99);
    EXPECT_EQ(formats.count(), 0);
    EXPECT_EQ(formats.currentIndex(), -1);
}
