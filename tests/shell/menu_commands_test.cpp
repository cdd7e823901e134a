// Menu and key commands: ratios, zoom titles, go to page, the key table,
// the address field's filter, and the document actions on a real document.
#include "shell/menu_commands.h"

#include "docview_test_support.h"
#include "docview/zoom.h"

#include <QKeyEvent>

using namespace shell;
using namespace docview_test;

namespace {

TEST(Ratios, SinglePrecisionAndTitles) {
    EXPECT_EQ(*ratioForScaleAction(QStringLiteral("scaleTo8o33")), 0.08330000191926956);
    EXPECT_EQ(*ratioForPercentText(QStringLiteral("8.33%")), 0.08330000191926956);
    EXPECT_EQ(*ratioForScaleAction(QStringLiteral("scaleTo6400")), 64.0);
    for (const char* bad : {"8.33", "200 %", "", "7%"})
        EXPECT_FALSE(ratioForPercentText(QString::fromLatin1(bad))) << bad;
    // The custom dialog recognises what the fixed command set.
    EXPECT_EQ(docview::zoomItemForScale(*ratioForScaleAction(QStringLiteral("scaleTo8o33"))), 0);

    struct Case {
        const char* title;
        ZoomTitleCommand command;
    } cases[] = {
        {"适合页面", {ZoomTitleCommand::FitView, 0}},
        {"实际大小", {ZoomTitleCommand::Actualsize, 0}},
        {"适合宽度", {ZoomTitleCommand::Fitwidth, 0}},
        {"适合内容", {ZoomTitleCommand::FitContent, 0}},
        {"200%", {ZoomTitleCommand::Ratio, 2}},
        {"8.33%", {ZoomTitleCommand::Ratio, double(0.0833f)}},
        {"-", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commandForZoomTitle(QString::fromUtf8(c.title)), c.command) << c.title;
}

TEST(GoToPage, LeadingInteger) {
    struct Case {
        const char* text;
        std::optional<int> index;
    } cases[] = {{"10", 9},   {"1", 0},          {"10abc", 9}, {" 3", 2},           {"abc", std::nullopt},
                 {"0", {}},   {"11", {}},        {"-2", {}},   {"99999999999999999999", {}}, {"", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(gotoPageIndex(QString::fromLatin1(c.text), 10), c.index) << c.text;
}

TEST(Keys, Table) {
    KeyState searching{true, true, 2, 5, false};
    KeyState row0{true, true, 0, 5, false};
    KeyState idle{false, false, 2, 5, false};
    KeyState child{false, false, 0, 0, true};
    struct Case {
        int key;
        KeyState state;
        KeyAction action;
    } cases[] = {
        {kKeyReturn, searching, {KeyAction::SelectRow, 2, true}},
        {kKeyReturn, row0, {}},
        {kKeyReturn, KeyState{true, false, 2, 5, false}, {}},
        {kKeyReturn, idle, {}},
        {kKeyEscape, idle, {KeyAction::Miniaturize, 0, false}},
        {kKeyEscape, child, {KeyAction::CloseAccountPage, 0, false}},
        {kKeyLeft, searching, {KeyAction::MoveLeft, 0, true}},
        {kKeyRight, searching, {KeyAction::MoveRight, 0, true}},
        {kKeyLeft, idle, {}},
        {kKeyDown, searching, {KeyAction::Highlight, 3, true}},
        {kKeyDown, KeyState{true, true, 4, 5, false}, {KeyAction::Highlight, 4, true}},
        {kKeyUp, row0, {KeyAction::Highlight, 0, true}},
        {kKeyUp, searching, {KeyAction::Highlight, 1, true}},
        {kKeyDown, idle, {}},
        {-1, searching, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyActionFor(c.key, c.state), c.action) << c.key;
}

TEST(Keys, FieldFilter) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        bool dropped;
    } cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, "\t", true},      {Qt::Key_Escape, Qt::NoModifier, "", true},
        {Qt::Key_Delete, Qt::NoModifier, "", true},     {Qt::Key_Left, Qt::NoModifier, "", true},
        {Qt::Key_Home, Qt::NoModifier, "", true},       {Qt::Key_Right, Qt::ControlModifier, "", true},
        {Qt::Key_Backspace, Qt::NoModifier, "", false}, {Qt::Key_A, Qt::NoModifier, "a", false},
        {Qt::Key_V, Qt::ControlModifier, "", false},    {Qt::Key_C, Qt::ControlModifier, "", false},
        {Qt::Key_Return, Qt::NoModifier, "\r", false},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.mods, QString::fromLatin1(c.text));
        EXPECT_EQ(searchFieldDropsKey(event), c.dropped) << c.key;
    }
}

TEST(Menus, EveryEntryKnown) {
    for (const MenuEntry& e : menuEntries()) {
        if (e.document)
            EXPECT_TRUE(documentCommand(e.action)) << e.action.toStdString();
    }
    EXPECT_FALSE(runDocumentCommand(QStringLiteral("FitView"), nullptr));
}

class DocumentActions : public DocViewTest {};

TEST_F(DocumentActions, ForwardToTheDocument) {
    const std::string path = temp("ten.pdf");
    ASSERT_TRUE(writePdf(path, std::vector<docview::PageSize>(10, {600, 800})));
    auto doc = openLocal(path, 1000, 740);
    ASSERT_EQ(doc->getTotalPageCount(), 10);
    struct Case {
        const char* action;
        std::function<bool(docview::MuDocumentController&)> check;
    } cases[] = {
        {"scaleTo200", [](auto& d) { return d.docScale() == 2.0; }},
        {"scaleTo8o33", [](auto& d) { return d.docScale() == 0.08330000191926956; }},
        {"Actualsize", [](auto& d) { return d.docScale() == 1.0; }},
        {"zoomIn", [](auto& d) { return d.docScale() == 1.25; }},
        {"zoomOut", [](auto& d) { return std::abs(d.docScale() - 1.0) < 1e-6; }},
        {"FitView", [](auto& d) { return d.adaptType() == docview::kFitPage; }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(runDocumentCommand(QString::fromLatin1(c.action), doc.get())) << c.action;
        EXPECT_TRUE(c.check(*doc)) << c.action << " scale " << doc->docScale();
    }
    applyZoomTitle(QStringLiteral("200%"), doc.get());
    EXPECT_EQ(doc->docScale(), 2.0);
    applyZoomTitle(QStringLiteral("200%"), nullptr);  // the home tab: nothing
}

}  // namespace
