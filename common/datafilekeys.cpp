/*
 * Turns the hexadecimal key texts of the four data-file types into bytes and hands them to a
 * cipher object, collecting the problems found on the way.
 */
#include "common/datafilekeys.h"

#include "common/addresshelpers.h"
#include "common/datafilecipher.h"

bool ParseDataFileKeyPiece(const CString& text, uint8_t piece[12])
{
    CString t(text);
    t.Trim();
    if (t.GetLength() != 2 * DATAFILE_KEY_PIECE_SIZE)
        return false;
    // The digits go to a local array first, so `piece` is untouched unless all 12 bytes were
    // parsed.
    uint8_t bytes[DATAFILE_KEY_PIECE_SIZE];
    if (HexTextToBytes(bytes, t.GetString(), DATAFILE_KEY_PIECE_SIZE) != DATAFILE_KEY_PIECE_SIZE)
        return false;
    for (int i = 0; i < DATAFILE_KEY_PIECE_SIZE; ++i)
        piece[i] = bytes[i];
    return true;
}

bool LoadDataFileKeyPieces(const DataFileKeySettings& settings, CDataFileCipher& cipher, CString& error,
                           const CString& section)
{
    static const int types[] = {DATAFILE_LIBI, DATAFILE_PICL, DATAFILE_PRJF, DATAFILE_USER};
    error.Empty();
    bool all = true;
    for (int type : types) {
        CString tag(DataFileTag(type));
        CString text;
        uint8_t piece[DATAFILE_KEY_PIECE_SIZE];
        CString problem;
        // An empty text counts as missing. A type with a problem is skipped, so a piece the cipher
        // already held for it stays.
        if (!settings.ReadSetting(section, tag, text) || text.IsEmpty())
            problem = CString::Formatted(u"Data file key %s is missing in [%s].", tag, section);
        else if (!ParseDataFileKeyPiece(text, piece))
            problem = CString::Formatted(u"Data file key %s in [%s] is not 24 hexadecimal digits.", tag, section);
        else
            cipher.SetTypeKeyPiece(type, piece, DATAFILE_KEY_PIECE_SIZE);
        // The loop goes on after a problem, so one pass reports them all, with a line break only
        // between them.
        if (!problem.IsEmpty()) {
            all = false;
            if (!error.IsEmpty())
                error += u"\r\n";
            error += problem;
        }
    }
    return all;
}
