/*
 * Turns command templates and user parameters into the bytes or text to send.
 * ExpandCommandTemplate reads hex tokens and placeholders into bytes, then lets AddTrailer append
 * or insert the line end, sum or CRC that the framing selects. ExpandParameterText is the textual
 * counterpart: it walks a printf-like template and hands each conversion to
 * FormatCommandParameter, whose return value tells it whether to advance, copy the character or
 * stop. Base64Encode stands apart from both. The functions share no changing state; results go to
 * the caller's buffer.
 */
#include "comm/commandtemplate.h"

#include <algorithm>
#include <cctype>

#include "common/strutil.h"
#include "comm/commandkey.h"
#include "platform/format.h"
#include "platform/hexdigits.h"
#include "platform/modal.h"

namespace {

// Unsigned hexadecimal up to the first character that is not a hex digit.
unsigned ReadHex(const CString& text)
{
    // Text that starts with another character gives 0. The callers here pass at most two digits,
    // so the value fits a byte.
    unsigned v = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        int d = platform::HexDigitValue(text.GetAt(i));
        if (d < 0)
            break;
        v = (v << 4) | static_cast<unsigned>(d);
    }
    return v;
}

// A decimal number as the runtime's text-to-int reads it: blanks, a sign,
// digits; 0 when there are none.
long ReadDecimal(const CString& text)
{
    int i = 0;
    int n = text.GetLength();
    while (i < n && (text.GetAt(i) == u' ' || text.GetAt(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text.GetAt(i) == u'-' || text.GetAt(i) == u'+'))
        negative = text.GetAt(i++) == u'-';
    long v = 0;
    // The bound stops the loop after nine significant digits, at 999999999 at most, so a 32-bit
    // long cannot overflow.
    while (i < n && text.GetAt(i) >= u'0' && text.GetAt(i) <= u'9' && v < 100000000)
        v = v * 10 + (text.GetAt(i++) - u'0');
    return negative ? -v : v;
}

// Adds zeros on the left and never shortens: "1FF" at width 4 becomes "01FF", while longer text
// comes back whole.
CString PadLeft(const CString& text, int width)
{
    return text.GetLength() < width ? CString(u'0', width - text.GetLength()) + text : text;
}

// CRC-8 of the reflected polynomial 0x8C (x^8 + x^5 + x^4 + 1).
const std::array<BYTE, 256>& Crc8Table()
{
    // Built once, on the first call. Each entry is the CRC of one byte, low bit first; entry 1
    // comes out as 0x5E.
    static const std::array<BYTE, 256> table = [] {
        std::array<BYTE, 256> t{};
        for (int i = 0; i < 256; ++i) {
            BYTE crc = static_cast<BYTE>(i);
            for (int b = 0; b < 8; ++b)
                crc = static_cast<BYTE>((crc & 1) ? (crc >> 1) ^ 0x8C : crc >> 1);
            t[static_cast<size_t>(i)] = crc;
        }
        return t;
    }();
    return table;
}

void AddTrailer(const CCommandFraming& lib, std::vector<BYTE>& out, int checkPos)
{
    // Clamps the start of the covered range: a negative headLen counts from 0, and one past the
    // end leaves an empty range, so nothing out of bounds is read.
    auto from = [&](size_t end) { return std::min(static_cast<size_t>(std::max(lib.headLen, 0)), end); };
    size_t end = out.size();
    switch (lib.carriage) {
    case 1:
        out.push_back(0x0D);
        break;
    case 2:
        out.push_back(0x0A);
        break;
    case 3:
        out.insert(out.end(), {0x0D, 0x0A});
        break;
    case 4:
        out.insert(out.end(), {0x0A, 0x0D});
        break;
    case 5:
    case 8:
    case 9:
    case 10: {
        // A %c in the template ends the sum at its position and receives the result there, pushing
        // later bytes back. Without one, the sum covers everything to the end and is appended. The
        // other trailers ignore checkPos.
        size_t stop = checkPos >= 0 ? std::min(static_cast<size_t>(checkPos), end) : end;
        BYTE sum = 0;
        for (size_t i = from(stop); i < stop; ++i)
            sum = static_cast<BYTE>(sum + out[i]);
        std::vector<BYTE> put;
        // For the bytes 10 20 30 (hex) the sum is 60: type 8 puts 60, type 5 its negative A0, type
        // 9 the low seven bits, 60, and type 10 the negative as the two characters "A0".
        if (lib.carriage == 8)
            put = {sum};
        else if (lib.carriage == 5)
            put = {static_cast<BYTE>(-sum)};
        else if (lib.carriage == 9)
            put = {static_cast<BYTE>(sum & 0x7F)};
        else {
            static const char hex[] = "0123456789ABCDEF";
            BYTE neg = static_cast<BYTE>(-sum);
            put = {static_cast<BYTE>(hex[neg >> 4]), static_cast<BYTE>(hex[neg & 0xF])};
        }
        out.insert(out.begin() + static_cast<long>(checkPos >= 0 ? stop : end), put.begin(), put.end());
        break;
    }
    case 6:
    case 13: {
        int sum = 0;
        // Bytes count as signed, so 0x80 adds -128. Alone it gives 80 FF for type 13 and, negated,
        // 80 00 for type 6; the low byte goes first.
        for (size_t i = from(end); i < end; ++i)
            sum += static_cast<int8_t>(out[i]);
        uint16_t v = static_cast<uint16_t>(lib.carriage == 6 ? -sum : sum);
        out.insert(out.end(), {static_cast<BYTE>(v & 0xFF), static_cast<BYTE>(v >> 8)});
        break;
    }
    case 7:
    case 11: {
        // Starts from 0 and shifts right, so polynom must be in its bit-reversed form, as the
        // default 0xA001 is. The low byte is sent first.
        uint16_t crc = 0;
        for (size_t i = from(end); i < end; ++i) {
            crc ^= out[i];
            for (int b = 0; b < 8; ++b)
                crc = static_cast<uint16_t>((crc & 1) ? (crc >> 1) ^ lib.polynom : crc >> 1);
        }
        out.insert(out.end(), {static_cast<BYTE>(crc & 0xFF), static_cast<BYTE>(crc >> 8)});
        break;
    }
    case 12: {
        const auto& table = Crc8Table();
        // Starting from 0xFF means that an empty range still appends 0xFF.
        BYTE crc = 0xFF;
        for (size_t i = from(end); i < end; ++i)
            crc = table[crc ^ out[i]];
        out.push_back(crc);
        break;
    }
    default:
        break;
    }
}

}  // namespace

// Reads the template in steps of three characters, a two-character token and a separator that is
// never looked at. "41 %d 0D" with the parameter "300" gives 41 2C 0D. Placeholders take the
// parameters in order, whatever their digit says. Returns the byte count with the trailer, or -1
// for a null out.
int ExpandCommandTemplate(const CString& tmpl, const CCommandFraming* library, const std::array<CString, 4>& params,
                          std::vector<BYTE>* out)
{
    if (!out)
        return -1;
    out->clear();
    size_t k = 0;
    int checkPos = -1;
    for (int p = 0; p < tmpl.GetLength(); p += 3) {
        CString token = tmpl.Mid(p, 2);
        bool takes = token == u"%x" || token == u"%d" || token == u"%1" || token == u"%2" || token == u"%3" ||
                     token == u"%4" || token == u"%s" || token == u"%e";
        if (token == u"%c") {
            // Only the position is noted, as the sum needs the finished bytes. It uses up no
            // parameter, and a later %c replaces an earlier one.
            checkPos = static_cast<int>(out->size());
            continue;
        }
        if (!takes) {
            // Any other token is read as hex, so an unknown one such as "%z" yields a zero byte.
            out->push_back(static_cast<BYTE>(ReadHex(token)));
            continue;
        }
        if (k >= params.size()) {
            ++k;  // counts, writes nothing
            continue;
        }
        const CString& raw = params[k];
        CString clean = raw;
        // Commas are removed for %1 to %4 and %s; %x and %d read the parameter as given.
        clean.Remove(u',');
        ++k;
        if (token == u"%x") {
            // Takes the last two characters where %1 takes the first two: "1234" gives 34 here and
            // 12 there.
            out->push_back(static_cast<BYTE>(ReadHex(raw.Right(2))));
        } else if (token == u"%d") {
            // Only the low byte is kept: 300 becomes 2C and -1 becomes FF.
            out->push_back(static_cast<BYTE>(ReadDecimal(raw)));
        } else if (token == u"%1") {
            out->push_back(static_cast<BYTE>(ReadHex(clean.Left(2))));
        } else if (token == u"%s") {
            int i = 0;
            // An odd count makes the first digit a byte of its own, so "123" gives 01 23.
            if (clean.GetLength() % 2 == 1) {
                out->push_back(static_cast<BYTE>(ReadHex(clean.Left(1))));
                i = 1;
            }
            for (; i < clean.GetLength(); i += 2)
                out->push_back(static_cast<BYTE>(ReadHex(clean.Mid(i, 2))));
        } else if (token != u"%e") {
            // The digit is the byte count. %2 turns "1FF" into 01 FF; digits past the width are
            // left out, so "12345" gives 12 34.
            int bytes = token.GetAt(1) - u'0';  // %2 %3 %4
            CString padded = PadLeft(clean, 2 * bytes);
            for (int b = 0; b < bytes; ++b)
                out->push_back(static_cast<BYTE>(ReadHex(padded.Mid(2 * b, 2))));
        }
    }
    if (library)
        AddTrailer(*library, *out, checkPos);
    return static_cast<int>(out->size());
}

// Appends one formatted value to out and returns its length. A refused value gives -1 and an
// unknown type letter 0, both with nothing appended; a null out gives -2.
int FormatCommandParameter(std::string* out, char type, int width, const CString& value, int index, CString* error)
{
    if (!out)
        return -2;
    std::string v = ToStdString(value);
    // The width is written with two digits, so 5 makes "%05" and pads 42 with zeros to 00042,
    // while 12 makes "%12" and pads with blanks.
    std::string fmt = width < 1 ? std::string("%") : platform::FormatA("%%%02d", width);
    std::string text;
    auto refuse = [&](const char16_t* message) {
        CString shown = CString::Formatted(message, index);
        // A caller that passes error gets the message there; otherwise a message box shows it.
        if (error)
            *error = shown;
        else
            AfxMessageBox(shown);
        return -1;
    };
    switch (type) {
    case 'd':
    case 'D':
    case 'x':
    case 'X': {
        int n = 0;
        if (!FromString(n, v, std::dec))
            return refuse(u"Error: Parameter %d should be INTEGER!");
        // D has no meaning of its own and is formatted as d. The value is read as decimal even for
        // x, so "255" gives ff.
        text = platform::FormatA(fmt + (type == 'D' ? 'd' : type), n);
        break;
    }
    case 'f':
    case 'F': {
        double d = 0;
        if (!FromString(d, v, std::dec))
            return refuse(u"Error: Parameter %d should be FLOATING POINT!");
        text = platform::FormatA(fmt + 'f', d);
        break;
    }
    case 's':
    case 'S':
        text = platform::FormatA(fmt + 's', v);
        break;
    case 'b':
    case 'B': {
        bool on;
        if (v == "true" || v == "TRUE" || v == "1")
            on = true;
        else if (v == "false" || v == "FALSE" || v == "0")
            on = false;
        else
            return refuse(u"Error: Parameter %d should be TRUE, FALSE, 1 or 0!");
        // Any width selects the one-digit form; the number itself is not used for padding.
        if (width >= 1)
            text = on ? "1" : "0";
        else if (type == 'b')
            text = on ? "true" : "false";
        else
            text = on ? "TRUE" : "FALSE";
        break;
    }
    default:
        return 0;
    }
    *out += text;
    return static_cast<int>(text.size());
}

int ExpandParameterText(std::string* out, const BYTE* tmpl, int length, const std::vector<CString>* params,
                        CString* error)
{
    if (!out || !tmpl)
        return 0;
    out->clear();
    // Without parameters the template is copied unchanged, percent signs included.
    if (!params || params->empty()) {
        out->assign(tmpl, tmpl + std::max(length, 0));
        return static_cast<int>(out->size());
    }
    // Parameters after the fourth are ignored. Once the usable ones are spent, further percent
    // signs are copied as plain text.
    size_t count = std::min<size_t>(params->size(), 4);
    size_t next = 0;
    for (int i = 0; i < length;) {
        if (tmpl[i] == '%' && i + 1 < length && next < count) {
            const CString& value = (*params)[next];
            int r = FormatCommandParameter(out, static_cast<char>(tmpl[i + 1]), 0, value, static_cast<int>(next), error);
            // Text expanded before the refused parameter stays in out, so the caller must go by
            // the -1.
            if (r < 0)
                return -1;
            if (r > 0) {
                ++next;
                i += 2;
                continue;
            }
            // Second try, for a two-digit width: "A%05dB" with 42 gives A00042B. The bound makes
            // sure that the type letter after the digits lies inside the template.
            if (i + 3 < length && std::isdigit(tmpl[i + 1]) && std::isdigit(tmpl[i + 2])) {
                int width = (tmpl[i + 1] - '0') * 10 + (tmpl[i + 2] - '0');
                r = FormatCommandParameter(out, static_cast<char>(tmpl[i + 3]), width, value, static_cast<int>(next),
                                           error);
                if (r < 0)
                    return -1;
                if (r > 0) {
                    ++next;
                    i += 4;
                    continue;
                }
            }
        }
        *out += static_cast<char>(tmpl[i]);
        // A percent sign that starts no conversion is copied alone and the next character examined
        // afresh, so "%%d" with 5 gives "%5".
        ++i;
    }
    return static_cast<int>(out->size());
}

int Base64Encode(std::string* out, const BYTE* data, int length)
{
    // Returns before the clear, so out keeps its old text when there is nothing to encode.
    if (!out || !data || length <= 0)
        return 0;
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out->clear();
    for (int i = 0; i < length; i += 3) {
        // Packs up to three bytes into 24 bits and writes them as four 6-bit characters, with "="
        // for each absent byte: the single byte 4D gives "TQ==".
        uint32_t v = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < length)
            v |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (i + 2 < length)
            v |= data[i + 2];
        *out += alphabet[(v >> 18) & 63];
        *out += alphabet[(v >> 12) & 63];
        *out += i + 1 < length ? alphabet[(v >> 6) & 63] : '=';
        *out += i + 2 < length ? alphabet[v & 63] : '=';
    }
    return static_cast<int>(out->size());
}
