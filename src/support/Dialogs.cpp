/*
 * Wraps Qt's widget-based file, folder and colour dialogs and turns their answers into plain
 * values. The open and save dialogs share one parameter block that lives for the whole run, so the
 * flags and start folder one call leaves behind shape the next. Each dialog gets a CentringHook
 * that moves it once, at its first showing, through CentredDialogPosition. The open dialog stores
 * a single chosen file in the per-user settings, and the colour dialog keeps its custom colours in
 * a static table.
 */
#include "Dialogs.h"

#include "FileSystem.h"
#include "PathHelpers.h"

#include "settings/UserSettings.h"

#include <QColorDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>

#include <array>
#include <cmath>

namespace {

const QString LastPathApplication = QStringLiteral("Kestrine");
const QString LastPathSection = QStringLiteral("path");
const QString LastPathKey = QStringLiteral("last_path");

// Places its dialog at the first showing, then leaves it alone.
class CentringHook : public QObject
{
public:
    // Parented to the dialog, so the dialog owns it; if nothing deletes it earlier, it is
    // destroyed with the dialog.
    CentringHook(QWidget* dialog, QWidget* owner, int centring)
        : QObject(dialog)
        , m_owner(owner)
        , m_centring(centring)
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QWidget*>(watched)) {
                // Moves the dialog only at the first show, once it has its size; removing the
                // filter and deleting itself later leave any later showing where the user put the
                // dialog.
                dialog->move(CentredDialogPosition(m_owner, m_centring, dialog->size()));
                dialog->removeEventFilter(this);
                deleteLater();
            }
        }
        return false;
    }

private:
    // Guarded pointer: if the owner is destroyed before the show, it reads as null and the dialog
    // centres on the primary screen.
    QPointer<QWidget> m_owner;
    int m_centring;
};

// "All files (*.wav; *.mp3)" + "*.wav; *.mp3" -> "All files (*.wav *.mp3)": Qt reads the
// patterns from the parentheses, separated by blanks.
QString QtFilter(const FileFilter& filter)
{
    QString description = filter.description.trimmed();
    // Strips one trailing parenthesised group, so "mp3 (*.mp3)" with patterns "*.mp3" gives "mp3
    // (*.mp3)" rather than two groups.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    description.remove(trailingPatterns);
    QStringList patterns = filter.patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")),
                                                 Qt::SkipEmptyParts);
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QStringList QtFilters(const QList<FileFilter>& filters)
{
    QStringList list;
    for (const FileFilter& f : filters)
        list << QtFilter(f);
    return list;
}

void ApplyCommonOptions(QFileDialog& dialog, quint32 flags)
{
    // Always Qt's widget dialog, whatever the platform offers; of the flags only
    // NoDereferenceLinks has an effect here, and ReadOnly is always cleared.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontResolveSymlinks, (flags & DialogFlag::NoDereferenceLinks) != 0);
    dialog.setOption(QFileDialog::ReadOnly, false);
}

// The folder a dialog starts in: the folder itself, or the folder of a file path, or the
// user's home when neither exists.
QString StartFolder(const QString& path)
{
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        // A folder is used as it is; for a file path, the folder holding it is used whenever that
        // folder exists, whether or not the file does.
        if (info.isDir())
            return info.absoluteFilePath();
        if (info.absoluteDir().exists())
            return info.absolutePath();
    }
    return QDir::homePath();
}

QString WithoutTrailingSlash(QString folder)
{
    // Chops every trailing "/" but keeps a lone "/", so "/music//" gives "/music" and "/" stays
    // the root.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The program's custom colours, filled at the first colour dialog and kept afterwards.
struct CustomColours
{
    bool filled = false;
    std::array<QColor, 16> colours;
};

CustomColours& customColours()
{
    static CustomColours table;
    return table;
}

} // namespace

QStringList FileDialogResult::paths() const
{
    QStringList list;
    if (Cancelled || Count <= 0)
        return list;
    // Names[0] is skipped: it holds the full path or the folder for an open dialog and is empty
    // for a save; the bound on Names.size() stops a Count larger than the list. Folder "/music"
    // with Names ["/music/a.mp3", "a.mp3"] and Count 1 gives "/music/a.mp3".
    for (int i = 1; i <= Count && i < Names.size(); ++i) {
        QString folder = Folder;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        list << folder + Names.at(i);
    }
    return list;
}

FileDialogParameters& SharedFileDialogParameters()
{
    static FileDialogParameters parameters;
    return parameters;
}

QPoint CentredDialogPosition(QWidget* owner, int centring, const QSize& dialogSize)
{
    // Centres on the owner's top-level frame, halving in floating point and rounding once: frame
    // left 100 and width 801 with a dialog 400 wide gives 100 + 400.5 - 200 = 300.5, rounded to
    // 301.
    if (centring == CentreOnOwner && owner) {
        const QRect frame = owner->window()->frameGeometry();
        return {static_cast<int>(std::lround(frame.left() + frame.width() / 2.0 - dialogSize.width() / 2.0)),
                static_cast<int>(std::lround(frame.top() + frame.height() / 2.0 - dialogSize.height() / 2.0))};
    }
    // Any other mode, or no owner: the owner's screen, else the primary screen, else a fixed area
    // when no screen is known; here integer halves truncate.
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    return {area.left() + area.width() / 2 - dialogSize.width() / 2,
            area.top() + area.height() / 2 - dialogSize.height() / 2};
}

FileDialogResult ShowOpenDialog(QWidget* owner, int centring)
{
    FileDialogParameters& shared = SharedFileDialogParameters();
    shared.owner = owner;
    // The home folder with a trailing "/" when nothing is stored yet; StartFolder accepts that as
    // a folder.
    shared.initialFolder = UserSettings::GetSetting(LastPathApplication, LastPathSection, LastPathKey,
                                                    QDir::homePath() + QLatin1Char('/'));
    shared.flags = DialogFlag::HideReadOnly | DialogFlag::AllowMultiSelect | DialogFlag::CreatePrompt
        | DialogFlag::Explorer | DialogFlag::NoDereferenceLinks | DialogFlag::LongNames;

    FileDialogResult result;
    QFileDialog dialog(owner, shared.title, StartFolder(shared.initialFolder));
    dialog.setObjectName(QStringLiteral("dlgOpen"));
    ApplyCommonOptions(dialog, shared.flags);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (!shared.filters.isEmpty())
        dialog.setNameFilters(QtFilters(shared.filters));
    new CentringHook(&dialog, owner, centring);
    if (dialog.exec() != QDialog::Accepted)
        return result;

    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return result;
    result.Cancelled = false;
    // One file: Names[0] holds the full path and Names[1] the name. Only this case stores the
    // path, so the next open dialog starts in that file's folder.
    if (chosen.size() == 1) {
        const QString path = chosen.first();
        result.Folder = WithoutTrailingSlash(GetFolderPath(path));
        result.Names << path << GetFileName(path);
        result.Count = 1;
        UserSettings::SaveSetting(LastPathApplication, LastPathSection, LastPathKey, path);
        return result;
    }
    // Several files: the folder comes from the first path only, and Names[0] holds that folder.
    result.Folder = WithoutTrailingSlash(GetFolderPath(chosen.first()));
    result.Names << result.Folder;
    for (const QString& path : chosen)
        result.Names << GetFileName(path);
    result.Count = static_cast<qint16>(chosen.size());
    return result;
}

FileDialogResult ShowSaveDialog(QWidget* owner, const QString& initialName, int centring)
{
    FileDialogParameters& shared = SharedFileDialogParameters();
    shared.owner = owner;
    // Defaults apply only when no earlier call set flags; after an open dialog, for instance, its
    // flags are kept.
    if (shared.flags == 0)
        shared.flags = DialogFlag::OverwritePrompt | DialogFlag::HideReadOnly | DialogFlag::Explorer
            | DialogFlag::LongNames;

    FileDialogResult result;
    QString start = StartFolder(shared.initialFolder);
    // An absolute name overrides the start folder, and a relative one is joined to it: start
    // "/music" with "a.mp3" gives "/music/a.mp3".
    if (!initialName.isEmpty())
        start = QFileInfo(initialName).isAbsolute() ? initialName : QDir(start).filePath(initialName);
    QFileDialog dialog(owner, shared.title, start);
    dialog.setObjectName(QStringLiteral("dlgSave"));
    ApplyCommonOptions(dialog, shared.flags);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Replacing a file always asks first, whatever flags an earlier dialog left behind.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!shared.filters.isEmpty())
        dialog.setNameFilters(QtFilters(shared.filters));
    new CentringHook(&dialog, owner, centring);
    if (dialog.exec() != QDialog::Accepted)
        return result;

    const QStringList chosen = dialog.selectedFiles();
    // A selection without a file name, such as a path ending in "/", answers like a cancel.
    if (chosen.isEmpty() || GetFileName(chosen.first()).isEmpty())
        return result;
    // Here Folder keeps its trailing "/", unlike in the open dialog, and Names[0] is left empty.
    result.Folder = GetFolderPath(chosen.first());
    result.Names << QString() << GetFileName(chosen.first());
    result.Count = 1;
    result.Cancelled = false;
    return result;
}

QString BrowseForFolder(const QString& title, const QString& initialFolder, QWidget* owner,
                        bool withStatus, const QString& rootFolder, bool newStyle, bool includeFiles)
{
    Q_UNUSED(withStatus) // Qt's folder dialog always shows the chosen path in its name line
    Q_UNUSED(newStyle)   // and is always resizable
    QString start = initialFolder;
    // An empty or non-folder initialFolder falls back to rootFolder; when that is empty too,
    // StartFolder gives the home folder.
    if (start.isEmpty() || !IsFolder(start))
        start = rootFolder;
    QFileDialog dialog(owner, title, StartFolder(start));
    dialog.setObjectName(QStringLiteral("dlgFolder"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, !includeFiles);
    new CentringHook(&dialog, owner, CentreOnOwner);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    // Accepting a path that is not an existing folder answers like a cancel.
    if (chosen.isEmpty() || !IsFolder(chosen.first()))
        return {};
    return chosen.first();
}

qint64 ShowColorDialog(QWidget* owner, int centring)
{
    CustomColours& table = customColours();
    // Filled once per run: eight fixed colours, then grey in the remaining eight slots.
    if (!table.filled) {
        static constexpr int first[8][3] = {{139, 155, 184}, {188, 213, 254}, {115, 172, 183}, {200, 249, 198},
                                            {189, 194, 253}, {200, 249, 255}, {108, 213, 210}, {236, 164, 236}};
        for (int i = 0; i < 16; ++i)
            table.colours[static_cast<std::size_t>(i)] =
                i < 8 ? QColor(first[i][0], first[i][1], first[i][2]) : QColor(160, 160, 160);
        table.filled = true;
    }
    // QColorDialog keeps its custom colours application-wide, so every call reloads them from the
    // table.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, table.colours[static_cast<std::size_t>(i)]);

    QColorDialog dialog(QColor(255, 255, 255), owner);
    dialog.setObjectName(QStringLiteral("dlgColor"));
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    new CentringHook(&dialog, owner, centring);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Read back before the answer is checked, so colours the user set are kept even on cancel.
    for (int i = 0; i < 16; ++i)
        table.colours[static_cast<std::size_t>(i)] = QColorDialog::customColor(i);
    if (!accepted)
        return -1;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid())
        return -1;
    // Red in bits 0-7, green in 8-15, blue in 16-23: (255, 128, 0) gives 255 + 128·256 = 33023.
    return chosen.red() | (chosen.green() << 8) | (static_cast<qint64>(chosen.blue()) << 16);
}
