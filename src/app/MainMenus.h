#pragma once

#include <QHash>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QWidget;

// The main window's commands as actions, and the menu bar, context menu and toolbars that
// show them. Every action carries its menu key as objectName ("AddAudio", "RCRemove",
// "mnuToolsNotes", ...); toolbar buttons that run the same command share the menu's action
// and show its toolbar caption.
class MainMenus
{
public:
    // Builds every action (owned by `owner`), the menu bar's menus and the context menu.
    explicit MainMenus(QWidget* owner);

    QAction* action(const QString& key) const;

    // The menu bar: File, Edit, Tools, Options, Help.
    void fillMenuBar(QMenuBar* bar) const;
    // tlbrTop: On top, Add, Edit, Remove, Wizard, Convert, Stop, Options, Tools (24 x 24 icons
    // with captions).
    QToolBar* buildTopToolbar(QWidget* parent) const;
    // tlbrGrid: Move up/down, Mark/Unmark all, CD ripper, converter, tag editor, notes, print
    // (16 x 16 icons, tooltips only).
    QToolBar* buildGridToolbar(QWidget* parent) const;

    QMenu* contextMenu() const { return m_mnuRightClick; }
    QMenu* toolsMenu() const { return m_mnuTools; }
    QToolButton* toolsButton() const { return m_toolsButton; }

    // A translation entry, or the English text when the table has none.
    static QString Text(int entry, const char* english);
    // "&" + the entry: a menu caption with its access key.
    static QString MenuText(int entry, const char* english);

private:
    QAction* make(const QString& key, const QString& text, const QString& icon);

    QWidget* m_owner;
    QHash<QString, QAction*> m_actions;
    QMenu* m_mnuFileTop = nullptr;
    QMenu* m_mnuEditTop = nullptr;
    QMenu* m_mnuTools = nullptr;
    QMenu* m_mnuOptionsTop = nullptr;
    QMenu* m_mnuHelpTop = nullptr;
    QMenu* m_mnuRightClick = nullptr;
    mutable QToolButton* m_toolsButton = nullptr;
};
