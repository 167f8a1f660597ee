// Test doubles for the controller GUI document: a hand-ticked canvas that
// records timer starts and stops and lets a test fire a slot, a recording
// tree control, a recording combo box, a scripted entry prompt, and a reader
// of the GUI events a device recorded.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>

#include "device/csdevice.h"
#include "device/guieventwatcher.h"
#include "gui/elementtimers.h"
#include "gui/esscene.h"
#include "gui/texturecache.h"
#include "tests/support/devicetestsupport.h"
#include "gui/guiservices.h"
#include "platform/cstring.h"

// A canvas whose timers run only when the test fires them. Every start and
// stop is recorded in order; the slots follow the canvas's rules (first free
// slot, a second start for the same object and key keeps the running one).
// Fire(object) calls the callback with the object and key of its slot, as the
// canvas's tick would; the callback decides whether the timer goes on (it
// calls StopObjectTimer itself to end it, as the elements do).
class HandTickedCanvas : public CGuiCanvas {
public:
    struct Call {
        std::string what;  // "start", "stop-object", "stop-key"
        void* object = nullptr;
        double seconds = 0;
        int key = 0;
    };

    void StartElementTimer(void* object, double seconds, int key) override
    {
        calls.push_back({"start", object, seconds, key});
        slots.Start(object, seconds, key);
    }
    void StopObjectTimer(void* object) override
    {
        calls.push_back({"stop-object", object, 0, 0});
        slots.StopObject(object);
    }
    void StopKeyTimer(int key) override
    {
        calls.push_back({"stop-key", nullptr, 0, key});
        slots.StopKey(key);
    }

    bool Running(void* object) const { return slots.FindObject(object) >= 0; }
    int RunningCount() const { return slots.RunningCount(); }
    int Starts(void* object) const
    {
        int n = 0;
        for (const Call& c : calls)
            n += (c.what == "start" && c.object == object);
        return n;
    }

    // Fires the running slot of the object once; false when none runs.
    bool Fire(void* object)
    {
        int slot = slots.FindObject(object);
        if (slot < 0)
            return false;
        const CElementTimerSlots::Slot& s = slots.At(slot);
        if (onFire)
            onFire(s.object, s.key);
        return true;
    }

    // Called by Fire with the slot's object and key.
    std::function<void(void* object, int key)> onFire;
    std::vector<Call> calls;
    CElementTimerSlots slots;
};

// A tree control that keeps its items in a flat list; items are their
// 1-based index as a handle.
class RecordingGuiTree : public CGuiTreeCtrl {
public:
    struct Item {
        CString text;
        int image = 0;
        int selectedImage = 0;
        HTREEITEM parent = nullptr;
        bool expanded = false;
        bool expandCalled = false;
        UINT state = 0;
        void* data = nullptr;
    };

    HTREEITEM InsertItem(const CString& text, int image, int selectedImage, HTREEITEM parent) override
    {
        if (failInserts)
            return nullptr;
        items.push_back({text, image, selectedImage, parent});
        return Handle(items.size() - 1);
    }
    void Expand(HTREEITEM item, bool expand) override
    {
        if (Item* i = Get(item)) {
            i->expanded = expand;
            i->expandCalled = true;
        }
    }
    void SetItemState(HTREEITEM item, UINT state, UINT mask) override
    {
        if (Item* i = Get(item))
            i->state = (i->state & ~mask) | (state & mask);
    }
    void SetItemData(HTREEITEM item, void* data) override
    {
        if (Item* i = Get(item))
            i->data = data;
    }

    static HTREEITEM Handle(size_t index) { return reinterpret_cast<HTREEITEM>(index + 1); }
    Item* Get(HTREEITEM item)
    {
        size_t n = reinterpret_cast<size_t>(item);
        return (n >= 1 && n <= items.size()) ? &items[n - 1] : nullptr;
    }
    // The texts of the children of `parent` in insertion order.
    std::vector<CString> ChildTexts(HTREEITEM parent) const
    {
        std::vector<CString> out;
        for (const Item& i : items)
            if (i.parent == parent)
                out.push_back(i.text);
        return out;
    }
    // "text" lines indented two spaces per level, depth-first.
    std::string Outline(HTREEITEM parent = nullptr, int depth = 0) const
    {
        std::string out;
        for (size_t k = 0; k < items.size(); ++k) {
            if (items[k].parent != parent)
                continue;
            out += std::string(depth * 2, ' ') + items[k].text.ToUtf8() + "\n";
            out += Outline(Handle(k), depth + 1);
        }
        return out;
    }

    bool failInserts = false;
    std::vector<Item> items;
};

class RecordingCombo : public CGuiComboBox {
public:
    int AddString(const CString& text) override
    {
        strings.push_back(text);
        return static_cast<int>(strings.size()) - 1;
    }
    std::vector<CString> strings;
};

// Answers each AskText with the next scripted reply; records what was asked.
class ScriptedTextPrompt : public CGuiTextPrompt {
public:
    struct Ask {
        CString title;
        CString text;
        bool password = false;
    };
    bool AskText(const CString& title, CString& text, bool password) override
    {
        asks.push_back({title, text, password});
        if (replies.empty())
            return false;
        auto [ok, reply] = replies.front();
        replies.erase(replies.begin());
        if (ok)
            text = reply;
        return ok;
    }
    std::vector<std::pair<bool, CString>> replies;  // (OK chosen, new text)
    std::vector<Ask> asks;
};

// A frame as the controller GUI project sees it: the recording frame with a
// shown GUI device, a texture cache and the action-busy flag (counting how
// often it was set).
class GuiFrame : public RecordingFrame {
public:
    CSDevice* GetCurrentGuiDevice() const override { return shownDevice; }
    // The cache the projects made for this frame share (null: none).
    ESTextureCache* GetTextureCache() { return withCache ? &cache : nullptr; }
    void SetActionBusy(bool busy) override
    {
        actionBusy = busy;
        if (busy)
            ++busyCount;
    }
    CSDevice* shownDevice = nullptr;
    bool withCache = true;
    ESTextureCache cache;
    std::atomic<bool> actionBusy{false};
    std::atomic<int> busyCount{0};
};

// Parses a document as the template loader does (comments allowed); a test
// failure and a null value when it does not parse.
inline Json::Value ParseGuiJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    Json::Value root;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
        ADD_FAILURE() << "fixture is not JSON: " << errors << "\n" << text;
        return Json::Value();
    }
    return root;
}

// The value as one line of JSON text, keys by bytes, reals with 17 digits.
inline std::string WriteGuiJsonText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["precision"] = 17;
    return Json::writeString(builder, value);
}

// The GUI events of every device of a test program, kept per device from
// its first event until it is destroyed.
class GuiEventRecorder final : public CGuiEventWatcher {
public:
    GuiEventRecorder() { SetGuiEventWatcher(this); }
    ~GuiEventRecorder() { SetGuiEventWatcher(nullptr); }
    void OnGuiEvent(const CSDevice& device, const CSDeviceGuiEvent& event) override
    {
        m_events[&device].push_back(event);
    }
    void OnDeviceGone(const CSDevice& device) override { m_events.erase(&device); }
    const std::vector<CSDeviceGuiEvent>& Of(const CSDevice& device) { return m_events[&device]; }
    void Clear(const CSDevice& device) { m_events.erase(&device); }

private:
    std::map<const CSDevice*, std::vector<CSDeviceGuiEvent>> m_events;
};
inline GuiEventRecorder g_guiEvents;

// The GUI events a device took, in order.
inline const std::vector<CSDeviceGuiEvent>& GuiEvents(const CSDevice& device)
{
    return g_guiEvents.Of(device);
}
inline void ClearGuiEvents(const CSDevice& device)
{
    g_guiEvents.Clear(device);
}

// The GUI events a device took, one line each: "press NAME",
// "release NAME", "slider NAME VALUE", "image-press NAME X Y",
// "image-drag NAME X Y", "image-pointer NAME X Y".
inline std::vector<std::string> GuiEventLines(const CSDevice& device)
{
    std::vector<std::string> out;
    for (const CSDeviceGuiEvent& e : GuiEvents(device))
        out.push_back(e.Line());
    return out;
}

// ---- lead: text measuring ----
// Measures every text as one fixed box and remembers what it measured.
class FixedMeasurer : public ESTextMeasurer {
public:
    FixedMeasurer(int width = 30, int height = 10) : m_width(width), m_height(height) {}
    void Measure(const ESString& text, int& width, int& height) override
    {
        measured.push_back(text.m_strText);
        width = m_width;
        height = m_height;
    }
    std::vector<CString> measured;

private:
    int m_width;
    int m_height;
};
