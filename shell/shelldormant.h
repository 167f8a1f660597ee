// Small shell helpers that nothing in this configuration calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cstring.h"

// Text between the first "<tag>" and the first "</tag>"; empty when the tag is
// empty, a marker is missing or the closing marker comes first.
CString ExtractTagText(const CString& source, const CString& tag);

// Value pairs of the mosaic graph: "a-b a-b ..." of unsigned decimal numbers.
struct MosaicPair {
    unsigned first = 0;
    unsigned second = 0;
};
constexpr int MOSAIC_MAX_PAIRS = 1023;
// Parses the text; a pair whose second number is 65535 ends the list. Any fault
// (a missing "-", a number 0, a last number over five characters, too many
// pairs, any other character) gives false and no pairs.
bool ParseMosaicPairs(const CString& text, std::vector<MosaicPair>& pairs);

// Time scale of the mosaic graph for its scale selector: the time units in one
// tenth of the drawing area and the label written beside the graph.
struct MosaicTimeScale {
    int factor;
    const char16_t* label;
};
MosaicTimeScale MosaicTimeScaleFor(int selector);

// The dormant controller settings file "ZV-RQXXXX.zvd": 1056 raw bytes.
class ControllerSettingsRecord {
public:
    static constexpr int SIZE = 1056;
    static constexpr const char* MAGIC = "ZV-RQXXXX_ZVD";

    // Loads the file of `path`; a missing file or a wrong magic writes the defaults.
    explicit ControllerSettingsRecord(const std::string& path = "ZV-RQXXXX.zvd");
    void SetDefaults();
    bool WriteDefaults();
    bool Save(const uint8_t* buffer);
    const uint8_t* Bytes() const { return m_bytes; }

private:
    std::string m_path;
    uint8_t m_bytes[SIZE] = {};
};
