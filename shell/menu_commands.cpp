#include "shell/menu_commands.h"

#include "shell/startup_answer.h"
#include "docview/mu_document_controller.h"
#include "docview/zoom.h"
#include "shell/home_rules.h"

#include <QKeyEvent>


namespace shell {

namespace {

using Doc = docview::MuDocumentController;

// The actions of the fixed percentages, in the order of the zoom titles.
const char* const kScaleActions[14] = {
    "scaleTo8o33", "scaleTo12o5", "scaleTo25",  "scaleTo50",   "scaleTo75",   "scaleTo100",  "scaleTo125",
    "scaleTo150",  "scaleTo200",  "scaleTo400", "scaleTo800", "scaleTo1600", "scaleTo3200", "scaleTo6400",
};


std::vector<DocumentCommand> makeDocumentCommands() {
    std::vector<DocumentCommand> c = {
        {"FitView", QStringLiteral("适合页面"), QKeySequence(Qt::CTRL | Qt::Key_0), [](Doc& d) { d.scaleToAdaptPage(); }},
        {"Actualsize", QStringLiteral("实际大小"), QKeySequence(Qt::CTRL | Qt::Key_1), [](Doc& d) { d.scaleToRealSize(); }},
        {"Fitwidth", QStringLiteral("适合宽度"), QKeySequence(Qt::CTRL | Qt::Key_2), [](Doc& d) { d.scaleToAdaptWidth(); }},
        {"FitContent", QStringLiteral("适合内容"), QKeySequence(Qt::CTRL | Qt::Key_3), [](Doc& d) { d.scaleToAdaptContent(); }},
        {"zoomIn", QStringLiteral("放大"), QKeySequence(QKeySequence::ZoomIn), [](Doc& d) { d.zoomIn(); }},
        {"zoomOut", QStringLiteral("缩小"), QKeySequence(QKeySequence::ZoomOut), [](Doc& d) { d.zoomOut(); }},
        {"nextPage", QStringLiteral("下一页"), QKeySequence(Qt::Key_PageDown), [](Doc& d) { d.gotoNextPage(); }},
        {"LastPage", QStringLiteral("上一页"), QKeySequence(Qt::Key_PageUp), [](Doc& d) { d.gotoPrevPage(); }},
        {"Firstpage", QStringLiteral("第一页"), QKeySequence(Qt::CTRL | Qt::Key_Home), [](Doc& d) { d.gotoFirstPage(); }},
        {"TheLastPage", QStringLiteral("最后一页"), QKeySequence(Qt::CTRL | Qt::Key_End), [](Doc& d) { d.gotoLastPage(); }},
        {"ThenextPage", QStringLiteral("下一屏"), QKeySequence(), [](Doc& d) { d.gotoNextScreenPage(); }},
        {"TheLastpage", QStringLiteral("上一屏"), QKeySequence(), [](Doc& d) { d.gotoPrevScreenPage(); }},
        {"lookup", QStringLiteral("查找"), QKeySequence(QKeySequence::Find), [](Doc& d) { d.findClick(); }},
        {"printPDF", QStringLiteral("打印"), QKeySequence(QKeySequence::Print), [](Doc& d) { d.printPDFFile(); }},
        {"Saveas", QStringLiteral("另存为"), QKeySequence(QKeySequence::SaveAs), [](Doc& d) { d.saveFile(); }},
        {"save", QStringLiteral("保存"), QKeySequence(QKeySequence::Save), [](Doc& d) { d.saveFile(); }},
    };
    for (int i = 0; i < 14; ++i) {
        const double ratio = docview::kZoomPercentScales[i];
        c.push_back({kScaleActions[i], QString::fromUtf8(docview::kZoomPercentTitles[i]), QKeySequence(),
                     [ratio](Doc& d) { d.scaleToRatio(ratio); }});
    }
    return c;
}

}  // namespace

const std::vector<DocumentCommand>& documentCommands() {
    static const std::vector<DocumentCommand> commands = makeDocumentCommands();
    return commands;
}

const DocumentCommand* documentCommand(const QString& action) {
    for (const DocumentCommand& c : documentCommands())
        if (action == QLatin1String(c.action))
            return &c;
    return nullptr;
}

bool runDocumentCommand(const QString& action, docview::MuDocumentController* doc) {
    const DocumentCommand* command = documentCommand(action);
    if (!doc || !command)
        return false;
    command->run(*doc);
    return true;
}

std::optional<double> ratioForScaleAction(const QString& action) {
    for (int i = 0; i < 14; ++i)
        if (action == QLatin1String(kScaleActions[i]))
            return docview::kZoomPercentScales[i];
    return std::nullopt;
}

std::optional<double> ratioForPercentText(const QString& text) {
    for (int i = 0; i < 14; ++i)
        if (text == QString::fromUtf8(docview::kZoomPercentTitles[i]))
            return docview::kZoomPercentScales[i];
    return std::nullopt;
}

ZoomTitleCommand commandForZoomTitle(const QString& title) {
    static const std::pair<const char*, ZoomTitleCommand::Kind> kFits[] = {
        {"适合页面", ZoomTitleCommand::FitView},
        {"实际大小", ZoomTitleCommand::Actualsize},
        {"适合宽度", ZoomTitleCommand::Fitwidth},
        {"适合内容", ZoomTitleCommand::FitContent},
    };
    for (const auto& [text, kind] : kFits)
        if (title == QString::fromUtf8(text))
            return {kind, 0};
    if (const auto ratio = ratioForPercentText(title))
        return {ZoomTitleCommand::Ratio, *ratio};
    return {};
}

void applyZoomTitle(const QString& title, docview::MuDocumentController* doc) {
    if (!doc)
        return;
    const ZoomTitleCommand command = commandForZoomTitle(title);
    switch (command.kind) {
    case ZoomTitleCommand::FitView: doc->scaleToAdaptPage(); break;
    case ZoomTitleCommand::Actualsize: doc->scaleToRealSize(); break;
    case ZoomTitleCommand::Fitwidth: doc->scaleToAdaptWidth(); break;
    case ZoomTitleCommand::FitContent: doc->scaleToAdaptContent(); break;
    case ZoomTitleCommand::Ratio: doc->scaleToRatio(command.ratio); break;
    case ZoomTitleCommand::None: break;
    }
}

std::optional<int> gotoPageIndex(const QString& text, int pageCount) {
    const qint64 p = leadingInteger(text);
    if (p < 1 || p > pageCount)
        return std::nullopt;
    return int(p - 1);
}

KeyAction keyActionFor(int keyCode, const KeyState& s) {
    switch (keyCode) {
    case kKeyReturn:
        if (s.searching && s.listVisible && s.rowIndex != 0 && s.rowIndex < s.rowCount)
            return {KeyAction::SelectRow, s.rowIndex, true};
        return {};
    case kKeyEscape:
        if (s.hasChildWindow)
            return {KeyAction::CloseAccountPage, 0, false};
        return {KeyAction::Miniaturize, 0, false};
    case kKeyLeft:
        return s.searching ? KeyAction{KeyAction::MoveLeft, 0, true} : KeyAction{};
    case kKeyRight:
        return s.searching ? KeyAction{KeyAction::MoveRight, 0, true} : KeyAction{};
    case kKeyDown:
    case kKeyUp:
        if (!s.searching)
            return {};
        return {KeyAction::Highlight, movedRowIndex(s.rowIndex, s.rowCount, keyCode == kKeyDown), true};
    default:
        return {};
    }
}

bool searchFieldDropsKey(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut) ||
        event.matches(QKeySequence::SelectAll) || event.matches(QKeySequence::Undo) ||
        event.matches(QKeySequence::Redo))
        return false;
    if (event.matches(QKeySequence::MoveToNextWord) || event.matches(QKeySequence::MoveToPreviousWord) ||
        event.matches(QKeySequence::SelectNextWord) || event.matches(QKeySequence::SelectPreviousWord) ||
        event.matches(QKeySequence::DeleteEndOfWord) || event.matches(QKeySequence::DeleteStartOfWord))
        return true;
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

std::vector<MenuEntry> menuEntries() {
    std::vector<MenuEntry> m;
    const QString app = QStringLiteral("沃拉阅读器"), file = QStringLiteral("文件"), view = QStringLiteral("显示"),
                  go = QStringLiteral("前往"), fav = QStringLiteral("收藏"), window = QStringLiteral("窗口"),
                  help = QStringLiteral("帮助");
    auto add = [&](const QString& menu, const char* action, const QString& title, QKeySequence keys = {}) {
        m.push_back({menu, QString::fromLatin1(action), title, keys, documentCommand(QString::fromLatin1(action)) != nullptr});
    };
    auto separator = [&](const QString& menu) { m.push_back({menu, QString(), QString(), {}, false}); };
    add(app, "option", QStringLiteral("偏好设置…"), QKeySequence(QKeySequence::Preferences));
    add(app, "ChecktheUpdate", QStringLiteral("检查更新…"));
    separator(app);
    add(app, "quit", QStringLiteral("退出"), QKeySequence(QKeySequence::Quit));
    add(file, "openFile", QStringLiteral("打开…"), QKeySequence(QKeySequence::Open));
    add(file, "closeFile", QStringLiteral("关闭标签"), QKeySequence(QKeySequence::Close));
    separator(file);
    add(file, "save", QStringLiteral("保存"), QKeySequence(QKeySequence::Save));
    add(file, "Saveas", QStringLiteral("另存为…"), QKeySequence(QKeySequence::SaveAs));
    add(file, "printPDF", QStringLiteral("打印…"), QKeySequence(QKeySequence::Print));
    add(file, "documentProperty", QStringLiteral("文档属性"));
    separator(file);
    add(file, "exportLogFile", QStringLiteral("导出日志…"));
    for (const char* a : {"FitView", "Actualsize", "Fitwidth", "FitContent", "zoomIn", "zoomOut"}) {
        const DocumentCommand* c = documentCommand(QString::fromLatin1(a));
        add(view, a, c->title, c->shortcut);
    }
    separator(view);
    for (const char* a : kScaleActions)
        add(view, a, documentCommand(QString::fromLatin1(a))->title);
    add(view, "CustomZoomWidth", QStringLiteral("自定义缩放…"));
    separator(view);
    add(view, "lookup", QStringLiteral("查找…"), QKeySequence(QKeySequence::Find));
    for (const char* a : {"nextPage", "LastPage", "Firstpage", "TheLastPage", "ThenextPage", "TheLastpage"}) {
        const DocumentCommand* c = documentCommand(QString::fromLatin1(a));
        add(go, a, c->title, c->shortcut);
    }
    add(go, "Gotothepage", QStringLiteral("前往页面…"), QKeySequence(Qt::CTRL | Qt::Key_G));
    add(fav, "addFileToCollectionView", QStringLiteral("添加到收藏夹"), QKeySequence(Qt::CTRL | Qt::Key_D));
    add(fav, "deleteCollection", QStringLiteral("删除收藏"));
    add(fav, "showCollectionView", QStringLiteral("显示收藏"));
    add(window, "MinSize", QStringLiteral("最小化"), QKeySequence(Qt::CTRL | Qt::Key_M));
    add(window, "reduction", QStringLiteral("缩放"));
    add(window, "MaxSize", QStringLiteral("进入全屏幕"), QKeySequence(QKeySequence::FullScreen));
    add(window, "close", QStringLiteral("关闭窗口"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    add(help, "handbook", QStringLiteral("使用手册"));
    add(help, "visitWebsite", QStringLiteral("访问官网"));
    add(help, "feedbackTheProblem", QStringLiteral("问题反馈"));
    return m;
}

}  // namespace shell
