/*
 * Maps device type codes to model names and back, and sorts codes into groups. The lookups share
 * one table whose rows stand at the index of their code: going from code to name is a direct
 * index, going from name to code a scan from the top. The group tests look at the number alone and
 * never at the table.
 */
#include "common/devicemodels.h"

#include "common/strutil.h"

// Rows must stay in code order without gaps, as DeviceModelName indexes by code. A row left out at
// the end would be zero-filled and hand a null name to the lookups.
const DeviceModelRow DeviceModelTable[DEVICE_MODEL_COUNT] = {
    {0, u"unknown", 0, 0, {0, 0, 43}},
    {1, u"ZV-VEX6x6CC", 1, 1, {0, 0, 43}},
    {2, u"ZV-VEX8x8CC", 2, 2, {0, 0, 43}},
    {3, u"ZV-QDR4x2", 3, 3, {0, 0, 43}},
    {4, u"ZV-HV4x4PRO", 3, 3, {0, 0, 43}},
    {5, u"ZV-VEX2x1", 3, 3, {0, 0, 43}},
    {6, u"ZV-VEX4x1", 3, 3, {0, 0, 43}},
    {7, u"ZV-4x4RWB", 3, 3, {0, 0, 43}},
    {8, u"ZV-8x8RWB", 3, 3, {0, 0, 43}},
    {9, u"ZV-Vex6x6D", 3, 3, {0, 0, 43}},
    {10, u"ZV-Vex8x8D", 3, 3, {0, 0, 43}},
    {11, u"ZV-ORB8x8", 3, 3, {0, 0, 43}},
    {12, u"ZV-FZ4x4G", 3, 3, {0, 0, 43}},
    {13, u"ZV-FZ8x8G", 3, 3, {0, 0, 43}},
    {14, u"ZV-J444", 3, 3, {0, 0, 43}},
    {15, u"ZV-PY2x4G", 3, 3, {0, 0, 43}},
    {16, u"ZV-PY2x8G", 3, 3, {0, 0, 43}},
    {17, u"ZV-GM22UTx", 3, 3, {0, 0, 43}},
    {18, u"ZV-GM42", 3, 3, {0, 0, 43}},
    {19, u"ZV-UKM42", 3, 3, {0, 0, 43}},
    {20, u"ZV-UGM52U", 3, 3, {0, 0, 43}},
    {21, u"ZV-UGM72U", 3, 3, {0, 0, 43}},
    {22, u"ZV-Vex2x1X", 3, 3, {0, 0, 43}},
    {23, u"ZV-Vex4x1X", 3, 3, {0, 0, 43}},
    {24, u"ZV-J2x1HLTx", 3, 3, {0, 0, 43}},
    {25, u"ZV-J2x1HMTx", 3, 3, {0, 0, 43}},
    {26, u"ZV-J3x1HNTx", 3, 3, {0, 0, 43}},
    {27, u"ZV-J4x1HNTx", 3, 3, {0, 0, 43}},
    {28, u"ZV-JB8", 3, 3, {0, 0, 43}},
    {29, u"ZV-QDR4x4Pro", 3, 3, {0, 0, 43}},
    {30, u"ZV-HV4x4ProK", 3, 3, {0, 0, 43}},
    {31, u"ZV-JB8-N", 3, 3, {0, 0, 43}},
    {32, u"ZV-LT650", 3, 3, {0, 0, 43}},
    {33, u"ZA-8z8IVIR", 3, 3, {0, 0, 43}},
    {34, u"ZV-RQ3000", 3, 3, {0, 0, 43}},
    {35, u"ZV-NX230TX", 3, 3, {0, 0, 43}},
    {36, u"ZV-NX230RX", 3, 3, {0, 0, 43}},
    {37, u"ZV-NX470ENC", 3, 3, {0, 0, 43}},
    {38, u"ZV-NX470DEC", 3, 3, {0, 0, 43}},
    {39, u"ZV-NX5700ENC", 3, 3, {0, 0, 43}},
    {40, u"ZV-NX5700DEC", 3, 3, {0, 0, 43}},
    {41, u"ZV-NX370ENC", 3, 3, {0, 0, 43}},
    {42, u"ZV-NX370DEC", 3, 3, {0, 0, 43}},
    {43, u"NX470-Switcher", 3, 3, {0, 0, 43}},
    {44, u"NX5700-Switcher", 3, 3, {0, 0, 43}},
    {45, u"RU-Rivaduro", 3, 3, {0, 0, 43}},
    {46, u"ZV-QMBPSTx", 3, 3, {0, 0, 43}},
    {47, u"ZVCam Pro", 3, 3, {0, 0, 43}},
    {48, u"No Device selected", 3, 3, {0, 0, 43}},
};

// The caller picks `fallback`, so it can tell a name without a row from "unknown", which is itself
// a match and gives code 0.
int FindDeviceModelCode(const CString& name, int fallback)
{
    for (const DeviceModelRow& row : DeviceModelTable)
        if (CompareExact(CString(row.modelName), name))
            return row.typeCode;
    return fallback;
}

// Gives the position rather than the typeCode; the two numbers agree as long as each row stands at
// its own code.
int FirstDeviceModelRow(const CString& name)
{
    for (int i = 0; i < DEVICE_MODEL_COUNT; ++i)
        if (name == DeviceModelTable[i].modelName)
            return i;
    return -1;
}

const char16_t* DeviceModelName(int typeCode)
{
    if (typeCode < 0 || typeCode >= DEVICE_MODEL_COUNT)
        return DeviceModelTable[0].modelName;
    return DeviceModelTable[typeCode].modelName;
}

bool IsEncoderType(int typeCode)
{
    return typeCode == DEVTYPE_NX470ENC || typeCode == DEVTYPE_NX5700ENC || typeCode == DEVTYPE_NX370ENC;
}

bool IsDecoderType(int typeCode)
{
    return typeCode == DEVTYPE_NX470DEC || typeCode == DEVTYPE_NX5700DEC || typeCode == DEVTYPE_NX370DEC;
}

// Must cover the same codes as IsEncoderType and IsDecoderType together, so a new code in either
// needs this range to change too. The switcher codes 43 and 44 stay outside.
bool IsAvoipType(int typeCode)
{
    return typeCode >= 37 && typeCode <= 42;
}

bool IsTcpOnDemandType(int typeCode)
{
    return typeCode == 29 || typeCode == 30;
}
