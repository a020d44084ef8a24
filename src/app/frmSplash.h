#pragma once

#include <QWidget>

class QLabel;

// The splash window: product title and version on a white card that fades in and shows
// start-up progress. A double-click on its background closes it.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Fades in from transparent in steps of 10 (at least 6 ms each), ending fully opaque.
    void FadeIn();
    void setStatus(const QString& text);
    QString status() const;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QWidget* m_picTitle;
    QLabel* m_lblAppTitle;
    QLabel* m_lblVersion;
    QLabel* m_lblStat;
};
