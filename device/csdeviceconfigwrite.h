// The device configuration writers: the members CSDevice::WriteConfigJson
// and WriteConfigJsonAvoip (`avoip`) place in a Json::Value, and the same
// into a document tree (the configuration files' writer).
#pragma once

namespace Json {
class Value;
}

struct CSDeviceRecord;
class JsonDoc;

void WriteDeviceConfigJson(const CSDeviceRecord& device, Json::Value& target, int index, bool avoip);
void WriteDeviceConfigDoc(const CSDeviceRecord& device, JsonDoc& target, int index, bool avoip);
