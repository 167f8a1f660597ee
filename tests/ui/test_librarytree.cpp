// The device library's catalogue tree in a real tree widget through the panes'
// tree sink: item texts, order, expansion and the library's pictures.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "platform/qt/shellicons.h"
#include "library/cslibrarymanager.h"
#include "library/librarytree.h"
#include "ui/treesink.h"

namespace {

// Walks the tree depth first, so a parent's line comes before those of its children, and indents
// each level by two spaces. A node "TV" at depth 2 becomes four spaces, "TV" and a newline, which
// lets one string comparison check texts, nesting and order together.
std::string Outline(QTreeWidgetItem* item, int depth)
{
    std::string out = std::string(static_cast<size_t>(depth) * 2, ' ') + item->text(0).toStdString() + "\n";
    for (int i = 0; i < item->childCount(); ++i)
        out += Outline(item->child(i), depth + 1);
    return out;
}

}  // namespace

TEST(LibraryTreeWidget, CatalogueShowsItsBrandsTypesRecordsAndKeys)
{
    CSLibraryManager m;
    m.libraryName = u"Remote.js";
    ASSERT_TRUE(m.AddNewLibrary(u"Acme", u"TV", u"T-1"));
    CSLibrary* r = m.records[0];
    // With swout at 2 the expected outline has an Output 1 and an Output 2 branch beside
    // Common/All. Output 1 stays in the tree although no key falls under it.
    r->swout = 2;
    CLibraryKeyData k;
    k.defined = 1;
    k.data = u"x";
    k.name = u"D";
    k.id = 2001;
    ASSERT_TRUE(r->AddKey(u"D", &k, -1));
    // The same key data is reused with a new name and id, so both keys share defined and data. The
    // second key added, C, appears first in the outline because its branch comes first.
    k.name = u"C";
    k.id = 105;
    ASSERT_TRUE(r->AddKey(u"C", &k, -1));

    QTreeWidget widget;
    CQtTreeSink sink(&widget, ShellIcons::TreeImages::Library);
    CLibraryTree tree(sink);
    ASSERT_NE(m.FillTree(tree, nullptr, true, false), nullptr);
    ASSERT_EQ(widget.topLevelItemCount(), 1);
    QTreeWidgetItem* root = widget.topLevelItem(0);
    EXPECT_EQ(Outline(root, 0), "Remote\n  Acme\n    TV\n      T-1\n        Common/All\n          #INPUT 5 (C)\n"
                                "        Output 1\n        Output 2\n          #POWER ON <2> (D)\n");
    EXPECT_TRUE(root->isExpanded());
    // The chained calls reach the root, Acme, the record T-1 and the key under Common/All.
    for (QTreeWidgetItem* item : {root, root->child(0), root->child(0)->child(0)->child(0),
                                  root->child(0)->child(0)->child(0)->child(0)->child(0)}) {
        EXPECT_FALSE(item->icon(0).isNull()) << item->text(0).toStdString();
        EXPECT_FALSE(ShellIcons::IsPlaceholder(item->icon(0))) << item->text(0).toStdString();
    }
    for (int image : {0, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82})
        EXPECT_NE(ShellIcons::TreeItemIcon(ShellIcons::TreeImages::Library, image).origin, ShellIcons::IconOrigin::Placeholder)
            << image;

    // Emptied through the catalogue, the handles go with the items.
    m.ClearTree(tree);
    // After this the root pointer taken above must not be used, since its item is gone from the
    // widget.
    EXPECT_EQ(widget.topLevelItemCount(), 0);
    EXPECT_EQ(m.rootItem, nullptr);
    EXPECT_EQ(r->treeItem, nullptr);
    EXPECT_EQ(r->GetKeyTreeItem(u"D"), nullptr);
}
