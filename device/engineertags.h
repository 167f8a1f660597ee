// The identity words with which a unit's firmware answers on its link: the
// bootloader gives the first, the application firmware the second. The
// controller link's parser and the scan's identification share them.
#pragma once

inline constexpr char16_t BootloaderEngineerTag[] = u"(ZVBOOTLD)";    // eight letters
inline constexpr char16_t ApplicationEngineerTag[] = u"(ZVAPPFIRM)";  // nine letters
