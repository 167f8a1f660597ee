// Named properties of an element: the name, depth, visibility and geometry
// that every element has; every other name belongs to the body of its kind.
// In preview (emulation) the setters change only the run-time values, so the
// document keeps its design values; outside preview both change.
#include <cstdint>
#include <string>

#include "common/strutil.h"
#include "gui/element.h"
#include "gui/elementbody.h"
#include "gui/elementhost.h"
#include "gui/elementrenderobject.h"
#include "gui/listnode.h"
#include "gui/structuregeneration.h"

namespace {

bool ReadIntValue(const CString& value, int& out)
{
    return FromString(out, ToStdString(value), std::dec);
}

bool ReadRealValue(const CString& value, double& out)
{
    return FromString(out, ToStdString(value), std::dec);
}

// One part of a comma-separated number list: leading white space and a sign,
// then digits up to the first other character; no digits give 0. Values past
// the 32-bit range stop at its ends.
int ListPartValue(std::u16string_view part)
{
    size_t i = 0;
    while (i < part.size() && (part[i] == u' ' || (part[i] >= u'\t' && part[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == u'+' || part[i] == u'-'))
        negative = part[i++] == u'-';
    int64_t n = 0;
    for (; i < part.size() && part[i] >= u'0' && part[i] <= u'9'; ++i) {
        n = n * 10 + (part[i] - u'0');
        if (n > INT64_C(2147483648))
            n = INT64_C(2147483648);
    }
    if (negative)
        n = -n;
    if (n > INT32_MAX)
        n = INT32_MAX;
    return static_cast<int>(n);
}

// Cuts the text at its first count - 1 commas; the last part is the rest of the
// text. False when there are too few commas.
template <size_t N>
bool ReadNumberList(const CString& value, int (&out)[N])
{
    std::u16string_view rest = value.view();
    for (size_t k = 0; k + 1 < N; ++k) {
        const size_t comma = rest.find(u',');
        if (comma == std::u16string_view::npos)
            return false;
        out[k] = ListPartValue(rest.substr(0, comma));
        rest = rest.substr(comma + 1);
    }
    out[N - 1] = ListPartValue(rest);
    return true;
}

// Sums in 32 bits with wrap-around, as the rectangles' edges are plain ints.
int Add(int a, int b)
{
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int Sub(int a, int b)
{
    return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The geometry names that take one integer, each building the new rectangle
// from the design rectangle.
struct GeometryName {
    const char16_t* name;
    CGuiRect (*apply)(const CGuiRect& r, int v);
};

const GeometryName kGeometryNames[] = {
    {u"x", [](const CGuiRect& r, int v) { return CGuiRect{v, r.top, Add(v, r.Width()), r.bottom}; }},
    {u"y", [](const CGuiRect& r, int v) { return CGuiRect{r.left, v, r.right, Add(v, r.Height())}; }},
    {u"cx",
     [](const CGuiRect& r, int v) {
         const int half = r.Width() / 2;
         return CGuiRect{Sub(v, half), r.top, Add(v, half), r.bottom};
     }},
    {u"cy",
     [](const CGuiRect& r, int v) {
         const int half = r.Height() / 2;
         return CGuiRect{r.left, Sub(v, half), r.right, Add(v, half)};
     }},
    {u"width", [](const CGuiRect& r, int v) { return CGuiRect{r.left, r.top, Add(r.left, v), r.bottom}; }},
    {u"height", [](const CGuiRect& r, int v) { return CGuiRect{r.left, r.top, r.right, Add(r.top, v)}; }},
    {u"left", [](const CGuiRect& r, int v) { return CGuiRect{v, r.top, r.right, r.bottom}; }},
    {u"top", [](const CGuiRect& r, int v) { return CGuiRect{r.left, v, r.right, r.bottom}; }},
    {u"right", [](const CGuiRect& r, int v) { return CGuiRect{r.left, r.top, v, r.bottom}; }},
    {u"bottom", [](const CGuiRect& r, int v) { return CGuiRect{r.left, r.top, r.right, v}; }},
};

}  // namespace

bool CElement::SetRunRect(const CGuiRect& rect)
{
    if (rect == m_rectRun)
        return false;
    m_rectRun = rect;
    if (!(m_pProject && m_pProject->IsPreviewMode()))
        m_rect = m_rectRun;
    UpdateRenderObject();
    return true;
}

bool CElement::SetProperty(const CString& name, const CString& value, int mode)
{
    (void)mode;
    const bool preview = m_pProject && m_pProject->IsPreviewMode();
    const std::u16string_view n = name.view();

    if (n == u"name") {
        m_strName = value;
        NoteStructureChanged();
        return true;
    }
    if (n == u"depth") {
        int v = 0;
        if (!ReadIntValue(value, v) || v == m_nRunDepth)
            return false;
        m_nRunDepth = v;
        if (!preview)
            m_nDepth = v;
        if (m_pRenderRole)
            m_pRenderRole->SetDepth(v);
        return true;
    }
    if (n == u"visible") {
        double v = 0;
        if (!ReadRealValue(value, v) || v == m_fRunVisible)
            return false;
        m_fRunVisible = v;
        if (!preview)
            m_fVisible = v;
        if (m_pParent && m_pParent->m_pListBody) {
            m_pParent->m_pListNode->Layout();
            m_pParent->m_pListNode->ScrollToValue();
        }
        // An element without render object (a container that draws nothing
        // itself) still passes the change on to its children.
        const bool active = m_pRenderRole ? IsActive() : m_nActive != 0;
        if (active)
            Activate(m_pActivationOwner);
        return true;
    }
    for (const GeometryName& g : kGeometryNames) {
        if (n == g.name) {
            int v = 0;
            if (!ReadIntValue(value, v))
                return false;
            return SetRunRect(g.apply(m_rect, v));
        }
    }
    if (n == u"ltrb") {
        int e[4] = {};
        if (!ReadNumberList(value, e))
            return false;
        return SetRunRect({e[0], e[1], e[2] < e[0] ? e[0] : e[2], e[3] < e[1] ? e[1] : e[3]});
    }
    if (n == u"position") {
        int p[2] = {};
        if (!ReadNumberList(value, p))
            return false;
        return SetRunRect({p[0], p[1], Add(p[0], m_rect.Width()), Add(p[1], m_rect.Height())});
    }
    if (CElementBody* body = Body())
        return body->SetProperty(name, value);
    return false;
}

CString CElement::GetProperty(const CString& name) const
{
    const std::u16string_view n = name.view();
    if (n == u"name")
        return m_strName;
    if (n == u"depth")
        return CString::Formatted(u"%d", m_nRunDepth);
    if (n == u"visible")
        return CString::Formatted(u"%f", m_fRunVisible);
    if (n == u"x")
        return CString::Formatted(u"%d", m_rectRun.left);
    if (n == u"y")
        return CString::Formatted(u"%d", m_rectRun.top);
    if (n == u"width")
        return CString::Formatted(u"%d", m_rectRun.Width());
    if (n == u"height")
        return CString::Formatted(u"%d", m_rectRun.Height());
    if (const CElementBody* body = Body())
        return body->GetProperty(name);
    return {};
}

bool CElement::CollectSearchTargets(std::vector<CElement*>& out) const
{
    // The containers list their children in the order their SetChildProperty
    // tries them.
    const CElementBody* body = Body();
    if (!body)
        return true;
    const size_t before = out.size();
    if (body->CollectSearchTargets(out))
        return true;
    // A group's or list's listing stops where a child could not list its own;
    // the other kinds answer a child-property search with nothing.
    if (m_nKind == GUI_KIND_GROUP || m_nKind == GUI_KIND_LIST)
        return false;
    out.resize(before);
    return true;
}
