// Constant tables that no operation reads: captions of five GUI vocabularies,
// page icons, element variables, zone, device-type, driver, schedule and
// variable tables, and picture names.
#pragma once

extern const char16_t* const PageIconNames[24];
extern const char16_t* const VerticalPlaceNames[3];
extern const char16_t* const ElementVariableTable[38];  // " (I) x", " (S) value", ...

// Row for row beside GraphicShapeNames, GraphicCornerNames, GraphicLineModes,
// GraphicGradientNames and ButtonSoundNames.
extern const char16_t* const GraphicShapeCaptions[6];
extern const char16_t* const GraphicCornerCaptions[5];
extern const char16_t* const GraphicLineModeCaptions[3];
extern const char16_t* const GraphicGradientCaptions[5];
extern const char16_t* const ButtonSoundCaptions[9];

extern const char16_t* const ZoneCategoryNames[11];
extern const char16_t* const DeviceTypeNames[49];  // 15 texts, then empty slots

struct DeviceTypeCategoryPair {
    const char16_t* deviceType;
    const char16_t* category;
};
extern const DeviceTypeCategoryPair DeviceTypeCategoryPairs[8];

extern const char16_t* const DriverCodes[7];
extern const char16_t* const SpeedNames[4];
extern const char16_t* const BitMaskTexts[16];  // "0001" .. "8000"
extern const char16_t* const RatioNames[6];
extern const char16_t* const LayoutFileNames[8];
extern const char16_t* const VariableOperationNames[4];

struct VariableTypeRow {
    int number;
    const char16_t* word;
    int first;
    int second;
};
extern const VariableTypeRow VariableTypeNames[6];

extern const char16_t* const ScheduleFieldNames[13];
extern const char16_t* const ScheduleFieldHints[13];

struct IndexVariableRow {
    int number;  // equal to the row
    const char16_t* name;
    const char16_t* defaultValue;
    int numeric;  // 1 where the default is a number
};
extern const IndexVariableRow IndexVariableNames[37];

extern const char16_t* const SourceIconFiles[56];
extern const char16_t* const ZoneImageFiles[100];
extern const char16_t* const ZoneThumbnailFiles[100];
