/*
 * Turns a unit's type code and hardware variant into the names its firmware prompt shows and the
 * beginnings it accepts, then tests a chosen file name against them. GetFirmwareFileRule builds
 * the rule; the other two functions only read it, so the check and the refusal text name the same
 * model.
 */
#include "scan/firmwarefilerules.h"

#include "common/strutil.h"

namespace {

enum class Model { NX470, NX370, NX5700 };

}  // namespace

FirmwareFileRule GetFirmwareFileRule(int deviceType, int hardwareVariant, bool variantAware)
{
    const Model model = (deviceType == 39 || deviceType == 40)   ? Model::NX5700
                        : (deviceType == 41 || deviceType == 42) ? Model::NX370
                                                                 : Model::NX470;
    const bool decoder = deviceType == 38 || deviceType == 40 || deviceType == 42;
    // ZV-NX370 never becomes a "-II" unit here, whatever hardwareVariant says.
    const bool variantII = variantAware && hardwareVariant == 1 && model != Model::NX370;
    const CString kind = decoder ? u"DEC" : u"ENC";
    const CString base = model == Model::NX5700 ? u"NX5700" : model == Model::NX370 ? u"NX370" : u"NX470";

    FirmwareFileRule rule;
    rule.model = u"ZV-" + base + kind + (variantII ? u"-II" : u"");
    rule.title = u"Select " + rule.model + u" Main Firmware";
    if (variantII && model == Model::NX5700 && decoder)
        rule.title = u"Select ZV-NX5700DEC=II Main Firmware";  // the title as the program has always shown it

    const CString plain = u"ZV" + base + kind;     // "ZVNX470ENC"
    const CString dashed = u"ZV-" + base + kind;   // "ZV-NX470ENC"
    if (model == Model::NX370) {
        // Type 42 gives "ZVNX370DEC" and "ZV-NX370DEC".
        rule.prefixes = {plain, dashed};
    } else if (!variantAware) {
        rule.prefixes = {plain, plain + u"II", plain + u"-II", dashed, dashed + u"-II"};
    } else if (!variantII) {
        rule.prefixes = {plain, dashed};
    } else if (model == Model::NX470) {
        // Without the bare beginnings, "ZVNX470ENC.zvf" is refused for "-II" hardware.
        rule.prefixes = {plain + u"-II", dashed + u"-II"};
    } else {
        // The bare name stays accepted for ZV-NX5700, whose "-II" units load the same main file as
        // variant 0.
        rule.prefixes = {plain, plain + u"II", plain + u"-II", dashed + u"-II"};
    }
    return rule;
}

bool IsAcceptedFirmwareFileName(const CString& fileName, const FirmwareFileRule& rule)
{
    const int length = fileName.GetLength();
    if (length < 4)
        return false;
    const CString ending = fileName.Right(4);
    // Mixed case such as ".Zvf" is refused.
    if (!CompareExact(ending, u".zvf") && !CompareExact(ending, u".ZVF"))
        return false;
    for (const CString& prefix : rule.prefixes)
        if (length >= prefix.GetLength() && CompareExact(fileName.Left(prefix.GetLength()), prefix))
            return true;
    return false;
}

CString WrongFirmwareFileText(const FirmwareFileRule& rule)
{
    return u"Wrong file selected! Please select " + rule.model + u" Main Firmware file.";
}
