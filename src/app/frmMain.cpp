#include "frmMain.h"

#include "StartupStatus.h"

#include "support/Identity.h"
#include "support/Journal.h"
#include "support/Translation.h"
#include "support/WindowEffects.h"

#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    LoadTranslation(TranslationFilePath());
    if (RightToLeft())
        setLayoutDirection(Qt::RightToLeft);
    WriteSysJournal(QStringLiteral("Start Project"));
    setWindowTitle(QLatin1String(Identity::ApplicationTitle));
    SetFormIcon(this, QStringLiteral("AAA"), true);

    SetStartupStatus(QStringLiteral("Configure grid..."));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_picTitle = new QWidget(central);
    m_picTitle->setObjectName(QStringLiteral("picTitle"));
    m_picTitle->setAutoFillBackground(true);
    m_lblTitle = new QLabel(QLatin1String(Identity::ApplicationTitle), m_picTitle);
    QFont bold = m_lblTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    m_lblTitle->setFont(bold);
    auto* bandLayout = new QVBoxLayout(m_picTitle);
    bandLayout->addWidget(m_lblTitle);
    layout->addWidget(m_picTitle);
    layout->addStretch(1);
    setCentralWidget(central);

    SetStartupStatus(QStringLiteral("Creating toolbars..."));
    statusBar();
    resize(760, 480);
}

void frmMain::applyTitleColours(qint32 background, qint32 text)
{
    QPalette pal = m_picTitle->palette();
    pal.setColor(QPalette::Window, ColourFromValue(background));
    pal.setColor(QPalette::WindowText, ColourFromValue(text));
    m_picTitle->setPalette(pal);
    m_lblTitle->setPalette(pal);
}

void frmMain::applyGridSwitches(bool, bool)
{
}

void frmMain::applyTitleAndPlayer(bool showTitle, bool)
{
    m_picTitle->setVisible(showTitle);
}
