/*
 * Exercises the window helpers on bare QWidget objects and off-screen images: opacity from a 0 to
 * 255 alpha, the stay-on-top flag with its geometry scaling, icon lookup by name, a two-colour
 * gradient painter, and conversions between packed colour values and QColor. TopMostSwitch reports
 * what the last SetTopMost call set.
 */
#include "support/WindowEffects.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QWidget>

TEST(WindowEffects, TranslucencyRange)
{
    QWidget w;
    // An out-of-range alpha returns -1 and leaves the opacity at 1.0.
    EXPECT_EQ(SetTranslucent(&w, 256), -1);
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
    EXPECT_EQ(SetTranslucent(&w, -1), -1);
    EXPECT_EQ(SetTranslucent(&w, 0), 0);
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 0.0);
    EXPECT_EQ(SetTranslucent(&w, 150), 0);
    // 150 maps to 150 / 255, about 0.588.
    EXPECT_NEAR(w.windowOpacity(), 150 / 255.0, 0.01);
    EXPECT_EQ(ClearTranslucent(&w), 0);
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
}

TEST(WindowEffects, TopMostUsesTheFixedFactorOf15)
{
    QWidget w;
    // The rectangle is divided by 15: 9000 by 6000 becomes 600 by 400.
    SetTopMost(&w, true, QRect(1500, 3000, 9000, 6000));
    EXPECT_TRUE(TopMostSwitch());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.geometry().size(), QSize(600, 400));
    SetTopMost(&w, false);
    EXPECT_FALSE(TopMostSwitch());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(WindowEffects, IconsByNameWithoutCase)
{
    // Names match regardless of case, so "AAA" and "aaa" both resolve.
    for (const char* name : {"AAA", "aaa", "gears", "replace2", "cd_ripper16", "Text_Align_Left"})
        EXPECT_FALSE(ProgramIcon(QLatin1String(name)).isNull()) << name;
    QWidget w;
    SetFormIcon(&w, QStringLiteral("gears"), false);
    const qint64 before = w.windowIcon().cacheKey();
    // An unknown name keeps the current icon, so the cache key does not change.
    SetFormIcon(&w, QStringLiteral("no such icon"), false);
    EXPECT_EQ(w.windowIcon().cacheKey(), before);
}

TEST(WindowEffects, GradientRunsFromWhiteToTheColour)
{
    QImage image(100, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    const qint64 blue = 0xFF0000; // red in the low byte
    // Direction 0 runs along x, so column 0 stays near white and column 99 is near pure blue.
    GradientFillRect(painter, image.rect(), 0xFFFFFF, blue, 0);
    painter.end();
    EXPECT_GT(QColor(image.pixel(0, 5)).red(), 240);
    EXPECT_LT(QColor(image.pixel(99, 5)).red(), 15);
    EXPECT_GT(QColor(image.pixel(99, 5)).blue(), 240);

    QImage flat(20, 20, QImage::Format_RGB32);
    QPainter p2(&flat);
    // Equal end colours give a flat fill.
    GradientFillRect(p2, flat.rect(), 0x00FF00, 0x00FF00, 1);
    p2.end();
    EXPECT_EQ(flat.pixel(0, 0), flat.pixel(19, 19));
    EXPECT_EQ(QColor(flat.pixel(10, 10)), QColor(0, 255, 0));
}

TEST(WindowEffects, ColourValues)
{
    EXPECT_EQ(OleColorToRgb(0x123456), 0x123456);
    // Values wider than 24 bits and negative values give -1, while the high-bit value below maps
    // to a non-negative RGB value.
    EXPECT_EQ(OleColorToRgb(0x1000000), -1);
    EXPECT_EQ(OleColorToRgb(-1), -1);
    EXPECT_GE(OleColorToRgb(0x8000000D), 0); // the highlight colour
    // Packed values keep red in the low byte, so 0x0000FF is red and RGB 1, 2, 3 packs to
    // 0x030201.
    EXPECT_EQ(ColourFromValue(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColourToValue(QColor(1, 2, 3)), 0x030201);
}
