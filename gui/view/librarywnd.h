// The window side of the GUI-element library: the preview window that draws
// previews with QPainter, asks element names and whether to save, and sizes
// picture files; and a list widget that shows a tab's objects as pictures.
#pragma once

#include <QListWidget>

#include "gui/library.h"

class CLibraryPreviewWnd : public CLibraryWnd {
public:
    bool DrawPreview(const CLibraryPreviewJob& job, CLibraryBitmap& bitmap) override;
    bool AskName(const CString& caption, CString& name) override;
    int AskToSave() override;
    bool LoadPictureSize(const CString& path, int& width, int& height) override;
};

// Items show their previews scaled into the image list's square cells,
// centred; the item data (Qt::UserRole) is the object pointer.
class CLibraryListWidget : public CLibraryListTarget {
public:
    explicit CLibraryListWidget(QListWidget* list) : m_pList(list) {}
    void SetImageList(const CLibraryImageList& images) override;
    void AppendItem(const CString& text, int image, void* data) override;

private:
    QListWidget* m_pList;
    std::vector<QIcon> m_icons;
};

// A library bitmap as a QImage and back (COLORREF pixels).
QImage LibraryBitmapToImage(const CLibraryBitmap& bitmap);
