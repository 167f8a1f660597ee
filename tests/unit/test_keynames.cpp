/*
 * Checks the fixed key name tables and the lookups over them, in both directions. A name typed by
 * a user is turned into a key id, and an id is turned into its shown name, with 0 or a null
 * pointer for what is not there. Cable box names are looked up in a table of their own.
 */
#include <gtest/gtest.h>

#include "common/keynames.h"

TEST(KeyNames, StandardKeyIdOfAName)
{
    struct Row {
        const char16_t* name;
        int id;
    };
    // Letter case is ignored but spaces count: "power on" gives 1, while "POWER ON " with a
    // trailing space gives 0. Several names may share an id, as "+100", "Dash" and "P10" do with
    // 38.
    const Row rows[] = {
        {u"POWER ON", 1},  {u"power on", 1},  {u"Power ON", 1},   {u"power", 3},      {u"Display", 21},
        {u"*", 88},        {u"#", 89},        {u"+100", 38},      {u"Dash", 38},      {u"P10", 38},
        {u"Back", 81},     {u"BACK", 81},     {u"bAcK", 81},      {u"SOURCE", 100},   {u"RESERVE_1", 99},
        // Form 5 is never compared, row 0 never matched.
        {u"VOLUME UP", 0}, {u"MENU MAIN", 0}, {u"OPEN CLOSE", 0}, {u"DIGIT 1", 0},    {u"CUSTOM", 0},
        {u"", 0},          {u"POWER ON ", 0}, {u"Vol+", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FindLibraryKeyId(row.name), row.id) << CString(row.name);
}

TEST(KeyNames, EveryStandardKeyFindsItselfByItsShownName)
{
    // Form 1 of each row leads back to that row, except the one name two rows accept.
    for (int id = 1; id < LIBRARY_KEY_COUNT; ++id) {
        // The shown name of row 91 is also accepted by row 81, and the lookup answers 81.
        int want = (id == 91) ? 81 : id;
        EXPECT_EQ(FindLibraryKeyId(LibraryKeyName(id)), want) << id;
    }
    EXPECT_EQ(CString(LibraryKeyName(0)), u"CUSTOM");
    // Ids outside the table on either side give a null pointer, so callers must check before
    // making a text of it.
    EXPECT_EQ(LibraryKeyName(101), nullptr);
    EXPECT_EQ(LibraryKeyName(-1), nullptr);
    for (int form = 0; form < LIBRARY_KEY_FORMS; ++form)
        EXPECT_EQ(CString(LibraryKeyNameSets[form][0]), u"CUSTOM");
    EXPECT_EQ(CString(LibraryKeyNameSets[4][4]), u"VOLUME UP");
    EXPECT_EQ(CString(RemoteKeyNames[0]), u"Power");
    EXPECT_EQ(CString(RemoteKeyNames[REMOTE_KEY_COUNT - 1]), u"Subtitle");
}

TEST(KeyNames, CableBoxAliasesMatchExactly)
{
    EXPECT_EQ(FindCableBoxTypeCode(u"Cox "), 0);
    EXPECT_EQ(FindCableBoxTypeCode(u"Cox"), 0);
    EXPECT_EQ(FindCableBoxTypeCode(u"digital cable box"), 0);
    EXPECT_EQ(CString(CableBoxTypeAliases[1].name), u"Cox ");
    // Every alias has the code 0, so the code alone does not tell which alias was found.
    for (const auto& alias : CableBoxTypeAliases)
        EXPECT_EQ(alias.typeCode, 0);
}
