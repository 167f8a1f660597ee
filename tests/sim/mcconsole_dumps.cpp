// The families' own parts of the simulated status report: each family prints
// its inputs, outputs and settings in the layout its units use, so that the
// program's status reader fills from it what the family's panel and
// controller GUI show.
//
// The values come from the unit state (McUnitState::values); a key never
// written gives a default that differs from port to port, so that a test can
// tell the ports apart. Keys (n: the 1-based port or input/output number):
//   all      "AS"  auto-sensing mode 0 OFF, 1 AUTO, 2 ON (SPCAS)
//            "EDID<n>" the EDID choice in the device's own coding of the
//            family (SPCEDID..D/H for the matrices)
//   10       "RLY<n>" relays (SPC#RLY ON/OFF), "XT<n>"/"XS<n>" external I/O
//            port type (0 IR, 1 RS232, 2 other) and source (kind x 256 + n),
//            "IT<n>"/"IS<n>" the HDMI inputs' control port, "OT<n>"/"OS<n>"
//            the HDMI outputs', "CT<n>"/"CS<n>" the CAT5 outputs',
//            "OVM<n>" video mute, "ARC<n>", "LRM<n>" (SPO..ARC/LRM),
//            "AV<n>" volume (SPO..AV..), "BAL<n>" "BAS<n>" "MID<n>" "TRE<n>"
//            "LIP<n>" "MUTE<n>"
//   11       "AS<n>" input wiring 1..4 (SPI..AS.), "AA<n>" association 0
//            none, 1 PCM, 2 both (SPI..AA.), "OAT<n>"/"OA<n>" and
//            "ODT<n>"/"OD<n>" an output's first and second audio source
//            (kind 0 analog, 1 PCM; input number), "MN<n>" mono (SPO..MNE/D),
//            the tone keys as for 10
//   12, 13   "AVM" the A/V switching mode, "DBG<n>" (SPO..DBG), "OAA<n>"
//            analog audio output (SPO..AAE/D), "DA<n>" digital audio
//            (SPO..DAE/D), "AIN<n>" the audio output's input, "LINK<n>"
//   29, 30   "EDID<n>" 0..15, "VF<n>"/"OVF<n>" video formats 1..4, "OSD<n>",
//            "OSDS<n>", "PG<n>", "HA<n>", "NOS<n>", "MV<n>", "BAL<n>",
//            "PCM<n>", "IR<n>" (1 in, 2 out), "MODE" ("ScreenMode" 1..9 or
//            the wall layout 1..5), "VW", "VWIN", "BL", "BCR" "BCG" "BCB",
//            "PRI", "MVAI", "MVAO", "MVAD", "FLIP<n>", "BZL<n>" ...
//   17..27   "LINK<n>", "HPD", "OVM<n>", "TV<n>", "CECAV<n>", "CECA<n>", "CAM"
//            (cameras 0..7), "HDBTV" "HDBTL" (the HDBT input's video and live),
//            "AIN" (0 other, 1 HDBT, 2 HDMI), "BALO", "PCMO", "AMP", "MIC";
//            24, 25 the scaler keys "RES" "AR" "PM" "CT" "CTR" "CTG" "CTB"
//            "PB" "PC" "MIH" "MIV" "AHS" "AP"
//   46       "EDID1", "EDID2" (0: a copied EDID, else the default 1..15),
//            "DBG1"
#include <cstdarg>
#include <cstdio>

#include "tests/sim/mcconsole.h"

namespace zvsim {

namespace {

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...)
{
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return std::string(buf) + "\r\n";
}

const char* OnOff(int v)
{
    return v ? "ON " : "OFF";
}

const char* EnableWord(int v)
{
    return v ? "Enable " : "Disable";
}

const char* EnabledWord(int v)
{
    return v ? "Enabled" : "Disabled";
}

const char* AutoSenseWord(int v)
{
    return v == 0 ? "OFF" : v == 1 ? "AUTO" : "ON";
}

// A control port's source as the DSP matrices print it: kind x 256 + number.
std::string ControlSource(int code)
{
    static const char* const kKinds[] = {"External I/O[", "HDMI Input[", "HDMI Output[", "CAT5 Output["};
    const int kind = code / 256;
    const int n = code % 256;
    if (code <= 0 || kind > 3)
        return "Nothing";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02d]", kKinds[kind], n);
    return buf;
}

const char* ControlType(int v)
{
    return v == 0 ? "IR   " : v == 1 ? "RS232" : "TRIG ";
}

// The 4x4 units' video formats 1 4K, 2 1080p, 3 720p, 4 480p.
const char* VideoFormat(int v)
{
    return v == 1 ? "4K  " : v == 3 ? "720p" : v == 4 ? "480p" : "1080p";
}

// The 4x4 units' EDID index: 0..3 copy of HDMI output 1..4, 4..7 of VIZoVO
// output 1..4, 8..15 default EDID 1..8.
std::string QuadEdid(int index)
{
    char buf[32];
    if (index < 4)
        std::snprintf(buf, sizeof buf, "HDMI%02d", index + 1);
    else if (index < 8)
        std::snprintf(buf, sizeof buf, "VIZoVO%02d", index - 3);
    else
        std::snprintf(buf, sizeof buf, "DEFAULT%02d", index - 7);
    return buf;
}

}  // namespace

bool McConsoleSim::SecondGeneration() const
{
    return m_model.size() >= 2 && m_model.compare(m_model.size() - 2, 2, "-2") == 0;
}

std::string McConsoleSim::FamilyHeaderLines() const
{
    const McUnitState& s = *m_state;
    if (m_type == 12 || m_type == 13) {
        const int mode = s.ValueOr("AVM", 1);
        if (SecondGeneration())
            return Line("A/V Switching Mode= %s --",
                        mode == 0 ? "HDMI + Ext. Audio" : mode == 1 ? "HDMI Only" : "Ext. Audio Only");
        return Line("A/V Switching Mode = %s --", mode == 0 ? "Video + Audio" : mode == 1 ? "Video" : "Audio");
    }
    if (m_type == 11)
        // The expansion counts as ReadNI, ReadNO and ReadEX give them.
        return Line("Expansion Matrix Switcher : Input = %02d, Output = %02d, Devices Num = %02d --", s.Value("NI"),
                    s.Value("NO"), s.Value("EX"));
    std::string r;
    // The presentation switchers with camera control (all but 17): the
    // number of cameras, "OFF" for none.
    if ((m_type >= 18 && m_type <= 23) || m_type == 26 || m_type == 27) {
        const int cameras = s.ValueOr("CAM", 2);
        r += cameras ? Line("ZIREDE Control Mode : %-3d, CTRL = Direct --", cameras)
                     : Line("ZIREDE Control Mode : OFF --");
    }
    if (m_type == 22 || m_type == 23)
        r += Line("Auto Sensing Mode  : %s --", AutoSenseWord(s.ValueOr("AS", 1)));
    if (!r.empty())
        return r;
    if (m_type == 46)
        return Line("Auto Sensing Mode : %s --", AutoSenseWord(s.ValueOr("AS", 1)));
    return {};
}

std::string McConsoleSim::FamilyStatus() const
{
    const McUnitState& s = *m_state;
    auto at = [&](const char* key, int n, int fallback) { return s.ValueOr(key + std::to_string(n), fallback); };
    auto input = [&](int i) { return i <= int(s.inputNames.size()) ? s.inputNames[size_t(i - 1)] : std::string(); };
    auto output = [&](int o) { return o <= int(s.outputNames.size()) ? s.outputNames[size_t(o - 1)] : std::string(); };
    auto on = [&](const std::vector<int>& v, int n) { return n <= int(v.size()) ? v[size_t(n - 1)] : 0; };
    auto routed = [&](int o) { return on(s.route, o); };
    std::string r;

    if (m_type == 47) {
        // The camera's application and lower-thirds settings.
        static const char* const windows[] = {"Normal", "Fullscreen", "Small PTZ"};
        static const char* const positions[] = {"Bottom-Left", "Bottom-Center", "Top-Center"};
        static const char* const sizes[] = {"Proportional", "Fixed to image", "Aspect ratio"};
        auto pick = [&](const char* const* words, const char* key, int fallback) {
            const int v = s.ValueOr(key, fallback);
            return words[v >= 0 && v < 3 ? v : 0];
        };
        auto text = [&](size_t i) { return i < s.cameraTexts.size() ? s.cameraTexts[i] : std::string(); };
        r += "Application Setting Status\r\n";
        r += Line("-- Window = %s --", pick(windows, "CW", 0));
        r += Line("-- PTZ Control = %s, Presets = %s, Settings Button = %s --", OnOff(s.ValueOr("CPTZ", 1)),
                  OnOff(s.ValueOr("CPR", 1)), s.ValueOr("CSB", 0) ? "Hidden" : "Shown");
        r += "Lower Thirds Setting Status\r\n";
        const bool image = s.ValueOr("CLTT", 0) == 1;
        r += Line("-- Lower Thirds = %s, LT Type = %s --", OnOff(s.ValueOr("CLT", 0)), image ? "Image" : "Text");
        if (image) {
            for (size_t k = 0; k < 8; ++k)
                r += Line("-- Image %d Name = \"%s\" --", int(k + 1), text(k).c_str());
        } else {
            r += Line("-- Line 1 = \"%s\" --", text(0).c_str());
            r += Line("-- Line 2 = \"%s\" --", text(1).c_str());
        }
        r += Line("-- Lower Thirds Position = %s --", pick(positions, "CPOS", 0));
        r += Line("-- Height Type = %s, Height Proportion = %03d --", pick(sizes, "CHT", 0), s.ValueOr("CHP", 10));
        r += Line("-- Width Type = %s, Width Proportion = %03d --", pick(sizes, "CWT", 0), s.ValueOr("CWP", 100));
        r += Line("-- Pan/Tilt Speed = %d --", s.ValueOr("CSP", 3));
        return r;
    }

    if (m_type == 10) {
        r += "Extenal I/O Status\r\n";
        r += Line("-- RELAY1 = %s,  RELAY2 = %s --", OnOff(at("RLY", 1, 1)), OnOff(at("RLY", 2, 0)));
        for (int p = 1; p <= 8; ++p)
            r += Line("-- %02d: I/O TYPE = %s, SRC = %s --", p, ControlType(at("XT", p, (p - 1) % 3)),
                      ControlSource(at("XS", p, p % 2 ? 256 + (p + 1) / 2 : p / 2)).c_str());
        r += "Video Input Status\r\n";
        for (int i = 1; i <= s.inputs; ++i) {
            // 256 + n the default EDID n, 128 + n a copy of CAT5 output n, n a
            // copy of HDMI output n.
            const int e = at("EDID", i, i <= 4 ? 256 + i + 1 : i <= 6 ? i - 4 : 128 + i - 6);
            char edid[32];
            if (e >= 256)
                std::snprintf(edid, sizeof edid, "DEFAULT%02d", e - 256);
            else if (e >= 128)
                std::snprintf(edid, sizeof edid, "CAT5:%02d", e - 128);
            else
                std::snprintf(edid, sizeof edid, "HDMI:%02d", e);
            r += Line("%02d: EDID = %s, Link = ON , HDCP = 2.2, Video = 1080p (%s) --", i, edid, OnOff(on(s.inputOn, i)));
            r += Line("--     Control I/O TYPE = %s, SRC = %s --", ControlType(at("IT", i, i % 3)),
                      ControlSource(at("IS", i, 512 + i)).c_str());
        }
        r += "Video Output Status\r\n";
        for (int o = 1; o <= s.outputs; ++o) {
            const char* arc = OnOff(at("ARC", o, o % 2));
            r += Line("%02d: Input = %02d, Mode = Auto, VM = %s, Output = %s --", o, routed(o),
                      at("OVM", o, o == 3) ? "MUTED" : "UNMUTED", OnOff(on(s.outputOn, o)));
            // The HDMI connector's control port, then its audio return channel.
            r += Line("--     Control I/O TYPE = %s, SRC = %s, ARC = %s --", ControlType(at("OT", o, (o + 1) % 3)),
                      ControlSource(at("OS", o, 768 + o)).c_str(), arc);
            // The CAT5 connector: outputs 1 and 5 have the long-range mode.
            if (o == 1 || o == 5)
                r += Line("--  CAT5=ON   --     LRM = %s, SRC = %s, ARC = %s --", OnOff(at("LRM", o, 1)),
                          ControlSource(at("CS", o, o)).c_str(), arc);
            else
                r += Line("--  CAT5=ON   --     Control I/O TYPE = %s, SRC = %s --", ControlType(at("CT", o, o % 3)),
                          ControlSource(at("CS", o, o)).c_str());
        }
        r += "Audio Output DSP Status\r\n";
        for (int o = 1; o <= s.outputs; ++o)
            r += Line("-- %02d: IN=%02d, V=%02d, B=%02d, L=%02d, M=%02d, T=%02d, LP=%02d, MUTE=%s --", o, routed(o),
                      at("AV", o, 40 + o), at("BAL", o, 18 + o), at("BAS", o, o + 2), at("MID", o, o + 4),
                      at("TRE", o, o + 6), at("LIP", o, 3 * o), at("MUTE", o, o == 2) ? "ENABLE" : "DISABLE");
        return r;
    }

    if (m_type == 11) {
        static const char* const kWiring[] = {"Unbalanced L+/R+", "Unbalanced L-/R-", "Balanced", "Not Connected"};
        static const char* const kAssociation[] = {"None", "PCM", "Both"};
        r += "Audio Input Status\r\n";
        for (int i = 1; i <= s.inputs; ++i) {
            const int wiring = at("AS", i, (i - 1) % 4 + 1);
            const int association = at("AA", i, i % 3);
            r += Line("-- %02d: Analog Input = %-16s, Association = %s --", i,
                      kWiring[wiring >= 1 && wiring <= 4 ? wiring - 1 : 3],
                      kAssociation[association >= 0 && association <= 2 ? association : 0]);
        }
        r += "Audio Output Status\r\n";
        auto source = [](int pcm, int n) {
            char buf[32];
            std::snprintf(buf, sizeof buf, pcm ? "PCM In %02d" : "Analog In %02d", n);
            return std::string(buf);
        };
        for (int o = 1; o <= s.outputs; ++o) {
            // The first source fills 24 characters, the second follows it.
            const std::string first = source(at("OAT", o, o % 2), at("OA", o, routed(o)));
            const std::string second = source(at("ODT", o, (o + 1) % 2), at("OD", o, o % 8 + 1));
            r += Line("-- %02d : Analog Out = %-24s%s, Mono = %s, V=%02d, B=%02d, L=%02d, M=%02d, T=%02d, LP=%02d, "
                      "Mute=%s, Out=%s --",
                      o, first.c_str(), second.c_str(), OnOff(at("MN", o, o % 2)), at("AV", o, 40 + o),
                      at("BAL", o, 18 + o), at("BAS", o, o + 2), at("MID", o, o + 4), at("TRE", o, o + 6),
                      at("LIP", o, 3 * o), OnOff(at("MUTE", o, o == 2)), EnabledWord(on(s.outputOn, o)));
        }
        return r;
    }

    if (m_type == 12 || m_type == 13) {
        const int c = s.outputs;
        // 256 + n the default EDID n; 1..c a copy of that output's EDID.
        auto edid = [&](int i) { return at("EDID", i, i % 2 ? 256 + i : i % c + 1); };
        if (!SecondGeneration()) {
            for (int i = 1; i <= s.inputs; ++i) {
                const int e = edid(i);
                r += Line("HDMI Input %02d  : EDID = %s %02d --", i, e >= 256 ? "DEFAULT" : "OUTPUT",
                          e >= 256 ? e - 256 : e);
            }
            for (int o = 1; o <= c; ++o)
                r += Line("HDMI Output %02d : IN = %02d, OUT = %s, DBG = %s --", o, routed(o), OnOff(on(s.outputOn, o)),
                          OnOff(at("DBG", o, o % 2)));
            for (int o = 1; o <= c; ++o)
                r += Line("Audio Output %02d : IN = %02d, Balanced = %s, PCM = %s --", o, at("AIN", o, (o + 1) % c + 1),
                          EnabledWord(at("OAA", o, o % 2)), EnabledWord(at("DA", o, (o + 1) % 2)));
            return r;
        }
        r += "Video Input Status\r\n";
        for (int i = 1; i <= s.inputs; ++i) {
            const int e = edid(i);
            r += Line("%02d: IN = HDMI%d, EDID = %s%02d, Link = %s, Name = %-16.16s --", i, i,
                      e >= 256 ? "DEFAULT" : "OUTPUT", e >= 256 ? e - 256 : e, OnOff(at("LINK", i, i % 2)),
                      input(i).c_str());
        }
        r += "Video Output Status\r\n";
        for (int o = 1; o <= c; ++o)
            r += Line("%02d: Input = %02d, Link = %s, DBG = %s, HA = %s, Name = %-16.16s --", o, routed(o),
                      OnOff(at("OLINK", o, 1)), OnOff(at("DBG", o, o % 2)), EnableWord(on(s.outputOn, o)),
                      output(o).c_str());
        r += "Audio Output Status\r\n";
        for (int o = 1; o <= c; ++o)
            r += Line("%02d : Input = %02d, Analog Balanced = %s, Optical = %s --", o, at("AIN", o, (o + 1) % c + 1),
                      EnableWord(at("OAA", o, o % 2)), EnableWord(at("DA", o, (o + 1) % 2)));
        return r;
    }

    if (m_type == 29 || m_type == 30) {
        const bool multiviewer = m_type == 29;
        r += "Video Input Status\r\n";
        for (int i = 1; i <= s.inputs; ++i) {
            const std::string edid = QuadEdid(at("EDID", i, (i * 5 + 4) % 16));
            const char* format = VideoFormat(at("VF", i, i % 4 + 1));
            if (multiviewer)
                r += Line("%02d: EDID = %s, Link = %s, Video Format = %s, OSD = %s, Size = %d, XY = (%04d,%04d), "
                          "Name = %-16.16s --",
                          i, edid.c_str(), OnOff(at("LINK", i, i % 2)), format, OnOff(at("OSD", i, i % 2)),
                          at("OSDS", i, i % 3 + 1), at("OSDX", i, 100 * i), at("OSDY", i, 50 * i), input(i).c_str());
            else
                r += Line("%02d: EDID = %s, Link = %s, VF = %s, Name = %-16.16s --", i, edid.c_str(),
                          OnOff(at("LINK", i, i % 2)), format, input(i).c_str());
        }
        r += "Video Output Status\r\n";
        for (int o = 1; o <= s.outputs; ++o) {
            const char* format = VideoFormat(at("OVF", o, (o + 1) % 4 + 1));
            if (multiviewer)
                r += Line("%02d: Input = %02d, Link = %s, Output = HDMI, Video Format = %s, Multiview = %s, PG = %d, "
                          "HA = %s, Name = %s, NOS = %s --",
                          o, routed(o), OnOff(at("OLINK", o, 1)), format, OnOff(at("MV", o, o % 2)),
                          at("PG", o, o % 10), OnOff(at("HA", o, 1)), output(o).c_str(), OnOff(at("NOS", o, o % 2)));
            else
                // The on-screen display of output n is the wall processor's.
                r += Line("%02d: Input = %02d, Link = %s, PG = %d, HA = %s, Video Format = %s, OSD = %s, Size = %d, "
                          "XY = (%04d,%04d), Name = %-16.16s --",
                          o, routed(o), OnOff(at("OLINK", o, 1)), at("PG", o, o % 10), OnOff(at("HA", o, 1)), format,
                          OnOff(at("OSD", o, o % 2)), at("OSDS", o, o % 3 + 1), at("OSDX", o, 100 * o),
                          at("OSDY", o, 50 * o), output(o).c_str());
        }
        r += "External Audio Output Status\r\n";
        for (int o = 1; o <= s.outputs; ++o)
            r += Line("%02d : Input = %02d, Balanced = %s, PCM(Coax) = %s --", o, at("AIN", o, o % 4 + 1),
                      EnableWord(at("BAL", o, o % 2)), EnableWord(at("PCM", o, (o + 1) % 2)));
        r += "External IR In/Out Status\r\n";
        for (int n = 1; n <= 4; ++n)
            r += Line("%02d : Serial IR %s --", n, at("IR", n, n % 2 ? 1 : 2) == 1 ? "IN " : "OUT");
        if (multiviewer) {
            static const char* const kModes[] = {"QUAD   ", "UP     ", "DOWN   ", "LEFT   ", "RIGHT  ",
                                                 "MANUAL1", "MANUAL2", "MANUAL3", "MANUAL4"};
            const int mode = s.ValueOr("MODE", 3);
            r += "Multiview Mode Status\r\n";
            r += Line("Predefined Screen Mode = %s --", kModes[mode >= 1 && mode <= 9 ? mode - 1 : 0]);
            r += Line("Border Line = %d, Border Color = %03d,%03d,%03d --", s.ValueOr("BL", 2), s.ValueOr("BCR", 200),
                      s.ValueOr("BCG", 100), s.ValueOr("BCB", 50));
            r += Line("Priority = %04d --", s.ValueOr("PRI", 2143));
            r += Line("Multiview Audio Input = %02d, Audio Output = %s, A/D = %02d --", s.ValueOr("MVAI", 2),
                      EnableWord(s.ValueOr("MVAO", 1)), s.ValueOr("MVAD", 40));
            r += "Multiview Screen Manual Setup Command\r\n";
            for (int n = 1; n <= 4; ++n)
                r += Line("%02d: SX = %04d, SY = %04d, EX = %04d, EY = %04d, Priority = %d --", n, at("SX", n, 10 * n),
                          at("SY", n, 20 * n), at("EX", n, 1000 + n), at("EY", n, 500 + n), at("SP", n, 5 - n));
        } else {
            static const char* const kLayouts[] = {"2Hx2V", "1Hx4V", "4Hx1V", "3Hx1V", "2Hx1V"};
            const int layout = s.ValueOr("MODE", 4);
            r += "Video Wall Mode Status\r\n";
            r += Line("Video Wall = %s, Mode = %s, Input = %02d --", OnOff(s.ValueOr("VW", 1)),
                      kLayouts[layout >= 1 && layout <= 5 ? layout - 1 : 0], s.ValueOr("VWIN", 3));
            for (int o = 1; o <= s.outputs; ++o)
                r += Line("%02d : Flip = %s, Bezel Left = %02d, Right = %02d, Top = %02d, Bottom = %02d --", o,
                          OnOff(at("FLIP", o, o % 2)), at("BZL", o, o), at("BZR", o, o + 10), at("BZT", o, o + 20),
                          at("BZB", o, o + 30));
        }
        return r;
    }

    // The presentation switchers: the GM family's port labels per model.
    static const char* const k17[] = {"01 : HDMI1", "02 : HDMI2"};
    static const char* const k18[] = {"01 : HDBT ", "02 : HDMI1", "03 : HDMI2", "04 : HDMI3"};
    static const char* const k19[] = {"01 : HDMI1", "02 : HDMI2", "03 : DP   ", "04 : VGA  "};
    static const char* const k20[] = {"01 : HDBT ", "02 : HDMI1", "03 : HDMI2", "04 : DP   ", "05 : USB C"};
    static const char* const k26[] = {"01 : HDMI1", "02 : VGA  ", "03 : DP   "};
    static const char* const k27[] = {"01 : HDMI1", "02 : HDMI2", "03 : USB C", "04 : DP   "};
    const char* const* labels = nullptr;
    int labelCount = 0;
    switch (m_type) {
    case 17: labels = k17, labelCount = 2; break;
    case 18: labels = k18, labelCount = 4; break;
    case 19: labels = k19, labelCount = 4; break;
    case 20: labels = k20, labelCount = 5; break;
    case 26: labels = k26, labelCount = 3; break;
    case 27: labels = k27, labelCount = 4; break;
    default: break;
    }
    if (labels || m_type == 21) {
        const int e = s.ValueOr("EDID1", 256 + 5);
        char edid[32];
        if (e >= 256)
            std::snprintf(edid, sizeof edid, "DEFAULT %02d", e - 256);
        else
            std::snprintf(edid, sizeof edid, "OUTPUT  %02d", e);
        r += "Video Input Status\r\n";
        r += Line("EDID = %s,  FORCED HPD = %s, AUTO SENSE = %s --", edid, OnOff(s.ValueOr("HPD", 1)),
                  AutoSenseWord(s.ValueOr("AS", 1)));
        if (m_type == 21) {
            // The HDBT input first, then the HDMI inputs, each with its own label.
            r += Line("HDBT Input 01  : LINK = %s, VIDEO = %s, LIVE = %s, CTRL = IR  --", OnOff(at("LINK", 1, 1)),
                      OnOff(s.ValueOr("HDBTV", 1)), OnOff(s.ValueOr("HDBTL", 0)));
            for (int n = 1; n <= 3; ++n)
                r += Line("HDMI Input %02d  : LINK = %s --", n, OnOff(at("LINK", n + 1, n % 2 == 0)));
        }
        for (int k = 0; k < labelCount; ++k) {
            const char* link = OnOff(at("LINK", k + 1, k % 2 == 0));
            if (std::string(labels[k]).find("HDBT") != std::string::npos)
                r += Line("%s, LINK = %s, VIDEO= %s, LIVE= %s, CTRL= IR , LRM= OFF --", labels[k], link,
                          OnOff(s.ValueOr("HDBTV", 1)), OnOff(s.ValueOr("HDBTL", 0)));
            else
                r += Line("%s, LINK = %s --", labels[k], link);
        }
        r += "Video Output Status\r\n";
        const bool oneHdbtOutput = m_type == 26 || m_type == 27;
        if (!oneHdbtOutput)
            r += Line("HDMI Output : IN = %02d, OUT = %s, V/MUTE = %s, LINK = ON  --", routed(1), OnOff(on(s.outputOn, 1)),
                      at("OVM", 1, 0) ? "Enable " : "Disable");
        const int hdbt = oneHdbtOutput ? 1 : 2;
        r += Line("HDBT Output : IN = %02d, OUT = %s, V/MUTE = %s, LINK = %s, LRM = %s --", routed(hdbt),
                  OnOff(on(s.outputOn, hdbt)), at("OVM", hdbt, 1) ? "Enable " : "Disable", OnOff(at("OLINK", hdbt, 1)),
                  OnOff(s.ValueOr("LRM", 1)));
        if (!oneHdbtOutput)
            r += Line("HDMI Output : TV = %s, A/V MUTE = %s, A/MUTE = %s --", OnOff(at("TV", 1, 1)),
                      EnableWord(at("CECAV", 1, 1)), EnableWord(at("CECA", 1, 0)));
        r += Line("HDBT Output : TV = %s, A/V MUTE = %s, A/MUTE = %s --", OnOff(at("TV", hdbt, 0)),
                  EnableWord(at("CECAV", hdbt, 0)), EnableWord(at("CECA", hdbt, 1)));
        const int audio = s.ValueOr("AIN", 1);
        r += Line("Audio Output : IN = %s --", audio == 2 ? "HDMI" : audio == 1 ? "HDBT" : "NONE");
        r += Line("Balanced = %s --", EnabledWord(s.ValueOr("BALO", 1)));
        r += Line("PCM = %s --", EnabledWord(s.ValueOr("PCMO", 0)));
        r += Line("AMP350 Mode = %s --", OnOff(s.ValueOr("AMP", 0)));
        r += Line("MIC Mode = %s --", OnOff(s.ValueOr("MIC", 1)));
        return r;
    }

    if (m_type == 22 || m_type == 23) {
        r += Line("Video Output   : Input = %02d, Output = %s, LINK = %s --", routed(1), OnOff(on(s.outputOn, 1)),
                  OnOff(at("OLINK", 1, 1)));
        for (int i = 1; i <= s.inputs; ++i)
            r += Line("Video Input %02d : EDID = DEFAULT 01, LINK = %s --", i, OnOff(at("LINK", i, i % 2)));
        r += Line("Audio Output   : Analog = %s, Optical = %s --", EnabledWord(s.ValueOr("BALO", 1)),
                  EnabledWord(s.ValueOr("PCMO", 0)));
        r += Line("AMP350 Mode = %s --", OnOff(s.ValueOr("AMP", 1)));
        r += Line("MIC Mode = %s --", OnOff(s.ValueOr("MIC", 0)));
        return r;
    }

    if (m_type == 24 || m_type == 25) {
        // "DEFAULT" and a digit d: the EDID choice d + 1 (1..4); 0 another EDID.
        auto edid = [&](int i) {
            const int e = at("EDID", i, i + 1);
            if (e < 1 || e > 4)
                return std::string("OUTPUT");
            char buf[32];
            std::snprintf(buf, sizeof buf, "DEFAULT %d", e - 1);
            return std::string(buf);
        };
        r += Line("Auto Sensing Mode  : %s --", AutoSenseWord(s.ValueOr("AS", 1)));
        r += Line("HDMI Input 01  : EDID = %s, LINK = %s --", edid(1).c_str(), OnOff(at("LINK", 1, 1)));
        r += Line("%s Input 02  : EDID = %s, LINK = %s --", m_type == 25 ? "VGA " : "DP  ", edid(2).c_str(),
                  OnOff(at("LINK", 2, 0)));
        if (m_type == 25)
            r += Line("RES=%d, AR=%d, PM=%d, CT=%d, CTR=%03d, CTG=%03d, CTB=%03d, PB=%03d, PC=%03d MIH=%03d, MIV=%03d, "
                      "AHS=%03d, AP=%03d --",
                      s.ValueOr("RES", 5), s.ValueOr("AR", 1), s.ValueOr("PM", 2), s.ValueOr("CT", 3),
                      s.ValueOr("CTR", 128), s.ValueOr("CTG", 64), s.ValueOr("CTB", 32), s.ValueOr("PB", 55),
                      s.ValueOr("PC", 45), s.ValueOr("MIH", 51), s.ValueOr("MIV", 49), s.ValueOr("AHS", 30),
                      s.ValueOr("AP", 20));
        r += Line("HDBaseT Output : Input = %02d, Output = %s, LINK = %s --", routed(1), OnOff(on(s.outputOn, 1)),
                  OnOff(at("OLINK", 1, 1)));
        return r;
    }

    if (m_type == 46) {
        // A default EDID 1..15 is printed as "DEFAULT nn", 0 (a copied one)
        // as "OUTPUT  01".
        auto edid = [&](int i) {
            const int e = at("EDID", i, i == 1 ? 3 : 0);
            if (e < 1)
                return std::string("OUTPUT  01");
            char buf[32];
            std::snprintf(buf, sizeof buf, "DEFAULT %02d", e);
            return std::string(buf);
        };
        r += Line("HDMI  Input 01 : EDID = %s, LINK = %s --", edid(1).c_str(), OnOff(at("LINK", 1, 1)));
        r += Line("USB C Input 02 : EDID = %s, LINK = %s --", edid(2).c_str(), OnOff(at("LINK", 2, 0)));
        r += Line("CAT5e/6 Output : Input = %02d, Output = %s, LINK = %s, DBG = %s --", routed(1),
                  OnOff(on(s.outputOn, 1)), OnOff(at("OLINK", 1, 1)), OnOff(at("DBG", 1, 0)));
        return r;
    }
    return r;
}

}  // namespace zvsim
