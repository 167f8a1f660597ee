/*
 * Holds the colour texts and the three definition words, and turns a word into its row through the
 * shared FindWordRow helper.
 */
#include "common/palettecolors.h"

#include "common/wordlookup.h"

// Entries 53 to 60 repeat entries 20, 17, 24, 21, 5, 6, 7 and 8.
const char16_t* const PaletteColors[PALETTE_COLOR_COUNT] = {
    u"268BB7FF", u"3C9534FF", u"CE7816FF", u"A83AA1FF", u"379F9FFF", u"AA4C39FF", u"AA7439FF", u"27586BFF",
    u"297B48FF", u"802815FF", u"804D15FF", u"103E50FF", u"0F5D2CFF", u"90305AFF", u"709C34FF", u"6A1037FF",
    u"4A7211FF", u"236267FF", u"2F4172FF", u"AA8639FF", u"AA6E39FF", u"0C474CFF", u"152654FF", u"7D5B13FF",
    u"7D4513FF", u"94A537FF", u"659933FF", u"963254FF", u"6A266FFF", u"6A7912FF", u"3F7011FF", u"6E1130FF",
    u"4D0D52FF", u"363377FF", u"2A4E6EFF", u"7D5113FF", u"113351FF", u"265B6AFF", u"0E404EFF", u"9F3548FF",
    u"AA6339FF", u"256F5CFF", u"4E9231FF", u"751223FF", u"7D3A13FF", u"0C5140FF", u"2B6B10FF", u"7F2A68FF",
    u"A13646FF", u"4B9130FF", u"86A136FF", u"5D0E47FF", u"5D7712FF", u"AA6E39FF", u"236267FF", u"7D4513FF",
    u"0C474CFF", u"AA4C39FF", u"AA7439FF", u"27586BFF", u"297B48FF", u"79200DFF", u"0B3A4CFF", u"0A5727FF",
};

// The order fixes the numbers returned below, so it must not change.
const char16_t* const DefinitionMasterModes[3] = {u"inside", u"shared", u"inmaster"};

// A result of 0 stands for "inside" as well as for an unknown word; callers cannot tell them
// apart.
int FindDefinitionMasterMode(const CString& word)
{
    // Set before the call, so the result has a value even if the helper does not write one.
    int row = 0;
    FindWordRow(word, DefinitionMasterModes, 2, row);
    return row;
}
