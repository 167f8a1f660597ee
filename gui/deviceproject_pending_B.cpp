// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/deviceproject.h"

bool CDeviceProject::HasElement(const CString&, const CString&, const CString&) const
{ return false; }

bool CDeviceProject::DeleteElement(const CString&, const CString&, const CString&)
{ return false; }

bool CDeviceProject::AppendTemplateCopy(const CString&, const CString&, const CString&, const CString&, const CString&, const CString&)
{ return false; }
