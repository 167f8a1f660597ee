// Every template the program can put on the canvas, shown in the first
// window on a 1366x768 screen (ctest runs these under tests/x11/zvx11.sh;
// elsewhere they skip), and every text of it read off the X server's pixels:
// each text's ink at 4.5:1 or more against its background, its glyphs apart
// and none lost, none cut by its box nor wider than it, tall enough to read,
// and apart from the texts beside it. The marked screens are kept as
// <build>/artifacts/desktop_texts_*.png.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/guifields.h"
#include "device/switcherrecords.h"
#include "gui/buttonelement.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/elementrenderobject.h"
#include "gui/generated/controllergui.h"
#include "gui/projectelements.h"
#include "gui/templatechoice.h"
#include "gui/textelement.h"
#include "gui/view/canvasfonts.h"
#include "gui/esstring.h"
#include "gui/view/canvaswnd.h"
#include "tests/support/controllergui.h"
#include "tests/support/desktopx11.h"
#include "tests/support/qtpump.h"
#include "tests/support/textink.h"
#include "tests/support/widgetgrab.h"

namespace canvastexts {

// Digits and capitals this tall (ink at half coverage or more) read; the
// addresses of a 1366x768 window were 5 px.
constexpr int kReadableHeight = 6;

struct Shown {
    const char* label;
    int type;
    int firmware = 0;    // application firmware number
    int spec = 0;        // SpecControl
    const char16_t* model = nullptr;
    int inputs = 4;
    int outputs = 4;
    bool wall = false;   // a 2x2 wall at output 3
    int unlinked = 0;    // the last rows of each list have no unit
    int firstLine = 0;   // the lists scrolled to show this line first
    bool multiview = false;  // every output shows a multiview: its layout keys are live
};

// One device per template file the choice gives (the IP switcher for both
// types that show it), the 4K systems with a wall too, and both matrix models.
const Shown kShown[] = {
    {"IP switcher", 34, 0, 0, nullptr, 8, 8, false, 2},
    {"IP switcher, tiles 99 to 106", 34, 0, 0, nullptr, 120, 120, false, 4, 50},
    {"IP switcher 2", 32, 20000, 0, nullptr, 8, 8},
    {"8x8CC", 2, 0, 0, nullptr, 8, 8},
    {"8x8D", 10, 0, 0, nullptr, 8, 8},
    {"6x6CC", 1, 0, 0, nullptr, 6, 6},
    {"6x6D", 9, 0, 0, nullptr, 6, 6},
    {"QMBSTx", 46, 0, 0, nullptr, 4, 1},
    {"4K monitoring", 43, 0, 1, nullptr, 8, 8},
    {"4K courtroom", 43, 0, 2, nullptr, 8, 8},
    {"4K NX470 TV", 43, 0, 4, nullptr, 8, 8},
    {"4K NX470", 43, 0, 0, nullptr, 8, 8, false, 2},
    {"4K NX470 wall", 43, 0, 0, nullptr, 8, 8, true},
    {"4K NX5700 TV", 44, 0, 4, nullptr, 8, 8},
    {"4K NX5700", 44, 0, 0, nullptr, 8, 8},
    {"4K NX5700 wall", 44, 0, 0, nullptr, 8, 8, true},
    {"8x8", 8, 0, 0, nullptr, 8, 8},
    {"FZ8x8G", 13, 0, 0, u"ZV-FZ8x8G", 8, 8},
    {"FZ8x8G-2", 13, 0, 0, u"ZV-FZ8x8G-2", 8, 8},
    {"JB8", 28, 0, 0, nullptr, 8, 8},
    {"audio matrix", 11, 0, 0, nullptr, 8, 8},
    {"4x4", 7, 0, 0, nullptr, 4, 4},
    {"FZ4x4G", 12, 0, 0, nullptr, 4, 4},
    {"4x1", 6, 0, 0, nullptr, 4, 1},
    {"2x1", 5, 0, 0, nullptr, 2, 1},
    {"2x8 distribution", 16, 0, 0, nullptr, 2, 8},
    {"2x4 distribution", 15, 0, 0, nullptr, 2, 4},
    {"4x2 multiviewer", 3, 0, 0, nullptr, 4, 2},
    {"4x4 multiviewer", 29, 0, 0, nullptr, 4, 4},
    {"4x4 multiviewer, multiview on", 29, 0, 0, nullptr, 4, 4, false, 0, 0, true},
    {"HV4x4ProK", 30, 0, 0, u"ZV-HV4x4ProK", 4, 4},
    {"HV4x4PRO", 4, 0, 0, u"ZV-HV4x4PRO", 4, 4},
    {"camera", 47, 0, 0, nullptr, 1, 1},
    {"GM42", 18, 0, 0, nullptr, 4, 2},
    {"J2x1HLTx", 24, 0, 0, nullptr, 2, 1},
    {"no device", 48, 0, 0, nullptr, 1, 1},
};

void Fill(CSDevice& d, const Shown& c)
{
    d.DeviceType = c.type;
    d.MainVersionNumber = c.firmware;
    d.SpecControl = c.spec;
    if (c.model)
        d.ModelName = c.model;
    d.DeviceName = d.NewDeviceName = u"Conference Room";
    d.MainIPAddress = d.NewMainIPAddress = u"192.168.1.239";
    d.NumInputs = c.inputs;
    d.NumOutputs = c.outputs;
    if (c.multiview)
        for (int o = 0; o < c.outputs; ++o)
            d.Sw_Multiview[o] = 1;
    auto row = [&](const char16_t* name, int n, int count, int network) {
        auto r = std::make_unique<IODeviceInfo>();
        r->Name = CString::Formatted(name, n);
        r->IP = CString::Formatted(u"192.168.%d.%d", network, 100 + n);
        r->Input = (n - 1) % c.inputs + 1;
        if (n <= count - c.unlinked) {
            r->Index = n - 1;
            r->Link = GUI_ROW_FOUND;
        }
        return r;
    };
    for (int n = 1; n <= c.inputs; ++n)
        d.Inputs.push_back(row(u"Camera %d", n, c.inputs, 10));
    for (int n = 1; n <= c.outputs; ++n)
        d.Outputs.push_back(row(u"Display %d", n, c.outputs, 20));
    if (c.wall) {
        auto wall = std::make_unique<VideoWallInfo>();
        wall->MainHor = 2;
        wall->MainVer = 2;
        wall->MainFirst = 3;
        d.VideoWalls.push_back(std::move(wall));
        for (int o = 2; o < 6; ++o) {
            d.Outputs[static_cast<size_t>(o)]->isVW = 1;
            d.Outputs[static_cast<size_t>(o)]->VW_ID = 1;
        }
    }
}

std::string Text(const CString& s) { return s.ToUtf8(); }

// Drawn: its render object shown within its clip, neither it nor an element
// holding it hidden.
bool IsOnCanvas(const CElement* e)
{
    if (!e || !e->m_pRenderRole || !e->m_pRenderRole->IsActive() || !e->IsRendered())
        return false;
    for (const CElement* up = e; up; up = up->m_pParent)
        if (up->m_fRunVisible == 0.0)
            return false;
    return true;
}

// The texts the canvas shows: text elements and the captions of the states
// buttons show, each with something to read.
std::vector<const CElement*> ShownTexts(const CDeviceProject& project)
{
    std::vector<const CElement*> texts;
    auto take = [&](const CElement* e) {
        if (e->m_nKind == GUI_KIND_TEXT && IsOnCanvas(e) && !Text(e->GetProperty(u"value")).empty())
            texts.push_back(e);
    };
    for (const CElement* e : CollectProjectElements(project)) {
        take(e);
        if (const CButtonElement* button = e->m_pButtonBody; button && IsOnCanvas(e))
            for (const CElement* caption : button->m_pTexts)
                if (caption)
                    take(caption);
    }
    return texts;
}

// A page rectangle on the screen, zoomed into the canvas's placement.
QRect OnScreen(CMainFrame& frame, const CGuiRect& b)
{
    const CChildView& view = frame.Canvas();
    const auto* wnd = qobject_cast<const CCanvasWnd*>(view.GetWindow());
    const double s = view.m_nZoom / 100.0;
    const QPointF at = QPointF(wnd->viewport()->mapToGlobal(QPoint(0, 0))) +
                       QPointF(view.m_rectPlacement.left + b.left * s, view.m_rectPlacement.top + b.top * s);
    return QRectF(at, QSizeF(b.Width() * s, b.Height() * s)).toAlignedRect();
}

bool Tall(char c) { return std::isdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)); }

struct Read {
    std::string what;  // element and text, for the messages
    QRect box;         // where it is drawn (its clip)
    QRect ink;         // its glyphs together
};

// Reads one text: problems go into `problems`, one line each.
Read ReadText(CMainFrame& frame, const QImage& screen, const CElement& e, std::vector<std::string>& problems)
{
    const std::string text = Text(e.GetProperty(u"value"));
    Read r;
    r.what = Text(e.m_strName) + " \"" + text + "\"";
    const CGuiRect bounds = e.GetRenderBounds();
    const CGuiRect clip = e.GetClipRect();
    // Within the frame a button's face draws along its box.
    r.box = OnScreen(frame, bounds) & OnScreen(frame, clip);
    // A caption is read inside its key's face: the face's frame and its
    // rounded corners (a key that is down draws them a little inside, up to
    // 3 px at the zoom of a 1366x768 screen) are not the caption's ink.
    if (e.m_pParent && e.m_pParent->m_nKind == GUI_KIND_BUTTON && r.box.width() > 12 && r.box.height() > 12) {
        r.box.adjust(3, 3, -3, -3);
    }
    const zvtest::TextInk ink = zvtest::ReadTextInk(screen, r.box);
    const int count = zvtest::InkGlyphCount(text);
    const std::vector<QRect> glyphs = zvtest::GlyphBoxes(ink, count);
    // Glyphs that touch only where smoothing half-inks a pixel between them
    // still read apart: those are counted again from the pixels that are
    // mostly ink. A glyph lost is lost at either weight.
    std::vector<QRect> apart = glyphs;
    if (static_cast<int>(apart.size()) < count)
        if (std::vector<QRect> strong = zvtest::GlyphBoxes(zvtest::ReadTextInk(screen, r.box, 0.75), count);
            strong.size() > apart.size())
            apart = std::move(strong);
    std::ostringstream line;
    auto fail = [&](const std::string& why) { line << " " << why << ";"; };
    for (const QRect& g : glyphs)
        r.ink |= g;
    const double contrast = zvtest::ContrastRatio(ink.ink, ink.background);
    if (contrast < 4.5) {
        std::ostringstream c;
        c.precision(3);
        c << "contrast " << contrast << ":1 (ink #" << std::hex << (ink.ink & 0xFFFFFF) << " on #"
          << (ink.background & 0xFFFFFF) << ")";
        fail(c.str());
    }
    // Numbers, addresses and capitals read glyph by glyph: each stands apart
    // ("100E100", digits of an address run together). The small letters of
    // a proportional face touch at these sizes and still read as words.
    if (std::none_of(text.begin(), text.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); })) {
        if (static_cast<int>(apart.size()) != count)
            fail(std::to_string(apart.size()) + " glyphs of " + std::to_string(count));
        for (size_t i = 1; i < apart.size(); ++i)
            if (apart[i].left() <= apart[i - 1].right()) {
                fail("glyphs " + std::to_string(i) + " and " + std::to_string(i + 1) + " run together");
                break;
            }
    }
    // Ink at an edge of the box is cut by it; a left (right) aligned text
    // starts at its box's left (right) edge.
    if (!r.ink.isEmpty() && r.box.width() > 2 && r.box.height() > 2) {
        const std::string align = Text(e.GetProperty(u"align"));
        const QRect inside = r.box.adjusted(align == "left" ? 0 : 1, 1, align == "right" ? 0 : -1, -1);
        if (!inside.contains(r.ink))
            fail("cut by its box");
    }
    // A text wider than its box is clipped, cut between two glyphs as often
    // as through one: each line it shows is measured in the canvas's font.
    if (const CTextElement* body = e.m_pTextBody) {
        const std::unique_ptr<ESString> shown = body->NewString();
        CCanvasTextMeasurer measurer;
        const int boxWidth = static_cast<int>(bounds.Width());
        const std::vector<CString> lines =
            shown->IsMultiLine() ? shown->LayOut(measurer, boxWidth, static_cast<int>(bounds.Height())).lines
                                 : std::vector<CString>{shown->SplitLines(measurer, boxWidth).front()};
        for (const CString& textLine : lines) {
            int width = 0, height = 0;
            measurer.MeasurePiece(*shown, textLine, width, height);
            if (width > boxWidth)
                fail("runs past its box (" + std::to_string(width) + " of " + std::to_string(boxWidth) + " wide)");
        }
    }
    if (std::any_of(text.begin(), text.end(), Tall) && r.ink.height() < kReadableHeight)
        fail(std::to_string(r.ink.height()) + " px tall");
    if (!line.str().empty())
        problems.push_back(r.what + " at (" + std::to_string(r.box.x()) + ", " + std::to_string(r.box.y()) + "):" +
                           line.str());
    return r;
}

struct DesktopX11CanvasTexts : zvtest::DesktopX11Test {
    // A start of the window as its main does it, framed by the window manager
    // within the screen, the controller GUI of the scan set up and drawn.
    std::unique_ptr<CMainFrame> Start()
    {
        auto frame = std::make_unique<CMainFrame>();
        EXPECT_EQ(frame->OnCreate(), 0);
        EXPECT_TRUE(zvtest::ShowUntilFramed(*frame, [&] { return zvtest::FramedOnScreen(*frame); }))
            << "the window manager did not frame the window on the screen";
        EXPECT_TRUE(zvtest::PumpUntilControllerGuiBuilt(frame->Canvas()));
        EXPECT_TRUE(zvtest::PumpPosted());
        return frame;
    }
};


// The window as a user has it after the first start with a scan: restarted
// on the layout that start kept, the scan's IP switcher on the canvas.
TEST_F(DesktopX11CanvasTexts, EveryTemplateReadsOnTheRestartedCanvas)
{
    ASSERT_NO_FATAL_FAILURE(zvtest::SeedScanFile({u"TX-Rack 1", u"TX-Rack 2"}, {u"RX-Hall 1", u"RX-Hall 2"}));
    Start()->close();
    auto frame = Start();

    // Reads every text the canvas shows now; the marked screen is kept as `shot`.
    auto readCanvas = [&](const std::string& shot) {
        ASSERT_NE(frame->Canvas().m_pProject, nullptr);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QImage marked = screen;
        QPainter marks(&marked);
        std::vector<std::string> problems;
        std::vector<Read> reads;
        const std::vector<const CElement*> texts = ShownTexts(*frame->Canvas().m_pProject);
        EXPECT_FALSE(texts.empty()) << "no text shown";
        // A shown block (a key that takes the clicks over a shaded panel)
        // marks the controls under it as not in use: their texts are dimmed
        // on purpose and not read.
        std::vector<QRect> blocked;
        for (const CElement* e : CollectProjectElements(*frame->Canvas().m_pProject))
            if (e->m_nKind == GUI_KIND_BUTTON && IsOnCanvas(e) && Text(e->m_strName).find("Block_Button") != std::string::npos)
                blocked.push_back(OnScreen(*frame, e->GetRenderBounds()));
        for (const CElement* e : texts) {
            if (std::any_of(blocked.begin(), blocked.end(),
                            [&](const QRect& b) { return b.contains(OnScreen(*frame, e->GetRenderBounds())); }))
                continue;
            reads.push_back(ReadText(*frame, screen, *e, problems));
            marks.setPen(Qt::green);
            marks.drawRect(reads.back().box);
        }
        // Texts side by side keep a gap between them.
        for (size_t i = 0; i < reads.size(); ++i)
            for (size_t j = i + 1; j < reads.size(); ++j) {
                const QRect& a = reads[i].ink;
                const QRect& b = reads[j].ink;
                if (a.isEmpty() || b.isEmpty() || a.top() > b.bottom() || b.top() > a.bottom())
                    continue;
                const int gap = std::max(a.left(), b.left()) - std::min(a.right(), b.right()) - 1;
                if (gap < std::max(3, std::min(a.height(), b.height()) / 3))
                    problems.push_back(reads[i].what + " runs into " + reads[j].what);
            }
        marks.end();
        marked.save(QString::fromStdString(zvtest::ArtifactPath("desktop_texts_" + shot + ".png").ToUtf8()), "PNG");
        std::string all;
        for (const std::string& p : problems)
            all += "\n  " + p;
        EXPECT_TRUE(problems.empty()) << "at zoom " << frame->Canvas().m_nZoom << ":" << all;
    };
    {
        SCOPED_TRACE("the scan's IP switcher");
        readCanvas("scan");
    }
    for (const Shown& c : kShown) {
        const CString file = ChooseTemplateFile(c.type, static_cast<uint32_t>(c.firmware), c.spec, 0);
        SCOPED_TRACE(std::string(c.label) + ": " + file.ToUtf8());
        auto device = std::make_unique<CSDevice>();
        Fill(*device, c);
        frame->Canvas().LoadDeviceTemplate(device.get());
        ASSERT_TRUE(zvtest::PumpUntilControllerGuiBuilt(frame->Canvas()));
        ASSERT_NE(frame->Canvas().m_pProject, nullptr);
        CDeviceProject& project = *frame->Canvas().m_pProject;
        // The rows the system's switcher has no unit for, as its selection colours them.
        if (c.unlinked)
            CControllerGui(*device).ColorIoLists();
        for (const char16_t* list : {u"Inputs_List", u"Outputs_List"})
            if (CElement* e = c.firstLine ? project.FindElement(list, u"Main_Page", u"", u"") : nullptr)
                e->SetProperty(u"value", CString::Formatted(u"%d", c.firstLine), 0);
        const int drawn = frame->Canvas().m_nDrawCount;
        frame->Canvas().Repaint();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return frame->Canvas().m_nDrawCount > drawn; }, 20000) &&
                    zvtest::PumpPosted());
        readCanvas(std::to_string(&c - kShown) + "_" + file.Left(file.GetLength() - 4).ToUtf8());
        frame->Canvas().LoadDeviceTemplate(nullptr);
    }
    frame->close();
}

}  // namespace canvastexts
