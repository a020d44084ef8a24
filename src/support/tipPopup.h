#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPainterPath>
#include <QRect>
#include <QTimer>
#include <QWidget>

// A balloon tip floating above all windows: a rounded body with a pointer on its upper edge,
// an optional bold title and icon, and a word-wrapped text. Any mouse button on it raises
// Click and hides it; a time-out (milliseconds, -1 never) hides it by itself and raises
// TimedOut. Show() places the tip's top-left corner (the pointer band) at a point of a window.
class tipPopup : public QWidget
{
    Q_OBJECT
public:
    // Standard icons by their classic numbers; any other number shows no icon.
    static constexpr qint32 IconError = 32513;
    static constexpr qint32 IconQuestion = 32514;
    static constexpr qint32 IconWarning = 32515;
    static constexpr qint32 IconInformation = 32516;

    // Fixed measures in pixels.
    static constexpr int PointerHeight = 16;
    static constexpr int MinimumWidth = 512;
    static constexpr int CornerSize = 16;
    static constexpr int TimeOutCheckMs = 100;

    explicit tipPopup(QWidget* parent = nullptr);
    ~tipPopup() override;

    QString Title() const { return m_title; }
    void setTitle(const QString& title);
    QString Text() const { return m_text; }
    void setText(const QString& text);
    qint32 StandardIcon() const { return m_standardIcon; }
    void setStandardIcon(qint32 icon);
    qint32 TimeOut() const { return m_timeOut; }
    void setTimeOut(qint32 milliseconds) { m_timeOut = milliseconds; }
    // Colour values: RGB with red in the low byte, or system colour numbers (0x80000000 | n).
    qint64 BackColor() const { return m_backColor; }
    void setBackColor(qint64 colour);
    qint64 ForeColor() const { return m_foreColor; }
    void setForeColor(qint64 colour);
    QFont Font() const { return m_font; }
    void setTipFont(const QFont& font);
    bool ShowCloseButton() const { return m_showCloseButton; }
    void setShowCloseButton(bool on);
    // An image list and the index of its icon to show (-1 none).
    void setImageList(const QList<QIcon>& images);
    int IconIndex() const { return m_iconIndex; }
    void setIconIndex(int index);
    bool Showing() const { return m_showing; }

    // Shows the tip with its top-left corner at (x, y) of the window's client area (the screen
    // when window is null). Showing again moves it and restarts the time-out.
    void Show(QWidget* window, int x, int y);
    void Hide();

    // The layout in the tip's own coordinates (title and text before the pointer band shift).
    QRect titleRect() const { return m_titleRect; }
    QRect textRect() const { return m_textRect; }
    QSize tipSize() const { return {m_width, m_height}; }

signals:
    void Click();
    void TimedOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void relayout();
    bool hasIcon() const;
    QIcon currentIcon() const;
    QFont boldFont() const;
    void checkTimeOut();

    QString m_title;
    QString m_text;
    qint32 m_standardIcon = 0;
    qint32 m_timeOut = -1;
    qint64 m_backColor;
    qint64 m_foreColor;
    QFont m_font;
    bool m_showCloseButton = false;
    QList<QIcon> m_images;
    int m_iconIndex = 0;
    bool m_showing = false;

    int m_width = MinimumWidth;
    int m_height = 0;
    QRect m_titleRect;
    QRect m_textRect;
    QPainterPath m_shape;
    QTimer m_timer;
    QElapsedTimer m_shownAt;
};
