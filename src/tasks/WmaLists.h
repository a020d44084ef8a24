#pragma once

class QComboBox;
class WmaCatalog;

// Fill the WMA drop-downs of any window from the engine's lists, so that list positions mean
// the same codec and format everywhere.

// The codec names in order, the first one selected.
void AddWMACodec(QComboBox* list, const WmaCatalog& engine);
// The formats of one codec in order, the first one selected when there is one.
void AddWMAFormat(QComboBox* list, const WmaCatalog& engine, int codecIndex);
