#pragma once

#include <QString>

// The ID3 genre numbers 0..147 (123 has no name); every other number names nothing.
QString GenreName(quint8 genre);

inline constexpr quint8 NoGenre = 255;
