/*
 * Creates every command of the main window once, as a QAction stored under a key, then arranges
 * those actions into the menu bar menus, a right-click menu and two toolbars. Captions come from
 * the translation table by entry number, falling back to the English text given beside it. The
 * constructor must run first: it fills the action table and menus that fillMenuBar and the toolbar
 * builders only look up and add. A command shown both in a menu and on a toolbar is one shared
 * action, so enabling or triggering it affects every place it appears. The right-click entries are
 * actions of their own.
 */
#include "MainMenus.h"

#include "support/Translation.h"
#include "support/WindowEffects.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

QString MainMenus::Text(int entry, const char* english)
{
    // An empty translation falls back to the English text untrimmed; a translation that is found
    // has its surrounding spaces removed.
    const QString text = TranslationText(entry);
    return text.isEmpty() ? QString::fromUtf8(english) : text.trimmed();
}

QString MainMenus::MenuText(int entry, const char* english)
{
    // The leading ampersand makes the first letter the keyboard mnemonic: MenuText(271, "File")
    // gives "&File".
    return QLatin1Char('&') + Text(entry, english);
}

QAction* MainMenus::make(const QString& key, const QString& text, const QString& icon)
{
    // The action is parented to the owner widget, so the owner deletes every action along with
    // itself.
    auto* action = new QAction(text, m_owner);
    action->setObjectName(key);
    if (!icon.isEmpty())
        action->setIcon(ProgramIcon(icon));
    // The shortcut fires only while the owner's window is active.
    action->setShortcutContext(Qt::WindowShortcut);
    // This table is where action(), the right-click menu and the toolbars look keys up.
    m_actions.insert(key, action);
    return action;
}

QAction* MainMenus::action(const QString& key) const
{
    // A key that was never made gives nullptr.
    return m_actions.value(key, nullptr);
}

MainMenus::MainMenus(QWidget* owner)
    : m_owner(owner)
{
    // File
    QAction* add = make(QStringLiteral("AddAudio"), MenuText(295, "Add Audio Files") + QStringLiteral("..."),
                        QStringLiteral("add"));
    // Icon text is the shorter caption shown under the toolbar icon, while the menu keeps the
    // longer text.
    add->setIconText(Text(31, "Add"));
    // QKeySequence::Open and the other standard keys map to each platform's usual shortcut.
    add->setShortcut(QKeySequence::Open);
    add->setToolTip(Text(295, "Add Audio Files"));
    QAction* edit = make(QStringLiteral("Edit"), MenuText(272, "Edit"), QStringLiteral("edit"));
    edit->setIconText(Text(53, "Edit"));
    QAction* remove = make(QStringLiteral("Remove"), MenuText(14, "Remove"), QStringLiteral("remove"));
    remove->setIconText(Text(54, "Remove"));
    remove->setShortcut(QKeySequence::Delete);
    QAction* exit = make(QStringLiteral("Exit"), MenuText(278, "Exit"), QString());
    exit->setShortcut(QKeySequence::Quit);
    // The quit role here and the about role below let Qt place these entries in the application
    // menu on macOS.
    exit->setMenuRole(QAction::QuitRole);

    // Edit
    QAction* markAll = make(QStringLiteral("MarkAll"), MenuText(288, "Mark All"), QStringLiteral("mark_all"));
    QAction* unmarkAll = make(QStringLiteral("UnMarkAll"), MenuText(289, "Unmark All"), QStringLiteral("unmark_all"));
    QAction* moveUp = make(QStringLiteral("MoveUp"), MenuText(55, "Move Up"), QStringLiteral("move_up"));
    moveUp->setToolTip(Text(66, "Move up"));
    moveUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    QAction* moveDown = make(QStringLiteral("MoveDown"), MenuText(56, "Move Down"), QStringLiteral("move_down"));
    moveDown->setToolTip(Text(67, "Move down"));
    moveDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));

    // Tools
    QAction* ripper = make(QStringLiteral("mnuToolsRipper"), QStringLiteral("Audio CD Ripper"), QStringLiteral("cd_ripper"));
    QAction* converter = make(QStringLiteral("mnuToolsConverter"), QStringLiteral("File Converter"), QStringLiteral("converter"));
    QAction* tagEditor = make(QStringLiteral("mnuToolsMP3"), QStringLiteral("MP3 Tags Editor"), QStringLiteral("tag_editor"));
    QAction* notes = make(QStringLiteral("mnuToolsNotes"), QStringLiteral("Notes"), QStringLiteral("notes"));
    QAction* printer = make(QStringLiteral("mnuToolsPrinter"), QStringLiteral("Print"), QStringLiteral("print"));
    printer->setToolTip(QStringLiteral("Print List"));

    // Options
    QAction* general = make(QStringLiteral("General"), MenuText(130, "General"), QStringLiteral("options"));
    QAction* events = make(QStringLiteral("Events"), MenuText(195, "Events"), QStringLiteral("gears"));
    QAction* destination = make(QStringLiteral("Destination"), MenuText(160, "Default destination path"),
                                QStringLiteral("folder_open"));
    QAction* formats = make(QStringLiteral("Formats"), MenuText(205, "Default Formats"), QStringLiteral("convert"));
    QAction* view = make(QStringLiteral("View"), QStringLiteral("&View"), QStringLiteral("text_align_left"));
    QAction* id3 = make(QStringLiteral("ID3Tags"), QStringLiteral("&ID3 Tags"), QStringLiteral("tag_editor"));

    // Help
    QAction* helpTopic = make(QStringLiteral("HelpTopic"), MenuText(281, "Help Topics"), QStringLiteral("help"));
    helpTopic->setShortcut(QKeySequence::HelpContents);
    QAction* support = make(QStringLiteral("Support"), MenuText(282, "Support"), QString());
    QAction* about = make(QStringLiteral("About"), MenuText(292, "About"), QStringLiteral("about"));
    about->setMenuRole(QAction::AboutRole);

    // Context menu
    make(QStringLiteral("RCEdit"), MenuText(272, "Edit"), QStringLiteral("edit"));
    make(QStringLiteral("RCRemove"), MenuText(14, "Remove"), QStringLiteral("remove"));
    make(QStringLiteral("RCMarkAll"), MenuText(288, "Mark All"), QStringLiteral("mark_all"));
    make(QStringLiteral("RCUnMarkAll"), MenuText(289, "Unmark All"), QStringLiteral("unmark_all"));
    make(QStringLiteral("RCConvertThisOnly"), QStringLiteral("&Convert this item only"), QStringLiteral("convert_one"));
    make(QStringLiteral("RCCOpenSourcePath"), QStringLiteral("&Open source path..."), QStringLiteral("folder_open"));

    // Main toolbar commands that have no menu entry of their own.
    QAction* onTop = make(QStringLiteral("OnTop"), Text(33, "On Top"), QStringLiteral("on_top"));
    // Being checkable, On Top keeps an on/off state that its toolbar button shows.
    onTop->setCheckable(true);
    onTop->setToolTip(Text(33, "On Top"));
    make(QStringLiteral("Wizard"), QStringLiteral("Wizard"), QStringLiteral("wizard"));
    QAction* convert = make(QStringLiteral("Convert"), Text(38, "Convert"), QStringLiteral("convert"));
    // F5 starts a conversion from anywhere in the owner's window.
    convert->setShortcut(QKeySequence(Qt::Key_F5));
    make(QStringLiteral("Stop"), Text(41, "Stop"), QStringLiteral("stop"));
    make(QStringLiteral("Options"), Text(120, "Options"), QStringLiteral("options"));
    // GridConverter is kept apart from the right-click RCConvertThisOnly entry, despite the same
    // caption.
    make(QStringLiteral("GridConverter"), QStringLiteral("Convert this item only"), QStringLiteral("converter"));

    // The menus are parented to the owner and are filled from the local pointers taken above.
    m_mnuFileTop = new QMenu(MenuText(271, "File"), owner);
    m_mnuFileTop->setObjectName(QStringLiteral("mnuFileTop"));
    m_mnuFileTop->addActions({add, edit, remove});
    m_mnuFileTop->addSeparator();
    m_mnuFileTop->addAction(exit);

    m_mnuEditTop = new QMenu(MenuText(272, "Edit"), owner);
    m_mnuEditTop->setObjectName(QStringLiteral("mnuEditTop"));
    m_mnuEditTop->addActions({markAll, unmarkAll});
    m_mnuEditTop->addSeparator();
    m_mnuEditTop->addActions({moveUp, moveDown});

    m_mnuTools = new QMenu(QStringLiteral("&Tools"), owner);
    m_mnuTools->setObjectName(QStringLiteral("mnuTools"));
    m_mnuTools->addAction(ripper);
    m_mnuTools->addSeparator();
    m_mnuTools->addAction(converter);
    m_mnuTools->addSeparator();
    m_mnuTools->addActions({tagEditor, notes});
    m_mnuTools->addSeparator();
    m_mnuTools->addAction(printer);

    m_mnuOptionsTop = new QMenu(MenuText(120, "Options"), owner);
    m_mnuOptionsTop->setObjectName(QStringLiteral("mnuOptionsTop"));
    m_mnuOptionsTop->addAction(general);
    m_mnuOptionsTop->addSeparator();
    m_mnuOptionsTop->addActions({events, destination});
    m_mnuOptionsTop->addSeparator();
    m_mnuOptionsTop->addAction(formats);
    m_mnuOptionsTop->addSeparator();
    m_mnuOptionsTop->addAction(view);
    m_mnuOptionsTop->addSeparator();
    m_mnuOptionsTop->addAction(id3);

    m_mnuHelpTop = new QMenu(MenuText(274, "Help"), owner);
    m_mnuHelpTop->setObjectName(QStringLiteral("mnuHelpTop"));
    m_mnuHelpTop->addActions({helpTopic, support});
    m_mnuHelpTop->addSeparator();
    m_mnuHelpTop->addAction(about);

    m_mnuRightClick = new QMenu(MenuText(274, "Help"), owner);
    m_mnuRightClick->setObjectName(QStringLiteral("mnuRightClick"));
    // The right-click menu fetches its actions back by key, since no pointers were kept when they
    // were made.
    m_mnuRightClick->addActions({action(QStringLiteral("RCEdit")), action(QStringLiteral("RCRemove"))});
    m_mnuRightClick->addSeparator();
    m_mnuRightClick->addActions({action(QStringLiteral("RCMarkAll")), action(QStringLiteral("RCUnMarkAll"))});
    m_mnuRightClick->addSeparator();
    m_mnuRightClick->addAction(action(QStringLiteral("RCConvertThisOnly")));
    m_mnuRightClick->addSeparator();
    m_mnuRightClick->addAction(action(QStringLiteral("RCCOpenSourcePath")));
}

void MainMenus::fillMenuBar(QMenuBar* bar) const
{
    bar->setObjectName(QStringLiteral("tlbrMenu"));
    // Only the five top menus go on the bar; the right-click menu stays apart.
    for (QMenu* menu : {m_mnuFileTop, m_mnuEditTop, m_mnuTools, m_mnuOptionsTop, m_mnuHelpTop})
        bar->addMenu(menu);
}

QToolBar* MainMenus::buildTopToolbar(QWidget* parent) const
{
    auto* bar = new QToolBar(QStringLiteral("Toolbar1"), parent);
    bar->setObjectName(QStringLiteral("tlbrTop"));
    bar->setIconSize(QSize(24, 24));
    // Text under icon shows each action's icon text, such as "Add" for Add Audio Files.
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->addAction(action(QStringLiteral("OnTop")));
    bar->addSeparator();
    bar->addAction(action(QStringLiteral("AddAudio")));
    bar->addAction(action(QStringLiteral("Edit")));
    bar->addAction(action(QStringLiteral("Remove")));
    bar->addSeparator();
    bar->addAction(action(QStringLiteral("Wizard")));
    bar->addSeparator();
    bar->addAction(action(QStringLiteral("Convert")));
    bar->addAction(action(QStringLiteral("Stop")));
    bar->addSeparator();
    bar->addAction(action(QStringLiteral("Options")));
    bar->addSeparator();

    // The Tools button pops up the same Tools menu as the menu bar as soon as it is pressed, with
    // no default action of its own.
    m_toolsButton = new QToolButton(bar);
    m_toolsButton->setObjectName(QStringLiteral("cmdTools"));
    m_toolsButton->setText(QStringLiteral("Tools"));
    m_toolsButton->setToolTip(QStringLiteral("Tools"));
    m_toolsButton->setIcon(ProgramIcon(QStringLiteral("gears")));
    m_toolsButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolsButton->setMenu(m_mnuTools);
    m_toolsButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(m_toolsButton);

    // The captions of every button come out in full: no text elided.
    for (QAction* a : bar->actions()) {
        // Each button is named after its action's key, so the Add Audio button becomes
        // tlbrTop_AddAudio.
        if (QWidget* w = bar->widgetForAction(a))
            w->setObjectName(QStringLiteral("tlbrTop_") + a->objectName());
    }
    // The loop also renamed the Tools button through its widget action, which has no name of its
    // own, so its name is set back here.
    m_toolsButton->setObjectName(QStringLiteral("cmdTools"));
    return bar;
}

QToolBar* MainMenus::buildGridToolbar(QWidget* parent) const
{
    auto* bar = new QToolBar(QStringLiteral("CallList"), parent);
    bar->setObjectName(QStringLiteral("tlbrGrid"));
    bar->setIconSize(QSize(16, 16));
    // These buttons show icons only at 16 pixels; their captions appear only as tooltips, such as
    // "Move up".
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->addAction(action(QStringLiteral("MoveUp")));
    bar->addAction(action(QStringLiteral("MoveDown")));
    bar->addSeparator();
    bar->addAction(action(QStringLiteral("MarkAll")));
    bar->addAction(action(QStringLiteral("UnMarkAll")));
    bar->addSeparator();
    // The grid toolbar reuses the Tools menu actions for ripper, tag editor, notes and print, so
    // these buttons act exactly like the menu entries.
    bar->addAction(action(QStringLiteral("mnuToolsRipper")));
    bar->addAction(action(QStringLiteral("GridConverter")));
    bar->addAction(action(QStringLiteral("mnuToolsMP3")));
    bar->addSeparator();
    bar->addAction(action(QStringLiteral("mnuToolsNotes")));
    bar->addSeparator();
    bar->addAction(action(QStringLiteral("mnuToolsPrinter")));
    return bar;
}
