/*
 * Builds the player row and turns its widgets' interactions into the four PlayerBar signals, while
 * the PlayerReportView overrides write the engine's reports back into the slider and label. A drag
 * emits dragStarted on press and seekRequested with the slider's value on release. A click on the
 * groove emits no dragStarted and seeks once the step has landed. While the handle is held,
 * setPlayerPosition ignores engine reports so they cannot pull the handle away from the user.
 */
#include "PlayerBar.h"

#include "support/WindowEffects.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolBar>

#include <limits>

PlayerBar::PlayerBar(QWidget* parent)
    : QWidget(parent)
    , m_tlbrPlayButtons(new QToolBar(this))
    , m_sld(new QSlider(Qt::Horizontal, this))
    , m_lblPos(new QLabel(QStringLiteral("0:00:00"), this))
{
    setObjectName(QStringLiteral("cToolbarHost1"));
    m_tlbrPlayButtons->setObjectName(QStringLiteral("tlbrPlayButtons"));
    m_tlbrPlayButtons->setIconSize(QSize(32, 32));
    m_tlbrPlayButtons->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_tlbrPlayButtons->setMovable(false);
    m_play = m_tlbrPlayButtons->addAction(ProgramIcon(QStringLiteral("play")), QStringLiteral("Play"));
    m_play->setObjectName(QStringLiteral("cmdPlay"));
    m_stop = m_tlbrPlayButtons->addAction(ProgramIcon(QStringLiteral("player_stop")), QStringLiteral("Stop"));
    m_stop->setObjectName(QStringLiteral("cmdPlayerStop"));
    m_tlbrPlayButtons->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; }"));

    m_sld->setObjectName(QStringLiteral("sld"));
    // The range stays 0..0 until setPlayerRange receives a file's length, so the handle cannot
    // move before anything is loaded.
    m_sld->setRange(0, 0);
    m_sld->setTracking(true);
    m_sld->setToolTip(QStringLiteral("Position"));

    m_lblPos->setObjectName(QStringLiteral("lblPos"));
    m_lblPos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette grey = m_lblPos->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    m_lblPos->setPalette(grey);
    // Reserves the width of the widest time text plus 8 pixels, so the label keeps its width and
    // the slider does not shift as the text changes.
    m_lblPos->setMinimumWidth(m_lblPos->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 8);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->setSpacing(8);
    layout->addWidget(m_tlbrPlayButtons);
    // Stretch factor 1: the slider takes every pixel the buttons and the label leave.
    layout->addWidget(m_sld, 1);
    layout->addWidget(m_lblPos);

    connect(m_play, &QAction::triggered, this, &PlayerBar::playClicked);
    connect(m_stop, &QAction::triggered, this, &PlayerBar::stopClicked);
    connect(m_sld, &QSlider::sliderPressed, this, &PlayerBar::dragStarted);
    connect(m_sld, &QSlider::sliderReleased, this, [this] { emit seekRequested(m_sld->value()); });
    // A click on the groove steps the slider without a drag: seek once the step is taken.
    connect(m_sld, &QSlider::actionTriggered, this, [this](int action) {
        // SliderMove comes from dragging, which the sliderReleased connection already seeks on,
        // and any action while the handle is down is part of a drag; only page and single steps
        // from groove clicks or keys get through.
        if (action == QAbstractSlider::SliderMove || m_sld->isSliderDown())
            return;
        // actionTriggered fires before the step is applied to value(), so the zero-delay timer
        // waits until the slider has taken the step before reading it.
        QTimer::singleShot(0, this, [this] { emit seekRequested(m_sld->value()); });
    });
}

void PlayerBar::setPlayerRange(qint64 maximum)
{
    // QSlider holds ints, so longer lengths are clamped to the int maximum and a negative maximum
    // becomes 0; e.g. 3 600 000 gives a page step of 360 000 and a single step of 36 000.
    const int top = static_cast<int>(std::min<qint64>(maximum, std::numeric_limits<int>::max()));
    m_sld->setRange(0, std::max(0, top));
    // A tenth and a hundredth of the range, each at least 1, so even a tiny range still steps.
    m_sld->setPageStep(std::max(1, top / 10));
    m_sld->setSingleStep(std::max(1, top / 100));
}

void PlayerBar::setPlayerPosition(qint64 position)
{
    // Reports would fight a drag in progress; the seek on release sets the position instead.
    if (m_sld->isSliderDown())
        return;
    m_sld->setValue(static_cast<int>(std::min<qint64>(position, std::numeric_limits<int>::max())));
}

void PlayerBar::setPlayerTime(const QString& text)
{
    m_lblPos->setText(text);
}
