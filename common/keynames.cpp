/*
 * Holds the key captions and key names as constant tables and turns names into numbers and back by
 * scanning or indexing them. FindLibraryKeyId maps an incoming key name in one of several
 * spellings to an id, and LibraryKeyName maps that id to the first spelling, so the pair brings
 * varied spellings to one form. FindCableBoxTypeCode does a separate, stricter lookup over the
 * alias rows. The functions only read constant data, so they need no setup and no order of calls.
 */
#include "common/keynames.h"

// The index here is unrelated to the library key ids: "Power" is index 0 in this table but id 3 in
// LibraryKeyNameSets. Digit n sits at index n + 3, so "9" is at 12.
const char16_t* const RemoteKeyNames[REMOTE_KEY_COUNT] = {
    u"Power", u"Power On", u"Power Off", u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8",
    u"9", u"Channel +", u"Channel -", u"Favorite", u"Volume +", u"Volume -", u"Mute", u"Cursor Up",
    u"Cursor Down", u"Cursor Left", u"Cursor Right", u"Cursor Select", u"Menu", u"Setup", u"Tools",
    u"Exit", u"Return", u"Input Select", u"Video 1", u"Video 2", u"Video 3", u"Video 4", u"VGA",
    u"HDMI 1", u"HDMI 2", u"HDMI 3", u"HDMI 4", u"Aspect", u"Action", u"Recall", u"Freeze", u"Subtitle",
};

// The column is the key id, so the five forms must stay aligned: a text inserted in one form alone
// would shift its later names onto other ids. Digit n is at id 28 + n in each form, for example
// "7" at 35 and "DIGIT 7" at 35 in form 5. A name may occur under two ids, and then the lower id
// is the one found: form 2 has "BACK" at 81, while form 1 has "BACK" at 91, so a search for "back"
// gives 81.
const char16_t* const LibraryKeyNameSets[LIBRARY_KEY_FORMS][LIBRARY_KEY_COUNT] = {
    // form 1
    {
        u"CUSTOM", u"POWER ON", u"POWER OFF", u"POWER TOGGLE", u"VOLUME +", u"VOLUME -",
        u"MUTE ON", u"MUTE OFF", u"MUTE TOGGLE", u"CHANNEL +", u"CHANNEL -", u"PREV CH",
        u"PLAY", u"STOP", u"PAUSE", u"REW", u"FF", u"SKIPNEXT",
        u"SKIPPREV", u"GUIDE", u"MENU", u"INFO", u"EXIT", u"LEFT",
        u"RIGHT", u"UP", u"DOWN", u"SELECT", u"0", u"1",
        u"2", u"3", u"4", u"5", u"6", u"7",
        u"8", u"9", u"P10", u"ENTER", u"RED", u"GREEN",
        u"BLUE", u"YELLOW", u"RECORD", u"USER 1", u"USER 2", u"USER 3",
        u"USER 4", u"USER 5", u"USER 6", u"USER 7", u"V MUTE ON", u"V MUTE OFF",
        u"V MUTE TOGGLE", u"AV MUTE ON", u"AV MUTE OFF", u"AV MUTE TOGGLE", u"VOLUME P1", u"INPUT P1",
        u"V INPUT P1", u"A INPUT P1", u"OUT P1 IN P2", u"OUT P2 IN P1", u"EJECT", u"ASPECT",
        u"ANGLE", u"FAVORITE", u"SUBTITLE", u"FULL", u"ZOOM", u"ZOOM +",
        u"ZOOM -", u"CC", u"SHUFFLE", u"REPEAT", u"HELP", u"CLEAR",
        u"TIMER", u"SEARCH", u"3D", u"PREVIOUS", u"NEXT", u"TOOLS",
        u"INTERNET", u"DELETE", u"VIDEO MODE", u"SOUND MODE", u"ASTERISK", u"POUND",
        u"DVR", u"BACK", u"ON DEMAND", u"PAGE +", u"PAGE -", u"RESERVE_5",
        u"RESERVE_4", u"RESERVE_3", u"RESERVE_2", u"RESERVE_1", u"SOURCE",
    },
    // form 2
    {
        u"CUSTOM", u"Power On", u"Power Off", u"Power", u"Volume +", u"Volume -",
        u"Mute On", u"Mute Off", u"Mute", u"Channel +", u"Channel -", u"Prev Ch",
        u"Play", u"Stop", u"Pause", u"Rewind", u"Forward", u"Skip >>",
        u"Skip <<", u"Guide", u"Menu", u"Info", u"Exit", u"Cursor Left",
        u"Cursor Right", u"Cursor Up", u"Cursor Down", u"Cursor Enter", u"0", u"1",
        u"2", u"3", u"4", u"5", u"6", u"7",
        u"8", u"9", u"+10", u"Enter", u"Red", u"Green",
        u"Blue", u"Yellow", u"Record", u"USER 1", u"USER 2", u"USER 3",
        u"USER 4", u"USER 5", u"USER 6", u"USER 7", u"V MUTE ON", u"V MUTE OFF",
        u"V MUTE TOGGLE", u"AV MUTE ON", u"AV MUTE OFF", u"AV MUTE TOGGLE", u"VOLUME P1", u"INPUT P1",
        u"V INPUT P1", u"A INPUT P1", u"OUT P1 IN P2", u"OUT P2 IN P1", u"Eject", u"Aspect",
        u"Angle", u"Favorite", u"Subtitle", u"Full", u"Zoom", u"Zoom +",
        u"Zoom -", u"CC", u"Shuffle", u"Repeat", u"Help", u"Clear",
        u"Timer", u"Search", u"3D", u"BACK", u"NEXT", u"OPTIONS",
        u"NETFLIX", u"DELETE", u"VIDEO Mode", u"SOUND Mode", u"Asterisk", u"Pound",
        u"Dvr", u"Back", u"On Demand", u"Page +", u"Page -", u"RESERVE_5",
        u"RESERVE_4", u"RESERVE_3", u"RESERVE_2", u"RESERVE_1", u"SOURCE",
    },
    // form 3
    {
        u"CUSTOM", u"Power ON", u"Power OFF", u"power", u"Vol +", u"Vol -",
        u"Mute ON", u"Mute OFF", u"mute", u"Ch +", u"Ch -", u"Prev",
        u"play", u"stop", u"pause", u"<<", u">>", u"SkipNext",
        u"SkipPrev", u"guide", u"menu", u"info", u"exit", u"Left",
        u"Right", u"Up", u"Down", u"Select", u"0", u"1",
        u"2", u"3", u"4", u"5", u"6", u"7",
        u"8", u"9", u"Dash", u"enter", u"Red Button", u"Green Button",
        u"Blue Button", u"Yellow Button", u"record", u"USER 1", u"USER 2", u"USER 3",
        u"USER 4", u"USER 5", u"USER 6", u"USER 7", u"V MUTE ON", u"V MUTE OFF",
        u"V MUTE TOGGLE", u"AV MUTE ON", u"AV MUTE OFF", u"AV MUTE TOGGLE", u"VOLUME P1", u"INPUT P1",
        u"V INPUT P1", u"A INPUT P1", u"OUT P1 IN P2", u"OUT P2 IN P1", u"eject", u"aspect",
        u"angle", u"favorite", u"subtitle", u"full", u"zoom", u"zoom +",
        u"zoom -", u"cc", u"shuffle", u"repeat", u"help", u"clear",
        u"timer", u"search", u"3D", u"Back", u"Next", u"Tools",
        u"Internet", u"Delete", u"Video MODE", u"Sound MODE", u"asterisk", u"pound",
        u"dvr", u"back", u"on demand", u"page +", u"page -", u"RESERVE_5",
        u"RESERVE_4", u"RESERVE_3", u"RESERVE_2", u"RESERVE_1", u"Source",
    },
    // form 4
    {
        u"CUSTOM", u"Power on", u"Power off", u"Power Toggle", u"Vol. +", u"Vol. -",
        u"Mute on", u"Mute off", u"Mute Toggle", u"Ch. +", u"Ch. -", u"Prev Channel",
        u"Play", u"Stop", u"Pause", u"RWD", u"FWD", u"Skip Next",
        u"Skip Prev", u"Guide", u"Menu", u"Display", u"Exit", u"Left Cursor",
        u"Right Cursor", u"Up Cursor", u"Down Cursor", u"Cursor Select", u"0", u"1",
        u"2", u"3", u"4", u"5", u"6", u"7",
        u"8", u"9", u"+100", u"Enter", u"Red button", u"Green button",
        u"Blue button", u"Yellow button", u"Rec", u"USER 1", u"USER 2", u"USER 3",
        u"USER 4", u"USER 5", u"USER 6", u"USER 7", u"V MUTE ON", u"V MUTE OFF",
        u"V MUTE TOGGLE", u"AV MUTE ON", u"AV MUTE OFF", u"AV MUTE TOGGLE", u"VOLUME P1", u"INPUT P1",
        u"V INPUT P1", u"A INPUT P1", u"OUT P1 IN P2", u"OUT P2 IN P1", u"eject", u"aspect",
        u"angle", u"favorite", u"subt", u"Full Screen", u"zm", u"z +",
        u"z -", u"cc", u"shfl", u"rpt", u"help", u"clear",
        u"timer", u"search", u"3D", u"Previous", u"next", u"Options",
        u"Netflix", u"delete", u"video mode", u"sound mode", u"*", u"#",
        u"DVR", u"BACK", u"DEMAND", u"PAGE +", u"PAGE -", u"RESERVE_5",
        u"RESERVE_4", u"RESERVE_3", u"RESERVE_2", u"RESERVE_1", u"source",
    },
    // form 5
    {
        u"CUSTOM", u"POWER ON", u"POWER OFF", u"POWER TOGGLE", u"VOLUME UP", u"VOLUME DOWN",
        u"MUTE ON", u"MUTE OFF", u"MUTE TOGGLE", u"CHANNEL UP", u"CHANNEL DOWN", u"PREVIOUS CHANNEL",
        u"PLAY", u"STOP", u"PAUSE", u"REWIND", u"FORWARD", u"SKIPNEXT",
        u"SKIPPREV", u"GUIDE", u"MENU MAIN", u"INFO", u"RETURN", u"CURSOR LEFT",
        u"CURSOR RIGHT", u"CURSOR UP", u"CURSOR DOWN", u"CURSOR ENTER", u"DIGIT 0", u"DIGIT 1",
        u"DIGIT 2", u"DIGIT 3", u"DIGIT 4", u"DIGIT 5", u"DIGIT 6", u"DIGIT 7",
        u"DIGIT 8", u"DIGIT 9", u"DIGIT 10", u"ENTER", u"FUNCTION RED", u"FUNCTION GREEN",
        u"FUNCTION BLUE", u"FUNCTION YELLOW", u"RECORD", u"USER 1", u"USER 2", u"USER 3",
        u"USER 4", u"USER 5", u"USER 6", u"USER 7", u"V MUTE ON", u"V MUTE OFF",
        u"V MUTE TOGGLE", u"AV MUTE ON", u"AV MUTE OFF", u"AV MUTE TOGGLE", u"VOLUME P1", u"INPUT P1",
        u"V INPUT P1", u"A INPUT P1", u"OUT P1 IN P2", u"OUT P2 IN P1", u"OPEN CLOSE", u"ASPECT",
        u"ANGLE", u"FAVORITE", u"SUBTITLE", u"FULL", u"ZOOM", u"ZOOM +",
        u"ZOOM -", u"CC", u"SHUFFLE", u"REPEAT", u"HELP", u"CLEAR",
        u"TIMER", u"SEARCH", u"3D", u"PREVIOUS", u"NEXT", u"TOOLS",
        u"INTERNET", u"DELETE", u"VIDEO MODE", u"SOUND MODE", u"ASTERISK", u"POUND",
        u"DVR", u"BACK", u"ONDEMAND", u"PAGE UP", u"PAGE DOWN", u"RESERVE_5",
        u"RESERVE_4", u"RESERVE_3", u"RESERVE_2", u"RESERVE_1", u"SOURCE",
    },
};

// Rows are matched character for character, which is why "Digital cable" and "Digital Cable" both
// have a row. The blank at the end of "Cox " is part of the name, so "Cox" without it does not
// match that row.
const CableBoxTypeAlias CableBoxTypeAliases[CABLE_BOX_ALIAS_COUNT] = {
    {u"Cable Box", 0},      {u"Cox ", 0},           {u"Digital cable", 0},     {u"Digital Cable", 0},
    {u"Comcast HD DVR", 0}, {u"HD Cable with DVR", 0}, {u"Digital Cable Box", 0},
};

// Ids outrank forms: all four spellings of one id are tried before the next id. "Rewind" fails
// against "REW" and then matches form 2 of id 15. "VOLUME UP" stands only in form 5, so it gives
// 0.
int FindLibraryKeyId(const CString& name)
{
    // Starting at 1 keeps "CUSTOM" out of the search, since id 0 doubles as the result for an
    // unknown name. The bound of 4 on the form index leaves out the fifth set. Swapping the two
    // loops would change which id wins for a name held by two ids.
    for (int id = 1; id < LIBRARY_KEY_COUNT; ++id)
        for (int form = 0; form < 4; ++form)
            if (name.CompareNoCase(LibraryKeyNameSets[form][id]) == 0)
                return id;
    // An empty name also ends here, because no row from 1 to 100 holds an empty text.
    return 0;
}

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed. Callers have to test for null before using it as text.
const char16_t* LibraryKeyName(int id)
{
    // Both ends are checked because the id is used directly as an array index below; 100 is the
    // last one accepted.
    if (id < 0 || id >= LIBRARY_KEY_COUNT)
        return nullptr;
    // Id 0 is accepted here and gives "CUSTOM", although FindLibraryKeyId never finds that name.
    // Passing its "not found" result on therefore yields "CUSTOM", not null.
    return LibraryKeyNameSets[0][id];
}

// Unlike the key search, this one heeds case and spaces, so a caller must pass the type name
// exactly as the library writes it.
int FindCableBoxTypeCode(const CString& name)
{
    // The scan stops at the first equal row, so a later row with the same name would have no
    // effect.
    for (const auto& alias : CableBoxTypeAliases)
        if (name == alias.name)
            return alias.typeCode;
    // The same 0 also stands in the alias rows, so the result alone does not tell a listed name
    // from an unlisted one.
    return 0;
}
