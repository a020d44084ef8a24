#include "WmaLists.h"

#include "settings/OptionsControls.h"

#include <QComboBox>

void AddWMACodec(QComboBox* list, const WmaCatalog& engine)
{
    if (!list)
        return;
    // Filling twice must not leave the names twice: positions are codec indexes.
    list->clear();
    list->addItems(engine.WmaCodecs());
    if (list->count() > 0)
        list->setCurrentIndex(0);
}

void AddWMAFormat(QComboBox* list, const WmaCatalog& engine, int codecIndex)
{
    if (!list)
        return;
    list->clear();
    list->addItems(engine.WmaFormats(codecIndex));
    if (list->count() > 0)
        list->setCurrentIndex(0);
}
