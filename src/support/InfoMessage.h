#pragma once

#include <QString>

// Platform message-box codes the callers compare with.
namespace MessageCode {
inline constexpr short Ok = 1;
inline constexpr short Yes = 6;
inline constexpr short No = 7;
} // namespace MessageCode

// A modal information box titled with the product name; Yes/No when askYesNo, else OK.
// Right-to-left when the translation table says so. Returns the button's code, 0 on failure.
short ShowInfoMessage(const QString& prompt, bool askYesNo);
