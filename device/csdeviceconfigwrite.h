// The device configuration writers into a document tree (the configuration
// files' writer); the same members as CSDevice::WriteConfigJson and
// WriteConfigJsonAvoip (`avoip`) place in a Json::Value.
#pragma once

class CSDevice;
class JsonDoc;

void WriteDeviceConfigDoc(const CSDevice& device, JsonDoc& target, int index, bool avoip);
