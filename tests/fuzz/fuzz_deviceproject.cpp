// Fuzz target: controller GUI documents (CDeviceProject::ReadJson on a text
// parsed as the template loader parses it, comments allowed). A refused
// document changes nothing; what a read makes writes a document that reads
// back, and after one more round the written document no longer changes.
#include <json/json.h>

#include <memory>
#include <string>

#include "gui/deviceproject.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool Parse(const std::string& text, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
}

// Reads the document into a new project and writes it again; false when refused.
bool Round(const Json::Value& document, Json::Value& written)
{
    CDeviceProject project;
    if (!project.ReadJson(document, 0, false)) {
        FUZZ_CHECK(project.m_pDeviceManager == nullptr && project.m_pPortrait == nullptr &&
                   project.m_pLandscape == nullptr);
        return false;
    }
    FUZZ_CHECK(project.m_pDeviceManager != nullptr);
    written = Json::Value(Json::objectValue);
    project.WriteJson(written, -1);
    FUZZ_CHECK(!written.isMember("deviceName"));
    FUZZ_CHECK(written["version"].asInt() == 6);
    // A project without device writes no "deviceName": give it one to read back.
    written["deviceName"] = "fuzz";
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value document;
    if (!Parse(text, document))
        return 0;
    Json::Value first, second, third;
    if (!Round(document, first))
        return 0;
    FUZZ_CHECK(Round(first, second));
    FUZZ_CHECK(Round(second, third));
    FUZZ_CHECK(third == second);
    return 0;
}
