// Named writes into a controller GUI of about 2,000 elements: "Main_Page"
// with the input and output lists of the matrix and controller templates
// (rows filled and renamed as the template setup leaves them: "NameInput_7",
// "SwitchOutput_12", ... inside list rows, with "InputEven_Group" repeated in
// every row). The same writes go through CDeviceProject::SetElementProperty
// (page path and element name, as the state refresh writes them) and through
// CElement::SetProperty on the elements found beforehand, in the same run;
// the counters give the ratio, with and without the page's name index.
//
//   cmake --preset bench && cmake --build --preset bench
//   build/bench/bench/zv_bench --benchmark_filter=GuiProperty
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include <json/json.h>

#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/page.h"
#include "gui/screen.h"
#include "platform/cstring.h"
#include "tests/support/testkinds.h"

namespace {

// Builds the page as JSON, loads it into a project and prepares one list of writes that two passes
// replay. Named() goes through the project by page and element name, Direct() straight to element
// pointers looked up beforehand, so the difference is the cost of getting to the element. Run()
// sets the name index switch, makes one untimed pass, then times both passes in turn in every
// iteration. The switch belongs to CPage and not to one project, so Run() turns it back on at the
// end.
constexpr int kRowsPerSide = 53;  // two cells a row: 106 inputs, 106 outputs

Json::Value Element(const std::string& name, const char* type, int x, int y, int w, int h)
{
    Json::Value e(Json::objectValue);
    e["name"] = name;
    e["type"] = type;
    e["x"] = x;
    e["y"] = y;
    e["width"] = w;
    e["height"] = h;
    // A reference into e, so the assignments below fill the element itself.
    Json::Value& body = e["body"];
    body = Json::Value(Json::objectValue);
    const std::string kind = type;
    if (kind == "text")
        body["value"] = "";
    else if (kind == "image")
        body["value"] = "preview.png";
    else if (kind == "button")
        body["value"] = "up";
    else
        body["value"] = 0;
    return e;
}

Json::Value Group(const std::string& name, int x, int y, int w, int h)
{
    Json::Value g = Element(name, "group", x, y, w, h);
    // Groups start with an empty array, so one that gets no children, like a cell's preview group,
    // still has its list.
    g["body"]["elements"] = Json::Value(Json::arrayValue);
    return g;
}

// One cell of a row: the elements of input (or output) n, as renamed by the setup.
void AddCell(Json::Value& elements, bool input, int n, int x)
{
    // The side goes between prefix and number: input 7 gets "NameInput_7". The writes in Gui rely
    // on this scheme to find their elements.
    const std::string side = input ? "Input_" : "Output_";
    const std::string num = std::to_string(n);
    elements.append(Element("Button" + side + num, "button", x, 0, 60, 40));
    elements.append(Element("ButtonPreview" + side + num, "button", x + 60, 0, 20, 20));
    elements.append(Element("ImagePreview" + side + num, "image", x + 60, 20, 20, 20));
    elements.append(Element("Name" + side + num, "text", x, 0, 60, 14));
    elements.append(Element("Number" + side + num, "text", x, 14, 20, 14));
    elements.append(Element("Address" + side + num, "text", x, 28, 60, 12));
    elements.append(Element("Select" + side + num, "button", x, 0, 80, 40));
    // Only outputs have this text, so an output cell holds nine elements and an input cell eight.
    if (!input)
        elements.append(Element("SwitchOutput_" + num, "text", x + 20, 14, 20, 14));
    Json::Value preview = Group("GroupPreview" + side + num, x, 40, 80, 40);
    elements.append(preview);
}

// Row r holds cell 2r + 1 directly and cell 2r + 2 inside the even group: r = 3 gives 7 and 8, the
// last row 105 and 106. An input row comes to 18 elements with its line and even group, an output
// row to 20; with both lists, their groups and the title the page has 2019.
Json::Value SideList(bool input)
{
    Json::Value list = Element(input ? "Inputs_List" : "Outputs_List", "list", 0, 0, 320, 200);
    // This reference stays valid while more members are added to the body, because jsoncpp keeps
    // object members in a map.
    Json::Value& rows = list["body"]["groups"];
    rows = Json::Value(Json::arrayValue);
    list["body"]["value"] = 0;
    list["body"]["elements"] = Json::Value(Json::arrayValue);
    for (int r = 0; r < kRowsPerSide; ++r) {
        Json::Value line = Group(input ? "LineOfInputs" : "LineOfOutputs", 0, r * 80, 320, 80);
        Json::Value& cells = line["body"]["elements"];
        AddCell(cells, input, 2 * r + 1, 0);
        Json::Value even = Group(input ? "InputEven_Group" : "OutputEven_Group", 160, 0, 160, 80);
        AddCell(even["body"]["elements"], input, 2 * r + 2, 0);
        // append stores a copy, so the even group must be filled before this line, and the row
        // before it is appended in turn.
        cells.append(even);
        rows.append(line);
    }
    Json::Value group = Group(input ? "Inputs_Group" : "Outputs_Group", 0, input ? 40 : 260, 320, 200);
    group["body"]["elements"].append(list);
    return group;
}

Json::Value ScreenJson()
{
    Json::Value screen(Json::objectValue);
    screen["name"] = "landscape";
    screen["width"] = 480;
    screen["height"] = 320;
    Json::Value page(Json::objectValue);
    page["name"] = "Main_Page";
    Json::Value& elements = page["elements"];
    elements = Json::Value(Json::arrayValue);
    elements.append(Element("Title_Text", "text", 0, 0, 480, 30));
    elements.append(SideList(true));
    elements.append(SideList(false));
    page["pages"] = Json::Value(Json::arrayValue);
    // The page is copied here, so it has to be complete by now.
    screen["mainPages"].append(page);
    return screen;
}

int CountElements(const CElement* e)
{
    std::vector<CElement*> below;
    e->CollectSearchTargets(below);
    // The 1 stands for e itself, on top of the targets collected.
    return 1 + static_cast<int>(below.size());
}

// The target is borrowed from the project's screen and must not be used after that is deleted. It
// stays null when no element has the name.
struct Write {
    CString element, property, value;
    CElement* target = nullptr;
};

struct Gui {
    CDeviceProject project;
    std::vector<Write> writes;
    int elements = 0;

    Gui()
    {
        project.m_pLandscape = new CScreen(TestKinds(), &project, 1);
        project.m_pLandscape->ReadJson(ScreenJson(), 0, false);
        project.m_nPortrait = 0;
        for (const CElement* e : project.m_pLandscape->m_mainPages[0]->m_elements)
            elements += CountElements(e);
        // Seven writes for each n make 742 in all. For n = 6 both buttons get "down" and the
        // preview group "1"; for n = 7 they get "up" and "0".
        for (int n = 1; n <= 2 * kRowsPerSide; ++n) {
            const CString num = CString::Formatted(u"%d", n);
            writes.push_back({u"NameInput_" + num, u"text", u"Input " + num});
            writes.push_back({u"AddressInput_" + num, u"text", u"192.168.1." + num});
            writes.push_back({u"ButtonInput_" + num, u"value", n % 2 ? u"up" : u"down"});
            writes.push_back({u"NameOutput_" + num, u"text", u"Output " + num});
            writes.push_back({u"SwitchOutput_" + num, u"text", num});
            writes.push_back({u"ButtonOutput_" + num, u"value", n % 3 ? u"up" : u"down"});
            writes.push_back({u"GroupPreviewOutput_" + num, u"visible", n % 2 ? u"0" : u"1"});
        }
        // Looked up once here, so that Direct() carries no search cost.
        for (Write& w : writes)
            w.target = project.FindElement(w.element, u"Main_Page", u"", u"");
    }
    ~Gui()
    {
        delete project.m_pLandscape;
        // Members are destroyed after this body, so the project's own destructor must find null
        // here and not the deleted screen.
        project.m_pLandscape = nullptr;
    }
    void Named()
    {
        for (const Write& w : writes)
            project.SetElementProperty(0, u"Main_Page", u"", u"", w.element, w.property, w.value);
    }
    void Direct()
    {
        // Writes without a target are skipped here but still attempted by Named(), so the ratio
        // compares equal work only when "found" equals "writes".
        for (const Write& w : writes)
            if (w.target)
                w.target->SetProperty(w.property, w.value, 0);
    }
};

// The thread's CPU time of one call: other programs on a loaded machine do not count.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Joins both parts into seconds: 2 s and 500,000,000 ns give 2.5.
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One call covers a whole pass of writes, which keeps the two clock readings small beside it.
template <class F>
double Seconds(F&& f)
{
    const double start = ThreadSeconds();
    f();
    return ThreadSeconds() - start;
}

void Run(benchmark::State& state, bool index)
{
    Gui gui;
    int found = 0;
    for (const Write& w : gui.writes)
        found += w.target != nullptr;
    // Must come before the first pass, which then runs in the mode being measured.
    CPage::SetNameIndexEnabled(index);
    gui.Named();  // builds the index outside the timing
    double named = 0, direct = 0;
    for (auto _ : state) {
        named += Seconds([&] { gui.Named(); });
        direct += Seconds([&] { gui.Direct(); });
    }
    CPage::SetNameIndexEnabled(true);
    // The divisor counts single writes: 10 iterations make 7420, so 0.00742 s in total is 1000 ns
    // a write.
    const double n = static_cast<double>(state.iterations()) * static_cast<double>(gui.writes.size());
    state.counters["elements"] = gui.elements;
    state.counters["writes"] = static_cast<double>(gui.writes.size());
    state.counters["found"] = found;
    state.counters["named_ns"] = named / n * 1e9;
    state.counters["direct_ns"] = direct / n * 1e9;
    state.counters["ratio"] = direct > 0 ? named / direct : 0;
}

void BM_GuiPropertyIndexed(benchmark::State& state)
{
    Run(state, true);
}
// The time reported for the benchmark covers both passes together; the counters tell them apart.
BENCHMARK(BM_GuiPropertyIndexed)->Unit(benchmark::kMillisecond);

// The same writes with the index off, to show what it saves when set beside the indexed run.
void BM_GuiPropertyWalk(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(BM_GuiPropertyWalk)->Unit(benchmark::kMillisecond);

}  // namespace
