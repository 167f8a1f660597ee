/*
 * Reads the console words from the settings file and turns their escapes into real characters.
 * Both readers fetch the file anew on each call, so an edited file takes effect at the next read.
 */
#include "comm/mc_consolewords.h"

#include "platform/folders.h"
#include "platform/profile.h"

CString DecodeConsoleText(const CString& value)
{
    CString out;
    for (int i = 0; i < value.GetLength(); ++i) {
        const char16_t c = value[i];
        // A pair is consumed whole, so an escaped backslash followed by "r" stays a backslash and
        // an "r". A lone backslash at the end, or one before another character, is copied as it
        // is.
        if (c == u'\\' && i + 1 < value.GetLength()) {
            const char16_t next = value[i + 1];
            if (next == u'r' || next == u'\\') {
                out += next == u'r' ? u'\r' : u'\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

namespace {

CString ReadWord(const CString& file, const char16_t* key, const char16_t* placeholder)
{
    CString value;
    if (!platform::ReadProfileKey(CONSOLE_WORDS_SECTION, key, value, file) || value.IsEmpty())
        value = placeholder;
    // The defaults are decoded too, which is why they are written with escapes and not with real
    // carriage returns.
    return DecodeConsoleText(value);
}

}  // namespace

ConsoleWords ReadConsoleWords(const CString& settingsFile)
{
    const CString file = settingsFile.IsEmpty() ? platform::SettingsFile() : settingsFile;
    ConsoleWords words;
    words.IdentityWord1 = ReadWord(file, CONSOLE_KEY_IDENTITY_1, CONSOLE_PLACEHOLDER_IDENTITY_1);
    words.IdentityWord2 = ReadWord(file, CONSOLE_KEY_IDENTITY_2, CONSOLE_PLACEHOLDER_IDENTITY_2);
    words.WakeText = ReadWord(file, CONSOLE_KEY_WAKE, CONSOLE_DEFAULT_WAKE);
    words.SleepText = ReadWord(file, CONSOLE_KEY_SLEEP, CONSOLE_DEFAULT_SLEEP);
    return words;
}

UnitRelayWords ReadUnitRelayWords(const CString& settingsFile)
{
    const CString file = settingsFile.IsEmpty() ? platform::SettingsFile() : settingsFile;
    UnitRelayWords words;
    words.WakeText = ReadWord(file, CONSOLE_KEY_UNIT_WAKE, CONSOLE_DEFAULT_UNIT_WAKE);
    words.SleepText = ReadWord(file, CONSOLE_KEY_UNIT_SLEEP, CONSOLE_DEFAULT_UNIT_SLEEP);
    return words;
}
